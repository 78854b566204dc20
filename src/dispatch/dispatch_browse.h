// Steps the return and vehicle dispatch browses share: the request list's
// fields, the item list tied to the highlighted request, the transaction
// read at opening and the button states kept in step with the lists.
#pragma once

#include <cstddef>
#include <string_view>

#include "frame/window_frame.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/window_manager.h"

namespace velt1::dispatch {

// Warehouse, navigation number, request, deliver-to, date and requested
// total, the balance due, then requester, approved total, state, key,
// company and contractor.
void addRequestFields(ui::BrowseClass& requests, double& saldo);

// The items of the request highlighted in `requests`, in item order, with
// a step locator on the item number.
void itemsOfRequest(ui::BrowseClass& items, ui::BrowseClass& requests);

// TRA of GLO:CIAUSR and `trans` into its buffer; not found, the buffer is
// left cleared and the answer is false.
bool readTransaction(std::string_view trans);

// Field `field` of the highlighted row: its number (0 when there is none)
// and whether it holds text other than blanks.
double rowNumber(const ui::BrowseRow* row, std::size_t field);
bool rowHasText(const ui::BrowseRow* row, std::size_t field);

// A browse window whose buttons follow the highlighted rows: their states
// are set again after every event and every new selection.
class SteppedButtonsWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  using ProcedureWindow::ProcedureWindow;

  Level TakeEvent() override {
    buttonStates();
    return ProcedureWindow::TakeEvent();
  }
  Level TakeNewSelection() override {
    const Level level = ProcedureWindow::TakeNewSelection();
    buttonStates();
    return level;
  }

 protected:
  virtual void buttonStates() = 0;
};

}  // namespace velt1::dispatch
