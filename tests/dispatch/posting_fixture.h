// A request of company 01 in warehouse 05 ready to post in 2025/03: item A
// (10 requested, 4 to deliver in CJ of 12, 60 in stock at 2.5) and item B (5
// to deliver, 3 in stock), the warehouse's dispatch "SD" and return "SR",
// the recipient 900 without tax id. Postings run on a procedure thread as a
// confirmation window runs them; the vouchers are stand-ins that note what
// they were given; the activity log is opened through a recording opener.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "components/qb40/log_table.h"
#include "dispatch/FNMOVPAF.h"
#include "interfaces/qb40.h"
#include "platform/db/database.h"
#include "support/opener_script.h"
#include "support/signed_on_test.h"
#include "components/qb40/globals.h"
#include "frame/library_globals.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "requests/request_globals.h"

namespace velt1::test {

struct VoucherSeen {
  std::string which;  // "dispatch", "return", "half"
  std::uint8_t type = 0;
  std::vector<qb40::PAFDRecord> rows;
  int depth = -1;     // the transaction depth while it printed
  std::string request;  // GLO:CNSPAF, the request the voucher prints
};

// A message post() waits for. Text, caption and icon are each compared exactly, so a message with
// an icon other than Question has to name it.
struct ExpectedMessage {
  std::string text;
  std::string caption;
  ui::Icon icon = ui::Icon::Question;
};

class PostingTest : public SignedOnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stock of an item in a warehouse: an entry line of February 2025 and its
  // balance row.
  void stock(const std::string& article, double quantity, double cost, const std::string& warehouse = "05");
  void item(const std::string& number, const std::string& article, double requested, double toDeliver,
            const std::string& unit, const std::string& extra = {});
  void variable(const std::string& name, const std::string& value);

  // Posts the request on a procedure thread, answering the messages
  // expected, in order; the result of the posting.
  dispatch::PostingResult post(std::uint8_t type, const std::vector<ExpectedMessage>& messages = {});

  // First column of the first row, or -1 when the query returns no row.
  double number(const std::string& sql);
  // The first row of a query, numbers in their plain text on both engines.
  std::vector<std::string> values(const std::string& sql);
  std::string text(const std::string& sql) { return scalar(sql); }
  std::vector<std::string> logLines() const { return linesOf(opener_.file("VELT1LOG.TXT")); }
  bool logOpened() const { return !opener_.opened().empty(); }
  // What the tables hold that a posting changes, for "nothing changed".
  std::string snapshot();

  // Supplies the path of the log file and records what is opened, which logLines() and logOpened()
  // read back.
  OpenerScript opener_;
  std::vector<VoucherSeen> vouchers_;
};



