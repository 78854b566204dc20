// PAF: exit request header, plain or vehicle. CNSPAF is the request's
// composed text key; on a vehicle request the patient, contractor and
// doctor columns hold the driver, distributor, invoice and freight terms.
#pragma once

#define VELT1_COLUMNS_PAF(X)           \
  X(Text, CNSPAF, "", 40)              \
  X(Text, COMPANIA, "", 20)            \
  X(Text, BODEGA, "", 2)               \
  X(Text, PEDIDO, "", 16)              \
  X(Date, F_PEDIDO, "", 0)             \
  X(Text, COD_PIDIO, "", 20)           \
  X(Text, NOM_PIDIO, "", 30)           \
  X(Text, COD_ENTREGA, "", 20)         \
  X(Text, NOM_ENTREGA, "", 30)         \
  X(Text, TRAMITE, "", 1)              \
  X(Real, Q_T_PEDIDA, "", 0)           \
  X(Real, Q_T_APROBADA, "", 0)         \
  X(Text, IDAFILIADO, "", 20)          \
  X(Text, NOMAFILIADO, "", 45)         \
  X(Text, IDCONTRATANTE, "", 20)       \
  X(Text, IDMEDICO, "", 20)            \
  X(Text, NOMMEDICO, "", 45)           \
  X(Text, IDNAVEGACION, "", 20)        \
  X(Text, IDHABITACION, "", 20)        \
  X(Text, USUARIO, "", 30)             \
  X(Text, TIPO, "", 1)                 \
  X(Text, ANO, "", 4)                  \
  X(Text, MES, "", 2)                  \
  X(Text, DIA, "", 2)                  \
  X(Text, IND_CONVENIO, "", 1)         \
  X(Text, CONVENIO, "", 20)            \
  X(Text, CPTCONVENIO, "", 30)
