/*
 * Writes an export to a file as a web page, a spreadsheet, delimited text, XML, or a word
 * processor document that is the same HTML under another extension. A writer pulls rows one at a
 * time from a callback, and the layout's columns decide how many cells each line gets. The text
 * formats share one buffered sink that remembers its first failure, while the spreadsheet goes
 * through libxlsxwriter. Output goes to a temporary file beside the target and is renamed over it
 * only after success, so a failed export leaves an existing file alone. Errors travel as text,
 * with an empty string meaning success.
 */
#include "components/nuv40/export_writers.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/text.h"

namespace velt1::nuv40::detail {
namespace {

// "1,234.50" and "000000000036.00" as the run-time's pictures write them.
std::optional<double> numberIn(std::string_view text) {
  char digits[64];
  std::size_t n = 0;
  for (const char c : text) {
    // Thousands commas and padding blanks are dropped, so "1,234.50" is parsed as 1234.50.
    if (c == ',' || c == ' ') continue;
    // Text with more than 64 remaining characters is not treated as a number and stays text.
    if (n == sizeof digits) return std::nullopt;
    digits[n++] = c;
  }
  if (n == 0) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits, digits + n, value);
  // The whole text must be consumed. "12A" stops after the 2 and is rejected, so the cell keeps
  // its original text instead of becoming 12.
  if (error != std::errc{} || end != digits + n) return std::nullopt;
  return value;
}

// A row may have fewer cells than the layout has columns; the missing ones read as empty.
std::string_view cellOf(const std::vector<std::string_view>& cells, std::size_t i) {
  return i < cells.size() ? cells[i] : std::string_view();
}

// Escapes straight into the output, which spares a temporary string per cell. Both kinds of quote
// are covered, so the result also fits inside an attribute value.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // The cast to unsigned char matters where char is signed: bytes of multibyte UTF-8
      // characters would otherwise be negative, compare below 0x20 and be lost.
      default:
        // XML 1.0 has no place for the other control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
}

