// DDL and schema upgrade on a small table of their own, on both engines.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/connection.h"
#include "platform/db/ddl.h"
#include "platform/db/migrate.h"
#include "platform/db/record_sql.h"
#include "support/database_test.h"

// The third argument is the SQL name where it differs from the field: ID is stored as NUM and CODE
// as COD. Keys below are declared with field names, while the SQL in the tests uses the stored
// ones.
#define VELT1_COLUMNS_UPG(X)  \
  X(Int, ID, "NUM", 0)        \
  X(Text, CIA, "", 4)         \
  X(Text, CODE, "COD", 10)    \
  X(Real, QTY, "", 0)         \
  X(Date, FECHA, "", 0)       \
  X(Time, HORA, "", 0)

// A second, minimal table that the tests list ahead of UPG, to see whether a refused upgrade
// leaves a new table behind.
#define VELT1_COLUMNS_NVA(X)  \
  X(Text, CIA, "", 4)

namespace velt1::test {
namespace {

VELT1_RECORD(UPG)
VELT1_RECORD(NVA)

const db::TableDef& upgTable() {
  // Built on the first call and kept for the whole run, so the pointers handed to upgradeSchema
  // stay valid. UPGLLAVE alone is marked unique, which is why duplicates of CIA and COD are used
  // below to prove that the indexes exist.
  static const db::TableDef def = db::declareTable<UPGRecord>(
      "UPG", VELT1_TABLE_COLUMNS(UPG), "ID", {{"UPGLLAVE", {"CIA", "CODE"}, true}, {"UPGLLAVE1", {"CODE", "QTY"}}});
  return def;
}

const db::TableDef& newTable() {
  static const db::TableDef def =
      db::declareTable<NVARecord>("NVA", VELT1_TABLE_COLUMNS(NVA), "", {{"NVALLAVE", {"CIA"}, true}});
  return def;
}

// Lets each test lay out UPG as it might be found, run the upgrade and compare the outcome through
// plain SQL. createOld makes the starting table, upgrade runs the code under test, and
// selectStarNames and tableExists look at what the database then holds.
class SchemaTest : public DatabaseTest {
 protected:


  // UPG as an older program made it: the named SQL columns in this order,
  // each as declared unless `override` gives its DDL.
  void createOld(const std::vector<std::string>& columns, const std::map<std::string, std::string>& override = {}) {
    std::string sql = "CREATE TABLE UPG (";
    for (const std::string& name : columns) {
      // The text ends in '(' just before the first column, so that one gets no comma.
      if (sql.back() != '(') sql += ", ";
      const auto o = override.find(name);
      // The declaration is looked up only for names without an override, so a column UPG does not
      // declare, such as EXTRA, must have its DDL in the map.
      sql += o != override.end() ? o->second : db::columnSql(upgTable(), upgTable().columnIndex(name), conn_->dialect());
    }
    exec(sql + ")");
  }

  std::vector<std::string> selectStarNames(const std::string& table) {
    auto rows = conn_->query("SELECT * FROM " + table);
    rows->next();
    std::vector<std::string> names;
    // PostgreSQL folds unquoted names to lower case; upper case makes the names comparable on both
    // engines.
    for (int i = 0; i < rows->columnCount(); ++i) names.push_back(upper(rows->columnName(i)));
    return names;
  }

  bool tableExists(const std::string& table) {
    auto rows = conn_->query("SELECT * FROM " + table);
    rows->next();
    // The error decides, not the result of next(), so an empty table still counts as existing.
    return rows->error().ok();
  }

