// The header of a list: a second row of group captions, each spanning the
// adjacent columns of its group, above the column captions; columns of no
// group take both rows. Column widths come from the design's dialogue
// units, else from the picture, no column wider than a third of the widest
// list.
#pragma once

#include <string>
#include <vector>

#include <QHeaderView>

#include "platform/ui/window_view.h"

namespace velt1::qt {

// The widest a list may be: the screen less the window's margins.
inline constexpr int kListWidest = 1140;

// The width in pixels of each column, for the list's font.
std::vector<int> columnWidths(const std::vector<ui::ListColumnView>& columns, const QFontMetrics& metrics);
// Numbers are shown right-aligned.
bool isNumberPicture(const std::string& picture);

class GroupedHeader : public QHeaderView {
 public:
  GroupedHeader(std::vector<std::string> groups, QWidget* parent);

  bool grouped() const { return grouped_; }
  // The group caption painted over column `logical`, or empty.
  const std::string& group(int logical) const;
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::string> groups_;
  bool grouped_ = false;
};

}  // namespace velt1::qt
