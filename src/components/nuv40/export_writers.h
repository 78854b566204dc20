// The files of the preview export: one table of texts written as a
// spreadsheet, a delimited text, HTML or XML.
#pragma once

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

struct ExportTable {
  std::string title;
  std::string root = "REPORT";  // the sheet's name and the XML root element
  std::string separator = ";";  // between the fields of the delimited text
  bool captions = false;        // a first row with the columns' captions
  std::vector<ExportColumn> columns;
  std::vector<std::vector<std::string>> rows;  // one text per column
};

// Writes the table to `file`, replacing it, through a temporary file beside
// it, so that a failure leaves the old file (or none) in place. Empty on
// success; otherwise why not.
std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& file);

}  // namespace velt1::nuv40::detail
