// What a report's export queues become: the layout that the option and
// header queues give, and the rows of QDAT read as the writer asks.
#include "components/nuv40/export_queue.h"

#include <algorithm>
#include <memory>

#include "platform/core/text.h"

namespace velt1::nuv40::detail {
namespace {

std::string option(const OptionQueue& Q, std::size_t row) {
  return row <= Q.records() ? clip(Q[row - 1].FIELDPAR.str()) : std::string();
}

// Without trailing blanks, as the columns are exported.
std::string_view clipped(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The columns up to the last one that holds a value in some row.
std::size_t columnsUsed(const QDATQueue& QDAT) {
  std::size_t used = QDAT.empty() ? 0 : 1;
  std::vector<std::string_view> texts;
  for (const QDATRow& row : QDAT) {
    row.texts(texts);
    for (std::size_t c = texts.size(); c > used; --c) {
      if (!clipped(texts[c - 1]).empty()) {
        used = c;
        break;
      }
    }
  }
  return used;
}

}  // namespace

ExportPlan planOf(const QHLQueue& QHL, const QDATQueue& QDAT, const OptionQueue& Q, std::string_view title) {
  ExportPlan plan;
  ExportLayout& layout = plan.layout;
  layout.title = clip(title);
  if (const std::string root = option(Q, 9); !root.empty()) layout.root = root;
  layout.separator = option(Q, 2);
  for (std::size_t i = 0; i < QHL.records(); ++i) {
    const QHLRow& header = QHL[i];
    const bool byId = header.ID >= 1 && static_cast<std::size_t>(header.ID) <= kExportColumns;
    plan.sources.push_back(byId ? static_cast<std::size_t>(header.ID) : std::min(i + 1, kExportColumns));
    const std::string picture = lower(trim(header.PICT.str()));
    layout.columns.push_back({clip(header.NOMBRE.str()), header.LONGITUD, picture.rfind("@n", 0) == 0});
  }
  layout.captions = !plan.sources.empty();
  if (plan.sources.empty()) {
    const std::size_t used = columnsUsed(QDAT);
    for (std::size_t c = 1; c <= used; ++c) {
      plan.sources.push_back(c);
      layout.columns.push_back({});
    }
  }
  return plan;
}

// The rows of QDAT in order, each row's texts read once and handed over as
// the writer asks for them.
ExportRows rowsOf(const QDATQueue& QDAT, const std::vector<std::size_t>& sources) {
  struct Reader {
    QDATQueue::const_iterator next;
    QDATQueue::const_iterator end;
    std::vector<std::string_view> texts;
  };
  auto reader = std::make_shared<Reader>(Reader{QDAT.begin(), QDAT.end(), {}});
  return [reader, &sources](std::vector<std::string_view>& cells) {
    if (reader->next == reader->end) return false;
    reader->next->texts(reader->texts);
    ++reader->next;
    cells.clear();
    for (const std::size_t c : sources)
      cells.push_back(c <= reader->texts.size() ? clipped(reader->texts[c - 1]) : std::string_view());
    return true;
  };
}

}  // namespace velt1::nuv40::detail
