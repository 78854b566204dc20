/*
 * Tells whether a physical count blocks returns in a warehouse's period, by passing the two-digit
 * month to countLock and translating its answer. The message builds its period from the same month
 * form, so year "2024" and month "5" read "202405".
 */
#include "dispatch/return_lock.h"

#include "dispatch/count_lock.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {

std::string twoDigitMonth(std::string_view month) {
  const std::string text = clip(trim(month));
  if (text.size() == 1) return "0" + text;
  return text;
}

ReturnLock returnLock(std::string_view warehouse, std::string_view year, std::string_view month) {
  switch (countLock(warehouse, year, twoDigitMonth(month))) {
    case CountLock::Free:
      return ReturnLock::Free;
    case CountLock::Loaded:
      return ReturnLock::Loaded;
    case CountLock::Unknown:
      break;
  }
  // Reached for Unknown, so a lock that could not be determined is never reported as Free.
  return ReturnLock::Failed;
}

void showReturnLock(std::string_view year, std::string_view month) {
  ui::message("Para el periodo " + clip(year) + twoDigitMonth(month) +
                  " hay inventario fisico cargado, no es posible procesar Devoluciones",
              "Revise");
}

}  // namespace velt1::dispatch
