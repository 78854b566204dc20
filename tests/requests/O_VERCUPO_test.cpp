// The recipient's quota check on both engines: the window of days with its
// February and inventory-period adjustments, which requests count, the
// message over the quota, and the cases that answer 0.
#include "requests/O_VERCUPO.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/velt1_entry.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Checks what O_VERCUPO answers for a recipient with a quota and a period in days. quota() stores
// the two settings, request() stores priced requests around the window, and check() runs the
// function and returns its result with the value used that it leaves in GLO::VLRUTILIZADO. The
// result is the quota less that value, negative when the quota is exceeded.
class QuotaTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::CIAUSR.set("01");
    GLO::BODEGA.set("05");
    quota("900", "1000", "30");
  }

  // Deletes every VGSD row of the recipient first, so a later call replaces both settings instead
  // of adding a second pair.
  void quota(const std::string& recipient, const std::string& value, const std::string& days) {
    exec("DELETE FROM VGSD WHERE CLAVE = '" + recipient + "'");
    exec("INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ('Tercero', 'Paf:VlrCupo', '" + recipient +
         "', '" + value + "'), ('Tercero', 'Paf:Periodicidad', '" + recipient + "', '" + days + "')");
  }
  // A request of the recipient with one item of quantity × price.
  void request(const std::string& key, Date day, double quantity, double price, const std::string& warehouse = "05",
               const std::string& state = "T", const std::string& recipient = "900") {
    const YearMonthDay d = splitDate(day);
    // The request row is written only for a new key. A further call with the same key adds an
    // item, and its day, warehouse, state and recipient are then ignored.
    if (scalar("SELECT COUNT(*) FROM PAF WHERE CNSPAF = '" + key + "'") == "0") {
      exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, COD_ENTREGA, F_PEDIDO, TRAMITE) VALUES ('" + key + "', '01', '" +
           warehouse + "', '" + recipient + "', " + dateLiteral(d.year, d.month, d.day) + ", '" + state + "')");
    }
    // Numbers the item one past those stored: the first is 0001. The fixed "000" keeps four digits
    // up to nine items.
    const std::string item = scalar("SELECT COUNT(*) + 1 FROM PAFD WHERE CNSPAF = '" + key + "'");
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, Q_P_SOLICITA, PRECIO) VALUES ('" + key + "', '000" + item + "', " +
         std::to_string(quantity) + ", " + std::to_string(price) + ")");
  }

  // No test expects -1, so a value left at -1 means that the check never ran to its end.
  struct Answer {
    double result = -1;
    double used = -1;
  };
  // The check for a request of the recipient dated `day`; the message
  // expected is answered and kept (one not expected holds the check up, so
  // that finish fails).
  Answer check(Date day, std::uint8_t messageSwitch = 1, std::string recipient = "900", bool message = false) {
    Answer answer;
    // answer may be captured by reference because finish() is waited for before this method
    // returns; the other values are copied.
    user_.start([&answer, day, messageSwitch, recipient] {
      qb40::buffers().PAF = qb40::PAFRecord{};
      qb40::buffers().PAF.COD_ENTREGA = recipient;
      qb40::buffers().PAF.F_PEDIDO = day;
      answer.result = requests::O_VERCUPO(recipient, messageSwitch);
      answer.used = GLO::VLRUTILIZADO;
    });
    // Forgets the message of an earlier call, so shown_ always belongs to the latest one.
    shown_.reset();
    if (message) {
      shown_ = user_.waitMessage();
      if (shown_) {
        EXPECT_TRUE(user_.answer(ui::kButtonOk));
      }
    }
    EXPECT_TRUE(user_.finish());
    return answer;
  }

  std::optional<ui::SeenMessage> shown_;
};

// The window starts at 15 March less 30 days, 13 February, moved on by 2 to 15 February. R1 gives
// 3 × 250 = 750 and R2 gives 2 × 100 = 200, so 950 of 1000 is used and 50 is left.
TEST_P(QuotaTest, CountsTheRecipientsRequestsOfTheWarehouseWithinTheWindow) {
  const Date march15 = makeDate(2025, 3, 15);
  request("R1", march15, 3, 250);
  // A second item worth nothing: R1 now has two item rows and must still add 750 once.
  request("R1", march15, 0, 0);
  request("R2", makeDate(2025, 3, 1), 2, 100, "05", "9");  // inactivated: counts
  request("R3", makeDate(2025, 2, 10), 1, 500);            // before the window
  request("R4", makeDate(2025, 2, 14), 1, 500);            // 13 February + 2 is the start
  request("R5", makeDate(2025, 3, 10), 1, 500, "06");      // another warehouse
  request("R6", makeDate(2025, 3, 10), 1, 500, "05", "T", "901");
  request("R7", makeDate(2025, 3, 16), 1, 500);            // after the request
  Answer a = check(march15);
  EXPECT_DOUBLE_EQ(a.used, 950);
  EXPECT_DOUBLE_EQ(a.result, 50);
  EXPECT_DOUBLE_EQ(PAF::VLRCUPO, 1000);
  EXPECT_DOUBLE_EQ(PAF::PERIODICIDAD, 30);

  request("R8", makeDate(2025, 2, 15), 1, 60);  // the first day of the window
  // R8 brings the value used to 950 + 60 = 1010, which is 10 over the quota and calls up the
  // message.
  a = check(march15, 1, "900", true);
  EXPECT_DOUBLE_EQ(a.result, -10);
  ASSERT_TRUE(shown_);
  EXPECT_EQ(shown_->text, "Valor Utilizado Excede el Cupo 1000 Atencion Valor Autorizado 1010");
  EXPECT_EQ(shown_->caption, "");
  EXPECT_EQ(shown_->icon, ui::Icon::None);

  // Switch 0 silences the message but not the result. No answer is given here, so a message would
  // make finish() fail.
  a = check(march15, 0);
  EXPECT_DOUBLE_EQ(a.result, -10);
}

