// CTZI: sales quotation item, identified by its quotation (CNSCTZ) and its
// item number ITEM_CTZ (plain digits); Q_OFRECIDA holds the unit price and
// PCIO_UNT_OFR the line value.
#pragma once

#define VELT1_COLUMNS_CTZI(X)       \
  X(Text, CNSCTZ, "", 40)           \
  X(Text, ITEM_CTZ, "", 4)          \
  X(Text, ARTICULO, "", 16)         \
  X(Text, DESCRIPCION, "", 250)     \
  X(Real, Q_COTIZ, "", 0)           \
  X(Real, Q_OFRECIDA, "", 0)        \
  X(Real, PCIO_UNT_OFR, "", 0)
