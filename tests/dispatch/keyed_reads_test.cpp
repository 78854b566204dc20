// The memo of keyed reads gives back what the read gave, found or not,
// without reading the table again, and forgets everything once it fills.
#include <gtest/gtest.h>

#include <string>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/keyed_reads.h"
#include "dispatch/posting_fixture.h"

namespace velt1::test {
namespace {

class KeyedReadsTest : public PostingTest {
 protected:
  // A warehouse read through the memo, as the posting reads it.
  Level read(dispatch::KeyedReads<qb40::BDGRecord>& memo, const std::string& warehouse) {
    qb40::BDGRecord& row = qb40::buffers().BDG;
    row = qb40::BDGRecord{};
    row.COMPANIA = "01";
    row.BODEGA = warehouse;
    return memo.fetch(dispatch::memoKey(row.COMPANIA.str(), row.BODEGA.str()), row, qb40::managers().BDG,
                      "BDGLLAVE");
  }
};

TEST_P(KeyedReadsTest, AKeyReadAgainGivesTheFirstReadsRowWithoutReadingTheTable) {
  dispatch::KeyedReads<qb40::BDGRecord> memo;
  struct Case {
    const char* warehouse;
    Level level;
    const char* description;
  };
  const Case cases[] = {{"05", Level::Benign, "Central"}, {"06", Level::Benign, "Norte"}, {"99", Level::Notify, ""}};
  for (const Case& c : cases) ASSERT_EQ(read(memo, c.warehouse), c.level) << c.warehouse;
  // The table changes under the memo: what it gives back is what was read.
  exec("UPDATE BDG SET DESCRIPCION = 'Cambiada'");
  exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('01', '99', 'Nueva')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warehouse);
    qb40::buffers().BDG.DESCRIPCION = "otra";
    EXPECT_EQ(read(memo, c.warehouse), c.level);
    if (c.level == Level::Benign) {
      EXPECT_EQ(qb40::buffers().BDG.DESCRIPCION, c.description);
    }
  }
}

TEST_P(KeyedReadsTest, AFullMemoStartsAfresh) {
  dispatch::KeyedReads<qb40::BDGRecord> memo(2);
  ASSERT_EQ(read(memo, "05"), Level::Benign);
  ASSERT_EQ(read(memo, "06"), Level::Benign);
  exec("UPDATE BDG SET DESCRIPCION = 'Cambiada'");
  ASSERT_EQ(read(memo, "99"), Level::Notify);  // the third key empties it
  ASSERT_EQ(read(memo, "05"), Level::Benign);
  EXPECT_EQ(qb40::buffers().BDG.DESCRIPCION, "Cambiada");
}

VELT1_ON_BOTH_ENGINES(KeyedReadsTest);

}  // namespace
}  // namespace velt1::test
