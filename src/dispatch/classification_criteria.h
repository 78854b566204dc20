// The classification criteria of the classified reports, shared by the
// dispatch and the physical-count families: the criteria queue (GLO:QCL)
// with its entry, its orders and editing rules, and the range text each
// family builds its condition from.
//
// The queue is kept sorted by its key, ORDENLISTA (the priority as last
// accepted), an entry being added after the entries whose key is equal and
// written back at its key's place; sorts are stable. Families differ only in
// how equal priorities stand: dispatch criteria keep their queue order,
// count criteria go on by ETIQUETA (the label's first 20 characters).
// Walks go by position from the first entry, so used criteria (CNS above 0)
// come in ascending accepted priority.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/queue.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

struct QCLEntry {
  std::int32_t CNS = 0;        // priority given; 0 or less: not used
  Text<60> CLASIFICA;          // label shown
  Text<20> DESDE;              // from bound, as text
  Text<20> HASTA;              // to bound, as text
  Text<40> CAMPO;              // SQL column: prefix, point and column
  std::int32_t ORDENLISTA = 0; // priority as last accepted: the sort key
  PaddedText<20> ETIQUETA;     // the label's first 20 characters
  std::uint8_t TIPO = 0;       // values source (count classifiers); 0 for dispatch
};

using CriteriaQueue = Queue<QCLEntry>;

enum class CriteriaFamily { Dispatch, Count };

// The family's sort key.
const CriteriaQueue::Order& criteriaOrder(CriteriaFamily family);

// Adds a criterion with no range and sort key 0 at its place; `priority` is
// the CNS it starts with (0 for dispatch criteria).
void addCriterion(CriteriaQueue& queue, CriteriaFamily family, std::string_view label, std::string_view column,
                  std::uint8_t valuesSource = 0, std::int32_t priority = 0);
// Writes the buffer back as accepted: its key becomes its priority and its
// label copy is taken again; it moves to its key's place.
void acceptCriterion(CriteriaQueue& queue, CriteriaFamily family);
void sortCriteria(CriteriaQueue& queue, CriteriaFamily family);

// The used criteria (CNS above 0), walked by position from the first.
std::vector<QCLEntry> usedCriteria(const CriteriaQueue& queue);

// Whether the criterion's label is `label`, both clipped and in capitals.
bool isCriterion(const QCLEntry& entry, std::string_view label);

// column "  >= " from " AND " column " <= " to, the bounds being literals.
std::string rangeText(std::string_view column, std::string_view fromLiteral, std::string_view toLiteral);

}  // namespace velt1::dispatch
