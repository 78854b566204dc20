// The page of the half-letter vouchers, shared by the dispatch voucher and
// its return variant.
#pragma once

#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"

namespace velt1::dispatch {

inline constexpr const char* kHalfLetterGeometry =
    "#REPORT,AT(302,1479,8146,3521),PAPER(PAPER:USER,8500,5500)#DETAIL,AT(,,,188)";
inline constexpr const char* kHalfLetterReturnGeometry =
    "#REPORT,AT(302,1479,8146,3510),PAPER(PAPER:USER,8500,5250)#DETAIL,AT(,,,188)";

struct HalfLetterLocals {
  qb40::PAFDRecord ITEM;
  double QUANTITY = 0;  // "Entregada", or "Devuelta" in the return variant
  double RATE = 0;      // ART:IVA read as a number
  double SUBTOTAL = 0;
  double TOTAL = 0;     // "Total del Despacho"
  Text<60> EMPRESA;
  Text<2> BODEGA;
  Text<20> USUARIO;
  Date FECHA = 0;
  ClockTime HORA = 0;
};

// Bands "request" and "detail", with the page header and footer.
report::ReportDefinition halfLetterLayout(const HalfLetterLocals& loc, bool returns);

}  // namespace velt1::dispatch
