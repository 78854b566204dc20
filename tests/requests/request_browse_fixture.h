// What the request browse tests share: a fixed day (20 March 2025), requests
// and items written straight into the tables, a recipient's quota, settings,
// and reading a list's column.
#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"

namespace velt1::test {

struct RequestRow {
  std::string key;
  std::string number;
  std::string state = "T";
  std::string warehouse = "01";
  double requested = 0;
  double delivered = 0;
  std::string navigation = {};
  std::string recipient = "R1";
  // The default date is the day the fixture's clock is fixed at, so a request without a date of
  // its own counts as made today.
  YearMonthDay date{2025, 3, 20};
  std::string agreement = {};
  std::string company = "EMP1";
};

// Fixes the clock and clears the price switch around each test. Both are process-wide, so TearDown
// resets them again for tests that use other fixtures.
class RequestBrowseTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setWallTimeSource([] { return WallTime{{2025, 3, 20}, {10, 0, 0, 0}}; });
    requests::PrecioRequeridoFlag = 0;
  }
  void TearDown() override {
    SignedOnTest::TearDown();
    setWallTimeSource({});
    requests::PrecioRequeridoFlag = 0;
  }

  // Writes the header straight into PAF, past the program's own checks. The recipient's name is
  // derived from the code, so R1 is stored with "Nombre R1", and IND_CONVENIO is 'N' even when an
  // agreement is given.
  void request(const RequestRow& r) {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, COD_ENTREGA, NOM_ENTREGA, TRAMITE, Q_T_PEDIDA, "
         "Q_T_APROBADA, IDNAVEGACION, IND_CONVENIO, CONVENIO) VALUES (" + quoted(r.key) + ", " + quoted(r.company) +
         ", " + quoted(r.warehouse) + ", " + quoted(r.number) + ", " +
         dateLiteral(r.date.year, r.date.month, r.date.day) + ", " + quoted(r.recipient) + ", 'Nombre " +
         r.recipient + "', " + quoted(r.state) + ", " + std::to_string(r.requested) + ", " +
         std::to_string(r.delivered) + ", " + quoted(r.navigation) + ", 'N', " + quoted(r.agreement) + ")");
  }
  // Does not touch the header: Q_T_PEDIDA and Q_T_APROBADA in PAF stay as request() wrote them, so
  // a test that needs matching totals must pass them there.
  void item(const std::string& key, const std::string& number, double quantity, double price, double delivered = 0,
            const std::string& article = "A001") {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, PRECIO, Q_P_APROB_T) VALUES (" + quoted(key) +
         ", " + quoted(number) + ", " + quoted(article) + ", " + std::to_string(quantity) + ", " +
         std::to_string(price) + ", " + std::to_string(delivered) + ")");
  }
  // A quota is two rows under the recipient's code, one for the amount and one for the period in
  // days; both values are stored as text.
  void quota(const std::string& recipient, const std::string& value, const std::string& days) {
    exec("INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ('Tercero', 'Paf:VlrCupo', " + quoted(recipient) +
         ", " + quoted(value) + "), ('Tercero', 'Paf:Periodicidad', " + quoted(recipient) + ", " + quoted(days) + ")");
  }
  void setting(const std::string& name, const std::string& value) {
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES (" + quoted(name) + ", '', 'Numerica', " +
         quoted(value) + ")");
  }
  // The column text goes into the SELECT unquoted, so an SQL expression works as well as a plain
  // name.
  std::string stored(const std::string& column, const std::string& key) {
    return scalar("SELECT " + column + " FROM PAF WHERE CNSPAF = " + quoted(key));
  }

  // Closes the browse and waits for it to end.
  void closeBrowse() {
    ASSERT_TRUE(user_.closeWindow());
    ASSERT_TRUE(user_.finish());
  }

  // One column of a list's visible rows, 0-based.
  std::vector<std::string> column(std::string_view list, std::size_t at) {
    std::vector<std::string> out;
    for (const auto& row : user_.rows(list)) out.push_back(row.at(at));
    return out;
  }

  // Doubles each apostrophe so that the text stays one SQL literal: O'Neil becomes 'O''Neil'.
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
};

}  // namespace velt1::test
