// The balance rebuild of December 2024 beside bare SQL writing the same rows,
// on SQLite and on PostgreSQL (a throwaway cluster the benchmark starts and
// removes), in both modes, over 100,000 and 1,000,000 lines of the period:
// combinations of an item and two locations with some twenty lines each,
// most stored in November, one in ten new in December, and items stored in
// November that did not move (carried). The bare reference deletes the
// period and writes it with one INSERT … SELECT grouping the period's lines
// per combination, each joined to its latest earlier balance. Both results
// are read back and compared row by row; prints the seconds of ours, the
// bare reference, their ratio, the statements and round trips ours sent,
// on PostgreSQL the ratio of processor time (server and client together),
// and how ours grows from the smaller table to the larger. With rounds, ours
// and bare run in turn that many times per mode and the medians print.
//   rebuild_bench [sqlite|postgres] [--rounds N] [LINES…]   (both engines and
//   both sizes unless given; one round)
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "paired_medians.h"
#include "pg_bench_cluster.h"
#include "process_cpu.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/table_manager.h"
#include "platform/db/transaction.h"
#include "platform/ui/process_class.h"
#include "sqlite_bench.h"
#include "transactions/balance_rebuild.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::qb40::MVMRecord;

constexpr int kLinesPerCombination = 20;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Line i of `lines` in December: combination c is item c / 2 at location
// U(c % 2); the last tenth of the combinations has no November balance.
void fillLine(MVMRecord& line, int i, int lines) {
  const int combinations = lines / kLinesPerCombination;
  const int c = i % combinations;
  line = MVMRecord{};
  line.COMPANIA = "EMP";
  line.BODEGA = "01";
  line.ANO = "2024";
  line.MES = "12";
  line.CNSMVI = 1 + i / 10;
  line.ARTICULO = "I" + std::to_string(c / 2);
  line.UBICACION = "U" + std::to_string(c % 2);
  const bool exit = i % 4 == 3;
  line.TRANS = exit ? "02" : "01";
  line.DB_CR = exit ? "CR" : "DB";
  line.Q_MVMES = 1 + i % 7;
  line.COSTO = 10 + i % 5;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.F_TRANS = velt1::makeDate(2024, 12, 1 + i % 28);
}

// November balances of the first nine tenths of the moved combinations, and
// of as many items again that did not move in December.
std::string novemberBalances(int lines) {
  const int combinations = lines / kLinesPerCombination;
  const int stored = combinations - combinations / 10;
  return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(2 * stored - 1) +
         ") INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO,"
         " Q_INICIALR, EXIST_R) SELECT 'EMP', '01', '2024', '11', CASE WHEN i < " +
         std::to_string(stored) + " THEN 'I' || (i / 2) ELSE 'Q' || (i / 2) END, 'U' || (i % 2), 50 + i % 9, 10,"
         " 11, 12 + i % 3, 50 + i % 9, 10 FROM n";
}

const char* const kDeletePeriod = "DELETE FROM SAI WHERE COMPANIA = 'EMP' AND BODEGA = '01' AND ANO = '2024' AND MES = '12'";
const char* const kDeleteFromPeriod =
    "DELETE FROM SAI WHERE COMPANIA = 'EMP' AND BODEGA = '01' AND (ANO > '2024' OR (ANO = '2024' AND MES >= '12'))";

