/*
 * Builds the texts that tell one report group from the next. Each used criterion's column becomes
 * a field name, fieldValue finds the record buffer with that prefix, and valueText converts what
 * it holds according to its stored type. The values are gathered twice, run together for printing
 * and separated in the key, so that groups which print alike still break.
 */
#include "dispatch/group_break.h"

#include <type_traits>
#include <variant>

#include "interfaces/drom.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"

namespace velt1::dispatch {
namespace {

constexpr std::size_t kTextWidth = 255;
// No stored value holds this character, so the values stay apart in the key.
constexpr char kKeySeparator = '\0';

std::string valueText(const db::Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          return numberText(v);
        } else if constexpr (std::is_same_v<T, db::DateValue>) {
          return std::to_string(v.day);
        } else {
          // Whatever else the variant holds gives empty text; the field adds nothing to the print
          // but still takes its place in the key.
          return {};
        }
      },
      value);
}

}  // namespace

std::string fieldValue(std::span<const NamedRecord> records, std::string_view fieldName) {
  const std::size_t colon = fieldName.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string prefix = upper(trim(fieldName.substr(0, colon)));
  const std::string_view column = fieldName.substr(colon + 1);
  for (const NamedRecord& named : records) {
    if (upper(named.prefix) != prefix) continue;
    const int index = named.table->columnIndex(trim(column));
    // The first buffer with the right prefix settles the search; a column missing there is not
    // looked for in a later one.
    if (index < 0) return {};
    const db::ColumnDef& def = named.table->columns[static_cast<std::size_t>(index)];
    return valueText(def.access.get(named.record, def.type));
  }
  return {};
}

BreakTexts composeBreakTexts(const CriteriaQueue& queue, std::span<const NamedRecord> records,
                             const DescribeCriterion& describe) {
  BreakTexts texts;
  std::string fields, values, descriptions;
  bool first = true;
  for (const QCLEntry& entry : usedCriteria(queue)) {
    if (isCriterion(entry, "Articulo")) continue;
    const std::string field = drom::OCHGCAMPO(clip(entry.CAMPO.str()), ".", ":");
    // A flag is used because an empty `texts.key` would not show that a field came before: with a
    // first value of "" and a second of "A", the key must still be the separator followed by "A".
    if (!first) {
      fields += ",";
      texts.key += kKeySeparator;
    }
    first = false;
    fields += field;
    const std::string value = fieldValue(records, field);
    values += value;
    texts.key += value;
    descriptions = clip(descriptions) + "," + describe(entry);
  }
  // Just the printed texts are cut. The key keeps its full length, so values that differ beyond
  // the cut still separate groups.
  texts.CAMRPMTO = cutCodePoints(fields, kTextWidth);
  texts.RPMTO = cutCodePoints(values, kTextWidth);
  texts.DESCPMTO = cutCodePoints(descriptions, kTextWidth);
  return texts;
}

}  // namespace velt1::dispatch
