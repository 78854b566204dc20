// A stand-in for the document opener: a script in a fresh directory that
// records each file it is asked to open and exits with the code a test
// chooses, installed as the opener through a settings file that the data
// library receives at start-up, as the host's would be.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/lifecycle.h"
#include "interfaces/shell.h"
#include "interfaces/siblings.h"
#include "platform/ui/ini_class.h"
#include "support/temp_folder.h"

namespace velt1::test {

class OpenerScript {
 public:
  OpenerScript() {
    dir_ = folder_.path().string();
    script_ = file("opener.sh");
    write(script_,
          "#!/bin/sh\n"
          "printf '%s\\n' \"$1\" >> '" + file("opened") + "'\n"
          "printf '%s\\n' \"$#\" > '" + file("argc") + "'\n"
          "readlink /proc/self/fd/0 > '" + file("stdin") + "'\n"
          "ls /proc/$$/fd > '" + file("descriptors") + "'\n"
          "exit $(cat '" + file("code") + "' 2>/dev/null || echo 0)\n");
    ::chmod(script_.c_str(), 0755);
    settings_ = std::make_unique<ui::INIClass>(file("settings.ini"));
    settings_->Update(shell::kOpenerSection, shell::kOpenerKey, script_);
    components::resetLifecycle();
    qb40::INIT(nullptr, settings_.get());
  }
  ~OpenerScript() {
    qb40::KILL();
    components::resetLifecycle();
    settings_.reset();
  }
  OpenerScript(const OpenerScript&) = delete;
  OpenerScript& operator=(const OpenerScript&) = delete;

  const std::string& dir() const { return dir_; }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& script() const { return script_; }
  ui::INIClass& settings() { return *settings_; }

  // The exit code of the script's next runs.
  void exitWith(int code) { write(file("code"), std::to_string(code) + "\n"); }
  // The files the script was asked to open, in order.
  std::vector<std::string> opened() const {
    std::vector<std::string> lines;
    std::istringstream in(read(file("opened")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void forget() {
    std::error_code ignored;
    std::filesystem::remove(file("opened"), ignored);
  }

  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  TempFolder folder_;
  std::string dir_;
  std::string script_;
  std::unique_ptr<ui::INIClass> settings_;
};

}  // namespace velt1::test
