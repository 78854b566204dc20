// Table declarations as data: columns in their declared order with type and
// width, keys and relations. DDL for both engines and the record buffers'
// column access come from one declaration per table (see components/qb40).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/value.h"

namespace velt1::db {

// Reads and writes one column of a record buffer, whatever its C++ type.
struct FieldAccess {
  // From the row's cell of the column; a cell of another kind than the
  // field's is converted by the rows' typed readers.
  void (*read)(void* record, const Rows& rows, int column, const Cell& cell, ColumnType type);
  Value (*get)(const void* record, ColumnType type);
  void (*set)(void* record, const Value& value, ColumnType type);
  // get into a value held, whose text buffer is reused; true when the value
  // is not the field as it stands (a text with trailing blanks, clipped).
  bool (*getInto)(const void* record, Value& out, ColumnType type);
};

struct ColumnDef {
  std::string_view name;     // program name: MVM:ARTICULO is column ARTICULO of MVM
  std::string_view sqlName;  // SQL name, the program name unless declared otherwise
  ColumnType type;
  int width;                 // code points of a text column; 0 otherwise
  FieldAccess access;
};

struct KeyDef {
  std::string_view name;                  // MVILLAVE, MVMLLAVE6, …
  std::vector<std::string_view> columns;  // program names, in key order
  bool unique = false;
};

// A parent-child link: the child's rows whose columns equal the parent's.
struct RelationDef {
  std::string_view parent;  // table prefix
  std::string_view child;
  std::vector<std::pair<std::string_view, std::string_view>> columns;  // parent, child
};

// Copies of a record buffer of one table's type: a row kept as it was read.
struct RecordCopier {
  void* (*make)(const void* from) = nullptr;
  void (*assign)(void* to, const void* from) = nullptr;
  void (*destroy)(void* record) = nullptr;
};

struct TableDef {
  std::string_view prefix;   // MVM
  std::string_view sqlName;  // the table's name in SQL
  std::vector<ColumnDef> columns;
  int identity = -1;         // index of the column the database numbers, -1 for none
  std::vector<KeyDef> keys;
  std::size_t recordSize = 0;
  void (*clearRecord)(void* record) = nullptr;
  // Empty for a table declared without it.
  RecordCopier copier{};

