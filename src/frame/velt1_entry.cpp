#include "frame/velt1_entry.h"

#include <string_view>

#include "frame/exports.h"
// Included ahead of the loader below so that the library globals are
// initialised before it runs.
#include "frame/library_globals.h"
#include "frame/library.h"
#include "platform/core/text.h"
#include "dispatch/FNMOVPAF.h"
#include "requests/O_VERCUPO.h"

extern "C" {

void velt1_init(velt1::ui::ErrorClass* errors, velt1::ui::INIClass* settings) {
  velt1::frame::libraryInit(errors, settings);
}

void velt1_kill(void) { velt1::frame::libraryKill(); }

velt1_entry velt1_find_export(const char* name) {
  if (name == nullptr) return nullptr;
  const std::string wanted = velt1::upper(velt1::trim(std::string_view(name)));
  if (wanted == "VELT1:INIT") return reinterpret_cast<velt1_entry>(&velt1_init);
  if (wanted == "VELT1:KILL") return &velt1_kill;
  if (wanted == "O_VERCUPO") return reinterpret_cast<velt1_entry>(&O_VERCUPO);
  if (wanted == "FNMOVPAF") return reinterpret_cast<velt1_entry>(&FNMOVPAF);
  return velt1::frame::findExport(wanted);
}

}

namespace {

// The library's load and unload: this object is built when the shared library
// is attached to the process and destroyed when it is detached (at the latest
// at process exit, since dlclose need not unload it).
struct Loader {
  Loader() { velt1::frame::libraryLoad(); }
  ~Loader() { velt1::frame::libraryUnload(); }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
};

const Loader loader;

}  // namespace
