// One selection list over a table, as every list of the sibling libraries
// is built: the rows of one key order, ranged on the leading key columns
// that the caller prepared in the buffer, an entry locator, the select and
// close buttons.
//
//   constexpr tova::Column kColumns[] = {{"TRANS", "Trans", "@s2"}, {"DESCRIPCION", "Descripcion", "@s40"}};
//   const tova::ListDef kSlcTra{.title = "Tipos de Transaccion", .table = "TRA", .key = "TRALLAVE",
//                               .ranged = 1, .locator = "TRANS", .columns = kColumns};
//   void tova1::SLCTRA() { tova::runList(kSlcTra); }
#pragma once

#include <span>
#include <string_view>

namespace velt1::tova {

struct Column {
  std::string_view column{};  // of the list's table
  std::string_view header{};
  std::string_view picture{};
};

struct ListDef {
  std::string_view title{};
  std::string_view table{};  // prefix of the table ("TRA")
  std::string_view key{};    // the order
  int ranged = 0;            // leading key columns held to the buffer's values
  std::string_view locator{};  // the column the search entry moves to
  std::span<const Column> columns{};
};

// Runs the list on this thread's request and buffers; the definition must
// live as long as the program (its texts are the window's).
void runList(const ListDef& list);

}  // namespace velt1::tova
