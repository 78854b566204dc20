// What the procedures use of the utility library: the rights check and
// control-level security.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/queue.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {

// The four rights bytes of a user for a procedure.
struct Rights {
  std::uint8_t A_ADI = 0;      // insert
  std::uint8_t A_MOD = 0;      // change
  std::uint8_t A_BOR = 0;      // delete
  std::uint8_t A_VERONLY = 0;  // view only
  int sum() const { return A_ADI + A_MOD + A_BOR + A_VERONLY; }
  friend bool operator==(const Rights&, const Rights&) = default;
};

// The answer of the rights check: the byte (0 refused) and the rights it set.
struct Verification {
  std::uint8_t allowed = 0;
  Rights rights;
};

// The rights check. Takes the first rights row of the user for the
// procedure, of the user for "*", of the user's group for the procedure, of
// the group for "*"; none, an unknown or inactive user, or any failed read
// refuses (rights all 0). Sets NUV:A_ADI, A_MOD, A_BOR and A_VERONLY to the
// answer's rights; callers take the rights sum from the answer, which no other
// thread can change. Rights hold for every application.
Verification O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure);

// The control-level security switch of the procedure: "1" on, "0" off, ""
// when none is stored or it cannot be read. Security only takes away, so a
// failed read leaves the controls as the window defines them; the rights
// check before it fails closed on the same database.
std::string LEERSPR(std::string_view application, std::string_view procedure);

// The two-character security code of a control for a group, else the code
// stored for every group (blank group); "  " when none or on a failed read.
std::string LEERSCC(std::string_view application, std::string_view procedure, std::string_view control,
                    std::string_view group, std::uint8_t unused = 0);

// Field-level security. LEERSFL answers a text whose characters 19, 20 and
// 21 are the table's switches (fields on, by group, forms closed); empty
// when the table has none or they cannot be read, which leaves every switch
// off. LEERSFC answers the field's 25-character rule for the group (blank:
// the rule for no group): a prompt of 20, then the switches disabled, not
// required, required, hidden and disabled on change; blanks when none.
std::string LEERSFL(std::string_view table, std::uint8_t unused = 0);
std::string LEERSFC(std::string_view table, std::string_view control, std::string_view group,
                    std::uint8_t unused = 0);

// The securable controls and fields of a procedure, in the procedure's order,
// as its frame gathers them for the security editor.
struct NUVQUEUECTL {
  PaddedText<41> NOMBRECONTROL;
};
struct NUVQUEUECMP {
  PaddedText<41> NOMBRECAMPO;
  PaddedText<41> ARCHIVO;
};
using ControlQueue = Queue<NUVQUEUECTL>;
using FieldQueue = Queue<NUVQUEUECMP>;

// The security editor of the procedure named in NUV:PROCESO over its
// securable controls and fields; nothing is read back.
void NUV045(ControlQueue& controls, FieldQueue& fields);

// Shows the documentation of a procedure: `file` is its display name with
// every ":" turned into "_" ("Velt1_BrwMVI"). Nothing is read back; a
// procedure without documentation gets a message saying so.
void O_TRAERTF(std::string_view file, std::string_view application, std::string_view library,
               std::string_view procedure);

}  // namespace velt1::nuv40
