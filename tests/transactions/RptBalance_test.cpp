// The balance rebuild on both engines: what each mode rebuilds, deletes and
// keeps; the one transaction that a cancel, a refused deletion or a refused
// balance write rolls back whole; the text file of "Archivo", whose
// " No hay inconsistencias" line only a completed run writes.
#include "transactions/RptBalance.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

class RptBalanceTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::TPBALANCE.set(0);
    GLO::ARTICULO.set(Text<16>(""));
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, DB_CR) VALUES ('EMP1', '01', 'Entrada', '01', 'DB'), "
         "('EMP1', '02', 'Salida', '02', 'CR')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION, TIPO_COSTO) VALUES ('EMP1', '01', 'Principal', 'P')");
    std::string pattern = "/tmp/v1b-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    NUV::TMPFILE.set((dir_ / "salida").string());
  }
  void TearDown() override {
    user_.finish();
    std::filesystem::remove_all(dir_);
    NUV::DESTINO.set("");
    GLO::TPBALANCE.set(0);
    SignedOnTest::TearDown();
  }

  // The run's mode, in place of any set before.
  void mode(int value) {
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'Velt1:RptBalance'");
    exec(fmt::format("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Velt1:RptBalance', "
                     "'Proceso Balanceo de Articulos', 'Numerica', '{}')",
                     value));
  }
  // No balances and no lines, the run's mode set anew.
  void startOver(int value) {
    exec("DELETE FROM SAI");
    exec("DELETE FROM MVM");
    mode(value);
  }
  void balance(const std::string& item, const std::string& period, double qInicial, double exist,
               const std::string& warehouse = "01") {
    exec(fmt::format("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) "
                     "VALUES ('EMP1', '{}', '{}', '{}', '{}', {}, {}, 1, 1)",
                     warehouse, period.substr(0, 4), period.substr(4), item, qInicial, exist));
  }
  void line(const std::string& item, const std::string& period, const std::string& dbcr, double quantity,
            const std::string& warehouse = "01") {
    exec(fmt::format("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, "
                     "COSTO_TOTAL, DB_CR) VALUES ('EMP1', '{}', '{}', '{}', 1, '{}', '{}', {}, 1, {}, '{}')",
                     warehouse, period.substr(0, 4), period.substr(4), dbcr == "DB" ? "01" : "02", item, quantity,
                     quantity, dbcr));
  }

  // Stock at the end of each stored period, by "ITEM WAREHOUSE PERIOD".
  std::map<std::string, double> stocks() {
    std::map<std::string, double> out;
    auto rows = conn_->query("SELECT ARTICULO, BODEGA, ANO, MES, Q_INICIAL, EXIST FROM SAI");
    while (rows->next()) {
      out[rows->text(0) + " " + rows->text(1) + " " + rows->text(2) + rows->text(3)] =
          rows->real(4) + rows->real(5);
    }
    return out;
  }

  // The acceptance data: A and B stored in January, A also in March and
  // April with figures no line supports, and lines of A in March and April.
  void seedTwoItems() {
    balance("A", "202401", 10, 0);
    balance("B", "202401", 5, 0);
    balance("A", "202403", 99, 99);
    balance("A", "202404", 77, 77);
    line("A", "202403", "DB", 4);
    line("A", "202404", "CR", 3);
    balance("A", "202403", 500, 0, "02");
  }

  ui::Response run(const std::string& destination = "") {
    NUV::DESTINO.set(destination);
    transactions::RptBalance();
    return ui::threadState().GlobalResponse;
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  ui::ScriptedUser user_{failTest()};
};

TEST_P(RptBalanceTest, TheFullModeRebuildsThePeriodAndEveryLaterOneFromTheKeptBalance) {
  mode(0);
  seedTwoItems();
  ASSERT_EQ(run("Archivo"), ui::Response::Completed);
  EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 01 202401", 10},
                                                      {"B 01 202401", 5},
                                                      {"A 01 202403", 14},
                                                      {"A 01 202404", 11},
                                                      {"B 01 202403", 5},
                                                      {"A 02 202403", 500}}));
  EXPECT_EQ(GLO::TIPO_COSTO.get().str(), "P");
  EXPECT_EQ(linesOf(file("salida.kvx")),
            (std::vector<std::string>{"ARTICULO|UNIDAD|EXISTENCIA|AÑO|MES",
                                      " No hay inconsistencias||        0.00|0000|00"}));
}

