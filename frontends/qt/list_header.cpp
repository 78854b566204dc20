/*
 * Works out the starting widths of a list's columns and paints its header, in two rows when at
 * least one column has a group. The base class paints the column sections first, pushed into the
 * lower half where grouped; the group bands are then drawn over the free upper half. Groups are
 * looked up by logical index, so the bands rely on the columns keeping their original order.
 */
#include "list_header.h"

#include <algorithm>
#include <optional>

#include <QPainter>
#include <QStyleOptionHeader>

#include "platform/core/picture.h"

namespace velt1::qt {
namespace {

// Width in characters: the design's own width wins, then the picture's, but never less than the
// caption. With neither, a six-letter caption still gets 10.
int naturalChars(const ui::ListColumnView& column) {
  if (column.width > 0) return column.width;
  const int header = static_cast<int>(QString::fromStdString(column.header).size());
  if (auto picture = parsePicture(column.picture); picture && picture->width > 0) return std::max(picture->width, header);
  return std::max(10, header);
}

}  // namespace

bool isNumberPicture(const std::string& picture) {
  const std::optional<Picture> parsed = parsePicture(picture);
  return parsed && parsed->kind == PictureKind::Number;
}

std::vector<int> columnWidths(const std::vector<ui::ListColumnView>& columns, const QFontMetrics& metrics) {
  // Digits are the widest of the usual contents of a column.
  const int charWidth = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
  std::vector<int> widths;
  for (const ui::ListColumnView& column : columns) {
    if (column.units > 0) {
      // Units are quarters of an average character, rounded up: 41 units at 7 pixels give 290 / 4
      // = 72.
      widths.push_back((column.units * metrics.averageCharWidth() + 3) / 4);
      continue;
    }
    // The 16 pixels are added before the cap: 12 characters of 8 pixels give 112, while 46 would
    // give 384 and are cut to 380.
    widths.push_back(std::min(naturalChars(column) * charWidth + 16, kListWidest / 3));
  }
  return widths;
}

GroupedHeader::GroupedHeader(std::vector<std::string> groups, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), groups_(std::move(groups)) {
  grouped_ = std::any_of(groups_.begin(), groups_.end(), [](const std::string& g) { return !g.empty(); });
}

const std::string& GroupedHeader::group(int logical) const {
  // A static string, because the function returns a reference even for an index outside the
  // groups.
  static const std::string none;
  return logical >= 0 && logical < static_cast<int>(groups_.size()) ? groups_[static_cast<std::size_t>(logical)] : none;
}

QSize GroupedHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  if (grouped_) size.setHeight(size.height() * 2);
  return size;
}

// A column of a group gets the lower row; the upper one is the group's.
void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!grouped_ || group(logical).empty()) {
    QHeaderView::paintSection(painter, rect, logical);
    return;
  }
  QHeaderView::paintSection(painter, rect.adjusted(0, rect.height() / 2, 0, 0), logical);
}

void GroupedHeader::paintEvent(QPaintEvent* event) {
  QHeaderView::paintEvent(event);
  if (!grouped_) return;
  QPainter painter(viewport());
  const int half = height() / 2;
  for (int first = 0; first < count();) {
    // Equal neighbours form one run: groups A, A, none, B give columns 0-1, 2 and 3, and the run
    // without a group draws nothing.
    int last = first;
    while (last + 1 < count() && group(last + 1) == group(first)) ++last;
    if (!group(first).empty()) {
      const int left = sectionViewportPosition(first);
      const int right = sectionViewportPosition(last) + sectionSize(last);
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.rect = QRect(left, 0, right - left, half);
      option.section = first;
      option.text = QString::fromStdString(group(first));
      option.textAlignment = Qt::AlignCenter;
      option.position = QStyleOptionHeader::Middle;
      style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
    first = last + 1;
  }
}

}  // namespace velt1::qt
