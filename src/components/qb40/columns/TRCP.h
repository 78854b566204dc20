// TRCP: the classifier tree of a company: each classifier type with its
// parent type and its level in the tree.
#pragma once

#define VELT1_COLUMNS_TRCP(X)    \
  X(Text, COMPANIA, "", 20)      \
  X(Text, INDICE, "", 20)        \
  X(Text, INDICEPAPA, "", 20)    \
  X(Int, NIVEL, "", 0)
