// Where a control's value lives: a column of a record buffer or a local
// variable of the procedure. A window definition names the variable ("use");
// Bindings resolves those names when the window is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/shared_value.h"
#include "platform/core/text.h"
#include "platform/db/schema.h"
#include "platform/db/table_manager.h"
#include "platform/db/value.h"

namespace velt1::ui {

class Binding {
 public:
  Binding() = default;

  // Column `column` of a record buffer of `table`.
  static Binding field(const db::TableDef& table, void* record, int column);

  template <std::size_t N>
  explicit Binding(Text<N>& text) : target_(&text), get_(&getText<Text<N>>), set_(&setText<Text<N>>), text_(true) {}
  template <std::size_t N>
  explicit Binding(PaddedText<N>& text)
      : target_(&text), get_(&getText<PaddedText<N>>), set_(&setText<PaddedText<N>>), text_(true) {}
  explicit Binding(std::string& text)
      : target_(&text), get_(&getText<std::string>), set_(&setText<std::string>), text_(true) {}
  // A process-wide text (a GLO: global): read and written whole, under its
  // lock, each time the control shows or takes it.
  template <class T>
    requires requires(const T& t) { t.str(); }
  explicit Binding(Shared<T>& shared)
      : target_(&shared), get_(&getShared<T>), set_(&setShared<T>), text_(true) {}
  template <class T>
    requires std::is_arithmetic_v<T>
  explicit Binding(T& number) : target_(&number), get_(&getNumber<T>), set_(&setNumber<T>) {}

  bool bound() const { return target_ != nullptr; }
  // Whether the variable holds text (otherwise a number, date or time).
  bool holdsText() const { return text_; }
  db::Value get() const { return bound() ? get_(target_, column_) : db::Value{}; }
  void set(const db::Value& value) const {
    if (bound()) set_(target_, value, column_);
  }

 private:
  using Getter = db::Value (*)(const void*, const db::ColumnDef*);
  using Setter = void (*)(void*, const db::Value&, const db::ColumnDef*);

  template <class T>
  static db::Value getText(const void* target, const db::ColumnDef*) {
    return db::Value{std::string(static_cast<const T*>(target)->operator std::string_view())};
  }
  template <class T>
  static void setText(void* target, const db::Value& value, const db::ColumnDef*);
  template <class T>
  static db::Value getShared(const void* target, const db::ColumnDef*) {
    return db::Value{std::string(static_cast<const Shared<T>*>(target)->get().str())};
  }
  template <class T>
  static void setShared(void* target, const db::Value& value, const db::ColumnDef*);
  template <class T>
  static db::Value getNumber(const void* target, const db::ColumnDef*) {
    const T v = *static_cast<const T*>(target);
    if constexpr (std::is_floating_point_v<T>) return db::Value{static_cast<double>(v)};
    else return db::Value{static_cast<std::int64_t>(v)};
  }
  template <class T>
  static void setNumber(void* target, const db::Value& value, const db::ColumnDef*);

  void* target_ = nullptr;
  const db::ColumnDef* column_ = nullptr;
  Getter get_ = nullptr;
  Setter set_ = nullptr;
  bool text_ = false;
};

// A value as plain text: texts as they are, numbers as numberText, dates as
// their day number.
std::string plainText(const db::Value& value);
// A value as a number; a text is read as a number (0 when it is none).
double numberOf(const db::Value& value);

template <class T>
void Binding::setText(void* target, const db::Value& value, const db::ColumnDef*) {
  if (const auto* s = std::get_if<std::string>(&value)) *static_cast<T*>(target) = *s;
  else *static_cast<T*>(target) = plainText(value);
}

template <class T>
void Binding::setShared(void* target, const db::Value& value, const db::ColumnDef*) {
  const auto* s = std::get_if<std::string>(&value);
  static_cast<Shared<T>*>(target)->set(T(s != nullptr ? *s : plainText(value)));
}

template <class T>
void Binding::setNumber(void* target, const db::Value& value, const db::ColumnDef*) {
  const double v = numberOf(value);
  if constexpr (std::is_floating_point_v<T>) *static_cast<T*>(target) = static_cast<T>(v);
  else *static_cast<T*>(target) = static_cast<T>(v < 0 ? v - 0.5 : v + 0.5);
}

// The variables a window's controls may use, by the names its definition
// writes: "PREFIX:COLUMN" for the columns of each record given, any other
// name for the locals given. Names compare without regard to case.
class Bindings {
 public:
  Bindings() = default;

  Bindings& record(const db::TableDef& table, void* record);
  // The record buffer a table manager reads and writes.
  Bindings& record(db::TableManager& manager) { return record(manager.table(), manager.record()); }
  Bindings& local(std::string_view name, Binding binding);
  template <class T>
  Bindings& local(std::string_view name, T& variable) {
    return local(name, Binding(variable));
  }

  // The variable named `use`; unbound when no record or local has it.
  Binding resolve(std::string_view use) const;

 private:
  struct Record {
    const db::TableDef* table;
    void* buffer;
  };
  struct Local {
    std::string name;  // upper case
    Binding binding;
  };
  std::vector<Record> records_;
  std::vector<Local> locals_;
};

}  // namespace velt1::ui
