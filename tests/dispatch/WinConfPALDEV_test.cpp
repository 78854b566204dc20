// The return confirmation through the scripted user on both engines: the
// value of the goods to return, the return date and the group handed to the
// posting, the physical-count lock of the date's period in every warehouse
// the return books in, and a real return that lowers the delivered
// quantities.
#include "dispatch/WinConfPALDEV.h"

#include <gtest/gtest.h>

#include "dispatch/dispatch_globals.h"
#include "dispatch/return_fixture.h"
#include "requests/request_globals.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Confirmar Devolución";

// returning() seeds a request, open() loads it into the buffers and starts the window, and
// confirm() drives that window to its end.
class WinConfPALDEVTest : public ReturnTest {
 protected:
  // The request with its first item to return in the buffers.
  void open(const std::string& cnspaf) {
    user_.start([cnspaf] {
      qb40::Buffers& b = qb40::buffers();
      // Starting from an empty record keeps fields of an earlier request out of the buffer; only
      // the key is set before the fetch.
      b.PAF = qb40::PAFRecord{};
      b.PAF.CNSPAF = cnspaf;
      qb40::managers().PAF.tryFetch("PAFLLAVE0");
      b.PAFD = qb40::PAFDRecord{};
      db::TableManager& items = qb40::managers().PAFD;
      // Picks the lowest-numbered item that has something to return; next() then brings that row
      // into the buffer.
      items.sql("SELECT * FROM PAFD WHERE PAFD.CNSPAF = '" + cnspaf + "' AND PAFD.Q_P_APROB_D > 0 ORDER BY ITEM_P");
      items.next();
      GLO::TRANS_F = "01";
      dispatch::ReturnMode = 1;
      // The period passed here, April 2025, differs from the dates the tests type, so a group or
      // lock that used it instead of the date would show.
      dispatch::WinConfPALDEV("2025", "04");
    });
  }
  // Opens, types the date, presses "Aceptar" and waits for the window to
  // close; the message shown when one is `expected`.
  std::optional<ui::SeenMessage> confirm(const std::string& cnspaf, const std::string& date, bool expected) {
    open(cnspaf);
    if (!user_.waitWindow(kTitle)) return std::nullopt;
    EXPECT_TRUE(user_.type("?LOC:FECHA_DEV", date));
    // The button is on even when the date is empty: a missing date is refused on pressing, not by
    // disabling the button.
    EXPECT_FALSE(user_.disabled("?Button2"));
    EXPECT_TRUE(user_.press("?Button2"));
    std::optional<ui::SeenMessage> shown;
    if (expected) {
      shown = user_.waitMessage();
      if (shown) user_.answer(ui::kButtonOk);
    }
    EXPECT_TRUE(user_.finish());
    return shown;
  }
  // The delivered quantity also serves as the requested one. The UPDATE reaches every item the
  // request has at that moment, so further items must be added after this call to keep their own
  // price and quantity to return.
  void returning(const std::string& cnspaf, double delivered, double toReturn, double price = 10,
                 const std::string& bodega = "") {
    request(cnspaf, delivered, delivered, "2");
    item(cnspaf, {.itemP = "   1", .article = "A", .solicita = delivered, .bodega = bodega, .aprobT = delivered});
    exec(fmt::format("UPDATE PAFD SET Q_P_APROB_D = {}, PRECIO = {} WHERE CNSPAF = '{}'", toReturn, price, cnspaf));
  }
};

