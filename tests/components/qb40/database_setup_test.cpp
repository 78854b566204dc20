// initDatabase on both engines: repeatable, the rows every database needs,
// coherent demonstration data, and the upgrade of an older MVM.
#include "components/qb40/database_setup.h"

#include <fmt/format.h>

#include <map>
#include <string>

#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/ddl.h"
#include "platform/db/record_sql.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// The tables are made by the tests themselves through init, not by the fixture, so a test can
// first put an older table in place and then watch the upgrade.
class DatabaseSetupTest : public DatabaseTest {
 protected:


  // A failed run is recorded with both error texts but does not stop the test, and the report is
  // returned either way for the caller's own checks.
  qb40::InitReport init(bool demo) {
    qb40::InitReport report = qb40::initDatabase(*conn_, demo);
    EXPECT_TRUE(report.error.ok()) << report.error.text << ": " << report.error.fileError;
    return report;
  }

  // The statement must give a row whose first column is an integer, as COUNT does even on an empty
  // table.
  std::int64_t count(const std::string& sql) {
    auto rows = conn_->query(sql);
    EXPECT_TRUE(rows->next()) << sql << ": " << rows->error().fileError;
    return rows->integer(0);
  }

  // Rows per table, and the schema versions recorded.
  std::map<std::string, std::int64_t> contents() {
    // The schema table is added by hand because it is not among qb40::allTables(). Two equal maps
    // mean equal row counts per table, not equal values in the rows.
    std::map<std::string, std::int64_t> rows;
    for (const db::TableDef* table : qb40::allTables()) {
      rows[std::string(table->sqlName)] = count(fmt::format("SELECT COUNT(*) FROM {}", table->sqlName));
    }
    rows[std::string(db::kSchemaTable)] = count(fmt::format("SELECT COUNT(*) FROM {}", db::kSchemaTable));
    return rows;
  }

  std::int64_t logoRows() { return count("SELECT COUNT(*) FROM VSV WHERE VSV.IDVARIABLE = 'RPT:Logo'"); }

};

