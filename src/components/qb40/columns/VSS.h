// VSS: request parameters of a warehouse: its dispatch and return
// transaction types and the voucher, replenishment and other-warehouse
// switches.
#pragma once

#define VELT1_COLUMNS_VSS(X)             \
  X(Text, BODEGA, "", 2)                 \
  X(Text, TRANSDESPACHO, "", 2)          \
  X(Text, TRANSDEVOLUCION, "", 2)        \
  X(Text, IMPRIMIRCOMPROBANTE, "", 1)    \
  X(Text, AVISOREPOSICION, "", 1)        \
  X(Text, OTRASBODEGAS, "", 1)
