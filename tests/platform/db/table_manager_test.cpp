// Table manager behaviour on a small table of its own, on both engines.
#include "platform/db/table_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "support/database_test.h"

#define VELT1_COLUMNS_TST(X)  \
  X(Int, ID, "", 0)           \
  X(Text, CIA, "", 4)         \
  X(Text, CODE, "COD", 10)    \
  X(Real, QTY, "", 0)         \
  X(Date, FECHA, "", 0)

// A table without a unique key, read by position as a dummy table is.
#define VELT1_COLUMNS_KLS(X) \
  X(Text, C1, "", 30)        \
  X(Text, C2, "", 30)        \
  X(Text, C3, "", 30)

namespace velt1::test {
namespace {

VELT1_RECORD(TST)
VELT1_RECORD(KLS)

const db::TableDef& klsTable() {
  static const db::TableDef def = db::declareTable<KLSRecord>("KLS", VELT1_TABLE_COLUMNS(KLS), "", {});
  return def;
}

const db::TableDef& tstTable() {
  static const db::TableDef def = db::declareTable<TSTRecord>("TST", VELT1_TABLE_COLUMNS(TST), "ID",
                                                                {{"TSTLLAVE", {"CIA", "ID"}, true}, {"TSTLLAVE1", {"CIA", "CODE"}}});
  return def;
}

class TableManagerTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto& d = conn_->dialect();
    ASSERT_TRUE(conn_->execute(fmt::format("CREATE TABLE TST ({}, CIA VARCHAR(4) NOT NULL DEFAULT '', "
                                           "COD VARCHAR(10) NOT NULL DEFAULT '', QTY {} NOT NULL DEFAULT 0, "
                                           "FECHA DATE)",
                                           d.identityColumn("ID"), d.columnType(db::ColumnType::Real, 0)))
                    .ok());
    ASSERT_TRUE(conn_->execute("CREATE UNIQUE INDEX TSTLLAVE ON TST (CIA, ID)").ok());
    ASSERT_TRUE(conn_->execute("CREATE INDEX TSTLLAVE1 ON TST (CIA, COD)").ok());
  }

  // Inserts rows with the given codes in company "C1" (and one in "C2").
  void seed(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
      rec_ = TSTRecord{};
      rec_.CIA = "C1";
      rec_.CODE = code;
      ASSERT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
    }
    rec_ = TSTRecord{};
    rec_.CIA = "C2";
    rec_.CODE = "OTRA";
    ASSERT_EQ(manager_.insert(), Level::Benign);
  }

  std::vector<std::string> walk(db::Direction direction, const std::string& from, bool fromStart) {
    rec_ = TSTRecord{};
    rec_.CIA = "C1";
    rec_.CODE = from;
    manager_.set(*tstTable().key("TSTLLAVE1"), direction, 1, fromStart);
    std::vector<std::string> codes;
    while (manager_.next() == Level::Benign) codes.push_back(rec_.CODE.str());
    return codes;
  }

  TSTRecord rec_;
  db::TableManager manager_{tstTable(), &rec_};
};

TEST_P(TableManagerTest, DatabaseNumbersContinuePastAnExplicitOne) {
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < 5; ++i) {
    rec_ = TSTRecord{};
    rec_.CIA = "C1";
    ASSERT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
    numbers.push_back(rec_.ID);
  }
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  rec_ = TSTRecord{};
  rec_.ID = 7;
  ASSERT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
  EXPECT_EQ(rec_.ID, 7);
  rec_ = TSTRecord{};
  ASSERT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
  EXPECT_EQ(rec_.ID, 8);
  EXPECT_EQ(db::lastIdentity("TST"), 8);
  // An explicit number already taken is refused, not duplicated.
  rec_ = TSTRecord{};
  rec_.ID = 7;
  EXPECT_EQ(manager_.insert(), Level::Fatal);
}

