// Posting exit requests beside the plain and the bare posting of the same
// lines, on SQLite and on PostgreSQL: 200 requests of 25 items each posted
// by FNMOVPAF (one transaction per request: the request and its items read
// and updated, a header, a line per item read back, each line's balances
// recomputed) into a warehouse of 1,000,000 lines of 10,000 items. The plain
// posting writes the same header and lines through the table managers and
// recomputes each line's balances by SALDOARTAB, one transaction per
// request, as posting_bench's ours does, into a warehouse holding the same
// history. The bare side writes them with bare prepared statements and
// upserts each line's balance, as posting_bench's bare side does. Each side
// posts in a warehouse of its own, so that its exits leave the others'
// stock as it was; the three post in turns of 20 requests (the side that
// goes first rotating), so a busy moment of the machine falls on all alike.
// Prints lines per second of the three, ours over the plain and over the
// bare posting, and ours over the first and the last half of the requests
// (flat when the size does not weigh on a posting).
//
//   request_posting_bench [sqlite|postgres [LINES]]
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/qb40/globals.h"
#include "components/qb40/log_table.h"
#include "components/qb40/managers.h"
#include "dispatch/FNMOVPAF.h"
#include "frame/library_globals.h"
#include "pg_bare.h"
#include "pg_bench_cluster.h"
#include "plain_posting.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/postgres_pipeline.h"
#include "platform/db/record_sql.h"
#include "platform/db/transaction.h"
#include "sqlite_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using velt1::bench::PgBare;
using velt1::qb40::MVIRecord;
using velt1::qb40::MVMRecord;

constexpr int kItems = 10'000;
constexpr int kRequests = 200;
constexpr int kItemsPerRequest = 25;
constexpr int kRequestsPerTurn = 20;
// The bare and the plain side each post in a warehouse of their own.
constexpr const char* kBareWarehouse = "02";
constexpr const char* kPlainWarehouse = "03";

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string article(int r, int i) { return "ART" + std::to_string((r * 7919 + i * 397) % kItems); }
std::string requestKey(int r) { return "01#B#01#" + std::to_string(r); }

// The history of our warehouse: items in turn over the first eleven months
// of 2024, every fourth round of the items an exit (so every item holds
// stock and every request posts all its items). The plain side's warehouse
// gets a copy,
// and both the balances of each item's months.
std::string historySql(bool sqlite, int lines) {
  const std::string month = sqlite ? "printf('%02d', 1 + (i / 10000) % 11)" : "lpad((1 + (i / 10000) % 11)::text, 2, '0')";
  const std::string rows = sqlite ? fmt::format("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s "
                                                "WHERE i < {}) ", lines - 1)
                                  : std::string();
  const std::string from = sqlite ? "FROM s" : fmt::format("FROM generate_series(0, {}) AS s(i)", lines - 1);
  return rows + "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, TRANS, DB_CR, Q_MVMES, COSTO, "
                "COSTO_TOTAL, UND) SELECT '01', '01', '2024', " + month + ", 1 + i / 10, 'ART' || (i % 10000), "
                "CASE WHEN i / 10000 % 4 = 3 THEN 'SD' ELSE 'EN' END, CASE WHEN i / 10000 % 4 = 3 THEN 'CR' ELSE 'DB' END, "
                "1 + i % 7, 10 + i % 5, (1 + i % 7) * (10 + i % 5), 'UND' " + from;
}

const std::string kPlainHistory = std::string("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, TRANS, "
                                              "DB_CR, Q_MVMES, COSTO, COSTO_TOTAL, UND) SELECT COMPANIA, '") +
                                  kPlainWarehouse + "', ANO, MES, CNSMVI, ARTICULO, TRANS, DB_CR, Q_MVMES, COSTO, "
                                                    "COSTO_TOTAL, UND FROM MVM WHERE BODEGA = '01'";

const char* const kBalances =
    "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, Q_INICIALR, EXIST_R, COSTO_I, COSTO) "
    "SELECT COMPANIA, BODEGA, ANO, MES, ARTICULO, 0, SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE -Q_MVMES END), 0, "
    "SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE -Q_MVMES END), 12, 12 FROM MVM GROUP BY COMPANIA, BODEGA, ANO, "
    "MES, ARTICULO";

bool run(velt1::db::Connection& conn, const std::string& sql) {
  const velt1::db::DbError error = conn.execute(sql);
  if (!error.ok()) std::fprintf(stderr, "%s\n%s\n", error.text.c_str(), sql.substr(0, 200).c_str());
  return error.ok();
}

