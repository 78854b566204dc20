// Posting inventory transactions beside the engine's bare speed, on SQLite
// and on PostgreSQL: 1,000 transactions of 10 lines each, every one a header
// and its lines written through the table managers with the balances of each
// line recomputed by SALDOARTAB, one database transaction per posted
// transaction, into databases of 100,000 (and on SQLite also 1,000,000)
// lines of 10,000 items (on PostgreSQL in each of two warehouses, the second
// for a period that starts empty). The reference writes the same rows with
// bare prepared statements and upserts each line's balance, one transaction
// per posted transaction. Prints lines per second, p50 and p99 of a posting,
// the median of the first and the last hundred postings, the statements (and
// on PostgreSQL the round trips) per posting, and on PostgreSQL a period's
// first hundred postings beside the hundred after its thousandth, posted one
// at a time in turns, N concurrent posters on different items, each with its
// own connection, with the processor time a transaction took on the server
// and in the client, and eight on one item (checked for a lost update). The
// two sides run in turns, so that a busy moment of the machine falls on
// both.
//
//   posting_bench [sqlite|postgres [LINES]]   (both engines without an
//   argument; LINES held instead of the default sizes)
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "pg_bare.h"
#include "pg_bench_cluster.h"
#include "plain_posting.h"
#include "process_cpu.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/postgres_pipeline.h"
#include "platform/db/record_sql.h"
#include "platform/db/transaction.h"
#include "sqlite_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::bench::PgBare;
using velt1::bench::CpuClock;
using velt1::bench::serverProcess;
using velt1::qb40::MVIRecord;
using velt1::qb40::MVMRecord;

constexpr int kItems = 10'000;
constexpr int kTransactions = 1'000;
constexpr int kLinesPerTransaction = 10;
constexpr int kConcurrentTransactions = 200;  // per poster
constexpr int kTurn = 100;                    // postings a side posts before the other's turn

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

// The warehouse of the history and of the postings, and a second one given
// the same history, whose December stays empty until a period's first
// postings are measured in it.
const char* const kWarehouse = "01";
const char* const kFreshWarehouse = "02";

// Line l of transaction t of poster p among n, in December: items spread
// over the poster's own share of the catalogue.
void postedLine(MVMRecord& line, int t, int l, std::int32_t header, int p = 0, int n = 1,
                const char* warehouse = kWarehouse) {
  line = MVMRecord{};
  line.COMPANIA = "EMPRESA1";
  line.BODEGA = warehouse;
  line.ANO = "2024";
  line.MES = "12";
  line.CNSMVI = header;
  line.ARTICULO = "ART" + std::to_string((t * 7919 + l * 104729) % (kItems / n) * n + p);
  line.TRANS = "01";
  line.DB_CR = "DB";
  line.Q_MVMES = 1 + l;
  line.COSTO = 12;
  line.COSTO_TOTAL = line.Q_MVMES * line.COSTO;
  line.UND = "UND";
}

void postedHeader(MVIRecord& header, const char* warehouse = kWarehouse) {
  header = MVIRecord{};
  header.COMPANIA = "EMPRESA1";
  header.BODEGA = warehouse;
  header.ANO = "2024";
  header.MES = "12";
  header.TRANS = "01";
}

const char* const kBalancesOfHistory =
    "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) "
    "SELECT COMPANIA, BODEGA, ANO, MES, ARTICULO, 0, SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE "
    "-Q_MVMES END), 0, 12 FROM MVM GROUP BY COMPANIA, BODEGA, ANO, MES, ARTICULO";

// The bare balance upsert: the line's quantity added to its period's row.
const char* const kBareUpsert =
    "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO)"
    " VALUES ($1, $2, $3, $4, $5, 0, $6, 0, $7) ON CONFLICT (COMPANIA, BODEGA, ANO, MES, ARTICULO, SUC_CIA,"
    " AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO)"
    " DO UPDATE SET EXIST = SAI.EXIST + excluded.EXIST";

std::vector<velt1::db::Value> upsertValues(const MVMRecord& line) {
  return {line.COMPANIA.str(), line.BODEGA.str(), line.ANO.str(),       line.MES.str(),
          line.ARTICULO.str(), double(line.Q_MVMES), double(line.COSTO)};
}

