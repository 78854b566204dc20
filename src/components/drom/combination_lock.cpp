#include "components/drom/combination_lock.h"

#include <string>
#include <vector>

namespace velt1::drom::detail {

db::DbError lockCombinations(db::Connection& conn, std::initializer_list<const Combination*> combinations) {
  std::vector<std::string> keys;
  for (const Combination* c : combinations) {
    std::string key;
    for (const std::string* part : {&c->company, &c->warehouse, &c->item, &c->sucursal, &c->area, &c->seccion,
                                    &c->ubicacion, &c->dpto, &c->ccosto, &c->grupo, &c->subgrupo, &c->batch}) {
      key += *part;
      key += '\x1f';
    }
    keys.push_back(std::move(key));
  }
  return conn.lockKeys("SAI", keys);
}

}  // namespace velt1::drom::detail
