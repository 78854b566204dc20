// The classified dispatch report to "Archivo" beside a bare loop that runs
// the same statement with the same two keyed reads per row (the request
// header and the item) and writes the same lines, on SQLite, over 10,000
// and 100,000 request items (five per request) ordered by item and
// delivering warehouse.
//   classified_report_bench [small large]
// Each figure is the median of three runs, wall and process CPU time,
// printed with its ratio (goal: within 2) and the ratio of the large run to
// the small one per item (goal: flat, about 1).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/tables.h"
#include "dispatch/RptPAFcla.h"
#include "dispatch/classification_globals.h"
#include "dispatch/dispatch_criteria.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "paired_medians.h"
#include "platform/core/picture.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/ui/thread_state.h"
#include "sqlite_bench.h"

namespace {

using velt1::bench::execSql;
using velt1::bench::median;

using Clock = std::chrono::steady_clock;
namespace db = velt1::db;
namespace cla = velt1::GLO::classified;

// With three runs the median drops the slowest and the fastest, so one slow first run on a newly
// written database does not set the figure.
constexpr int kRuns = 3;
// PAFD is named first, so SELECT * yields its columns from position 0 and those of PAF after them;
// bare() reads PAFD by those positions. The '01' filters match CIAUSR and BODEGA as ours() sets
// them.
constexpr const char* kStatement =
    " SELECT * FROM PAFD,PAF  WHERE  PAFD.CNSPAF = PAF.CNSPAF AND  PAF.COMPANIA = '01' AND  PAF.BODEGA = '01' "
    "ORDER BY pafd.articulo,pafd.bodegaentrega,PAFD.ITEM_P";

// The folder of this run's databases and outputs, made by main.
std::string folder;

// The library creates the tables and the user, then a plain SQLite handle fills them in one
// transaction. Needs `folder` set, and an item count that is a multiple of five: with 12 items
// only K0 and K1 exist, so the join drops the two items of K2.
std::string build(long long items) {
  const std::string file = folder + fmt::format("/cla-{}.db", items);
  db::setDatabaseUrl("sqlite:" + file);
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr || !db::upgradeSchema(*conn, velt1::qb40::allTables()).error.ok()) {
    std::fprintf(stderr, "no database\n");
    std::exit(1);
  }
  velt1::nuv40::addUser("bench", "G1");
  velt1::nuv40::grantRights(velt1::nuv40::Holder::User, "bench", "*", {1, 1, 1, 1});
  // Leaves this thread without a connection, so the first timed report has to open its own, as the
  // later ones do.
  db::closeThreadConnection();
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  execSql(handle, fmt::format(
                  "PRAGMA journal_mode=WAL; BEGIN; "
                  "INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('RPT:Logo', 'Logo', 'Alfanumerica', ''); "
                  "INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, IDNAVEGACION, F_PEDIDO) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
                  "SELECT 'K' || i, '01', '01', printf('%08d', i), 'NAV-' || i, 20250301 + i % 28 FROM n; "
                  "INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, BODEGAENTREGA, Q_P_SOLICITA, Q_P_APROB_T, PRECIO) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {1}) "
                  "SELECT 'K' || (i / 5), printf('%4d', 1 + i % 5), 'A' || (i % 500), printf('%02d', 1 + i % 3), "
                  "10, i % 11, 2.5 FROM n; "
                  "INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
                  "SELECT '01', '01', 'A' || i, 'Articulo numero ' || i FROM n; COMMIT; ANALYZE;",
                  items / 5 - 1, items - 1));
  sqlite3_close(handle);
  return file;
}

// Wall and CPU seconds of one run.
struct Took {
  double wall = 0;
  double cpu = 0;
};

// Counts the CPU time of the whole process, all its threads included, so it can exceed the wall
// time if work runs in parallel.
double cpuNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts when constructed, through the member initialisers; took() reads the elapsed times without
// stopping it.
struct Stopwatch {
  Clock::time_point wall = Clock::now();
  double cpu = cpuNow();
  Took took() const { return {std::chrono::duration<double>(Clock::now() - wall).count(), cpuNow() - cpu}; }
};

