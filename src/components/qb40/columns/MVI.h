// MVI: inventory transaction header.
#pragma once

// Expands the caller's X once per column with its type, field name, SQL name and width. CNSMVI is
// an integer here but text of 16 in MVF, so matching the two needs a conversion.
#define VELT1_COLUMNS_MVI(X)         \
  X(Int, CNSMVI, "", 0)              \
  X(Text, COMPANIA, "", 20)          \
  X(Text, BODEGA, "", 2)             \
  X(Text, ANO, "", 4)                \
  X(Text, MES, "", 2)                \
  X(Text, IDTERCERO, "", 20)         \
  X(Text, TRANS, "", 2)              \
  X(Date, F_TRANS, "", 0)            \
  X(Text, DOCTO, "", 16)             \
  X(Text, USUARIO, "", 30)           \
  X(Text, GRUPOUS, "", 4)            \
  X(Text, DIA, "", 2)                \
  X(Text, IND_CONVENIO, "", 1)       \
  X(Text, CONVENIO, "", 20)          \
  X(Text, CPTCONVENIO, "", 30)       \
  X(Text, LOTE_SUMINISTRO, "", 40)   \
  X(Text, NIT, "", 20)               \
  X(Int, CNSEMPZ, "", 0)
