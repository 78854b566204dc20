// An insert read back along with it leaves what an insert and a keyed read
// leave: the buffer, the row that update acts on, and the answer, whatever
// triggers do to the row, on both engines.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/table_manager.h"
#include "platform/db/transaction.h"
#include "support/database_test.h"

#define VELT1_COLUMNS_RBK(X) \
  X(Int, ID, "", 0)          \
  X(Text, CIA, "", 4)        \
  X(Int, GRP, "", 0)         \
  X(Text, NAME, "", 10)      \
  X(Real, QTY, "", 0)        \
  X(Date, FECHA, "", 0)

namespace velt1::test {
namespace {

VELT1_RECORD(RBK)

const db::TableDef& rbkTable() {
  static const db::TableDef def =
      db::declareTable<RBKRecord>("RBK", VELT1_TABLE_COLUMNS(RBK), "ID", {{"RBKLLAVE", {"CIA", "GRP", "ID"}, true}});
  return def;
}

// Every column but the number, as the buffer holds it.
std::vector<std::string> fields(const RBKRecord& r) {
  return {r.CIA.str(), std::to_string(r.GRP), r.NAME.str(), fmt::format("{}", r.QTY), std::to_string(r.FECHA)};
}

// What one way of inserting and reading back left.
struct Left {
  Level inserted = Level::Benign;
  Level read = Level::Benign;
  std::vector<std::string> afterInsert;
  std::vector<std::string> afterRead;
  bool readOwnRow = false;  // the buffer's number is the one the insert gave
  std::uint64_t rowsRead = 0;
  std::string error;
  std::string updated;  // NAME of the inserted row once update() ran after the read
  friend bool operator==(const Left&, const Left&) = default;
};

void PrintTo(const Left& l, std::ostream* out) {
  *out << fmt::format("inserted {} read {} after insert [{}] after read [{}] own row {} rows read {} error '{}' "
                      "updated '{}'",
                      static_cast<int>(l.inserted), static_cast<int>(l.read), fmt::join(l.afterInsert, "|"),
                      fmt::join(l.afterRead, "|"), l.readOwnRow, l.rowsRead, l.error, l.updated);
}

// A trigger of each engine, and whether something between the insert and
// the read changes the row.
struct Case {
  const char* name;
  const char* sqlite;
  const char* postgresBody;  // the body of an AFTER (or, with `before`, BEFORE) INSERT row trigger
  bool before = false;
  bool changeInBetween = false;
  // The row the insert's round trip read is not the new one: the read goes
  // again (PostgreSQL).
  bool readsAgain = false;
};

class ReadBackTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const db::Dialect& d = conn_->dialect();
    exec(fmt::format("CREATE TABLE RBK ({}, CIA VARCHAR(4) NOT NULL DEFAULT '', GRP INTEGER NOT NULL DEFAULT 0, "
                     "NAME VARCHAR(10) NOT NULL DEFAULT '', QTY {} NOT NULL DEFAULT 0, FECHA DATE)",
                     d.identityColumn("ID"), d.columnType(db::ColumnType::Real, 0)));
    exec("CREATE UNIQUE INDEX RBKLLAVE ON RBK (CIA, GRP, ID)");
    // Rows of the same company and group as the one inserted: a read of
    // the group's last row finds one of them if it misses the new row.
    exec("INSERT INTO RBK (CIA, GRP, NAME) VALUES ('C1', 5, 'old1'), ('C1', 5, 'old2'), ('C1', 6, 'next')");
  }

  void addTrigger(const Case& c) {
    if (engine() == Engine::Sqlite) {
      if (*c.sqlite != '\0') exec(c.sqlite);
      return;
    }
    if (*c.postgresBody == '\0') return;
    exec(fmt::format("CREATE FUNCTION rbk_trigger() RETURNS trigger AS $$ BEGIN {} END $$ LANGUAGE plpgsql",
                     c.postgresBody));
    exec(fmt::format("CREATE TRIGGER rbk_trigger {} INSERT ON RBK FOR EACH ROW EXECUTE FUNCTION rbk_trigger()",
                     c.before ? "BEFORE" : "AFTER"));
  }

  // Inserts a row with blank-filled texts, a sum of reals and a date, reads
  // it back one way or the other, then updates it through the manager.
  Left insertAndRead(const Case& c, bool alongWithInsert) {
    const db::KeyDef& key = *rbkTable().key("RBKLLAVE");
    Left left;
    db::Transaction work(*conn_, {"RBK"}, std::chrono::seconds(5));
    EXPECT_TRUE(work.active());
    rec_ = RBKRecord{};
    rec_.CIA = "C1  ";
    rec_.GRP = 5;
    rec_.NAME = "nuevo  ";
    rec_.QTY = 0.1 + 0.2;
    rec_.FECHA = makeDate(2024, 2, 29);
    left.inserted = alongWithInsert ? manager_.insertReadingBack(key) : manager_.insert();
    left.afterInsert = fields(rec_);
    const std::int32_t number = rec_.ID;
    if (c.changeInBetween) {
      exec(fmt::format("UPDATE RBK SET NAME = 'cambiado', QTY = 2 WHERE ID = {}", number));
    }
    const std::uint64_t rowsBefore = manager_.rowsRead();
    const db::Traffic before = conn_->traffic();
    left.read = alongWithInsert ? manager_.takeInserted(key) : manager_.tryFetch(key);
    sentForRead_ = conn_->traffic().roundTrips - before.roundTrips;
    left.rowsRead = manager_.rowsRead() - rowsBefore;
    left.afterRead = fields(rec_);
    left.readOwnRow = rec_.ID == number;
    left.error = manager_.errorText();
    if (left.read == Level::Benign) {
      rec_.NAME = "puesto";
      EXPECT_EQ(manager_.update(), Level::Benign) << manager_.fileError();
      auto rows = conn_->query(fmt::format("SELECT NAME FROM RBK WHERE ID = {}", rec_.ID));
      if (rows->next()) left.updated = rows->text(0);
    }
    // A failed insert left the transaction usable.
    rec_ = RBKRecord{};
    rec_.CIA = "C9";
    EXPECT_EQ(manager_.insert(), Level::Benign) << manager_.fileError();
    return left;
  }

