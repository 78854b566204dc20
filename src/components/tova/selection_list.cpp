/*
 * Runs a selection list over one table from its definition. runList opens the table, saves its
 * record buffer, and joins a window from windowOf, a ListManager and a browse until the user
 * selects or closes. The range values come from that same buffer, so the caller fills the leading
 * key columns first and finds the chosen row there afterwards. Window definitions are shared
 * between threads under a mutex, while the window, manager and browse live for one call.
 */
#include "components/tova/selection_list.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "components/qb40/managers.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::tova {
namespace {

using Kind = ui::ControlKind;

// The window of a list, built once from its definition and kept for the
// program's life, since a window definition only refers to its texts.
struct ListWindow {
  std::vector<ui::ListColumnDef> columns;
  std::vector<ui::ControlDef> controls;
  ui::WindowDef window;
};

const ui::WindowDef& windowOf(const ListDef& list) {
  static std::mutex mutex;
  static std::map<const ListDef*, ListWindow> built;
  std::lock_guard lock(mutex);
  // Keyed by the definition's address, so each is built once; map nodes never move, so the
  // returned reference stays valid as other lists are added.
  auto [at, added] = built.try_emplace(&list);
  ListWindow& w = at->second;
  if (added) {
    for (const Column& c : list.columns) w.columns.push_back({.header = c.header, .picture = c.picture});
    // The columns must be complete here: the list control refers to w.columns, and a later
    // push_back could move them.
    w.controls = {
        {.kind = Kind::Prompt, .text = "Buscar :"},
        {.kind = Kind::Entry, .name = "?LOC:Buscar", .use = "LOC:Buscar", .picture = "@s40"},
        {.kind = Kind::List, .name = "?Browse:1", .columns = w.columns, .rows = 15},
        {.kind = Kind::Button, .name = "?Select", .text = "&Seleccionar", .flags = ui::kDefaultButton},
        {.kind = Kind::Button, .name = "?Close", .text = "&Cerrar"},
    };
    w.window = {.title = list.title, .controls = w.controls};
  }
  return w.window;
}

class ListManager : public ui::WindowManager {
 public:
  ListManager(ui::Window& window, const ListDef& list) : WindowManager(window), list_(list) {}

  // Set by runList before Run, because the browse needs the manager in its own constructor and
  // Init uses the browse.
  ui::BrowseClass* browse = nullptr;

  Level Init() override {
    if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
    const db::KeyDef* key = browse->primary().table().key(list_.key);
    browse->AddSortOrder(list_.key);
    // Stops at the key's length. With ranged = 2 on COMPANIA, BODEGA, ARTICULO, the first two are
    // held and ARTICULO is left to the locator.
    for (int i = 0; key != nullptr && i < list_.ranged && i < static_cast<int>(key->columns.size()); ++i) {
      browse->AddRange(key->columns[static_cast<std::size_t>(i)]);
    }
    browse->AddLocator(ui::LocatorKind::Entry, "?LOC:Buscar", list_.locator);
    // Same order as the headers in windowOf, so each field falls under its own header.
    for (const Column& c : list_.columns) browse->AddField(c.column);
    browse->SetSelectButton("?Select");
    return Level::Benign;
  }

  Level TakeAccepted() override {
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return WindowManager::TakeAccepted();
  }

 private:
  const ListDef& list_;
};

}  // namespace

void runList(const ListDef& list) {
  db::TableManager* table = qb40::findManager(list.table);
  if (table == nullptr) {
    // Nothing has been opened yet, so the caller just sees a cancelled choice.
    ui::threadState().GlobalResponse = ui::Response::Cancelled;
    return;
  }
  table->open();
  // A cancelled choice leaves the buffer as the caller prepared it, though
  // moving through the list put other rows in it.
  const db::TableDef& def = table->table();
  std::vector<db::Value> prepared;
  for (const db::ColumnDef& c : def.columns) prepared.push_back(c.access.get(table->record(), c.type));
  // Declared before the window that binds it, so it outlives that window.
  std::string search;
  ui::Window window(windowOf(list), ui::Bindings().record(*table).local("LOC:Buscar", search));
  ListManager manager(window, list);
  ui::BrowseClass browse(manager, "?Browse:1", *table);
  manager.browse = &browse;
  if (manager.Run() != ui::Response::Completed) {
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
      def.columns[i].access.set(table->record(), prepared[i], def.columns[i].type);
    }
  }
  table->close();
}

}  // namespace velt1::tova
