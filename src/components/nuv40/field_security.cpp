// Field-level security: the switches per table (NSL) and the rules per
// field and group (NSF).
#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40.h"
#include "platform/core/text.h"

namespace velt1::nuv40 {
namespace {

using db::Value;

// Reads and writes field security in two tables: NSL holds three one-character switches per table,
// NSF one rule text per table, control and group. The readers answer text laid out by position,
// and with no connection or no matching row they give an empty or blank text, not an error. The
// setters fit their keys to the columns with the same call as the readers, so a stored row is
// found again under the same arguments, and each does its work in one statement.
constexpr std::size_t kRuleWidth = 25;
// The switches stand after the table code, padded to 18 characters.
constexpr std::size_t kSwitchesAt = 18;

// Widths count code points, not bytes, so an accented letter takes one place and the result may
// hold more bytes than `width`.
std::string blankFilled(std::string_view text, std::size_t width) {
  std::string result = cutCodePoints(text, width);
  for (std::size_t n = codePointCount(result); n < width; ++n) result += ' ';
  return result;
}

// An unset switch, '\0', is stored as a blank.
std::string oneCharacter(char c) { return std::string(1, c == '\0' ? ' ' : c); }

}  // namespace

// Answers 21 characters or nothing: for "CLI", the name, 15 blanks, then the three switches at 18,
// 19 and 20. The order of the SELECT's columns fixes those positions.
std::string LEERSFL(std::string_view table, std::uint8_t) {
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return {};
  const db::TableDef& def = qb40::tableOf<qb40::NSLRecord>();
  const std::vector<Value> key{detail::fitColumn(def, "ARCHIVO", table)};
  std::string answer;
  detail::firstRow(*conn, "SELECT SEGCAMPOS, SEGGRUPO, CERRADO FROM NSL WHERE ARCHIVO = $1", key,
                   [&answer, table](const db::Rows& rows) {
                     answer = blankFilled(table, kSwitchesAt);
                     for (int i = 0; i < 3; ++i) answer += blankFilled(rows.text(i), 1);
                   });
  return answer;
}

// Unlike LEERSFL, a missing rule comes back as 25 blanks, so the length is the same either way.
std::string LEERSFC(std::string_view table, std::string_view control, std::string_view group, std::uint8_t) {
  const std::string none(kRuleWidth, ' ');
  db::Connection* conn = detail::connection();
  if (conn == nullptr) return none;
  const db::TableDef& def = qb40::tableOf<qb40::NSFRecord>();
  const std::vector<Value> key{detail::fitColumn(def, "ARCHIVO", table), detail::fitColumn(def, "CONTROL", control),
                               detail::fitColumn(def, "GRUPO", group)};
  std::string rule = none;
  detail::firstRow(*conn, "SELECT REGLA FROM NSF WHERE ARCHIVO = $1 AND CONTROL = $2 AND GRUPO = $3", key,
                   [&rule](const db::Rows& rows) { rule = blankFilled(rows.text(0), kRuleWidth); });
  return rule;
}

db::DbError setFieldSwitches(std::string_view table, const FieldSwitches& switches) {
  const db::TableDef& def = qb40::tableOf<qb40::NSLRecord>();
  const std::vector<Value> row{detail::fitColumn(def, "ARCHIVO", table), oneCharacter(switches.fields),
                               oneCharacter(switches.byGroup), oneCharacter(switches.closed)};
  return detail::run("INSERT INTO NSL (ARCHIVO, SEGCAMPOS, SEGGRUPO, CERRADO) VALUES ($1, $2, $3, $4) "
                     "ON CONFLICT (ARCHIVO) DO UPDATE SET SEGCAMPOS = excluded.SEGCAMPOS, "
                     "SEGGRUPO = excluded.SEGGRUPO, CERRADO = excluded.CERRADO",
                     row);
}

db::DbError setFieldRule(std::string_view table, std::string_view control, std::string_view group,
                         std::string_view rule) {
  const db::TableDef& def = qb40::tableOf<qb40::NSFRecord>();
  std::vector<Value> row{detail::fitColumn(def, "ARCHIVO", table), detail::fitColumn(def, "CONTROL", control),
                         detail::fitColumn(def, "GRUPO", group)};
  // A blank rule means no rule, so the row is deleted. This must come before the rule is appended:
  // the DELETE binds just the three key values, the INSERT all four.
  if (clip(rule).empty()) {
    return detail::run("DELETE FROM NSF WHERE ARCHIVO = $1 AND CONTROL = $2 AND GRUPO = $3", row);
  }
  row.emplace_back(blankFilled(rule, kRuleWidth));
  return detail::run("INSERT INTO NSF (ARCHIVO, CONTROL, GRUPO, REGLA) VALUES ($1, $2, $3, $4) "
                     "ON CONFLICT (ARCHIVO, CONTROL, GRUPO) DO UPDATE SET REGLA = excluded.REGLA",
                     row);
}

}  // namespace velt1::nuv40
