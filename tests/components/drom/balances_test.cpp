// Period balances kept from the lines by the stock functions, on both
// engines: the figures of a January and a February, changes and deletions
// rippling into later periods, a classifier change, the carried balance of
// VEREXIST, the one-period mode, failures and the caller's transaction.
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Four figures of a SAI row. EXIST is the net movement of the period alone, so the end stock is
// the opening quantity plus it: February of the first figures opens with 15, moves 7 - 3 = 4 and
// ends with 19.
struct Figures {
  double qInicial = 0, exist = 0, costoI = 0, costo = 0;
  double stock() const { return qInicial + exist; }
};

// What a test varies in a line; the rest has defaults. Values are given in the order of the
// fields, so a sixth one is the location and the item stays A1. The quantity is positive for an
// outgoing line as well, the sign coming from `dbcr`.
struct NewLine {
  const char* ano;
  const char* mes;
  const char* dbcr;
  double quantity;
  double cost;
  const char* ubicacion = "";
  const char* item = "A1";
  const char* batch = "";
  // Every other balance classifier of the line takes this value.
  const char* classifiers = "";
};

// Lines are written through the MVM manager, SALDOARTAB then recomputes the SAI rows, and the
// helpers read those back with their own SQL, past the record buffers. An expectation thus sees
// what the table holds, not what a recomputation left in memory.
class Balances : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    // The current company, warehouse and period outlive a test, so the values found here are put
    // back by TearDown().
    saved_ = {GLO::CIAUSR.get(), GLO::BODEGA.get(), GLO::ANO.get(), GLO::MES.get()};
    GLO::CIAUSR.set("EMP1");
    GLO::BODEGA.set("01");
    GLO::ANO.set("2024");
    GLO::MES.set("01");
  }
  void TearDown() override {
    // Empty when SetUp() stopped before saving, in which case the globals were not changed either.
    if (saved_) {
      GLO::CIAUSR.set(saved_->company);
      GLO::BODEGA.set(saved_->warehouse);
      GLO::ANO.set(saved_->year);
      GLO::MES.set(saved_->month);
    }
    DatabaseTest::TearDown();
  }

  // These two serve any thread: they take the calling thread's buffers.
  Level recompute(std::uint8_t kind) {
    const qb40::MVMRecord& line = qb40::buffers().MVM;
    // Copied out of the buffer, so that the arguments keep their values whatever the recomputation
    // does to the MVM record.
    const std::string bodega = line.BODEGA, ano = line.ANO, mes = line.MES;
    // The helpers below pass kind 1 after an insert, 2 after a change and 3 after a deletion.
    return drom::SALDOARTAB(kind, drom::stockQueryGroup(), tra_, trc_, sai_, mvm_, 0, bodega, ano, mes);
  }

  // Inserts a line as the transaction browse does, and has its balances
  // recomputed; answers its number.
  std::int32_t addLine(const NewLine& wanted) {
    qb40::MVMRecord& line = qb40::buffers().MVM;
    // Starts from a blank record, since the buffer is reused: a classifier left from the previous
    // line would put this one into another combination.
    line = qb40::MVMRecord{};
    line.COMPANIA = "EMP1";
    line.BODEGA = "01";
    line.ANO = wanted.ano;
    line.MES = wanted.mes;
    line.CNSMVI = 1;
    line.TRANS = std::string_view(wanted.dbcr) == "DB" ? "01" : "02";
    line.ARTICULO = wanted.item;
    line.DB_CR = wanted.dbcr;
    line.Q_MVMES = wanted.quantity;
    line.COSTO = wanted.cost;
    line.COSTO_TOTAL = wanted.quantity * wanted.cost;
    line.UBICACION = wanted.ubicacion;
    line.LOTENROINTERNO = wanted.batch;
    // With the company, warehouse, item, location and batch set above, these seven complete the
    // twelve columns that tell one combination from another.
    for (auto* field : {&line.SUCURSAL, &line.AREA, &line.SECCION, &line.DPTO, &line.CCOSTO, &line.GRUPO,
                        &line.SUBGRUPO}) {
      *field = wanted.classifiers;
    }
    db::TableManager& manager = qb40::managers().MVM;
    EXPECT_EQ(manager.insert(), Level::Benign) << manager.fileError();
    // An inserted line has no earlier image, so one that changeLine() left in the group must not
    // reach this recomputation.
    drom::stockQueryGroup().clear();
    EXPECT_EQ(recompute(1), Level::Benign);
    return line.CNSMVM;
  }

  // Fetches by the MVMLLAVE index from the four columns set here, CNSMVI being 1 because addLine()
  // writes it so. A failed assertion leaves only this helper, not the test that called it.
  void readLine(std::int32_t number) {
    buf_.MVM = qb40::MVMRecord{};
    buf_.MVM.COMPANIA = "EMP1";
    buf_.MVM.BODEGA = "01";
    buf_.MVM.CNSMVI = 1;
    buf_.MVM.CNSMVM = number;
    ASSERT_EQ(managers_.MVM.fetch("MVMLLAVE"), Level::Benign);
  }

  // Changes a line as the browse does: the image before the change goes
  // into the group, the buffer holds the line after it.
  template <class Change>
  Level changeLine(std::int32_t number, Change change) {
    readLine(number);
    drom::fillForLine(drom::stockQueryGroup(), buf_.MVM);
    change(buf_.MVM);
    // Kept equal to quantity times cost, as addLine() writes it: 6 units at 3.20 give 19.20.
    buf_.MVM.COSTO_TOTAL = buf_.MVM.Q_MVMES * buf_.MVM.COSTO;
    EXPECT_EQ(managers_.MVM.update(), Level::Benign);
    return recompute(2);
  }

  // The line is read before it is removed because recompute() takes the warehouse and period from
  // the MVM buffer, which has to hold them still once the row is gone.
  Level deleteLine(std::int32_t number) {
    readLine(number);
    EXPECT_EQ(managers_.MVM.remove(), Level::Benign);
    drom::stockQueryGroup().clear();
    return recompute(3);
  }

  // Reads the row by period, location and item; the batch and the other classifiers are not
  // compared, so it suits tests where one combination has that location and item. No row answers
  // nullopt, which tells a missing balance from one of zero.
  std::optional<Figures> balance(const char* ano, const char* mes, const char* ubicacion = "",
                                 const char* item = "A1") {
    const std::vector<db::Value> key{std::string(ano), std::string(mes), std::string(ubicacion), std::string(item)};
    auto rows = conn_->query(
        "SELECT Q_INICIAL, EXIST, COSTO_I, COSTO FROM SAI WHERE COMPANIA = 'EMP1' AND BODEGA = '01'"
        " AND ANO = $1 AND MES = $2 AND UBICACION = $3 AND ARTICULO = $4",
        key);
    if (!rows->next()) return std::nullopt;
    return Figures{rows->real(0), rows->real(1), rows->real(2), rows->real(3)};
  }

  // A query without a row answers -1, so that a failure cannot pass for an empty table.
  std::int64_t balanceRows() {
    auto rows = conn_->query("SELECT COUNT(*) FROM SAI");
    return rows->next() ? rows->integer(0) : -1;
  }

  // Every balance row's end stock equals the signed sum of its
  // combination's lines up to its period.
  void expectBalancesEqualTheirLines() {
    // Periods compare as year and month joined, '202312' before '202401', which works because
    // years have four digits and months two. The lines are matched by company, warehouse, item and
    // location only, so the check is meant for data whose other classifiers are blank.
    auto rows = conn_->query(
        "SELECT S.ANO, S.MES, S.UBICACION, S.ARTICULO, S.Q_INICIAL + S.EXIST,"
        " (SELECT COALESCE(SUM(CASE WHEN M.DB_CR = 'DB' THEN M.Q_MVMES ELSE -M.Q_MVMES END), 0) FROM MVM M"
        "  WHERE M.COMPANIA = S.COMPANIA AND M.BODEGA = S.BODEGA AND M.ARTICULO = S.ARTICULO"
        "  AND M.UBICACION = S.UBICACION AND M.ANO || M.MES <= S.ANO || S.MES) FROM SAI S");
    int seen = 0;
    while (rows->next()) {
      ++seen;
      EXPECT_DOUBLE_EQ(rows->real(4), rows->real(5))
          << rows->text(3) << " " << rows->text(2) << " " << rows->text(0) << rows->text(1);
    }
    EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
    // Without rows the loop would compare nothing and the check would pass on an empty table.
    EXPECT_GT(seen, 0);
  }

  // January 10 in at 2.00 and 5 in at 3.20; February 7 in at 3.00 and 3 out.
  std::int32_t firstFigures() {
    addLine({"2024", "01", "DB", 10, 2.00});
    const std::int32_t five = addLine({"2024", "01", "DB", 5, 3.20});
    addLine({"2024", "02", "DB", 7, 3.00});
    addLine({"2024", "02", "CR", 3, 2.40});
    // The number of the line of 5 at 3.20, for the tests that change or delete it afterwards.
    return five;
  }

  struct Saved {
    Text<20> company;
    Text<2> warehouse;
    Text<4> year;
    Text<2> month;
  };
  std::optional<Saved> saved_;
  // These references are taken on the thread that builds the fixture. The helpers that use them,
  // readLine() and those calling it, therefore belong to that thread, unlike addLine() and
  // recompute(), which ask for the buffers at each call.
  qb40::Buffers& buf_ = qb40::buffers();
  qb40::Managers& managers_ = qb40::managers();
  drom::TraQueue tra_;
  drom::TrcQueue trc_;
  drom::SaiQueue sai_;
  drom::MvmQueue mvm_;
};

