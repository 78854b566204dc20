// Consecutive numbers of a series (GCSS).
//
// The number is taken by one UPDATE … RETURNING: the row stays locked by the
// taking transaction until it ends, so two users never get the same number
// (PostgreSQL's row lock; SQLite's write lock, held from BEGIN IMMEDIATE).
// Outside a transaction the number is taken in a short one of its own;
// inside the caller's it belongs to that transaction, and a rollback gives
// it back.
#include <chrono>
#include <vector>

#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::drom {
namespace {

constexpr std::chrono::milliseconds kTakeTimeout{5000};

// The number taken, or empty when the series has no row, is at its limit
// (LIMITE above 0) or the statement failed.
std::string takeNumber(db::Connection& conn, const std::string& company, const std::string& series) {
  const std::vector<db::Value> params{company, series};
  auto rows = conn.query(
      "UPDATE GCSS SET CONSECUTIVO = CONSECUTIVO + 1 "
      "WHERE COMPANIA = $1 AND PREFIJO = $2 AND (LIMITE <= 0 OR CONSECUTIVO < LIMITE) "
      "RETURNING CONSECUTIVO",
      params);
  if (!rows->next()) return {};
  return std::to_string(rows->integer(0));
}

}  // namespace

std::string OGENGCSS(std::string_view series, std::string_view, std::string_view) {
  const std::string prefix = clip(series);
  if (prefix.empty()) return {};
  const std::string company = clip(GLO::CIAUSR.get().str());
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return {};
  if (conn->transactionDepth() > 0) return takeNumber(*conn, company, prefix);

  if (!conn->begin({}, kTakeTimeout).ok()) return {};
  const std::string number = takeNumber(*conn, company, prefix);
  if (number.empty()) {
    conn->rollback();
    return {};
  }
  // A number whose commit failed was never given.
  return conn->commit().ok() ? number : std::string{};
}

}  // namespace velt1::drom
