// Request headers and items as stored: their unique keys, the item numbers
// read back for a request, and whole item rows through the queue QPAFD, on
// both engines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/qb40/request_queues.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/db/value.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "requests/request_switches.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// A column value as text, to compare rows column by column.
std::string shown(const db::Value& value) {
  // std::visit needs an overload for each kind of value. The quotes and the @ keep kinds apart:
  // text '5', integer 5 and date @5 compare as different.
  struct {
    std::string operator()(db::Null) const { return "null"; }
    std::string operator()(const std::string& s) const { return "'" + s + "'"; }
    std::string operator()(std::int64_t n) const { return std::to_string(n); }
    std::string operator()(double d) const { return std::to_string(d); }
    std::string operator()(db::DateValue d) const { return "@" + std::to_string(d.day); }
  } visitor;
  return std::visit(visitor, value);
}

// Walks the declared columns rather than naming fields, so a column added to the table declaration
// is compared too.
std::vector<std::string> columnsOf(const qb40::PAFDRecord& row) {
  std::vector<std::string> out;
  for (const db::ColumnDef& c : qb40::tableOf<qb40::PAFDRecord>().columns) out.push_back(shown(c.access.get(&row, c.type)));
  return out;
}

// An item whose every column holds a value of its own.
qb40::PAFDRecord distinctItem() {
  qb40::PAFDRecord row;
  int n = 0;
  for (const db::ColumnDef& c : qb40::tableOf<qb40::PAFDRecord>().columns) {
    ++n;
    switch (c.type) {
      // Text takes only the last digit of n, so text columns ten apart hold the same value; the
      // other kinds add n to a base and stay distinct.
      case db::ColumnType::Text: c.access.set(&row, std::string(std::to_string(n % 10)), c.type); break;
      case db::ColumnType::Int: c.access.set(&row, std::int64_t{1000 + n}, c.type); break;
      case db::ColumnType::Real: c.access.set(&row, 0.25 + n, c.type); break;
      default: c.access.set(&row, db::DateValue{80000 + n}, c.type); break;
    }
  }
  // The key fields are overwritten last with fixed values, since the test fetches the row by them.
  row.CNSPAF = "EMP11012025030737815";
  row.ITEM_P = "0003";
  return row;
}

class RequestRecords : public SignedOnTest {};

TEST_P(RequestRecords, AnItemRowThroughTheQueueAndBackKeepsEveryColumn) {
  // Pins the number of declared columns, so a change to the table stops the test here and gets
  // noticed.
  ASSERT_EQ(qb40::tableOf<qb40::PAFDRecord>().columns.size(), 44U);
  const qb40::PAFDRecord original = distinctItem();
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  b.PAFD = original;
  ASSERT_EQ(access.PAFD.insert(), Level::Benign);

  // The buffer is emptied and only the key put back, so every other column compared later must
  // have come from the database.
  b.PAFD = qb40::PAFDRecord{};
  b.PAFD.CNSPAF = original.CNSPAF;
  b.PAFD.ITEM_P = original.ITEM_P;
  ASSERT_EQ(access.PAFD.tryFetch("PAFDLLAVE0"), Level::Benign);
  qb40::QPAFD queue;
  queue.buffer() = b.PAFD;
  queue.add();
  // Both the record buffer and the queue's own are cleared, so get(1) has to bring the row back
  // from the queue itself.
  b.PAFD = qb40::PAFDRecord{};
  queue.buffer() = qb40::PAFDRecord{};
  ASSERT_TRUE(queue.get(1));
  EXPECT_EQ(columnsOf(queue.buffer()), columnsOf(original));

  // The row has to go first, because the unique key would refuse the same request and item number
  // again.
  exec("DELETE FROM PAFD");
  b.PAFD = queue.buffer();
  ASSERT_EQ(access.PAFD.insert(), Level::Benign);
  b.PAFD = qb40::PAFDRecord{};
  b.PAFD.CNSPAF = original.CNSPAF;
  b.PAFD.ITEM_P = original.ITEM_P;
  ASSERT_EQ(access.PAFD.tryFetch("PAFDLLAVE0"), Level::Benign);
  EXPECT_EQ(columnsOf(b.PAFD), columnsOf(original));
}

