// NSP: the control-level security switch of a procedure of an application;
// SEGURIDAD "1" turns it on.
#pragma once

#define VELT1_COLUMNS_NSP(X)      \
  X(Text, APLICACION, "", 12)     \
  X(Text, PROCESO, "", 25)        \
  X(Text, SEGURIDAD, "", 1)