// The middle value (the upper of the two middle ones); 0 for none.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// What one run of postings measured.
struct Run {
  double linesPerSecond = 0;
  std::vector<double> latencies;  // milliseconds, in posting order
  double statements = 0;          // per posting
  double roundTrips = 0;
  // Processor seconds of the whole run: the server's process of the
  // connection (PostgreSQL; negative when it could not be read) and the
  // posting thread.
  double serverCpu = 0;
  double clientCpu = 0;
  double percentile(double p) const {
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))];
  }
  // Median latency of a hundred postings from `first` on: the typical
  // posting at that fill of the period, which a single stall (a checkpoint,
  // the engine's background vacuum, a busy moment of the machine) does not
  // move as it moves a mean.
  double hundredFrom(std::size_t first) const {
    const std::size_t end = std::min(first + 100, latencies.size());
    if (first >= end) return 0;
    return medianOf({latencies.begin() + static_cast<std::ptrdiff_t>(first),
                     latencies.begin() + static_cast<std::ptrdiff_t>(end)});
  }
  // The last hundred postings over the first.
  double growth() const { return latencies.size() < 100 ? 0 : hundredFrom(latencies.size() - 100) / hundredFrom(0); }
};

// Processor time from here to finish() into run.
void finish(const CpuClock& cpu, Run& run) {
  run.serverCpu = cpu.server();
  run.clientCpu = cpu.client();
}

// Posts transaction t of poster p among n into the warehouse's December
// through the table managers and SALDOARTAB on `conn`; its milliseconds, or
// a negative value when it failed.
double postOne(velt1::db::Connection& conn, int t, int p = 0, int n = 1, const char* warehouse = kWarehouse) {
  const auto start = Clock::now();
  const bool posted = velt1::bench::postPlainTransaction(
      conn, kLinesPerTransaction, [&](MVIRecord& header) { postedHeader(header, warehouse); },
      [&](MVMRecord& line, int l, std::int32_t header) { postedLine(line, t, l, header, p, n, warehouse); });
  return posted ? seconds(start) * 1000 : -1;
}

// Posts `count` transactions (numbered from `first`) of poster p among n
// through the table managers and SALDOARTAB on this thread's connection;
// latencies in milliseconds.
bool postThroughLibrary(int count, int p, int n, Run& run, int first = 0) {
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) return false;
  const CpuClock cpu(serverProcess(*conn));
  const velt1::db::Traffic before = conn->traffic();
  for (int t = 0; t < count; ++t) {
    const double latency = postOne(*conn, first + t, p, n);
    if (latency < 0) return false;
    run.latencies.push_back(latency);
  }
  const velt1::db::Traffic after = conn->traffic();
  run.statements = double(after.statements - before.statements) / count;
  run.roundTrips = double(after.roundTrips - before.roundTrips) / count;
  finish(cpu, run);
  velt1::db::closeThreadConnection();
  return true;
}

// ---- SQLite, bare ----

