// The transaction report in the report frame, run as a batch caller runs it
// (no front end, so the device choice keeps the settings the test gives):
// the lines of one header only, the ".kvx" text file of "Archivo", the page
// files and index of "MetaFile", and a refused user who gets nothing.
#include "transactions/RptMVI.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/security_admin.h"
#include "frame/library_globals.h"
#include "frame/report_frame.h"
#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {
namespace {

// Each test gets a new folder in dir_. The report takes no arguments, so header, path and
// destination all reach it through globals.
class RptMVITest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // A return inside the base SetUp does not stop this one, so a skipped or failed sign-on has to
    // be caught before the inserts.
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::CNSMVI.set("7");
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES ('EMP1', '01', 'A-1', 'Tornillo'), "
         "('EMP1', '01', 'A-2', 'Tuerca')");
    // The first three lines belong to the report. The last two carry header number 7 as well but
    // differ in warehouse or company, so a filter on the number alone would let them in. A-9 has
    // no ART row.
    line("EMP1", "01", 7, "A-1", 3, 2.5);
    line("EMP1", "01", 7, "A-2", 10, 0.25);
    line("EMP1", "01", 7, "A-9", 1, 100);
    line("EMP1", "02", 7, "A-1", 50, 1);
    line("EMP2", "01", 7, "A-1", 60, 1);
    // NUV:TMPFILE holds 60 characters: a short folder of its own.
    std::string pattern = "/tmp/v1r-XXXXXX";
    // mkdtemp writes the real folder name over the X's, so pattern must be a writable string and
    // is read only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A base name without extension: the tests look for .kvx, 001.wmf and .pqz added to it.
    NUV::TMPFILE.set((dir_ / "salida").string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // The destination is global and would otherwise carry over into the next test.
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  void line(const std::string& company, const std::string& warehouse, int header, const std::string& item,
            double quantity, double cost) {
    exec("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, COSTO, COSTO_TOTAL, DB_CR) "
         "VALUES ('" + company + "', '" + warehouse + "', '2024', '03', " + std::to_string(header) + ", '01', '" +
         item + "', " + std::to_string(quantity) + ", " + std::to_string(cost) + ", " +
         std::to_string(quantity * cost) + ", 'DB')");
  }
  ui::Response run(const std::string& destination) {
    NUV::DESTINO.set(destination);
    transactions::RptMVI();
    return ui::threadState().GlobalResponse;
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_P(RptMVITest, ArchivoWritesOneLinePerLineOfTheHeader) {
  ASSERT_EQ(run("Archivo"), ui::Response::Completed);
  std::vector<std::string> lines = linesOf(file("salida.kvx"));
  // Row order is not checked. After sorting, the line with no description comes first because a
  // comma sorts before letters.
  std::sort(lines.begin(), lines.end());
  // Description, quantity, cost and total, each ended by a comma, with numbers padded to twelve
  // digits and two decimals: 3 x 2.5 gives 000000000007.50.
  EXPECT_EQ(lines, (std::vector<std::string>{",000000000001.00,000000000100.00,000000000100.00,",
                                             "Tornillo,000000000003.00,000000000002.50,000000000007.50,",
                                             "Tuerca,000000000010.00,000000000000.25,000000000002.50,"}));
  // A second run replaces the file; any letter case is the text destination.
  ASSERT_EQ(run("archivo"), ui::Response::Completed);
  // Appending instead of replacing would give 6 lines.
  EXPECT_EQ(linesOf(file("salida.kvx")).size(), 3U);
}

TEST_P(RptMVITest, MetaFileWritesNumberedPagesAndTheIndex) {
  ASSERT_EQ(run("MetaFile"), ui::Response::Completed);
  ASSERT_TRUE(std::filesystem::exists(file("salida001.wmf")));
  EXPECT_GT(std::filesystem::file_size(file("salida001.wmf")), 0U);
  // Three lines fit on one page, so numbering stops at 001.
  EXPECT_FALSE(std::filesystem::exists(file("salida002.wmf")));
  // The index holds the layout line, then the full path of the page.
  EXPECT_EQ(linesOf(file("salida.pqz")),
            (std::vector<std::string>{
                "#REPORT,AT(344,1667,7875,8542),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,208)",
                file("salida001.wmf")}));
  EXPECT_FALSE(std::filesystem::exists(file("salida.kvx")));
}

TEST_P(RptMVITest, ARefusedUserGetsNoFile) {
  // The rights go after sign-on, so the refusal depends on what the report finds when it runs.
  ASSERT_TRUE(nuv40::revokeRights(nuv40::Holder::User, "ana", "*").ok());
  EXPECT_EQ(run("Archivo"), ui::Response::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(file("salida.kvx")));
}

VELT1_ON_BOTH_ENGINES(RptMVITest);

TEST(ReportDestination, ReadsAsTheFrameCompares) {
  // "Disco" must match exactly, while "Archivo" and "MetaFile" match in other letter cases too.
  // Unknown or empty text falls back to Preview.
  const std::vector<std::pair<std::string, frame::Destination>> cases{
      {"Disco", frame::Destination::Disco},       {"disco", frame::Destination::Preview},
      {"DISCO", frame::Destination::Preview},     {"Archivo", frame::Destination::Archivo},
      {"aRcHiVo", frame::Destination::Archivo},   {"metafile", frame::Destination::MetaFile},
      {"Email", frame::Destination::Email},       {"Impresora", frame::Destination::Preview},
      {"", frame::Destination::Preview},
  };
  for (const auto& [text, expected] : cases) {
    NUV::DESTINO.set(text);
    EXPECT_EQ(frame::currentDestination(), expected) << text;
  }
  // Keeps the global empty even if the last case above changes.
  NUV::DESTINO.set("");
}

}  // namespace
}  // namespace velt1::test
