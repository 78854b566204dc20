// The table declarations: consistent among themselves, and real tables on
// both engines that hold every column at its declared width.
#include "components/qb40/tables.h"

#include <fmt/format.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "components/qb40/managers.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/record_sql.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

using qb40::allRelations;
using qb40::allTables;
using qb40::findTable;

// Checks the table declarations first in memory and then against a live database. The in-memory
// cases walk allTables() and allRelations(), so a newly declared table or relation is covered
// without a change here, while the expected column counts and renamed columns are written out and
// have to follow the declarations. On an engine, each table is created from its declaration, given
// one row built by fullValue and read back by position. The last case reads a statement that
// belongs to no table through the WDUM buffer.
TEST(TableDeclarations, KeysIdentitiesAndNamesReferToDeclaredColumns) {
  const std::regex plainIdentifier("[A-Z][A-Z0-9_]*");
  // Lives outside the loop, unlike sqlNames: a key name has to be unique over all tables, a column
  // name only within its own.
  std::set<std::string> keyNames;
  for (const db::TableDef* table : allTables()) {
    SCOPED_TRACE(std::string(table->prefix));
    // The lowercased prefix must lead back to this very object, so lookup ignores case. Two tables
    // sharing a prefix would fail here too, as one lookup cannot return both.
    EXPECT_EQ(findTable(lower(table->prefix)), table);
    EXPECT_TRUE(std::regex_match(std::string(table->sqlName), plainIdentifier));
    std::set<std::string> sqlNames;
    for (const db::ColumnDef& column : table->columns) {
      EXPECT_TRUE(std::regex_match(std::string(column.sqlName), plainIdentifier)) << column.sqlName;
      EXPECT_TRUE(sqlNames.insert(std::string(column.sqlName)).second) << "twice: " << column.sqlName;
      if (column.type == db::ColumnType::Text) {
        EXPECT_GT(column.width, 0) << column.name;
      }
    }
    // A negative identity means the table has no numbered column; otherwise it is an index into
    // columns, so the sign is tested before the cast.
    if (table->identity >= 0) {
      EXPECT_EQ(table->columns[static_cast<std::size_t>(table->identity)].type, db::ColumnType::Int);
    }
    for (const db::KeyDef& key : table->keys) {
      // Index names are schema-wide on PostgreSQL.
      EXPECT_TRUE(keyNames.insert(std::string(key.name)).second) << "key name used twice: " << key.name;
      EXPECT_TRUE(key.name.starts_with(table->prefix)) << key.name;
      for (std::string_view column : key.columns) EXPECT_GE(table->columnIndex(column), 0) << key.name << " " << column;
    }
  }
}

TEST(TableDeclarations, RelationsJoinDeclaredColumnsOfTheSameType) {
  for (const db::RelationDef& relation : allRelations()) {
    SCOPED_TRACE(fmt::format("{} -> {}", relation.parent, relation.child));
    const db::TableDef* parent = findTable(relation.parent);
    const db::TableDef* child = findTable(relation.child);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(relation.columns.empty());
    // Each pair holds the parent's column first and the child's second.
    for (const auto& [p, c] : relation.columns) {
      const int pi = parent->columnIndex(p);
      const int ci = child->columnIndex(c);
      // These stop the test rather than just record a failure, because a negative index cast to
      // size_t below would point far outside the columns.
      ASSERT_GE(pi, 0) << p;
      ASSERT_GE(ci, 0) << c;
      EXPECT_EQ(parent->columns[static_cast<std::size_t>(pi)].type, child->columns[static_cast<std::size_t>(ci)].type)
          << p << " / " << c;
    }
  }
}

