// Browse windows for the browse tests, over the transaction tables: a list
// of lines (MVM) with two sort orders on tabs, a select button, update
// buttons and a header sort; and a header list (MVI) over a lines list
// ranged by its current row. Each procedure is configured by a struct the
// test fills and reads back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/qb40/managers.h"
#include "components/qb40/tables.h"
#include "platform/db/database.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/sort_header.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::test::browse {

using Kind = ui::ControlKind;

// Only the first colour is set, to red. LinesBrowse::SetQueueRecord gives it to the quantity cell
// of a line below zero.
inline constexpr ui::CellColours kNegative{ui::rgb(255, 0, 0), ui::kNoColour, ui::kNoColour, ui::kNoColour};

// The relation of two tables as the data library declares it.
inline const db::RelationDef& relation(std::string_view parent, std::string_view child) {
  // The match is on parent and child in that order, so asking for the pair the other way round
  // does not find it.
  for (const db::RelationDef& r : qb40::allRelations()) {
    if (r.parent == parent && r.child == child) return r;
  }
  // Static because the function returns a reference. A pair that is not declared gives this empty
  // definition rather than an error, so a mistyped table name is not reported here.
  static const db::RelationDef none{};
  return none;
}

// The order must match the AddField calls in LinesWindow::Init, which fill the columns from left
// to right. SetQueueRecord also counts on Cantidad being the third.
inline constexpr ui::ListColumnDef kLineColumns[] = {
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Trans", .picture = "@s2"},
    {.header = "Cantidad"},
    {.header = "Linea"},
    {.header = "Descripcion", .picture = "@s30"},
    {.header = "Tipo", .picture = "@s10"},
};

// An entry without a name is reached by "?" and its use, as in "?MVM:ARTICULO"; the locators in
// defaultSetup rely on that. Each entry belongs to the tab whose order it locates in. The ten rows
// of the list are the page size the paging test counts with.
inline constexpr ui::ControlDef kLineControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet"},
    {.kind = Kind::Tab, .name = "?TabArticulo", .text = "Por Articulo", .parent = "?Sheet"},
    {.kind = Kind::Entry, .use = "MVM:ARTICULO", .picture = "@s16", .parent = "?TabArticulo"},
    {.kind = Kind::Tab, .name = "?TabTrans", .text = "Por Transaccion", .parent = "?Sheet"},
    {.kind = Kind::Entry, .use = "MVM:TRANS", .picture = "@s2", .parent = "?TabTrans"},
    {.kind = Kind::List, .name = "?List", .columns = kLineColumns, .rows = 10},
    {.kind = Kind::String, .use = "ART:DESCRIPCION"},
    {.kind = Kind::String, .use = "LOC:TIPO"},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Button, .name = "?Insert:3", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete:3", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Filtrar", .text = "&Filtrar"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
inline constexpr ui::WindowDef kLineWindow{.title = "Lineas de Movimiento", .controls = kLineControls};

// What the lines procedure does, and what it leaves for the test.
struct LinesOptions {
  ui::Request request = ui::Request::None;
  bool join = true;  // ART is read for each row
  // Orders, ranges and locators; by default the lines of company EMP1 and
  // warehouse 01 by item (tab 1) and of EMP1 by transaction (tab 2).
  std::function<void(ui::BrowseClass&)> setup;
  // Asked for each candidate row with the MVM buffer. Left empty, the base class decides.
  std::function<ui::RecordStatus(const qb40::MVMRecord&)> validate;
  std::string filter;  // set by "?Filtrar"
  // Takes the insert button away from the browse once the update buttons are set; the button
  // itself stays in the window.
  bool clearInsertLink = false;
  std::vector<std::function<void()>> procedures;

  // The procedure thread's connection and its rows fetched when it started.
  std::atomic<db::Connection*> connection{nullptr};
  // A plain integer, not an atomic: runLines writes it before it stores the connection and opens
  // the window, and the paging test reads it only after that window has appeared.
  std::uint64_t fetchedAtStart = 0;
  // This and the two fields below are written after Run returns, so a test reads them only once
  // the procedure has finished.
  ui::Response response = ui::Response::None;
  std::int32_t chosenLine = 0;
  std::string chosenItem;
};

