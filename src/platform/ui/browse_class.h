// A browse: the rows of a list read from a view over one table (the list's
// table, with related tables read for each row), a page at a time by keyset
// SQL, so opening, scrolling and locating cost the same on a hundred rows and
// on ten million.
//
//   ui::BrowseClass lines(manager, "?List", managers().MVM);
//   lines.AddSortOrder("MVMLLAVE6");
//   // The lines of the header list's current row.
//   lines.AddRange(headers, {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"CNSMVI", "CNSMVI"}});
//   lines.AddLocator(ui::LocatorKind::Entry, "?MVM:ARTICULO");
//   lines.AddJoin(managers().ART, "ARTLLAVE",
//                 {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}});
//   lines.AddField("ARTICULO");
//   lines.AddField(managers().ART, "DESCRIPCION");
//   lines.SetUpdateButtons("?Insert", "?Change", "?Delete", 3);
//
// Each sort order is a key of the table, chosen by the tab that holds it;
// the rows are limited by the order's range (key columns held to values: of
// the table's own buffer, given ones, a variable, a parent table's buffer or
// the current row of another list, which refills this one when it changes)
// and by the view's SQL filter. Ties of the key are broken by the table's
// identity, so every row has one place.
//
// The browse holds the visible page only. The selected row stays in the
// table's record buffer (with its related rows and its fields' variables), so
// the window's handlers and the update procedures see it there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/table_manager.h"
#include "platform/db/value.h"
#include "platform/ui/binding.h"
#include "platform/ui/list_source.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/request.h"
#include "platform/ui/window_component.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {

class QueryListClass;
class SortHeaderClass;

// What ValidateRecord says of a row: listed, skipped, or past the end of the
// list in the direction being read.
enum class RecordStatus : std::uint8_t { OK = 0, OutOfRange = 1, Filtered = 2 };

// Entry: a value moves the list to the first row at or after it. Step: a
// typed character moves to the next row whose locator column begins with it.
enum class LocatorKind : std::uint8_t { None, Entry, Step };

// A row of the list as the browse holds it.
struct BrowseRow {
  std::vector<db::Value> image;   // the table's record, column by column
  std::vector<db::Value> values;  // the fields, in the order they were added
  std::vector<ListCell> cells;    // the list's columns as shown
};

// Column pairs of a relation: (parent column, column of the list's table).
using ColumnPairs = std::vector<std::pair<std::string_view, std::string_view>>;

class BrowseClass : public ListSource, public WindowComponent {
 public:
  // Feeds list `list` of the manager's window from `primary`'s table.
  BrowseClass(WindowManager& manager, std::string_view list, db::TableManager& primary);
  ~BrowseClass() override;
  BrowseClass(const BrowseClass&) = delete;
  BrowseClass& operator=(const BrowseClass&) = delete;

  // The fields of a row: the list's columns in order, then values the row
  // carries unseen (put back into their variables when the row is chosen).
  void AddField(std::string_view column);  // a column of the list's table
  void AddField(db::TableManager& table, std::string_view column);
  void AddField(Binding variable);
  // A table read for each row by `key`, its columns taken from the row
  // (parent column, row column); a row without its parent row finds the
  // parent's buffer cleared. false when the key or a column is unknown.
  bool AddJoin(db::TableManager& parent, std::string_view key, const ColumnPairs& columns);
  // The same through a relation: by the parent's key on the relation's
  // columns (a unique one first).
  bool AddJoin(db::TableManager& parent, const db::RelationDef& relation);
  // The view's SQL filter: a condition without WHERE, in program or SQL
  // notation, ANDed to the range. It applies when the list is read again
  // (Reset of the window, refresh()).
  void SetFilter(std::string_view condition);
  const std::string& filter() const { return ownFilter_; }
  // Where the view reads the table's rows: an SQL table expression with the
  // table's columns in their declared order, named as the table (a derived
  // table such as "(SELECT …) SAI", or a view); empty for the table itself.
  // It applies as the filter does.
  void SetSource(std::string_view tableExpression) { source_ = tableExpression; }