// Records inserted together each take their number in order, and the
// buffer is left at the last, as inserting them one by one leaves it; a
// refused row stops the insert (on PostgreSQL, where they go in one
// statement, none of them stays).
TEST_P(TableManagerTest, RecordsInsertedTogetherTakeTheirNumbersInOrder) {
  auto records = [](std::vector<TSTRecord>& rows, const std::vector<std::string>& codes) {
    rows.clear();
    for (const std::string& code : codes) {
      TSTRecord& row = rows.emplace_back();
      row.CIA = "C1";
      row.CODE = code;
      row.QTY = static_cast<double>(rows.size());
    }
    std::vector<void*> out;
    for (TSTRecord& row : rows) out.push_back(&row);
    return out;
  };
  auto stored = [&] {
    std::vector<std::string> out;
    auto rows = conn_->query("SELECT ID, COD, QTY FROM TST ORDER BY ID");
    while (rows->next()) out.push_back(fmt::format("{} {} {}", rows->integer(0), rows->text(1), rows->real(2)));
    return out;
  };
  seed({"X"});
  std::vector<TSTRecord> rows;
  ASSERT_EQ(manager_.insertAll(records(rows, {"A", "B", "C"})), Level::Benign) << manager_.fileError();
  EXPECT_EQ((std::vector<std::int32_t>{rows[0].ID, rows[1].ID, rows[2].ID}), (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"1 X 0", "2 OTRA 0", "3 A 1", "4 B 2", "5 C 3"}));
  EXPECT_EQ(rec_.ID, 5);
  EXPECT_EQ(rec_.CODE.str(), "C");
  EXPECT_EQ(db::lastIdentity("TST"), 5);
  rec_.QTY = 9;
  ASSERT_EQ(manager_.update(), Level::Benign);
  EXPECT_EQ(stored().back(), "5 C 9");

  ASSERT_TRUE(conn_->execute("CREATE UNIQUE INDEX TSTCOD ON TST (COD)").ok());
  EXPECT_EQ(manager_.insertAll(records(rows, {"D", "B", "E"})), Level::Fatal);
  const std::vector<std::string> after = stored();
  EXPECT_EQ(after.size(), engine() == Engine::Postgres ? 5U : 6U);
  EXPECT_EQ(after[4], "5 C 9");
}

TEST_P(TableManagerTest, KeyedReadUpdateAndDelete) {
  seed({"A", "B"});
  rec_ = TSTRecord{};
  rec_.CIA = "C1  ";  // blank-filled values match the stored text
  rec_.ID = 2;
  ASSERT_EQ(manager_.fetch("TSTLLAVE"), Level::Benign);
  EXPECT_EQ(rec_.CODE, "B");
  rec_.QTY = 12.5;
  rec_.FECHA = makeDate(2024, 3, 15);
  ASSERT_EQ(manager_.update(), Level::Benign) << manager_.fileError();

  rec_ = TSTRecord{};
  rec_.CIA = "C1";
  rec_.ID = 2;
  ASSERT_EQ(manager_.tryFetch("TSTLLAVE"), Level::Benign);
  EXPECT_DOUBLE_EQ(rec_.QTY, 12.5);
  EXPECT_EQ(rec_.FECHA, makeDate(2024, 3, 15));
  ASSERT_EQ(manager_.remove(), Level::Benign);
  EXPECT_EQ(manager_.tryFetch("TSTLLAVE"), Level::Notify);

  rec_.ID = 99;
  rec_.CODE = "kept";
  EXPECT_EQ(manager_.tryFetch("TSTLLAVE"), Level::Notify);
  EXPECT_EQ(rec_.CODE, "kept");  // a failed read leaves the buffer alone
}

TEST_P(TableManagerTest, OrderedReadsInBothDirectionsWithinARange) {
  std::vector<std::string> codes;
  for (int i = 0; i < 230; ++i) codes.push_back(fmt::format("K{:03}", (i * 37) % 230));
  codes.push_back("K100");  // a duplicate key value: both rows are read
  seed(codes);
  std::vector<std::string> sorted = codes;
  std::sort(sorted.begin(), sorted.end());

  const auto middle = std::lower_bound(sorted.begin(), sorted.end(), "K100");
  EXPECT_EQ(walk(db::Direction::Forward, "K100", false), std::vector<std::string>(middle, sorted.end()));
  const auto upTo = std::upper_bound(sorted.begin(), sorted.end(), "K100");
  std::vector<std::string> backwards(sorted.begin(), upTo);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(walk(db::Direction::Backward, "K100", false), backwards);
  EXPECT_EQ(walk(db::Direction::Forward, "ZZZ", true), sorted);  // from the start; "OTRA" of C2 excluded
}

