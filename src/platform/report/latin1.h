// Latin-1 texts of metafile records: an 8-bit text record carries the ANSI
// code page, and Latin-1 is what every reader takes it for.
#pragma once

#include <string>
#include <string_view>

namespace velt1::report {

// UTF-8 to Latin-1 through libUEMF; characters outside Latin-1 become the
// nearest Latin-1 text or "?".
std::string toLatin1(std::string_view utf8);
std::string fromLatin1(std::string_view latin1);

}  // namespace velt1::report