TEST_P(Balances, JanuaryAndFebruaryFollowTheirLines) {
  firstFigures();
  const auto january = balance("2024", "01");
  ASSERT_TRUE(january);
  EXPECT_DOUBLE_EQ(january->qInicial, 0);
  EXPECT_DOUBLE_EQ(january->stock(), 15);
  // The average of the incoming lines: (10 * 2.00 + 5 * 3.20) / 15 = 36 / 15 = 2.40.
  EXPECT_NEAR(january->costo, 2.40, 1e-9);

  const auto february = balance("2024", "02");
  ASSERT_TRUE(february);
  EXPECT_DOUBLE_EQ(february->qInicial, 15);
  EXPECT_DOUBLE_EQ(february->exist, 4);
  EXPECT_DOUBLE_EQ(february->stock(), 19);
  // January's closing cost opens February. The 3 units going out lower the stock but do not enter
  // the average checked next.
  EXPECT_NEAR(february->costoI, 2.40, 1e-9);
  // (15 * 2.40 + 7 * 3.00) / (15 + 7)
  EXPECT_NEAR(february->costo, 57.0 / 22.0, 1e-9);
}

TEST_P(Balances, ChangesAndDeletionsOfAJanuaryLineReachFebruary) {
  const std::int32_t five = firstFigures();
  // January becomes 10 + 6 = 16. February's own lines are unchanged, so its net 4 now rests on an
  // opening of 16 and ends at 20.
  EXPECT_EQ(changeLine(five, [](qb40::MVMRecord& line) { line.Q_MVMES = 6; }), Level::Benign);
  EXPECT_DOUBLE_EQ(balance("2024", "01")->stock(), 16);
  EXPECT_DOUBLE_EQ(balance("2024", "02")->stock(), 20);
  EXPECT_DOUBLE_EQ(balance("2024", "02")->qInicial, 16);

  // Only the 10 at 2.00 remain in January, so its cost falls back to 2.00 and February ends at 10
  // + 4 = 14.
  EXPECT_EQ(deleteLine(five), Level::Benign);
  EXPECT_DOUBLE_EQ(balance("2024", "01")->stock(), 10);
  EXPECT_NEAR(balance("2024", "01")->costo, 2.00, 1e-9);
  EXPECT_DOUBLE_EQ(balance("2024", "02")->stock(), 14);
  expectBalancesEqualTheirLines();
}