TEST_P(TableManagerTest, AKeyedPageCostsTheSameOnAnyTableSize) {
  auto pageCost = [&](int rows) {
    std::vector<std::string> codes;
    for (int i = 0; i < rows; ++i) codes.push_back(fmt::format("R{:07}", i));
    EXPECT_TRUE(conn_->execute("DELETE FROM TST").ok());
    EXPECT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
    seed(codes);
    EXPECT_TRUE(conn_->commit().ok());
    rec_ = TSTRecord{};
    rec_.CIA = "C1";
    rec_.CODE = fmt::format("R{:07}", rows / 2);
    manager_.set(*tstTable().key("TSTLLAVE1"));
    const std::uint64_t before = conn_->rowsFetched();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager_.next(), Level::Benign);
    return conn_->rowsFetched() - before;
  };
  const auto small = pageCost(1000);
  const auto large = pageCost(20000);
  EXPECT_EQ(small, large);
  EXPECT_LE(small, static_cast<std::uint64_t>(db::TableManager::kFirstPage));
}

TEST_P(TableManagerTest, SqlPropertyReadsRowsByPosition) {
  seed({"A", "B", "C"});
  ASSERT_EQ(manager_.sql("SELECT * FROM TST WHERE TST.CIA = 'C1' ORDER BY TST.COD DESC"), Level::Benign);
  std::vector<std::string> codes;
  while (manager_.next() == Level::Benign) codes.push_back(rec_.CODE.str());
  EXPECT_EQ(codes, (std::vector<std::string>{"C", "B", "A"}));

  EXPECT_EQ(manager_.sql("SELECT * FROM NO_SUCH_TABLE"), Level::Fatal);
  EXPECT_FALSE(manager_.fileError().empty());
  EXPECT_EQ(manager_.next(), Level::Notify);  // no row is read from a failed statement
}

// A statement's values land in the buffer by position whatever their kind:
// a number into a text field, a text or a real into an integer, NULL into
// each, a date as a date; read alike on both engines.
TEST_P(TableManagerTest, SqlPropertyConvertsValuesOfOtherKindsIntoTheFields) {
  struct Case {
    const char* columns;
    std::int32_t id;
    const char* cia;
    const char* code;
    double qty;
    Date fecha;
  };
  const std::vector<Case> cases{
      {"7, 'C1', 'ABC', 2.5, {}", 7, "C1", "ABC", 2.5, makeDate(2024, 3, 15)},
      {"'12', 42, 'ñandú', 3, NULL", 12, "42", "ñandú", 3, 0},
      {"9.75, '', 'XYZ', '4.5', NULL", 9, "", "XYZ", 4.5, 0},
      {"NULL, NULL, NULL, NULL, NULL", 0, "", "", 0, 0},
      {"1, 'C1', 'TOO LONG A CODE', 0, NULL", 1, "C1", "TOO LONG A", 0, 0},
  };
  for (const Case& c : cases) {
    rec_ = TSTRecord{};
    rec_.ID = 99;
    rec_.CIA = "OLD";
    rec_.QTY = 8;
    // {} is a date, written as each engine stores one.
    const bool postgres = conn_->dialect().kind() == db::EngineKind::Postgres;
    const std::string sql = "SELECT " + fmt::format(fmt::runtime(c.columns), postgres ? "DATE '2024-03-15'" : "20240315");
    ASSERT_EQ(manager_.sql(sql), Level::Benign) << sql << " " << manager_.fileError();
    ASSERT_EQ(manager_.next(), Level::Benign) << sql;
    EXPECT_EQ(rec_.ID, c.id) << sql;
    EXPECT_EQ(rec_.CIA.str(), c.cia) << sql;
    EXPECT_EQ(rec_.CODE.str(), c.code) << sql;
    EXPECT_DOUBLE_EQ(rec_.QTY, c.qty) << sql;
    EXPECT_EQ(rec_.FECHA, c.fecha) << sql;
  }
}