TEST_P(RptBalanceTest, TheDefaultModeRebuildsOnePeriodAndCarriesTheMonthBefore) {
  seedTwoItems();
  balance("C", "202402", 7, 0);
  // D moved in March in another warehouse only: carried here all the same.
  balance("D", "202402", 6, 0);
  line("D", "202403", "DB", 1, "02");
  ASSERT_EQ(run(), ui::Response::Completed);
  EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 01 202401", 10},
                                                      {"B 01 202401", 5},
                                                      {"C 01 202402", 7},
                                                      {"D 01 202402", 6},
                                                      {"A 01 202403", 14},
                                                      {"C 01 202403", 7},
                                                      {"D 01 202403", 6},
                                                      {"A 01 202404", 154},
                                                      {"A 02 202403", 500}}));
}

TEST_P(RptBalanceTest, TheOnePeriodModeWritesThatPeriodAloneEvenWithNothingPreloaded) {
  // No transaction types, no classifier types and no earlier balance: the
  // work queues would all be empty.
  exec("DELETE FROM TRA");
  balance("N", "202404", 60, 0);
  line("N", "202403", "DB", 2);
  ASSERT_EQ(run(), ui::Response::Completed);
  EXPECT_EQ(stocks(), (std::map<std::string, double>{{"N 01 202403", 2}, {"N 01 202404", 60}}));
}

TEST_P(RptBalanceTest, AOneItemRebuildTouchesThatItemAlone) {
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    startOver(value);
    balance("A", "202402", 10, 0);
    balance("B", "202402", 5, 0);
    balance("B", "202403", 42, 0);
    line("A", "202403", "DB", 1);
    line("B", "202403", "DB", 2);
    GLO::TPBALANCE.set(1);
    GLO::ARTICULO.set(Text<16>("A"));
    ASSERT_EQ(run(), ui::Response::Completed);
    EXPECT_EQ(stocks(), (std::map<std::string, double>{
                            {"A 01 202402", 10}, {"B 01 202402", 5}, {"A 01 202403", 11}, {"B 01 202403", 42}}));
  }
}

// The second stock pair follows the first through postings and both
// rebuilds, carried rows included.
TEST_P(RptBalanceTest, TheSecondStockPairEqualsTheFirstAfterPostingsAndRebuilds) {
  const auto post = [this](const std::string& item, const std::string& period, const std::string& dbcr,
                           double quantity) {
    line(item, period, dbcr, quantity);
    qb40::MVMRecord& m = qb40::buffers().MVM;
    m = qb40::MVMRecord{};
    m.COMPANIA = "EMP1";
    m.BODEGA = "01";
    m.ANO = period.substr(0, 4);
    m.MES = period.substr(4);
    m.ARTICULO = item;
    drom::stockQueryGroup().clear();
    ASSERT_EQ(drom::SALDOART(1, drom::stockQueryGroup(), 0), Level::Benign);
  };
  const auto unequal = [this] {
    auto rows = conn_->query("SELECT COUNT(*), SUM(CASE WHEN Q_INICIALR = Q_INICIAL AND EXIST_R = EXIST THEN 0 "
                             "ELSE 1 END) FROM SAI");
    EXPECT_TRUE(rows->next());
    EXPECT_GE(rows->integer(0), 3) << "the rows to compare";
    return rows->integer(1);
  };
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    startOver(value);
    post("A", "202402", "DB", 8);
    post("B", "202402", "DB", 5);
    post("A", "202403", "CR", 3);
    EXPECT_EQ(unequal(), 0);
    // Stale figures that the rebuild of March replaces; B is carried.
    exec("UPDATE SAI SET Q_INICIAL = 40, Q_INICIALR = 41 WHERE ANO = '2024' AND MES = '03'");
    ASSERT_EQ(run(), ui::Response::Completed);
    EXPECT_EQ(stocks(), (std::map<std::string, double>{
                            {"A 01 202402", 8}, {"B 01 202402", 5}, {"A 01 202403", 5}, {"B 01 202403", 5}}));
    EXPECT_EQ(unequal(), 0);
  }
}

