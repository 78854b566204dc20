// What a browse shows and does over a small set of lines: related rows and
// computed cells, the select button, the update buttons and their links, a
// child list that follows its parent's row, the SQL filter and the
// validation hook.
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace velt1::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Five lines are written, but the list's range is company EMP1 and warehouse 01, so D4 in
// warehouse 02 stays out and four rows show. C3 has no item row, which gives the tests a row
// without a related one.
class BrowseListTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // A skip or fatal failure in the base SetUp only ends that function, so it has to be asked for
    // here before anything is written to tables that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    writeItem("A1", "Tornillo");
    writeItem("B2", "Tuerca");
    // Holds the line numbers in the order of writing, not of the list: numbers_[1] is B2 and
    // numbers_[3] the second A1 line, which the list shows as rows 3 and 2.
    numbers_ = writeLines({{.item = "A1", .quantity = 5},
                           {.item = "B2", .quantity = -3, .dbCr = "CR"},
                           {.item = "C3", .quantity = 7},  // no item row
                           {.item = "A1", .trans = "02", .quantity = 2},
                           {.item = "D4", .bodega = "02"}});
  }

  // The browse keeps using options while it runs, and a test may change them between two button
  // presses. They have to live until finish() returns, so each test declares them before the call
  // and ends the browse itself.
  void open(browse::LinesOptions& options) {
    user_.start([&options] { browse::runLines(options); });
    ASSERT_TRUE(user_.waitWindow("Lineas de Movimiento"));
  }

  // Items of the list's rows, top to bottom.
  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (const auto& row : user_.rows("?List")) out.push_back(row.at(0));
    return out;
  }

  ui::ScriptedUser user_{failTest()};
  std::vector<std::int32_t> numbers_;
};

TEST_P(BrowseListTest, RowsShowTheirRelatedRowsComputedCellsAndColours) {
  browse::LinesOptions options;
  open(options);
  const auto n = [&](int i) { return std::to_string(numbers_[static_cast<std::size_t>(i)]); };
  // The rows come in key order, so the second A1 line, written fourth, stands second.
  EXPECT_EQ(user_.rows("?List"), (Rows{{"A1", "01", "5", n(0), "Tornillo", "Entrada"},
                                       {"A1", "02", "2", n(3), "Tornillo", "Entrada"},
                                       {"B2", "01", "-3", n(1), "Tuerca", "Salida"},
                                       {"C3", "01", "7", n(2), "", "Entrada"}}));
  // The scripted user counts rows and columns from 1, while the vectors from rows() count from 0.
  // Row 3, column 3 is the quantity -3 of B2, the same cell as rows().at(2).at(2).
  EXPECT_EQ(user_.colours("?List", 3, 3), browse::kNegative);
  EXPECT_EQ(user_.colours("?List", 1, 3), ui::CellColours{});
  // The selected row's related row and locals stand in their variables.
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Tornillo");
  ASSERT_TRUE(user_.chooseRow("?List", 3));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Tuerca");
  EXPECT_EQ(user_.text("?LOC:TIPO"), "Salida");
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "B2");
  ASSERT_TRUE(user_.chooseRow("?List", 4));
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "");  // no item row: the buffer is cleared
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // Closing without a selection still leaves the last chosen row, the fourth, in the buffer the
  // caller reads from.
  EXPECT_EQ(options.chosenItem, "C3");
}

TEST_P(BrowseListTest, TheSelectButtonShowsOnlyToSelectAndLeavesTheRowInTheBuffer) {
  struct Case {
    ui::Request request;
    bool shown;
  };
  const Case cases[] = {{ui::Request::None, false}, {ui::Request::Change, false}, {ui::Request::Select, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.request));
    // Each case runs a browse of its own with a fresh user, so nothing of the previous run can
    // decide whether the button is hidden.
    ui::ScriptedUser user(failTest());
    browse::LinesOptions options;
    options.request = c.request;
    user.start([&options] { browse::runLines(options); });
    ASSERT_TRUE(user.waitWindow("Lineas de Movimiento"));
    EXPECT_EQ(user.hidden("?Select:2"), !c.shown);
    if (c.shown) {
      ASSERT_TRUE(user.chooseRow("?List", 3));
      ASSERT_TRUE(user.press("?Select:2"));
      ASSERT_TRUE(user.finish());
      EXPECT_EQ(options.response, ui::Response::Completed);
      EXPECT_EQ(options.chosenLine, numbers_[1]);
      EXPECT_EQ(options.chosenItem, "B2");
    } else {
      ASSERT_TRUE(user.press("?Close"));
      ASSERT_TRUE(user.finish());
      EXPECT_EQ(options.response, ui::Response::Cancelled);
    }
  }
  // Confirming a row selects it as the button does.
  browse::LinesOptions options;
  options.request = ui::Request::Select;
  open(options);
  ASSERT_TRUE(user_.activateRow("?List", 2));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(options.response, ui::Response::Completed);
  // Row 2 is the second A1 line, so only the line number tells it from row 1; the item would be
  // the same for both.
  EXPECT_EQ(options.chosenLine, numbers_[3]);
}

