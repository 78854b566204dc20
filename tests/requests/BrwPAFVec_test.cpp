// The vehicle request browse through the scripted user on both engines:
// which requests it lists and how delivered ones stand out, the searches,
// the load and total of the highlighted request, the refused operations,
// the deletion of a taken-over item with its give-back, and a take-over
// stored through the browse.
#include "requests/BrwPAFVec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/list_page.h"
#include "platform/ui/message.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "requests/vehicle_fixture.h"

namespace velt1::test {
namespace {

// Each test stores its requests and items first, then open() starts BrwPAFVec and waits for its
// title, the steps press named controls as a person would, and close() ends the run. Lists and
// texts are read from the open window, stored rows after close(). The database and the GLO globals
// carry the data between test and browse, so rows and settings have to be in place before open().
// DeletionTest reuses the same helpers and adds a fixed pair of requests, one of which took over
// an item of the other.
constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";
constexpr std::string_view kItemForm = "Registro Items de Salidas";
constexpr std::string_view kHeaderForm = "Registro de Solicitudes de Salida ";

class BrwPAFVecTest : public VehicleRequestTest {
 protected:
  // GLO::CANTANTERIOR starts at -1, a value no quantity in these tests has, so a browse that never
  // wrote it can be told from one that stored a quantity.
  void open() {
    user_.start([this] {
      GLO::CANTANTERIOR = -1;
      ui::threadState().GlobalRequest = ui::Request::None;
      requests::BrwPAFVec();
      // Runs once the browse has returned, so previous_ holds its result only after close().
      previous_ = GLO::CANTANTERIOR;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  void close() {
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }

  // The index counts from 0, while chooseRow() and colours() count from 1: the request number is
  // index 2 here and column 3 there. A row too short for the index throws from at() instead of
  // passing unnoticed.
  std::vector<std::string> column(std::string_view list, std::size_t index) {
    std::vector<std::string> values;
    for (const auto& row : user_.rows(list)) values.push_back(row.at(index));
    return values;
  }
  // Counts the windows whose open flag is set, since the display also keeps entries for windows
  // already closed. With nothing else showing the result is 1, the browse itself.
  int openWindows() {
    int open = 0;
    static_cast<ui::ScriptedDisplay&>(user_.display()).inspect([&open](const ui::ScriptState& s) {
      for (const auto& [id, window] : s.windows) open += window.open ? 1 : 0;
    });
    return open;
  }
  // The button did nothing the person could see: no form, no message.
  void expectNothing(std::string_view button) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(user_.press(button));
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(user_.title(), kTitle);
  }
  // The form is left through Cancel, so the check stores nothing and the browse is in front again
  // for the next button.
  void expectForm(std::string_view button, std::string_view form) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(user_.press(button));
    ASSERT_TRUE(user_.waitWindow(form));
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  // Reads the total as stored in the request, not the one on the screen. Comparing it as a number
  // keeps the engines' different ways of writing a decimal out of the test.
  double total(const std::string& key) { return std::stod(header(key, "Q_T_PEDIDA")); }

  double previous_ = 0;
};

TEST_P(BrwPAFVecTest, ListsTheWarehousesRequestsButStateThreeAndSearchesThem) {
  vehicle("VH1", "9500");
  request("KT", "12", "T", "VX");
  request("K1", "120", "1", "VH1");
  request("K4", "130", "4", "VH1");
  request("K2", "140", "2", "VH1");
  request("K9", "212", "9", "VH1");
  request("K3", "125", "3", "VH1");
  request("KW", "121", "1", "VH1", "02");
  open();
  // K3 is missing because of its state 3 and KW because it belongs to warehouse 02. The rest come
  // in order of their numbers, not in the order they were stored.
  EXPECT_EQ(column("?Browse:1", 2), (std::vector<std::string>{"12", "120", "130", "140", "212"}));
  EXPECT_EQ(column("?Browse:1", 9).at(1), "9500");

  // Row 4 is request 140 in state 2. Its columns 2 and 3 are coloured and column 1 is not, while
  // row 2, request 120 in state 1, keeps the default colours.
  const ui::CellColours yellow{.background = ui::rgb(255, 255, 0), .selectedBackground = ui::rgb(255, 0, 0)};
  EXPECT_EQ(user_.colours("?Browse:1", 4, 2), yellow);
  EXPECT_EQ(user_.colours("?Browse:1", 4, 3), yellow);
  EXPECT_EQ(user_.colours("?Browse:1", 4, 1), ui::CellColours{});
  EXPECT_EQ(user_.colours("?Browse:1", 2, 2), ui::CellColours{});

  struct Search {
    const char* entry;
    const char* text;
    const char* button;
    std::vector<std::string> listed;
  };
  // A search matches the start of the value: "12" finds 12 and 120 but not 212, and 121 and 125
  // stay out by warehouse and state. In "1%" the percent sign counts as a plain character; as a
  // wildcard it would list 12, 120, 130 and 140.
  const std::vector<Search> searches{
      {"?LOC:PEDIDO", "12", "?Button13", {"12", "120"}},
      {"?loc:navegacion", "VX", "?Button10", {"12"}},
      {"?LOC:PEDIDO", "1%", "?Button13", {}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.text);
    ASSERT_TRUE(user_.type(s.entry, s.text));
    ASSERT_TRUE(user_.press(s.button));
    EXPECT_EQ(column("?Browse:1", 2), s.listed);
  }
  // The entry still holds "1%", yet this button brings all five requests back.
  ASSERT_TRUE(user_.press("?Button11"));
  EXPECT_EQ(column("?Browse:1", 2).size(), 5U);
  close();
}

TEST_P(BrwPAFVecTest, TheItemListShowsTheLoadWithoutPendingItemsAndTheTotalWithThem) {
  vehicle("VH1", "9500");
  request("K1", "1", "1", "VH1");
  struct Item {
    const char* article;
    double weight;
    const char* state;
    double quantity;
  };
  int number = 0;
  // The load is 2 x 100 + 1 x 50 + 1 x 10 = 260, without the 5000 of A1000 in state 2. The total
  // is 2 + 1 + 1 + 5 = 9, with A1000 in it. A1 in state 4 is in neither figure nor in the list.
  for (const Item& i : {Item{"A100", 100, "1", 2}, Item{"A50", 50, "3", 1}, Item{"A10", 10, "5", 1},
                        Item{"A1000", 1000, "2", 5}, Item{"A1", 1, "4", 7}}) {
    article(i.article, i.weight);
    item("K1", ++number, i.article, i.state, i.quantity);
  }
  open();
  // Articles sort as text, so A1000 comes before A50. The states expected below follow this order,
  // not the item numbers.
  EXPECT_EQ(column("?Browse:2", 2), (std::vector<std::string>{"A10", "A100", "A1000", "A50"}));
  EXPECT_EQ(column("?Browse:2", 6),
            (std::vector<std::string>{"DESPACHADO", "POR DESPACHAR", "PENDIENTE", "ESTABA PENDIENTE"}));
  EXPECT_EQ(column("?Browse:2", 3).at(3), "Articulo A50");
  EXPECT_EQ(user_.text("?GLO:TONELAGE"), "260.000");
  EXPECT_EQ(user_.text("?LOC:TOTAL"), "9.00");
  EXPECT_EQ(user_.text("?WAD:CAMPO_8"), "9,500.000");
  close();
}

TEST_P(BrwPAFVecTest, TheAverageWeightSettingDropsTheStateColumn) {
  struct Case {
    const char* setting;
    std::size_t columns;
  };
  for (const Case& c : {Case{"0", 7}, Case{"1", 6}}) {
    SCOPED_TRACE(c.setting);
    // The setting is deleted before it is stored, so the second case replaces the value of the
    // first instead of adding another row.
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'PAF:P_PROMEDIO'");
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('PAF:P_PROMEDIO', "
         "'Habilitar Peso Promedio', 'Numerica', '" + std::string(c.setting) + "')");
    open();
    const auto headers = user_.headers("?Browse:2");
    EXPECT_EQ(headers.size(), c.columns);
    EXPECT_EQ(headers.back(), c.columns == 7 ? "Estado" : "Peso Promedio");
    close();
  }
}

TEST_P(BrwPAFVecTest, AnItemInsertIsRefusedOnceTheLoadReachedTheVehiclesMaximum) {
  struct Case {
    const char* name;
    const char* maximum;  // null: no vehicle record
    double quantity;      // of 100 kg; 0: no item at all
    bool opens;
  };
  // The insert is refused as soon as the load equals the maximum: 95 x 100 is 9500. Without a
  // vehicle record a load of 100 is already too much, yet an empty request still opens the form,
  // so a bare "load >= maximum" with 0 for the missing maximum would get the last case wrong.
  const std::vector<Case> cases{
      {"reached", "9500", 95, false},
      {"below", "9600", 95, true},
      {"large", "150000", 1200, true},
      {"no vehicle", nullptr, 1, false},
      {"no vehicle, no items", nullptr, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same keys again, so all four tables are emptied first.
    for (const char* table : {"PAF", "PAFD", "WAD", "ART"}) exec(std::string("DELETE FROM ") + table);
    if (c.maximum != nullptr) vehicle("VH1", c.maximum);
    request("K1", "1", "1", "VH1");
    article("A100", 100);
    if (c.quantity > 0) item("K1", 1, "A100", "1", c.quantity);
    open();
    if (c.opens) expectForm("?Insert:3", kItemForm);
    else expectNothing("?Insert:3");
    close();
  }
}

TEST_P(BrwPAFVecTest, ATakenOverItemIsNotChangedAndAChangeKeepsTheQuantityBefore) {
  vehicle("VH1", "9500");
  request("K1", "1", "1", "VH1");
  request("K2", "2", "4", "VH1");
  item("K2", 1, "A50", "4", 0);
  item("K1", 1, "A100", "1", 2);
  takenItem("K1", 2, "A50", 4, "K2", 1);
  open();
  // Rows are ordered by article: A100 is row 1 and A50, taken over from K2, is row 2.
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 2));
  expectNothing("?Change:3");
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  expectForm("?Change:3", kItemForm);
  close();
  // The 2 is the quantity of A100 before its change. It is neither the -1 set by open() nor the 4
  // of the refused item.
  EXPECT_DOUBLE_EQ(previous_, 2);
}

TEST_P(BrwPAFVecTest, ADeliveredRequestTakesOnlyANewHeader) {
  for (const char* state : {"2", "5"}) {
    SCOPED_TRACE(state);
    for (const char* table : {"PAF", "PAFD"}) exec(std::string("DELETE FROM ") + table);
    request("K1", "1", state, "VH1");
    item("K1", 1, "A100", "1", 2);
    open();
    // Three of these buttons act on the items and two on the request itself; in states 2 and 5 all
    // of them do nothing. The count at the end proves that ?Delete:3 removed no item.
    for (const char* button : {"?Insert:3", "?Change:3", "?Delete:3", "?Change", "?Delete"}) expectNothing(button);
    expectForm("?Insert", kHeaderForm);
    close();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "1");
  }
}

// Tests for deleting a taken-over item, where two requests have to change together or not at all.
class DeletionTest : public BrwPAFVecTest {
 protected:
  // K1 took over the whole of item 1 of K2 (now 0 in "4"); K2 still has
  // an item of 5 to dispatch.
  void SetUp() override {
    BrwPAFVecTest::SetUp();
    // A skip or a fatal failure in the base SetUp() only leaves that function, so it has to be
    // asked for here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    vehicle("VH1", "9500");
    request("K1", "1", "1", "VH1");
    request("K2", "2", "4", "VH1");
    item("K2", 1, "A50", "4", 0);
    item("K2", 2, "A60", "1", 5);
    item("K1", 1, "A100", "1", 2);
    takenItem("K1", 2, "A50", 4, "K2", 1);
    // No sum of the items gives 99. A total that was worked out again is therefore seen at once,
    // and so is one that was left alone.
    exec("UPDATE PAF SET Q_T_PEDIDA = 99");
  }

