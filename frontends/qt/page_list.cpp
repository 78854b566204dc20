/*
 * Shows one page of rows and turns what the person does into inputs, without moving any rows
 * itself. Mouse, wheel and key events are caught by the event filter, and the scroll bar, header
 * and menus by signals; they all end in input(), which runs before_ and then send_. The procedure
 * answers with a page through showPage, which repaints the whole table. The list knows no row
 * total, so the thumb has just three resting places, tracked in place_.
 */
#include "page_list.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

#include "colours.h"
#include "key_codes.h"
#include "list_header.h"

namespace velt1::qt {
namespace {

// A nominal scale for the thumb, unrelated to the number of rows.
constexpr int kThumbRange = 1000;
constexpr int kRowsPerNotch = 3;

}  // namespace

// A control without a row count gets 10 rows, and one without columns still gets a single table
// column, so code that walks the table's columns must check columns_ and numbers_ for their own
// size.
PageList::PageList(const ui::ControlView& control, Sender send, std::function<void()> before, QWidget* parent)
    : QWidget(parent),
      number_(control.number),
      rows_(control.rows > 0 ? control.rows : 10),
      columns_(control.columns),
      send_(std::move(send)),
      before_(std::move(before)),
      table_(new QTableWidget(rows_, static_cast<int>(std::max<std::size_t>(control.columns.size(), 1)), this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(table_, 1);
  layout->addWidget(scrollBar_);

  table_->setObjectName(QString::fromStdString(control.name));
  table_->verticalHeader()->hide();
  // The table holds exactly the visible rows, so its own bar would have nothing to scroll;
  // scrollBar_ stands in for it and only asks for other pages.
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's selection stays off because the procedure decides which row is selected; paintRow draws
  // it from page_.selected.
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::StrongFocus);
  table_->setWordWrap(false);
  // Both filters are needed: key presses arrive at the table, mouse and wheel events at its
  // viewport.
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  const int rowHeight = table_->fontMetrics().height() + 3;
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(rowHeight);

  std::vector<std::string> groups;
  for (const ui::ListColumnView& column : columns_) {
    groups.push_back(column.group);
    numbers_.push_back(column.right || isNumberPicture(column.picture));
  }
  auto* header = new GroupedHeader(std::move(groups), table_);
  // The header goes in before the widths are set, since column widths are kept by the header and
  // would be lost with the one it replaces.
  table_->setHorizontalHeader(header);
  int allColumns = 0;
  const std::vector<int> widths = columnWidths(columns_, table_->fontMetrics());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    table_->setColumnWidth(static_cast<int>(i), widths[i]);
    allColumns += widths[i];
  }
  // The list shows every column when the screen has room; else it scrolls.
  table_->setMinimumWidth(std::min(allColumns, kListWidest) + 2 * table_->frameWidth());
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header->setStretchLastSection(true);
  header->setSectionsClickable(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // With no captions passed, each column falls back to the one in its design.
  setHeaders({});
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    // Qt counts sections from 0 and the model from 1, so a click on the third column sends 3.
    input({.kind = ui::InputKind::HeaderClick, .control = number_, .column = section + 1});
  });
  connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& at) {
    QMenu menu(this);
    QAction* clear = menu.addAction(QStringLiteral("Quitar orden"));
    // exec returns null when the menu is dismissed, which never equals clear, so no input is sent.
    if (menu.exec(header->mapToGlobal(at)) == clear) input({.kind = ui::InputKind::HeaderClear, .control = number_});
  });
  // Leaves room for the horizontal bar once the columns exceed the widest list; without it the bar
  // would cover the last row.
  const int scrollBar = allColumns > kListWidest ? table_->horizontalScrollBar()->sizeHint().height() : 0;
  table_->setMinimumHeight(header->sizeHint().height() + rows_ * rowHeight + scrollBar + 2 * table_->frameWidth());
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (menu_.empty()) return;
    QMenu menu(this);
    for (std::size_t i = 0; i < menu_.size(); ++i) {
      QAction* action = menu.addAction(QString::fromStdString(menu_[i]));
      // The index is captured by value because the loop moves on before an item is chosen. The
      // input carries the item's position, from 1, in its row field.
      connect(action, &QAction::triggered, this, [this, i] {
        input({.kind = ui::InputKind::MenuChoose, .control = number_, .row = static_cast<int>(i) + 1});
      });
    }
    menu.exec(table_->viewport()->mapToGlobal(at));
  });

  scrollBar_->setRange(0, kThumbRange);
  scrollBar_->setPageStep(kThumbRange / 10);
  scrollBar_->setSingleStep(1);
  // Qt emits this after moving the slider position but before the value follows, so placeThumb can
  // still put the thumb back where place_ says.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: scroll(ui::ScrollAction::RowDown); break;
      case QAbstractSlider::SliderSingleStepSub: scroll(ui::ScrollAction::RowUp); break;
      case QAbstractSlider::SliderPageStepAdd: scroll(ui::ScrollAction::PageDown); break;
      case QAbstractSlider::SliderPageStepSub: scroll(ui::ScrollAction::PageUp); break;
      case QAbstractSlider::SliderToMinimum: scroll(ui::ScrollAction::First); break;
      case QAbstractSlider::SliderToMaximum: scroll(ui::ScrollAction::Last); break;
      default: return;  // a drag is judged where it ends
    }
    placeThumb();
  });
  // Only the outer twentieths of the bar count: a release at 40 asks for the first page and one at
  // 960 for the last. A release at 700 sends nothing, and the thumb springs back.
  connect(scrollBar_, &QScrollBar::sliderReleased, this, [this] {
    const int at = scrollBar_->sliderPosition();
    if (at <= kThumbRange / 20) scroll(ui::ScrollAction::First);
    else if (at >= kThumbRange - kThumbRange / 20) scroll(ui::ScrollAction::Last);
    placeThumb();
  });
  placeThumb();
  for (int r = 0; r < rows_; ++r) paintRow(r);
}

