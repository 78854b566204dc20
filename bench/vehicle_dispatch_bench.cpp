// The vehicle dispatch posting beside the engine's bare speed, on SQLite and
// on PostgreSQL: a request of 500 items, half of them taken from three lots each, posted by
// the confirmation's run (stock queries, lots lowest first, load rows, one
// line per lot with its balances recomputed, the lines' lot quantities, the
// items and the request, in one transaction) into databases of 100,000 and
// 1,000,000 lines, seven times, each with a request and items of its own.
// The reference inserts the same header, lines and load
// rows with bare prepared statements in one transaction. Prints lines per
// second of each (medians of the rounds, the two sides in turn), their
// ratio with the range of the rounds' ratios, ours' statements and round
// trips per line, and the processor time a line takes on each side, in
// microseconds: client + server (medians).
//
//   vehicle_dispatch_bench [sqlite|postgres [LINES]]   (LINES held instead of
//   the default sizes)
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/WinConfPILVehic_posting.h"
#include "paired_medians.h"
#include "pg_bare.h"
#include "pg_bench_cluster.h"
#include "process_cpu.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/postgres_pipeline.h"
#include "platform/db/record_sql.h"
#include "sqlite_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::bench::PgBare;
using velt1::qb40::MVMRecord;
using velt1::qb40::PAFMRecord;

constexpr int kItems = 500;
constexpr int kRounds = 7;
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

std::string requestOf(int round) { return "V" + std::to_string(round); }
std::string itemOf(const std::string& prefix, int round, int i) { return fmt::format("{}{}-{}", prefix, round, i); }

