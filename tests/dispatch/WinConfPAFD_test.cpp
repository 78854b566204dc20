// The exit confirmation through the scripted user on both engines: the
// period test, the warehouse, transaction and article checks, the value
// totalled into GLO:TOTAL, and the posting group handed to the poster.
#include "dispatch/WinConfPAFD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/FNMOVPAF.h"
#include "dispatch/dispatch_globals.h"
#include "dispatch/item_form_fixture.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "requests/request_globals.h"

namespace velt1::test {
namespace {

// Each test waits for this caption before it reads a control, so it has to match the window's
// title exactly.
constexpr std::string_view kTitle = "Confirmar Salida";

// What the poster saw at the moment it was called. The group arrives by reference and is copied
// here, and the two globals are read during the call, because a later window may change them.
struct Posted {
  dispatch::RequestPostingGroup group;
  std::string cnspaf;
  double total = 0;
};

// Seeds one request, P1, with three items, and puts a recording poster in place of a real one, so
// the tests see what would be posted without any posting taking place.
class WinConfPAFDTest : public ItemFormTest {
 protected:
  void SetUp() override {
    ItemFormTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
    // tested here before the database is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    // The lambda keeps a pointer to this fixture, which is why TearDown takes the poster out
    // again.
    dispatch::setPoster([this](dispatch::RequestPostingGroup& group) {
      std::lock_guard lock(mutex_);
      posted_.push_back({group, GLO::CNSPAF.str(), GLO::TOTAL.get()});
      return dispatch::PostingResult::Posted;
    });
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Bodega Central'), "
         "('EMP1', '02', 'Bodega Norte')");
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION) VALUES ('EMP1', 'SD', 'Salida por despacho')");
    // Article A exists in both warehouses under different descriptions, so a test can tell which
    // warehouse was read. B has an empty tax rate and must count without tax.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, IVA) VALUES "
         "('EMP1', '01', 'A', 'Ron Viejo', 'UND', '16'), ('EMP1', '01', 'B', 'Aguardiente', 'UND', ''), "
         "('EMP1', '01', 'C', 'Vino', 'UND', '16'), ('EMP1', '02', 'A', 'Ron de la 02', 'UND', '16')");
    // Requested and to-deliver quantities differ on purpose: totalling the requested 5, 1 and 3
    // would give 58 + 5 + 348 = 411 instead of 28.20.
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_P, PRECIO, UNDCIAL) VALUES "
         "('P1', '0001', 'A', 5, 2, 10, 'UND'), ('P1', '0002', 'B', 1, 1, 5, 'UND'), "
         "('P1', '0003', 'C', 3, 0, 100, 'UND')");
  }
  void TearDown() override {
    dispatch::setPoster({});
    ItemFormTest::TearDown();
  }

  // The strings are captured by value, so the callable does not depend on this function's
  // parameters. The transaction is set before the window function runs, since the window checks it
  // on opening.
  void openWindow(std::string year = "2024", std::string month = "03", std::string transaction = "SD") {
    open(ui::Request::None, [year, month, transaction] {
      GLO::TRANS_F = transaction;
      dispatch::WinConfPAFD(year, month);
    });
  }
  // Returns a copy made under the lock, so a test can go through it without holding the mutex.
  std::vector<Posted> posted() {
    std::lock_guard lock(mutex_);
    return posted_;
  }

  std::mutex mutex_;
  std::vector<Posted> posted_;
};

TEST_P(WinConfPAFDTest, WithoutAPeriodTheWindowEndsAtOnce) {
  // A year of four blanks has to count as missing, just like an empty one.
  for (const auto& [year, month] :
       std::vector<std::pair<std::string, std::string>>{{"", "03"}, {"2024", ""}, {"    ", "03"}}) {
    SCOPED_TRACE(year + "/" + month);
    openWindow(year, month);
    EXPECT_EQ(nextMessage(), "Defina el Periodo de Inventarios|Periodo de Inventarios");
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
  }
  EXPECT_TRUE(posted().empty());
}

