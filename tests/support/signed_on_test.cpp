/*
 * Builds the signed-on state that screen tests start from, on top of the tables the base fixture
 * creates. SetUp fills the global user, group, company, warehouse and period, and stores the user
 * with full rights in the database, so a procedure finds both sides in agreement. The query
 * helpers read through the fixture's own connection.
 */
#include "support/signed_on_test.h"

#include <fstream>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/qb40.h"

namespace velt1::test {

std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void SignedOnTest::SetUp() {
  if (!setUpTables()) return;
  NUV::USUARIO.set("ana");
  NUV::GRUPO.set("G1");
  NUV::APLICACION.set("VELT1");
  ASSERT_TRUE(nuv40::addUser("ana", "G1").ok());
  ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", {1, 1, 1, 1}).ok());
  GLO::CIAUSR.set("EMP1");
  GLO::BODEGA.set("01");
  GLO::ANO.set("2024");
  GLO::MES.set("03");
  GLO::USUARIO.set("ana");
  GLO::GRUPO.set("G1");
}

void SignedOnTest::TearDown() {
  user_.finish();
  DatabaseTest::TearDown();
}

std::string SignedOnTest::dateLiteral(int year, int month, int day) const {
  // For 5 March 2024 SQLite gets the number 20240305 and PostgreSQL gets DATE '2024-3-5', which it
  // accepts without leading zeros.
  if (engine() == Engine::Sqlite) return std::to_string(year * 10000 + month * 100 + day);
  return "DATE '" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "'";
}

std::vector<std::string> SignedOnTest::firstRow(const std::string& sql) {
  std::vector<std::string> out;
  auto rows = conn_->query(sql);
  if (rows->next()) {
    for (int i = 0; i < rows->columnCount(); ++i) out.push_back(rows->text(i));
  }
  return out;
}

std::string SignedOnTest::scalar(const std::string& sql) {
  const std::vector<std::string> row = firstRow(sql);
  return row.empty() ? std::string("(sin filas)") : row[0];
}

// The trigger bodies change nothing; what counts is that SAI has a trigger. PostgreSQL needs the
// function before the trigger that names it.
void SignedOnTest::recomputeOneAtATime(bool alone) {
  const bool sqlite = engine() == Engine::Sqlite;
  if (!alone) {
    exec(sqlite ? "DROP TRIGGER IF EXISTS sai_alone" : "DROP TRIGGER IF EXISTS sai_alone ON SAI");
  } else if (sqlite) {
    exec("CREATE TRIGGER sai_alone AFTER INSERT ON SAI BEGIN SELECT 1; END");
  } else {
    exec("CREATE OR REPLACE FUNCTION sai_alone() RETURNS trigger AS $$ BEGIN RETURN NEW; END $$ LANGUAGE plpgsql");
    exec("CREATE TRIGGER sai_alone AFTER INSERT ON SAI FOR EACH ROW EXECUTE FUNCTION sai_alone()");
  }
}

}  // namespace velt1::test
