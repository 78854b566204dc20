/*
 * Builds the texts a classified dispatch report breaks on for the row now in the PAF and PAFD
 * buffers. runDISRMPTOPAF passes the criteria queue, the two records and describe to
 * composeBreakTexts, then moves the results into the report's globals. A delivering warehouse's
 * name needs a read of BDG, which goes through the thread's memo when one is alive.
 */
#include "dispatch/DISRMPTOPAF.h"

#include "dispatch/classification_globals.h"
#include "dispatch/group_break.h"
#include "dispatch/keyed_reads.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

struct BreakWarehouseMemo::Reads {
  KeyedReads<qb40::BDGRecord> warehouses;
};

namespace {

// Points to the innermost living memo of this thread, or is null when there is none. It does not
// own what it points to.
thread_local BreakWarehouseMemo::Reads* memo = nullptr;

Level readWarehouse() {
  qb40::Buffers& b = qb40::buffers();
  db::TableManager& table = qb40::managers().BDG;
  if (memo == nullptr) return table.tryFetch("BDGLLAVE");
  // Company and warehouse together form the key, as a warehouse code alone could belong to two
  // companies.
  return memo->warehouses.fetch(memoKey(b.BDG.COMPANIA.str(), b.BDG.BODEGA.str()), b.BDG, table, "BDGLLAVE");
}

// The description of a break value, taken from the current row; the
// delivering warehouse's is read from BDG.
std::string describe(const QCLEntry& entry) {
  qb40::Buffers& b = qb40::buffers();
  const std::string label = upper(clip(entry.CLASIFICA.str()));
  if (label == "BODEGA") {
    // The record is blanked before its key is set, and again if the read fails, so an unknown
    // warehouse gives an empty description and not the previous row's.
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = b.PAFD.BODEGAENTREGA.str();
    if (readWarehouse() != Level::Benign) b.BDG = qb40::BDGRecord{};
    return b.BDG.DESCRIPCION.str();
  }
  if (label == "NRO PEDIDO") return b.PAF.PEDIDO.str();
  if (label == "FECHA PEDIDO") return format(static_cast<double>(b.PAF.F_PEDIDO), "@d6.");
  if (label == "SOLICITANTE") return b.PAF.COD_ENTREGA.str();
  if (label == "ENTREGADO A") return b.PAF.NOM_ENTREGA.str();
  if (label == "PACIENTE") return b.PAF.NOMAFILIADO.str();
  if (label == "EMPRESA") return b.PAF.IDCONTRATANTE.str();
  if (label == "MEDICO") return b.PAF.NOMMEDICO.str();
  if (label == "NRO DE NAVEGACION") return b.PAF.IDHABITACION.str();
  // A label not listed above gets an empty description.
  return {};
}

void runDISRMPTOPAF() {
  qb40::Buffers& b = qb40::buffers();
  // The entries point at the live buffers, so the break values and the descriptions come from the
  // same row.
  const NamedRecord records[] = {{"PAF", &qb40::tableOf<qb40::PAFRecord>(), &b.PAF},
                                 {"PAFD", &qb40::tableOf<qb40::PAFDRecord>(), &b.PAFD}};
  BreakTexts texts = composeBreakTexts(GLO::classified::QCL, records, &describe);
  GLO::classified::CAMRPMTO = std::move(texts.CAMRPMTO);
  GLO::classified::RPMTO = std::move(texts.RPMTO);
  GLO::classified::DESCPMTO = std::move(texts.DESCPMTO);
  GLO::classified::RPMTOKEY = std::move(texts.key);
  GLO::classified::STRING99 = "Definida";
}

const frame::Export kDISRMPTOPAF{frame::ProcedureName("DISRMPTOPAF"), &runDISRMPTOPAF,
                                 "Textos de Rompimiento de Despachos", "Despachos"};

}  // namespace

void DISRMPTOPAF() { runDISRMPTOPAF(); }

// The previous memo is saved before being replaced, which lets memos nest.
BreakWarehouseMemo::BreakWarehouseMemo() : reads_(std::make_unique<Reads>()), outer_(memo) { memo = reads_.get(); }

// Memos must end in the reverse order of their creation and on the thread that made them. The
// pointer is put back before reads_ is freed, so it does not dangle.
BreakWarehouseMemo::~BreakWarehouseMemo() { memo = outer_; }

}  // namespace velt1::dispatch
