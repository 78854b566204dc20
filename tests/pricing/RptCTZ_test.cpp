// The quotation printout in the report frame, run as a batch caller runs it
// (no front end, so the device choice keeps the settings the test gives):
// the "Archivo" text file of one quotation, a quotation of another
// warehouse, one without items, and a failed item statement.
#include "pricing/RptCTZ.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "platform/report/metafile_reader.h"
#include "platform/ui/thread_state.h"
#include "pricing/quotation_fixture.h"
#include "requests/request_globals.h"

namespace velt1::test {
namespace {

// Prints quotations without a user and inspects the files that result. SetUp stores three
// quotations and points NUV::TMPFILE into a fresh temporary directory; run then sets the
// destination, the quotation key and the total as globals, calls the report and returns its
// response. The destination decides the file: "Archivo" gives salida.kvx, read by textFile, and
// "MetaFile" gives salida.pqz, an index that leads to the page.
constexpr std::string_view kHeading =
    "RAZONSOCIAL|NIT|DIRECCION|FECHA EMISION|NRO|ARTICULO|CANTIDAD|VALOR UNITARIO|VALOR TOTAL";

class RptCTZTest : public QuotationTest {
 protected:
  void SetUp() override {
    QuotationTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    quotation("Q1", "01", "123", 10, 3);
    item("Q1", "1", "A001", 3, 2.5);
    item("Q1", "2", "A002", 2, 10);
    // No article Z999 is stored, so this line tests an item whose article can't be found.
    item("Q1", "3", "Z999", 1, 4);
    quotation("Q2", "02", "124");
    item("Q2", "1", "A001", 1, 1);
    quotation("Q3", "01", "125");
    std::string pattern = "/tmp/v1q-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a modifiable string and
    // becomes the directory's path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    NUV::TMPFILE.set((dir_ / "salida").string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // The destination is a global, so it is cleared to keep it from reaching the next test.
    NUV::DESTINO.set("");
    QuotationTest::TearDown();
  }

  ui::Response run(const std::string& key, const std::string& destination = "Archivo") {
    NUV::DESTINO.set(destination);
    GLO::CNSPAF = key;
    // Deliberately not the sum of Q1's items, which is 7.5 + 20 + 4 = 31.5. Finding 47.50 on the
    // page shows that the report prints the total it is given.
    GLO::TOTALCTZ = 47.5;
    pricing::RptCTZ();
    return ui::threadState().GlobalResponse;
  }
  std::vector<std::string> textFile() const { return linesOf((dir_ / "salida.kvx").string()); }

  std::filesystem::path dir_;
};

TEST_P(RptCTZTest, ArchivoHoldsTheHeadingAndOneLinePerItem) {
  ASSERT_EQ(run("Q1"), ui::Response::Completed);
  const std::string client = "Constructora Horizonte Ltda.|900555666|Avenida 3 # 45-67|07.03.2025|000123|";
  // The client columns are repeated on each line and the number is padded to six digits. The
  // article column joins code, description and unit, and stays empty for the unknown article,
  // whose amounts are still printed.
  EXPECT_EQ(textFile(),
            (std::vector<std::string>{std::string(kHeading),
                                      client + "A001  Tornillo hexagonal 1/4 x 2  Caja por 100|      3.00|        2.50|"
                                               "         7.50",
                                      client + "A002  Cemento gris  Bulto 50 kg|      2.00|       10.00|        20.00",
                                      client + "|      1.00|        4.00|         4.00"}));
}

TEST_P(RptCTZTest, AQuotationOfAnotherWarehousePrintsWithItsOwnArticles) {
  // The test means something only while the session's warehouse differs from Q2's 02, so that is
  // checked first.
  ASSERT_EQ(GLO::BODEGA.get().str(), "01");
  ASSERT_EQ(run("Q2"), ui::Response::Completed);
  const std::vector<std::string> lines = textFile();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NE(lines[1].find("|000124|A001  Tornillo de la bodega dos  Caja|"), std::string::npos) << lines[1];
}

TEST_P(RptCTZTest, AQuotationWithoutItemsOrOfAnotherCompanyPrintsNoLine) {
  ASSERT_EQ(run("Q3"), ui::Response::Completed);
  EXPECT_EQ(textFile(), (std::vector<std::string>{std::string(kHeading)}));
  exec("UPDATE CTZ SET COMPANIA = 'EMP2' WHERE CNSCTZ = 'Q1'");
  run("Q1");
  // A quotation without items still gives the heading, but one of another company leaves not even
  // that.
  EXPECT_TRUE(textFile().empty());
}

TEST_P(RptCTZTest, AFailedItemStatementPrintsNothing) {
  exec("ALTER TABLE CTZI RENAME COLUMN CNSCTZ TO CLAVE");
  EXPECT_NE(run("Q1"), ui::Response::Completed);
  EXPECT_TRUE(textFile().empty());
}

TEST_P(RptCTZTest, ThreeItemsPrintThreeLinesUnderOneClientBlockAndOneTotal) {
  ASSERT_EQ(run("Q1", "MetaFile"), ui::Response::Completed);
  const std::vector<std::string> index = linesOf((dir_ / "salida.pqz").string());
  // The first index line describes the layout and the second names the page's metafile, so two
  // lines mean a single page.
  ASSERT_EQ(index.size(), 2U);
  EXPECT_EQ(index[0], "#REPORT,AT(302,1479,8146,8708),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,365)");
  const auto page = report::readMetafile(index[1]);
  ASSERT_TRUE(page);
  const auto count = [&page](const std::string& text) {
    // Compares the whole trimmed text, so 4.00 is not also counted inside a longer figure.
    return std::count_if(page->texts.begin(), page->texts.end(),
                         [&text](const report::MetafileText& t) { return trim(t.text) == text; });
  };
  EXPECT_EQ(count("Cliente :"), 1);
  EXPECT_EQ(count("Constructora Horizonte Ltda."), 1);
  EXPECT_EQ(count("SubTotal :"), 1);
  EXPECT_EQ(count("47.50"), 1);
  // The discount line shows the header's percentage (beside the second
  // item's price of 10).
  EXPECT_EQ(count("10.00"), 2);
  for (const char* value : {"7.50", "20.00"}) EXPECT_EQ(count(value), 1) << value;
  // The third item: its price and its value of 1 x 4.
  EXPECT_EQ(count("4.00"), 2);
  EXPECT_EQ(count("000123"), 1);
}

VELT1_ON_BOTH_ENGINES(RptCTZTest);

}  // namespace
}  // namespace velt1::test
