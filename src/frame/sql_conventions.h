// How procedures compose and send SQL text, filter lists and read system
// variables.
//
// Every value placed in a statement passes through drom::FNSQLFMT, whose
// answer is one complete literal written right after "=" or LIKE; numbers
// pass as their text. Conditions are joined with " AND ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table_manager.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/window_manager.h"

namespace velt1::frame {

// The conditions joined with " AND ", empty ones left out.
std::string joinConditions(const std::vector<std::string>& conditions);
// `column LIKE 'prefix%' ESCAPE '\'` for a search by the clipped prefix,
// whose "%", "_" and "\" match only themselves.
std::string likePrefix(std::string_view column, std::string_view prefix);

// What the stop message of a failed statement shows.
enum class StatementStop {
  Full,           // the error text, the file error message and the statement
  FileErrorOnly,  // only the file error message
  Notice,         // a plain message of the file error message and the statement; the caller goes on
};

// Sends a statement through the table's SQL property (a SELECT to the table
// whose rows it returns, then read with next(); the rest through WDUM). A
// failed statement goes to the clipboard and is stopped with the error
// manager's stop message; false then, and no row is to be read from it.
bool runStatement(db::TableManager& table, std::string_view statement,
                  StatementStop stop = StatementStop::Full);

// Sets the list's SQL filter (a condition without WHERE) and reads the
// window's lists again.
void setListFilter(ui::WindowManager& manager, ui::BrowseClass& list, std::string_view condition);

// System variables through LEERVSV: a numeric one as a number (0 when its
// text is not one), a text one as it is stored.
double numericVariable(std::string_view variable, std::string_view description, std::string_view defaultValue);
std::string textVariable(std::string_view variable, std::string_view description, std::string_view defaultValue);

}  // namespace velt1::frame
