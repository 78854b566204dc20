/*
 * Runs the window where the criteria of the dispatch report are classified and the report is
 * started. The queue cla::QCL ties the steps together: BeforeOpen passes it to LlenarCriterios,
 * the list shows it through cellsOf, and the first button edits the chosen entry and sorts the
 * queue again. The second button composes cla::FILTRADO and cla::ORDEN from it, and these must be
 * set before RptPAFcla is called.
 */
#include "dispatch/winclaPAF.h"

#include <string>

#include "dispatch/FrmQCLPAF.h"
#include "dispatch/RptPAFcla.h"
#include "dispatch/classification_globals.h"
#include "dispatch/dispatch_criteria.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/ui/control_def.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;
namespace cla = GLO::classified;

constexpr std::string_view kTitle = "Informes de Despachos";

constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Prioridad", .picture = "@n3", .units = 33},
    {.header = "Clasificacion", .picture = "@s20", .units = 84},
    {.header = "Desde", .picture = "@s20", .units = 80},
    {.header = "Hasta", .picture = "@s20", .units = 80},
    {.header = "", .picture = "@s40", .units = 160},
};

// TakeAccepted and BeforeOpen find controls by these names as text, and the `use` names must match
// the bindings made in runwinclaPAF, so a renaming has to be done in both places.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Check, .name = "?GLO:SALTO", .text = "Salto de Pagina Por Rompimiento ?", .use = "GLO:SALTO",
     .tip = "Salto de Pagina Por Rompimiento ?", .choices = "1|0"},
    {.kind = Kind::Prompt, .name = "?GLO:TPSLCPAF:Prompt", .text = "Informe de :"},
    {.kind = Kind::DropList, .use = "GLO:TPSLCPAF", .picture = "@s20", .tip = "Tipo de Consulta",
     .choices = "General|#General|Pendientes|#Pendientes|Realizadas|#Realizadas|Parciales"},
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Indicar Forma de Clasificacion", .parent = "?Sheet1"},
    {.kind = Kind::List, .name = "?List", .parent = "?Tab:1", .columns = kColumns, .rows = 10},
    {.kind = Kind::Button, .name = "?Button1", .text = "Indicar Clasificacion"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Informe"},
    {.kind = Kind::Button, .name = "?Close", .text = "Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The cells follow the order of kColumns; CAMPO falls under the column without a header.
std::vector<ui::ListCell> cellsOf(const QCLEntry& entry) {
  return {{numberText(entry.CNS)}, {entry.CLASIFICA.str()}, {entry.DESDE.str()}, {entry.HASTA.str()},
          {entry.CAMPO.str()}};
}

class winclaPAFWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  winclaPAFWindow(ui::Window& window, ui::MemoryListSource& criteria)
      : ProcedureWindow("winclaPAF", window), criteria_(criteria) {}

  Level TakeAccepted() override {
    if (fieldIs("?Button1")) IndicarClasificacion();
    if (fieldIs("?Button2")) Informe();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.PAF, &access.VSV, &access.PAFD}) OpenTable(*table);
  }

  Level BeforeOpen() override {
    // Read once at opening and reused for the filter of each report run from this window.
    picture_ = datePicture();
    GLO::TPSLCPAF.set("Pendientes");
    LlenarCriterios(cla::QCL);
    window().setSource("?List", &criteria_);
    return Level::Benign;
  }

 private:
  void IndicarClasificacion() {
    const std::size_t position = criteria_.position();
    // The list counts from 0 and the queue from 1, so list position 0 is entry 1. FrmQCLPAF takes
    // no argument, so the entry is fetched from the queue before it opens; with no row chosen
    // nothing happens.
    if (position == std::string::npos || !cla::QCL.get(position + 1)) return;
    FrmQCLPAF();
    // The form may have changed what the order rests on, so the queue is sorted before the list is
    // refreshed.
    sortCriteria(cla::QCL, CriteriaFamily::Dispatch);
    Reset(true);
  }

  void Informe() {
    // Without used criteria only ORDEN is assigned below, so a filter from an earlier run would
    // otherwise remain.
    cla::FILTRADO.clear();
    cla::ORDEN.clear();
    if (usedCriteria(cla::QCL).empty()) {
      // The message only informs: the report still runs, with no filter and a fixed order by
      // article and delivering warehouse.
      ui::message("No Indico Clasificacion", {}, ui::Icon::Exclamation, ui::kButtonOk, ui::kButtonOk);
      cla::ORDEN = "pafd.articulo,pafd.bodegaentrega";
    } else {
      const ComposedCriteria texts = ArmarFiltroOrden(cla::QCL, picture_);
      cla::FILTRADO = texts.filter;
      cla::ORDEN = texts.order;
      drom::ODRIVERPEGAR();
    }
    // The request belongs to the thread, so one left by an earlier call would otherwise still
    // stand when the report starts.
    ui::threadState().GlobalRequest = ui::Request::None;
    RptPAFcla();
    // Nothing is closed here; the window stays open with its criteria for another run.
    response = ui::Response::Completed;
    Reset(false);
  }

  ui::MemoryListSource& criteria_;
  std::string picture_;
};

void runwinclaPAF() {
  frame::runProcedure([] {
    // The manager keeps references to the list source and the window, so both are made before it
    // and destroyed after it.
    ui::MemoryListSource criteria = ui::listOf(cla::QCL, &cellsOf);
    ui::Window window(kWindow, ui::Bindings().local("GLO:SALTO", GLO::SALTO).local("GLO:TPSLCPAF", GLO::TPSLCPAF));
    winclaPAFWindow manager(window, criteria);
    manager.Run();
  });
}

const frame::Export kwinclaPAF{frame::ProcedureName("winclaPAF"), &runwinclaPAF, kTitle, "Despachos"};

}  // namespace

void winclaPAF() { runwinclaPAF(); }

}  // namespace velt1::dispatch