// The database: history, balances, masters and the requests to post.
bool fill(bool sqlite, int lines) {
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  if (conn == nullptr) return false;
  velt1::db::upgradeSchema(*conn, velt1::qb40::allTables());
  if (!run(*conn, historySql(sqlite, lines)) || !run(*conn, kPlainHistory) || !run(*conn, kBalances)) return false;
  run(*conn, "INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES ('01', 'SD', "
             "'Despacho', '02', '20', 'CR')");
  run(*conn, "INSERT INTO VSS (BODEGA, TRANSDESPACHO, TRANSDEVOLUCION, IMPRIMIRCOMPROBANTE) VALUES ('01', 'SD', "
             "'SR', '0')");
  run(*conn, "INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('01', '01', 'Central')");
  velt1::db::Transaction work(*conn, {"ART", "PAF", "PAFD"}, std::chrono::seconds(30));
  for (int a = 0; a < kItems; a += 500) {
    std::string values;
    for (int i = a; i < a + 500; ++i) {
      values += fmt::format("{}('01', '01', 'ART{}', 'Articulo {}', 'UND')", i == a ? "" : ", ", i, i);
    }
    run(*conn, "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES " + values);
  }
  for (int r = 0; r < kRequests; ++r) {
    run(*conn, fmt::format("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, COD_ENTREGA, TRAMITE, Q_T_PEDIDA, "
                           "IDNAVEGACION) VALUES ('{}', '01', '01', '{:08}', '900', '1', {}, 'NAV')",
                           requestKey(r), r, kItemsPerRequest));
    std::string values;
    for (int i = 0; i < kItemsPerRequest; ++i) {
      values += fmt::format("{}('{}', '{:04}', '{}', 1, 1, 'UND')", i == 0 ? "" : ", ", requestKey(r), i + 1,
                            article(r, i));
    }
    run(*conn, "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_P, UNDCIAL) VALUES " + values);
  }
  if (!work.commit().ok()) return false;
  velt1::db::refreshStatistics(*conn, velt1::qb40::allTables());
  return true;
}

// What one side measured: the seconds and the lines posted of each
// request, in request order, and the statements and round trips it sent.
struct Side {
  std::vector<double> took;
  std::vector<int> posted;
  double statements = 0;
  double roundTrips = 0;
};

// Lines per second of the side's requests from `from` to `to`.
double rateOf(const Side& side, int from, int to) {
  double seconds = 0;
  double lines = 0;
  for (int r = from; r < to; ++r) {
    seconds += side.took[static_cast<std::size_t>(r)];
    lines += side.posted[static_cast<std::size_t>(r)];
  }
  return lines / seconds;
}

// The lines our posting wrote of each request: a refused item writes none.
std::vector<int> oursPosted(velt1::db::Connection& conn) {
  std::vector<int> posted(kRequests, 0);
  auto rows = conn.query("SELECT CNSPAF, COUNT(*) FROM MVM WHERE BODEGA = '01' AND ANO = '2024' AND MES = '12' "
                         "GROUP BY CNSPAF");
  while (rows->next()) {
    const std::string key = rows->text(0);
    const std::size_t last = key.rfind('#');
    if (last != std::string::npos) posted[std::stoul(key.substr(last + 1))] = int(rows->integer(1));
  }
  return posted;
}

// Our posting of one request, in seconds.
double oursRequest(int r) {
  velt1::qb40::Buffers& b = velt1::qb40::buffers();
  const auto start = Clock::now();
  b.PAF.CNSPAF = requestKey(r);
  velt1::qb40::managers().PAF.tryFetch("PAFLLAVE0");
  velt1::dispatch::RequestPostingGroup group;
  group.ANO = "2024";
  group.MES = "12";
  group.TIPO = 1;
  group.F_TRANS = velt1::makeDate(2024, 12, 1);
  group.LOTE = "SOLSALIDA";
  group.PROGRAMA = "Velt1:WinPAFD";
  if (velt1::dispatch::FNMOVPAF(group) != velt1::dispatch::PostingResult::Posted) {
    std::fprintf(stderr, "request %d was not posted\n", r);
  }
  return seconds(start);
}

// The header and a line of the plain and the bare side: an exit of one
// unit at the cost our posting finds, in the side's warehouse.
void sideHeader(MVIRecord& header, const char* warehouse) {
  header = MVIRecord{};
  header.COMPANIA = "01";
  header.BODEGA = warehouse;
  header.ANO = "2024";
  header.MES = "12";
  header.TRANS = "SD";
}

void sideLine(MVMRecord& line, const char* warehouse, const std::string& item, std::int32_t number) {
  line = MVMRecord{};
  line.COMPANIA = "01";
  line.BODEGA = warehouse;
  line.ANO = "2024";
  line.MES = "12";
  line.CNSMVI = number;
  line.TRANS = "SD";
  line.DB_CR = "CR";
  line.ARTICULO = item;
  line.Q_MVMES = 1;
  line.COSTO = 12;
  line.COSTO_TOTAL = 12;
  line.UND = "UND";
}

