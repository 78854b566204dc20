/*
 * Reads and writes a file of text lines through a POSIX descriptor. Added records are clipped, cut
 * to the width and appended at once or gathered in pending_, while next() takes lines from
 * buffer_, which fillBuffer() tops up from readOffset_. Appending and reading keep separate
 * places, so the two can alternate on one opening. Steps that read, rewind, measure, copy or close
 * write pending_ first. Outcomes pass through fail() and succeed(), so error() tells of the latest
 * step.
 */
#include "platform/report/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/text.h"

namespace velt1::report {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteBlock = 64 * 1024;

// One write may take only part of the bytes, so what was taken is dropped from the front and the
// rest tried again. A signal's EINTR is not a failure. Callers read errno straight after a false
// return.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

TextFile::TextFile(std::size_t recordWidth) : width_(recordWidth) {}

TextFile::~TextFile() { close(); }

bool TextFile::fail(FileErrorCode code, int error) {
  error_ = fileError(code, error);
  return false;
}

bool TextFile::succeed() {
  error_ = FileError{};
  return true;
}

bool TextFile::create() {
  const std::string path = clip(name_);
  if (path.empty()) return fail(FileErrorCode::NotFound);
  // This object's own opening is tested before isFileHeld(), so it is told as AlreadyOpen and not
  // as AccessDenied. Both tests must precede the open below, because O_TRUNC empties the file at
  // once.
  if (isOpen() && path == openName_) return fail(FileErrorCode::AlreadyOpen);
  if (isFileHeld(path)) return fail(FileErrorCode::AccessDenied);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    const int e = errno;
    return fail(fileErrorCodeOf(e, path), e);
  }
  ::close(fd);
  return succeed();
}

bool TextFile::open(FileAccess access, FileShare share) {
  if (isOpen()) return fail(FileErrorCode::AlreadyOpen);
  const std::string path = clip(name_);
  if (path.empty()) return fail(FileErrorCode::NotFound);
  // Read and write locks both need a readable descriptor, so a write-only
  // opening reads too when the file allows it; the driver itself refuses
  // reading to it.
  int flags = access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR;
  // O_APPEND sends each write to the file's end wherever reading stands. Without O_CREAT a missing
  // file is an error; create() makes it.
  int fd = ::open(path.c_str(), flags | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == EACCES && access == FileAccess::WriteOnly)
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    return fail(fileErrorCodeOf(e, path), e);
  }
  struct stat info;
  // A read-only open succeeds on a directory, so it is refused here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return fail(FileErrorCode::AccessDenied);
  }
  const ShareMode mode{access, share};
  const FileErrorCode shared = acquireShare(fd, mode, hold_);
  if (shared != FileErrorCode::None) {
    ::close(fd);
    return fail(shared);
  }
  fd_ = fd;
  openName_ = path;
  mode_ = mode;
  readOffset_ = 0;
  buffer_.clear();
  bufferStart_ = 0;
  return succeed();
}

bool TextFile::writePending() {
  if (pending_.empty()) return true;
  const bool written = writeAll(fd_, pending_);
  // Cleared even after a failure: a block may have gone out in part, and trying it whole again
  // would repeat those bytes.
  pending_.clear();
  return written;
}

bool TextFile::flush() {
  if (!isOpen()) return fail(FileErrorCode::NotOpen);
  if (!writePending()) {
    const int e = errno;
    return fail(FileErrorCode::SystemError, e);
  }
  return succeed();
}

bool TextFile::close() {
  if (!isOpen()) return fail(FileErrorCode::NotOpen);
  const bool written = writePending();
  // Taken before the release and the close, which may change errno. The object ends up closed
  // whether or not the write worked.
  const int e = errno;
  releaseShare(hold_);
  ::close(fd_);
  fd_ = -1;
  openName_.clear();
  buffer_.clear();
  bufferStart_ = 0;
  return written ? succeed() : fail(FileErrorCode::SystemError, e);
}

bool TextFile::add() {
  if (!isOpen()) return fail(FileErrorCode::NotOpen);
  if (mode_.access == FileAccess::ReadOnly) return fail(FileErrorCode::AccessDenied);
  // Clipped before it is cut, so a cut line can still end in a blank: width 3 turns "ab cd " into
  // "ab ".
  std::string line = cutCodePoints(clip(record_), width_);
  line += '\n';
  if (writeBehind_) {
    pending_ += line;
    if (pending_.size() < kWriteBlock || writePending()) return succeed();
    const int e = errno;
    return fail(FileErrorCode::SystemError, e);
  }
  // Lines kept before writeBehind() was switched off go first, so the file keeps the order of the
  // adds.
  if (!writePending() || !writeAll(fd_, line)) {
    const int e = errno;
    return fail(FileErrorCode::SystemError, e);
  }
  return succeed();
}

