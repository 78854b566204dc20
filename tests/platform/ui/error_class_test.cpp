/*
 * Checks how error managers word, show, record and defer messages, and how the user's answer
 * either carries on or ends the running procedure. A scripted user stands in for the message box
 * and the clipboard: its function is given to the manager, and it keeps the order of what reached
 * it. The first tests call a manager directly. The database tests bind one to the thread, so that
 * failures inside a table manager reach it without being passed along; that binding has to be
 * removed before the manager is destroyed.
 */
#include "platform/ui/error_class.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/table_manager.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/procedure_end.h"
#include "support/database_test.h"

namespace velt1::ui {
namespace {

// Stands in for the user: records what was shown and what reached the
// clipboard, in order, and answers every message with one button.
class FakeUser {
 public:
  // The default answer, Ignore, carries on after a stop. The clipboard handler captures this
  // object, so the destructor must take it out again.
  explicit FakeUser(unsigned answer = kButtonIgnore) : answer_(answer) {
    setClipboardHandler([this](std::string text) {
      std::lock_guard lock(mutex_);
      events_.push_back("clipboard: " + text);
    });
  }
  ~FakeUser() { setClipboardHandler({}); }

  // The returned function holds a pointer to this object, so the user must be declared before the
  // manager that receives it. Clipboard and message events go into one list, which is how a test
  // can check their order.
  ErrorClass::MessageFunction function() {
    return [this](const MessageRequest& request) {
      std::lock_guard lock(mutex_);
      shown_.push_back(request);
      events_.push_back("message: " + request.text);
      return answer_;
    };
  }

