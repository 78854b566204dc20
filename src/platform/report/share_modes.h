// Share modes of text files, as the run-time opens them: an access (read,
// write or both) and what the opening denies to every other opening of the
// same file. Within the process the openings are kept in a table keyed by
// device and inode; across processes each opening holds open-file-description
// locks (F_OFD_SETLK) on bytes far past the end of the file, which go away
// only when that opening's own descriptor closes. (F_SETLK locks would vanish
// when any descriptor of the file closed in the process.)
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/report/file_error.h"

namespace velt1::report {

// The run-time's numbers: an open mode is access + share (0x22 is read and
// write, deny write).
enum class FileAccess : std::uint8_t { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };
enum class FileShare : std::uint8_t {
  DenyAll = 0x10,
  DenyWrite = 0x20,
  DenyRead = 0x30,
  DenyNone = 0x40
};

struct ShareMode {
  FileAccess access = FileAccess::ReadWrite;
  FileShare share = FileShare::DenyNone;
};

// Whether two openings of one file may stand together.
bool compatible(ShareMode a, ShareMode b);

// One opening's hold on its file.
struct ShareHold {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t id = 0;  // 0: nothing held
};

// Takes the hold of an opening in `mode` on the file open at `fd`;
// AccessDenied when an opening of this or another process forbids it.
FileErrorCode acquireShare(int fd, ShareMode mode, ShareHold& hold);
// Gives the table entry back; the locks go when the descriptor closes.
void releaseShare(ShareHold& hold);

// Whether some opening, of this or another process, holds the file.
bool isFileHeld(const std::string& path);
// Whether an opening in `mode` would be refused now; nothing is held.
bool wouldBeDenied(const std::string& path, ShareMode mode);

}  // namespace velt1::report
