// The settings manager: named values in sections of an INI file, such as a
// print preview's window position or a browse's saved queries.
//
// Every call re-reads the file when it changed on disk, so managers on the
// same file see each other's updates; every update writes the whole file to
// a temporary one beside it and renames it over the old one, so a reader
// never finds a half-written file. Calls of all managers of the process are
// serialised by one mutex (the INI parser is not thread-safe, and two
// managers on one file must not lose each other's updates). A missing file
// reads as empty. Values are UTF-8 and kept as given, blanks and line breaks
// included.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/level.h"

namespace velt1::ui {

struct WindowPosition {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
};

class INIClass {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;

  // A relative file name is taken from the current directory at
  // construction, so later changes of directory do not move the file.
  explicit INIClass(std::string_view fileName = "VELT1.INI");
  ~INIClass();
  INIClass(const INIClass&) = delete;
  INIClass& operator=(const INIClass&) = delete;

  const std::string& FileName() const { return path_; }

  // Section and key names compare without regard to ASCII case.
  std::string Fetch(std::string_view section, std::string_view key,
                    std::string_view defaultValue = {}) const;
  std::optional<std::string> TryFetch(std::string_view section, std::string_view key) const;
  // The values of a section in file order; empty when it is absent.
  Values FetchSection(std::string_view section) const;

  // Updates answer Fatal when the file could not be written; the file is
  // then as it was.
  Level Update(std::string_view section, std::string_view key, std::string_view value);
  // Several values of one section in one write.
  Level Update(std::string_view section, const Values& values);
  Level Remove(std::string_view section, std::string_view key);
  Level RemoveSection(std::string_view section);

  // A window's position under keys XPos, YPos, Width, Height and Maximized.
  // Fetch answers false and leaves position as it was unless all four
  // numbers are stored.
  bool FetchPosition(std::string_view section, WindowPosition& position) const;
  Level UpdatePosition(std::string_view section, const WindowPosition& position);

 private:
  struct State;

  std::string path_;
  std::unique_ptr<State> state_;  // the parsed file and its stamp; under the mutex
};

}  // namespace velt1::ui
