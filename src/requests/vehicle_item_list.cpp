/*
 * Fills the item list of a request and sums its load. For each row the article is fetched and the
 * state text set before the base class builds the row; on a reload one query sums the request, and
 * the results go to loc_ and GLO::TONELAGE.
 */
#include "requests/vehicle_item_list.h"

#include <vector>

#include "frame/library.h"
#include "interfaces/qb40.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"
#include "platform/ui/wait_cursor.h"
#include "requests/request_globals.h"
#include "requests/vehicle_load.h"

namespace velt1::requests {

std::string itemStateText(std::string_view state) {
  if (state == "1") return "POR DESPACHAR";
  if (state == "2") return "PENDIENTE";
  if (state == "3") return "ESTABA PENDIENTE";
  if (state == "5") return "DESPACHADO";
  return {};
}

// One summing read, however many items the request holds.
std::optional<RequestLoad> requestLoad(std::string_view cnspaf) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return std::nullopt;
  const std::vector<db::Value> params{clip(GLO::CIAUSR.get().str()), clip(GLO::BODEGA.get().str()),
                                      clip(cnspaf)};
  // Pending items (state 2) count in the total but not in the load. Ten units of 2.5 in state 1
  // and four in state 2 give load 25, total 14 and one weighed item. The left join keeps items
  // without an article, at weight 0.
  auto rows = conn->query(
      "SELECT SUM(CASE WHEN PAFD.ESTADO <> '2' THEN PAFD.Q_P_SOLICITA * COALESCE(ART.PESO_BRUTO, 0) ELSE 0 END), "
      "SUM(PAFD.Q_P_SOLICITA), SUM(CASE WHEN PAFD.ESTADO <> '2' THEN 1 ELSE 0 END) "
      "FROM PAFD LEFT JOIN ART ON ART.COMPANIA = $1 AND ART.BODEGA = $2 AND ART.ARTICULO = PAFD.ARTICULO "
      "WHERE PAFD.CNSPAF = $3 AND PAFD.ESTADO <> '4'",
      params);
  RequestLoad sums;
  if (rows->next()) {
    sums.load = rows->real(0);
    sums.total = rows->real(1);
    sums.weighed = rows->integer(2) > 0;
  }
  // Checked after the row is read, so a failed query returns nullopt and not zero sums.
  if (!rows->error().ok()) {
    if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(rows->error().text);
    return std::nullopt;
  }
  return sums;
}

VehicleItemList::VehicleItemList(ui::WindowManager& manager, ItemListLocals& loc)
    : BrowseClass(manager, "?Browse:2", qb40::managers().PAFD), loc_(loc) {}

void VehicleItemList::SetQueueRecord(ui::BrowseRow& row) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& articles = qb40::managers().ART;
  articles.clearRecord();
  b.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
  b.ART.BODEGA = clip(GLO::BODEGA.get().str());
  b.ART.ARTICULO = b.PAFD.ARTICULO.str();
  // Clearing again keeps a missing article from showing leftover data.
  if (articles.tryFetch("ARTLLAVE") != Level::Benign) articles.clearRecord();
  loc_.ESTADO = itemStateText(b.PAFD.ESTADO.str());
  BrowseClass::SetQueueRecord(row);
}

// The whole request is walked, not only the page the list shows; the
// vehicle of the request is read again for its maximum load.
void VehicleItemList::ResetFromView() {
  ui::WaitCursor busy;
  const qb40::PAFRecord& header = qb40::buffers().PAF;
  const std::optional<RequestLoad> sums = requestLoad(header.CNSPAF.str());
  loc_.loadUnknown = !sums;
  // The text is empty both when the read failed and when no item counts; loadUnknown tells the two
  // apart.
  GLO::TONELAGE = sums && sums->weighed ? loadText(sums->load) : std::string();
  loc_.TOTAL = sums ? sums->total : 0;
  readVehicle(header.IDNAVEGACION.str());
}

}  // namespace velt1::requests
