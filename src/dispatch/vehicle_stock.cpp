#include "dispatch/vehicle_stock.h"

#include <fmt/format.h>

#include <cmath>

#include "dispatch/dispatch_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

YearMonth todayPeriod() {
  const Date now = today();
  return {fmt::format("{:04}", yearOf(now)), fmt::format("{:02}", monthOf(now))};
}

bool readWarehouse(std::string_view warehouse) {
  qb40::BDGRecord& row = qb40::buffers().BDG;
  row = qb40::BDGRecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.BODEGA = std::string(warehouse);
  if (qb40::managers().BDG.tryFetch("BDGLLAVE") == Level::Benign) return true;
  row = qb40::BDGRecord{};
  return false;
}

bool readConfirmationRows(std::string_view warehouse) {
  qb40::Buffers& b = qb40::buffers();
  bool found = readWarehouse(warehouse);
  if (!found) b.BDG.DESCRIPCION = "Bodega No Encontrada";
  b.TRA = qb40::TRARecord{};
  b.TRA.COMPANIA = GLO::CIAUSR.get().str();
  b.TRA.TRANS = GLO::TRANS_F.str();
  if (qb40::managers().TRA.tryFetch("TRALLAVE") != Level::Benign) {
    b.TRA = qb40::TRARecord{};
    b.TRA.DESCRIPCION = "Transaccion No Encontrada";
    found = false;
  }
  if (!readArticle(warehouse, b.PAFD.ARTICULO.str())) {
    b.ART.DESCRIPCION = "Articulo No Encontrada";
    found = false;
  }
  return found;
}

double readFactor(std::string_view warehouse, std::string_view unit, std::string_view commercialUnit) {
  qb40::UNCRecord& row = qb40::buffers().UNC;
  row = qb40::UNCRecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.BODEGA = std::string(warehouse);
  row.UND = std::string(unit);
  row.UNDCIAL = std::string(commercialUnit);
  if (qb40::managers().UNC.tryFetch("UNCLLAVE") == Level::Benign) return row.FACTOR;
  row = qb40::UNCRecord{};
  return 0;
}

double lineQuantity(double factor, double quantity) { return std::round(factor * quantity); }

void fillLineGroup(drom::StockQueryGroup& group, const qb40::PAFDRecord& item, std::string_view lot) {
  const qb40::Buffers& b = qb40::buffers();
  group.clear();
  group.setText(drom::PCTO::UBICACION, b.BDG.UBICACION.str());
  group.setText(drom::PCTO::GRUPO, b.ART.GRUPOART.str());
  group.setText(drom::PCTO::SUBGRUPO, b.ART.SUBGRUPOART.str());
  group.setText(drom::PCTO::CCOSTO, item.CCOSTO.str());
  group.setText(drom::PCTO::AREA, item.AREA.str());
  group.setText(drom::PCTO::DPTO, item.DPTO.str());
  group.setText(drom::PCTO::SECCION, item.SECCION.str());
  group.setText(drom::PCTO::SUCURSAL, item.SUCURSAL.str());
  group.setText(drom::PCTO::LOTENROINTERNO, lot);
}

double lotStock(const qb40::PAFDRecord& item, std::string_view warehouse, std::string_view lot) {
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  fillLineGroup(group, item, lot);
  const YearMonth period = todayPeriod();
  return drom::VEREXIST(warehouse, item.ARTICULO.str(), period.year, period.month, group);
}

double itemStock(const qb40::PAFDRecord& item, std::string_view warehouse) { return lotStock(item, warehouse, ""); }

double balanceCost() {
  const qb40::SAIRecord& row = qb40::buffers().SAI;
  return row.COSTO > 0 ? row.COSTO : row.COSTO_I;
}

}  // namespace velt1::dispatch
