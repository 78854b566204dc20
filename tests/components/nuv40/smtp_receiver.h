// A small SMTP receiver on 127.0.0.1 for the mail tests: it takes one
// connection on a port of its own, answers the commands a mail client sends
// and keeps what it was told. Every wait has a time-out, so a test never
// hangs on it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace velt1::test {

struct SmtpTranscript {
  std::vector<std::string> commands;  // every command line, as sent
  std::string sender;                 // the MAIL FROM argument
  std::vector<std::string> recipients;
  std::string data;                   // the message, dot-stuffing undone
  std::string raw;                    // every byte received
};

class SmtpReceiver {
 public:
  // `recipientReply` answers each RCPT command ("250 ok", "550 no such user").
  explicit SmtpReceiver(std::string recipientReply = "250 ok") : recipientReply_(std::move(recipientReply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SmtpReceiver() {
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  SmtpReceiver(const SmtpReceiver&) = delete;
  SmtpReceiver& operator=(const SmtpReceiver&) = delete;

  int port() const { return port_; }
  // What the client said; waits for the conversation to end.
  const SmtpTranscript& transcript() {
    if (thread_.joinable()) thread_.join();
    return transcript_;
  }

  // A port on 127.0.0.1 where nothing listens.
  static int closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
  }

 private:
  static constexpr int kWaitMs = 15000;

  static bool ready(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, kWaitMs) == 1;
  }

  void serve() {
    if (!ready(listener_)) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    converse(client);
    ::close(client);
  }

  void say(int client, const std::string& line) {
    const std::string text = line + "\r\n";
    (void)!::write(client, text.data(), text.size());
  }

  // The next line without its CRLF; false when the client went away.
  bool readLine(int client, std::string& line) {
    for (;;) {
      if (const std::size_t end = pending_.find("\r\n"); end != std::string::npos) {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        return true;
      }
      if (!ready(client)) return false;
      char buffer[4096];
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<std::size_t>(n));
      transcript_.raw.append(buffer, static_cast<std::size_t>(n));
    }
  }

  static std::string upperWord(const std::string& line) {
    std::string word = line.substr(0, line.find(' '));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
  }

  static std::string argument(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
  }

  void converse(int client) {
    say(client, "220 receptor de prueba");
    std::string line;
    while (readLine(client, line)) {
      transcript_.commands.push_back(line);
      const std::string word = upperWord(line);
      if (word == "EHLO" || word == "HELO") {
        say(client, "250 receptor");
      } else if (word == "MAIL") {
        transcript_.sender = argument(line);
        say(client, "250 ok");
      } else if (word == "RCPT") {
        transcript_.recipients.push_back(argument(line));
        say(client, recipientReply_);
      } else if (word == "DATA") {
        say(client, "354 adelante");
        while (readLine(client, line) && line != ".") {
          transcript_.data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        }
        say(client, "250 recibido");
      } else if (word == "QUIT") {
        say(client, "221 adios");
        return;
      } else if (word == "RSET" || word == "NOOP") {
        say(client, "250 ok");
      } else {
        say(client, "502 no");
      }
    }
  }

  std::string recipientReply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string pending_;
  SmtpTranscript transcript_;
};

}  // namespace velt1::test
