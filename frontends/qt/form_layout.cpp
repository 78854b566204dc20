// Laying a window out without coordinates, as a form designer would: a
// prompt starts a row and the fields, lookup buttons and texts that follow
// join it; the prompts of consecutive rows share one column; lists, sheets,
// texts and groups take rows of their own; the buttons that end the window
// sit at its bottom right.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "form_window.h"

namespace velt1::qt {
namespace {

using Kind = ui::ControlKind;

bool isField(Kind kind) {
  return kind == Kind::Entry || kind == Kind::Spin || kind == Kind::DropList || kind == Kind::Combo ||
         kind == Kind::Text || kind == Kind::Check;
}

bool ownsRow(Kind kind) {
  return kind == Kind::List || kind == Kind::Sheet || kind == Kind::Group || kind == Kind::Option ||
         kind == Kind::Image || kind == Kind::Progress;
}

bool fillsSpace(Kind kind) { return kind == Kind::List || kind == Kind::Sheet || kind == Kind::Text; }

}  // namespace

bool FormWindow::isChildOf(int number, int parent) const { return control(number).parent == parent; }

// A text shown with no variable of its own, used as a prompt ("Periodo :").
bool FormWindow::isPromptLike(int number) const {
  const ui::ControlView& c = control(number);
  if (c.kind == Kind::Prompt) return true;
  return c.kind == Kind::String && c.picture.empty() && !c.state.text.empty() && c.state.contents.empty();
}

// Whether what follows kids[i] in its row would be labelled by it.
bool FormWindow::labelsNext(const std::vector<int>& kids, std::size_t i) const {
  if (i + 1 >= kids.size()) return false;
  const Kind next = control(kids[i + 1]).kind;
  return isField(next) || next == Kind::String || next == Kind::Prompt;
}

bool FormWindow::isLookupButton(int number) const {
  return control(number).kind == Kind::Button && control(number).state.text == "...";
}

void FormWindow::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 4);
  outer->setSpacing(4);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("content"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  closing_ = new QHBoxLayout;
  closing_->addStretch(1);
  layoutChildren(0, column);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].widget != nullptr) applyState(static_cast<int>(i) + 1, view_.controls[i].state);
  }
  hideEmptyGroups();
  fitScreen(content, outer);
  outer->addLayout(closing_);
  // Keys pressed while no control holds the focus.
  installEventFilter(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(status_);
}

// The children of `parent`, in window order, into `into`.
void FormWindow::layoutChildren(int parent, QBoxLayout* into) {
  QWidget* container = into->parentWidget() != nullptr ? into->parentWidget() : this;
  std::vector<int> kids;
  for (int n = 1; n <= static_cast<int>(view_.controls.size()); ++n) {
    if (isChildOf(n, parent) && control(n).kind != Kind::Tab) kids.push_back(n);
  }
  // The buttons that end the window go to its bottom row.
  std::size_t closingFrom = kids.size();
  if (parent == 0) {
    while (closingFrom > 0 && control(kids[closingFrom - 1]).kind == Kind::Button &&
           !isLookupButton(kids[closingFrom - 1])) {
      --closingFrom;
    }
  }
  Rows rows{into, container};
  QHBoxLayout* buttons = nullptr;
  bool toolRow = false;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int n = kids[i];
    const Kind kind = control(n).kind;
    if (i >= closingFrom) {
      closing_->addWidget(makeControl(n, container));
      continue;
    }
    if (kind == Kind::Button) {
      if (isLookupButton(n) && rows.row != nullptr) {
        rows.row->addWidget(makeControl(n, container));
        continue;
      }
      if (buttons == nullptr) {
        rows.end();
        buttons = new QHBoxLayout;
        buttons->addStretch(1);
        into->addLayout(buttons);
        toolRow = false;
      }
      buttons->addWidget(makeControl(n, container));
      continue;
    }
    // A drop list with its caption, and the values shown after a row of
    // buttons, sit in that row, as a tool bar does (the preview's zoom and
    // page counter, a list's total).
    if (buttons != nullptr && ((kind == Kind::DropList && !control(n).state.text.empty()) ||
                               (kind == Kind::String && (toolRow || !isPromptLike(n))))) {
      if (kind == Kind::DropList) {
        item(n).caption = new QLabel(QString::fromStdString(control(n).state.text), container);
        buttons->addWidget(item(n).caption);
      }
      buttons->addWidget(makeControl(n, container));
      toolRow = true;
      continue;
    }
    buttons = nullptr;
    if (kind == Kind::Sheet) {
      rows.end();
      i = layoutSheets(kids, i, into, container);
      continue;
    }
    if (ownsRow(kind)) {
      rows.end();
      into->addWidget(makeControl(n, container), fillsSpace(kind) ? 1 : 0);
      continue;
    }
    // A caption that labels nothing is a text of the row before it.
    if (kind == Kind::String && isPromptLike(n) && rows.row != nullptr && !labelsNext(kids, i)) {
      rows.row->addWidget(makeControl(n, container));
      continue;
    }
    if (isPromptLike(n)) {
      i = layoutPrompts(kids, i, rows);
      continue;
    }
    // A field with a caption of its own and no prompt gets the caption beside it.
    if (isField(kind) && kind != Kind::Check && !control(n).state.text.empty()) {
      item(n).caption = new QLabel(QString::fromStdString(control(n).state.text), container);
      rows.start(item(n).caption);
      rows.row->addWidget(makeControl(n, container));
      item(n).caption->setBuddy(item(n).widget);
      continue;
    }
    if (rows.row == nullptr) rows.start(nullptr);
    rows.row->addWidget(makeControl(n, container), kind == Kind::Text ? 1 : 0);
  }
  rows.end();
}

