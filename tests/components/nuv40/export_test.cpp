// The preview export: the files of each format, and the export window
// driven by the scripted user. Spreadsheets are read back with `unzip -p`.
#include <stdio.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/nuv40/export_writers.h"
#include "interfaces/nuv40_output.h"
#include "platform/report/temp_dir.h"
#include "platform/ui/scripted_user.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

using nuv40::detail::ExportFormat;
using report::testing::TempDir;
using report::testing::readAll;
using report::testing::writeAll;

// One member of a zip file, as `unzip -p` prints it.
std::string unzipped(const std::string& file, const std::string& member) {
  // Error output is dropped, so a member that the archive lacks simply gives an empty text.
  // cellTexts relies on this when a workbook has no shared strings.
  const std::string command = "unzip -p '" + file + "' '" + member + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  // Reading goes on until a read returns nothing, and each block is appended with its length, so
  // zero bytes and members longer than the buffer come through whole.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The texts of a spreadsheet's cells, wherever the workbook keeps them (in
// the sheet itself or in its shared strings).
std::string cellTexts(const std::string& file) {
  return unzipped(file, "xl/worksheets/sheet1.xml") + unzipped(file, "xl/sharedStrings.xml");
}

// The rows are chosen to need special care in some format: a number with leading zeros, one with a
// thousands comma, a text with the separator and a quote, one with markup characters, and an empty
// number.
nuv40::detail::ExportTable sampleTable() {
  nuv40::detail::ExportTable table;
  table.title = "Report the MVI";
  table.captions = true;
  table.columns = {{"Articulo", 30, false}, {"Cantidad", 12, true}};
  table.rows = {{"TORNILLO", "000000000036.00"}, {"Tuerca; 1/2\"", "1,234.50"}, {"Arandela & <tapa>", ""}};
  return table;
}

TEST(ExportFiles, EachFormatWritesTheRowsAndCaptions) {
  TempDir dir;
  const nuv40::detail::ExportTable table = sampleTable();

  // writeExport answers an empty text when it succeeds and an error text otherwise. It needs no
  // namespace here because the type of its arguments leads the compiler to it.
  ASSERT_EQ(writeExport(table, ExportFormat::Ascii, dir.file("a.csv")), "");
  // Only a value with a semicolon or a quote is put in quotes, and its inner quotes are doubled.
  // Numbers keep their printed form, leading zeros included, and lines end in CR LF.
  EXPECT_EQ(readAll(dir.file("a.csv")),
            "Articulo;Cantidad\r\nTORNILLO;000000000036.00\r\n\"Tuerca; 1/2\"\"\";1,234.50\r\nArandela & <tapa>;\r\n");

  ASSERT_EQ(writeExport(table, ExportFormat::Xml, dir.file("a.xml")), "");
  // Columns are numbered from 1, and the empty quantity still gets its element, so each FILA has
  // the same number of fields.
  EXPECT_EQ(readAll(dir.file("a.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REPORT titulo=\"Report the MVI\">\n"
            "  <FILA>\n    <CAMPO columna=\"1\" nombre=\"Articulo\">TORNILLO</CAMPO>\n"
            "    <CAMPO columna=\"2\" nombre=\"Cantidad\">000000000036.00</CAMPO>\n  </FILA>\n"
            "  <FILA>\n    <CAMPO columna=\"1\" nombre=\"Articulo\">Tuerca; 1/2&quot;</CAMPO>\n"
            "    <CAMPO columna=\"2\" nombre=\"Cantidad\">1,234.50</CAMPO>\n  </FILA>\n"
            "  <FILA>\n    <CAMPO columna=\"1\" nombre=\"Articulo\">Arandela &amp; &lt;tapa&gt;</CAMPO>\n"
            "    <CAMPO columna=\"2\" nombre=\"Cantidad\"></CAMPO>\n  </FILA>\n</REPORT>\n");

  // The Word file is HTML with another extension, so both formats must pass the same checks.
  for (const auto& [format, file] : {std::pair{ExportFormat::Html, "a.html"}, std::pair{ExportFormat::Word, "a.doc"}}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(writeExport(table, format, dir.file(file)), "");
    const std::string html = readAll(dir.file(file));
    EXPECT_TRUE(contains(html, "<title>Report the MVI</title>"));
    EXPECT_TRUE(contains(html, "<tr><th>Articulo</th><th>Cantidad</th></tr>"));
    // The second column is marked as numeric, which is why its cell is right-aligned while the
    // text cell is not.
    EXPECT_TRUE(contains(html, "<tr><td>Tuerca; 1/2&quot;</td><td align=\"right\">1,234.50</td></tr>"));
    EXPECT_TRUE(contains(html, "<td>Arandela &amp; &lt;tapa&gt;</td>"));
  }

  ASSERT_EQ(writeExport(table, ExportFormat::Excel, dir.file("a.xlsx")), "");
  const std::string sheet = unzipped(dir.file("a.xlsx"), "xl/worksheets/sheet1.xml");
  const std::string strings = cellTexts(dir.file("a.xlsx"));
  EXPECT_TRUE(contains(unzipped(dir.file("a.xlsx"), "xl/workbook.xml"), "name=\"REPORT\""));
  // Row 1 holds the captions and rows 2 to 4 the data, so row 4 must exist and row 5 must not.
  EXPECT_TRUE(contains(sheet, "<row r=\"4\"")) << sheet;
  EXPECT_FALSE(contains(sheet, "<row r=\"5\""));
  // Numeric cells hold the value and not its printed form: 000000000036.00 becomes 36 and 1,234.50
  // becomes 1234.5. Spreadsheets could not add them up as text.
  EXPECT_TRUE(contains(sheet, "<v>36</v>"));
  EXPECT_TRUE(contains(sheet, "<v>1234.5</v>"));
  for (const char* text : {"Articulo", "Cantidad", "TORNILLO", "Arandela &amp; &lt;tapa&gt;"}) {
    EXPECT_TRUE(contains(strings, text)) << text;
  }
}

TEST(ExportFiles, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  // So long a name that its temporary companion cannot be made beside it.
  const std::string file = dir.file(std::string(250, 'x') + ".csv");
  // The name has 254 bytes, just within the usual limit of 255, so the file itself can be made
  // while a longer name beside it cannot.
  writeAll(file, "anterior");
  EXPECT_NE(writeExport(sampleTable(), ExportFormat::Ascii, file), "");
  EXPECT_EQ(readAll(file), "anterior");
  // One entry in the folder means that the failed attempt left nothing of its own behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ExportRow, ColumnsHoldWhatWasAssignedInAnyOrder) {
  nuv40::QDATRow row;
  EXPECT_EQ(row.used(), 0u);
  // Column 3 is set before column 1 and column 2 is left out. used() answers the highest column
  // with text, so it is 3, and the gap reads as empty.
  row.C(3) = "tres";
  row.C(1) = "uno";
  EXPECT_EQ(row.used(), 3u);
  EXPECT_EQ(row.C(1).str(), "uno");
  EXPECT_EQ(row.C(2).str(), "");
  EXPECT_EQ(row.C(3).str(), "tres");
  row.C(3) = "";  // the last text cleared: the row ends before it
  EXPECT_EQ(row.used(), 1u);

  // 300 two-byte letters are cut to 255, whose length takes two bytes.
  std::string wide;
  // Each letter takes two bytes, so the text has 600. The limit counts letters: 255 are kept,
  // which are the 510 bytes compared below.
  for (int i = 0; i < 300; ++i) wide += "ñ";
  row.C(140) = wide;
  // A column is copied from another of the same row, and its source is then replaced by a longer
  // text. Column 2 must keep "uno", and column 140 must survive the change in length before it.
  row.C(2) = row.C(1);
  row.C(1) = "UNO, mas largo que antes";
  EXPECT_EQ(row.used(), 140u);
  EXPECT_EQ(std::string(row.C(140).str()), wide.substr(0, 510));
  EXPECT_EQ(row.C(1).str(), "UNO, mas largo que antes");
  EXPECT_EQ(row.C(2).str(), "uno");
  EXPECT_EQ(row.C(139).str(), "");
  const nuv40::QDATRow copy = row;
  EXPECT_EQ(copy, row);
  EXPECT_EQ(copy.C(140), row.C(140).str());

  // Columns run from 1 to 140. Both ends are checked, and the upper one also on the constant row,
  // which has its own way of reading.
  EXPECT_THROW(row.C(0), std::out_of_range);
  EXPECT_THROW(row.C(141), std::out_of_range);
  EXPECT_THROW(copy.C(141), std::out_of_range);
}

// The preview's export as a report calls it, with its option rows.
class ExportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Empty options are added as rows too, so each value keeps its place in the queue.
    for (const char* value : {"", ";", "Spanish", "", "1", "", "", "HTML|EXCEL|WORD|ASCII|XML|", "REPORT"}) {
      Q_.buffer().FIELDPAR = value;
      Q_.add();
    }
    // Articulo has no picture and the other two have a numeric one; the spreadsheet test expects
    // text in the first column and numbers in the others.
    for (const auto& [name, picture] : {std::pair{"Articulo", ""}, std::pair{"Cantidad", "@n12.2"},
                                        std::pair{"Vr Total", "@n14.2"}}) {
      // The buffer is emptied before each row, so no field of the previous caption can carry over.
      QHL_.buffer() = {};
      QHL_.buffer().NOMBRE = name;
      QHL_.buffer().PICT = picture;
      QHL_.add();
    }
    addRow({"TORNILLO", "36.00", "450.00"});
    addRow({"TUERCA", "10.00", "25.00"});
    addRow({"ARANDELA", "100.00", "12.50"});
  }

  void addRow(const std::vector<std::string>& values) {
    QDAT_.buffer() = {};
    // The vector counts from 0 and the row's columns from 1.
    for (std::size_t i = 0; i < values.size(); ++i) QDAT_.buffer().C(i + 1) = values[i];
    QDAT_.add();
  }

  void open() {
    user_.start([this] {
      // The file name goes in without an extension; the window adds the one that fits the chosen
      // format.
      nuv40::WINEXPEXCEL(QHL_, QDAT_, Q_, 0, "Report the MVI", 0, 1, dir_.file("Velt1_RptMVI"));
    });
    ASSERT_TRUE(user_.waitWindow("Exportar Reporte"));
  }

  // Answers the next message and checks it.
  void expectMessage(const std::string& text, ui::Icon icon, unsigned answer = ui::kButtonOk) {
    // Waiting comes first because the message is shown by the procedure's own thread and may not
    // be there yet.
    const std::optional<ui::SeenMessage> seen = user_.waitMessage();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, text);
    EXPECT_EQ(seen->caption, "Exportacion");
    EXPECT_EQ(seen->icon, icon);
    // The procedure stands still until its message is answered, so each expected message must be
    // taken here before the test goes on.
    ASSERT_TRUE(user_.answer(answer));
  }

  TempDir dir_;
  nuv40::QHLQueue QHL_;
  nuv40::QDATQueue QDAT_;
  nuv40::OptionQueue Q_;
  // Declared last, the user is destroyed first, while the queues and the folder that the running
  // export refers to still exist.
  ui::ScriptedUser user_{failTest()};
};