// The plain posting of request r's lines, in seconds.
double plainRequest(velt1::db::Connection& conn, int r) {
  const auto start = Clock::now();
  const bool posted = velt1::bench::postPlainTransaction(
      conn, kItemsPerRequest, [](MVIRecord& header) { sideHeader(header, kPlainWarehouse); },
      [&](MVMRecord& line, int i, std::int32_t number) { sideLine(line, kPlainWarehouse, article(r, i), number); });
  if (!posted) std::fprintf(stderr, "the plain posting of request %d failed\n", r);
  return seconds(start);
}

// The three sides in turns, the side that goes first rotating; `bare(r)`
// posts request r's bare lines and answers its seconds.
void inTurns(bool sqlite, const std::function<double(int)>& bare, Side& ours, Side& plain, Side& bareSide) {
  velt1::db::DbError error;
  velt1::db::Connection* conn = velt1::db::threadConnection(error);
  const auto measured = [&](Side& side, int from, const std::function<double(int)>& request) {
    const velt1::db::Traffic before = conn->traffic();
    for (int r = from; r < from + kRequestsPerTurn; ++r) side.took.push_back(request(r));
    const velt1::db::Traffic after = conn->traffic();
    side.statements += double(after.statements - before.statements);
    side.roundTrips += double(after.roundTrips - before.roundTrips);
  };
  const std::function<void(int)> turns[] = {
      [&](int from) { measured(ours, from, oursRequest); },
      [&](int from) { measured(plain, from, [&](int r) { return plainRequest(*conn, r); }); },
      [&](int from) {
        for (int r = from; r < from + kRequestsPerTurn; ++r) bareSide.took.push_back(bare(r));
      }};
  for (int from = 0, turn = 0; from < kRequests; from += kRequestsPerTurn, ++turn) {
    for (int s = 0; s < 3; ++s) turns[(turn + s) % 3](from);
  }
  ours.posted = oursPosted(*conn);
  plain.posted = bareSide.posted = std::vector<int>(kRequests, kItemsPerRequest);
  for (Side* side : {&ours, &plain}) {
    double lines = 0;
    for (const int n : side->posted) lines += n;
    side->statements /= lines;
    side->roundTrips /= lines;
  }
  // Its begin, header and commit, and two statements a line.
  bareSide.statements = 2 + 3.0 / kItemsPerRequest;
  bareSide.roundTrips = sqlite ? 0 : bareSide.statements;
}

const char* const kBareUpsert =
    "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO)"
    " VALUES ($1, $2, $3, $4, $5, 0, $6, 0, $7) ON CONFLICT (COMPANIA, BODEGA, ANO, MES, ARTICULO, SUC_CIA,"
    " AREA, SECCION, UBICACION, DPTO, CCOSTO, GRUPO, SUBGRUPO, LOTENROINTERNO)"
    " DO UPDATE SET EXIST = SAI.EXIST - excluded.EXIST";

std::vector<velt1::db::Value> upsertValues(const MVMRecord& line) {
  return {line.COMPANIA.str(), line.BODEGA.str(), line.ANO.str(), line.MES.str(), line.ARTICULO.str(),
          double(line.Q_MVMES), double(line.COSTO)};
}

