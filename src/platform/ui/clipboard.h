// The clipboard is the front end's: text copied here can be pasted in any
// other program. A thread without a front end keeps one text for the process.
#pragma once

#include <string>
#include <string_view>

namespace velt1::ui {

void setClipboard(std::string_view text);
std::string clipboard();

}  // namespace velt1::ui