// The period's rows: each moved combination from its latest earlier row and
// its lines, then the November rows carried (by item in the one-period mode,
// by combination in the full one, as each mode decides what it carries).
std::string bareInsert(bool byItem) {
  const std::string comb =
      "COMPANIA, BODEGA, ARTICULO, SUCURSAL, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO";
  const std::string same =
      "P.COMPANIA = M.COMPANIA AND P.BODEGA = M.BODEGA AND P.ARTICULO = M.ARTICULO AND P.SUC_CIA = M.SUCURSAL AND "
      "P.AREA = M.AREA AND P.SECCION = M.SECCION AND P.UBICACION = M.UBICACION AND P.DPTO = M.DPTO AND "
      "P.CCOSTO = M.CCOSTO AND P.GRUPO = M.GRUPO AND P.SUBGRUPO = M.SUBGRUPO AND P.LOTENROINTERNO = M.LOTENROINTERNO";
  const std::string carriedTest =
      byItem ? "NOT EXISTS (SELECT 1 FROM MVM WHERE MVM.COMPANIA = P.COMPANIA AND MVM.BODEGA = P.BODEGA AND "
               "MVM.ARTICULO = P.ARTICULO AND MVM.ANO = '2024' AND MVM.MES = '12')"
             : "NOT EXISTS (SELECT 1 FROM MVM M WHERE " + same + " AND M.ANO = '2024' AND M.MES >= '12')";
  return "INSERT INTO SAI (COMPANIA, BODEGA, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO,"
         " SUBGRUPO, LOTENROINTERNO, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R) "
         "SELECT " + comb + ", '2024', '12', Q0, E - X, C0,"
         " CASE WHEN Q0 + E > 0 THEN (Q0 * C0 + EC) / (Q0 + E) ELSE C0 END, Q0, E - X FROM ("
         "SELECT M.*, COALESCE(P.Q_INICIAL + P.EXIST, 0) AS Q0,"
         " COALESCE(CASE WHEN P.COSTO <> 0 THEN P.COSTO ELSE P.COSTO_I END, 0) AS C0 FROM ("
         "SELECT " + comb + ", SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE 0 END) AS E,"
         " SUM(CASE WHEN DB_CR = 'CR' THEN Q_MVMES ELSE 0 END) AS X,"
         " SUM(CASE WHEN DB_CR = 'DB' THEN COSTO_TOTAL ELSE 0 END) AS EC FROM MVM"
         " WHERE COMPANIA = 'EMP' AND BODEGA = '01' AND ANO = '2024' AND MES = '12' GROUP BY " + comb + ") M"
         " LEFT JOIN SAI P ON " + same + " AND P.CNSSAI = (SELECT Q.CNSSAI FROM SAI Q WHERE Q.COMPANIA = M.COMPANIA"
         " AND Q.BODEGA = M.BODEGA AND Q.ARTICULO = M.ARTICULO AND Q.SUC_CIA = M.SUCURSAL AND Q.AREA = M.AREA AND"
         " Q.SECCION = M.SECCION AND Q.UBICACION = M.UBICACION AND Q.DPTO = M.DPTO AND Q.CCOSTO = M.CCOSTO AND"
         " Q.GRUPO = M.GRUPO AND Q.SUBGRUPO = M.SUBGRUPO AND Q.LOTENROINTERNO = M.LOTENROINTERNO AND"
         " (Q.ANO < '2024' OR (Q.ANO = '2024' AND Q.MES < '12')) ORDER BY Q.ANO DESC, Q.MES DESC LIMIT 1)) T"
         " UNION ALL SELECT COMPANIA, BODEGA, ARTICULO, SUC_CIA, AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO,"
         " SUBGRUPO, LOTENROINTERNO, '2024', '12', Q_INICIAL + EXIST, 0, C, C, Q_INICIAL + EXIST, 0 FROM ("
         "SELECT P.*, CASE WHEN P.COSTO <> 0 THEN P.COSTO ELSE P.COSTO_I END AS C FROM SAI P WHERE"
         " P.COMPANIA = 'EMP' AND P.BODEGA = '01' AND P.ANO = '2024' AND P.MES = '11' AND " + carriedTest + ") C";
}

bool run(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "bare statement failed: %s\n", message);
  sqlite3_free(message);
  return false;
}

double bareRebuild(const std::string& file, bool onePeriod) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  run(db, "PRAGMA journal_mode=WAL");
  const auto start = Clock::now();
  const bool done = run(db, "BEGIN IMMEDIATE") && run(db, onePeriod ? kDeletePeriod : kDeleteFromPeriod) &&
                    run(db, bareInsert(onePeriod)) && run(db, "COMMIT");
  const double elapsed = seconds(start);
  sqlite3_close(db);
  return done ? elapsed : -1;
}

// What our last rebuild sent: statements and round trips (0 on SQLite).
velt1::db::Traffic lastTraffic;
// Processor seconds of the last run on PostgreSQL, its server's and this
// thread's together; negative on SQLite.
double lastCpu = -1;

// Processor seconds since the clock was made, the server's (given its
// process) and this thread's together; negative without a server.
double serverAndClient(const velt1::bench::CpuClock& cpu) {
  const double server = cpu.server();
  return server < 0 ? -1 : server + cpu.client();
}