TEST_P(Balances, ALineMovedToAnotherLocationLeavesBothCombinationsEqualToTheirLines) {
  addLine({"2024", "01", "DB", 10, 2.00, "B1"});
  const std::int32_t moved = addLine({"2024", "01", "DB", 5, 3.20, "B1"});
  addLine({"2024", "02", "CR", 3, 2.40, "B1"});
  // The group holds the image at B1 and the buffer the line at B2, so one recomputation has two
  // combinations to bring up to date. B1 loses 5 in both months: January goes from 15 to 10, and
  // February from 12 to 7.
  EXPECT_EQ(changeLine(moved, [](qb40::MVMRecord& line) { line.UBICACION = "B2"; }), Level::Benign);

  EXPECT_DOUBLE_EQ(balance("2024", "01", "B1")->stock(), 10);
  EXPECT_DOUBLE_EQ(balance("2024", "02", "B1")->stock(), 7);
  ASSERT_TRUE(balance("2024", "01", "B2"));
  EXPECT_DOUBLE_EQ(balance("2024", "01", "B2")->stock(), 5);
  EXPECT_NEAR(balance("2024", "01", "B2")->costo, 3.20, 1e-9);
  expectBalancesEqualTheirLines();
}

TEST_P(Balances, StockOfAPeriodWithoutRowIsCarriedFromTheLatestEarlierOne) {
  firstFigures();
  qb40::SAIRecord& row = buf_.SAI;
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  group.clear();

  EXPECT_DOUBLE_EQ(drom::VEREXIST("01", "A1", "2024", "03", group, 0, 0), 19);
  EXPECT_EQ(row.ANO, "2024");
  EXPECT_EQ(row.MES, "03");
  EXPECT_EQ(row.ARTICULO, "A1");
  // Zero marks a row made up for the answer; a row read from the table has a positive number, as
  // checked at the end of this test.
  EXPECT_EQ(row.CNSSAI, 0);
  // The carried row opens with February's end stock of 19 and has no movement of its own, and its
  // opening cost is February's closing cost.
  EXPECT_DOUBLE_EQ(row.Q_INICIAL, 19);
  EXPECT_DOUBLE_EQ(row.EXIST, 0);
  EXPECT_NEAR(row.COSTO_I, balance("2024", "02")->costo, 1e-12);
  EXPECT_FALSE(balance("2024", "03")) << "the carried row is not written";

  struct Case {
    const char* warehouse;
    const char* year;
    const char* month;
    const char* ubicacion;
    double stock;
  };
  // Blank warehouse, year and month fall back to the globals that SetUp() sets, January 2024 in
  // warehouse 01, hence 15. A period before the first row has nothing to carry and answers 0.
  const Case cases[] = {
      {"01", "2024", "02", "", 19},   // its own row
      {"01", "2024", "2", "", 19},    // a month without its leading zero
      {"", "", "", "", 15},           // the current warehouse and period
      {"01", "2023", "12", "", 0},    // before any row
      {"01", "2025", "01", "", 19},   // a later year
      {"01", "2024", "02", "B9", 0},  // another combination
      {"02", "2024", "02", "", 0},    // another warehouse
  };
  for (const Case& c : cases) {
    // VEREXIST takes its classifiers from the group, so the location of the previous case has to
    // go first.
    group.clear();
    group.setText(drom::PCTO::UBICACION, c.ubicacion);
    EXPECT_DOUBLE_EQ(drom::VEREXIST(c.warehouse, "A1", c.year, c.month, group), c.stock)
        << c.warehouse << " " << c.year << c.month << " " << c.ubicacion;
  }
  group.clear();
  drom::VEREXIST("01", "A1", "2024", "02", group);
  EXPECT_GT(row.CNSSAI, 0) << "a stored row is left whole";
  EXPECT_DOUBLE_EQ(row.EXIST, 4);
}

