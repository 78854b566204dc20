// The classified dispatch report run as a batch caller runs it (no front
// end, the destination given), on both engines: which items each query type
// prints, the "Archivo" lines, the group footers with the running total, the
// page break per group, and groups kept apart whose values run together.
#include "dispatch/RptPAFcla.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "dispatch/classification_globals.h"
#include "dispatch/dispatch_criteria.h"
#include "frame/library_globals.h"
#include "platform/report/metafile_reader.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

namespace cla = GLO::classified;

constexpr std::string_view kHeader =
    "ARTICULO,DESCRIPCION,ITEM,ENTREGADO,FECHA PEDIDO,NRO DESPACHO,NRO NAVEGACION,PRECIO,TOTAL";

// The report takes its input from globals, namely query type, filter, order, page break and
// destination, so SetUp gives each of them but the destination a known value and run() sets that
// one.
class RptPAFclaTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // K1 belongs to warehouse 01 and K2 to 02; the tests rely on K2's items staying out of the
    // report.
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, IDNAVEGACION, F_PEDIDO) VALUES "
         "('K1', 'EMP1', '01', '00000001', 'NAV-1', " + dateLiteral(2025, 3, 10) + "), "
         "('K2', 'EMP1', '02', '00000002', 'NAV-2', " + dateLiteral(2025, 3, 10) + ")");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES ('EMP1', '01', 'A1', 'Tornillo')");
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('RPT:Logo', 'Logo', 'Alfanumerica', '')");
    std::string pattern = (std::filesystem::temp_directory_path() / "rptpafcla-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer;
    // afterwards pattern holds the real folder name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    NUV::TMPFILE.set((dir_ / "salida").string());
    // The criteria queue is global and classify() changes it, so it is filled again for each test,
    // together with an empty filter and the default order.
    dispatch::LlenarCriterios(cla::QCL);
    cla::FILTRADO.clear();
    cla::ORDEN = "pafd.articulo,pafd.bodegaentrega";
    GLO::SALTO.set("0");
    GLO::TPSLCPAF.set("General");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // The article is A1 throughout; key must name a PAF row, and an empty warehouse leaves the
  // delivering warehouse blank.
  void item(const std::string& key, const std::string& number, const std::string& warehouse, double asked,
            double delivered, double price) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, BODEGAENTREGA, Q_P_SOLICITA, Q_P_APROB_T, PRECIO) VALUES ('" +
         key + "', '" + number + "', 'A1', '" + warehouse + "', " + std::to_string(asked) + ", " +
         std::to_string(delivered) + ", " + std::to_string(price) + ")");
  }

  // Criteria accepted in the order given, and the texts the window composes.
  void classify(const std::vector<std::pair<std::string, int>>& used) {
    for (const auto& [label, priority] : used) {
      // The queue counts from 1, and get() loads a record into the buffer. Breaking off leaves the
      // matching criterion there for the steps below; a label that matches nothing would leave the
      // last record instead. The search starts afresh for each label because sorting may have
      // moved the records.
      for (std::size_t p = 1; p <= cla::QCL.records(); ++p) {
        cla::QCL.get(p);
        if (cla::QCL.buffer().CLASIFICA == label) break;
      }
      cla::QCL.buffer().CNS = priority;
      dispatch::applyAcceptDefaults(cla::QCL.buffer(), makeDate(2025, 3, 10));
      dispatch::acceptCriterion(cla::QCL, dispatch::CriteriaFamily::Dispatch);
      dispatch::sortCriteria(cla::QCL, dispatch::CriteriaFamily::Dispatch);
    }
    // The texts are composed once, after all criteria are accepted and sorted, and then stored
    // where the report reads its filter and order.
    const dispatch::ComposedCriteria texts = dispatch::ArmarFiltroOrden(cla::QCL, "@D12");
    cla::FILTRADO = texts.filter;
    cla::ORDEN = texts.order;
  }

  ui::Response run(const std::string& destination = "Archivo") {
    NUV::DESTINO.set(destination);
    dispatch::RptPAFcla();
    return ui::threadState().GlobalResponse;
  }
  std::vector<std::string> textFile() const { return linesOf((dir_ / "salida.kvx").string()); }
  // The item numbers of the printed rows, from the text file.
  std::vector<std::string> printedItems() const {
    std::vector<std::string> items;
    const std::vector<std::string> lines = textFile();
    for (std::size_t i = 1; i < lines.size(); ++i) items.push_back(lines[i].substr(lines[i].find(',', 3) + 1, 15));
    return items;
  }
  // The texts of every page, in page order.
  std::vector<std::vector<std::string>> pages() const {
    std::vector<std::vector<std::string>> texts;
    const std::vector<std::string> index = linesOf((dir_ / "salida.pqz").string());
    // The index's first line holds the layout rather than a page; each later line names one page's
    // metafile.
    for (std::size_t i = 1; i < index.size(); ++i) {
      const auto page = report::readMetafile(index[i]);
      // The entry is added before the page is examined, so an unreadable page counts as an empty
      // one and the page numbers stay in step.
      texts.emplace_back();
      if (page) {
        for (const auto& t : page->texts) texts.back().push_back(trim(t.text));
      }
    }
    return texts;
  }
  static long count(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
  }

  std::filesystem::path dir_;
};

