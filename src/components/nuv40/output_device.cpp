// The device window of a report: where its output goes and how it prints.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/qb40/globals.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/text.h"
#include "platform/report/printer.h"
#include "platform/ui/choices.h"
#include "platform/ui/control_def.h"
#include "platform/ui/file_choice.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::nuv40 {
namespace {

using Kind = ui::ControlKind;
namespace fs = std::filesystem;

// Lets the person choose where a report goes and how it prints, and stores the answer in the NUV
// globals. O_GETDEV copies the globals into a Choice, replacing values the window could not show,
// and binds the window's controls to that copy. DeviceWindow enables the controls that suit the
// destination and checks the entries when OK is pressed. Only a completed run reaches publish, so
// leaving the window any other way keeps the earlier output settings.
constexpr std::string_view kDestinations = "Impresora|Disco|Archivo|MetaFile|Email";
constexpr std::string_view kPrinterDestination = "Impresora";
// Pairs of a label and, after the #, the value stored. Colours are 0x00BBGGRR, so blue is 16711680
// (0xFF0000) and red is 255.
constexpr std::string_view kColours = "Negro|#0|Azul|#16711680|Rojo|#255|Verde|#32768|Gris|#8421504";
// The value is the weight, plus 4096 for italics: 4496 is 4096 + 400 and 4796 is 4096 + 700.
constexpr std::string_view kStyles = "Normal|#400|Negrilla|#700|Cursiva|#4496|Negrilla Cursiva|#4796";
// The width of NUV:TMPFILE. The entry itself accepts 255 characters, so valid() has to enforce
// this limit.
constexpr std::size_t kBaseNameWidth = 60;

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Destino :"},
    {.kind = Kind::DropList, .use = "NUV:DESTINO", .choices = kDestinations},
    {.kind = Kind::Prompt, .text = "Archivo :"},
    {.kind = Kind::Entry, .use = "NUV:TMPFILE", .picture = "@s255", .tip = "Nombre base de los archivos de salida"},
    {.kind = Kind::Button, .name = "?Buscar", .text = "...", .tip = "Buscar la carpeta y el nombre"},
    {.kind = Kind::Prompt, .text = "Impresora :"},
    {.kind = Kind::DropList, .use = "NUV:GENPRINT"},
    {.kind = Kind::Prompt, .text = "Copias :"},
    {.kind = Kind::Spin, .use = "NUV:NCOPIAS", .picture = "@n3", .low = 1, .high = 999},
    {.kind = Kind::Check, .text = "Cambiar la fuente del reporte", .use = "NUV:SLCFONT"},
    {.kind = Kind::Group, .name = "?Fuente", .text = "Fuente"},
    {.kind = Kind::Prompt, .text = "Nombre :", .parent = "?Fuente"},
    {.kind = Kind::Entry, .use = "NUV:TYPEFACE", .picture = "@s20", .parent = "?Fuente"},
    {.kind = Kind::Prompt, .text = "Tamaño :", .parent = "?Fuente"},
    {.kind = Kind::Spin, .use = "NUV:FONTSIZE", .picture = "@n3", .parent = "?Fuente", .low = 4, .high = 96},
    {.kind = Kind::Prompt, .text = "Color :", .parent = "?Fuente"},
    {.kind = Kind::DropList, .use = "NUV:FONTCOLOR", .choices = kColours, .parent = "?Fuente"},
    {.kind = Kind::Prompt, .text = "Estilo :", .parent = "?Fuente"},
    {.kind = Kind::DropList, .use = "NUV:FONTSTYLE", .choices = kStyles, .parent = "?Fuente"},
    {.kind = Kind::Check, .text = "Horizontal", .use = "NUV:LANDSCAPE"},
    {.kind = Kind::Prompt, .name = "?Prompt:Correo", .text = "Enviar a :", .flags = ui::kHidden},
    {.kind = Kind::Entry, .use = "NUV:CORREO", .picture = "@s100", .tip = "Correo del destinatario",
     .flags = ui::kHidden},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Salida del Reporte", .controls = kControls};

// The choice as the window edits it.
struct Choice {
  Text<9> destino;
  // A plain string and not a Text<60>, so that a name that is too long reaches valid() whole and
  // is refused there instead of being cut.
  std::string tmpfile;
  Text<30> genprint;
  std::int16_t copias = 1;
  std::uint8_t slcfont = 0;
  Text<20> typeface;
  std::int32_t fontsize = 10;
  std::int32_t fontcolor = 0;
  std::int32_t fontstyle = 400;
  std::uint8_t landscape = 0;
  // Starts empty each time: currentChoice does not bring back an address typed for an earlier
  // report.
  std::string correo;
};

// choiceOfValue answers 0 for a value that is not in the list.
bool known(std::string_view choices, std::string_view value) {
  return ui::choiceOfValue(ui::parseChoices(choices), value) != 0;
}

std::string withUnderscores(std::string text) {
  for (char& c : text) {
    if (c == ':') c = '_';
  }
  return text;
}

// Output files go beside the program unless the person says otherwise; a
// name too long for NUV:TMPFILE is taken relative to the current directory.
std::string defaultBaseName() {
  std::string name = withUnderscores(clip(NUV::PROCESO.get().str()));
  if (name.empty()) name = "Reporte";
  std::error_code error;
  const std::string full = (fs::current_path(error) / name).string();
  // With a 52-character directory, "Reporte" makes 52 + 1 + 7 = 60 and the full path is kept; one
  // character more and the bare name is used. The bare name also serves when the current directory
  // cannot be read.
  return !error && codePointCount(full) <= kBaseNameWidth ? full : name;
}

// The globals may hold blanks or values outside the window's lists and ranges, so each doubtful
// one is replaced by a default before the controls are bound to it.
Choice currentChoice(const std::vector<std::string>& printers) {
  Choice c;
  c.destino = NUV::DESTINO.get();
  if (!known(kDestinations, c.destino)) c.destino = kPrinterDestination;
  c.tmpfile = clip(NUV::TMPFILE.get().str());
  if (c.tmpfile.empty()) c.tmpfile = defaultBaseName();
  c.genprint = NUV::GENPRINT.get();
  const auto listed = [&](std::string_view device) {
    return std::find(printers.begin(), printers.end(), clip(device)) != printers.end();
  };
  if (!listed(c.genprint)) {
    const std::string inForce = report::printerSetting().device;
    // The stored printer is preferred, then the device in force, then the first of the list; with
    // no printers at all the field stays blank.
    c.genprint = listed(inForce) ? inForce : printers.empty() ? std::string() : printers.front();
  }
  c.copias = std::max<std::int16_t>(NUV::NCOPIAS.get(), 1);
  c.slcfont = NUV::SLCFONT.get() != 0 ? 1 : 0;
  c.typeface = NUV::TYPEFACE.get();
  if (clip(c.typeface).empty()) c.typeface = "Arial";
  c.fontsize = NUV::FONTSIZE.get();
  // A size out of range goes back to 10 and not to the nearest limit: both 3 and 200 become 10.
  if (c.fontsize < 4 || c.fontsize > 96) c.fontsize = 10;
  c.fontcolor = NUV::FONTCOLOR.get();
  if (!known(kColours, std::to_string(c.fontcolor))) c.fontcolor = 0;
  c.fontstyle = NUV::FONTSTYLE.get();
  if (!known(kStyles, std::to_string(c.fontstyle))) c.fontstyle = 400;
  c.landscape = NUV::LANDSCAPE.get() != 0 ? 1 : 0;
  return c;
}

// Takes `recipientAsked` so that NUV:CORREO is emptied when the window did not ask for an address.
// Otherwise the mail could fall back on one typed for an earlier report.
void publish(const Choice& c, bool recipientAsked) {
  NUV::DESTINO.set(c.destino);
  NUV::TMPFILE.set(trim(c.tmpfile));
  NUV::GENPRINT.set(c.genprint);
  NUV::NCOPIAS.set(c.copias);
  NUV::SLCFONT.set(c.slcfont);
  NUV::TYPEFACE.set(c.typeface);
  NUV::FONTSIZE.set(c.fontsize);
  NUV::FONTCOLOR.set(c.fontcolor);
  NUV::FONTSTYLE.set(c.fontstyle);
  NUV::LANDSCAPE.set(c.landscape);
  NUV::CORREO.set(recipientAsked ? trim(c.correo) : std::string());
  const std::string company = clip(GLO::EMPRESA.get().str());
  // GLO:EMPRESA names the company; GLO:CIAUSR stands in when it is blank.
  NUV::COMPANIA.set(company.empty() ? clip(GLO::CIAUSR.get().str()) : company);
  // Only the printer destination changes the device in force. The current setting is read first
  // and just its device replaced, which keeps the other print options. The remaining destinations
  // find their choice in NUV:GENPRINT.
  if (clip(c.destino) == kPrinterDestination) {
    report::PrinterSetting printer = report::printerSetting();
    printer.device = clip(c.genprint);
    report::setPrinterSetting(printer);
  }
}

// The recipient is asked only when nothing else names one.
bool recipientKnown() {
  // These are the sources the mail itself tries before NUV:CORREO, so a change to its order of
  // recipients must be matched here.
  if (!userMail(NUV::USUARIO.get().str()).empty()) return true;
  return !trim(settingsManager().Fetch("Correo", "Destinatario")).empty();
}

class DeviceWindow : public ui::WindowManager {
 public:
  DeviceWindow(ui::Window& window, Choice& choice, bool recipientKnown)
      : WindowManager(window), choice_(choice), recipientKnown_(recipientKnown) {}