// The base goes first because the inserts need its connection. If it skipped or failed, nothing
// here is written.
inline void PostingTest::SetUp() {
  SignedOnTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  GLO::CIAUSR.set("01");
  GLO::BODEGA.set("05");
  qb40::setRRUFileName(opener_.file("VELT1LOG.TXT"));
  exec("INSERT INTO VSS (BODEGA, TRANSDESPACHO, TRANSDEVOLUCION, IMPRIMIRCOMPROBANTE) VALUES ('05', 'SD', 'SR', '0')");
  // SD and SR are the codes the VSS row above names; EN is the one the entry lines of stock()
  // carry.
  exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES "
       "('01', 'SD', 'Despacho', '02', '20', 'CR'), ('01', 'SR', 'Devolucion', '01', '10', 'DB'), "
       "('01', 'EN', 'Entrada', '01', '10', 'DB')");
  exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('01', '05', 'Central'), ('01', '06', 'Norte')");
  exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND) VALUES ('01', '05', 'A', 'Guantes', 'UND'), "
       "('01', '05', 'B', 'Gasas', 'UND')");
  exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, FACTOR) VALUES ('01', '05', 'UND', 'CJ', 12)");
  exec("INSERT INTO PRO (IDTERCERO, NIT, RAZONSOCIAL) VALUES ('900', '', 'Hospital')");
  // The totals agree with the items inserted below: 10 + 5 requested is 15, and neither item has
  // anything delivered yet.
  exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, COD_ENTREGA, TRAMITE, Q_T_PEDIDA, "
       "Q_T_APROBADA, IDNAVEGACION, TIPO, USUARIO) VALUES ('01#S#05#123', '01', '05', '00000123', " +
       dateLiteral(2025, 3, 10) + ", '900', '1', 15, 0, 'NAV-9', '', 'ana')");
  item("0001", "A", 10, 4, "CJ");
  item("0002", "B", 5, 5, "UND");
  stock("A", 60, 2.5);
  stock("B", 3, 1);
  // The printers are global and capture this fixture, so TearDown has to take them out before it
  // is destroyed.
  dispatch::setVoucherPrinters(dispatch::VoucherPrinters{
      [this](qb40::QPAFD& rows, std::uint8_t type) {
        db::DbError error;
        // The connection is that of the calling thread, so the depth tells whether the voucher
        // printed inside the posting's transaction or after it.
        VoucherSeen seen{"dispatch", type, {rows.begin(), rows.end()}, db::threadConnection(error)->transactionDepth(),
                         GLO::CNSPAF.str()};
        vouchers_.push_back(seen);
      },
      [this](qb40::QPAFD& rows, std::uint8_t type) {
        db::DbError error;
        VoucherSeen seen{"return", type, {rows.begin(), rows.end()}, db::threadConnection(error)->transactionDepth(),
                         GLO::CNSPAF.str()};
        vouchers_.push_back(seen);
      },
      [this] {
        db::DbError error;
        vouchers_.push_back(
            VoucherSeen{"half", 0, {}, db::threadConnection(error)->transactionDepth(), GLO::CNSPAF.str()});
      }});
}

// The procedure thread is finished first, since it may still call the printers. The printers, the
// report flag and the log name are global and would otherwise carry over into the next test.
inline void PostingTest::TearDown() {
  user_.finish();
  dispatch::setVoucherPrinters({});
  requests::ReportePAFDFlag = 0;
  qb40::setRRUFileName(qb40::kDefaultRRUFileName);
  SignedOnTest::TearDown();
}

// The line and the balance row agree: 60 at 2.5 gives a line total of 150 and a balance of 60.
// Both belong to February, so a posting in March finds no row of its own period and has to start
// from an earlier one.
inline void PostingTest::stock(const std::string& article, double quantity, double cost, const std::string& warehouse) {
  exec(fmt::format("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, "
                   "COSTO_TOTAL, DB_CR) VALUES ('01', '{}', '2025', '02', 1, 'EN', '{}', {}, {}, {}, 'DB')",
                   warehouse, article, quantity, cost, quantity * cost));
  // Stock is read as Q_INICIAL + EXIST. The whole quantity goes into EXIST because nothing was
  // there when February opened.
  exec(fmt::format("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, Q_INICIALR, EXIST_R, "
                   "COSTO_I, COSTO) VALUES ('01', '{}', '2025', '02', '{}', 0, {}, 0, {}, 0, {})",
                   warehouse, article, quantity, quantity, cost));
}

// Adds an item to the fixture's one request. The quantity to deliver goes into Q_P_APROB_P, while
// the delivered total Q_P_APROB_T starts at 0.
inline void PostingTest::item(const std::string& number, const std::string& article, double requested, double toDeliver,
                       const std::string& unit, const std::string& extra) {
  exec(fmt::format("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, "
                   "Q_P_APROB_D, PRECIO, UNDCIAL, NROINVENT, ESTADO) VALUES ('01#S#05#123', '{}', '{}', {}, 0, {}, "
                   "0, 0, '{}', '', '1')",
                   number, article, requested, toDeliver, unit));
  // extra is the SET list of an UPDATE, for columns the insert leaves out or fixes, such as
  // "PRECIO = 2". It runs after the insert and so overrides it.
  if (!extra.empty()) exec("UPDATE PAFD SET " + extra + " WHERE ITEM_P = '" + number + "'");
}

