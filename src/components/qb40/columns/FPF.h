// FPF: payment forms, with the bank and account they are paid into.
#pragma once

#define VELT1_COLUMNS_FPF(X)     \
  X(Text, FORMAPAGO, "", 16)     \
  X(Text, DESCRIPCION, "", 30)   \
  X(Text, BANCO_C, "", 4)        \
  X(Text, CTA_BCO_C, "", 20)
