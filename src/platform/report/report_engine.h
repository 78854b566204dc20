// Lays a report's bands out into pages. The procedure prints bands as its
// records come; the engine breaks pages, prints the page header and footer,
// numbers the pages, opens and closes groups on their break values with their
// headers, footers and totals, and hands each page to the sink as soon as it
// is complete, so only the page being filled is held in memory.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/core/picture.h"
#include "platform/report/page.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_totals.h"

namespace velt1::report {

class ReportEngine {
 public:
  // The sink must outlive the engine.
  ReportEngine(ReportDefinition definition, PageSink& sink);
  ReportEngine(const ReportEngine&) = delete;
  ReportEngine& operator=(const ReportEngine&) = delete;

  // Prints the band named `band`. A detail band first closes the groups whose
  // break value changed (their footers) and opens its own (their headers).
  // Notify when there is no such band, when it is the page header or footer,
  // or after finish().
  Level print(std::string_view band);
  // The next band starts a new page.
  void endPage();
  // Closes the open groups and completes the last page, then the sink. Fatal
  // when a page could not be written.
  Level finish();

  int pagesDone() const { return pagesDone_; }
  const ReportDefinition& definition() const { return definition_; }

 private:
  struct GroupState {
    int parent = -1;
    int header = -1;
    int footer = -1;
    std::optional<FieldValue> last;
  };

  void placeFlowing(int band);
  void openPage();
  void completePage();
  void openGroups(const std::vector<int>& chain, std::size_t from);
  void closeGroupsDownTo(std::size_t depth);
  void snapshotFooters(const std::vector<int>& chain);
  void render(int band, int originX, int originY);

  ReportDefinition definition_;
  PageSink& sink_;
  std::vector<std::vector<std::optional<Picture>>> pictures_;  // [band][control]
  std::vector<int> groupOfBand_;
  std::vector<std::vector<int>> chainOfBand_;  // detail band -> groups, outermost first
  std::vector<GroupState> groups_;
  std::vector<std::vector<std::optional<FieldValue>>> snapshot_;  // group footers' values
  ReportTotals totals_;
  int pageHeader_ = -1;
  int pageFooter_ = -1;

  std::vector<int> openGroups_;  // outermost first
  Page page_;
  bool pageOpen_ = false;
  bool flowStarted_ = false;
  bool breakPending_ = false;
  bool finished_ = false;
  bool sinkFailed_ = false;
  int y_ = 0;
  int pagesDone_ = 0;
};

}  // namespace velt1::report