// The column orders that the transaction, balance, queue and count rows fix,
// and the columns whose SQL name is not their program name.
TEST(TableDeclarations, FixedOrdersAndSqlNames) {
  struct Expected {
    std::string_view prefix;
    std::size_t columns;
    std::string_view first, last;
  };
  // A column added or dropped changes the count, and one moved to or from either end changes the
  // first or last name, so these figures change together with the declaration.
  const Expected orders[] = {
      {"MVI", 18, "CNSMVI", "CNSEMPZ"},   {"MVM", 76, "CNSMVM", "CDGCIA"}, {"SAI", 46, "CNSSAI", "CDGCIA"},
      {"TRA", 22, "COMPANIA", "IMPUTACION"}, {"TRC", 8, "COMPANIA", "INDCIA"}, {"MVFP", 11, "CNSMVFP", "FECHAAPL"},
      {"MVF", 28, "CNSMVFP", "CCOSTO"},
  };
  for (const Expected& e : orders) {
    const db::TableDef* table = findTable(e.prefix);
    ASSERT_NE(table, nullptr) << e.prefix;
    ASSERT_EQ(table->columns.size(), e.columns) << e.prefix;
    EXPECT_EQ(table->columns.front().name, e.first) << e.prefix;
    EXPECT_EQ(table->columns.back().name, e.last) << e.prefix;
  }
  // The program name and the SQL name have to lead to the same index: CNSMVM and CNS both find the
  // first column of MVM.
  const struct {
    std::string_view prefix, column, sql;
  } renamed[] = {{"MVM", "CNSMVM", "CNS"}, {"RLP", "IDENTIFICADOR", "CODIGO_USO"}, {"MVF", "DPTO", "DEPTO"}};
  for (const auto& r : renamed) {
    const db::TableDef* table = findTable(r.prefix);
    const int index = table->columnIndex(r.column);
    ASSERT_GE(index, 0);
    EXPECT_EQ(table->columns[static_cast<std::size_t>(index)].sqlName, r.sql);
    EXPECT_EQ(table->columnIndex(r.sql), index) << "found by its SQL name too";
  }
  // Index 0 is the first column, which the table of orders above fixes as CNSMVM for MVM and
  // CNSSAI for SAI.
  EXPECT_EQ(findTable("MVM")->identity, 0);
  EXPECT_EQ(findTable("SAI")->identity, 0);
}

// A value for every column that fills its declared width: texts of exactly
// width code points, with multi-byte letters.
db::Value fullValue(const db::ColumnDef& column, int row) {
  switch (column.type) {
    case db::ColumnType::Text: {
      std::string text;
      // The letters repeat in threes: width 5 with row 1 gives "ñA1ñA", five code points but seven
      // bytes in UTF-8. A column whose width counted bytes would be too short for it.
      for (int i = 0; i < column.width; ++i) text += i % 3 == 0 ? "ñ" : (i % 3 == 1 ? "A" : std::to_string(row % 10));
      return text;
    }
    case db::ColumnType::Int:
      // Close to the 32-bit signed limit of 2,147,483,647, so a narrower column would not hold it,
      // while small row numbers still fit.
      return std::int64_t{2000000000 + row};
    case db::ColumnType::Real:
      // A quarter is exact in binary, so the value read back can be compared for equality without
      // a tolerance.
      return 1234567.25 + row;
    case db::ColumnType::Date:
      return db::DateValue{makeDate(2024, 2, 29)};
    case db::ColumnType::Time:
      return std::int64_t{makeClock(23, 59, 58, 99)};
  }
  return db::Null{};
}

// Unlike the fixture for the managers, this one does not call setUpTables, because the first test
// creates the tables itself.
class TablesOnEngine : public DatabaseTest {
 protected:
};

