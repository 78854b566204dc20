#include "transactions/loaded_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "interfaces/qb40.h"
#include "platform/db/schema.h"

namespace velt1::transactions::balance {
namespace {

// The columns a loading pass reads, in the order of its cells: the key
// first, as the sums take it, then the others.
#define VELT1_LOADED_COLUMNS(X)                                                                       \
  X(COMPANIA) X(BODEGA) X(ARTICULO) X(SUCURSAL) X(AREA) X(SECCION) X(UBICACION) X(DPTO) X(CCOSTO) \
  X(GRUPO) X(SUBGRUPO) X(LOTENROINTERNO) X(ANO) X(MES) X(CNSMVM) X(CNSMVI) X(CRONOLOGIA) X(PROYECTO) \
  X(GRUPOART) X(SUBGRUPOART)

constexpr std::string_view kLoaded[] = {
#define VELT1_LOADED_NAME(name) #name,
    VELT1_LOADED_COLUMNS(VELT1_LOADED_NAME)
#undef VELT1_LOADED_NAME
};
constexpr std::size_t kLoadedCount = std::size(kLoaded);
static_assert(kLoaded[LoadedLines::kKeyCells - 1] == "MES");

// The loaded columns' types, the last of their places in MVM, and the
// select list.
struct LoadedColumns {
  std::array<db::ColumnType, kLoadedCount> types{};
  int last = 0;
  std::string list;
};

const LoadedColumns& loadedColumns() {
  static const LoadedColumns columns = [] {
    const db::TableDef& table = qb40::tableOf<qb40::MVMRecord>();
    LoadedColumns read;
    for (std::size_t j = 0; j < kLoadedCount; ++j) {
      const int place = table.columnIndex(kLoaded[j]);
      const db::ColumnDef& column = table.columns[static_cast<std::size_t>(place)];
      read.types[j] = column.type;
      read.last = std::max(read.last, place);
      read.list += (read.list.empty() ? "MVM." : ", MVM.") + std::string(column.sqlName);
    }
    return read;
  }();
  return columns;
}

template <class T>
struct IsPlainText : std::false_type {};
template <std::size_t N>
struct IsPlainText<Text<N>> : std::true_type {};

// A cell the field does not hold as it stands, through the rows' own
// conversions; kept out of the loop that reads every line.
template <class Field>
[[gnu::noinline]] void convertLoaded(Field& field, const db::Rows& rows, int place, const db::Cell& cell,
                                     db::ColumnType type) {
  db::detail::readInto(field, rows, place, cell, type);
}

// One cell of a loaded line into its field. A text the field already holds
// is left as it is: consecutive lines share most of theirs (company,
// warehouse, period, item, the empty classifiers), and a text of no more
// bytes than the width would be copied unchanged.
template <class Field>
void readLoaded(Field& field, const db::Rows& rows, int place, const db::Cell& cell, db::ColumnType type) {
  if constexpr (IsPlainText<Field>::value) {
    const bool plain = cell.kind == db::Cell::Kind::Text || cell.kind == db::Cell::Kind::Null;
    if (plain && cell.text.size() <= Field::kWidth) [[likely]] {
      if (std::string_view(field.str()) != cell.text) field = cell.text;
      return;
    }
  } else if constexpr (std::is_same_v<Field, std::int32_t>) {
    if (cell.kind == db::Cell::Kind::Integer && type != db::ColumnType::Date) [[likely]] {
      field = static_cast<std::int32_t>(cell.integer);
      return;
    }
  }
  convertLoaded(field, rows, place, cell, type);
}

// The cells of a row into the loaded columns of a line.
void readLine(qb40::MVMRecord& line, const db::Rows& rows, std::span<const db::Cell> cells) {
  const std::array<db::ColumnType, kLoadedCount>& types = loadedColumns().types;
  std::size_t place = 0;
#define VELT1_READ_LOADED(name)                                                                \
  readLoaded(line.name, rows, static_cast<int>(place), cells[place], types[place]); \
  ++place;
  VELT1_LOADED_COLUMNS(VELT1_READ_LOADED)
#undef VELT1_READ_LOADED
}
#undef VELT1_LOADED_COLUMNS

// The first `count` columns of a line copied, the others left.
void copyFirstColumns(const qb40::MVMRecord& from, qb40::MVMRecord& to, int count) {
  int place = 0;
#define VELT1_COPY_COLUMN(kind, name, sql, width) \
  if (place++ < count) to.name = from.name;
  VELT1_COLUMNS_MVM(VELT1_COPY_COLUMN)
#undef VELT1_COPY_COLUMN
}

}  // namespace

Level LoadedLines::start(std::string_view statement, std::string_view added, std::size_t count) {
  constexpr std::string_view kWhole = "SELECT * ";
  any_ = false;
  line_ = qb40::MVMRecord{};
  lines_ = &qb40::managers().MVM;
  cells_.assign(kLoadedCount + count, db::Cell{});
  return lines_->sql("SELECT " + loadedColumns().list + std::string(added) + " " +
                     std::string(statement.substr(kWhole.size())));
}

Level LoadedLines::next() {
  return lines_->nextSqlRow([&](const db::Rows& rows) {
    rows.cells(cells_);
    readLine(line_, rows, cells_);
    any_ = true;
  });
}

std::span<const db::Cell> LoadedLines::added() const { return cells().subspan(kLoadedCount); }

void LoadedLines::leaveInBuffer() {
  if (!any_) return;
  copyFirstColumns(line_, qb40::buffers().MVM, loadedColumns().last + 1);
  qb40::managers().MVM.rememberRecord();
}

SumsOfLoad SumsOfLoad::start(db::Connection& conn, const drom::RebuildEmptiness& scope, std::string_view concat,
                             std::string_view loadedPeriod, bool onlyPeriod) {
  SumsOfLoad sums;
  sums.mirrored = drom::LoadedSums::start(conn, scope, concat, loadedPeriod, onlyPeriod);
  if (!sums.mirrored) sums.exact = drom::ExactSums::start(conn, scope, concat, loadedPeriod, onlyPeriod);
  return sums;
}

bool SumsOfLoad::add(const LoadedLines& loaded) {
  static_assert(drom::LoadedSums::kKeyCells == LoadedLines::kKeyCells);
  static_assert(drom::ExactSums::kKeyCells == LoadedLines::kKeyCells);
  if (mirrored) return mirrored->add(loaded.key(), loaded.added().first<drom::LoadedSums::kAddedCells>());
  return exact->add(loaded.key(), loaded.added().first<drom::ExactSums::kAddedCells>());
}

std::optional<drom::RangeMoves> SumsOfLoad::finish(db::Connection& conn, bool whole) {
  if (mirrored) return mirrored->finish(conn);
  return exact->finish(whole);
}

}  // namespace velt1::transactions::balance
