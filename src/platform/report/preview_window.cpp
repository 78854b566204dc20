/*
 * Builds the preview window's definition from fixed controls and the commands a report adds.
 * Captions are translated when there is a translator, and texts made at run time are copied into
 * texts_, so the control rows can refer to them as long as the layout lives. The zoom list and the
 * check of a zoom share one table.
 */
#include "platform/report/preview_window.h"

#include <algorithm>

#include "platform/ui/translator.h"

namespace velt1::report {
namespace {

using Kind = ui::ControlKind;

}  // namespace

const std::vector<int>& previewZooms() {
  static const std::vector<int> zooms = {kWholePage, 50, 75, 100, 150, 200};
  return zooms;
}

bool isPreviewZoom(int percent) {
  const std::vector<int>& zooms = previewZooms();
  return std::find(zooms.begin(), zooms.end(), percent) != zooms.end();
}

PreviewLayout::PreviewLayout(const std::vector<PreviewCommand>& commands,
                             const ui::TranslatorClass* translator)
    : translator_(translator) {
  std::string zoomChoices;
  // Each zoom adds its label and then its value after "|#", so without a translator the list
  // begins "Pagina completa|#0|50%|#50".
  for (int zoom : previewZooms()) {
    if (!zoomChoices.empty()) zoomChoices += '|';
    zoomChoices += zoom == kWholePage ? std::string(caption("Pagina completa")) : std::to_string(zoom) + "%";
    zoomChoices += "|#" + std::to_string(zoom);
  }

  // The name is copied as well, because a command's name belongs to the caller's vector.
  const auto button = [this](std::string_view name, std::string_view text, std::string_view tip) {
    return ui::ControlDef{.kind = Kind::Button, .name = keep(name), .text = caption(text), .tip = caption(tip)};
  };
  controls_ = {
      button(kPreviewPrint, "&Imprimir", "Imprimir el reporte"),
      button(kPreviewFirst, "&Primera", "Primera pagina"),
      button(kPreviewPrevious, "&Anterior", "Pagina anterior"),
      button(kPreviewNext, "&Siguiente", "Pagina siguiente"),
      button(kPreviewLast, "&Ultima", "Ultima pagina"),
      {.kind = Kind::DropList, .name = kPreviewZoom, .text = caption("Zoom :"), .use = kPreviewZoomVariable,
       .tip = caption("Tamaño de la pagina en pantalla"), .choices = keep(zoomChoices)},
      {.kind = Kind::String, .name = kPreviewPageText},
  };
  for (const PreviewCommand& command : commands) controls_.push_back(button(command.name, command.caption, {}));
  controls_.push_back(button(kPreviewExit, "&Salir", "Cerrar sin imprimir"));
  controls_.push_back({.kind = Kind::Image, .name = kPreviewImage});
  // Made last, when controls_ has all its rows and grows no more.
  window_ = {.title = caption(kPreviewTitle), .controls = controls_};
}

std::string_view PreviewLayout::keep(std::string_view text) { return texts_.emplace_back(text); }

std::string_view PreviewLayout::caption(std::string_view text) {
  // Empty texts, such as the tip of an added command, never reach the translator.
  if (text.empty()) return {};
  return translator_ != nullptr ? keep(translator_->Translate(text)) : keep(text);
}

}  // namespace velt1::report
