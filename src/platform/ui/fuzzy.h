// The fuzzy matcher: how well a typed query fits a text, as a score from 0
// (no match) to 100 (the same text), for ordering lookup candidates.
//
// Both sides are compared without surrounding blanks and with accents folded
// ("Ñandú" reads as "NANDU"). Scores, best first:
//   100  the texts are equal
//    90  the text begins with the query
//    80  the query begins a word of the text
//    70  every word of the query begins some word of the text, in any order
//    60  the query stands inside a word of the text
//  10-50 the query's letters stand in the text in order, scattered: 10 plus
//        40 times the query's letters over the shortest stretch holding them
//     0  none of these, or an empty query
//
// Options, by number:
//   1  ignore case: 1 compares upper-cased texts (the default), 0 compares
//      case as written.
//   2  words only: 1 keeps the word matches (100 to 70) and scores the
//      others 0; 0 (the default) scores them all.
#pragma once

#include <atomic>
#include <string_view>

namespace velt1::ui {

class FuzzyClass {
 public:
  static constexpr int kIgnoreCase = 1;
  static constexpr int kWordsOnly = 2;

  // Unknown option numbers are ignored; any value other than 0 sets.
  void SetOption(int option, int value);
  int GetOption(int option) const;

  int Match(std::string_view query, std::string_view text) const;

 private:
  std::atomic<bool> ignoreCase_ = true;
  std::atomic<bool> wordsOnly_ = false;
};

}  // namespace velt1::ui