// The call order carries meaning: a range or locator names no sort order and belongs to the one
// added last. Moving the second BODEGA-free group above the first would swap which tab is limited
// to warehouse 01.
inline void defaultSetup(ui::BrowseClass& b) {
  b.AddSortOrder("MVMLLAVEART", "?TabArticulo");
  b.AddRange("COMPANIA", db::Value{std::string("EMP1")});
  b.AddRange("BODEGA", db::Value{std::string("01")});
  b.AddLocator(ui::LocatorKind::Entry, "?MVM:ARTICULO");
  b.AddSortOrder("MVMLLAVE1", "?TabTrans");
  b.AddRange("COMPANIA", db::Value{std::string("EMP1")});
  b.AddLocator(ui::LocatorKind::Entry, "?MVM:TRANS");
}

// Hooks the test's options into the browse. It reads the current line from the thread's MVM buffer
// and writes its computed text to the local bound as LOC:TIPO, so both the options and that local
// must outlive it.
class LinesBrowse : public ui::BrowseClass {
 public:
  LinesBrowse(ui::WindowManager& manager, LinesOptions& options, Text<10>& tipo)
      : BrowseClass(manager, "?List", qb40::managers().MVM), options_(options), tipo_(tipo) {}

  ui::RecordStatus ValidateRecord() override {
    if (options_.validate) return options_.validate(qb40::buffers().MVM);
    return BrowseClass::ValidateRecord();
  }

  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::MVMRecord& line = qb40::buffers().MVM;
    // Set before the base call, which builds the row's cells, one of them from this local; set
    // later, a row would show the type of the line before it. Anything other than "DB" counts as
    // "Salida".
    tipo_ = line.DB_CR == "DB" ? "Entrada" : "Salida";
    BrowseClass::SetQueueRecord(row);
    // Comes after the base call because the cells must exist by then. Index 2 is the third column,
    // Cantidad: a quantity of -3 turns red, 0 does not.
    if (line.Q_MVMES < 0) row.cells[2].colours = kNegative;
  }

 private:
  LinesOptions& options_;
  Text<10>& tipo_;
};

// Configures the browse in Init from the test's options. The browse and the sort header need the
// manager for their own construction, so they cannot be constructor arguments here; runLines hands
// them over as pointers before Run.
class LinesWindow : public ui::WindowManager {
 public:
  LinesWindow(ui::Window& window, LinesOptions& options) : WindowManager(window), options_(options) {}
  using WindowManager::Run;

  ui::BrowseClass* browse = nullptr;
  ui::SortHeaderClass* header = nullptr;

  Level Init() override {
    // The base class goes first, and a level other than Benign is passed on with nothing
    // configured.
    if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
    qb40::Managers& m = qb40::managers();
    // A test's setup replaces the default wholly, so it has to add its own orders, ranges and
    // locators.
    if (options_.setup) options_.setup(*browse);
    else defaultSetup(*browse);
    // The join reads ART for each row, which adds to the rows fetched on the connection. The
    // paging tests turn it off so that their budget, 30 rows for a page of 10, counts lines alone.
    if (options_.join) browse->AddJoin(m.ART, relation("ART", "MVM"));
    browse->AddField("ARTICULO");
    browse->AddField("TRANS");
    browse->AddField("Q_MVMES");
    browse->AddField("CNSMVM");
    browse->AddField(m.ART, "DESCRIPCION");
    browse->AddField(ui::Binding(*tipo));
    browse->SetSelectButton("?Select:2");
    browse->SetUpdateButtons("?Insert:3", "?Change:3", "?Delete:3", 3);
    if (options_.clearInsertLink) browse->InsertControl = 0;
    header->Init();
    procedures = options_.procedures;
    return Level::Benign;
  }

  Level TakeAccepted() override {
    if (fieldIs("?Filtrar")) {
      // The filter is read at the press, not at Init, so a test can change it while the window is
      // open. Reset then makes the list follow it.
      browse->SetFilter(options_.filter);
      Reset(true);
    } else if (fieldIs("?Close")) {
      close(ui::Response::Cancelled);
    }
    return WindowManager::TakeAccepted();
  }

  Text<10>* tipo = nullptr;

 private:
  LinesOptions& options_;
};