// walk() over chosen columns, against the engine's own ORDER BY: a date
// column where some rows have no date, a column read in reverse, a filter,
// and pages of two rows, so every walk goes on after the last row it read.
// From every row as a position the rows after it and before it are the
// query's neighbours of that row.
TEST_P(TableManagerTest, WalksFollowTheOrderGivenFromAnyRow) {
  const int kFecha = tstTable().columnIndex("FECHA");
  const int kCode = tstTable().columnIndex("CODE");
  for (int i = 0; i < 18; ++i) {
    rec_ = TSTRecord{};
    rec_.CIA = "C1";
    rec_.CODE = fmt::format("K{}", i % 4);
    rec_.QTY = i % 5;
    rec_.FECHA = i % 3 == 0 ? 0 : makeDate(2024, 3, 1 + i % 2);  // 0: no date (NULL)
    ASSERT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
  }
  struct Case {
    const char* name;
    std::vector<db::OrderColumn> order;
    const char* orderBy;  // the same order in SQL
    const char* reversed;
    std::string filter;
  };
  const Case cases[] = {
      {"date then code", {{kFecha}, {kCode}}, "FECHA, COD, ID", "FECHA DESC, COD DESC, ID DESC", ""},
      {"code reversed then date", {{kCode, true}, {kFecha}}, "COD DESC, FECHA, ID", "COD, FECHA DESC, ID DESC", ""},
      {"filtered", {{kCode}}, "COD, ID", "COD DESC, ID DESC", "QTY > 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ids = [&](const char* order) {
      std::vector<std::int32_t> out;
      auto rows = conn_->query(fmt::format("SELECT ID FROM TST WHERE CIA = 'C1'{}{} ORDER BY {}",
                                           c.filter.empty() ? "" : " AND ", c.filter, order));
      while (rows->next()) out.push_back(static_cast<std::int32_t>(rows->integer(0)));
      return out;
    };
    const std::vector<std::int32_t> forward = ids(c.orderBy);
    const std::vector<std::int32_t> backward = ids(c.reversed);
    const auto walkIds = [&](db::Direction direction, std::vector<db::Value> position, bool inclusive) {
      db::WalkPlan plan;
      plan.order = c.order;
      plan.equal = {{tstTable().columnIndex("CIA"), db::Value{std::string("C1")}}};
      plan.filter = c.filter;
      plan.position = std::move(position);
      plan.inclusive = inclusive;
      plan.direction = direction;
      plan.pageRows = 2;
      manager_.walk(std::move(plan));
      std::vector<std::int32_t> out;
      while (manager_.next() == Level::Benign) out.push_back(rec_.ID);
      return out;
    };
    EXPECT_EQ(walkIds(db::Direction::Forward, {}, true), forward);
    EXPECT_EQ(walkIds(db::Direction::Backward, {}, true), backward);
    // Each row's position, as a browse takes it from the row: the order's
    // columns and the identity.
    const std::vector<db::OrderColumn> total = manager_.totalOrder(c.order);
    for (std::size_t k = 0; k < forward.size(); ++k) {
      SCOPED_TRACE(k);
      rec_ = TSTRecord{};
      rec_.CIA = "C1";
      rec_.ID = forward[k];
      ASSERT_EQ(manager_.fetch("TSTLLAVE"), Level::Benign);
      std::vector<db::Value> position;
      for (const db::OrderColumn& o : total) {
        const db::ColumnDef& column = tstTable().columns[static_cast<std::size_t>(o.column)];
        position.push_back(column.access.get(&rec_, column.type));
      }
      EXPECT_EQ(walkIds(db::Direction::Forward, position, false),
                std::vector<std::int32_t>(forward.begin() + static_cast<long>(k) + 1, forward.end()));
      EXPECT_EQ(walkIds(db::Direction::Backward, position, true),
                std::vector<std::int32_t>(backward.end() - static_cast<long>(k) - 1, backward.end()));
    }
  }
}

// A page read to its last row leaves no read snapshot behind: a change
// another connection commits meanwhile shows in this connection's next read.
TEST_P(TableManagerTest, AFullPageLeavesNoSnapshotBehind) {
  seed({"A", "B", "C"});
  db::WalkPlan plan;
  plan.order = {{tstTable().columnIndex("CODE")}};
  plan.equal = {{tstTable().columnIndex("CIA"), db::Value{std::string("C1")}}};
  plan.pageRows = 2;
  manager_.walk(std::move(plan));
  ASSERT_EQ(manager_.next(), Level::Benign);
  ASSERT_EQ(manager_.next(), Level::Benign);
  db::DbError error;
  const auto other = db::Connection::open(db::databaseUrl(), error);
  ASSERT_TRUE(other) << error.text;
  ASSERT_TRUE(other->execute("UPDATE TST SET QTY = 7 WHERE COD = 'C'").ok());
  auto rows = conn_->query("SELECT QTY FROM TST WHERE COD = 'C'");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->real(0), 7);
}