// A run of prompts from kids[first] and the fields after it. The last
// prompts label the fields one each, beside them; the prompt before those
// starts the row, and any earlier one is a heading on a row of its own. Answers
// the index of the last control placed.
std::size_t FormWindow::layoutPrompts(const std::vector<int>& kids, std::size_t first, Rows& rows) {
  // A caption right before a prompt heads the rows that follow ("Costos").
  while (first + 1 < kids.size() && control(kids[first]).kind == Kind::String &&
         control(kids[first + 1]).kind == Kind::Prompt) {
    rows.heading(static_cast<QLabel*>(makeControl(kids[first], rows.container)));
    ++first;
  }
  std::size_t last = first;
  while (last + 1 < kids.size() && isPromptLike(kids[last + 1])) ++last;
  std::size_t fields = 0;
  while (last + 1 + fields < kids.size() && isField(control(kids[last + 1 + fields]).kind)) ++fields;
  const std::size_t prompts = last - first + 1;
  // Prompts label fields beside them only where two fields or more follow
  // ("Periodo :" "Año" [año] "Mes" [mes]); else the first is a heading.
  const std::size_t beside = fields >= 2 ? std::min(prompts - 1, fields) : 0;
  const std::size_t lead = last - beside;  // the prompt that starts the row
  for (std::size_t p = first; p < lead; ++p) rows.heading(static_cast<QLabel*>(makeControl(kids[p], rows.container)));
  auto* leader = static_cast<QLabel*>(makeControl(kids[lead], rows.container));
  // A prompt that nothing follows on its row is a heading across the rows.
  const bool joined = last + 1 < kids.size() && (isField(control(kids[last + 1]).kind) ||
                                                 control(kids[last + 1]).kind == Kind::String);
  if (!joined) {
    rows.heading(leader);
    return last;
  }
  rows.start(leader);
  if (beside == 0) {
    if (fields > 0) {
      rows.row->addWidget(makeControl(kids[last + 1], rows.container));
      leader->setBuddy(item(kids[last + 1]).widget);
      return last + 1;
    }
    return last;
  }
  for (std::size_t k = 0; k < beside; ++k) {
    const int field = kids[last + 1 + k];
    auto* caption = static_cast<QLabel*>(makeControl(kids[lead + 1 + k], rows.container));
    rows.row->addWidget(caption);
    rows.row->addWidget(makeControl(field, rows.container));
    caption->setBuddy(item(field).widget);
  }
  return last + beside;
}

// A run of sheets from kids[first], stacked; fitScreen may set them side by
// side. Answers the index of the last sheet.
std::size_t FormWindow::layoutSheets(const std::vector<int>& kids, std::size_t first, QBoxLayout* into,
                                     QWidget* container) {
  SheetRun run{into, {}, 0};
  std::size_t last = first;
  for (std::size_t i = first; i < kids.size() && control(kids[i]).kind == Kind::Sheet; ++i) {
    QWidget* sheet = makeControl(kids[i], container);
    into->addWidget(sheet, 1);
    run.sheets.push_back(sheet);
    run.height += sheet->sizeHint().height();
    last = i;
  }
  if (run.sheets.size() > 1) sheetRuns_.push_back(std::move(run));
  return last;
}

void FormWindow::Rows::start(QLabel* prompt) {
  if (grid == nullptr) {
    grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(3);
    into->addLayout(grid);
    count = 0;
  }
  if (row != nullptr) row->addStretch(1);
  row = new QHBoxLayout;
  row->setSpacing(6);
  if (prompt != nullptr) grid->addWidget(prompt, count, 0, Qt::AlignLeft | Qt::AlignVCenter);
  grid->addLayout(row, count++, 1);
}

void FormWindow::Rows::heading(QLabel* text) {
  start(nullptr);
  grid->addWidget(text, count - 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
  row->addStretch(1);
  row = nullptr;
}

void FormWindow::Rows::end() {
  if (row != nullptr) row->addStretch(1);
  row = nullptr;
  grid = nullptr;
}

QWidget* FormWindow::withMark(int number, QWidget* field, QWidget* container) {
  auto* row = new QWidget(container);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  field->setParent(row);
  const bool grows = control(number).kind == Kind::Text;
  layout->addWidget(field, grows ? 1 : 0);
  Item& it = item(number);
  it.mark = new QLabel(QStringLiteral("*"), row);
  it.mark->setObjectName(QString::fromStdString(control(number).name + ":required"));
  it.mark->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  it.mark->setToolTip(QStringLiteral("Dato requerido"));
  // The mark keeps its place when hidden, so fields do not move.
  QSizePolicy keep = it.mark->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  it.mark->setSizePolicy(keep);
  layout->addWidget(it.mark);
  return row;
}

}  // namespace velt1::qt
