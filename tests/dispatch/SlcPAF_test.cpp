// The dispatch request list through the scripted user on both engines:
// which requests each query type lists and under which title, the three
// searches and their filter text, the warehouses it spans, the item rows and
// what it hands back as a lookup.
#include "dispatch/SlcPAF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// The list runs under a scripted user: open() starts it and waits for its window, and close() ends
// it, after which response_ and chosen_ may be read.
class SlcPAFTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // K1 to K6 belong to the company and warehouse that the list normally shows. K7 differs by
    // warehouse and K8 by company, so they reveal a list that reaches too far.
    request("K1", "EMP1", "01", "00000001", "1", 10, 0, "AB-100");
    request("K2", "EMP1", "01", "00000002", "4", 10, 10, "XAB-2");
    request("K3", "EMP1", "01", "00000003", "4", 10, 4, "ABC");
    request("K4", "EMP1", "01", "00000004", "4", 10.4, 10, "O'B");
    request("K5", "EMP1", "01", "00000005", "3", 5, 0, "");
    request("K6", "EMP1", "01", "00000006", "9", 5, 0, "");
    request("K7", "EMP1", "02", "00000007", "1", 8, 0, "");
    request("K8", "EMP2", "01", "00000008", "1", 8, 0, "");
    GLO::TPSLCPAF.set("General");
  }

  // K3 alone is dated 5 March, the others 4 March, so that a search by date finds exactly one
  // request.
  void request(const std::string& key, const std::string& company, const std::string& warehouse,
               const std::string& number, const std::string& state, double asked, double delivered,
               const std::string& navigation) {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, Q_T_PEDIDA, Q_T_APROBADA, IDNAVEGACION, "
         "IDCONTRATANTE, F_PEDIDO) VALUES ('" + key + "', '" + company + "', '" + warehouse + "', '" + number +
         "', '" + state + "', " + std::to_string(asked) + ", " + std::to_string(delivered) + ", '" +
         escaped(navigation) + "', 'C-1', " + dateLiteral(2024, 3, key == "K3" ? 5 : 4) + ")");
  }
  static std::string escaped(std::string text) {
    // Each quote is doubled for SQL. The next search starts two characters on, past the original
    // and the inserted quote; starting any earlier would find the same pair again and never end.
    // O'B becomes O''B.
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2)) {
      text.insert(at, 1, '\'');
    }
    return text;
  }

  // Opens the list as a query (or to select) and waits for its title.
  void open(const std::string& title, ui::Request asked = ui::Request::None) {
    // Response and chosen number are copied inside the callable, right after the list returns,
    // because the state belongs to the thread that ran it. The copies are valid only once finish()
    // has succeeded.
    user_.start([this, asked] {
      ui::threadState().GlobalRequest = asked;
      dispatch::SlcPAF();
      response_ = ui::threadState().GlobalResponse;
      chosen_ = qb40::buffers().PAF.PEDIDO.str();
    });
    ASSERT_TRUE(user_.waitWindow(title));
  }
  void close() {
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
  }

  std::vector<std::string> numbers() {
    std::vector<std::string> values;
    // Column 1 holds the request number.
    for (const auto& row : user_.rows("?List")) values.push_back(row.at(1));
    return values;
  }

  // A search: the filter shown in a message, which is answered.
  std::string search(std::string_view control, std::string_view typed) {
    // A failed step returns an empty text, which then fails the caller's comparison with the
    // expected filter.
    if (!user_.type(control, typed)) return {};
    const auto seen = user_.waitMessage();
    if (!seen) return {};
    EXPECT_EQ(seen->caption, "");
    // The list also puts the filter on the clipboard, which must match the message.
    EXPECT_EQ(user_.clipboard(), seen->text);
    // The message is answered here so that it does not stand in the way of the next step.
    user_.answer(ui::kButtonOk);
    return seen->text;
  }

  ui::Response response_ = ui::Response::None;
  std::string chosen_;
};

TEST_P(SlcPAFTest, EachQueryTypeListsItsRequestsUnderItsTitle) {
  const std::vector<std::string> all{"00000001", "00000002", "00000003", "00000004", "00000005", "00000006"};
  // These are the requests with nothing delivered; their states 1, 3 and 9 make no difference.
  const std::vector<std::string> undelivered{"00000001", "00000005", "00000006"};
  struct Case {
    std::string type, title;
    std::vector<std::string> listed;
  } cases[] = {
      {"General", "Consultar Despacho de Solicitudes Generales", all},
      {"Pendientes", "Consultar Despacho de Solicitudes Pendientes", undelivered},
      {"pendientes", "Consultar Despacho de Solicitudes Pendientes", undelivered},
      // 10.4 requested and 10 delivered both round to 10: neither done nor
      // with a balance left.
      {"Realizadas", "Consultar Despacho de Solicitudes Realizadas", {"00000002"}},
      {"Parciales", "Consultar Despacho de Solicitudes Parciales", {"00000001", "00000003", "00000005", "00000006"}},
      {"Sin Tramite", "Despacho de Solicitudes", undelivered},
      {"", "Despacho de Solicitudes", all},
      {"Otra", "Despacho de Solicitudes", all},
  };
  // The query type is read from a global, so it is set before each opening. Closing a plain query
  // leaves the response Cancelled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GLO::TPSLCPAF.set(c.type);
    open(c.title);
    EXPECT_EQ(numbers(), c.listed);
    close();
    EXPECT_EQ(response_, ui::Response::Cancelled);
  }
}

