// The frame every screen procedure runs in: the order of its initialisation,
// the user's right to run it, update buttons hidden by rights, control-level
// security, the documentation key Alt+F11, the security key Alt+F12, the
// numbered run through which it opens other procedures, and its closing.
//
// A procedure derives its window manager from ProcedureWindow over the
// class-library manager of its kind (ui::WindowManager for lists and plain
// windows, ui::UpdateForm for forms) and fills in the steps that are its
// own:
//
//   class BrwMVIWindow : public frame::ProcedureWindow<ui::WindowManager> {
//    public:
//     BrwMVIWindow(ui::Window& w) : ProcedureWindow("BrwMVI", w) {
//       SecureControls({"?Select:2", "?Insert:3", …});
//       AddBrowse(headers, {.select = "?Select:2", .insert = "?Insert:3", …, .procedure = 1});
//     }
//    protected:
//     void OpenTables() override { OpenRelated("ART"); OpenTable(managers().RRU); }
//     Level BeforeOpen() override { … }      // before the window shows
//     Level AfterOpen() override { … }       // system variables, the log
//     void SetupBrowses() override { … }     // sort orders, ranges, fields
//   };
//
// Init runs, in order: the procedure's name to the error manager; the
// inherited Init (the request from GlobalRequest); BindLocals; the
// translator; the rights check (refused: Fatal, nothing opened, nothing
// shown, the answer Cancelled); the rights sum; OpenTables; BeforeOpen; the
// browses' select and update buttons; the window opens; AfterOpen; Alt+F12;
// field-level security (a form whose table is closed to the user ends
// there, silently, cancelled); update buttons hidden by rights;
// control-level security; Alt+F11;
// SetupBrowses and the window's alerts; update links and popup menus by
// rights and hidden buttons; the sort headers. The numbered run holds a
// posting that the called procedure begins (see posting.h) until AfterRun
// has run inside it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "interfaces/nuv40.h"
#include "platform/core/level.h"
#include "platform/db/table_manager.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/keys.h"
#include "platform/ui/procedure_end.h"
#include "platform/ui/request.h"
#include "platform/ui/sort_header.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window_manager.h"

namespace velt1::frame {

// The buttons a list of the window answers to, by control name (empty: the
// list has none), and the number of its update procedure in the numbered run.
struct BrowseButtons {
  std::string_view select{};
  std::string_view insert{};
  std::string_view change{};
  std::string_view remove{};
  unsigned short procedure = 0;
  bool updates() const { return !insert.empty() || !change.empty() || !remove.empty(); }
};

// A field of an update form under field-level security: its name in the
// security settings ("?RLP:PRECIO"), its entry and the prompt that labels it.
struct SecuredField {
  std::string_view field{};
  std::string_view entry{};
  std::string_view prompt{};
};

// The frame's state and its shared steps, for the manager it serves.
class FrameCore {
 public:
  FrameCore(ui::WindowManager& manager, std::string_view label);
  ~FrameCore();
  FrameCore(const FrameCore&) = delete;
  FrameCore& operator=(const FrameCore&) = delete;

  const ProcedureName& name() const { return name_; }
  // The rights the check gave this window, and their sum (0: none set).
  const nuv40::Rights& rights() const { return rights_; }
  int rightsSum() const { return rights_.sum(); }
  // The control queue handed to the security editor: the securable
  // controls in the procedure's order, gathered by control-level security.
  nuv40::ControlQueue& controlQueue() { return controls_; }
  nuv40::FieldQueue& fieldQueue() { return fields_; }
  bool tablesOpened() const { return tablesOpened_; }

  void secure(std::initializer_list<std::string_view> controls);
  void secureFields(std::string_view table, std::initializer_list<SecuredField> fields);
  void addBrowse(ui::BrowseClass& browse, const BrowseButtons& buttons);
  void openTable(db::TableManager& table);
  void openRelated(std::string_view prefix);

  // Steps of Init and Kill, in the order the frame runs them.
  void nameProcedure();
  void useErrorManager();
  void translate();
  bool checkRights();
  void markTablesOpened() { tablesOpened_ = true; }
  void linkBrowseButtons();
  void hideButtonsByRights();
  // Field-level security; false when the table's forms are closed to the
  // user.
  bool secureFields();
  void secureControls();
  void linkByRights();
  void startSortHeaders();
  void closeTables();
  void clearProcedureName();

  // Alt+F11 and Alt+F12; Notify when the key was consumed.
  Level takeAlertKey(ui::KeyCode key);
  void alertSecurityKey();
  void alertDocumentationKey();

 private:
  struct ListEntry {
    ui::BrowseClass* browse;
    BrowseButtons buttons;
    std::unique_ptr<ui::SortHeaderClass> sortHeader;
  };
  bool isHidden(std::string_view control) const;
  void showDocumentation();
  Level defineSecurity();