TEST_P(RequestRecords, TheUniqueKeysRefuseARepeatedRequestKeyOrItemNumber) {
  exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO) VALUES ('K1', 'EMP1', '01', '1')");
  // Calls the connection directly, because exec() would fail the test on the very error expected
  // here.
  EXPECT_FALSE(conn_->execute("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO) VALUES ('K1', 'EMP1', '01', '2')")
                   .ok());
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO) VALUES ('K1', '0001', 'A001')");
  EXPECT_FALSE(conn_->execute("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO) VALUES ('K1', '0001', 'A002')").ok());
  // Item 0001 is free under another request key, so this insert succeeds and leaves two rows: the
  // refused one added nothing.
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO) VALUES ('K2', '0001', 'A002')");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAFD"), "2");
}

TEST_P(RequestRecords, TheNextItemFollowsTheItemsOfTheRequestOnly) {
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO) VALUES ('K1', '0009', 'A'), ('K1', '0010', 'B'), "
       "('K2', '0042', 'C')");
  // K1's greatest number is 10, so the next is 0011; K2's 42 must not count.
  const auto numbers = requests::requestItemNumbers("K1");
  ASSERT_TRUE(numbers.has_value());
  EXPECT_EQ(requests::nextPlainItem(*numbers), "0011");
  const auto none = requests::requestItemNumbers("K3");
  // A request without items yields an empty list, not a missing value, and numbering starts at
  // 0001.
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(requests::nextPlainItem(*none), "0001");
}

TEST_P(RequestRecords, AKeyAlreadyStoredIsComposedAgainWithALaterClock) {
  GLO::CIAUSR.set("01");
  GLO::IDSEDE.set("1");
  GLO::BODEGA.set("05");
  // Counts clock readings. Integer division by 2 gives both readings of one key the same
  // hundredth: 25 for calls 0 and 1, 26 for calls 2 and 3.
  int calls = 0;
  // Each key (a reading of the date, then of the clock) is one hundredth
  // later than the one before.
  setWallTimeSource([&calls] { return WallTime{{2025, 3, 7}, {10, 30, 15, 25 + calls++ / 2}}; });
  exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA) VALUES ('01105202503073781526', '01', '05')");
  // The first key ends in 3781526, which is already stored, so a second one is composed a
  // hundredth later and ends in 3781527.
  EXPECT_EQ(requests::unusedRequestKey(requests::KeyStyle::Plain), "01105202503073781527");
  // The third pair of readings gives hundredth 27, hence 3781528; no stored key matches it, so one
  // try is enough.
  EXPECT_EQ(requests::unusedRequestKey(requests::KeyStyle::Vehicle), "01#1#05##2025#03#07#3781528");
  // The source refers to the local variable calls, so it must be removed before this test returns.
  setWallTimeSource({});
}

TEST_P(RequestRecords, TheSwitchesFollowTheirVariablesAndMissingOnesAreCreatedOff) {
  // 7 is a value no switch should end with, so each check below proves that the flag was really
  // written.
  requests::PrecioRequeridoFlag = 7;
  requests::DuplicadoFlag = 7;
  requests::ReportePAFDFlag = 7;
  // One switch is on, one holds text that is not a number and reads as 0, and PAFD:PRECIOREQ is
  // left out so that reading has to create it.
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('PAFD:DUPLICADO', 'Articulo Duplicado', "
       "'Numerica', '1'), ('PAFD:REPORTE', 'Reporte de Despachos QOR', 'Numerica', 'x')");
  requests::readRequestSwitches();
  EXPECT_EQ(requests::PrecioRequeridoFlag, 0);
  EXPECT_EQ(requests::DuplicadoFlag, 1);
  EXPECT_EQ(requests::ReportePAFDFlag, 0);
  EXPECT_EQ(scalar("SELECT DESCRIPCION || '|' || TIPO || '|' || VALOR FROM VSV WHERE IDVARIABLE = 'PAFD:PRECIOREQ'"),
            "Precio Requerido|Numerica|0");
}

// What an item form shows when the request's next number does not fit.
TEST_P(RequestRecords, ARequestFullPastItem9999IsRefusedWithItsMessage) {
  // The next number would be 10000, which does not fit in four places, so nextPlainItem returns no
  // value.
  exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO) VALUES ('K1', '9999', 'A')");
  user_.start([] {
    const auto numbers = requests::requestItemNumbers("K1");
    // Tests the list before using it: a failed read shows no message, and the wait below then
    // fails the test.
    if (numbers && !requests::nextPlainItem(*numbers)) requests::refuseTooManyItems();
  });
  const auto shown = user_.waitMessage();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text, "La solicitud no admite mas de 9999 items");
  EXPECT_EQ(shown->caption, "Revise");
  // The message has to be answered before finish(), as the procedure stays in it until then.
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.finish());
}

VELT1_ON_BOTH_ENGINES(RequestRecords);

}  // namespace
}  // namespace velt1::test