// The group's set fields narrow the stock, its cleared ones do not: in
// February, B1/L1 carries 10 at 2.00 from January, B2/L1 holds its own row
// (5 in at 4.00, 2 out), B2/L2 carries 3 at 1.00.
TEST_P(Balances, TheStockSumsTheCombinationsTheGroupsSetFieldsMatch) {
  // B2/L1 enters 5 in January and takes out 2 in February, so it is the one combination with a row
  // stored for February. The other two have to be carried from January, which mixes both kinds in
  // one sum.
  addLine({"2024", "01", "DB", 10, 2.00, "B1", "L", "L1", "K"});
  addLine({"2024", "01", "DB", 5, 4.00, "B2", "L", "L1", "K"});
  addLine({"2024", "02", "CR", 2, 4.00, "B2", "L", "L1", "K"});
  addLine({"2024", "01", "DB", 3, 1.00, "B2", "L", "L2", "K"});
  struct Case {
    const char* name;
    bool every;  // every classifier set, besides the location and batch below
    const char* ubicacion;
    const char* batch;
    double stock;
    double qInicial, exist, costo;
    bool stored;             // the buffer holds a row of the table
    const char* shownBatch;  // the buffer's batch
  };
  // Quantities add up, and the cost is weighted by the end stocks. For batch L1, 10 at 2.00 and 3
  // at 4.00 give 13 units worth 32; with the 3 at 1.00 of B2/L2 it is 16 units worth 35. The
  // openings add likewise: 10 + 5 = 15, then 18.
  const Case cases[] = {
      {"all fields set", true, "B2", "L1", 3, 5, -2, 4.00, true, "L1"},
      {"only the batch, two combinations", false, "", "L1", 13, 15, -2, 32.0 / 13, false, "L1"},
      {"nothing set, three combinations", false, "", "", 16, 18, -2, 35.0 / 16, false, ""},
      {"one combination without a February row", false, "B1", "", 10, 10, 0, 2.00, false, "L1"},
      {"no combination", false, "B9", "", 0, 0, 0, 0, false, ""},
  };
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group.clear();
    if (c.every) {
      for (const drom::PctoField field : {drom::PCTO::SUCURSAL, drom::PCTO::AREA, drom::PCTO::SECCION,
                                          drom::PCTO::DPTO, drom::PCTO::CCOSTO, drom::PCTO::GRUPO,
                                          drom::PCTO::SUBGRUPO}) {
        group.setText(field, "K");
      }
    }
    // A blank text does not narrow the search: the case with only the batch passes a blank
    // location here and still expects B1 and B2 together.
    group.setText(drom::PCTO::UBICACION, c.ubicacion);
    group.setText(drom::PCTO::LOTENROINTERNO, c.batch);
    EXPECT_NEAR(drom::VEREXIST("01", "L", "2024", "02", group), c.stock, 1e-9);
    const qb40::SAIRecord& row = buf_.SAI;
    // The item and period asked for are in the buffer in all the cases, even when no combination
    // matches and the figures are zero.
    EXPECT_EQ(row.ARTICULO, "L");
    EXPECT_EQ(row.ANO, "2024");
    EXPECT_EQ(row.MES, "02");
    EXPECT_EQ(row.UBICACION, c.ubicacion);
    // The B1 case asks for no batch yet shows L1, because the single combination found supplies
    // it. With nothing set, three combinations match and the batch stays blank.
    EXPECT_EQ(row.LOTENROINTERNO, c.shownBatch);
    EXPECT_NEAR(row.Q_INICIAL, c.qInicial, 1e-9);
    EXPECT_NEAR(row.EXIST, c.exist, 1e-9);
    EXPECT_NEAR(row.COSTO, c.costo, 1e-9);
    // Only the first case finds a single combination with a February row of its own; sums and
    // carried balances have no row number.
    EXPECT_EQ(row.CNSSAI > 0, c.stored);
    EXPECT_DOUBLE_EQ(row.Q_INICIALR, row.Q_INICIAL);
    EXPECT_DOUBLE_EQ(row.EXIST_R, row.EXIST);
  }
  // The carried row keeps the classifiers of the combination it carries.
  group.clear();
  group.setText(drom::PCTO::UBICACION, "B1");
  drom::VEREXIST("01", "L", "2024", "02", group);
  EXPECT_EQ(buf_.SAI.AREA, "K");
  EXPECT_NEAR(buf_.SAI.COSTO_I, 2.00, 1e-9);
}

