// The purge of undelivered requests through the scripted user on both
// engines: the fields of each mode, the general purge of a date range, the
// purge of one request by number, and what busy tables and a failed delete
// leave behind (everything as it was).
#include "dispatch/WindDepurarPaf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dispatch/purge_globals.h"
#include "frame/library_globals.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

constexpr std::string_view kTitle = "Depuracion de Solicitudes ";
constexpr std::string_view kConfirm = "Confirmar Depuracion de";

// Of these six requests, KA and KB alone meet the general purge of March for EMP1 and warehouse
// 01. They stand on its first and last day, so the range must include both ends. KC, KD, KE and KF
// each miss one condition, so one that vanishes points to the check that failed.
class WindDepurarPafTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
    // looked for here before the inserts run.
    if (IsSkipped() || HasFatalFailure()) return;
    request("KA", "EMP1", "01", "00000001", 1, 0);
    items("KA", {{0, 0}, {0, 0}});
    request("KB", "EMP1", "01", "00000002", 31, 0);
    items("KB", {{0, 0}});
    // The header shows nothing delivered; what holds this request back is the 2 on its second
    // item, so the purge has to look at the items too.
    request("KC", "EMP1", "01", "00000003", 15, 0);  // an item still to deliver
    items("KC", {{0, 0}, {0, 2}});
    request("KD", "EMP1", "02", "00000004", 10, 0);  // another warehouse
    items("KD", {{0, 0}});
    request("KE", "EMP1", "01", "00000005", 12, 3);  // delivered
    items("KE", {{3, 0}});
    request("KF", "EMP1", "01", "00000006", 32, 0);  // 1 April
    items("KF", {{0, 0}});
    GLO::CNSPAF = "";
    GLO::FECHA_I = 0;
    GLO::FECHA_F = 0;
  }

  // A request of March 2025 (day 32 is 1 April).
  void request(const std::string& key, const std::string& company, const std::string& warehouse,
               const std::string& number, int day, double delivered) {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA, F_PEDIDO) "
         "VALUES ('" + key + "', '" + company + "', '" + warehouse + "', '" + number + "', '4', 10, " +
         std::to_string(delivered) + ", " + dateLiteral(2025, day > 31 ? 4 : 3, day > 31 ? day - 31 : day) + ")");
  }
  // Items given as (delivered, to deliver).
  void items(const std::string& key, const std::vector<std::pair<double, double>>& quantities) {
    // Items count from 1 within each request, padded with three blanks, which makes four
    // characters as long as a request has under ten items.
    int item = 0;
    for (const auto& [delivered, next] : quantities) {
      exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P) VALUES ('" + key +
           "', '   " + std::to_string(++item) + "', 'A1', 5, " + std::to_string(delivered) + ", " +
           std::to_string(next) + ")");
    }
  }

  // The requests and the items still there, as "KEY:items".
  std::vector<std::string> left() {
    // Counts headers and items apart and gives key:headers/items. A purge that took the header of
    // KA but not its items would show as KA:0/2 instead of dropping out. Keys come in the order of
    // the loop, which expected lists must follow.
    std::vector<std::string> found;
    for (const char* key : {"KA", "KB", "KC", "KD", "KE", "KF", "KG", "KX"}) {
      const std::string headers = scalar(std::string("SELECT COUNT(*) FROM PAF WHERE CNSPAF = '") + key + "'");
      const std::string lines = scalar(std::string("SELECT COUNT(*) FROM PAFD WHERE CNSPAF = '") + key + "'");
      if (headers != "0" || lines != "0") found.push_back(std::string(key) + ":" + headers + "/" + lines);
    }
    return found;
  }

  void open() {
    user_.start([] { dispatch::WindDepurarPaf(); });
    ASSERT_TRUE(user_.waitWindow(kTitle));
  }
  void generalRange(std::string_view first, std::string_view last) {
    // The mode goes first because the date fields stay hidden until it is General.
    ASSERT_TRUE(user_.type("?GLO:F_DEPURA", "General"));
    ASSERT_TRUE(user_.type("?GLO:FECHA_I", first));
    ASSERT_TRUE(user_.type("?GLO:FECHA_F", last));
  }
  // Opens the confirmation and accepts it.
  void confirm() {
    ASSERT_TRUE(user_.press("?Button2"));
    ASSERT_TRUE(user_.waitWindow(kConfirm));
    // This press lands on the confirmation, where ?Button2 accepts; the wait above keeps it from
    // reaching the button of the same name in the first window.
    ASSERT_TRUE(user_.press("?Button2"));
  }
  void leave() {
    // Waits for the purge window to come back before closing it, and ends the scripted run so that
    // left() counts after the window's work is over.
    ASSERT_TRUE(user_.waitWindow(kTitle));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }
  void expectMessage(std::string_view text, std::string_view caption) {
    const auto seen = user_.waitMessage();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, text);
    EXPECT_EQ(seen->caption, caption);
    ASSERT_TRUE(user_.answer(ui::kButtonOk));
  }

  // Same key order as left(); the tests append KG or KX, which come last there.
  const std::vector<std::string> everything_{"KA:1/2", "KB:1/1", "KC:1/2", "KD:1/1", "KE:1/1", "KF:1/1"};
};

