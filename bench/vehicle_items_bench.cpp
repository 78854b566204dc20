// The reload of the vehicle request browse's item list (the load walk over
// every item with its article, then the first page) beside the engine's
// bare SELECT of the same items joined to their articles, summing the same
// load, on SQLite: one
// request of 5,000 items among 20,000 items of other requests.
//   vehicle_items_bench [items]
// Each figure is the median of the runs, the two taken in turn; printed
// with their ratio (goal: within 3).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/dialect.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"
#include "requests/request_globals.h"
#include "requests/vehicle_item_list.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = velt1::db;
namespace ui = velt1::ui;
namespace qb40 = velt1::qb40;

constexpr int kRuns = 15;
constexpr int kOthers = 20'000;

constexpr ui::ListColumnDef kColumns[] = {{.header = "Item"}, {.header = "Articulo"}, {.header = "Cantidad"},
                                          {.header = "Estado"}};
constexpr ui::ControlDef kControls[] = {
    {.kind = ui::ControlKind::List, .name = "?Browse:2", .columns = kColumns, .rows = 8},
};
constexpr ui::WindowDef kWindow{.title = "Transcipcion de Solicitudes de Salida", .controls = kControls};

constexpr const char* kBare =
    "SELECT PAFD.ESTADO, PAFD.Q_P_SOLICITA, ART.PESO_BRUTO FROM PAFD LEFT JOIN ART ON ART.COMPANIA = ?1 AND "
    "ART.BODEGA = ?2 AND ART.ARTICULO = PAFD.ARTICULO WHERE PAFD.CNSPAF = ?3 AND PAFD.ESTADO <> '4'";

std::pair<double, double> medians(const std::function<void()>& ours, const std::function<void()>& bare) {
  std::vector<double> a, b;
  const auto time = [](const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int i = 0; i < kRuns; ++i) {
    a.push_back(time(ours));
    b.push_back(time(bare));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

// Request K0 holds `items` items, one article each; K1 to K4 share the
// other items (`items` is a multiple of 4). Every tenth item is pending.
void build(const std::string& file, long long items) {
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  const db::Dialect dialect(db::EngineKind::Sqlite);
  std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; ";
  std::vector<std::string> indexes;
  for (const db::TableDef* table : {&qb40::tableOf<qb40::PAFDRecord>(), &qb40::tableOf<qb40::ARTRecord>()}) {
    const std::vector<std::string> ddl = db::createTableSql(*table, dialect);
    sql += ddl.front() + "; ";
    indexes.insert(indexes.end(), ddl.begin() + 1, ddl.end());
  }
  sql += fmt::format(
      "BEGIN; "
      "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PESO_BRUTO) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
      "SELECT '01', '01', printf('A%06d', i), 'Articulo ' || i, 1 + i % 50 FROM n; "
      "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, ESTADO, Q_P_SOLICITA) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0} + {1}) "
      "SELECT CASE WHEN i <= {0} THEN 'K0' ELSE 'K' || (1 + i % 4) END, printf('%4d', CASE WHEN i <= {0} THEN 1 + i ELSE 1 + (i - {0} - 1) / 4 END), "
      "printf('A%06d', i % ({0} + 1)), CASE WHEN i % 10 = 3 THEN '2' ELSE '1' END, 1 + i % 7 FROM n; COMMIT; ",
      items - 1, kOthers);
  for (const std::string& index : indexes) sql += index + "; ";
  sql += "ANALYZE;";
  char* error = nullptr;
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "building %lld items failed: %s\n", items, error);
    sqlite3_free(error);
  }
  sqlite3_close(handle);
}

std::pair<double, double> measure(const std::string& file) {
  db::setDatabaseUrl("sqlite:" + file);
  velt1::GLO::CIAUSR.set("01");
  velt1::GLO::BODEGA.set("01");
  qb40::buffers().PAF.CNSPAF = "K0";
  ui::Window window(kWindow);
  ui::WindowManager frame(window);
  velt1::requests::ItemListLocals loc;
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(handle, kBare, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  const auto result = medians(
      [&] {
        velt1::requests::VehicleItemList list(frame, loc);
        list.AddSortOrder("PAFDLLAVE");
        list.AddRange("CNSPAF", db::Value{std::string("K0")});
        list.SetFilter("PAFD.ESTADO <> '4'");
        for (const char* column : {"ITEM_P", "ARTICULO", "Q_P_SOLICITA"}) list.AddField(column);
        list.AddField(ui::Binding(loc.ESTADO));
        list.TakeEvent({ui::EventKind::OpenWindow});
      },
      [&] {
        sqlite3_bind_text(statement, 1, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, "K0", -1, SQLITE_STATIC);
        double load = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
          const unsigned char* state = sqlite3_column_text(statement, 0);
          if (state != nullptr && state[0] != '2') {
            load += sqlite3_column_double(statement, 1) * sqlite3_column_double(statement, 2);
          }
        }
        sqlite3_reset(statement);
        if (load <= 0) std::fprintf(stderr, "bare read found no load\n");
      });
  if (velt1::GLO::TONELAGE.str().empty()) std::fprintf(stderr, "the list computed no load\n");
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  db::closeThreadConnection();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const long long items = argc > 1 ? std::atoll(argv[1]) : 5'000;
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string file = folder + "/items.db";
  build(file, items);
  const auto [ours, bare] = measure(file);
  std::filesystem::remove_all(folder);
  std::printf("vehicle request item list reload, %lld items with their articles (SQLite), median of %d runs\n", items,
              kRuns);
  std::printf("  reload: %9.2f ms (bare joined SELECT %9.2f ms, ratio %5.2f)\n", ours, bare, ours / bare);
  std::printf("goal: ratio to the bare SELECT within 3.00\n");
  return 0;
}
