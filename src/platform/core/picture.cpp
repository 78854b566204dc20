#include "platform/core/picture.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/text.h"

namespace velt1 {
namespace {

constexpr int kMaxTextWidth = 65535;
constexpr int kMaxNumberWidth = 255;
constexpr int kMaxDecimals = 30;
constexpr int kSignificantDigits = 15;

// A number as decimal digits: value = digits × 10^exponent, with no leading
// or trailing zeros in the digits (none for zero). A number is taken as the
// shortest decimal that reads back as it, cut to 15 significant digits, so
// 1.005 is the decimal 1.005 and rounds as such, not as the binary value just
// below it, and 0.1 + 0.2 is 0.3. The digits sit in a fixed buffer: this is
// on the path of every number shown.
struct Decimal {
  bool negative = false;
  int count = 0;
  int exponent = 0;
  std::array<char, 24> digit{};

  bool isZero() const { return count == 0; }
  // Digits before the point.
  int whole() const { return count + exponent; }
  // The digit at index i from the first significant one; zeros around them.
  char at(int i) const { return i >= 0 && i < count ? digit[static_cast<std::size_t>(i)] : '0'; }
};

void dropTrailingZeros(Decimal& d) {
  int n = d.count;
  while (n > 0 && d.digit[static_cast<std::size_t>(n - 1)] == '0') --n;
  d.exponent += d.count - n;
  d.count = n;
  if (n == 0) d = {};
}

// Rounds half away from zero to `decimals` places (negative: to tens,
// hundreds...).
void roundTo(Decimal& d, int decimals) {
  if (d.isZero() || d.exponent >= -decimals) return;
  const int keep = d.count + d.exponent + decimals;
  if (keep < 0) {
    d = {};
    return;
  }
  const bool up = d.digit[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  d.exponent = -decimals;
  if (up) {
    int i = d.count;
    while (i > 0 && d.digit[static_cast<std::size_t>(i - 1)] == '9') {
      d.digit[static_cast<std::size_t>(--i)] = '0';
    }
    if (i > 0) {
      ++d.digit[static_cast<std::size_t>(i - 1)];
    } else {
      // All nines (or nothing kept): one digit more, and the zeros after it
      // are dropped below.
      d.digit[0] = '1';
      d.count = 1;
      d.exponent = -decimals + keep;
    }
  }
  dropTrailingZeros(d);
}

Decimal toDecimal(double value) {
  Decimal d;
  if (!std::isfinite(value) || value == 0) return d;
  // "d.ddde±XX" with as few digits as read back as the value.
  std::array<char, 32> buf{};
  const char* const start = buf.data();
  const char* const end = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                        std::chars_format::scientific)
                              .ptr;
  const char* const e = std::find(start, end, 'e');
  int exp = 0;
  std::from_chars(e + 2, end, exp);
  if (e[1] == '-') exp = -exp;
  d.negative = value < 0;
  d.digit[0] = start[0];
  d.count = 1;
  for (const char* c = start + 2; c < e; ++c) d.digit[static_cast<std::size_t>(d.count++)] = *c;
  d.exponent = exp - (d.count - 1);
  if (d.count > kSignificantDigits) roundTo(d, -(d.exponent + d.count - kSignificantDigits));
  dropTrailingZeros(d);
  return d;
}

double toDouble(const Decimal& d) {
  if (d.isZero()) return 0;
  const std::string text =
      fmt::format(FMT_COMPILE("{}{}e{}"), d.negative ? "-" : "",
                  std::string_view(d.digit.data(), static_cast<std::size_t>(d.count)), d.exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string hashes(int width) { return std::string(static_cast<std::size_t>(width), '#'); }
std::string blanks(int width) { return std::string(static_cast<std::size_t>(width), ' '); }

// Text as a number: blanks anywhere and grouping commas before the point are
// ignored, one sign may lead or trail; nullopt when anything else is there.
std::optional<Decimal> readDecimal(std::string_view text) {
  std::string clean;
  bool negative = false;
  bool signSeen = false;
  bool pointSeen = false;
  bool digitSeen = false;
  bool trailingSign = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (trailingSign) return std::nullopt;
    if (c >= '0' && c <= '9') {
      clean.push_back(c);
      digitSeen = true;
    } else if (c == '.' && !pointSeen) {
      clean.push_back(c);
      pointSeen = true;
    } else if (c == ',' && !pointSeen && digitSeen) {
      continue;
    } else if ((c == '-' || c == '+') && !signSeen) {
      signSeen = true;
      negative = c == '-';
      trailingSign = digitSeen || pointSeen;
    } else {
      return std::nullopt;
    }
  }
  if (!digitSeen) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (ec != std::errc() || ptr != clean.data() + clean.size()) return std::nullopt;
  Decimal d = toDecimal(value);
  d.negative = negative && !d.isZero();
  return d;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// What a number, date or time picture makes of a text value.
double textAsNumber(std::string_view text) {
  const auto d = readDecimal(text);
  return d ? toDouble(*d) : 0;
}

// Reads a run of digits as a count no larger than `max`.
std::optional<int> readCount(std::string_view& s, int max) {
  int value = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > max) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  s.remove_prefix(i);
  return value;
}

std::optional<Picture> parseText(std::string_view rest) {
  const auto width = readCount(rest, kMaxTextWidth);
  if (!width || *width == 0 || !rest.empty()) return std::nullopt;
  Picture p;
  p.kind = PictureKind::Text;
  p.width = *width;
  return p;
}

std::optional<Picture> parseNumber(std::string_view rest) {
  Picture p;
  p.kind = PictureKind::Number;
  if (!rest.empty() && rest.front() == '-') {
    p.leadingMinus = true;
    rest.remove_prefix(1);
  }
  p.zeroFill = !rest.empty() && rest.front() == '0';
  const auto width = readCount(rest, kMaxNumberWidth);
  if (!width || *width == 0) return std::nullopt;
  p.width = *width;
  // "n10." has a point but no decimals: the same as "n10".
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
      const auto decimals = readCount(rest, kMaxDecimals);
      if (!decimals) return std::nullopt;
      p.decimals = *decimals;
    }
  }
  if (!rest.empty() && (rest.front() == 'b' || rest.front() == 'B')) {
    p.blankWhenZero = true;
    rest.remove_prefix(1);
  }
  // A picture with decimals needs room for "0." and them; one that could
  // never show a value is a mistake in the picture, not a value too large.
  if (!rest.empty() || (p.decimals > 0 && p.width < p.decimals + 2)) return std::nullopt;
  return p;
}

// Layouts of the date forms, by form number: D day, ~ day without a leading
// zero, M month, b and B short and long month name, ^ long name in lower case,
// Y and y four- and two-digit year, / the separator; anything else is literal.
constexpr std::array<std::string_view, 19> kDateLayouts = {
    "",      "M/D/y", "M/D/Y", "b D, Y", "B D, Y", "D/M/y", "D/M/Y", "D b y", "D b Y",      "y/M/D",
    "Y/M/D", "yMD",   "YMD",   "M/y",    "M/Y",    "y/M",   "Y/M",   "D/M/Y", "~ de ^ de Y"};
// Layouts of the time forms, by form number: H hours, h hours of 12, M
// minutes, S seconds, X "AM" or "PM", : the separator.
constexpr std::array<std::string_view, 9> kTimeLayouts = {"",    "H:M",    "HM",  "h:MX", "H:M:S",
                                                          "HMS", "h:M:SX", "H:M", "H:M:S"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr int kLongestMonthName = 10;

int layoutWidth(std::string_view layout) {
  int width = 0;
  for (const char c : layout) {
    switch (c) {
      case 'Y': width += 4; break;
      case 'b': width += 3; break;
      case 'B':
      case '^': width += kLongestMonthName; break;
      case 'D':
      case '~':
      case 'M':
      case 'y':
      case 'H':
      case 'h':
      case 'S':
      case 'X': width += 2; break;
      default: width += 1;
    }
  }
  return width;
}

std::optional<char> separatorOf(char suffix) {
  switch (suffix) {
    case '.': return '.';
    case '-': return '-';
    case '_': return ' ';
    case ',': return ',';
    default: return std::nullopt;
  }
}

std::optional<Picture> parseDateOrTime(std::string_view rest, PictureKind kind) {
  const bool date = kind == PictureKind::DateForm;
  const auto form = readCount(rest, date ? 18 : 8);
  if (!form || *form == 0) return std::nullopt;
  Picture p;
  p.kind = kind;
  p.form = *form;
  p.separator = date ? '/' : ':';
  if (!rest.empty()) {
    const auto separator = separatorOf(rest.front());
    if (!separator || rest.size() > 1) return std::nullopt;
    p.separator = *separator;
  }
  p.width = layoutWidth(date ? kDateLayouts[*form] : kTimeLayouts[*form]);
  return p;
}

std::optional<Picture> parsePattern(std::string_view rest) {
  if (rest.empty() || (rest.back() != 'p' && rest.back() != 'P')) return std::nullopt;
  Picture p;
  p.kind = PictureKind::Pattern;
  p.pattern = std::string(rest.substr(0, rest.size() - 1));
  for (const char c : p.pattern) p.digitPositions += c == '<' || c == '#';
  if (p.digitPositions == 0) return std::nullopt;
  p.width = static_cast<int>(codePointCount(p.pattern));
  return p;
}

// Picture width as a size.
std::size_t widthOf(const Picture& p) { return static_cast<std::size_t>(p.width); }

std::string formatNumber(double value, const Picture& p) {
  if (!std::isfinite(value)) return hashes(p.width);
  Decimal d = toDecimal(value);
  roundTo(d, p.decimals);
  if (p.blankWhenZero && d.isZero()) return blanks(p.width);
  const int whole = std::max(1, d.whole());
  if (whole > p.width) return hashes(p.width);
  const int commas = p.zeroFill ? 0 : (whole - 1) / 3;
  const bool sign = p.leadingMinus && d.negative;
  const int length = (sign ? 1 : 0) + whole + commas + (p.decimals > 0 ? 1 + p.decimals : 0);
  if (length > p.width) return hashes(p.width);
  std::string out(widthOf(p), p.zeroFill ? '0' : ' ');
  const std::size_t pad = static_cast<std::size_t>(p.width - length);
  std::size_t at = p.zeroFill ? 0 : pad;
  if (sign) out[at++] = '-';
  if (p.zeroFill) at += pad;
  // Below one the whole part is a single 0, which at() gives for index -1.
  const int shift = d.whole() - whole;
  for (int i = 0; i < whole; ++i) {
    if (commas > 0 && i > 0 && (whole - i) % 3 == 0) out[at++] = ',';
    out[at++] = d.at(i + shift);
  }
  if (p.decimals > 0) {
    out[at++] = '.';
    for (int i = 0; i < p.decimals; ++i) out[at++] = d.at(d.whole() + i);
  }
  return out;
}

// A value as the whole number a date or clock holds; nullopt past the range.
std::optional<std::int32_t> wholeValue(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0) return std::nullopt;
  return static_cast<std::int32_t>(std::trunc(value));
}

void appendTwoDigits(std::string& out, int n) {
  out.push_back(static_cast<char>('0' + n / 10 % 10));
  out.push_back(static_cast<char>('0' + n % 10));
}

void appendFourDigits(std::string& out, int n) {
  appendTwoDigits(out, n / 100);
  appendTwoDigits(out, n % 100);
}

std::string formatDate(double value, const Picture& p) {
  const auto date = wholeValue(value);
  if (date && *date == 0) return blanks(p.width);
  const YearMonthDay ymd = date ? splitDate(*date) : YearMonthDay{};
  if (ymd.year == 0) return hashes(p.width);
  const std::string_view name = kMonthNames[static_cast<std::size_t>(ymd.month - 1)];
  std::string out;
  out.reserve(widthOf(p));
  for (const char c : kDateLayouts[static_cast<std::size_t>(p.form)]) {
    switch (c) {
      case 'D': appendTwoDigits(out, ymd.day); break;
      case '~': out += std::to_string(ymd.day); break;
      case 'M': appendTwoDigits(out, ymd.month); break;
      case 'b': out += name.substr(0, 3); break;
      case 'B': out += name; break;
      case '^': out += lower(name); break;
      case 'Y': appendFourDigits(out, ymd.year); break;
      case 'y': appendTwoDigits(out, ymd.year % 100); break;
      case '/': out.push_back(p.separator); break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string formatTime(double value, const Picture& p) {
  const auto clock = wholeValue(value);
  if (clock && *clock == 0) return blanks(p.width);
  if (!clock || *clock < 1 || *clock > kClockPerDay) return hashes(p.width);
  const HourMinuteSecond t = splitClock(*clock);
  std::string out;
  out.reserve(widthOf(p));
  for (const char c : kTimeLayouts[static_cast<std::size_t>(p.form)]) {
    switch (c) {
      case 'H': appendTwoDigits(out, t.hour); break;
      case 'h': appendTwoDigits(out, t.hour % 12 == 0 ? 12 : t.hour % 12); break;
      case 'M': appendTwoDigits(out, t.minute); break;
      case 'S': appendTwoDigits(out, t.second); break;
      case 'X': out += t.hour < 12 ? "AM" : "PM"; break;
      case ':': out.push_back(p.separator); break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Digits fill the positions from the right. A "<" before the first shown
// digit is a blank; once a digit shows, the zeros after it show too.
std::string formatPattern(double value, const Picture& p) {
  Decimal d = toDecimal(value);
  roundTo(d, 0);
  const int digits = d.isZero() ? 0 : d.whole();
  const bool fits = std::isfinite(value) && digits <= p.digitPositions;
  const int leading = p.digitPositions - digits;
  std::string out;
  out.reserve(p.pattern.size());
  int position = 0;
  bool shown = false;
  for (const char c : p.pattern) {
    if (c != '<' && c != '#') {
      out.push_back(c);
      continue;
    }
    if (!fits) {
      out.push_back('#');
    } else if (position < leading) {
      const bool blank = c == '<' && !shown;
      out.push_back(blank ? ' ' : '0');
      shown = !blank;
    } else {
      out.push_back(d.at(position - leading));
      shown = true;
    }
    ++position;
  }
  return out;
}

struct Token {
  std::string_view text;
  bool digits = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits text into runs of digits and of letters. Between two runs there must
// be separator characters: exactly one when `runs` is false, any number when
// it is true. Nullopt when another character appears.
std::optional<std::vector<Token>> tokens(std::string_view text, std::string_view separators,
                                         bool runs) {
  std::vector<Token> out;
  std::size_t i = 0;
  int pending = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (isDigit(c) || isLetter(c)) {
      if (!out.empty() && (pending == 0 || (!runs && pending > 1))) return std::nullopt;
      const bool digits = isDigit(c);
      std::size_t j = i;
      while (j < text.size() && (digits ? isDigit(text[j]) : isLetter(text[j]))) ++j;
      out.push_back({text.substr(i, j - i), digits});
      i = j;
      pending = 0;
    } else if (separators.find(c) != std::string_view::npos && !out.empty()) {
      ++pending;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (pending > 0) return std::nullopt;
  return out;
}

int numberOf(std::string_view digits) {
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

// Month 1..12 of a name or its first three letters, in either case.
int monthOfName(std::string_view word) {
  const std::string wanted = lower(word);
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    const std::string name = lower(kMonthNames[i]);
    if (wanted == name || wanted == std::string_view(name).substr(0, 3)) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

int fullYear(const Token& t) {
  if (t.text.size() == 4) return numberOf(t.text);
  if (t.text.size() != 2) return 0;
  const int yy = numberOf(t.text);
  return yy < 50 ? 2000 + yy : 1900 + yy;
}

// The date fields of a layout, in order: 'd' day, 'm' month, 'y' year.
std::string fieldOrder(std::string_view layout) {
  std::string order;
  for (const char c : layout) {
    if (c == 'D' || c == '~') order.push_back('d');
    if (c == 'M' || c == 'b' || c == 'B' || c == '^') order.push_back('m');
    if (c == 'Y' || c == 'y') order.push_back('y');
  }
  return order;
}

// Digits-only text in the widths of the layout ("050124" for D/M/y).
std::optional<std::vector<Token>> fixedWidthTokens(std::string_view text, std::string_view layout) {
  std::vector<Token> out;
  std::size_t at = 0;
  for (const char c : layout) {
    const std::size_t n = c == 'Y' ? 4 : (c == 'D' || c == 'M' || c == 'y') ? 2 : 0;
    if (n == 0) continue;
    if (at + n > text.size()) return std::nullopt;
    out.push_back({text.substr(at, n), true});
    at += n;
  }
  if (at != text.size()) return std::nullopt;
  return out;
}

std::optional<Date> dateOfTokens(const std::vector<Token>& parts, std::string_view order) {
  if (parts.size() != order.size()) return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Token& t = parts[i];
    if (order[i] == 'm' && !t.digits) {
      month = monthOfName(t.text);
      continue;
    }
    if (!t.digits) return std::nullopt;
    if (order[i] == 'y') {
      year = fullYear(t);
    } else if (t.text.size() <= 2) {
      (order[i] == 'd' ? day : month) = numberOf(t.text);
    } else {
      return std::nullopt;
    }
  }
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return std::nullopt;
  }
  const Date date = makeDate(year, month, day);
  if (date == 0) return std::nullopt;
  return date;
}

std::optional<Date> readDateText(std::string_view text, const Picture& p) {
  const std::string_view layout = kDateLayouts[static_cast<std::size_t>(p.form)];
  const bool named = layout.find_first_of("bB^") != std::string_view::npos;
  const bool allDigits = text.find_first_not_of("0123456789") == std::string_view::npos;
  std::optional<std::vector<Token>> parts;
  if (allDigits) {
    parts = fixedWidthTokens(text, layout);
  } else {
    std::string separators = "/-.";
    separators.push_back(p.separator);
    if (named) separators += " ,";
    parts = tokens(text, separators, named);
    // The words "de" of the long local form join its parts.
    if (parts && named) {
      std::erase_if(*parts, [](const Token& t) { return !t.digits && lower(t.text) == "de"; });
    }
  }
  if (!parts) return std::nullopt;
  return dateOfTokens(*parts, fieldOrder(layout));
}

// Strips a trailing "AM" or "PM"; answers 0 for none, 1 for AM, 2 for PM.
int takeMeridiem(std::string_view& text) {
  if (text.size() < 2) return 0;
  const std::string tail = lower(text.substr(text.size() - 2));
  if (tail != "am" && tail != "pm") return 0;
  text.remove_suffix(2);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return tail == "am" ? 1 : 2;
}

std::optional<ClockTime> readTimeText(std::string_view text, const Picture& p) {
  const int meridiem = takeMeridiem(text);
  std::vector<Token> parts;
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    if (text.size() != 4 && text.size() != 6) return std::nullopt;
    for (std::size_t at = 0; at < text.size(); at += 2) parts.push_back({text.substr(at, 2), true});
  } else {
    std::string separators = ":.";
    separators.push_back(p.separator);
    auto split = tokens(text, separators, false);
    if (!split) return std::nullopt;
    parts = std::move(*split);
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  std::array<int, 3> hms{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].digits || parts[i].text.size() > 2) return std::nullopt;
    hms[i] = numberOf(parts[i].text);
  }
  if (meridiem != 0) {
    if (hms[0] < 1 || hms[0] > 12) return std::nullopt;
    hms[0] = hms[0] % 12 + (meridiem == 2 ? 12 : 0);
  }
  const ClockTime clock = makeClock(hms[0], hms[1], hms[2]);
  if (clock == 0) return std::nullopt;
  return clock;
}

// The digits that a pattern's digit positions hold, when text lines up with
// the pattern; otherwise the text itself.
std::string patternDigits(std::string_view text, const Picture& p) {
  if (text.size() != p.pattern.size()) return std::string(text);
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = p.pattern[i];
    if (c == '<' || c == '#') {
      digits.push_back(text[i]);
    } else if (text[i] != c) {
      return std::string(text);
    }
  }
  return digits;
}

}  // namespace

std::optional<Picture> parsePicture(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '@') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const std::string_view rest = text.substr(1);
  switch (text.front()) {
    case 's':
    case 'S': return parseText(rest);
    case 'n':
    case 'N': return parseNumber(rest);
    case 'd':
    case 'D': return parseDateOrTime(rest, PictureKind::DateForm);
    case 't':
    case 'T': return parseDateOrTime(rest, PictureKind::TimeForm);
    case 'p':
    case 'P': return parsePattern(rest);
    default: return std::nullopt;
  }
}

std::string format(double value, const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::Text: return padTo(numberText(value), widthOf(picture));
    case PictureKind::Number: return formatNumber(value, picture);
    case PictureKind::DateForm: return formatDate(value, picture);
    case PictureKind::TimeForm: return formatTime(value, picture);
    case PictureKind::Pattern: return formatPattern(value, picture);
  }
  return {};
}

std::string format(std::string_view text, const Picture& picture) {
  if (picture.kind == PictureKind::Text) return padTo(text, widthOf(picture));
  return format(textAsNumber(text), picture);
}

std::string format(double value, std::string_view picture) {
  const auto parsed = parsePicture(picture);
  return parsed ? format(value, *parsed) : numberText(value);
}

std::string format(std::string_view text, std::string_view picture) {
  const auto parsed = parsePicture(picture);
  return parsed ? format(text, *parsed) : std::string(text);
}

std::optional<double> readNumber(std::string_view text, const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::DateForm: {
      const auto date = readDate(text, picture);
      return date ? std::optional<double>(*date) : std::nullopt;
    }
    case PictureKind::TimeForm: {
      const auto clock = readTime(text, picture);
      return clock ? std::optional<double>(*clock) : std::nullopt;
    }
    default: break;
  }
  if (isBlank(text)) return 0.0;
  const std::string source =
      picture.kind == PictureKind::Pattern ? patternDigits(text, picture) : std::string(text);
  auto d = readDecimal(source);
  if (!d) return std::nullopt;
  if (picture.kind == PictureKind::Number) {
    if (d->negative && !picture.leadingMinus) return std::nullopt;
    roundTo(*d, picture.decimals);
  } else if (picture.kind == PictureKind::Pattern) {
    if (d->negative) return std::nullopt;
    roundTo(*d, 0);
  }
  return toDouble(*d);
}

std::optional<Date> readDate(std::string_view text, const Picture& picture) {
  if (picture.kind != PictureKind::DateForm) return std::nullopt;
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return Date{0};
  return readDateText(trimmed, picture);
}

std::optional<ClockTime> readTime(std::string_view text, const Picture& picture) {
  if (picture.kind != PictureKind::TimeForm) return std::nullopt;
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return ClockTime{0};
  return readTimeText(trimmed, picture);
}

std::string numberText(double value) {
  // A whole number of fewer than 15 digits is its integer's digits.
  if (std::fabs(value) < 1e14 && value == std::trunc(value)) return std::to_string(static_cast<long long>(value));
  const Decimal d = toDecimal(value);
  std::string out;
  if (d.negative) out.push_back('-');
  if (d.whole() <= 0) out.push_back('0');
  for (int i = 0; i < d.whole(); ++i) out.push_back(d.at(i));
  if (d.exponent < 0) {
    out.push_back('.');
    for (int i = d.whole(); i < d.count; ++i) out.push_back(d.at(i));
  }
  return out;
}

}  // namespace velt1
