// Classifier definitions (DTR) as the procedures read them.
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::drom {

std::string VERDTR(std::string_view code, std::uint8_t) {
  qb40::Buffers& buf = qb40::buffers();
  db::TableManager& manager = qb40::managers().DTR;
  const std::string indice = clip(code);
  manager.clearRecord();
  if (indice.empty()) return {};
  buf.DTR.INDICE = indice;
  if (manager.tryFetch("DTRLLAVE") != Level::Benign) {
    // No stale INDCIA from an earlier classifier may steer the caller.
    manager.clearRecord();
    return {};
  }
  const std::string description = clip(buf.DTR.DESCRIPCION.str());
  return description.empty() ? clip(buf.DTR.INDICE.str()) : description;
}

}  // namespace velt1::drom
