// Query by example over a browse: conditions on the list's fields (equal,
// not equal, greater, less, begins with, contains), edited in the query
// window and joined by " AND " to the list's SQL filter. Every value goes
// into the SQL text as one literal of the database layer, so no typed
// character can change the statement. Named quick queries are kept by a
// settings manager under the browse's family name.
//
//   ui::QueryListVisual visual;
//   ui::QueryListClass query;
//   query.Init(visual, GlobalINIMgr(), "Velt1:BrwPAFDEV", GlobalErrors());
//   query.QkSupport("QkQBE.ico", "QkLoad.ico");
//   browse.UpdateQuery(query, true);
//   browse.QueryControl = window.number("?Query");
//   browse.Query = &query;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/db/value.h"
#include "platform/ui/request.h"

namespace velt1::ui {

class ErrorClass;
class INIClass;
class QueryListVisual;

enum class QueryOperator : std::uint8_t { Equal, NotEqual, Greater, Less, BeginsWith, Contains };

// The operators as the query window offers them ("Igual a", …), and their
// codes in the settings file ("=", "<>", ">", "<", "BEGINS", "CONTAINS").
std::string_view operatorText(QueryOperator op);
std::string_view operatorCode(QueryOperator op);
std::optional<QueryOperator> operatorOfCode(std::string_view code);

struct QueryField {
  std::string column;   // SQL name of a column of the list's table
  std::string title;    // the list's header
  std::string picture;  // how its values are typed (a date in "@d6." reads "17.05.2025")
  db::ColumnType type = db::ColumnType::Text;
  bool caseless = false;  // text compared without regard to case
};

struct QueryCondition {
  std::string column;
  QueryOperator op = QueryOperator::Equal;
  std::string value;  // as typed
  friend bool operator==(const QueryCondition&, const QueryCondition&) = default;
};

class QueryListClass {
 public:
  QueryListClass() = default;
  QueryListClass(const QueryListClass&) = delete;
  QueryListClass& operator=(const QueryListClass&) = delete;

  // The window that edits the query, the settings manager and family name
  // the quick queries are kept under, and the manager of its messages
  // (ui::message when null).
  void Init(QueryListVisual& visual, INIClass* settings, std::string_view family, ErrorClass* errors);
  // Switches the quick (named, saved) queries on; the icons are those of the
  // window's save and load buttons.
  void QkSupport(std::string_view saveIcon, std::string_view loadIcon);

  // A field the query may test; a second field of the same column is ignored.
  void AddItem(QueryField field);
  const std::vector<QueryField>& fields() const { return fields_; }
  const QueryField* field(std::string_view column) const;

  // The query window over the conditions in force; Completed when the person
  // accepted it (the conditions then changed), Cancelled otherwise.
  Response Ask();

  const std::vector<QueryCondition>& conditions() const { return conditions_; }
  void SetConditions(std::vector<QueryCondition> conditions) { conditions_ = std::move(conditions); }
  // The conditions in force as SQL, joined by " AND "; empty when none.
  std::string GetFilter() const;

  // Why a condition cannot be written (unknown field, a value that is not a
  // number or date of its field, a text operator on another field); empty
  // when it can.
  std::string Check(const QueryCondition& condition) const;
  // One condition as SQL; empty when Check refuses it.
  std::string conditionSql(const QueryCondition& condition) const;

  // Quick queries. The names saved under the family, in file order.
  bool quick() const { return quick_; }
  std::vector<std::string> SavedNames() const;
  // Saves under `name` (trimmed), replacing a query of that name; Fatal with
  // a message given when the name cannot be a key of the settings file or
  // the file cannot be written.
  Level Save(std::string_view name, const std::vector<QueryCondition>& conditions, std::string& why) const;
  // The conditions saved under `name`, without those the fields no longer
  // offer; nullopt when there is no such query.
  std::optional<std::vector<QueryCondition>> Load(std::string_view name) const;

  const std::string& saveIcon() const { return saveIcon_; }
  const std::string& loadIcon() const { return loadIcon_; }
  const std::string& family() const { return family_; }
  ErrorClass* errors() const { return errors_; }

 private:
  QueryListVisual* visual_ = nullptr;
  INIClass* settings_ = nullptr;
  ErrorClass* errors_ = nullptr;
  std::string family_;
  bool quick_ = false;
  std::string saveIcon_;
  std::string loadIcon_;
  std::vector<QueryField> fields_;
  std::vector<QueryCondition> conditions_;
};

// The saved form of a query: one condition a line, column, operator code
// and value separated by tabs, the value's backslashes, tabs and line breaks
// escaped.
std::string encodeConditions(const std::vector<QueryCondition>& conditions);
std::vector<QueryCondition> decodeConditions(std::string_view text);

}  // namespace velt1::ui
