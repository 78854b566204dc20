// The request browse through the scripted user on both engines: the quota
// test after each item form, the request total, the default list and the
// two searches, authorisation, the date switch and the rights of the
// buttons.
#include "requests/BrwPAF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "platform/ui/thread_state.h"
#include "requests/request_browse_fixture.h"

namespace velt1::test {
namespace {

// Runs BrwPAF against one prepared request, P1, which leaves 50 of its recipient's quota free, and
// lets single steps push it over or keep it under. After an item form is saved the browse tests
// the quota, deletes the item if it is over, and then writes the request total, so the tests
// answer the messages in that order. Refused statements are produced by the engine itself through
// refuse(). Settings, rights and most rows are stored before open(), while a few tests change the
// database under the open window on purpose.
constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";
constexpr std::string_view kItemForm = "Registro Items de Salidas";

class BrwPAFTest : public RequestBrowseTest {
 protected:
  void SetUp() override {
    RequestBrowseTest::SetUp();
    // The base SetUp() may have skipped or failed, which ends only that function; without this
    // test the inserts would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES "
         "('EMP1', '01', 'A001', 'Tornillo', 'UND'), ('EMP1', '01', 'A002', 'Arandela', 'UND')");
    // One A002 costs 60, more than the 50 left of the quota, so a single unit is enough to exceed
    // it: 950 + 60 = 1010.
    exec("INSERT INTO RLP (CNSRLP, CNSLIP, COMPANIA, BODEGA, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, PRECIO) VALUES "
         "(1, 0, 'EMP1', '01', '01', 'Articulo', 'A002', 60), (2, 0, 'EMP1', '01', '01', 'Articulo', 'A001', 10)");
    exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO) VALUES ('01', '02')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION) VALUES ('EMP1', '02', 'Despacho')");
    // 950 of a quota of 1000 per 30 days used by the request itself.
    quota("R1", "1000", "30");
    request({.key = "P1", .number = "00000001", .requested = 95});
    item("P1", "0001", 95, 10);
  }

  // The request is set in the started function, right before the call, because the browse reads it
  // from the state of the thread it runs on.
  void open(ui::Request asked = ui::Request::None) {
    user_.start([asked] {
      ui::threadState().GlobalRequest = asked;
      requests::BrwPAF();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Has to come before open() to take effect in these tests. The four flags start with the right
  // to insert; with {1, 0, 0, 0} only the insert buttons stay.
  void grant(nuv40::Rights rights) { ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", rights).ok()); }
  // An item typed into the item form, saved.
  void addItem(const std::string& article, const std::string& quantity) {
    // Returns right after OK without waiting for a window. The caller knows whether the quota
    // message or the browse comes next and has to wait for it.
    ASSERT_TRUE(user_.press("?Insert:3"));
    ASSERT_TRUE(user_.waitWindow(kItemForm));
    ASSERT_TRUE(user_.type("?PAFD:ARTICULO", article));
    ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", quantity));
    ASSERT_TRUE(user_.press("?OK"));
  }
  void answerQuotaMessage(const std::string& expected) {
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, expected);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
  }
  // The engine refuses every `operation` ("UPDATE", "DELETE") on `table`.
  void refuse(const std::string& table, const std::string& operation) {
    // The trigger's name is built from operation and table, so refusals of different statements do
    // not collide. Its text "bloqueada" is what the message checks look for.
    refuseWrites("NO_" + operation + "_" + table, operation, table, {}, "bloqueada");
  }
  // The stop message of a failed statement, answered to go on.
  void answerStop(const std::string& statementStart) {
    // Checks both halves of the message, the engine's reason and the statement that failed. Ignore
    // lets the browse go on, so the test can see what it does afterwards.
    const auto shown = user_.waitMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->icon, ui::Icon::Stop);
    EXPECT_NE(shown->text.find("bloqueada"), std::string::npos) << shown->text;
    EXPECT_NE(shown->text.find(statementStart), std::string::npos) << shown->text;
    ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  }
  // atof gives 0 for text that is not a number, where std::stod would throw.
  double number(const std::string& sql) { return std::atof(scalar(sql).c_str()); }
  double requested(const std::string& key) {
    return number("SELECT Q_T_PEDIDA FROM PAF WHERE CNSPAF = " + quoted(key));
  }
};

TEST_P(BrwPAFTest, AnItemOverTheQuotaIsDeletedAgainAndLeftOutOfTheTotal) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  addItem("A002", "1");
  // The item is already stored when this message comes: 95 x 10 + 1 x 60 = 1010 against 1000.
  // Answering it is followed by the delete.
  answerQuotaMessage("Valor Utilizado Excede el Cupo 1000 Atencion Valor Autorizado 1010");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001"}));
  // 1000 - 950 = 50, the balance without the deleted item. The text is waited for instead of read
  // at once.
  EXPECT_TRUE(user_.waitText("?LOC:SALDOU", "50.00"));
  EXPECT_EQ(user_.text("?PAF:VLRCUPO"), "1,000.00");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");
  // Still 95 and not 96: the total is written after the item is gone.
  EXPECT_DOUBLE_EQ(requested("P1"), 95);
  // A quota above 0 makes the item form ask for prices while the window
  // stays open.
  EXPECT_EQ(requests::PrecioRequeridoFlag, 1);
  closeBrowse();
}

