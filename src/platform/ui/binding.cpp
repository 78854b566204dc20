/*
 * Binds controls to the columns and variables that hold their values. A Binding is a borrowed
 * target pointer with a getter and a setter; Bindings keeps a window's records and locals and
 * turns a use name into a Binding. Values are converted to the target's kind through plainText and
 * numberOf on the way in. Buffers, tables and variables must outlive the bindings made on them.
 */
#include "platform/ui/binding.h"


#include "platform/core/picture.h"

namespace velt1::ui {

// A null record or a column out of range gives an unbound Binding, whose get() is an empty value
// and whose set() does nothing.
Binding Binding::field(const db::TableDef& table, void* record, int column) {
  Binding b;
  if (record == nullptr || column < 0 || column >= static_cast<int>(table.columns.size())) return b;
  b.target_ = record;
  b.column_ = &table.columns[static_cast<std::size_t>(column)];
  b.get_ = [](const void* target, const db::ColumnDef* c) { return c->access.get(target, c->type); };
  b.set_ = [](void* target, const db::Value& value, const db::ColumnDef* c) {
    if (c->type == db::ColumnType::Text) {
      c->access.set(target, db::Value{plainText(value)}, c->type);
    } else if (std::holds_alternative<std::string>(value)) {
      c->access.set(target, db::Value{numberOf(value)}, c->type);
    } else {
      c->access.set(target, value, c->type);
    }
  };
  b.text_ = b.column_->type == db::ColumnType::Text;
  return b;
}

std::string plainText(const db::Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return numberText(*d);
  if (const auto* date = std::get_if<db::DateValue>(&value)) return std::to_string(date->day);
  return {};
}

double numberOf(const db::Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* date = std::get_if<db::DateValue>(&value)) return date->day;
  if (const auto* s = std::get_if<std::string>(&value)) {
    static const Picture plain = *parsePicture("@n-30.10");
    const auto n = readNumber(*s, plain);
    return n ? *n : 0;
  }
  return 0;
}

Bindings& Bindings::record(const db::TableDef& table, void* buffer) {
  records_.push_back({&table, buffer});
  return *this;
}

Bindings& Bindings::local(std::string_view name, Binding binding) {
  locals_.push_back({upper(name), binding});
  return *this;
}

Binding Bindings::resolve(std::string_view use) const {
  if (use.empty()) return {};
  const std::string wanted = upper(use);
  // Locals are searched before columns, and the earliest added wins, so a local can hide a column
  // of the same name.
  for (const Local& l : locals_) {
    if (l.name == wanted) return l.binding;
  }
  const std::size_t colon = wanted.find(':');
  if (colon == std::string::npos) return {};
  // A use of "mvm:Articulo" is by now "MVM:ARTICULO": prefix "MVM", column "ARTICULO".
  const std::string_view prefix = std::string_view(wanted).substr(0, colon);
  const std::string_view column = std::string_view(wanted).substr(colon + 1);
  for (const Record& r : records_) {
    if (upper(r.table->prefix) != prefix) continue;
    const int index = r.table->columnIndex(column);
    // A record that has the prefix but not the column doesn't end the search.
    if (index >= 0) return Binding::field(*r.table, r.buffer, index);
  }
  return {};
}

}  // namespace velt1::ui
