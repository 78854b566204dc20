/*
 * Decides whether a file may be opened in a given share mode, and records the openings that were
 * granted. acquireShare() asks the table of this process first and then the byte locks that other
 * processes can see; an opening must pass both. releaseShare() clears only the table entry, since
 * the locks live as long as the open file description. The two queries go through examine(), which
 * looks at the same two places without taking a hold. One mutex guards the table.
 */
#include "platform/report/share_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace velt1::report {
namespace {

bool reads(FileAccess a) { return a != FileAccess::WriteOnly; }
bool writes(FileAccess a) { return a != FileAccess::ReadOnly; }
bool deniesRead(FileShare s) { return s == FileShare::DenyAll || s == FileShare::DenyRead; }
bool deniesWrite(FileShare s) { return s == FileShare::DenyAll || s == FileShare::DenyWrite; }

// One byte per fact, far past any real end of file. Every opening holds a
// shared lock on the bytes of what it does and denies; a conflict is another
// description's lock on a byte this opening needs free.
constexpr off_t kLockBase = 0x7FFFFFFF00000000;
enum LockByte : off_t {
  kOpen = 0,
  kReading = 1,
  kWriting = 2,
  kDenyingRead = 3,
  kDenyingWrite = 4
};

std::vector<LockByte> heldBytes(ShareMode m) {
  std::vector<LockByte> bytes{kOpen};
  if (reads(m.access)) bytes.push_back(kReading);
  if (writes(m.access)) bytes.push_back(kWriting);
  if (deniesRead(m.share)) bytes.push_back(kDenyingRead);
  if (deniesWrite(m.share)) bytes.push_back(kDenyingWrite);
  return bytes;
}

// The mirror of heldBytes(): what one opening does is checked against what others deny, and the
// reverse. Read and write with deny write holds kOpen, kReading, kWriting and kDenyingWrite, and
// needs kDenyingRead, kDenyingWrite and kWriting free. The overlap is harmless, because a
// description's own locks never conflict with its probe.
std::vector<LockByte> bytesThatMustBeFree(ShareMode m) {
  std::vector<LockByte> bytes;
  if (reads(m.access)) bytes.push_back(kDenyingRead);
  if (writes(m.access)) bytes.push_back(kDenyingWrite);
  if (deniesRead(m.share)) bytes.push_back(kReading);
  if (deniesWrite(m.share)) bytes.push_back(kWriting);
  return bytes;
}

struct flock lockOf(short type, off_t start, off_t length) {
  // The zeroed structure matters: the F_OFD commands require l_pid to be 0.
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = start;
  l.l_len = length;
  return l;
}

enum class Probe { Free, Held, Unsupported };

Probe probe(int fd, LockByte byte) {
  // Asks about a write lock because the holds are shared locks, which a read lock would not
  // conflict with. F_OFD_GETLK only tests and places nothing.
  struct flock l = lockOf(F_WRLCK, kLockBase + byte, 1);
  if (::fcntl(fd, F_OFD_GETLK, &l) != 0) return Probe::Unsupported;
  return l.l_type == F_UNLCK ? Probe::Free : Probe::Held;
}

// A probe that is unsupported counts as free.
bool anyHeld(int fd, const std::vector<LockByte>& bytes) {
  for (const LockByte b : bytes)
    if (probe(fd, b) == Probe::Held) return true;
  return false;
}

void unlockAll(int fd) {
  // The 16 bytes cover all the LockByte offsets, so a partly taken set is dropped in one call.
  struct flock l = lockOf(F_UNLCK, kLockBase, 16);
  ::fcntl(fd, F_OFD_SETLK, &l);
}

// False only when another process's opening forbids this one. A file system
// without such locks leaves the in-process table alone to decide.
bool lockAcrossProcesses(int fd, ShareMode mode) {
  for (const LockByte b : heldBytes(mode)) {
    struct flock l = lockOf(F_RDLCK, kLockBase + b, 1);
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
      // Saved first, since the unlocking call can overwrite errno. EAGAIN and EACCES mean a
      // conflicting lock.
      const int error = errno;
      unlockAll(fd);
      return error != EAGAIN && error != EACCES;
    }
  }
  // Looking comes after locking. When two processes open at once, the later to lock is sure to see
  // the other's bytes; both may be refused, but a conflicting pair is not admitted together.
  // Looking first could let both through.
  if (anyHeld(fd, bytesThatMustBeFree(mode))) {
    unlockAll(fd);
    return false;
  }
  return true;
}

