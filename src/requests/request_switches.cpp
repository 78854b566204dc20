#include "requests/request_switches.h"

#include <cstdint>

#include "frame/sql_conventions.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

// A number as a byte holds it: the whole part, modulo 256.
std::uint8_t asByte(double value) { return static_cast<std::uint8_t>(static_cast<long long>(value) & 0xFF); }

}  // namespace

void readRequestSwitches() {
  PrecioRequeridoFlag = asByte(frame::numericVariable("PAFD:PRECIOREQ", "Precio Requerido", "0"));
  DuplicadoFlag = asByte(frame::numericVariable("PAFD:DUPLICADO", "Articulo Duplicado", "0"));
  ReportePAFDFlag = asByte(frame::numericVariable("PAFD:REPORTE", "Reporte de Despachos QOR", "0"));
}

}  // namespace velt1::requests
