/*
 * Composes request and quotation keys from company, site, warehouse, date and clock, and works out
 * the next item number of a request. The key functions all end in composeKey, which takes its
 * parts as arguments, while newRequestKey supplies them from the globals and the clock. The item
 * functions share nextValue and differ only in how they write the number; requestItemNumbers reads
 * stored numbers that can be passed to them.
 */
#include "requests/request_keys.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <thread>

#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/ui/message.h"

namespace velt1::requests {
namespace {

constexpr std::size_t kKeyWidth = 40;

// An item number as a number: 0 when it holds no number.
long itemValue(std::string_view number) {
  // Trimmed first because from_chars does not skip leading blanks.
  const std::string text = trim(number);
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12A" stops at the A and counts as 0, as does a value too
  // large for long.
  return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// Gaps are not filled: "0003" and "0007" give 8. An empty list gives 1.
std::optional<long> nextValue(std::span<const std::string> numbers) {
  long greatest = 0;
  for (const std::string& n : numbers) greatest = std::max(greatest, itemValue(n));
  if (greatest >= kLastItem) return std::nullopt;
  return greatest + 1;
}

// Whether a request header holds the key; true when it cannot be read.
bool keyStored(const std::string& key) {
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return true;
  const std::vector<db::Value> params{key};
  auto rows = conn->query("SELECT COUNT(*) FROM PAF WHERE CNSPAF = $1", params);
  // COUNT(*) yields one row even when nothing matches, so a missing row means the read failed.
  return !rows->next() || rows->integer(0) != 0;
}

}  // namespace

std::string composeKey(KeyStyle style, std::string_view company, std::string_view site, std::string_view warehouse,
                       Date date, ClockTime clock) {
  const std::string c = clip(company), s = clip(site), w = clip(warehouse);
  const int year = yearOf(date), month = monthOf(date), day = dayOf(date);
  const std::string key =
      style == KeyStyle::Plain
          ? fmt::format("{}{}{}{:04}{:02}{:02}{}", c, s, w, year, month, day, clock)
          : fmt::format("{}#{}#{}##{:04}#{:02}#{:02}#{}", c, s, w, year, month, day, clock);
  // The clock stands last, so a cut takes its digits first. In vehicle style the date, separators
  // and a seven-digit clock use 22 characters, leaving 18 for company, site and warehouse.
  return cutCodePoints(key, kKeyWidth);
}

std::string newRequestKey(KeyStyle style) {
  return composeKey(style, GLO::CIAUSR.get().str(), GLO::IDSEDE.get().str(), GLO::BODEGA.get().str(), today(),
                    clockNow());
}

std::string unusedRequestKey(KeyStyle style) {
  const std::string first = newRequestKey(style);
  if (!keyStored(first)) return first;
  // The clock counts hundredths of a second, so ten milliseconds move it one step.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return newRequestKey(style);
}

std::string newQuotationKey() { return newRequestKey(KeyStyle::Plain); }

std::optional<std::string> nextPlainItem(std::span<const std::string> numbers) {
  const std::optional<long> next = nextValue(numbers);
  if (!next) return std::nullopt;
  return fmt::format("{:04}", *next);
}

std::optional<std::string> nextVehicleItem(std::span<const std::string> numbers) {
  const std::optional<long> next = nextValue(numbers);
  if (!next) return std::nullopt;
  return fmt::format("{:>4}", *next);
}

std::optional<std::string> nextQuotationItem(std::span<const std::string> numbers) {
  const std::optional<long> next = nextValue(numbers);
  if (!next) return std::nullopt;
  return std::to_string(*next);
}

std::optional<std::vector<std::string>> requestItemNumbers(std::string_view cnspaf) {
  db::TableManager& dummy = qb40::managers().WDUM;
  const std::string statement =
      "SELECT PAFD.ITEM_P FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(clip(cnspaf)) + " ORDER BY PAFD.ITEM_P";
  // A failed read gives nullopt, while a request without items gives an empty list, which
  // nextPlainItem turns into "0001".
  if (!frame::runStatement(dummy, statement)) return std::nullopt;
  std::vector<std::string> numbers;
  while (dummy.next() == Level::Benign) numbers.push_back(qb40::buffers().WDUM.C1.str());
  return numbers;
}

std::string requestNumber(std::string_view answer) {
  const std::string text = trim(answer);
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  // Returning at eight digits or more also keeps the unsigned subtraction below from wrapping.
  if (!digits || text.size() >= 8) return text;
  return std::string(8 - text.size(), '0') + text;
}

void refuseTooManyItems() { ui::message(kTooManyItems, kTooManyItemsCaption, ui::Icon::Exclamation); }

}  // namespace velt1::requests
