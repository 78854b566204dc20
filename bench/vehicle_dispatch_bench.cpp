// The vehicle dispatch posting beside the engine's bare speed, on SQLite: a
// request of 500 items, half of them taken from three lots each, posted by
// the confirmation's run (stock queries, lots lowest first, load rows, one
// line per lot with its balances recomputed, the lines' lot quantities, the
// items and the request, in one transaction) into databases of 100,000 and
// 1,000,000 lines. The reference inserts the same header, lines and load
// rows with bare prepared statements in one transaction. Prints lines per
// second of each and their ratio.
//
//   vehicle_dispatch_bench [LINES]   (LINES held instead of the default sizes)
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/WinConfPILVehic_posting.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/record_sql.h"
#include "sqlite_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::qb40::MVMRecord;
using velt1::qb40::PAFMRecord;

constexpr int kItems = 500;
constexpr int kHistoryItems = 10'000;
constexpr double kDelivered = 10;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string two(int n) { return fmt::format("{:02}", n); }

bool byLot(int item) { return item % 2 == 1; }

// History: other items over January to November of 2023, one in four an exit.
void historyLine(MVMRecord& line, int i) {
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = "01";
  line.ANO = "2023";
  line.MES = two(1 + (i / kHistoryItems) % 11);
  line.CNSMVI = 1 + i / 10;
  line.ARTICULO = "H" + std::to_string(i % kHistoryItems);
  const bool exit = i % 4 == 3;
  line.TRANS = exit ? "02" : "01";
  line.DB_CR = exit ? "CR" : "DB";
  line.Q_MVMES = 1 + i % 7;
  line.COSTO = 10;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.UND = "UND";
}

// The request and its items, their articles, units, lots and February
// balances: a lot item holds 4 in each of its three lots, so 10 takes 4, 4
// and 2; the others hold 100 without lots.
std::string dispatchData() {
  std::string sql =
      "INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES ('EMPRESA1', '02', "
      "'Salida', '02', '50', 'CR');"
      "INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION, TIPO_COSTO) VALUES ('EMPRESA1', '01', 'Principal', 'P');"
      "INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, FACTOR) VALUES ('EMPRESA1', '01', 'UND', 'CJ', 1);"
      "INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA) VALUES ('V1', "
      "'EMPRESA1', '01', 'V1', '1', " + std::to_string(kItems * kDelivered) + ", 0);";
  for (int i = 0; i < kItems; ++i) {
    const std::string item = "V" + std::to_string(i);
    sql += fmt::format(
        "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, UND, INDLOTE, TIPO) VALUES ('EMPRESA1', '01', '{}', 'UND', {}, "
        "'U');"
        "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, LOTENROINTERNO, "
        "UNDCIAL, ESTADO) VALUES ('V1', '{:>4}', '{}', {}, 0, {}, '{}', 'CJ', '1');",
        item, byLot(i) ? 1 : 0, i + 1, item, kDelivered, kDelivered, byLot(i) ? "A" : "");
    if (!byLot(i)) {
      sql += fmt::format(
          "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) VALUES "
          "('EMPRESA1', '01', '2024', '02', '{}', 0, 100, 5, 5);",
          item);
      continue;
    }
    for (const char* lot : {"A", "B", "C"}) {
      sql += fmt::format(
          "INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMPRESA1', '01', '{0}', '{1}');"
          "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, LOTENROINTERNO, Q_INICIAL, EXIST, COSTO_I, COSTO) "
          "VALUES ('EMPRESA1', '01', '2024', '02', '{0}', '{1}', 0, 4, 5, 5);",
          item, lot);
    }
  }
  return sql;
}

struct Run {
  double seconds = 0;
  int lines = 0;
  double rate() const { return seconds > 0 ? lines / seconds : 0; }
};

Run ours(const std::string& file) {
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::qb40::TRARecord type;
  type.COMPANIA = "EMPRESA1";
  type.TRANS = "02";
  type.PRIORIDAD = "50";
  type.DB_CR = "CR";
  // The connection is opened before the clock starts, as the bare side's is.
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) return {};
  const auto start = Clock::now();
  const velt1::dispatch::VehiclePostingOutcome outcome = velt1::dispatch::ConfirmarSalidaVehiculo("V1", type);
  Run run;
  run.seconds = seconds(start);
  if (!outcome.committed || outcome.itemsPosted != kItems) {
    std::fprintf(stderr, "the posting failed: %s (%d items)\n", outcome.failure.c_str(), outcome.itemsPosted);
  }
  auto counted = conn->query("SELECT COUNT(*) FROM MVM WHERE LOTE = 'SOLSALIDA'");
  if (counted->next()) run.lines = static_cast<int>(counted->integer(0));
  velt1::db::closeThreadConnection();
  return run;
}