  // Sort orders, 1 upwards; the first is in force at opening. The range
  // and locator calls below apply to the order added last. With a tab, the
  // order is in force while that tab is in front of its sheet.
  int AddSortOrder(std::string_view key, std::string_view tab = {});
  // Range: the column equals the table buffer's value as it is when the
  // list is read again.
  void AddRange(std::string_view column);
  void AddRange(std::string_view column, db::Value value);
  void AddRange(std::string_view column, Binding variable);
  // The columns equal the parent buffer's (the rows related to its row).
  void AddRange(db::TableManager& parent, const ColumnPairs& columns);
  void AddRange(db::TableManager& parent, const db::RelationDef& relation) { AddRange(parent, relation.columns); }
  // The rows related to the current row of another list, read again when
  // that row changes.
  void AddRange(BrowseClass& parent, const ColumnPairs& columns);
  void AddRange(BrowseClass& parent, const db::RelationDef& relation) { AddRange(parent, relation.columns); }
  // The locator of the order: on `column` (by default the entry's column,
  // else the first key column the range leaves free). An entry locator's
  // entry moves the list when it is accepted; typing into the list uses the
  // order's locator (Entry when it has none).
  void AddLocator(LocatorKind kind, std::string_view entry = {}, std::string_view column = {});
  // Puts order `order` in force, dropping a header sort, and reads the list
  // again around the selected row.
  void SetSort(int order);
  int sortOrder() const { return current_ + 1; }

  // Hooks, for each row read, with the row in the table's buffer and its
  // related rows read: whether it is listed, and its cells (the base fills
  // the fields' values and the cells from them; an override computes its
  // locals first, and sets colours after).
  virtual RecordStatus ValidateRecord();
  virtual void SetQueueRecord(BrowseRow& row);
  // Called each time the list is read anew (opening, a reset, a new range,
  // filter or order), before its rows: where a procedure sums the view.
  virtual void ResetFromView() {}

  // The select button: shown only when the window was opened to select; it
  // (and confirming a row) leaves the row in the buffer and completes the
  // window. Call after the manager's Init.
  void SetSelectButton(std::string_view button);
  // The insert, change and delete buttons, answered by running update
  // procedure `procedure` of the manager's numbered run. Not linked when
  // the window's request is view.
  void SetUpdateButtons(std::string_view insert, std::string_view change, std::string_view remove,
                        unsigned short procedure);
  // Links to the buttons (control numbers; 0 = none). A cleared link no
  // longer answers its button, its key or, for change, a confirmed row.
  int SelectControl = 0;
  int InsertControl = 0;
  int ChangeControl = 0;
  int DeleteControl = 0;
  unsigned short AskProcedure = 0;
  int ToolControl = 0;  // the control the toolbar acts on
  PopupMenu Popup;

  // Query by example (query_list.h): the list's columns of its own table
  // become the query's fields, text ones compared without regard to case
  // when `caseless`. The query button (QueryControl) runs the query window;
  // its conditions are ANDed to the SQL filter and the list read again.
  void UpdateQuery(QueryListClass& query, bool caseless = true);
  QueryListClass* Query = nullptr;
  int QueryControl = 0;
  Response TakeQuery();
  // The query's part of the view's filter (SQL, without WHERE).
  void SetQueryFilter(std::string_view condition);

  // The select, insert, change and delete actions, as the buttons run them.
  bool Select();
  Response Ask(Request request);

  // A sort by columns of the list's table (header clicks): the given
  // columns first, then the order in force. Empty: the order alone.
  void SetHeaderSort(std::vector<db::OrderColumn> columns);
  // The column of the list's table that list column `column` (1-based)
  // shows; -1 when it shows something else (a related table, a local).
  int tableColumn(int column) const;

  // The list.
  int list() const { return list_; }
  db::TableManager& primary() { return primary_; }
  WindowManager& manager() { return manager_; }
  // The selected row; null when the list is empty.
  const BrowseRow* current() const;
  int pageRows() const { return pageRows_; }

  // ListSource.
  ListPage page(int rows) override;
  void move(int by, int pageRows) override;
  void toFirst() override;
  void toLast() override;
  bool locate(std::string_view text) override;
  void choose(int row) override;
  int currentRow() const override;
  void refresh() override;
  std::vector<std::string> menuItems() const override { return Popup.items(); }

  // WindowComponent.
  Level TakeEvent(const Event& event) override;
  void SetAlerts() override;
  void Reset(bool force) override;

 private:
  friend class SortHeaderClass;

