// The document launcher: opens any file with the program associated with it
// and tells the user, in the shell's own terms, why a file was not opened.
#pragma once

#include <string_view>

namespace velt1::frame {

// Opens the clipped `file` through the shell. A failure whose result has a
// text shows it, a line break and the file name, with no caption and no
// icon; other results show nothing. The caller learns nothing and goes on.
// `window` is the handle of the calling window.
void AbrirDocumento(int window, std::string_view file);

// The shell's text for a result code; empty for success and for the codes
// that have none.
std::string_view documentFailureText(int result);

}  // namespace velt1::frame
