#include "dispatch/FNMOVPAF.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>
#include <string>
#include <string_view>
#include <system_error>

#include "components/qb40/globals.h"
#include "components/qb40/log_table.h"
#include "components/qb40/managers.h"
#include "dispatch/classifier_lines.h"
#include "dispatch/posting_run.h"
#include "dispatch/voucher_choice.h"
#include "frame/activity_log.h"
#include "frame/document_launcher.h"
#include "frame/library.h"
#include "frame/library_globals.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"
#include "platform/report/text_file.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

constexpr std::string_view kBusy = "El proceso esta siendo usado, espere un momento y vuelva a generar";

void showBusy() {
  ui::message(kBusy, "No puede realizar el proceso", ui::Icon::Information, ui::kButtonOk);
}

// Table failures met while the transaction is open are kept and shown
// after it ended, when no lock is held any more.
class KeptFailures {
 public:
  KeptFailures() {
    if (ui::ErrorClass* e = frame::GlobalErrors()) e->SetDeferring(true);
  }
  ~KeptFailures() { end(false); }
  KeptFailures(const KeptFailures&) = delete;
  KeptFailures& operator=(const KeptFailures&) = delete;
  // Stops keeping; `show` shows the first failure kept.
  void end(bool show) {
    if (ended_) return;
    ended_ = true;
    ui::ErrorClass* e = frame::GlobalErrors();
    if (e == nullptr) return;
    e->SetDeferring(false);
    if (show) {
      e->ShowDeferred();
    } else {
      e->SetDeferring(true);
      e->SetDeferring(false);
    }
  }

 private:
  bool ended_ = false;
};

void startLog(PostingRun& run) {
  frame::ReiniciarLogProceso();
  trace(run, "* " + run.modeLabel + " NRO NAVEGACION " + clip(qb40::buffers().PAF.IDNAVEGACION.str()));
}

void showLog() {
  report::TextFile& log = qb40::RRU();
  const std::string name = clip(log.name().empty() ? qb40::RRUFileName() : log.name());
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error || size == 0) {
    frame::ReiniciarLogProceso();
    return;
  }
  GLO::ARCHIVOLOG.set(name);
  if (!report::fileExists(name)) return;
  log.close();
  frame::AbrirDocumento(0, name);
  qb40::openRRU();
}

void printVoucher(PostingRun& run) {
  if (run.quantitySum <= 0 || clip(run.parameters.IMPRIMIRCOMPROBANTE.str()) != "1") return;
  GLO::CNSPAF = qb40::buffers().PAF.CNSPAF.str();
  if (requests::ReportePAFDFlag != 0) {
    printHalfPageVoucher(run.requestRows, run.dto.TIPO);
  } else if (run.dto.TIPO == kReturn) {
    printReturnVoucher(run.rows, run.dto.TIPO);
  } else {
    printDispatchVoucher(run.rows, run.dto.TIPO);
  }
}

// Each stock query starts the SAI buffer afresh, so the articles' buffers
// end as the last one's: only that one is read, every article is traced.
void refreshStock(PostingRun& run) {
  if (run.QART.empty()) return;
  for (const std::string& article : run.QART) trace(run, "* DESPUES DE PROCESAR ARTICULO " + article);
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  group.clear();
  drom::VEREXIST(qb40::buffers().PAF.BODEGA.str(), run.QART.back(), run.dto.ANO.str(), run.dto.MES.str(), group,
                 run.settings.stockMode, 0, 0, 1);
}

// Two confirmations of one request post one after the other, so the second
// finds nothing left to deliver: the request's row is held from the start
// (SQLite's write lock already holds the whole file).
db::DbError lockRequest(db::Connection& conn) {
  if (conn.dialect().kind() != db::EngineKind::Postgres) return {};
  const std::vector<db::Value> key{clip(qb40::buffers().PAF.CNSPAF.str())};
  // A short read: a lock not granted spoils the transaction, which the
  // caller then rolls back.
  auto rows = conn.read("SELECT CNSPAF FROM PAF WHERE CNSPAF = $1 FOR UPDATE", key);
  return rows->error();
}

// Everything between the begin and the commit: the items, the request, the
// classifier lines and the balances. Answers whether the run may commit.
bool postInside(PostingRun& run) {
  loadRequiredClassifiers(run);
  itemPass(run);
  if (run.settings.classifierSwitch == 1) classifierPass(run);
  if (!run.failed) recomputeBalances(run);
  return !run.failed;
}

PostingResult post(PostingRun& run) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) {
    ui::message("No se pudo abrir la base de datos " + error.text, "No puede realizar el proceso", ui::Icon::Stop);
    return PostingResult::RolledBack;
  }
  KeptFailures kept;
  db::Transaction work(*conn, {"PAF", "PAFD", "MVM", "MVI", "SAI"}, std::chrono::seconds(1));
  if (!work.active()) {
    kept.end(false);
    if (work.status().status == db::Status::Busy) {
      showBusy();
      return PostingResult::Busy;
    }
    ui::message("No se pudo iniciar la transaccion " + work.status().text, "No puede realizar el proceso",
                ui::Icon::Stop);
    return PostingResult::RolledBack;
  }
  if (const db::DbError locked = lockRequest(*conn); !locked.ok()) {
    work.rollback();
    kept.end(false);
    if (locked.status == db::Status::Busy) {
      showBusy();
      return PostingResult::Busy;
    }
    ui::message("No se pudo iniciar la transaccion " + locked.text, "No puede realizar el proceso", ui::Icon::Stop);
    return PostingResult::RolledBack;
  }
  bool commit = postInside(run);
  if (commit) {
    const db::DbError committed = work.commit();
    if (!committed.ok()) {
      failQuietly(run, committed);
      fail(run, "ERROR AL CONFIRMAR LA TRANSACCION " + committed.text);
      commit = false;
    }
  } else {
    work.rollback();
  }
  if (run.busy) {
    kept.end(false);
    showBusy();
    return PostingResult::Busy;
  }
  for (const auto& message : run.messages) message();
  kept.end(!commit);
  if (!commit) return PostingResult::RolledBack;
  printVoucher(run);
  return run.quantitySum > 0 ? PostingResult::Posted : PostingResult::NothingPosted;
}

}  // namespace

PostingResult FNMOVPAF(RequestPostingGroup& group) {
  PostingRun run;
  run.dto = group;
  readSettings(run);
  run.modeLabel = run.dispatch() ? "DESPACHO" : "DEVOLUCION";
  const bool logWasOpen = qb40::RRU().isOpen();
  if (!logWasOpen) qb40::openRRU();
  startLog(run);
  const PostingResult result = post(run);
  if (result != PostingResult::Busy) {
    refreshStock(run);
    showLog();
  }
  if (!logWasOpen) qb40::RRU().close();
  return result;
}

}  // namespace velt1::dispatch

namespace {

std::string_view fieldText(const char* field, std::size_t capacity) {
  return {field, strnlen(field, capacity)};
}

}  // namespace

extern "C" void FNMOVPAF(velt1_request_posting_group* group) {
  if (group == nullptr) return;
  velt1::dispatch::RequestPostingGroup own;
  own.ANO = fieldText(group->ANO, sizeof group->ANO);
  own.MES = fieldText(group->MES, sizeof group->MES);
  own.TIPO = group->TIPO;
  own.F_TRANS = group->F_TRANS;
  own.LOTE = fieldText(group->LOTE, sizeof group->LOTE);
  own.PROGRAMA = fieldText(group->PROGRAMA, sizeof group->PROGRAMA);
  velt1::dispatch::FNMOVPAF(own);
}
