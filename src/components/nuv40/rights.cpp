// The rights check and the keeping of rights rows (NUD).
#include <optional>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {
namespace {

using db::Value;
using detail::Lookup;

// The TIPO part of a row's key. Reading, granting and revoking all take it from here, so they meet
// the same rows.
const char* holderCode(Holder holder) { return holder == Holder::User ? "U" : "G"; }

std::uint8_t rightsByte(const db::Rows& rows, int column) { return rows.integer(column) != 0 ? 1 : 0; }

// Writes to rights only when a row is found; on Missing or Failed they stay as the caller had
// them.
Lookup readRights(db::Connection& conn, Holder holder, const std::string& name, const std::string& procedure,
                  Rights& rights) {
  const std::vector<Value> params{std::string(holderCode(holder)), name, procedure};
  return detail::firstRow(conn,
                          "SELECT A_ADI, A_MOD, A_BOR, A_VERONLY FROM NUD "
                          "WHERE TIPO = $1 AND SUJETO = $2 AND PROCESO = $3",
                          params, [&rights](const db::Rows& rows) {
                            rights = {rightsByte(rows, 0), rightsByte(rows, 1), rightsByte(rows, 2),
                                      rightsByte(rows, 3)};
                          });
}

// The rights found in lookup order; nullopt when refused (none, or a read
// failed before a row was found).
std::optional<Rights> lookUpRights(std::string_view userName, std::string_view procedureName) {
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return std::nullopt;
  const db::TableDef& users = qb40::tableOf<qb40::NUSRecord>();
  const std::string user = detail::fitColumn(users, "USUARIO", userName);
  const std::string procedure = detail::fitColumn(qb40::tableOf<qb40::NUDRecord>(), "PROCESO", procedureName);
  // A blank user is refused before any query is run.
  if (user.empty()) return std::nullopt;

  std::string group;
  bool active = false;
  const std::vector<Value> key{user};
  const Lookup found = detail::firstRow(*conn, "SELECT GRUPO, ACTIVO FROM NUS WHERE USUARIO = $1", key,
                                        [&](const db::Rows& rows) {
                                          group = clip(rows.text(0));
                                          active = rows.integer(1) != 0;
                                        });
  // An unknown user, a failed read and an inactive user all end here, before any rights row is
  // looked at.
  if (found != Lookup::Found || !active) return std::nullopt;

  std::vector<std::pair<Holder, std::string>> holders{{Holder::User, user}};
  // A user without a group has only its own rows to go by; rows with a blank subject are not
  // consulted.
  if (!group.empty()) holders.emplace_back(Holder::Group, group);
  for (const auto& [holder, name] : holders) {
    for (const std::string& target : {procedure, std::string("*")}) {
      Rights rights;
      const Lookup result = readRights(*conn, holder, name, target, rights);
      if (result == Lookup::Found) return rights;
      // Going on after a failed read could answer with a broader row in place of the nearer one
      // that could not be read, so the search ends as a refusal.
      if (result == Lookup::Failed) return std::nullopt;
    }
  }
  return std::nullopt;
}

void publish(const Rights& rights) {
  NUV::A_ADI.set(rights.A_ADI);
  NUV::A_MOD.set(rights.A_MOD);
  NUV::A_BOR.set(rights.A_BOR);
  NUV::A_VERONLY.set(rights.A_VERONLY);
}

}  // namespace

// allowed is 1 as soon as a row is found, even one whose flags are all 0. The middle parameter is
// not used.
Verification O_VERIFI(std::string_view user, std::string_view, std::string_view procedure) {
  Verification answer;
  if (std::optional<Rights> rights = lookUpRights(user, procedure)) {
    answer.allowed = 1;
    answer.rights = *rights;
  }
  // Published on refusal too, with the rights of a fresh answer, so the globals do not keep what
  // an earlier check left there.
  publish(answer.rights);
  return answer;
}

db::DbError grantRights(Holder holder, std::string_view name, std::string_view procedure, const Rights& rights) {
  const db::TableDef& table = qb40::tableOf<qb40::NUDRecord>();
  // Any non-zero byte is stored as 1, the same reduction rightsByte makes when reading.
  const auto flag = [](std::uint8_t byte) { return Value{std::int64_t{byte != 0 ? 1 : 0}}; };
  const std::vector<Value> row{std::string(holderCode(holder)), detail::fitColumn(table, "SUJETO", name),
                               detail::fitColumn(table, "PROCESO", procedure), flag(rights.A_ADI),
                               flag(rights.A_MOD), flag(rights.A_BOR), flag(rights.A_VERONLY)};
  // Granting again replaces all four flags of the row: a flag that is 0 in the new rights is
  // switched off, not kept from before. One statement does both cases, so no read is needed first.
  return detail::run(
      "INSERT INTO NUD (TIPO, SUJETO, PROCESO, A_ADI, A_MOD, A_BOR, A_VERONLY) VALUES ($1, $2, $3, $4, $5, $6, $7) "
      "ON CONFLICT (TIPO, SUJETO, PROCESO) DO UPDATE SET A_ADI = excluded.A_ADI, A_MOD = excluded.A_MOD, "
      "A_BOR = excluded.A_BOR, A_VERONLY = excluded.A_VERONLY",
      row);
}

db::DbError revokeRights(Holder holder, std::string_view name, std::string_view procedure) {
  const db::TableDef& table = qb40::tableOf<qb40::NUDRecord>();
  // Cut the way grantRights cuts them, so the same names lead to the same row.
  const std::vector<Value> key{std::string(holderCode(holder)), detail::fitColumn(table, "SUJETO", name),
                               detail::fitColumn(table, "PROCESO", procedure)};
  // Only the row with exactly this key goes. After revoking P1, a "*" row of the same holder, or a
  // row of the user's group, can still give rights for P1.
  return detail::run("DELETE FROM NUD WHERE TIPO = $1 AND SUJETO = $2 AND PROCESO = $3", key);
}

}  // namespace velt1::nuv40
