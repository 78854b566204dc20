/*
 * Splits a bar-separated string into text and value pairs, then finds a choice's 1-based place by
 * value or by typed text. Among equal entries the earliest wins.
 */
#include "platform/ui/choices.h"

#include "platform/core/text.h"

namespace velt1::ui {

std::vector<Choice> parseChoices(std::string_view written) {
  std::vector<Choice> choices;
  if (written.empty()) return choices;
  std::size_t start = 0;
  // The bound includes the size itself, so a trailing bar yields one last empty choice.
  while (start <= written.size()) {
    const std::size_t bar = written.find('|', start);
    const std::string_view item =
        written.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    // "Documento|#D|Proveedor" gives Documento with value D, then Proveedor with value Proveedor.
    // A "#" item that comes first has no text to attach to and becomes a choice itself.
    if (!item.empty() && item.front() == '#' && !choices.empty()) {
      choices.back().value = std::string(item.substr(1));
    } else {
      choices.push_back({std::string(item), std::string(item)});
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return choices;
}

int choiceOfValue(const std::vector<Choice>& choices, std::string_view value) {
  const std::string wanted = clip(value);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (clip(choices[i].value) == wanted) return static_cast<int>(i) + 1;
  }
  return 0;
}

int choiceOfText(const std::vector<Choice>& choices, std::string_view typed) {
  const std::string wanted = upper(clip(typed));
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (upper(clip(choices[i].text)) == wanted) return static_cast<int>(i) + 1;
  }
  // Values are tried only after every text has failed, so a text match beats an earlier choice's
  // value.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (upper(clip(choices[i].value)) == wanted) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace velt1::ui