TEST_F(ExportWindow, AThreeLineReportReadsBackFromTheSpreadsheet) {
  open();
  EXPECT_EQ(user_.text("?LOC:FORMATO"), "EXCEL");
  EXPECT_EQ(user_.text("?LOC:ARCHIVO"), dir_.file("Velt1_RptMVI.xlsx"));
  EXPECT_EQ(user_.text("?Titulo"), "Report the MVI");
  EXPECT_EQ(user_.text("?Filas"), "3 filas para exportar");
  ASSERT_TRUE(user_.press("?OK"));
  expectMessage("Se exportaron 3 filas a " + dir_.file("Velt1_RptMVI.xlsx"), ui::Icon::Information);
  ASSERT_TRUE(user_.finish());

  const std::string file = dir_.file("Velt1_RptMVI.xlsx");
  const std::string sheet = unzipped(file, "xl/worksheets/sheet1.xml");
  const std::string strings = cellTexts(file);
  EXPECT_TRUE(contains(sheet, "<row r=\"4\"")) << sheet;  // captions and three rows
  EXPECT_FALSE(contains(sheet, "<row r=\"5\""));
  // The decimals that the rows carry are gone: 450.00 is stored as 450 and 12.50 as 12.5.
  for (const char* number : {"<v>36</v>", "<v>450</v>", "<v>10</v>", "<v>25</v>", "<v>100</v>", "<v>12.5</v>"}) {
    EXPECT_TRUE(contains(sheet, number)) << number;
  }
  for (const char* text : {"Articulo", "Cantidad", "Vr Total", "TORNILLO", "TUERCA", "ARANDELA"}) {
    EXPECT_TRUE(contains(strings, text)) << text;
  }
}

