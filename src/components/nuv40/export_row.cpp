// The packed export row: for each column up to the last one held, its length
// in bytes (seven bits a byte, low bits first, the top bit saying another
// byte follows) and then its text.
#include <stdexcept>
#include <utility>

#include "interfaces/nuv40_output.h"

namespace velt1::nuv40 {
namespace {

void appendLength(std::string& out, std::size_t length) {
  while (length >= 0x80) {
    out += static_cast<char>((length & 0x7f) | 0x80);
    length >>= 7;
  }
  out += static_cast<char>(length);
}

// The text at `at`, moving `at` past it.
std::string_view entryAt(const std::string& packed, std::size_t& at) {
  std::size_t length = 0;
  for (int shift = 0; at < packed.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(packed[at++]);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  const std::string_view text = std::string_view(packed).substr(at, length);
  at += text.size();
  return text;
}

void checkColumn(std::size_t n) {
  if (n < 1 || n > kExportColumns) throw std::out_of_range("QDAT:C" + std::to_string(n));
}

}  // namespace

QDATRow::Column& QDATRow::Column::operator=(std::string_view text) {
  row_->set(n_, text);
  return *this;
}

std::string_view QDATRow::Column::str() const { return std::as_const(*row_).C(n_); }

QDATRow::Column QDATRow::C(std::size_t n) {
  checkColumn(n);
  return Column(*this, n);
}

std::string_view QDATRow::C(std::size_t n) const {
  checkColumn(n);
  std::size_t at = 0;
  for (std::size_t c = 1; at < packed_.size(); ++c) {
    const std::string_view text = entryAt(packed_, at);
    if (c == n) return text;
  }
  return {};
}

std::size_t QDATRow::used() const {
  std::size_t count = 0;
  for (std::size_t at = 0; at < packed_.size(); ++count) entryAt(packed_, at);
  return count;
}

void QDATRow::texts(std::vector<std::string_view>& out) const {
  out.clear();
  for (std::size_t at = 0; at < packed_.size();) out.push_back(entryAt(packed_, at));
}

void QDATRow::set(std::size_t n, std::string_view text) {
  const std::string value = cutCodePoints(text, kWidth);
  const std::size_t count = used();
  if (n > count) {
    // The common case, a row filled from its first column on: appended.
    if (value.empty()) return;
    packed_.append(n - 1 - count, '\0');
    appendLength(packed_, value.size());
    packed_ += value;
    return;
  }
  std::vector<std::string_view> held;
  texts(held);
  held[n - 1] = value;
  while (!held.empty() && held.back().empty()) held.pop_back();
  std::string packed;
  for (const std::string_view column : held) {
    appendLength(packed, column.size());
    packed += column;
  }
  packed_ = std::move(packed);
}

}  // namespace velt1::nuv40