TEST_P(WindDepurarPafTest, EachModeShowsItsOwnFieldsAndAsksForThem) {
  open();
  EXPECT_EQ(user_.text("?GLO:F_DEPURA"), "Particular");
  EXPECT_EQ(GLO::TPSLCPAF.get().clipped(), "Sin Tramite");
  for (const char* control : {"?GLO:FECHA_I", "?Button4", "?GLO:FECHA_F", "?Button5"}) {
    EXPECT_TRUE(user_.hidden(control)) << control;
  }
  EXPECT_FALSE(user_.hidden("?GLO:CNSPAF"));
  // With the number blank the purge is refused in this window, before the confirmation opens.
  ASSERT_TRUE(user_.press("?Button2"));
  expectMessage("Indique Campos Solicitados", "revise");

  ASSERT_TRUE(user_.type("?GLO:F_DEPURA", "General"));
  EXPECT_TRUE(user_.hidden("?GLO:CNSPAF"));
  EXPECT_TRUE(user_.hidden("?CallLookup"));
  EXPECT_FALSE(user_.hidden("?GLO:FECHA_I"));
  ASSERT_TRUE(user_.type("?GLO:FECHA_I", "01/03/2025"));
  ASSERT_TRUE(user_.press("?Button2"));
  expectMessage("Indique Campos Solicitados", "revise");
  EXPECT_EQ(user_.focused(), "?GLO:F_DEPURA");

  // A first date past the last one moves the last one up to it.
  ASSERT_TRUE(user_.type("?GLO:FECHA_F", "10/03/2025"));
  ASSERT_TRUE(user_.press("?Button4"));
  ASSERT_TRUE(user_.waitWindow("Calendario"));
  ASSERT_TRUE(user_.type("?LOC:FECHA", "20/03/2025"));
  ASSERT_TRUE(user_.press("?OK"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:FECHA_I"), "20.03.2025");
  EXPECT_EQ(user_.text("?GLO:FECHA_F"), "20.03.2025");
  leave();
  EXPECT_EQ(left(), everything_);
}

TEST_P(WindDepurarPafTest, TheGeneralPurgeTakesTheUndeliveredRequestsOfTheRangeWhole) {
  open();
  generalRange("01/03/2025", "31/03/2025");
  ASSERT_TRUE(user_.press("?Button2"));
  ASSERT_TRUE(user_.waitWindow(kConfirm));
  EXPECT_TRUE(user_.hidden("?PAF:PEDIDO"));
  EXPECT_TRUE(user_.hidden("?PAF:Q_T_PEDIDA"));
  EXPECT_EQ(user_.text("?GLO:F_DEPURA"), "General");
  ASSERT_TRUE(user_.press("?Button2"));
  leave();
  EXPECT_EQ(left(), (std::vector<std::string>{"KC:1/2", "KD:1/1", "KE:1/1", "KF:1/1"}));
  // left() looks at fixed keys; this looks through the whole table for items whose header is gone.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD WHERE CNSPAF NOT IN (SELECT CNSPAF FROM PAF)"), "0");
}

TEST_P(WindDepurarPafTest, TheParticularPurgeTakesTheSignedOnCompanysRequestOnly) {
  // Both requests bear number 00000050, so the number alone cannot decide: KG of the signed-on
  // EMP1 goes with its two items, KX of EMP2 stays.
  request("KX", "EMP2", "01", "00000050", 5, 0);
  items("KX", {{0, 0}});
  request("KG", "EMP1", "01", "00000050", 5, 0);
  items("KG", {{0, 0}, {0, 0}});
  open();
  ASSERT_TRUE(user_.type("?GLO:CNSPAF", "00000050"));
  ASSERT_TRUE(user_.press("?Button2"));
  ASSERT_TRUE(user_.waitWindow(kConfirm));
  EXPECT_EQ(user_.text("?PAF:PEDIDO"), "00000050");
  EXPECT_EQ(user_.text("?PAF:Q_T_PEDIDA"), "10.00");
  ASSERT_TRUE(user_.press("?Button2"));
  leave();
  std::vector<std::string> expected = everything_;
  expected.push_back("KX:1/1");
  EXPECT_EQ(left(), expected);
}

TEST_P(WindDepurarPafTest, ARequestWithAQuantityDeliveredOrToDeliverIsRefused) {
  // KC has 2 to deliver on an item, KE has 3 delivered. Both get as far as the confirmation, as
  // the refusal comes after it is accepted.
  for (const char* number : {"00000003", "00000005"}) {
    SCOPED_TRACE(number);
    open();
    ASSERT_TRUE(user_.type("?GLO:CNSPAF", number));
    confirm();
    expectMessage("La Solicitud tiene cantidades entregadas o por entregar, no se puede depurar", "revise");
    leave();
    EXPECT_EQ(left(), everything_);
  }
}

TEST_P(WindDepurarPafTest, AnUnknownNumberOpensTheLookupAndPurgesNothing) {
  open();
  ASSERT_TRUE(user_.type("?GLO:CNSPAF", "00000099"));
  // No button is pressed here: entering a number that is not found brings up the lookup by itself.
  ASSERT_TRUE(user_.waitWindow("Despacho de Solicitudes"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.focused(), "?GLO:CNSPAF");
  confirm();
  // Closing the lookup without a choice leaves the field filled, since a blank one would give the
  // message about missing fields.
  expectMessage("Solicitud no encontrada", "revise");
  leave();
  EXPECT_EQ(left(), everything_);
}

TEST_P(WindDepurarPafTest, TheLookupListsUndeliveredRequestsAndGivesTheChosenNumber) {
  open();
  ASSERT_TRUE(user_.press("?CallLookup"));
  ASSERT_TRUE(user_.waitWindow("Despacho de Solicitudes"));
  std::vector<std::string> listed;
  for (const auto& row : user_.rows("?List")) listed.push_back(row.at(1));
  // The list is wider than what can be purged: KC appears though the purge refuses it. KD of
  // warehouse 02 and KE, already delivered, are left out.
  EXPECT_EQ(listed, (std::vector<std::string>{"00000001", "00000002", "00000003", "00000006"}));
  ASSERT_TRUE(user_.chooseRow("?List", 2));
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.waitWindow(kTitle));
  EXPECT_EQ(user_.text("?GLO:CNSPAF"), "00000002");
  confirm();
  leave();
  EXPECT_EQ(left(), (std::vector<std::string>{"KA:1/2", "KC:1/2", "KD:1/1", "KE:1/1", "KF:1/1"}));
}

TEST_P(WindDepurarPafTest, BusyTablesPurgeNothing) {
  const std::vector<std::string> locked{"PAF", "PAFD"};
  // The test's own transaction holds both tables while the window tries to purge, so it must stay
  // open until the message has come.
  ASSERT_TRUE(conn_->begin(locked, std::chrono::seconds(1)).ok());
  ASSERT_TRUE(conn_->lockTables(locked).ok());
  open();
  generalRange("01/03/2025", "31/03/2025");
  confirm();
  expectMessage("El proceso esta siendo usado, espere un momento y vuelva a generar", "No puede realizar el proceso");
  leave();
  ASSERT_TRUE(conn_->rollback().ok());
  EXPECT_EQ(left(), everything_);
}

TEST_P(WindDepurarPafTest, AFailedDeleteStopsAndLeavesEveryRequestAsItWas) {
  // KG falls inside the range too, so KA, KB and KG qualify while the delete of KB's items alone
  // is refused. KA and KG must survive as well: the purge is one unit, whichever request it
  // reaches first.
  request("KG", "EMP1", "01", "00000007", 20, 0);
  items("KG", {{0, 0}});
  refuseWrites("pafd_refuse", "DELETE", "PAFD", "OLD.CNSPAF = 'KB'");
  open();
  generalRange("01/03/2025", "31/03/2025");
  confirm();
  const auto seen = user_.waitMessage();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->icon, ui::Icon::Stop);
  EXPECT_NE(seen->text.find("rehusado"), std::string::npos) << seen->text;
  EXPECT_NE(seen->text.find("  "), std::string::npos) << seen->text;
  ASSERT_TRUE(user_.answer(ui::kButtonIgnore));
  leave();
  std::vector<std::string> expected = everything_;
  expected.push_back("KG:1/1");
  EXPECT_EQ(left(), expected);
}

VELT1_ON_BOTH_ENGINES(WindDepurarPafTest);

}  // namespace
}  // namespace velt1::test
