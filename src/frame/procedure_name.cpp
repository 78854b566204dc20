/*
 * Builds display and exported from the label member, so both rely on label being declared, and
 * therefore initialised, first.
 */
#include "frame/procedure_name.h"

#include <algorithm>

#include "platform/core/text.h"

namespace velt1::frame {

ProcedureName::ProcedureName(std::string_view name)
    : label(name), display("Velt1:" + label), exported("VELT1:" + upper(label)) {
  documentation = cutCodePoints(display, 255);
  std::replace(documentation.begin(), documentation.end(), ':', '_');
}

}  // namespace velt1::frame