TEST_P(WinConfPALDEVTest, TheTotalCountsTheGoodsToReturnOfItsOwnRequestWithTax) {
  article("A");
  article("B");
  exec("UPDATE ART SET IVA = '16' WHERE ARTICULO = 'A'");
  returning("R1", 5, 3);
  item("R1", {.itemP = "   2", .article = "B", .solicita = 4, .aprobT = 4});
  // Filters by item number alone, which is enough because R2 has not been seeded yet and R1 has
  // only one item 2.
  exec("UPDATE PAFD SET PRECIO = 7 WHERE ITEM_P = '   2'");
  returning("R2", 2, 2, 5);
  struct Case {
    std::string cnspaf;
    double total;
  };
  // R1 is 3 x 10 plus 16 % = 34.8; its item B, delivered but with nothing to return, adds nothing.
  // R2 is 2 x 5 plus 16 % = 11.6. Both requests are in the table together, so a total over all of
  // PAFD would give 46.4.
  for (const Case& c : std::vector<Case>{{"R1", 34.8}, {"R2", 11.6}}) {
    SCOPED_TRACE(c.cnspaf);
    open(c.cnspaf);
    ASSERT_TRUE(user_.waitWindow(kTitle));
    EXPECT_NEAR(GLO::TOTAL.get(), c.total, 1e-9);
    EXPECT_FALSE(user_.disabled("?Button2"));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
}

TEST_P(WinConfPALDEVTest, TheDateMakesTheGroupAndAMissingOneStopsThePosting) {
  article("A");
  returning("R1", 8, 2);
  standInPoster();
  const auto none = confirm("R1", "", true);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->text, "Defina la Fecha de Devolución");
  EXPECT_EQ(none->caption, "Fecha de Devolución");
  EXPECT_TRUE(groups_.empty());

  // The refused attempt posted nothing, so the same request can be confirmed again, this time with
  // a date.
  confirm("R1", "17/05/2025", false);
  ASSERT_EQ(groups_.size(), 1U);
  const dispatch::RequestPostingGroup& group = groups_.front();
  EXPECT_EQ(group.ANO.str(), "2025");
  // May comes from the typed date; the window was opened for April.
  EXPECT_EQ(group.MES.str(), "05");
  EXPECT_EQ(group.TIPO, dispatch::kReturn);
  EXPECT_EQ(group.F_TRANS, makeDate(2025, 5, 17));
  EXPECT_EQ(clip(group.LOTE.str()), "SOLDEVOLUCION");
  EXPECT_EQ(clip(group.PROGRAMA.str()), "Velt1:WinConPAFDEV");
}

TEST_P(WinConfPALDEVTest, ACountInTheDatesPeriodInAWarehouseOfTheReturnPostsNothing) {
  article("A");
  // The article must exist in warehouse 02 as well for the case that delivers from there.
  article("A", 0, 1, "02");
  struct Case {
    const char* name;
    std::string bodega;  // the item's delivering warehouse
    std::string countAt;  // warehouse and period of the count row
    bool locked;
  };
  // countAt is two characters of warehouse followed by year and month: "02202505" is warehouse 02,
  // May 2025. The second and fourth cases have the same count row and differ only in the item's
  // delivering warehouse, which decides whether that count locks the return.
  const std::vector<Case> cases{
      {"own warehouse, the date's period", "", "01202505", true},
      {"the delivering warehouse", "02", "02202505", true},
      {"the browse's period only", "", "01202504", false},
      {"another warehouse", "", "02202505", false},
  };
  standInPoster();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses request R1 again, so the count rows, the request and its items of the case
    // before have to go first.
    exec("DELETE FROM MVF");
    exec("DELETE FROM PAF");
    exec("DELETE FROM PAFD");
    groups_.clear();
    returning("R1", 8, 2, 10, c.bodega);
    count(c.countAt.substr(2), c.countAt.substr(0, 2));
    const auto shown = confirm("R1", "17/05/2025", c.locked);
    if (c.locked) {
      ASSERT_TRUE(shown.has_value());
      // The message names the period of the typed date, not the one the window was opened with.
      EXPECT_EQ(shown->text, "Para el periodo 202505 hay inventario fisico cargado, no es posible procesar Devoluciones");
      EXPECT_EQ(shown->caption, "Revise");
      EXPECT_TRUE(groups_.empty());
    } else {
      EXPECT_EQ(groups_.size(), 1U);
    }
  }
}

TEST_P(WinConfPALDEVTest, AReturnLowersTheDeliveredQuantities) {
  article("A");
  // The receipt lies in March 2024, the same period as the return date typed below.
  receipt("A", "202403", 20);
  request("R1", 10, 8, "2");
  item("R1", {.itemP = "   1", .article = "A", .solicita = 10, .aprobT = 8});
  exec("UPDATE PAFD SET Q_P_APROB_D = 2, PRECIO = 2");
  confirm("R1", "10/03/2024", false);
  // Delivered 8 less returned 2 leaves 6, on the item and on the request alike. The quantity to
  // return drops to 0, so the item no longer qualifies for the filter in open().
  EXPECT_EQ(number("SELECT Q_P_APROB_T FROM PAFD"), "6");
  EXPECT_EQ(number("SELECT Q_P_APROB_D FROM PAFD"), "0");
  EXPECT_EQ(number("SELECT Q_T_APROBADA FROM PAF"), "6");
  EXPECT_EQ(number("SELECT COUNT(*) FROM MVM WHERE LOTE = 'SOLDEVOLUCION' AND PROGRAMA = 'Velt1:WinConPAFDEV'"), "1");
}

VELT1_ON_BOTH_ENGINES(WinConfPALDEVTest);

}  // namespace
}  // namespace velt1::test
