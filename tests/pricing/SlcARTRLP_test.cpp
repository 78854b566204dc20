// The item price lists through the scripted user on both engines: the
// request item form's member with its list code, the three other members
// with the fixed list of the settings, the real stock of a balance row, and
// the update buttons by request and rights.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "interfaces/qb40.h"
#include "platform/ui/scripted_display.h"
#include "platform/ui/thread_state.h"
#include "pricing/SlcARTRLP.h"
#include "pricing/SlcARTRLP1.h"
#include "pricing/SlcARTRLPCom.h"
#include "pricing/SlcARTRLPV.h"
#include "pricing/article_price_list.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Drives the four price list members with a scripted user over the articles and price lines that
// SetUp stores. A test opens a member with open(), chooses article A001, reads the dependent
// browses back as text and closes the window. Since open() returns while the list is still
// running, the response and the chosen article are filled in only when the member returns, so
// tests read them after finish(). The CNSRLP of each seeded line serves as its name in the
// expected results.
constexpr std::string_view kTitle = "Precios Por  Articulo";
using Strings = std::vector<std::string>;

class SlcARTRLPTest : public SignedOnTest {
 protected:
  // A skip or fatal failure in the base SetUp only leaves that function, so it is tested here
  // before the database is touched.
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A003 lies in another warehouse and must stay out of the items list: with Broca between
    // Arandela and Tornillo, A001 would be the third row and kA001 would be wrong.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, TIPO) VALUES "
         "('EMP1', '01', 'A001', 'Tornillo', 'U'), ('EMP1', '01', 'A002', 'Arandela', 'C'), "
         "('EMP1', '02', 'A003', 'Broca', 'U')");
    exec("INSERT INTO LIP (CNSLIP, LISTA_PRECIOS, DESCRIPCION, TIPO_DEPENDENCIA) VALUES (7, '01', 'Uno', 'VENTA')");
    // The use and the list of each line; the CNSRLP tells them apart.
    exec("INSERT INTO RLP (CNSRLP, CNSLIP, COMPANIA, BODEGA, LISTA_PRECIOS, CODIGO_USO, CODIGO_ITEM, PRECIO) VALUES "
         "(1, 7, 'EMP1', '01', '01', 'Articulo', 'A001', 10), "
         "(2, 0, 'EMP1', '01', '01', 'ARTICULO', 'A001', 11), "
         "(3, 0, 'EMP1', '01', '01', 'articulo', 'A001', 12), "
         "(5, 0, 'EMP1', '01', '01', 'Precio', 'A001', 14), "
         "(6, 0, 'EMP1', '01', '1', 'Articulo', 'A001', 15), "
         "(7, 0, 'EMP1', '01', '01A', 'Articulo', 'A001', 16), "
         "(8, 0, 'EMP1', '01', '', 'Articulo', 'A001', 17)");
    // Written as the system writes a use typed with trailing blanks.
    qb40::RLPRecord& line = qb40::buffers().RLP;
    line = qb40::RLPRecord{};
    line.CNSRLP = 4;
    line.COMPANIA = "EMP1";
    line.BODEGA = "01";
    line.LISTA_PRECIOS = "01";
    line.IDENTIFICADOR = "Articulo   ";
    line.CODIGO_ITEM = "A001";
    line.PRECIO = 13;
    ASSERT_EQ(qb40::managers().RLP.insert(), Level::Benign);
  }

  // Adds a row and removes none, so a test that changes a setting has to delete the old rows
  // first.
  void setting(const std::string& name, const std::string& value) {
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('" + name + "', '', 'Alfanumerica', '" +
         value + "')");
  }

  // The callback captures copies because it outlives this call. The request is set, and the
  // response and article are taken, inside the callback, around the call of the list, so that they
  // belong to the thread state and buffers the list itself uses.
  void open(std::function<void()> list, ui::Request request = ui::Request::Select) {
    user_.start([this, list, request] {
      ui::threadState().GlobalRequest = request;
      list();
      response_ = ui::threadState().GlobalResponse;
      chosen_ = qb40::buffers().ART.ARTICULO.str();
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // A column of the price lines shown for the highlighted item, in list
  // order; `sorted` for the set of them.
  Strings lines(std::size_t column, bool sorted = true) {
    // The column counts from zero. Sorting is by text, which agrees with number order here only
    // because the compared CNSRLP values have one digit.
    Strings out;
    for (const auto& row : user_.rows("?Browse:2")) out.push_back(trim(row.at(column)));
    if (sorted) std::sort(out.begin(), out.end());
    return out;
  }

  // Whether an open window of the list has a control of that name.
  bool hasControl(std::string_view name) {
    // Windows no longer open are passed over, so a list shown earlier in the same test cannot
    // answer for the present one.
    bool found = false;
    static_cast<ui::ScriptedDisplay&>(user_.display()).inspect([&](const ui::ScriptState& s) {
      for (const auto& [id, window] : s.windows) {
        if (!window.open || trim(window.view.title) != kTitle) continue;
        for (const auto& control : window.view.controls) found = found || control.name == name;
      }
    });
    return found;
  }

  // Written from within the user's callback and read by the test body.
  std::atomic<ui::Response> response_{ui::Response::None};
  std::string chosen_;
};

// The items list: Tornillo is the second row by description.
constexpr int kA001 = 2;

TEST_P(SlcARTRLPTest, TheFormsMemberTakesAnyCaseOfTheUseAndTheListCodeGiven) {
  struct Case {
    const char* code;
    Strings shown;
  };
  const Case cases[] = {
      {"", {"1", "2", "3", "4", "6", "7", "8"}},
      {"   ", {"1", "2", "3", "4", "6", "7", "8"}},
      {"01", {"1", "2", "3", "4"}},
      {"01  ", {"1", "2", "3", "4"}},
      {"1", {"6"}},
  };
  for (const Case& c : cases) {
    // The code is copied into the callback as a string, which keeps it alive while the list runs.
    open([code = std::string(c.code)] { pricing::SlcARTRLP1(code); });
    ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
    EXPECT_EQ(lines(4), c.shown) << "'" << c.code << "'";
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(SlcARTRLPTest, TheExportedFormsMemberShowsEveryListAndReadsNoFixedList) {
  setting("PAF:TIPOLISTA", "F");
  setting("PAF:LISTA", "01");
  open([] { pricing::SlcARTRLP1(); });
  // The order of these headers fixes the column numbers used below: 3 for TIPO PED, 4 for CNSRLP,
  // 8 for the company and 9 for the warehouse.
  EXPECT_EQ(user_.headers("?Browse:2"), (Strings{"Lista", "Precio", "Moneda", "TIPO PED", "CNSRLP", "CNSLIP",
                                                 "CodigoUso", "Codigo Item", "compania", "Bodega"}));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
  EXPECT_EQ(lines(4), (Strings{"1", "2", "3", "4", "6", "7", "8"}));
  // The header of the line (the first one listed with the use so written),
  // or blank without one; the line's company and warehouse.
  const Strings numbers = lines(4, false);
  const auto first = std::find(numbers.begin(), numbers.end(), "1") - numbers.begin();
  EXPECT_EQ(lines(3, false).at(static_cast<std::size_t>(first)), "V");
  EXPECT_EQ(lines(3, false).front(), "");
  // The cell shows just the first two characters of EMP1.
  EXPECT_EQ(lines(8, false).front(), "EM");
  EXPECT_EQ(lines(9, false).front(), "01");
  ASSERT_TRUE(user_.press("?Select:2"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosen_, "A001");
}

TEST_P(SlcARTRLPTest, TheOtherMembersTakeTheUseInItsCaseAndTheFixedList) {
  struct Case {
    const char* mode;
    const char* list;
    Strings shown;
  };
  const Case cases[] = {
      {"", "01", {"1", "4", "6", "7", "8"}},
      {"f", "01", {"1", "4"}},
      {"F", "01", {"1", "4"}},
      {"F   x", "01", {"1", "4"}},
      {" F", "01", {"1", "4", "6", "7", "8"}},
      {"Fija", "01", {"1", "4", "6", "7", "8"}},
      {"F", "", {"8"}},
  };
  for (const Case& c : cases) {
    // Without this the settings of the previous case would still be stored beside the new ones.
    exec("DELETE FROM VSV");
    setting("PAF:TIPOLISTA", c.mode);
    setting("PAF:LISTA", c.list);
    for (auto* member : {&pricing::SlcARTRLP, &pricing::SlcARTRLPCom, &pricing::SlcARTRLPV}) {
      open(member);
      ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
      // The members place CNSRLP in different columns, 7 in SlcARTRLPV and 9 in the other two.
      const std::size_t cnsrlp = member == &pricing::SlcARTRLPCom ? 9 : member == &pricing::SlcARTRLP ? 9 : 7;
      EXPECT_EQ(lines(cnsrlp), c.shown) << "'" << c.mode << "' '" << c.list << "'";
      ASSERT_TRUE(user_.press("?Close"));
      ASSERT_TRUE(user_.finish());
    }
  }
}

TEST_P(SlcARTRLPTest, TheRealStockIsTruncatedTowardZero) {
  // The second month tells the two lists apart. The form's member shows 0 for 0 and -0.9, where
  // rounding down would give -1; SlcARTRLP shows -3 for -3.4 and -0.5, which add up to -3.9.
  exec("INSERT INTO SAI (COMPANIA, BODEGA, ARTICULO, ANO, MES, Q_INICIAL, EXIST, Q_INICIALR, EXIST_R) VALUES "
       "('EMP1', '01', 'A001', '2024', '01', 10.7, -0.5, 10.7, -0.2), "
       "('EMP1', '01', 'A001', '2024', '02', -3.4, -0.5, 0, -0.9)");
  open([] { pricing::SlcARTRLP1(); });
  ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
  Strings real;
  for (const auto& row : user_.rows("?Browse:3")) real.push_back(trim(row.at(4)));
  EXPECT_EQ(real, (Strings{"10", "0"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());

  open(&pricing::SlcARTRLP);
  EXPECT_EQ(user_.headers("?Browse:3"), (Strings{"Año", "Mes", "Cant. Inicial", "Cant.Periodo", "Exist. Real",
                                                 "Costo_Inicial", "Costo Período"}));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
  real.clear();
  for (const auto& row : user_.rows("?Browse:3")) real.push_back(trim(row.at(4)));
  EXPECT_EQ(real, (Strings{"10", "-3"}));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());

  // Checks the rule without a window: the fraction is dropped on both sides of zero, so -2.9 gives
  // -2 and not -3.
  EXPECT_EQ(pricing::wholeStock(2.9, 0), 2);
  EXPECT_EQ(pricing::wholeStock(-2.9, 0), -2);
}

TEST_P(SlcARTRLPTest, OpenedToViewNothingIsChosenNorUpdated) {
  // The plus turns the lambda into a plain function pointer, so both entries have one type. The
  // lambda is there because SlcARTRLP1 can also be called with a list code.
  for (auto* member : {+[] { pricing::SlcARTRLP1(); }, &pricing::SlcARTRLPV}) {
    open(member, ui::Request::View);
    EXPECT_TRUE(user_.hidden("?Select:2"));
    ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
    // The press itself succeeds but opens no form, which the unchanged title shows.
    ASSERT_TRUE(user_.press("?Insert"));
    EXPECT_EQ(user_.title(), kTitle);
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
  }
}

TEST_P(SlcARTRLPTest, TheUpdateButtonsOpenThePriceLineForm) {
  open([] { pricing::SlcARTRLP1(); });
  ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
  ASSERT_TRUE(user_.press("?Insert"));
  ASSERT_TRUE(user_.waitWindow("Actualiza Listas de Precios"));
  EXPECT_EQ(user_.status(), "Creando Lista de Precios");
  EXPECT_EQ(user_.text("?RLP:CODIGO_ITEM"), "A001");
  ASSERT_TRUE(user_.type("?RLP:PRECIO", "21"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitClosed());
  // The seven lines listed for A001 at the start and the new one.
  EXPECT_EQ(lines(4).size(), 8U);
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  // Seeded prices run from 10 to 17, so 21 finds just the new line. Its company, warehouse and use
  // were not typed in the form; the use must be written exactly as Articulo, or the members that
  // heed case would not list it.
  EXPECT_EQ(scalar("SELECT COMPANIA || '|' || BODEGA || '|' || CODIGO_USO FROM RLP WHERE PRECIO = 21"),
            "EMP1|01|Articulo");
}

TEST_P(SlcARTRLPTest, WithoutRightsThePriceLineFormOpensToView) {
  // All four rights are zero. The button stays visible and still opens the form, unlike in a list
  // opened with the View request, but the form comes up for viewing.
  ASSERT_TRUE(nuv40::grantRights(nuv40::Holder::User, "ana", "*", {0, 0, 0, 0}).ok());
  open(&pricing::SlcARTRLPV);
  EXPECT_FALSE(user_.hidden("?Change"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", kA001));
  ASSERT_TRUE(user_.press("?Change"));
  ASSERT_TRUE(user_.waitWindow("Actualiza Listas de Precios"));
  EXPECT_EQ(user_.status(), "View Record");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.waitClosed());
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
}

TEST_P(SlcARTRLPTest, TheShowingMembersHaveNoUpdateButtons) {
  for (auto* member : {&pricing::SlcARTRLP, &pricing::SlcARTRLPCom}) {
    open(member);
    for (const char* button : {"?Insert", "?Change", "?Delete"}) EXPECT_FALSE(hasControl(button)) << button;
    // Also proves that hasControl() finds the window, so that the false answers above mean absent
    // buttons.
    EXPECT_TRUE(hasControl("?Select:2"));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

}  // namespace

// Parameterised tests run only when instantiated, which this does for the whole fixture.
VELT1_ON_BOTH_ENGINES(SlcARTRLPTest);

}  // namespace velt1::test
