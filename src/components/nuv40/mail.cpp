// The mail of a report's pages: the settings, the recipient and the page
// files of the index, then the mail itself (smtp_mail.cpp).
#include <sodium.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/output_globals.h"
#include "components/nuv40/smtp_mail.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/text.h"
#include "platform/report/text_file.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/message.h"

namespace velt1::nuv40 {
namespace {

// Mails the pages of a report as attachments, taking the server, sender and password file from the
// settings section below. Each helper answers a Setting, either a usable value or the text that
// explains why there is none, and O_ENVIARMAIL stops at the first problem and shows it. Server,
// sender, recipient and pages are all settled before the mail is put together, so nothing is sent
// when one of them is missing.
constexpr std::string_view kSection = "Correo";

// A setting or the reason it is not usable.
template <class T>
struct Setting {
  // Empty exactly when `problem` holds a text; callers test this one and not the text.
  std::optional<T> value;
  std::string problem;
};

// Without a setting the port follows the security: 465 for Ssl, 25 for the rest. That is why
// serverFromSettings settles the security first.
Setting<long> portOf(const std::string& text, detail::MailSecurity security) {
  if (text.empty()) return {security == detail::MailSecurity::Ssl ? 465L : 25L, {}};
  long port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be a number: "25x" stops at the x and is refused, as is "70000", which
  // parses but lies above 65535.
  if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535)
    return {std::nullopt, "El puerto del servidor de correo no es valido: " + text};
  return {port, {}};
}

// An empty setting is not an error but its own mode, Try; an unknown word is refused, so a
// misspelling does not quietly change the security.
Setting<detail::MailSecurity> securityOf(const std::string& text) {
  const std::string word = upper(text);
  if (word.empty()) return {detail::MailSecurity::Try, {}};
  if (word == "SSL") return {detail::MailSecurity::Ssl, {}};
  if (word == "STARTTLS" || word == "TLS") return {detail::MailSecurity::StartTls, {}};
  if (word == "NINGUNA") return {detail::MailSecurity::None, {}};
  return {std::nullopt, "La seguridad del correo debe ser SSL, STARTTLS o NINGUNA, no " + text};
}

// The password lives in a file of its own that only its owner may read, so
// the settings file, which many read, never holds it.
Setting<std::string> passwordFrom(const std::string& file) {
  if (file.empty()) return {std::nullopt, "Falta el archivo de la clave del correo (Correo, ArchivoClave)"};
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return {std::nullopt, "No se encontro el archivo de la clave del correo " + file};
  // One permission bit for group or others is enough to refuse the file: mode 0640 fails, 0600
  // passes.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return {std::nullopt, "El archivo de la clave del correo " + file +
                              " puede ser leido por otros usuarios: dejelo solo para su dueño"};
  std::ifstream in(file, std::ios::binary);
  std::string password;
  // The password is the first line alone. getline drops the line feed, and the loop below drops
  // the carriage return of a file with CRLF ends; blanks stay, as they may belong to the password.
  // An empty file fails here.
  if (!in || !std::getline(in, password)) return {std::nullopt, "No se pudo leer el archivo de la clave del correo " + file};
  while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) password.pop_back();
  return {std::move(password), {}};
}

Setting<detail::SmtpServer> serverFromSettings(const ui::INIClass& settings) {
  detail::SmtpServer server;
  server.host = trim(settings.Fetch(kSection, "Servidor"));
  if (server.host.empty()) return {std::nullopt, "No hay servidor de correo en la configuracion (Correo, Servidor)"};
  const Setting<detail::MailSecurity> security = securityOf(trim(settings.Fetch(kSection, "Seguridad")));
  if (!security.value) return {std::nullopt, security.problem};
  server.security = *security.value;
  const Setting<long> port = portOf(trim(settings.Fetch(kSection, "Puerto")), server.security);
  if (!port.value) return {std::nullopt, port.problem};
  server.port = *port.value;
  server.user = trim(settings.Fetch(kSection, "Usuario"));
  // Without a user no password is looked for, so a server that needs no sign-on can do without
  // ArchivoClave.
  if (!server.user.empty()) {
    Setting<std::string> password = passwordFrom(trim(settings.Fetch(kSection, "ArchivoClave")));
    if (!password.value) return {std::nullopt, password.problem};
    server.password = std::move(*password.value);
  }
  return {std::move(server), {}};
}

