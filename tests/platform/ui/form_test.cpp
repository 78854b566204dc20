// The update form over a small table of its own, on both engines: insert,
// change, delete and view as a person does them, the completion pass, the
// delete question and the field history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/ddl.h"
#include "platform/db/table_manager.h"
#include "platform/ui/control_def.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "support/engines.h"
#include "support/scripted_user.h"

// CODE and NAME carry the same lengths, 10 and 30, as the entry pictures below. STAMP has no
// control on the window, so a value found there in a saved row was put in by one of the form's
// hooks and not typed.
#define VELT1_COLUMNS_TST(X) \
  X(Int, ID, "", 0)          \
  X(Text, CODE, "", 10)      \
  X(Text, NAME, "", 30)      \
  X(Real, QTY, "", 0)        \
  X(Text, STAMP, "", 10)

namespace velt1::test {
namespace {

VELT1_RECORD(TST)

const db::TableDef& tstTable() {
  // Built on the first call and shared afterwards, so the SQL that creates the table and every
  // manager opened here work from one definition. TSTLLAVE, the key over CODE, is the one runForm
  // fetches by and rows() sorts by.
  static const db::TableDef def =
      db::declareTable<TSTRecord>("TST", VELT1_TABLE_COLUMNS(TST), "ID", {{"TSTLLAVE", {"CODE"}, true}});
  return def;
}

using Kind = ui::ControlKind;

// Tests address an entry by its `use` name with a question mark in front, as in "?TST:CODE". Only
// CODE is required, and ?OK is the default button, which lets the Enter key save.
constexpr ui::ControlDef kFormControls[] = {
    {.kind = Kind::Prompt, .text = "Codigo :"},
    {.kind = Kind::Entry, .use = "TST:CODE", .picture = "@s10", .flags = ui::kRequired},
    {.kind = Kind::Prompt, .text = "Nombre :"},
    {.kind = Kind::Entry, .use = "TST:NAME", .picture = "@s30"},
    {.kind = Kind::Prompt, .text = "Cantidad :"},
    {.kind = Kind::Entry, .use = "TST:QTY", .picture = "@n-10.2"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kFormWindow{.title = "Registro de Prueba", .controls = kFormControls};

// A form that primes a quantity of 1, refuses a negative quantity and
// stamps what it writes.
class TestForm : public ui::UpdateForm {
 public:
  // `record` must be the same buffer `manager` works on: the hooks below write to it directly and
  // count on the manager to store what they leave there. QTY is not registered for the history.
  TestForm(ui::Window& window, db::TableManager& manager, TSTRecord& record)
      : UpdateForm(window, manager), record_(record) {
    AddHistoryField("?TST:CODE", "CODE");
    AddHistoryField("?TST:NAME", "NAME");
  }

  // Sets QTY alone. On an insert that starts from a row already read, the other fields keep that
  // row's values, so its NAME still shows.
  void PrimeFields() override { record_.QTY = 1; }
  Level TakeAccepted() override {
    // Returning here skips the base class's handling, so a QTY of -3 is refused while 0 or 3 goes
    // on as usual.
    if (fieldIs("?TST:QTY") && record_.QTY < 0) return Level::Notify;
    return UpdateForm::TakeAccepted();
  }
  // The stamp goes into the buffer ahead of the write, and Benign lets the write go on. The two
  // hooks use different texts so that a test can tell from the row which path wrote it.
  Level BeforeInsert() override {
    record_.STAMP = "NUEVO";
    return Level::Benign;
  }
  Level BeforeUpdate() override {
    record_.STAMP = "CAMBIO";
    return Level::Benign;
  }

 private:
  // Owned by runForm, where it is declared before the form and so outlives it.
  TSTRecord& record_;
};

// The form's procedure: the caller's row (by code) in the buffer, then the
// form with `request`.
ui::Response runForm(ui::Request request, const std::string& code = {}) {
  // Record, manager, window and form each use the ones before them, and leaving the function
  // destroys them in the opposite order.
  TSTRecord record;
  db::TableManager manager(tstTable(), &record);
  if (!code.empty()) {
    // The key value has to be in the buffer before the fetch, which looks the row up by it. A
    // failed fetch answers None, which cannot be mistaken for the form's own Completed or
    // Cancelled.
    record.CODE = code;
    if (manager.fetch("TSTLLAVE") != Level::Benign) return ui::Response::None;
  }
  // The form gets its request from the thread state and not as an argument, so this must be set
  // before the form runs, on the same thread.
  ui::threadState().GlobalRequest = request;
  ui::Window window(kFormWindow, ui::Bindings().record(manager));
  TestForm form(window, manager, record);
  return form.Run();
}

// Gives each test the TST table on the engine it runs for, with a scripted user to drive the form.
// Tests read response_ after user_.finish(), once the procedure has returned and stored it.
class UpdateFormTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before its url() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    db::setDatabaseUrl(url());
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    ASSERT_NE(conn, nullptr) << error.fileError;
    for (const std::string& sql : db::createTableSql(tstTable(), conn->dialect())) {
      ASSERT_TRUE(conn->execute(sql).ok()) << sql;
    }
  }
  void TearDown() override {
    db::closeThreadConnection();
    EngineTest::TearDown();
  }

  // Writes through a manager without the form, so neither hook runs and STAMP stays empty. Tests
  // rely on that to show that a row was not touched. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void seed(const std::string& code, const std::string& name, double qty) {
    TSTRecord record;
    db::TableManager manager(tstTable(), &record);
    record.CODE = code;
    record.NAME = name;
    record.QTY = qty;
    ASSERT_EQ(manager.insert(), Level::Benign) << manager.fileError();
  }

