// The long pass over a view, on both engines: the rows it walks and the
// total it counts for them, the levels of its row step, failures, and the
// progress window as a person sees it (share done, the procedure's texts,
// the cancel button).
#include "platform/ui/process_class.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/ddl.h"
#include "platform/db/literal.h"
#include "platform/db/table_manager.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/scripted_user.h"
#include "support/gate.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

// The field CODE is stored in a column named COD. SQL written by hand in these tests must
// therefore say COD, while the record and the key definition say CODE.
#define VELT1_COLUMNS_PRC(X) \
  X(Int, ID, "", 0)          \
  X(Text, CIA, "", 4)        \
  X(Text, CODE, "COD", 10)   \
  X(Int, QTY, "", 0)

namespace velt1::test {
namespace {

VELT1_RECORD(PRC)

const db::TableDef& prcTable() {
  // Built once, on first use, and kept until the program ends, so the references handed out here
  // and by prcKey() stay valid.
  static const db::TableDef def =
      db::declareTable<PRCRecord>("PRC", VELT1_TABLE_COLUMNS(PRC), "ID", {{"PRCLLAVE", {"CIA", "CODE"}, true}});
  return def;
}

// The key orders by company and then by code. Fixing its first component selects one company, and
// the rows then come in code order. The name must match the one declared in prcTable(), because
// the lookup result is dereferenced unchecked.
const db::KeyDef& prcKey() { return *prcTable().key("PRCLLAVE"); }

constexpr int kRows = 1000;  // company C1: A0001 … A1000, QTY 1 … 1000
constexpr int kOtherRows = 5;  // company C2: B0001 … B0005

// The padding to four digits makes text order equal number order: A0990 sorts before A1000. A
// number above 9999 would break that, and with it the expected first and last codes.
std::string code(char letter, int n) { return fmt::format("{}{:04}", letter, n); }


// A walk that keeps the codes it was handed and shows the current one as
// the user text; `hook` answers each row's level (Benign when empty).
class CodeWalk : public ui::ProcessClass {
 public:
  using Hook = std::function<Level(CodeWalk&, std::uint64_t row)>;

  CodeWalk(db::TableManager& view, ui::WindowManager* progress, const PRCRecord& record, Hook hook)
      : ProcessClass(view, progress), record_(record), hook_(std::move(hook)) {}

  // The code is stored before the hook decides, so a row that is skipped or fails still appears in
  // codes. That is why the tests compare the size of codes with the rows read, not with those
  // processed. rowsRead() already includes the current row, so the hook sees 1 for the first one.
  Level TakeRecord() override {
    codes.push_back(record_.CODE.str());
    setUserText("Articulo " + record_.CODE.str());
    return hook_ ? hook_(*this, rowsRead()) : Level::Benign;
  }

  std::vector<std::string> codes;

 private:
  // Refers to the buffer that the view fills, so it shows the current row at each step. The buffer
  // must outlive the walk.
  const PRCRecord& record_;
  Hook hook_;
};

// Positions the walk: its rows, its total, the buffer's starting values.
using Plan = std::function<void(CodeWalk&, PRCRecord&)>;

// The standard plan of these tests. The 1 fixes the first key component, the company, so the walk
// covers the 1000 rows of C1. The count comes after setKey because it counts the rows just
// selected.
void keyRange(CodeWalk& walk, PRCRecord& record) {
  record.CIA = "C1";
  walk.setKey(prcKey(), db::Direction::Forward, 1);
  walk.countTotal();
}

// What a walk left behind, read by the test once the procedure ended.
struct WalkResult {
  ui::ProcessOutcome outcome = ui::ProcessOutcome::Completed;
  ui::Response windowResponse = ui::Response::None;
  std::uint64_t read = 0;
  std::uint64_t processed = 0;
  std::uint64_t skipped = 0;
  std::optional<std::uint64_t> total;
  std::vector<std::string> codes;
  db::DbError error;
  int thermometer = 0;
  std::string percentText;
};

// Runs one walk from start to end and copies out everything the tests read, since the buffer, the
// view and the walk itself are gone on return. The plan must run before Run(), as it chooses the
// rows. Without a progress window windowResponse stays None.
WalkResult walk(const Plan& plan, CodeWalk::Hook hook, ui::WindowManager* progress = nullptr) {
  PRCRecord record;
  db::TableManager view(prcTable(), &record);
  CodeWalk process(view, progress, record, std::move(hook));
  plan(process, record);
  WalkResult out;
  out.outcome = process.Run();
  if (progress != nullptr) out.windowResponse = progress->response;
  out.read = process.rowsRead();
  out.processed = process.rowsProcessed();
  out.skipped = process.rowsSkipped();
  out.total = process.total();
  out.codes = process.codes;
  out.error = process.error();
  out.thermometer = process.thermometer();
  out.percentText = process.percentText();
  return out;
}

constexpr std::string_view kTitle = "Procesando Articulos";

class ProcessClassTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The base class may have skipped the test or failed. Going on would use a connection that
    // might not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const std::string& sql : db::createTableSql(prcTable(), conn_->dialect())) exec(sql);
    seed();
  }

