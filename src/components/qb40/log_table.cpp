/*
 * Keeps one log file name for the whole process and one table instance per thread. RRU() names a
 * closed table again on each call, so a new name reaches a thread only once its open table has
 * closed.
 */
#include "components/qb40/log_table.h"

#include <filesystem>
#include <system_error>

#include "platform/core/shared_value.h"

namespace velt1::qb40 {
namespace {

std::string absoluteName(std::string_view name) {
  std::error_code error;
  // The error_code overload reports a failure without throwing, and the name is then kept as
  // given.
  const std::filesystem::path absolute = std::filesystem::absolute(std::string(name), error);
  return error ? std::string(name) : absolute.string();
}

Shared<std::string>& fileName() {
  static Shared<std::string> name{absoluteName(kDefaultRRUFileName)};
  return name;
}

}  // namespace

std::string RRUFileName() { return fileName().get(); }

void setRRUFileName(std::string_view name) {
  // An empty name is stored empty; it does not bring back the default.
  fileName().set(name.empty() ? std::string() : absoluteName(name));
}

report::TextFile& RRU() {
  thread_local report::TextFile table(kRRULineWidth);
  if (!table.isOpen()) table.setName(RRUFileName());
  return table;
}

bool openRRU() {
  report::TextFile& table = RRU();
  if (table.open(report::FileAccess::ReadWrite, report::FileShare::DenyNone)) return true;
  if (table.error().code != report::FileErrorCode::NotFound) return false;
  // A new installation has no log yet.
  return table.create() && table.open(report::FileAccess::ReadWrite, report::FileShare::DenyNone);
}

}  // namespace velt1::qb40
