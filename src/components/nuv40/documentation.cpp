// The documentation of a procedure: its document in the documentation
// folder, opened with the program associated with it.
#include "components/nuv40/documentation.h"

#include <filesystem>
#include <system_error>

#include "components/settings.h"
#include "interfaces/nuv40.h"
#include "interfaces/shell.h"
#include "platform/core/text.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/message.h"

namespace velt1::nuv40 {
namespace {

constexpr std::string_view kCaption = "Documentacion";

// Builds the list shown to the person from the same array findDocument walks, so a new extension
// appears in the message by itself: ".pdf, .html, .htm" and so on.
std::string extensionList() {
  std::string list;
  for (std::string_view extension : kDocumentExtensions) {
    if (!list.empty()) list += ", ";
    list += extension;
  }
  return list;
}

// Expects a result that O_TRAERTF has already judged a failure; codes without a text of their own
// get the general sentence.
std::string openFailure(int result) {
  switch (result) {
    case shell::kFileNotFound: return "El archivo no existe.";
    case shell::kNoAssociation: return "No hay un programa asociado a este tipo de archivo.";
    default: return "El programa que abre los documentos no pudo abrirlo.";
  }
}

void tell(std::string_view text) { ui::message(text, kCaption, ui::Icon::Information); }

}  // namespace

bool isDocumentName(std::string_view name) {
  // The ".." test looks anywhere in the name, so "a..b" is refused as well as "../a". A NUL is
  // refused because system calls would end the path there.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::string> findDocument(std::string_view folder, std::string_view name) {
  if (folder.empty() || !isDocumentName(name)) return std::nullopt;
  // For the name "ABC" this tries ABC.pdf, then ABC.html and so on. If both ABC.html and ABC.txt
  // exist, the .html one is returned.
  for (std::string_view extension : kDocumentExtensions) {
    const std::filesystem::path path =
        std::filesystem::path(std::string(folder)) / (std::string(name) + std::string(extension));
    std::error_code error;
    // The error_code overload makes a file that cannot be examined count as absent, so the search
    // goes on to the next extension instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) return path.string();
  }
  return std::nullopt;
}

void O_TRAERTF(std::string_view file, std::string_view /*application*/, std::string_view /*library*/,
               std::string_view procedure) {
  const std::string name = clip(file);
  const std::string heading = "No se encontro la documentacion del procedimiento " + clip(procedure) + ".|";
  // findDocument repeats this test but answers nullopt for a bad name and a missing file alike.
  // Testing here first lets the message say which it was.
  if (!isDocumentName(name)) {
    tell(heading + "El nombre de documento \"" + name + "\" no es valido.");
    return;
  }
  const std::string folder =
      trim(components::settings().Fetch(kDocumentationSection, kDocumentationFolderKey));
  if (folder.empty()) {
    tell(heading + "No hay carpeta de documentacion definida para buscar el documento " + name + ".");
    return;
  }
  const std::optional<std::string> document = findDocument(folder, name);
  if (!document) {
    tell(heading + "Se busco el documento " + name + " (" + extensionList() + ") en la carpeta " + folder +
         ".");
    return;
  }
  const int result = shell::ShellExecuteA(0, {}, *document, {}, "", 1);
  // ShellExecute reports success with a value above 32; anything up to 32 is an error code for
  // openFailure.
  if (result > 32) return;
  ui::message("No se pudo abrir la documentacion del procedimiento " + clip(procedure) + ".|" + *document +
                  "|" + openFailure(result),
              kCaption, ui::Icon::Exclamation);
}

}  // namespace velt1::nuv40
