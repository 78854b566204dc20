// Posting inventory transactions beside the engine's bare insert rate, on
// SQLite: 1,000 transactions of 10 lines each, every one a header and its
// lines written through the table managers with the balances of each line
// recomputed by SALDOARTAB, one database transaction per posted transaction,
// into databases of 100,000 and of 1,000,000 lines of 10,000 items. The
// reference inserts the same rows with one bare prepared statement per
// table, one transaction per posted transaction. Prints lines per second,
// the reference, their ratio, and how both change with the database's size.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "components/qb40/globals.h"
#include "sqlite_bench.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"
#include "platform/db/transaction.h"

namespace {

using velt1::bench::bindAll;

using Clock = std::chrono::steady_clock;
using velt1::qb40::MVIRecord;
using velt1::qb40::MVMRecord;

constexpr int kItems = 10'000;
constexpr int kTransactions = 1'000;
constexpr int kLinesPerTransaction = 10;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Line i of the history: items in turn over the first eleven months of
// 2024, one in four an exit.
void historyLine(MVMRecord& line, int i) {
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = "01";
  line.ANO = "2024";
  line.MES = two(1 + (i / kItems) % 11);
  line.CNSMVI = 1 + i / kLinesPerTransaction;
  line.ARTICULO = "ART" + std::to_string(i % kItems);
  const bool exit = i % 4 == 3;
  line.TRANS = exit ? "02" : "01";
  line.DB_CR = exit ? "CR" : "DB";
  line.Q_MVMES = 1 + i % 7;
  line.COSTO = 10 + i % 5;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.UND = "UND";
}

// Line l of posted transaction t, in December, on items spread over the
// whole catalogue.
void postedLine(MVMRecord& line, int t, int l, std::int32_t header) {
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = "01";
  line.ANO = "2024";
  line.MES = "12";
  line.CNSMVI = header;
  line.ARTICULO = "ART" + std::to_string((t * 7919 + l * 104729) % kItems);
  line.TRANS = "01";
  line.DB_CR = "DB";
  line.Q_MVMES = 1 + l;
  line.COSTO = 12;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.UND = "UND";
}

void postedHeader(MVIRecord& header) {
  header = MVIRecord{};
  header.COMPANIA = "EMPRESA1";
  header.BODEGA = "01";
  header.ANO = "2024";
  header.MES = "12";
  header.TRANS = "01";
}

// A database with `lines` lines of history and their balances: one row per
// item and month.
std::string makeDatabase(int lines) {
  return velt1::bench::writeLinesDatabase(
      "velt1-bench-posting.db", velt1::qb40::allTables(), lines, historyLine,
      "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) "
      "SELECT COMPANIA, BODEGA, ANO, MES, ARTICULO, 0, SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE "
      "-Q_MVMES END), 0, 12 FROM MVM GROUP BY COMPANIA, BODEGA, ANO, MES, ARTICULO");
}

// Lines per second posted through the table managers and SALDOARTAB.
double postedLinesPerSecond(const std::string& file) {
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
  velt1::qb40::Managers& access = velt1::qb40::managers();
  velt1::qb40::Buffers& b = velt1::qb40::buffers();
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  velt1::drom::TraQueue tra;
  velt1::drom::TrcQueue trc;
  velt1::drom::SaiQueue sai;
  velt1::drom::MvmQueue mvm;
  const auto start = Clock::now();
  for (int t = 0; t < kTransactions; ++t) {
    velt1::db::Transaction work(*conn, {"MVI", "MVM", "SAI"}, std::chrono::seconds(1));
    postedHeader(b.MVI);
    if (!work.active() || access.MVI.insert() != velt1::Level::Benign) {
      std::fprintf(stderr, "the header could not be written\n");
      return 0;
    }
    for (int l = 0; l < kLinesPerTransaction; ++l) {
      postedLine(b.MVM, t, l, b.MVI.CNSMVI);
      velt1::drom::stockQueryGroup().clear();
      if (access.MVM.insert() != velt1::Level::Benign ||
          velt1::drom::SALDOARTAB(1, velt1::drom::stockQueryGroup(), tra, trc, sai, mvm, 0, "01", "2024", "12") !=
              velt1::Level::Benign) {
        std::fprintf(stderr, "a line could not be posted\n");
        return 0;
      }
    }
    work.commit();
  }
  const double elapsed = seconds(start);
  velt1::db::closeThreadConnection();
  return kTransactions * kLinesPerTransaction / elapsed;
}

// Lines per second of the same rows inserted by bare prepared statements.
double bareLinesPerSecond(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The library's own connection settings, so that only its work differs.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const auto& headers = velt1::qb40::tableOf<MVIRecord>();
  const auto& lines = velt1::qb40::tableOf<MVMRecord>();
  sqlite3_stmt* insertHeader = nullptr;
  sqlite3_stmt* insertLine = nullptr;
  sqlite3_prepare_v2(db, velt1::db::insertSql(headers, false).c_str(), -1, &insertHeader, nullptr);
  sqlite3_prepare_v2(db, velt1::db::insertSql(lines, false).c_str(), -1, &insertLine, nullptr);
  MVIRecord header;
  MVMRecord line;
  const auto start = Clock::now();
  for (int t = 0; t < kTransactions; ++t) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    postedHeader(header);
    bindAll(insertHeader, velt1::db::insertValues(headers, &header, false));
    sqlite3_step(insertHeader);
    sqlite3_reset(insertHeader);
    const auto number = static_cast<std::int32_t>(sqlite3_last_insert_rowid(db));
    for (int l = 0; l < kLinesPerTransaction; ++l) {
      postedLine(line, t, l, number);
      bindAll(insertLine, velt1::db::insertValues(lines, &line, false));
      sqlite3_step(insertLine);
      sqlite3_reset(insertLine);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double elapsed = seconds(start);
  sqlite3_finalize(insertHeader);
  sqlite3_finalize(insertLine);
  sqlite3_close(db);
  return kTransactions * kLinesPerTransaction / elapsed;
}

}  // namespace

int main() {
  std::printf("Posting %d transactions of %d lines with their balances, SQLite\n", kTransactions,
              kLinesPerTransaction);
  std::printf("  %-12s %16s %16s %8s\n", "lines held", "posted lines/s", "bare inserts/s", "ratio");
  double firstOurs = 0;
  double firstBare = 0;
  for (const int lines : {100'000, 1'000'000}) {
    const std::string file = makeDatabase(lines);
    const double ours = postedLinesPerSecond(file);
    const double bare = bareLinesPerSecond(file);
    std::printf("  %-12d %16.0f %16.0f %8.2f\n", lines, ours, bare, bare / ours);
    if (firstOurs == 0) {
      firstOurs = ours;
      firstBare = bare;
    } else {
      std::printf("  from 100,000 to 1,000,000 lines held: posting x%.2f, bare inserts x%.2f\n", ours / firstOurs,
                  bare / firstBare);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  return 0;
}
