// The table manager beside the engine's bare speed, on SQLite:
//  - 1,000,000 MVM lines inserted in one transaction through the table
//    manager, and the same rows through one bare prepared statement;
//  - a keyed page of 1,000 rows from the middle of 10,000 and of 1,000,000
//    rows (a keyset page costs the same whatever the table's size).
// Prints each figure with its reference and their ratio.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "components/qb40/managers.h"
#include "sqlite_bench.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::qb40::MVMRecord;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void fillLine(MVMRecord& line, int i) {
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = "01";
  line.ANO = "2024";
  line.MES = "03";
  line.CNSMVI = 1 + i / 10;
  line.TRANS = "01";
  line.F_TRANS = velt1::makeDate(2024, 3, 1 + i % 28);
  line.ARTICULO = "ART" + std::to_string(i % 5000);
  line.Q_MVMES = 1 + i % 7;
  line.COSTO = 12.5;
  line.COSTO_TOTAL = line.Q_MVMES * 12.5;
  line.DB_CR = "DB";
  line.UND = "UND";
}

double managerInserts(int rows) {
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  auto& manager = velt1::qb40::managers().MVM;
  auto& line = velt1::qb40::buffers().MVM;
  const auto start = Clock::now();
  conn->begin({}, std::chrono::seconds(5));
  for (int i = 0; i < rows; ++i) {
    fillLine(line, i);
    if (manager.insert() != velt1::Level::Benign) {
      std::fprintf(stderr, "insert failed: %s\n", manager.fileError().c_str());
      return 0;
    }
  }
  conn->commit();
  return rows / seconds(start);
}

double bareInserts(const std::string& file, int rows) {
  const auto& table = velt1::qb40::tableOf<MVMRecord>();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  const std::string sql = velt1::db::insertSql(table, false);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
  MVMRecord line;
  const auto start = Clock::now();
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (int i = 0; i < rows; ++i) {
    fillLine(line, i);
    // The bare reference binds the same values straight from the record.
    // The values outlive the step: the texts are bound without a copy.
    const auto values = velt1::db::insertValues(table, &line, false);
    velt1::bench::bindAll(insert, values, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double rate = rows / seconds(start);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return rate;
}

// Seconds to read a page of 1,000 lines from the middle of the table, in the
// order of the header key.
double keyedPage(int rows) {
  auto& manager = velt1::qb40::managers().MVM;
  auto& line = velt1::qb40::buffers().MVM;
  const auto& key = *manager.table().key("MVMLLAVE");
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    line = MVMRecord{};
    line.COMPANIA = "EMPRESA1";
    line.BODEGA = "01";
    line.CNSMVI = 1 + rows / 20;
    const auto start = Clock::now();
    manager.set(key);
    for (int i = 0; i < 1000; ++i) manager.next();
    best = std::min(best, seconds(start));
  }
  return best;
}

std::string freshDatabase(const char* name) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  velt1::db::upgradeSchema(*conn, {&velt1::qb40::tableOf<MVMRecord>()});
  return file;
}

}  // namespace

int main() {
  constexpr int kRows = 1'000'000;
  const std::string file = freshDatabase("velt1-bench-insert.db");
  const double ours = managerInserts(kRows);
  velt1::db::threadConnection(*std::make_unique<velt1::db::DbError>())->execute("DELETE FROM MVM");
  velt1::db::closeThreadConnection();
  const double bare = bareInserts(file, kRows);
  std::printf("insert %d MVM lines, one transaction (SQLite)\n", kRows);
  std::printf("  table manager      %10.0f rows/s\n", ours);
  std::printf("  bare sqlite3       %10.0f rows/s\n", bare);
  std::printf("  ratio              %10.2f (goal: at least 0.50)\n", ours / bare);

  // The bare run left the 1,000,000 rows in place.
  velt1::db::setDatabaseUrl("sqlite:" + file);
  const double large = keyedPage(kRows);
  freshDatabase("velt1-bench-small.db");
  managerInserts(10'000);
  const double small = keyedPage(10'000);
  std::printf("keyed page of 1,000 rows from the middle (SQLite)\n");
  std::printf("  of 10,000 rows     %10.2f ms\n", small * 1e3);
  std::printf("  of 1,000,000 rows  %10.2f ms\n", large * 1e3);
  std::printf("  ratio              %10.2f (goal: within 1.5)\n", large / small);
  return 0;
}
