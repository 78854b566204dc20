// A browse beside the engine's bare keyset SELECT, on SQLite: opening a list
// (its first page), moving to its last page and locating a value in the
// middle, on a table of 10,000 rows and on one of 10,000,000. Each figure is
// the median of many runs; it is printed beside the bare statement that reads
// the same rows (prepared, bound and stepped through sqlite3 itself), with
// their ratio (goal: within 2) and the ratio of the large table to the small
// one (goal: flat).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table_manager.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

#define VELT1_COLUMNS_LST(X) \
  X(Int, ID, "", 0)          \
  X(Text, GRP, "", 4)        \
  X(Text, CODE, "", 12)      \
  X(Real, VAL, "", 0)

namespace {

using Clock = std::chrono::steady_clock;
namespace db = velt1::db;
namespace ui = velt1::ui;

VELT1_RECORD(LST)

const db::TableDef& lstTable() {
  static const db::TableDef def{"LST", "LST", VELT1_TABLE_COLUMNS(LST), 0, {{"LSTLLAVE", {"GRP", "CODE"}}},
                                sizeof(LSTRecord), [](void* r) { *static_cast<LSTRecord*>(r) = LSTRecord{}; }};
  return def;
}

constexpr ui::ListColumnDef kColumns[] = {{.header = "Codigo"}, {.header = "Valor"}};
constexpr ui::ControlDef kControls[] = {
    {.kind = ui::ControlKind::List, .name = "?List", .columns = kColumns, .rows = 10},
};
constexpr ui::WindowDef kWindow{.title = "Lista", .controls = kControls};

std::string code(long long i) { return fmt::format("C{:08}", i); }

// A fresh database file of `rows` rows in one group, the codes scattered,
// written by the engine itself.
std::string build(long long rows) {
  const std::string file =
      (std::filesystem::temp_directory_path() / fmt::format("velt1-bench-browse-{}.db", rows)).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  const std::string sql = fmt::format(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; "
      "CREATE TABLE LST (ID INTEGER PRIMARY KEY, GRP VARCHAR(4) NOT NULL DEFAULT '', "
      "CODE VARCHAR(12) NOT NULL DEFAULT '', VAL REAL NOT NULL DEFAULT 0); "
      "BEGIN; INSERT INTO LST (GRP, CODE, VAL) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < {}) SELECT 'G1', printf('C%08d', (i * 7919) % {}), i % 100 FROM n; COMMIT; "
      "CREATE INDEX LSTLLAVE ON LST (GRP, CODE); ANALYZE;",
      rows - 1, rows);
  char* error = nullptr;
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "building %lld rows failed: %s\n", rows, error);
    sqlite3_free(error);
  }
  sqlite3_close(handle);
  return file;
}

// Microseconds of one run, the median of `runs`.
double median(int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The bare reference: the statement prepared, bound and stepped for a page
// of ten rows, every column read.
double bare(sqlite3* handle, const char* sql, const std::string& from, int runs) {
  return median(runs, [&] {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, "G1", -1, SQLITE_STATIC);
    if (!from.empty()) sqlite3_bind_text(statement, 2, from.c_str(), -1, SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      sqlite3_column_int64(statement, 0);
      sqlite3_column_text(statement, 1);
      sqlite3_column_text(statement, 2);
      sqlite3_column_double(statement, 3);
      ++n;
    }
    sqlite3_finalize(statement);
    if (n != 10) std::fprintf(stderr, "bare page read %d rows\n", n);
  });
}

struct Figures {
  double open, last, locate;
  double bareOpen, bareLast, bareLocate;
};

Figures measure(long long rows) {
  const std::string file = build(rows);
  db::setDatabaseUrl("sqlite:" + file);
  LSTRecord record;
  db::TableManager manager(lstTable(), &record);
  ui::Window window(kWindow);
  ui::WindowManager frame(window);
  const std::string middle = code(rows / 2);
  const int runs = 300;
  Figures f{};
  // Opening: a new browse on the list and its first page.
  f.open = median(runs, [&] {
    ui::BrowseClass list(frame, "?List", manager);
    list.AddSortOrder("LSTLLAVE");
    list.AddRange("GRP", db::Value{std::string("G1")});
    list.AddField("CODE");
    list.AddField("VAL");
    list.TakeEvent({ui::EventKind::OpenWindow});
  });
  ui::BrowseClass list(frame, "?List", manager);
  list.AddSortOrder("LSTLLAVE");
  list.AddRange("GRP", db::Value{std::string("G1")});
  list.AddLocator(ui::LocatorKind::Entry);
  list.AddField("CODE");
  list.AddField("VAL");
  list.TakeEvent({ui::EventKind::OpenWindow});
  f.last = median(runs, [&] { list.toLast(); });
  f.locate = median(runs, [&] { list.locate(middle); });
  if (list.current() == nullptr || record.CODE.str() != middle) {
    std::fprintf(stderr, "locate missed %s\n", middle.c_str());
  }
  db::closeThreadConnection();

  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  const char* first = "SELECT * FROM LST WHERE GRP = ?1 ORDER BY CODE, ID LIMIT 10";
  const char* last = "SELECT * FROM LST WHERE GRP = ?1 ORDER BY CODE DESC, ID DESC LIMIT 10";
  const char* from = "SELECT * FROM LST WHERE GRP = ?1 AND CODE >= ?2 ORDER BY CODE, ID LIMIT 10";
  f.bareOpen = bare(handle, first, "", runs);
  f.bareLast = bare(handle, last, "", runs);
  f.bareLocate = bare(handle, from, middle, runs);
  sqlite3_close(handle);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  return f;
}

void print(const char* what, double small, double smallBare, double large, double largeBare) {
  std::printf("  %-10s %9.1f us (bare %7.1f, ratio %5.2f) | %9.1f us (bare %7.1f, ratio %5.2f) | large/small %5.2f\n",
              what, small, smallBare, small / smallBare, large, largeBare, large / largeBare, large / small);
}

}  // namespace

int main() {
  const Figures small = measure(10'000);
  const Figures large = measure(10'000'000);
  std::printf("browse of a list of 10 rows a page (SQLite), median of 300 runs\n");
  std::printf("  %-10s %-46s | %-46s |\n", "", "10,000 rows", "10,000,000 rows");
  print("open", small.open, small.bareOpen, large.open, large.bareOpen);
  print("last page", small.last, small.bareLast, large.last, large.bareLast);
  print("locate", small.locate, small.bareLocate, large.locate, large.bareLocate);
  std::printf("  goals: ratio to the bare SELECT within 2.00; large/small flat (about 1)\n");
  return 0;
}