TEST_P(Balances, DecemberLiesBeforeTheJanuaryAfterIt) {
  // January is written first, so the December line arrives behind an existing balance. Its
  // recomputation has to raise January's opening from 0 to 6 and its end stock from 4 to 10.
  addLine({"2024", "01", "DB", 4, 1.00});
  addLine({"2023", "12", "DB", 6, 1.00});
  EXPECT_DOUBLE_EQ(balance("2023", "12")->stock(), 6);
  EXPECT_DOUBLE_EQ(balance("2024", "01")->qInicial, 6);
  EXPECT_DOUBLE_EQ(balance("2024", "01")->stock(), 10);
}

TEST_P(Balances, PreloadedQueuesWriteTheGivenPeriodOnly) {
  firstFigures();
  addLine({"2024", "03", "CR", 2, 2.70});
  // Stale figures that only a recomputation from February on would mend.
  exec("UPDATE SAI SET EXIST = 99 WHERE ANO = '2024' AND MES = '03'");
  // With February's row gone, the figures expected below can only come from a row written anew by
  // the recomputation.
  exec("DELETE FROM SAI WHERE ANO = '2024' AND MES = '02'");

  // As the rebuild of one period: the transaction types loaded, the earlier
  // balances preloaded (here of another item only), the first line of the
  // combination in the buffer.
  tra_.buffer().COMPANIA = "EMP1";
  tra_.buffer().TRANS = "01";
  tra_.add();
  sai_.buffer().COMPANIA = "EMP1";
  sai_.buffer().BODEGA = "01";
  sai_.buffer().ARTICULO = "OTRO";
  sai_.buffer().ANO = "2024";
  sai_.buffer().MES = "01";
  // A conspicuous quantity of another item: if the preloaded row were taken without comparing the
  // item, February would open with 500 instead of 15.
  sai_.buffer().EXIST = 500;
  sai_.add();
  // Only the item is set in the line; the warehouse and period go in as arguments.
  buf_.MVM = qb40::MVMRecord{};
  buf_.MVM.ARTICULO = "A1";
  drom::stockQueryGroup().clear();
  EXPECT_EQ(drom::SALDOARTAB(1, drom::stockQueryGroup(), tra_, trc_, sai_, mvm_, 0, "01", "2024", "02"),
            Level::Benign);
  ASSERT_TRUE(balance("2024", "02"));
  // No preloaded row belongs to A1, yet the opening is the 15 of January's stored row, and
  // February's lines add 7 - 3 = 4.
  EXPECT_DOUBLE_EQ(balance("2024", "02")->qInicial, 15);
  EXPECT_DOUBLE_EQ(balance("2024", "02")->stock(), 19);
  EXPECT_DOUBLE_EQ(balance("2024", "03")->exist, 99) << "a later period is not touched";

  // A preloaded earlier row of the combination is the one carried.
  exec("DELETE FROM SAI WHERE ANO = '2024' AND MES = '02'");
  // The buffer is blanked before the second record is built, so that nothing of the first can
  // remain in it.
  sai_.buffer() = qb40::SAIRecord{};
  sai_.buffer().COMPANIA = "EMP1";
  sai_.buffer().BODEGA = "01";
  sai_.buffer().ARTICULO = "A1";
  sai_.buffer().ANO = "2024";
  sai_.buffer().MES = "01";
  sai_.buffer().EXIST = 15;
  sai_.buffer().COSTO = 2.40;
  sai_.add();
  EXPECT_EQ(drom::SALDOARTAB(1, drom::stockQueryGroup(), tra_, trc_, sai_, mvm_, 0, "01", "2024", "02"),
            Level::Benign);
  // The preloaded 15 at 2.40 opens the period and the net 4 of its lines brings it to 19.
  EXPECT_DOUBLE_EQ(balance("2024", "02")->stock(), 19);
  EXPECT_NEAR(balance("2024", "02")->costoI, 2.40, 1e-9);
}

