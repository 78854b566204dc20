// The activity log RRU: a text file of process lines, one record a line with
// a single text field of 1500 characters, read and written through the
// run-time's text-file driver. Every procedure names the same file; each
// thread has its own instance of the table, closed when the thread ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/report/text_file.h"

namespace velt1::qb40 {

inline constexpr std::size_t kRRULineWidth = 1500;
inline constexpr std::string_view kDefaultRRUFileName = "VELT1LOG.TXT";

// The log's file name, the table's name property. A relative name is taken
// from the current directory when it is set (the default at its first use),
// so the opener and the driver find the same file.
std::string RRUFileName();
void setRRUFileName(std::string_view name);

// This thread's instance of RRU, named after RRUFileName() whenever it is
// not open.
report::TextFile& RRU();
// Opens this thread's RRU to add and read lines, creating the file when
// there is none yet; other openings may do the same at the same time.
bool openRRU();

}  // namespace velt1::qb40
