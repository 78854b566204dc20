// The users who may sign on (NUS) and their passwords.
#include <vector>

#include "components/nuv40/security_admin.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {
namespace {

using db::Value;

std::string userKey(std::string_view user) {
  return detail::fitColumn(qb40::tableOf<qb40::NUSRecord>(), "USUARIO", user);
}

db::DbError unknownUser() {
  db::DbError error;
  error.status = db::Status::Error;
  error.text = "El usuario no existe";
  return error;
}

// Runs an UPDATE of one user's row; no row changed means no such user.
db::DbError updateUser(std::string_view sql, const std::vector<Value>& params) {
  std::int64_t changed = 0;
  db::DbError error = detail::run(sql, params, &changed);
  if (error.ok() && changed == 0) return unknownUser();
  return error;
}

}  // namespace

db::DbError addUser(std::string_view user, std::string_view group) {
  const std::string name = userKey(user);
  if (name.empty()) return unknownUser();
  const std::vector<Value> row{name, detail::fitColumn(qb40::tableOf<qb40::NUSRecord>(), "GRUPO", group)};
  return detail::run("INSERT INTO NUS (USUARIO, GRUPO, CLAVE, ACTIVO) VALUES ($1, $2, '', 1)", row);
}

db::DbError setPassword(std::string_view user, std::string_view password, PasswordLimits limits) {
  std::optional<std::string> hash = hashPassword(password, limits);
  if (!hash) {
    db::DbError error;
    error.status = db::Status::Error;
    error.text = "No se pudo proteger la clave";
    return error;
  }
  return updateUser("UPDATE NUS SET CLAVE = $1 WHERE USUARIO = $2", {*hash, userKey(user)});
}

db::DbError setUserActive(std::string_view user, bool active) {
  return updateUser("UPDATE NUS SET ACTIVO = $1 WHERE USUARIO = $2",
                    {Value{std::int64_t{active ? 1 : 0}}, userKey(user)});
}

std::optional<std::string> authenticate(std::string_view user, std::string_view password) {
  db::Connection* conn = detail::connection();
  const std::string name = userKey(user);
  if (conn == nullptr || name.empty()) return std::nullopt;
  std::string group;
  std::string hash;
  bool active = false;
  const std::vector<Value> key{name};
  const detail::Lookup found =
      detail::firstRow(*conn, "SELECT GRUPO, CLAVE, ACTIVO FROM NUS WHERE USUARIO = $1", key,
                       [&](const db::Rows& rows) {
                         group = clip(rows.text(0));
                         hash = rows.text(1);
                         active = rows.integer(2) != 0;
                       });
  if (found != detail::Lookup::Found || !active || !verifyPassword(hash, password)) return std::nullopt;
  return group;
}

}  // namespace velt1::nuv40
