// The reload of the vehicle request browse's item list (the load walk over
// every item with its article, then the first page) beside the engine's
// bare SELECT of the same items joined to their articles, summing the same
// load: one request of 5,000 items among 20,000 items of other requests, on
// SQLite and, where it starts, on a throwaway PostgreSQL.
//   vehicle_items_bench [items]
// Each figure is the median of the runs, the two taken in turn; printed
// with their ratio (goal: within 3).
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "components/qb40/tables.h"
#include "paired_medians.h"
#include "pg_bench_cluster.h"
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/dialect.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"
#include "requests/request_globals.h"
#include "requests/vehicle_item_list.h"

namespace {

namespace db = velt1::db;
namespace ui = velt1::ui;
namespace qb40 = velt1::qb40;

constexpr int kRuns = 15;
// Shared out by i % 4, so K1 to K4 get 5,000 each, as many as K0 has by default.
constexpr long long kOthers = 20'000;

constexpr ui::ListColumnDef kColumns[] = {{.header = "Item"}, {.header = "Articulo"}, {.header = "Cantidad"},
                                          {.header = "Estado"}};
constexpr ui::ControlDef kControls[] = {
    {.kind = ui::ControlKind::List, .name = "?Browse:2", .columns = kColumns, .rows = 8},
};
constexpr ui::WindowDef kWindow{.title = "Transcipcion de Solicitudes de Salida", .controls = kControls};

// SQLite numbers names such as $1 by first appearance, so they must keep appearing in this order
// for bind indexes 1, 2 and 3 to fit both engines. The LEFT JOIN keeps an item whose article is
// missing, with a null weight that adds nothing.
constexpr const char* kBare =
    "SELECT PAFD.ESTADO, PAFD.Q_P_SOLICITA, ART.PESO_BRUTO FROM PAFD LEFT JOIN ART ON ART.COMPANIA = $1 AND "
    "ART.BODEGA = $2 AND ART.ARTICULO = PAFD.ARTICULO WHERE PAFD.CNSPAF = $3 AND PAFD.ESTADO <> '4'";

// Request K0 holds `items` items, one article each; K1 to K4 share the
// other items (`items` a multiple of 4). Every tenth item is pending.
// `sequence` is the engine's row source for 0 to N, `pad` its left-padding.
void build(const std::string& url, long long items, bool postgres) {
  db::DbError error;
  auto conn = db::Connection::open(url, error);
  if (!conn) {
    std::fprintf(stderr, "no database: %s\n", error.text.c_str());
    return;
  }
  // Both forms include `last`, so callers pass the count less one, and both name the column i,
  // which the INSERTs use.
  const auto sequence = [postgres](long long last) {
    return postgres ? fmt::format("FROM generate_series(0, {}) AS n(i)", last)
                    : fmt::format("FROM (WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {}) "
                                  "SELECT i FROM n) AS n",
                                  last);
  };
  // `value` is an SQL expression. The SQLite form puts `width` fill characters before it and keeps
  // the last `width`: 42 at width 6 becomes 00000042, then 000042. The width must hold the longest
  // value, since lpad cuts a longer one at its end and substr at its start.
  const auto pad = [postgres](const std::string& value, int width, char fill) {
    return postgres ? fmt::format("lpad(({})::text, {}, '{}')", value, width, fill)
                    : fmt::format("substr('{}' || ({}), -{})", std::string(static_cast<std::size_t>(width), fill),
                                  value, width);
  };
  const db::Dialect dialect(postgres ? db::EngineKind::Postgres : db::EngineKind::Sqlite);
  std::vector<std::string> statements;
  std::vector<std::string> indexes;
  for (const db::TableDef* table : {&qb40::tableOf<qb40::PAFDRecord>(), &qb40::tableOf<qb40::ARTRecord>()}) {
    const std::vector<std::string> ddl = db::createTableSql(*table, dialect);
    // The table must exist before the rows; the other statements wait until the rows are in, so
    // the inserts need not keep indexes up to date. ANALYZE then sees the full tables.
    statements.push_back(ddl.front());
    indexes.insert(indexes.end(), ddl.begin() + 1, ddl.end());
  }
  // One article for each item of K0, A000000 to A004999 by default, with weights from 1 to 50 and
  // none of them zero.
  statements.push_back(fmt::format(
      "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PESO_BRUTO) "
      "SELECT '01', '01', 'A' || {}, 'Articulo ' || i, 1 + i % 50 {}",
      pad("i", 6, '0'), sequence(items - 1)));
  // With 5,000 items, i = 4999 is the last of K0; 5000 to 5003 are item 1 of K1 to K4, and 5004 is
  // item 2 of K1. Articles wrap round by i % items, so row 5000 takes A000000 again.
  statements.push_back(fmt::format(
      "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, ESTADO, Q_P_SOLICITA) "
      "SELECT CASE WHEN i < {0} THEN 'K0' ELSE 'K' || (1 + i % 4) END, "
      "{1}, 'A' || {2}, CASE WHEN i % 10 = 3 THEN '2' ELSE '1' END, 1 + i % 7 {3}",
      items, pad(fmt::format("CASE WHEN i < {0} THEN 1 + i ELSE 1 + (i - {0}) / 4 END", items), 4, ' '),
      pad(fmt::format("i % {}", items), 6, '0'), sequence(items + kOthers - 1)));
  statements.insert(statements.end(), indexes.begin(), indexes.end());
  statements.emplace_back("ANALYZE");
  for (const std::string& sql : statements) {
    if (const db::DbError e = conn->execute(sql); !e.ok()) std::fprintf(stderr, "%s: %s\n", sql.c_str(), e.text.c_str());
  }
}

// The list's reload, beside `bare`, on the database of `url`.
std::pair<double, double> measure(const std::string& url, const std::function<void()>& bare) {
  db::setDatabaseUrl(url);
  // Company, warehouse and request must be those build wrote and the bare statements bind, or the
  // two sides would read different rows.
  velt1::GLO::CIAUSR.set("01");
  velt1::GLO::BODEGA.set("01");
  qb40::buffers().PAF.CNSPAF = "K0";
  ui::Window window(kWindow);
  ui::WindowManager frame(window);
  velt1::requests::ItemListLocals loc;
  const auto result = velt1::bench::pairedMedians<std::milli>(
      kRuns,
      [&] {
        // Made anew in each run, so its setup is timed along with the load; the window, frame and
        // locals outlive the runs.
        velt1::requests::VehicleItemList list(frame, loc);
        list.AddSortOrder("PAFDLLAVE");
        list.AddRange("CNSPAF", db::Value{std::string("K0")});
        list.SetFilter("PAFD.ESTADO <> '4'");
        for (const char* column : {"ITEM_P", "ARTICULO", "Q_P_SOLICITA"}) list.AddField(column);
        list.AddField(ui::Binding(loc.ESTADO));
        list.TakeEvent({ui::EventKind::OpenWindow});
      },
      bare);
  if (velt1::GLO::TONELAGE.str().empty()) std::fprintf(stderr, "the list computed no load\n");
  // Closed before the callers delete the SQLite file or drop the PostgreSQL tables.
  db::closeThreadConnection();
  return result;
}

// Quantities and weights are at least 1, so a load of zero means that the read failed or found no
// rows.
void check(double load) {
  if (load <= 0) std::fprintf(stderr, "bare read found no load\n");
}

std::pair<double, double> onSqlite(long long items) {
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return {0, 0};
  const std::string file = folder + "/items.db";
  build("sqlite:" + file, items, false);
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* statement = nullptr;
  // Prepared once, outside the timed part, so the reference pays for binding and stepping but not
  // for parsing the SQL each time.
  sqlite3_prepare_v3(handle, kBare, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  const auto result = measure("sqlite:" + file, [&] {
    sqlite3_bind_text(statement, 1, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 3, "K0", -1, SQLITE_STATIC);
    double load = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* state = sqlite3_column_text(statement, 0);
      // Pending items (state 2) add no load. The first four items have quantity and weight 1, 2, 3
      // and 4; the fourth is pending, so they add 1 + 4 + 9 = 14.
      if (state != nullptr && state[0] != '2') load += sqlite3_column_double(statement, 1) * sqlite3_column_double(statement, 2);
    }
    // Without the reset the next run could not bind its parameters again.
    sqlite3_reset(statement);
    check(load);
  });
  // The statement goes first, since sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  std::filesystem::remove_all(folder);
  return result;
}

std::pair<double, double> onPostgres(const std::string& conninfo, long long items) {
  build(conninfo, items, true);
  PGconn* conn = PQconnectdb(conninfo.c_str());
  PQclear(PQprepare(conn, "bare", kBare, 0, nullptr));
  const auto result = measure(conninfo, [&] {
    const char* values[] = {"01", "01", "K0"};
    PGresult* rows = PQexecPrepared(conn, "bare", 3, values, nullptr, nullptr, 0);
    double load = 0;
    // Results come as text, hence strtod. A null weight reads as an empty string and counts as 0,
    // as it does on the SQLite side.
    for (int r = 0; r < PQntuples(rows); ++r) {
      if (PQgetvalue(rows, r, 0)[0] != '2') {
        load += std::strtod(PQgetvalue(rows, r, 1), nullptr) * std::strtod(PQgetvalue(rows, r, 2), nullptr);
      }
    }
    PQclear(rows);
    check(load);
  });
  PQclear(PQexec(conn, "DROP TABLE PAFD; DROP TABLE ART"));
  PQfinish(conn);
  return result;
}

void print(const char* engine, std::pair<double, double> figures) {
  // `first` is the list and `second` the bare read, in the order measure passes them; a ratio
  // above 1 means the list is slower.
  std::printf("  %-10s reload %9.2f ms (bare joined SELECT %9.2f ms, ratio %5.2f)\n", engine, figures.first,
              figures.second, figures.first / figures.second);
}

}  // namespace

int main(int argc, char** argv) {
  const long long items = argc > 1 ? std::atoll(argv[1]) : 5'000;
  std::printf("vehicle request item list reload, %lld items with their articles, median of %d runs\n", items, kRuns);
  print("SQLite", onSqlite(items));
  const velt1::bench::PgBenchCluster cluster;
  // Without a cluster only the SQLite figures are printed. The goal is printed too but not
  // enforced: the exit code stays 0.
  if (cluster.available()) print("PostgreSQL", onPostgres(cluster.conninfo(), items));
  std::printf("goal: ratio to the bare SELECT within 3.00\n");
  return 0;
}
