// The loading pass of the balance rebuild: a period's lines read from a
// "SELECT * FROM MVM …" one at a time, and the line sums the load adds as
// it goes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/drom/exact_sums.h"
#include "components/drom/loaded_sums.h"
#include "components/qb40/tables.h"
#include "platform/db/connection.h"
#include "platform/db/table_manager.h"

namespace velt1::transactions::balance {

// The reading of a "SELECT * FROM MVM …" that loads a period's lines (the
// text logged and shown stays the SELECT *): only what the loading pass
// takes from each line (the numbers, the combination and its period,
// CRONOLOGIA, the columns a new balance row takes) is sent for and read,
// into a line of its own, so neither the engine nor the buffer handles the
// other columns. Unless the recomputations run in batches, each movement's
// first line is read again whole before its recomputation.
class LoadedLines {
 public:
  // The twelve columns of a combination, then ANO and MES: the first cells.
  static constexpr std::size_t kKeyCells = 14;

  // Sends `statement`, a "SELECT * FROM MVM …", through the MVM manager,
  // which answers its failure; `added` (", …", `count` columns) is read
  // after the line.
  Level start(std::string_view statement, std::string_view added = {}, std::size_t count = 0);
  // The next line into line(); the end and a failure as the manager's next().
  Level next();
  const qb40::MVMRecord& line() const { return line_; }
  // The current row's cells as the engine holds them, valid until next():
  // the key's, the line's other columns, then those added.
  std::span<const db::Cell> cells() const { return cells_; }
  std::span<const db::Cell, kKeyCells> key() const { return cells().first<kKeyCells>(); }
  // The cells added after the line's.
  std::span<const db::Cell> added() const;
  // The MVM buffer as reading the statement whole, its other columns as
  // NULL, would leave it: the last line's columns read, the others blank up
  // to the last one read.
  void leaveInBuffer();

 private:
  db::TableManager* lines_ = nullptr;
  qb40::MVMRecord line_;
  bool any_ = false;
  std::vector<db::Cell> cells_;
};

// The line sums a load adds as it goes: SQLite's, added as the engine
// adds, or PostgreSQL's where they are exact in any order; neither when
// the sums are read.
struct SumsOfLoad {
  std::optional<drom::LoadedSums> mirrored;
  std::optional<drom::ExactSums> exact;

  // The kind the engine allows for lines loaded by the text test
  // "ANO <concat> MES >= '<loadedPeriod>'" (with `onlyPeriod`, "= …"), as
  // drom::LoadedSums::start and drom::ExactSums::start tell; neither when
  // they cannot.
  static SumsOfLoad start(db::Connection& conn, const drom::RebuildEmptiness& scope, std::string_view concat,
                          std::string_view loadedPeriod, bool onlyPeriod = false);

  explicit operator bool() const { return mirrored || exact; }
  // The columns the load appends and their number.
  const std::string& columns() const { return mirrored ? mirrored->columns() : exact->columns(); }
  std::size_t count() const { return mirrored ? drom::LoadedSums::kAddedCells : drom::ExactSums::kAddedCells; }
  // The current line of `loaded` added; as drom::LoadedSums::add answers.
  bool add(const LoadedLines& loaded);
  // The sums, as the kind's finish answers them (`whole` as for ExactSums).
  std::optional<drom::RangeMoves> finish(db::Connection& conn, bool whole);
};

}  // namespace velt1::transactions::balance
