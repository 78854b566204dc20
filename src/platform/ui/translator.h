// The translator: a table of replacements for the texts of windows (titles,
// prompts, buttons, menu items, tips). A text without an entry stays as it
// is, so an empty table changes nothing. One translator serves every window
// of every thread.
#pragma once

#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace velt1::ui {

class TranslatorClass {
 public:
  // Replaces the whole text `from` by `to`; a later entry for the same text
  // takes its place.
  void AddTranslation(std::string_view from, std::string_view to);
  void RemoveTranslation(std::string_view from);
  void Clear();

  // The replacement of text. A text is matched whole, case and accents as
  // written; one with surrounding blanks is matched without them and keeps
  // them, so padded prompts translate like their bare words.
  std::string Translate(std::string_view text) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, std::string, std::less<>> table_;  // guarded by mutex_
};

}  // namespace velt1::ui
