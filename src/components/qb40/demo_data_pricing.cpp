/*
 * Adds the demonstration's price lists and the settings that quotations and exit requests work
 * with. Each record passes through Writer::add, which leaves existing rows alone, counts new ones
 * in the caller's counter and does nothing more after the first error. That lets
 * insertPricingDemoData run its steps without checks and return the error the writer kept. Price
 * list headers must precede their lines, because a line stores the list number read back from the
 * database.
 */
#include "components/qb40/demo_data_pricing.h"

#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/database_setup.h"
#include "components/qb40/demo_writer.h"
#include "components/qb40/tables.h"

namespace velt1::qb40 {
namespace {

struct Pair {
  std::string_view code, description;
};
constexpr Pair kCurrencies[] = {{"COP", "Peso colombiano"}, {"USD", "Dólar estadounidense"}, {"EUR", "Euro"}};
constexpr Pair kPriceLists[] = {{"GENERAL", "Lista general de precios"}, {"MAYORISTA", "Precios al por mayor"}};
// Paired with kPriceLists by position: GENERAL is "VENTA" and MAYORISTA is "MAYOR". The loop in
// addPriceLists runs over kPriceLists, so a further list needs an entry here too.
constexpr std::string_view kListTypes[] = {"VENTA", "MAYOR"};

struct Price {
  std::string_view list, item;
  double price;
};
// A003 is priced in GENERAL only and K001 in neither list. Amounts are in COP, the currency
// addPriceLists sets on each line.
constexpr Price kPrices[] = {
    {"GENERAL", "A001", 850},    {"GENERAL", "A002", 32500},  {"GENERAL", "A003", 64000},
    {"MAYORISTA", "A001", 720},  {"MAYORISTA", "A002", 29900},
};

struct PaymentForm {
  std::string_view code, description, bank, account;
};
constexpr PaymentForm kPaymentForms[] = {{"CONTADO", "Contado", "", ""}, {"CHEQUE", "Cheque", "07", "123-456789-01"}};

struct Employee {
  std::string_view code, name, surname;
};
constexpr Employee kEmployees[] = {{"F001", "Carlos", "Restrepo"}, {"F002", "Lucía", "Gómez"}};

// Position i names fields[i] of a vehicle, so the two orders must stay equal: the fifth label,
// "Placa", belongs to "TKM-451" of VEH-001.
constexpr std::string_view kVehicleLabels[] = {"Conductor", "Nomconductor", "Distribuidor", "Nomdistribuidor",
                                                "Placa",     "Fletes",       "Factura",      "Carga Maxima"};
struct Vehicle {
  std::string_view code;
  std::string_view fields[8];
};
constexpr Vehicle kVehicles[] = {
    {"VEH-001",
     {"71234567", "Jorge Arango", "D-01", "Distribuciones Norte", "TKM-451", "Destino", "FV-1001", "8000"}},
    {"VEH-002", {"80765432", "Mario Pineda", "D-02", "Transportes Sur", "SXP-982", "Origen", "FV-1002", "12000"}},
};

// Holds references to the caller's connection and counter, so both must outlive it.
class Writer {
 public:
  Writer(db::Connection& connection, int& inserted) : conn_(connection), inserted_(inserted) {}

  template <class Record>
  void add(Record& record, std::string_view key = {}) {
    // The first error is kept and later records are dropped, so error() still tells the original
    // cause.
    if (!error_.ok()) return;
    bool inserted = false;
    error_ = insertIfMissing(conn_, tableOf<Record>(), &record, inserted, key);
    if (inserted) ++inserted_;
  }

  // Looks the number up by the list's code, which also works when the list was there before this
  // run. It gives 0 when no row comes back; if that is because the header could not be added, the
  // kept error makes add drop the line anyway.
  std::int32_t listNumber(std::string_view list) {
    const std::vector<db::Value> params{std::string(list)};
    auto rows = conn_.query("SELECT CNSLIP FROM LIP WHERE LISTA_PRECIOS = $1", params);
    return rows != nullptr && rows->next() ? static_cast<std::int32_t>(rows->integer(0)) : 0;
  }

  const db::DbError& error() const { return error_; }

