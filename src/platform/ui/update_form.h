// The update form: a window manager that inserts, changes, deletes or views
// one row of a table through the table manager given to it. Its request
// (from GlobalRequest) sets the mode:
// - insert: the caller primed the record buffer; the form clears its
//   identity, calls PrimeFields, and OK inserts the row;
// - change and delete: the caller left the row in the buffer, read by the
//   same manager; OK updates it, or asks kDeleteQuestion and removes it;
// - view: the entries are read-only; OK closes with Cancelled, saving
//   nothing.
// Any other request, or a change, delete or view with no row read by the
// manager, cannot prepare the record: Init fails, so the form ends Cancelled
// before its window opens.
// OK first re-accepts every entry in window order (TakeAccepted on each):
// an empty required entry, or one whose TakeAccepted answers other than
// Benign, stops the save with the focus on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table_manager.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {

class UpdateForm : public WindowManager {
 public:
  static constexpr std::string_view kDeleteQuestion = "¿Desea borrar este registro?";
  static constexpr std::string_view kDeleteCaption = "Confirmar borrado";

  UpdateForm(Window& window, db::TableManager& primary);

  using WindowManager::Run;
  Level Init() override;
  void Open() override;
  void SetAlerts() override;
  Level TakeCompleted() override;
  Level TakeWindowEvent() override;

  // Just before the row is written; anything but Benign stops the save and
  // the form stays open.
  virtual Level BeforeInsert();
  virtual Level BeforeUpdate();
  virtual Level BeforeDelete();

  // Field history: the history key puts into the control under the cursor
  // the value `column` had in the row this form last saved on this thread.
  void AddHistoryField(std::string_view control, std::string_view column);
  // The same for a control bound to a variable of the procedure: the value
  // it held when the row was saved.
  void AddHistoryField(std::string_view control);
  KeyCode historyKey = kCtrlApostrophe;

  db::TableManager& primary() { return primary_; }
  // The write of OK: BeforeInsert, BeforeUpdate or BeforeDelete, then the
  // row. A form whose write belongs in a posting runs this inside it.
  virtual Level WriteRecord();
  // True while OK re-accepts the entries, for TakeAccepted overrides that
  // act differently then.
  bool completing() const { return completing_; }

 private:
  bool canPrepare() const;
  Level completeEntries();
  void rememberRow();
  Level recallHistory();

  db::TableManager& primary_;
  struct HistoryField {
    int control;
    int column;  // -1: the control's own variable
  };
  std::vector<HistoryField> history_;
  bool completing_ = false;
};

}  // namespace velt1::ui
