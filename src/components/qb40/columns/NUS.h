// NUS: the users who may sign on. CLAVE holds the argon2id hash of the
// password in libsodium's string form (never the password); empty until a
// password is set, and then no password matches. ACTIVO 0 refuses the user.
// EMAIL is where reports mailed for the user go.
#pragma once

#define VELT1_COLUMNS_NUS(X)      \
  X(Text, USUARIO, "", 30)        \
  X(Text, GRUPO, "", 4)           \
  X(Text, CLAVE, "", 255)         \
  X(Int, ACTIVO, "", 0)           \
  X(Text, EMAIL, "", 100)
