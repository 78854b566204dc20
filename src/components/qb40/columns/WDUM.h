// WDUM: the dummy table through whose SQL property counts, sums and free
// statements run. Result columns are read into it by position, whatever
// their type, so every column is text: C1 is the first result column, C2
// the second, and so on (see wdumNumber in tables.h for numeric results).
// The table itself stays empty.
#pragma once

#define VELT1_COLUMNS_WDUM(X) \
  X(Text, C1, "", 255) \
  X(Text, C2, "", 255) \
  X(Text, C3, "", 255) \
  X(Text, C4, "", 255) \
  X(Text, C5, "", 255) \
  X(Text, C6, "", 255) \
  X(Text, C7, "", 255) \
  X(Text, C8, "", 255) \
  X(Text, C9, "", 255) \
  X(Text, C10, "", 255) \
  X(Text, C11, "", 255) \
  X(Text, C12, "", 255) \
  X(Text, C13, "", 255) \
  X(Text, C14, "", 255) \
  X(Text, C15, "", 255) \
  X(Text, C16, "", 255) \
  X(Text, C17, "", 255) \
  X(Text, C18, "", 255) \
  X(Text, C19, "", 255) \
  X(Text, C20, "", 255) \
  X(Text, C21, "", 255) \
  X(Text, C22, "", 255) \
  X(Text, C23, "", 255) \
  X(Text, C24, "", 255) \
  X(Text, C25, "", 255) \
  X(Text, C26, "", 255) \
  X(Text, C27, "", 255) \
  X(Text, C28, "", 255) \
  X(Text, C29, "", 255) \
  X(Text, C30, "", 255) \
  X(Text, C31, "", 255) \
  X(Text, C32, "", 255) \
  X(Text, C33, "", 255) \
  X(Text, C34, "", 255) \
  X(Text, C35, "", 255) \
  X(Text, C36, "", 255) \
  X(Text, C37, "", 255) \
  X(Text, C38, "", 255) \
  X(Text, C39, "", 255) \
  X(Text, C40, "", 255)
