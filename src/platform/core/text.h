// Text with the run-time's semantics. Values are UTF-8; lengths and widths are
// counted in code points, and a cut never splits a multi-byte sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace velt1 {

// Number of code points in s (invalid bytes count as one each).
std::size_t codePointCount(std::string_view s);

// The first n code points of s.
std::string cutCodePoints(std::string_view s, std::size_t n);

// The longest prefix of s, ending on a whole code point, that fits in n bytes.
std::string_view cutBytes(std::string_view s, std::size_t n);

bool isValidUtf8(std::string_view s);

// s without trailing blanks.
std::string clip(std::string_view s);
// s without leading and trailing blanks.
std::string trim(std::string_view s);

// Upper and lower case, accented and other non-ASCII letters included.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// s with its leading blanks moved to the end, in a field of `width` code
// points (the text's own width when width is npos); longer texts are cut.
std::string left(std::string_view s, std::size_t width = std::string_view::npos);
// s with leading and trailing blanks removed, centred in `width` code points.
std::string centre(std::string_view s, std::size_t width = std::string_view::npos);
// s right-aligned in `width` code points.
std::string right(std::string_view s, std::size_t width = std::string_view::npos);

// s cut or blank-padded to exactly n code points.
std::string padTo(std::string_view s, std::size_t n);

// A text of up to N code points: assignment cuts, never pads. This is how a
// text column of width N is held.
template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t kWidth = N;

  Text() = default;
  Text(std::string_view s) : value_(cutCodePoints(s, N)) {}  // NOLINT: implicit like the run-time
  Text(const char* s) : Text(std::string_view(s)) {}         // NOLINT
  Text(const std::string& s) : Text(std::string_view(s)) {}  // NOLINT
  Text(const Text&) = default;
  Text(Text&&) noexcept = default;
  Text& operator=(Text&&) noexcept = default;
  // An empty text (most columns of a wide record) is copied without a call
  // into the string's own copy.
  Text& operator=(const Text& other) {
    if (other.value_.empty()) value_.clear();
    else value_ = other.value_;
    return *this;
  }

  // A text of no more than N bytes has no more than N code points: it is
  // copied into the buffer already held, without cutting.
  Text& operator=(std::string_view s) {
    if (s.size() <= N) {
      value_.assign(s.data(), s.size());
    } else {
      value_ = cutCodePoints(s, N);
    }
    return *this;
  }
  Text& operator=(const char* s) { return *this = std::string_view(s); }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }  // NOLINT
  operator std::string_view() const { return value_; }    // NOLINT
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }
  void clear() { value_.clear(); }

  friend bool operator==(const Text& a, const Text& b) { return a.value_ == b.value_; }
  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  friend bool operator==(const Text& a, const S& b) {
    return std::string_view(a.value_) == std::string_view(b);
  }

 private:
  std::string value_;
};

// A text of exactly N code points, blank-filled: the globals that the
// run-time keeps padded with blanks.
template <std::size_t N>
class PaddedText {
 public:
  static constexpr std::size_t kWidth = N;

  PaddedText() : value_(N, ' ') {}
  PaddedText(std::string_view s) : value_(padTo(s, N)) {}  // NOLINT
  PaddedText(const char* s) : PaddedText(std::string_view(s)) {}  // NOLINT
  PaddedText(const std::string& s) : PaddedText(std::string_view(s)) {}  // NOLINT

  PaddedText& operator=(std::string_view s) {
    value_ = padTo(s, N);
    return *this;
  }
  PaddedText& operator=(const char* s) { return *this = std::string_view(s); }
  PaddedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }  // NOLINT
  operator std::string_view() const { return value_; }    // NOLINT
  std::string clipped() const { return clip(value_); }
  void clear() { value_.assign(N, ' '); }

  friend bool operator==(const PaddedText& a, const PaddedText& b) { return a.value_ == b.value_; }
  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  friend bool operator==(const PaddedText& a, const S& b) {
    return std::string_view(a.value_) == std::string_view(b);
  }

 private:
  std::string value_;
};

}  // namespace velt1
