// The progress window of a long pass: a thermometer from 0 to 100, the
// percent text, a text the procedure sets, and a button that cancels.
//
// A procedure may give its own definition instead of kProgressWindow; the
// pass finds the controls by these names, and a control the definition lacks
// is simply not shown.
//
//   ui::ProgressWindow progress("Reconstruyendo Saldos");
//   Rebuild process(view, &progress);   // see process_class.h
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/binding.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {

inline constexpr std::string_view kProgressThermometer = "?Progress:Thermometer";
inline constexpr std::string_view kProgressPctText = "?Progress:PctText";
inline constexpr std::string_view kProgressUserString = "?Progress:UserString";
inline constexpr std::string_view kProgressCancel = "?Progress:Cancel";

inline constexpr ControlDef kProgressControls[] = {
    {.kind = ControlKind::String, .name = kProgressUserString},
    {.kind = ControlKind::Progress, .name = kProgressThermometer, .low = 0, .high = 100},
    {.kind = ControlKind::String, .name = kProgressPctText},
    {.kind = ControlKind::Button, .name = kProgressCancel, .text = "&Cancelar"},
};
inline constexpr WindowDef kProgressWindow{.title = "Procesando...", .controls = kProgressControls};

// The percent text of a share done: "45 % Completado".
std::string percentText(int percent);
// The percent text of a pass that does not know its total: "1200 Registros Leidos".
std::string rowsReadText(std::uint64_t rows);

namespace detail {
// Holds the window so that it is built before the manager that refers to it.
struct OwnedWindow {
  OwnedWindow(const WindowDef& definition, const Bindings& bindings) : ownedWindow(definition, bindings) {}
  Window ownedWindow;
};
}  // namespace detail

// A progress window with its own manager, for a procedure that needs nothing
// more of it: the title is the procedure's, the cancel button ends the loop
// with the response cancelled, and the window closes when this goes away.
// A procedure whose progress window does more (keys, control security)
// builds a Window and a WindowManager of its own over the same names.
class ProgressWindow : private detail::OwnedWindow, public WindowManager {
 public:
  explicit ProgressWindow(std::string_view title = {}, const WindowDef& definition = kProgressWindow,
                          const Bindings& bindings = {});
};

}  // namespace velt1::ui