// Posts `count` transactions (numbered from `first`) with bare prepared
// statements on a connection of its own.
void postBareSqlite(const std::string& file, int count, Run& run, int first = 0) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The library's own connection settings, so that only its work differs.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const auto& headers = velt1::qb40::tableOf<MVIRecord>();
  const auto& lines = velt1::qb40::tableOf<MVMRecord>();
  sqlite3_stmt* insertHeader = nullptr;
  sqlite3_stmt* insertLine = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, velt1::db::insertSql(headers, false).c_str(), -1, &insertHeader, nullptr);
  sqlite3_prepare_v2(db, velt1::db::insertSql(lines, false).c_str(), -1, &insertLine, nullptr);
  sqlite3_prepare_v2(db, kBareUpsert, -1, &upsert, nullptr);
  MVIRecord header;
  MVMRecord line;
  for (int t = 0; t < count; ++t) {
    const auto begun = Clock::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    postedHeader(header);
    velt1::bench::bindAll(insertHeader, velt1::db::insertValues(headers, &header, false));
    sqlite3_step(insertHeader);
    const auto number = static_cast<std::int32_t>(sqlite3_column_int64(insertHeader, 0));
    sqlite3_reset(insertHeader);
    for (int l = 0; l < kLinesPerTransaction; ++l) {
      postedLine(line, first + t, l, number);
      velt1::bench::bindAll(insertLine, velt1::db::insertValues(lines, &line, false));
      sqlite3_step(insertLine);
      sqlite3_reset(insertLine);
      velt1::bench::bindAll(upsert, upsertValues(line));
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    run.latencies.push_back(seconds(begun) * 1000);
  }
  run.statements = 3 + 2 * kLinesPerTransaction;
  sqlite3_finalize(insertHeader);
  sqlite3_finalize(insertLine);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

// ---- PostgreSQL, bare ----

// The bare side's statements prepared on its own connection; false when
// they could not be.
bool prepareAll(PgBare& bare) {
  return bare.prepare("header", velt1::db::insertSql(velt1::qb40::tableOf<MVIRecord>(), false)) &&
         bare.prepare("line", velt1::db::insertSql(velt1::qb40::tableOf<MVMRecord>(), false)) &&
         bare.prepare("upsert", kBareUpsert);
}

// Posts transaction t of poster p among n into the warehouse's December
// with bare statements prepared on `bare`, one round trip each; its
// milliseconds.
double postOneBare(PgBare& bare, int t, int p = 0, int n = 1, const char* warehouse = kWarehouse) {
  MVIRecord header;
  MVMRecord line;
  const auto begun = Clock::now();
  bare.exec("BEGIN");
  postedHeader(header, warehouse);
  const auto number = static_cast<std::int32_t>(
      bare.run("header", velt1::db::insertValues(velt1::qb40::tableOf<MVIRecord>(), &header, false)));
  for (int l = 0; l < kLinesPerTransaction; ++l) {
    postedLine(line, t, l, number, p, n, warehouse);
    bare.run("line", velt1::db::insertValues(velt1::qb40::tableOf<MVMRecord>(), &line, false));
    bare.run("upsert", upsertValues(line));
  }
  bare.exec("COMMIT");
  return seconds(begun) * 1000;
}

// Posts `count` transactions (numbered from `first`) of poster p among n
// with bare statements, one round trip each.
void postBarePg(const std::string& conninfo, int count, int p, int n, Run& run, int first = 0) {
  PgBare bare(conninfo);
  if (!prepareAll(bare)) return;
  const CpuClock cpu(PQbackendPID(bare.conn));
  for (int t = 0; t < count; ++t) run.latencies.push_back(postOneBare(bare, first + t, p, n));
  run.statements = run.roundTrips = 3 + 2 * kLinesPerTransaction;
  finish(cpu, run);
}

// Lines per second from the postings' own times (a connection's opening
// left out).
void rateOfLatencies(Run& run) {
  double milliseconds = 0;
  for (const double latency : run.latencies) milliseconds += latency;
  run.linesPerSecond = milliseconds > 0 ? run.latencies.size() * kLinesPerTransaction * 1000.0 / milliseconds : 0;
}

// Ours and the bare reference on one thread each, in turns of kTurn
// postings (the side that goes first alternating), so that a busy moment of
// a shared machine falls on both alike.
std::pair<Run, Run> oneThreadInTurns(const std::string& url, const std::function<void(int, Run&)>& bareTurn) {
  velt1::db::setDatabaseUrl(url);
  Run ours;
  Run bare;
  double statements = 0;
  double roundTrips = 0;
  for (int first = 0; first < kTransactions; first += kTurn) {
    const auto oursTurn = [&] {
      Run turn;
      if (!postThroughLibrary(kTurn, 0, 1, turn, first)) std::fprintf(stderr, "a posting failed\n");
      ours.latencies.insert(ours.latencies.end(), turn.latencies.begin(), turn.latencies.end());
      statements += turn.statements;
      roundTrips += turn.roundTrips;
    };
    if (first / kTurn % 2 == 0) {
      oursTurn();
      bareTurn(first, bare);
    } else {
      bareTurn(first, bare);
      oursTurn();
    }
  }
  ours.statements = statements / (kTransactions / kTurn);
  ours.roundTrips = roundTrips / (kTransactions / kTurn);
  rateOfLatencies(ours);
  rateOfLatencies(bare);
  return {ours, bare};
}

// The history's lines copied into the second warehouse.
std::string historyCopy() {
  const velt1::db::TableDef& table = velt1::qb40::tableOf<MVMRecord>();
  std::string columns;
  std::string values;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (static_cast<int>(i) == table.identity) continue;
    const std::string name(table.columns[i].sqlName);
    columns += (columns.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + (name == "BODEGA" ? "'" + std::string(kFreshWarehouse) + "'" : name);
  }
  return "INSERT INTO MVM (" + columns + ") SELECT " + values + " FROM MVM";
}

// A PostgreSQL schema of `lines` lines of history in each of the two
// warehouses, and their balances.
bool fillPostgres(const std::string& conninfo, int lines) {
  if (!velt1::bench::createTables(conninfo)) return false;
  PgBare bare(conninfo);
  if (!bare.prepare("line", velt1::db::insertSql(velt1::qb40::tableOf<MVMRecord>(), false))) return false;
  bare.exec("BEGIN");
  MVMRecord line;
  for (int i = 0; i < lines; ++i) {
    historyLine(line, i);
    bare.run("line", velt1::db::insertValues(velt1::qb40::tableOf<MVMRecord>(), &line, false));
  }
  bare.exec(historyCopy());
  bare.exec(kBalancesOfHistory);
  bare.exec("COMMIT");
  return bare.exec("ANALYZE");
}

// One side's postings into a period that fills from empty and into one that
// already holds its thousand.
struct Growth {
  std::vector<double> fresh;
  std::vector<double> filled;
  double ratio() const { return medianOf(filled) / medianOf(fresh); }
};

// The first hundred postings of an empty period (the second warehouse's
// December) and the hundred after the thousandth of the period the single
// poster filled, in the same seconds: one posting at a time, ours and bare
// alike, the four in rotation. One after the other they lay twenty seconds
// apart, in which a shared machine's load moved the median of a hundred up
// to twofold; in turns of ten, a turn's median still moved by half. Each
// side keeps one connection throughout, warmed by an uncounted posting into
// the filled period.
std::pair<Growth, Growth> growthInTurns(const std::string& conninfo) {
  constexpr int kWindow = 100;
  velt1::db::setDatabaseUrl(conninfo);
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  PgBare bare(conninfo);
  Growth ours;
  Growth plain;
  if (conn == nullptr || !prepareAll(bare)) return {ours, plain};
  if (postOne(*conn, kTransactions) < 0) std::fprintf(stderr, "a posting failed\n");
  postOneBare(bare, kTransactions);
  int next[4] = {0, kTransactions + 1, 0, kTransactions + 1};
  const auto turn = [&](int slot) {
    const char* warehouse = slot % 2 == 0 ? kFreshWarehouse : kWarehouse;
    const int number = next[slot]++;
    if (slot < 2) {
      const double latency = postOne(*conn, number, 0, 1, warehouse);
      if (latency < 0) std::fprintf(stderr, "a posting failed\n");
      (slot == 0 ? ours.fresh : ours.filled).push_back(latency);
    } else {
      (slot == 2 ? plain.fresh : plain.filled).push_back(postOneBare(bare, number, 0, 1, warehouse));
    }
  };
  for (int round = 0; round < kWindow; ++round) {
    for (int k = 0; k < 4; ++k) turn((k + round) % 4);
  }
  velt1::db::closeThreadConnection();
  return {ours, plain};
}

// What n posters at once measured: transactions per second, and the
// processor milliseconds a transaction took on the server (negative when
// unknown) and in the client.
struct Concurrent {
  double rate = 0;
  double serverMs = 0;
  double clientMs = 0;
};

// n posters, each on its own thread and connection, all started together.
Concurrent concurrentRun(int n, const std::function<void(int, Run&)>& poster) {
  std::vector<Run> runs(static_cast<std::size_t>(n));
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int p = 0; p < n; ++p) threads.emplace_back([&, p] { poster(p, runs[static_cast<std::size_t>(p)]); });
  for (std::thread& t : threads) t.join();
  const double elapsed = seconds(start);
  std::size_t done = 0;
  Concurrent measured;
  for (const Run& run : runs) {
    done += run.latencies.size();
    measured.serverMs = run.serverCpu < 0 || measured.serverMs < 0 ? -1 : measured.serverMs + run.serverCpu;
    measured.clientMs += run.clientCpu;
  }
  const double transactions = std::max<double>(1, static_cast<double>(done));
  measured.rate = static_cast<double>(done) / elapsed;
  if (measured.serverMs >= 0) measured.serverMs *= 1000 / transactions;
  measured.clientMs *= 1000 / transactions;
  return measured;
}

