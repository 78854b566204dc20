/*
 * Composes SQL text, sends statements and reads system variables. joinConditions and likePrefix
 * only build strings, which a caller can pass on to setListFilter or place in a statement for
 * runStatement, where StatementStop selects how a failure is shown.
 */
#include "frame/sql_conventions.h"

#include <charconv>

#include "frame/library.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"

namespace velt1::frame {

std::string joinConditions(const std::vector<std::string>& conditions) {
  std::string joined;
  for (const std::string& condition : conditions) {
    // Skipped before the separator is considered, so "", "A = 1" and "B = 2" give "A = 1 AND B =
    // 2".
    if (condition.empty()) continue;
    if (!joined.empty()) joined += " AND ";
    joined += condition;
  }
  return joined;
}

std::string likePrefix(std::string_view column, std::string_view prefix) {
  // The typed text is matched as written: its wildcards and the escape
  // character are escaped, on both engines alike.
  std::string escaped;
  // The prefix 5% becomes 5\% and then gets the one active wildcard, giving 5\%% in the literal.
  for (const char c : clip(prefix)) {
    if (c == '%' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return std::string(column) + " LIKE " + drom::FNSQLFMT(escaped + "%") + " ESCAPE '\\'";
}

bool runStatement(db::TableManager& table, std::string_view statement, StatementStop stop) {
  if (table.sql(statement) == Level::Benign) return true;
  if (stop == StatementStop::Notice) {
    ui::copyToClipboard(clip(statement));
    ui::message(table.fileError() + " " + std::string(statement));
    return false;
  }
  ui::ErrorClass* errors = GlobalErrors();
  // Without an error manager the false result is the only sign of the failure.
  if (errors == nullptr) return false;
  if (stop == StatementStop::FileErrorOnly) {
    ui::copyToClipboard(clip(statement));
    errors->Stop(table.fileError());
  } else {
    errors->StopStatement(table.errorText(), table.fileError(), statement);
  }
  return false;
}

void setListFilter(ui::WindowManager& manager, ui::BrowseClass& list, std::string_view condition) {
  list.SetFilter(condition);
  manager.Reset(true);
}

double numericVariable(std::string_view variable, std::string_view description, std::string_view defaultValue) {
  const std::string text = drom::LEERVSV(variable, 0, description, "Numerica", defaultValue);
  const std::string number = trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole trimmed text must be a number: "12.5" gives 12.5, while "12x" stops early and gives
  // 0.
  return error == std::errc{} && end == number.data() + number.size() ? value : 0.0;
}

std::string textVariable(std::string_view variable, std::string_view description, std::string_view defaultValue) {
  return drom::LEERVSV(variable, 0, description, "Alfanumerica", defaultValue);
}

}  // namespace velt1::frame