std::string escapeMarkup(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

// A text file written a row at a time through a buffer of its own.
class TextSink {
 public:
  // A failed open is kept in failure_ and not thrown; from then on flush() writes nothing and
  // close() returns the reason.
  explicit TextSink(const std::string& file) : out_(std::fopen(file.c_str(), "wb")) {
    if (out_ == nullptr) failure_ = std::strerror(errno);
  }
  // Closes the file only when close() was not reached, for example after an exception; close()
  // sets out_ to null.
  ~TextSink() {
    if (out_ != nullptr) std::fclose(out_);
  }
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  bool ok() const { return failure_.empty(); }
  // Writers keep this reference for their whole run. That works because flush() clears the buffer
  // and never replaces it.
  std::string& text() { return buffer_; }
  // Writes what the buffer holds once it is large.
  void rowDone() {
    if (buffer_.size() >= kChunk) flush();
  }
  // Empty when every byte reached the file.
  std::string close() {
    flush();
    // fclose writes out what the C library still holds, so a full disk may show up only here. An
    // earlier failure is kept, as it is nearer the cause.
    if (out_ != nullptr && std::fclose(out_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
    out_ = nullptr;
    return failure_;
  }

 private:
  // 65536 bytes. The size is tested after a whole row is added, so the buffer can grow somewhat
  // beyond it.
  static constexpr std::size_t kChunk = 1 << 16;

  void flush() {
    if (out_ != nullptr && failure_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
      failure_ = std::strerror(errno);
    // Cleared even after a failed write, so the buffer does not keep growing while the writer goes
    // through the remaining rows.
    buffer_.clear();
  }

  std::FILE* out_;
  std::string buffer_;
  std::string failure_;
};

// Serves both the HTML and the Word format. Text is escaped before it enters the page, and the
// closing tags stay in the buffer until the sink is closed.
void html(const ExportLayout& layout, const ExportRows& rows, TextSink& sink) {
  std::string& out = sink.text();
  const std::string title = escapeMarkup(layout.title);
  out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n<table border=\"1\">\n";
  if (layout.captions) {
    out += "<thead><tr>";
    for (const ExportColumn& column : layout.columns) out += "<th>" + escapeMarkup(column.caption) + "</th>";
    out += "</tr></thead>\n";
  }
  out += "<tbody>\n";
  std::vector<std::string_view> cells;
  while (rows(cells)) {
    out += "<tr>";
    // Goes by the layout's columns and not by the cells, so each table row has the same width:
    // short rows are filled with empty cells and surplus cells are left out.
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      out += layout.columns[i].numeric ? "<td align=\"right\">" : "<td>";
      appendEscaped(out, cellOf(cells, i));
      out += "</td>";
    }
    out += "</tr>\n";
    sink.rowDone();
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
}

// Quoted only where the field would otherwise break the line apart.
void appendField(std::string& out, std::string_view text, std::string_view separator) {
  // The separator may be longer than one character, so it is searched for as a string.
  const bool quote = text.find_first_of("\"\r\n") != std::string_view::npos ||
                     (!separator.empty() && text.find(separator) != std::string_view::npos);
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // A quote inside a quoted field is doubled: 5" is written as "5""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void delimited(const ExportLayout& layout, const ExportRows& rows, TextSink& sink) {
  // A layout without a separator gets a comma.
  const std::string separator = layout.separator.empty() ? std::string(",") : layout.separator;
  std::string& out = sink.text();
  // Takes a function from column index to text, so captions and data rows share the same
  // separators, quoting and line ends.
  const auto line = [&](const auto& fieldOf) {
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      if (i > 0) out += separator;
      appendField(out, fieldOf(i), separator);
    }
    out += "\r\n";
    sink.rowDone();
  };
  if (layout.captions) line([&](std::size_t i) { return std::string_view(layout.columns[i].caption); });
  std::vector<std::string_view> cells;
  while (rows(cells)) line([&](std::size_t i) { return cellOf(cells, i); });
}

bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Keeps only ASCII letters, digits, "_", "-" and ".", and falls back to REPORT when nothing is
// left or the first character cannot start a name. "Ventas 2024" gives Ventas2024, while "2024
// Ventas" gives REPORT.
std::string xmlName(std::string_view wanted) {
  std::string name;
  for (const char c : wanted) {
    if (isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.') name += c;
  }
  return name.empty() || !isNameStart(name.front()) ? std::string("REPORT") : name;
}

void xml(const ExportLayout& layout, const ExportRows& rows, TextSink& sink) {
  const std::string root = xmlName(layout.root);
  std::string& out = sink.text();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " titulo=\"" + escapeMarkup(layout.title) + "\">\n";
  // Each column's opening tag is the same in every row.
  std::vector<std::string> openings;
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    // Columns are numbered from 1, and the number is written even without a caption, so a field
    // can still be identified.
    std::string& tag = openings.emplace_back("    <CAMPO columna=\"" + std::to_string(i + 1) + "\"");
    if (!layout.columns[i].caption.empty()) tag += " nombre=\"" + escapeMarkup(layout.columns[i].caption) + "\"";
    tag += ">";
  }
  std::vector<std::string_view> cells;
  while (rows(cells)) {
    out += "  <FILA>\n";
    for (std::size_t i = 0; i < openings.size(); ++i) {
      out += openings[i];
      appendEscaped(out, cellOf(cells, i));
      out += "</CAMPO>\n";
    }
    out += "  </FILA>\n";
    sink.rowDone();
  }
  out += "</" + root + ">\n";
}

// A sheet name the spreadsheet accepts: 31 characters without []:*?/\.
std::string sheetName(std::string_view wanted) {
  std::string name;
  for (const char c : wanted) {
    // strchr also finds the terminating NUL of its list, so a NUL in the name is dropped along
    // with the listed characters.
    if (std::strchr("[]:*?/\\", c) == nullptr) name += c;
  }
  // Trimmed before it is cut, so leading blanks do not use up the 31 characters. "Ventas/Mayo"
  // ends up as VentasMayo.
  name = cutCodePoints(trim(name), 31);
  return name.empty() ? std::string("REPORT") : name;
}

// In constant-memory mode each row goes to a temporary file (in the
// export's folder, where the room for the export is) as soon as the next
// one starts.
std::string spreadsheet(const ExportLayout& layout, const ExportRows& rows, const std::string& file) {
  std::string folder = std::filesystem::path(file).parent_path().string();
  // A bare file name has no parent path; the current folder is then named explicitly for the
  // temporary files.
  if (folder.empty()) folder = ".";
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // Only a pointer into folder is stored here, so folder stays in scope until the book is closed.
  options.tmpdir = folder.data();
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  if (book == nullptr) return "No se pudo crear el libro";
  const std::string name = sheetName(layout.root);
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_error error = LXW_NO_ERROR;
  // Keeps the first error, so later successes or follow-on errors do not hide the cause.
  const auto keep = [&error](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    if (layout.columns[i].width > 0) keep(worksheet_set_column(sheet, column, column, layout.columns[i].width, nullptr));
  }
  lxw_row_t next = 0;
  if (layout.captions) {
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
      keep(worksheet_write_string(sheet, next, static_cast<lxw_col_t>(i), layout.columns[i].caption.c_str(), bold));
    ++next;
  }
  std::vector<std::string_view> cells;
  std::string text;
  // Rows must be written from top to bottom, since a finished row has left memory. The loop stops
  // at the first error instead of reading the remaining rows.
  while (error == LXW_NO_ERROR && rows(cells)) {
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      const auto column = static_cast<lxw_col_t>(i);
      const std::string_view cell = cellOf(cells, i);
      // Empty cells are not written at all; next still advances, so a row of empty cells keeps its
      // place.
      if (cell.empty()) continue;
      // A numeric column's text that does not parse as a number is written as text, so nothing the
      // report printed is lost.
      const std::optional<double> number = layout.columns[i].numeric ? numberIn(cell) : std::nullopt;
      if (number) {
        keep(worksheet_write_number(sheet, next, column, *number, nullptr));
      } else {
        // The library needs a NUL-terminated string, which a view does not promise. Reusing text
        // saves an allocation for most cells.
        text.assign(cell);
        keep(worksheet_write_string(sheet, next, column, text.c_str(), nullptr));
      }
    }
    ++next;
  }
  // Called after an error as well, because closing is also what frees the book. keep() still
  // returns the earlier error if there was one.
  keep(workbook_close(book));
  return error == LXW_NO_ERROR ? std::string() : std::string(lxw_strerror(error));
}

using TextWriter = void (*)(const ExportLayout&, const ExportRows&, TextSink&);

// When the file did not open the writer is skipped, and close() hands back the reason from the
// constructor.
std::string writeText(TextWriter writer, const ExportLayout& layout, const ExportRows& rows, const std::string& file) {
  TextSink sink(file);
  if (sink.ok()) writer(layout, rows, sink);
  return sink.close();
}

}  // namespace

// Ignores case and surrounding blanks, so " excel " is Excel. An unknown name gives nullopt and
// leaves the choice to the caller.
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
  // Reached only by a value outside the enumeration.
  return ".txt";
}

