/*
 * Confirms the exit of a request's articles and posts it. The PAF and PAFD buffers must already
 * hold the request and item when the window opens, and GLO:TRANS_F the transaction. AfterOpen
 * checks the period, looks up the warehouse, transaction and article, and totals the value to
 * deliver into GLO:TOTAL. Accepting hands the period and request date to postRequest, whose result
 * decides how the window closes.
 */
#include "dispatch/WinConfPAFD.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "components/qb40/log_table.h"
#include "dispatch/FNMOVPAF.h"
#include "dispatch/dispatch_globals.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// The tab that the texts below name as their parent; it has to stay equal to the name of the Tab
// control.
constexpr std::string_view kG = "?Tab:1";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "De la Bodega :", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "BDG:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?TRA:TRANS:Prompt", .text = "La Transaccion :", .parent = kG},
    {.kind = Kind::String, .use = "TRA:TRANS", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@s4", .parent = kG},
    {.kind = Kind::String, .use = "PAF:F_PEDIDO", .picture = "@d6.", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:LOTENROINTERNO", .picture = "@s20", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_P:Prompt", .text = "Cantidad a Entregar :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_APROB_P", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_SOLICITA", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:UNDCIAL:Prompt", .text = "Und Despacho :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:UNDCIAL", .picture = "@s4", .parent = kG},
    {.kind = Kind::Progress, .name = "?GLO:TREG", .use = "LOC:TREG", .low = 0, .high = 100},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Confirmar Salida", .controls = kControls};

// ART:IVA holds the tax rate in percent as text; anything else is no tax.
double taxRate(const std::string& text) {
  const std::string t = trim(text);
  char* end = nullptr;
  const double rate = std::strtod(t.c_str(), &end);
  // An unmoved end pointer means that no number was found. A leading number is enough: "19" and
  // "19%" both give 19, while a text that starts with no number gives 0.
  return end == t.c_str() ? 0 : rate;
}

struct Locals {
  std::int32_t treg = 0;  // GLO:TREG as the bar shows it
};

class WinConfPAFDWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  // Takes its own copies of the year and month, already cut to length by runWinConfPAFD.
  WinConfPAFDWindow(ui::Window& window, Locals& loc, std::string year, std::string month)
      : ProcedureWindow("WinConfPAFD", window), loc_(loc), year_(std::move(year)), month_(std::move(month)) {
    SecureControls({"?Cancel", "?OK"});
  }

  Level TakeAccepted() override {
    if (fieldIs("?OK")) {
      // post() closes the window itself, so this branch returns at once and skips the base
      // handler.
      post();
      return Level::Notify;
    }
    if (fieldIs("?Cancel")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF", "VSS", "VSV"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.PAFD, &access.BDG, &access.TRA, &access.CAI, &access.MVI, &access.MVM,
                                    &access.TRC, &access.SAI, &access.TRR}) {
      OpenTable(*table);
    }
    // RRU is opened apart from the tables above and closed again in BeforeKill.
    qb40::openRRU();
  }

  Level AfterOpen() override {
    cancelControl = window().number("?Cancel");
    // Without a period there is nothing to post into, so opening stops here, before any lookup or
    // total is made.
    if (year_.empty() || month_.empty()) {
      ui::message("Defina el Periodo de Inventarios", "Periodo de Inventarios", ui::Icon::Information);
      return Level::Fatal;
    }
    setProgress(0);
    checkWhatIsPosted();
    GLO::CNSPAF = b_.PAF.CNSPAF.str();
    // Drawn between the two steps on purpose: the lookups have filled the texts by now, and
    // addValueToDeliver is about to overwrite the item and article buffers while it reads.
    window().display();
    addValueToDeliver();
    return Level::Benign;
  }

  void BeforeKill() override {
    setProgress(0);
    qb40::RRU().close();
  }

 private:
  // Writes the global and the bar's copy together; the bar is bound to the local one and would not
  // follow the global alone.
  void setProgress(std::int32_t value) {
    GLO::TREG.set(value);
    loc_.treg = value;
  }

  // The warehouse that delivers the shown item (its own, else the
  // request's), the exit transaction chosen in the browse and the article
  // there; without any of them the request cannot be confirmed here.
  void checkWhatIsPosted() {
    qb40::Managers& access = qb40::managers();
    const std::string company = clip(GLO::CIAUSR.get().str());
    const std::string own = clip(b_.PAFD.BODEGAENTREGA.str());
    // An item delivered from "03" on a request of warehouse "01" is checked against "03"; with its
    // own warehouse blank it is checked against "01".
    const std::string warehouse = own.empty() ? clip(b_.PAF.BODEGA.str()) : own;
    // Only ever goes from true to false. The lookups continue after a failure, so each missing
    // record gets its own text in the window.
    bool complete = true;
    b_.BDG.COMPANIA = company;
    b_.BDG.BODEGA = warehouse;
    if (access.BDG.tryFetch("BDGLLAVE") != Level::Benign) {
      b_.BDG.DESCRIPCION = "Bodega No Encontrada";
      complete = false;
    }
    b_.TRA.COMPANIA = company;
    b_.TRA.TRANS = GLO::TRANS_F.str();
    if (access.TRA.tryFetch("TRALLAVE") != Level::Benign) {
      b_.TRA.DESCRIPCION = "Transaccion No Encontrada";
      complete = false;
    }
    b_.ART.COMPANIA = company;
    b_.ART.BODEGA = warehouse;
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    if (access.ART.tryFetch("ARTLLAVE") != Level::Benign) {
      b_.ART.DESCRIPCION = "Articulo No Encontrada";
      complete = false;
    }
    window().setDisabled("?OK", !complete);
  }

  // GLO:TOTAL becomes the value, tax included, of the request's quantities
  // to deliver, for the voucher of this confirmation. The item and article
  // shown stay in their buffers.
  void addValueToDeliver() {
    // Reset first, so a total from an earlier confirmation cannot survive.
    GLO::TOTAL.set(0);
    qb40::Managers& access = qb40::managers();
    // Full copies, because the loop reads items into PAFD and articles into ART, the same buffers
    // the window's texts and the later posting use.
    const qb40::PAFDRecord shownItem = b_.PAFD;
    const qb40::ARTRecord shownArticle = b_.ART;
    const std::string statement = "SELECT * FROM PAFD  WHERE  PAFD.CNSPAF = " + drom::FNSQLFMT(b_.PAF.CNSPAF.str()) +
                                  " ORDER BY PAFD.ITEM_P,PAFD.ARTICULO";
    double total = 0;
    if (frame::runStatement(access.PAFD, statement)) {
      while (access.PAFD.next() == Level::Benign) {
        const qb40::PAFDRecord& item = b_.PAFD;
        // Items with nothing to deliver now add no value, and their article is not looked up.
        if (item.Q_P_APROB_P <= 0) continue;
        b_.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
        b_.ART.BODEGA = clip(GLO::BODEGA.get().str());
        b_.ART.ARTICULO = item.ARTICULO.str();
        // An article that is not found counts with a rate of 0, so its price still enters the
        // total without tax.
        const double rate = access.ART.tryFetch("ARTLLAVE") == Level::Benign ? taxRate(b_.ART.IVA.str()) : 0;
        // A price of 100 at 19 percent is 119 with tax; delivering 2 adds 238.
        total += (item.PRECIO * rate / 100 + item.PRECIO) * item.Q_P_APROB_P;
      }
    }
    GLO::TOTAL.set(total);
    // Restored after the loop, whether or not the statement ran, so the item confirmed is still
    // the one shown.
    b_.PAFD = shownItem;
    b_.ART = shownArticle;
  }

  // Posts the request under the given period, dated with the request's own date and not the
  // current day.
  void post() {
    RequestPostingGroup group;
    group.ANO = year_;
    group.MES = month_;
    group.TIPO = kDispatch;
    group.F_TRANS = b_.PAF.F_PEDIDO;
    group.LOTE = "SOLSALIDA";
    group.PROGRAMA = "Velt1:WinPAFD";
    const PostingResult result = postRequest(group);
    // Copies the progress value left in the global to the field the bar is bound to.
    loc_.treg = GLO::TREG.get();
    // Having nothing to post also counts as completed; any other result closes as cancelled, so
    // the caller does not take the exit as done.
    const bool committed = result == PostingResult::Posted || result == PostingResult::NothingPosted;
    close(committed ? ui::Response::Completed : ui::Response::Cancelled);
  }

  // A reference to the shared buffers, not a copy: assignments through it change what the window
  // shows.
  qb40::Buffers& b_ = qb40::buffers();
  Locals& loc_;
  std::string year_;
  std::string month_;
};

void runWinConfPAFD(std::string_view year, std::string_view month) {
  // The year is kept to four characters and the month to two, as in "2024" and "03". The strings
  // are local to this function and captured by reference, so the lambda may only run before
  // runProcedure returns.
  const std::string y = cutCodePoints(clip(year), 4), m = cutCodePoints(clip(month), 2);
  frame::runProcedure([&y, &m] {
    qb40::Managers& access = qb40::managers();
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAFD)
                                   .record(access.PAF)
                                   .record(access.ART)
                                   .record(access.BDG)
                                   .record(access.TRA)
                                   .local("GLO:BODEGA", GLO::BODEGA)
                                   .local("LOC:TREG", loc.treg));
    WinConfPAFDWindow manager(window, loc, y, m);
    manager.Run();
  });
}

// A start by name carries no period, so both parts are empty and AfterOpen answers with its period
// message.
void runExported() { runWinConfPAFD({}, {}); }

const frame::Export kWinConfPAFD{frame::ProcedureName("WinConfPAFD"), &runExported, "Confirmar Salida", "Despachos"};

}  // namespace

void WinConfPAFD(std::string_view year, std::string_view month) { runWinConfPAFD(year, month); }

}  // namespace velt1::dispatch