class BareSqlite {
 public:
  explicit BareSqlite(const std::string& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, velt1::db::insertSql(headers_, false).c_str(), -1, &insertHeader_, nullptr);
    sqlite3_prepare_v2(db_, velt1::db::insertSql(lines_, false).c_str(), -1, &insertLine_, nullptr);
    sqlite3_prepare_v2(db_, kBareUpsert, -1, &upsert_, nullptr);
  }
  ~BareSqlite() {
    sqlite3_finalize(insertHeader_);
    sqlite3_finalize(insertLine_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  BareSqlite(const BareSqlite&) = delete;
  BareSqlite& operator=(const BareSqlite&) = delete;

  double post(int r) {
    MVIRecord header;
    MVMRecord line;
    const auto start = Clock::now();
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sideHeader(header, kBareWarehouse);
    velt1::bench::bindAll(insertHeader_, velt1::db::insertValues(headers_, &header, false));
    sqlite3_step(insertHeader_);
    const auto number = static_cast<std::int32_t>(sqlite3_column_int64(insertHeader_, 0));
    sqlite3_reset(insertHeader_);
    for (int i = 0; i < kItemsPerRequest; ++i) {
      sideLine(line, kBareWarehouse, article(r + kRequests, i), number);
      velt1::bench::bindAll(insertLine_, velt1::db::insertValues(lines_, &line, false));
      sqlite3_step(insertLine_);
      sqlite3_reset(insertLine_);
      velt1::bench::bindAll(upsert_, upsertValues(line));
      sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return seconds(start);
  }

 private:
  const velt1::db::TableDef& headers_ = velt1::qb40::tableOf<MVIRecord>();
  const velt1::db::TableDef& lines_ = velt1::qb40::tableOf<MVMRecord>();
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertHeader_ = nullptr;
  sqlite3_stmt* insertLine_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// The bare side's statements prepared on its own connection; false when
// they could not be.
bool prepareBare(PgBare& bare) {
  return bare.prepare("header", velt1::db::insertSql(velt1::qb40::tableOf<MVIRecord>(), false)) &&
         bare.prepare("line", velt1::db::insertSql(velt1::qb40::tableOf<MVMRecord>(), false)) &&
         bare.prepare("upsert", kBareUpsert);
}

double barePostgres(PgBare& bare, int r) {
  const auto& headers = velt1::qb40::tableOf<MVIRecord>();
  const auto& lines = velt1::qb40::tableOf<MVMRecord>();
  MVIRecord header;
  MVMRecord line;
  const auto start = Clock::now();
  bare.exec("BEGIN");
  sideHeader(header, kBareWarehouse);
  const auto number = static_cast<std::int32_t>(bare.run("header", velt1::db::insertValues(headers, &header, false)));
  for (int i = 0; i < kItemsPerRequest; ++i) {
    sideLine(line, kBareWarehouse, article(r + kRequests, i), number);
    bare.run("line", velt1::db::insertValues(lines, &line, false));
    bare.run("upsert", upsertValues(line));
  }
  bare.exec("COMMIT");
  return seconds(start);
}

// Posts the three sides in turns and prints their figures.
void measure(bool sqlite, int lines, const std::function<double(int)>& bare) {
  Side ours;
  Side plain;
  Side bareSide;
  inTurns(sqlite, bare, ours, plain, bareSide);
  int posted = 0;
  for (const int n : ours.posted) posted += n;
  std::printf("%s, %d lines held in each posting side's warehouse; ours posted %d of %d lines\n",
              sqlite ? "SQLite" : "PostgreSQL", lines, posted, kRequests * kItemsPerRequest);
  std::printf("  %-6s %9s %11s %10s %11s %11s\n", "side", "lines/s", "first half", "last half", "stmts/line",
              "trips/line");
  const std::pair<const char*, const Side*> sides[] = {{"ours", &ours}, {"plain", &plain}, {"bare", &bareSide}};
  for (const auto& [name, side] : sides) {
    std::printf("  %-6s %9.0f %11.0f %10.0f %11.2f %11.2f\n", name, rateOf(*side, 0, kRequests),
                rateOf(*side, 0, kRequests / 2), rateOf(*side, kRequests / 2, kRequests), side->statements,
                side->roundTrips);
  }
  const double rate = rateOf(ours, 0, kRequests);
  std::printf("  ratio ours/plain %.2f, ours/bare %.2f, ours last half/first half %.2f\n",
              rate / rateOf(plain, 0, kRequests), rate / rateOf(bareSide, 0, kRequests),
              rateOf(ours, kRequests / 2, kRequests) / rateOf(ours, 0, kRequests / 2));
}

void benchSqlite(int lines) {
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-requests.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return;
  const std::string file = folder + "/requests.db";
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::qb40::setRRUFileName(folder + "/VELT1LOG.TXT");
  if (fill(true, lines)) {
    BareSqlite bare(file);
    measure(true, lines, [&](int r) { return bare.post(r); });
  }
  velt1::db::closeThreadConnection();
  std::filesystem::remove_all(folder);
}

void benchPostgres(int lines) {
  const velt1::bench::PgBenchCluster cluster;
  if (!cluster.available()) return;
  std::string folder = (std::filesystem::temp_directory_path() / "velt1-bench-requests.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return;
  velt1::qb40::setRRUFileName(folder + "/VELT1LOG.TXT");
  velt1::db::setDatabaseUrl(cluster.conninfo());
  if (fill(false, lines)) {
    PgBare bare(cluster.conninfo());
    if (prepareBare(bare)) {
      measure(false, lines, [&](int r) { return barePostgres(bare, r); });
    }
  }
  velt1::db::closeThreadConnection();
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string only = argc > 1 ? argv[1] : "";
  const int lines = argc > 2 ? std::atoi(argv[2]) : 1'000'000;
  velt1::GLO::CIAUSR.set("01");
  velt1::GLO::BODEGA.set("01");
  velt1::GLO::USUARIO.set("bench");
  std::printf("Posting %d requests of %d items with their balances\n", kRequests, kItemsPerRequest);
  if (only.empty() || only == "sqlite") benchSqlite(lines);
  if (only.empty() || only == "postgres") benchPostgres(lines);
  return 0;
}