inline void PostingTest::variable(const std::string& name, const std::string& value) {
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('" + name + "', '', 'Alfanumerica', '" +
       value + "')");
}

// The posting runs on the procedure thread while this one plays the user. Messages are answered
// with Ok in the order given, and the result is read once the thread has finished.
inline dispatch::PostingResult PostingTest::post(std::uint8_t type, const std::vector<ExpectedMessage>& messages) {
  // Starts as RolledBack so that a thread which ends before assigning it can't pass for a
  // successful posting.
  dispatch::PostingResult result = dispatch::PostingResult::RolledBack;
  user_.start([type, &result] {
    qb40::Buffers& b = qb40::buffers();
    // The request is fetched into the PAF buffer on the procedure thread itself, before the group
    // is built and posted.
    b.PAF.CNSPAF = "01#S#05#123";
    qb40::managers().PAF.tryFetch("PAFLLAVE0");
    dispatch::RequestPostingGroup group;
    group.ANO = "2025";
    group.MES = "03";
    group.TIPO = type;
    // A dispatch is dated March 10, the day of the request; another type is dated March 20. Both
    // fall in the 2025/03 period set above.
    group.F_TRANS = type == dispatch::kDispatch ? makeDate(2025, 3, 10) : makeDate(2025, 3, 20);
    group.LOTE = type == dispatch::kDispatch ? "SOLSALIDA" : "SOLDEVOLUCION";
    group.PROGRAMA = type == dispatch::kDispatch ? "Velt1:WinPAFD" : "Velt1:WinConPAFDEV";
    result = dispatch::FNMOVPAF(group);
  });
  for (const ExpectedMessage& expected : messages) {
    const auto seen = user_.waitMessage();
    EXPECT_TRUE(seen.has_value()) << expected.text;
    // Once one message fails to come, the later ones are not waited for.
    if (!seen) break;
    EXPECT_EQ(seen->text, expected.text);
    EXPECT_EQ(seen->caption, expected.caption);
    EXPECT_EQ(seen->icon, expected.icon);
    user_.answer(ui::kButtonOk);
  }
  // The thread writes result by reference, so it has to be finished before result is returned.
  EXPECT_TRUE(user_.finish());
  return result;
}

inline double PostingTest::number(const std::string& sql) {
  auto rows = conn_->query(sql);
  return rows->next() ? rows->real(0) : -1;
}

inline std::vector<std::string> PostingTest::values(const std::string& sql) {
  std::vector<std::string> out = firstRow(sql);
  for (std::string& value : out) {
    char* end = nullptr;
    const double n = std::strtod(value.c_str(), &end);
    if (value.find('.') != std::string::npos && end == value.c_str() + value.size()) value = numberText(n);
  }
  return out;
}

// Meant to be taken before and after a posting and compared. As set up, SAI counts 2 rows summing
// to 63 (60 of A and 3 of B), so a new March row shows in the count.
inline std::string PostingTest::snapshot() {
  std::string out;
  for (const char* sql : {"SELECT COUNT(*) FROM MVI", "SELECT COUNT(*) FROM MVM",
                          "SELECT COUNT(*) || ':' || SUM(Q_INICIAL + EXIST) FROM SAI",
                          "SELECT TRAMITE || ':' || Q_T_APROBADA || ':' || ANO FROM PAF"}) {
    out += scalar(sql) + "|";
  }
  // The order is fixed so that two snapshots of the same rows give the same text.
  auto rows = conn_->query("SELECT ITEM_P, Q_P_APROB_T, Q_P_APROB_P, Q_P_APROB_D, PRECIO, NROINVENT FROM PAFD "
                           "ORDER BY ITEM_P");
  while (rows->next()) {
    // The bound matches the six columns selected above; a column added there needs it raised.
    for (int i = 0; i < 6; ++i) out += rows->text(i) + ",";
    out += "|";
  }
  return out;
}

}  // namespace velt1::test
