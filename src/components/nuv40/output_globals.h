// The report settings of the utility library, process-wide like the rest of
// its globals (globals.h): the device window fills them, the report frame
// reads them. NUV:DESTINO is NUV::DESTINO.get() and .set(…).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"

namespace velt1::NUV {

// "Impresora", "Disco", "Archivo", "MetaFile" or "Email".
inline Shared<Text<9>> DESTINO;
// Base name, path included, of every output file of the run.
inline Shared<Text<60>> TMPFILE;
// The printer device of "Disco", and the device in force before it.
inline Shared<Text<30>> GENPRINT;
inline Shared<Text<30>> SAVPRINTER;
inline Shared<std::int16_t> NCOPIAS{1};

// Non-zero: the font below for the whole report. The style is a weight with
// flags and the colour 0x00BBGGRR, as report/font.h has them.
inline Shared<std::uint8_t> SLCFONT;
inline Shared<Text<20>> TYPEFACE;
inline Shared<std::int32_t> FONTSIZE{10};
inline Shared<std::int32_t> FONTCOLOR;
inline Shared<std::int32_t> FONTSTYLE{400};

inline Shared<std::uint8_t> LANDSCAPE;
inline Shared<std::string> LOGO;      // the logo image of the page header
inline Shared<std::string> COMPANIA;  // the company the mail names

// The recipient asked in the device window when neither the user's mail
// address nor the settings give one; the mail takes it last.
inline Shared<Text<100>> CORREO;

}  // namespace velt1::NUV
