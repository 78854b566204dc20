/*
 * Deletes undelivered requests with their items. Both purges hand their body to inTransaction, and
 * run executes each statement, rolling back and showing the error when one fails. The bodies work
 * through the shared PAF and PAFD managers, whose buffers change with each fetch, so keys are
 * copied out before further statements run. A purge answers Done only after its commit succeeded.
 */
#include "dispatch/request_purge.h"

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "frame/library.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {
namespace {

constexpr std::string_view kBusy = "El proceso esta siendo usado, espere un momento y vuelva a generar";
constexpr std::string_view kBusyCaption = "No puede realizar el proceso";

std::string literal(const std::string& value) { return drom::FNSQLFMT(clip(value)); }

std::string dateLiteral(Date date) {
  const YearMonthDay d = splitDate(date);
  // Fixed width with zeros: day 5 of month 3 ends in "0305".
  return drom::FNSQLFMT(fmt::format("{:04}{:02}{:02}", d.year, d.month, d.day));
}

// The stop of a failed statement, shown once the purge has been rolled
// back and its locks freed.
void stopWith(db::Transaction& work, const db::TableManager& table) {
  work.rollback();
  const std::string text = table.errorText() + "  " + table.fileError();
  if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(text);
}

// Runs one statement of the purge; a failure rolls the purge back and stops.
bool run(db::Transaction& work, db::TableManager& table, const std::string& statement) {
  if (table.sql(statement) == Level::Benign) return true;
  stopWith(work, table);
  return false;
}

// The items first, then the header: the request goes whole.
bool deleteRequest(db::Transaction& work, const std::string& key) {
  db::TableManager& requests = qb40::managers().PAF;
  // Both callers have already ruled out requests with a quantity above 0; the item delete repeats
  // the test. The && keeps the header when deleting its items failed.
  return run(work, requests,
             "DELETE FROM PAFD WHERE  PAFD.CNSPAF = " + literal(key) + " AND " + " PAFD.Q_P_APROB_T <= 0 " +
                 " AND " + " PAFD.Q_P_APROB_P <= 0 ") &&
         run(work, requests, "DELETE FROM PAF WHERE PAF.CNSPAF = " + literal(key));
}

// An item delivered or still to deliver keeps its request.
constexpr std::string_view kItemInFlight = "(PAFD.Q_P_APROB_T > 0 OR PAFD.Q_P_APROB_P > 0)";

PurgeOutcome commit(db::Transaction& work) {
  if (const db::DbError committed = work.commit(); !committed.ok()) {
    if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(committed.text + "  " + committed.fileError);
    return PurgeOutcome::Failed;
  }
  return PurgeOutcome::Done;
}

// Runs `purge` inside one transaction over both tables, begun with a
// one-second wait for them.
template <class Purge>
PurgeOutcome inTransaction(Purge&& purge) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) {
    if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(error.text + "  " + error.fileError);
    return PurgeOutcome::Failed;
  }
  // The quantity checks and the deletes that rely on them share this one transaction and its table
  // locks, so a new purge step belongs inside the body passed in.
  db::Transaction work(*conn, {"PAF", "PAFD"}, std::chrono::seconds(1), db::Lock::WholeTables);
  if (!work.active()) {
    // Busy gets its own outcome and a message asking to try again; any other failure to begin
    // shows the database's error.
    if (work.status().status == db::Status::Busy) {
      ui::message(kBusy, kBusyCaption, ui::Icon::Exclamation);
      return PurgeOutcome::Busy;
    }
    if (ui::ErrorClass* errors = frame::GlobalErrors()) {
      errors->Stop(work.status().text + "  " + work.status().fileError);
    }
    return PurgeOutcome::Failed;
  }
  // The body must end the transaction itself: its failure paths roll back before they show a
  // message, and its success path goes through commit.
  return purge(work);
}

}  // namespace

