/*
 * Builds a widget for a window or a message box, lays it out at its natural size, shows it and
 * saves what it paints. The platform is picked through the environment, which Qt reads while the
 * application object is constructed; the style, palette and font are application-wide, so they are
 * set before the widgets are built.
 */
#include "screenshots.h"

#include <cstdlib>
#include <fstream>

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include "form_window.h"
#include "message_box.h"

namespace velt1::qt {
namespace {

bool grabInto(QWidget& widget, const std::string& file) {
  widget.adjustSize();
  widget.show();
  // Delivers the pending show and layout events, so that the grab sees the final geometry.
  QApplication::processEvents();
  return widget.grab().save(QString::fromStdString(file), "PNG");
}

}  // namespace

void useOffscreenScreen(const std::string& folder) {
  const std::string file = folder + "/pantalla.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before Qt
  // reads it.
  std::ofstream(file) << R"({"screens": [{"name": "pantalla", "x": 0, "y": 0, "width": 1280, "height": 800, )"
                         R"("logicalDpi": 96, "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
}

void usePictureLook() {
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(9);
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
}

// A picture shows the window with its title, as a desktop's frame would.
bool saveWindowImage(const ui::WindowView& view, const std::map<int, ui::ListPage>& pages, const std::string& file) {
  QWidget frame;
  auto* layout = new QVBoxLayout(&frame);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  auto* title = new QLabel(QString::fromStdString(view.title), &frame);
  title->setStyleSheet(QStringLiteral("background: #2f5f8f; color: white; font-weight: bold; padding: 4px 8px;"));
  layout->addWidget(title);
  auto* window = new FormWindow(view, [](const ui::Input&) {}, &frame);
  // Clears any top-level window flag, so that the form is drawn inside the frame, below the title.
  window->setWindowFlags(Qt::Widget);
  for (const auto& [control, page] : pages) window->showPage(control, page);
  layout->addWidget(window);
  frame.setStyleSheet(QStringLiteral("QWidget#frame { border: 1px solid #2f5f8f; }"));
  const bool saved = grabInto(frame, file);
  window->closeFromModel();
  return saved;
}

bool saveMessageImage(const ui::MessageRequest& request, const std::string& file) {
  QMessageBox* box = makeMessageBox(request, nullptr);
  // The box is deleted by hand below; deleting itself on close as well would free it twice.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  const bool saved = grabInto(*box, file);
  delete box;
  return saved;
}

}  // namespace velt1::qt
