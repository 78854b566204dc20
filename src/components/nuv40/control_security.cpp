// Control-level security: the switch per procedure (NSP) and the codes per
// control and group (NSC).
#include <vector>

#include "components/nuv40/security_admin.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {
namespace {

using db::Value;
using detail::Lookup;

// Two blanks, as wide as a real code, so callers of LEERSCC receive two characters whether or not
// a code exists.
constexpr std::string_view kNoCode = "  ";

// The code as exactly two characters, blank-filled.
std::string twoCharacters(std::string_view code) {
  // Counts code points, not bytes, so an accented letter is one character. "2" becomes "2 " and
  // "2DX" becomes "2D".
  std::string result = cutCodePoints(code, 2);
  while (codePointCount(result) < 2) result += ' ';
  return result;
}

// The key must hold application, procedure, control and group in that order, to match $1 to $4.
// Only the row callback writes code, so its content matters only when the result is Found.
Lookup readCode(db::Connection& conn, const std::vector<Value>& key, std::string& code) {
  return detail::firstRow(conn,
                          "SELECT CODIGO FROM NSC WHERE APLICACION = $1 AND PROCESO = $2 AND CONTROL = $3 "
                          "AND GRUPO = $4",
                          key, [&code](const db::Rows& rows) { code = rows.text(0); });
}

}  // namespace

// Returns the stored switch without trailing blanks. An empty answer covers a missing connection,
// a missing row and a blank value alike; the caller cannot tell them apart.
std::string LEERSPR(std::string_view application, std::string_view procedure) {
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return {};
  const db::TableDef& table = qb40::tableOf<qb40::NSPRecord>();
  // Names go through fitColumn here and in setSecuritySwitch, so both build the same key from the
  // same arguments.
  const std::vector<Value> key{detail::fitColumn(table, "APLICACION", application),
                               detail::fitColumn(table, "PROCESO", procedure)};
  std::string value;
  detail::firstRow(*conn, "SELECT SEGURIDAD FROM NSP WHERE APLICACION = $1 AND PROCESO = $2", key,
                   [&value](const db::Rows& rows) { value = clip(rows.text(0)); });
  return value;
}

// Looks for the group's own code first and then for the one stored under the empty group, which
// serves as the control's default for groups without a row.
std::string LEERSCC(std::string_view application, std::string_view procedure, std::string_view control,
                    std::string_view group, std::uint8_t) {
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return std::string(kNoCode);
  const db::TableDef& table = qb40::tableOf<qb40::NSCRecord>();
  std::vector<Value> key{detail::fitColumn(table, "APLICACION", application),
                         detail::fitColumn(table, "PROCESO", procedure),
                         detail::fitColumn(table, "CONTROL", control), detail::fitColumn(table, "GRUPO", group)};
  std::string code;
  Lookup found = readCode(*conn, key, code);
  // Only a Missing row leads to the second query; another outcome is not taken as absence. With an
  // empty group the query would just repeat itself, so it is skipped.
  if (found == Lookup::Missing && !std::get<std::string>(key[3]).empty()) {
    key[3] = std::string();
    found = readCode(*conn, key, code);
  }
  return found == Lookup::Found ? twoCharacters(code) : std::string(kNoCode);
}

// Inserts the row or updates the existing one. Switching off stores "0" and keeps the row, so
// LEERSPR then reads "0" and not an empty string.
db::DbError setSecuritySwitch(std::string_view application, std::string_view procedure, bool on) {
  const db::TableDef& table = qb40::tableOf<qb40::NSPRecord>();
  const std::vector<Value> row{detail::fitColumn(table, "APLICACION", application),
                               detail::fitColumn(table, "PROCESO", procedure), std::string(on ? "1" : "0")};
  return detail::run("INSERT INTO NSP (APLICACION, PROCESO, SEGURIDAD) VALUES ($1, $2, $3) "
                     "ON CONFLICT (APLICACION, PROCESO) DO UPDATE SET SEGURIDAD = excluded.SEGURIDAD",
                     row);
}

// An empty group writes the default row that LEERSCC falls back to.
db::DbError setSecurityCode(std::string_view application, std::string_view procedure, std::string_view control,
                            std::string_view group, std::string_view code) {
  const db::TableDef& table = qb40::tableOf<qb40::NSCRecord>();
  std::vector<Value> row{detail::fitColumn(table, "APLICACION", application),
                         detail::fitColumn(table, "PROCESO", procedure), detail::fitColumn(table, "CONTROL", control),
                         detail::fitColumn(table, "GRUPO", group)};
  // A blank code removes the row instead of storing blanks. A stored blank would be Found by
  // LEERSCC and hide the empty group's code; without the row, that default applies again.
  if (clip(code).empty()) {
    // At this point row holds just the four key values that the statement's parameters need; the
    // code is appended only for the insert.
    return detail::run("DELETE FROM NSC WHERE APLICACION = $1 AND PROCESO = $2 AND CONTROL = $3 AND GRUPO = $4",
                       row);
  }
  // The code keeps its blanks: "2 " differs from "2D".
  row.emplace_back(twoCharacters(code));
  return detail::run("INSERT INTO NSC (APLICACION, PROCESO, CONTROL, GRUPO, CODIGO) VALUES ($1, $2, $3, $4, $5) "
                     "ON CONFLICT (APLICACION, PROCESO, CONTROL, GRUPO) DO UPDATE SET CODIGO = excluded.CODIGO",
                     row);
}

}  // namespace velt1::nuv40
