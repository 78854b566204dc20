/*
 * Converts loads between text and number and compares them as whole hundredths, so binary rounding
 * noise cannot decide a limit. readVehicle fills the shared WAD buffer and sends its maximum
 * through the same parser.
 */
#include "requests/vehicle_load.h"

#include <charconv>
#include <cmath>

#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

long long cents(double value) { return std::llround(value * 100); }

}  // namespace

double loadValue(std::string_view text) {
  const std::string number = trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole trimmed text must parse: "12kg" stops early and gives 0, as do "inf" and "nan".
  if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) return 0;
  return value;
}

// Six decimals keep every product of a two-decimal quantity and a
// three-decimal weight, and drop the noise of binary sums.
std::string loadText(double value) {
  const double rounded = std::round(value * 1e6) / 1e6;
  // Negative zero also equals 0, so its sign never reaches the text.
  return numberText(rounded == 0 ? 0 : rounded);
}

// 100.004 against 100 compares 10000 with 10000: reached, but not above.
bool loadAbove(double load, double maximum) { return cents(load) > cents(maximum); }
bool loadReached(double load, double maximum) { return cents(load) >= cents(maximum); }
bool quantityChanged(double before, double after) { return cents(before) != cents(after); }

double readVehicle(std::string_view vehicle) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& records = qb40::managers().WAD;
  records.clearRecord();
  b.WAD.GRUPO = GLO::GRUPOVEHICULO.str();
  b.WAD.CODIGO = std::string(vehicle);
  if (records.tryFetch("WADLLAVE") != Level::Benign) records.clearRecord();
  return loadValue(b.WAD.CAMPO_8.str());
}

}  // namespace velt1::requests
