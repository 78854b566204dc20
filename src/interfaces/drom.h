// What the procedures use of the business-function library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velt1::drom {

// The value as one complete SQL literal, written right after the column and
// the comparison. No input can break out of it; a value that cannot be
// written safely makes the statement it is placed in refused when sent.
std::string FNSQLFMT(std::string_view value);

// The value of a system variable (table VSV), as text. A variable not yet
// defined is created with the description, type ("Numerica" or
// "Alfanumerica") and default given, and the default is answered; so is the
// default when the database cannot be read.
std::string LEERVSV(std::string_view variable, std::uint8_t flag = 0, std::string_view description = {},
                    std::string_view type = {}, std::string_view defaultValue = {},
                    std::string_view unused1 = {}, std::string_view unused2 = {});

// The value of a per-subject variable for one key ("Articulos", "ARTNOPOS",
// item). The variable's definition (VGS) is created from the arguments when
// missing; a key without a value (VGSD) gets the definition's default, which
// is answered.
std::string LEERVGSD(std::string_view subject, std::string_view variable, std::string_view key,
                     std::string_view description, std::string_view type, std::string_view defaultValue,
                     std::uint8_t flag = 0);

// The configurable label of a field ("Tge:Grupo"): the value of the system
// variable of that name; empty when none is defined. Never creates one.
std::string VERTGE(std::string_view label);

// The next number of a consecutive series of the user's company (GCSS), as
// text; empty when the series is not configured, has reached its limit or the
// number could not be taken. Taken in the caller's transaction when one is
// open (a rollback gives the number back), else in a short one of its own.
std::string OGENGCSS(std::string_view series, std::string_view mode = "1", std::string_view unused = {});

// The classifier's description (its code when the description is blank);
// empty when the code has no DTR row. The row, or a cleared record when
// there is none, is left in the thread's DTR buffer: its INDCIA tells the
// caller to take the values from DTX (not 0) or DTS (0).
std::string VERDTR(std::string_view code, std::uint8_t flag = 0);

// The number the database gave the row last inserted by this thread into
// the table ("MVM", "MVI", …).
std::int32_t O_TRAE_IDENT(std::string_view table, std::uint8_t first = 1, std::uint8_t second = 0);

// The text concatenation operator of the database in use, also kept in
// GLO:DRIVERPEGAR.
std::string ODRIVERPEGAR();

}  // namespace velt1::drom