  db::UpgradeReport upgrade(const std::vector<const db::TableDef*>& tables = {&upgTable()}) {
    return db::upgradeSchema(*conn_, tables);
  }

};

// SQL names in the order of VELT1_COLUMNS_UPG; a change to that list must be repeated here.
const std::vector<std::string> kDeclared{"NUM", "CIA", "COD", "QTY", "FECHA", "HORA"};

TEST_P(SchemaTest, NewTableHoldsDefaultsAndEnforcesItsUniqueKey) {
  for (const std::string& sql : db::createTableSql(upgTable(), conn_->dialect())) exec(sql);
  EXPECT_EQ(selectStarNames("UPG"), kDeclared);

  // Only CIA is given, so every other value read back comes from the column's default or the
  // identity.
  exec("INSERT INTO UPG (CIA) VALUES ('C1')");
  auto rows = conn_->query("SELECT NUM, CIA, COD, QTY, FECHA, HORA FROM UPG");
  ASSERT_TRUE(rows->next()) << rows->error().fileError;
  EXPECT_GT(rows->integer(0), 0) << "the identity numbers the row";
  EXPECT_FALSE(rows->isNull(2)) << "an omitted text is stored as ''";
  EXPECT_EQ(rows->text(2), "");
  EXPECT_FALSE(rows->isNull(3)) << "an omitted number is stored as 0";
  EXPECT_TRUE(rows->isNull(4)) << "no date is NULL";
  // Unlike the date, an omitted time is stored as a value and not as NULL.
  EXPECT_FALSE(rows->isNull(5));
  rows.reset();

  // The key is the pair: the first row holds ('C1', ''), so ('C1', 'A') goes in once and is
  // refused the second time, while ('C2', 'A') is accepted.
  exec("INSERT INTO UPG (CIA, COD) VALUES ('C1', 'A')");
  EXPECT_FALSE(conn_->execute("INSERT INTO UPG (CIA, COD) VALUES ('C1', 'A')").ok()) << "UPGLLAVE is unique";
  EXPECT_TRUE(conn_->execute("INSERT INTO UPG (CIA, COD) VALUES ('C2', 'A')").ok());
}

// Each case starts from the table an older program left, holding one row,
// and must end in the declared order with the row's values kept.
TEST_P(SchemaTest, UpgradeBringsOldTablesToTheDeclaredOrderAndKeepsTheirRows) {
  struct Case {
    std::string name;
    std::vector<std::string> columns;  // empty: no table yet
    bool rebuilt;
  };
  // Both engines add a column only at the end of a table. Missing last columns can thus be added
  // in place, but a missing COD belongs third, between CIA and QTY, and needs a rebuild, as does
  // any wrong order.
  const std::vector<Case> cases{
      {"no table", {}, false},
      {"last columns missing", {"NUM", "CIA", "COD"}, false},
      {"middle column missing", {"NUM", "CIA", "QTY", "FECHA", "HORA"}, true},
      {"columns out of order", {"NUM", "COD", "CIA", "QTY", "FECHA", "HORA"}, true},
      {"identity missing", {"CIA", "COD", "QTY"}, true},
      {"already declared", kDeclared, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DROP TABLE IF EXISTS UPG");
    // The version table goes too, so that each case starts without a version recorded by the one
    // before.
    exec(fmt::format("DROP TABLE IF EXISTS {}", db::kSchemaTable));
    if (!c.columns.empty()) {
      createOld(c.columns);
      // The middle-column case has no COD to fill, so its row is inserted with CIA alone.
      const bool hasCode = std::count(c.columns.begin(), c.columns.end(), "COD") > 0;
      exec(hasCode ? "INSERT INTO UPG (CIA, COD) VALUES ('C1', 'X1')" : "INSERT INTO UPG (CIA) VALUES ('C1')");
    }

    const db::UpgradeReport report = upgrade();
    ASSERT_TRUE(report.error.ok()) << report.error.text << ": " << report.error.fileError;
    EXPECT_EQ(selectStarNames("UPG"), kDeclared);
    EXPECT_EQ(report.created.size(), c.columns.empty() ? 1u : 0u);
    EXPECT_EQ(report.rebuilt.size(), c.rebuilt ? 1u : 0u);
    if (!c.columns.empty()) {
      auto rows = conn_->query("SELECT CIA, QTY FROM UPG");
      ASSERT_TRUE(rows->next());
      EXPECT_EQ(rows->text(0), "C1");
      // No case gives QTY a value, so it must read 0 both where the old table had the column and
      // where the upgrade added it to an existing row.
      EXPECT_EQ(rows->real(1), 0.0);
      EXPECT_FALSE(rows->next());
    }
    // The indexes stand after a rebuild as after a creation.
    exec("INSERT INTO UPG (CIA, COD) VALUES ('C9', 'Z')");
    EXPECT_FALSE(conn_->execute("INSERT INTO UPG (CIA, COD) VALUES ('C9', 'Z')").ok());

    // A second run over the upgraded table must find nothing to do and still report the current
    // version.
    const db::UpgradeReport again = upgrade();
    ASSERT_TRUE(again.error.ok()) << again.error.fileError;
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(again.version, db::kSchemaVersion);
  }
}

TEST_P(SchemaTest, RebuildKeepsNumbersAndTheIdentityCountsOnPastThem) {
  createOld({"NUM", "CIA", "QTY"});
  // The higher number goes in first, so the next one can't pass by following the last row inserted
  // (8) or the count of rows (3); it must be past the highest, 40.
  exec("INSERT INTO UPG (NUM, CIA, QTY) VALUES (40, 'C1', 1.5)");
  exec("INSERT INTO UPG (NUM, CIA, QTY) VALUES (7, 'C2', 2.5)");
  const db::UpgradeReport report = upgrade();
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
  ASSERT_EQ(report.rebuilt.size(), 1u);

  // Ordered by number, 7 comes before 40 whatever order the rebuild copied the rows in.
  auto rows = conn_->query("SELECT NUM, CIA, QTY FROM UPG ORDER BY NUM");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->integer(0), 7);
  EXPECT_EQ(rows->text(1), "C2");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->integer(0), 40);
  EXPECT_EQ(rows->real(2), 1.5);
  rows.reset();

