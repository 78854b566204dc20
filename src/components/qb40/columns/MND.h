// MND: currencies.
#pragma once

// Expands the caller's X once per currency column, in this order.
#define VELT1_COLUMNS_MND(X)     \
  X(Text, MONEDA, "", 3)         \
  X(Text, DESCRIPCION, "", 30)
