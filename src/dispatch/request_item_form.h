// The forms that change one request item in place (the quantity delivered or
// returned, the delivering warehouse): they neither insert nor delete, write
// the item in a posting their caller's refresh joins, hold a period while
// open, and show the user's warehouse and the balance still due.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "components/qb40/managers.h"
#include "dispatch/form_period.h"
#include "frame/coded_entry.h"
#include "frame/window_frame.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {

struct ItemFormLocals {
  Text<2> warehouse;  // GLO:BODEGA as shown
  double saldo = 0;   // requested less delivered
};

class RequestItemForm : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  RequestItemForm(std::string_view name, ui::Window& window, ItemFormLocals& loc);

  Level WriteRecord() override;

 protected:
  // Either request the form does not serve is refused through the error
  // manager.
  Level BeforeOpen() override;
  void BeforeKill() override { period_.restore(); }

  // GLO:ANO and GLO:MES of `date` until the form closes.
  void holdPeriodOf(Date date);
  // The warehouse shown and the balance due of the item in the buffer.
  void showBalanceDue();
  // PAFD:BODEGAENTREGA when set, else PAF:BODEGA.
  std::string warehouse() const;

  // The item's lot, looked up among the article's lots in its delivering
  // warehouse, from the field and from the button alike.
  frame::CodedEntry lotEntry();
  // The lot field and its button: Notify when a typed lot is refused.
  Level takeLot();
  // The lot's prompt, field and button on or off; the lot required when on.
  void setLotUsable(bool usable);

  qb40::Buffers& b_ = qb40::buffers();
  ItemFormLocals& loc_;
  FormPeriod period_;
};

// Runs `Form` over the item, request and article buffers with the locals
// bound; `args` follow the window and the locals in the form's constructor.
template <class Form, class... Args>
void runItemForm(const ui::WindowDef& def, Args&&... args) {
  frame::runProcedure([&] {
    qb40::Managers& access = qb40::managers();
    ItemFormLocals loc;
    ui::Window window(def, ui::Bindings()
                               .record(access.PAFD)
                               .record(access.PAF)
                               .record(access.ART)
                               .local("LOC:BODEGA", loc.warehouse)
                               .local("LOC:SALDO", loc.saldo));
    Form form(window, loc, std::forward<Args>(args)...);
    form.Run();
  });
}

}  // namespace velt1::dispatch
