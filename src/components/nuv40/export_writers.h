// The files of the preview export: rows of texts written as a spreadsheet,
// a delimited text, HTML or XML.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velt1::nuv40::detail {

enum class ExportFormat { Html, Excel, Word, Ascii, Xml };

// "HTML", "EXCEL", "WORD", "ASCII", "XML" (case ignored); nullopt for others.
std::optional<ExportFormat> exportFormatNamed(std::string_view name);
// ".html", ".xlsx", ".doc", ".csv", ".xml".
std::string_view extensionOf(ExportFormat format);

struct ExportColumn {
  std::string caption;
  int width = 0;         // characters; 0 leaves the format's own
  bool numeric = false;  // cells that read as numbers are written as numbers
};

// What is written besides the rows.
struct ExportLayout {
  std::string title;
  std::string root = "REPORT";  // the sheet's name and the XML root element
  std::string separator = ";";  // between the fields of the delimited text
  bool captions = false;        // a first row with the columns' captions
  std::vector<ExportColumn> columns;
};

// The rows, handed over one at a time as they are written: fills `cells`
// with the next row's texts, one per column, and answers false after the
// last row. The texts need only last until the next call.
using ExportRows = std::function<bool(std::vector<std::string_view>& cells)>;

// Writes the rows to `file`, replacing it, through a temporary file beside
// it, so that a failure leaves the old file (or none) in place. Rows are
// written as they come (the spreadsheet in its constant-memory mode), so
// memory does not grow with their number. Empty on success; otherwise why
// not.
std::string writeExport(const ExportLayout& layout, const ExportRows& rows, ExportFormat format,
                        const std::string& file);

// A table held whole, one text per column in each row.
struct ExportTable : ExportLayout {
  std::vector<std::vector<std::string>> rows;
};
std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& file);

}  // namespace velt1::nuv40::detail