// Everything the list sends must pass through here; calling send_ directly would let the input
// overtake edits still pending in other widgets.
void PageList::input(ui::Input in) {
  if (before_) before_();
  send_(std::move(in));
}

// Adjusts place_ by what the move implies, before any page arrives. Moving up from Last gives
// Middle, but moving up from First or Middle changes nothing, because the list cannot tell whether
// the first row was reached.
void PageList::scroll(ui::ScrollAction action) {
  switch (action) {
    case ui::ScrollAction::First: place_ = Place::First; break;
    case ui::ScrollAction::Last: place_ = Place::Last; break;
    case ui::ScrollAction::RowUp:
    case ui::ScrollAction::PageUp:
      if (place_ == Place::Last) place_ = Place::Middle;
      break;
    default:
      if (place_ == Place::First) place_ = Place::Middle;
  }
  input({.kind = ui::InputKind::Scroll, .control = number_, .scroll = action});
}

void PageList::placeThumb() {
  // The thumb rests at 0, 500 or 1000.
  const int at = place_ == Place::First ? 0 : place_ == Place::Last ? kThumbRange : kThumbRange / 2;
  scrollBar_->setSliderPosition(at);
}

void PageList::setHeaders(const std::vector<std::string>& shown) {
  QStringList labels;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    labels << QString::fromStdString(i < shown.size() ? shown[i] : columns_[i].header);
  }
  table_->setHorizontalHeaderLabels(labels);
}

void PageList::setColours(ui::Colour text, ui::Colour background) {
  text_ = text;
  background_ = background;
  for (int r = 0; r < rows_; ++r) paintRow(r);
}

void PageList::showPage(const ui::ListPage& page) {
  // The copy is kept because later clicks are checked against its rows and a change of colours
  // repaints from it.
  page_ = page;
  // A page shorter than the list holds the first and the last rows at once.
  if (static_cast<int>(page.rows.size()) < rows_) place_ = Place::First;
  // Paints every row of the table, not just those in the page, so that rows left over from a
  // longer page are blanked.
  for (int r = 0; r < rows_; ++r) paintRow(r);
  placeThumb();
}