struct Opening {
  std::uint64_t id;
  ShareMode mode;
};

struct ShareTable {
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, std::vector<Opening>> files;
  std::uint64_t nextId = 1;
};

ShareTable& table() {
  static ShareTable instance;
  return instance;
}

bool compatibleWithAll(const std::vector<Opening>& openings, ShareMode mode) {
  for (const Opening& o : openings)
    if (!compatible(o.mode, mode)) return false;
  return true;
}

}  // namespace

// Symmetric, so the order of the openings does not matter. Read and write with deny write stands
// beside a read-only opening that denies nothing, but not beside another that writes.
bool compatible(ShareMode a, ShareMode b) {
  if (reads(a.access) && deniesRead(b.share)) return false;
  if (writes(a.access) && deniesWrite(b.share)) return false;
  if (reads(b.access) && deniesRead(a.share)) return false;
  if (writes(b.access) && deniesWrite(a.share)) return false;
  return true;
}

// The mutex stays locked from the check to the insertion, so two threads cannot both pass. `hold`
// is written only on success, and whatever it held before is overwritten, so an earlier hold must
// be released first.
FileErrorCode acquireShare(int fd, ShareMode mode, ShareHold& hold) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return FileErrorCode::SystemError;
  ShareTable& t = table();
  std::lock_guard lock(t.mutex);
  // The lookup creates an entry for a new file; a refusal removes it again if it is empty. Device
  // and inode make hard links and different paths count as one file.
  auto& openings = t.files[{info.st_dev, info.st_ino}];
  if (!compatibleWithAll(openings, mode) || !lockAcrossProcesses(fd, mode)) {
    if (openings.empty()) t.files.erase({info.st_dev, info.st_ino});
    return FileErrorCode::AccessDenied;
  }
  hold = ShareHold{info.st_dev, info.st_ino, t.nextId++};
  openings.push_back({hold.id, mode});
  return FileErrorCode::None;
}

// Calling it again does nothing, as the id is then 0. Until the descriptor closes, its locks can
// still refuse a conflicting opening, even in this process.
void releaseShare(ShareHold& hold) {
  if (hold.id == 0) return;
  ShareTable& t = table();
  std::lock_guard lock(t.mutex);
  const auto found = t.files.find({hold.device, hold.inode});
  if (found != t.files.end()) {
    auto& openings = found->second;
    std::erase_if(openings, [&](const Opening& o) { return o.id == hold.id; });
    if (openings.empty()) t.files.erase(found);
  }
  hold.id = 0;
}

namespace {

// Looks at the file without holding it: the table's openings and, through a
// descriptor of our own, the locks of other processes.
template <class Check>
bool examine(const std::string& path, Check check) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  {
    ShareTable& t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.files.find({info.st_dev, info.st_ino});
    if (found != t.files.end() && check(&found->second, -1)) return true;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool result = check(nullptr, fd);
  ::close(fd);
  return result;
}

}  // namespace

bool isFileHeld(const std::string& path) {
  return examine(path, [](const std::vector<Opening>* openings, int fd) {
    // Every opening locks kOpen whatever its mode, so one probe is enough.
    return openings != nullptr ? !openings->empty() : probe(fd, kOpen) == Probe::Held;
  });
}

// The answer can be out of date at once; only acquireShare() settles whether an opening is
// granted.
bool wouldBeDenied(const std::string& path, ShareMode mode) {
  return examine(path, [&](const std::vector<Opening>* openings, int fd) {
    return openings != nullptr ? !compatibleWithAll(*openings, mode)
                               : anyHeld(fd, bytesThatMustBeFree(mode));
  });
}

}  // namespace velt1::report
