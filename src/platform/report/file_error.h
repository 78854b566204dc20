// The run-time's file error codes and texts, left by the text-file driver
// after each operation that fails.
#pragma once

#include <string>

namespace velt1::report {

enum class FileErrorCode : int {
  None = 0,
  NotFound = 2,
  PathNotFound = 3,
  TooManyOpen = 4,
  AccessDenied = 5,  // also a share mode that another opener's forbids
  RecordNotAvailable = 33,
  NotOpen = 37,
  AlreadyOpen = 52,
  SystemError = 90,
};

struct FileError {
  FileErrorCode code = FileErrorCode::None;
  std::string message;    // the run-time's text, such as "File Not Found"
  std::string fileError;  // the system's own message, when it gave one
  bool ok() const { return code == FileErrorCode::None; }
};

std::string fileErrorMessage(FileErrorCode code);
// The code for an errno value of a failed call on `path`.
FileErrorCode fileErrorCodeOf(int error, const std::string& path);
FileError fileError(FileErrorCode code, int error = 0);

}  // namespace velt1::report