TEST_P(DatabaseSetupTest, SecondRunChangesNothingAndTheLogoVariableIsKept) {
  const qb40::InitReport first = init(true);
  // The database starts empty, so the first run must report each declared table as created.
  EXPECT_EQ(first.schema.created.size(), qb40::allTables().size());
  EXPECT_TRUE(first.logoCreated);
  EXPECT_GT(first.demoRows, 0);
  EXPECT_EQ(logoRows(), 1);
  const auto before = contents();

  const qb40::InitReport second = init(true);
  EXPECT_FALSE(second.schema.changed());
  EXPECT_EQ(second.schema.version, db::kSchemaVersion);
  EXPECT_FALSE(second.logoCreated);
  EXPECT_EQ(second.demoRows, 0);
  EXPECT_EQ(contents(), before);

  // Removing the row while its table stays shows that init looks for the row itself on each run,
  // rather than writing it only when it creates VSV. The run without demonstration data must
  // restore it too.
  exec("DELETE FROM VSV WHERE VSV.IDVARIABLE = 'RPT:Logo'");
  const qb40::InitReport third = init(false);
  EXPECT_TRUE(third.logoCreated);
  EXPECT_EQ(logoRows(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM VSV WHERE UPPER(VSV.IDVARIABLE) = 'RPT:LOGO' AND VSV.VALOR = ''"), 1);
}

TEST_P(DatabaseSetupTest, WithoutDemoOnlyTheLogoVariableIsWritten) {
  const qb40::InitReport report = init(false);
  EXPECT_EQ(report.demoRows, 0);
  auto rows = contents();
  EXPECT_EQ(rows["VSV"], 1);
  EXPECT_EQ(rows[std::string(db::kSchemaTable)], 1);
  // The two tables that may hold rows were checked above; taking them out of this local map lets
  // the loop demand zero of all the others.
  rows.erase("VSV");
  rows.erase(std::string(db::kSchemaTable));
  for (const auto& [table, n] : rows) EXPECT_EQ(n, 0) << table;
}

// Every declared relation holds in the demonstration data: no child row
// without its parent. A line links to an accounting voucher only once it is
// posted: a blank MCPCNS links to nothing.
TEST_P(DatabaseSetupTest, DemoDataKeepsEveryRelation) {
  init(true);
  for (const db::RelationDef& relation : qb40::allRelations()) {
    std::string match;
    // Each pair holds the parent column first and the child column second. The pairs (A, B) and
    // (D, E) give "P.A = C.B AND P.D = C.E", so a key of several columns must match as a whole.
    for (const auto& [p, c] : relation.columns) {
      match += fmt::format("{}P.{} = C.{}", match.empty() ? "" : " AND ", p, c);
    }
    // Only the link from MVM to MCP may be blank; a row of any other child table must have its
    // parent.
    const bool optional = relation.parent == std::string_view("MCP") && relation.child == std::string_view("MVM");
    const std::string linked = optional ? " AND C.MCPCNS <> ''" : "";
    // The parent alias is P, the child C; column names are those of the relation.
    const std::string sql =
        fmt::format("SELECT COUNT(*) FROM {} C WHERE NOT EXISTS (SELECT 1 FROM {} P WHERE {}){}", relation.child,
                    relation.parent, match, linked);
    EXPECT_EQ(count(sql), 0) << relation.parent << " -> " << relation.child;
  }
  // The relation checks above also hold for empty tables, so these counts make sure that there is
  // data for them to judge.
  EXPECT_EQ(count("SELECT COUNT(*) FROM EPR"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM BDG"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TRA WHERE TRA.TRANS = '01' AND TRA.DB_CR = 'DB' AND TRA.TIPO = '01'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM TRA WHERE TRA.TRANS = '02' AND TRA.DB_CR = 'CR' AND TRA.TIPO = '02'"), 2);
  EXPECT_GT(count("SELECT COUNT(*) FROM ART WHERE ART.TIPO = 'C'"), 0);
  // Rows of ARTL may exist only for articles whose INDLOTE is not zero, which is stricter than
  // having a parent in ART. The count after it keeps this from passing on an empty ARTL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ARTL WHERE NOT EXISTS (SELECT 1 FROM ART WHERE ART.COMPANIA = ARTL.COMPANIA"
                  " AND ART.BODEGA = ARTL.BODEGA AND ART.ARTICULO = ARTL.ARTICULO AND ART.INDLOTE <> 0)"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) FROM ARTL"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM UNC WHERE UNC.FACTOR <= 0"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM BDG WHERE BDG.TIPO_COSTO = ''"), 0);
}

// Two years of months per warehouse, each from its first to its last day.
TEST_P(DatabaseSetupTest, DemoPeriodsCoverThisYearAndThePreviousOne) {
  init(true);
  const int year = yearOf(today());
  auto rows = conn_->query("SELECT CAI.ANO, CAI.MES, CAI.F_INI, CAI.F_FIN FROM CAI");
  int periods = 0;
  while (rows->next()) {
    ++periods;
    const int y = std::stoi(rows->text(0));
    const int m = std::stoi(rows->text(1));
    EXPECT_TRUE(y == year || y == year - 1) << y;
    // std::stoi reads "1" and "01" alike, so the width is checked apart: months are stored with
    // two digits, which lets SQL compare them as text in the right order.
    EXPECT_EQ(rows->text(1).size(), 2u);
    EXPECT_EQ(splitDate(rows->date(2)), (YearMonthDay{y, m, 1}));
    // The last day comes from the calendar: for February it is the 29th in 2024 and the 28th in
    // 2025.
    EXPECT_EQ(splitDate(rows->date(3)), (YearMonthDay{y, m, daysInMonth(y, m)}));
  }
  // next() also answers false when reading fails, so the error is checked after the loop to tell a
  // failure from the end of the rows.
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  // Three warehouses with 24 months each make 72 rows.
  EXPECT_EQ(periods, 3 * 24);
}

// The demonstration transactions around a day in January: lines and open
// periods in that month and in December before it, every balance the sum of
// its combination's lines up to its period, and a second run adds none.
TEST_P(DatabaseSetupTest, DemoBalancesAreTheSumOfTheirLines) {
  // A fixed day in January puts the month before it in another year, the case where month
  // arithmetic goes wrong most easily. initDatabase is called directly because init() takes no
  // date.
  ASSERT_TRUE(qb40::initDatabase(*conn_, true, makeDate(2025, 1, 9)).error.ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CAI WHERE CAI.ANO = '2025' AND CAI.MES = '01' AND CAI.CERRADO = ''"), 3);
  EXPECT_GT(count("SELECT COUNT(*) FROM MVM WHERE MVM.ANO = '2025' AND MVM.MES = '01'"), 0);
  EXPECT_GT(count("SELECT COUNT(*) FROM MVM WHERE MVM.ANO = '2024' AND MVM.MES = '12'"), 0);
  EXPECT_GT(count("SELECT COUNT(*) FROM SAI WHERE SAI.ANO = '2025' AND SAI.MES = '01'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM MVM WHERE MVM.DB_CR = 'CR' AND MVM.COSTO <= 0"), 0) << "an exit without cost";
  EXPECT_EQ(count("SELECT COUNT(*) FROM TRR WHERE NOT EXISTS (SELECT 1 FROM DTR WHERE DTR.INDICE = TRR.INDICE)"), 0);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT MVM.LOTENROINTERNO) FROM MVM WHERE MVM.COMPANIA = '01' AND "
                  "MVM.BODEGA = '01' AND MVM.LOTENROINTERNO <> ''"),
            2);

  // Column 4 is the balance held in SAI and column 5 the same figure worked out from MVM: DB lines
  // add, the others subtract, so an entry of 10 and an exit of 4 give 6. Lines match on the whole
  // combination, with SUCURSAL compared to SUC_CIA. The year is compared before the month: for the
  // balance of 2025/01 a line of 2024/12 counts by its year, although 12 is greater than 01.
  auto rows = conn_->query(
      "SELECT S.ARTICULO, S.ANO, S.MES, S.LOTENROINTERNO, S.Q_INICIAL + S.EXIST, "
      "(SELECT SUM(CASE WHEN M.DB_CR = 'DB' THEN M.Q_MVMES ELSE -M.Q_MVMES END) FROM MVM M "
      "WHERE M.COMPANIA = S.COMPANIA AND M.BODEGA = S.BODEGA AND M.ARTICULO = S.ARTICULO AND "
      "M.SUCURSAL = S.SUC_CIA AND M.AREA = S.AREA AND M.SECCION = S.SECCION AND M.UBICACION = S.UBICACION AND "
      "M.DPTO = S.DPTO AND M.CCOSTO = S.CCOSTO AND M.GRUPO = S.GRUPO AND M.SUBGRUPO = S.SUBGRUPO AND "
      "M.LOTENROINTERNO = S.LOTENROINTERNO AND (M.ANO < S.ANO OR (M.ANO = S.ANO AND M.MES <= S.MES))) FROM SAI S");
  int balances = 0;
  while (rows->next()) {
    ++balances;
    SCOPED_TRACE(rows->text(0) + " " + rows->text(1) + rows->text(2) + " " + rows->text(3));
    // The sum in SQL may round differently from the stored balance, so the comparison allows the
    // few last-bit steps of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(rows->real(4), rows->real(5));
    EXPECT_GE(rows->real(4), 0);
  }
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  // Without a row in SAI the loop would check nothing and still pass.
  EXPECT_GT(balances, 0);

  // The second run is given a day in another month, so it must recognise the data already there
  // and not load a fresh set around the new date.
  const auto before = contents();
  EXPECT_EQ(qb40::initDatabase(*conn_, true, makeDate(2025, 2, 3)).demoRows, 0);
  EXPECT_EQ(contents(), before);
}

