// The documentation of a procedure.
#include <string>

#include "interfaces/nuv40.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::nuv40 {

void O_TRAERTF(std::string_view file, std::string_view /*application*/, std::string_view /*library*/,
               std::string_view procedure) {
  ui::message("No hay documentacion para el procedimiento " + clip(procedure) + "|(" + clip(file) + ")",
              "Documentacion", ui::Icon::Information);
}

}  // namespace velt1::nuv40
