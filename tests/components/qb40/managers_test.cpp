// The thread's table managers over the library's own tables, on both engines.
#include "components/qb40/managers.h"

#include <fmt/format.h>

#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Drives the table managers through the record buffers they share with the test. An insert writes
// what the buffer holds and a next() overwrites it with the row read, so each test fills a buffer
// before a call and checks it afterwards. The cases follow numbers given on insert, a condition
// over two joined columns, a long result read while another table is fetched by key, and a child
// table limited by its parent's buffer. The tables have to exist first, which SetUp sees to.
class Managers : public DatabaseTest {
 protected:
  void SetUp() override {
    setUpTables();
  }

  // CNSMVM stays unset, because the tests expect the insert to provide the line's number.
  qb40::MVMRecord line(std::int32_t header, const std::string& item, const std::string& ano,
                       const std::string& mes) {
    qb40::MVMRecord l;
    l.COMPANIA = "EMP1";
    l.BODEGA = "01";
    l.CNSMVI = header;
    l.ANO = ano;
    l.MES = mes;
    l.TRANS = "01";
    l.ARTICULO = item;
    l.DB_CR = "DB";
    l.Q_MVMES = 3;
    return l;
  }

  qb40::Buffers& buf_ = qb40::buffers();
  qb40::Managers& access_ = qb40::managers();
};

TEST_P(Managers, HeaderAndLinesGetTheirNumbersAndReadBackThroughSql) {
  buf_.MVI = {};
  buf_.MVI.COMPANIA = "EMP1";
  buf_.MVI.BODEGA = "01";
  buf_.MVI.ANO = "2024";
  buf_.MVI.MES = "03";
  buf_.MVI.TRANS = "01";
  ASSERT_EQ(access_.MVI.insert(), Level::Benign) << access_.MVI.fileError();
  const std::int32_t header = drom::O_TRAE_IDENT("MVI");
  EXPECT_GT(header, 0);
  EXPECT_EQ(buf_.MVI.CNSMVI, header);

  std::vector<std::int32_t> numbers;
  for (const char* item : {"A1", "B2"}) {
    buf_.MVM = line(header, item, "2024", "03");
    ASSERT_EQ(access_.MVM.insert(), Level::Benign) << access_.MVM.fileError();
    numbers.push_back(drom::O_TRAE_IDENT("MVM"));
  }
  EXPECT_LT(numbers[0], numbers[1]);

  // Emptied so that the values checked below can come only from next(), not from the B2 line just
  // inserted.
  buf_.MVM = {};
  ASSERT_EQ(access_.MVM.sql("SELECT * FROM MVM WHERE MVM.CNS = " +
                            drom::FNSQLFMT(std::to_string(numbers[1]))),
            Level::Benign);
  ASSERT_EQ(access_.MVM.next(), Level::Benign);
  EXPECT_EQ(buf_.MVM.CNSMVM, numbers[1]);
  EXPECT_EQ(buf_.MVM.ARTICULO, "B2");
  EXPECT_EQ(buf_.MVM.CNSMVI, header);
  EXPECT_DOUBLE_EQ(buf_.MVM.Q_MVMES, 3);
  // The single matching row is used up. The end of a result is Notify, not Benign, and the reading
  // loops in the other tests stop on that difference.
  EXPECT_EQ(access_.MVM.next(), Level::Notify);
}

TEST_P(Managers, PeriodsCompareAsYearFollowedByMonth) {
  for (const auto& [ano, mes] : std::vector<std::pair<std::string, std::string>>{
           {"2024", "01"}, {"2023", "12"}, {"2024", "02"}}) {
    buf_.MVM = line(1, "A1", ano, mes);
    ASSERT_EQ(access_.MVM.insert(), Level::Benign);
  }
  // The joining operator comes from GLO::DRIVERPEGAR, so one statement text serves both engines.
  // Year 2024 and month 01 join to 202401, which passes >= 202312, although month 01 alone is less
  // than 12.
  const std::string period = fmt::format("MVM.ANO {} MVM.MES", GLO::DRIVERPEGAR.get());
  ASSERT_EQ(access_.MVM.sql(fmt::format("SELECT * FROM MVM WHERE {} >= {} ORDER BY {}", period,
                                        drom::FNSQLFMT("202312"), period)),
            Level::Benign);
  std::vector<std::string> periods;
  while (access_.MVM.next() == Level::Benign) periods.push_back(buf_.MVM.ANO.str() + buf_.MVM.MES.str());
  EXPECT_EQ(periods, (std::vector<std::string>{"202312", "202401", "202402"}));
}