// A period of 20,000 moved combinations (items at two locations, one in
// ten first stored in March) and a tenth as many carried ones: the rebuild
// of the one period and the full rebuild write the same March. PostgreSQL
// takes a tenth of the period: each recomputation there costs some round
// trips, and the engines' agreement shows as well on fewer.
TEST_P(RptBalanceTest, BothModesRebuildALargePeriodAlike) {
  const int combinations = engine() == Engine::Sqlite ? 20'000 : 2'000;
  exec(fmt::format("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {}) ", combinations - 1) +
       "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, UBICACION, Q_MVMES, COSTO, "
       "COSTO_TOTAL, DB_CR) SELECT 'EMP1', '01', '2024', '03', 1 + i / 10, '01', 'I' || (i / 2), 'U' || (i % 2), "
       "1 + i % 7, 2, 2 * (1 + i % 7), 'DB' FROM n");
  exec(fmt::format("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {}) ", combinations - 1) +
       "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO) "
       "SELECT 'EMP1', '01', '2024', '02', 'I' || (i / 2), 'U' || (i % 2), 10, i % 5, 3, 1 + i % 4 FROM n "
       "WHERE i % 10 <> 9");
  exec(fmt::format("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {}) ", combinations / 10 - 1) +
       "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO) "
       "SELECT 'EMP1', '01', '2024', '02', 'Q' || i, 'U0', 4, 1, 2, 0 FROM n");
  const auto march = [this] {
    std::vector<std::string> rows;
    auto read = conn_->query("SELECT ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, EXIST_R "
                             "FROM SAI WHERE ANO = '2024' AND MES = '03' ORDER BY ARTICULO, UBICACION");
    while (read->next()) {
      rows.push_back(fmt::format("{} {} {} {} {} {} {} {}", read->text(0), read->text(1), read->real(2),
                                 read->real(3), read->real(4), read->real(5), read->real(6), read->real(7)));
    }
    return rows;
  };
  mode(1);
  ASSERT_EQ(run(), ui::Response::Completed);
  const std::vector<std::string> onePeriod = march();
  ASSERT_EQ(onePeriod.size(), static_cast<std::size_t>(combinations + combinations / 10));
  mode(0);
  ASSERT_EQ(run(), ui::Response::Completed);
  EXPECT_EQ(march(), onePeriod);
  EXPECT_EQ(onePeriod.front(), "I0 U0 10 1 1 1.0909090909090908 10 1") << "(10 * 1 + 1 * 2) / (10 + 1)";
}

TEST_P(RptBalanceTest, ARefusedWriteRollsTheWholeRebuildBack) {
  // One trigger refuses the deletion itself, the other the first balance
  // written after it; either way every balance stays as it was.
  const bool sqlite = engine() == Engine::Sqlite;
  struct Case {
    const char* name;
    const char* event;
    const char* condition;
  };
  const std::vector<Case> cases{{"deletion", "DELETE", ""}, {"write", "INSERT", "B"}};
  for (int value : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} mode {}", c.name, value));
      startOver(value);
      balance("A", "202402", 10, 0);
      balance("B", "202402", 5, 0);
      balance("A", "202403", 99, 0);
      balance("B", "202403", 88, 0);
      line("A", "202403", "DB", 4);
      const std::map<std::string, double> before = stocks();
      const std::string when = *c.condition == 0 ? "" : fmt::format("NEW.ARTICULO = '{}'", c.condition);
      refuseWrites("sai_refuse", c.event, "SAI", when);
      EXPECT_EQ(run("Archivo"), ui::Response::Cancelled);
      EXPECT_EQ(stocks(), before);
      EXPECT_EQ(linesOf(file("salida.kvx")), (std::vector<std::string>{"ARTICULO|UNIDAD|EXISTENCIA|AÑO|MES"}));
      exec(sqlite ? "DROP TRIGGER sai_refuse" : "DROP TRIGGER sai_refuse ON SAI");
    }
  }
}

