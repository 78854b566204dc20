/*
 * Turns the run's posted lines into classifier lines, in two passes over QMVM: the entry
 * transaction, then the exit one. loadRequiredClassifiers must have filled QTRR first, since each
 * pass builds its required list from it and from the company's types. A pass completes all its
 * rows before inserting any, and the inserted lines gather in QMVMX. Failures are marked on the
 * run instead of being returned.
 */
#include "dispatch/classifier_lines.h"

#include <array>
#include <string>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message.h"
#include "transactions/classifiers.h"

namespace velt1::dispatch {
namespace {

std::string company() { return clip(GLO::CIAUSR.get().str()); }

// The line's classifier of each dimension, in the order of kDimensionCodes.
std::array<Text<20>*, 9> dimensionsOf(qb40::MVMRecord& line) {
  // applyClassifierRule pairs these with the codes by index, so the two orders must change
  // together. The pointers reach into `line` and last no longer than it does.
  return {&line.UBICACION, &line.AREA,     &line.CCOSTO,  &line.DPTO,    &line.GRUPO,
          &line.SUBGRUPO,  &line.PROYECTO, &line.SECCION, &line.SUCURSAL};
}

// The company's classifier types; false (marked) when they could not be read.
bool readTypes(PostingRun& run, std::vector<qb40::TRCRecord>& types) {
  db::TableManager& table = qb40::managers().TRC;
  const std::string statement = "SELECT * FROM TRC  WHERE TRC.COMPANIA    = " + drom::FNSQLFMT(company());
  if (table.sql(statement) != Level::Benign) {
    failQuietly(run, table.lastError());
    // The error texts are copied into the closure now, because the message is shown later, when
    // the table may hold another error.
    run.messages.push_back([error = table.errorText(), fileError = table.fileError()] {
      ui::message(error + " " + fileError, "", ui::Icon::Stop);
    });
    return false;
  }
  while (table.next() == Level::Benign) types.push_back(qb40::buffers().TRC);
  return true;
}

// On success the MVI buffer holds the header row, from which passRun takes the number. Clearing
// the buffer first keeps leftovers of an earlier row out of the key.
bool readHeader(const PostedHeader& made) {
  qb40::Buffers& b = qb40::buffers();
  b.MVI = qb40::MVIRecord{};
  b.MVI.COMPANIA = made.header.COMPANIA;
  b.MVI.BODEGA = made.header.BODEGA;
  b.MVI.CNSMVI = made.header.CNSMVI;
  return qb40::managers().MVI.tryFetch("MVILLAVE") == Level::Benign;
}

// On success the row stays in the TRA buffer, where passRun reads DB_CR and PRIORIDAD.
bool readTransaction(std::string_view trans) {
  qb40::Buffers& b = qb40::buffers();
  b.TRA = qb40::TRARecord{};
  b.TRA.COMPANIA = GLO::CIAUSR.get().str();
  b.TRA.TRANS = clip(trans);
  return qb40::managers().TRA.tryFetch("TRALLAVE") == Level::Benign;
}

void insertLines(PostingRun& run) {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& lines = qb40::managers().MVM;
  for (const qb40::MVMRecord& row : run.QMVM) {
    b.MVM = row;
    // Zeroed on the buffer's copy, so the row in QMVM is unchanged.
    b.MVM.CNSMVM = 0;
    if (lines.insert() != Level::Benign) {
      failQuietly(run, lines.lastError());
      fail(run, "ERROR AL CREAR MOVIMIENTO DE INVENTARIO (MVM) ARTICULO " + clip(row.ARTICULO.str()));
      // The run is already marked failed; going on lets each article that can't be inserted get
      // its own message.
      continue;
    }
    b.MVM.CNSMVM = drom::O_TRAE_IDENT("MVM", 1, 0);
    // Kept after the insert so that the copy carries the number just fetched, not the 0 it went in
    // with.
    run.QMVMX.push_back(b.MVM);
  }
}

void passRun(PostingRun& run, const std::string& trans, const std::vector<qb40::TRCRecord>& types) {
  // With no posted header there is nothing to attach lines to, so the run fails here without a
  // message.
  if (run.QMVI.empty()) {
    run.failed = true;
    return;
  }
  if (!readHeader(run.QMVI.front())) {
    fail(run, "ERROR CONTROL DE MOVIMIENTO NO ENCONTRADO (MVI)");
    return;
  }
  // All lines of the pass go under the first header, and the number is kept in a local since the
  // MVI buffer is shared.
  const std::int32_t header = qb40::buffers().MVI.CNSMVI;
  const std::string required = requiredList(run.QTRR, types, company(), trans);
  for (qb40::MVMRecord& row : run.QMVM) {
    row.TRANS = trans;
    row.CNSMVI = header;
    row.CRONOLOGIA = std::to_string(clockNow());
    applyClassifierRule(row, required);
    // An undefined transaction returns before insertLines, so the pass inserts none of its lines,
    // not even those already completed.
    if (!readTransaction(trans)) {
      fail(run, "ERROR TRANSACCIÓN " + trans + " NO DEFINIDA");
      return;
    }
    row.DB_CR = qb40::buffers().TRA.DB_CR.str();
    row.PRIORIDAD = qb40::buffers().TRA.PRIORIDAD.str();
  }
  insertLines(run);
}

}  // namespace

void loadRequiredClassifiers(PostingRun& run) {
  run.QTRR.clear();
  db::TableManager& table = qb40::managers().TRR;
  const std::string statement = "SELECT * FROM TRR WHERE TRR.COMPANIA = " + drom::FNSQLFMT(company());
  if (table.sql(statement) != Level::Benign) {
    // Without them the classifier lines would lose every classifier: a pass
    // that needs them fails the run.
    run.requiredTypesFailed = true;
    // Marks a busy database apart from other failures, which set only the flag above.
    if (table.lastError().status == db::Status::Busy) run.busy = true;
    run.messages.push_back([statement, error = table.errorText(), fileError = table.fileError()] {
      ui::setClipboard(statement);
      ui::message(error + " " + fileError + " " + statement);
    });
    return;
  }
  while (table.next() == Level::Benign) run.QTRR.push_back(qb40::buffers().TRR);
}

std::string requiredList(const std::vector<qb40::TRRRecord>& QTRR, const std::vector<qb40::TRCRecord>& types,
                         std::string_view companyCode, std::string_view trans) {
  std::string list;
  for (const qb40::TRCRecord& type : types) {
    for (const qb40::TRRRecord& rule : QTRR) {
      if (clip(rule.COMPANIA.str()) == clip(companyCode) && clip(rule.TRANS.str()) == clip(trans) &&
          clip(rule.INDICE.str()) == clip(type.INDICE.str())) {
        list += upper(clip(type.INDICE.str()));
        // One matching rule is enough. With types AREA and GRUPO, two rules for AREA in different
        // warehouses and one for GRUPO, the list is "AREAGRUPO", not "AREAAREAGRUPO".
        break;
      }
    }
  }
  return list;
}

void applyClassifierRule(qb40::MVMRecord& line, std::string_view required) {
  const std::array<Text<20>*, 9> fields = dimensionsOf(line);
  // The codes are put in capitals because requiredList builds its list that way; the search is a
  // plain substring match, as the list has no separators.
  for (std::size_t d = 0; d < fields.size(); ++d) {
    if (required.empty()) {
      fields[d]->clear();
    } else if (!fields[d]->empty() &&
               required.find(upper(transactions::kDimensionCodes[d])) == std::string_view::npos) {
      fields[d]->clear();
    }
  }
}

void classifierPass(PostingRun& run) {
  if (run.requiredTypesFailed) {
    run.failed = true;
    return;
  }
  std::vector<qb40::TRCRecord> types;
  // Read once for both passes; if it fails, neither pass runs and no line is inserted.
  if (!readTypes(run, types)) return;
  passRun(run, clip(run.settings.entryTrans), types);
  // Runs even when the entry pass failed, so the messages of both passes reach the user together.
  passRun(run, clip(run.settings.exitTrans), types);
}

}  // namespace velt1::dispatch
