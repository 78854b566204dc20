// The classifier lines of a posting: for every posted line, an entry line
// and then an exit line under the run's header, each carrying those of the
// item's classifiers that the company requires for its transaction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"
#include "dispatch/posting_run.h"

namespace velt1::dispatch {

// The classifier types the company requires (TRR), read once per run right
// after its transaction begins.
void loadRequiredClassifiers(PostingRun& run);

// The classifier types required for `trans`, upper-cased and run together:
// each of the company's types (TRC) that QTRR requires for the transaction
// in any warehouse.
std::string requiredList(const std::vector<qb40::TRRRecord>& QTRR, const std::vector<qb40::TRCRecord>& types,
                         std::string_view company, std::string_view trans);

// Keeps on the line only the classifiers whose word occurs in the required
// list (a word inside another counts: "GRUPO" in "SUBGRUPO"); an empty list
// clears them all.
void applyClassifierRule(qb40::MVMRecord& line, std::string_view required);

// Both runs of the pass, entry transaction first; failures mark the run.
void classifierPass(PostingRun& run);

}  // namespace velt1::dispatch