TEST_P(SlcPAFTest, SearchesFilterOneAtATimeAndShowTheirFilter) {
  open("Consultar Despacho de Solicitudes Generales");
  const std::string base = " COMPANIA = 'EMP1' AND BODEGA = '01'";
  // The number is padded with zeros to eight digits before it is searched, and the field shows the
  // padded form.
  std::string filter = search("?LOC:PEDIDO", "3");
  EXPECT_EQ(filter, trim(base) + " AND PEDIDO = '00000003'");
  EXPECT_EQ(user_.text("?LOC:PEDIDO"), "00000003");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000003"}));

  // Letters do not count as digits, so the entry becomes all zeros and finds nothing.
  EXPECT_EQ(search("?LOC:PEDIDO", "abc"), trim(base) + " AND PEDIDO = '00000000'");
  EXPECT_EQ(user_.text("?LOC:PEDIDO"), "00000000");
  EXPECT_TRUE(numbers().empty());

  // The date alone filters, whatever was searched before.
  filter = search("?LOC:F_PEDIDO", "05/03/2024");
  // The date is typed day first but compared as year, month and day; the earlier number search has
  // left the filter.
  EXPECT_EQ(filter, trim(base) + " AND F_PEDIDO = '20240305'");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000003"}));

  // The pattern matches only at the start, so AB-100 and ABC are found but XAB-2 is not.
  EXPECT_EQ(search("?LOC:NAVEGACION", "AB"), trim(base) + " AND IDNAVEGACION LIKE 'AB%'");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000001", "00000003"}));
  // The quote is doubled in the filter, which keeps it inside the SQL text and still finds K4.
  EXPECT_EQ(search("?LOC:NAVEGACION", "O'B"), trim(base) + " AND IDNAVEGACION LIKE 'O''B%'");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"00000004"}));

  // Refreshing drops the search and brings back all six requests.
  ASSERT_TRUE(user_.press("?Refrescar"));
  EXPECT_EQ(numbers().size(), 6U);
  close();
}

TEST_P(SlcPAFTest, TheWarehouseSwitchSpansEveryWarehouseOfTheCompany) {
  struct Case {
    const char* row;  // VSS row of warehouse 01; null: none
    bool spans;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}};
  // Only the value "1" widens the list; a missing row, "0" and an empty value keep it to warehouse
  // 01.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row == nullptr ? "sin fila" : c.row);
    exec("DELETE FROM VSS");
    if (c.row != nullptr) exec(std::string("INSERT INTO VSS (BODEGA, OTRASBODEGAS) VALUES ('01', '") + c.row + "')");
    open("Consultar Despacho de Solicitudes Generales");
    const std::vector<std::string> listed = numbers();
    // The seventh request is K7 from warehouse 02. K8 stays out even then, because the company
    // still limits the list.
    EXPECT_EQ(listed.size(), c.spans ? 7U : 6U);
    EXPECT_EQ(listed.back() == "00000007", c.spans);
    close();
  }
}

TEST_P(SlcPAFTest, ItemRowsTakeTheDeliveringWarehousesDescription) {
  // The first item has no delivering warehouse and takes its description from warehouse 01; the
  // second names 02 and takes that one's text.
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, BODEGAENTREGA, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, "
       "PRECIO) VALUES ('K3', '   1', 'A1', '', 6, 4, 1, 2.5), ('K3', '   2', 'A1', '02', 4, 0, 0, 3)");
  exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES "
       "('EMP1', '01', 'A1', 'Tornillo'), ('EMP1', '02', 'A1', 'Tornillo de la 02')");
  open("Consultar Despacho de Solicitudes Generales");
  ASSERT_TRUE(user_.chooseRow("?List", 3));
  const auto rows = user_.rows("?Browse:1");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].at(3), "Tornillo");
  // The balance is requested less delivered, 6 - 4 = 2; the 1 still marked for delivery is not
  // taken off.
  EXPECT_EQ(rows[0].at(6), "2.00");
  EXPECT_EQ(rows[1].at(3), "Tornillo de la 02");
  EXPECT_EQ(rows[1].at(6), "4.00");
  EXPECT_EQ(user_.text("?GLO:BODEGA"), "01");
  close();
  // Describing an item of warehouse 02 must not leave the global warehouse changed.
  EXPECT_EQ(GLO::BODEGA.get().str(), "01");
}

TEST_P(SlcPAFTest, AsALookupItHandsBackTheChosenRequest) {
  exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('C-1', 'Clinica Central')");
  GLO::TPSLCPAF.set("Parciales");
  open("Consultar Despacho de Solicitudes Parciales", ui::Request::Select);
  // rows() is indexed from 0 and chooseRow() from 1, so at(1) here and row 2 below are both K3,
  // whose balance is 10 - 4 = 6.
  const auto row = user_.rows("?List").at(1);
  EXPECT_EQ(row.at(7), "6.00");
  EXPECT_EQ(row.at(8), row.at(6));
  ASSERT_TRUE(user_.chooseRow("?List", 2));
  // The name is found through the request's IDCONTRATANTE, C-1.
  EXPECT_EQ(user_.text("?PRO:RAZONSOCIAL"), "Clinica Central");
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.finish());
  // Selecting completes the call, where closing cancels it, and the PAF buffer then holds the
  // chosen request for the caller.
  EXPECT_EQ(response_, ui::Response::Completed);
  EXPECT_EQ(chosen_, "00000003");
}

VELT1_ON_BOTH_ENGINES(SlcPAFTest);

}  // namespace
}  // namespace velt1::test
