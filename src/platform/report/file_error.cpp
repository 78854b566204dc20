/*
 * Turns errno values into the run-time's error codes and the codes into their texts.
 * fileErrorCodeOf picks the code, and fileError joins a code, its text and the system's message
 * into one FileError.
 */
#include "platform/report/file_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velt1::report {

std::string fileErrorMessage(FileErrorCode code) {
  switch (code) {
    case FileErrorCode::None:
      return "";
    case FileErrorCode::NotFound:
      return "File Not Found";
    case FileErrorCode::PathNotFound:
      return "Path Not Found";
    case FileErrorCode::TooManyOpen:
      return "Too Many Open Files";
    case FileErrorCode::AccessDenied:
      return "Access Denied";
    case FileErrorCode::RecordNotAvailable:
      return "Record Not Available";
    case FileErrorCode::NotOpen:
      return "File Not Open";
    case FileErrorCode::AlreadyOpen:
      return "File Already Open";
    case FileErrorCode::SystemError:
      return "File System Error";
  }
  // Reached only by a value outside the enumerators, as a cast from an int can give.
  return "File System Error";
}

FileErrorCode fileErrorCodeOf(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // A missing folder is a missing path; a missing file in a folder that
      // exists is a missing file.
      const auto slash = path.find_last_of('/');
      // No slash means the current folder and a slash at 0 means the root, so there is no folder
      // to look up. For "/data/out/a.txt" the folder checked is "/data/out".
      if (slash == std::string::npos || slash == 0) return FileErrorCode::NotFound;
      struct stat info;
      const std::string folder = path.substr(0, slash);
      // The stat may overwrite errno, which does no harm here because the caller's value came in
      // as a parameter.
      return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                 ? FileErrorCode::NotFound
                 : FileErrorCode::PathNotFound;
    }
    case ENOTDIR:
      return FileErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return FileErrorCode::AccessDenied;
    case EMFILE:
    case ENFILE:
      return FileErrorCode::TooManyOpen;
    default:
      return FileErrorCode::SystemError;
  }
}

FileError fileError(FileErrorCode code, int error) {
  // An error of 0 means the system gave no reason, and the message stays empty rather than holding
  // strerror's text for success.
  return FileError{code, fileErrorMessage(code), error != 0 ? std::strerror(error) : std::string()};
}

}  // namespace velt1::report
