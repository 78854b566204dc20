/*
 * Lays out a report's bands onto pages and hands each completed page to a PageSink. The procedure
 * calls print for each line; that closes and opens groups as break values change, places the band,
 * then updates the totals and footer snapshots. placeFlowing decides when a page ends, and render
 * turns controls into page items at absolute positions. finish must come last: it closes the open
 * groups and the last page, and it is where a sink failure is reported. Bands, groups and controls
 * are addressed by index throughout, so the definition must keep its shape after construction.
 */
#include "platform/report/report_engine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/text.h"

namespace velt1::report {
namespace {

// Answers -1 for an empty or unknown name, which the callers treat as "no group".
int groupIndex(const ReportDefinition& definition, std::string_view name) {
  if (name.empty()) return -1;
  for (std::size_t g = 0; g < definition.groups.size(); ++g)
    if (definition.groups[g].name == name) return static_cast<int>(g);
  return -1;
}

std::vector<int> groupsOfBands(const ReportDefinition& definition) {
  std::vector<int> out;
  out.reserve(definition.bands.size());
  for (const Band& band : definition.bands) out.push_back(groupIndex(definition, band.group));
  return out;
}

bool isFlowing(BandKind kind) {
  return kind != BandKind::PageHeader && kind != BandKind::PageFooter;
}

// Without a picture, text is shown clipped and a number goes through numberText.
std::string show(const FieldValue& value, const std::optional<Picture>& picture) {
  if (const auto* text = std::get_if<std::string>(&value))
    return picture ? clip(format(*text, *picture)) : clip(*text);
  const double number = std::get<double>(value);
  return picture ? clip(format(number, *picture)) : numberText(number);
}

// A group without a binding has a constant value, so it never breaks by itself, only with a parent
// or when a band of another chain is printed.
FieldValue breakValue(const Group& group) {
  return group.on ? group.on() : FieldValue{std::string()};
}

}  // namespace

ReportEngine::ReportEngine(ReportDefinition definition, PageSink& sink)
    : definition_(std::move(definition)),
      sink_(sink),
      groupOfBand_(groupsOfBands(definition_)),
      totals_(definition_, groupOfBand_) {
  const auto& bands = definition_.bands;
  groups_.resize(definition_.groups.size());
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    // Parents thus have smaller indexes than their children, so the walk up the parents below must
    // end.
    const int parent = groupIndex(definition_, definition_.groups[g].parent);
    // A parent named after the group itself or declared later could loop.
    groups_[g].parent = parent < static_cast<int>(g) ? parent : -1;
  }
  pictures_.resize(bands.size());
  chainOfBand_.resize(bands.size());
  snapshot_.resize(bands.size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const Band& band = bands[b];
    // Pictures are parsed once here and kept parallel to the controls; render looks them up by the
    // same index.
    for (const Control& control : band.controls)
      pictures_[b].push_back(control.picture.empty() ? std::nullopt
                                                     : parsePicture(control.picture));
    const int g = groupOfBand_[b];
    switch (band.kind) {
      case BandKind::PageHeader:
        // The first page header wins; later ones are not placed. The same holds for the page
        // footer and for each group's header and footer.
        if (pageHeader_ < 0) pageHeader_ = static_cast<int>(b);
        break;
      case BandKind::PageFooter:
        if (pageFooter_ < 0) pageFooter_ = static_cast<int>(b);
        break;
      case BandKind::GroupHeader:
        if (g >= 0 && groups_[g].header < 0) groups_[g].header = static_cast<int>(b);
        break;
      case BandKind::GroupFooter:
        if (g >= 0 && groups_[g].footer < 0) groups_[g].footer = static_cast<int>(b);
        // Only group footers get snapshot slots; render tells by an empty list that a band has
        // none.
        snapshot_[b].resize(band.controls.size());
        break;
      case BandKind::Detail:
        // The walk goes from the innermost group outwards, so it is reversed: group 1 inside group
        // 0 collects 1, 0 and is stored as 0, 1.
        for (int at = g; at >= 0; at = groups_[at].parent) chainOfBand_[b].push_back(at);
        std::reverse(chainOfBand_[b].begin(), chainOfBand_[b].end());
        break;
    }
  }
}

