// CNV: billing agreements, each with the third party it bills.
#pragma once

#define VELT1_COLUMNS_CNV(X)      \
  X(Text, CONVENIO, "", 20)       \
  X(Text, DESCRIPCION, "", 60)    \
  X(Text, IDTERCERO, "", 20)