// Pending means delivered differs from requested, so the over-delivered item 4 is listed along
// with 1 and 2. Done means delivered reaches the request (3 and 4). Partial means something was
// delivered but not exactly the request (2 and 4). An unknown type lists everything, as "General"
// does.
TEST_P(RptPAFclaTest, EachQueryTypePrintsItsItems) {
  item("K1", "   1", "", 10, 0, 2);   // never delivered
  item("K1", "   2", "", 10, 4, 2);   // in part
  item("K1", "   3", "", 10, 10, 2);  // in full
  item("K1", "   4", "", 10, 12, 2);  // beyond the request
  item("K2", "   5", "", 10, 0, 2);   // another warehouse's request
  // Fourteen zeros and one digit give the 15-character item number of the text file; i must stay
  // below 10.
  const auto n = [](int i) { return std::string(14, '0') + std::to_string(i); };
  struct Case {
    std::string type;
    std::vector<std::string> items;
  } cases[] = {
      {"General", {n(1), n(2), n(3), n(4)}},
      {"pendientes", {n(1), n(2), n(4)}},
      {"Realizadas", {n(3), n(4)}},
      {"Parciales", {n(2), n(4)}},
      {"Otra", {n(1), n(2), n(3), n(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GLO::TPSLCPAF.set(c.type);
    ASSERT_EQ(run(), ui::Response::Completed);
    EXPECT_EQ(printedItems(), c.items);
  }
}

TEST_P(RptPAFclaTest, ArchivoHoldsTheHeaderAndOneLinePerPrintedRow) {
  item("K1", "   7", "", 10, 4, 2.5);
  item("K1", "  12", "", 3, 0, 1);
  ASSERT_EQ(run(), ui::Response::Completed);
  // The total is delivered × price: 4 × 2.5 = 10.00 for item 7, and 0 for item 12, which is
  // printed although nothing was delivered.
  EXPECT_EQ(textFile(), (std::vector<std::string>{
                            std::string(kHeader),
                            "A1,Tornillo,000000000000007,000000000004.00,10.03.2025,00000001,NAV-1,000000000002.50,"
                            "000000000010.00",
                            "A1,Tornillo,000000000000012,000000000000.00,10.03.2025,00000001,NAV-1,000000000001.00,"
                            "000000000000.00"}));
}

// The groups come to 2 × 5 = 10 and 5 × 4 = 20. The total runs on across groups, so the second
// footer shows 30.00 and not 20.00.
TEST_P(RptPAFclaTest, EachFooterCarriesTheRunningTotalAndMayEndItsPage) {
  exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Bodega Central'), "
       "('EMP1', '02', 'Bodega Norte')");
  item("K1", "   1", "01", 8, 2, 5);
  item("K1", "   2", "02", 8, 5, 4);
  classify({{"Bodega", 1}});
  // Both settings of the page break must give the same texts over all pages; they differ in the
  // number of pages, one for "0" and two for "1".
  for (const char* salto : {"0", "1"}) {
    SCOPED_TRACE(salto);
    GLO::SALTO.set(salto);
    ASSERT_EQ(run("MetaFile"), ui::Response::Completed);
    const auto printed = pages();
    std::vector<std::string> all;
    for (const auto& page : printed) all.insert(all.end(), page.begin(), page.end());
    EXPECT_EQ(count(all, "Total ..."), 2);
    EXPECT_EQ(count(all, "30.00"), 1);
    EXPECT_EQ(count(all, "Pafd:bodegaentrega"), 2);
    // The page header keeps the signed-on warehouse's description while the
    // group headers describe each delivering warehouse.
    EXPECT_EQ(count(all, ",Bodega Norte"), 1);
    EXPECT_EQ(count(all, ",Bodega Central"), 1);
    // Without the leading comma the text is the page header's, so it occurs once per page, even on
    // the page of warehouse 02.
    EXPECT_EQ(count(all, "Bodega Central"), static_cast<long>(printed.size()));
    ASSERT_EQ(printed.size(), std::string(salto) == "1" ? 2U : 1U);
    if (printed.size() == 2) {
      // The first page shows 10.00 twice, as the item's own total and as the running total in the
      // footer.
      EXPECT_EQ(count(printed[0], "10.00"), 2);
      EXPECT_EQ(count(printed[1], "30.00"), 1);
      EXPECT_EQ(count(printed[1], "Bodega Central"), 1);
    }
  }
}

// Warehouse 90 with request 0123 and warehouse 9 with request 00123 both join to 900123. Groups
// must be told apart by their separate values, since comparing the joined text would merge them
// into one.
TEST_P(RptPAFclaTest, ValuesThatRunTogetherAlikeMakeTwoGroups) {
  exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO) VALUES "
       "('K3', 'EMP1', '01', '0123', " + dateLiteral(2025, 3, 10) + "), "
       "('K4', 'EMP1', '01', '00123', " + dateLiteral(2025, 3, 10) + ")");
  item("K3", "   1", "90", 10, 1, 1);
  item("K4", "   1", "9", 10, 1, 1);
  classify({{"Bodega", 1}, {"Nro Pedido", 2}});
  ASSERT_EQ(run("MetaFile"), ui::Response::Completed);
  std::vector<std::string> all;
  for (const auto& page : pages()) all.insert(all.end(), page.begin(), page.end());
  // Both group headers show the same joined text, and each group has its own footer.
  EXPECT_EQ(count(all, "900123"), 2);
  EXPECT_EQ(count(all, "Total ..."), 2);
}

VELT1_ON_BOTH_ENGINES(RptPAFclaTest);

}  // namespace
}  // namespace velt1::test