Level ReportEngine::print(std::string_view name) {
  if (finished_) return Level::Notify;
  const auto& bands = definition_.bands;
  const auto found =
      std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.name == name; });
  if (found == bands.end() || !isFlowing(found->kind)) return Level::Notify;
  const int band = static_cast<int>(found - bands.begin());
  // Bands outside any group leave the open groups alone, so a signature block does not trigger
  // footers.
  if (found->kind != BandKind::Detail || chainOfBand_[band].empty()) {
    placeFlowing(band);
    if (found->kind == BandKind::Detail) totals_.count(band, {});
    return Level::Benign;
  }
  const std::vector<int>& chain = chainOfBand_[band];
  // Counts the outer groups that stay open. With open values "A", "x", a line "A", "y" keeps one
  // group; a line "B", "x" keeps none, since an inner group ends with its parent even when its own
  // value is unchanged.
  std::size_t same = 0;
  while (same < chain.size() && same < openGroups_.size() && openGroups_[same] == chain[same] &&
         groups_[chain[same]].last == breakValue(definition_.groups[chain[same]]))
    ++same;
  // Old footers must be placed before openGroups resets the totals they show.
  closeGroupsDownTo(same);
  openGroups(chain, same);
  placeFlowing(band);
  // Counting follows placing: if the band moved to a new page, the finished page's footer must not
  // include this line, and the page totals have already been reset.
  totals_.count(band, chain);
  snapshotFooters(chain);
  return Level::Benign;
}

// Only a flag, acted on when another flowing band comes, so a break at the end of the report or
// repeated calls add no blank page.
void ReportEngine::endPage() { breakPending_ = true; }

Level ReportEngine::finish() {
  // A second call repeats the first result without touching the sink again.
  if (finished_) return sinkFailed_ ? Level::Fatal : Level::Benign;
  closeGroupsDownTo(0);
  if (pageOpen_) {
    completePage();
  } else if (pagesDone_ == 0 && definition_.pageWhenEmpty) {
    openPage();
    completePage();
  }
  finished_ = true;
  if (!sink_.finish()) sinkFailed_ = true;
  return sinkFailed_ ? Level::Fatal : Level::Benign;
}

void ReportEngine::openGroups(const std::vector<int>& chain, std::size_t from) {
  for (std::size_t i = from; i < chain.size(); ++i) {
    const int g = chain[i];
    // The new value, the reset and the open mark come before the header is placed, so totals in
    // the header start afresh. Parents come first in the chain, so their headers print above those
    // of their children.
    groups_[g].last = breakValue(definition_.groups[g]);
    totals_.resetGroup(g);
    openGroups_.push_back(g);
    if (groups_[g].header >= 0) placeFlowing(groups_[g].header);
  }
}

// Innermost groups close first. Each footer may itself move to a new page.
void ReportEngine::closeGroupsDownTo(std::size_t depth) {
  while (openGroups_.size() > depth) {
    const int g = openGroups_.back();
    if (groups_[g].footer >= 0) placeFlowing(groups_[g].footer);
    openGroups_.pop_back();
  }
}

// A group footer shows the values of its group's last line, not those of the
// line that broke the group.
void ReportEngine::snapshotFooters(const std::vector<int>& chain) {
  for (const int g : chain) {
    const int footer = groups_[g].footer;
    if (footer < 0) continue;
    const auto& controls = definition_.bands[footer].controls;
    for (std::size_t c = 0; c < controls.size(); ++c)
      if (controls[c].kind == ControlKind::String && controls[c].total == TotalKind::None &&
          controls[c].use)
        snapshot_[footer][c] = controls[c].use();
  }
}

