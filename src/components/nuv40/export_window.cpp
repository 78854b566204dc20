// The export window of the print preview: the rows a report printed, in the
// format and file the person picks.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "components/nuv40/export_queue.h"
#include "components/nuv40/export_writers.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/file_choice.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::nuv40 {
namespace {

using Kind = ui::ControlKind;
using detail::ExportFormat;
using detail::ExportPlan;
namespace fs = std::filesystem;

// Stands in when the option queue names no formats. Its order is also the order of the drop list.
constexpr std::string_view kAllFormats = "HTML|EXCEL|WORD|ASCII|XML|";
constexpr std::string_view kCaption = "Exportacion";

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::String, .name = "?Titulo"},
    {.kind = Kind::Prompt, .text = "Formato :"},
    {.kind = Kind::DropList, .use = "LOC:FORMATO"},
    {.kind = Kind::Prompt, .text = "Archivo :"},
    {.kind = Kind::Entry, .use = "LOC:ARCHIVO", .picture = "@s255", .tip = "Archivo que se escribe"},
    {.kind = Kind::Button, .name = "?Buscar", .text = "...", .tip = "Buscar la carpeta y el nombre"},
    {.kind = Kind::String, .name = "?Filas"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Exportar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Exportar Reporte", .controls = kControls};

// Rows are counted from 1 as the option queue's users do, while the queue is indexed from 0. A row
// past the end reads as empty, so short queues are fine.
std::string option(const OptionQueue& Q, std::size_t row) {
  return row <= Q.records() ? clip(Q[row - 1].FIELDPAR.str()) : std::string();
}

// The formats of the option list that this export knows, in its order.
std::vector<std::string> offeredFormats(const OptionQueue& Q) {
  std::string list = option(Q, 8);
  if (list.empty()) list = kAllFormats;
  std::vector<std::string> formats;
  std::size_t start = 0;
  while (start <= list.size()) {
    // Without a further bar the piece runs to the end of the list. For "EXCEL|xml" the first bar
    // is at 5, giving EXCEL; the next search stops at 9, giving XML, and start becomes 10, which
    // ends the loop.
    const std::size_t bar = std::min(list.find('|', start), list.size());
    const std::string name = upper(trim(list.substr(start, bar - start)));
    // Unknown names, empty pieces such as the one after a final bar, and repeats are dropped. Each
    // name that remains can be passed to exportFormatNamed and dereferenced.
    if (detail::exportFormatNamed(name) && std::find(formats.begin(), formats.end(), name) == formats.end())
      formats.push_back(name);
    start = bar + 1;
  }
  return formats;
}

// Swaps an extension that belongs to one of the formats and adds to any other. For XML,
// "ventas.html" becomes "ventas.xml", but "ventas.v2" becomes "ventas.v2.xml". The comparison is
// case-sensitive.
std::string withExtension(const std::string& file, ExportFormat format) {
  fs::path path(file);
  for (const std::string_view name : {"HTML", "EXCEL", "WORD", "ASCII", "XML"}) {
    if (path.extension() == detail::extensionOf(*detail::exportFormatNamed(name))) path.replace_extension();
  }
  return path.string() + std::string(detail::extensionOf(format));
}

// Holds only references. The format and file name are the same variables the window's controls are
// bound to, so the methods read what the person has entered without fetching it from the controls.
class ExportWindow : public ui::WindowManager {
 public:
  ExportWindow(ui::Window& window, const ExportPlan& plan, const QDATQueue& QDAT, Text<10>& format,
               std::string& file)
      : WindowManager(window), plan_(plan), QDAT_(QDAT), format_(format), file_(file) {}

  Level TakeAccepted() override {
    // A new format changes the file name's extension at once, so the two controls stay in
    // agreement.
    if (fieldIs("?LOC:FORMATO")) window().setValue("?LOC:ARCHIVO", db::Value{withExtension(trim(file_), format())});
    if (fieldIs("?Buscar")) browse();
    // After a refused or failed export the base class does not get to handle the button, and the
    // person can correct the entry and try again.
    if (fieldIs("?OK") && !exported()) return Level::Notify;
    return WindowManager::TakeAccepted();
  }

 private:
  // Excel is the answer if the bound text names no known format.
  ExportFormat format() const { return detail::exportFormatNamed(format_.str()).value_or(ExportFormat::Excel); }

  void browse() {
    ui::FileRequest question{.title = "Exportar a", .filter = "Todos|*.*", .initial = trim(file_), .save = true};
    // A name the person gave an extension keeps it.
    if (std::optional<std::string> chosen = ui::chooseFile(question)) {
      const bool named = fs::path(*chosen).has_extension();
      window().setValue("?LOC:ARCHIVO", db::Value{named ? *chosen : withExtension(*chosen, format())});
    }
  }

  // Returns false in every case, so exported() can report a problem and leave in a single
  // statement. The file entry is selected for the correction.
  bool refuse(std::string_view text, ui::Icon icon = ui::Icon::Exclamation) {
    ui::message(text, kCaption, icon);
    window().select("?LOC:ARCHIVO");
    return false;
  }

  bool exported() {
    const std::string file = trim(file_);
    if (file.empty()) return refuse("Digite el nombre del archivo");
    // With an error_code the file tests below return false on a failed query instead of throwing.
    std::error_code error;
    const fs::path folder = fs::path(file).parent_path();
    // A bare file name has an empty parent path and means the current folder, so there is nothing
    // to check.
    if (!folder.empty() && !fs::is_directory(folder, error)) return refuse("No existe la carpeta " + folder.string());
    if (fs::is_directory(file, error)) return refuse(file + " es una carpeta");
    if (fs::exists(file, error)) {
      // No is the default button, so accepting the question by habit does not replace a file.
      const unsigned answer = ui::message("El archivo " + file + " ya existe.|¿Desea reemplazarlo?", kCaption,
                                          ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonNo);
      if (answer != ui::kButtonYes) return false;
    }
    // rowsOf makes a new reader on each call, so another attempt after a failure starts again at
    // the first row.
    const std::string failure = detail::writeExport(plan_.layout, detail::rowsOf(QDAT_, plan_.sources), format(), file);
    if (!failure.empty()) return refuse("No se pudo escribir el archivo " + file + "|" + failure, ui::Icon::Stop);
    ui::message("Se exportaron " + std::to_string(QDAT_.records()) + " filas a " + file, kCaption,
                ui::Icon::Information);
    return true;
  }

  const ExportPlan& plan_;
  const QDATQueue& QDAT_;
  Text<10>& format_;
  std::string& file_;
};

}  // namespace

