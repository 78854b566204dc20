#include "frame/exports.h"

#include <map>
#include <mutex>

#include "platform/core/text.h"

namespace velt1::frame {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, Procedure, std::less<>> procedures;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void registerExport(std::string_view name, Procedure procedure) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.procedures[upper(trim(name))] = procedure;
}

Procedure findExport(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.procedures.find(upper(trim(name)));
  return it == r.procedures.end() ? nullptr : it->second;
}

std::vector<std::string> exportedNames() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& [name, procedure] : r.procedures) names.push_back(name);
  return names;
}

}  // namespace velt1::frame