  // A test that failed half-way may leave its procedure at a pause: let it
  // run on to its end.
  void TearDown() override {
    pause_.open();
    closing_.open();
    DatabaseTest::TearDown();
  }

  // Every row in one statement, so a thousand rows cost one round trip.
  void seed() {
    // Placeholders take their numbers from the parameters already collected: the first row gets
    // $1, $2, $3 and the second $4, $5, $6. The text of a row must therefore be built before its
    // values are added. An empty parameter list also marks the first row, which takes no comma.
    std::string sql = "INSERT INTO PRC (CIA, COD, QTY) VALUES ";
    std::vector<db::Value> params;
    const auto add = [&](const char* company, const std::string& text, int qty) {
      if (!params.empty()) sql += ", ";
      sql += fmt::format("(${}, ${}, ${})", params.size() + 1, params.size() + 2, params.size() + 3);
      params.emplace_back(std::string(company));
      params.emplace_back(text);
      params.emplace_back(std::int64_t{qty});
    };
    for (int i = 1; i <= kRows; ++i) add("C1", code('A', i), i);
    for (int i = 1; i <= kOtherRows; ++i) add("C2", code('B', i), i);
    const db::DbError error = conn_->execute(sql, params);
    ASSERT_TRUE(error.ok()) << error.fileError;
  }

  // The walk in a procedure of its own with the standard progress window.
  void startWindowed(Plan plan, CodeWalk::Hook hook, Gate* beforeClosing = nullptr) {
    // The plan and the hook are moved into the procedure, because it goes on running after this
    // function has returned. The gate is held only by pointer, so it must outlive the procedure.
    user_.start([this, plan = std::move(plan), hook = std::move(hook), beforeClosing] {
      ui::ProgressWindow progress(kTitle);
      result_ = walk(plan, hook, &progress);
      // The walk is over and its result stored, but the window object still exists. Waiting here
      // keeps its last texts on show for the test to read.
      if (beforeClosing != nullptr) beforeClosing->wait();
    });
  }

  // The namespace is spelled out because the plain name would find this method and call it again
  // without end.
  void waitForThePerson() { test::waitForThePerson(user_); }

  // Declared before the person, who waits for the procedures to end.
  Gate pause_;
  Gate closing_;
  std::string aviso_;
  ui::ScriptedUser user_{failTest()};
  WalkResult result_;
};

