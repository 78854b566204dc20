// One movement line of a posted item, read back after its insert (the read
// travels with the insert where the engine allows it).
#include <string>

#include "components/qb40/globals.h"
#include "components/qb40/managers.h"
#include "dispatch/posting_run.h"
#include "interfaces/drom.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace velt1::dispatch {
namespace {

// Builds one movement line in the MVM buffer, inserts it and queues the row as the database stored
// it. writeLine settles the unit cost, makeLine fills the buffer from the item, article, request
// and header, and the row read back goes to storedLines and QMVM. askHeader must have set the
// header type and transaction before, and the PAFD, ART and PAF buffers must hold the item in
// hand.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool costFree(const PostingRun& run) { return upper(clip(run.headerType.AFEC_COSTO.str())) == "FA"; }

// Takes the run's first header, or the MVI buffer while the run has none, the same choice makeLine
// makes for the header fields.
std::int32_t headerNumber(const PostingRun& run) {
  return run.QMVI.empty() ? qb40::buffers().MVI.CNSMVI : run.QMVI.front().header.CNSMVI;
}

void copyClassifiers(qb40::MVMRecord& line, const qb40::PAFDRecord& item) {
  line.UBICACION = item.UBICACION.str();
  line.AREA = item.AREA.str();
  line.DPTO = item.DPTO.str();
  line.GRUPO = item.GRUPO.str();
  line.SUBGRUPO = item.SUBGRUPO.str();
  line.PROYECTO = item.PROYECTO.str();
  line.SECCION = item.SECCION.str();
  line.SUCURSAL = item.SUCURSAL.str();
  line.CCOSTO = item.CCOSTO.str();
}

void makeLine(const PostingRun& run, double quantity, double unitCost) {
  qb40::Buffers& b = qb40::buffers();
  const qb40::PAFDRecord& item = b.PAFD;
  const qb40::MVIRecord& header = run.QMVI.empty() ? b.MVI : run.QMVI.front().header;
  qb40::MVMRecord& line = b.MVM;
  line = qb40::MVMRecord{};
  line.COMPANIA = GLO::CIAUSR.get().str();
  line.BODEGA = b.PAF.BODEGA.str();
  line.ANO = clip(run.dto.ANO.str());
  line.MES = clip(run.dto.MES.str());
  line.CNSMVI = headerNumber(run);
  line.TRANS = run.headerTrans;
  line.F_TRANS = header.F_TRANS;
  line.DOCTO = header.DOCTO.str();
  line.IDTERCERO = header.IDTERCERO.str();
  line.DIA = twoDigits(dayOf(line.F_TRANS));
  line.ARTICULO = item.ARTICULO.str();
  line.PRIORIDAD = run.headerType.PRIORIDAD.str();
  line.DB_CR = run.headerType.DB_CR.str();
  const ClockTime clock = clockNow();
  line.CRONOLOGIA = std::to_string(clock);
  line.Q_MVMES = quantity;
  line.COSTO = unitCost;
  line.COSTO_TOTAL = unitCost * quantity;
  line.UND = b.ART.UND.str();
  line.UNDCIAL = item.UNDCIAL.str();
  // With the switch at 1 the stored line goes without classifiers, and writeLine puts them on the
  // queued copy only.
  if (run.settings.classifierSwitch != 1) copyClassifiers(line, item);
  // Comes after the classifiers so that a filled CONVENIO replaces the CCOSTO just copied, cut to
  // its first four code points.
  if (!clip(item.CONVENIO.str()).empty()) line.CCOSTO = cutCodePoints(item.CONVENIO.str(), 4);
  line.N_FACTURA = b.PAF.PEDIDO.str();
  line.PCIO_VENTA = item.PRECIO;
  line.LOTE = run.dto.LOTE.str();
  line.PROGRAMA = run.dto.PROGRAMA.str();
  line.USUARIO = GLO::USUARIO.get().str();
  line.FECHA = today();
  line.HORA = clock;
  line.GRUPOART = b.ART.GRUPOART.str();
  line.SUBGRUPOART = b.ART.SUBGRUPOART.str();
  line.LISTAPRECIOS = item.LISTAPRECIOS.str();
  line.MNJ_CONVENIO = item.MNJ_CONVENIO.str();
  line.CONVENIO = item.CONVENIO.str();
  line.CPTCONVENIO = item.CPTCONVENIO.str();
  line.CNSPAF = b.PAF.CNSPAF.str();
}

}  // namespace

std::int32_t writeLine(PostingRun& run, double quantity, double dispatchCost, double averageCost,
                       double initialCost, double& unitCost) {
  qb40::Buffers& b = qb40::buffers();
  // A return is valued at the cost of its dispatch when one was found: 80 there beats an average
  // of 100. Without either, the initial cost is used.
  if (!run.dispatch() && dispatchCost > 0) averageCost = dispatchCost;
  unitCost = averageCost > 0 ? averageCost : initialCost;
  const bool free = costFree(run);
  makeLine(run, quantity, free ? 0 : unitCost);
  db::TableManager& lines = qb40::managers().MVM;
  const db::KeyDef& key = *lines.table().key("MVMLLAVE");
  if (lines.insertReadingBack(key) != Level::Benign) {
    failQuietly(run, lines.lastError());
    fail(run, "ERROR AL CREAR MOVIMIENTO DE INVENTARIO (MVM) ARTICULO " + clip(b.MVM.ARTICULO.str()));
    return 0;
  }
  const std::int32_t number = drom::O_TRAE_IDENT("MVM", 1, 0);
  // Queued before the read-back, so a line that cannot be read back leaves storedLines shorter
  // than QMVMX. recomputeBalances compares the two sizes before it relies on the stored rows.
  run.QMVMX.push_back(b.MVM);
  if (lines.takeInserted(key) != Level::Benign) {
    fail(run, "ERROR MOVIMIENTO DE INVENTARIO PARA CONSECUTIVO " + std::to_string(b.MVM.CNSMVI) +
                  " NO ENCONTRADO (MVM)");
    return number;
  }
  run.storedLines.push_back(b.MVM);
  // The caller gets the cost as stored, which then fills an empty price on the item and its
  // voucher rows.
  unitCost = free ? 0 : b.MVM.COSTO;
  qb40::MVMRecord queued = b.MVM;
  if (run.settings.classifierSwitch == 1) copyClassifiers(queued, b.PAFD);
  // Only the queued copy is cleared here; the entry in storedLines stays as it was read.
  if (free) queued.COSTO = queued.COSTO_TOTAL = queued.COSTOLOTE = queued.COSTOTOTLOTE = 0;
  run.QMVM.push_back(queued);
  return number;
}

}  // namespace velt1::dispatch