bool fetchRequestByNumber(std::string_view number) {
  qb40::Managers& access = qb40::managers();
  qb40::PAFRecord& request = qb40::buffers().PAF;
  const std::string company = clip(GLO::CIAUSR.get().str());
  // Cleared first, so that no field of a request read earlier stays beside the new key.
  request = qb40::PAFRecord{};
  request.COMPANIA = company;
  request.BODEGA = GLO::BODEGA.get().str();
  request.PEDIDO = clip(number);
  if (access.PAF.tryFetch("PAFLLAVE") == Level::Benign) return true;
  // The number was not found in the current warehouse, so the warehouse is dropped from the
  // search. The order makes the choice repeatable: with the number in warehouses "02" and "05",
  // "02" is taken.
  if (access.PAF.sql("SELECT * FROM PAF WHERE PAF.COMPANIA = " + drom::FNSQLFMT(company) +
                     " AND PAF.PEDIDO = " + drom::FNSQLFMT(clip(number)) + " ORDER BY PAF.BODEGA") ==
          Level::Benign &&
      access.PAF.next() == Level::Benign) {
    return true;
  }
  // The failed lookups may have left something in the buffer, so it is cleared again; the
  // warehouse stays blank this time.
  request = qb40::PAFRecord{};
  request.COMPANIA = company;
  request.PEDIDO = clip(number);
  return false;
}

PurgeOutcome purgeGeneral(Date first, Date last) {
  return inTransaction([first, last](db::Transaction& work) {
    db::TableManager& requests = qb40::managers().PAF;
    const qb40::PAFRecord& request = qb40::buffers().PAF;
    // The header total alone does not decide: a request with a total of 0 but one item with 3
    // still to deliver is left out by NOT EXISTS.
    const std::string select = "Select * from PAF WHERE  PAF.COMPANIA = " + literal(GLO::CIAUSR.get().str()) +
                               " AND " + " PAF.BODEGA = " + literal(GLO::BODEGA.get().str()) + " AND " +
                               " PAF.Q_T_APROBADA <= 0 " + " AND PAF.F_PEDIDO >= " + dateLiteral(first) +
                               " AND PAF.F_PEDIDO <= " + dateLiteral(last) +
                               " AND NOT EXISTS (SELECT 1 FROM PAFD WHERE PAFD.CNSPAF = PAF.CNSPAF AND " +
                               std::string(kItemInFlight) + ")" + " ORDER BY PAF.F_PEDIDO ";
    if (!run(work, requests, select)) return PurgeOutcome::Failed;
    // Every key is read before the first delete.
    std::vector<std::string> keys;
    // deleteRequest runs its statements through the same PAF manager, so deleting inside this loop
    // would replace the result still being read.
    Level read;
    while ((read = requests.next()) == Level::Benign) {
      if (request.F_PEDIDO >= first && request.F_PEDIDO <= last) keys.push_back(request.CNSPAF.str());
    }
    // The loop ends on any level but Benign; only Fatal means a failed read, the rest is the end
    // of the rows.
    if (read == Level::Fatal) {
      stopWith(work, requests);
      return PurgeOutcome::Failed;
    }
    for (const std::string& key : keys) {
      // The failed statement has already rolled everything back, so requests deleted earlier in
      // this loop are kept as well. With no keys the loop is skipped and the empty purge commits
      // as Done.
      if (!deleteRequest(work, key)) return PurgeOutcome::Failed;
    }
    return commit(work);
  });
}

PurgeOutcome purgeParticular(std::string_view number) {
  return inTransaction([number](db::Transaction& work) {
    // The lookup falls back to other warehouses, so the request purged here need not belong to the
    // current one.
    if (!fetchRequestByNumber(number)) {
      // Rolled back before the message, so the tables are not held while the person reads it.
      work.rollback();
      ui::message("Solicitud no encontrada", "revise", ui::Icon::Exclamation);
      return PurgeOutcome::NotFound;
    }
    const std::string key = qb40::buffers().PAF.CNSPAF.str();
    db::TableManager& items = qb40::managers().PAFD;
    const bool delivered = qb40::buffers().PAF.Q_T_APROBADA > 0;
    if (!run(work, items, "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + literal(key) + " AND " +
                              std::string(kItemInFlight))) {
      return PurgeOutcome::Failed;
    }
    // One row is enough: Benign means that some item has a quantity delivered or still to deliver.
    const Level read = items.next();
    if (read == Level::Fatal) {
      stopWith(work, items);
      return PurgeOutcome::Failed;
    }
    // The header total is tested on its own, so a total above 0 refuses the purge even when no
    // item shows a quantity.
    if (delivered || read == Level::Benign) {
      work.rollback();
      ui::message("La Solicitud tiene cantidades entregadas o por entregar, no se puede depurar", "revise",
                  ui::Icon::Exclamation);
      return PurgeOutcome::Refused;
    }
    if (!deleteRequest(work, key)) return PurgeOutcome::Failed;
    return commit(work);
  });
}

}  // namespace velt1::dispatch
