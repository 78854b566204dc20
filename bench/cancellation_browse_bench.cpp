// The cancellation browse beside the engine's bare speed, on SQLite and on
// PostgreSQL (a throwaway cluster the benchmark starts and removes): the
// time from starting BrwPAFVecAnula to its first page of requests, over
// 200,000 requests of the warehouse of which 20 are authorised or pending,
// beside the bare prepared SELECT of that page with the browse's row rule in
// its WHERE. Each figure is the median of its runs, taken in turn. Goal:
// within 3 times the bare SELECT.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/globals.h"
#include "components/qb40/tables.h"
#include "frame/library.h"
#include "interfaces/qb40.h"
#include "paired_medians.h"
#include "pg_bench_cluster.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/ui/scripted_user.h"
#include "requests/BrwPAFVecAnula.h"
#include "sqlite_bench.h"

namespace {

using velt1::bench::median;

using Clock = std::chrono::steady_clock;

constexpr int kRequests = 200'000;
constexpr int kPassing = 20;
constexpr int kRuns = 15;
constexpr const char* kTitle = "Anulación de Solicitudes de Salida";

// Requests of warehouse 01 numbered in key order; the 20 that pass the rule
// come last, so a reader that tested each row would read them all first.
std::string fillStatements() {
  const std::string total = std::to_string(kRequests);
  const std::string first = std::to_string(kRequests - kPassing);
  return "WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n + 1 < " + total +
         ") INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, TRAMITE, Q_T_PEDIDA) SELECT 'K' || n, "
         "'EMPRESA1', CASE WHEN n % 50 = 7 AND n < " + first + " THEN '06' ELSE '01' END, printf('%08d', n), "
         "20250320, CASE WHEN n >= " + first + " THEN (CASE n % 2 WHEN 0 THEN '1' ELSE '4' END) "
         "WHEN n % 50 = 7 THEN '1' ELSE (CASE n % 3 WHEN 0 THEN 'T' WHEN 1 THEN '2' ELSE '3' END) END, 1 FROM r;";
}

double micros(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void signOn() {
  velt1::NUV::USUARIO.set("bench");
  velt1::NUV::GRUPO.set("G1");
  velt1::NUV::APLICACION.set("VELT1");
  velt1::nuv40::addUser("bench", "G1");
  velt1::nuv40::grantRights(velt1::nuv40::Holder::User, "bench", "*", {1, 1, 1, 1});
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
}

// Starts the browse and waits for its first page; the rows it listed.
std::size_t openFirstPage() {
  velt1::ui::ScriptedUser user([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); },
                               std::chrono::seconds(60));
  std::size_t listed = 0;
  user.start([] { velt1::requests::BrwPAFVecAnula(); });
  if (user.waitWindow(kTitle)) listed = user.rows("?Browse:1").size();
  user.closeWindow();
  user.finish();
  return listed;
}

// The PostgreSQL side's rows: the same requests, written by one set-based
// INSERT into the tables as the library declares them.
std::string postgresFill() {
  const std::string first = std::to_string(kRequests - kPassing);
  return "INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, TRAMITE, Q_T_PEDIDA) SELECT 'K' || n, "
         "'EMPRESA1', CASE WHEN n % 50 = 7 AND n < " + first + " THEN '06' ELSE '01' END, lpad(n::text, 8, '0'), "
         "DATE '2025-03-20', CASE WHEN n >= " + first + " THEN (CASE n % 2 WHEN 0 THEN '1' ELSE '4' END) "
         "WHEN n % 50 = 7 THEN '1' ELSE (CASE n % 3 WHEN 0 THEN 'T' WHEN 1 THEN '2' ELSE '3' END) END, 1 "
         "FROM generate_series(0, " + std::to_string(kRequests - 1) + ") n";
}

constexpr const char* kBarePage =
    "SELECT * FROM PAF WHERE COMPANIA = $1 AND BODEGA = $2 AND TRAMITE IN ('1', '4') "
    "ORDER BY COMPANIA, BODEGA, PEDIDO, CNSPAF LIMIT 8";

// Medians in milliseconds of the browse's first page and the bare page,
// taken in turn.
std::pair<double, double> measure(const std::function<std::size_t()>& bare) {
  velt1::frame::libraryLoad();
  signOn();
  std::size_t oursRows = 0, bareRows = 0;
  std::vector<double> ours, bares;
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(micros([&] { oursRows = openFirstPage(); }));
    bares.push_back(micros([&] { bareRows = bare(); }));
  }
  if (oursRows != bareRows) std::fprintf(stderr, "the browse listed %zu rows, the bare page %zu\n", oursRows, bareRows);
  velt1::frame::libraryUnload();
  velt1::db::closeThreadConnection();
  return {median(ours) / 1000, median(bares) / 1000};
}

void print(const char* engine, std::pair<double, double> figures) {
  std::printf("BrwPAFVecAnula, first page over %d requests of which %d pass the row rule, %s, median of %d runs\n",
              kRequests, kPassing, engine, kRuns);
  std::printf("  %-28s %10.2f ms\n  %-28s %10.2f ms\n  %-28s %10.2f (goal within 3)\n", "browse to its first page",
              figures.first, "bare SELECT with the rule", figures.second, "ratio", figures.first / figures.second);
}

std::pair<double, double> onSqlite() {
  const std::string file = velt1::bench::writeLinesDatabase(
      "velt1-bench-cancellation.db", velt1::qb40::allTables(), 0, [](velt1::qb40::MVMRecord&, int) {},
      fillStatements().c_str());
  velt1::db::setDatabaseUrl("sqlite:" + file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* page = nullptr;
  sqlite3_prepare_v3(db, kBarePage, -1, SQLITE_PREPARE_PERSISTENT, &page, nullptr);
  const auto figures = measure([&] {
    sqlite3_bind_text(page, 1, "EMPRESA1", -1, SQLITE_STATIC);
    sqlite3_bind_text(page, 2, "01", -1, SQLITE_STATIC);
    std::size_t rows = 0;
    while (sqlite3_step(page) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(page); ++c) sqlite3_column_text(page, c);
      ++rows;
    }
    sqlite3_reset(page);
    return rows;
  });
  sqlite3_finalize(page);
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  return figures;
}

std::pair<double, double> onPostgres(const std::string& conninfo) {
  velt1::db::setDatabaseUrl(conninfo);
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  velt1::db::upgradeSchema(*conn, velt1::qb40::allTables());
  conn->execute(postgresFill());
  conn->execute("ANALYZE PAF");
  velt1::db::closeThreadConnection();
  PGconn* bare = PQconnectdb(conninfo.c_str());
  PQclear(PQprepare(bare, "page", kBarePage, 2, nullptr));
  const auto figures = measure([&] {
    const char* values[] = {"EMPRESA1", "01"};
    PGresult* result = PQexecPrepared(bare, "page", 2, values, nullptr, nullptr, 0);
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < PQnfields(result); ++c) PQgetvalue(result, r, c);
    }
    PQclear(result);
    return static_cast<std::size_t>(rows);
  });
  PQfinish(bare);
  return figures;
}

}  // namespace

int main() {
  print("SQLite", onSqlite());
  const velt1::bench::PgBenchCluster cluster;
  if (cluster.available()) print("PostgreSQL", onPostgres(cluster.conninfo()));
  return 0;
}
