/*
 * Holds what the request item forms share: refusing requests they do not serve, writing inside a
 * posting, and handling the item's lot. These methods work on the shared qb40 buffers, so the item
 * and its request must be loaded there before the warehouse, balance or lot helpers are called.
 */
#include "dispatch/request_item_form.h"

#include <fmt/format.h>

#include "frame/item_article.h"
#include "frame/library.h"
#include "frame/posting.h"
#include "interfaces/qb40.h"
#include "platform/ui/error_class.h"

namespace velt1::dispatch {

namespace {
constexpr std::string_view kLotControls[] = {"?PAFD:LOTENROINTERNO:Prompt", "?PAFD:LOTENROINTERNO", "?CallLookup"};
constexpr unsigned short kLots = 1;
}  // namespace

RequestItemForm::RequestItemForm(std::string_view name, ui::Window& window, ItemFormLocals& loc)
    : ProcedureWindow(name, window, qb40::managers().PAFD), loc_(loc) {}

Level RequestItemForm::WriteRecord() {
  // The qualified call reaches the base class's write; a plain WriteRecord() is virtual and would
  // come back to this override.
  return frame::post(primary().table(), frame::operationOf(request), {"PAFD"},
                     [this] { return ProcedureWindow::WriteRecord(); });
}

Level RequestItemForm::BeforeOpen() {
  if (request != ui::Request::Insert && request != ui::Request::Delete) return Level::Benign;
  if (ui::ErrorClass* errors = frame::GlobalErrors()) {
    errors->Throw(request == ui::Request::Insert ? ui::ErrorId::InsertIllegal : ui::ErrorId::DeleteIllegal);
  }
  // Fatal is returned even when there is no error manager to show the message.
  return Level::Fatal;
}

void RequestItemForm::holdPeriodOf(Date date) {
  // Year and month are padded with zeros, so month 5 is held as "05".
  period_.set(fmt::format("{:04}", yearOf(date)), fmt::format("{:02}", monthOf(date)));
}

void RequestItemForm::showBalanceDue() {
  loc_.warehouse = GLO::BODEGA.get().str();
  loc_.saldo = b_.PAFD.Q_P_SOLICITA - b_.PAFD.Q_P_APROB_T;
}

std::string RequestItemForm::warehouse() const { return frame::deliveringWarehouse(b_.PAF, b_.PAFD); }

frame::CodedEntry RequestItemForm::lotEntry() {
  // The first callback fills the lot key from the user's company and the item, the second looks it
  // up by ARTLLLAVE, and the last copies the lot back into the item. They capture this, so the
  // entry must not outlive the form.
  return {"?PAFD:LOTENROINTERNO", kLots,
          [this] {
            b_.ARTL.COMPANIA = clip(GLO::CIAUSR.get().str());
            b_.ARTL.BODEGA = warehouse();
            b_.ARTL.ARTICULO = b_.PAFD.ARTICULO.str();
            b_.ARTL.LOTENROINTERNO = b_.PAFD.LOTENROINTERNO.str();
          },
          [] { return qb40::managers().ARTL.tryFetch("ARTLLLAVE") == Level::Benign; },
          [this] { b_.PAFD.LOTENROINTERNO = b_.ARTL.LOTENROINTERNO.str(); }};
}

Level RequestItemForm::takeLot() {
  if (fieldIs("?PAFD:LOTENROINTERNO")) {
    // A refused lot leaves before Reset, and Notify tells the caller that the field was not
    // accepted.
    if (frame::enterCode(*this, lotEntry()) != Level::Benign) return Level::Notify;
    Reset();
  }
  if (fieldIs("?CallLookup")) {
    frame::pickCode(*this, lotEntry());
    Reset(true);
  }
  return Level::Benign;
}

void RequestItemForm::setLotUsable(bool usable) {
  for (std::string_view control : kLotControls) window().setDisabled(control, !usable);
  window().setRequired("?PAFD:LOTENROINTERNO", usable);
}

}  // namespace velt1::dispatch