 private:
  db::Connection& conn_;
  int& inserted_;
  db::DbError error_;
};

void addPriceLists(Writer& out) {
  for (const Pair& c : kCurrencies) {
    MNDRecord row;
    row.MONEDA = c.code;
    row.DESCRIPCION = c.description;
    out.add(row);
  }
  for (std::size_t i = 0; i < std::size(kPriceLists); ++i) {
    LIPRecord header;
    header.LISTA_PRECIOS = kPriceLists[i].code;
    header.DESCRIPCION = kPriceLists[i].description;
    header.TIPO_DEPENDENCIA = kListTypes[i];
    // Naming the key keeps the test for an existing list independent of the order in which the
    // table declares its keys.
    out.add(header, "LIPLLAVE");
  }
  for (const Price& p : kPrices) {
    RLPRecord line;
    line.CNSLIP = out.listNumber(p.list);
    line.COMPANIA = "01";
    line.BODEGA = "01";
    line.LISTA_PRECIOS = p.list;
    line.IDENTIFICADOR = "Articulo";
    line.CODIGO_ITEM = p.item;
    line.PRECIO = p.price;
    line.MONEDA_PATRON = "COP";
    out.add(line, "RLPLLAVE1");
  }
  for (const PaymentForm& f : kPaymentForms) {
    FPFRecord row;
    row.FORMAPAGO = f.code;
    row.DESCRIPCION = f.description;
    row.BANCO_C = f.bank;
    row.CTA_BCO_C = f.account;
    out.add(row);
  }
}

void addRequestSettings(Writer& out) {
  for (const Employee& e : kEmployees) {
    FUNRecord row;
    row.IDFUNCIONARIO = e.code;
    row.NOMBRE = e.name;
    row.APELLIDO = e.surname;
    out.add(row);
  }
  // VSS has no company column, so warehouses of different companies that share a code yield the
  // same record, and one row serves them all.
  for (const demo::Warehouse& w : demo::kWarehouses) {
    VSSRecord row;
    row.BODEGA = w.code;
    // These are the consumption exit and the customer return of kTransactionTypes.
    row.TRANSDESPACHO = "02";
    row.TRANSDEVOLUCION = "05";
    row.IMPRIMIRCOMPROBANTE = "0";
    row.AVISOREPOSICION = "0";
    row.OTRASBODEGAS = "0";
    out.add(row);
  }
  for (std::string_view company : demo::kCompanyCodes) {
    // Each series takes a GCSP row with its description and a GCSS row with its counter. The
    // counter keeps its default here; the quotation step moves it on for "CTZ" of company 01.
    for (Pair series : {Pair{"CTZ", "Cotizaciones"}, Pair{"PAF", "Solicitudes de salida"}}) {
      GCSPRecord prefix;
      prefix.COMPANIA = company;
      prefix.PREFIJO = series.code;
      prefix.DESCRIPCION = series.description;
      out.add(prefix);
      GCSSRecord state;
      state.COMPANIA = company;
      state.PREFIJO = series.code;
      out.add(state);
    }
  }
}

void addVehicles(Writer& out) {
  PLTRecord group;
  group.GRUPO = "VEHIC";
  group.DESCRIPCION = "Vehiculos de despacho";
  // The labels are separate numbered columns, so an array of pointers lets the loop fill them by
  // index. It needs an entry for each of the eight labels.
  Text<40>* labels[] = {&group.ETIQUETA_1, &group.ETIQUETA_2, &group.ETIQUETA_3, &group.ETIQUETA_4,
                        &group.ETIQUETA_5, &group.ETIQUETA_6, &group.ETIQUETA_7, &group.ETIQUETA_8};
  for (std::size_t i = 0; i < std::size(kVehicleLabels); ++i) *labels[i] = kVehicleLabels[i];
  out.add(group);
  for (const Vehicle& v : kVehicles) {
    WADRecord row;
    row.GRUPO = "VEHIC";
    row.CODIGO = v.code;
    Text<40>* fields[] = {&row.CAMPO_1, &row.CAMPO_2, &row.CAMPO_3, &row.CAMPO_4,
                          &row.CAMPO_5, &row.CAMPO_6, &row.CAMPO_7, &row.CAMPO_8};
    // CAMPO_n holds the value that ETIQUETA_n of the group names. CAMPO_9 and CAMPO_10 have no
    // label here and stay empty.
    for (std::size_t i = 0; i < std::size(v.fields); ++i) *fields[i] = v.fields[i];
    out.add(row);
  }
  // Its value has to match the GRUPO of the rows above, since it names the vehicle group.
  VSVRecord setting;
  setting.IDVARIABLE = "Tge:PafIDNAVEGACION";
  setting.DESCRIPCION = "Numero de Navegacion Vehiculo";
  setting.TIPO = "Alfanumerica";
  setting.VALOR = "VEHIC";
  out.add(setting);
}

}  // namespace

db::DbError insertPricingDemoData(db::Connection& connection, int& inserted) {
  Writer out(connection, inserted);
  addPriceLists(out);
  addRequestSettings(out);
  addVehicles(out);
  return out.error();
}

}  // namespace velt1::qb40
