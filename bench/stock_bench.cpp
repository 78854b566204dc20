// SALDOARTAB beside the engine's bare speed, on SQLite: the recomputation
// of one balance combination (its earlier balance, its lines summed per
// period, its stored periods and the upsert of its rows, in one
// transaction) inside tables of 100,000 and of 1,000,000 lines of many
// combinations, beside the bare prepared query that sums the same
// combination's lines per period. Prints each figure, its reference and
// their ratio, and how both grow with the table (the index walk of one
// combination deepens a little; no line of another combination is read).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "components/drom/balance_store.h"
#include "components/qb40/globals.h"
#include "sqlite_bench.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"

namespace {

using velt1::bench::bindAll;

using Clock = std::chrono::steady_clock;
using velt1::qb40::MVMRecord;

constexpr int kLocations = 5;
constexpr int kCalls = 300;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Line i of a table of `lines`: combinations of an item and a location, each
// with some twenty lines over the twelve months of 2024, one in four an exit.
void fillLine(MVMRecord& line, int i, int lines) {
  const int combinations = std::max(1, lines / 20);
  const int combination = i % combinations;
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = "01";
  line.ANO = "2024";
  line.MES = two(1 + (i / combinations) % 12);
  line.CNSMVI = 1 + i / 10;
  line.ARTICULO = "ART" + std::to_string(combination / kLocations);
  line.UBICACION = "U" + std::to_string(combination % kLocations);
  const bool exit = i % 4 == 3;
  line.TRANS = exit ? "02" : "01";
  line.DB_CR = exit ? "CR" : "DB";
  line.Q_MVMES = 1 + i % 7;
  line.COSTO = 10 + i % 5;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.UND = "UND";
}

// A database of `lines` lines in the declared tables with their indexes.
std::string makeDatabase(const char* name, int lines) {
  return velt1::bench::writeLinesDatabase(
      name, {&velt1::qb40::tableOf<MVMRecord>(), &velt1::qb40::tableOf<velt1::qb40::SAIRecord>()}, lines,
      [lines](MVMRecord& line, int i) { fillLine(line, i, lines); });
}

// Microseconds per SALDOARTAB call (kind 1, empty queues) for the
// combination of the table's first line, the call recomputing all of 2024.
double saldoartabMicros(const std::string& file, int lines) {
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::drom::TraQueue tra;
  velt1::drom::TrcQueue trc;
  velt1::drom::SaiQueue sai;
  velt1::drom::MvmQueue mvm;
  MVMRecord& line = velt1::qb40::buffers().MVM;
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (int call = 0; call < kCalls; ++call) {
      fillLine(line, 0, lines);
      velt1::drom::stockQueryGroup().clear();
      if (velt1::drom::SALDOARTAB(1, velt1::drom::stockQueryGroup(), tra, trc, sai, mvm, 0, "01", "2024", "01") !=
          velt1::Level::Benign) {
        std::fprintf(stderr, "SALDOARTAB failed\n");
        return 0;
      }
    }
    best = std::min(best, seconds(start) / kCalls * 1e6);
  }
  velt1::db::closeThreadConnection();
  return best;
}

// Microseconds per run of the same per-period sum of that combination's
// lines, prepared once and stepped through by bare sqlite3.
double bareMicros(const std::string& file, int lines) {
  MVMRecord line;
  fillLine(line, 0, lines);
  const velt1::drom::detail::Combination comb{"EMPRESA1", "01", line.ARTICULO, "", "", "", line.UBICACION,
                                              "",         "",   "",            "", ""};
  const auto st = velt1::drom::detail::movesStatement(comb, {"2024", "01"}, false);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, st.text.c_str(), -1, &query, nullptr);
  bindAll(query, st.params);
  double best = 1e9;
  int periods = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (int call = 0; call < kCalls; ++call) {
      periods = 0;
      while (sqlite3_step(query) == SQLITE_ROW) ++periods;
      sqlite3_reset(query);
    }
    best = std::min(best, seconds(start) / kCalls * 1e6);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  if (periods != 12) std::fprintf(stderr, "the combination has %d periods, not 12\n", periods);
  return best;
}

}  // namespace

int main() {
  std::printf("SALDOARTAB on one combination (12 periods), SQLite\n");
  std::printf("  %-12s %16s %16s %8s\n", "lines", "SALDOARTAB us", "bare query us", "ratio");
  double firstOurs = 0;
  double firstBare = 0;
  for (const int lines : {100'000, 1'000'000}) {
    const std::string file = makeDatabase("velt1-bench-stock.db", lines);
    const double ours = saldoartabMicros(file, lines);
    const double bare = bareMicros(file, lines);
    std::printf("  %-12d %16.1f %16.1f %8.2f\n", lines, ours, bare, ours / bare);
    if (firstOurs == 0) {
      firstOurs = ours;
      firstBare = bare;
    } else {
      std::printf("  growth from 100,000 to 1,000,000 lines: SALDOARTAB x%.2f, bare query x%.2f\n",
                  ours / firstOurs, bare / firstBare);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  return 0;
}
