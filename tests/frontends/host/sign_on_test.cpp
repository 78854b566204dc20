// Signing on from the command line, on both engines: bad sign-on values and a
// missing database are refused before any window, the only company and
// warehouse are taken when none is named, and the rights that `velt1 admin`
// gives and takes by a procedure's exported name decide whether it opens.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "components/nuv40/security_admin.h"
#include "components/qb40/tables.h"
#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "support/engines.h"
#include "support/host_program.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Signs on to the host program with different users, places and rights, and judges each run by its
// exit status, its error text and whether its output reports an opened window. The fixture builds
// a demonstration database and one user, then each test changes rights through the admin command
// and runs a short script under that user. Rights must be granted before a run that is meant to
// open, since a new user has none. The last test stands apart from the fixture because it needs a
// database file that does not exist.
const std::string kPassword = "Clave-de-ana-7";
const std::string kExistART = R"({"window":"Existencia de Articulos"})";

class SignOn : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or a failed assertion in the base SetUp leaves that function but not this one, so
    // both are tested here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The demonstration data: company 01 with warehouses 01 and 02, company
    // 02 with warehouse 01, and transactions of this month.
    const HostRun init = runHost({"init", "--database", url(), "--demo"});
    ASSERT_EQ(init.status, 0) << init.err;
    addUser("ana", kPassword);
  }

  // A user made in this process, at the tests' password cost.
  void addUser(const std::string& name, const std::string& password) {
    // The security functions work on this process's own connection, so the URL is set first and
    // the connection is closed at the end, before the host program is run on the same database. A
    // failed assertion leaves this helper but does not stop the calling test.
    db::setDatabaseUrl(url());
    ASSERT_TRUE(nuv40::addUser(name, "VEN").ok());
    ASSERT_TRUE(nuv40::setPassword(name, password, nuv40::passwordLimits()).ok());
    db::closeThreadConnection();
  }

  // Callers give just the subcommand and its arguments; the word admin goes in front and the
  // database behind, so each call reaches this test's engine.
  HostRun admin(std::vector<std::string> args) {
    args.insert(args.begin(), "admin");
    args.insert(args.end(), {"--database", url()});
    return runHost(args);
  }

  // Writes the steps one to a line and passes the sign-on arguments after the fixed ones. The
  // password comes from the environment and is kPassword for any user, so a user meant to sign on
  // here must have been added with that password.
  HostRun run(const std::vector<std::string>& lines, const std::vector<std::string>& signOn,
              const std::string& procedure = "VELT1:EXISTART", const std::string& user = "ana") {
    const fs::path script = folder_ / "guion.jsonl";
    std::ofstream out(script);
    for (const std::string& line : lines) out << line << "\n";
    // Closing the stream flushes the script to disk before the host program reads it. A later run
    // in the same test truncates and rewrites the same file.
    out.close();
    std::vector<std::string> args{"run",  procedure, "--script", script.string(), "--database", url(),
                                  "--user", user,    "--timeout", "3"};
    args.insert(args.end(), signOn.begin(), signOn.end());
    return runHost(args, HostOptions{{}, {"VELT1_PASSWORD=" + kPassword}, {}});
  }

  // The quotes are part of the searched text, so the word opened inside a longer message does not
  // count.
  static bool opened(const HostRun& r) { return r.out.find("\"opened\"") != std::string::npos; }

  TempFolder folder_;
};

