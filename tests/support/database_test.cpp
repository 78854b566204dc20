/*
 * Opens this thread's connection on a fresh database for each test and offers helpers that run
 * SQL, create the tables and make chosen writes fail. SetUp sets the URL before asking for the
 * connection, which is opened from it. conn_ only borrows that connection, so TearDown clears the
 * pointer before closing it, and only then lets the engine's own tear-down run.
 */
#include "support/database_test.h"

#include "components/qb40/tables.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"

namespace velt1::test {

void DatabaseTest::SetUp() {
  EngineTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  db::setDatabaseUrl(url());
  db::DbError error;
  conn_ = db::threadConnection(error);
  ASSERT_NE(conn_, nullptr) << error.fileError;
}

void DatabaseTest::TearDown() {
  conn_ = nullptr;
  db::closeThreadConnection();
  EngineTest::TearDown();
}

void DatabaseTest::exec(const std::string& sql) {
  const db::DbError error = conn_->execute(sql);
  ASSERT_TRUE(error.ok()) << sql << ": " << error.fileError;
}

void DatabaseTest::refuseWrites(const std::string& name, const std::string& operation, const std::string& table,
                                const std::string& condition, const std::string& message) {
  if (engine() == Engine::Sqlite) {
    exec("CREATE TRIGGER " + name + " BEFORE " + operation + " ON " + table +
         (condition.empty() ? "" : " WHEN " + condition) + " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
    return;
  }
  // PostgreSQL triggers call a function, so one of the same name is made first; SQLite takes the
  // body inside the trigger.
  exec("CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '" + message +
       "'; END $$ LANGUAGE plpgsql");
  exec("CREATE TRIGGER " + name + " BEFORE " + operation + " ON " + table + " FOR EACH ROW" +
       (condition.empty() ? "" : " WHEN (" + condition + ")") + " EXECUTE FUNCTION " + name + "()");
}

void DatabaseTest::createAllTables() {
  const auto report = db::upgradeSchema(*conn_, qb40::allTables());
  ASSERT_TRUE(report.error.ok()) << report.error.fileError;
}

bool DatabaseTest::setUpTables() {
  // The qualified name avoids the virtual call, which would run the fixture's own SetUp again and
  // never end.
  DatabaseTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return false;
  createAllTables();
  return !HasFatalFailure();
}

}  // namespace velt1::test
