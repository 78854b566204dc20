// The dispatch query types of GLO:TPSLCPAF ("General", "Pendientes",
// "Realizadas", "Parciales", "Sin Tramite"): what each adds to the request
// list's filter, which requests and report items it keeps, and the title it
// gives the request list. Any other value (blank included) narrows nothing.
#pragma once

#include <string>
#include <string_view>

namespace velt1::dispatch {

enum class QueryType { General, Pendientes, Realizadas, Parciales, SinTramite, Other };

// The type a value names, compared clipped and without regard to case.
QueryType queryTypeOf(std::string_view value);

// The condition appended to the request filter (" AND …"); empty for none.
std::string requestCondition(QueryType type);
// The request test of the list, on the totals rounded to whole units.
bool requestPasses(QueryType type, double requested, double delivered);
// The item test of the classified report, on the exact quantities.
bool itemPasses(QueryType type, double requested, double delivered);
// The request list's title.
std::string queryTitle(QueryType type);

}  // namespace velt1::dispatch