// Times one run of the report. The session, the criteria and the output name go in through
// globals, set before the clock starts so that only RptPAFcla is measured.
Took ours(const std::string& file, const std::string& out) {
  db::setDatabaseUrl("sqlite:" + file);
  velt1::NUV::USUARIO.set("bench");
  velt1::NUV::GRUPO.set("G1");
  velt1::NUV::APLICACION.set("VELT1");
  velt1::NUV::DESTINO.set("Archivo");
  velt1::NUV::TMPFILE.set(out);
  velt1::GLO::CIAUSR.set("01");
  velt1::GLO::BODEGA.set("01");
  velt1::GLO::TPSLCPAF.set("General");
  velt1::GLO::SALTO.set("0");
  velt1::dispatch::LlenarCriterios(cla::QCL);
  cla::FILTRADO.clear();
  // The same leading sort keys as kStatement, so both sides read the rows grouped alike.
  cla::ORDEN = "pafd.articulo,pafd.bodegaentrega";
  velt1::ui::threadState().GlobalRequest = velt1::ui::Request::None;
  const Stopwatch watch;
  velt1::dispatch::RptPAFcla();
  const Took took = watch.took();
  // Only reported: the time of such a run still enters the median, so the figures mean nothing
  // once this message appears.
  if (velt1::ui::threadState().GlobalResponse != velt1::ui::Response::Completed) std::fprintf(stderr, "not completed\n");
  // Closed after the clock is read, as in bare(), and so that the next run opens its connection
  // anew.
  db::closeThreadConnection();
  return took;
}

// Copies the value, because SQLite's pointer lasts only until the statement is next stepped, reset
// or finalized. SQL NULL comes back as a null pointer and becomes an empty string.
std::string text(sqlite3_stmt* statement, int column) {
  const unsigned char* value = sqlite3_column_text(statement, column);
  return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
}

