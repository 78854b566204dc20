// What a list shows: the rows of its visible page, cell by cell, with the
// colours of each cell and the selected row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt1::ui {

// Red in the lowest byte, green in the next, blue in the third; -1 is the
// control's own colour.
using Colour = std::int32_t;
inline constexpr Colour kNoColour = -1;

inline constexpr Colour rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

struct CellColours {
  Colour text = kNoColour;
  Colour background = kNoColour;
  Colour selectedText = kNoColour;
  Colour selectedBackground = kNoColour;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

struct ListCell {
  std::string text;
  CellColours colours{};
  friend bool operator==(const ListCell&, const ListCell&) = default;
};

struct ListPage {
  std::vector<std::vector<ListCell>> rows;
  int selected = 0;  // 1-based row of the page; 0 when nothing is selected
  friend bool operator==(const ListPage&, const ListPage&) = default;
};

}  // namespace velt1::ui
