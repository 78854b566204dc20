/*
 * Keeps request rows in step by sending SQL text through the shared WDUM manager. A routine that
 * queries first reads its result from that same manager, so no other WDUM statement may come
 * between the two. The first failed statement ends a routine, and its text travels back through
 * `failure` to the caller.
 */
#include "requests/vehicle_item_routines.h"

#include "frame/library.h"
#include "interfaces/drom.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/error_class.h"

namespace velt1::requests {
namespace {

bool send(std::string_view statement, std::string_view routine, std::string& failure) {
  db::TableManager& dummy = qb40::managers().WDUM;
  if (dummy.sql(statement) == Level::Benign) return true;
  // The error text and code are taken right after the failed statement, while WDUM still describes
  // it.
  failure = std::string(routine) + dummy.errorText() + " " + dummy.errorCode();
  return false;
}

std::string literal(std::string_view value) { return drom::FNSQLFMT(clip(value)); }

}  // namespace

bool recomputeRequestedTotal(std::string_view cnspaf, std::string_view routine, std::string& failure) {
  const std::string text = std::string(routine) + "ERROR UPDATE PAF.Q_T_PEDIDA ";
  const std::string key = literal(cnspaf);
  const std::string sum = "SELECT SUM(PAFD.Q_P_SOLICITA) FROM PAFD  WHERE  PAFD.CNSPAF  = " + key +
                          " AND (PAFD.ESTADO = " + literal("1") + " OR PAFD.ESTADO = " + literal("3") + ")";
  if (!send(sum, text, failure)) return false;
  double total = 0;
  // Items of 5 in state "1", 3 in state "3" and 2 in state "2" give 8. If no row can be read, the
  // total stays 0 and is written as such.
  if (qb40::managers().WDUM.next() == Level::Benign) total = qb40::wdumNumber(qb40::buffers().WDUM, 1);
  return send("UPDATE PAF SET Q_T_PEDIDA = " + numberText(total) + " WHERE PAF.CNSPAF = " + key, text, failure);
}

bool markPendingRequest(std::string_view cnspaf, std::string& failure) {
  constexpr std::string_view kText = "Error al Actualizar Tramite ";
  const std::string key = literal(cnspaf);
  const std::string pending =
      "SELECT PAFD.CNSPAF FROM PAFD  WHERE  PAFD.CNSPAF  = " + key + " AND PAFD.ESTADO = " + literal("2");
  if (!send(pending, kText, failure)) return false;
  if (qb40::managers().WDUM.next() != Level::Benign) return true;
  // The test on TRAMITE sits in the UPDATE itself, so a request in another state simply matches no
  // row.
  return send("UPDATE PAF SET TRAMITE = " + literal("4") + " WHERE PAF.CNSPAF = " + key +
                  " AND PAF.TRAMITE = " + literal("1"),
              kText, failure);
}

bool giveBackTakenItem(const qb40::PAFDRecord& deleted, std::string& failure) {
  // The database does the addition on the stored quantity: 3 pending plus 2 given back becomes 5.
  return send("UPDATE PAFD SET Q_P_SOLICITA = Q_P_SOLICITA + " + numberText(deleted.Q_P_SOLICITA) +
                  ", ESTADO = " + literal("2") + " WHERE PAFD.CNSPAF = " + literal(deleted.CNSPAFO.str()) +
                  " AND PAFD.ITEM_P = " + drom::FNSQLFMT(deleted.ITEM_PO.str()) +
                  " AND PAFD.ARTICULO = " + literal(deleted.ARTICULOO.str()),
              "ERROR UPDATE CANTIDAD ", failure);
}

void showRoutineFailure(const std::string& failure) {
  if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(failure);
}

}  // namespace velt1::requests
