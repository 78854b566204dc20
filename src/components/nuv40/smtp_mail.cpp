/*
 * Sends one mail with its attachments over SMTP through libcurl, and blocks until the server has
 * taken it or the attempt fails. sendMail refuses a login without encryption, then sets up
 * connection, envelope, headers and body on one handle before performing the transfer. The small
 * functions above it build header lines and turn a failure into a Spanish text for the user. An
 * empty result means success.
 */
#include "components/nuv40/smtp_mail.h"

#include <curl/curl.h>
#include <time.h>

#include <memory>
#include <mutex>

namespace velt1::nuv40::detail {
namespace {

constexpr long kConnectSeconds = 10;
// There is no limit on the whole transfer, so a big attachment may take its time; it is given up
// only after 30 seconds at under 1 byte per second.
constexpr long kStalledSeconds = 30;

// Has to run before the first handle is made; call_once keeps threads that send at the same time
// from initialising together.
void initialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes become four digits, with "=" for what is missing at the end. "Ma" gives the bit
  // groups 19, 22 and 4, so "TWE=".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// A header value on one line: line breaks would start headers of their own.
std::string oneLine(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// Non-ASCII subjects travel as an encoded word.
std::string subjectHeader(std::string_view subject) {
  const std::string line = oneLine(subject);
  for (const char c : line) {
    // One byte outside ASCII is enough to encode the whole line: "Año" becomes
    // "=?UTF-8?B?QcOxbw==?=".
    if (static_cast<unsigned char>(c) >= 0x80) return "Subject: =?UTF-8?B?" + base64(line) + "?=";
  }
  return "Subject: " + line;
}

std::string dateHeader() {
  const time_t now = time(nullptr);
  struct tm local {};
  // Fills a struct of the caller's, so threads sending at once do not share one.
  localtime_r(&now, &local);
  char text[64];
  strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
  return std::string("Date: ") + text;
}

// Only all-lower and all-upper extensions are known; ".Pdf", or a file without one, goes as
// application/octet-stream.
std::string mimeType(const std::string& file) {
  const std::size_t dot = file.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  if (extension == ".wmf" || extension == ".WMF") return "image/x-wmf";
  if (extension == ".pdf" || extension == ".PDF") return "application/pdf";
  return "application/octet-stream";
}

std::string where(const SmtpServer& server) { return server.host + ":" + std::to_string(server.port); }

std::string failureText(CURLcode code, long reply, const SmtpServer& server) {
  // A reply of 0 means that the server gave no code, and nothing is added then.
  const std::string replyText = reply > 0 ? " (respuesta " + std::to_string(reply) + ")" : std::string();
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return "No se encontro el servidor de correo " + server.host;
    case CURLE_COULDNT_CONNECT: return "No hay conexion con el servidor de correo " + where(server);
    case CURLE_OPERATION_TIMEDOUT: return "El servidor de correo " + where(server) + " no respondio a tiempo";
    case CURLE_LOGIN_DENIED: return "El servidor de correo rechazo el usuario o la clave";
    case CURLE_USE_SSL_FAILED: return "El servidor de correo " + where(server) + " no ofrece conexion segura";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return "No se pudo establecer una conexion segura con el servidor de correo " + where(server);
    case CURLE_READ_ERROR: return "No se pudo leer un archivo adjunto";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return "El servidor de correo rechazo el envio" + replyText;
    default: return std::string("No se pudo enviar el correo: ") + curl_easy_strerror(code) + replyText;
  }
}

// One overload per kind of handle lets a single deleter serve all three unique_ptr types below.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::string sendMail(const SmtpServer& server, const Mail& mail) {
  const bool login = !server.user.empty();
  // Refused before any connection is made, so the password does not leave the process.
  if (login && server.security == MailSecurity::None)
    return "La clave del correo no se envia sin cifrar: use Seguridad SSL o STARTTLS";
  initialiseCurl();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return "No se pudo preparar el envio del correo";
  CURL* c = curl.get();

  const bool ssl = server.security == MailSecurity::Ssl;
  const std::string url = std::string(ssl ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(server.port);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // With a login, Try is raised to the same demand as StartTls: no encryption, no mail. Without
  // one, Try goes on in plain text if the server offers none. Ssl needs no option here, since
  // smtps encrypts from the first byte.
  if (server.security == MailSecurity::StartTls || (login && server.security == MailSecurity::Try)) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  } else if (server.security == MailSecurity::Try) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  }
  if (login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
  // Keeps libcurl from using signals for its timeouts, which does not go well with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

  const std::string from = "<" + mail.sender + ">";
  const std::string to = "<" + mail.recipient + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  // libcurl keeps only the pointer to this list, as it does for the headers, so both must live
  // until the transfer is over. Declared after the handle, they are freed before it.
  std::unique_ptr<curl_slist, CurlDeleter> recipients(curl_slist_append(nullptr, to.c_str()));
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

  curl_slist* headers = nullptr;
  for (const std::string& header :
       {dateHeader(), "From: " + from, "To: " + to, subjectHeader(mail.subject)}) {
    // The append copies the text, so the temporary strings of the loop may go.
    headers = curl_slist_append(headers, header.c_str());
  }
  std::unique_ptr<curl_slist, CurlDeleter> headerList(headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, mail.body.c_str(), CURL_ZERO_TERMINATED);
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const std::string& file : mail.attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    // Only names the file; its content is read during the transfer, so it must stay in place until
    // then. A failure at that later point is reported through CURLE_READ_ERROR.
    if (curl_mime_filedata(part, file.c_str()) != CURLE_OK) return "No se pudo adjuntar el archivo " + file;
    curl_mime_type(part, mimeType(file).c_str());
    // Mail is carried as lines of text, and base64 brings binary files through unchanged.
    curl_mime_encoder(part, "base64");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return {};
  long reply = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  return failureText(code, reply, server);
}

}  // namespace velt1::nuv40::detail
