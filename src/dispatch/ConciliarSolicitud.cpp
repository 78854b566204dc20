/*
 * Closes a partly delivered request by lowering what its items ask for to what they received.
 * AskConciliarSolicitud gets the person's consent, tests the pending balance, and then dumps the
 * request to the log, updates items and totals in one transaction, and dumps it again. The dumps
 * read rows into the same thread buffers the caller is using, so both records are copied at the
 * start and put back at the end. The log is reset before the first dump and shown last, whatever
 * the outcome after consent.
 */
#include "dispatch/ConciliarSolicitud.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "components/qb40/log_table.h"
#include "dispatch/request_totals.h"
#include "frame/activity_log.h"
#include "frame/document_launcher.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/message.h"

namespace velt1::dispatch {
namespace {

constexpr std::string_view kCaption = "Conciliar";

// A quantity as signed 21.2 with its blanks moved to the end, then clipped.
std::string quantity(double value) { return trim(format(value, "@n-21.2")); }

std::string labelled(std::string_view label, std::string_view value) {
  // Values line up in one column: "CANT. SOLICITADA" has 16 characters, so 7 blanks follow it
  // before the value.
  return padTo(label, 23) + clip(value);
}

// The request and its items as they stand, into the log.
void VolcarSolicitudLog(const std::string& key) {
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  const std::string request = "SELECT * FROM PAF WHERE PAF.CNSPAF = " + drom::FNSQLFMT(key);
  // A failed read of the request is shown but does not end the dump, and the items are still
  // tried. A failed read of the items does end it.
  if (access.PAF.sql(request) != Level::Benign) {
    showFailedStatement({access.PAF.fileError(), request});
  } else {
    // Each next() loads a row into the shared PAF buffer, overwriting the caller's record; the
    // loop below does the same to PAFD.
    while (access.PAF.next() == Level::Benign) {
      const qb40::PAFRecord& r = b.PAF;
      // A day number of 0 means no date and is logged as blank instead of being formatted.
      const std::string date = r.F_PEDIDO == 0 ? std::string() : format(static_cast<double>(r.F_PEDIDO), "@d6.");
      frame::addLogLine(labelled("SOLICITUD NRO.", r.PEDIDO.str()));
      frame::addLogLine(labelled("NRO NAVEGACION", r.IDNAVEGACION.str()));
      frame::addLogLine(labelled("FECHA", date));
      frame::addLogLine(labelled("SOLICITADO POR", clip(r.COD_PIDIO.str()) + " " + clip(r.NOM_PIDIO.str())));
      frame::addLogLine(labelled("ENTREGADO A", clip(r.COD_ENTREGA.str()) + " " + clip(r.NOM_ENTREGA.str())));
      frame::addLogLine("");
      frame::addLogLine("ITEMS");
    }
  }
  const std::string items = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(key);
  if (access.PAFD.sql(items) != Level::Benign) {
    showFailedStatement({access.PAFD.fileError(), items});
    return;
  }
  while (access.PAFD.next() == Level::Benign) {
    const qb40::PAFDRecord& item = b.PAFD;
    frame::addLogLine(labelled("ARTICULO", item.ARTICULO.str()));
    frame::addLogLine(labelled("CANT. SOLICITADA", quantity(item.Q_P_SOLICITA)));
    frame::addLogLine(labelled("CANT. APROBADA", quantity(item.Q_P_APROB_T)));
    // The balance is worked out here, not read from a column: 10 asked and 4 approved log 6. After
    // a successful reconciliation the same item logs 4 - 4 = 0.
    frame::addLogLine(labelled("SALDO", quantity(item.Q_P_SOLICITA - item.Q_P_APROB_T)));
  }
}

// The items and the totals in one transaction: both change or neither.
std::optional<FailedStatement> reconcileItems(const std::string& key) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return FailedStatement{error.text, {}};
  db::Transaction work(*conn, {"PAF", "PAFD"}, std::chrono::seconds(1));
  // A transaction that did not start is reported with an empty statement, since no SQL of this
  // function has run yet.
  if (!work.active()) return FailedStatement{work.status().text, {}};
  db::TableManager& dummy = qb40::managers().WDUM;
  // An item that asked for 10 and received 4 now asks for 4. This must run before
  // writeRequestTotals, which would otherwise work from the old quantities.
  const std::string update =
      " UPDATE PAFD SET  Q_P_SOLICITA = Q_P_APROB_T WHERE  PAFD.CNSPAF = " + drom::FNSQLFMT(key);
  if (dummy.sql(update) != Level::Benign) return FailedStatement{dummy.fileError(), update};
  // Returning here skips the commit, so the item update above does not stay without its totals.
  if (auto failed = writeRequestTotals(key)) return failed;
  const db::DbError committed = work.commit();
  if (!committed.ok()) return FailedStatement{committed.text, {}};
  return std::nullopt;
}

// MostrarLogConciliacion: a log that holds something is opened for the
// person; an empty one is emptied again.
void MostrarLogConciliacion() {
  report::TextFile& log = qb40::RRU();
  const std::string name = clip(log.name());
  std::error_code failed;
  // The error_code overload keeps a missing or unreadable file from throwing; such a file is
  // treated like an empty one.
  const auto size = std::filesystem::file_size(name, failed);
  if (failed || size == 0) {
    frame::ReiniciarLogProceso();
    return;
  }
  GLO::ARCHIVOLOG.set(name);
  const bool wasOpen = log.isOpen();
  // The log is closed before the document is opened, and reopened afterwards only if it was open
  // on entry, so the caller finds it in the state it left it.
  if (wasOpen) log.close();
  frame::AbrirDocumento(0, name);
  if (wasOpen) qb40::openRRU();
}

}  // namespace