TEST_P(Balances, SaldoartCarriesACombinationWithoutLinesIntoTheCurrentPeriod) {
  addLine({"2023", "11", "DB", 8, 1.50});
  // The current period moves to March 2024, while the combination's only balance is of November
  // 2023, so the carry crosses months without rows and a change of year.
  GLO::ANO.set("2024");
  GLO::MES.set("03");
  // As the full rebuild hands over a combination without movements: the
  // item and its classifiers alone.
  buf_.MVM = qb40::MVMRecord{};
  buf_.MVM.ARTICULO = "A1";
  drom::stockQueryGroup().clear();
  // SALDOART is given no period; the row it writes is expected in the current one set above.
  EXPECT_EQ(drom::SALDOART(1, drom::stockQueryGroup(), 0), Level::Benign);
  ASSERT_TRUE(balance("2024", "03"));
  EXPECT_DOUBLE_EQ(balance("2024", "03")->qInicial, 8);
  EXPECT_DOUBLE_EQ(balance("2024", "03")->exist, 0);
  EXPECT_NEAR(balance("2024", "03")->costo, 1.50, 1e-9);

  // An item that never moved gets no row.
  buf_.MVM.ARTICULO = "NUNCA";
  // Having nothing to carry is not a failure: the answer is still Benign, and no row of zeros is
  // written.
  EXPECT_EQ(drom::SALDOART(1, drom::stockQueryGroup(), 0), Level::Benign);
  EXPECT_FALSE(balance("2024", "03", "", "NUNCA"));
}

