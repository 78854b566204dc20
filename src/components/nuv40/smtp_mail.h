// One mail with attachments sent to an SMTP server through libcurl.
#pragma once

#include <string>
#include <vector>

namespace velt1::nuv40::detail {

enum class MailSecurity { Try, Ssl, StartTls, None };

struct SmtpServer {
  std::string host;
  long port = 25;
  MailSecurity security = MailSecurity::Try;
  std::string user;      // empty: no login
  std::string password;  // only with a user; never shown nor written anywhere
};

struct Mail {
  std::string sender;
  std::string recipient;
  std::string subject;  // UTF-8, one line
  std::string body;     // UTF-8 text
  std::vector<std::string> attachments;  // files, attached under their own names
};

// Empty when the server took the mail; otherwise why not, in Spanish, for
// the person (the password never appears in it). Gives up after 10 seconds
// without a connection and after 30 seconds without progress.
std::string sendMail(const SmtpServer& server, const Mail& mail);

}  // namespace velt1::nuv40::detail
