// A browse beside the engine's bare keyset SELECT, on SQLite and on
// PostgreSQL (a throwaway cluster the benchmark starts and removes): opening
// a list (its first page), moving to its last page and locating a value in
// the middle, on a small table and on a large one.
//   browse_bench [small large [sqlite|postgres]]   (10,000 and 10,000,000 rows
//   unless given; both engines unless one is named)
// Each figure is the median of many runs, taken in turn with the bare
// statement that reads the same rows (prepared once, then bound and read
// through the engine's own library); it is printed beside it, with their
// ratio (goal: within 2) and the ratio of the large table to the small one
// (goal: flat).
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "pg_bench_cluster.h"
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/dialect.h"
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

constexpr int kRuns = 300;

// The bare statements: a page of ten rows from the first, from the last and
// from a value on.
constexpr const char* kFirst = "SELECT * FROM LST WHERE GRP = $1 ORDER BY CODE, ID LIMIT 10";
constexpr const char* kLast = "SELECT * FROM LST WHERE GRP = $1 ORDER BY CODE DESC, ID DESC LIMIT 10";
constexpr const char* kFrom = "SELECT * FROM LST WHERE GRP = $1 AND CODE >= $2 ORDER BY CODE, ID LIMIT 10";

std::string code(long long i) { return fmt::format("C{:08}", i); }

