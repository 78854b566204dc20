// The load of a vehicle request: the weight of its items (quantity times the
// article's gross weight) against the maximum load of its vehicle, both held
// as texts of plain numbers and compared as numbers rounded to two decimals.
#pragma once

#include <string>
#include <string_view>

namespace velt1::requests {

// A load or maximum load held as text: 0 when empty or not a number.
double loadValue(std::string_view text);
// The text a load is stored back as: a plain number ("9000", "260.5").
std::string loadText(double value);
// Whether `load` lies above `maximum`, or at least at it, at two decimals.
bool loadAbove(double load, double maximum);
bool loadReached(double load, double maximum);
// Whether two quantities differ at two decimals.
bool quantityChanged(double before, double after);

// The vehicle record of `vehicle` in the group GLO:GRUPOVEHICULO (its first
// eight characters) into the WAD buffer, cleared when there is none; answers
// its maximum load (CAMPO_8).
double readVehicle(std::string_view vehicle);

}  // namespace velt1::requests