void PageList::paintRow(int r) {
  const bool filled = r < static_cast<int>(page_.rows.size());
  // selected counts from 1, so 0 marks no row.
  const bool selected = filled && page_.selected == r + 1;
  const QPalette palette = table_->palette();
  for (int c = 0; c < table_->columnCount(); ++c) {
    QTableWidgetItem* item = table_->item(r, c);
    // Items are created on the first paint and reused afterwards; the table owns them.
    if (item == nullptr) {
      item = new QTableWidgetItem;
      table_->setItem(r, c, item);
    }
    const ui::ListCell* cell = nullptr;
    // A row may carry fewer cells than the table has columns; the rest are shown empty.
    if (filled && c < static_cast<int>(page_.rows[static_cast<std::size_t>(r)].size())) {
      cell = &page_.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    item->setText(cell != nullptr ? QString::fromStdString(cell->text) : QString());
    const bool number = c < static_cast<int>(numbers_.size()) && numbers_[static_cast<std::size_t>(c)];
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    const ui::CellColours colours = cell != nullptr ? cell->colours : ui::CellColours{};
    // A cell's own colour wins over the list's. When neither is set, the default brush below
    // clears the item's colour and the palette shows through.
    ui::Colour fore = hasColour(colours.text) ? colours.text : text_;
    ui::Colour back = hasColour(colours.background) ? colours.background : background_;
    // A selected row ignores the ordinary colours of cell and list: it takes the cell's selected
    // colours, else the palette's highlight.
    if (selected) {
      item->setForeground(hasColour(colours.selectedText) ? QBrush(qColour(colours.selectedText))
                                                          : palette.brush(QPalette::HighlightedText));
      item->setBackground(hasColour(colours.selectedBackground) ? QBrush(qColour(colours.selectedBackground))
                                                                : palette.brush(QPalette::Highlight));
    } else {
      item->setForeground(hasColour(fore) ? QBrush(qColour(fore)) : QBrush());
      item->setBackground(hasColour(back) ? QBrush(qColour(back)) : QBrush());
    }
  }
}

bool PageList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The press is consumed below and never reaches the table, so focus has to be given here.
      table_->setFocus(Qt::MouseFocusReason);
      const int row = table_->rowAt(static_cast<int>(mouse->position().y()));
      // Clicks below the last filled row are swallowed without an input. Any mouse button counts,
      // so a right press also chooses the row.
      if (row >= 0 && row < static_cast<int>(page_.rows.size())) {
        const auto kind = event->type() == QEvent::MouseButtonDblClick ? ui::InputKind::Activate : ui::InputKind::Choose;
        input({.kind = kind, .control = number_, .row = row + 1});
      }
      return true;
    }
    if (event->type() == QEvent::Wheel) {
      // Qt reports 120 per notch, so a turn of 240 is two notches and sends six separate RowUp
      // inputs.
      const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
      for (int i = 0; i < std::abs(notches) * kRowsPerNotch; ++i) {
        scroll(notches > 0 ? ui::ScrollAction::RowUp : ui::ScrollAction::RowDown);
      }
      placeThumb();
      return true;
    }
    return false;
  }
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    if (const std::optional<ui::KeyCode> code = keyCodeOf(*key)) {
      // These keys bypass scroll(), so place_ is set here. Only the bare keys match, as a modifier
      // adds bits to the code.
      if (*code == ui::kHomeKey) place_ = Place::First;
      if (*code == ui::kEndKey) place_ = Place::Last;
      input({.kind = ui::InputKind::Key, .control = number_, .key = *code});
      placeThumb();
      return true;
    }
    const QString text = key->text();
    // Printable text without Ctrl or Alt becomes a Locate input; other keys go on to the table.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typed) {
      input({.kind = ui::InputKind::Locate, .control = number_, .text = text.toStdString()});
      return true;
    }
  }
  return false;
}

}  // namespace velt1::qt
