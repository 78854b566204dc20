// Every test and benchmark program works in a folder of its own, made in the
// system's temporary folder and removed when the program ends. It is the
// current folder, where the library writes its settings file VELT1.INI and
// the activity log VELT1LOG.TXT, the temporary folder of the program and of
// the programs it starts (TMPDIR), and Qt's runtime folder: nothing lands in
// the build, the checkout or under a fixed name in the temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class OwnFolder {
 public:
  OwnFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velt1-tests-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
      std::perror("velt1: no folder of its own for the program");
      std::exit(1);
    }
    path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

 private:
  std::string path_;
};

const OwnFolder kOwnFolder;

}  // namespace