// MVM as an older program made it, without UND in the middle of the line.
TEST_P(DatabaseSetupTest, OlderMvmWithoutAMiddleColumnIsRebuiltInDeclaredOrder) {
  // The old table is built from today's definition minus UND, in the dialect of the engine under
  // test, so the missing column is the one difference init has to find. Adding a column with ALTER
  // TABLE would put it last; keeping the declared order takes a rebuild.
  const db::TableDef& mvm = qb40::tableOf<qb40::MVMRecord>();
  std::string columns;
  for (std::size_t i = 0; i < mvm.columns.size(); ++i) {
    if (mvm.columns[i].name == "UND") continue;
    columns += (columns.empty() ? "" : ", ") + db::columnSql(mvm, static_cast<int>(i), conn_->dialect());
  }
  exec(fmt::format("CREATE TABLE MVM ({})", columns));
  // The date is bound as a parameter instead of written into the text, which leaves its storage
  // form to the connection on either engine.
  const std::vector<db::Value> date{db::DateValue{makeDate(2024, 3, 15)}};
  const db::DbError old = conn_->execute(
      "INSERT INTO MVM (CNS, COMPANIA, BODEGA, CNSMVI, ARTICULO, UNDCIAL, Q_MVMES, F_TRANS) "
      "VALUES (500, '01', '01', 9, 'A001', 'CAJA', 12.5, $1)",
      date);
  ASSERT_TRUE(old.ok()) << old.fileError;

  const qb40::InitReport report = init(false);
  // MVM alone was there before init, so it is the only table to be rebuilt.
  ASSERT_EQ(report.schema.rebuilt, std::vector<std::string>{"MVM"});

  auto rows = conn_->query("SELECT * FROM MVM");
  ASSERT_TRUE(rows->next()) << rows->error().fileError;
  ASSERT_EQ(rows->columnCount(), static_cast<int>(mvm.columns.size()));
  for (int i = 0; i < rows->columnCount(); ++i) {
    // SELECT * gives the columns in the table's own order, so comparing by position proves where
    // UND ended up. The name is raised to upper case because PostgreSQL folds unquoted names to
    // lower case.
    EXPECT_EQ(upper(rows->columnName(i)), mvm.columns[static_cast<std::size_t>(i)].sqlName);
  }
  // Columns are looked up by their declared name, which can differ from the SQL one: the value
  // inserted as CNS is read back as CNSMVM.
  const auto at = [&](std::string_view name) { return mvm.columnIndex(name); };
  EXPECT_EQ(rows->integer(at("CNSMVM")), 500);
  EXPECT_EQ(rows->text(at("ARTICULO")), "A001");
  EXPECT_EQ(rows->text(at("UNDCIAL")), "CAJA");
  EXPECT_EQ(rows->text(at("UND")), "");
  // 12.5 has an exact binary form, so plain equality is enough to show that the copy lost nothing.
  EXPECT_EQ(rows->real(at("Q_MVMES")), 12.5);
  EXPECT_EQ(rows->date(at("F_TRANS")), makeDate(2024, 3, 15));
  // The result is released before the same connection inserts into MVM and init examines the
  // schema again.
  rows.reset();

  qb40::MVMRecord line;
  line.COMPANIA = "01";
  line.ARTICULO = "A002";
  std::int64_t number = 0;
  // The record is given no number of its own; the database assigns it and returns it in number. If
  // the rebuild had started the count afresh, new lines would in time collide with the kept row
  // 500.
  const db::DbError error = conn_->insertReturning(db::insertSql(mvm, false), db::insertValues(mvm, &line, false), number);
  ASSERT_TRUE(error.ok()) << error.fileError;
  EXPECT_GT(number, 500) << "the identity counts on past the rows kept";
  // The rebuilt table must pass as up to date, or each later run would rebuild it again.
  EXPECT_FALSE(init(false).schema.changed());
}

VELT1_ON_BOTH_ENGINES(DatabaseSetupTest);

}  // namespace
}  // namespace velt1::test
