// Every test and benchmark program works in a folder of its own, made in the
// system's temporary folder and removed when the program ends. It is the
// current folder, where the library writes its settings file VELT1.INI and
// the activity log VELT1LOG.TXT, the temporary folder of the program and of
// the programs it starts (TMPDIR), and Qt's runtime folder: nothing lands in
// the build, the checkout or under a fixed name in the temporary folder.
//
// The folder is made and entered from the program's pre-initialisation
// array, before any shared library starts (the library opens its settings
// file by an absolute name when it loads); the environment, which is not
// ready that early, is set by an ordinary static object before main.
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

char ownFolder[4096];

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeOwnFolder() { ::nftw(ownFolder, removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

void enterOwnFolder(int, char**, char** environment) {
  const char* temporary = "/tmp";
  for (char** e = environment; e != nullptr && *e != nullptr; ++e) {
    if (::strncmp(*e, "TMPDIR=", 7) == 0 && (*e)[7] != '\0') temporary = *e + 7;
  }
  ::snprintf(ownFolder, sizeof ownFolder, "%s/v1-XXXXXX", temporary);
  if (::mkdtemp(ownFolder) == nullptr || ::chdir(ownFolder) != 0) {
    ::perror("velt1: no folder of its own for the program");
    ::_exit(1);
  }
  // Registered first, so run last: after the static objects that may still
  // write into the folder have gone.
  ::atexit(removeOwnFolder);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const kEnterOwnFolder)(int, char**, char**) = &enterOwnFolder;

struct OwnEnvironment {
  OwnEnvironment() {
    ::setenv("TMPDIR", ownFolder, 1);
    ::setenv("XDG_RUNTIME_DIR", ownFolder, 1);
  }
};
const OwnEnvironment kOwnEnvironment;

}  // namespace
