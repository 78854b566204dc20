// The transactions of the demonstration data: purchases, consumptions and an
// adjustment with classifiers, in the month before the given day and in its
// month, so that every list of the current period has rows and the opening
// stocks come from the month before. Lines are written as the line form
// writes them; each exit takes the unit cost of its balance, and every
// balance is computed by the stock functions from the lines.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/demo_writer.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"

namespace velt1::qb40::demo {
namespace {

struct Line {
  std::string_view item;
  double quantity;
  double cost;  // unit cost of an entry; 0 for an exit
  std::string_view batch, ccosto, ubicacion, area;
};

struct Header {
  bool current;    // in the month of the day, else in the month before
  int dayOfMonth;  // 0: the day itself
  int hour;
  std::string_view trans, thirdParty, document;
  std::vector<Line> lines;
};

const std::vector<Header>& headers() {
  static const std::vector<Header> all{
      {false, 10, 9, "01", "PRV001", "FC-1001",
       {{"A001", 500, 120, "", "", "", ""},
        {"A002", 2000, 650, "", "", "", ""},
        {"A003", 40, 38000, "L-A003-0001", "", "", ""},
        {"A003", 15, 37500, "L-A003-0002", "", "", ""}}},
      {false, 20, 11, "02", "CLI001", "CS-2001",
       {{"A001", 120, 0, "", "", "", ""}, {"A002", 300, 0, "", "", "", ""}, {"A003", 10, 0, "L-A003-0001", "", "", ""}}},
      {true, 1, 8, "01", "PRV002", "FC-1002",
       {{"A002", 1000, 700, "", "", "", ""}, {"A003", 25, 39500, "L-A003-0001", "", "", ""}}},
      {true, 0, 10, "02", "CLI001", "CS-2002",
       {{"A001", 80, 0, "", "", "", ""}, {"A002", 450, 0, "", "", "", ""}, {"A003", 12, 0, "L-A003-0001", "", "", ""}}},
      {true, 0, 12, "03", "PRV001", "AJ-3001", {{"A001", 30, 118, "", "PRD", "EST1", "ALM"}}},
  };
  return all;
}

struct Item {
  std::string_view code, unit, group, subgroup;
};
constexpr Item kItems[] = {
    {"A001", "UND", "FERRETERIA", "TORNILLERIA"},
    {"A002", "KG", "CONSTRUCCION", "CEMENTOS"},
    {"A003", "LT", "PINTURAS", "VINILOS"},
};

const Item& itemOf(std::string_view code) {
  for (const Item& item : kItems) {
    if (item.code == code) return item;
  }
  return kItems[0];
}

db::DbError failure(std::string text, std::string detail = {}) {
  return {db::Status::Error, std::move(text), "", std::move(detail)};
}

bool hasTransactions(db::Connection& conn, const Warehouse& w, db::DbError& error) {
  const std::vector<db::Value> key{std::string(w.company), std::string(w.code)};
  auto rows = conn.query("SELECT COUNT(*) FROM MVI WHERE COMPANIA = $1 AND BODEGA = $2", key);
  const bool read = rows->next();
  error = rows->error();
  return read && rows->integer(0) > 0;
}

// The unit cost an exit takes, as the line form takes it from its balance:
// the period's COSTO when above 0, else COSTO_I; the latest earlier row
// stands for a period without one.
double exitCost(db::Connection& conn, const MVMRecord& line, db::DbError& error) {
  const std::vector<db::Value> key{line.COMPANIA.str(), line.BODEGA.str(),     line.ARTICULO.str(),
                                   line.CCOSTO.str(),   line.UBICACION.str(),  line.AREA.str(),
                                   line.LOTENROINTERNO.str(), line.ANO.str(), line.MES.str()};
  auto rows = conn.query(
      "SELECT COSTO, COSTO_I FROM SAI WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO = $3 AND SUC_CIA = '' "
      "AND AREA = $6 AND SECCION = '' AND UBICACION = $5 AND DPTO = '' AND CCOSTO = $4 AND GRUPO = '' "
      "AND SUBGRUPO = '' AND LOTENROINTERNO = $7 AND (ANO < $8 OR (ANO = $8 AND MES <= $9)) "
      "ORDER BY ANO DESC, MES DESC",
      key);
  double cost = 0;
  if (rows->next()) cost = rows->real(0) > 0 ? rows->real(0) : rows->real(1);
  error = rows->error();
  return cost;
}

MVIRecord headerRecord(const Warehouse& w, const Header& h, Date date) {
  MVIRecord header;
  header.COMPANIA = w.company;
  header.BODEGA = w.code;
  header.ANO = fmt::format("{:04}", yearOf(date));
  header.MES = fmt::format("{:02}", monthOf(date));
  header.IDTERCERO = h.thirdParty;
  header.TRANS = h.trans;
  header.F_TRANS = date;
  header.DOCTO = h.document;
  header.USUARIO = "demo";
  header.GRUPOUS = "ADM";
  header.DIA = fmt::format("{:02}", dayOf(date));
  header.IND_CONVENIO = "N";
  return header;
}

MVMRecord lineRecord(const MVIRecord& header, const Line& l, int hour, int minute) {
  const Item& item = itemOf(l.item);
  const bool exit = header.TRANS.str() == "02";
  MVMRecord line;
  line.COMPANIA = header.COMPANIA.str();
  line.BODEGA = header.BODEGA.str();
  line.ANO = header.ANO.str();
  line.MES = header.MES.str();
  line.CNSMVI = header.CNSMVI;
  line.TRANS = header.TRANS.str();
  line.F_TRANS = header.F_TRANS;
  line.ARTICULO = l.item;
  line.DOCTO = header.DOCTO.str();
  line.PRIORIDAD = header.TRANS.str();
  line.IDTERCERO = header.IDTERCERO.str();
  line.Q_MVMES = l.quantity;
  line.COSTO = l.cost;
  line.UND = item.unit;
  line.DB_CR = exit ? "CR" : "DB";
  line.CCOSTO = l.ccosto;
  line.UBICACION = l.ubicacion;
  line.AREA = l.area;
  line.LOTENROINTERNO = l.batch;
  line.USUARIO = "demo";
  line.FECHA = header.F_TRANS;
  line.HORA = makeClock(hour, minute, 0);
  line.CRONOLOGIA = std::to_string(line.HORA);
  line.GRUPOART = item.group;
  line.SUBGRUPOART = item.subgroup;
  line.DIA = header.DIA.str();
  line.MNJ_CONVENIO = "N";
  return line;
}

void setCosts(MVMRecord& line) {
  line.COSTO_TOTAL = line.COSTO * line.Q_MVMES;
  if (line.LOTENROINTERNO.str().empty()) return;
  line.COSTOLOTE = line.COSTO;
  line.COSTOTOTLOTE = line.COSTO_TOTAL;
}

// Writes the line and has the stock functions recompute its balances.
void addLine(DemoWriter& out, MVMRecord line) {
  db::DbError error;
  if (line.DB_CR.str() == "CR") line.COSTO = exitCost(out.connection(), line, error);
  if (!error.ok()) return out.fail(error);
  setCosts(line);
  if (!out.add(line)) return;
  buffers().MVM = line;
  if (drom::SALDOART(0, drom::stockQueryGroup(), 0) != Level::Benign) {
    out.fail(failure("No se pudieron calcular los saldos de demostracion", line.ARTICULO.str()));
  }
}

Date headerDate(const Header& h, Date day) {
  const int year = yearOf(day);
  const int month = monthOf(day);
  if (h.current) return makeDate(year, month, h.dayOfMonth == 0 ? dayOf(day) : h.dayOfMonth);
  const int before = month == 1 ? 12 : month - 1;
  return makeDate(month == 1 ? year - 1 : year, before, h.dayOfMonth);
}

void addWarehouseMovements(DemoWriter& out, const Warehouse& w, Date day) {
  for (const Header& h : headers()) {
    MVIRecord header = headerRecord(w, h, headerDate(h, day));
    if (!out.add(header)) return;
    int minute = 0;
    for (const Line& l : h.lines) addLine(out, lineRecord(header, l, h.hour, minute++));
  }
}

}  // namespace

void addMovements(DemoWriter& out, Date day) {
  if (!out.error().ok()) return;
  db::DbError error;
  // The stock functions write through this thread's connection: it must be
  // the one the demonstration data is written on, inside its transaction.
  if (db::threadConnection(error) != &out.connection()) {
    return out.fail(failure("Los datos de demostracion se escriben por la conexion del hilo"));
  }
  for (const Warehouse& w : kWarehouses) {
    const bool moved = hasTransactions(out.connection(), w, error);
    if (!error.ok()) return out.fail(error);
    if (!moved) addWarehouseMovements(out, w, day);
  }
}

}  // namespace velt1::qb40::demo
