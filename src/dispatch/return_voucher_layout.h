// The page of the return voucher, shared by its two reports: the voucher of
// a posting (from the posting's rows) and the exported one over PAFD.
#pragma once

#include <cstdint>

#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"

namespace velt1::dispatch {

inline constexpr const char* kReturnVoucherGeometry =
    "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,708)";
inline constexpr const char* kReturnListGeometry =
    "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,760)";

// One run's values.
struct ReturnVoucherLocals {
  qb40::PAFDRecord ITEM;  // the item printing: a queue entry, or the PAFD row read
  double CANTIDAD = 0;
  double ENTREGADO = 0;
  double SALDO = 0;
  double VR_IVA = 0;
  double SUBTOTAL = 0;
  // Totals.
  double T_Q_P_SOLICITA = 0;
  double TOTAL = 0;
  double T_SALDO = 0;
  double T_PRECIO = 0;
  double T_VR_IVA = 0;
  double T_SUBTOTAL = 0;
  std::uint8_t IMPRIMEPRECIO = 1;
  Text<60> EMPRESA;
  Text<20> NIT;
  Text<2> BODEGA;
  Date FECHA = 0;
  ClockTime HORA = 0;

  void clearTotals() { T_Q_P_SOLICITA = TOTAL = T_SALDO = T_PRECIO = T_VR_IVA = T_SUBTOTAL = 0; }
};

// Bands "request", "detail", "totals" (the list's only) and "signatures";
// `list` is the exported report over PAFD.
report::ReportDefinition returnVoucherLayout(const ReturnVoucherLocals& loc, bool list);

}  // namespace velt1::dispatch
