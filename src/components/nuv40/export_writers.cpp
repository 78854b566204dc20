#include "components/nuv40/export_writers.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/text.h"

namespace velt1::nuv40::detail {
namespace {

// "1,234.50" and "000000000036.00" as the run-time's pictures write them.
std::optional<double> numberIn(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c != ',' && c != ' ') digits += c;
  }
  if (digits.empty()) return std::nullopt;
  double value = 0;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(digits.data(), last, value);
  if (error != std::errc{} || end != last) return std::nullopt;
  return value;
}

std::string escapeMarkup(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // XML 1.0 has no place for the other control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

std::string html(const ExportTable& table) {
  std::ostringstream out;
  const std::string title = escapeMarkup(table.title);
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
      << "</title>\n</head>\n<body>\n<h1>" << title << "</h1>\n<table border=\"1\">\n";
  if (table.captions) {
    out << "<thead><tr>";
    for (const ExportColumn& column : table.columns) out << "<th>" << escapeMarkup(column.caption) << "</th>";
    out << "</tr></thead>\n";
  }
  out << "<tbody>\n";
  for (const auto& row : table.rows) {
    out << "<tr>";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      out << (table.columns[i].numeric ? "<td align=\"right\">" : "<td>") << escapeMarkup(row[i]) << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody>\n</table>\n</body>\n</html>\n";
  return out.str();
}

// Quoted only where the field would otherwise break the line apart.
std::string delimitedField(std::string_view text, std::string_view separator) {
  const bool quote = text.find_first_of("\"\r\n") != std::string_view::npos ||
                     (!separator.empty() && text.find(separator) != std::string_view::npos);
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string delimited(const ExportTable& table) {
  const std::string separator = table.separator.empty() ? std::string(",") : table.separator;
  std::string out;
  const auto line = [&](const auto& fieldOf) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (i > 0) out += separator;
      out += delimitedField(fieldOf(i), separator);
    }
    out += "\r\n";
  };
  if (table.captions) line([&](std::size_t i) { return table.columns[i].caption; });
  for (const auto& row : table.rows) line([&](std::size_t i) { return row[i]; });
  return out;
}

bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string xmlName(std::string_view wanted) {
  std::string name;
  for (const char c : wanted) {
    if (isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.') name += c;
  }
  return name.empty() || !isNameStart(name.front()) ? std::string("REPORT") : name;
}

std::string xml(const ExportTable& table) {
  const std::string root = xmlName(table.root);
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << root << " titulo=\"" << escapeMarkup(table.title)
      << "\">\n";
  for (const auto& row : table.rows) {
    out << "  <FILA>\n";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      out << "    <CAMPO columna=\"" << i + 1 << "\"";
      if (!table.columns[i].caption.empty()) out << " nombre=\"" << escapeMarkup(table.columns[i].caption) << "\"";
      out << ">" << escapeMarkup(row[i]) << "</CAMPO>\n";
    }
    out << "  </FILA>\n";
  }
  out << "</" << root << ">\n";
  return out.str();
}

// A sheet name the spreadsheet accepts: 31 characters without []:*?/\.
std::string sheetName(std::string_view wanted) {
  std::string name;
  for (const char c : wanted) {
    if (std::strchr("[]:*?/\\", c) == nullptr) name += c;
  }
  name = cutCodePoints(trim(name), 31);
  return name.empty() ? std::string("REPORT") : name;
}

std::string spreadsheet(const ExportTable& table, const std::string& file) {
  lxw_workbook* book = workbook_new(file.c_str());
  if (book == nullptr) return "No se pudo crear el libro";
  const std::string name = sheetName(table.root);
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_error error = LXW_NO_ERROR;
  const auto keep = [&error](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    if (table.columns[i].width > 0) keep(worksheet_set_column(sheet, column, column, table.columns[i].width, nullptr));
  }
  lxw_row_t next = 0;
  if (table.captions) {
    for (std::size_t i = 0; i < table.columns.size(); ++i)
      keep(worksheet_write_string(sheet, next, static_cast<lxw_col_t>(i), table.columns[i].caption.c_str(), bold));
    ++next;
  }
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const auto column = static_cast<lxw_col_t>(i);
      if (row[i].empty()) continue;
      const std::optional<double> number = table.columns[i].numeric ? numberIn(row[i]) : std::nullopt;
      keep(number ? worksheet_write_number(sheet, next, column, *number, nullptr)
                  : worksheet_write_string(sheet, next, column, row[i].c_str(), nullptr));
    }
    ++next;
  }
  keep(workbook_close(book));
  return error == LXW_NO_ERROR ? std::string() : std::string(lxw_strerror(error));
}

std::string writeText(const std::string& text, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? std::string() : std::string(std::strerror(errno));
}

}  // namespace

std::optional<ExportFormat> exportFormatNamed(std::string_view name) {
  const std::string word = upper(trim(name));
  if (word == "HTML") return ExportFormat::Html;
  if (word == "EXCEL") return ExportFormat::Excel;
  if (word == "WORD") return ExportFormat::Word;
  if (word == "ASCII") return ExportFormat::Ascii;
  if (word == "XML") return ExportFormat::Xml;
  return std::nullopt;
}

std::string_view extensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Html: return ".html";
    case ExportFormat::Excel: return ".xlsx";
    case ExportFormat::Word: return ".doc";
    case ExportFormat::Ascii: return ".csv";
    case ExportFormat::Xml: return ".xml";
  }
  return ".txt";
}

std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& file) {
  std::string partial = file + ".partXXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::string failure;
  switch (format) {
    case ExportFormat::Excel: failure = spreadsheet(table, partial); break;
    case ExportFormat::Ascii: failure = writeText(delimited(table), partial); break;
    case ExportFormat::Xml: failure = writeText(xml(table), partial); break;
    case ExportFormat::Html:
    case ExportFormat::Word: failure = writeText(html(table), partial); break;
  }
  // mkstemp's file is the owner's alone; an export is an ordinary file.
  if (failure.empty() && ::chmod(partial.c_str(), 0644) != 0) failure = std::strerror(errno);
  if (failure.empty() && std::rename(partial.c_str(), file.c_str()) != 0) failure = std::strerror(errno);
  if (!failure.empty()) ::unlink(partial.c_str());
  return failure;
}

}  // namespace velt1::nuv40::detail
