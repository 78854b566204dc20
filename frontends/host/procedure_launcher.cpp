#include "procedure_launcher.h"

#include <cstdio>
#include <exception>

#include "frame/exports.h"
#include "platform/db/database.h"
#include "platform/ui/procedure_thread.h"

namespace velt1::host {

ProcedureLauncher::~ProcedureLauncher() {
  for (std::thread& t : threads_) t.join();
}

bool ProcedureLauncher::open(const std::string& name) {
  const frame::Procedure procedure = frame::findExport(name);
  if (procedure == nullptr) return false;
  threads_.push_back(ui::startProcedure(display_, [procedure] {
    // A failure ends this procedure only; the desktop and its other windows go on.
    try {
      procedure();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velt1: %s\n", e.what());
    }
    db::closeThreadConnection();
  }));
  return true;
}

}  // namespace velt1::host
