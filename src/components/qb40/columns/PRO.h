// PRO: third parties (suppliers, clients, recipients), keyed by IDTERCERO.
#pragma once

#define VELT1_COLUMNS_PRO(X)      \
  X(Text, IDTERCERO, "", 20)      \
  X(Text, NIT, "", 20)            \
  X(Text, RAZONSOCIAL, "", 200)   \
  X(Text, DIRECCION, "", 100)     \
  X(Text, TELEFONO, "", 30)