  void answer(unsigned button) { answer_ = button; }
  std::vector<MessageRequest> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  unsigned answer_;
  std::vector<MessageRequest> shown_;
  std::vector<std::string> events_;
};

// Two threads share one manager. Each must read back its own name and messages, and the main
// thread's status must stay as it was.
TEST(ErrorClassTest, EachThreadSeesOnlyItsOwnStatus) {
  ErrorClass errors;
  errors.SetSilent(true);
  errors.SetProcedureName("Velt1:Principal");

  struct Seen {
    std::string name;
    std::vector<std::string> texts;
    std::string lastText;
  };
  // Each thread writes only its own element, and the main thread reads them after both joins, so
  // no lock is needed.
  Seen seen[2];
  std::latch bothNamed(2);
  // Holds both threads until all forty messages are raised. If the history were shared, each would
  // then find the other's messages instead of just its own twenty.
  std::latch bothRaised(2);
  auto run = [&](int n) {
    const std::string name = "Velt1:Hilo" + std::to_string(n);
    errors.SetProcedureName(name);
    bothNamed.arrive_and_wait();  // both names are set before either raises
    for (int i = 0; i < 20; ++i) errors.ThrowMessage(ErrorId::Notice, name + " #" + std::to_string(i));
    bothRaised.arrive_and_wait();
    seen[n].name = errors.GetProcedureName();
    // The caption is kept along with the text because it comes from the procedure name, which
    // shows that the name too was the thread's own.
    for (const RaisedMessage& m : errors.History()) seen[n].texts.push_back(m.caption + "|" + m.text);
    seen[n].lastText = errors.Status().lastText;
  };
  std::thread a(run, 0);
  std::thread b(run, 1);
  a.join();
  b.join();

  for (int n = 0; n < 2; ++n) {
    const std::string name = "Velt1:Hilo" + std::to_string(n);
    EXPECT_EQ(seen[n].name, name);
    ASSERT_EQ(seen[n].texts.size(), 20u);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(seen[n].texts[i], name + "|" + name + " #" + std::to_string(i));
    }
    EXPECT_EQ(seen[n].lastText, name + " #19");
  }
  // The main thread set its name before the others set theirs, and it raised nothing itself, so
  // its history is empty and its last id is None.
  EXPECT_EQ(errors.GetProcedureName(), "Velt1:Principal");
  EXPECT_TRUE(errors.History().empty());
  EXPECT_EQ(errors.Status().lastId, ErrorId::None);
}

TEST(ErrorClassTest, ManagersKeepSeparateStatusesOnOneThread) {
  auto first = std::make_unique<ErrorClass>();
  ErrorClass second;
  first->SetProcedureName("Velt1:BrwMVI");
  EXPECT_EQ(second.GetProcedureName(), "");
  first->ClearProcedureName();
  EXPECT_EQ(first->GetProcedureName(), "");

  // A manager made after another was destroyed starts clean.
  first->SetProcedureName("Velt1:BrwPAF");
  // Destroying a manager must also drop the status this thread kept for it, or a later manager
  // could start with the old name.
  first.reset();
  ErrorClass third;
  EXPECT_EQ(third.GetProcedureName(), "");
}

// The statement is copied to the clipboard before the message opens, so it is already there while
// the user reads the message. Only spaces at its ends go: the double spaces inside the first
// statement stay.
TEST(ErrorClassTest, FailedStatementGoesToTheClipboardThenStops) {
  struct Case {
    std::string errorText, fileError, statement, clipped;
  };
  const Case cases[] = {
      {"Error de base de datos", "no such table: MVF", "SELECT * FROM MVF  WHERE  MVF.ANO = '2024'   ",
       "SELECT * FROM MVF  WHERE  MVF.ANO = '2024'"},
      {"Error de base de datos", "", "DELETE FROM PAF WHERE PAF.CNSPAF = 'ñandú'",
       "DELETE FROM PAF WHERE PAF.CNSPAF = 'ñandú'"},
      {"", "", "   ", ""},
  };
  for (const Case& c : cases) {
    FakeUser user;
    ErrorClass errors(user.function());
    errors.SetProcedureName("Velt1:BrwMVI");
    errors.StopStatement(c.errorText, c.fileError, c.statement);

    // The three parts are joined by single spaces even when some are empty, so the last case shows
    // a text of just two spaces.
    const std::string text = c.errorText + " " + c.fileError + " " + c.clipped;
    // Comparing the whole list checks the order and also that nothing else was shown or copied.
    EXPECT_EQ(user.events(), (std::vector<std::string>{"clipboard: " + c.clipped, "message: " + text}));
    ASSERT_EQ(user.shown().size(), 1u);
    const MessageRequest shown = user.shown()[0];
    EXPECT_EQ(shown.caption, "Velt1:BrwMVI");
    EXPECT_EQ(shown.icon, Icon::Stop);
    EXPECT_EQ(shown.buttons, kButtonAbort | kButtonIgnore);
    EXPECT_EQ(shown.defaultButton, kButtonIgnore);
  }
}

TEST(ErrorClassTest, WithoutAHandlerTheStatementReachesTheRunTimeClipboard) {
  ErrorClass errors;
  errors.SetSilent(true);
  // A known earlier value, so the check below proves that the statement replaced it. Being silent
  // holds back the message, not the copy.
  setClipboard("antes");
  errors.StopStatement("Error", "fallo", "UPDATE WDUM SET X = 1  ");
  EXPECT_EQ(clipboard(), "UPDATE WDUM SET X = 1");
}

// Abort leaves the procedure by throwing ProcedureEnd, which runProcedureBody catches and reports
// as false. With no body active the same answer must not throw.
TEST(ErrorClassTest, EndingThrowsProcedureEndOnlyInsideAProcedureBody) {
  FakeUser user(kButtonAbort);
  ErrorClass errors(user.function());
  errors.SetProcedureName("Velt1:WinPAFD");

  bool reachedAfterStop = false;
  std::string endedProcedure;
  const bool completed = runProcedureBody([&] {
    try {
      errors.StopStatement("Error", "fallo", "SELECT 1");
    } catch (const ProcedureEnd& end) {
      endedProcedure = end.procedure();
      // Caught here only to read the procedure's name. Without the rethrow the body would run on
      // to its end and count as completed.
      throw;
    }
    reachedAfterStop = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(reachedAfterStop);
  EXPECT_EQ(endedProcedure, "Velt1:WinPAFD");
  EXPECT_FALSE(ProcedureBodyScope::active());

  // Outside a procedure body nothing would catch it: "end" carries on.
  EXPECT_NO_THROW(errors.Stop("sin procedimiento"));
  // The answer is recorded as given, even though it could not end anything here.
  EXPECT_EQ(errors.History().back().answer, kButtonAbort);
}

TEST(ErrorClassTest, CarryingOnReturnsToTheCaller) {
  FakeUser user(kButtonIgnore);
  ErrorClass errors(user.function());
  bool reachedAfterStop = false;
  const bool completed = runProcedureBody([&] {
    errors.StopStatement("Error", "fallo", "SELECT 1");
    // The level belongs to the kind of message, not to the answer: it is Fatal even when the user
    // chose to carry on.
    EXPECT_EQ(errors.ThrowMessage(ErrorId::Stop, "ERROR AL INSERTAR EN PAFM"), Level::Fatal);
    reachedAfterStop = true;
  });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(reachedAfterStop);
  EXPECT_EQ(user.shown().size(), 2u);
}

// A notice and a stop show the given text as it is, the two illegal actions have fixed texts, and
// a failed fetch puts the given table name into its sentence. Fatal ones offer Abort and Ignore,
// the others only OK.
TEST(ErrorClassTest, StandardMessages) {
  struct Case {
    ErrorId id;
    std::string given;
    std::string text;
    Icon icon;
    unsigned buttons;
    Level level;
  };
  const Case cases[] = {
      {ErrorId::Notice, "Revise la cantidad", "Revise la cantidad", Icon::Exclamation, kButtonOk,
       Level::Notify},
      {ErrorId::InsertIllegal, "", "Este procedimiento no permite agregar registros.", Icon::Exclamation,
       kButtonOk, Level::Notify},
      {ErrorId::DeleteIllegal, "", "Este procedimiento no permite borrar registros.", Icon::Exclamation,
       kButtonOk, Level::Notify},
      {ErrorId::FetchFailed, "MVM", "Error al leer la tabla MVM.", Icon::Stop, kButtonAbort | kButtonIgnore,
       Level::Fatal},
      {ErrorId::Stop, "ERROR AL INSERTAR EN PAFM", "ERROR AL INSERTAR EN PAFM", Icon::Stop,
       kButtonAbort | kButtonIgnore, Level::Fatal},
  };
  for (const Case& c : cases) {
    FakeUser user;
    ErrorClass errors(user.function());
    EXPECT_EQ(errors.ThrowMessage(c.id, c.given), c.level) << c.text;
    ASSERT_EQ(user.shown().size(), 1u);
    const MessageRequest shown = user.shown()[0];
    EXPECT_EQ(shown.text, c.text);
    // No procedure name is set in this test, so the caption falls back to the program's name.
    EXPECT_EQ(shown.caption, "Velt1");
    EXPECT_EQ(shown.icon, c.icon);
    EXPECT_EQ(shown.buttons, c.buttons);
    EXPECT_EQ(errors.Status().lastId, c.id);
  }
}

// The user would answer Abort, but a silent manager never asks: each stop is recorded as not shown
// and answered with Ignore, so the body completes.
TEST(ErrorClassTest, SilentManagerRecordsAndCarriesOn) {
  FakeUser user(kButtonAbort);
  ErrorClass errors(user.function());
  errors.SetSilent(true);
  const bool completed = runProcedureBody([&] {
    for (std::size_t i = 0; i < ErrorClass::kHistoryLimit + 5; ++i) {
      errors.Stop("parada " + std::to_string(i));
    }
  });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(user.shown().empty());

  const auto history = errors.History();
  ASSERT_EQ(history.size(), ErrorClass::kHistoryLimit);
  // The oldest entries are dropped first. With five stops over the limit, numbers 0 to 4 are gone
  // and the history begins at 5.
  EXPECT_EQ(history.front().text, "parada 5");
  EXPECT_EQ(history.back().text, "parada " + std::to_string(ErrorClass::kHistoryLimit + 4));
  EXPECT_FALSE(history.back().shown);
  EXPECT_EQ(history.back().answer, kButtonIgnore);
  errors.ClearHistory();
  EXPECT_TRUE(errors.History().empty());
}

// Failures of table managers bound to a manager, on both engines.
#define VELT1_COLUMNS_ERT(X) \
  X(Int, ID, "", 0)          \
  X(Text, CODE, "", 10)

VELT1_RECORD(ERT)

const db::TableDef& ertTable() {
  // Static, so the definition is built once and the reference stays valid for the table managers
  // that hold it.
  static const db::TableDef def = db::declareTable<ERTRecord>(
      "ERT", VELT1_TABLE_COLUMNS(ERT), "ID", {{"ERTLLAVE", {"ID"}, true}, {"ERTLLAVE1", {"CODE"}, true}});
  return def;
}

class ErrorClassDatabaseTest : public test::DatabaseTest {
 protected:
  void TearDown() override {
    // Done before the fixture's members are destroyed, so the thread is not left with a pointer to
    // a dead manager, even when a test stopped early.
    unbindThreadErrors();
    DatabaseTest::TearDown();
  }
  // Not part of the set-up: several tests need the table to be absent, because that is the failure
  // they provoke.
  void createTable() {
    exec("CREATE TABLE ERT (" + conn_->dialect().identityColumn("ID") +
         ", CODE VARCHAR(10) NOT NULL DEFAULT '')");
    exec("CREATE UNIQUE INDEX ERTLLAVE1 ON ERT (CODE)");
  }

  // The member order matters: the manager's message function points into the user, and the table
  // manager points at the record.
  FakeUser user_;
  ErrorClass errors_{user_.function()};
  ERTRecord rec_;
  db::TableManager manager_{ertTable(), &rec_};
};

TEST_P(ErrorClassDatabaseTest, FailedReadStopsWithTheEngineTexts) {
  bindThreadErrors(errors_);
  EXPECT_EQ(threadErrors(), &errors_);
  errors_.SetProcedureName("Velt1:BrwERT");
  rec_.ID = 1;
  EXPECT_EQ(manager_.fetch("ERTLLAVE"), Level::Fatal);  // the table does not exist

  ASSERT_EQ(user_.shown().size(), 1u);
  const MessageRequest shown = user_.shown()[0];
  // The code is engine-dependent and may be empty, so its brackets appear only when there is one.
  // The bars separate the sentence, the engine's text and the file error.
  std::string expected = "Error al leer la tabla ERT.|" + manager_.errorText();
  if (!manager_.errorCode().empty()) expected += " (" + manager_.errorCode() + ")";
  expected += "|" + manager_.fileError();
  EXPECT_EQ(shown.text, expected);
  EXPECT_EQ(shown.caption, "Velt1:BrwERT");
  EXPECT_EQ(shown.icon, Icon::Stop);
  EXPECT_EQ(errors_.Status().lastId, ErrorId::FetchFailed);
  EXPECT_EQ(errors_.Status().fileError, manager_.fileError());
}

TEST_P(ErrorClassDatabaseTest, DuplicateKeyIsANoticeAndStatementsAreOnlyRecorded) {
  createTable();
  bindThreadErrors(errors_);
  rec_.CODE = "A1";
  ASSERT_EQ(manager_.insert(), Level::Benign);
  // Starts from a fresh record, so the repeated CODE is the only thing the two inserts have in
  // common.
  rec_ = ERTRecord{};
  rec_.CODE = "A1";
  // The insert still returns Fatal although the user sees only an exclamation: the caller must
  // know that no row was written.
  EXPECT_EQ(manager_.insert(), Level::Fatal);
  ASSERT_EQ(user_.shown().size(), 1u);
  EXPECT_EQ(user_.shown()[0].text, "Ya existe un registro con la misma clave en la tabla ERT.");
  EXPECT_EQ(user_.shown()[0].icon, Icon::Exclamation);

  // The procedure gives its own stop for a failed statement.
  EXPECT_EQ(manager_.sql("SELECT NOCOLUMN FROM ERT"), Level::Fatal);
  // The count is still 1, from the duplicate above; the failed statement shows up only in the
  // status.
  EXPECT_EQ(user_.shown().size(), 1u);
  EXPECT_EQ(errors_.Status().lastId, ErrorId::StatementFailed);
  EXPECT_EQ(errors_.Status().fileError, manager_.fileError());
  EXPECT_FALSE(errors_.Status().fileError.empty());
}

// Busy tables are shown like any failure; while deferring, failures are kept
// and shown once, the first of them, when the caller asks.
TEST_P(ErrorClassDatabaseTest, BusyIsShownAndDeferredFailuresWaitForTheirCaller) {
  createTable();
  bindThreadErrors(errors_);
  // Built by hand, so no second connection has to hold a lock and the text is the same on both
  // engines.
  const db::DbError busy{db::Status::Busy, "Tablas ocupadas por otro usuario", "55P03", "lock timeout"};
  errors_.TakeDatabaseError(ertTable(), "update", busy);
  ASSERT_EQ(user_.shown().size(), 1u);
  EXPECT_EQ(user_.shown()[0].text,
            "Error al cambiar un registro de la tabla ERT.|Tablas ocupadas por otro usuario (55P03)|lock timeout");
  EXPECT_EQ(user_.shown()[0].icon, Icon::Stop);

  errors_.SetDeferring(true);
  errors_.TakeDatabaseError(ertTable(), "update", busy);
  rec_.CODE = "A1";
  ASSERT_EQ(manager_.insert(), Level::Benign);
  rec_ = ERTRecord{};
  rec_.CODE = "A1";
  EXPECT_EQ(manager_.insert(), Level::Fatal);
  EXPECT_EQ(user_.shown().size(), 1u) << "nothing shows while deferring";
  // Two failures are kept, the busy update and the duplicate key; the successful insert between
  // them adds none.
  EXPECT_EQ(errors_.DeferredCount(), 2u);
  errors_.SetDeferring(false);
  errors_.ShowDeferred();
  ASSERT_EQ(user_.shown().size(), 2u);
  // The busy error came first and is the one shown, with the text it had before deferring. The
  // duplicate is dropped, so the count is 0 and a second call shows nothing.
  EXPECT_EQ(user_.shown()[1].text, user_.shown()[0].text);
  EXPECT_EQ(errors_.DeferredCount(), 0u);
  errors_.ShowDeferred();
  EXPECT_EQ(user_.shown().size(), 2u);
}

// The exception has to pass through the table manager's fetch, which runs between the message and
// the procedure body. The fetch fails because the table was not created.
TEST_P(ErrorClassDatabaseTest, EndingDuringAnOperationLeavesTheProcedure) {
  bindThreadErrors(errors_);
  user_.answer(kButtonAbort);
  bool reachedAfterFetch = false;
  const bool completed = runProcedureBody([&] {
    rec_.ID = 1;
    manager_.fetch("ERTLLAVE");
    reachedAfterFetch = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(reachedAfterFetch);
}

// The binding belongs to the thread that made it. The other thread's failed fetch must not reach
// this manager, although it is bound at that moment.
TEST_P(ErrorClassDatabaseTest, UnboundOrOtherThreadsReportNothing) {
  bindThreadErrors(errors_);
  std::thread other([&] {
    ERTRecord rec;
    db::TableManager manager(ertTable(), &rec);
    rec.ID = 1;
    manager.fetch("ERTLLAVE");  // no connection, no manager bound on this thread
  });
  other.join();
  EXPECT_TRUE(user_.shown().empty());

  unbindThreadErrors();
  EXPECT_EQ(threadErrors(), nullptr);
  rec_.ID = 1;
  // The level returned does not depend on a bound manager: the failure still reaches the caller,
  // only the message is gone.
  EXPECT_EQ(manager_.fetch("ERTLLAVE"), Level::Fatal);
  EXPECT_TRUE(user_.shown().empty());
}

VELT1_ON_BOTH_ENGINES(ErrorClassDatabaseTest);

}  // namespace
}  // namespace velt1::ui