  // Stops after the Yes, because what follows differs: the list again, or the message of a failed
  // give-back. A failed ASSERT leaves only this helper, not the calling test.
  void deleteTakenItem() {
    open();
    ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
    ASSERT_TRUE(user_.chooseRow("?Browse:2", 2));
    ASSERT_TRUE(user_.press("?Delete:3"));
    const auto question = user_.waitMessage();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "¿Desea borrar este registro?");
    EXPECT_EQ(question->caption, "Confirmar borrado");
    ASSERT_TRUE(user_.answer(ui::kButtonYes));
  }

  // A trigger that makes every change of an item fail.
  void breakItemUpdates() {
    // The give-back is an UPDATE of K2's item, so it fails while the DELETE of K1's item is still
    // allowed.
    refuseWrites("no_update", "UPDATE", "PAFD", {}, "sin cambios");
  }
};

TEST_P(DeletionTest, DeletingATakenItemGivesItsQuantityBack) {
  deleteTakenItem();
  EXPECT_EQ(column("?Browse:2", 2), (std::vector<std::string>{"A100"}));
  close();
  EXPECT_EQ(stored("K1", 2, "ESTADO"), "(sin filas)");
  // Item 1 of K2 goes from 0 in state 4 back to 4 in state 2.
  EXPECT_DOUBLE_EQ(std::stod(stored("K2", 1, "Q_P_SOLICITA")), 4);
  EXPECT_EQ(stored("K2", 1, "ESTADO"), "2");
  EXPECT_DOUBLE_EQ(total("K1"), 2);
  // K2's total is the 5 of its item 2 alone; the 4 given back is not counted in it.
  EXPECT_DOUBLE_EQ(total("K2"), 5);
}

TEST_P(DeletionTest, AFailedGiveBackLeavesEverythingAsItWas) {
  breakItemUpdates();
  deleteTakenItem();
  const auto stop = user_.waitMessage();
  ASSERT_TRUE(stop);
  // rfind with position 0 looks only at the start, so this checks the prefix and leaves the
  // engine's own wording open.
  EXPECT_EQ(stop->text.rfind("ERROR UPDATE CANTIDAD ", 0), 0U) << stop->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  EXPECT_EQ(column("?Browse:2", 2).size(), 2U);
  close();
  EXPECT_EQ(stored("K1", 2, "ESTADO"), "3");
  EXPECT_DOUBLE_EQ(std::stod(stored("K2", 1, "Q_P_SOLICITA")), 0);
  EXPECT_EQ(stored("K2", 1, "ESTADO"), "4");
  // Both totals are still the 99 of SetUp(), so after a failed give-back neither request is
  // totalled again.
  EXPECT_DOUBLE_EQ(total("K1"), 99);
  EXPECT_DOUBLE_EQ(total("K2"), 99);
}

// The pending-item list leaves the origin request in the buffers: the
// browse still marks and totals the request it edits.
TEST_P(BrwPAFVecTest, ATakeOverStoredThroughTheBrowseTotalsTheEditedRequest) {
  vehicle("VH1", "9500");
  article("A50", 50);
  request("K1", "1", "1", "VH1");
  request("K5", "5", "5", "VH1");
  item("K5", 1, "A50", "2", 10);
  open();
  ASSERT_TRUE(user_.press("?Insert:3"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  ASSERT_TRUE(user_.press("?Button6"));
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  // This window has a ?Browse:2 as well. Waiting for its title makes sure that the next row is
  // chosen here and not in the browse behind it.
  ASSERT_TRUE(user_.waitWindow("Articulos Pendientes"));
  ASSERT_TRUE(user_.chooseRow("?Browse:2", 1));
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.waitWindow(kItemForm));
  ASSERT_TRUE(user_.type("?PAFD:Q_P_SOLICITA", "4"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(column("?Browse:2", 6), (std::vector<std::string>{"ESTABA PENDIENTE"}));
  // 4 x 50 = 200 is the load of K1, and K5 keeps 10 - 4 = 6 of its item.
  EXPECT_EQ(user_.text("?GLO:TONELAGE"), "200.000");
  close();
  EXPECT_EQ(header("K5", "TRAMITE"), "5");
  EXPECT_EQ(header("K1", "TRAMITE"), "1");
  EXPECT_DOUBLE_EQ(total("K1"), 4);
  EXPECT_DOUBLE_EQ(std::stod(stored("K5", 1, "Q_P_SOLICITA")), 6);
}

VELT1_ON_BOTH_ENGINES(BrwPAFVecTest);
// A parameterised suite runs only when it is instantiated itself; DeletionTest does not inherit
// that from BrwPAFVecTest.
VELT1_ON_BOTH_ENGINES(DeletionTest);

}  // namespace
}  // namespace velt1::test
