// `velt1 run` as a process, on both engines: scripts that pass, fail an
// expectation, are malformed or wait for a window that never opens; forms
// started on their own with a request and rows read by --where; what stays
// open after the last step; signing on through `velt1 admin` users, refused
// sign-ons, and password hashes in place of passwords.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/db/connection.h"
#include "support/engines.h"
#include "support/host_program.h"
#include "support/temp_folder.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Starts the host program as a process against a database prepared for each test, then judges it
// by exit status, printed output and the rows left behind. SetUp creates the tables, a user with
// rights and the master data; a test then hands script lines to run(), which writes them to one
// file, starts the program and returns what it printed. count() looks into the database afterwards
// through a connection of its own. A run ends 0 when the script passes, 1 when a step fails or
// something stays open, 2 when its input is refused, 3 on a time-out and 4 on a refused sign-on.
class RunCommand : public EngineTest {
 protected:
  // Order matters here: the engine's database must be there before init creates its tables, and
  // the user must exist before a password or a right can be given to it.
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns from that function alone, so it has to
    // be asked for here; otherwise the steps below would run without a usable database.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_FALSE(folder_.path().empty());
    const HostRun init = runHost({"init", "--database", url()});
    ASSERT_EQ(init.status, 0) << init.err;
    admin({"add-user", "ana", "--group", "VEN"});
    // The password travels on standard input, ended by a newline; as an argument it would be
    // refused with status 2.
    admin({"set-password", "ana"}, kPassword + "\n");
    admin({"grant", "ana", "*", "--insert", "--change", "--delete", "--view"});
    // The company, warehouse and period the runs sign on to, and the
    // transaction types the forms look up.
    const std::string march = date(2024, 3, 1), end = date(2024, 3, 31);
    sql("INSERT INTO EPR (COMPANIA, NOMBRE) VALUES ('EMP01', 'Empresa Uno')");
    sql("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP01', '01', 'Principal')");
    // This is the one period the fixture defines, 1 to 31 March 2024. Tests rely on its limits: a
    // date in 2020 falls outside it, and month 07 has no period at all.
    sql("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION, F_INI, F_FIN) VALUES ('EMP01', '01', '2024', "
        "'03', 'Marzo', " + march + ", " + end + ")");
    // Two types that differ in direction, '01' as DB and '02' as CR, so that a test can change a
    // record from one to the other and see the description looked up.
    sql("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR, SOL_CANTIDAD, TP_COSTO, IND_UNIDAD, "
        "CTL_EXIST, IND_PRV) VALUES ('EMP01', '01', 'Entrada', '01', '1', 'DB', '1', 'U', '0', '0', '0'), "
        "('EMP01', '02', 'Salida', '02', '2', 'CR', '1', 'U', '0', '0', '0')");
    script_ = folder_.path() / "guion.jsonl";
  }

  // Static because run() names it in a default argument, where a non-static member is not allowed.
  // Its capital letter matters too: the sign-on test tries the same word in lower case and expects
  // a refusal.
  static inline const std::string kPassword = "Clave-de-ana-7";

  // Puts "admin" in front and the test's database at the end, so callers pass just the subcommand
  // and its arguments. A failed ASSERT leaves this helper, not its caller; the test is still
  // marked as failed, but the caller's next statement runs.
  void admin(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "admin");
    args.insert(args.end(), {"--database", url()});
    const HostRun r = runHost(args, HostOptions{{}, {}, input});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Gives a date as SQL text in the form the engine's columns take. For 5 March 2024, SQLite gets
  // the number 2024 * 10000 + 3 * 100 + 5 = 20240305, and the other engine gets DATE '2024-03-05',
  // padded with zeros.
  std::string date(int year, int month, int day) const {
    if (engine() == Engine::Sqlite) return std::to_string(year * 10000 + month * 100 + day);
    return fmt::format("DATE '{:04}-{:02}-{:02}'", year, month, day);
  }

  // Opens a connection for this one statement and lets go of it on return, so the test holds none
  // from here while the host process works on the same database. The statement is added to the
  // failure text because many calls share this check.
  void sql(const std::string& statement) {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    ASSERT_NE(conn, nullptr) << error.text;
    const db::DbError done = conn->execute(statement);
    ASSERT_TRUE(done.ok()) << done.fileError << "\n" << statement;
  }

  // A header of EMP01/01 in 2024/03, by its number.
  void header(int number, const std::string& trans, const std::string& document) {
    // The arguments are formatted straight into the statement, so they must hold no quotes. DIA is
    // left unset on purpose of the checks: a later test finds it filled with '05', from this date,
    // once the form has saved the row.
    sql(fmt::format("INSERT INTO MVI (CNSMVI, COMPANIA, BODEGA, ANO, MES, TRANS, DOCTO, F_TRANS) VALUES ({}, 'EMP01', "
                    "'01', '2024', '03', '{}', '{}', {})",
                    number, trans, document, date(2024, 3, 5)));
  }

  // Signs on to the company, warehouse and period that SetUp inserted. The defaults start the
  // header form for a new record as ana; a test that passes its own extra arguments replaces the
  // "--request insert" pair, and an empty list starts the procedure with no request.
  HostRun run(const std::vector<std::string>& lines, const std::string& timeout = "5",
              const std::string& procedure = "VELT1:FRMMVI", const std::string& user = "ana",
              const std::string& password = kPassword,
              const std::vector<std::string>& extra = {"--request", "insert"}) {
    // Opening the file empties it, so a test may call run() several times and each run sees just
    // its own lines.
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    // The file must be closed before the process starts, or the last lines could still sit in this
    // stream's buffer and the program would read a shortened script.
    out.close();
    std::vector<std::string> args{"run", procedure, "--script", script_.string(), "--database", url(),
                                  "--company", "EMP01", "--warehouse", "01", "--year", "2024", "--month", "03",
                                  "--user", user, "--timeout", timeout};
    args.insert(args.end(), extra.begin(), extra.end());
    // The password goes through the environment rather than the argument list; an empty one gives
    // the variable an empty value, which the sign-on test uses as its case without a password.
    return runHost(args, HostOptions{{}, {"VELT1_PASSWORD=" + password}, {}});
  }

  // Returns the count as text, as the driver gives it, so tests compare with "1" and not 1. If no
  // row comes back the answer is "?", which matches no expected number and shows up plainly in the
  // failure message.
  std::string count(const std::string& where) {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    auto rows = conn->query("SELECT COUNT(*) FROM MVI WHERE " + where);
    return rows->next() ? rows->text(0) : "?";
  }

  // Holds the script and, in the screenshot test, the folder of pictures, which keeps a test's
  // files apart from those of other tests.
  TempFolder folder_;
  fs::path script_;
};

