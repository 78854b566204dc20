// Keeping users, rights and control-level security: what the administration
// commands and the security editor change. Every value goes as a bound
// parameter; every call answers the outcome of its statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "components/nuv40/passwords.h"
#include "interfaces/nuv40.h"
#include "platform/db/result.h"

namespace velt1::nuv40 {

// The procedure name under which the security editor's right is checked.
inline constexpr std::string_view kSecurityEditor = "NUV045";

// Whose rights a rights row holds.
enum class Holder { User, Group };

// A new active user of the group, without a password (no password matches
// until one is set). An existing user is an error, and so is an empty name
// or one longer than the column (never cut into another name).
db::DbError addUser(std::string_view user, std::string_view group);
// Why a name cannot be a user's ("falta el nombre del usuario", too long);
// ok when it can.
db::DbError checkUserName(std::string_view user);
// Ok when the user exists; "El usuario no existe" otherwise (a name longer
// than the column included), or the failed read.
db::DbError findUser(std::string_view user);
// Stores the hash of the password, made with the limits given.
db::DbError setPassword(std::string_view user, std::string_view password, PasswordLimits limits);
db::DbError setUserActive(std::string_view user, bool active);

// The group of an active user whose password matches; nullopt otherwise
// (unknown, inactive, no password, wrong password, failed read). A user
// without a usable hash costs one verification too, as a wrong password.
std::optional<std::string> authenticate(std::string_view user, std::string_view password);

// Sets (replacing) or removes the rights of a user or group for a procedure
// or "*". Removing rights that are not there is no error.
db::DbError grantRights(Holder holder, std::string_view name, std::string_view procedure, const Rights& rights);
db::DbError revokeRights(Holder holder, std::string_view name, std::string_view procedure);

db::DbError setSecuritySwitch(std::string_view application, std::string_view procedure, bool on);
// Stores the control's code for the group (blank: every group); a blank code
// removes it.
db::DbError setSecurityCode(std::string_view application, std::string_view procedure, std::string_view control,
                            std::string_view group, std::string_view code);

// The field-level security switches of a table, each "1" or not ("0", a
// digit for the group switch); and the 25-character rule of a field for a
// group (a blank rule removes it).
struct FieldSwitches {
  char fields = '0';  // SFLSEGC
  char byGroup = '0';  // SFLSEGU
  char closed = '0';  // SFLSEGT
};
db::DbError setFieldSwitches(std::string_view table, const FieldSwitches& switches);
db::DbError setFieldRule(std::string_view table, std::string_view control, std::string_view group,
                         std::string_view rule);

}  // namespace velt1::nuv40
