// The state of one posting run and its steps, shared by the files that make
// up FNMOVPAF. Nothing of it outlives the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"
#include "dispatch/FNMOVPAF.h"
#include "dispatch/keyed_reads.h"

namespace velt1::dispatch {

struct PostingSettings {
  double trace = 0;
  std::string thirdPartyMode;
  std::string exitTrans;
  std::string entryTrans;
  double classifierSwitch = 0;
  std::uint8_t stockMode = 0;
};

// A header made by the run, with the request it belongs to.
struct PostedHeader {
  qb40::MVIRecord header;
  Text<40> CNSPAF;
};

struct PostingRun {
  RequestPostingGroup dto;
  PostingSettings settings;
  bool failed = false;  // the failure mark: roll back
  bool busy = false;    // a lock was not granted in time
  bool readFailed = false;  // a keyed read that fails the run no other way failed
  std::string modeLabel;
  std::string startingWarehouse;
  std::string headerWarehouse;  // the delivering warehouse a header was last asked for
  std::string delivering;       // the delivering warehouse of the item in hand
  long postedCount = 0;
  long progressBase = 0;
  double quantitySum = 0;
  std::string thirdParty;
  qb40::VSSRecord parameters;
  qb40::TRARecord headerType;
  std::string headerTrans;

  std::vector<std::string> QART;
  std::vector<PostedHeader> QMVI;
  std::vector<qb40::MVMRecord> QMVM;
  std::vector<qb40::MVMRecord> QMVMX;
  QPAFD rows;
  QPAFD requestRows;  // the same rows in the request's units, for the half-page voucher
  std::vector<qb40::TRRRecord> QTRR;
  // The lines as read back after their insert, in QMVMX order.
  std::vector<qb40::MVMRecord> storedLines;
  // Rows a posting reads per item and never writes.
  KeyedReads<qb40::BDGRecord> warehouses;
  KeyedReads<qb40::PRORecord> thirdParties;
  KeyedReads<qb40::UNCRecord> unitPairs;
  bool requiredTypesFailed = false;

  // What the person is told once the transaction has ended, in run order.
  std::vector<std::function<void()>> messages;

  bool dispatch() const { return dto.TIPO == kDispatch; }
};

// Writes a line into the activity log when the trace switch is on.
void trace(const PostingRun& run, std::string_view text);
// Marks the run failed and writes the line into the activity log.
void fail(PostingRun& run, std::string_view logLine);
// Marks the run failed without a log line; notes a lock that timed out.
void failQuietly(PostingRun& run, const db::DbError& error);

std::string numberOf(double value);
double hundredths(double value);

void readSettings(PostingRun& run);
// The request's items, each processed in item order (steps of the item pass).
void itemPass(PostingRun& run);
// The header of the run, asked for at the first item posted.
void askHeader(PostingRun& run);
// The dispatch unit cost of a returned item, from the line of its dispatch.
double dispatchLineCost(PostingRun& run, std::string_view lineNumber);
// Writes the movement line of the item in the PAFD buffer; answers its
// number (0 when it was not written) and sets the unit cost.
std::int32_t writeLine(PostingRun& run, double quantity, double dispatchCost, double averageCost,
                       double initialCost, double& unitCost);
// The request's delivered total and state.
void updateRequest(PostingRun& run);
// The balances of every line inserted, in the run's transaction.
void recomputeBalances(PostingRun& run);

}  // namespace velt1::dispatch