TEST_P(ProcessClassTest, CountsTheSameRowsItWalks) {
  struct Case {
    const char* name;
    Plan plan;
    std::uint64_t rows;
    std::string first;
    std::string last;
  };
  const Case cases[] = {
      {"range of one company", keyRange, kRows, code('A', 1), code('A', kRows)},
      {"range from a position",
       [](CodeWalk& w, PRCRecord& r) {
         r.CIA = "C1";
         r.CODE = code('A', 990);
         // With false as the last argument the walk starts at the code already in the buffer, that
         // row included: 990 to 1000 makes 11 rows.
         w.setKey(prcKey(), db::Direction::Forward, 1, false);
         w.countTotal();
       },
       11, code('A', 990), code('A', 1000)},
      {"backward from a position",
       [](CodeWalk& w, PRCRecord& r) {
         r.CIA = "C1";
         r.CODE = code('A', 5);
         // Backwards, the same position gives the rows 5, 4, 3, 2 and 1. The fixed company keeps
         // the walk inside C1.
         w.setKey(prcKey(), db::Direction::Backward, 1, false);
         w.countTotal();
       },
       5, code('A', 5), code('A', 1)},
      {"whole table",
       [](CodeWalk& w, PRCRecord&) {
         // No component is fixed, so both companies are walked in key order: the 1000 rows of C1,
         // then the 5 of C2.
         w.setKey(prcKey());
         w.countTotal();
       },
       kRows + kOtherRows, code('A', 1), code('B', kOtherRows)},
      {"statement",
       [](CodeWalk& w, PRCRecord&) {
         w.setSql("SELECT * FROM PRC WHERE CIA = " + db::sqlLiteral("C2") + " ORDER BY COD DESC");
         w.countTotal();
       },
       kOtherRows, code('B', kOtherRows), code('B', 1)},
      {"empty range",
       [](CodeWalk& w, PRCRecord& r) {
         r.CIA = "C9";
         w.setKey(prcKey(), db::Direction::Forward, 1);
         w.countTotal();
       },
       0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WalkResult r = walk(c.plan, {});
    EXPECT_EQ(r.outcome, ui::ProcessOutcome::Completed) << r.error.fileError;
    EXPECT_EQ(r.read, c.rows);
    // An empty range has a total of 0, which is not the same as having no total.
    EXPECT_EQ(r.total, std::optional<std::uint64_t>(c.rows));
    ASSERT_EQ(r.codes.size(), c.rows);
    // front() and back() must not be called on an empty vector.
    if (c.rows > 0) {
      EXPECT_EQ(r.codes.front(), c.first);
      EXPECT_EQ(r.codes.back(), c.last);
    }
    // Holds for the empty range too: a finished walk shows 100 even when its total is 0.
    EXPECT_EQ(r.thermometer, 100);
    EXPECT_EQ(r.percentText, "100 % Completado");
  }
}

TEST_P(ProcessClassTest, TheRowStepsLevelSkipsStopsOrCancels) {
  // The row that stops a walk with an error counts as read but neither as processed nor as
  // skipped: 250 read is 249 processed plus the failing one. Skipped rows do not stop the walk:
  // 1000 read is 900 processed and 100 skipped. A Fatal level without a reason of its own gets a
  // standard text.
  struct Case {
    const char* name;
    CodeWalk::Hook hook;
    ui::ProcessOutcome outcome;
    std::uint64_t read;
    std::uint64_t processed;
    std::uint64_t skipped;
    std::string error;
  };
  const Case cases[] = {
      {"every tenth row skipped",
       [](CodeWalk&, std::uint64_t row) { return row % 10 == 0 ? Level::Notify : Level::Benign; },
       ui::ProcessOutcome::Completed, kRows, 900, 100, ""},
      {"a failing row stops the walk",
       [](CodeWalk& w, std::uint64_t row) { return row == 250 ? w.fail("Articulo sin costo") : Level::Benign; },
       ui::ProcessOutcome::Failed, 250, 249, 0, "Articulo sin costo"},
      {"Fatal without a reason",
       [](CodeWalk&, std::uint64_t row) { return row == 7 ? Level::Fatal : Level::Benign; },
       ui::ProcessOutcome::Failed, 7, 6, 0, "Proceso detenido"},
      {"the procedure cancels",
       [](CodeWalk& w, std::uint64_t row) {
         // The row itself still returns Benign, so it counts as processed: 40 read and 40
         // processed. The walk ends before row 41, without going on to the next multiple of a
         // hundred as it does when the button is pressed.
         if (row == 40) w.cancel();
         return Level::Benign;
       },
       ui::ProcessOutcome::Cancelled, 40, 40, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WalkResult r = walk(keyRange, c.hook);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.read, c.read);
    EXPECT_EQ(r.codes.size(), c.read);
    EXPECT_EQ(r.processed, c.processed);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_EQ(r.error.text, c.error);
  }
}

TEST_P(ProcessClassTest, AFailedStatementEndsFailedWithItsError) {
  struct Case {
    const char* name;
    bool count;
    bool window;
  };
  const Case cases[] = {
      {"walk, no window", false, false},
      {"count, no window", true, false},
      {"walk, in its window", false, true},
  };
  // The column does not exist, so the engine itself refuses the statement. When the plan also
  // counts, the error appears before Run(), which must still report it and read no row.
  const Plan broken = [](CodeWalk& w, PRCRecord&) { w.setSql("SELECT * FROM PRC WHERE NOCOLUMNA = 1"); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds the loop's case and the broken plan by reference. That works because each round waits
    // for its procedure to finish before the next begins.
    const Plan plan = [&](CodeWalk& w, PRCRecord& r) {
      broken(w, r);
      if (c.count) w.countTotal();
    };
    if (c.window) {
      startWindowed(plan, {});
      ASSERT_TRUE(user_.finish());
      EXPECT_EQ(result_.windowResponse, ui::Response::Cancelled);
    } else {
      result_ = walk(plan, {});
    }
    EXPECT_EQ(result_.outcome, ui::ProcessOutcome::Failed);
    EXPECT_EQ(result_.read, 0u);
    EXPECT_EQ(result_.error.status, db::Status::Error);
    EXPECT_FALSE(result_.error.text.empty());
    // Only the column name is looked for, since each engine words its error in its own way. Upper
    // case makes the search independent of how the engine writes the name.
    EXPECT_NE(upper(result_.error.fileError).find("NOCOLUMNA"), std::string::npos) << result_.error.fileError;
  }
}

TEST_P(ProcessClassTest, TheWindowShowsTheShareDoneAndTheUserTextUntilItCompletes) {
  startWindowed(
      keyRange,
      [this](CodeWalk&, std::uint64_t row) {
        // The window is brought up to date at the yield after every hundredth row. Stopping inside
        // row 501 therefore leaves it showing row 500: 500 of 1000 is 50 %. The walk has already
        // set the text for A0501, but the window still shows A0500.
        if (row == kRows / 2 + 1) pause_.wait();
        return Level::Benign;
      },
      &closing_);
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.waitText(ui::kProgressPctText, "50 % Completado"));
  EXPECT_EQ(user_.text(ui::kProgressThermometer), "50");
  EXPECT_EQ(user_.text(ui::kProgressUserString), "Articulo " + code('A', kRows / 2));
  pause_.open();
  EXPECT_TRUE(user_.waitText(ui::kProgressPctText, "100 % Completado"));
  EXPECT_EQ(user_.text(ui::kProgressThermometer), "100");
  EXPECT_EQ(user_.text(ui::kProgressUserString), "Articulo " + code('A', kRows));
  // Until this gate opens the finished walk's window stays up, so the checks of the 100 % state
  // cannot come too late.
  closing_.open();
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.outcome, ui::ProcessOutcome::Completed);
  EXPECT_EQ(result_.windowResponse, ui::Response::Completed);
  EXPECT_EQ(result_.processed, static_cast<std::uint64_t>(kRows));
}

