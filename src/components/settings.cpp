/*
 * Chooses the manager afresh on each call, so callers move to the host's once QB40 has started
 * with one.
 */
#include "components/settings.h"

#include "components/lifecycle.h"
#include "platform/ui/ini_class.h"

namespace velt1::components {

ui::INIClass& settings() {
  const SiblingState qb40 = siblingState("QB40");
  if (qb40.started && qb40.settings != nullptr) return *qb40.settings;
  static ui::INIClass own("VELT1.INI");
  return own;
}

}  // namespace velt1::components