// Opening the database counts on both sides: the report opens its
// connection inside its run.
Took bare(const std::string& file, const std::string& out) {
  const Stopwatch watch;
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* header = nullptr;
  sqlite3_stmt* article = nullptr;
  sqlite3_prepare_v2(handle, kStatement, -1, &rows, nullptr);
  // The join already carries PAF's columns; the header is read again by key to match the work the
  // report does per row.
  sqlite3_prepare_v2(handle, "SELECT * FROM PAF WHERE CNSPAF = ?1", -1, &header, nullptr);
  sqlite3_prepare_v2(handle, "SELECT * FROM ART WHERE COMPANIA = ?1 AND BODEGA = ?2 AND ARTICULO = ?3", -1, &article,
                     nullptr);
  std::FILE* lines = std::fopen(out.c_str(), "w");
  std::fputs("ARTICULO,DESCRIPCION,ITEM,ENTREGADO,FECHA PEDIDO,NRO DESPACHO,NRO NAVEGACION,PRECIO,TOTAL\n", lines);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    const std::string item = text(rows, 2);
    // SQLITE_TRANSIENT makes SQLite copy the text, since the temporary string is gone before the
    // step below.
    sqlite3_bind_text(header, 1, text(rows, 0).c_str(), -1, SQLITE_TRANSIENT);
    // Declared outside the branch so that a request without a header still writes its line, with
    // empty texts and the date 00.00.0000.
    std::string number, navigation;
    int day = 0;
    if (sqlite3_step(header) == SQLITE_ROW) {
      number = text(header, 3);
      day = sqlite3_column_int(header, 4);
      navigation = text(header, 17);
    }
    // A statement that has been stepped must be reset before it takes new bindings for the next
    // row.
    sqlite3_reset(header);
    sqlite3_bind_text(article, 1, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(article, 2, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(article, 3, item.c_str(), -1, SQLITE_TRANSIENT);
    const std::string description = sqlite3_step(article) == SQLITE_ROW ? text(article, 3) : std::string();
    sqlite3_reset(article);
    const double delivered = sqlite3_column_double(rows, 4);
    const double price = sqlite3_column_double(rows, 7);
    // The date is split by division: 20250308 gives 8, 3 and 2025, written 08.03.2025. Numbers are
    // zero-filled to 15 characters, so 2.5 becomes 000000000002.50.
    std::fprintf(lines, "%s,%s,%015d,%015.2f,%02d.%02d.%04d,%s,%s,%015.2f,%015.2f\n", item.c_str(),
                 description.c_str(), std::atoi(text(rows, 1).c_str()), delivered, day % 100, day / 100 % 100,
                 day / 10000, number.c_str(), navigation.c_str(), price, price * delivered);
  }
  // Closed before the clock is read, so that flushing the buffered lines counts as part of the
  // run.
  std::fclose(lines);
  const Took took = watch.took();
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  for (sqlite3_stmt* statement : {rows, header, article}) sqlite3_finalize(statement);
  sqlite3_close(handle);
  return took;
}

// The medians of ours and bare, wall and CPU.
struct Figures {
  Took ours;
  Took bare;
};

// Builds the database once and runs both sides on it in turn, so that a busy moment of the machine
// tends to fall on both.
Figures measure(long long items) {
  const std::string file = build(items);
  const std::string out = folder + "/salida";
  std::vector<double> oursWall, oursCpu, bareWall, bareCpu;
  for (int i = 0; i < kRuns; ++i) {
    const Took a = ours(file, out);
    // A name of its own keeps the bare loop from writing to the path given to the report.
    const Took b = bare(file, out + "-bare.kvx");
    oursWall.push_back(a.wall);
    oursCpu.push_back(a.cpu);
    bareWall.push_back(b.wall);
    bareCpu.push_back(b.cpu);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  // Each median is taken on its own, so a wall figure and the CPU figure beside it may come from
  // different runs.
  return {{median(oursWall), median(oursCpu)}, {median(bareWall), median(bareCpu)}};
}

void printLine(const char* what, long long items, double ours, double bare) {
  std::printf("  %lld items, %s: %8.3f s (bare loop %8.3f s, ratio %5.2f)\n", items, what, ours, bare, ours / bare);
}

// Divides each time by its item count first: 0.1 s for 10,000 items and 1.1 s for 100,000 print
// 1.10, that is 10% more per item.
void printFlatness(const char* what, long long small, long long large, double s, double l, double sBare,
                   double lBare) {
  std::printf("  %s per item, large/small %5.2f (bare %5.2f)\n", what, (l / large) / (s / small),
              (lBare / large) / (sBare / small));
}

}  // namespace

int main(int argc, char** argv) {
  folder = (std::filesystem::temp_directory_path() / "velt1-cla-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so `folder` then holds the real path that
  // build() and measure() use.
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const long long small = argc > 1 ? std::atoll(argv[1]) : 10'000;
  const long long large = argc > 2 ? std::atoll(argv[2]) : 100'000;
  const Figures s = measure(small);
  const Figures l = measure(large);
  std::printf("classified dispatch report to Archivo (SQLite), median of %d runs\n", kRuns);
  printLine("wall", small, s.ours.wall, s.bare.wall);
  printLine("wall", large, l.ours.wall, l.bare.wall);
  printLine("CPU ", small, s.ours.cpu, s.bare.cpu);
  printLine("CPU ", large, l.ours.cpu, l.bare.cpu);
  printFlatness("wall", small, large, s.ours.wall, l.ours.wall, s.bare.wall, l.bare.wall);
  printFlatness("CPU ", small, large, s.ours.cpu, l.ours.cpu, s.bare.cpu, l.bare.cpu);
  std::printf("goals: ratio to the bare loop within 2.00; per item flat (about 1)\n");
  // Also removes the output files, which measure() leaves behind.
  std::filesystem::remove_all(folder);
  return 0;
}