// A number from a query of one value, through a bare connection.
double valueOf(const std::string& conninfo, const char* sql) {
  PgBare bare(conninfo);
  PGresult* r = PQexec(bare.conn, sql);
  const double value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? std::atof(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  return value;
}

// Eight posters at once, every line on one item: its balance must equal its
// lines (a lost update would leave it short).
void sameItemCheck(const std::string& conninfo) {
  constexpr int kPosters = 8;
  constexpr int kEach = 50;
  concurrentRun(kPosters, [&](int, Run& run) {
    // One poster's share of a catalogue of kItems posters is item 0 alone.
    if (!postThroughLibrary(kEach, 0, kItems, run)) std::fprintf(stderr, "a posting failed\n");
  });
  const double balance = valueOf(
      conninfo, "SELECT EXIST FROM SAI WHERE BODEGA = '01' AND ARTICULO = 'ART0' AND ANO = '2024' AND MES = '12'");
  const double lines = valueOf(conninfo,
                               "SELECT SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE -Q_MVMES END) FROM MVM"
                               " WHERE BODEGA = '01' AND ARTICULO = 'ART0' AND ANO = '2024' AND MES = '12'");
  std::printf("  %d posters on one item, %d transactions each: balance %.0f, its lines %.0f: %s\n", kPosters, kEach,
              balance, lines, balance == lines ? "equal" : "LOST UPDATE");
}

void printHeading() {
  std::printf("  %-10s %-6s %10s %9s %9s %11s %11s %7s %7s\n", "lines held", "side", "lines/s", "p50 ms",
              "p99 ms", "first100 ms", "last100 ms", "stmts", "trips");
}

void printRun(int lines, const char* side, const Run& run) {
  std::printf("  %-10d %-6s %10.0f %9.2f %9.2f %11.2f %11.2f %7.1f %7.1f\n", lines, side, run.linesPerSecond,
              run.percentile(0.5), run.percentile(0.99), run.hundredFrom(0),
              run.hundredFrom(run.latencies.size() - 100), run.statements, run.roundTrips);
}

void printRatios(const Run& ours, const Run& bare) {
  std::printf("  ratio ours/bare: rate %.2f, p99/p50 ours %.2f (bare %.2f), last100/first100 in sequence ours %.2f"
              " (bare %.2f), round trips %.2f\n",
              ours.linesPerSecond / bare.linesPerSecond, ours.percentile(0.99) / ours.percentile(0.5),
              bare.percentile(0.99) / bare.percentile(0.5), ours.growth(), bare.growth(),
              bare.roundTrips > 0 ? ours.roundTrips / bare.roundTrips : 0.0);
}

// Reads the file through once, so neither side pays for a cold cache.
void warm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
  }
}