TEST_P(SignOn, BadSignOnValuesEndTwoBeforeAnyWindow) {
  // The wildcard right rules out a missing permission as the cause, so each refusal below must
  // come from the sign-on values.
  ASSERT_EQ(admin({"grant", "ana", "*", "--view"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case spoils or omits one value and leaves the others usable. In 2O26 the third kind of
  // trap is a letter O: the text has four characters but not four digits.
  const std::vector<Case> cases{
      {{"--company", "01", "--warehouse", "01", "--month", "13"}, "el mes debe ir de 01 a 12: 13"},
      {{"--company", "01", "--warehouse", "01", "--month", "0"}, "el mes debe ir de 01 a 12: 0"},
      {{"--company", "01", "--warehouse", "01", "--month", "1a"}, "el mes debe ir de 01 a 12: 1a"},
      {{"--company", "01", "--warehouse", "01", "--year", "26"}, "el año debe tener cuatro cifras: 26"},
      {{"--company", "01", "--warehouse", "01", "--year", "2O26"}, "el año debe tener cuatro cifras: 2O26"},
      {{"--company", "99", "--warehouse", "01"}, "no existe la compañía 99"},
      {{"--company", "01", "--warehouse", "09"}, "no existe la bodega 09 de la compañía 01"},
      {{"--warehouse", "01"}, "indique la compañía con --company: hay varias (01, 02)"},
      {{"--company", "01"}, "indique la bodega con --warehouse: la compañía 01 tiene varias (01, 02)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const HostRun r = run({kExistART, R"({"press":"?Close"})"}, c.args);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_FALSE(opened(r)) << r.out;
    // The newline closes the expected message, so extra text after the quoted value would fail the
    // check.
    EXPECT_NE(r.err.find("velt1 run: " + c.message + "\n"), std::string::npos) << r.err;
  }
}

// Company 02 has one warehouse; a month of one digit is this month's.
TEST_P(SignOn, TheOnlyWarehouseOfTheCompanyIsTaken) {
  ASSERT_EQ(admin({"grant", "ana", "*", "--view"}).status, 0);
  const Date now = today();
  const std::string browse = R"({"window":"Movimiento de Inventarios "})";
  const std::string year = std::to_string(yearOf(now));
  const std::string month = fmt::format("{:02}", monthOf(now));
  // In March, for example, the argument is --month 3 while the script sets the field to 03. No
  // --warehouse is passed, so the run depends on company 02 having a single one.
  const HostRun r = run({browse, R"({"set":"?GLO:ANO","value":")" + year + R"("})",
                         R"({"set":"?GLO:MES","value":")" + month + R"("})", R"({"rows":"?Browse:1","count":3})",
                         R"({"press":"?Close"})"},
                        {"--company", "02", "--year", year, "--month", std::to_string(monthOf(now))},
                        "VELT1:BRWMVI");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_P(SignOn, GrantAndRevokeByExportedNameOpenAndCloseTheProcedure) {
  const std::vector<std::string> place{"--company", "02"};
  const std::vector<std::string> script{kExistART, R"({"press":"?Close"})"};
  EXPECT_FALSE(opened(run(script, place))) << "no right yet";

  ASSERT_EQ(admin({"grant", "ana", "VELT1:EXISTART", "--view"}).status, 0);
  const HostRun granted = run(script, place);
  EXPECT_EQ(granted.status, 0) << granted.out << granted.err;
  EXPECT_TRUE(opened(granted)) << granted.out;

  ASSERT_EQ(admin({"revoke", "ana", "VELT1:EXISTART"}).status, 0);
  const HostRun revoked = run(script, place);
  EXPECT_FALSE(opened(revoked)) << revoked.out;
  // A revoked right must also show in the exit status, so that a calling script can tell the
  // procedure did not open.
  EXPECT_NE(revoked.status, 0);

  // The label and the display name in another case name the same rights.
  ASSERT_EQ(admin({"grant", "ana", "ExistART", "--view"}).status, 0);
  EXPECT_TRUE(opened(run(script, place)));
  // The right given as ExistART is taken back under a lower-case exported name, which works only
  // if both spellings lead to one stored right.
  ASSERT_EQ(admin({"revoke", "ana", "velt1:existart"}).status, 0);
  EXPECT_FALSE(opened(run(script, place)));
}

TEST_P(SignOn, AdminRefusesUnknownUsersUnknownProceduresAndNamesThatDoNotFit) {
  // The width is read from the table definition and then pinned to 30, because the expected
  // message below spells out that number. Changing the column means changing both.
  std::size_t width = 0;
  for (const db::ColumnDef& column : qb40::tableOf<qb40::NUSRecord>().columns) {
    if (column.sqlName == "USUARIO") width = static_cast<std::size_t>(column.width);
  }
  ASSERT_EQ(width, 30u);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Arguments that are wrong in themselves end with 2, while a well-formed name that matches no
  // user ends with 1. The third case is 31 characters long, one past the column.
  const std::vector<Case> cases{
      {{"add-user", ""}, 2, "falta el nombre del usuario"},
      {{"add-user", "   "}, 2, "falta el nombre del usuario"},
      {{"add-user", std::string(width + 1, 'b')}, 2, "el nombre del usuario tiene más de 30 caracteres"},
      {{"grant", "nadie", "VELT1:EXISTART", "--view"}, 1, "El usuario no existe"},
      {{"revoke", "nadie", "ExistART"}, 1, "El usuario no existe"},
      {{"grant", "ana", "VELT1:NOEXISTE", "--view"}, 2, "procedimiento desconocido: VELT1:NOEXISTE"},
      {{"revoke", "ana", "NoExiste"}, 2, "procedimiento desconocido: NoExiste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const HostRun r = admin(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Exactly 30 characters must pass, which fixes the limit between this call and the refused name
  // of 31.
  EXPECT_EQ(admin({"add-user", std::string(width, 'b')}).status, 0) << "a name as wide as the column";
  EXPECT_EQ(admin({"grant", "ana", "NUV045", "--view"}).status, 0) << "the security editor";
}

// Two names that share the column's width are two names: the longer one is
// no user, whatever its password.
TEST_P(SignOn, ANameLongerThanTheColumnIsNeverCutIntoAnother) {
  const std::string name(30, 'c');
  addUser(name, kPassword);
  ASSERT_EQ(admin({"grant", name, "*", "--view"}).status, 0);
  const std::vector<std::string> script{kExistART, R"({"press":"?Close"})"};
  EXPECT_EQ(run(script, {"--company", "02"}, "VELT1:EXISTART", name).status, 0);
  // The added letter makes 31 characters. If the name were cut to 30 it would match the user
  // above, whose password and rights are the same, and the window would open.
  const HostRun longer = run(script, {"--company", "02"}, "VELT1:EXISTART", name + "c");
  EXPECT_EQ(longer.status, 4) << longer.err;
  EXPECT_FALSE(opened(longer));
}

VELT1_ON_BOTH_ENGINES(SignOn);

// A SQLite file that is not there is named, and none is made.
TEST(MissingDatabase, IsNamedAndNotCreated) {
  const TempFolder folder;
  const fs::path file = folder / "nada.db";
  const std::string url = "sqlite:" + file.string();
  const std::string message = "No existe la base de datos " + file.string() + "; créela con velt1 init\n";
  const fs::path script = folder / "guion.jsonl";
  // The temporary stream is destroyed at the end of this statement, so the script is complete on
  // disk before the first run.
  std::ofstream(script) << R"({"window":"Existencia de Articulos"})" << "\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  std::vector<Case> cases{
      {{"run", "VELT1:EXISTART", "--script", script.string(), "--database", url, "--user", "ana"},
       {"VELT1_PASSWORD=x"}},
      {{"admin", "grant", "ana", "*", "--database", url}, {}},
  };
#ifdef VELT1_HAS_QT
  // The desktop is started with no subcommand, and the offscreen platform lets Qt run without a
  // display.
  cases.push_back({{"--database", url}, {"QT_QPA_PLATFORM=offscreen"}});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const HostRun r = runHost(c.args, HostOptions{folder.path(), c.env, {}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // SQLite can create a missing file when it opens one, so the absence of the file is checked
    // after each command.
    EXPECT_FALSE(fs::exists(file));
  }
  // With no --database the message names velt1.db without a folder, so the check for a stray file
  // looks in the folder given in the options.
  const HostRun bare = runHost({"run", "VELT1:EXISTART", "--script", script.string(), "--user", "ana"},
                               HostOptions{folder.path(), {"VELT1_PASSWORD=x"}, {}});
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.err.find("No existe la base de datos velt1.db; créela con velt1 init"), std::string::npos) << bare.err;
  EXPECT_FALSE(fs::exists(folder / "velt1.db"));
}

}  // namespace
}  // namespace velt1::test