void ReportEngine::placeFlowing(int band) {
  const Band& b = definition_.bands[band];
  const Rect& area = definition_.area;
  // A break counts only once something has flowed onto the page; otherwise it would leave a page
  // with just its header and footer.
  if (pageOpen_ && flowStarted_ && (breakPending_ || b.pageBefore)) completePage();
  if (!pageOpen_) openPage();
  // With an area from 1667 and 8542 high, the limit is 10209: a band of 208 still fits at 10001
  // but not at 10002. A band taller than the area is placed on a fresh page anyway, since
  // flowStarted_ is false there.
  if (flowStarted_ && y_ + b.at.height > area.y + area.height) {
    completePage();
    openPage();
  }
  render(band, area.x + b.at.x, y_);
  y_ += b.at.height;
  flowStarted_ = true;
  if (b.pageAfter) breakPending_ = true;
}

void ReportEngine::openPage() {
  const Paper size = pageSize(definition_);
  // The item list keeps its room from page to page.
  page_.number = pagesDone_ + 1;
  page_.width = size.width;
  page_.height = size.height;
  page_.items.clear();
  pageOpen_ = true;
  flowStarted_ = false;
  breakPending_ = false;
  y_ = definition_.area.y;
  // Page totals restart after the previous page's footer was rendered and before this page's
  // header is.
  totals_.resetPage();
  if (pageHeader_ >= 0) {
    const Rect& at = definition_.bands[pageHeader_].at;
    render(pageHeader_, at.x, at.y);
  }
}

void ReportEngine::completePage() {
  // The footer goes in last, when the page's totals are final, but before the sink takes the page.
  if (pageFooter_ >= 0) {
    const Rect& at = definition_.bands[pageFooter_].at;
    render(pageFooter_, at.x, at.y);
  }
  // A failure is only remembered; layout goes on and finish answers Fatal.
  if (!sink_.take(page_)) sinkFailed_ = true;
  ++pagesDone_;
  pageOpen_ = false;
  page_.items.clear();
}

void ReportEngine::render(int band, int originX, int originY) {
  const Band& b = definition_.bands[band];
  for (std::size_t c = 0; c < b.controls.size(); ++c) {
    const Control& control = b.controls[c];
    // Hidden controls print nothing, though snapshotFooters still reads their values.
    if (control.hidden) continue;
    const Rect box{originX + control.at.x, originY + control.at.y, control.at.width,
                   control.at.height};
    const Font& font = control.font ? *control.font : definition_.font;
    const auto& picture = pictures_[band][c];
    switch (control.kind) {
      case ControlKind::Text:
        page_.items.push_back(PageText{box, control.text, font, control.align});
        break;
      case ControlKind::String: {
        std::string text;
        // A total comes first, then the value kept for a group footer, then the live binding. The
        // live one would already belong to the next group's line when a footer is placed. With
        // none of the three, an empty text item is added.
        if (const double* total = totals_.value(band, static_cast<int>(c))) {
          text = show(*total, picture);
        } else if (!snapshot_[band].empty() && snapshot_[band][c]) {
          text = show(*snapshot_[band][c], picture);
        } else if (control.use) {
          text = show(control.use(), picture);
        }
        page_.items.push_back(PageText{box, std::move(text), font, control.align});
        break;
      }
      case ControlKind::PageNumber:
        page_.items.push_back(
            PageText{box, show(static_cast<double>(page_.number), picture), font, control.align});
        break;
      case ControlKind::Box:
        page_.items.push_back(PageBox{box, control.penWidth, control.pen, control.fill});
        break;
      case ControlKind::Line:
        // The size becomes the opposite corner: a box at 344, 1667 sized 2000 by 0 ends at 2344,
        // 1667.
        page_.items.push_back(PageLine{box.x, box.y, box.x + box.width, box.y + box.height,
                                       control.penWidth, control.pen});
        break;
      case ControlKind::Image:
        // A blank file name adds no item, so an image control can wait for setImageFile without
        // leaving a trace.
        if (!trim(control.text).empty()) page_.items.push_back(PageImage{box, clip(control.text)});
        break;
    }
  }
}

}  // namespace velt1::report
