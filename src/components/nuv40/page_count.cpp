// The count of printed pages per user, procedure and day (NCP).
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/date_time.h"

namespace velt1::nuv40 {

void CONTEOPAGINAS(std::string_view /*pageFile*/, std::int32_t /*pageCount*/, std::int32_t pageNumber) {
  if (pageNumber < 1) return;
  const db::TableDef& table = qb40::tableOf<qb40::NCPRecord>();
  const std::vector<db::Value> row{detail::fitColumn(table, "USUARIO", NUV::USUARIO.get().str()),
                                   detail::fitColumn(table, "PROCESO", NUV::PROCESO.get().str()),
                                   db::DateValue{today()}};
  // One statement, so two reports finishing at once on different threads
  // both count.
  detail::run(
      "INSERT INTO NCP (USUARIO, PROCESO, FECHA, PAGINAS) VALUES ($1, $2, $3, 1) "
      "ON CONFLICT (USUARIO, PROCESO, FECHA) DO UPDATE SET PAGINAS = NCP.PAGINAS + 1",
      row);
}

}  // namespace velt1::nuv40