// Microseconds of one run of each, the medians of `runs`: the two run in
// turn, so that a busy moment of the machine falls on both alike.
std::pair<double, double> medians(int runs, const std::function<void()>& ours, const std::function<void()>& bare) {
  std::vector<double> a, b;
  const auto time = [](const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    a.push_back(time(ours));
    b.push_back(time(bare));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

void checkPage(int rows) {
  if (rows != 10) std::fprintf(stderr, "bare page read %d rows\n", rows);
}

// One engine's side: where its database is, how a table of `rows` rows in
// one group (the codes scattered) is written, and the bare page reads.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual const char* name() const = 0;
  virtual std::string url() const = 0;
  virtual void build(long long rows) = 0;
  virtual void remove() = 0;
  // The bare reader, connected, its statements prepared.
  virtual void openBare() = 0;
  virtual void closeBare() = 0;
  // One page read by the statement (0 first, 1 last, 2 from `from`).
  virtual void barePage(int statement, const std::string& from) = 0;
};

class SqliteEngine final : public Engine {
 public:
  const char* name() const override { return "SQLite"; }
  std::string url() const override { return "sqlite:" + file_; }

  void build(long long rows) override {
    if (folder_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "velt1-bench-browse-XXXXXX").string();
      if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    file_ = folder_ + fmt::format("/browse-{}.db", rows);
    remove();
    sqlite3* handle = nullptr;
    sqlite3_open(file_.c_str(), &handle);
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
  }

  void remove() override {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  }
  ~SqliteEngine() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  void openBare() override {
    sqlite3_open(file_.c_str(), &handle_);
    for (const char* sql : {kFirst, kLast, kFrom}) {
      sqlite3_stmt*& statement = statements_.emplace_back();
      sqlite3_prepare_v3(handle_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }
  }

  void closeBare() override {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    statements_.clear();
    sqlite3_close(handle_);
  }

  void barePage(int which, const std::string& from) override {
    sqlite3_stmt* statement = statements_[static_cast<std::size_t>(which)];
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
    sqlite3_reset(statement);
    checkPage(n);
  }

 private:
  std::string folder_;
  std::string file_;
  sqlite3* handle_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

class PostgresEngine final : public Engine {
 public:
  explicit PostgresEngine(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  const char* name() const override { return "PostgreSQL"; }
  std::string url() const override { return conninfo_; }

  // The table as the library declares it, filled by one set-based INSERT,
  // its index made afterwards.
  void build(long long rows) override {
    PGconn* conn = PQconnectdb(conninfo_.c_str());
    run(conn, "SET client_min_messages = warning");
    run(conn, "DROP TABLE IF EXISTS LST");
    const std::vector<std::string> ddl = db::createTableSql(lstTable(), db::Dialect(db::EngineKind::Postgres));
    run(conn, ddl.front());
    run(conn, fmt::format("INSERT INTO LST (GRP, CODE, VAL) SELECT 'G1', 'C' || lpad(((i * 7919) % {})::text, 8, "
                          "'0'), i % 100 FROM generate_series(0::bigint, {}) i",
                          rows, rows - 1));
    for (std::size_t i = 1; i < ddl.size(); ++i) run(conn, ddl[i]);
    run(conn, "VACUUM ANALYZE LST");
    PQfinish(conn);
  }

  void remove() override {
    PGconn* conn = PQconnectdb(conninfo_.c_str());
    run(conn, "DROP TABLE IF EXISTS LST");
    PQfinish(conn);
  }

  void openBare() override {
    conn_ = PQconnectdb(conninfo_.c_str());
    int i = 0;
    for (const char* sql : {kFirst, kLast, kFrom}) {
      PGresult* result = PQprepare(conn_, fmt::format("bare{}", i++).c_str(), sql, 0, nullptr);
      if (PQresultStatus(result) != PGRES_COMMAND_OK) std::fprintf(stderr, "%s", PQerrorMessage(conn_));
      PQclear(result);
    }
  }

  void closeBare() override { PQfinish(conn_); }

  void barePage(int which, const std::string& from) override {
    const char* values[] = {"G1", from.c_str()};
    const std::string name = fmt::format("bare{}", which);
    PGresult* result = PQexecPrepared(conn_, name.c_str(), from.empty() ? 1 : 2, values, nullptr, nullptr, 0);
    const int n = PQntuples(result);
    for (int r = 0; r < n; ++r) {
      std::strtoll(PQgetvalue(result, r, 0), nullptr, 10);
      PQgetvalue(result, r, 1);
      PQgetvalue(result, r, 2);
      std::strtod(PQgetvalue(result, r, 3), nullptr);
    }
    PQclear(result);
    checkPage(n);
  }

 private:
  static void run(PGconn* conn, const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(conn));
    }
    PQclear(result);
  }

  std::string conninfo_;
  PGconn* conn_ = nullptr;
};

struct Figures {
  double open, last, locate;
  double bareOpen, bareLast, bareLocate;
};

void setUpList(ui::BrowseClass& list, bool locator) {
  list.AddSortOrder("LSTLLAVE");
  list.AddRange("GRP", db::Value{std::string("G1")});
  if (locator) list.AddLocator(ui::LocatorKind::Entry);
  list.AddField("CODE");
  list.AddField("VAL");
  list.TakeEvent({ui::EventKind::OpenWindow});
}

Figures measure(Engine& engine, long long rows) {
  engine.build(rows);
  db::setDatabaseUrl(engine.url());
  LSTRecord record;
  db::TableManager manager(lstTable(), &record);
  ui::Window window(kWindow);
  ui::WindowManager frame(window);
  const std::string middle = code(rows / 2);
  Figures f{};
  engine.openBare();
  // Opening: a new browse on the list and its first page.
  std::tie(f.open, f.bareOpen) = medians(
      kRuns,
      [&] {
        ui::BrowseClass list(frame, "?List", manager);
        setUpList(list, false);
      },
      [&] { engine.barePage(0, ""); });
  ui::BrowseClass list(frame, "?List", manager);
  setUpList(list, true);
  std::tie(f.last, f.bareLast) = medians(kRuns, [&] { list.toLast(); }, [&] { engine.barePage(1, ""); });
  std::tie(f.locate, f.bareLocate) =
      medians(kRuns, [&] { list.locate(middle); }, [&] { engine.barePage(2, middle); });
  if (list.current() == nullptr || record.CODE.str() != middle) {
    std::fprintf(stderr, "locate missed %s\n", middle.c_str());
  }
  engine.closeBare();
  db::closeThreadConnection();
  engine.remove();
  return f;
}

void print(const char* what, double small, double smallBare, double large, double largeBare) {
  std::printf(
      "  %-10s %9.1f us (bare %7.1f, ratio %5.2f) | %9.1f us (bare %7.1f, ratio %5.2f) | large/small %5.2f "
      "(bare %5.2f)\n",
      what, small, smallBare, small / smallBare, large, largeBare, large / largeBare, large / small,
      largeBare / smallBare);
}

void report(Engine& engine, long long smallRows, long long largeRows) {
  const Figures small = measure(engine, smallRows);
  const Figures large = measure(engine, largeRows);
  std::printf("browse of a list of 10 rows a page (%s), median of %d runs\n", engine.name(), kRuns);
  std::printf("  %-10s %-46s | %-46s |\n", "", fmt::format("{} rows", smallRows).c_str(),
              fmt::format("{} rows", largeRows).c_str());
  print("open", small.open, small.bareOpen, large.open, large.bareOpen);
  print("last page", small.last, small.bareLast, large.last, large.bareLast);
  print("locate", small.locate, small.bareLocate, large.locate, large.bareLocate);
}

}  // namespace

int main(int argc, char** argv) {
  const long long smallRows = argc > 1 ? std::atoll(argv[1]) : 10'000;
  const long long largeRows = argc > 2 ? std::atoll(argv[2]) : 10'000'000;
  const std::string only = argc > 3 ? argv[3] : "";
  if (only.empty() || only == "sqlite") {
    SqliteEngine sqlite;
    report(sqlite, smallRows, largeRows);
  }
  if (only.empty() || only == "postgres") {
    const velt1::bench::PgBenchCluster cluster;
    if (cluster.available()) {
      PostgresEngine postgres(cluster.conninfo());
      report(postgres, smallRows, largeRows);
    }
  }
  std::printf("goals: ratio to the bare SELECT within 2.00; large/small flat (about 1)\n");
  return 0;
}