  bool cancelPressed = false;

  // Worked out from the destination on each call, so it follows the list while the window is open
  // and still answers for the final choice after Run.
  bool recipientAsked() const { return !recipientKnown_ && clip(choice_.destino) == "Email"; }

  void Open() override {
    WindowManager::Open();
    arrange();
  }

  Level TakeAccepted() override {
    // These are the two fields whose values arrange() reads, so the other controls must be set
    // again when either changes.
    if (fieldIs("?NUV:DESTINO") || fieldIs("?NUV:SLCFONT")) arrange();
    if (fieldIs("?Buscar")) browse();
    if (fieldIs("?Cancel")) cancelPressed = true;
    // Returning here keeps the press of OK from the base class, so a refused entry does not
    // complete the window.
    if (fieldIs("?OK") && !valid()) return Level::Notify;
    return WindowManager::TakeAccepted();
  }

 private:
  bool toPrinter() const { return clip(choice_.destino) == kPrinterDestination; }

  // The file name is open for every destination but the printer, and the printer list for
  // "Impresora" and "Disco" only. With "Archivo", for instance, the name is enabled and the list
  // disabled. The address shows only for "Email" with no recipient known.
  void arrange() {
    ui::Window& w = window();
    w.setDisabled("?NUV:TMPFILE", toPrinter());
    w.setDisabled("?Buscar", toPrinter());
    w.setDisabled("?NUV:GENPRINT", !toPrinter() && clip(choice_.destino) != "Disco");
    w.setDisabled("?Fuente", choice_.slcfont == 0);
    w.setHidden("?Prompt:Correo", !recipientAsked());
    w.setHidden("?NUV:CORREO", !recipientAsked());
  }

