// A line's recomputation inside the caller's transaction without a nested
// level (SQLite) leaves what the recomputation in its own level leaves: the
// rows, the balance handed back, the level answered, the report and the
// caller's transaction, whether it writes one row or several, and when its
// write fails. On PostgreSQL it is the recomputation in its own level.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "platform/db/database.h"
#include "platform/ui/error_class.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using drom::detail::LineBalance;

struct Case {
  const char* name;
  std::vector<std::string> setup;  // rows already there
  const char* mes;                 // the posted line's month of 2024
  bool fails;
};

// What a recomputation left.
struct Outcome {
  Level level = Level::Benign;
  std::optional<LineBalance> written;
  std::vector<std::string> rows;
  std::string report;
  int depth = 0;
  std::int64_t lines = 0;
};

class RecomputeInPlace : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    GLO::CIAUSR.set("EMP1");
    GLO::BODEGA.set("01");
  }

  std::vector<std::string> saiRows() {
    auto rows = conn_->query(
        "SELECT ANO, MES, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R, GRUPOART"
        " FROM SAI ORDER BY ANO, MES, UBICACION");
    std::vector<std::string> out;
    while (rows->next()) {
      std::string row;
      for (int c = 0; c < 10; ++c) row += rows->text(c) + "|";
      out.push_back(row);
    }
    EXPECT_TRUE(rows->error().ok());
    return out;
  }

  // Inserts the March line of 6 out (or `mes`) in the caller's transaction
  // and recomputes it one way or the other.
  Outcome post(const Case& c, bool inPlace) {
    Outcome out;
    EXPECT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
    qb40::MVMRecord& line = qb40::buffers().MVM;
    line = qb40::MVMRecord{};
    line.COMPANIA = "EMP1";
    line.BODEGA = "01";
    line.ANO = "2024";
    line.MES = c.mes;
    line.CNSMVI = 9;
    line.TRANS = "02";
    line.DB_CR = "CR";
    line.ARTICULO = "A1";
    line.Q_MVMES = 6;
    line.COSTO = 2;
    line.COSTO_TOTAL = 12;
    line.GRUPOART = "G";
    EXPECT_EQ(qb40::managers().MVM.insert(), Level::Benign);
    ui::ErrorClass errors;
    errors.SetSilent(true);
    ui::bindThreadErrors(errors);
    out.level = inPlace ? drom::detail::recomputeLineInPlace(out.written) : drom::detail::recomputeLine(out.written);
    ui::unbindThreadErrors();
    if (!errors.History().empty()) out.report = errors.History().back().text;
    out.depth = conn_->transactionDepth();
    out.rows = saiRows();
    auto lines = conn_->query("SELECT COUNT(*) FROM MVM");
    if (lines->next()) out.lines = lines->integer(0);
    EXPECT_TRUE(conn_->rollback().ok());
    return out;
  }
};

TEST_P(RecomputeInPlace, LeavesWhatTheRecomputationInItsOwnLevelLeaves) {
  const auto row = [](const char* mes, const char* ubicacion, double opening, double exist) {
    return fmt::format(
        "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO)"
        " VALUES ('EMP1', '01', '2024', '{}', 'A1', '{}', {}, {}, 3, 3)",
        mes, ubicacion, opening, exist);
  };
  const auto entry = [](const char* mes, double quantity) {
    return fmt::format(
        "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, ARTICULO, TRANS, DB_CR, Q_MVMES, COSTO, COSTO_TOTAL)"
        " VALUES ('EMP1', '01', '2024', '{}', 1, 'A1', '01', 'DB', {}, 3, {})",
        mes, quantity, 3 * quantity);
  };
  // A unique key on item and period alone refuses a row beside another
  // location's row of that period.
  const std::string refuse = "CREATE UNIQUE INDEX REFUSE ON SAI (COMPANIA, BODEGA, ARTICULO, ANO, MES)";
  const std::vector<Case> cases{
      {"the first row of the combination", {}, "03", false},
      {"a new period after an earlier row", {row("02", "", 0, 20)}, "03", false},
      {"the period's row rewritten", {row("02", "", 0, 20), row("03", "", 20, 4), entry("03", 4)}, "03", false},
      {"later periods rewritten too", {row("02", "", 0, 20), row("05", "", 20, 1), entry("05", 1)}, "03", false},
      {"its one row refused", {refuse, row("03", "X", 0, 7)}, "03", true},
      {"a later row refused", {refuse, row("05", "X", 0, 7), entry("05", 1)}, "03", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM SAI");
    exec("DELETE FROM MVM");
    exec("DROP INDEX IF EXISTS REFUSE");
    for (const std::string& statement : c.setup) exec(statement);
    const std::vector<std::string> before = saiRows();
    const Outcome own = post(c, false);
    const Outcome inPlace = post(c, true);
    EXPECT_EQ(own.level, c.fails ? Level::Fatal : Level::Benign);
    EXPECT_EQ(inPlace.level, own.level);
    EXPECT_EQ(inPlace.rows, own.rows);
    if (c.fails) {
      EXPECT_EQ(own.rows, before);
      EXPECT_FALSE(own.report.empty());
    } else {
      EXPECT_NE(own.rows, before);
    }
    EXPECT_EQ(inPlace.report, own.report);
    EXPECT_EQ(inPlace.depth, 1) << "the caller's transaction stays open";
    EXPECT_EQ(inPlace.lines, own.lines) << "the caller's line stays";
    ASSERT_EQ(inPlace.written.has_value(), own.written.has_value());
    if (own.written) {
      EXPECT_TRUE(inPlace.written->combination == own.written->combination);
      EXPECT_EQ(inPlace.written->balance.period, own.written->balance.period);
      EXPECT_EQ(inPlace.written->balance.qInicial, own.written->balance.qInicial);
      EXPECT_EQ(inPlace.written->balance.exist, own.written->balance.exist);
      EXPECT_EQ(inPlace.written->balance.costoI, own.written->balance.costoI);
      EXPECT_EQ(inPlace.written->balance.costo, own.written->balance.costo);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecomputeInPlace, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
}  // namespace velt1::test