// Batched recomputations against one at a time (a harmless trigger on SAI
// makes them so), in both modes: the same rows, numbered in the same order,
// with the extras of each combination's first line. The data holds earlier
// rows with nothing in stock (read from the table, not the preload), items
// moved in March and April, carried items, and rows that two carried or
// moved combinations share.
TEST_P(RptBalanceTest, BatchedRecomputationsWriteWhatOneAtATimeWrites) {
  // Line costs whole, or in tenths, whose sums depend on the order they
  // are added in.
  const auto seed = [this](const std::string& unitCost) {
    const std::string n = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 249) ";
    exec(n + "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO) "
             "SELECT 'EMP1', '01', '2024', '02', 'I' || i, 'U' || (i % 2), CASE WHEN i % 5 = 3 THEN 0 ELSE 10 END, "
             "CASE WHEN i % 5 = 3 THEN 0 ELSE i % 4 END, 3, 1 + i % 3 FROM n WHERE i % 5 <> 4");
    exec(n + "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO, PROYECTO) "
             "SELECT 'EMP1', '01', '2024', '02', 'C' || i, 4, 1, 2, 0, 'Q' || (i % 2) FROM n WHERE i < 120");
    // Stored with a trailing blank, each is carried onto the row of its
    // item without one: I7 moves in March, C1 is carried as well.
    exec("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST, COSTO_I, COSTO) "
         "VALUES ('EMP1', '01', '2024', '02', 'I7 ', 'U1', 5, 0, 1, 1), "
         "('EMP1', '01', '2024', '02', 'C1 ', '', 8, 0, 1, 1)");
    for (const char* month : {"03", "04"}) {
      exec(n + "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, UBICACION, Q_MVMES, COSTO, "
               "COSTO_TOTAL, DB_CR, PROYECTO, GRUPOART, SUBGRUPOART) SELECT 'EMP1', '01', '2024', '" + month +
               "', 1 + i / 10, CASE WHEN i % 3 = 0 THEN '02' ELSE '01' END, 'I' || (i % 250), 'U' || ((i % 250) % 2), "
               "1 + i % 7, 2, " + unitCost + " * (1 + i % 7), CASE WHEN i % 3 = 0 THEN 'CR' ELSE 'DB' END, 'P' || (i % 3), "
               "'G' || (i % 2), 'S' || " + month + " FROM n WHERE i % 7 <> 6 OR '" + month + "' = '03'");
    }
  };
  const auto rows = [this] {
    std::vector<std::string> out;
    auto read = conn_->query("SELECT ARTICULO, UBICACION, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO, Q_INICIALR, "
                             "EXIST_R, PROYECTO, GRUPOART, SUBGRUPOART FROM SAI ORDER BY CNSSAI");
    while (read->next()) {
      std::string row;
      for (int c = 0; c < 13; ++c) row += (c >= 4 && c <= 9 ? fmt::format("{}", read->real(c)) : read->text(c)) + " ";
      out.push_back(row);
    }
    return out;
  };
  for (const char* unitCost : {"2", "2.1"}) {
    for (int value : {0, 1}) {
      std::vector<std::vector<std::string>> written;
      for (bool alone : {false, true}) {
        SCOPED_TRACE(fmt::format("mode {} {}, cost {}", value, alone ? "alone" : "batched", unitCost));
        startOver(value);
        seed(unitCost);
        recomputeOneAtATime(alone);
        ASSERT_EQ(run(), ui::Response::Completed);
        written.push_back(rows());
        recomputeOneAtATime(false);
      }
      EXPECT_GT(written[0].size(), 500U) << value;
      EXPECT_EQ(written[0], written[1]) << value;
    }
  }
}

// Periods that compare one way as text and another as rows (a year of five
// digits, one of three, a month of one digit): the full rebuild, which
// leaves unread what it can tell is empty, writes what one recomputation
// at a time writes after asking for everything.
TEST_P(RptBalanceTest, MalformedPeriodsRebuildAsOneAtATimeDoes) {
  const bool sqlite = engine() == Engine::Sqlite;
  const auto rows = [this] {
    std::vector<std::string> out;
    auto read = conn_->query("SELECT ARTICULO, ANO, MES, Q_INICIAL, EXIST, COSTO_I, COSTO FROM SAI ORDER BY CNSSAI");
    while (read->next()) {
      out.push_back(fmt::format("{} {}/{} {} {} {} {}", read->text(0), read->text(1), read->text(2), read->real(3),
                                read->real(4), read->real(5), read->real(6)));
    }
    return out;
  };
  const auto rawLine = [this](const std::string& item, const std::string& ano, const std::string& mes, double q) {
    exec(fmt::format("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, "
                     "COSTO_TOTAL, DB_CR) VALUES ('EMP1', '01', '{}', '{}', 1, '01', '{}', {}, 3, {}, 'DB')",
                     ano, mes, item, q, 3 * q));
  };
  const auto rawBalance = [this](const std::string& item, const std::string& ano, const std::string& mes) {
    exec(fmt::format("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO) "
                     "VALUES ('EMP1', '01', '{}', '{}', '{}', 70, 7, 5, 5)",
                     ano, mes, item));
  };
  struct Case {
    const char* name;
    bool sqliteOnly;  // PostgreSQL keeps a year to its four characters
    std::function<void()> seed;
  };
  const std::vector<Case> cases{
      {"well formed", false, [] {}},
      // "202401" is before March as text, ("20240", "1") after it as a row.
      {"balances left after the period", true,
       [&] {
         rawBalance("A", "20240", "1");
         rawBalance("C", "20240", "1");
       }},
      {"a line after the period not loaded", true, [&] { rawLine("C", "20240", "1", 2); }},
      // "2025" is after March as text; the line's period ("0202", "05")
      // starts A's recomputation before February's balance.
      {"a loaded line of a short year", false, [&] { rawLine("A", "202", "5", 6); }},
      {"a loaded line of a one-digit month", false, [&] { rawLine("A", "2024", "5", 1); }},
      // Nothing of D in February, the last period with balances.
      {"a balance older than the last period", false,
       [&] {
         balance("D", "202401", 3, 0);
         line("D", "202403", "DB", 1);
       }},
  };
  for (const Case& c : cases) {
    if (c.sqliteOnly && !sqlite) continue;
    std::vector<std::vector<std::string>> written;
    for (bool alone : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, {}", c.name, alone ? "alone" : "batched"));
      startOver(0);
      balance("A", "202402", 10, 0);
      line("A", "202403", "DB", 4);
      balance("C", "202402", 6, 0);
      c.seed();
      recomputeOneAtATime(alone);
      ASSERT_EQ(run(), ui::Response::Completed);
      written.push_back(rows());
      recomputeOneAtATime(false);
    }
    EXPECT_EQ(written[0], written[1]) << c.name;
  }
}

