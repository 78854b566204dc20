// A built window against the screen: sheets too tall to stack go side by
// side, a window still larger than a 1280×800 screen scrolls, and a window
// opens centred on its parent.
#include <algorithm>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "form_window.h"

namespace velt1::qt {
namespace {

// The screen every window must fit, less the frame and title bar a desktop
// adds around it.
constexpr QSize kRoom(1280 - 16, 800 - 32);

}  // namespace

void centreOn(QWidget& window, QWidget* parent) {
  window.adjustSize();
  const QRect screen = window.screen()->availableGeometry();
  QRect frame = window.frameGeometry();
  frame.moveCenter(parent != nullptr && parent->isVisible() ? parent->frameGeometry().center() : screen.center());
  frame.moveLeft(std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width())));
  frame.moveTop(std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height())));
  window.move(frame.topLeft());
}

// Sheets go side by side, the tallest run first, while the window is taller
// than the screen; a window that still does not fit scrolls.
void FormWindow::fitScreen(QWidget* content, QVBoxLayout* outer) {
  // The closing buttons, the status line and the margins stay outside the
  // scrolled part.
  const int status = view_.status.empty() ? 0 : QFontMetrics(font()).height() + 10;
  const int others = closing_->sizeHint().height() + status + 14;
  std::sort(sheetRuns_.begin(), sheetRuns_.end(), [](const SheetRun& a, const SheetRun& b) {
    return a.height > b.height;
  });
  for (SheetRun& run : sheetRuns_) {
    const QSize now = content->sizeHint();
    if (now.height() + others <= kRoom.height()) break;
    int widest = 0;
    int together = 0;
    for (QWidget* sheet : run.sheets) {
      widest = std::max(widest, sheet->sizeHint().width());
      together += sheet->sizeHint().width();
    }
    const int spacing = 6 * static_cast<int>(run.sheets.size() - 1);
    if (now.width() - widest + together + spacing > kRoom.width() - 16) continue;
    auto* side = new QHBoxLayout;
    const int at = run.into->indexOf(run.sheets.front());
    for (QWidget* sheet : run.sheets) {
      run.into->removeWidget(sheet);
      side->addWidget(sheet, 1, Qt::AlignTop);
    }
    run.into->insertLayout(at, side, 1);
    content->layout()->activate();
  }
  const QSize natural = content->sizeHint();
  const QSize room(kRoom.width(), kRoom.height() - others);
  if (natural.width() <= room.width() && natural.height() <= room.height()) {
    outer->addWidget(content, 1);
    return;
  }
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(content);
  const int bar = area->verticalScrollBar()->sizeHint().width();
  // A little less than the room, for the layouts' own spacing around the area.
  area->setMinimumSize(std::min(natural.width() + bar, room.width() - 8), std::min(natural.height() + bar, room.height() - 8));
  outer->addWidget(area, 1);
}

}  // namespace velt1::qt
