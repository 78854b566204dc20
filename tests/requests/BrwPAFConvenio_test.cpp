// The agreement request list through the scripted user on both engines:
// which delivered requests of the agreement its window of posting dates
// lets in, in every warehouse, whatever the date picture, the items it
// shows, and the choice handed back.
#include "requests/BrwPAFConvenio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/qb40/globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "requests/request_browse_fixture.h"

namespace velt1::test {
namespace {

// Checks which requests the agreement list admits by seeding one request for each reason to be let
// in or kept out. SetUp sets the agreement and the window of dates in the globals before any list
// opens, and stores each request with its posted items. Tests then open the list with the select
// request and read both browses, the total and the outcome handed back.
constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";

class BrwPAFConvenioTest : public RequestBrowseTest {
 protected:
  void SetUp() override {
    RequestBrowseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::CONVENIO.set("CNV1");
    GLO::F_INICIAL.set(makeDate(2025, 3, 1));
    GLO::F_FINAL.set(makeDate(2025, 3, 31));
    // A5 and B6 lie on the first and last day, so both ends of the window count as inside. C1 is
    // one day too early, D9 has state 9 and EX belongs to another company; none of these three may
    // appear.
    delivered("A5", "05", "00000001", {2025, 3, 1});
    delivered("B6", "06", "00000002", {2025, 3, 31});
    delivered("C1", "01", "00000003", {2025, 2, 28});
    delivered("D9", "01", "00000004", {2025, 3, 10}, "9");
    delivered("EX", "01", "00000005", {2025, 3, 10}, "1", "EMP2");
    // Nothing delivered, though its agreement item lies in the window.
    request({.key = "F0", .number = "00000006", .state = "1", .requested = 1, .agreement = "CNV1"});
    // The item has the right agreement and date but a delivered quantity of zero.
    posted("F0", "0001", "CNV1", {2025, 3, 10}, 0);
    // Another agreement's delivered item of A5, and one not delivered.
    posted("A5", "0002", "CNV2", {2025, 1, 5}, 2);
    // Item 0003 meets agreement and date but has nothing delivered, so it must be missing from the
    // items shown for A5.
    posted("A5", "0003", "CNV1", {2025, 3, 5}, 0);
  }

  // Header and item both get a delivered quantity of 3; posted() alone would leave the header as
  // it was.
  void delivered(const std::string& key, const std::string& warehouse, const std::string& number, YearMonthDay day,
                 const std::string& state = "2", const std::string& company = "EMP1") {
    request({.key = key, .number = number, .state = state, .warehouse = warehouse, .requested = 3, .delivered = 3,
             .agreement = "CNV1", .company = company});
    posted(key, "0001", "CNV1", day, 3);
  }
  // The requested quantity is 3 for every item, whatever was delivered, which the expected total
  // relies on.
  void posted(const std::string& key, const std::string& number, const std::string& agreement, YearMonthDay day,
              double delivered) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, CONVENIO, F_TRANS) VALUES (" +
         quoted(key) + ", " + quoted(number) + ", 'A001', 3, " + std::to_string(delivered) + ", " + quoted(agreement) +
         ", " + dateLiteral(day.year, day.month, day.day) + ")");
  }

  // Filled in by the callback when the list returns, so it must outlive the list and be read after
  // finish().
  struct Outcome {
    ui::Response response = ui::Response::None;
    std::string key;
  };
  void open(Outcome& outcome) {
    user_.start([&outcome] {
      ui::threadState().GlobalRequest = ui::Request::Select;
      requests::BrwPAFConvenio();
      outcome.response = ui::threadState().GlobalResponse;
      outcome.key = qb40::buffers().PAF.CNSPAF.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
};

TEST_P(BrwPAFConvenioTest, ListsTheAgreementsDeliveredRequestsPostedInTheWindowWhateverThePicture) {
  for (const char* picture : {"@D12", "@D10"}) {
    SCOPED_TRACE(picture);
    // Removes the picture of the previous round, or one already stored, so that a single row holds
    // the setting.
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'Sys:FormatFecha'");
    exec(std::string("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Sys:FormatFecha', '', "
                     "'Alfanumerica', '") + picture + "')");
    Outcome outcome;
    open(outcome);
    EXPECT_EQ(user_.headers("?Browse:1").size(), 11U);
    EXPECT_EQ(column("?Browse:1", 0), (std::vector<std::string>{"05", "06"}));
    EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"00000001", "00000002"}));
    // Cells count from one here, whereas column() counts from zero.
    EXPECT_EQ(user_.colours("?Browse:1", 1, 2), ui::CellColours{});
    ASSERT_TRUE(user_.closeWindow());
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(outcome.response, ui::Response::Cancelled);
  }
}

TEST_P(BrwPAFConvenioTest, ShowsTheDeliveredItemsOfAnyAgreementAndHandsTheChoiceBack) {
  Outcome outcome;
  open(outcome);
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  // Item 0002 is shown although it belongs to CNV2 and is dated outside the window: those
  // conditions pick the requests, not the items.
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  // Adds the requested quantities, 3 and 3; the delivered ones, 3 and 2, would give 5.
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "6.00");
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(outcome.response, ui::Response::Completed);
  EXPECT_EQ(outcome.key, "B6");
}

TEST_P(BrwPAFConvenioTest, ASearchSpansTheWarehousesAndFindsOnlyRequestsWithNothingDelivered) {
  Outcome outcome;
  open(outcome);
  // The 6 finds 00000006, request F0, which the list itself leaves out for having nothing
  // delivered.
  ASSERT_TRUE(user_.type("?LOC:PEDIDO", "6"));
  EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"00000006"}));
  // Number 00000002 is B6, which the opened list does show, yet the search gives no row because it
  // has deliveries.
  ASSERT_TRUE(user_.type("?LOC:PEDIDO", "2"));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  closeBrowse();
}

VELT1_ON_BOTH_ENGINES(BrwPAFConvenioTest);

}  // namespace
}  // namespace velt1::test