// The rebuild as RptBalance runs it: one transaction holding SAI and MVM
// whole, the mode's work, the commit; no progress window.
double ourRebuild(bool onePeriod) {
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) return -1;
  // No error manager is bound here: a failed statement is printed.
  velt1::db::setThreadErrorReporter([](const velt1::db::TableDef& table, std::string_view operation,
                                       const velt1::db::DbError& failed) {
    std::fprintf(stderr, "%.*s %.*s: %s (%s)\n", static_cast<int>(table.prefix.size()), table.prefix.data(),
                 static_cast<int>(operation.size()), operation.data(), failed.fileError.c_str(), failed.code.c_str());
  });
  velt1::ui::ProcessClass process(velt1::qb40::managers().WDUM);
  const velt1::bench::CpuClock cpu(velt1::bench::serverProcess(*conn));
  const velt1::db::Traffic before = conn->traffic();
  const auto start = Clock::now();
  bool done = false;
  {
    velt1::db::Transaction work(*conn, {"SAI", "MVM"}, std::chrono::seconds(1), velt1::db::Lock::WholeTables);
    if (!work.active()) {
      std::fprintf(stderr, "the transaction did not begin: %s\n", work.status().fileError.c_str());
      velt1::db::closeThreadConnection();
      return -1;
    }
    velt1::transactions::balance::Run rebuild(process, velt1::transactions::balance::currentScope(), false);
    const auto outcome = onePeriod ? velt1::transactions::balance::RecalcularSaldosPorMovimiento(rebuild)
                                   : velt1::transactions::balance::RecalcularSaldosDesdePeriodo(rebuild);
    if (outcome != velt1::transactions::balance::Outcome::Done) {
      std::fprintf(stderr, "the rebuild failed: %s\n", rebuild.failure().c_str());
    }
    const velt1::db::DbError committed =
        outcome == velt1::transactions::balance::Outcome::Done ? work.commit() : velt1::db::DbError{};
    if (!committed.ok()) std::fprintf(stderr, "the commit failed: %s\n", committed.fileError.c_str());
    done = outcome == velt1::transactions::balance::Outcome::Done && committed.ok();
  }
  const double elapsed = seconds(start);
  lastCpu = serverAndClient(cpu);
  const velt1::db::Traffic after = conn->traffic();
  lastTraffic = {after.roundTrips - before.roundTrips, after.statements - before.statements};
  velt1::db::closeThreadConnection();
  return done ? elapsed : -1;
}

struct Row {
  std::string key;
  std::vector<double> figures;
};

std::vector<Row> december(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT ARTICULO || '/' || UBICACION || '/' || SUC_CIA || '/' || LOTENROINTERNO, Q_INICIAL, "
                     "EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R FROM SAI WHERE ANO = '2024' AND MES = '12' "
                     "ORDER BY ARTICULO, UBICACION, SUC_CIA, LOTENROINTERNO",
                     -1, &st, nullptr);
  std::vector<Row> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Row row{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), {}};
    for (int c = 1; c <= 6; ++c) row.figures.push_back(sqlite3_column_double(st, c));
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

bool same(const std::vector<Row>& a, const std::vector<Row>& b) {
  if (a.size() != b.size()) {
    std::fprintf(stderr, "rows differ: %zu against %zu\n", a.size(), b.size());
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    bool equal = a[i].key == b[i].key;
    for (std::size_t f = 0; equal && f < a[i].figures.size(); ++f) {
      equal = std::fabs(a[i].figures[f] - b[i].figures[f]) <= 1e-9 * std::max(1.0, std::fabs(b[i].figures[f]));
    }
    if (!equal) {
      std::fprintf(stderr, "row %zu differs: %s against %s\n", i, a[i].key.c_str(), b[i].key.c_str());
      return false;
    }
  }
  return true;
}

// ---- PostgreSQL ----

struct PgSession {
  PGconn* conn;
  explicit PgSession(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str())) {}
  ~PgSession() { PQfinish(conn); }
  bool run(const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "bare statement failed: %s", PQerrorMessage(conn));
    PQclear(result);
    return ok;
  }
};

// The same lines as fillLine, written by one set-based statement.
std::string pgLines(int lines) {
  const std::string combinations = std::to_string(lines / kLinesPerCombination);
  return "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, UBICACION, TRANS, DB_CR, Q_MVMES, COSTO,"
         " COSTO_TOTAL, F_TRANS) SELECT 'EMP', '01', '2024', '12', 1 + i / 10, 'I' || (i % " + combinations +
         ") / 2, 'U' || (i % " + combinations + ") % 2, CASE WHEN i % 4 = 3 THEN '02' ELSE '01' END,"
         " CASE WHEN i % 4 = 3 THEN 'CR' ELSE 'DB' END, 1 + i % 7, 10 + i % 5, (1 + i % 7) * (10 + i % 5),"
         " DATE '2024-12-01' + (i % 28)::int FROM generate_series(0, " + std::to_string(lines - 1) + ") i";
}

