/*
 * Loads the settings of a posting run and records the run's failures. readSettings asks for its
 * variables in one query, and those without a row are read one by one through the frame. The trace
 * switch it fills decides whether trace logs, so a trace made before it goes by whatever the
 * settings started with.
 */
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "components/drom/stored_text.h"
#include "components/qb40/tables.h"
#include "dispatch/posting_run.h"
#include "frame/activity_log.h"
#include "frame/sql_conventions.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::dispatch {
namespace {

// The name LEERVSV looks a variable up by.
std::string storedName(std::string_view variable) {
  // Used for the query's parameters and for the later map lookups alike, so both sides are clipped
  // and fitted to the column in the same way.
  return drom::detail::fitColumn(qb40::tableOf<qb40::VSVRecord>(), "IDVARIABLE", clip(variable));
}

// The stored values of the run's variables by name, read in one short read.
// Only outside a transaction, where a failed read spoils nothing; a variable
// not among them (or every one, when the read failed) is read by LEERVSV,
// which also creates it when it is missing.
class StoredVariables {
 public:
  explicit StoredVariables(const std::vector<std::string_view>& variables) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr || conn->transactionDepth() > 0) return;
    std::vector<db::Value> names;
    std::string sql = "SELECT IDVARIABLE, VALOR FROM VSV WHERE IDVARIABLE IN (";
    for (std::string_view variable : variables) {
      // names.size() still counts only the earlier names here, so the first variable becomes "$1",
      // the second ", $2", and the six of readSettings give $1 to $6.
      sql += (names.empty() ? "$" : ", $") + std::to_string(names.size() + 1);
      names.emplace_back(storedName(variable));
    }
    auto rows = conn->read(sql + ")", names);
    while (rows->next()) values_.emplace(rows->text(0), rows->text(1));
    // A read can fail after some rows have arrived; dropping those as well keeps the settings from
    // being half batch, half fallback.
    if (!rows->error().ok()) values_.clear();
  }

  // As frame::numericVariable and frame::textVariable answer.
  double numeric(std::string_view variable, std::string_view description, std::string_view defaultValue) const {
    const auto found = values_.find(storedName(variable));
    if (found == values_.end()) return frame::numericVariable(variable, description, defaultValue);
    const std::string number = trim(found->second);
    double value = 0;
    const auto [end, failed] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole trimmed text must be a number: "12" gives 12, while "12x", "1,5" and an empty
    // value give 0.
    return failed == std::errc{} && end == number.data() + number.size() ? value : 0.0;
  }
  std::string text(std::string_view variable, std::string_view description, std::string_view defaultValue) const {
    const auto found = values_.find(storedName(variable));
    // Unlike numeric, this hands the stored text back as read, without trimming.
    return found == values_.end() ? frame::textVariable(variable, description, defaultValue) : found->second;
  }

 private:
  std::unordered_map<std::string, std::string> values_;
};

}  // namespace

void trace(const PostingRun& run, std::string_view text) {
  if (run.settings.trace != 0) frame::addLogLine(text);
}

void fail(PostingRun& run, std::string_view logLine) {
  run.failed = true;
  frame::addLogLine(logLine);
}

void failQuietly(PostingRun& run, const db::DbError& error) {
  run.failed = true;
  // Nothing is logged here; a busy database is marked apart from other failures, on top of failed.
  if (error.status == db::Status::Busy) run.busy = true;
}

std::string numberOf(double value) { return numberText(value); }

double hundredths(double value) { return std::round(value * 100) / 100; }

void readSettings(PostingRun& run) {
  constexpr std::string_view kTrace = "Velt1:WinPAFDev";
  constexpr std::string_view kThirdParty = "mvt:tipoIdtercero";
  // Dispatches and returns keep their transaction codes in different variables, so the names are
  // settled before the batch read. Each name must be in that list, or its lookup costs a read of
  // its own.
  const std::string_view exitVariable = run.dispatch() ? "mvt:transSALIDA_S" : "MVT:TransSALIDA_D";
  const std::string_view entryVariable = run.dispatch() ? "mvt:transTRASLADO_S" : "MVT:TransTRASLADO_D";
  constexpr std::string_view kClassifiers = "MVTR:Ind_Indices";
  constexpr std::string_view kStock = "PAF:Ver_Exist";
  const StoredVariables stored({kTrace, kThirdParty, exitVariable, entryVariable, kClassifiers, kStock});
  PostingSettings& s = run.settings;
  s.trace = stored.numeric(kTrace, "Devoluciones de PAF por devoluciones ", "0");
  s.thirdPartyMode = stored.text(kThirdParty, "Tipo de tercero para Contabilizar blanco, N nit ", "");
  if (run.dispatch()) {
    s.exitTrans = stored.text(exitVariable, "Transaccion de Despachos Salida ", "TS");
    s.entryTrans = stored.text(entryVariable, "Transaccion de Despachos Entrada ", "TR");
  } else {
    s.exitTrans = stored.text(exitVariable, "Transaccion de Devolución Salida ", "TSD");
    s.entryTrans = stored.text(entryVariable, "Transaccion de Devolución Entrada ", "TRD");
  }
  s.classifierSwitch = stored.numeric(kClassifiers, "Traslados y Salidas con Clasificadores", "0");
  const double stock = stored.numeric(kStock, "Ver Existencias 3-Total del Periodo", "0");
  // The range is tested before the cast because converting a double that does not fit std::uint8_t
  // is undefined. So 3.7 becomes 3, while -1 and 256 become 0.
  s.stockMode = stock > 0 && stock < 256 ? static_cast<std::uint8_t>(stock) : 0;
}

}  // namespace velt1::dispatch
