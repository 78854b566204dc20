/*
 * Holds the checks and conversions used around sending a statement to an engine. checkSendable()
 * screens the SQL and its text parameters, the error builders pair a fixed user text with a code
 * and a detailed message, and scrubPassword() masks passwords in text meant for a message. The
 * date functions turn run-time day numbers into yyyymmdd integers and back, with 0 standing for no
 * date in both directions. Nothing here keeps state, so the functions can be called in any order.
 */
#include "platform/db/engine_support.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace velt1::db::detail {
namespace {

bool isSendable(std::string_view text) {
  if (text.empty()) return true;
  if (std::memchr(text.data(), 0, text.size()) != nullptr) return false;
  // Plain ASCII, the common case, is told eight bytes at a time.
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + sizeof high <= text.size(); i += sizeof high) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, sizeof word);
    high |= word;
  }
  // The tail bytes land in the lowest byte of high, whose top bit is in the mask too, so one test
  // covers both the whole words and the tail.
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  if ((high & 0x8080808080808080ULL) == 0) return true;
  return isValidUtf8(text);
}

bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Index just past the value of a conninfo keyword that starts at i: a quoted
// value (with \' escapes) or a run up to a blank or a URL's '&'.
std::size_t valueEnd(std::string_view text, std::size_t i) {
  if (i < text.size() && text[i] == '\'') {
    for (++i; i < text.size(); ++i) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '\'') return i + 1;
    }
    return text.size();
  }
  while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '&') ++i;
  return i;
}

// Masks the value after the key, with blanks allowed round the equals sign: "password = 'a b'
// host=x" becomes "password = *** host=x". The search resumes after the three stars, so it never
// reads its own mask.
void hideKeywordValues(std::string& text) {
  constexpr std::string_view kKey = "password";
  for (std::size_t at = 0; at + kKey.size() <= text.size();) {
    if (!equalsIgnoringCase(std::string_view(text).substr(at, kKey.size()), kKey)) {
      ++at;
      continue;
    }
    std::size_t i = at + kKey.size();
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] != '=') {
      at = i;
      continue;
    }
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t end = valueEnd(text, i);
    text.replace(i, end - i, "***");
    at = i + 3;
  }
}

void hideUrlPasswords(std::string& text) {
  for (std::size_t scheme = text.find("://"); scheme != std::string::npos;
       scheme = text.find("://", scheme + 3)) {
    const std::size_t start = scheme + 3;
    const std::size_t authorityEnd = text.find_first_of("/?# \t\r\n", start);
    // The last @ up to the end of the authority closes the password, so one that holds an @ itself
    // is masked whole: in ana:p@q@host the text p@q is replaced.
    const std::size_t at = text.rfind('@', authorityEnd == std::string::npos ? text.size() : authorityEnd);
    if (at == std::string::npos || at < start) continue;
    const std::size_t colon = text.find(':', start);
    if (colon == std::string::npos || colon > at) continue;
    text.replace(colon + 1, at - colon - 1, "***");
  }
}

}  // namespace

DbError engineError(std::string code, std::string message) {
  return {Status::Error, std::string(kErrorText), std::move(code), std::move(message)};
}

DbError busyError(std::string code, std::string message) {
  return {Status::Busy, std::string(kBusyText), std::move(code), std::move(message)};
}

DbError usageError(std::string message) {
  return {Status::Error, std::string(kErrorText), "", std::move(message)};
}

DbError checkSendable(std::string_view sql, std::span<const Value> params) {
  bool ok = isSendable(sql);
  for (const Value& value : params) {
    if (!ok) break;
    if (const auto* s = std::get_if<std::string>(&value)) ok = isSendable(*s);
  }
  if (ok) return {};
  return {Status::Refused, std::string(kRefusedText), "",
          "texto con un carácter NUL o UTF-8 no válido; la sentencia no se envió"};
}

// partStart is true where an identifier must begin, at the start and after each point, so an empty
// name, "a." and "a..b" are refused while "a.b" passes.
bool isPlainTableName(std::string_view name) {
  bool partStart = true;
  for (char c : name) {
    if (partStart) {
      if (!isIdentifierStart(c)) return false;
      partStart = false;
    } else if (c == '.') {
      partStart = true;
    } else if (!isIdentifierChar(c)) {
      return false;
    }
  }
  return !partStart;
}

// Skips blanks, opening parentheses and comments, then compares the first run of letters with the
// keywords. A comment that never ends leaves no statement to read, hence false.
bool isRowQuery(std::string_view sql) {
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) return false;
    } else if (sql.substr(i, 2) == "/*") {
      i = sql.find("*/", i + 2);
      if (i == std::string_view::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  std::size_t end = i;
  while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
  const std::string_view word = sql.substr(i, end - i);
  for (std::string_view keyword : {"SELECT", "WITH", "VALUES", "TABLE"}) {
    if (equalsIgnoringCase(word, keyword)) return true;
  }
  return false;
}

std::string scrubPassword(std::string_view text, std::string_view password) {
  std::string out(text);
  if (!password.empty()) {
    // The search goes on past the mask; a password made of stars would otherwise be found again in
    // its own replacement without end.
    for (std::size_t at = out.find(password); at != std::string::npos; at = out.find(password, at + 3)) {
      out.replace(at, password.size(), "***");
    }
  }
  hideKeywordValues(out);
  hideUrlPasswords(out);
  return out;
}

std::int64_t yyyymmddOf(std::int32_t date) {
  if (date == 0) return 0;
  const YearMonthDay ymd = splitDate(date);
  if (ymd.year == 0) return 0;
  return std::int64_t{ymd.year} * 10000 + ymd.month * 100 + ymd.day;
}

std::int32_t dateOfYyyymmdd(std::int64_t value) {
  const int year = static_cast<int>(value / 10000);
  const int month = static_cast<int>(value / 100 % 100);
  const int day = static_cast<int>(value % 100);
  // The month is tested before daysInMonth() is asked about it. 20240230 gives 0 because that
  // February has 29 days, and 20241301 already stops at the month.
  if (value <= 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
  return makeDate(year, month, day);
}

// Both accepted shapes are reduced to eight digits, so "2024-03-05" and "20240305" give the same
// day. A text with a time after the date has another length and gives 0.
std::int32_t dateOfText(std::string_view text) {
  std::string digits;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
  } else if (text.size() == 8) {
    digits = std::string(text);
  } else {
    return 0;
  }
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  std::int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return dateOfYyyymmdd(value);
}

}  // namespace velt1::db::detail