TEST_P(Balances, AFailedWriteLeavesEveryBalanceAsItWasAndIsReported) {
  addLine({"2024", "01", "DB", 10, 2.00, "B1"});
  const std::int32_t moved = addLine({"2024", "01", "DB", 5, 3.20, "B1"});
  // Refuses only the new location's row, so the write to B1 can succeed before the one to B2
  // fails.
  refuseWrites("refuse_b2", "INSERT", "SAI", "NEW.UBICACION = 'B2'", "refused");
  ui::ErrorClass errors;
  errors.SetSilent(true);
  // Bound just around the failing change and unbound right after it, since `errors` is local to
  // this test and must not stay bound to the thread beyond its life.
  ui::bindThreadErrors(errors);
  // The old combination is written first and the new one fails: the
  // whole recomputation goes back.
  EXPECT_EQ(changeLine(moved, [](qb40::MVMRecord& line) { line.UBICACION = "B2"; }), Level::Fatal);
  ui::unbindThreadErrors();

  // The 10 + 5 from before the change. Had the first write stayed, B1 would show 10 and the 5
  // units would be in neither balance.
  EXPECT_DOUBLE_EQ(balance("2024", "01", "B1")->stock(), 15);
  EXPECT_FALSE(balance("2024", "01", "B2"));
  const auto history = errors.History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().id, ui::ErrorId::UpdateFailed);
  EXPECT_NE(history.back().text.find("SAI"), std::string::npos) << history.back().text;
}

TEST_P(Balances, RecomputationRunsInsideTheCallersTransaction) {
  addLine({"2024", "01", "DB", 10, 2.00});
  // With this level open, the recomputation inside addLine() has to see a line not yet committed
  // and leave the decision to commit to the caller.
  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
  addLine({"2024", "01", "DB", 5, 3.20});
  EXPECT_DOUBLE_EQ(balance("2024", "01")->stock(), 15) << "the caller's own line counts";
  // Still the one level opened above: the recomputation neither ended it nor left another open.
  EXPECT_EQ(conn_->transactionDepth(), 1);
  // Takes back the line and its balance together, so January returns from 15 to 10 and its single
  // row remains.
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_DOUBLE_EQ(balance("2024", "01")->stock(), 10);
  EXPECT_EQ(balanceRows(), 1);
}

// A caller that undoes its level on any failed recomputation: the
// recomputations run in that level, with the figures of their own levels,
// and a refused write fails the recomputation that made it, not a later
// statement of the caller.
TEST_P(Balances, RecomputationsInTheCallersLevelFigureAsInTheirOwnAndFailAtOnce) {
  const std::int32_t ten = addLine({"2024", "01", "DB", 10, 2.00, "B1"});
  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
  {
    // The mode lasts as long as this object, which is why it has a block of its own. The commit
    // falls inside the block, once the four recomputations are done.
    const drom::detail::RecomputeInCallersLevel joined;
    const std::int32_t five = addLine({"2024", "01", "DB", 5, 3.20, "B1"});
    addLine({"2024", "02", "DB", 7, 3.00, "B1"});
    addLine({"2024", "02", "CR", 3, 2.40, "B1"});
    EXPECT_EQ(changeLine(five, [](qb40::MVMRecord& line) { line.Q_MVMES = 6; }), Level::Benign);
    EXPECT_EQ(conn_->transactionDepth(), 1) << "a level was left open";
    ASSERT_TRUE(conn_->commit().ok());
  }
  const auto january = balance("2024", "01", "B1");
  const auto february = balance("2024", "02", "B1");
  ASSERT_TRUE(january && february);
  EXPECT_DOUBLE_EQ(january->stock(), 16);
  // 20.00 + 19.20 = 39.20 over 16 units, which is 2.45.
  EXPECT_NEAR(january->costo, (10 * 2.00 + 6 * 3.20) / 16, 1e-9);
  EXPECT_DOUBLE_EQ(february->qInicial, 16);
  EXPECT_DOUBLE_EQ(february->stock(), 20);
  expectBalancesEqualTheirLines();

  refuseWrites("refuse_b2", "INSERT", "SAI", "NEW.UBICACION = 'B2'", "refused");
  ui::ErrorClass errors;
  errors.SetSilent(true);
  ui::bindThreadErrors(errors);
  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
  {
    const drom::detail::RecomputeInCallersLevel joined;
    // The failure is answered by this very call. The level is still open afterwards, and undoing
    // it is left to the caller, which does so with the rollback below.
    EXPECT_EQ(changeLine(ten, [](qb40::MVMRecord& line) { line.UBICACION = "B2"; }), Level::Fatal);
  }
  ui::unbindThreadErrors();
  EXPECT_EQ(conn_->transactionDepth(), 1);
  ASSERT_TRUE(conn_->rollback().ok());
  const auto history = errors.History();
  // Exactly one message: the refused write is reported once and no later statement adds an error
  // of its own.
  ASSERT_EQ(history.size(), 1U);
  EXPECT_EQ(history.back().id, ui::ErrorId::UpdateFailed);
  EXPECT_NE(history.back().text.find("SAI"), std::string::npos) << history.back().text;
  // The committed 10 + 6. The rollback also undid the change of location, so the lines and
  // balances agree again.
  EXPECT_DOUBLE_EQ(balance("2024", "01", "B1")->stock(), 16);
  EXPECT_FALSE(balance("2024", "01", "B2"));
  expectBalancesEqualTheirLines();
}

