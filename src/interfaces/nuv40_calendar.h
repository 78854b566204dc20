// What the procedures use of the utility library's calendar.
#pragma once

#include <cstdint>

namespace velt1::nuv40 {

// A date-picker window opened on `date` (on today when it holds no date):
// the month and year, the days of that month, the previous and next month,
// and the chosen date, which can also be typed. Aceptar, or a day
// double-clicked, answers the chosen date; Cancelar or closing the window
// answers `date` as it was given. Its window is "Calendario".
std::int32_t O_CALENDAR(std::int32_t date);

}  // namespace velt1::nuv40
