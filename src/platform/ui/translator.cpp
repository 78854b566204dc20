/*
 * Looks up whole texts in one table shared by threads: edits take the mutex exclusively, while
 * Translate shares it, so lookups can run side by side.
 */
#include "platform/ui/translator.h"

#include <mutex>

namespace velt1::ui {

void TranslatorClass::AddTranslation(std::string_view from, std::string_view to) {
  std::unique_lock lock(mutex_);
  table_.insert_or_assign(std::string(from), std::string(to));
}

void TranslatorClass::RemoveTranslation(std::string_view from) {
  std::unique_lock lock(mutex_);
  if (auto it = table_.find(from); it != table_.end()) table_.erase(it);
}

void TranslatorClass::Clear() {
  std::unique_lock lock(mutex_);
  table_.clear();
}

std::string TranslatorClass::Translate(std::string_view text) const {
  std::shared_lock lock(mutex_);
  if (table_.empty()) return std::string(text);
  if (auto it = table_.find(text); it != table_.end()) return it->second;

  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(text);
  const std::size_t last = text.find_last_not_of(' ');
  // With no blanks to strip, a second lookup would repeat the one that just failed.
  if (first == 0 && last + 1 == text.size()) return std::string(text);
  auto it = table_.find(text.substr(first, last + 1 - first));
  if (it == table_.end()) return std::string(text);
  // For two blanks, "Name" and one blank, first is 2 and last is 5; an entry "Nombre" comes back
  // with the same blanks around it.
  std::string out(text.substr(0, first));
  out += it->second;
  out += text.substr(last + 1);
  return out;
}

}  // namespace velt1::ui