// The step that waits for the header form. Later steps in a script act on the window named last,
// so it has to come before any step that touches the form's fields.
const std::string kWindow = R"({"window":"Registro Control del Movimiento de Inventarios"})";
// Compared as a piece of the printed text and not as parsed JSON, so a space or another key inside
// this object would make the checks fail.
const std::string kResponseCompleted = R"({"response":"Completed"})";
const std::string kResponseCancelled = R"({"response":"Cancelled"})";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Nothing in the script types "Entrada": it comes from the transaction type row of SetUp, which
// shows that setting the code also ran the lookup.
TEST_P(RunCommand, APassingScriptSavesAndEndsZero) {
  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})",
                         R"({"expect":"?MVI:TRANS","text":"01","hidden":false,"disabled":false})",
                         R"({"expect":"?TRA:DESCRIPCION","text":"Entrada"})", R"({"press":"?OK"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(has(r.out, R"("opened":"Registro Control del Movimiento de Inventarios")")) << r.out;
  EXPECT_FALSE(has(r.out, R"("ok":false)")) << r.out;
  EXPECT_TRUE(has(r.out, kResponseCompleted)) << r.out;
  // The script sets just TRANS. The other four values must have come from the sign-on options of
  // run(), so this also checks that they reach the new record.
  EXPECT_EQ(count("MVI.TRANS = '01' AND MVI.COMPANIA = 'EMP01' AND MVI.BODEGA = '01' AND MVI.ANO = '2024' AND "
                  "MVI.MES = '03'"),
            "1");
}

