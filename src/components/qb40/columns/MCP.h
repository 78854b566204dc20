// MCP: accounting vouchers; a line links to its voucher through MVM:MCPCNS.
#pragma once

#define VELT1_COLUMNS_MCP(X)      \
  X(Text, COMPANIA, "", 20)       \
  X(Text, MCPCNS, "", 40)         \
  X(Text, ANO, "", 4)             \
  X(Text, MES, "", 2)             \
  X(Date, FECHACTABLE, "", 0)     \
  X(Text, COMPROBANTE, "", 20)    \
  X(Text, DOCUMENTO, "", 20)