// Real values read into text fields come as the engine writes them
// (CAST AS TEXT), whether a value repeats, follows another or not: twenty
// distinct values, then again in reverse, then one repeated.
TEST_P(TableManagerTest, RealsReadIntoTextsAsTheEngineWritesThem) {
  const std::string real = conn_->dialect().columnType(db::ColumnType::Real, 0);
  exec("CREATE TABLE NUMS (N INTEGER NOT NULL, V " + real + " NOT NULL)");
  const std::vector<double> distinct{1,   2,    3,    4,    5,     10.5,      0.1,  -7,       1e20,  123456.789,
                                     0.5, -0.25, 1e-7, 2.75, 99999, 3.14159265, 1e15, 12345678, -1e-3, 7.0000001};
  std::vector<double> values = distinct;
  values.insert(values.end(), distinct.rbegin(), distinct.rend());
  values.insert(values.end(), 5, 10.5);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const db::Value row[] = {db::Value{static_cast<std::int64_t>(i)}, db::Value{values[i]}};
    ASSERT_TRUE(conn_->execute("INSERT INTO NUMS (N, V) VALUES ($1, $2)", row).ok());
  }
  KLSRecord rec;
  db::TableManager dummy(klsTable(), &rec);
  ASSERT_EQ(dummy.sql("SELECT V, CAST(V AS TEXT), N FROM NUMS ORDER BY N"), Level::Benign) << dummy.fileError();
  std::size_t read = 0;
  while (dummy.next() == Level::Benign) {
    EXPECT_EQ(rec.C1.str(), rec.C2.str()) << "row " << rec.C3.str();
    ++read;
  }
  EXPECT_EQ(read, values.size());
}

// Without a unique key a row is found by every column as it was read:
// changing the buffer after the read does not change which row an update
// or a delete acts on.
TEST_P(TableManagerTest, KeylessRowsAreWrittenAsTheyWereRead) {
  exec("CREATE TABLE KLS (C1 VARCHAR(30) NOT NULL DEFAULT '', C2 VARCHAR(30) NOT NULL DEFAULT '', "
       "C3 VARCHAR(30) NOT NULL DEFAULT '')");
  exec("INSERT INTO KLS (C1, C2, C3) VALUES ('A', '1', ''), ('A', '2', ''), ('B', '3', '')");
  KLSRecord rec;
  db::TableManager kls(klsTable(), &rec);
  const auto contents = [&] {
    KLSRecord row;
    db::TableManager reader(klsTable(), &row);
    std::vector<std::string> out;
    EXPECT_EQ(reader.sql("SELECT C1, C2, C3 FROM KLS ORDER BY C1, C2"), Level::Benign);
    while (reader.next() == Level::Benign) out.push_back(row.C1.str() + row.C2.str() + row.C3.str());
    return out;
  };
  EXPECT_FALSE(kls.hasRowRead());
  ASSERT_EQ(kls.sql("SELECT C1, C2 FROM KLS WHERE C1 = 'A' ORDER BY C2"), Level::Benign);
  ASSERT_EQ(kls.next(), Level::Benign);
  ASSERT_EQ(kls.next(), Level::Benign);  // the second row, ('A', '2')
  EXPECT_TRUE(kls.hasRowRead());
  rec.C2 = "X";
  rec.C3 = "Y";
  ASSERT_EQ(kls.update(), Level::Benign) << kls.fileError();
  EXPECT_EQ(contents(), (std::vector<std::string>{"A1", "AXY", "B3"}));
  // The row written is the one now remembered.
  rec.C1 = "Z";
  ASSERT_EQ(kls.remove(), Level::Benign) << kls.fileError();
  EXPECT_EQ(contents(), (std::vector<std::string>{"A1", "B3"}));
  EXPECT_FALSE(kls.hasRowRead());
  EXPECT_EQ(kls.remove(), Level::Fatal);
}

VELT1_ON_BOTH_ENGINES(TableManagerTest);

}  // namespace
}  // namespace velt1::test