  // Every row, by code.
  std::vector<TSTRecord> rows() {
    TSTRecord record;
    db::TableManager manager(tstTable(), &record);
    // Key order makes the positions predictable: with A1 and A2 stored, saved[0] is A1 whichever
    // was written first.
    manager.set(*tstTable().key("TSTLLAVE"), db::Direction::Forward, 0, true);
    // Each next() refills the same `record`, so the loop stores a copy per row. Any level but
    // Benign ends it.
    std::vector<TSTRecord> out;
    while (manager.next() == Level::Benign) out.push_back(record);
    return out;
  }

  void start(ui::Request request, const std::string& code = {}) {
    // `request` and `code` are captured by value because the procedure goes on running after
    // start() has returned. Waiting for the window lets a test use the controls straight away.
    user_.start([this, request, code] { response_ = runForm(request, code); });
    ASSERT_TRUE(user_.waitWindow("Registro de Prueba"));
  }

  ui::ScriptedUser user_{failTest()};
  // Starts as None so that a form that never answered cannot pass for one that completed or was
  // cancelled.
  ui::Response response_ = ui::Response::None;
};

TEST_P(UpdateFormTest, InsertPrimesTheRowAndWritesItStamped) {
  start(ui::Request::Insert);
  // The 1 set by PrimeFields, shown through the picture @n-10.2.
  EXPECT_EQ(user_.text("?TST:QTY"), "1.00");
  ASSERT_TRUE(user_.type("?TST:CODE", "A1"));
  ASSERT_TRUE(user_.type("?TST:NAME", "Ana"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].CODE, "A1");
  EXPECT_EQ(saved[0].NAME, "Ana");
  EXPECT_EQ(saved[0].QTY, 1);
  EXPECT_EQ(saved[0].STAMP, "NUEVO");
}

TEST_P(UpdateFormTest, AnEmptyRequiredEntryStopsTheSaveWithTheFocusOnIt) {
  start(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?TST:NAME", "Ana"));
  ASSERT_TRUE(user_.press("?OK"));
  EXPECT_EQ(user_.focused(), "?TST:CODE");
  // Read while the form is still open, so the refused save is known to have written nothing before
  // the second try.
  EXPECT_TRUE(rows().empty());
  ASSERT_TRUE(user_.type("?TST:CODE", "A1"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(rows().size(), 1u);
}

TEST_P(UpdateFormTest, AnEntryWhoseAcceptanceRefusesStopsTheSaveWithTheFocusOnIt) {
  start(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?TST:CODE", "B1"));
  ASSERT_TRUE(user_.type("?TST:QTY", "-3"));
  // Moves on to another entry after the refused quantity, so it is the save that has to go back
  // and find ?TST:QTY.
  ASSERT_TRUE(user_.type("?TST:NAME", "Bruno"));
  ASSERT_TRUE(user_.press("?OK"));
  EXPECT_EQ(user_.focused(), "?TST:QTY");
  EXPECT_TRUE(rows().empty());
  ASSERT_TRUE(user_.type("?TST:QTY", "3"));
  // Enter stands in for pressing ?OK, which is the default button.
  ASSERT_TRUE(user_.pressKey(ui::kEnterKey));
  ASSERT_TRUE(user_.finish());
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].QTY, 3);
}

TEST_P(UpdateFormTest, InsertFromABufferHoldingAReadRowAddsANewRow) {
  seed("A1", "Ana", 2);
  start(ui::Request::Insert, "A1");
  EXPECT_EQ(user_.text("?TST:NAME"), "Ana");
  ASSERT_TRUE(user_.type("?TST:CODE", "A2"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].CODE, "A1");
  EXPECT_EQ(saved[1].CODE, "A2");
  // The buffer still held the ID of A1 when the form opened; the insert has to give the new row
  // one of its own.
  EXPECT_NE(saved[0].ID, saved[1].ID);
}

TEST_P(UpdateFormTest, ChangeShowsTheRowAndWritesIt) {
  seed("A1", "Ana", 2);
  // A second row, to show that the change reaches only the one that was fetched.
  seed("B1", "Bruno", 5);
  start(ui::Request::Change, "A1");
  EXPECT_EQ(user_.text("?TST:NAME"), "Ana");
  EXPECT_EQ(user_.text("?TST:QTY"), "2.00");
  ASSERT_TRUE(user_.type("?TST:NAME", "Beto"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].NAME, "Beto");
  EXPECT_EQ(saved[0].STAMP, "CAMBIO");
  EXPECT_EQ(saved[1].NAME, "Bruno");
  EXPECT_EQ(saved[1].STAMP, "");
}

TEST_P(UpdateFormTest, DeleteAsksFirstAndNoKeepsTheRow) {
  seed("A1", "Ana", 2);
  start(ui::Request::Delete, "A1");
  ASSERT_TRUE(user_.press("?OK"));
  auto question = user_.waitMessage();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text, "¿Desea borrar este registro?");
  EXPECT_EQ(question->caption, "Confirmar borrado");
  EXPECT_EQ(question->icon, ui::Icon::Question);
  EXPECT_EQ(question->buttons, ui::kButtonYes | ui::kButtonNo);
  // With No as the default, accepting the question without choosing keeps the row.
  EXPECT_EQ(question->defaultButton, ui::kButtonNo);
  ASSERT_TRUE(user_.answer(ui::kButtonNo));
  EXPECT_EQ(rows().size(), 1u);

  // The form is still open: asked again, Yes deletes.
  ASSERT_TRUE(user_.press("?OK"));
  question = user_.waitMessage();
  ASSERT_TRUE(question);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_TRUE(rows().empty());
}

TEST_P(UpdateFormTest, ViewShowsTheRowReadOnlyAndSavesNothing) {
  seed("A1", "Ana", 2);
  start(ui::Request::View, "A1");
  EXPECT_EQ(user_.text("?TST:NAME"), "Ana");
  for (const char* entry : {"?TST:CODE", "?TST:NAME", "?TST:QTY"}) EXPECT_TRUE(user_.readOnly(entry)) << entry;
  // ?OK closes a view, but the answer is Cancelled because nothing was saved.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].NAME, "Ana");
  EXPECT_EQ(saved[0].STAMP, "");
}

TEST_P(UpdateFormTest, AFormThatCannotPrepareItsRecordEndsCancelledWithoutAWindow) {
  seed("A1", "Ana", 2);
  // No request, one an update form does not take, or a row to act on that
  // was never read.
  for (const ui::Request request : {ui::Request::None, ui::Request::Select, static_cast<ui::Request>(9),
                                    ui::Request::Change, ui::Request::Delete, ui::Request::View}) {
    SCOPED_TRACE(static_cast<int>(request));
    ui::Response answered = ui::Response::None;
    ui::ScriptedUser user(failTest());
    // Called without a code, so runForm skips the fetch and Change, Delete and View meet a buffer
    // that was never read. The procedure ends by itself, and finish() needs no key or button
    // first.
    user.start([&] { answered = runForm(request); });
    ASSERT_TRUE(user.finish());
    EXPECT_EQ(answered, ui::Response::Cancelled);
    // Starts as true so that the check fails if the inspection never runs.
    bool opened = true;
    static_cast<ui::ScriptedDisplay&>(user.display()).inspect([&](const ui::ScriptState& s) {
      opened = !s.windows.empty();
    });
    EXPECT_FALSE(opened);
  }
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].NAME, "Ana");
}

