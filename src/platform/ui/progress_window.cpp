/*
 * Formats the progress texts and ties the window to its manager, naming the cancel button as the
 * control that cancels.
 */
#include "platform/ui/progress_window.h"

#include <fmt/format.h>

namespace velt1::ui {

std::string percentText(int percent) { return fmt::format("{} % Completado", percent); }

std::string rowsReadText(std::uint64_t rows) { return fmt::format("{} Registros Leidos", rows); }

ProgressWindow::ProgressWindow(std::string_view title, const WindowDef& definition, const Bindings& bindings)
    : OwnedWindow(definition, bindings), WindowManager(ownedWindow) {
  // An empty title leaves the definition's own.
  if (!title.empty()) ownedWindow.setTitle(title);
  cancelControl = ownedWindow.number(kProgressCancel);
}

}  // namespace velt1::ui