  struct Field {
    Binding binding;
    int column = -1;  // of the list's table, -1 for other variables
  };
  struct Join {
    db::TableManager* parent;
    const db::KeyDef* key;
    std::vector<std::pair<int, int>> columns;  // parent column, row column
  };
  enum class RangeSource : std::uint8_t { Own, Fixed, Variable, Parent };
  struct RangeColumn {
    int column = 0;
    RangeSource source = RangeSource::Own;
    db::Value value;
    Binding variable;
    db::TableManager* parent = nullptr;
    int parentColumn = 0;
  };
  struct SortOrder {
    const db::KeyDef* key = nullptr;
    std::vector<int> keyColumns;  // the key's columns in the list's table
    int tab = 0;
    std::vector<RangeColumn> range;
    LocatorKind locator = LocatorKind::None;
    int entry = 0;
    int locatorColumn = -1;
  };
  using RowList = std::vector<BrowseRow>;

  // Reading (browse_view.cpp).
  std::vector<db::OrderColumn> order() const;
  std::vector<db::Value> positionOf(const std::vector<db::Value>& image) const;
  static std::vector<db::Value> positionOf(const std::vector<db::Value>& image,
                                           const std::vector<db::OrderColumn>& order);
  std::vector<std::pair<int, db::Value>> rangeValues() const;
  RowList read(db::Direction direction, std::vector<db::Value> position, bool inclusive, int count,
               const std::string& condition = {});
  std::vector<db::Value> image() const;
  // true when the image is not the buffer as it stands (a text clipped).
  bool imageInto(std::vector<db::Value>& out) const;
  // The rows held give way to `rows`; the old ones go back to the spare
  // rows whose buffers the next reads reuse.
  void replaceRows(RowList rows);
  static BrowseRow spareRow();
  static void recycle(BrowseRow&& row);
  static void recycle(RowList&& rows);
  // An empty list of rows, with the capacity of one given back.
  static RowList spareList();
  static void recycleList(RowList&& rows);
  // The same for a list whose rows were moved out.
  static void keepList(RowList&& rows);
  void restore(const std::vector<db::Value>& image);
  void readJoins();
  void clearJoins();
  db::Value columnValue(int column, const db::Value& value) const;
  static bool sameValues(const std::vector<db::Value>& a, const std::vector<db::Value>& b);

  // The page (browse_paging.cpp).
  void ensureFilled();
  bool viewChanged() const;
  void reload();
  void fillAround(const std::vector<db::Value>& position, int slot);
  void loadSelected();
  void parentMoved();
  std::vector<db::Value> selectedImage() const;

  // Locating (browse_locate.cpp).
  int locatorColumn() const;
  LocatorKind locatorKind() const;
  bool locateValue(const db::Value& value);
  bool stepTo(const std::string& prefix);

  // Events and setup (browse_class.cpp).
  SortOrder* lastOrder();
  void chooseOrderByTab(int sheet);
  void activate();
  void locateFromEntry(const Control& entry);
  void reorder(const std::vector<db::Value>* keep);
  void composeFilter();

  WindowManager& manager_;
  Window& window_;
  db::TableManager& primary_;
  int list_ = 0;
  int pageRows_ = 10;
  int columns_ = 0;

  std::vector<Field> fields_;
  std::vector<Join> joins_;
  std::vector<SortOrder> orders_;
  int current_ = 0;
  std::vector<db::OrderColumn> headerSort_;
  std::string filter_;  // the view's: the procedure's filter and the query's
  std::string ownFilter_;
  std::string queryFilter_;
  std::string source_;
  // The plan of the walk being read, kept for its buffers.
  db::WalkPlan plan_;
  // The texts of numbers with a fraction met in each list column, by their
  // bits (the top three bits of a hash choose the slot).
  struct NumberText {
    std::uint64_t bits = 0;
    bool held = false;
    std::string text;
  };
  using NumberTexts = std::array<NumberText, 8>;
  std::vector<NumberTexts> numberTexts_;
  static void plainTextInto(const db::Value& value, std::string& out, NumberTexts& texts);

  // What the rows held were read under.
  std::vector<std::pair<int, db::Value>> appliedRange_;
  std::string appliedFilter_;
  std::string appliedSource_;
  RowList rows_;
  int selected_ = 0;  // 0-based on the page
  bool needsFill_ = true;
  bool opened_ = false;

  BrowseClass* parent_ = nullptr;
  std::vector<BrowseClass*> children_;
  SortHeaderClass* sortHeader_ = nullptr;
};

}  // namespace velt1::ui
