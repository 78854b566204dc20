/*
 * Replaces every occurrence of one text by another in a single left-to-right pass, so inserted
 * text is not searched again.
 */
#include "interfaces/drom.h"

namespace velt1::drom {

std::string OCHGCAMPO(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search text would match at the same place forever, so the input comes back as it is.
  if (from.empty()) return std::string(text);
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace velt1::drom
