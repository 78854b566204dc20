// RLP: price line, the price of one item (or other priced thing) in one price
// list. The use IDENTIFICADOR is the column CODIGO_USO in SQL; "Articulo" is
// the use of an item's price.
#pragma once

#define VELT1_COLUMNS_RLP(X)                    \
  X(Int, CNSRLP, "", 0)                         \
  X(Int, CNSLIP, "", 0)                         \
  X(Text, COMPANIA, "", 20)                     \
  X(Text, BODEGA, "", 2)                        \
  X(Text, LISTA_PRECIOS, "", 20)                \
  X(Text, IDENTIFICADOR, "CODIGO_USO", 20)      \
  X(Text, CODIGO_ITEM, "", 20)                  \
  X(Text, DESCRIPCION_ITEM, "", 1000)           \
  X(Text, CDG_ENTIDAD_ASOC, "", 20)             \
  X(Real, PRECIO, "", 0)                        \
  X(Text, MONEDA_PATRON, "", 3)                 \
  X(Real, VR_ADMON, "", 0)