// The request of a round and its items, their articles, lots and February
// balances: a lot item holds 4 in each of its three lots, so 10 takes 4, 4
// and 2; the others hold 100 without lots.
std::string requestData(int round) {
  const std::string request = requestOf(round);
  std::string sql = fmt::format(
      "INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA) VALUES ('{0}', "
      "'EMPRESA1', '01', '{0}', '1', {1}, 0);",
      request, kItems * kDelivered);
  for (int i = 0; i < kItems; ++i) {
    const std::string item = itemOf("V", round, i);
    sql += fmt::format(
        "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, UND, INDLOTE, TIPO) VALUES ('EMPRESA1', '01', '{}', 'UND', {}, "
        "'U');"
        "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, LOTENROINTERNO, "
        "UNDCIAL, ESTADO) VALUES ('{}', '{:>4}', '{}', {}, 0, {}, '{}', 'CJ', '1');",
        item, byLot(i) ? 1 : 0, request, i + 1, item, kDelivered, kDelivered, byLot(i) ? "A" : "");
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

// The transaction type, warehouse, unit pair and every round's request.
std::string dispatchData() {
  std::string sql =
      "INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES ('EMPRESA1', '02', "
      "'Salida', '02', '50', 'CR');"
      "INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION, TIPO_COSTO) VALUES ('EMPRESA1', '01', 'Principal', 'P');"
      "INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, FACTOR) VALUES ('EMPRESA1', '01', 'UND', 'CJ', 1);";
  for (int round = 0; round < kRounds; ++round) sql += requestData(round);
  return sql;
}

// The same history as historyLine gives, in one statement.
std::string historySql(int lines) {
  return fmt::format(
      "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, TRANS, DB_CR, Q_MVMES, COSTO, COSTO_TOTAL, "
      "UND) SELECT 'EMPRESA1', '01', '2023', lpad((1 + (i / {0}) % 11)::text, 2, '0'), 1 + i / 10, 'H' || (i % {0}), "
      "CASE WHEN i % 4 = 3 THEN '02' ELSE '01' END, CASE WHEN i % 4 = 3 THEN 'CR' ELSE 'DB' END, 1 + i % 7, 10, "
      "(1 + i % 7) * 10, 'UND' FROM generate_series(0, {1}) AS s(i)",
      kHistoryItems, lines - 1);
}

struct Run {
  double seconds = 0;
  int lines = 0;
  double statements = 0;  // per line
  double roundTrips = 0;
  // Processor seconds of this side's client and of its server process
  // (PostgreSQL only), which a busy machine moves less than elapsed time.
  double clientCpu = 0;
  double serverCpu = 0;
  double rate() const { return seconds > 0 ? lines / seconds : 0; }
  // Microseconds a line.
  double perLine(double cpu) const { return lines > 0 ? cpu / lines * 1e6 : 0; }
};

using velt1::bench::CpuClock;

// Processor time since the clock was made into a run: none of a server
// where there is none.
void into(const CpuClock& cpu, Run& run) {
  run.clientCpu = cpu.client();
  run.serverCpu = std::max(0.0, cpu.server());
}

Run ours(const std::string& url, int round) {
  velt1::db::setDatabaseUrl(url);
  velt1::qb40::TRARecord type;
  type.COMPANIA = "EMPRESA1";
  type.TRANS = "02";
  type.PRIORIDAD = "50";
  type.DB_CR = "CR";
  // The connection is opened before the clock starts, as the bare side's is.
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) return {};
  const long server = velt1::bench::serverProcess(*conn);
  const velt1::db::Traffic before = conn->traffic();
  const CpuClock cpu(server);
  const auto start = Clock::now();
  const velt1::dispatch::VehiclePostingOutcome outcome =
      velt1::dispatch::ConfirmarSalidaVehiculo(requestOf(round), type);
  Run run;
  run.seconds = seconds(start);
  into(cpu, run);
  const velt1::db::Traffic after = conn->traffic();
  if (!outcome.committed || outcome.itemsPosted != kItems) {
    std::fprintf(stderr, "the posting failed: %s (%d items)\n", outcome.failure.c_str(), outcome.itemsPosted);
  }
  auto counted =
      conn->query("SELECT COUNT(*) FROM MVM WHERE LOTE = 'SOLSALIDA' AND DOCTO = '" + requestOf(round) + "'");
  if (counted->next()) run.lines = static_cast<int>(counted->integer(0));
  if (run.lines > 0) {
    run.statements = double(after.statements - before.statements) / run.lines;
    run.roundTrips = double(after.roundTrips - before.roundTrips) / run.lines;
  }
  velt1::db::closeThreadConnection();
  return run;
}

// The header, lines and load rows the bare side writes, in order: `header`,
// then `line` and, for a lot, `row` for each take.
template <class Header, class Line, class Row>
int writeBare(int round, Header header, Line line, Row row) {
  velt1::qb40::MVIRecord head;
  head.COMPANIA = "EMPRESA1";
  head.BODEGA = "01";
  head.ANO = "2024";
  head.MES = "03";
  head.TRANS = "02";
  header(head);
  int lines = 0;
  int loadRow = 0;
  for (int i = 0; i < kItems; ++i) {
    const std::vector<std::pair<std::string, double>> takes =
        byLot(i) ? std::vector<std::pair<std::string, double>>{{"A", 4}, {"B", 4}, {"C", 2}}
                 : std::vector<std::pair<std::string, double>>{{"", kDelivered}};
    for (const auto& [lot, quantity] : takes) {
      MVMRecord mvm;
      mvm.COMPANIA = "EMPRESA1";
      mvm.BODEGA = "01";
      mvm.ANO = "2024";
      mvm.MES = "03";
      mvm.CNSMVI = 1;
      mvm.TRANS = "02";
      mvm.DB_CR = "CR";
      mvm.ARTICULO = itemOf("B", round, i);
      mvm.Q_MVMES = quantity;
      mvm.CANTIDAD = quantity;
      mvm.LOTENROINTERNO = lot;
      mvm.LOTE = "SOLSALIDA";
      line(mvm);
      ++lines;
      if (lot.empty()) continue;
      PAFMRecord load;
      load.CNSPAF = "B" + std::to_string(round);
      load.ITEM_P = fmt::format("{:>4}", ++loadRow);
      load.ARTICULO = mvm.ARTICULO.str();
      load.LOTENROINTERNO = lot;
      load.CANTIDAD = quantity;
      row(load);
    }
  }
  return lines;
}

// The same header, lines and load rows, bare.
Run bareSqlite(const std::string& file, int round) {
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
  const auto step = [](sqlite3_stmt* insert, const std::vector<velt1::db::Value>& values) {
    velt1::bench::bindAll(insert, values);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  };
  Run run;
  const CpuClock cpu(0);
  const auto start = Clock::now();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  run.lines = writeBare(
      round,
      [&](const velt1::qb40::MVIRecord& h) { step(insertHeader, velt1::db::insertValues(headers, &h, false)); },
      [&](const MVMRecord& l) { step(insertLine, velt1::db::insertValues(lines, &l, false)); },
      [&](const PAFMRecord& r) { step(insertRow, velt1::db::insertValues(rows, &r, false)); });
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  run.seconds = seconds(start);
  into(cpu, run);
  sqlite3_finalize(insertHeader);
  sqlite3_finalize(insertLine);
  sqlite3_finalize(insertRow);
  sqlite3_close(db);
  return run;
}


Run barePostgres(const std::string& conninfo, int round) {
  PgBare bare(conninfo);
  const auto& headers = velt1::qb40::tableOf<velt1::qb40::MVIRecord>();
  const auto& lines = velt1::qb40::tableOf<MVMRecord>();
  const auto& rows = velt1::qb40::tableOf<PAFMRecord>();
  if (!bare.prepare("header", velt1::db::insertSql(headers, false)) ||
      !bare.prepare("line", velt1::db::insertSql(lines, false)) ||
      !bare.prepare("row", velt1::db::insertSql(rows, false))) {
    return {};
  }
  Run run;
  const CpuClock cpu(PQbackendPID(bare.conn));
  const auto start = Clock::now();
  bare.exec("BEGIN");
  run.lines = writeBare(
      round,
      [&](const velt1::qb40::MVIRecord& h) { bare.run("header", velt1::db::insertValues(headers, &h, false)); },
      [&](const MVMRecord& l) { bare.run("line", velt1::db::insertValues(lines, &l, false)); },
      [&](const PAFMRecord& r) { bare.run("row", velt1::db::insertValues(rows, &r, false)); });
  bare.exec("COMMIT");
  run.seconds = seconds(start);
  into(cpu, run);
  return run;
}

// A fresh schema of `lines` lines of history and the request's data.
bool fillPostgres(const std::string& conninfo, int lines, const std::string& data) {
  {
    PgBare bare(conninfo);
    if (!bare.exec("SET client_min_messages = warning; DROP SCHEMA public CASCADE; CREATE SCHEMA public")) return false;
  }
  if (!velt1::bench::createTables(conninfo)) return false;
  PgBare bare(conninfo);
  return bare.exec("BEGIN") && bare.exec(historySql(lines)) && bare.exec(data) && bare.exec("COMMIT") &&
         bare.exec("ANALYZE");
}

void warm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
  }
}

