/*
 * Sets up the request browse and its item browse, reads a transaction row, and reads values out of
 * browse rows by position without failing on a missing row or field.
 */
#include "dispatch/dispatch_browse.h"

#include <variant>

#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/binding.h"

namespace velt1::dispatch {

void addRequestFields(ui::BrowseClass& requests, double& saldo) {
  for (const char* column : {"BODEGA", "IDNAVEGACION", "PEDIDO", "NOM_ENTREGA", "F_PEDIDO", "Q_T_PEDIDA"}) {
    requests.AddField(column);
  }
  // Added between the two groups to fix its place: counting from 0, the balance is field 6 and
  // NOM_PIDIO field 7. Code reading fields by position depends on this order.
  requests.AddField(ui::Binding(saldo));
  for (const char* column : {"NOM_PIDIO", "Q_T_APROBADA", "TRAMITE", "CNSPAF", "COMPANIA", "IDCONTRATANTE"}) {
    requests.AddField(column);
  }
}

void itemsOfRequest(ui::BrowseClass& items, ui::BrowseClass& requests) {
  items.AddSortOrder("PAFDLLAVE0");
  items.AddRange(requests, ui::ColumnPairs{{"CNSPAF", "CNSPAF"}});
  items.AddLocator(ui::LocatorKind::Step, {}, "ITEM_P");
}

bool readTransaction(std::string_view trans) {
  qb40::TRARecord& row = qb40::buffers().TRA;
  row = qb40::TRARecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.TRANS = trans;
  if (qb40::managers().TRA.tryFetch("TRALLAVE") == Level::Benign) return true;
  // Clears the key values too, so a failed read leaves a blank row in the buffer.
  row = qb40::TRARecord{};
  return false;
}

double rowNumber(const ui::BrowseRow* row, std::size_t field) {
  if (row == nullptr || row->values.size() <= field) return 0;
  // Null when the field holds something other than a double, which then reads as 0 instead of
  // throwing.
  const double* value = std::get_if<double>(&row->values[field]);
  return value != nullptr ? *value : 0.0;
}

bool rowHasText(const ui::BrowseRow* row, std::size_t field) {
  return row != nullptr && row->values.size() > field && !clip(ui::plainText(row->values[field])).empty();
}

}  // namespace velt1::dispatch