TEST_P(ProcessClassTest, WithoutATotalTheWindowCountsTheRowsRead) {
  // This plan leaves out countTotal(), so no share can be worked out and the text gives the number
  // of rows read instead.
  startWindowed(
      [](CodeWalk& w, PRCRecord& r) {
        r.CIA = "C1";
        w.setKey(prcKey(), db::Direction::Forward, 1);
      },
      [this](CodeWalk&, std::uint64_t row) {
        if (row == 301) pause_.wait();
        return Level::Benign;
      });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.waitText(ui::kProgressPctText, "300 Registros Leidos"));
  EXPECT_EQ(user_.text(ui::kProgressThermometer), "3");
  pause_.open();
  EXPECT_TRUE(user_.waitText(ui::kProgressPctText, "1000 Registros Leidos"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.outcome, ui::ProcessOutcome::Completed);
  EXPECT_EQ(result_.total, std::nullopt);
}

TEST_P(ProcessClassTest, CancelEndsTheWalkAtTheNextYieldAndNoLaterRowIsTaken) {
  // The press lands between rows 250 and 251: after the yield at row 200,
  // before the one at row 300.
  startWindowed(keyRange, [this](CodeWalk&, std::uint64_t row) {
    // The gate works the other way round here: the walk opens it to say that it has reached row
    // 250, and the test waits at it. The walk then holds still until the person has acted, so the
    // press always lands inside row 250. It is noticed at the yield of row 300, which is the last
    // row taken.
    if (row == 250) {
      pause_.open();
      waitForThePerson();
    }
    return Level::Benign;
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  pause_.wait();
  ASSERT_TRUE(user_.press(ui::kProgressCancel));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.outcome, ui::ProcessOutcome::Cancelled);
  EXPECT_EQ(result_.windowResponse, ui::Response::Cancelled);
  EXPECT_EQ(result_.read, 300u);
  ASSERT_EQ(result_.codes.size(), 300u);
  EXPECT_EQ(result_.codes.back(), code('A', 300));
}

using Kind = ui::ControlKind;
// A window of the procedure's own works with the walk because its controls carry the standard
// progress names. The user text is also tied to LOC:AVISO, so it reaches a variable of the
// procedure.
constexpr ui::ControlDef kOwnControls[] = {
    {.kind = Kind::Prompt, .text = "Avance :"},
    {.kind = Kind::String, .name = ui::kProgressPctText},
    {.kind = Kind::String, .name = ui::kProgressUserString, .use = "LOC:AVISO"},
    {.kind = Kind::Progress, .name = ui::kProgressThermometer},
    {.kind = Kind::Button, .name = ui::kProgressCancel, .text = "&Detener"},
};
constexpr ui::WindowDef kOwnWindow{.title = "Reconstruccion de Saldos", .controls = kOwnControls};

TEST_P(ProcessClassTest, AProceduresOwnWindowAndTextsShowUnderTheSameNames) {
  user_.start([this] {
    // Declared before the window, which is bound to it, so that it still exists for as long as the
    // window does.
    Text<60> aviso;
    ui::ProgressWindow progress({}, kOwnWindow, ui::Bindings().local("LOC:AVISO", aviso));
    result_ = walk(keyRange,
                   [this](CodeWalk& w, std::uint64_t row) {
                     // Replaces only the text. The thermometer still shows the share done, 20 at
                     // row 200 of 1000. The text for row 201 is already set when the walk pauses,
                     // but the window still shows the one from the yield at row 200.
                     w.setPercentText(fmt::format("Para el Registro {} de {}", row, kRows));
                     if (row == 201) pause_.wait();
                     return Level::Benign;
                   },
                   &progress);
    // Copied before the procedure returns, since the variable ends with it.
    aviso_ = aviso.str();
  });
  ASSERT_TRUE(user_.waitWindow("Reconstruccion de Saldos"));
  EXPECT_TRUE(user_.waitText(ui::kProgressPctText, "Para el Registro 200 de 1000"));
  EXPECT_EQ(user_.text(ui::kProgressThermometer), "20");
  EXPECT_EQ(user_.text(ui::kProgressUserString), "Articulo " + code('A', 200));
  pause_.open();
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(result_.outcome, ui::ProcessOutcome::Completed);
  EXPECT_EQ(aviso_, "Articulo " + code('A', kRows));
}

// The TEST_P bodies above run only because they are instantiated here, once for each engine.
VELT1_ON_BOTH_ENGINES(ProcessClassTest);

}  // namespace
}  // namespace velt1::test