  void browse() {
    ui::FileRequest question{.title = "Archivos de Salida", .filter = "Todos|*.*", .initial = trim(choice_.tmpfile),
                            .save = true};
    // Nothing chosen leaves the name as it was.
    if (std::optional<std::string> chosen = ui::chooseFile(question)) {
      // A base name: the extension each destination adds is not part of it.
      fs::path path(*chosen);
      // Only the last extension goes: "ventas.norte.html" becomes "ventas.norte".
      if (path.has_extension()) path.replace_extension();
      window().setValue("?NUV:TMPFILE", db::Value{path.string()});
    }
  }

  // Answers false so that valid() can report, move to the faulty control and fail in one return.
  bool refuse(std::string_view text, std::string_view control) {
    ui::message(text, "Revise", ui::Icon::Exclamation);
    window().select(control);
    return false;
  }

  // Stops at the first fault, so the person sees one message at a time. The file checks are
  // skipped for the printer, whose name field is disabled.
  bool valid() {
    if (!toPrinter()) {
      const std::string name = trim(choice_.tmpfile);
      if (name.empty()) return refuse("Digite el nombre de los archivos de salida", "?NUV:TMPFILE");
      if (codePointCount(name) > kBaseNameWidth)
        return refuse("El nombre de los archivos de salida no puede pasar de 60 caracteres", "?NUV:TMPFILE");
      // A bare name has no parent path and is not checked for a folder, as it is taken relative to
      // the current directory.
      const fs::path folder = fs::path(name).parent_path();
      std::error_code error;
      if (!folder.empty() && !fs::is_directory(folder, error))
        return refuse("No existe la carpeta " + folder.string(), "?NUV:TMPFILE");
      if (fs::is_directory(name, error))
        return refuse(name + " es una carpeta: digite tambien el nombre de los archivos", "?NUV:TMPFILE");
    }
    if (choice_.slcfont != 0 && clip(choice_.typeface).empty())
      return refuse("Digite el nombre de la fuente", "?NUV:TYPEFACE");
    // A hidden address field is not checked, since the person could not correct it.
    if (recipientAsked()) {
      const std::string mail = trim(choice_.correo);
      if (mail.empty()) return refuse("Digite el correo del destinatario", "?NUV:CORREO");
      if (!isMailAddress(mail)) return refuse("El correo " + mail + " no es valido", "?NUV:CORREO");
    }
    return true;
  }

