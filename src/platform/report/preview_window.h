// The print preview's window as data: the page buttons, the zoom list, the
// page counter, the commands a report adds and the page image. The commands
// are known only at run time, so the layout owns the texts its control rows
// point into; it must outlive the window built on it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control_def.h"

namespace velt1::ui {
class TranslatorClass;
}

namespace velt1::report {

inline constexpr std::string_view kPreviewTitle = "Vista Previa";

// Control names of the preview window.
inline constexpr std::string_view kPreviewPrint = "?Imprimir";
inline constexpr std::string_view kPreviewFirst = "?Primera";
inline constexpr std::string_view kPreviewPrevious = "?Anterior";
inline constexpr std::string_view kPreviewNext = "?Siguiente";
inline constexpr std::string_view kPreviewLast = "?Ultima";
inline constexpr std::string_view kPreviewZoom = "?Zoom";
inline constexpr std::string_view kPreviewPageText = "?Pagina";
inline constexpr std::string_view kPreviewExit = "?Cancelar";
inline constexpr std::string_view kPreviewImage = "?Imagen";

// The variable of the zoom list: the zoom in percent, 0 for the whole page.
inline constexpr std::string_view kPreviewZoomVariable = "LOC:ZOOM";
inline constexpr int kWholePage = 0;

// The zooms the list offers, in its order.
const std::vector<int>& previewZooms();
bool isPreviewZoom(int percent);

struct PreviewCommand {
  std::string name;     // "?Exportacion"
  std::string caption;  // "Exportacion"
};

class PreviewLayout {
 public:
  // Captions and the title go through the translator when one is given.
  PreviewLayout(const std::vector<PreviewCommand>& commands, const ui::TranslatorClass* translator);
  PreviewLayout(const PreviewLayout&) = delete;
  PreviewLayout& operator=(const PreviewLayout&) = delete;

  const ui::WindowDef& definition() const { return window_; }

 private:
  std::string_view keep(std::string_view text);
  std::string_view caption(std::string_view text);

  const ui::TranslatorClass* translator_;
  std::deque<std::string> texts_;  // a deque: growing it moves no text the rows point into
  std::vector<ui::ControlDef> controls_;
  ui::WindowDef window_;
};

}  // namespace velt1::report