TEST_F(ExportWindow, TheFormatChosenGivesTheFileItsExtension) {
  QHL_.free();  // no captions: the columns up to the last one used
  open();
  // The formats are typed one after the other in the same window, so each extension must replace
  // the previous one and not be added to it. Lower case "html" is accepted as well.
  for (const auto& [format, extension] : {std::pair{"html", ".html"}, std::pair{"WORD", ".doc"},
                                          std::pair{"XML", ".xml"}, std::pair{"ASCII", ".csv"}}) {
    SCOPED_TRACE(format);
    ASSERT_TRUE(user_.type("?LOC:FORMATO", format));
    EXPECT_EQ(user_.text("?LOC:ARCHIVO"), dir_.file("Velt1_RptMVI") + extension);
  }
  // The answer to the file dialog is laid ready before the button is pressed.
  user_.answerFileChoice(dir_.file("movimiento"));
  ASSERT_TRUE(user_.press("?Buscar"));
  // ASCII was the last format typed, so a chosen name without an extension gets .csv. The next
  // choice brings its own .txt and keeps it.
  EXPECT_EQ(user_.text("?LOC:ARCHIVO"), dir_.file("movimiento.csv"));
  user_.answerFileChoice(dir_.file("movimiento.txt"));
  ASSERT_TRUE(user_.press("?Buscar"));
  EXPECT_EQ(user_.text("?LOC:ARCHIVO"), dir_.file("movimiento.txt"));
  ASSERT_TRUE(user_.type("?LOC:ARCHIVO", dir_.file("movimiento.csv")));
  ASSERT_TRUE(user_.press("?OK"));
  expectMessage("Se exportaron 3 filas a " + dir_.file("movimiento.csv"), ui::Icon::Information);
  ASSERT_TRUE(user_.finish());
  // With the caption queue empty there is no caption line, and the file starts with the first data
  // row.
  EXPECT_EQ(readAll(dir_.file("movimiento.csv")),
            "TORNILLO;36.00;450.00\r\nTUERCA;10.00;25.00\r\nARANDELA;100.00;12.50\r\n");
}

