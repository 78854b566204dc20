/*
 * Keeps a process-wide table of procedures by name, filled by Export objects during static
 * initialisation and read by the lookups. Names are trimmed and put in upper case both when stored
 * and when searched, so the two sides must change together. One mutex guards the map, and callers
 * get copies, so their results do not depend on the lock afterwards.
 */
#include "frame/exports.h"

#include <map>
#include <mutex>

#include "platform/core/text.h"

namespace velt1::frame {
namespace {

struct Entry {
  Procedure procedure = nullptr;
  std::string title;
  std::string subsystem;
  std::string table;
  std::string display;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> procedures;
};

// A function-local static is built on first use, so an Export in another source file can register
// whatever the order of static initialisation.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void registerExport(std::string_view name, Procedure procedure, std::string_view title, std::string_view subsystem,
                    std::string_view table, std::string_view display) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // A name registered twice keeps the later entry. The display name keeps its case, unlike the
  // name and the table.
  r.procedures[upper(trim(name))] = {procedure, std::string(title), std::string(subsystem), upper(trim(table)),
                                     std::string(display)};
}

Procedure findExport(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.procedures.find(upper(trim(name)));
  return it == r.procedures.end() ? nullptr : it->second.procedure;
}

std::vector<std::string> exportedNames() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, entry] : r.procedures) names.push_back(name);
  return names;
}

std::vector<ExportInfo> exportedProcedures() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<ExportInfo> all;
  for (const auto& [name, entry] : r.procedures) {
    all.push_back({name, entry.title, entry.subsystem, entry.table, entry.display});
  }
  return all;
}

std::optional<ExportInfo> exportInfo(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.procedures.find(upper(trim(name)));
  if (it == r.procedures.end()) return std::nullopt;
  return ExportInfo{it->first, it->second.title, it->second.subsystem, it->second.table, it->second.display};
}

std::string displayNameOf(std::string_view name) {
  const std::string given = upper(trim(name));
  if (given.empty()) return {};
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.procedures.find(given);
  // A label is the exported name without its library.
  if (it == r.procedures.end() && given.find(':') == std::string::npos) {
    // For ExistART the first search, for EXISTART, misses; having no colon, it is tried again as
    // VELT1:EXISTART.
    it = r.procedures.find(upper(ProcedureName(trim(name)).exported));
  }
  return it == r.procedures.end() ? std::string() : it->second.display;
}

}  // namespace velt1::frame
