/*
 * Creates the process-wide mutex on its first call, so static initialisers can use it too.
 */
#include "platform/core/shared_value.h"

namespace velt1 {

std::mutex& sharedValuesMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace velt1
