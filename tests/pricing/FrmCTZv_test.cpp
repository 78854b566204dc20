// The quotation header form through the scripted user on both engines: the
// priming of a new header and its number, the client lookup, the refused
// number of persons, an unconfigured series, a change that keeps the key,
// and a delete that takes the items with it.
#include "pricing/FrmCTZv.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/library_globals.h"
#include "platform/ui/thread_state.h"
#include "pricing/quotation_fixture.h"

namespace velt1::test {
namespace {

// Exercises the header form from opening to saving, with the form running in a callable given to
// user_ and the test acting as its user. Company, site and warehouse come from GLO globals, and
// the next number from the series that series() stores, so a test sets both before calling open.
// open clears the CTZ buffer for an insert and reads the stored header for other requests. The
// answer is copied to response_ when the form returns, and the saved rows are compared through
// stored and scalar.
constexpr std::string_view kTitle = "Registro de Cotizaciones";

class FrmCTZvTest : public QuotationTest {
 protected:
  void TearDown() override {
    // Removes a clock fixed by a test, which would otherwise still be in force for the tests that
    // follow.
    setWallTimeSource({});
    QuotationTest::TearDown();
  }

  // The form with `request`; for all but insert on the stored header `key`.
  void open(ui::Request request, const std::string& key = {}) {
    user_.start([this, request, key] {
      if (request != ui::Request::Insert && !readHeader(key)) return;
      if (request == ui::Request::Insert) qb40::buffers().CTZ = qb40::CTZRecord{};
      ui::threadState().GlobalRequest = request;
      pricing::FrmCTZv();
      response_ = ui::threadState().GlobalResponse;
    });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }

  // The condition goes into the SQL as it stands. A test with a single header passes "1 = 1" to
  // read it without knowing its key.
  std::string stored(const std::string& where) {
    return scalar("SELECT CNSCTZ || '|' || NRO_CTZ || '|' || COMPANIA || '|' || BODEGA || '|' || IDTERCERO FROM CTZ "
                  "WHERE " + where);
  }

  ui::Response response_ = ui::Response::None;
};

TEST_P(FrmCTZvTest, ANewHeaderIsKeyedWhenPrimedAndNumberedWhenSaved) {
  // The fixed clock makes the generated key predictable, since the key contains both the date and
  // the time of day.
  setWallTimeSource([] { return WallTime{{2025, 3, 7}, {9, 5, 3, 27}}; });
  GLO::CIAUSR.set("01");
  GLO::IDSEDE.set("2");
  GLO::BODEGA.set("03");
  series("01", 122);
  open(ui::Request::Insert);
  EXPECT_EQ(user_.text("?CTZ:TASA_MORA"), "1");
  EXPECT_EQ(user_.text("?CTZ:F_EMISION"), "07.03.2025");
  EXPECT_TRUE(user_.readOnly("?CTZ:NRO_CTZ"));
  // An existing client is taken silently, with its name beside it.
  ASSERT_TRUE(user_.type("?CTZ:IDTERCERO", "CLI001"));
  EXPECT_EQ(user_.title(), kTitle);
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Constructora Horizonte Ltda.");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  // The key joins company 01, site 2, warehouse 03, date 20250307 and the time 3270328. That time
  // is 9:05:03.27 in hundredths of a second since midnight, plus one: 32703.27 s gives 3270327,
  // then 3270328. The number is the series' 122 plus one.
  EXPECT_EQ(stored("1 = 1"), "01203202503073270328|123|01|03|CLI001");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ WHERE TASA_MORA = 1 AND F_EMISION = " + dateLiteral(2025, 3, 7)), "1");
}

TEST_P(FrmCTZvTest, AnUnknownClientOpensTheThirdParties) {
  series("EMP1", 0);
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?CTZ:IDTERCERO", "NADIE"));
  ASSERT_TRUE(user_.waitWindow("Terceros"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?CTZ:IDTERCERO"), "NADIE");
  EXPECT_EQ(user_.focused(), "?CTZ:IDTERCERO");
  // The button opens the list although the field still holds the unknown code, so the user can get
  // out of a wrong entry.
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Terceros"));
  ASSERT_TRUE(user_.chooseRow("?Browse:1", 1));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?CTZ:IDTERCERO"), "CLI001");
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Constructora Horizonte Ltda.");
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // The two columns are joined without a separator: number 1, the first of a series standing at 0,
  // and then client CLI001.
  EXPECT_EQ(scalar("SELECT NRO_CTZ || IDTERCERO FROM CTZ"), "1CLI001");
}

TEST_P(FrmCTZvTest, FewerThanOnePersonIsRefused) {
  series("EMP1", 0);
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.type("?CTZ:TASA_MORA", "0"));
  auto told = user_.waitMessage();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->text, "El numero de personas debe ser mayor que cero");
  EXPECT_EQ(told->caption, "Revise");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.focused(), "?CTZ:TASA_MORA");
  // The value was refused on leaving the field but is still there, so accepting has to check it
  // again and give the same message.
  ASSERT_TRUE(user_.press("?OK"));
  told = user_.waitMessage();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->text, "El numero de personas debe ser mayor que cero");
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ"), "0");
  // The counter has not moved: a header that is refused and then cancelled uses up no number.
  EXPECT_EQ(scalar("SELECT CONSECUTIVO FROM GCSS"), "0");
}