TEST_P(WinConfPAFDTest, WhatIsMissingIsNamedAndTheRequestCannotBeConfirmed) {
  struct Case {
    const char* name;
    std::string setup;
    std::string transaction;
    std::string control, text;
  };
  // Nothing puts deleted rows back, so the cases build on each other: the article case also runs
  // without warehouses. The control's text tells which check answered.
  const std::vector<Case> cases{
      {"transaction", "", "XX", "?TRA:DESCRIPCION", "Transaccion No Encontrada"},
      {"warehouse", "DELETE FROM BDG", "SD", "?BDG:DESCRIPCION", "Bodega No Encontrada"},
      {"article", "DELETE FROM ART WHERE ARTICULO = 'A'", "SD", "?ART:DESCRIPCION", "Articulo No Encontrada"},
  };
  // With every row present the button is on, which shows that the later refusals come from what
  // each case changes.
  openWindow();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_FALSE(user_.disabled("?OK"));
  EXPECT_EQ(user_.text("?BDG:DESCRIPCION"), "Bodega Central");
  EXPECT_EQ(user_.text("?TRA:DESCRIPCION"), "Salida por despacho");
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron Viejo");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.setup.empty()) exec(c.setup);
    openWindow("2024", "03", c.transaction);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    EXPECT_EQ(user_.text(c.control), c.text);
    EXPECT_TRUE(user_.disabled("?OK"));
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
  }
  EXPECT_TRUE(posted().empty());
}

TEST_P(WinConfPAFDTest, TheTotalIsThisRequestsValueToDeliverWithTax) {
  // A leftover value that must not survive: adding to it would give 127.20. The second pass would
  // likewise give 56.40 if the total were not started afresh.
  GLO::TOTAL.set(99);
  for (int window = 1; window <= 2; ++window) {
    SCOPED_TRACE(window);
    openWindow();
    ASSERT_TRUE(user_.waitWindow(kTitle));
    // The item shown is still the one the window was given.
    EXPECT_EQ(user_.text("?PAFD:ITEM_P"), "0001");
    ASSERT_TRUE(user_.press("?Cancel"));
    ASSERT_TRUE(user_.finish());
    // 2 x (10 + 16 %) + 1 x 5 without tax; item C has nothing to deliver.
    EXPECT_NEAR(GLO::TOTAL.get(), 28.20, 1e-9);
  }
}

TEST_P(WinConfPAFDTest, AcceptPostsTheRequestWithItsGroupAndCloses) {
  openWindow();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?PAF:PEDIDO"), "S-1");
  EXPECT_EQ(user_.text("?PAF:F_PEDIDO"), "15.03.2024");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  const std::vector<Posted> runs = posted();
  // Has to be an ASSERT, because the lines below read runs[0].
  ASSERT_EQ(runs.size(), 1U);
  const dispatch::RequestPostingGroup& g = runs[0].group;
  EXPECT_EQ(g.ANO.str() + "|" + g.MES.str() + "|" + g.LOTE.str() + "|" + g.PROGRAMA.str(),
            "2024|03|SOLSALIDA|Velt1:WinPAFD");
  EXPECT_EQ(g.TIPO, dispatch::kDispatch);
  EXPECT_EQ(g.F_TRANS, makeDate(2024, 3, 15));
  // These two were read inside the poster, so they prove the globals were set before the posting
  // began, not just by the time the window closed.
  EXPECT_EQ(runs[0].cnspaf, "P1");
  EXPECT_NEAR(runs[0].total, 28.20, 1e-9);
  EXPECT_EQ(GLO::TREG.get(), 0);
}

TEST_P(WinConfPAFDTest, AnItemDeliveredFromAnotherWarehouseIsCheckedThere) {
  // Only the first item moves to warehouse 02; the request itself stays in 01.
  exec(std::string("UPDATE PAFD SET BODEGAENTREGA = '02' WHERE ITEM_P = '0001'"));
  openWindow();
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  EXPECT_EQ(user_.text("?BDG:DESCRIPCION"), "Bodega Norte");
  EXPECT_EQ(user_.text("?ART:DESCRIPCION"), "Ron de la 02");
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  // Looking up the item's own warehouse must not leave the global changed after the window closes.
  EXPECT_EQ(GLO::BODEGA.get().str(), "01");
  EXPECT_TRUE(posted().empty());
}

VELT1_ON_BOTH_ENGINES(WinConfPAFDTest);

}  // namespace
}  // namespace velt1::test
