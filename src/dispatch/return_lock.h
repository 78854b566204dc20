// The physical-count lock of returns: while count rows are loaded for a
// warehouse's period, no return may be posted in it.
#pragma once

#include <string>
#include <string_view>

namespace velt1::dispatch {

enum class ReturnLock { Free, Loaded, Failed };

// A month as the periods hold it: "5" reads "05"; blank stays blank.
std::string twoDigitMonth(std::string_view month);

// Whether MVF holds rows for the user's company, `warehouse` and the period.
// A failed query is shown with the statement stop and answers Failed, which
// callers treat as locked.
ReturnLock returnLock(std::string_view warehouse, std::string_view year, std::string_view month);

// "Para el periodo ... no es posible procesar Devoluciones" (caption "Revise").
void showReturnLock(std::string_view year, std::string_view month);

}  // namespace velt1::dispatch
