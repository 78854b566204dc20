// NSF: the rule of one field of a table for one group (blank GRUPO: the rule
// read when the table's rules are for no group). REGLA is 25 characters: a
// prompt of 20, then "1" or not for disabled, not required, required,
// hidden, and disabled when a record is changed.
#pragma once

#define VELT1_COLUMNS_NSF(X)      \
  X(Text, ARCHIVO, "", 41)        \
  X(Text, CONTROL, "", 41)        \
  X(Text, GRUPO, "", 4)           \
  X(Text, REGLA, "", 25)
