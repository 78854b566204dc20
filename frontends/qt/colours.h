// The model's colours as Qt's.
#pragma once

#include <QColor>

#include "platform/ui/list_page.h"

namespace velt1::qt {

inline bool hasColour(ui::Colour c) { return c != ui::kNoColour; }
inline QColor qColour(ui::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace velt1::qt
