// A fresh directory for one test, removed with everything in it afterwards,
// and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace velt1::report::testing {

// The shared temporary folder, seen through plain strings as the report
// classes take their paths.
class TempDir : public velt1::test::TempFolder {
 public:
  std::string path() const { return TempFolder::path().string(); }
  std::string file(const std::string& name) const { return (*this / name).string(); }
};

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace velt1::report::testing
