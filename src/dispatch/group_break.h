// The group-break texts of a classified report row, shared by the dispatch
// and the count families: from the used criteria of the queue, in queue
// order ("Articulo" is never a break field), the field names (the column
// with "." made ":"), the row's values of those fields read from the named
// record buffers, and each criterion's description as its family gives it.
//
// RPMTO joins the values with nothing between them, as it prints; the report
// breaks on `key`, which keeps them apart, so "90"+"0123" and "900"+"123"
// make two groups. The three printed texts are cut at 255 characters.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dispatch/classification_criteria.h"
#include "platform/db/schema.h"

namespace velt1::dispatch {

// A record buffer a field name can name: "PAF:PEDIDO" is column PEDIDO of
// the buffer whose prefix is PAF.
struct NamedRecord {
  std::string_view prefix;
  const db::TableDef* table;
  const void* record;
};

struct BreakTexts {
  std::string CAMRPMTO;  // the break fields, joined by ","
  std::string RPMTO;     // their values, joined with no separator
  std::string DESCPMTO;  // "," and a description, per break field
  std::string key;       // the values kept apart: what a group breaks on
};

using DescribeCriterion = std::function<std::string(const QCLEntry& entry)>;

// The value of a field of the named buffers as text (dates as their day
// number, numbers in plain digits); prefix and column are matched without
// regard to case. Empty when no buffer has that field.
std::string fieldValue(std::span<const NamedRecord> records, std::string_view fieldName);

BreakTexts composeBreakTexts(const CriteriaQueue& queue, std::span<const NamedRecord> records,
                             const DescribeCriterion& describe);

}  // namespace velt1::dispatch