TEST_P(Balances, AFailedReadAnswersNothingAndIsReported) {
  addLine({"2024", "01", "DB", 10, 2.00});
  // With the table gone, both the stock query and the recomputation meet a failing read.
  exec("DROP TABLE SAI");
  ui::ErrorClass errors;
  errors.SetSilent(true);
  ui::bindThreadErrors(errors);
  // Left here on purpose to show that a failed read blanks the SAI buffer: the zero answered alone
  // would not reveal an old row, whose cost a caller might go on to use.
  buf_.SAI.ARTICULO = "stale";
  drom::stockQueryGroup().clear();
  EXPECT_DOUBLE_EQ(drom::VEREXIST("01", "A1", "2024", "01", drom::stockQueryGroup()), 0);
  EXPECT_EQ(buf_.SAI.ARTICULO, "") << "no stale row is left for the caller's cost";
  EXPECT_EQ(recompute(1), Level::Fatal);
  ui::unbindThreadErrors();
  const auto history = errors.History();
  // One message from VEREXIST and one from the recomputation, in that order, each naming the
  // table.
  ASSERT_EQ(history.size(), 2U);
  EXPECT_EQ(history[0].id, ui::ErrorId::NextFailed) << history[0].text;
  for (const auto& message : history) EXPECT_NE(message.text.find("SAI"), std::string::npos) << message.text;
  // The failed recomputation has closed whatever level it opened, so the connection is not left
  // inside a transaction.
  EXPECT_EQ(conn_->transactionDepth(), 0);
}

TEST_P(Balances, UsersPostingTheSameCombinationAtOnceLeaveItEqualToItsLines) {
  constexpr int kUsers = 4;
  constexpr int kLinesPerUser = 25;
  auto user = [&](int number) {
    db::DbError error;
    // Each thread works on its own connection. A failed assertion here ends only this thread's
    // function, while the others go on.
    ASSERT_NE(db::threadConnection(error), nullptr) << error.fileError;
    for (int i = 0; i < kLinesPerUser; ++i) {
      // Even users post to January and odd ones to February, all to the same combination, so
      // January's postings also move February's opening. A user brings in 217 and takes out 108, a
      // net 109; two users a month leave January at 218 and February at 436.
      addLine({"2024", number % 2 == 0 ? "01" : "02", i % 3 == 2 ? "CR" : "DB", 1.0 + i, 2.0});
    }
    db::closeThreadConnection();
  };
  std::vector<std::thread> users;
  for (int number = 0; number < kUsers; ++number) users.emplace_back(user, number);
  // The balances are read only after all the users have finished, or the check could fall between
  // a line and its recomputation.
  for (std::thread& t : users) t.join();
  // One row for each month: simultaneous first postings must not create a second row for the same
  // combination and period.
  EXPECT_EQ(balanceRows(), 2);
  expectBalancesEqualTheirLines();
}

VELT1_ON_BOTH_ENGINES(Balances);

}  // namespace
}  // namespace velt1::test
