// The query window of a query by example ("Consulta por Ejemplo"): a
// condition is built from a field, an operator and a value and added to the
// list of conditions; conditions are removed one by one or all at once; with
// quick queries on, the list is saved under a name and a saved one loaded
// back. "Aceptar" puts the conditions in force (a value typed and not added
// yet is added first), "Cancelar" leaves them as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/query_list.h"
#include "platform/ui/request.h"

namespace velt1::ui {

inline constexpr std::string_view kQueryTitle = "Consulta por Ejemplo";

class QueryListVisual {
 public:
  QueryListVisual() = default;
  virtual ~QueryListVisual() = default;
  QueryListVisual(const QueryListVisual&) = delete;
  QueryListVisual& operator=(const QueryListVisual&) = delete;

  // Runs the window on the calling thread over `conditions`, which it edits;
  // Completed when accepted. The thread's global request and response are
  // as they were afterwards.
  virtual Response Ask(const QueryListClass& query, std::vector<QueryCondition>& conditions);
};

}  // namespace velt1::ui