// A write refused with no trigger on SAI (a unique index that the new row
// of A15 breaks) fails inside a batch of recomputations, after the carried
// ones and amid the moved ones; a harmless trigger makes
// them run one at a time. Either way the user sees the same message and the
// run is rolled back whole.
TEST_P(RptBalanceTest, ARefusedWriteInABatchEndsAsItDoesAlone) {
  const auto refused = [this](bool alone) {
    recomputeOneAtATime(alone);
    NUV::DESTINO.set("");
    ui::Response response = ui::Response::None;
    user_.start([&response] {
      transactions::RptBalance();
      response = ui::threadState().GlobalResponse;
    });
    EXPECT_TRUE(user_.waitWindow("Salida del Reporte"));
    EXPECT_TRUE(user_.press("?OK"));
    const auto seen = user_.waitMessage();
    EXPECT_TRUE(seen.has_value());
    const std::string text = seen ? seen->text + " / " + seen->caption : "";
    EXPECT_TRUE(user_.answer(seen ? seen->defaultButton : ui::kButtonOk));
    EXPECT_TRUE(user_.finish());
    EXPECT_EQ(response, ui::Response::Cancelled);
    return text;
  };
  for (int value : {0, 1}) {
    std::vector<std::string> messages;
    for (bool alone : {false, true}) {
      SCOPED_TRACE(fmt::format("mode {} {}", value, alone ? "alone" : "batched"));
      startOver(value);
      for (int i = 0; i < 30; ++i) {
        balance(fmt::format("A{:02}", i), "202402", 10, 0);
        line(fmt::format("A{:02}", i), "202403", "DB", 4);
        balance(fmt::format("C{:02}", i), "202402", 6, 0);
      }
      exec("CREATE UNIQUE INDEX sai_refuse ON SAI (COMPANIA) WHERE ARTICULO = 'A15'");
      const std::map<std::string, double> before = stocks();
      messages.push_back(refused(alone));
      EXPECT_EQ(stocks(), before);
      exec("DROP INDEX sai_refuse");
      recomputeOneAtATime(false);
    }
    EXPECT_EQ(messages[0], messages[1]) << value;
    EXPECT_NE(messages[0].find("SAI"), std::string::npos) << messages[0];
  }
}

