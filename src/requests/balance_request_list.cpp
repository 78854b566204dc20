/*
 * Computes each PAF row's balance into a variable its window owns, ready for display.
 */
#include "requests/balance_request_list.h"

#include "interfaces/qb40.h"

namespace velt1::requests {

BalanceRequestList::BalanceRequestList(ui::WindowManager& manager, std::string_view list, double& balance)
    : BrowseClass(manager, list, qb40::managers().PAF), balance_(balance) {}

void BalanceRequestList::SetQueueRecord(ui::BrowseRow& row) {
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  // Must precede the base call: 100 requested less 60 approved gives 40.
  balance_ = request.Q_T_PEDIDA - request.Q_T_APROBADA;
  BrowseClass::SetQueueRecord(row);
}

}  // namespace velt1::requests