  ui::WindowManager& manager_;
  ProcedureName name_;
  nuv40::Rights rights_;
  std::vector<std::string> secured_;
  std::string fieldTable_;
  std::vector<SecuredField> securedFields_;
  nuv40::ControlQueue controls_;
  nuv40::FieldQueue fields_;
  std::vector<ListEntry> lists_;
  std::vector<db::TableManager*> tables_;
  std::vector<std::string> related_;
  bool tablesOpened_ = false;
};

template <class Base>
class ProcedureWindow : public Base {
 public:
  template <class... Args>
  explicit ProcedureWindow(std::string_view label, Args&&... args)
      : Base(std::forward<Args>(args)...), frame_(*this, label) {}

  using Base::Run;

  Level Init() override {
    frame_.nameProcedure();
    if (const Level level = Base::Init(); level != Level::Benign) return level;
    frame_.useErrorManager();
    BindLocals();
    frame_.translate();
    if (!frame_.checkRights()) return Level::Fatal;
    this->response = ui::Response::Cancelled;
    OpenTables();
    frame_.markTablesOpened();
    if (const Level level = BeforeOpen(); level != Level::Benign) return level;
    frame_.linkBrowseButtons();
    this->Open();
    if (const Level level = AfterOpen(); level != Level::Benign) return level;
    frame_.alertSecurityKey();
    if (!frame_.secureFields()) return Level::Fatal;
    frame_.hideButtonsByRights();
    frame_.secureControls();
    frame_.alertDocumentationKey();
    SetupBrowses();
    this->SetAlerts();
    frame_.linkByRights();
    frame_.startSortHeaders();
    return Level::Benign;
  }

  Level Kill() override {
    BeforeKill();
    if (const Level level = Base::Kill(); level != Level::Benign) return level;
    if (frame_.tablesOpened()) frame_.closeTables();
    frame_.clearProcedureName();
    return Level::Benign;
  }

  // The numbered run: with rights sum 0 every request becomes view; a
  // window opened to view calls nothing and answers Cancelled.
  // A posting the called procedure begins stays open through AfterRun and
  // commits after it when the procedure completed; when it does not commit
  // the answer is Cancelled.
  ui::Response Run(unsigned short number, ui::Request asked) override {
    if (frame_.rightsSum() == 0) asked = ui::Request::View;
    BeforeRun(number, asked);
    if (this->request == ui::Request::View) return ui::Response::Cancelled;
    PostingHold hold;
    const ui::Response answer = Base::Run(number, asked);
    AfterRun(number, asked, answer);
    return hold.finish(answer == ui::Response::Completed) ? answer : ui::Response::Cancelled;
  }

  Level TakeWindowEvent() override {
    const Level result = Base::TakeWindowEvent();
    if (this->event().kind == ui::EventKind::AlertKey) {
      if (const Level key = frame_.takeAlertKey(this->keyCode()); key != Level::Benign) return key;
    }
    return result;
  }

  FrameCore& frame() { return frame_; }

 protected:
  // The procedure's own steps, each at its place in Init, Kill or the
  // numbered run; a level other than Benign ends Init with it.
  virtual void BindLocals() {}
  virtual void OpenTables() {}
  virtual Level BeforeOpen() { return Level::Benign; }
  virtual Level AfterOpen() { return Level::Benign; }
  virtual void SetupBrowses() {}
  virtual void BeforeKill() {}
  virtual void BeforeRun(unsigned short /*number*/, ui::Request& /*request*/) {}
  virtual void AfterRun(unsigned short /*number*/, ui::Request /*request*/, ui::Response /*response*/) {}

  // Set-up, called from the procedure's constructor or its OpenTables.
  void SecureControls(std::initializer_list<std::string_view> controls) { frame_.secure(controls); }
  // Update forms with field-level security: the table's code and its
  // fields in window order.
  void SecureFields(std::string_view table, std::initializer_list<SecuredField> fields) {
    frame_.secureFields(table, fields);
  }
  void AddBrowse(ui::BrowseClass& browse, const BrowseButtons& buttons = {}) { frame_.addBrowse(browse, buttons); }
  void OpenTable(db::TableManager& table) { frame_.openTable(table); }
  void OpenRelated(std::string_view prefix) { frame_.openRelated(prefix); }

 private:
  FrameCore frame_;
};

// Runs a procedure's body: a user who ends it at a stop message tears it
// down (its objects unwind, an open batch transaction rolls back) and it
// answers Cancelled to its caller.
template <class Body>
void runProcedure(Body&& body) {
  if (!ui::runProcedureBody(std::forward<Body>(body))) ui::threadState().GlobalResponse = ui::Response::Cancelled;
}

}  // namespace velt1::frame
