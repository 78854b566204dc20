// Small procedures of the test suite built in the window procedure frame:
// a list window with two update lists (headers and lines), the form its
// header buttons open, and a plain window that sends SQL.
#pragma once

#include <atomic>
#include <string>

#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/control_def.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::test {

// What the test procedures did, for the tests to check afterwards.
struct FrameTrace {
  // Atomic, so a test may read the flags from a thread other than the one running the procedure.
  std::atomic<bool> tablesOpened = false;
  std::atomic<bool> beforeOpenRan = false;
};
// The static local of an inline function is one object for the whole program, whichever source
// file calls it. The procedures here only set the flags to true, so a test that relies on a fresh
// value must clear them first.
inline FrameTrace& frameTrace() {
  static FrameTrace trace;
  return trace;
}

using Kind = ui::ControlKind;

inline constexpr ui::ListColumnDef kHeaderColumns[] = {
    {.header = "Trans", .picture = "@s2"},
    {.header = "Docto", .picture = "@s16"},
};
inline constexpr ui::ListColumnDef kLineColumns[] = {
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Cantidad", .picture = "@n-12.2"},
};

// The names here are repeated as plain strings in SecureControls, AddBrowse, the BrowseClass
// constructors and fieldIs, so the compiler does not notice a renamed control that one of them
// still calls by its old name.
inline constexpr ui::ControlDef kBrowseControls[] = {
    {.kind = Kind::List, .name = "?Browse:1", .columns = kHeaderColumns, .rows = 5},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Button, .name = "?Insert:3", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete:3", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Refrescar", .text = "&Refrescar"},
    {.kind = Kind::List, .name = "?List", .columns = kLineColumns, .rows = 5},
    {.kind = Kind::Button, .name = "?Insert", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
inline constexpr ui::WindowDef kBrowseWindow{.title = "Lista de Prueba", .controls = kBrowseControls};

// The entries carry no name of their own; the form refers to them by their use variable with a
// question mark in front, so "MVI:TRANS" is secured as "?MVI:TRANS".
inline constexpr ui::ControlDef kFormControls[] = {
    {.kind = Kind::Prompt, .text = "Transaccion :"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2"},
    {.kind = Kind::Prompt, .text = "Documento :"},
    {.kind = Kind::Entry, .use = "MVI:DOCTO", .picture = "@s16"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
inline constexpr ui::WindowDef kFormWindow{.title = "Formulario de Prueba", .controls = kFormControls};

inline constexpr ui::ControlDef kPlainControls[] = {
    {.kind = Kind::Button, .name = "?Consultar", .text = "&Consultar"},
    {.kind = Kind::Button, .name = "?Grabar", .text = "&Grabar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
inline constexpr ui::WindowDef kPlainWindow{.title = "Ventana de Prueba", .controls = kPlainControls};

// The header form: insert, change, delete or view of an MVI row.
class PrbFrmWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit PrbFrmWindow(ui::Window& window) : ProcedureWindow("PrbFrm", window, qb40::managers().MVI) {
    SecureControls({"?MVI:TRANS", "?MVI:DOCTO", "?OK"});
  }

 protected:
  void OpenTables() override { OpenTable(qb40::managers().MVI); }
};

inline void PrbFrm() {
  frame::runProcedure([] {
    // Binding the MVI record is what gives the "MVI:" use variables of the entries something to
    // show and fill.
    ui::Window window(kFormWindow, ui::Bindings().record(qb40::managers().MVI));
    PrbFrmWindow form(window);
    form.Run();
  });
}

// The list window, labelled like the transaction browse so that its names
// are the model's ("Velt1:BrwMVI").
class PrbBrwWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit PrbBrwWindow(ui::Window& window) : ProcedureWindow("BrwMVI", window) {
    SecureControls({"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?Refrescar", "?Insert", "?Change",
                    "?Delete", "?Close"});
    // The procedure numbers given to AddBrowse count from 1: with this single entry, .procedure =
    // 1 means PrbFrm. Adding a procedure in front of it would shift both lists to the new one.
    procedures = {&PrbFrm};
  }

  // The browses need the manager in their constructors, so they cannot be handed to its own
  // constructor and arrive here instead. Call this before Run, because SetupBrowses uses both
  // pointers without a check. Only the addresses are kept; the caller owns the objects.
  void attach(ui::BrowseClass& headers, ui::BrowseClass& lines) {
    headers_ = &headers;
    lines_ = &lines;
    AddBrowse(headers, {.select = "?Select:2",
                        .insert = "?Insert:3",
                        .change = "?Change:3",
                        .remove = "?Delete:3",
                        .procedure = 1});
    AddBrowse(lines, {.insert = "?Insert", .change = "?Change", .remove = "?Delete", .procedure = 1});
  }

  Level TakeAccepted() override {
    // Asking to close does not end the handling here: the base class still gets the event
    // afterwards.
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    // Set before the tables are opened, so the flag tells that this step was reached, not that the
    // opening succeeded.
    frameTrace().tablesOpened = true;
    OpenRelated("MVI");
  }
  Level BeforeOpen() override {
    frameTrace().beforeOpenRan = true;
    return Level::Benign;
  }
  // The fields are added in the order of the column definitions: TRANS and DOCTO for
  // kHeaderColumns, ARTICULO and Q_MVMES for kLineColumns. Change the two together, or headings
  // and values part ways.
  void SetupBrowses() override {
    headers_->AddSortOrder("MVILLAVE");
    headers_->AddField("TRANS");
    headers_->AddField("DOCTO");
    lines_->AddSortOrder("MVMLLAVE");
    lines_->AddField("ARTICULO");
    lines_->AddField("Q_MVMES");
  }

 private:
  // Not owned, and null until attach is called.
  ui::BrowseClass* headers_ = nullptr;
  ui::BrowseClass* lines_ = nullptr;
};

inline void PrbBrw() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    ui::Window window(kBrowseWindow, ui::Bindings().record(access.MVI).record(access.MVM));
    // The declaration order matters: the manager refers to the window and the browses refer to the
    // manager, and destruction runs in reverse, so nothing outlives what it was built on.
    PrbBrwWindow manager(window);
    ui::BrowseClass headers(manager, "?Browse:1", access.MVI);
    ui::BrowseClass lines(manager, "?List", access.MVM);
    manager.attach(headers, lines);
    manager.Run();
  });
}

// A plain window: "Consultar" sends a statement that fails; "Grabar" writes a
// WDUM row inside a batch transaction and then a failing statement, so that
// ending the procedure at the stop message shows the transaction rolled back.
class PrbWinWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit PrbWinWindow(ui::Window& window) : ProcedureWindow("PrbWin", window) {
    SecureControls({"?Consultar", "?Grabar"});
  }

  static constexpr std::string_view kBadStatement = "SELECT COLUMNA_QUE_NO_EXISTE FROM WDUM";

  Level TakeAccepted() override {
    qb40::Managers& access = qb40::managers();
    // The result is dropped, so a failed statement that returns here goes on to the base class
    // like any other event, unlike the failures under "?Grabar", which return Notify.
    if (fieldIs("?Consultar")) frame::runStatement(access.WDUM, kBadStatement);
    if (fieldIs("?Grabar")) {
      db::DbError error;
      db::Connection* conn = db::threadConnection(error);
      if (conn == nullptr) return Level::Notify;
      // Lives only inside this block. Leaving it in any way before commit() gives up the inserted
      // row.
      db::Transaction work(*conn, {"WDUM"});
      if (!work.active()) return Level::Notify;
      // The good insert comes first so that there is a written row for the rollback to undo.
      if (!frame::runStatement(access.WDUM, "INSERT INTO WDUM (C1) VALUES ('GRABADO')")) return Level::Notify;
      // This statement fails, so control leaves the block here and the commit below is not
      // reached.
      if (!frame::runStatement(access.WDUM, kBadStatement)) return Level::Notify;
      work.commit();
    }
    if (fieldIs("?Close")) close(ui::Response::Completed);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override { OpenTable(qb40::managers().WDUM); }
};

inline void PrbWin() {
  frame::runProcedure([] {
    // No bindings are passed, since none of the plain window's controls has a use variable.
    ui::Window window(kPlainWindow);
    PrbWinWindow plain(window);
    plain.Run();
  });
}

}  // namespace velt1::test
