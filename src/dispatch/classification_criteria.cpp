/*
 * Adds, edits, sorts and filters criteria, with every placement taking its order from
 * criteriaOrder. Entries pass through the queue's buffer, which each edit fills or changes before
 * handing it back.
 */
#include "dispatch/classification_criteria.h"

namespace velt1::dispatch {

// Both orders are built on the first call and live until the program ends, so the returned
// reference stays valid.
const CriteriaQueue::Order& criteriaOrder(CriteriaFamily family) {
  static const CriteriaQueue::Order dispatch{&QCLEntry::ORDENLISTA};
  static const CriteriaQueue::Order count{&QCLEntry::ORDENLISTA, &QCLEntry::ETIQUETA};
  return family == CriteriaFamily::Dispatch ? dispatch : count;
}

void addCriterion(CriteriaQueue& queue, CriteriaFamily family, std::string_view label, std::string_view column,
                  std::uint8_t valuesSource, std::int32_t priority) {
  QCLEntry& entry = queue.buffer();
  // Clears what the buffer held before, leaving the range blank and the key 0: a criterion added
  // with priority 3 still sorts under 0 until it is accepted.
  entry = QCLEntry{};
  entry.CNS = priority;
  entry.CLASIFICA = label;
  entry.CAMPO = column;
  entry.TIPO = valuesSource;
  entry.ETIQUETA = cutCodePoints(label, 20);
  queue.add(criteriaOrder(family));
}

void acceptCriterion(CriteriaQueue& queue, CriteriaFamily family) {
  QCLEntry& entry = queue.buffer();
  // Set before the put, which places the entry by this key.
  entry.ORDENLISTA = entry.CNS;
  entry.ETIQUETA = cutCodePoints(entry.CLASIFICA.str(), 20);
  queue.put(criteriaOrder(family));
}

void sortCriteria(CriteriaQueue& queue, CriteriaFamily family) { queue.sort(criteriaOrder(family)); }

std::vector<QCLEntry> usedCriteria(const CriteriaQueue& queue) {
  std::vector<QCLEntry> used;
  for (const QCLEntry& entry : queue) {
    if (entry.CNS > 0) used.push_back(entry);
  }
  return used;
}

bool isCriterion(const QCLEntry& entry, std::string_view label) {
  return upper(clip(entry.CLASIFICA.str())) == upper(clip(label));
}

// For column C and literals 1 and 9 this gives "C  >= 1 AND C <= 9". Bounds go in as they stand,
// so text must arrive already quoted.
std::string rangeText(std::string_view column, std::string_view fromLiteral, std::string_view toLiteral) {
  std::string text;
  text.append(column).append("  >= ").append(fromLiteral).append(" AND ");
  text.append(column).append(" <= ").append(toLiteral);
  return text;
}

}  // namespace velt1::dispatch
