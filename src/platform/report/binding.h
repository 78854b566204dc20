// What a report control shows: a binding reads its value at the moment the
// band is printed, from the variable it was bound to (a record buffer field,
// a local, a global), as the run-time's USE attribute does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/shared_value.h"

namespace velt1::report {

// Texts stay texts; numbers, dates and clock values are numbers, which the
// control's picture shows.
using FieldValue = std::variant<std::string, double>;
using Binding = std::function<FieldValue()>;

template <class T>
FieldValue fieldValueOf(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    static_assert(std::is_arithmetic_v<T>, "bind a text or a number");
    return static_cast<double>(value);
  }
}

// A binding to `variable`, which must outlive the report run. (Not named
// "bind": argument-dependent lookup would find std::bind for std::string.)
template <class T>
Binding bound(const T& variable) {
  return [&variable] { return fieldValueOf(variable); };
}

template <class T>
Binding bound(const Shared<T>& global) {
  return [&global] { return fieldValueOf(global.get()); };
}

template <class T>
Binding bound(const T&&) = delete;  // a temporary would dangle

}  // namespace velt1::report
