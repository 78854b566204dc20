// The run-time's text-file driver: a file of lines, one record per line, with
// a single text field of a declared width. The procedure sets the name, then
// creates, opens (with a share mode), adds and reads lines, closes and
// removes, and after each failure reads the error code and message. One
// object is one declaration's instance on one thread; the destructor closes
// a file left open, as the end of a thread does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/report/file_error.h"
#include "platform/report/share_modes.h"

namespace velt1::report {

class TextFile {
 public:
  // `recordWidth`: the field's width in code points (5000, 1500, ...).
  explicit TextFile(std::size_t recordWidth);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The file that the next create, open, remove, size or copy works on. The
  // open file keeps the name it was opened with.
  void setName(std::string_view name) { name_ = std::string(name); }
  const std::string& name() const { return name_; }

  // The record buffer: the line to add, or the line last read.
  std::string& record() { return record_; }
  const std::string& record() const { return record_; }

  // An empty file of the name, replacing one that exists; the file is left
  // closed. Refused while any opening holds the file.
  bool create();
  bool open(FileAccess access, FileShare share);
  bool close();
  // Appends the record, trailing blanks clipped, as one line.
  bool add();
  // Lines added are kept and written in large blocks, the bytes unchanged:
  // for a file nobody reads until it is closed. Every other step writes
  // the kept lines first; a failed block write is told by the add or step
  // that wrote it.
  void writeBehind(bool on) { writeBehind_ = on; }
  bool flush();
  // Reads the next line into the record; RecordNotAvailable at the end.
  bool next();
  // Reading starts again at the first line.
  bool set();
  // Removes the named file; refused while any opening holds it.
  bool remove();
  // Size in bytes of the open file, else of the named one; -1 on failure.
  std::int64_t bytes();
  // Copies the named file to `to`, replacing it.
  bool copy(std::string_view to);

  bool isOpen() const { return fd_ >= 0; }
  const FileError& error() const { return error_; }

 private:
  bool fail(FileErrorCode code, int error = 0);
  bool succeed();
  bool fillBuffer();
  bool writePending();

  std::size_t width_;
  std::string name_;
  std::string record_;
  int fd_ = -1;
  std::string openName_;
  ShareMode mode_;
  ShareHold hold_;
  std::int64_t readOffset_ = 0;  // of the next byte to read into the buffer
  std::string buffer_;           // read ahead, from bufferStart_
  std::size_t bufferStart_ = 0;
  FileError error_;
  bool writeBehind_ = false;
  std::string pending_;  // lines added and not yet written
};

// Whether a file of that name exists.
bool fileExists(std::string_view path);

}  // namespace velt1::report
