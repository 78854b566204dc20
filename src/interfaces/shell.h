// What the library uses of the operating system's shell: opening a document
// with the program associated with it.
#pragma once

#include <string_view>

namespace velt1::shell {

// Results of ShellExecuteA: above 32 the document was handed to its program;
// 32 or less is the shell's error code.
inline constexpr int kOpened = 33;
inline constexpr int kFailed = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kNoAssociation = 31;

// The settings that name the opener command (a program, looked up on the
// PATH when it has no "/"), in the settings file in force.
inline constexpr std::string_view kOpenerSection = "Shell";
inline constexpr std::string_view kOpenerKey = "Opener";
inline constexpr std::string_view kDefaultOpener = "xdg-open";

// Opens `file` with its associated program through the opener command: the
// command gets the file's absolute path as its one argument (a relative name
// is taken from `directory`, else from the current directory), no shell
// parses anything, and its standard input is /dev/null. The answer is taken
// from the command's exit within 10 s: 0 gives kOpened, 2 kFileNotFound, 3
// or 4 kNoAssociation, any other kFailed; an opener that cannot be started
// gives kNoAssociation, one still running after 10 s is left running (it is
// showing the document) and gives kOpened. The window, the verb, the
// parameters and the show mode do not change what is opened.
int ShellExecuteA(int window, std::string_view verb, std::string_view file, std::string_view parameters,
                  std::string_view directory, int show);

}  // namespace velt1::shell
