/*
 * Asks for confirmation of a purge and carries it out when "Aceptar" is pressed. GLO:F_DEPURA
 * chooses between a general purge over a date range and the purge of one request. The caller sets
 * that mode beforehand, together with GLO:FECHA_I and GLO:FECHA_F or GLO:CNSPAF, as nothing here
 * asks for them. BeforeOpen fills the buffers that the window's texts are bound to, and
 * EjecutarDepuracion goes back to the globals for the purge itself.
 */
#include "dispatch/WinConfDepura.h"

#include "dispatch/purge_globals.h"
#include "dispatch/request_purge.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Confirmar Depuracion de";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::String, .name = "?Bodega", .text = "De la Bodega :", .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?BDG:DESCRIPCION", .use = "BDG:DESCRIPCION", .picture = "@s40",
     .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?Cantidad", .text = "Cantidad Solicitada :", .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?PAF:Q_T_PEDIDA", .use = "PAF:Q_T_PEDIDA", .picture = "@n11.2",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud :", .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?PAF:PEDIDO", .use = "PAF:PEDIDO", .picture = "@s16", .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?GLO:F_DEPURA", .use = "GLO:F_DEPURA", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button2", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Close", .text = "Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// Case and padding do not matter, so "General" counts as general. Any other value means a single
// request, which makes GLO:CNSPAF decisive.
bool general() { return upper(clip(GLO::F_DEPURA.str())) == "GENERAL"; }

class WinConfDepuraWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit WinConfDepuraWindow(ui::Window& window) : ProcedureWindow("WinConfDepura", window) {
    SecureControls({"?Close", "?Button2"});
  }

  Level TakeAccepted() override {
    // The purge runs before the window is closed as completed; "?Close" ends it without touching
    // any request.
    if (fieldIs("?Button2")) {
      EjecutarDepuracion();
      close(ui::Response::Completed);
    }
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    OpenRelated("PAF");
    OpenTable(qb40::managers().BDG);
  }

  // Loads what the window shows before it is drawn.
  Level BeforeOpen() override {
    qb40::Buffers& b = qb40::buffers();
    // Clearing first and again after a failed fetch keeps the description of a previously read
    // warehouse from being shown for this one.
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
    // The request shown is the one the purge will act on: the number given.
    if (!general()) fetchRequestByNumber(GLO::CNSPAF.str());
    // These controls describe one request. In a general purge no request is fetched, so they are
    // hidden rather than left showing whatever PAF holds.
    for (std::string_view control : {"?Cantidad", "?PAF:Q_T_PEDIDA", "?PAF:PEDIDO"}) {
      window().setHidden(control, general());
    }
    return Level::Benign;
  }

 private:
  // The number is read again here, so the purge acts on the request the
  // user named, whatever the buffer held meanwhile.
  void EjecutarDepuracion() {
    // The mode is evaluated again at this point, so the global must not change while the window is
    // open, or the purge would differ from what was shown.
    if (general()) {
      purgeGeneral(GLO::FECHA_I, GLO::FECHA_F);
    } else {
      purgeParticular(GLO::CNSPAF.str());
    }
  }
};

void runWinConfDepura() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // The texts are bound to the shared PAF and BDG buffers, so a fetch into either one changes
    // what the window displays.
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAF)
                                   .record(access.BDG)
                                   .local("GLO:BODEGA", GLO::BODEGA)
                                   .local("GLO:F_DEPURA", GLO::F_DEPURA));
    WinConfDepuraWindow manager(window);
    manager.Run();
  });
}

const frame::Export kWinConfDepura{frame::ProcedureName("WinConfDepura"), &runWinConfDepura, kTitle,
                                   "Despachos"};

}  // namespace

void WinConfDepura() { runWinConfDepura(); }

}  // namespace velt1::dispatch