// Prepares the layout and the list of formats before any window exists, since a report without a
// usable format ends with a message. The queues are read again while exporting and must stay
// unchanged until this returns.
void WINEXPEXCEL(QHLQueue& QHL, QDATQueue& QDAT, OptionQueue& Q, std::int16_t /*unused1*/, std::string_view title,
                 std::uint8_t /*unused2*/, std::uint8_t /*unused3*/, std::string_view fileName) {
  const ExportPlan plan = detail::planOf(QHL, QDAT, Q, title);
  const std::vector<std::string> formats = offeredFormats(Q);
  if (formats.empty()) {
    ui::message("No hay formatos de exportacion", kCaption, ui::Icon::Exclamation);
    return;
  }
  // Excel is preselected wherever it is offered; otherwise the first format in the list is.
  Text<10> format = std::find(formats.begin(), formats.end(), "EXCEL") != formats.end() ? "EXCEL" : formats.front();
  // Declared before the window, as format is, because the bindings and the manager refer to both
  // until Run ends.
  std::string file = withExtension(clip(fileName), *detail::exportFormatNamed(format.str()));

  ui::Window window(kWindow, ui::Bindings().local("LOC:FORMATO", format).local("LOC:ARCHIVO", file));
  ui::Control& list = *window.control("?LOC:FORMATO");
  // The choices differ per report, so they are filled in here and not in the constant control
  // table.
  for (const std::string& name : formats) list.choices.push_back({name, name});
  window.setText("?Titulo", plan.layout.title);
  window.setText("?Filas", std::to_string(QDAT.records()) + " filas para exportar");
  window.display();
  ExportWindow manager(window, plan, QDAT, format, file);
  manager.Run();
}

}  // namespace velt1::nuv40