TEST_P(FrmCTZvTest, AnUnconfiguredSeriesSavesNothingAndKeepsTheFormOpen) {
  // No series is stored here. The form still opens, because the number is wanted only on saving,
  // and that is where the message appears.
  open(ui::Request::Insert);
  ASSERT_TRUE(user_.press("?OK"));
  const auto told = user_.waitMessage();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->text, "Revise Consecutivos para Prefijo CTZ");
  EXPECT_EQ(told->caption, " Revise GCSP");
  EXPECT_EQ(told->icon, ui::Icon::Exclamation);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ"), "0");
}

TEST_P(FrmCTZvTest, AChangeKeepsKeyNumberCompanyAndWarehouse) {
  quotation("K1", "02", "7", 10, 3);
  // The user's warehouse differs from the header's 02 on purpose. If a change primed the record
  // again, the stored row would end with 01.
  GLO::BODEGA.set("01");
  open(ui::Request::Change, "K1");
  // The names beside the codes are read when the form opens.
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Constructora Horizonte Ltda.");
  EXPECT_EQ(user_.text("?FUN:NOMBRE"), "Laura");
  EXPECT_EQ(user_.text("?FPF:DESCRIPCION"), "Pago de contado");
  // The screen pads the number to eight digits, while the column holds 7, as the stored row shows
  // below.
  EXPECT_EQ(user_.text("?CTZ:NRO_CTZ"), "00000007");
  ASSERT_TRUE(user_.type("?CTZ:PORC_DSCTO", "12.5"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(stored("CNSCTZ = 'K1'"), "K1|7|EMP1|02|CLI001");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ WHERE PORC_DSCTO = 12.5"), "1");
}

TEST_P(FrmCTZvTest, DeletingAHeaderDeletesItsItems) {
  quotation("K1", "01", "7");
  quotation("K2", "01", "8");
  item("K1", "1", "A001", 1, 1);
  item("K1", "2", "A002", 1, 1);
  // K2 has an item with the same number, 1, so a delete that went by item number alone, or emptied
  // the table, would show.
  item("K2", "1", "A001", 1, 1);
  open(ui::Request::Delete, "K1");
  ASSERT_TRUE(user_.press("?OK"));
  // Accepting a delete asks for confirmation first, and the rows go after the Yes.
  ASSERT_TRUE(user_.waitMessage());
  ASSERT_TRUE(user_.answer(ui::kButtonYes));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM CTZ"), "1");
  EXPECT_EQ(scalar("SELECT CNSCTZ FROM CTZI"), "K2");
}

TEST_P(FrmCTZvTest, InViewNothingOpensAndAcceptCloses) {
  quotation("K1", "01", "7");
  open(ui::Request::View, "K1");
  EXPECT_EQ(user_.status(), "View Record");
  ASSERT_TRUE(user_.press("?CallLookup"));
  EXPECT_EQ(user_.title(), kTitle);
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.finish());
  // Accepting in view mode answers Cancelled, so a caller can't take it for a saved change.
  EXPECT_EQ(response_, ui::Response::Cancelled);
}

VELT1_ON_BOTH_ENGINES(FrmCTZvTest);

}  // namespace
}  // namespace velt1::test
