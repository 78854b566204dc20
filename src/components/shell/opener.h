// The opener command behind ShellExecuteA, with its program and its wait
// given, so that tests can run a short wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velt1::shell {

inline constexpr std::chrono::milliseconds kOpenerWait{10000};

// Starts `opener` with `path` as its one argument and maps its exit onto the
// shell's codes as ShellExecuteA does; `path` is passed as it is.
int runOpener(const std::string& opener, const std::string& path, std::chrono::milliseconds wait);

// The opener command in force: the setting, else kDefaultOpener.
std::string openerCommand();

}  // namespace velt1::shell
