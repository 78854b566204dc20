// The three lists of the dispatch browse: the requests not yet delivered,
// the selected request's items with what is left to deliver and their
// stock, and the balance rows of the selected item's article.
#pragma once

#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "requests/balance_request_list.h"

namespace velt1::dispatch {

// What the lists compute for their rows and the window shows.
struct DispatchLocals {
  Text<4> ANO_CIA;
  Text<2> MES_CIA;
  Text<16> PEDIDO;
  Date F_PEDIDO = 0;
  Text<20> NAVEGACION;
  double SALDO = 0;
  double EXIST = 0;
  double SALDOPIL = 0;
  double EXISTSAI = 0;
  double Q_T_APROB_P = 0;
  Text<2> TRANS_F;  // the transaction shown
  Text<20> company;  // the range of the request list
};

// Rows whose delivered total reached the requested one (at 0.01) are left
// out; on the orders by request number also the inactivated ("9").
class RequestList : public requests::BalanceRequestList {
 public:
  RequestList(ui::WindowManager& manager, DispatchLocals& loc);
  ui::RecordStatus ValidateRecord() override;
};

// The items with something left to deliver, each with the stock of its
// delivering warehouse's article for the chosen period.
class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, DispatchLocals& loc);
  ui::RecordStatus ValidateRecord() override;
  void SetQueueRecord(ui::BrowseRow& row) override;
  void ResetFromView() override;

 private:
  DispatchLocals& loc_;
};

// The article's balance rows: of the current warehouse only unless the
// warehouse lets dispatches span others, then of the item's delivering
// warehouse when it has one.
class StockList : public ui::BrowseClass {
 public:
  StockList(ui::WindowManager& manager, DispatchLocals& loc);
  ui::RecordStatus ValidateRecord() override;
  void SetQueueRecord(ui::BrowseRow& row) override;

 private:
  DispatchLocals& loc_;
};

// The sum of the quantities to deliver of the request's items that still
// have something to deliver.
double quantityToDeliver(const std::string& cnspaf);

// VSS:OTRASBODEGAS read as a number.
int otherWarehouses();

}  // namespace velt1::dispatch
