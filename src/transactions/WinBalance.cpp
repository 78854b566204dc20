/*
 * Asks for a period and, if wanted, one item, checks them and runs RptBalance. The controls edit
 * the copies in Fields; takeIntoGlobals writes these to the globals at the start of TakeAccepted
 * and again after a lookup, so the globals agree with the screen when RptBalance is called without
 * arguments. Typed codes and lookup buttons share one description per code, made by itemEntry and
 * periodEntry and carried out by enterCode or pickCode. The run button checks the period once more
 * before it starts the log and the rebuild.
 */
#include "transactions/WinBalance.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "frame/activity_log.h"
#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "transactions/RptBalance.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Visualizar con ===> Velt1:WinBalance"},
    {.kind = Kind::Prompt, .text = "Periodo : "},
    {.kind = Kind::Prompt, .text = "Año "},
    {.kind = Kind::Prompt, .text = "Mes  "},
    {.kind = Kind::Entry, .name = "?GLO:ANO", .use = "GLO:ANO", .picture = "@s4"},
    {.kind = Kind::Entry, .name = "?GLO:MES", .use = "GLO:MES", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::Check, .name = "?GLO:TPBALANCE", .text = "Balanceo por Articulo ?", .use = "GLO:TPBALANCE",
     .choices = "1|0"},
    {.kind = Kind::Prompt, .name = "?GLO:ARTICULO:Prompt", .text = "Articulo :"},
    {.kind = Kind::Entry, .name = "?glo:articulo", .use = "GLO:ARTICULO", .picture = "@s16"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "..."},
    {.kind = Kind::Progress, .name = "?GLO:TREG", .use = "GLO:TREG", .low = 0, .high = 100},
    {.kind = Kind::Button, .name = "?OkButton", .text = "Realizar Balanceo"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Balance de Inventarios ", .controls = kControls};

constexpr std::string_view kItemControls[] = {"?GLO:ARTICULO:Prompt", "?glo:articulo", "?CallLookup:2"};

// Places in the constructor's procedures list, counted from 1: SLCART, then SLCCAIA. Both lists
// have to be kept in step.
enum Lookup : unsigned short { kItems = 1, kPeriods = 2 };

// The window's fields: copies of the globals it edits, written back to them
// whenever the window's values are taken.
struct Fields {
  Text<4> ano;
  Text<2> mes;
  std::uint8_t tpbalance = 0;
  Text<16> articulo;
  std::int32_t treg = 0;
};

class WinBalanceWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  WinBalanceWindow(ui::Window& window, Fields& fields) : ProcedureWindow("WinBalance", window), fields_(fields) {
    SecureControls({"?GLO:ANO", "?glo:articulo", "?CallLookup:2", "?GLO:MES", "?CallLookup", "?OkButton", "?Close"});
    procedures = {&tova1::SLCART, &tova1::SLCCAIA};
  }

  Level TakeAccepted() override {
    // Comes first so that the handlers below work with globals that match the screen.
    takeIntoGlobals();
    if (fieldIs("?OkButton")) {
      // Returns without the base handling: after a finished run the window has already been told
      // to close, and after a refused one it stays open.
      RealizarBalanceo();
      return Level::Notify;
    }
    if (fieldIs("?GLO:TPBALANCE")) MostrarArticuloBalanceo();
    if (fieldIs("?glo:articulo")) return itemEntered();
    if (fieldIs("?CallLookup:2")) itemLookup();
    if (fieldIs("?GLO:MES")) return monthEntered();
    if (fieldIs("?CallLookup")) periodLookup();
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.WDUM, &access.MVM, &access.MTRA, &access.SAI, &access.CAI, &access.BDG,
                                    &access.TRA, &access.TRC}) {
      OpenTable(*table);
    }
    // Closed again in BeforeKill; the name of this file is what RealizarBalanceo looks for on disk
    // after the rebuild.
    qb40::openRRU();
  }
  Level AfterOpen() override {
    // With no control set as the OK one, closing after ?OkButton is left to RealizarBalanceo,
    // which can refuse the run. ?Close has no branch in TakeAccepted and is made known to the base
    // class through cancelControl.
    okControl = 0;
    cancelControl = window().number("?Close");
    // The period starts from the working globals, while item, box and progress start empty; the
    // copy back then resets their globals too.
    fields_.ano = GLO::ANO.get().str();
    fields_.mes = GLO::MES.get().str();
    fields_.tpbalance = 0;
    fields_.articulo = "";
    fields_.treg = 0;
    takeIntoGlobals();
    MostrarArticuloBalanceo();
    return Level::Benign;
  }
  void BeforeKill() override { qb40::RRU().close(); }

 private:
  void takeIntoGlobals() {
    GLO::ANO.set(fields_.ano);
    GLO::MES.set(fields_.mes);
    GLO::TPBALANCE.set(fields_.tpbalance);
    GLO::ARTICULO.set(fields_.articulo);
    GLO::TREG.set(fields_.treg);
  }

  void MostrarArticuloBalanceo() {
    // The item's prompt, entry and button go together: shown with the box ticked (1), hidden with
    // it clear (0).
    for (std::string_view control : kItemControls) window().setHidden(control, fields_.tpbalance == 0);
    window().display();
  }

  // The item's full key from the sign-on company and warehouse.
  void prepareItemKey() {
    qb40::ARTRecord& item = qb40::buffers().ART;
    item.COMPANIA = GLO::CIAUSR.get().str();
    item.BODEGA = GLO::BODEGA.get().str();
    item.ARTICULO = fields_.articulo.str();
  }
  // The period's full key from the sign-on company and warehouse and the
  // year on screen, never what an earlier read left in the buffer.
  void preparePeriodKey() {
    qb40::CAIRecord& period = qb40::buffers().CAI;
    period = qb40::CAIRecord{};
    period.COMPANIA = GLO::CIAUSR.get().str();
    period.BODEGA = GLO::BODEGA.get().str();
    period.ANO = fields_.ano.str();
    period.MES = fields_.mes.str();
  }

  frame::CodedEntry itemEntry() {
    // In order: the entry, the lookup's number, how to fill the key, whether the row exists, and
    // how to take the code over from the buffer.
    return {"?glo:articulo", kItems, [this] { prepareItemKey(); },
            [] { return qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign; },
            [this] { fields_.articulo = qb40::buffers().ART.ARTICULO.str(); }};
  }
  // A typed month takes the chosen month; the lookup button the whole period.
  frame::CodedEntry periodEntry(bool wholePeriod) {
    return {"?GLO:MES", kPeriods, [this] { preparePeriodKey(); },
            [] { return qb40::managers().CAI.tryFetch("CAILLAVE") == Level::Benign; },
            [this, wholePeriod] {
              fields_.mes = qb40::buffers().CAI.MES.str();
              if (wholePeriod) fields_.ano = qb40::buffers().CAI.ANO.str();
            }};
  }

  Level itemEntered() {
    const Level level = frame::enterCode(*this, itemEntry());
    // Needed a second time in this event: enterCode may have replaced the code in fields_ after
    // the copy made at the start of TakeAccepted.
    takeIntoGlobals();
    window().display();
    return level;
  }

  void itemLookup() {
    frame::pickCode(*this, itemEntry());
    takeIntoGlobals();
    Reset(true);
  }

  Level monthEntered() {
    const Level level = frame::enterCode(*this, periodEntry(false));
    takeIntoGlobals();
    window().display();
    return level;
  }

  void periodLookup() {
    frame::pickCode(*this, periodEntry(true));
    takeIntoGlobals();
    Reset(true);
    window().display();
  }

  bool inputComplete() {
    bool complete = true;
    if (clip(fields_.ano.str()).empty()) complete = false;
    if (clip(fields_.mes.str()).empty()) complete = false;
    // An empty item is accepted as long as the box is clear.
    if (fields_.tpbalance != 0 && clip(fields_.articulo.str()).empty()) complete = false;
    // The year entry has no check of its own when typed, so this read is what shows that year and
    // month exist together. The key is rebuilt first because lookups write to the same buffer.
    preparePeriodKey();
    if (qb40::managers().CAI.tryFetch("CAILLAVE") != Level::Benign) complete = false;
    return complete;
  }

  void RealizarBalanceo() {
    if (!inputComplete()) {
      ui::message("Indique campos de Pantalla ", " Revise", ui::Icon::Exclamation, ui::kButtonOk);
      window().select("?CallLookup");
      return;
    }
    if (fields_.tpbalance != 0) {
      ui::message("Balanceo Para UN SOLO ARTICULO " + clip(fields_.articulo.str()), " !ATENCION",
                  ui::Icon::Exclamation, ui::kButtonOk);
    }
    log_.IniciarLogProceso("Para el Balanceo de Articulos Velt1:WinBalance ", 1);
    RptBalance();
    const std::string name = clip(qb40::RRU().name());
    std::error_code error;
    // The error_code form reports a failure instead of throwing, and a failed test counts as a
    // missing file. The answer is taken before the log is shown and decides only whether the
    // window closes.
    const bool exists = std::filesystem::exists(name, error);
    log_.MostrarLogProceso(0);
    // A log whose file is gone counts as grown and cannot be shown: the
    // window stays open.
    if (!exists) return;
    // The progress goes back to 0, in the field and in its global, before the window closes.
    fields_.treg = 0;
    takeIntoGlobals();
    close(ui::Response::Completed);
  }

  Fields& fields_;
  frame::ActivityLog log_;
};

void runWinBalance() {
  frame::runProcedure([] {
    // Outlives the window and its manager, which refer to these fields.
    Fields fields;
    ui::Window window(kWindow, ui::Bindings()
                                   .local("GLO:ANO", fields.ano)
                                   .local("GLO:MES", fields.mes)
                                   .local("GLO:TPBALANCE", fields.tpbalance)
                                   .local("GLO:ARTICULO", fields.articulo)
                                   .local("GLO:TREG", fields.treg));
    WinBalanceWindow manager(window, fields);
    manager.Run();
  });
}

const frame::Export kWinBalance{frame::ProcedureName("WinBalance"), &runWinBalance,
                                "Balance de Inventarios", "Inventarios"};

}  // namespace

void WinBalance() { runWinBalance(); }

}  // namespace velt1::transactions
