// O_VERCUPO beside the engine's bare speed, on SQLite: the quota check of a
// recipient with 20,000 items in its 30-day window, inside request-item
// tables of 200,000 and of 2,000,000 rows, beside the bare prepared
// SELECT SUM(Q_P_SOLICITA*PRECIO) over the same join. Prints each figure,
// its reference and their ratio, and how both grow with the table.
//   quota_bench [items …]   (table sizes, 200,000 and 2,000,000 unless given)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/db/database.h"
#include "requests/O_VERCUPO.h"
#include "requests/request_globals.h"
#include "sqlite_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItemsPerRequest = 10;
constexpr int kRecipientRequests = 2'000;  // 20,000 items in the window
constexpr int kCalls = 5;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Requests of ten items each: the first 2,000 of recipient 900 dated 20 to
// 29 May 2025, the rest of 5,000 other recipients over 2024 and 2025.
std::string fillStatements(int items) {
  const int requests = items / kItemsPerRequest;
  return "WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n + 1 < " + std::to_string(requests) +
         ") INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, COD_ENTREGA, F_PEDIDO, TRAMITE) SELECT 'K' || n, 'EMPRESA1', "
         "'01', CASE WHEN n < " + std::to_string(kRecipientRequests) +
         " THEN '900' ELSE 'R' || (n % 5000) END, CASE WHEN n < " + std::to_string(kRecipientRequests) +
         " THEN 20250520 + n % 10 ELSE 20240000 + (n % 2) * 10000 + (1 + n % 12) * 100 + 1 + n % 28 END, '1' "
         "FROM r;"
         "WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n + 1 < " + std::to_string(items) +
         ") INSERT INTO PAFD (CNSPAF, ITEM_P, Q_P_SOLICITA, PRECIO) SELECT 'K' || (n / " +
         std::to_string(kItemsPerRequest) + "), printf('%04d', 1 + n % " + std::to_string(kItemsPerRequest) +
         "), 1 + n % 5, 10.5 FROM i;"
         "INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ('Tercero', 'Paf:VlrCupo', '900', '1000000000'), "
         "('Tercero', 'Paf:Periodicidad', '900', '30');";
}

std::string makeDatabase(int items) {
  return velt1::bench::writeLinesDatabase("velt1-bench-quota.db", velt1::qb40::allTables(), 0,
                                          [](velt1::qb40::MVMRecord&, int) {}, fillStatements(items).c_str());
}

struct Figure {
  double millis = 0;
  double used = 0;
};

// Milliseconds per O_VERCUPO call for recipient 900 on 15 June 2025.
Figure quotaMillis(const std::string& file) {
  velt1::db::setDatabaseUrl("sqlite:" + file);
  velt1::GLO::CIAUSR.set("EMPRESA1");
  velt1::GLO::BODEGA.set("01");
  velt1::qb40::PAFRecord& request = velt1::qb40::buffers().PAF;
  request.COD_ENTREGA = "900";
  request.F_PEDIDO = velt1::makeDate(2025, 6, 15);
  Figure figure{1e9, 0};
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (int call = 0; call < kCalls; ++call) velt1::requests::O_VERCUPO("900", 0);
    figure.millis = std::min(figure.millis, seconds(start) / kCalls * 1e3);
  }
  figure.used = velt1::GLO::VLRUTILIZADO;
  velt1::db::closeThreadConnection();
  return figure;
}

// Milliseconds per run of the bare sum over the same window, prepared once.
Figure bareMillis(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT SUM(PAFD.Q_P_SOLICITA*PAFD.PRECIO) FROM PAFD,PAF WHERE PAFD.CNSPAF = PAF.CNSPAF AND "
                     "PAF.COMPANIA = 'EMPRESA1' AND PAF.BODEGA = '01' AND PAF.COD_ENTREGA = '900' AND "
                     "PAF.F_PEDIDO >= '20250516' AND PAF.F_PEDIDO <= '20250615'",
                     -1, &query, nullptr);
  Figure figure{1e9, 0};
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (int call = 0; call < kCalls; ++call) {
      if (sqlite3_step(query) == SQLITE_ROW) figure.used = sqlite3_column_double(query, 0);
      sqlite3_reset(query);
    }
    figure.millis = std::min(figure.millis, seconds(start) / kCalls * 1e3);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return figure;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {200'000, 2'000'000};
  std::printf("O_VERCUPO, recipient with 20,000 items in its window, SQLite\n");
  std::printf("  %-12s %14s %14s %8s\n", "items", "O_VERCUPO ms", "bare sum ms", "ratio");
  double firstOurs = 0;
  double firstBare = 0;
  for (const int items : sizes) {
    const std::string file = makeDatabase(items);
    const Figure ours = quotaMillis(file);
    const Figure bare = bareMillis(file);
    if (std::fabs(ours.used - bare.used) > 0.005) {
      std::fprintf(stderr, "the check used %.2f, the bare sum %.2f\n", ours.used, bare.used);
    }
    std::printf("  %-12d %14.2f %14.2f %8.2f\n", items, ours.millis, bare.millis, ours.millis / bare.millis);
    if (firstOurs == 0) {
      firstOurs = ours.millis;
      firstBare = bare.millis;
    } else {
      std::printf("  growth from %d to %d items: O_VERCUPO x%.2f, bare sum x%.2f\n", sizes.front(), items,
                  ours.millis / firstOurs, bare.millis / firstBare);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  }
  return 0;
}