  Choice& choice_;
  bool recipientKnown_;
};

}  // namespace

void O_GETDEV() {
  ui::ThreadState& thread = ui::threadState();
  if (thread.display == nullptr) return;
  // Kept because running the window uses the same thread state; a completed run puts both back, so
  // the caller carries on with the request it came with.
  const ui::Request callerRequest = thread.GlobalRequest;
  const ui::Response callerResponse = thread.GlobalResponse;
  const Text<25> running = NUV::PROCESO.get();

  // Only the values of the settings section are passed on as devices; its keys are ignored.
  const std::vector<std::string> printers = [] {
    std::vector<std::string> fromSettings;
    for (const auto& [key, device] : settingsManager().FetchSection("Impresoras")) fromSettings.push_back(device);
    return report::printerDevices(fromSettings);
  }();
  // Declared before the window and the manager, which both refer to it while they run.
  Choice choice = currentChoice(printers);
  ui::Window window(kWindow, ui::Bindings()
                                 .local("NUV:DESTINO", choice.destino)
                                 .local("NUV:TMPFILE", choice.tmpfile)
                                 .local("NUV:GENPRINT", choice.genprint)
                                 .local("NUV:NCOPIAS", choice.copias)
                                 .local("NUV:SLCFONT", choice.slcfont)
                                 .local("NUV:TYPEFACE", choice.typeface)
                                 .local("NUV:FONTSIZE", choice.fontsize)
                                 .local("NUV:FONTCOLOR", choice.fontcolor)
                                 .local("NUV:FONTSTYLE", choice.fontstyle)
                                 .local("NUV:LANDSCAPE", choice.landscape)
                                 .local("NUV:CORREO", choice.correo));
  // The list has no choices in kControls because the printers are known only at run time; they are
  // added before the window is displayed.
  ui::Control& printerList = *window.control("?NUV:GENPRINT");
  for (const std::string& device : printers) printerList.choices.push_back({device, device});
  window.display();

  DeviceWindow manager(window, choice, recipientKnown());
  if (manager.Run() == ui::Response::Completed) {
    publish(choice, manager.recipientAsked());
    thread.GlobalRequest = callerRequest;
    thread.GlobalResponse = callerResponse;
  } else if (manager.cancelPressed) {
    thread.GlobalRequest = ui::Request::Change;
  } else {
    // NUV:PROCESO is shared by every thread: a name another report stored
    // meanwhile is left alone.
    NUV::PROCESO.update([&running](Text<25>& name) {
      // Compared with the name read on entry: if that was "Ventas" and the global now says
      // "Compras", it stays.
      if (name == running) name.clear();
    });
  }
}

}  // namespace velt1::nuv40
