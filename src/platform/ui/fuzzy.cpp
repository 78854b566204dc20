/*
 * Scores a query against a text by trying ever weaker kinds of match and returning at the first
 * that holds. Both strings first pass through fold, which trims them, upper-cases them if asked,
 * decodes the UTF-8 and strips accents, so the searches that follow compare whole code points. The
 * options decide whether case counts and whether matching ends after the word matches.
 */
#include "platform/ui/fuzzy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/text.h"

namespace velt1::ui {
namespace {

// The base letter of an accented Latin-1 letter; other code points stay.
char32_t foldAccent(char32_t c) {
  // A question mark means the code point has no base letter here and stays as it is. The table
  // keeps case: É gives E and é gives e.
  static constexpr char kLatin1[] =
      "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY??"   // U+00C0 to U+00DF
      "aaaaaa?ceeeeiiii?nooooo?ouuuuy?y";  // U+00E0 to U+00FF
  if (c < 0xC0 || c > 0xFF) return c;
  const char base = kLatin1[c - 0xC0];
  return base == '?' ? c : static_cast<char32_t>(base);
}

// Decodes UTF-8; an invalid byte reads as U+FFFD.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool valid = n != 0 && i + n <= s.size();
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; valid && k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(valid ? cp : U'\uFFFD');
    // After a bad sequence only one byte is skipped, so a good character behind it survives: the
    // byte C3 followed by A gives U+FFFD and then A.
    i += valid ? n : 1;
  }
  return out;
}

std::u32string fold(std::string_view s, bool ignoreCase) {
  std::u32string out = decode(ignoreCase ? upper(trim(s)) : trim(s));
  std::transform(out.begin(), out.end(), out.begin(), foldAccent);
  return out;
}

bool isWordChar(char32_t c) {
  // Everything beyond ASCII counts as part of a word, so letters of other scripts do not split
  // words.
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool startsWord(const std::u32string& text, std::size_t at) {
  return at == 0 || !isWordChar(text[at - 1]);
}

bool beginsAnyWord(const std::u32string& text, const std::u32string& query) {
  for (std::size_t at = text.find(query); at != std::u32string::npos; at = text.find(query, at + 1)) {
    if (startsWord(text, at)) return true;
  }
  return false;
}

std::vector<std::u32string> words(const std::u32string& s) {
  std::vector<std::u32string> out;
  std::u32string word;
  for (char32_t c : s) {
    if (isWordChar(c)) {
      word.push_back(c);
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Length of the shortest stretch of text holding the letters in order; 0
// when it holds none such.
std::size_t shortestSpan(const std::u32string& text, const std::u32string& letters) {
  std::size_t best = 0;
  for (std::size_t start = text.find(letters[0]); start != std::u32string::npos;
       start = text.find(letters[0], start + 1)) {
    std::size_t at = start;
    std::size_t k = 1;
    for (; k < letters.size(); ++k) {
      at = text.find(letters[k], at + 1);
      if (at == std::u32string::npos) break;
    }
    // For one start, taking the earliest next letter each time gives the nearest end, so trying
    // every start finds the minimum: AB in "A AB" spans 4 from the first A and 2 from the second.
    if (k < letters.size()) break;  // later starts cannot complete either
    const std::size_t span = at - start + 1;
    if (best == 0 || span < best) best = span;
  }
  return best;
}

}  // namespace

void FuzzyClass::SetOption(int option, int value) {
  if (option == kIgnoreCase) ignoreCase_ = value != 0;
  if (option == kWordsOnly) wordsOnly_ = value != 0;
}

int FuzzyClass::GetOption(int option) const {
  if (option == kIgnoreCase) return ignoreCase_ ? 1 : 0;
  if (option == kWordsOnly) return wordsOnly_ ? 1 : 0;
  return 0;
}

int FuzzyClass::Match(std::string_view query, std::string_view text) const {
  const std::u32string q = fold(query, ignoreCase_);
  const std::u32string t = fold(text, ignoreCase_);
  if (q.empty()) return 0;
  if (q == t) return 100;
  if (t.starts_with(q)) return 90;
  if (beginsAnyWord(t, q)) return 80;

  const std::vector<std::u32string> queryWords = words(q);
  // The emptiness test is needed because all_of is true for an empty list, which would score a
  // query of punctuation alone as 70.
  const bool allWords = !queryWords.empty() && std::all_of(queryWords.begin(), queryWords.end(),
      [&t](const std::u32string& word) { return beginsAnyWord(t, word); });
  if (allWords) return 70;
  if (wordsOnly_) return 0;
  if (t.find(q) != std::u32string::npos) return 60;

  std::u32string letters;
  std::copy_if(q.begin(), q.end(), std::back_inserter(letters), [](char32_t c) { return c != ' '; });
  // letters cannot be empty here, as shortestSpan requires: q is trimmed and not empty, so it
  // holds something other than a blank.
  const std::size_t span = shortestSpan(t, letters);
  if (span == 0) return 0;
  // ADR in "A DIRT" spans the five characters from A to R, so it scores 10 + 40 * 3 / 5 = 34.
  return 10 + static_cast<int>(40 * letters.size() / span);
}

}  // namespace velt1::ui