TEST_P(UpdateFormTest, CancelWritesNothing) {
  start(ui::Request::Insert);
  // Fills the required entry, so the row could have been saved and only the cancel keeps it out.
  ASSERT_TRUE(user_.type("?TST:CODE", "A1"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_TRUE(rows().empty());
}

TEST_P(UpdateFormTest, TheHistoryKeyRecallsTheRowLastSavedOnThisThread) {
  std::vector<ui::Response> responses;
  // Both runs go in one procedure because the history belongs to the thread: the second form can
  // recall only what the first saved on that same thread.
  user_.start([&] {
    for (int run = 0; run < 2; ++run) responses.push_back(runForm(ui::Request::Insert));
  });
  ASSERT_TRUE(user_.waitWindow("Registro de Prueba"));
  // Nothing saved on this thread yet: the key leaves the field as it is.
  ASSERT_TRUE(user_.pressKey(ui::kCtrlApostrophe, "?TST:NAME"));
  EXPECT_EQ(user_.text("?TST:NAME"), "");
  ASSERT_TRUE(user_.type("?TST:CODE", "A1"));
  ASSERT_TRUE(user_.type("?TST:NAME", "Ana"));
  ASSERT_TRUE(user_.press("?OK"));
  // Both windows have the same title. Without waiting for the first to close, the next wait could
  // be met by it.
  ASSERT_TRUE(user_.waitClosed());

  ASSERT_TRUE(user_.waitWindow("Registro de Prueba"));
  // Each run has a new record, so "Ana" can only come back through the history key.
  EXPECT_EQ(user_.text("?TST:NAME"), "");
  ASSERT_TRUE(user_.pressKey(ui::kCtrlApostrophe, "?TST:NAME"));
  EXPECT_EQ(user_.text("?TST:NAME"), "Ana");
  // The key fills only the entry it was pressed on, though CODE is registered for the history too.
  EXPECT_EQ(user_.text("?TST:CODE"), "");
  ASSERT_TRUE(user_.type("?TST:CODE", "A2"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(responses, (std::vector<ui::Response>{ui::Response::Completed, ui::Response::Completed}));
  const auto saved = rows();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].CODE, "A2");
  EXPECT_EQ(saved[1].NAME, "Ana");
}

VELT1_ON_BOTH_ENGINES(UpdateFormTest);

}  // namespace
}  // namespace velt1::test
