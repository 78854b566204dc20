// FUN: employees.
#pragma once

// Expands the caller's X once per employee column, in this order.
#define VELT1_COLUMNS_FUN(X)       \
  X(Text, IDFUNCIONARIO, "", 20)   \
  X(Text, NOMBRE, "", 30)          \
  X(Text, APELLIDO, "", 30)
