// The demonstration data of `velt1 init --demo`: a small, coherent set of
// masters to try the procedures on. Each row is added only when its key is
// not there yet, so a second run adds nothing.
#include <fmt/format.h>

#include <string_view>

#include "components/qb40/database_setup.h"
#include "components/qb40/demo_data_pricing.h"
#include "components/qb40/demo_data_quotations.h"
#include "components/qb40/demo_writer.h"
#include "components/qb40/tables.h"
#include "platform/core/date_time.h"

namespace velt1::qb40 {
namespace {

using demo::DemoWriter;
using demo::kWarehouses;
using demo::Warehouse;

struct Company {
  std::string_view code, name, nit, digit;
};
constexpr Company kCompanies[] = {
    {"01", "Comercializadora Andina S.A.", "900123456", "7"},
    {"02", "Distribuidora del Pacífico Ltda.", "800987654", "3"},
};

// In the table below, entries are "DB" with stockCheck "0" and exits are "CR" with stockCheck "1".
// The latter is stored in CTL_EXIST.
struct TransactionType {
  std::string_view code, description, kind, debitCredit, costEntry, stockCheck;
};
// kind "01" entry, "02" exit; costEntry "U" unit cost, "T" total cost, "A" none.
constexpr TransactionType kTransactionTypes[] = {
    {"01", "Entrada por compra", "01", "DB", "U", "0"},
    {"02", "Salida por consumo", "02", "CR", "A", "1"},
    {"03", "Ajuste de inventario entrada", "01", "DB", "U", "0"},
    {"04", "Ajuste de inventario salida", "02", "CR", "A", "1"},
    {"05", "Devolución de cliente", "01", "DB", "T", "0"},
    {"06", "Traslado entre bodegas salida", "02", "CR", "A", "1"},
    {"07", "Traslado entre bodegas entrada", "01", "DB", "U", "0"},
};

struct Unit {
  std::string_view code, description;
};
constexpr Unit kUnits[] = {{"UND", "Unidad"}, {"KG", "Kilogramo"}, {"LT", "Litro"}};

struct CommercialUnit {
  std::string_view unit, code, description;
  double factor;
};
// Each unit is one of kUnits. Multiplying by the factor turns commercial units into warehouse
// units, so three CAJA are 3 × 24 = 72 UND.
constexpr CommercialUnit kCommercialUnits[] = {
    {"UND", "CAJA", "Caja por 24 unidades", 24},
    {"UND", "DOCE", "Docena", 12},
    {"KG", "BULT", "Bulto de 50 kilogramos", 50},
    {"LT", "GALO", "Galón", 3.785},
};

// The codes are repeated in the demonstration's groupings, price lines and quotation lines, so a
// renamed item must change there too. A batches value other than 0 makes addItems write the batch
// rows.
struct Item {
  std::string_view code, description, presentation, unit, group, subgroup, kind;
  int batches;
};
// "U" a single item, "C" a composite one; batches 1: managed by control batches.
constexpr Item kItems[] = {
    {"A001", "Tornillo hexagonal 1/4 x 2", "Caja por 100", "UND", "FERRETERIA", "TORNILLERIA", "U", 0},
    {"A002", "Cemento gris de uso general", "Bulto 50 kg", "KG", "CONSTRUCCION", "CEMENTOS", "U", 0},
    {"A003", "Pintura vinílica blanca", "Galón", "LT", "PINTURAS", "VINILOS", "U", 1},
    {"K001", "Kit de instalación eléctrica", "Kit", "UND", "FERRETERIA", "KITS", "C", 0},
};
// Written for each item whose batches value is not 0, in every warehouse. The codes are built
// around A003, the one such item in kItems; a second one would share them.
constexpr std::string_view kBatches[] = {"L-A003-0001", "L-A003-0002"};

struct ThirdParty {
  std::string_view code, nit, name, address;
};
constexpr ThirdParty kThirdParties[] = {
    {"PRV001", "890111222", "Ferretería El Tornillo S.A.S.", "Calle 10 # 20-30"},
    {"PRV002", "860333444", "Cementos del Valle S.A.", "Carrera 5 # 12-40"},
    {"CLI001", "900555666", "Constructora Horizonte Ltda.", "Avenida 3 # 45-67"},
};

// Counted from 0 while months count from 1, so addPeriods reads entry month - 1: March is entry 2.
constexpr std::string_view kMonthNames[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                            "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Transaction types are repeated under each company because their rows carry one. Third parties
// are filled without a company and are added once, after the loop.
void addCompanies(DemoWriter& out) {
  for (const Company& c : kCompanies) {
    EPRRecord row;
    row.COMPANIA = c.code;
    row.NOMBRE = c.name;
    row.NIT = c.nit;
    row.DV = c.digit;
    out.add(row);
    for (const TransactionType& t : kTransactionTypes) {
      TRARecord type;
      type.COMPANIA = c.code;
      type.TRANS = t.code;
      type.DESCRIPCION = t.description;
      type.TIPO = t.kind;
      // The priority repeats the code, which gives each type of a company a value of its own, from
      // "01" to "07".
      type.PRIORIDAD = t.code;
      type.DB_CR = t.debitCredit;
      type.TP_COSTO = t.costEntry;
      type.CTL_EXIST = t.stockCheck;
      type.SOL_CANTIDAD = "1";
      // Set for the purchase entry "01" and the customer return "05"; the other five types get
      // "0".
      type.IND_PRV = t.code == "01" || t.code == "05" ? "1" : "0";
      out.add(type);
    }
  }
  for (const ThirdParty& p : kThirdParties) {
    PRORecord row;
    row.IDTERCERO = p.code;
    row.NIT = p.nit;
    row.RAZONSOCIAL = p.name;
    row.DIRECCION = p.address;
    out.add(row);
  }
}

// Twelve periods of the year of `day` and of the previous one, all open.
void addPeriods(DemoWriter& out, const Warehouse& w, Date day) {
  const int thisYear = yearOf(day);
  for (int year = thisYear - 1; year <= thisYear; ++year) {
    for (int month = 1; month <= 12; ++month) {
      CAIRecord period;
      period.COMPANIA = w.company;
      period.BODEGA = w.code;
      // Year and month are zero-padded to a fixed width, so March is "03" and periods compare as
      // text in calendar order.
      period.ANO = fmt::format("{:04}", year);
      period.MES = fmt::format("{:02}", month);
      period.DESCRIPCION = fmt::format("{} de {}", kMonthNames[month - 1], year);
      period.F_INI = makeDate(year, month, 1);
      // The year is passed along because the last day of February depends on it.
      period.F_FIN = makeDate(year, month, daysInMonth(year, month));
      out.add(period);
    }
  }
}

void addUnits(DemoWriter& out, const Warehouse& w) {
  for (const Unit& u : kUnits) {
    UNIRecord row;
    row.COMPANIA = w.company;
    row.BODEGA = w.code;
    row.UND = u.code;
    row.DESCRIPCION = u.description;
    out.add(row);
  }
  for (const CommercialUnit& u : kCommercialUnits) {
    UNCRecord row;
    row.COMPANIA = w.company;
    row.BODEGA = w.code;
    row.UND = u.unit;
    row.UNDCIAL = u.code;
    row.DESCRIPCION = u.description;
    row.FACTOR = u.factor;
    out.add(row);
  }
}

// Adds the items of one warehouse and, for items kept by batch, two rows per batch: the received
// batch in LIV and the item's control batch in ARTL. Both carry the same company, warehouse and
// LOTENROINTERNO, which is what links them.
void addItems(DemoWriter& out, const Warehouse& w, Date day) {
  for (const Item& i : kItems) {
    ARTRecord item;
    item.COMPANIA = w.company;
    item.BODEGA = w.code;
    item.ARTICULO = i.code;
    item.DESCRIPCION = i.description;
    item.PRESENTACION = i.presentation;
    item.UND = i.unit;
    item.GRUPOART = i.group;
    item.SUBGRUPOART = i.subgroup;
    item.TIPO = i.kind;
    item.INDLOTE = i.batches;
    item.TIPO_REPOSICION = "R";
    out.add(item);
    if (i.batches == 0) continue;
    for (std::string_view batch : kBatches) {
      LIVRecord received;
      received.COMPANIA = w.company;
      received.BODEGA = w.code;
      received.LOTENROINTERNO = batch;
      // The last four characters serve as the batch number, so "L-A003-0001" gives "0001". Every
      // code in kBatches needs at least four characters: with fewer, the unsigned start position
      // would wrap round and substr would throw.
      received.NROLOTE = batch.substr(batch.size() - 4);
      // The dates follow the demonstration day. For a day in 2026 the batch is received on 15
      // January 2025 and expires on 15 January 2028, so it is in date both in that day's month and
      // in the month before, even when the day falls in January.
      received.FECHARECIBO = makeDate(yearOf(day) - 1, 1, 15);
      received.FECHAVENCMTO = makeDate(yearOf(day) + 2, 1, 15);
      out.add(received);
      ARTLRecord control;
      control.COMPANIA = w.company;
      control.BODEGA = w.code;
      control.ARTICULO = i.code;
      control.LOTENROINTERNO = batch;
      control.DESCRIPCION = fmt::format("Lote {} de {}", received.NROLOTE.str(), i.code);
      out.add(control);
    }
  }
}

// The warehouse row goes in first, followed by the periods, units and items that name it.
void addWarehouses(DemoWriter& out, Date day) {
  for (const Warehouse& w : kWarehouses) {
    BDGRecord row;
    row.COMPANIA = w.company;
    row.BODEGA = w.code;
    row.DESCRIPCION = w.description;
    row.TIPO_COSTO = w.costType;
    out.add(row);
    addPeriods(out, w, day);
    addUnits(out, w);
    addItems(out, w, day);
  }
}

}  // namespace

// Masters come before the movements that use them. The five steps on the shared writer run without
// checks between them, and their error is read once at the end.
db::DbError insertDemoData(db::Connection& connection, Date day, int& inserted) {
  DemoWriter out(connection);
  addCompanies(out);
  addWarehouses(out, day);
  demo::addClassifiers(out);
  demo::addGroupings(out);
  demo::addMovements(out, day);
  // Assigned here, while the two calls below add to it. Calling either of them before this line
  // would lose its rows from the count.
  inserted = out.inserted();
  if (!out.error().ok()) return out.error();
  if (db::DbError error = insertPricingDemoData(connection, inserted); !error.ok()) return error;
  // Comes last because the quotation names employee F001 and payment form CONTADO and moves on the
  // series CTZ, all of which the pricing step adds.
  return insertQuotationDemoData(connection, day, inserted);
}

}  // namespace velt1::qb40