  RBKRecord rec_;
  db::TableManager manager_{rbkTable(), &rec_};
  std::uint64_t sentForRead_ = 0;
};

const Case kCases[] = {
    {"no trigger", "", ""},
    {"a trigger changes the row after its insert",
     "CREATE TRIGGER rbk_trigger AFTER INSERT ON RBK BEGIN UPDATE RBK SET NAME = 'trigger', QTY = 7 "
     "WHERE ID = NEW.ID; END",
     "UPDATE RBK SET NAME = 'trigger', QTY = 7 WHERE ID = NEW.ID; RETURN NULL;"},
    {"a trigger moves the row out of the key it was read by",
     "CREATE TRIGGER rbk_trigger AFTER INSERT ON RBK BEGIN UPDATE RBK SET GRP = 9 WHERE ID = NEW.ID; END",
     "UPDATE RBK SET GRP = 9 WHERE ID = NEW.ID; RETURN NULL;"},
    {"a trigger deletes the row", "CREATE TRIGGER rbk_trigger AFTER INSERT ON RBK BEGIN DELETE FROM RBK "
                                  "WHERE ID = NEW.ID; END",
     "DELETE FROM RBK WHERE ID = NEW.ID; RETURN NULL;"},
    {"a trigger adds a later row of the same key",
     "CREATE TRIGGER rbk_trigger AFTER INSERT ON RBK WHEN NEW.NAME <> 'eco' BEGIN INSERT INTO RBK (CIA, GRP, NAME) "
     "VALUES (NEW.CIA, NEW.GRP, 'eco'); END",
     "IF NEW.NAME <> 'eco' THEN INSERT INTO RBK (CIA, GRP, NAME) VALUES (NEW.CIA, NEW.GRP, 'eco'); END IF; "
     "RETURN NULL;", false, false, true},
    {"a trigger changes the values before the insert", "",
     "NEW.NAME := 'antes'; NEW.QTY := NEW.QTY * 3; RETURN NEW;", true},
    {"a trigger refuses the row",
     "CREATE TRIGGER rbk_trigger BEFORE INSERT ON RBK WHEN NEW.CIA = 'C1' BEGIN SELECT RAISE(ABORT, 'rehusada'); END",
     "IF NEW.CIA = 'C1' THEN RAISE EXCEPTION 'rehusada'; END IF; RETURN NEW;", true},
    {"the row changes between the insert and the read", "", "", false, true, true},
};

TEST_P(ReadBackTest, LeavesWhatAnInsertAndAKeyedReadLeave) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    exec("DROP TRIGGER IF EXISTS rbk_trigger" + std::string(engine() == Engine::Postgres ? " ON RBK" : ""));
    if (engine() == Engine::Postgres) exec("DROP FUNCTION IF EXISTS rbk_trigger()");
    addTrigger(c);
    const Left plain = insertAndRead(c, false);
    const Left along = insertAndRead(c, true);
    EXPECT_EQ(along, plain);
    // The new row found costs no round trip of its own.
    if (engine() == Engine::Postgres && plain.read == Level::Benign && !c.readsAgain) {
      EXPECT_EQ(sentForRead_, 0U);
    }
  }
}

TEST_P(ReadBackTest, TheRowsLeftAreThoseOfAnInsertAndAKeyedRead) {
  const Left plain = insertAndRead(kCases[0], false);
  const Left along = insertAndRead(kCases[0], true);
  // Stored texts have no trailing blanks; the insert leaves them as given.
  EXPECT_EQ(plain.afterInsert, (std::vector<std::string>{"C1  ", "5", "nuevo  ", fmt::format("{}", 0.1 + 0.2),
                                                          std::to_string(makeDate(2024, 2, 29))}));
  EXPECT_EQ(plain.afterRead, (std::vector<std::string>{"C1", "5", "nuevo", fmt::format("{}", 0.1 + 0.2),
                                                        std::to_string(makeDate(2024, 2, 29))}));
  EXPECT_EQ(plain.updated, "puesto");
  EXPECT_EQ(along, plain);
}

VELT1_ON_BOTH_ENGINES(ReadBackTest);

}  // namespace
}  // namespace velt1::test
