/*
 * Names page files, collects the texts of a page and supplies the sinks that store pages or pass
 * them on to other sinks.
 */
#include "platform/report/page.h"

#include <fmt/format.h>

namespace velt1::report {

std::vector<std::string> pageTexts(const Page& page) {
  std::vector<std::string> texts;
  for (const PageItem& item : page.items)
    if (const auto* text = std::get_if<PageText>(&item)) texts.push_back(text->text);
  return texts;
}

std::string pageFileName(const std::string& directory, const std::string& stem, int number,
                         const std::string& extension) {
  std::string name = fmt::format("{}{:04}{}", stem, number, extension);
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool PageList::take(const Page& page) {
  pages_.push_back(page);
  return true;
}

bool PageFanOut::take(const Page& page) {
  bool ok = true;
  // The sink is called before ok is looked at, so a failure in one sink does not keep the page
  // from the others.
  for (PageSink* sink : sinks_) ok = sink->take(page) && ok;
  return ok;
}

bool PageFanOut::finish() {
  bool ok = true;
  for (PageSink* sink : sinks_) ok = sink->finish() && ok;
  return ok;
}

}  // namespace velt1::report