std::string writeExport(const ExportLayout& layout, const ExportRows& rows, ExportFormat format,
                        const std::string& file) {
  // Placed in the target's own folder so that the rename stays within one file system. mkstemp
  // replaces the six X in place, turning partial into the real name, which the writers then open
  // by themselves.
  std::string partial = file + ".partXXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  std::string failure;
  switch (format) {
    case ExportFormat::Excel: failure = spreadsheet(layout, rows, partial); break;
    case ExportFormat::Ascii: failure = writeText(delimited, layout, rows, partial); break;
    case ExportFormat::Xml: failure = writeText(xml, layout, rows, partial); break;
    // Word shares the HTML writer; only the extension chosen by extensionOf differs.
    case ExportFormat::Html:
    case ExportFormat::Word: failure = writeText(html, layout, rows, partial); break;
  }
  // mkstemp's file is the owner's alone; an export is an ordinary file.
  if (failure.empty() && ::chmod(partial.c_str(), 0644) != 0) failure = std::strerror(errno);
  // Each step runs only if nothing has failed before it. The rename replaces an existing target in
  // one step, so a half-written file never appears under the final name.
  if (failure.empty() && std::rename(partial.c_str(), file.c_str()) != 0) failure = std::strerror(errno);
  if (!failure.empty()) ::unlink(partial.c_str());
  return failure;
}

// Serves a table already held in memory: the table itself acts as the layout, and the callback
// hands out views into its rows, which must not change during the call.
std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& file) {
  std::size_t next = 0;
  const ExportRows rows = [&](std::vector<std::string_view>& cells) {
    if (next == table.rows.size()) return false;
    cells.assign(table.rows[next].begin(), table.rows[next].end());
    ++next;
    return true;
  };
  return writeExport(table, rows, format, file);
}

}  // namespace velt1::nuv40::detail