TEST_P(BrwPAFTest, AnItemChangedOverTheQuotaIsDeleted) {
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  // 101 x 10 = 1010 goes over the quota. The old quantity of 95 is not put back; the whole item is
  // deleted, which leaves an empty list and a total of 0.
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "101"));
  ASSERT_TRUE(user_.press("?OK"));
  answerQuotaMessage("Valor Utilizado Excede el Cupo 1000 Atencion Valor Autorizado 1010");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_TRUE(user_.rows("?Browse:2").empty());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "0");
  EXPECT_DOUBLE_EQ(requested("P1"), 0);
  closeBrowse();
}

TEST_P(BrwPAFTest, DeletingWhileStillOverTheQuotaDeletesNothingMore) {
  // The three items come to 950 + 60 + 10 = 1020. Without the last one 1010 remain, still over
  // 1000, so the message appears although the step was a delete.
  item("P1", "0002", 6, 10);
  item("P1", "0003", 1, 10);
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 3));
  ASSERT_TRUE(user_.press("?Delete:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  ASSERT_TRUE(user_.press("?OK"));
  const auto question = user_.waitMessage();
  ASSERT_TRUE(question);
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  answerQuotaMessage("Valor Utilizado Excede el Cupo 1000 Atencion Valor Autorizado 1010");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // After a delete the quota test only warns. Were it to delete as after an insert, item 0002
  // would be lost as well; the total is 95 + 6 = 101.
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_DOUBLE_EQ(requested("P1"), 101);
  closeBrowse();
}

TEST_P(BrwPAFTest, ARecipientWithoutQuotaKeepsEveryItem) {
  // P1 goes with its items, so that P2 is the only request and stands in row 1.
  exec("DELETE FROM PAFD");
  exec("DELETE FROM PAF");
  request({.key = "P2", .number = "00000002", .recipient = "R2"});
  // 5000 x 10 would exceed the other recipient's quota many times over. R2 has none, so no message
  // comes, the balance shows 0.00 and the new item counts: 5000 + 1.
  item("P2", "0001", 5000, 10);
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  addItem("A002", "1");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  EXPECT_EQ(user_.text("?LOC:SALDOU"), "0.00");
  EXPECT_DOUBLE_EQ(requested("P2"), 5001);
  closeBrowse();
}

TEST_P(BrwPAFTest, TheItemListShowsOnlyUndeliveredItemsWhileTheTotalCountsThemAll) {
  exec("DELETE FROM PAFD");
  request({.key = "P2", .number = "00000002", .delivered = 6, .recipient = "R2", .date = {2025, 3, 19}});
  item("P2", "0001", 4, 10);
  // Item 0002 is fully delivered, 6 of 6, so it is missing from the list and from the 4.00 shown
  // below it.
  item("P2", "0002", 6, 10, 6);
  open();
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001"}));
  EXPECT_EQ(column("?Browse:2", 8), (std::vector<std::string>{"0.00"}));
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "4.00");
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  // Saved without a change, just to make the browse write the total. It becomes 4 + 6 = 10, with
  // the delivered item in it.
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_DOUBLE_EQ(requested("P2"), 10);
  EXPECT_EQ(column("?Browse:1", 5).at(1), "10.00");
  closeBrowse();
}

// The default list: the warehouse's requests not inactivated with
// something left, and at least one item untouched when partly delivered.
TEST_P(BrwPAFTest, TheDefaultListAndTheTwoSearches) {
  // P9 is out by its state 9, PD because 5 of 5 are delivered, PW by its warehouse, and PP because
  // its only item has been partly delivered, so none is untouched. P1, PA and PB remain.
  request({.key = "P9", .number = "00000123", .state = "9", .navigation = "XAB"});
  request({.key = "PD", .number = "00000123", .state = "1", .requested = 5, .delivered = 5, .navigation = "AB-9"});
  request({.key = "PA", .number = "00000200", .state = "1", .navigation = "AB-1"});
  request({.key = "PB", .number = "00000201", .navigation = "ABC"});
  request({.key = "PW", .number = "00000202", .warehouse = "02", .navigation = "AB-2"});
  request({.key = "PP", .number = "00000203", .requested = 5, .delivered = 2, .navigation = "AB-3"});
  item("PP", "0001", 5, 1, 2);
  open();
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000001", "00000200", "00000201"}));

  ASSERT_TRUE(user_.type("?LOC:PEDIDO", "123"));
  // The number typed is filled with zeros to eight digits before the search.
  EXPECT_EQ(user_.text("?LOC:PEDIDO"), "00000123");
  // The search by number does find P9 in state 9, which the default list hides. PD has the same
  // number but nothing left to deliver and stays out.
  EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"XAB"}));

  ASSERT_TRUE(user_.type("?loc:navegacion", "AB"));
  // The search matches the start of the text, so XAB is no hit. AB-9, AB-2 and AB-3 would match
  // but belong to PD, PW and PP.
  EXPECT_EQ(column("?Browse:1", 1), (std::vector<std::string>{"AB-1", "ABC"}));

  ASSERT_TRUE(user_.press("?Refrescar"));
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000001", "00000200", "00000201"}));
  closeBrowse();
}