// The same header, lines and load rows, bare.
Run bare(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const auto& headers = velt1::qb40::tableOf<velt1::qb40::MVIRecord>();
  const auto& lines = velt1::qb40::tableOf<MVMRecord>();
  const auto& rows = velt1::qb40::tableOf<PAFMRecord>();
  sqlite3_stmt* insertHeader = nullptr;
  sqlite3_stmt* insertLine = nullptr;
  sqlite3_stmt* insertRow = nullptr;
  sqlite3_prepare_v2(db, velt1::db::insertSql(headers, false).c_str(), -1, &insertHeader, nullptr);
  sqlite3_prepare_v2(db, velt1::db::insertSql(lines, false).c_str(), -1, &insertLine, nullptr);
  sqlite3_prepare_v2(db, velt1::db::insertSql(rows, false).c_str(), -1, &insertRow, nullptr);
  Run run;
  const auto start = Clock::now();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  velt1::qb40::MVIRecord header;
  header.COMPANIA = "EMPRESA1";
  header.BODEGA = "01";
  header.ANO = "2024";
  header.MES = "03";
  header.TRANS = "02";
  velt1::bench::bindAll(insertHeader, velt1::db::insertValues(headers, &header, false));
  sqlite3_step(insertHeader);
  sqlite3_reset(insertHeader);
  int loadRow = 0;
  for (int i = 0; i < kItems; ++i) {
    const std::vector<std::pair<std::string, double>> takes =
        byLot(i) ? std::vector<std::pair<std::string, double>>{{"A", 4}, {"B", 4}, {"C", 2}}
                 : std::vector<std::pair<std::string, double>>{{"", kDelivered}};
    for (const auto& [lot, quantity] : takes) {
      MVMRecord line;
      line.COMPANIA = "EMPRESA1";
      line.BODEGA = "01";
      line.ANO = "2024";
      line.MES = "03";
      line.CNSMVI = 1;
      line.TRANS = "02";
      line.DB_CR = "CR";
      line.ARTICULO = "V" + std::to_string(i);
      line.Q_MVMES = quantity;
      line.CANTIDAD = quantity;
      line.LOTENROINTERNO = lot;
      line.LOTE = "SOLSALIDA";
      velt1::bench::bindAll(insertLine, velt1::db::insertValues(lines, &line, false));
      sqlite3_step(insertLine);
      sqlite3_reset(insertLine);
      ++run.lines;
      if (lot.empty()) continue;
      PAFMRecord row;
      row.CNSPAF = "V2";
      row.ITEM_P = fmt::format("{:>4}", ++loadRow);
      row.ARTICULO = line.ARTICULO.str();
      row.LOTENROINTERNO = lot;
      row.CANTIDAD = quantity;
      velt1::bench::bindAll(insertRow, velt1::db::insertValues(rows, &row, false));
      sqlite3_step(insertRow);
      sqlite3_reset(insertRow);
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  run.seconds = seconds(start);
  sqlite3_finalize(insertHeader);
  sqlite3_finalize(insertLine);
  sqlite3_finalize(insertRow);
  sqlite3_close(db);
  return run;
}

void warm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
  velt1::GLO::USUARIO.set("bench");
  velt1::setWallTimeSource([] { return velt1::WallTime{{2024, 3, 10}, {10, 0, 0, 0}}; });
  const int held = argc > 1 ? std::atoi(argv[1]) : 0;
  const std::vector<int> sizes = held > 0 ? std::vector<int>{held} : std::vector<int>{100'000, 1'000'000};
  std::printf("Vehicle dispatch of %d items, half by three lots, SQLite\n", kItems);
  std::printf("  %-10s %14s %14s %8s\n", "lines", "ours lines/s", "bare lines/s", "ratio");
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-vehicle.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const std::string data = dispatchData();
  for (const int size : sizes) {
    const std::string file = velt1::bench::writeLinesDatabase(folder + "/vehicle.db", velt1::qb40::allTables(), size,
                                                              historyLine, data.c_str());
    warm(file);
    const Run mine = ours(file);
    warm(file);
    const Run reference = bare(file);
    std::printf("  %-10d %14.0f %14.0f %8.2f\n", size, mine.rate(), reference.rate(), mine.rate() / reference.rate());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
