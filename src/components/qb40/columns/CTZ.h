// CTZ: sales quotation header, identified by its composed key CNSCTZ; its
// number NRO_CTZ comes from the series "CTZ". TASA_MORA holds the number of
// persons the total is divided among; the three totals are the browse's.
#pragma once

#define VELT1_COLUMNS_CTZ(X)        \
  X(Text, CNSCTZ, "", 40)           \
  X(Text, COMPANIA, "", 20)         \
  X(Text, BODEGA, "", 2)            \
  X(Text, NRO_CTZ, "", 16)          \
  X(Text, IDTERCERO, "", 20)        \
  X(Text, COMPRADOR, "", 20)        \
  X(Date, F_EMISION, "", 0)         \
  X(Text, FORMAPAGO, "", 16)        \
  X(Real, TASA_MORA, "", 0)         \
  X(Real, PORC_DSCTO, "", 0)        \
  X(Real, TOTAL_CTZ, "", 0)         \
  X(Real, TOTAL_DESC, "", 0)        \
  X(Real, TOTAL_PERS, "", 0)