TEST_P(BrwPAFTest, AHeaderClickSortsTheListWhileTheWindowIsOpen) {
  // The recipient R0 sorts before P1's R1, so ordering by column 4 turns the two rows round.
  request({.key = "P2", .number = "00000002", .recipient = "R0"});
  open();
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000001", "00000002"}));
  ASSERT_TRUE(user_.clickHeader("?Browse:1", 4));
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000002", "00000001"}));
  closeBrowse();
}

TEST_P(BrwPAFTest, AuthorisationSetsTheStateAndTurnsTheNavigationCellYellow) {
  // The apostrophe in the key would end the SQL text early if the browse put it into its UPDATE as
  // it is. State 5 is yellow before any authorisation, so both states have to give the same
  // colour.
  request({.key = "K'2", .number = "00000002", .state = "5", .navigation = "N2"});
  open();
  const ui::CellColours plain{};
  const ui::CellColours yellow{ui::kNoColour, 65535, 0, 65535};
  EXPECT_EQ(user_.colours("?Browse:1", 1, 2), plain);
  EXPECT_EQ(user_.colours("?Browse:1", 2, 2), yellow);
  EXPECT_EQ(user_.colours("?Browse:1", 2, 3), plain);
  for (int row : {1, 2}) {
    ASSERT_TRUE(user_.chooseRow("?Browse:1", row));
    ASSERT_TRUE(user_.press("?Autorizar"));
    EXPECT_EQ(user_.colours("?Browse:1", row, 2), yellow);
  }
  EXPECT_EQ(stored("TRAMITE", "P1"), "1");
  EXPECT_EQ(stored("TRAMITE", "K'2"), "1");
  // The authorisation leaves the total at 95.
  EXPECT_DOUBLE_EQ(requested("P1"), 95);
  closeBrowse();
}

TEST_P(BrwPAFTest, AFailedAuthorisationShowsTheStatementAndKeepsTheState) {
  refuse("PAF", "UPDATE");
  open();
  ASSERT_TRUE(user_.press("?Autorizar"));
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown);
  // The leading blank is part of the statement, so the message has two blanks before UPDATE. The
  // same text, with its blank, has to be on the clipboard.
  const std::string statement = " UPDATE PAF SET TRAMITE = '1' WHERE PAF.CNSPAF = 'P1'";
  EXPECT_NE(shown->text.find("bloqueada"), std::string::npos) << shown->text;
  EXPECT_TRUE(shown->text.ends_with(" " + statement)) << shown->text;
  // This message has neither caption nor icon and is answered with OK, so answerStop(), which
  // expects the stop icon, does not fit here.
  EXPECT_EQ(shown->caption, "");
  EXPECT_EQ(shown->icon, ui::Icon::None);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.clipboard(), statement);
  EXPECT_EQ(stored("TRAMITE", "P1"), "T");
  closeBrowse();
}

TEST_P(BrwPAFTest, AFailedDeleteOfAnItemOverTheQuotaIsShownAndTheItemStays) {
  // Only deletes of items are refused: the insert before and the write of the total after still
  // succeed.
  refuse("PAFD", "DELETE");
  open();
  addItem("A002", "1");
  answerQuotaMessage("Valor Utilizado Excede el Cupo 1000 Atencion Valor Autorizado 1010");
  answerStop("DELETE FROM PAFD WHERE PAFD.CNSPAF = 'P1' AND PAFD.ITEM_P = '0002'");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(column("?Browse:2", 1), (std::vector<std::string>{"0001", "0002"}));
  // 95 + 1 = 96: the item that could not be deleted is counted, so the total agrees with the
  // stored rows.
  EXPECT_DOUBLE_EQ(requested("P1"), 96);
  closeBrowse();
}

