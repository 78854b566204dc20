// The composed keys and item numbers of exit requests and quotations,
// written once for every form that creates them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace velt1::requests {

enum class KeyStyle {
  Plain,    // company site warehouse yyyy mm dd clock, joined
  Vehicle,  // company#site#warehouse##yyyy#mm#dd#clock
};

// The key of a request or quotation from its parts: company, site and
// warehouse without trailing blanks, the date and the clock value (hundredths
// since midnight plus one, no leading zeros); cut at 40 characters.
std::string composeKey(KeyStyle style, std::string_view company, std::string_view site, std::string_view warehouse,
                       Date date, ClockTime clock);

// The key of a request primed now: GLO:CIAUSR, GLO:IDSEDE, GLO:BODEGA, today
// and the clock (both from the injectable wall time).
std::string newRequestKey(KeyStyle style);
// newRequestKey, composed once more a hundredth later when a stored header
// already holds it (another form primed in the same hundredth); a header
// that cannot be read counts as holding it. PAFLLAVE0 still refuses a key
// that the 40-character cut makes alike.
std::string unusedRequestKey(KeyStyle style);
// CNSCTZ of a quotation primed now: composed as a plain request key.
std::string newQuotationKey();

// The largest item number an item column holds.
inline constexpr long kLastItem = 9999;
inline constexpr std::string_view kTooManyItems = "La solicitud no admite mas de 9999 items";
inline constexpr std::string_view kTooManyItemsCaption = "Revise";

// The number after the greatest of `numbers`, each read as a number
// (blanks around it ignored; one that is not a number counts as 0); none
// past 9999. A plain request writes it with four digits ("0008"), a vehicle
// request right-aligned in four characters ("  12"), a quotation as plain
// digits ("11").
std::optional<std::string> nextPlainItem(std::span<const std::string> numbers);
std::optional<std::string> nextVehicleItem(std::span<const std::string> numbers);
std::optional<std::string> nextQuotationItem(std::span<const std::string> numbers);

// The ITEM_P values stored for the request `cnspaf` in PAFD, read through
// the caller's thread's managers; none when the read failed (reported).
std::optional<std::vector<std::string>> requestItemNumbers(std::string_view cnspaf);

// The request number to store from an answer of OGENGCSS: digits only are
// zero-filled to eight ("41" -> "00000041"), as the lists search them; any
// other answer is kept as given.
std::string requestNumber(std::string_view answer);

// Shows kTooManyItems with its caption, for a form whose next number does
// not fit.
void refuseTooManyItems();

}  // namespace velt1::requests