// The schema, emptied, then the period's lines and November's balances,
// vacuumed: a vacuum the server starts by itself after so many inserts
// would hold the tables past the rebuild's one-second lock wait.
bool fillPostgres(const std::string& conninfo, int lines) {
  velt1::db::setDatabaseUrl(conninfo);
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) {
    std::fprintf(stderr, "no connection: %s\n", error.fileError.c_str());
    return false;
  }
  velt1::db::upgradeSchema(*conn, velt1::qb40::allTables());
  velt1::db::closeThreadConnection();
  PgSession bare(conninfo);
  return bare.run("TRUNCATE MVM, SAI") && bare.run(pgLines(lines)) && bare.run(novemberBalances(lines)) &&
         bare.run("VACUUM ANALYZE");
}

double barePgRebuild(const std::string& conninfo, bool onePeriod) {
  PgSession bare(conninfo);
  const velt1::bench::CpuClock cpu(PQbackendPID(bare.conn));
  const auto start = Clock::now();
  const bool done = bare.run("BEGIN") && bare.run(onePeriod ? kDeletePeriod : kDeleteFromPeriod) &&
                    bare.run(bareInsert(onePeriod)) && bare.run("COMMIT");
  const double elapsed = seconds(start);
  lastCpu = serverAndClient(cpu);
  return done ? elapsed : -1;
}

std::vector<Row> pgDecember(const std::string& conninfo) {
  PgSession session(conninfo);
  PGresult* result = PQexec(session.conn,
                            "SELECT ARTICULO || '/' || UBICACION || '/' || SUC_CIA || '/' || LOTENROINTERNO, Q_INICIAL,"
                            " EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R FROM SAI WHERE ANO = '2024' AND MES = '12'"
                            " ORDER BY ARTICULO, UBICACION, SUC_CIA, LOTENROINTERNO");
  std::vector<Row> rows;
  for (int r = 0; r < PQntuples(result); ++r) {
    Row row{PQgetvalue(result, r, 0), {}};
    for (int c = 1; c <= 6; ++c) row.figures.push_back(std::strtod(PQgetvalue(result, r, c), nullptr));
    rows.push_back(std::move(row));
  }
  PQclear(result);
  return rows;
}

// One engine's side: how its database of `lines` lines is made, the bare
// rebuild, the period's rows read back, what settles the tables before a
// timed run, and the removal.
struct EngineSide {
  const char* name;
  std::function<std::string(int lines)> make;  // answers the database URL, empty on failure
  std::function<double(bool onePeriod)> bare;
  std::function<std::vector<Row>()> december;
  std::function<void()> settle;
  std::function<void()> remove;
};

// The seconds of each side in every round, ours and bare in turn.
struct Rounds {
  std::vector<double> ours, bare, ratios;
  std::vector<double> cpuRatios;  // PostgreSQL only
  bool same = true;
};

// `rounds` runs of ours and of bare in turn for one mode; false when a run
// failed. Each run's rows are compared with bare's.
bool runRounds(const EngineSide& side, bool onePeriod, int rounds, Rounds& out) {
  for (int r = 0; r < rounds; ++r) {
    side.settle();
    const double ours = ourRebuild(onePeriod);
    const double oursCpu = lastCpu;
    const std::vector<Row> rows = side.december();
    side.settle();
    lastCpu = -1;
    const double bare = side.bare(onePeriod);
    if (oursCpu > 0 && lastCpu > 0) out.cpuRatios.push_back(oursCpu / lastCpu);
    out.same = same(rows, side.december()) && out.same;
    if (ours <= 0 || bare <= 0) return false;
    out.ours.push_back(ours);
    out.bare.push_back(bare);
    out.ratios.push_back(ours / bare);
  }
  return true;
}

