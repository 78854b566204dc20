/*
 * Works on UTF-8 text by stepping through it one sequence at a time: sequenceLength decides where
 * each code point ends, and counting, cutting, validation and case mapping move by its answer.
 * Because they share that step, a cut text recounts to the same number of code points, which
 * padding and alignment need for their unsigned width subtractions. Malformed bytes do not stop a
 * walk; they advance it by one. Alignment strips blanks first, then cuts, then fills the field.
 */
#include "platform/core/text.h"

#include <cstdint>

namespace velt1 {
namespace {

// Length of the UTF-8 sequence that starts at s[i], 1 for an invalid byte.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // Bytes that cannot lead a sequence (0x80 to 0xC1, 0xF5 and up) keep length 1.
  std::size_t n = 1;
  if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
  } else if (b >= 0xE0) {
    n = b <= 0xEF ? 3 : 1;
  } else if (b >= 0xC2) {
    n = 2;
  }
  // A sequence cut off by the end of the text is taken byte by byte: E2 82 alone counts as two.
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

char32_t decodeAt(std::string_view s, std::size_t i, std::size_t n) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (n == 1) return b;
  // Keeps the payload bits of the lead byte. For n = 2 the mask is 0x1F, so C3 B1 gives 3, then 3
  // << 6 | 0x31 = 0xF1. n must come from sequenceLength, as the bytes are read without a bounds
  // check.
  char32_t cp = b & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Case pairs of the alphabets the business data uses: Latin-1, Latin
// Extended-A, Greek and Cyrillic. The mapping is the one PostgreSQL applies
// under a C.UTF-8 collation, so both engines and the program agree.
char32_t toUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x39C;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  // Must come before the even/odd ranges: clearing the low bit of 0x131 would give 0x130.
  if (c == 0x131) return 'I';
  if (c == 0x17F) return 'S';
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};
  // Capitals are odd here, so 0x13A goes down to 0x139; in the ranges on either side they are even
  // and clearing the low bit is enough.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Final sigma shares its capital with 0x3C3; subtracting 32 would give 0x3A2, which is no
  // letter.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t toLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  // Tested before the range below, where c | 1 would turn it into 0x131.
  if (c == 0x130) return 'i';
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

template <class Map>
std::string mapCase(std::string_view s, Map map) {
  std::string out;
  // Only an estimate: a mapped letter can take fewer bytes, as when the two-byte 0x17F becomes S.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    const auto b = static_cast<unsigned char>(s[i]);
    if (n == 1 && b >= 0x80) {
      out += s[i];  // an invalid byte passes unchanged
    } else {
      encode(map(decodeAt(s, i, n)), out);
    }
    i += n;
  }
  return out;
}

std::size_t leadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

}  // namespace

std::size_t codePointCount(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += sequenceLength(s, i)) ++count;
  return count;
}

std::string cutCodePoints(std::string_view s, std::size_t n) {
  if (s.size() <= n) return std::string(s);  // no more code points than bytes
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < n; ++count) i += sequenceLength(s, i);
  return std::string(s.substr(0, i));
}

std::string_view cutBytes(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = sequenceLength(s, i);
    // With n = 2, an a followed by a two-byte letter stops after the a, since 1 + 2 > 2.
    if (i + len > n) break;
    i += len;
  }
  return s.substr(0, i);
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    // Length 1 means either ASCII or a malformed byte; the high bit tells them apart.
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    if (n > 1) {
      const char32_t cp = decodeAt(s, i, n);
      // Overlong forms, surrogates and values past U+10FFFF.
      if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
          (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
      }
    }
    i += n;
  }
  return true;
}

std::string clip(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

// For an all-blank text the offset equals the size, which substr accepts, giving an empty result.
std::string trim(std::string_view s) { return clip(s.substr(leadingBlanks(s))); }

std::string upper(std::string_view s) { return mapCase(s, toUpper); }
std::string lower(std::string_view s) { return mapCase(s, toLower); }

std::string padTo(std::string_view s, std::size_t n) {
  std::string out = cutCodePoints(s, n);
  // The cut leaves at most n code points, so the unsigned subtraction cannot wrap.
  out.append(n - codePointCount(out), ' ');
  return out;
}

std::string left(std::string_view s, std::size_t width) {
  // Counted before the blanks are stripped, so they reappear at the end: two blanks and ab become
  // ab and two blanks.
  if (width == std::string_view::npos) width = codePointCount(s);
  return padTo(s.substr(leadingBlanks(s)), width);
}

std::string right(std::string_view s, std::size_t width) {
  if (width == std::string_view::npos) width = codePointCount(s);
  const std::string body = cutCodePoints(trim(s), width);
  return std::string(width - codePointCount(body), ' ') + body;
}

std::string centre(std::string_view s, std::size_t width) {
  if (width == std::string_view::npos) width = codePointCount(s);
  const std::string body = cutCodePoints(trim(s), width);
  // An odd blank goes to the right: ab in width 5 gets one before and two after.
  const std::size_t space = width - codePointCount(body);
  return std::string(space / 2, ' ') + body + std::string(space - space / 2, ' ');
}

}  // namespace velt1
