// PAFM: load rows of a vehicle request, one per lot taken for an item;
// ITEM_P numbers the rows of the request right-aligned in four characters.
#pragma once

#define VELT1_COLUMNS_PAFM(X)          \
  X(Text, CNSPAF, "", 40)              \
  X(Text, ITEM_P, "", 4)               \
  X(Text, ARTICULO, "", 16)            \
  X(Text, LOTENROINTERNO, "", 40)      \
  X(Text, UBICACION, "", 40)           \
  X(Text, UNDCIAL, "", 4)              \
  X(Text, UND, "", 4)                  \
  X(Real, CANTIDAD, "", 0)
