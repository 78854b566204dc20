// The general purge of undelivered requests beside the bare DELETE
// statements of the same rows, on SQLite: 20,000 undelivered requests of
// five items each, dated within the range, in a table of 200,000 requests
// (the rest delivered, or undelivered but outside the range).
//   purge_bench [requests in range] [requests in the table]
// Each side runs on its own copy of the database; the figures are the
// medians of three runs, printed with their ratio (goal: within 2).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/tables.h"
#include "dispatch/request_purge.h"
#include "interfaces/qb40.h"
#include "paired_medians.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/dialect.h"
#include "sqlite_bench.h"

namespace {

using velt1::bench::execSql;
using velt1::bench::median;

using Clock = std::chrono::steady_clock;
namespace db = velt1::db;
namespace qb40 = velt1::qb40;

constexpr int kRuns = 3;

// Request i is in range (March 2025, undelivered) when i % every == 0; of
// the rest, the even ones are delivered and the odd ones dated 2024.
std::string build(long long inRange, long long total) {
  const std::string file = (std::filesystem::temp_directory_path() / "purge-source.db").string();
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  const db::Dialect dialect(db::EngineKind::Sqlite);
  std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; ";
  for (const db::TableDef* table : {&qb40::tableOf<qb40::PAFRecord>(), &qb40::tableOf<qb40::PAFDRecord>()}) {
    for (const std::string& statement : db::createTableSql(*table, dialect)) sql += statement + "; ";
  }
  const long long every = total / inRange;
  sql += fmt::format(
      "BEGIN; INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA, F_PEDIDO) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
      "SELECT 'K' || i, '01', '01', printf('%08d', i), '4', 50, "
      "CASE WHEN i % {1} <> 0 AND i % 2 = 0 THEN 5 ELSE 0 END, "
      "CASE WHEN i % {1} = 0 THEN 20250301 + i % 28 ELSE 20240301 + i % 28 END FROM n; "
      "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {2}) "
      "SELECT 'K' || (i / 5), printf('%4d', 1 + i % 5), 'A' || (i % 97), 10, 0, 0 FROM n; COMMIT; ANALYZE;",
      total - 1, every, total * 5 - 1);
  execSql(handle, sql);
  sqlite3_close(handle);
  return file;
}

std::string copyOf(const std::string& source, const std::string& name) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  std::filesystem::copy_file(source, file);
  return file;
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ours(const std::string& source, long long expected) {
  const std::string file = copyOf(source, "purge-ours.db");
  db::setDatabaseUrl("sqlite:" + file);
  qb40::managers().PAF.open();
  velt1::GLO::CIAUSR.set("01");
  velt1::GLO::BODEGA.set("01");
  const auto start = Clock::now();
  const auto outcome = velt1::dispatch::purgeGeneral(velt1::makeDate(2025, 3, 1), velt1::makeDate(2025, 3, 31));
  const double took = seconds(start);
  qb40::managers().PAF.close();
  db::closeThreadConnection();
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM PAF", -1, &count, nullptr);
  sqlite3_step(count);
  const long long left = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(handle);
  if (outcome != velt1::dispatch::PurgeOutcome::Done || left != expected) {
    std::fprintf(stderr, "the purge left %lld requests, not %lld\n", left, expected);
  }
  return took;
}

// The same requests deleted by two prepared statements each, their keys
// known beforehand, in one transaction.
double bare(const std::string& source, long long total, long long inRange) {
  const std::string file = copyOf(source, "purge-bare.db");
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* items = nullptr;
  sqlite3_stmt* header = nullptr;
  sqlite3_prepare_v2(handle, "DELETE FROM PAFD WHERE CNSPAF = ?1", -1, &items, nullptr);
  sqlite3_prepare_v2(handle, "DELETE FROM PAF WHERE CNSPAF = ?1", -1, &header, nullptr);
  const long long every = total / inRange;
  const auto start = Clock::now();
  execSql(handle, "BEGIN IMMEDIATE");
  for (long long i = 0; i < total; i += every) {
    const std::string key = fmt::format("K{}", i);
    for (sqlite3_stmt* statement : {items, header}) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(statement);
      sqlite3_reset(statement);
    }
  }
  execSql(handle, "COMMIT");
  const double took = seconds(start);
  sqlite3_finalize(items);
  sqlite3_finalize(header);
  sqlite3_close(handle);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  const long long inRange = argc > 1 ? std::atoll(argv[1]) : 20'000;
  const long long total = argc > 2 ? std::atoll(argv[2]) : 200'000;
  const std::string source = build(inRange, total);
  std::vector<double> a, b;
  for (int i = 0; i < kRuns; ++i) {
    a.push_back(ours(source, total - inRange));
    b.push_back(bare(source, total, inRange));
  }
  const double o = median(a), r = median(b);
  std::printf("general purge of %lld undelivered requests of 5 items among %lld (SQLite), median of %d runs\n",
              inRange, total, kRuns);
  std::printf("  purge %8.3f s (bare DELETE statements %8.3f s, ratio %5.2f)\n", o, r, o / r);
  std::printf("goal: ratio to the bare statements within 2.00\n");
  return 0;
}
