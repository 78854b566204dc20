// The host built without Qt: the desktop is not there, `velt1 run` is.
#include <cstdio>

#include "desktop_command.h"

namespace velt1::host {

bool hasDisplay() { return false; }

int desktopCommand(int, char**) {
  std::fprintf(stderr, "velt1: este programa se compilo sin escritorio (Qt); use velt1 run\n");
  return 2;
}

}  // namespace velt1::host
