/*
 * Converts between UTF-8 and Latin-1. Plain ASCII passes through unchanged, valid UTF-8 goes to
 * libUEMF, and whatever that refuses is converted by hand, so toLatin1 always returns a text.
 */
#include "platform/report/latin1.h"

#include <uemf_utf.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/text.h"

namespace velt1::report {
namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Code point by code point, for text that the converter refuses (invalid
// UTF-8 or a character it cannot bring near).
std::string latin1ByHand(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which fits one Latin-1 byte; a code point
      // above 0xFF becomes "?".
      const unsigned cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      out += cp <= 0xFF ? static_cast<char>(cp) : '?';
      i += 2;
    } else {
      // A longer sequence gives a single "?", because its continuation bytes are skipped with it:
      // the three bytes E2 82 AC become one "?". A stray continuation byte ends here too.
      out += '?';
      ++i;
      while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

}  // namespace

std::string toLatin1(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const std::string source(utf8);
  std::size_t length = 0;
  char* converted = isValidUtf8(source) ? U_Utf8ToLatin1(source.c_str(), 0, &length) : nullptr;
  if (converted == nullptr) return latin1ByHand(utf8);
  std::string out(converted, length);
  // The converter allocates its result with malloc, so it is freed here once copied.
  std::free(converted);
  return out;
}

std::string fromLatin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // Every byte from 0x80 up becomes two: 0xE9 gives C3 and A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

}  // namespace velt1::report