  // The current row of `rows` into a record buffer of the table, column by
  // column in declared order (a statement may return fewer columns, or
  // more, as a join does); the columns it lacks are left as they are.
  void readRecord(void* record, const Rows& rows) const;
  // Index of a column by program or SQL name (case-insensitive), -1 when absent.
  int columnIndex(std::string_view name) const;
  const KeyDef* key(std::string_view name) const;
};

namespace detail {

template <class T>
struct IsText : std::false_type {};
template <std::size_t N>
struct IsText<Text<N>> : std::true_type {};
template <std::size_t N>
struct IsText<PaddedText<N>> : std::true_type {};

template <class T>
void readInto(T& field, const Rows& rows, int column, const Cell& cell, ColumnType type) {
  using Kind = Cell::Kind;
  if constexpr (IsText<T>::value) {
    if (cell.kind == Kind::Text || cell.kind == Kind::Null) field = cell.text;
    else field = rows.text(column);
  } else if constexpr (std::is_same_v<T, double>) {
    if (cell.kind == Kind::Real) field = cell.real;
    else if (cell.kind == Kind::Integer) field = static_cast<double>(cell.integer);
    else if (cell.kind == Kind::Null) field = 0;
    else field = rows.real(column);
  } else if (type == ColumnType::Date) {
    field = static_cast<T>(cell.kind == Kind::Null ? 0 : rows.date(column));
  } else {
    if (cell.kind == Kind::Integer) field = static_cast<T>(cell.integer);
    else if (cell.kind == Kind::Null) field = T{};
    else field = static_cast<T>(rows.integer(column));
  }
}

template <class T>
Value valueOf(const T& field, ColumnType type) {
  if constexpr (IsText<T>::value) {
    // Texts are stored and compared without trailing blanks, so a value
    // taken from a blank-filled global matches the stored row.
    return Value{clip(field.str())};
  } else if constexpr (std::is_same_v<T, double>) {
    return Value{field};
  } else if (type == ColumnType::Date) {
    return Value{DateValue{static_cast<std::int32_t>(field)}};
  } else {
    return Value{static_cast<std::int64_t>(field)};
  }
}

template <class T>
bool valueInto(const T& field, Value& out, ColumnType type) {
  if constexpr (IsText<T>::value) {
    const std::string_view text = field.str();
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    if (auto* held = std::get_if<std::string>(&out)) held->assign(text.data(), end);
    else out.emplace<std::string>(text.data(), end);
    return end != text.size();
  } else {
    out = valueOf(field, type);
    return false;
  }
}

template <class T>
void assign(T& field, const Value& value) {
  if constexpr (IsText<T>::value) {
    if (const auto* s = std::get_if<std::string>(&value)) field = *s;
    else field = "";
  } else {
    if (const auto* i = std::get_if<std::int64_t>(&value)) field = static_cast<T>(*i);
    else if (const auto* d = std::get_if<double>(&value)) field = static_cast<T>(*d);
    else if (const auto* dv = std::get_if<DateValue>(&value)) field = static_cast<T>(dv->day);
    else field = T{};
  }
}

}  // namespace detail

template <class R, class T, T R::*Member>
constexpr FieldAccess fieldAccess() {
  return FieldAccess{
      [](void* record, const Rows& rows, int column, const Cell& cell, ColumnType type) {
        detail::readInto(static_cast<R*>(record)->*Member, rows, column, cell, type);
      },
      [](const void* record, ColumnType type) {
        return detail::valueOf(static_cast<const R*>(record)->*Member, type);
      },
      [](void* record, const Value& value, ColumnType) {
        detail::assign(static_cast<R*>(record)->*Member, value);
      },
      [](const void* record, Value& out, ColumnType type) {
        return detail::valueInto(static_cast<const R*>(record)->*Member, out, type);
      },
  };
}

template <class Record>
void clearRecordOf(void* record) {
  *static_cast<Record*>(record) = Record{};
}

// The declaration of a table whose record buffer is Record. identity: the
// program name of the column the database numbers, empty for none.
template <class Record>
TableDef declareTable(std::string_view prefix, std::vector<ColumnDef> columns, std::string_view identity,
                      std::vector<KeyDef> keys) {
  const RecordCopier copier{
      [](const void* from) -> void* { return new Record(*static_cast<const Record*>(from)); },
      [](void* to, const void* from) { *static_cast<Record*>(to) = *static_cast<const Record*>(from); },
      [](void* record) { delete static_cast<Record*>(record); },
  };
  TableDef table{prefix, prefix, std::move(columns), -1, std::move(keys), sizeof(Record), &clearRecordOf<Record>,
                 copier};
  if (!identity.empty()) table.identity = table.columnIndex(identity);
  return table;
}

}  // namespace velt1::db

// Declaring a table. A table's columns are listed once, as
//   #define VELT1_COLUMNS_MVM(X)  X(Int, CNSMVM, "CNS", 0) X(Text, COMPANIA, "", 20) …
// (kind Text, Int, Real, Date or Time; the program name; the SQL name, "" when
// it is the program name; the width of a text). VELT1_RECORD(MVM) then makes
// the record buffer struct MVMRecord and VELT1_TABLE_COLUMNS(MVM) the column
// list of its declaration, both in the declared order.
#define VELT1_FIELD_Text(NAME, W) ::velt1::Text<W> NAME;
#define VELT1_FIELD_Int(NAME, W) std::int32_t NAME = 0;
#define VELT1_FIELD_Real(NAME, W) double NAME = 0;
#define VELT1_FIELD_Date(NAME, W) ::velt1::Date NAME = 0;
#define VELT1_FIELD_Time(NAME, W) ::velt1::ClockTime NAME = 0;
#define VELT1_MEMBER(KIND, NAME, SQL, W) VELT1_FIELD_##KIND(NAME, W)

#define VELT1_RECORD(PREFIX) \
  struct PREFIX##Record {    \
    VELT1_COLUMNS_##PREFIX(VELT1_MEMBER) \
  };

#define VELT1_COLUMN_DEF(KIND, NAME, SQL, W)                                              \
  ::velt1::db::ColumnDef{#NAME, (SQL)[0] ? std::string_view(SQL) : std::string_view(#NAME), \
                         ::velt1::db::ColumnType::KIND, W,                                   \
                         ::velt1::db::fieldAccess<Record_, decltype(Record_::NAME),          \
                                                  &Record_::NAME>()},

#define VELT1_TABLE_COLUMNS(PREFIX)                         \
  [] {                                                      \
    using Record_ = PREFIX##Record;                         \
    return std::vector<::velt1::db::ColumnDef>{             \
        VELT1_COLUMNS_##PREFIX(VELT1_COLUMN_DEF)};          \
  }()
