// CPTV: concepts of a billing agreement (a four-character concept code).
#pragma once

#define VELT1_COLUMNS_CPTV(X)     \
  X(Text, CONVENIO, "", 20)       \
  X(Text, CONCEPTO, "", 4)        \
  X(Text, DESCRIPCION, "", 60)
