// Qt's keys as the window model's key codes (platform/ui/keys.h).
#pragma once

#include <optional>

#include "platform/ui/keys.h"

class QKeyEvent;

namespace velt1::qt {

// The model's code of a key the window handles as a key (function keys,
// Insert, Delete, Enter, Esc, the paging keys, Ctrl+'); nullopt for a key
// that only edits text or moves between widgets.
std::optional<ui::KeyCode> keyCodeOf(const QKeyEvent& event);

}  // namespace velt1::qt
