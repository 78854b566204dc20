/*
 * Decides which rows the three lists show and computes the figures that go with them. The lists
 * judge the row standing in the shared record buffers and write their results into the one
 * DispatchLocals they are all given. The item list also reads the request in PAF, and the stock
 * list the item in PAFD, so the outer record has to be in its buffer before the inner list is
 * filled.
 */
#include "dispatch/dispatch_lists.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/item_article.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::dispatch {
namespace {

// Both totals are rounded before they are compared, so binary residue can't decide the outcome:
// 0.1 + 0.2 and 0.3 both become 0.3.
double hundredths(double value) { return std::round(value * 100) / 100; }

}  // namespace

// Blank or non-numeric text gives 0, which StockList::ValidateRecord takes as the current
// warehouse only.
int otherWarehouses() { return std::atoi(trim(qb40::buffers().VSS.OTRASBODEGAS.str()).c_str()); }

RequestList::RequestList(ui::WindowManager& manager, DispatchLocals& loc)
    : BalanceRequestList(manager, "?Browse:1", loc.SALDO) {}

ui::RecordStatus RequestList::ValidateRecord() {
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  if (hundredths(request.Q_T_APROBADA) >= hundredths(request.Q_T_PEDIDA)) return ui::RecordStatus::Filtered;
  if (sortOrder() != 2 && clip(request.TRAMITE.str()) == "9") return ui::RecordStatus::Filtered;
  return BalanceRequestList::ValidateRecord();
}

ItemList::ItemList(ui::WindowManager& manager, DispatchLocals& loc)
    : BrowseClass(manager, "?Browse:3", qb40::managers().PAFD), loc_(loc) {}

ui::RecordStatus ItemList::ValidateRecord() {
  const qb40::PAFDRecord& item = qb40::buffers().PAFD;
  if (item.Q_P_APROB_T >= item.Q_P_SOLICITA || clip(item.CNSPAF.str()).empty()) return ui::RecordStatus::Filtered;
  return BrowseClass::ValidateRecord();
}

// The article is read in the item's delivering warehouse (a local: the
// process-wide warehouse stays as it is); the stock is asked of the
// request's warehouse, for the item's classifiers and batch.
void ItemList::SetQueueRecord(ui::BrowseRow& row) {
  qb40::Buffers& b = qb40::buffers();
  const qb40::PAFDRecord& item = b.PAFD;
  frame::readArticle(frame::deliveringWarehouse(b.PAF, item), item.ARTICULO.str());
  drom::StockQueryGroup& group = drom::stockQueryGroup();
  drom::fillForRow(group, item, true);
  loc_.EXIST = drom::VEREXIST(clip(b.PAF.BODEGA.str()), item.ARTICULO.str(), clip(loc_.ANO_CIA.str()),
                              clip(loc_.MES_CIA.str()), group, 0, 1);
  // Requested less delivered less the quantity now to deliver: 10, 4 and 5 leave 1.
  loc_.SALDOPIL = item.Q_P_SOLICITA - item.Q_P_APROB_T - item.Q_P_APROB_P;
  BrowseClass::SetQueueRecord(row);
}

// The sum is asked of the database instead of being added up from the rows, so it does not depend
// on which of them the list has loaded.
void ItemList::ResetFromView() { loc_.Q_T_APROB_P = quantityToDeliver(qb40::buffers().PAF.CNSPAF.str()); }

double quantityToDeliver(const std::string& cnspaf) {
  db::TableManager& dummy = qb40::managers().WDUM;
  const std::string statement =
      "SELECT SUM(Q_P_APROB_P) FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(clip(cnspaf)) +
      " AND PAFD.Q_P_APROB_T < PAFD.Q_P_SOLICITA";
  // A blank request number returns 0 before any statement is sent, and a refused statement also
  // counts as 0. Past this line the statement is open and must be closed by endSql().
  if (clip(cnspaf).empty() || dummy.sql(statement) != Level::Benign) return 0;
  const double sum = dummy.next() == Level::Benign ? qb40::wdumNumber(qb40::buffers().WDUM, 1) : 0;
  dummy.endSql();
  return sum;
}

StockList::StockList(ui::WindowManager& manager, DispatchLocals& loc)
    : BrowseClass(manager, "?Browse:2", qb40::managers().SAI), loc_(loc) {}

ui::RecordStatus StockList::ValidateRecord() {
  const qb40::Buffers& b = qb40::buffers();
  const std::string warehouse = clip(b.SAI.BODEGA.str());
  if (clip(b.SAI.COMPANIA.str()) != clip(loc_.company.str())) return ui::RecordStatus::Filtered;
  if (otherWarehouses() == 0) {
    if (warehouse != clip(GLO::BODEGA.get().str())) return ui::RecordStatus::Filtered;
  } else {
    // An item without a delivering warehouse puts no limit on the warehouse here, so the company's
    // rows from every warehouse pass this test.
    const std::string delivering = clip(b.PAFD.BODEGAENTREGA.str());
    if (!delivering.empty() && warehouse != delivering) return ui::RecordStatus::Filtered;
  }
  return BrowseClass::ValidateRecord();
}

void StockList::SetQueueRecord(ui::BrowseRow& row) {
  const qb40::SAIRecord& balance = qb40::buffers().SAI;
  loc_.EXISTSAI = balance.Q_INICIALR + balance.EXIST_R;
  BrowseClass::SetQueueRecord(row);
}

}  // namespace velt1::dispatch
