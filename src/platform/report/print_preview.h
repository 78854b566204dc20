// The print preview of a report: its pages in a window "Vista Previa", one
// at a time as a PNG image rendered at the chosen zoom into a folder of its
// own (removed when the preview closes), with page buttons, a zoom list, the
// commands the report adds, "Imprimir" and "Salir". Display answers whether
// the person chose to print; the caller prints (printPages), the preview
// never does.
//
//   PrintPreviewClass preview(pages.release());
//   preview.SetINIManager(GlobalINIMgr, "Velt1:RptBalance");
//   preview.AddCommand("?Exportacion", "Exportacion", [&] { exportReport(); });
//   if (preview.Display()) printPages(preview.Pages());
//
// Settings: with a settings manager, the zoom and the page last shown are
// read from its section when the preview opens and written when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page.h"
#include "platform/report/png_page.h"
#include "platform/report/preview_window.h"

namespace velt1::ui {
class INIClass;
class TranslatorClass;
}  // namespace velt1::ui

namespace velt1::report {

// Keys of the preview's settings in its section.
inline constexpr std::string_view kPreviewZoomKey = "PreviewZoom";  // percent, 0 the whole page
inline constexpr std::string_view kPreviewPageKey = "PreviewPage";  // 1-based
inline constexpr std::string_view kPreviewDefaultSection = "PrintPreview";

class PrintPreviewClass {
 public:
  explicit PrintPreviewClass(std::vector<Page> pages = {});
  ~PrintPreviewClass();
  PrintPreviewClass(const PrintPreviewClass&) = delete;
  PrintPreviewClass& operator=(const PrintPreviewClass&) = delete;

  void SetPages(std::vector<Page> pages);
  const std::vector<Page>& Pages() const { return pages_; }
  void ClearPages();

  // The settings manager in force and the section of this preview (the
  // procedure's name); null keeps no settings, an empty section is
  // kPreviewDefaultSection. The manager must outlive the preview's display.
  void SetINIManager(ui::INIClass* ini, std::string_view section = {});
  // Without user zoom the zoom list is hidden and the zoom stays as set.
  void AllowUserZoom(bool allow) { userZoom_ = allow; }
  // Captions and the title of the window pass through it.
  void AddTranslator(const ui::TranslatorClass* translator) { translator_ = translator; }
  // One of previewZooms(); false, and the zoom unchanged, for any other.
  bool SetZoom(int percent);
  int Zoom() const { return zoom_; }
  // The screen area the whole page is fitted into, in pixels.
  void SetViewArea(PixelSize area);
  // The page shown (1-based), or last shown once the preview closed.
  int CurrentPage() const { return current_; }

  // A button of the preview, shown between the zoom list and "Salir", whose
  // action runs on the preview's thread with the preview still open. False
  // when the name is empty or taken, or while the preview is displayed.
  bool AddCommand(std::string name, std::string caption, std::function<void()> action);

  // Shows the pages until the person prints or leaves: true for "Imprimir",
  // false for "Salir" or closing the window. Answers false at once, showing
  // nothing, when there is no page or the thread has no front end (a batch
  // caller prints directly).
  bool Display();

 private:
  class Manager;
  struct Session;
  struct Command {
    PreviewCommand command;
    std::function<void()> action;
  };

  void loadSettings();
  void saveSettings() const;
  void show();
  void keepFocusUsable();
  void moveTo(int page);
  double scaleOf(const Page& page) const;
  std::string render();
  bool runCommand(int control);

  std::vector<Page> pages_;
  std::vector<Command> commands_;
  ui::INIClass* ini_ = nullptr;
  std::string section_{kPreviewDefaultSection};
  const ui::TranslatorClass* translator_ = nullptr;
  bool userZoom_ = true;
  int zoom_ = kWholePage;  // the zoom list's variable while displayed
  PixelSize viewArea_{1000, 700};
  int current_ = 1;
  std::unique_ptr<Session> session_;
};

}  // namespace velt1::report