TEST_F(ExportWindow, AnExistingFileIsReplacedOnlyWhenThePersonSaysSo) {
  const std::string file = dir_.file("Velt1_RptMVI.xlsx");
  writeAll(file, "anterior");
  open();
  ASSERT_TRUE(user_.press("?OK"));
  // Answering No leaves the old content in place and returns to the window, so the person can try
  // again.
  expectMessage("El archivo " + file + " ya existe.\n¿Desea reemplazarlo?", ui::Icon::Question, ui::kButtonNo);
  EXPECT_EQ(readAll(file), "anterior");
  EXPECT_EQ(user_.title(), "Exportar Reporte");
  ASSERT_TRUE(user_.press("?OK"));
  // The question comes again at the second attempt, since the earlier No is not remembered. After
  // Yes the file is written and the result message follows.
  expectMessage("El archivo " + file + " ya existe.\n¿Desea reemplazarlo?", ui::Icon::Question, ui::kButtonYes);
  expectMessage("Se exportaron 3 filas a " + file, ui::Icon::Information);
  ASSERT_TRUE(user_.finish());
  EXPECT_TRUE(contains(cellTexts(file), "TORNILLO"));
}

TEST_F(ExportWindow, AFileThatCannotBeWrittenIsToldAndTheWindowStays) {
  open();
  struct Case {
    std::string file;
    std::string text;
    ui::Icon icon;
  };
  for (const Case& c : {
           Case{"", "Digite el nombre del archivo", ui::Icon::Exclamation},
           Case{dir_.file("no/existe.xlsx"), "No existe la carpeta " + dir_.file("no"), ui::Icon::Exclamation},
           Case{dir_.path(), dir_.path() + " es una carpeta", ui::Icon::Exclamation},
       }) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(user_.type("?LOC:ARCHIVO", c.file));
    ASSERT_TRUE(user_.press("?OK"));
    expectMessage(c.text, c.icon);
    // After each refusal the focus is back on the file name, the entry that has to be corrected.
    EXPECT_EQ(user_.focused(), "?LOC:ARCHIVO");
  }
  const std::string unwritable = "/proc/velt1-export.xlsx";  // no file can be made there, not even by root
  ASSERT_TRUE(user_.type("?LOC:ARCHIVO", unwritable));
  ASSERT_TRUE(user_.press("?OK"));
  const std::optional<ui::SeenMessage> seen = user_.waitMessage();
  ASSERT_TRUE(seen);
  // Only the start of the message is compared, because what follows the line break is not fixed by
  // this test.
  EXPECT_EQ(seen->text.rfind("No se pudo escribir el archivo " + unwritable + "\n", 0), 0u) << seen->text;
  // A failed write has the Stop icon, while names that can be turned down before writing have the
  // Exclamation one.
  EXPECT_EQ(seen->icon, ui::Icon::Stop);
  ASSERT_TRUE(user_.answer(ui::kButtonOk));
  ASSERT_TRUE(user_.press("?Cancel"));
  ASSERT_TRUE(user_.finish());
  // After three refusals, a failed write and a cancel, the folder must still be empty, with no
  // partial or temporary file in it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 0);
}

}  // namespace
}  // namespace velt1::test
