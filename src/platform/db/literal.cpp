#include "platform/db/literal.h"

#include <cctype>
#include <cstring>

#include "platform/core/text.h"

namespace velt1::db {
namespace {

// Never part of valid UTF-8, so a connection refuses any text that holds it.
constexpr char kRefusedByte = '\xFF';

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }

}  // namespace

std::string sqlLiteral(std::string_view value) {
  if (std::memchr(value.data(), '\0', value.size()) != nullptr || !isValidUtf8(value)) {
    return std::string{'\'', kRefusedByte, '\''};
  }
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

bool isRefusedLiteral(std::string_view literal) { return literal.find(kRefusedByte) != std::string_view::npos; }

std::string toSqlNotation(std::string_view filter) {
  std::string out(filter);
  bool inLiteral = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '\'') {
      // A doubled quote inside a literal is a quote, not its end; outside
      // one, the same two characters open and close an empty literal.
      inLiteral = !inLiteral;
      continue;
    }
    if (inLiteral || c != ':' || i == 0 || i + 1 >= out.size()) continue;
    if (isIdentifierChar(out[i - 1]) && isLetter(out[i + 1])) out[i] = '.';
  }
  return out;
}

}  // namespace velt1::db