// The update procedure (number 3) sees the row in the buffer, or for an
// insert a cleared buffer holding the range's values; the list is read again
// on the row it saved.
TEST_P(BrowseListTest, UpdateButtonsRunTheUpdateProcedureAndTheListFollows) {
  browse::LinesOptions options;
  ui::Request asked = ui::Request::None;
  std::string primedCompany, primedWarehouse, seenItem;
  // Stands in for an update form: it learns what to do from GlobalRequest, works on the shared
  // line buffer and reports through GlobalResponse. The buffer is noted before it is changed,
  // because the checks below are about what the browse handed over.
  const auto form = [&] {
    ui::ThreadState& thread = ui::threadState();
    asked = thread.GlobalRequest;
    qb40::MVMRecord& line = qb40::buffers().MVM;
    db::TableManager& mvm = qb40::managers().MVM;
    seenItem = line.ARTICULO.str();
    Level saved = Level::Benign;
    if (asked == ui::Request::Insert) {
      primedCompany = line.COMPANIA.str();
      primedWarehouse = line.BODEGA.str();
      // B1 sorts between the A1 lines and B2, so the new row must appear as row 3, where B2 stood
      // when the button was pressed.
      line.ARTICULO = "B1";
      line.Q_MVMES = 9;
      saved = mvm.insert();
    } else if (asked == ui::Request::Change) {
      line.Q_MVMES = 40;
      saved = mvm.update();
    } else if (asked == ui::Request::Delete) {
      saved = mvm.remove();
    }
    // A save that fails is answered as Cancelled, which tells the browse that there is no saved
    // row to go to.
    thread.GlobalResponse = saved == Level::Benign ? ui::Response::Completed : ui::Response::Cancelled;
  };
  // Procedures are counted from 1, so number 3, which the update buttons run, is the third entry.
  options.procedures = {nullptr, nullptr, form};
  open(options);

  ASSERT_TRUE(user_.chooseRow("?List", 3));
  ASSERT_TRUE(user_.press("?Insert:3"));
  EXPECT_EQ(asked, ui::Request::Insert);
  EXPECT_EQ(seenItem, "");
  EXPECT_EQ(primedCompany, "EMP1");
  EXPECT_EQ(primedWarehouse, "01");
  EXPECT_EQ(items(), (std::vector<std::string>{"A1", "A1", "B1", "B2", "C3"}));
  EXPECT_EQ(user_.selectedRow("?List"), 3);  // on the new row, in the selection's place

  // The insert moved B2 down from row 3 to row 4.
  ASSERT_TRUE(user_.chooseRow("?List", 4));
  ASSERT_TRUE(user_.press("?Change:3"));
  EXPECT_EQ(asked, ui::Request::Change);
  EXPECT_EQ(seenItem, "B2");
  // Counted from 0, this is row 4 and its quantity column.
  EXPECT_EQ(user_.rows("?List").at(3).at(2), "40");
  EXPECT_EQ(user_.selectedRow("?List"), 4);

  ASSERT_TRUE(user_.activateRow("?List", 1));  // a confirmed row is changed
  EXPECT_EQ(asked, ui::Request::Change);
  EXPECT_EQ(user_.rows("?List").at(0).at(2), "40");

  // Row 2 is the second A1 line. After the delete the selection keeps its place, and B1 has moved
  // up into it.
  ASSERT_TRUE(user_.chooseRow("?List", 2));
  ASSERT_TRUE(user_.press("?Delete:3"));
  EXPECT_EQ(asked, ui::Request::Delete);
  EXPECT_EQ(items(), (std::vector<std::string>{"A1", "B1", "B2", "C3"}));
  EXPECT_EQ(user_.text("?MVM:ARTICULO"), "B1");  // the row after the deleted one
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrowseListTest, AClearedLinkNoLongerAnswersItsButton) {
  browse::LinesOptions options;
  int runs = 0;
  options.clearInsertLink = true;
  options.procedures = {nullptr, nullptr, [&runs] { ++runs; }};
  open(options);
  ASSERT_TRUE(user_.press("?Insert:3"));
  EXPECT_EQ(runs, 0);
  // The delete button runs the same procedure, so its one run shows that the insert button was
  // silent because of its link and not for want of a procedure.
  ASSERT_TRUE(user_.press("?Delete:3"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(items().size(), 4u);  // a cancelled run changes nothing
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrowseListTest, TheFilterIsReplacedAtRunTimeAndTheListReadAgain) {
  browse::LinesOptions options;
  options.filter = "MVM:Q_MVMES > 3 AND MVM:DB_CR = 'DB'";
  open(options);
  // Choosing row 4 works only because the filter isn't applied yet: options holds it from the
  // start, but the list takes it when ?Filtrar is pressed.
  ASSERT_TRUE(user_.chooseRow("?List", 4));
  ASSERT_TRUE(user_.press("?Filtrar"));
  // Of the four rows, quantities 5 and 7 pass; the second A1 line has 2 and B2 has -3. The
  // selection goes back from row 4 to row 1.
  EXPECT_EQ(items(), (std::vector<std::string>{"A1", "C3"}));
  EXPECT_EQ(user_.selectedRow("?List"), 1);
  // An OR inside the filter stays inside it: the range still holds.
  options.filter = "MVM.ARTICULO = 'B2' OR MVM.ARTICULO = 'D4'";
  ASSERT_TRUE(user_.press("?Filtrar"));
  // D4 also matches the filter but lies in warehouse 02. It would show up if the OR were joined to
  // the range conditions without brackets.
  EXPECT_EQ(items(), (std::vector<std::string>{"B2"}));
  options.filter = "";
  ASSERT_TRUE(user_.press("?Filtrar"));
  EXPECT_EQ(items().size(), 4u);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(BrowseListTest, SkippedRowsAreMadeUpFromTheRowsAfterThem) {
  generateLines(100);  // A… items of EMP1, warehouse 01
  browse::LinesOptions options;
  options.join = false;
  // Every second line skipped: each page still fills, in key order.
  options.validate = [](const qb40::MVMRecord& line) {
    return line.CNSMVM % 2 == 0 ? ui::RecordStatus::Filtered : ui::RecordStatus::OK;
  };
  open(options);
  // The query repeats the range, the hook's rule of odd line numbers and the sort order, so it
  // gives the rows the browse must show without using the browse.
  const auto expected = query(
      "SELECT ARTICULO, CNS FROM MVM WHERE COMPANIA = 'EMP1' AND BODEGA = '01' AND CNS % 2 = 1 "
      "ORDER BY ARTICULO, ANO, MES, F_TRANS, CRONOLOGIA, TRANS, CNS");
  Rows seen = itemsAndLines(user_);
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(user_.scroll("?List", ui::ScrollAction::PageDown));
    // Pages may overlap, so rows already seen are passed over. The line number in each row keeps
    // two lines of the same item apart.
    for (const auto& row : itemsAndLines(user_)) {
      if (std::find(seen.begin(), seen.end(), row) == seen.end()) seen.push_back(row);
    }
  }
  // Has to stop the test when it fails, because begin() + 40 below would otherwise run past the
  // end. The first page and three more make 40 rows, ten new ones a page.
  ASSERT_GE(expected.size(), 40u);
  EXPECT_EQ(seen, Rows(expected.begin(), expected.begin() + 40));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

// A hook that reads with the list's own table manager ends the statement
// the list was reading; the page goes on after the row, whole and in order.
TEST_P(BrowseListTest, AHookReadingWithTheListsOwnTableLeavesThePageWhole) {
  generateLines(100);
  struct Case {
    const char* name;
    void (*read)(db::TableManager& lines);
  };
  // The lambdas capture nothing, which lets them be stored as plain function pointers. Each one
  // ends the list's reading in another way: by a statement of its own, or by starting a read in
  // key order.
  const Case cases[] = {
      {"an SQL statement", [](db::TableManager& lines) {
         ASSERT_EQ(lines.sql("SELECT COUNT(*) FROM MVM"), Level::Benign);
         lines.endSql();
       }},
      {"an ordered read", [](db::TableManager& lines) { lines.set(*lines.table().key("MVMLLAVE")); }},
  };
  const auto expected = query(
      "SELECT ARTICULO, CNS FROM MVM WHERE COMPANIA = 'EMP1' AND BODEGA = '01' "
      "ORDER BY ARTICULO, ANO, MES, F_TRANS, CRONOLOGIA, TRANS, CNS");
  ASSERT_GE(expected.size(), 30u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    browse::LinesOptions options;
    options.join = false;
    options.validate = [&c](const qb40::MVMRecord& line) {
      // Only every third line number triggers the read, so the list is interrupted at several
      // points and also has to read on undisturbed between them.
      if (line.CNSMVM % 3 == 0) c.read(qb40::managers().MVM);
      return ui::RecordStatus::OK;
    };
    open(options);
    Rows seen = itemsAndLines(user_);
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(user_.scroll("?List", ui::ScrollAction::PageDown));
      for (const auto& row : itemsAndLines(user_)) {
        if (std::find(seen.begin(), seen.end(), row) == seen.end()) seen.push_back(row);
      }
    }
    EXPECT_EQ(seen, Rows(expected.begin(), expected.begin() + 30));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

class BrowseChildTest : public BrowseTest {
 protected:
  // Writes one header and returns the number it got, by which lines are tied to it. The buffer is
  // cleared first so that no field of the previous header, its number included, goes into the new
  // one.
  std::int32_t writeHeader(const char* trans, const char* docto, const char* month = "03") {
    qb40::MVIRecord& header = qb40::buffers().MVI;
    header = qb40::MVIRecord{};
    header.COMPANIA = "EMP1";
    header.BODEGA = "01";
    header.ANO = "2024";
    header.MES = month;
    header.TRANS = trans;
    header.DOCTO = docto;
    EXPECT_EQ(qb40::managers().MVI.insert(), Level::Benign);
    return header.CNSMVI;
  }
};

TEST_P(BrowseChildTest, TheChildListFollowsTheParentRow) {
  // Refers to the shared buffer rather than a copy, so it follows the parent list: after row 3 is
  // chosen it holds the third header, whose number was not kept when it was written.
  const qb40::MVIRecord& header = qb40::buffers().MVI;
  const std::int32_t first = writeHeader("01", "F-1");
  const std::int32_t second = writeHeader("02", "F-2");
  writeHeader("03", "F-3");  // no lines
  writeLines({{.item = "X1", .header = first}, {.item = "X2", .header = first}, {.item = "Y1", .header = second}});

  ui::ScriptedUser user(failTest());
  user.start([] { browse::runHeaders(); });
  ASSERT_TRUE(user.waitWindow("Movimiento de Inventarios"));
  const auto lineItems = [&user] {
    std::vector<std::string> out;
    for (const auto& row : user.rows("?List")) out.push_back(row.at(0));
    return out;
  };
  EXPECT_EQ(lineItems(), (std::vector<std::string>{"X1", "X2"}));
  // Only the parent list is moved here. The child has to be read again by itself, from the two
  // lines of the first header to the single line of the second.
  ASSERT_TRUE(user.scroll("?Browse:1", ui::ScrollAction::RowDown));
  EXPECT_EQ(lineItems(), (std::vector<std::string>{"Y1"}));
  ASSERT_TRUE(user.chooseRow("?Browse:1", 3));
  EXPECT_TRUE(lineItems().empty());
  // The empty child leaves a cleared line buffer holding its range: the
  // header's number, ready for an insert.
  EXPECT_EQ(user.text("?MVM:CNSMVI"), std::to_string(header.CNSMVI));
  ASSERT_TRUE(user.scroll("?Browse:1", ui::ScrollAction::First));
  EXPECT_EQ(lineItems(), (std::vector<std::string>{"X1", "X2"}));
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

// The range value comes from a field the user types into, not from a row of another list. The
// window begins with month 03, which leaves out A-1 of month 04.
TEST_P(BrowseChildTest, ARangeOnATableBufferFollowsItWhenTheWindowIsReset) {
  writeHeader("01", "M-1");
  writeHeader("02", "M-2");
  writeHeader("01", "A-1", "04");
  ui::ScriptedUser user(failTest());
  user.start([] { browse::runPeriods(); });
  ASSERT_TRUE(user.waitWindow("Movimientos del Periodo"));
  const auto documents = [&user] {
    std::vector<std::string> out;
    for (const auto& row : user.rows("?Browse:1")) out.push_back(row.at(1));
    return out;
  };
  EXPECT_EQ(documents(), (std::vector<std::string>{"M-1", "M-2"}));
  ASSERT_TRUE(user.type("?CAI:MES", "04"));
  EXPECT_EQ(documents(), (std::vector<std::string>{"A-1"}));
  // No header has month 05, so the list must become empty instead of keeping the rows of month 04.
  ASSERT_TRUE(user.type("?CAI:MES", "05"));
  EXPECT_TRUE(documents().empty());
  ASSERT_TRUE(user.press("?Close"));
  ASSERT_TRUE(user.finish());
}

// A TEST_P suite runs only once it is instantiated, so a new fixture in this file needs a line of
// its own here.
VELT1_ON_BOTH_ENGINES(BrowseListTest);
VELT1_ON_BOTH_ENGINES(BrowseChildTest);

}  // namespace
}  // namespace velt1::test
