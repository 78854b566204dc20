// The globals that exit requests and quotations hand from one procedure to
// the next. Each carries the data of one call within one window's thread, so
// it is one instance per thread; the three request switches are set by a
// request browse and read by another window's posting, so they are shared by
// the process.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/text.h"

namespace velt1::GLO {

inline thread_local Text<40> CNSPAF;  // the request or quotation a printout prints
// The quotation totals handed from the browse to its printout.
inline thread_local double TOTALCTZ = 0;
inline thread_local double TOTALCTZD = 0;
inline thread_local double CUOTACTZ = 0;
// The running load of a vehicle request, a plain number held as text.
inline thread_local Text<40> TONELAGE;
inline thread_local Text<20> GRUPOVEHICULO;  // additional-data group of the vehicles
// The take-over of pending items by a vehicle request item.
inline thread_local double CANTANTERIOR = 0;
inline thread_local double CANTPENDIENTE = 0;
inline thread_local Text<40> CNSPAFVEHICULO;
inline thread_local Text<16> PEDIDOVEHICULO;
inline thread_local Text<20> IDCONTRATANTE;

}  // namespace velt1::GLO

namespace velt1::requests {

// Set from "PAFD:PRECIOREQ", "PAFD:DUPLICADO" and "PAFD:REPORTE" when a
// request browse starts: warn of an item without price, refuse a repeated
// article, print the half-page dispatch voucher.
inline std::atomic<std::uint8_t> PrecioRequeridoFlag{0};
inline std::atomic<std::uint8_t> DuplicadoFlag{0};
inline std::atomic<std::uint8_t> ReportePAFDFlag{0};

}  // namespace velt1::requests

// The recipient's quota as the quota check last found it, shown by the quota
// panels; one instance for the process, the last writer wins.
namespace velt1::PAF {
inline std::atomic<double> VLRCUPO{0};       // quota value, "Paf:VlrCupo"
inline std::atomic<double> PERIODICIDAD{0};  // quota period in days, "Paf:Periodicidad"
}  // namespace velt1::PAF

namespace velt1::GLO {
inline std::atomic<double> VLRUTILIZADO{0};  // value used in the period
}  // namespace velt1::GLO