bool TextFile::fillBuffer() {
  // Only the unread tail stays: with 65,536 bytes held and bufferStart_ at 65,500, 36 are kept and
  // up to 65,536 more follow.
  buffer_.erase(0, bufferStart_);
  bufferStart_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kReadChunk);
  ssize_t n;
  do {
    n = ::pread(fd_, buffer_.data() + kept, kReadChunk, readOffset_);
  } while (n < 0 && errno == EINTR);
  buffer_.resize(kept + (n > 0 ? static_cast<std::size_t>(n) : 0));
  if (n > 0) readOffset_ += n;
  return n > 0;
}

// Lines end with "\n" or "\r\n"; a last line without an end counts.
bool TextFile::next() {
  if (!isOpen()) return fail(FileErrorCode::NotOpen);
  if (mode_.access == FileAccess::WriteOnly) return fail(FileErrorCode::AccessDenied);
  if (!flush()) return false;
  for (;;) {
    const std::size_t end = buffer_.find('\n', bufferStart_);
    if (end != std::string::npos) {
      std::size_t stop = end;
      // For "ab\r\n" at the start of the buffer, end is 3 and stop becomes 2. The bound keeps an
      // empty line from looking at the byte before it.
      if (stop > bufferStart_ && buffer_[stop - 1] == '\r') --stop;
      record_ = cutCodePoints(std::string_view(buffer_).substr(bufferStart_, stop - bufferStart_),
                              width_);
      bufferStart_ = end + 1;
      return succeed();
    }
    if (!fillBuffer()) break;
  }
  if (bufferStart_ < buffer_.size()) {
    std::string_view rest = std::string_view(buffer_).substr(bufferStart_);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    record_ = cutCodePoints(rest, width_);
    bufferStart_ = buffer_.size();
    return succeed();
  }
  return fail(FileErrorCode::RecordNotAvailable);
}

bool TextFile::set() {
  if (!flush()) return false;
  readOffset_ = 0;
  // Bytes read ahead belong to the old place and must go with the offset.
  buffer_.clear();
  bufferStart_ = 0;
  return succeed();
}

bool TextFile::remove() {
  const std::string path = clip(name_);
  if (path.empty()) return fail(FileErrorCode::NotFound);
  // unlink itself would succeed on an open file, so this test is what refuses it.
  if (isFileHeld(path)) return fail(FileErrorCode::AccessDenied);
  if (::unlink(path.c_str()) != 0) {
    const int e = errno;
    return fail(fileErrorCodeOf(e, path), e);
  }
  return succeed();
}

std::int64_t TextFile::bytes() {
  struct stat info;
  const std::string path = clip(name_);
  if (isOpen() && !flush()) return -1;
  const int result = isOpen() ? ::fstat(fd_, &info) : ::stat(path.c_str(), &info);
  if (result != 0) {
    const int e = errno;
    fail(fileErrorCodeOf(e, path), e);
    return -1;
  }
  succeed();
  return static_cast<std::int64_t>(info.st_size);
}

bool TextFile::copy(std::string_view to) {
  const std::string from = clip(name_);
  const std::string target = clip(to);
  if (from.empty() || target.empty()) return fail(FileErrorCode::NotFound);
  if (isOpen() && !flush()) return false;
  if (wouldBeDenied(from, {FileAccess::ReadOnly, FileShare::DenyNone}))
    return fail(FileErrorCode::AccessDenied);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (in < 0) {
    const int e = errno;
    return fail(fileErrorCodeOf(e, from), e);
  }
  // Opened after the source, so a source that can't be opened leaves an existing target untouched.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return fail(fileErrorCodeOf(e, target), e);
  }
  std::string chunk(kReadChunk, '\0');
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!writeAll(out, std::string_view(chunk.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  const int e = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok ? succeed() : fail(FileErrorCode::SystemError, e);
}

bool fileExists(std::string_view path) {
  struct stat info;
  // Anything stat can reach counts, a directory too.
  return ::stat(clip(path).c_str(), &info) == 0;
}

}  // namespace velt1::report
