// The utility library's process-wide globals, named as the procedures name
// them: NUV:PROCESO is NUV::PROCESO.get() and .set(…). Shared by every thread
// (see platform/core/shared_value.h).
#pragma once

#include <cstdint>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::NUV {

// Sign-on, set by the host.
inline Shared<Text<30>> USUARIO;
inline Shared<Text<12>> APLICACION;
inline Shared<Text<4>> GRUPO;
inline Shared<Text<20>> CNFOPCION;  // the program's version

// The display name of the procedure being checked or secured.
inline Shared<Text<25>> PROCESO;

// The rights bytes the last rights check set.
inline Shared<std::uint8_t> A_ADI;
inline Shared<std::uint8_t> A_MOD;
inline Shared<std::uint8_t> A_BOR;
inline Shared<std::uint8_t> A_VERONLY;

}  // namespace velt1::NUV