TEST_P(QuotaTest, TheWindowStartAfterFebruaryAndTheInventoryPeriods) {
  struct Case {
    const char* name;
    Date request;
    std::optional<std::pair<Date, Date>> period;  // an inventory period of 01/05
    Date firstCounted;                            // the first day whose request counts
  };
  // 30 April less 30 days is 31 March, past February, and stays. A start inside an inventory
  // period moves to the day after its end: 15 February goes to 1 March. For 20 February the start
  // is 21 January, the period ends on the 30th, and the 31st is passed over for 1 February.
  const std::vector<Case> cases{
      {"common year: 13 February + 2", makeDate(2025, 3, 15), std::nullopt, makeDate(2025, 2, 15)},
      {"leap year: 14 February + 1", makeDate(2024, 3, 15), std::nullopt, makeDate(2024, 2, 15)},
      {"a window after February", makeDate(2025, 4, 30), std::nullopt, makeDate(2025, 3, 31)},
      {"a period of February", makeDate(2025, 3, 15), std::pair{makeDate(2025, 2, 1), makeDate(2025, 2, 28)},
       makeDate(2025, 3, 1)},
      {"a period ending on the 30th skips the 31st", makeDate(2025, 2, 20),
       std::pair{makeDate(2025, 1, 1), makeDate(2025, 1, 30)}, makeDate(2025, 2, 1)},
  };
  // Every case uses the keys IN and OUT again. Without the deletes request() would keep the old
  // row with its old date.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM PAFD");
    exec("DELETE FROM PAF");
    exec("DELETE FROM CAI");
    if (c.period) {
      const YearMonthDay from = splitDate(c.period->first), to = splitDate(c.period->second);
      // Year and month are the same for each period, even the February one; the expected start
      // follows from F_INI and F_FIN.
      exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, F_INI, F_FIN) VALUES ('01', '05', '2025', '01', " +
           dateLiteral(from.year, from.month, from.day) + ", " + dateLiteral(to.year, to.month, to.day) + ")");
    }
    request("IN", c.firstCounted, 1, 10);
    // Pins the boundary to one day: a window starting a day early would give 110, one starting a
    // day late 0.
    request("OUT", c.firstCounted - 1, 1, 100);
    EXPECT_DOUBLE_EQ(check(c.request).used, 10);
  }
}

TEST_P(QuotaTest, NoRecipientQuotaOrPeriodAnswersZero) {
  // 3000 is well over the quota of 1000, so an answer of 0 shows that nothing was counted, not
  // that the quota was just met.
  request("R1", makeDate(2025, 3, 15), 3000, 1);
  Answer a = check(makeDate(2025, 3, 15), 1, "");
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.used, 0);
  for (const auto& [value, days] : std::vector<std::pair<std::string, std::string>>{{"0", "30"}, {"1000", "0"},
                                                                                    {"-5", "30"}}) {
    quota("900", value, days);
    a = check(makeDate(2025, 3, 15));
    EXPECT_EQ(a.result, 0) << value << "/" << days;
    EXPECT_EQ(a.used, 0);
  }
  // A recipient without settings gets the defaults.
  a = check(makeDate(2025, 3, 15), 1, "902");
  EXPECT_EQ(a.result, 0);
}

TEST_P(QuotaTest, TheHostFindsTheCheckUnderItsExportedName) {
  // The name is asked for in lower case and must still lead to O_VERCUPO. The comparison below
  // also ties the entry type to the function, since pointers to different signatures do not
  // compare.
  const auto entry = reinterpret_cast<velt1_quota_entry>(velt1_find_export("o_vercupo"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, &O_VERCUPO);
}

// Instantiates the suite; without it the TEST_P bodies above would not run.
VELT1_ON_BOTH_ENGINES(QuotaTest);

}  // namespace
}  // namespace velt1::test
