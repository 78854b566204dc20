// `velt1 init` as a process: it creates or upgrades a database, says what it
// did in Spanish, fails cleanly, and never shows a password.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/host_program.h"
#include "support/engines.h"
#include "support/temp_folder.h"

extern char** environ;

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Each test runs the built program as a process of its own and judges it from outside: exit
// status, both output streams, and the database file opened afterwards. The folder is new for each
// test, so no run meets a file left by another.
class InitCommandTest : public ::testing::Test {
 protected:
  // The program must have been built first; stopping here names the missing path instead of
  // letting each run fail for a reason harder to read.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(hostProgram())) << hostProgram();
    dir_ = folder_.path();
    ASSERT_FALSE(dir_.empty());
  }

  // Rows of one table of a SQLite database file.
  static std::int64_t rowsIn(const fs::path& file, const std::string& table) {
    db::DbError error;
    auto conn = db::Connection::open("sqlite:" + file.string(), error);
    // Both failures answer -1, which no count can be, so a database that cannot be read is not
    // taken for an empty table.
    if (!conn) return -1;
    auto rows = conn->query("SELECT COUNT(*) FROM " + table);
    return rows->next() ? rows->integer(0) : -1;
  }

  TempFolder folder_;
  fs::path dir_;
};

TEST_F(InitCommandTest, CreatesSqliteDatabaseAndDemoDataOnce) {
  const fs::path file = dir_ / "datos.db";
  const std::string url = "sqlite:" + file.string();

  // The runs build on each other over one file: tables and the logo row first, then the
  // demonstration data added to that database, then a repeat that must find everything in place.
  // They also use both spellings of the option, "--database URL" and "--database=URL".
  const HostRun first = runHost({"init", "--database", url});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("Base de datos inicializada: " + url), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("RPT:Logo: creada"), std::string::npos) << first.out;
  EXPECT_EQ(rowsIn(file, "VSV"), 1);
  EXPECT_EQ(rowsIn(file, "ART"), 0);

  const HostRun demo = runHost({"init", "--database=" + url, "--demo"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  EXPECT_NE(demo.out.find("filas agregadas"), std::string::npos) << demo.out;
  EXPECT_NE(demo.out.find("RPT:Logo: ya existia"), std::string::npos) << demo.out;
  // The count is kept to compare after the third run; loading the articles twice would raise it.
  const std::int64_t items = rowsIn(file, "ART");
  EXPECT_GT(items, 0);

  const HostRun again = runHost({"init", "--database", url, "--demo"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("ya estaban cargados"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Tablas creadas: 0"), std::string::npos) << again.out;
  EXPECT_EQ(rowsIn(file, "ART"), items);
}

TEST_F(InitCommandTest, DefaultsToVelt1DbInTheCurrentFolder) {
  // The second argument sets the folder the program runs in, so the default file lands in the
  // test's own folder.
  const HostRun run = runHost({"init"}, dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(rowsIn(dir_ / "velt1.db", "VSV"), 1);
}

// A failure says why on stderr, ends non-zero and leaves no file of its own.
TEST_F(InitCommandTest, FailuresLeaveNothingBehind) {
  const fs::path notADatabase = dir_ / "texto.db";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the program opens the file.
  std::ofstream(notADatabase) << "esto no es una base de datos, sino un archivo de texto cualquiera\n";
  // /proc is a virtual file system where no ordinary folder can be made, even by root, so that
  // case fails whoever runs it. A missing folder must not be created on the way, and an unknown
  // option must be refused before the default velt1.db comes into being. The text file has an
  // empty mustNotExist because it was there before the run.
  const struct {
    std::string name;
    std::vector<std::string> args;
    fs::path mustNotExist;
  } cases[] = {
      {"unwritable path", {"init", "--database", "sqlite:/proc/velt1-no-existe/x.db"}, "/proc/velt1-no-existe/x.db"},
      {"missing folder", {"init", "--database", "sqlite:" + (dir_ / "no" / "x.db").string()}, dir_ / "no" / "x.db"},
      {"not a database", {"init", "--database", "sqlite:" + notADatabase.string()}, {}},
      {"unknown option", {"init", "--datos"}, dir_ / "velt1.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun run = runHost(c.args, dir_);
    EXPECT_NE(run.status, 0);
    // Nothing may reach stdout on failure, so a script that reads it cannot mistake half a report
    // for success.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("velt1"), std::string::npos) << run.err;
    if (!c.mustNotExist.empty()) {
      EXPECT_FALSE(fs::exists(c.mustNotExist));
    }
  }
  // Cleaning up after a failure must not go as far as deleting a file the run did not make.
  EXPECT_TRUE(fs::exists(notADatabase)) << "a file that was there before is kept";
  EXPECT_NE(runHost({"init", "--database", "sqlite:/proc/velt1-no-existe/x.db"}).err.find("no se pudo abrir"),
            std::string::npos);
}

// An empty path would be a temporary database that is gone when the run ends.
TEST_F(InitCommandTest, AnEmptySqlitePathIsRefused) {
  // Both spellings of the option are tried, the second with --demo, since each could take its own
  // way to the empty path.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"init", "--database", "sqlite:"}, {"init", "--database=sqlite:", "--demo"}}) {
    const HostRun run = runHost(args, dir_);
    // Status 2 marks a command line that was refused, as with the mistyped option in
    // UnreachableServerShowsNoPassword; the folder is still empty afterwards because nothing was
    // opened.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("falta la ruta del archivo en sqlite:RUTA"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The demonstration user's password is set when the user is made and never
// changed by a later run, which says so when it is given one.
TEST_F(InitCommandTest, AGivenPasswordNeverReplacesTheDemoUsersOne) {
  const std::string url = "sqlite:" + (dir_ / "velt1.db").string();
  // Each call opens its own connection and drops it on return, so the test holds none on the file
  // while the next process runs. A missing user gives an empty text, which fails the prefix check
  // below.
  const auto hash = [&] {
    db::DbError error;
    auto conn = db::Connection::open(url, error);
    auto rows = conn->query("SELECT CLAVE FROM NUS WHERE USUARIO = 'demo'");
    return rows->next() ? rows->text(0) : std::string();
  };
  // The password travels in the environment, not among the arguments, and the output names the
  // variable it came from.
  const HostRun first = runHost({"init", "--database", url, "--demo"}, HostOptions{dir_, {"VELT1_PASSWORD=Primera-1"}, {}});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("Usuario demo creado con la clave de VELT1_PASSWORD\n"
                           "Para cambiarla: velt1 admin set-password demo\n"),
            std::string::npos)
      << first.out;
  const std::string stored = hash();
  ASSERT_TRUE(stored.starts_with("$argon2id$")) << stored;

  // A different password for a user that exists is not an error: the run ends with 0, but stderr
  // says that the password stayed as it was. Comparing the whole stored hash proves it, because
  // even hashing the same password again would change the salt.
  const HostRun again = runHost({"init", "--database", url, "--demo"}, HostOptions{dir_, {"VELT1_PASSWORD=Otra-2"}, {}});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("el usuario demo ya existe; su clave no cambió (velt1 admin set-password demo)"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(hash(), stored);

  // With nothing after the equals sign no password counts as given, so there is no notice to
  // print, and stdout must not announce a password for a user who already had one.
  const HostRun quiet = runHost({"init", "--database", url, "--demo"}, HostOptions{dir_, {"VELT1_PASSWORD="}, {}});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_TRUE(quiet.err.empty()) << quiet.err;
  EXPECT_EQ(quiet.out.find("su clave es"), std::string::npos) << quiet.out;
}

// Closed port on the loopback: the connection is refused at once.
TEST_F(InitCommandTest, UnreachableServerShowsNoPassword) {
  const std::string password = "Secreto-Muy-Largo-123";
  // The three forms are those libpq accepts: a URI, keyword pairs, and keyword pairs with a quoted
  // value. Each puts the password in a different place, so hiding it in one form does not cover
  // the others. The time-out bounds the wait should the port not refuse at once.
  const std::vector<std::string> urls{
      "postgresql://velt1:" + password + "@127.0.0.1:1/velt1?connect_timeout=5",
      "host=127.0.0.1 port=1 user=velt1 password=" + password + " dbname=velt1 connect_timeout=5",
      "host=127.0.0.1 port=1 user=velt1 password='" + password + "' dbname=velt1 connect_timeout=5",
  };
  for (const std::string& url : urls) {
    // Ten characters are enough to tell the URI from the keyword forms ("postgresql",
    // "host=127.0") and end before the password, which keeps it out of the test's own messages.
    SCOPED_TRACE(url.substr(0, 10));
    const HostRun run = runHost({"init", "--database", url});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("no se pudo abrir la base de datos"), std::string::npos) << run.err;
    EXPECT_EQ((run.out + run.err).find(password), std::string::npos) << run.out << run.err;
    // Looking for the first part alone also catches a password that was cut or only partly masked.
    EXPECT_EQ((run.out + run.err).find("Secreto"), std::string::npos);
  }
  // The mistyped --dem fails while the arguments are read, before any connection, so this covers
  // the other way a URL could be echoed: in the message about a wrong command line.
  const HostRun typo = runHost({"init", "--database=postgresql://velt1:" + password + "@127.0.0.1:1/x", "--dem"});
  EXPECT_EQ(typo.status, 2);
  EXPECT_EQ((typo.out + typo.err).find(password), std::string::npos) << typo.err;
}

// The tests above work on SQLite files of their own; this separate fixture takes its URL from the
// engine under test.
class InitCommandOnEngine : public EngineTest {};

TEST_P(InitCommandOnEngine, InitialisesTheTestDatabase) {
  const HostRun run = runHost({"init", "--database", url(), "--demo"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Esquema: version"), std::string::npos) << run.out;
  db::DbError error;
  // The rows were written by another process, so reading them over a new connection shows that
  // init committed its work before it ended.
  auto conn = db::Connection::open(url(), error);
  ASSERT_NE(conn, nullptr) << error.fileError;
  auto rows = conn->query("SELECT COUNT(*) FROM EPR");
  ASSERT_TRUE(rows->next()) << rows->error().fileError;
  EXPECT_EQ(rows->integer(0), 2);
}

VELT1_ON_BOTH_ENGINES(InitCommandOnEngine);

}  // namespace
}  // namespace velt1::test