// Must run on the procedure's own thread, since the connection, the request and the buffers it
// uses belong to the thread. The locals are declared so that each one outlives those built on it:
// the text, the window, the manager, the browse, then the header.
inline void runLines(LinesOptions& options) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  // Without a connection the count starts at 0 and the null pointer is still stored for the test.
  options.fetchedAtStart = conn != nullptr ? conn->rowsFetched() : 0;
  options.connection = conn;
  ui::threadState().GlobalRequest = options.request;
  qb40::Managers& m = qb40::managers();
  Text<10> tipo;
  ui::Window window(kLineWindow, ui::Bindings().record(m.MVM).record(m.ART).local("LOC:TIPO", tipo));
  LinesWindow manager(window, options);
  LinesBrowse lines(manager, options, tipo);
  ui::SortHeaderClass header(manager, lines);
  manager.browse = &lines;
  manager.header = &header;
  manager.tipo = &tipo;
  options.response = manager.Run();
  // Taken from the buffer whatever the response was, so a cancelled window fills these too; the
  // response tells whether a line was really chosen.
  options.chosenLine = qb40::buffers().MVM.CNSMVM;
  options.chosenItem = qb40::buffers().MVM.ARTICULO.str();
}

// Shared by the header window and the period window, whose procedures both add TRANS, DOCTO and
// CNSMVI in this order.
inline constexpr ui::ListColumnDef kHeaderColumns[] = {
    {.header = "Trans"},
    {.header = "Docto"},
    {.header = "cns"},
};
inline constexpr ui::ListColumnDef kDetailColumns[] = {
    {.header = "Articulo"},
    {.header = "Linea"},
};
inline constexpr ui::ControlDef kHeaderControls[] = {
    {.kind = Kind::List, .name = "?Browse:1", .columns = kHeaderColumns, .rows = 5},
    {.kind = Kind::List, .name = "?List", .columns = kDetailColumns, .rows = 4},
    {.kind = Kind::String, .use = "MVM:CNSMVI"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
inline constexpr ui::WindowDef kHeaderWindow{.title = "Movimiento de Inventarios", .controls = kHeaderControls};

class HeaderWindow : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return WindowManager::TakeAccepted();
  }
};

// Headers of EMP1 and warehouse 01 by transaction; under them the lines of
// the header selected.
inline void runHeaders() {
  qb40::Managers& m = qb40::managers();
  ui::Window window(kHeaderWindow, ui::Bindings().record(m.MVI).record(m.MVM));
  HeaderWindow manager(window);
  ui::BrowseClass headers(manager, "?Browse:1", m.MVI);
  headers.AddSortOrder("MVILLAVE1");
  headers.AddRange("COMPANIA", db::Value{std::string("EMP1")});
  headers.AddRange("BODEGA", db::Value{std::string("01")});
  headers.AddField("TRANS");
  headers.AddField("DOCTO");
  headers.AddField("CNSMVI");
  ui::BrowseClass lines(manager, "?List", m.MVM);
  lines.AddSortOrder("MVMLLAVE6");
  // The range follows another browse instead of fixed values, so the headers must be built before
  // the lines and outlive them.
  lines.AddRange(headers, relation("MVI", "MVM"));
  lines.AddField("ARTICULO");
  lines.AddField("CNSMVM");
  manager.Run();
}

inline constexpr ui::ControlDef kPeriodControls[] = {
    {.kind = Kind::Entry, .use = "CAI:MES", .picture = "@s2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kHeaderColumns, .rows = 5},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
inline constexpr ui::WindowDef kPeriodWindow{.title = "Movimientos del Periodo", .controls = kPeriodControls};

class PeriodWindow : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  // The entry is bound to the CAI buffer, and the range reads its values from there, so a reset is
  // enough to show another month.
  Level TakeAccepted() override {
    // The period row in the buffer changed: the list follows it.
    if (fieldIs("?CAI:MES")) Reset();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return WindowManager::TakeAccepted();
  }
};

// The headers of the period in the CAI buffer (March 2024 at opening).
inline void runPeriods() {
  qb40::Managers& m = qb40::managers();
  qb40::CAIRecord& period = qb40::buffers().CAI;
  // Cleared first so that nothing left in the thread's buffer by earlier work stays in the period
  // row.
  period = qb40::CAIRecord{};
  period.COMPANIA = "EMP1";
  period.BODEGA = "01";
  period.ANO = "2024";
  period.MES = "03";
  ui::Window window(kPeriodWindow, ui::Bindings().record(m.CAI));
  PeriodWindow manager(window);
  ui::BrowseClass headers(manager, "?Browse:1", m.MVI);
  headers.AddSortOrder("MVILLAVE1");
  // Ranges by the CAI buffer itself. No CAI row is read here, which is why the four columns are
  // filled by hand before the window opens.
  headers.AddRange(m.CAI, relation("CAI", "MVI"));
  headers.AddField("TRANS");
  headers.AddField("DOCTO");
  headers.AddField("CNSMVI");
  manager.Run();
}

}  // namespace velt1::test::browse