// The script leaves by closing the form instead of pressing OK, so the table must stay empty.
TEST_P(RunCommand, AFailedExpectationEndsOne) {
  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})",
                         R"({"expect":"?MVI:TRANS","text":"otra cosa"})", R"({"close":true})"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, R"("ok":false)")) << r.out;
  // The script asks for "otra cosa" and sends "01" under the key "value", so this pair under
  // "text" can't be an echo of a step; it is the content found in the field.
  EXPECT_TRUE(has(r.out, R"("text":"01")")) << r.out;
  // The condition holds for each row, which turns the count into that of the whole table.
  EXPECT_EQ(count("1 = 1"), "0");
}

// The third line is broken in the first case while the two before it are good. That no window
// opens proves that the whole script is read and checked before its first step runs.
TEST_P(RunCommand, ABadLineEndsTwoWithItsNumberBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  // Lines are counted from 1. The row 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a
  // valid row, and the step would quietly select the wrong thing.
  const std::vector<Case> cases{
      {{kWindow, R"({"set":"?MVI:TRANS","value":"01"})", R"({"press": )", R"({"press":"?OK"})"}, "línea 3: no es JSON"},
      {{R"({"dance":"?OK"})"}, "línea 1: orden desconocida: dance"},
      // A number beyond the range of its field is refused, not wrapped.
      {{kWindow, R"({"select":"?Browse:1","row":4294967297})"}, "línea 2: \"row\""},
      {{kWindow, R"({"rows":"?Browse:1","count":-1})"}, "línea 2: \"count\""},
      {{kWindow, R"({"message":"Hola","answer":"Quizas"})"}, "línea 2: botón desconocido: Quizas"},
  };
  for (const Case& c : cases) {
    const HostRun r = run(c.lines);
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << r.err;
    EXPECT_FALSE(has(r.out, "opened")) << r.out;
  }
  EXPECT_EQ(count("1 = 1"), "0");
}

TEST_P(RunCommand, AWindowThatNeverOpensEndsThreeByTimeOut) {
  // The limit is 1 instead of the usual 5 because this test must wait it out in full.
  const HostRun r = run({R"({"window":"Ventana Que No Existe"})"}, "1");
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "no se abrió ninguna ventana 'Ventana Que No Existe'")) << r.out;
}

// Each case lacks what the form needs: either no request at all, or a change or view with no
// --where to name the row. The script is empty, so ending 0 also shows that a script without steps
// is accepted and that a Cancelled answer is not a failure in itself.
TEST_P(RunCommand, AFormThatCannotPrepareItsRecordAnswersCancelledWithoutAWindow) {
  struct Case {
    std::string procedure;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases{{"VELT1:FRMMVI", {}},
                                {"VELT1:FRMMVM", {}},
                                {"VELT1:FRMMVI", {"--request", "change"}},
                                {"VELT1:FRMMVM", {"--request", "view"}}};
  for (const Case& c : cases) {
    const HostRun r = run({}, "5", c.procedure, "ana", kPassword, c.extra);
    EXPECT_EQ(r.status, 0) << c.procedure << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.out, kResponseCancelled)) << r.out;
    // This part is common to "message_left_open" and "window_left_open", so one check covers both
    // reports.
    EXPECT_FALSE(has(r.out, "left_open")) << r.out;
  }
}

