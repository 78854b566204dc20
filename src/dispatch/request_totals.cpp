/*
 * Recomputes a request's totals and state from its items. writeRequestTotals runs the sum and then
 * the update through the WDUM manager and leaves the commit to its caller, so it can join a larger
 * transaction. RecalcularTotalesSolicitud wraps it in a transaction of its own and shows whatever
 * failed.
 */
#include "dispatch/request_totals.h"

#include <fmt/format.h>

#include <chrono>

#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {
namespace {

// A number in a statement: a decimal point, no grouping.
std::string plain(double value) { return fmt::format("{}", value); }

std::optional<FailedStatement> run(const std::string& statement) {
  db::TableManager& dummy = qb40::managers().WDUM;
  if (dummy.sql(statement) == Level::Benign) return std::nullopt;
  // The statement travels with the error, so the caller can roll back first and show both
  // afterwards.
  return FailedStatement{dummy.fileError(), statement};
}

}  // namespace

std::optional<FailedStatement> writeRequestTotals(std::string_view cnspaf) {
  const std::string key = drom::FNSQLFMT(clip(cnspaf));
  const std::string sum = " SELECT SUM(Q_P_SOLICITA),SUM(Q_P_APROB_T) FROM PAFD WHERE  PAFD.CNSPAF = " + key;
  if (auto failed = run(sum)) return failed;
  double requested = 0, delivered = 0;
  db::TableManager& dummy = qb40::managers().WDUM;
  if (dummy.next() == Level::Benign) {
    requested = qb40::wdumNumber(qb40::buffers().WDUM, 1);
    delivered = qb40::wdumNumber(qb40::buffers().WDUM, 2);
  }
  // The sum's result is closed before the update goes through the same manager.
  dummy.endSql();
  // 8 delivered of 10 gives "1"; 10 or 12 of 10 gives "2". When no row was read both sums are 0,
  // which also gives "2".
  const std::string state = requested <= delivered ? "2" : "1";
  return run(" UPDATE PAF SET  Q_T_PEDIDA = " + plain(requested) + "," + " Q_T_APROBADA = " + plain(delivered) +
             "," + " TRAMITE = " + drom::FNSQLFMT(state) + " WHERE " + " PAF.CNSPAF = " + key);
}

void showFailedStatement(const FailedStatement& failed) {
  ui::copyToClipboard(clip(failed.statement));
  ui::message(failed.fileError + " " + failed.statement);
}

bool RecalcularTotalesSolicitud(std::string_view cnspaf) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) {
    showFailedStatement({error.text, {}});
    return false;
  }
  db::Transaction work(*conn, {"PAF", "PAFD"}, std::chrono::seconds(1));
  if (!work.active()) {
    showFailedStatement({work.status().text, {}});
    return false;
  }
  std::optional<FailedStatement> failed = writeRequestTotals(cnspaf);
  if (!failed) {
    const db::DbError committed = work.commit();
    if (committed.ok()) return true;
    failed = FailedStatement{committed.text, {}};
  } else {
    // Undone before the message below is shown, so the transaction is not left open while the
    // person reads it.
    work.rollback();
  }
  showFailedStatement(*failed);
  return false;
}

}  // namespace velt1::dispatch