bool AskConciliarSolicitud() {
  qb40::Buffers& b = qb40::buffers();
  // These are full copies, not references, because the dumps overwrite both buffers.
  const qb40::PAFRecord request = b.PAF;
  const qb40::PAFDRecord item = b.PAFD;
  const std::string number = clip(request.PEDIDO.str());
  // "No" is the default button, so a careless Enter changes nothing.
  if (ui::message("Desea Conciliar la Solicitud " + number + " ?", kCaption, ui::Icon::Question,
                  ui::kButtonYes | ui::kButtonNo, ui::kButtonNo) != ui::kButtonYes) {
    return false;
  }
  frame::ReiniciarLogProceso();
  // With 10 asked, 4 approved leaves 6 and goes ahead. 10 approved leaves 0 and is refused as
  // nothing is pending; 0 approved leaves 10, equal to the whole request, and is refused because
  // nothing was delivered.
  const double pending = request.Q_T_PEDIDA - request.Q_T_APROBADA;
  bool reconciled = false;
  if (pending <= 0) {
    ui::message("No Se Puede Conciliar La Solicitud " + number + ", El Total del Saldo Pendiente es " +
                    quantity(pending),
                kCaption, ui::Icon::Stop);
  } else if (pending == request.Q_T_PEDIDA) {
    ui::message("No Se Puede Conciliar La Solicitud " + number + ", El Total del Saldo Pendiente " +
                    quantity(pending) + " es Igual al el Total del Valor Solicitado " + quantity(request.Q_T_PEDIDA),
                kCaption, ui::Icon::Stop);
  } else {
    const std::string key = clip(request.CNSPAF.str());
    frame::addLogLine("ANTES DE CONCILAR");
    VolcarSolicitudLog(key);
    const std::optional<FailedStatement> failed = reconcileItems(key);
    if (failed) showFailedStatement(*failed);
    // The second dump is written even after a failure, so the log shows how the rows stand in
    // either case.
    reconciled = !failed;
    frame::addLogLine("");
    frame::addLogLine("");
    frame::addLogLine(std::string(67, '-'));
    frame::addLogLine("DESPUES DE CONCILAR");
    VolcarSolicitudLog(key);
  }
  // The buffers get back the figures read before the update. After a true result, a caller that
  // needs the new quantities has to read the rows again.
  b.PAF = request;
  b.PAFD = item;
  MostrarLogConciliacion();
  return reconciled;
}

}  // namespace velt1::dispatch