  // The new row leaves its ID unset, and the number the database gives it comes back in `number`.
  UPGRecord row;
  row.CIA = "C3";
  std::int64_t number = 0;
  const db::DbError error =
      conn_->insertReturning(db::insertSql(upgTable(), false), db::insertValues(upgTable(), &row, false), number);
  ASSERT_TRUE(error.ok()) << error.fileError;
  EXPECT_GT(number, 40);
}

// EXTRA stands between NUM and CIA, so the declared order can't be reached without moving or
// losing a column the program doesn't know. The upgrade must report an error that names it and
// leave the database as it was.
TEST_P(SchemaTest, UndeclaredColumnInsideTheTableRefusesTheWholeUpgrade) {
  createOld({"NUM", "EXTRA", "CIA"}, {{"EXTRA", "EXTRA VARCHAR(5) NOT NULL DEFAULT ''"}});
  exec("INSERT INTO UPG (EXTRA, CIA) VALUES ('keep', 'C1')");

  // NVA is listed first, so it has been created by the time UPG is refused.
  const db::UpgradeReport report = upgrade({&newTable(), &upgTable()});
  EXPECT_FALSE(report.error.ok());
  EXPECT_NE(report.error.fileError.find("EXTRA"), std::string::npos) << report.error.fileError;
  // One transaction: the table created before the refusal is gone again.
  EXPECT_FALSE(tableExists("NVA"));
  EXPECT_FALSE(tableExists(std::string(db::kSchemaTable)));
  EXPECT_EQ(selectStarNames("UPG"), (std::vector<std::string>{"NUM", "EXTRA", "CIA"}));
}

// The same unknown column after HORA disturbs no declared position, so the upgrade succeeds
// without a rebuild and EXTRA stays last.
TEST_P(SchemaTest, UndeclaredColumnsAfterTheDeclaredOnesAreLeftAlone) {
  createOld({"NUM", "CIA", "COD", "QTY", "FECHA", "HORA", "EXTRA"},
            {{"EXTRA", "EXTRA VARCHAR(5) NOT NULL DEFAULT ''"}});
  const db::UpgradeReport report = upgrade();
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
  EXPECT_TRUE(report.rebuilt.empty());
  std::vector<std::string> expected = kDeclared;
  expected.push_back("EXTRA");
  EXPECT_EQ(selectStarNames("UPG"), expected);
}

TEST_P(SchemaTest, MissingAndChangedIndexesAreMadeAgain) {
  createOld(kDeclared);
  // UPGLLAVE1 exists by name but over CIA instead of COD and QTY, UPGLLAVE is missing, and OTRO is
  // not declared at all. The first two must be reported as made, and OTRO must not be.
  exec("CREATE INDEX UPGLLAVE1 ON UPG (CIA)");
  exec("CREATE INDEX OTRO ON UPG (QTY)");
  const db::UpgradeReport report = upgrade();
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
  std::vector<std::string> made = report.indexes;
  // Sorted because the order in which indexes are made is not part of what is checked.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"UPGLLAVE", "UPGLLAVE1"}));
  exec("INSERT INTO UPG (CIA, COD) VALUES ('C1', 'A')");
  EXPECT_FALSE(conn_->execute("INSERT INTO UPG (CIA, COD) VALUES ('C1', 'A')").ok());
  // Had the changed index been left as it was, or OTRO been taken for a difference, this run would
  // report a change again.
  EXPECT_FALSE(upgrade().changed());
}

TEST_P(SchemaTest, NarrowTextIsWidenedOnPostgres) {
  // COD starts at 3 characters against the 10 declared; the ten-character insert below fails on
  // PostgreSQL unless the column was widened.
  createOld(kDeclared, {{"COD", "COD VARCHAR(3) NOT NULL DEFAULT ''"}});
  const db::UpgradeReport report = upgrade();
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
  if (engine() == Engine::Postgres) {
    EXPECT_EQ(report.widened, std::vector<std::string>{"UPG.COD"});
  } else {
    EXPECT_TRUE(report.widened.empty()) << "SQLite does not enforce widths";
  }
  exec("INSERT INTO UPG (CIA, COD) VALUES ('C1', '0123456789')");
  EXPECT_FALSE(upgrade().changed());
}

TEST_P(SchemaTest, VersionIsRecordedOnceAndALaterOneIsRefused) {
  db::UpgradeReport first = upgrade();
  ASSERT_TRUE(first.error.ok()) << first.error.fileError;
  EXPECT_EQ(first.previousVersion, 0);
  EXPECT_EQ(first.version, db::kSchemaVersion);
  // The second run must not add a row to the version table, hence the count of 1 below.
  ASSERT_TRUE(upgrade().error.ok());
  auto rows = conn_->query(fmt::format("SELECT COUNT(*), MAX(VERSION) FROM {}", db::kSchemaTable));
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->integer(0), 1);
  EXPECT_EQ(rows->integer(1), db::kSchemaVersion);
  rows.reset();

  // Stands for a database already upgraded by a later program: its version is one above the one
  // this code knows.
  exec(fmt::format("INSERT INTO {} (VERSION, APLICADO) VALUES ({}, '')", db::kSchemaTable, db::kSchemaVersion + 1));
  const db::UpgradeReport later = upgrade({&newTable(), &upgTable()});
  EXPECT_FALSE(later.error.ok());
  // The refusal must leave no new table, even though NVA was first in the list.
  EXPECT_FALSE(tableExists("NVA"));
}

VELT1_ON_BOTH_ENGINES(SchemaTest);

}  // namespace
}  // namespace velt1::test