void printHeading(const char* engine) {
  std::printf("Vehicle dispatch of %d items, half by three lots, %s\n", kItems, engine);
  std::printf("  %-10s %14s %14s %8s %10s %8s %8s %13s %13s\n", "lines", "ours lines/s", "bare lines/s", "ratio",
              "range", "stmts", "trips", "ours cpu", "bare cpu");
}

// The rounds of one size, ours and bare in turn (ours first, then bare
// first, …), printed as the medians and the range of the ratios.
void rounds(int size, const std::function<Run(int)>& mine, const std::function<Run(int)>& reference) {
  std::vector<double> ourRates, bareRates, ratios;
  std::vector<double> ourCpu[2], bareCpu[2];  // client, server
  Run last;
  for (int round = 0; round < kRounds; ++round) {
    Run a, b;
    if (round % 2 == 0) {
      a = mine(round);
      b = reference(round);
    } else {
      b = reference(round);
      a = mine(round);
    }
    ourRates.push_back(a.rate());
    bareRates.push_back(b.rate());
    ratios.push_back(a.rate() / b.rate());
    ourCpu[0].push_back(a.perLine(a.clientCpu));
    ourCpu[1].push_back(a.perLine(a.serverCpu));
    bareCpu[0].push_back(b.perLine(b.clientCpu));
    bareCpu[1].push_back(b.perLine(b.serverCpu));
    last = a;
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  const double ourMedian = velt1::bench::median(ourRates);
  const double bareMedian = velt1::bench::median(bareRates);
  using velt1::bench::median;
  std::printf("  %-10d %14.0f %14.0f %8.2f  %4.2f-%4.2f %8.1f %8.1f %6.0f+%-6.0f %6.0f+%-6.0f\n", size, ourMedian,
              bareMedian, ourMedian / bareMedian, *low, *high, last.statements, last.roundTrips, median(ourCpu[0]),
              median(ourCpu[1]), median(bareCpu[0]), median(bareCpu[1]));
}

void benchSqlite(const std::vector<int>& sizes, const std::string& data) {
  printHeading("SQLite");
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-vehicle.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return;
  for (const int size : sizes) {
    const std::string file = velt1::bench::writeLinesDatabase(folder + "/vehicle.db", velt1::qb40::allTables(), size,
                                                              historyLine, data.c_str());
    rounds(
        size,
        [&](int round) {
          warm(file);
          return ours("sqlite:" + file, round);
        },
        [&](int round) {
          warm(file);
          return bareSqlite(file, round);
        });
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  std::filesystem::remove_all(folder);
}

void benchPostgres(const std::vector<int>& sizes, const std::string& data) {
  printHeading("PostgreSQL");
  const velt1::bench::PgBenchCluster cluster;
  if (!cluster.available()) return;
  for (const int size : sizes) {
    if (!fillPostgres(cluster.conninfo(), size, data)) return;
    rounds(
        size, [&](int round) { return ours(cluster.conninfo(), round); },
        [&](int round) { return barePostgres(cluster.conninfo(), round); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
  velt1::GLO::USUARIO.set("bench");
  velt1::setWallTimeSource([] { return velt1::WallTime{{2024, 3, 10}, {10, 0, 0, 0}}; });
  const std::string only = argc > 1 ? argv[1] : "";
  const int held = argc > 2 ? std::atoi(argv[2]) : 0;
  const std::vector<int> sizes = held > 0 ? std::vector<int>{held} : std::vector<int>{100'000, 1'000'000};
  const std::string data = dispatchData();
  if (only.empty() || only == "sqlite") benchSqlite(sizes, data);
  if (only.empty() || only == "postgres") benchPostgres(sizes, data);
  return 0;
}
