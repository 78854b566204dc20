// NSC: the security code of one control of a procedure for one group (blank
// GRUPO: every group without a row of its own). CODIGO is two characters:
// "1D" disables, "1" with anything else hides, "2" with a non-blank second
// character disables in change mode.
#pragma once

#define VELT1_COLUMNS_NSC(X)      \
  X(Text, APLICACION, "", 12)     \
  X(Text, PROCESO, "", 25)        \
  X(Text, CONTROL, "", 41)        \
  X(Text, GRUPO, "", 4)           \
  X(Text, CODIGO, "", 2)
