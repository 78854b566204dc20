/*
 * Fills a criteria queue from a fixed table of labels and columns, completes the bounds of an
 * accepted entry, and turns the used entries into a filter and an order. Entries are told apart by
 * label through isCriterion, so a label changed in the table must also be changed where it is
 * tested. Date bounds travel as day numbers in text until the statement is composed, when the
 * given picture formats them.
 */
#include "dispatch/dispatch_criteria.h"

#include <charconv>
#include <string>

#include "interfaces/drom.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"

namespace velt1::dispatch {
namespace {

struct Criterion {
  std::string_view label;
  std::string_view column;
};

constexpr Criterion kCriteria[] = {
    {"Articulo", "Pafd.Articulo"},         {"Bodega", "Pafd.bodegaentrega"},
    {"Nro Pedido", "PAF.PEDIDO"},          {"Fecha Pedido", "PAF.F_PEDIDO"},
    {"Solicitante", "PAF.COD_PIDIO"},      {"Entregado a", "PAF.COD_ENTREGA"},
    {"Paciente", "PAF.IDAFILIADO"},        {"Empresa", "PAF.IDCONTRATANTE"},
    {"Medico", "PAF.IDMEDICO"},            {"Nro de Navegacion", "PAF.IDNAVEGACION"},
};

// A date bound holds its day number in digits; other text reads as 0.
Date dayOf(std::string_view bound) {
  const std::string digits = trim(bound);
  Date day = 0;
  // Parsing stops at the first character that is no digit, so `end` must also reach the end of the
  // text: "80000x" reads as 0, not as 80000.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
  return error == std::errc{} && end == digits.data() + digits.size() ? day : 0;
}

std::string literalOf(const QCLEntry& entry, std::string_view bound, std::string_view picture) {
  if (isCriterion(entry, "Fecha Pedido")) return drom::FNSQLFMT(format(static_cast<double>(dayOf(bound)), picture));
  return drom::FNSQLFMT(clip(bound));
}

}  // namespace

void LlenarCriterios(CriteriaQueue& queue) {
  queue.free();
  for (const Criterion& c : kCriteria) addCriterion(queue, CriteriaFamily::Dispatch, c.label, c.column);
}

std::string datePicture() {
  const std::string value = upper(trim(
      drom::LEERVSV("Sys:FormatFecha", 0, "Formato Fecha Mssql=@D12 Oracle=@D10", "Alfanumerica", "@D12")));
  return value == "@D10" ? "@D10" : "@D12";
}

void applyAcceptDefaults(QCLEntry& entry, Date today) {
  if (entry.CNS <= 0) return;
  if (isCriterion(entry, "Fecha Pedido")) {
    // Each bound is filled on its own, so one that was typed is kept and just the blank one takes
    // its default.
    if (clip(entry.HASTA.str()).empty()) entry.HASTA = std::to_string(today);
    if (clip(entry.DESDE.str()).empty()) entry.DESDE = std::to_string(today - 365);
    return;
  }
  if (clip(entry.HASTA.str()).empty()) entry.HASTA = std::string(20, 'Z');
}

ComposedCriteria ArmarFiltroOrden(const CriteriaQueue& queue, std::string_view picture) {
  ComposedCriteria texts;
  bool item = false;
  bool warehouse = false;
  bool first = true;
  for (const QCLEntry& entry : usedCriteria(queue)) {
    item = item || isCriterion(entry, "Articulo");
    warehouse = warehouse || isCriterion(entry, "Bodega");
    const std::string column = upper(clip(entry.CAMPO.str()));
    const std::string range = rangeText(column, literalOf(entry, entry.DESDE.str(), picture),
                                        literalOf(entry, entry.HASTA.str(), picture));
    if (first) {
      texts.order = column;
      texts.filter = range;
    } else {
      texts.order = clip(texts.order) + "," + column;
      texts.filter = clip(texts.filter) + " AND " + range;
    }
    first = false;
  }
  // "Nro Pedido" alone orders by "PAF.PEDIDO,PAFD.ARTICULO,PAFD.BODEGAENTREGA". With "Bodega" used
  // after it, the warehouse is already in the order and just PAFD.ARTICULO is added. Once
  // "Articulo" is used nothing is appended.
  if (!item) texts.order = clip(texts.order) + "," + (warehouse ? "PAFD.ARTICULO" : "PAFD.ARTICULO,PAFD.BODEGAENTREGA");
  return texts;
}

}  // namespace velt1::dispatch
