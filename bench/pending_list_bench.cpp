// The request list of the pending-item selection list beside the engine's
// bare keyset SELECT of the same first page, on SQLite: requests of one
// company of which 100 qualify (pending, of the distributor, not the
// caller's own), among 100,000 and 1,000,000.
//   pending_list_bench [small large]
// Each figure is the median of the runs, the two taken in turn; printed with
// their ratio (goal: within 3) and the ratio of the large table to the small
// one (goal: flat).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/tables.h"
#include "paired_medians.h"
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/dialect.h"
#include "platform/db/table_manager.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace {

namespace db = velt1::db;
namespace ui = velt1::ui;
namespace qb40 = velt1::qb40;

constexpr int kRuns = 40;
// The LIMIT in kBare repeats this number as text; change both together, or the bare side reports a
// wrong page size on every run.
constexpr int kPage = 6;

// The headers stand in the order in which measure adds the fields BODEGA, PEDIDO and Q_T_PEDIDA.
constexpr ui::ListColumnDef kColumns[] = {{.header = "Bodega"}, {.header = "Solicitud"}, {.header = "Saldo"}};
constexpr ui::ControlDef kControls[] = {
    {.kind = ui::ControlKind::List, .name = "?Browse:1", .columns = kColumns, .rows = kPage},
};
constexpr ui::WindowDef kWindow{.title = "Articulos Pendientes", .controls = kControls};

// Must select and order the same rows as the list's filter, range and sort in measure, or the
// ratio compares different work.
constexpr const char* kBare =
    "SELECT * FROM PAF WHERE COMPANIA = ?1 AND (TRAMITE = '4' OR TRAMITE = '5') AND IDCONTRATANTE = ?2 "
    "AND PEDIDO <> ?3 ORDER BY COMPANIA, BODEGA, PEDIDO LIMIT 6";

// Requests of company 01 in two warehouses; every 1/100th of them pending
// for distributor D-01, the rest delivered for others.
std::string build(long long rows) {
  const std::string file =
      (std::filesystem::temp_directory_path() / fmt::format("velt1-bench-pending-{}.db", rows)).string();
  // The name depends only on the row count, so an interrupted run leaves files that sqlite3_open
  // would reopen with their old contents.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  // The journal mode cannot change inside a transaction, so it is set before BEGIN. Skipping the
  // disk syncs is acceptable for a file that is rebuilt on each run.
  std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; ";
  const std::vector<std::string> ddl =
      db::createTableSql(qb40::tableOf<qb40::PAFRecord>(), db::Dialect(db::EngineKind::Sqlite));
  sql += ddl.front() + "; BEGIN; ";
  // Spaces the pending rows so that their number stays at 100 whatever the size: 100,000 rows give
  // a step of 1000 and matches at i = 7, 1007, up to 99007. The step must exceed 7, so at least
  // 800 rows are needed. The match at i = 7 is request 00000007, which both queries exclude,
  // leaving 99.
  const long long every = rows / 100;
  sql += fmt::format(
      "INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, IDCONTRATANTE, Q_T_PEDIDA, Q_T_APROBADA) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {}) "
      "SELECT 'K' || i, '01', printf('%02d', 1 + i % 2), printf('%08d', i), "
      "CASE WHEN i % {} = 7 THEN '4' ELSE '2' END, CASE WHEN i % {} = 7 THEN 'D-01' ELSE 'D-0' || (2 + i % 7) END, "
      "20, 5 FROM n; COMMIT; ",
      rows - 1, every, every);
  // The remaining table statements wait until the rows are loaded, and ANALYZE comes last so that
  // its statistics cover the finished table.
  for (std::size_t i = 1; i < ddl.size(); ++i) sql += ddl[i] + "; ";
  sql += "ANALYZE;";
  char* error = nullptr;
  // sqlite3_exec stops at the first statement that fails; the error is printed and the file name
  // is returned all the same.
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "building %lld rows failed: %s\n", rows, error);
    sqlite3_free(error);
  }
  sqlite3_close(handle);
  return file;
}

std::pair<double, double> measure(long long rows) {
  const std::string file = build(rows);
  // Set before the list first reads, so that the library's connection opens this file.
  db::setDatabaseUrl("sqlite:" + file);
  qb40::PAFRecord record;
  db::TableManager manager(qb40::tableOf<qb40::PAFRecord>(), &record);
  ui::Window window(kWindow);
  ui::WindowManager frame(window);
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* statement = nullptr;
  // Prepared once, outside the timed part, so the bare figure holds only binding, stepping and
  // reading.
  sqlite3_prepare_v3(handle, kBare, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  // The list's filter as the selection list composes it.
  const std::string filter =
      "(PAF.TRAMITE = '4' OR PAF.TRAMITE = '5') AND PAF.IDCONTRATANTE = 'D-01' AND PAF.PEDIDO <> '00000007'";
  const auto result = velt1::bench::pairedMedians<std::micro>(
      kRuns,
      [&] {
        // The list is built and destroyed in every run, so our figure includes its setup; the
        // window, its manager and the table manager are shared by all runs.
        ui::BrowseClass list(frame, "?Browse:1", manager);
        list.SetFilter(filter);
        list.AddSortOrder("PAFLLAVE");
        list.AddRange("COMPANIA", db::Value{std::string("01")});
        list.AddLocator(ui::LocatorKind::Entry, {}, "PEDIDO");
        for (const char* column : {"BODEGA", "PEDIDO", "Q_T_PEDIDA"}) list.AddField(column);
        // Sent last, when the filter, order, range, locator and fields are all in place.
        list.TakeEvent({ui::EventKind::OpenWindow});
      },
      [&] {
        sqlite3_bind_text(statement, 1, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, "D-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, "00000007", -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
          // SQLite decodes columns on request, so each one is read, though its text is discarded,
          // to make the bare side pay for fetching the row.
          for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
          ++n;
        }
        // Without the reset, the next run could not bind its values again.
        sqlite3_reset(statement);
        if (n != kPage) std::fprintf(stderr, "bare page read %d rows\n", n);
      });
  // The statement goes first, since sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  // Closed before the files are deleted, and before the next measure points the library at another
  // database.
  db::closeThreadConnection();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const long long small = argc > 1 ? std::atoll(argv[1]) : 100'000;
  const long long large = argc > 2 ? std::atoll(argv[2]) : 1'000'000;
  const auto [s, sBare] = measure(small);
  const auto [l, lBare] = measure(large);
  std::printf("pending-item request list, first page of %d (SQLite), median of %d runs\n", kPage, kRuns);
  std::printf("  %lld rows: %9.1f us (bare %9.1f, ratio %5.2f)\n", small, s, sBare, s / sBare);
  std::printf("  %lld rows: %9.1f us (bare %9.1f, ratio %5.2f)\n", large, l, lBare, l / lBare);
  // Both sizes hold the same number of pending rows, so growth here comes from the table's size,
  // not from a larger result.
  std::printf("  large/small %5.2f (bare %5.2f)\n", l / s, lBare / sBare);
  std::printf("goals: ratio to the bare SELECT within 3.00; large/small flat (about 1)\n");
  return 0;
}