// The first source that is not blank wins: the caller's address, the user's, the settings', then
// the one typed in the device window. Only the winner is checked, so a malformed address is
// reported and the later sources are not tried.
Setting<std::string> recipientFor(std::string_view given, const ui::INIClass& settings) {
  std::string recipient = trim(given);
  if (recipient.empty()) recipient = userMail(NUV::USUARIO.get().str());
  if (recipient.empty()) recipient = trim(settings.Fetch(kSection, "Destinatario"));
  if (recipient.empty()) recipient = trim(NUV::CORREO.get().str());
  if (recipient.empty()) return {std::nullopt, "No hay correo del destinatario: el usuario no tiene uno ni la configuracion"};
  if (!isMailAddress(recipient)) return {std::nullopt, "El correo del destinatario no es valido: " + recipient};
  return {std::move(recipient), {}};
}

// The page files of the index: every line after the geometry line.
Setting<std::vector<std::string>> pagesOf(const std::string& index) {
  report::TextFile file(5000);
  file.setName(index);
  if (!file.open(report::FileAccess::ReadOnly, report::FileShare::DenyWrite))
    return {std::nullopt, "No se pudo abrir el indice de paginas " + index};
  std::vector<std::string> pages;
  // `first` turns false after one record whatever it holds, so even a blank first line counts as
  // the geometry line. Later blank lines are skipped.
  for (bool first = true; file.next(); first = false) {
    const std::string page = trim(file.record());
    if (!first && !page.empty()) pages.push_back(page);
  }
  file.close();
  if (pages.empty()) return {std::nullopt, "El indice " + index + " no tiene paginas"};
  // One missing page refuses the whole mail, so a report does not go out incomplete.
  for (const std::string& page : pages) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) return {std::nullopt, "No se encontro la pagina " + page};
  }
  return {std::move(pages), {}};
}

void tell(const std::string& problem) {
  ui::message("No se envio el reporte por correo.|" + problem, "Correo", ui::Icon::Stop);
}

}  // namespace

void O_ENVIARMAIL(std::uint8_t /*unused1*/, std::string_view company, std::string_view recipient,
                  std::string_view subject, std::string_view body, std::string_view indexFile,
                  std::string_view procedure, std::uint8_t /*unused2*/, std::string_view /*unused3*/) {
  const ui::INIClass& settings = settingsManager();
  Setting<detail::SmtpServer> server = serverFromSettings(settings);
  if (!server.value) return tell(server.problem);
  const std::string sender = trim(settings.Fetch(kSection, "Remitente"));
  if (!isMailAddress(sender)) return tell("Falta el correo del remitente en la configuracion (Correo, Remitente)");
  Setting<std::string> to = recipientFor(recipient, settings);
  if (!to.value) return tell(to.problem);
  Setting<std::vector<std::string>> pages = pagesOf(clip(indexFile));
  if (!pages.value) return tell(pages.problem);

  const std::string name = clip(procedure);
  const std::string from = trim(company);
  detail::Mail mail;
  mail.sender = sender;
  mail.recipient = *to.value;
  mail.subject = trim(subject);
  // For procedure "Ventas" and company "Norte" the subject becomes "Reporte Ventas - Norte";
  // without a company the dash goes too.
  if (mail.subject.empty()) mail.subject = "Reporte " + name + (from.empty() ? "" : " - " + from);
  mail.body = trim(body);
  if (mail.body.empty()) {
    mail.body = "Se adjuntan las " + std::to_string(pages.value->size()) + " paginas del reporte " + name +
                (from.empty() ? "" : " de " + from) + ".\r\n";
  }
  // Moved only now, because the default body above still counts the pages.
  mail.attachments = std::move(*pages.value);
  const std::string failure = detail::sendMail(*server.value, mail);
  // The password is wiped once sendMail is done with it. sodium_memzero is used because the
  // compiler may drop an ordinary fill of memory that is not read again.
  sodium_memzero(server.value->password.data(), server.value->password.size());
  if (!failure.empty()) tell(failure);
}

}  // namespace velt1::nuv40