// Only Q_T_PEDIDA is written: a refused write is shown and another user's
// state of the request stays.
TEST_P(BrwPAFTest, TheTotalIsWrittenAloneAndAFailedWriteIsShown) {
  open();
  // Another user's change, made after the browse read P1 in state T. Writing the whole record back
  // would return the state to T; the check for "1" further down would catch it.
  exec("UPDATE PAF SET TRAMITE = '1' WHERE CNSPAF = 'P1'");
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "90"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_DOUBLE_EQ(requested("P1"), 90);
  EXPECT_EQ(stored("TRAMITE", "P1"), "1");

  // Refused from here on, with the window still open. The item itself is saved with 80, but the
  // total in PAF stays at 90.
  refuse("PAF", "UPDATE");
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "80"));
  ASSERT_TRUE(user_.press("?OK"));
  answerStop("UPDATE PAF SET Q_T_PEDIDA");
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_DOUBLE_EQ(requested("P1"), 90);
  closeBrowse();
}

// "Imprimir" hands the selected request to the support report, which asks
// for its output; with no key held it does nothing.
TEST_P(BrwPAFTest, PrintHandsTheSelectedRequestToTheSupportReport) {
  request({.key = "P2", .number = "00000002", .recipient = "R2"});
  std::string handed;
  user_.start([&handed] {
    requests::BrwPAF();
    // Read after the browse has returned, when GLO::CNSPAF holds the request handed over. The
    // string is captured by reference, so it is looked at only after closeBrowse().
    handed = GLO::CNSPAF.str();
  });
  ASSERT_TRUE(user_.waitWindow(kTitle));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 2));
  ASSERT_TRUE(user_.press("?Imprimir"));
  ASSERT_TRUE(user_.waitWindow("Salida del Reporte"));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  closeBrowse();
  EXPECT_EQ(clip(handed), "P2");
}

TEST_P(BrwPAFTest, WithTheDateSwitchOnlyTodaysRequestsAreListed) {
  // One day before the 20.03.2025 the window shows as its date; P1 and P3 carry the fixture's
  // default date.
  request({.key = "P2", .number = "00000002", .date = {2025, 3, 19}});
  request({.key = "P3", .number = "00000003", .navigation = "AB"});
  setting("PAF:FECHA", "1");
  open();
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"00000001", "00000003"}));
  EXPECT_EQ(user_.text("?LOC:FECHA"), "20.03.2025");
  ASSERT_TRUE(user_.type("?LOC:PEDIDO", "2"));
  // P2 has this number, so the date limit applies to the search too and not just to the default
  // list.
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  closeBrowse();
}

TEST_P(BrwPAFTest, WithoutRightsBytesTheButtonsStayTheListsLoseTheirMenusAndFormsOnlyShow) {
  // Four zeros do not hide any button, unlike {1, 0, 0, 0} in the next test. The limit shows
  // later: the change opens the item form only to view.
  grant({0, 0, 0, 0});
  open();
  for (const char* button : {"?Insert:2", "?Change:2", "?Delete:2", "?Insert:3", "?Change:3", "?Delete:3"}) {
    EXPECT_FALSE(user_.hidden(button)) << button;
  }
  EXPECT_TRUE(user_.menu("?Browse:1").empty());
  EXPECT_TRUE(user_.menu("?Browse:2").empty());
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  ASSERT_TRUE(user_.press("?Change:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  EXPECT_EQ(user_.status(), "View Record");
  ASSERT_TRUE(user_.closeWindow());
  ASSERT_TRUE(user_.waitWindow(kTitle));
  // A delete on the request list runs nothing.
  ASSERT_TRUE(user_.press("?Delete:2"));
  EXPECT_EQ(user_.title(), kTitle);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAF"), "1");
  closeBrowse();
}

TEST_P(BrwPAFTest, RightsHideTheButtonsTheyDoNotGrant) {
  grant({1, 0, 0, 0});
  open();
  for (const char* button : {"?Insert:2", "?Insert:3"}) EXPECT_FALSE(user_.hidden(button)) << button;
  for (const char* button : {"?Change:2", "?Delete:2", "?Change:3", "?Delete:3"}) {
    EXPECT_TRUE(user_.hidden(button)) << button;
  }
  // The menu is empty even though inserting is granted, so the visible buttons do not decide about
  // it.
  EXPECT_TRUE(user_.menu("?Browse:1").empty());
  closeBrowse();
}

TEST_P(BrwPAFTest, ABrowseOpenedToViewRunsNoForm) {
  open(ui::Request::View);
  // Both inserts are pressed before the title is checked. A form opened by either would be in
  // front and change the title.
  ASSERT_TRUE(user_.press("?Insert:3"));
  ASSERT_TRUE(user_.press("?Insert:2"));
  EXPECT_EQ(user_.title(), kTitle);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");
  closeBrowse();
}

VELT1_ON_BOTH_ENGINES(BrwPAFTest);

}  // namespace
}  // namespace velt1::test
