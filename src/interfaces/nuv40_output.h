// What the report frame uses of the utility library: the choice of the
// output device, the page count, the mail of the report pages and the
// spreadsheet export of the print preview. The report settings these fill
// and read are the NUV: globals of components/nuv40/output_globals.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/queue.h"
#include "platform/core/text.h"
#include "platform/db/result.h"

namespace velt1::ui {
class INIClass;
}  // namespace velt1::ui

namespace velt1::nuv40 {

// The device window "Salida del Reporte": destination ("Impresora", "Disco",
// "Archivo", "MetaFile", "Email"), base name of the output files, printer,
// copies, font, landscape and, for "Email" when neither the user's mail
// address nor the settings give one, the recipient. It opens on the values
// of the previous choice.
//  - Accepted: NUV:DESTINO, NUV:TMPFILE, NUV:GENPRINT, NUV:NCOPIAS, the font
//    settings, NUV:LANDSCAPE and NUV:COMPANIA are set; "Impresora" also makes
//    the chosen printer the run-time printer's device. GlobalRequest and
//    GlobalResponse are left as the caller had them.
//  - "Cancelar": this thread's GlobalRequest holds the change request (2).
//  - The window closed otherwise (its close button): NUV:PROCESO is
//    blanked, unless another thread's report has stored its own name there
//    meanwhile.
// Either way the caller ends the report. A thread without a front end gets
// no window: the settings stay as they are and the choice counts as
// accepted.
void O_GETDEV();

// Counts one printed page for NUV:USUARIO, NUV:PROCESO and today in the
// page-count table (NCP); called once per page of a finished report with
// the page's file, the report's page count and the page's number. A count
// that cannot be written is lost without a message: printing goes on.
void CONTEOPAGINAS(std::string_view pageFile, std::int32_t pageCount, std::int32_t pageNumber);

// Mails the page files listed in a ".pqz" page index (every line after the
// first) as attachments, through the SMTP server of the settings section
// "Correo" (see mailSettingsHelp below). The recipient is `recipient` when
// not blank, else the mail address of NUV:USUARIO (NUS:EMAIL), else the
// setting "Destinatario", else the one asked in the device window. The
// subject names the procedure and the company unless `subject` is given.
// Any failure (no server, no recipient, a missing page, a server that
// cannot be reached within 10 seconds or refuses) is told to the user in a
// stop message; the page files are never touched. The first and the last two
// arguments are accepted for the callers and not used.
void O_ENVIARMAIL(std::uint8_t unused1, std::string_view company, std::string_view recipient,
                  std::string_view subject, std::string_view body, std::string_view indexFile,
                  std::string_view procedure, std::uint8_t unused2, std::string_view unused3);

// The rows of the preview export. QHL names the exported columns: its rows,
// in order, are the columns 1, 2, … of QDAT (QHL:ID, when 1 to 140, gives
// the column instead), with their caption, width in characters and picture
// (a number picture such as "@n12.2" exports the column as numbers).
struct QHLRow {
  std::int16_t ID = 0;
  Text<100> NOMBRE;
  std::int16_t LONGITUD = 0;
  Text<50> PICT;
};
inline constexpr std::size_t kExportColumns = 140;
// One exported row: QDAT:C1 to QDAT:C140 are C(1) to C(140), each a text of
// up to 255 characters (assignment cuts, as to a Text<255>). The texts are
// packed in one string, each behind its length, up to the last column
// assigned one, so a row costs what it holds: a report's million rows of a
// few columns stay small. C(n) outside 1 to 140 throws std::out_of_range.
class QDATRow {
 public:
  static constexpr std::size_t kWidth = 255;

  // A column as C(n) gives it: assigned a text, read as one.
  class Column {
   public:
    Column& operator=(std::string_view text);
    Column& operator=(const Column& other) { return *this = std::string(other.str()); }
    Column(const Column&) = default;
    ~Column() = default;
    std::string_view str() const;
    operator std::string_view() const { return str(); }  // NOLINT: read like a text

   private:
    friend class QDATRow;
    Column(QDATRow& row, std::size_t n) : row_(&row), n_(n) {}
    QDATRow* row_;
    std::size_t n_;
  };

  Column C(std::size_t n);
  std::string_view C(std::size_t n) const;
  // Columns 1 to used() are held; those after are empty.
  std::size_t used() const;
  // The texts of columns 1 to used(), in one pass; they stay valid while
  // the row is not changed.
  void texts(std::vector<std::string_view>& out) const;

  friend bool operator==(const QDATRow&, const QDATRow&) = default;

 private:
  void set(std::size_t n, std::string_view text);

  std::string packed_;
};
// The export's options, one per row: row 2 the field separator of "ASCII"
// (";"), row 8 the formats offered ("HTML|EXCEL|WORD|ASCII|XML|"), row 9
// the sheet's name and the XML root ("REPORT"); the other rows are kept for
// the callers and not used.
struct QRow {
  Text<199> FIELDPAR;
};
using QHLQueue = Queue<QHLRow>;
using QDATQueue = Queue<QDATRow>;
using OptionQueue = Queue<QRow>;

// The export window "Exportar Reporte": the person picks a format of the
// option queue's list and a file (proposed as `fileName` with the format's
// extension: ".xlsx" EXCEL, ".csv" ASCII, ".html" HTML, ".xml" XML, ".doc"
// WORD, written as HTML) and the rows of QDAT are written to it. Without
// QHL rows, the columns are those up to the last one that holds a value in
// some row, without captions. A file is written whole or not at all; one
// that cannot be written is told and the window stays open. The short and
// the two bytes are accepted for the callers and not used.
void WINEXPEXCEL(QHLQueue& QHL, QDATQueue& QDAT, OptionQueue& Q, std::int16_t unused1, std::string_view title,
                 std::uint8_t unused2, std::uint8_t unused3, std::string_view fileName);

// The settings manager the device window and the mail read: the one given
// here; else, while the data library QB40 is started, the one it received
// at its start (the host's); else one of NUV40's own on "VELT1.INI". Sections: "Impresoras" (each value a
// printer device offered besides those of the print system) and "Correo":
// Servidor (host), Puerto (25 unless given), Seguridad ("SSL", "STARTTLS",
// "NINGUNA"), Remitente, Usuario, ArchivoClave (a file that holds the
// password, readable by its owner only: the password is never kept in the
// settings file itself) and Destinatario.
void setSettingsManager(ui::INIClass* settings);
ui::INIClass& settingsManager();

// The mail address of a user (NUS:EMAIL); empty when none, for an unknown
// user or a failed read.
std::string userMail(std::string_view user);
// Stores it; a value with blanks inside, line breaks or without one "@" is
// refused.
db::DbError setUserMail(std::string_view user, std::string_view mail);
// Whether a text is one plain mail address (one "@", no blank, quote,
// angle bracket or control character), as the mail header and envelope
// need it.
bool isMailAddress(std::string_view mail);

}  // namespace velt1::nuv40