TEST_P(Managers, SqlPropertyReadsManyRowsInPagesWithAKeyedReadPerRow) {
  constexpr int kRows = 100'000;
  buf_.ART = {};
  buf_.ART.COMPANIA = "EMP1";
  buf_.ART.BODEGA = "01";
  buf_.ART.ARTICULO = "A1";
  buf_.ART.DESCRIPCION = "Tornillo";
  ASSERT_EQ(access_.ART.insert(), Level::Benign) << access_.ART.fileError();

  ASSERT_TRUE(conn_->begin({}, std::chrono::seconds(5)).ok());
  for (int i = 0; i < kRows; ++i) {
    // Integer division puts 100 lines under each header: i from 0 to 99 gives 1, and the last i,
    // 99,999, gives 1000.
    buf_.MVM = line(1 + i / 100, "A1", "2024", "03");
    ASSERT_EQ(access_.MVM.insert(), Level::Benign);
  }
  ASSERT_TRUE(conn_->commit().ok());

  // The counter is a running total, so only the difference from here on belongs to this result.
  const std::uint64_t before = conn_->rowsFetched();
  ASSERT_EQ(access_.MVM.sql("SELECT * FROM MVM ORDER BY MVM.CNS"), Level::Benign);
  std::int32_t previous = 0;
  int read = 0;
  while (access_.MVM.next() == Level::Benign) {
    if (read == 0) {
      // Only a page of the result has come from the engine.
      EXPECT_LT(conn_->rowsFetched() - before, 5000u);
    }
    // Strictly rising numbers rule out a row repeated where one page meets the next, and the final
    // count rules out a lost one.
    ASSERT_GT(buf_.MVM.CNSMVM, previous);
    previous = buf_.MVM.CNSMVM;
    buf_.ART.COMPANIA = buf_.MVM.COMPANIA.str();
    buf_.ART.BODEGA = buf_.MVM.BODEGA.str();
    buf_.ART.ARTICULO = buf_.MVM.ARTICULO.str();
    // Blanked so that "Tornillo" has to come from the keyed read and not from the previous round.
    buf_.ART.DESCRIPCION = "";
    ASSERT_EQ(access_.ART.tryFetch("ARTLLAVE"), Level::Benign);
    ASSERT_EQ(buf_.ART.DESCRIPCION, "Tornillo");
    ++read;
  }
  EXPECT_EQ(read, kRows);
}

TEST_P(Managers, ARelationRangesTheChildToTheParentsRow) {
  for (const char* mes : {"02", "03", "04"}) {
    for (const char* trans : {"02", "01"}) {
      buf_.MVI = {};
      buf_.MVI.COMPANIA = "EMP1";
      buf_.MVI.BODEGA = "01";
      buf_.MVI.ANO = "2024";
      buf_.MVI.MES = mes;
      buf_.MVI.TRANS = trans;
      ASSERT_EQ(access_.MVI.insert(), Level::Benign);
    }
  }
  // This test inserts no CAI row: the range comes from the values in the parent's buffer.
  buf_.CAI = {};
  buf_.CAI.COMPANIA = "EMP1";
  buf_.CAI.BODEGA = "01";
  buf_.CAI.ANO = "2024";
  buf_.CAI.MES = "03";
  buf_.MVI = {};
  ASSERT_TRUE(qb40::setRelated("CAI", "MVI", *access_.MVI.table().key("MVILLAVE1")));
  std::vector<std::string> read;
  while (access_.MVI.next() == Level::Benign) read.push_back(buf_.MVI.MES.str() + "/" + buf_.MVI.TRANS.str());
  // Six rows exist, two of them in month 03. Trans 02 was inserted before 01, so the order comes
  // from the key.
  EXPECT_EQ(read, (std::vector<std::string>{"03/01", "03/02"}));
  EXPECT_FALSE(qb40::setRelated("MVM", "CAI", *access_.MVI.table().key("MVILLAVE1")));
}

VELT1_ON_BOTH_ENGINES(Managers);

}  // namespace
}  // namespace velt1::test
