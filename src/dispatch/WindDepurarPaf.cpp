/*
 * Collects what a purge needs in globals bound to the controls, then calls WinConfDepura, which
 * takes no arguments. The mode in GLO:F_DEPURA decides which controls show and which fields must
 * be filled. A request number is looked up when typed, and SlcPAF serves as the selection list
 * when it isn't found or when the lookup button is pressed. The window stays open after a
 * confirmation, so several purges can follow one another.
 */
#include "dispatch/WindDepurarPaf.h"

#include "dispatch/SlcPAF.h"
#include "dispatch/WinConfDepura.h"
#include "dispatch/purge_globals.h"
#include "dispatch/request_purge.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/nuv40_calendar.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Depuracion de Solicitudes ";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?GLO:F_DEPURA:Prompt", .text = "Forma de Depuracion :"},
    {.kind = Kind::DropList, .use = "GLO:F_DEPURA", .picture = "@s20", .tip = "Forma de Depuracion",
     .choices = "General|#General|Particular|#Particular"},
    {.kind = Kind::Prompt, .name = "?GLO:CNSPAF:Prompt", .text = "Nro de Pedido :"},
    {.kind = Kind::Entry, .use = "GLO:CNSPAF", .picture = "@s40"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::Prompt, .name = "?GLO:FECHA_I:Prompt", .text = "Del :"},
    {.kind = Kind::Entry, .use = "GLO:FECHA_I", .picture = "@d6.", .tip = "Fecha Inicial"},
    {.kind = Kind::Button, .name = "?Button4", .text = "...", .tip = "Fecha Inicial"},
    {.kind = Kind::Prompt, .name = "?GLO:FECHA_F:Prompt", .text = "Al :"},
    {.kind = Kind::Entry, .use = "GLO:FECHA_F", .picture = "@d6.", .tip = "Fecha Final"},
    {.kind = Kind::Button, .name = "?Button5", .text = "...", .tip = "Fecha Final"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar ", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir "},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The controls of the single-request mode. ModoDepuracion shows one of these two lists and hides
// the other, so a control added for a mode must be listed here or it stays visible in both.
constexpr std::string_view kNumberControls[] = {"?GLO:CNSPAF:Prompt", "?GLO:CNSPAF", "?CallLookup"};
constexpr std::string_view kDateControls[] = {"?GLO:FECHA_I:Prompt", "?GLO:FECHA_I", "?Button4",
                                              "?GLO:FECHA_F:Prompt", "?GLO:FECHA_F", "?Button5"};

// Compared clipped and in capitals, so case and trailing blanks don't matter. Any other value, a
// blank one included, counts as the general mode.
bool particular() { return upper(clip(GLO::F_DEPURA.str())) == "PARTICULAR"; }

class WindDepurarPafWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit WindDepurarPafWindow(ui::Window& window) : ProcedureWindow("WindDepurarPaf", window) {
    SecureControls({"?GLO:CNSPAF", "?CallLookup", "?glo:fecha_i", "?Button4", "?glo:fecha_f", "?Button5",
                    "?Button2", "?Close"});
    // The only entry, which lookup() runs as number 1; the number there must follow if this list
    // changes.
    procedures = {&SlcPAF};
  }

  Level TakeAccepted() override {
    // Comes before the other handlers so that a refused accept returns here and never reaches
    // WinConfDepura below.
    if (fieldIs("?Button2") && !requirementsMet()) {
      ui::message("Indique Campos Solicitados", "revise", ui::Icon::Exclamation, ui::kButtonOk, ui::kButtonOk);
      window().select("?GLO:F_DEPURA");
      return Level::Notify;
    }
    if (fieldIs("?GLO:F_DEPURA")) ModoDepuracion();
    // The list opens only when the typed number isn't found. If the user then leaves it without
    // choosing, the focus returns to the number; an emptied field is accepted without a search.
    if (fieldIs("?GLO:CNSPAF") && !clip(GLO::CNSPAF.str()).empty()) {
      if (!fetchRequestByNumber(GLO::CNSPAF.str()) && !lookup()) {
        window().select("?GLO:CNSPAF");
        return Level::Notify;
      }
      Reset(false);
    }
    // Here the list opens whether or not the current number was found, and lookup() leaves the
    // number as it was when nothing is chosen.
    if (fieldIs("?CallLookup")) {
      fetchRequestByNumber(GLO::CNSPAF.str());
      lookup();
      Reset(false);
    }
    if (fieldIs("?Button4")) {
      GLO::FECHA_I = nuv40::O_CALENDAR(GLO::FECHA_I);
      // Picking a start later than the end pulls the end along: with an end of 5 March, a start of
      // 10 March makes both 10 March.
      if (GLO::FECHA_F < GLO::FECHA_I) GLO::FECHA_F = GLO::FECHA_I;
      window().display();
    }
    if (fieldIs("?Button5")) {
      GLO::FECHA_F = nuv40::O_CALENDAR(GLO::FECHA_F);
      window().display();
    }
    if (fieldIs("?Button2")) {
      WinConfDepura();
      Reset(false);
    }
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    OpenRelated("PAF");
    OpenTable(qb40::managers().VSS);
  }

  // The type is set for the list that lookup() opens. The mode must be set before ModoDepuracion,
  // which reads it to choose the visible fields. The number and the dates aren't reset, so they
  // keep what the globals already held.
  Level BeforeOpen() override {
    GLO::TPSLCPAF.set("Sin Tramite");
    GLO::F_DEPURA = "Particular";
    ModoDepuracion();
    return Level::Benign;
  }

 private:
  // A single request needs just its number; the general mode needs both dates, a date of 0 or less
  // counting as not given. The fields of the other mode are not looked at.
  bool requirementsMet() {
    if (particular()) {
      window().hide("?GLO:CNSPAF:Prompt");
      return !clip(GLO::CNSPAF.str()).empty();
    }
    return GLO::FECHA_I > 0 && GLO::FECHA_F > 0;
  }

  // Shows the fields of the mode: the request number for one request, the
  // dates for the general purge.
  void ModoDepuracion() {
    // In the "Particular" mode `one` is true: the number controls get hidden = false and the date
    // controls hidden = true.
    const bool one = particular();
    for (std::string_view control : kNumberControls) window().setHidden(control, !one);
    for (std::string_view control : kDateControls) window().setHidden(control, one);
    window().display();
  }

  // The request list of the requests with nothing delivered; a chosen one
  // gives its number.
  bool lookup() {
    // The chosen request is left in the PAF buffer, and its number is copied from there only after
    // a completed selection.
    if (Run(1, ui::Request::Select) != ui::Response::Completed) return false;
    GLO::CNSPAF = qb40::buffers().PAF.PEDIDO.str();
    return true;
  }
};

void runWindDepurarPaf() {
  frame::runProcedure([] {
    ui::Window window(kWindow, ui::Bindings()
                                   .local("GLO:F_DEPURA", GLO::F_DEPURA)
                                   .local("GLO:CNSPAF", GLO::CNSPAF)
                                   .local("GLO:FECHA_I", GLO::FECHA_I)
                                   .local("GLO:FECHA_F", GLO::FECHA_F));
    WindDepurarPafWindow manager(window);
    manager.Run();
  });
}

const frame::Export kWindDepurarPaf{frame::ProcedureName("WindDepurarPaf"), &runWindDepurarPaf, kTitle,
                                    "Despachos"};

}  // namespace

void WindDepurarPaf() { runWindDepurarPaf(); }

}  // namespace velt1::dispatch