TEST_P(RptBalanceTest, ACombinationWhoseLineIsGoneIsListedAndNotDroppedInSilence) {
  // Writing A's balance takes away B's only line before B's turn comes.
  exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('EMP1', '01', 'B', 'Tuerca', 'UN')");
  if (engine() == Engine::Sqlite) {
    exec("CREATE TRIGGER sai_takes_b AFTER INSERT ON SAI WHEN NEW.ARTICULO = 'A' BEGIN "
         "DELETE FROM MVM WHERE ARTICULO = 'B'; END");
  } else {
    exec("CREATE OR REPLACE FUNCTION sai_takes_b() RETURNS trigger AS $$ BEGIN "
         "DELETE FROM MVM WHERE ARTICULO = 'B'; RETURN NEW; END $$ LANGUAGE plpgsql");
    exec("CREATE TRIGGER sai_takes_b AFTER INSERT ON SAI FOR EACH ROW WHEN (NEW.ARTICULO = 'A') "
         "EXECUTE FUNCTION sai_takes_b()");
  }
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    startOver(value);
    line("A", "202403", "DB", 4);
    line("B", "202403", "DB", 2);
    ASSERT_EQ(run("Archivo"), ui::Response::Completed);
    const std::vector<std::string> lines = linesOf(file("salida.kvx"));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "ARTICULO|UNIDAD|EXISTENCIA|AÑO|MES");
    EXPECT_EQ(lines[1].rfind("Tuerca Movimiento ", 0), 0U) << lines[1];
    EXPECT_NE(lines[1].find(" no encontrado|UN|        0.00|2024|03"), std::string::npos) << lines[1];
    EXPECT_EQ(stocks(), (std::map<std::string, double>{{"A 01 202403", 4}}));
  }
}

TEST_P(RptBalanceTest, CancelInTheProgressWindowLeavesEveryBalanceAsItWas) {
  // Enough combinations for several yields; in both modes the first yield
  // comes after the deletion.
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    startOver(value);
    std::string balances = "INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST) VALUES ";
    std::string lines = "INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, DB_CR) VALUES ";
    for (int i = 0; i < 300; ++i) {
      const std::string item = fmt::format("'I{:04}'", i);
      const std::string sep = i == 0 ? "" : ", ";
      // Carried in the one-period mode; recomputed from its line in the
      // full one, where no earlier balance is loaded before the deletion.
      balances += sep + fmt::format("('EMP1', '01', '2024', '03', {}, 50, 50)", item);
      if (value == 1) balances += fmt::format(", ('EMP1', '01', '2024', '02', {}, 3, 0)", item);
      if (value == 0) lines += sep + fmt::format("('EMP1', '01', '2024', '03', 1, '01', {}, 1, 'DB')", item);
    }
    exec(balances);
    if (value == 0) exec(lines);
    const std::map<std::string, double> before = stocks();

    NUV::DESTINO.set("");
    user_.start([] { transactions::RptBalance(); });
    ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
    ASSERT_TRUE(user_.press("?OK"));
    ASSERT_TRUE(user_.waitWindow("Generando Reporte..."));
    ASSERT_TRUE(user_.press(ui::kProgressCancel));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(stocks(), before);
  }
}

TEST_P(RptBalanceTest, BusyBalancesStopTheRunBeforeAnythingIsDeleted) {
  mode(0);
  seedTwoItems();
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Velt1:WinBalance', "
       "'Visualizar Balanceo de Articulos', 'Numerica', '0')");
  const std::map<std::string, double> before = stocks();
  // Another user's batch holds the balances.
  const std::vector<std::string> locked{"SAI"};
  ASSERT_TRUE(conn_->begin(locked, std::chrono::seconds(1)).ok());
  ASSERT_TRUE(conn_->lockTables(locked).ok());
  ui::Response response = ui::Response::None;
  user_.start([&response] {
    transactions::RptBalance();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?OK"));
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "El proceso esta siendo usado, espere un momento y vuelva a generar");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(response, ui::Response::Cancelled);
  EXPECT_EQ(stocks(), before);
}

TEST_P(RptBalanceTest, ThePreviewExportsTheRowOfTheRun) {
  seedTwoItems();
  ui::Response response = ui::Response::None;
  user_.start([&response] {
    transactions::RptBalance();
    response = ui::threadState().GlobalResponse;
  });
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow("Vista Previa"));
  ASSERT_TRUE(user_.press("?Exportacion"));
  ASSERT_TRUE(user_.waitWindow("Exportar Reporte"));
  EXPECT_EQ(user_.text("?Titulo"), "Report the VSV");
  EXPECT_EQ(user_.text("?Filas"), "1 filas para exportar");
  EXPECT_NE(user_.text("?LOC:ARCHIVO").find("Velt1_RptBalance"), std::string::npos) << user_.text("?LOC:ARCHIVO");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Cancelar"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response, ui::Response::Completed);
}

VELT1_ON_BOTH_ENGINES(RptBalanceTest);

}  // namespace
}  // namespace velt1::test