TEST_P(TablesOnEngine, EveryTableCreatesAndReturnsItsColumnsInDeclaredOrder) {
  for (const db::TableDef* table : allTables()) {
    SCOPED_TRACE(std::string(table->prefix));
    // One table can take several statements, run in the order given. A failure ends the test,
    // since the insert below needs the finished table.
    for (const std::string& sql : db::createTableSql(*table, conn_->dialect())) {
      const db::DbError error = conn_->execute(sql);
      ASSERT_TRUE(error.ok()) << sql << ": " << error.fileError;
    }
    // A row that fills every column to its width comes back unchanged.
    std::vector<db::Value> values;
    for (const db::ColumnDef& column : table->columns) values.push_back(fullValue(column, 1));
    const std::string insert = db::insertSql(*table, true);
    std::int64_t identity = 0;
    // The values include the identity column, which is expected to come back as the 2000000001
    // given here rather than as a number drawn by the engine. Tables without an identity have no
    // number to return and take the plain execute.
    const db::DbError inserted =
        table->identity >= 0 ? conn_->insertReturning(insert, values, identity) : conn_->execute(insert, values);
    ASSERT_TRUE(inserted.ok()) << insert << ": " << inserted.fileError;

    // The star leaves the column order to the created table, so a mismatch with the declaration
    // shows up in the loop below.
    auto rows = conn_->query(fmt::format("SELECT * FROM {}", table->sqlName));
    ASSERT_TRUE(rows->next()) << rows->error().fileError;
    ASSERT_EQ(rows->columnCount(), static_cast<int>(table->columns.size()));
    for (int i = 0; i < rows->columnCount(); ++i) {
      const db::ColumnDef& column = table->columns[static_cast<std::size_t>(i)];
      // PostgreSQL folds unquoted names to lower case, hence the upper() before comparing.
      EXPECT_EQ(upper(rows->columnName(i)), column.sqlName);
      const db::Value& expected = values[static_cast<std::size_t>(i)];
      switch (column.type) {
        case db::ColumnType::Text:
          EXPECT_EQ(rows->text(i), std::get<std::string>(expected)) << column.name;
          break;
        // A time is carried as an integer, so it is read and compared just like an Int.
        case db::ColumnType::Int:
        case db::ColumnType::Time:
          EXPECT_EQ(rows->integer(i), std::get<std::int64_t>(expected)) << column.name;
          break;
        case db::ColumnType::Real:
          EXPECT_EQ(rows->real(i), std::get<double>(expected)) << column.name;
          break;
        case db::ColumnType::Date:
          EXPECT_EQ(rows->date(i), std::get<db::DateValue>(expected).day) << column.name;
          break;
      }
    }
    // Lets go of the first result before the same connection runs the next query.
    rows.reset();

    // The procedures name columns as PREFIX.COLUMN without quotes.
    std::string list;
    for (const db::ColumnDef& column : table->columns) {
      list += fmt::format("{}{}.{}", list.empty() ? "" : ", ", table->prefix, column.sqlName);
    }
    // Comparing the first column with itself holds for any value that is not null, so the inserted
    // row must come back. It also puts the prefixed name to use in a WHERE, not just in the select
    // list.
    auto named = conn_->query(fmt::format("SELECT {} FROM {} WHERE {}.{} = {}.{}", list, table->sqlName, table->prefix,
                                          table->columns.front().sqlName, table->prefix, table->columns.front().sqlName));
    EXPECT_TRUE(named->next()) << named->error().fileError;
  }
}

// WDUM takes the columns of any statement by position, whatever their type.
TEST_P(TablesOnEngine, StatementsThroughWdumReadEveryResultByPosition) {
  // The manager is not handed conn_, so the database address has to be set before its first
  // statement.
  db::setDatabaseUrl(url());
  db::TableManager& wdum = qb40::managers().WDUM;
  // A reference to the buffer, not a copy, so the row read by next() shows through it.
  const qb40::WDUMRecord& result = qb40::buffers().WDUM;
  ASSERT_EQ(wdum.sql("SELECT COUNT(*), 2.5, 'Año', NULL, -7"), Level::Benign) << wdum.fileError();
  ASSERT_EQ(wdum.next(), Level::Benign) << wdum.fileError();
  EXPECT_EQ(qb40::wdumNumber(result, 1), 1);
  EXPECT_EQ(qb40::wdumNumber(result, 2), 2.5);
  EXPECT_EQ(result.C3, "Año");
  EXPECT_EQ(qb40::wdumNumber(result, 3), 0) << "a text is no number";
  EXPECT_EQ(result.C4, "");
  EXPECT_EQ(qb40::wdumNumber(result, 5), -7);
  // Positions count from 1. Asking for 0 or 41 gives 0 instead of an error, so a caller cannot
  // tell that answer from a real zero.
  EXPECT_EQ(qb40::wdumNumber(result, 0), 0);
  EXPECT_EQ(qb40::wdumNumber(result, 41), 0);
  EXPECT_EQ(wdum.next(), Level::Notify);
}

VELT1_ON_BOTH_ENGINES(TablesOnEngine);

}  // namespace
}  // namespace velt1::test
