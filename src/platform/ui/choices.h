// The choices of a drop list, combo or option group, written
// "Text|#Value|Text|…": each text stands for the value written after it,
// or for itself when no "#Value" follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velt1::ui {

struct Choice {
  std::string text;
  std::string value;
  friend bool operator==(const Choice&, const Choice&) = default;
};

std::vector<Choice> parseChoices(std::string_view written);

// The 1-based place of the choice whose value is `value` (trailing blanks
// ignored); 0 when none.
int choiceOfValue(const std::vector<Choice>& choices, std::string_view value);
// The 1-based place of the choice whose text or value is `typed` (case and
// trailing blanks ignored); 0 when none.
int choiceOfText(const std::vector<Choice>& choices, std::string_view typed);

}  // namespace velt1::ui
