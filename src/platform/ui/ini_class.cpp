/*
 * Keeps a parsed copy of an INI file in step with the disk. Each read or change takes the
 * process-wide mutex, calls refresh to reload the copy if the file's stamp differs, and then works
 * on that copy. Changes go through save, which writes the whole store to a temporary file and
 * renames it over the old one. When a change cannot be stored, the copy is marked as not loaded,
 * so the next call reads the file again.
 */
#include "platform/ui/ini_class.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>

namespace velt1::ui {
namespace {

std::mutex iniMutex;
std::atomic<unsigned> tempCounter{0};

// What identifies one version of the file: a save renames a new inode over
// the old one, so any change shows in the inode, the size or the time.
struct Stamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long seconds = 0;
  long nanoseconds = 0;
  // Left out of the comparison below; replaceFile gives it to the new file so that a save keeps
  // the permissions.
  mode_t mode = 0;

  bool operator==(const Stamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           seconds == o.seconds && nanoseconds == o.nanoseconds;
  }
};

Stamp stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_mode};
}

// A write may take only part of the data, so the loop goes on from what is done; an interrupted
// call is repeated, and any other error or a count of 0 fails.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The rename is an entry in the directory, so the directory itself is synced to make it last
// through a crash. Errors are ignored because the new file is already in place by then.
void syncDirectory(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes data to a new file beside path and renames it over path.
bool replaceFile(const std::string& path, const std::string& data, const Stamp& old) {
  // The process number and the counter keep names apart between processes and between saves.
  // Standing beside path keeps the file on the same file system, which rename needs.
  const std::string temp =
      path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(tempCounter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Contents must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file. The mask keeps the permission bits and drops the file type.
  bool ok = (!old.exists || ::fchmod(fd, old.mode & 07777) == 0) && writeAll(fd, data) &&
            ::fsync(fd) == 0;
  // close comes first in the condition so that it runs even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(path);
  return true;
}

std::string text(std::string_view s) { return std::string(s); }

// Accepts only a string that is a number from end to end: "12px", " 12", an empty string and a
// value too large for int all fail. out may be changed even on failure, as by "12px".
bool parseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && !s.empty();
}

}  // namespace

struct INIClass::State {
  // UTF-8 store, one value per key; multi-line values and quotes keep line
  // breaks and surrounding blanks.
  CSimpleIniA ini{true, false, true};
  Stamp stamp;
  bool loaded = false;
  bool unreadable = false;  // the file exists but could not be read: never overwrite it

  State() {
    ini.SetQuotes(true);
    ini.SetSpaces(false);
  }

  // The caller must hold iniMutex. The stamp is taken before the file is read, so a change made
  // during the read shows up as a different stamp at the next call.
  void refresh(const std::string& path) {
    const Stamp now = stampOf(path);
    // loaded is tested too because a missing file has the same stamp as a fresh State.
    if (loaded && now == stamp) return;
    ini.Reset();
    unreadable = now.exists && ini.LoadFile(path.c_str()) < 0;
    if (unreadable) ini.Reset();
    stamp = now;
    loaded = true;
  }

  // Needs a preceding refresh under the same lock, since stamp supplies the old file's mode.
  // Taking the new stamp afterwards spares the next call from reading back what was just written.
  Level save(const std::string& path) {
    std::string data;
    if (ini.Save(data) >= 0 && replaceFile(path, data, stamp)) {
      stamp = stampOf(path);
      return Level::Benign;
    }
    loaded = false;  // the parsed copy holds the lost change: read the file again
    return Level::Fatal;
  }
};

INIClass::INIClass(std::string_view fileName) : state_(std::make_unique<State>()) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(fileName), ec);
  path_ = ec ? std::string(fileName) : absolute.string();
}

INIClass::~INIClass() = default;

std::optional<std::string> INIClass::TryFetch(std::string_view section, std::string_view key) const {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  // The pointer refers to memory of the parsed store, which a later refresh may reset, so the
  // value is copied before the lock is released.
  const char* value = state_->ini.GetValue(text(section).c_str(), text(key).c_str(), nullptr);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string INIClass::Fetch(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const {
  // Takes no lock itself: TryFetch does, and iniMutex is not recursive.
  return TryFetch(section, key).value_or(std::string(defaultValue));
}

INIClass::Values INIClass::FetchSection(std::string_view section) const {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  const std::string name = text(section);
  CSimpleIniA::TNamesDepend keys;
  state_->ini.GetAllKeys(name.c_str(), keys);
  // GetAllKeys does not return the keys in file order, so they are sorted by the order in which
  // they were loaded.
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  Values values;
  for (const auto& key : keys) {
    values.emplace_back(key.pItem, state_->ini.GetValue(name.c_str(), key.pItem, ""));
  }
  return values;
}

Level INIClass::Update(std::string_view section, std::string_view key, std::string_view value) {
  return Update(section, Values{{text(key), text(value)}});
}

Level INIClass::Update(std::string_view section, const Values& values) {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  if (state_->unreadable) return Level::Fatal;
  const std::string name = text(section);
  for (const auto& [key, value] : values) {
    if (state_->ini.SetValue(name.c_str(), key.c_str(), value.c_str()) < 0) {
      // Earlier values of this call may already be in the store; reloading discards them, so a
      // later save cannot write half the set.
      state_->loaded = false;
      return Level::Fatal;
    }
  }
  return state_->save(path_);
}

Level INIClass::Remove(std::string_view section, std::string_view key) {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  if (state_->unreadable) return Level::Fatal;
  // The last argument also drops the section when this was its last key. A key that is not there
  // counts as success and causes no write.
  if (!state_->ini.Delete(text(section).c_str(), text(key).c_str(), true)) return Level::Benign;
  return state_->save(path_);
}

Level INIClass::RemoveSection(std::string_view section) {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  if (state_->unreadable) return Level::Fatal;
  // A null key deletes the section with all its keys.
  if (!state_->ini.Delete(text(section).c_str(), nullptr)) return Level::Benign;
  return state_->save(path_);
}

bool INIClass::FetchPosition(std::string_view section, WindowPosition& position) const {
  std::lock_guard lock(iniMutex);
  state_->refresh(path_);
  const std::string name = text(section);
  auto value = [&](const char* key, const char* defaultValue = "") {
    return std::string(state_->ini.GetValue(name.c_str(), key, defaultValue));
  };
  // Filled separately so that position stays untouched when a later number is missing or
  // malformed.
  WindowPosition read;
  const bool complete = parseInt(value("XPos"), read.x) && parseInt(value("YPos"), read.y) &&
                        parseInt(value("Width"), read.width) &&
                        parseInt(value("Height"), read.height);
  if (!complete) return false;
  // Optional, unlike the four numbers: without the key the window is taken as not maximized.
  read.maximized = value("Maximized", "0") == "1";
  position = read;
  return true;
}

Level INIClass::UpdatePosition(std::string_view section, const WindowPosition& position) {
  return Update(section, Values{{"XPos", std::to_string(position.x)},
                                {"YPos", std::to_string(position.y)},
                                {"Width", std::to_string(position.width)},
                                {"Height", std::to_string(position.height)},
                                {"Maximized", position.maximized ? "1" : "0"}});
}

}  // namespace velt1::ui