// Both modes at every size; false when a run failed or the rows differ.
bool measureEngine(const EngineSide& side, const std::vector<int>& sizes, int rounds) {
  std::printf("Balance rebuild of one period beside bare SQL writing the same rows, %s", side.name);
  if (rounds > 1) std::printf(" (medians of %d rounds, ours and bare in turn; ratios lowest and highest)", rounds);
  std::printf("\n  %-9s %-11s %10s %10s %8s %12s %12s %10s\n", "lines", "mode", "ours s", "bare s", "ratio",
              "statements", "round trips", "cpu ratio");
  double first[2][2] = {};
  bool allSame = true;
  for (const int lines : sizes) {
    const std::string url = side.make(lines);
    if (url.empty()) return false;
    velt1::db::setDatabaseUrl(url);
    // December's rows exist before every timed run, as they would.
    side.bare(true);
    for (const bool onePeriod : {true, false}) {
      Rounds runs;
      const bool done = runRounds(side, onePeriod, rounds, runs);
      allSame = allSame && done && runs.same;
      if (!done) break;
      const double ours = velt1::bench::median(runs.ours);
      const double bare = velt1::bench::median(runs.bare);
      std::printf("  %-9d %-11s %10.3f %10.3f %8.2f %12llu %12llu", lines, onePeriod ? "one period" : "full", ours,
                  bare, velt1::bench::median(runs.ratios), static_cast<unsigned long long>(lastTraffic.statements),
                  static_cast<unsigned long long>(lastTraffic.roundTrips));
      if (!runs.cpuRatios.empty()) std::printf(" %10.2f", velt1::bench::median(runs.cpuRatios));
      if (rounds > 1) {
        std::printf("  (%.2f-%.2f)", *std::min_element(runs.ratios.begin(), runs.ratios.end()),
                    *std::max_element(runs.ratios.begin(), runs.ratios.end()));
      }
      std::printf("%s\n", runs.same ? "" : "  (rows differ)");
      double* before = first[onePeriod ? 0 : 1];
      if (before[0] == 0) {
        before[0] = ours;
        before[1] = bare;
      } else {
        std::printf("  %-9s %-11s from %d lines: ours x%.2f, bare x%.2f\n", "", onePeriod ? "one period" : "full",
                    sizes.front(), ours / before[0], bare / before[1]);
      }
    }
    velt1::db::closeThreadConnection();
    side.remove();
  }
  return allSame;
}

}  // namespace

// The engine and the sizes may be given as arguments (lines of the period);
// by default both engines at 100,000 and 1,000,000.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "velt1-rebuild-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  velt1::GLO::CIAUSR.set("EMP");
  velt1::GLO::BODEGA.set("01");
  velt1::GLO::ANO.set("2024");
  velt1::GLO::MES.set("12");
  velt1::GLO::TPBALANCE.set(0);
  velt1::GLO::DRIVERPEGAR.set("||");

  int a = 1;
  const std::string only = argc > 1 && std::isalpha(static_cast<unsigned char>(argv[1][0])) ? argv[a++] : "";
  int rounds = 1;
  if (a + 1 < argc && std::string(argv[a]) == "--rounds") {
    rounds = std::max(1, std::atoi(argv[a + 1]));
    a += 2;
  }
  std::vector<int> sizes{100'000, 1'000'000};
  if (a < argc) sizes.clear();
  for (; a < argc; ++a) sizes.push_back(std::atoi(argv[a]));

  bool allSame = true;
  if (only.empty() || only == "sqlite") {
    std::string file;
    const EngineSide sqlite{
        "SQLite",
        [&](int lines) {
          file = velt1::bench::writeLinesDatabase(
              (dir / "rebuild.db").string(), velt1::qb40::allTables(), lines,
              [lines](MVMRecord& line, int i) { fillLine(line, i, lines); }, novemberBalances(lines).c_str());
          return "sqlite:" + file;
        },
        [&](bool onePeriod) { return bareRebuild(file, onePeriod); },
        [&] { return december(file); },
        [] {},
        [&] {
          for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
        }};
    allSame = measureEngine(sqlite, sizes, rounds) && allSame;
  }
  if (only.empty() || only == "postgres") {
    const velt1::bench::PgBenchCluster cluster;
    if (cluster.available()) {
      const std::string conninfo = cluster.conninfo();
      const EngineSide postgres{
          "PostgreSQL",
          [&](int lines) { return fillPostgres(conninfo, lines) ? conninfo : std::string(); },
          [&](bool onePeriod) { return barePgRebuild(conninfo, onePeriod); },
          [&] { return pgDecember(conninfo); },
          // What the last run left dead is cleared, so that neither side
          // meets it, nor the server's own vacuum, which would hold SAI.
          [&] { PgSession(conninfo).run("VACUUM SAI"); },
          [] {}};
      allSame = measureEngine(postgres, sizes, rounds) && allSame;
    }
  }
  std::filesystem::remove_all(dir);
  return allSame ? 0 : 1;
}
