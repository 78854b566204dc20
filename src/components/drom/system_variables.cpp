// System variables (VSV), per-subject variables (VGS definitions, VGSD
// values) and field labels.
//
// A missing variable is created with INSERT … ON CONFLICT DO NOTHING under
// the table's unique key and then read again, so two threads that meet the
// same missing variable both answer the one stored row and neither fails.
#include <vector>

#include "components/drom/stored_text.h"
#include "components/qb40/tables.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::drom {
namespace {

using db::Value;

// The error is dropped; callers see only the null pointer and answer with their default.
db::Connection* connection() {
  db::DbError error;
  return db::threadConnection(error);
}

std::optional<std::string> readVsv(db::Connection& conn, const std::string& variable) {
  const std::vector<Value> params{variable};
  return detail::firstText(conn, "SELECT VALOR FROM VSV WHERE IDVARIABLE = $1", params);
}

std::optional<std::string> readVgs(db::Connection& conn, const std::string& subject, const std::string& variable) {
  const std::vector<Value> params{subject, variable};
  return detail::firstText(conn, "SELECT DEFECTO FROM VGS WHERE TEMA = $1 AND IDVARIABLE = $2", params);
}

std::optional<std::string> readVgsd(db::Connection& conn, const std::string& subject, const std::string& variable,
                                    const std::string& key) {
  const std::vector<Value> params{subject, variable, key};
  return detail::firstText(conn, "SELECT VALOR FROM VGSD WHERE TEMA = $1 AND IDVARIABLE = $2 AND CLAVE = $3",
                           params);
}

}  // namespace

// Reads the variable, creates it with the caller's default if it is missing, and reads it again.
// Once a row exists its value wins: with "5" stored, a call whose default is "9" still answers
// "5". The unnamed arguments have no effect.
std::string LEERVSV(std::string_view variable, std::uint8_t, std::string_view description, std::string_view type,
                    std::string_view defaultValue, std::string_view, std::string_view) {
  const db::TableDef& table = qb40::tableOf<qb40::VSVRecord>();
  const std::string name = detail::fitColumn(table, "IDVARIABLE", clip(variable));
  // Cut before any use, so the answer without a connection is the same text that would be stored.
  const std::string fallback = detail::fitColumn(table, "VALOR", defaultValue);
  db::Connection* conn = connection();
  if (conn == nullptr || name.empty()) return fallback;
  // A stored empty text is still a value and is answered as such; only a missing row or a failed
  // read goes on to the insert.
  if (auto value = readVsv(*conn, name)) return *value;

  const std::vector<Value> row{name, detail::fitColumn(table, "DESCRIPCION", description),
                               detail::fitColumn(table, "TIPO", clip(type)), fallback};
  conn->execute("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT DO NOTHING",
                row);
  // The insert's outcome is not examined: if it stored nothing and no other thread did, this read
  // finds no row and the fallback is answered.
  return readVsv(*conn, name).value_or(fallback);
}

// Works on two levels: the value under subject, variable and key, and the definition that supplies
// the default for keys not yet stored. A missing definition is created before the value, because
// the value's initial text is taken from it.
std::string LEERVGSD(std::string_view subject, std::string_view variable, std::string_view key,
                     std::string_view description, std::string_view type, std::string_view defaultValue,
                     std::uint8_t) {
  const db::TableDef& definitions = qb40::tableOf<qb40::VGSRecord>();
  const db::TableDef& values = qb40::tableOf<qb40::VGSDRecord>();
  const std::string tema = detail::fitColumn(definitions, "TEMA", clip(subject));
  const std::string name = detail::fitColumn(definitions, "IDVARIABLE", clip(variable));
  const std::string clave = detail::fitColumn(values, "CLAVE", clip(key));
  const std::string argumentDefault = detail::fitColumn(definitions, "DEFECTO", defaultValue);
  db::Connection* conn = connection();
  // Only an empty variable name stops here; an empty subject or key is looked up and stored like
  // any other.
  if (conn == nullptr || name.empty()) return argumentDefault;
  if (auto value = readVgsd(*conn, tema, name, clave)) return *value;

  // The definition's default rules once it exists: an administrator may have
  // changed it since the first caller created it.
  std::optional<std::string> stored = readVgs(*conn, tema, name);
  if (!stored) {
    const std::vector<Value> definition{tema, name, detail::fitColumn(definitions, "DESCRIPCION", description),
                                        detail::fitColumn(definitions, "TIPO", clip(type)), argumentDefault};
    conn->execute("INSERT INTO VGS (TEMA, IDVARIABLE, DESCRIPCION, TIPO, DEFECTO) VALUES ($1, $2, $3, $4, $5) "
                  "ON CONFLICT DO NOTHING",
                  definition);
    // Read again instead of using the argument, since another thread may have created the
    // definition first with a different default.
    stored = readVgs(*conn, tema, name);
  }
  // With "S" in the definition and "N" passed by the caller, the new row gets "S". The text is cut
  // again because it now goes into the VALOR column of VGSD, which has its own declared width.
  const std::string initial = detail::fitColumn(values, "VALOR", stored.value_or(argumentDefault));
  const std::vector<Value> row{tema, name, clave, initial};
  conn->execute("INSERT INTO VGSD (TEMA, IDVARIABLE, CLAVE, VALOR) VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                row);
  // Another thread's row for the same key may have come first, so the stored value is answered and
  // `initial` serves only when none can be read.
  return readVgsd(*conn, tema, name, clave).value_or(initial);
}

// Labels are looked up in VSV like variables, but a missing one is not created: the answer is then
// empty, as it is without a connection.
std::string VERTGE(std::string_view label) {
  const std::string name = clip(label);
  db::Connection* conn = connection();
  if (conn == nullptr || name.empty()) return {};
  return clip(readVsv(*conn, name).value_or(std::string{}));
}

}  // namespace velt1::drom
