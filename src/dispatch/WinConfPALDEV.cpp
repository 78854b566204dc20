/*
 * Shows a request to be returned and, on acceptance, hands it to postRequest as a return dated by
 * the user. Opening the window totals the goods and looks up the rows on display, and a failed
 * lookup switches the accept button off. Accepting turns the typed date into the posting year and
 * month, then checks that period in the warehouses involved before posting. PAF and PAFD are
 * shared buffers filled by the caller, so the helpers that query PAFD save that buffer first and
 * restore it before they return.
 */
#include "dispatch/WinConfPALDEV.h"

#include <cstdlib>
#include <set>
#include <string>

#include "dispatch/FNMOVPAF.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/return_lock.h"
#include "dispatch/vehicle_stock.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/nuv40_calendar.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

// Has to equal the name of the Tab control below, since the controls on the tab use it as their
// parent.
constexpr std::string_view kG = "?Tab:1";

// Each use name must match a field of a record bound in runWinConfPALDEV or one of its three local
// bindings. The control named ?GLO:BODEGA shows LOC:BODEGA, so it displays the delivering
// warehouse rather than the global one. The progress bar and the two buttons have no parent and so
// do not belong to the tab.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?LOC:FECHA_DEV:Prompt", .text = "Fecha Devolución : ", .parent = kG},
    {.kind = Kind::Entry, .name = "?LOC:FECHA_DEV", .use = "LOC:FECHA_DEV", .picture = "@d6.", .parent = kG},
    {.kind = Kind::Button, .name = "?BFecha_Dev", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "De la Bodega : ", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "BDG:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?TRA:TRANS:Prompt", .text = "La Transaccion : ", .parent = kG},
    {.kind = Kind::String, .use = "TRA:TRANS", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@n04", .parent = kG},
    {.kind = Kind::String, .use = "PAF:F_PEDIDO", .picture = "@d6.", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote : ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:LOTENROINTERNO", .picture = "@s20", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_D:Prompt", .text = "Cantidad a Devolver : ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_APROB_D", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "Cantidad Solicitada : ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:Q_P_SOLICITA", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:UNDCIAL:Prompt", .text = "Und despacho : ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:UNDCIAL", .picture = "@s4", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud : ", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Progress, .name = "?GLO:TREG", .use = "GLO:TREG", .low = 0, .high = 100},
    {.kind = Kind::Button, .name = "?Close", .text = "Cancelar"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar", .flags = ui::kDefaultButton},
};
constexpr ui::WindowDef kWindow{.title = "Confirmar Devolución", .controls = kControls};

// Values bound to the window. They live in runWinConfPALDEV and must outlast both the window and
// its manager, which keeps a reference to them.
struct Locals {
  Date fechaDev = 0;
  Text<2> bodega;
  // Window copy of GLO:TREG, bound under that name. It is refreshed after postRequest returns, so
  // changes to the global during the posting do not reach it by themselves.
  std::int32_t treg = 0;
};

// Pads to two digits, as the posting month is text: 3 gives "03" and 11 stays "11".
std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The value with VAT of the request's quantities to return; the PAFD buffer
// is given back as the caller left it.
double returnTotal(const std::string& cnspaf) {
  qb40::Buffers& b = qb40::buffers();
  // Reading the items overwrites the PAFD buffer, which still holds the item the window is about
  // to show.
  const qb40::PAFDRecord kept = b.PAFD;
  db::TableManager& items = qb40::managers().PAFD;
  double total = 0;
  const std::string statement = "SELECT * FROM PAFD  WHERE  PAFD.CNSPAF = " + drom::FNSQLFMT(clip(cnspaf)) +
                                " ORDER BY PAFD.ITEM_P,PAFD.ARTICULO";
  // If the statement fails the total stays 0, and the buffer is restored on that path too.
  if (frame::runStatement(items, statement)) {
    std::vector<qb40::PAFDRecord> rows;
    while (items.next() == Level::Benign) {
      // The rows are copied out first, so the article reads below start after endSql has ended
      // this statement. Items with nothing to return are left out.
      if (b.PAFD.Q_P_APROB_D > 0) rows.push_back(b.PAFD);
    }
    items.endSql();
    for (const qb40::PAFDRecord& row : rows) {
      readArticle(GLO::BODEGA.get().str(), row.ARTICULO.str());
      // IVA is a percentage held as text: "19" gives 0.19, and blank or non-numeric text gives 0.
      const double rate = std::atof(trim(b.ART.IVA.str()).c_str()) / 100;
      // With a price of 100, a rate of 0.19 and 3 units to return, the item adds (19 + 100) * 3 =
      // 357.
      total += (row.PRECIO * rate + row.PRECIO) * row.Q_P_APROB_D;
    }
  }
  b.PAFD = kept;
  return total;
}

// GLO:BODEGA and the delivering warehouse of every item to return: the
// warehouses the return books in. Empty with `failed` set when the items
// cannot be read.
std::set<std::string> returnWarehouses(const qb40::PAFRecord& request, bool& failed) {
  qb40::Buffers& b = qb40::buffers();
  const qb40::PAFDRecord kept = b.PAFD;
  // A set, so a warehouse shared by several items is checked once: global warehouse "01" with
  // items from "01", "02" and "02" gives "01" and "02". Clipping keeps trailing blanks from making
  // two entries of one code.
  std::set<std::string> out{clip(GLO::BODEGA.get().str())};
  db::TableManager& items = qb40::managers().PAFD;
  const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(clip(request.CNSPAF.str())) +
                                " AND PAFD.Q_P_APROB_D > 0";
  // The caller must test this flag before using the set, because after a failure no item has been
  // looked at.
  failed = !frame::runStatement(items, statement);
  if (!failed) {
    while (items.next() == Level::Benign) out.insert(clip(deliveringWarehouse(request, b.PAFD)));
    items.endSql();
  }
  b.PAFD = kept;
  return out;
}

// Connects the window's events to the return: AfterOpen fills the display and TakeAccepted routes
// the buttons. The base class runs the event loop through Run.
class WinConfPALDEVWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  WinConfPALDEVWindow(ui::Window& window, Locals& loc) : ProcedureWindow("WinConfPALDEV", window), loc_(loc) {
    SecureControls({"?LOC:FECHA_DEV", "?BFecha_Dev", "?Close", "?Button2"});
  }

  Level TakeAccepted() override {
    // The base class handles the event first, and its level is returned whichever button was
    // pressed.
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) {
      close(ui::Response::Cancelled);
    } else if (fieldIs("?BFecha_Dev")) {
      // The calendar starts from the date now in the field and its result replaces that date; the
      // display call then brings the bound entry up to date.
      loc_.fechaDev = nuv40::O_CALENDAR(loc_.fechaDev);
      window().display();
    } else if (fieldIs("?Button2")) {
      accepted();
    }
    return level;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF", "UNC"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.VSS, &access.WDUM, &access.PAFD, &access.BDG, &access.TRA, &access.CAI,
                                    &access.MVI, &access.MVM, &access.TRC, &access.SAI, &access.TRR, &access.UNI,
                                    &access.MVF}) {
      OpenTable(*table);
    }
  }

  Level AfterOpen() override {
    // No control is registered as the OK button; ?Button2 reaches accepted() through TakeAccepted.
    okControl = 0;
    cancelControl = window().number("?Close");
    loc_.fechaDev = today();
    GLO::TREG.set(0);
    // returnTotal moves the ART buffer from article to article, so it has to run before
    // showRequest loads the rows for the item on display.
    GLO::TOTAL.set(returnTotal(qb40::buffers().PAF.CNSPAF.str()));
    showRequest();
    return Level::Benign;
  }

 private:
  // The warehouse, transaction and article of the item shown; "Aceptar"
  // stays off while one of them is missing.
  void showRequest() {
    qb40::Buffers& b = qb40::buffers();
    ui::Window& w = window();
    // Switched on first, so that the lookup below alone decides whether it stays on.
    w.enable("?Button2");
    const std::string warehouse = deliveringWarehouse(b.PAF, b.PAFD);
    loc_.bodega = warehouse;
    if (!readConfirmationRows(warehouse)) w.disable("?Button2");
    // Set even when a lookup failed and the accept button is off.
    GLO::CNSPAF = b.PAF.CNSPAF.str();
    w.display();
  }

  // A count loaded (or not known) in the date's period for one of the
  // warehouses the return books in stops it.
  bool periodLocked(const std::string& year, const std::string& month) {
    // Any doubt counts as locked: items that cannot be read or a lock state that cannot be
    // determined both return true. The lock notice is shown here for a loaded count, but not for
    // those failures.
    bool failed = false;
    const std::set<std::string> warehouses = returnWarehouses(qb40::buffers().PAF, failed);
    if (failed) return true;
    for (const std::string& warehouse : warehouses) {
      const ReturnLock lock = returnLock(warehouse, year, month);
      if (lock == ReturnLock::Failed) return true;
      if (lock == ReturnLock::Loaded) {
        showReturnLock(year, month);
        return true;
      }
    }
    return false;
  }

  // Builds the posting group from the typed date, posts it if the period is open, and closes the
  // window on every path.
  void accepted() {
    // Zero is the empty date, as in the initial value of the local, so a cleared entry ends here
    // before a year or month is derived from it.
    if (loc_.fechaDev <= 0) {
      ui::message("Defina la Fecha de Devolución", "Fecha de Devolución", ui::Icon::Exclamation);
      close(ui::Response::Cancelled);
      return;
    }
    RequestPostingGroup group;
    group.ANO = std::to_string(yearOf(loc_.fechaDev));
    // A date in March gives "03", the same two-character form that the period check receives.
    group.MES = twoDigits(monthOf(loc_.fechaDev));
    group.TIPO = kReturn;
    group.F_TRANS = loc_.fechaDev;
    group.LOTE = "SOLDEVOLUCION";
    group.PROGRAMA = "Velt1:WinConPAFDEV";
    // A locked period skips the posting, yet the window still closes with Completed. That response
    // therefore does not tell a caller that a return was posted.
    if (!periodLocked(group.ANO.str(), group.MES.str())) {
      postRequest(group);
      loc_.treg = GLO::TREG.get();
    }
    window().display();
    close(ui::Response::Completed);
  }

  Locals& loc_;
};

void runWinConfPALDEV() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared before the window and the manager so that it is destroyed after them, since both
    // work on these locals.
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.PAFD)
                                   .record(access.BDG)
                                   .record(access.TRA)
                                   .record(access.ART)
                                   .local("LOC:FECHA_DEV", loc.fechaDev)
                                   .local("LOC:BODEGA", loc.bodega)
                                   .local("GLO:TREG", loc.treg));
    WinConfPALDEVWindow manager(window, loc);
    manager.Run();
    // Puts the shared progress value back to zero once the window has ended, so a finished run
    // leaves no percentage behind.
    GLO::TREG.set(0);
  });
}

// The parameters change nothing, so the host may open it without them.
const frame::Export kWinConfPALDEV{frame::ProcedureName("WinConfPALDEV"), &runWinConfPALDEV,
                                   "Confirmar Devolución", "Despachos"};

}  // namespace

void WinConfPALDEV(std::string_view /*year*/, std::string_view /*month*/) { runWinConfPALDEV(); }

}  // namespace velt1::dispatch