// Two headers of the same type are stored so that the test can tell a change of the row asked for
// from a change of its neighbour.
TEST_P(RunCommand, ChangeReadsTheRowByWhereAndWritesIt) {
  header(41, "01", "F-41");
  header(42, "01", "F-42");
  const HostRun r = run({kWindow, R"({"expect":"?MVI:DOCTO","text":"F-42"})", R"({"expect":"?MVI:CNSMVI","text":"42"})",
                         R"({"set":"?MVI:TRANS","value":"02"})", R"({"press":"?OK"})"},
                        "5", "VELT1:FRMMVI", "ana", kPassword, {"--request", "change", "--where", "MVI:CNSMVI=42"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(has(r.out, kResponseCompleted)) << r.out;
  // The day was not among the inserted columns; '05' is what the save derived from the transaction
  // date of 5 March.
  EXPECT_EQ(count("CNSMVI = 42 AND TRANS = '02' AND DIA = '05'"), "1");
  EXPECT_EQ(count("CNSMVI = 41 AND TRANS = '01'"), "1");

  // A line form takes its header from the caller's buffer the same way.
  const HostRun line = run({R"({"window":"Registro del Movimiento de Inventario"})",
                            R"({"expect":"?MVM:TRANS","text":"02"})", R"({"expect":"?MVM:ANO","text":"2024"})",
                            R"({"close":true})"},
                           "5", "VELT1:FRMMVM", "ana", kPassword, {"--request", "insert", "--where", "MVI:CNSMVI=42"});
  // Here --where names the parent header while the request is for a new line. The "02" it expects
  // is the type saved by the first run, so the two runs can't be swapped. Closing the form answers
  // Cancelled, yet the script itself passed.
  EXPECT_EQ(line.status, 0) << line.out << line.err;
  EXPECT_TRUE(has(line.out, kResponseCancelled)) << line.out;
}

// Both headers have type '01', so that condition alone matches two rows and must be refused rather
// than settled by taking the first.
TEST_P(RunCommand, WhereConditionsThatDoNotNameOneRowEndTwoBeforeAnyWindow) {
  header(41, "01", "F-41");
  header(42, "01", "F-42");
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  // An empty message marks the case meant to succeed: conditions add up, so TRANS=01 matches 41
  // and 42 and DOCTO=F-41 leaves just 41. Columns may be given with or without their table;
  // without it they belong to the table of the form.
  const std::vector<Case> cases{
      {{"--request", "change", "--where", "CNSMVI=99"}, "no hay ninguna fila de MVI con CNSMVI = 99"},
      {{"--request", "change", "--where", "TRANS=01"}, "hay más de una fila de MVI con TRANS = 01"},
      {{"--request", "change", "--where", "TRANS=01", "--where", "DOCTO=F-41"}, ""},
      // The value is bound, never spliced into the statement.
      {{"--request", "view", "--where", "DOCTO=x' OR '1'='1"}, "no hay ninguna fila de MVI con DOCTO = x' OR '1'='1"},
      {{"--request", "change", "--where", "NOEXISTE=1"}, "la tabla MVI no tiene la columna NOEXISTE"},
      {{"--request", "change", "--where", "XYZ:A=1"}, "no existe la tabla XYZ"},
      {{"--request", "change", "--where", "CNSMVI=uno"}, "MVI:CNSMVI espera un número entero"},
      {{"--request", "change", "--where", "CNSMVI"}, "--where espera COLUMNA=VALOR"},
      {{"--request", "insert", "--where", "CNSMVI=41"}, "un registro nuevo no se lee de MVI"},
      {{"--request", "borrar"}, "--request espera insert, change, delete o view"},
  };
  for (const Case& c : cases) {
    const HostRun r = run({kWindow, R"({"close":true})"}, "5", "VELT1:FRMMVI", "ana", kPassword, c.extra);
    // The accepted case opens the window and closes it, so the checks for a refusal below do not
    // apply to it.
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << c.message << "\n" << r.err;
    EXPECT_FALSE(has(r.out, "opened")) << r.out;
  }
  // Neither the refused cases nor the accepted one, which closes without saving, may alter the two
  // headers.
  EXPECT_EQ(count("TRANS = '01'"), "2");
}

TEST_P(RunCommand, WhatStaysOpenAfterTheLastStepIsReportedAnsweredAndFails) {
  // The date typed lies outside the period: its message is still showing.
  const HostRun r = run({kWindow, R"({"set":"?MVI:F_TRANS","value":"01.01.2020"})"});
  // With no steps left, the program clears up from the top: the message gets its Ok, then the
  // window under it is closed, and the procedure answers Cancelled. It still ends 1, since a
  // script is expected to close what it opened.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, R"("message_left_open":"Fecha No esta en el Período")")) << r.out;
  EXPECT_TRUE(has(r.out, R"("answer":"Ok")")) << r.out;
  EXPECT_TRUE(has(r.out, R"("window_left_open":"Registro Control del Movimiento de Inventarios")")) << r.out;
  EXPECT_TRUE(has(r.out, R"("answer":"Close")")) << r.out;
  EXPECT_TRUE(has(r.out, R"("error":"el procedimiento siguió abierto después del último paso")")) << r.out;
  EXPECT_TRUE(has(r.out, kResponseCancelled)) << r.out;
  EXPECT_EQ(count("1 = 1"), "0");

  // A form closed by its OK leaves the browse that opened it.
  const HostRun browse = run({R"({"window":"Movimiento de Inventarios"})", R"({"set":"?GLO:ANO","value":"2024"})",
                              R"({"set":"?GLO:MES","value":"03"})", R"({"press":"?Insert:3"})", kWindow,
                              R"({"set":"?MVI:TRANS","value":"01"})", R"({"press":"?OK"})"},
                             "5", "VELT1:BRWMVI", "ana", kPassword, {});
  // The failure does not undo work already done: the form's OK saved its row, which the count
  // below finds, and just the browse is left. The title is reported with a trailing space that the
  // script's own window step did without.
  EXPECT_EQ(browse.status, 1) << browse.out << browse.err;
  EXPECT_TRUE(has(browse.out, R"("window_left_open":"Movimiento de Inventarios )")) << browse.out;
  EXPECT_EQ(count("TRANS = '01'"), "1");
}

// A close refers to the window named by the last window step, here the form, and does not fall
// through to whatever lies beneath. To go on with the browse, a script has to name it again.
TEST_P(RunCommand, ACloseWhoseWindowHasClosedSaysWhichWindowIsOpen) {
  // The form closed at its OK; the browse under it is the one still open.
  const HostRun r = run({R"({"window":"Movimiento de Inventarios"})", R"({"set":"?GLO:ANO","value":"2024"})",
                         R"({"set":"?GLO:MES","value":"03"})", R"({"press":"?Insert:3"})", kWindow,
                         R"({"press":"?Cancel"})", R"({"close":true})"},
                        "5", "VELT1:BRWMVI", "ana", kPassword, {});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "no se puede cerrar la ventana: su ventana ya no está abierta; ventanas abiertas: "
                         "'Movimiento de Inventarios '"))
      << r.out;
}

// Month 07 has no period in the database, so typing it brings up the list of periods. After
// closing that list the script names the browse again before it can check the field, which keeps
// the month typed.
TEST_P(RunCommand, TheTransactionBrowseRunsFromTheCommandLine) {
  const std::string browse = R"({"window":"Movimiento de Inventarios"})";
  const HostRun r = run({browse, R"({"rows":"?Browse:1","count":0})", R"({"set":"?GLO:ANO","value":"2024"})",
                         R"({"set":"?GLO:MES","value":"07"})", R"({"window":"Periodos de Inventario"})",
                         R"({"press":"?Close"})", browse, R"({"expect":"?GLO:MES","text":"07"})",
                         R"({"press":"?Close"})"},
                        "5", "VELT1:BRWMVI", "ana", kPassword, {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(has(r.out, R"("opened":"Periodos de Inventario")")) << r.out;
}

// `--today` runs a command as on another day: the demonstration periods of
// 2031 exist, and the browse takes February 2031 without asking for a
// period; a day that does not exist is refused.
TEST_P(RunCommand, TodayRunsACommandAsOnTheDayGiven) {
  // The runs here call runHost directly because run() is tied to EMP01 and March 2024 and has no
  // place for an option ahead of the command. The password in the environment becomes that of the
  // demo user at init, and the same options sign it on afterwards.
  const HostOptions demo{{}, {"VELT1_PASSWORD=" + kPassword, "VELT1_PWHASH=min"}, {}};
  const HostRun bad = runHost({"--today", "2031-02-30", "init", "--database", url()}, demo);
  EXPECT_EQ(bad.status, 2) << bad.err;
  EXPECT_NE(bad.err.find("--today"), std::string::npos) << bad.err;
  // The database has already been through init in SetUp; this second one must add the
  // demonstration data to it. The day is given to init as well as to the run, since the periods
  // are made around it.
  const HostRun init = runHost({"--today", "2031-02-10", "init", "--database", url(), "--demo"}, demo);
  ASSERT_EQ(init.status, 0) << init.out << init.err;
  // The stream is a temporary that is destroyed at the end of this statement, so the script is
  // complete on disk before the next process starts.
  std::ofstream(script_) << R"({"window":"Movimiento de Inventarios "})" << "\n"
                         << R"({"set":"?GLO:ANO","value":"2031"})" << "\n"
                         << R"({"set":"?GLO:MES","value":"02"})" << "\n"
                         << R"({"expect":"?GLO:MES","text":"02"})" << "\n"
                         << R"({"expect":"?Insert:3","disabled":false})" << "\n"
                         << R"({"press":"?Close"})" << "\n";
  const HostRun r = runHost({"--today", "2031-02-10", "run", "VELT1:BRWMVI", "--script", script_.string(), "--database",
                             url(), "--user", "demo", "--company", "01", "--warehouse", "01", "--year", "2031",
                             "--month", "02", "--timeout", "5"},
                            demo);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The list of periods opens when the chosen month has none; its absence shows that February 2031
  // was found.
  EXPECT_EQ(r.out.find("Periodos de Inventario"), std::string::npos) << r.out;
}

TEST_P(RunCommand, ARefusedSignOnEndsFourWithoutAWindow) {
  struct Case {
    const char* what;
    std::string user, password;
  };
  // The unknown user is tried with a password that is right for ana, so the name alone causes that
  // refusal. One and the same message is expected in all cases, so the output does not tell which
  // half was wrong.
  const std::vector<Case> cases{{"wrong password", "ana", "otra-clave"},
                                {"password of another case", "ana", "clave-de-ana-7"},
                                {"unknown user", "pedro", kPassword},
                                {"no password", "ana", ""}};
  for (const Case& c : cases) {
    const HostRun r = run({kWindow, R"({"close":true})"}, "2", "VELT1:FRMMVI", c.user, c.password);
    EXPECT_EQ(r.status, 4) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("opened"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.err.find("usuario o clave no validos"), std::string::npos) << c.what << "\n" << r.err;
    // Searching for an empty string succeeds at position 0, so without this condition the case
    // with no password would fail the check whatever the program printed.
    if (!c.password.empty()) {
      EXPECT_EQ(r.err.find(c.password), std::string::npos) << c.what;
    }
  }
}

TEST_P(RunCommand, ANewPasswordReplacesTheOldOne) {
  admin({"set-password", "ana"}, "Nueva-clave\n");
  // This run still uses the default kPassword, which was valid until the line above; without it
  // the test would pass even if both passwords were accepted.
  EXPECT_EQ(run({kWindow, R"({"close":true})"}, "2").status, 4);
  const HostRun r = run({kWindow, R"({"close":true})"}, "5", "VELT1:FRMMVI", "ana", "Nueva-clave");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_P(RunCommand, TheDatabaseHoldsOnlyAHashOfThePassword) {
  db::DbError error;
  auto conn = db::Connection::open(url(), error);
  ASSERT_NE(conn, nullptr) << error.text;
  auto rows = conn->query("SELECT CLAVE FROM NUS WHERE USUARIO = 'ana'");
  ASSERT_TRUE(rows->next());
  const std::string stored = rows->text(0);
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(stored.find(kPassword), std::string::npos);
  conn.reset();
  // On SQLite the database is a file that can be read byte by byte, which would also find the
  // password outside the column queried above.
  if (engine() == Engine::Sqlite) {
    std::ifstream file(location(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An unreadable file would yield no bytes, and the search below would then pass without having
    // looked at anything.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kPassword), std::string::npos);
  }
}

// Status 2 stands for a command line that is refused as written, 1 for a proper one that the
// stored users rule out, such as adding ana twice or naming nobody known.
TEST_P(RunCommand, AdminRefusesAPasswordOnTheCommandLineAndUnknownUsers) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases{{{"set-password", "ana", kPassword}, 2},
                                {{"add-user", "ana"}, 1},
                                {{"set-password", "nadie"}, 1},
                                {{"grant", "ana"}, 2},
                                {{"revoke", "ana", "*", "--view"}, 2}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"admin"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--database", url()});
    const HostRun r = runHost(args, HostOptions{{}, {}, "x\n"});
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
  }
  // The old password must still work. Had set-password fallen back to standard input, ana's
  // password would now be "x" and this run would end 4.
  EXPECT_EQ(run({kWindow, R"({"close":true})"}, "5").status, 0);
}

TEST_P(RunCommand, TheDemonstrationUserSignsOnWithEveryRight) {
  // Without VELT1_PASSWORD the password is generated and printed once.
  const HostRun first = runHost({"init", "--database", url(), "--demo"}, HostOptions{});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string marker = "su clave es: ";
  const auto at = first.out.find(marker);
  ASSERT_NE(at, std::string::npos) << first.out;
  // The length is fixed at 16, and the next check finds the line's end right behind it; a longer
  // password would otherwise be cut short here and show up later as a puzzling refused sign-on.
  const std::string password = first.out.substr(at + marker.size(), 16);
  EXPECT_EQ(first.out.find('\n', at), at + marker.size() + 16);

  const HostRun again = runHost({"init", "--database", url(), "--demo"}, HostOptions{});
  // The second init prints no password, and the sign-on below still uses the first one, so
  // repeating init must not replace it.
  EXPECT_EQ(again.out.find(marker), std::string::npos) << again.out;

  const HostRun r = run({kWindow, R"({"set":"?MVI:TRANS","value":"01"})", R"({"press":"?OK"})"}, "5",
                        "VELT1:FRMMVI", "demo", password);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

#ifdef VELT1_HAS_QT
// The width and height of a PNG file from its header; zeros when it is none.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 24 bytes are the signature (8), the length and type of the first chunk (4 + 4), the width
  // (4) and the height (4). A shorter file would make the reads below run past the end.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto number = [&](std::size_t at) {
    int n = 0;
    // PNG stores numbers with the highest byte first: 00 00 03 20 gives 3 * 256 + 32 = 800. The
    // cast is needed because char may be signed, and bytes from 128 up would then count as
    // negative.
    for (std::size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
  };
  return {number(16), number(20)};
}

TEST_P(RunCommand, ScreenshotsAreSavedAsNumberedPicturesOfEachChangedWindow) {
  const fs::path folder = folder_.path() / "pantallas";
  const std::string browse = R"({"window":"Movimiento de Inventarios"})";
  const HostRun r = run({browse, R"({"set":"?GLO:ANO","value":"2024"})", R"({"set":"?GLO:MES","value":"03"})",
                         R"({"press":"?Insert:3"})", kWindow, R"({"set":"?MVI:TRANS","value":"01"})",
                         R"({"expect":"?MVI:TRANS","text":"01"})", R"({"press":"?OK"})", browse,
                         R"({"press":"?Close"})"},
                        "5", "VELT1:BRWMVI", "ana", kPassword, {"--screenshots", folder.string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no set order. The numbers are padded to three digits, so sorting by
  // name gives the order in which the pictures were taken.
  std::sort(names.begin(), names.end());
  // The browse, its period typed, the form over it, then the browse again.
  ASSERT_GE(names.size(), 4u) << ::testing::PrintToString(names);
  // The names come from the window titles with hyphens for spaces; the browse's trailing space
  // leaves no hyphen behind.
  const std::string list = "Movimiento-de-Inventarios.png", form = "Registro-Control-del-Movimiento-de-Inventarios.png";
  EXPECT_EQ(names.front(), "001-" + list);
  // The last number equals the count of files, so with four pictures the last must begin "004-".
  EXPECT_EQ(names.back(), fmt::format("{:03}-", names.size()) + list);
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(form); }))
      << ::testing::PrintToString(names);
  // Checks that the numbering has no gap or repeat, and that each file is a real picture of some
  // size: pngSize() gives 0 by 0 for anything else, which fails both limits.
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(names[i].starts_with(fmt::format("{:03}-", i + 1))) << names[i];
    const auto [width, height] = pngSize(folder / names[i]);
    EXPECT_GT(width, 200) << names[i];
    EXPECT_GT(height, 100) << names[i];
  }
}
#endif

// Parameterized tests run just for the values they are instantiated with; without this line none
// of the tests above would be run.
VELT1_ON_BOTH_ENGINES(RunCommand);

}  // namespace
}  // namespace velt1::test