void benchSqlite(const std::vector<int>& sizes) {
  std::printf("Posting %d transactions of %d lines with their balances, SQLite\n", kTransactions,
              kLinesPerTransaction);
  printHeading();
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-posting.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return;
  for (const int lines : sizes) {
    const std::string file = velt1::bench::writeLinesDatabase(
        folder + "/posting.db", velt1::qb40::allTables(), lines, historyLine, kBalancesOfHistory);
    warm(file);
    const auto [ours, bare] = oneThreadInTurns(
        "sqlite:" + file, [&](int first, Run& run) { postBareSqlite(file, kTurn, run, first); });
    printRun(lines, "ours", ours);
    printRun(lines, "bare", bare);
    printRatios(ours, bare);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  std::filesystem::remove_all(folder);
}

void benchPostgres(int lines) {
  std::printf("Posting %d transactions of %d lines with their balances, PostgreSQL\n", kTransactions,
              kLinesPerTransaction);
  const velt1::bench::PgBenchCluster cluster;
  if (!cluster.available()) return;
  const int kLines = lines;
  printHeading();
  if (!fillPostgres(cluster.conninfo(), kLines)) return;
  const auto [ours, bare] = oneThreadInTurns(cluster.conninfo(), [&](int first, Run& run) {
    postBarePg(cluster.conninfo(), kTurn, 0, 1, run, first);
  });
  printRun(kLines, "ours", ours);
  printRun(kLines, "bare", bare);
  printRatios(ours, bare);
  const auto [oursGrowth, bareGrowth] = growthInTurns(cluster.conninfo());
  std::printf("  a period's hundred postings after its thousandth against its first hundred, one at a time in"
              " turns: ours %.2f / %.2f ms = %.2f (bare %.2f / %.2f ms = %.2f)\n",
              medianOf(oursGrowth.filled), medianOf(oursGrowth.fresh), oursGrowth.ratio(), medianOf(bareGrowth.filled),
              medianOf(bareGrowth.fresh), bareGrowth.ratio());

  std::printf("  concurrent posters on different items, %d transactions each, medians of 3 runs;"
              " processor ms a transaction, server + client\n",
              kConcurrentTransactions);
  std::printf("  %-8s %12s %12s %8s %14s %13s %13s\n", "posters", "ours tx/s", "bare tx/s", "ratio",
              "ours vs 1 poster", "ours cpu", "bare cpu");
  double single = 0;
  // Three runs of each side in turns (ours first, then bare first, …); the
  // medians.
  constexpr int kRounds = 3;
  const auto median = [](const std::vector<Concurrent>& runs, double Concurrent::*figure) {
    std::vector<double> values;
    for (const Concurrent& run : runs) values.push_back(run.*figure);
    return medianOf(std::move(values));
  };
  const auto cpu = [&](const std::vector<Concurrent>& runs) {
    const double server = median(runs, &Concurrent::serverMs);
    const double client = median(runs, &Concurrent::clientMs);
    char text[32];
    if (server < 0) std::snprintf(text, sizeof text, "? + %.2f", client);
    else std::snprintf(text, sizeof text, "%.2f + %.2f", server, client);
    return std::string(text);
  };
  for (const int n : {1, 2, 4, 8}) {
    std::vector<Concurrent> oursRuns;
    std::vector<Concurrent> bareRuns;
    for (int round = 0; round < kRounds; ++round) {
      const auto oursRound = [&] {
        oursRuns.push_back(concurrentRun(n, [&](int p, Run& run) {
          if (!postThroughLibrary(kConcurrentTransactions, p, n, run)) std::fprintf(stderr, "a posting failed\n");
        }));
      };
      const auto bareRound = [&] {
        bareRuns.push_back(concurrentRun(n, [&](int p, Run& run) {
          postBarePg(cluster.conninfo(), kConcurrentTransactions, p, n, run);
        }));
      };
      if (round % 2 == 0) {
        oursRound();
        bareRound();
      } else {
        bareRound();
        oursRound();
      }
    }
    const double oursRate = median(oursRuns, &Concurrent::rate);
    const double bareRate = median(bareRuns, &Concurrent::rate);
    if (n == 1) single = oursRate;
    std::printf("  %-8d %12.0f %12.0f %8.2f %14.2f %13s %13s\n", n, oursRate, bareRate, oursRate / bareRate,
                oursRate / single, cpu(oursRuns).c_str(), cpu(bareRuns).c_str());
  }
  sameItemCheck(cluster.conninfo());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string only = argc > 1 ? argv[1] : "";
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
  const int lines = argc > 2 ? std::atoi(argv[2]) : 0;
  if (only.empty() || only == "sqlite") {
    benchSqlite(lines > 0 ? std::vector<int>{lines} : std::vector<int>{100'000, 1'000'000});
  }
  if (only.empty() || only == "postgres") benchPostgres(lines > 0 ? lines : 100'000);
  return 0;
}
