// NSL: the field-level security switches of a table (by its code, "RLP"):
// SEGCAMPOS "1" turns field rules on, SEGGRUPO a digit 1 to 9 reads them for
// the user's group (else for no group), CERRADO "1" closes the table's forms.
#pragma once

#define VELT1_COLUMNS_NSL(X)      \
  X(Text, ARCHIVO, "", 41)        \
  X(Text, SEGCAMPOS, "", 1)       \
  X(Text, SEGGRUPO, "", 1)        \
  X(Text, CERRADO, "", 1)
