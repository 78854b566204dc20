// The users who may sign on (NUS) and their passwords.
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "components/nuv40/security_admin.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {
namespace {

using db::Value;

// Takes the limit from the NUS column list, so changing the width of USUARIO there (30) also
// changes which names are accepted here. The 0 at the end is reached only if USUARIO leaves that
// list.
std::size_t userWidth() {
  for (const db::ColumnDef& def : qb40::tableOf<qb40::NUSRecord>().columns) {
    if (def.sqlName == "USUARIO") return static_cast<std::size_t>(def.width);
  }
  return 0;
}

// The clipped name as stored; nullopt when it is empty or longer than the
// column, since a name is never cut into another user's.
std::optional<std::string> userKey(std::string_view user) {
  std::string name = clip(user);
  // A name fits when cutting it to the column width changes nothing: with a width of 30, a name of
  // 31 characters differs from its cut and is refused.
  if (name.empty() || cutCodePoints(name, userWidth()) != name) return std::nullopt;
  return name;
}

db::DbError failure(std::string text) {
  db::DbError error;
  error.status = db::Status::Error;
  error.text = std::move(text);
  return error;
}

db::DbError unknownUser() { return failure("El usuario no existe"); }

// Runs an UPDATE of one user's row; no row changed means no such user.
db::DbError updateUser(std::string_view sql, const std::vector<Value>& params) {
  std::int64_t changed = 0;
  db::DbError error = detail::run(sql, params, &changed);
  // A database error is passed on as it is; the row count is looked at only after the statement
  // succeeded.
  if (error.ok() && changed == 0) return unknownUser();
  return error;
}

}  // namespace

// The empty case is tested first, so that a missing key on the second test can only mean the name
// is too long and the message is right.
db::DbError checkUserName(std::string_view user) {
  if (clip(user).empty()) return failure("falta el nombre del usuario");
  if (!userKey(user)) return failure(fmt::format("el nombre del usuario tiene más de {} caracteres", userWidth()));
  return {};
}

db::DbError findUser(std::string_view user) {
  const std::optional<std::string> name = userKey(user);
  db::Connection* conn = detail::connection();
  if (!name) return unknownUser();
  if (conn == nullptr) return failure("No se pudo abrir la base de datos");
  const std::vector<Value> key{*name};
  // Only the existence of the row matters, so the row callback does nothing. Failed leaves the
  // switch for the read error below, which keeps a database failure apart from an unknown user.
  switch (detail::firstRow(*conn, "SELECT USUARIO FROM NUS WHERE USUARIO = $1", key, [](const db::Rows&) {})) {
    case detail::Lookup::Found: return {};
    case detail::Lookup::Missing: return unknownUser();
    case detail::Lookup::Failed: break;
  }
  return failure("No se pudo leer el usuario");
}

db::DbError addUser(std::string_view user, std::string_view group) {
  if (db::DbError refused = checkUserName(user); !refused.ok()) return refused;
  // The check above has refused each name for which userKey returns nullopt, so dereferencing it
  // here needs no second test.
  const std::vector<Value> row{*userKey(user), detail::fitColumn(qb40::tableOf<qb40::NUSRecord>(), "GRUPO", group)};
  return detail::run("INSERT INTO NUS (USUARIO, GRUPO, CLAVE, ACTIVO) VALUES ($1, $2, '', 1)", row);
}

// Hashes before looking at the name, so a hashing failure is reported even for an unknown user.
// Only the hash goes into the UPDATE.
db::DbError setPassword(std::string_view user, std::string_view password, PasswordLimits limits) {
  std::optional<std::string> hash = hashPassword(password, limits);
  if (!hash) {
    db::DbError error;
    error.status = db::Status::Error;
    error.text = "No se pudo proteger la clave";
    return error;
  }
  const std::optional<std::string> name = userKey(user);
  if (!name) return unknownUser();
  return updateUser("UPDATE NUS SET CLAVE = $1 WHERE USUARIO = $2", {*hash, *name});
}

// Changes only ACTIVO, so a user switched off and on again keeps the same password hash.
db::DbError setUserActive(std::string_view user, bool active) {
  const std::optional<std::string> name = userKey(user);
  if (!name) return unknownUser();
  return updateUser("UPDATE NUS SET ACTIVO = $1 WHERE USUARIO = $2", {Value{std::int64_t{active ? 1 : 0}}, *name});
}

// Returns the user's group on success and nullopt for each refusal, a database failure included.
// The group itself may be blank, so callers must test the optional and not the text.
std::optional<std::string> authenticate(std::string_view user, std::string_view password) {
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return std::nullopt;
  const std::optional<std::string> name = userKey(user);
  std::string group;
  std::string hash;
  bool active = false;
  // Stays Missing when the name gives no key, so such a name still goes through the verification
  // below instead of returning early.
  detail::Lookup found = detail::Lookup::Missing;
  if (name) {
    const std::vector<Value> key{*name};
    found = detail::firstRow(*conn, "SELECT GRUPO, CLAVE, ACTIVO FROM NUS WHERE USUARIO = $1", key,
                             [&](const db::Rows& rows) {
                               group = clip(rows.text(0));
                               hash = rows.text(1);
                               active = rows.integer(2) != 0;
                             });
  }
  const bool usable = found == detail::Lookup::Found && active && hash.starts_with("$argon2id$");
  // A user without a usable hash costs one verification as well, so that a
  // refusal takes as long for an unknown user as for a wrong password.
  const bool matched = verifyPassword(usable ? std::string_view(hash) : placeholderHash(), password);
  // Both tests are needed: a password that matched the placeholder hash must still not sign anyone
  // on.
  if (!usable || !matched) return std::nullopt;
  return group;
}

}  // namespace velt1::nuv40
