/*
 * Holds the per-thread record buffers, the list of table declarations and the relations between
 * tables, and converts WDUM text columns to numbers. The buffers are separate for each thread,
 * while the declarations and relations are built once, on first use, and shared by all threads as
 * constant data. Lookups by prefix walk the declaration list, and the relations name their tables
 * by the same prefixes.
 */
#include "components/qb40/tables.h"

#include <charconv>

#include "platform/core/text.h"

namespace velt1::qb40 {

Buffers& buffers() {
  // A reference to these buffers stays valid only while its thread runs, and another thread
  // calling this function gets different ones.
  thread_local Buffers threadBuffers;
  return threadBuffers;
}

const std::vector<const db::TableDef*>& allTables() {
#define VELT1_TABLE_ADDRESS(PREFIX) &tableOf<PREFIX##Record>(),
  // Storing addresses is sound because each tableOf returns a reference to a function-local
  // static, which lives until the program ends. Building the list also builds each declaration.
  static const std::vector<const db::TableDef*> tables{VELT1_ALL_TABLES(VELT1_TABLE_ADDRESS)};
#undef VELT1_TABLE_ADDRESS
  return tables;
}

const db::TableDef* findTable(std::string_view prefix) {
  const std::string wanted = upper(prefix);
  for (const db::TableDef* table : allTables()) {
    // Only the argument is put in upper case, so the declared prefixes must already be upper case
    // to match.
    if (table->prefix == wanted) return table;
  }
  return nullptr;
}

// Parent first; the columns pair the parent's with the child's, in the order
// in which a child's key leads with them.
const std::vector<db::RelationDef>& allRelations() {
  // Prefixes here are compared exactly with upper-case names, so they must be written in upper
  // case. Column names may differ between the two sides, as with ARTICULO in ART and CODIGO_ITEM
  // in RLP. When a relation is added, the child needs a key that leads with the relation's
  // columns, in whatever order, before setRelated can range on it.
  static const std::vector<db::RelationDef> relations{
      {"CAI", "MVI", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ANO", "ANO"}, {"MES", "MES"}}},
      {"CAI", "MVM", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ANO", "ANO"}, {"MES", "MES"}}},
      {"CAI", "SAI", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ANO", "ANO"}, {"MES", "MES"}}},
      {"MVI", "MVM", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"CNSMVI", "CNSMVI"}}},
      {"TRA", "MVI", {{"COMPANIA", "COMPANIA"}, {"TRANS", "TRANS"}}},
      {"TRA", "MVM", {{"COMPANIA", "COMPANIA"}, {"TRANS", "TRANS"}}},
      {"TRA", "TRR", {{"COMPANIA", "COMPANIA"}, {"TRANS", "TRANS"}}},
      {"TRA", "MTRA", {{"COMPANIA", "COMPANIA"}, {"TRANS", "TRANS"}}},
      {"PRO", "MVI", {{"IDTERCERO", "IDTERCERO"}}},
      {"ART", "SAI", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}}},
      {"ART", "MVM", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}}},
      {"ART", "ARTL", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}}},
      {"ART", "SAIL", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}}},
      {"ART", "MVF", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}}},
      {"ART", "RLP", {{"ARTICULO", "CODIGO_ITEM"}}},
      {"ARTL", "SAIL",
       {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"},
        {"LOTENROINTERNO", "LOTENROINTERNO"}}},
      {"LIV", "ARTL", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"LOTENROINTERNO", "LOTENROINTERNO"}}},
      {"EPR", "BDG", {{"COMPANIA", "COMPANIA"}}},
      {"EPR", "TRA", {{"COMPANIA", "COMPANIA"}}},
      {"EPR", "TRC", {{"COMPANIA", "COMPANIA"}}},
      {"BDG", "CAI", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}}},
      {"BDG", "ART", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}}},
      {"BDG", "MTRA", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}}},
      {"UNI", "UNC", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"UND", "UND"}}},
      {"UNI", "ART", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"UND", "UND"}}},
      {"MCP", "MVM", {{"COMPANIA", "COMPANIA"}, {"MCPCNS", "MCPCNS"}}},
      {"CNV", "CPTV", {{"CONVENIO", "CONVENIO"}}},
      {"TRC", "TRR", {{"COMPANIA", "COMPANIA"}, {"INDICE", "INDICE"}}},
      {"TRC", "TRCP", {{"COMPANIA", "COMPANIA"}, {"INDICE", "INDICE"}}},
      {"DTR", "DTS", {{"INDICE", "INDICE"}}},
      {"DTR", "DTX", {{"INDICE", "INDICE"}}},
      {"VGS", "VGSD", {{"TEMA", "TEMA"}, {"IDVARIABLE", "IDVARIABLE"}}},
      {"AAT", "AAI", {{"COMPANIA", "COMPANIA"}, {"AGRUPACION", "AGRUPACION"}}},
      {"GCSP", "GCSS", {{"COMPANIA", "COMPANIA"}, {"PREFIJO", "PREFIJO"}}},
      {"LIP", "RLP", {{"CNSLIP", "CNSLIP"}}},
      {"MVFP", "MVF", {{"CNSMVFP", "CNSMVFP"}}},
      {"PAF", "PAFD", {{"CNSPAF", "CNSPAF"}}},
      {"CTZ", "CTZI", {{"CNSCTZ", "CNSCTZ"}}},
  };
  return relations;
}

double wdumNumber(const WDUMRecord& record, int position) {
  const db::TableDef& table = tableOf<WDUMRecord>();
  // Positions count from 1 while the column vector counts from 0, so position 1 reads index 0;
  // zero, negative and too large positions give 0.
  if (position < 1 || position > static_cast<int>(table.columns.size())) return 0;
  const db::ColumnDef& column = table.columns[static_cast<std::size_t>(position - 1)];
  const db::Value value = column.access.get(&record, column.type);
  // The value must hold text: std::get throws if a WDUM column yields another type.
  const std::string text = trim(std::get<std::string>(value));
  if (text.empty()) return 0;
  // from_chars ignores the locale: the engines always write a decimal point.
  double number = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number);
  // The whole text must be a number. "12.5" gives 12.5, but "12.5 KG" stops at the space and
  // "12,5" at the comma, so both give 0, as does a value out of range for a double. A caller
  // cannot tell these cases from a real 0.
  return error == std::errc{} && end == last ? number : 0;
}

}  // namespace velt1::qb40
