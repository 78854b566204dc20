// Key codes: the key's virtual-key number with the modifier bits above it,
// so Ctrl with the apostrophe key (DE hexadecimal) is 734 and Alt+F12 is
// 0x47B. Windows alert keys by these codes.
#pragma once

#include <cstdint>

namespace velt1::ui {

using KeyCode = std::uint32_t;

inline constexpr KeyCode kShift = 0x100;
inline constexpr KeyCode kCtrl = 0x200;
inline constexpr KeyCode kAlt = 0x400;

inline constexpr KeyCode kEnterKey = 0x0D;
inline constexpr KeyCode kEscKey = 0x1B;
inline constexpr KeyCode kPgUpKey = 0x21;
inline constexpr KeyCode kPgDnKey = 0x22;
inline constexpr KeyCode kEndKey = 0x23;
inline constexpr KeyCode kHomeKey = 0x24;
inline constexpr KeyCode kUpKey = 0x26;
inline constexpr KeyCode kDownKey = 0x28;
inline constexpr KeyCode kInsertKey = 0x2D;
inline constexpr KeyCode kDeleteKey = 0x2E;
inline constexpr KeyCode kF1Key = 0x70;
inline constexpr KeyCode kF10Key = 0x79;
inline constexpr KeyCode kF11Key = 0x7A;
inline constexpr KeyCode kF12Key = 0x7B;
inline constexpr KeyCode kApostropheKey = 0xDE;

inline constexpr KeyCode kAltF10 = kAlt | kF10Key;
inline constexpr KeyCode kAltF11 = kAlt | kF11Key;
inline constexpr KeyCode kAltF12 = kAlt | kF12Key;
// The field-history key of update forms.
inline constexpr KeyCode kCtrlApostrophe = kCtrl | kApostropheKey;

}  // namespace velt1::ui
