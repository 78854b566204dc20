// The byte layout of the stock calls' parameter block.
#include <cstring>

#include "interfaces/drom.h"
#include "platform/core/text.h"

namespace velt1::drom {

static_assert(PCTO::TIPO.offset + PCTO::TIPO.size == StockQueryGroup::kSize);
static_assert(PCTO::VALOR.size == sizeof(double));

std::string StockQueryGroup::text(PctoField field) const {
  const char* first = reinterpret_cast<const char*>(bytes_.data() + field.offset);
  // A block written by raw bytes may lack its terminator: the last byte of a
  // field never counts as text.
  const std::size_t limit = field.size - 1;
  const void* zero = std::memchr(first, 0, limit);
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - first) : limit;
  return std::string(first, length);
}

void StockQueryGroup::setText(PctoField field, std::string_view value) {
  const std::string_view fitting = cutBytes(value, field.size - 1);
  std::byte* first = bytes_.data() + field.offset;
  std::memset(first, 0, field.size);
  std::memcpy(first, fitting.data(), fitting.size());
}

double StockQueryGroup::VALOR() const {
  double value = 0;
  std::memcpy(&value, bytes_.data() + PCTO::VALOR.offset, sizeof value);
  return value;
}

void StockQueryGroup::setVALOR(double value) { std::memcpy(bytes_.data() + PCTO::VALOR.offset, &value, sizeof value); }

StockQueryGroup& stockQueryGroup() {
  thread_local StockQueryGroup group;
  return group;
}

}  // namespace velt1::drom
