// Laying a window out without coordinates: prompts beside their entries in
// a two-column form, entries as wide as their pictures, buttons in a row at
// the right, and lists, texts and tab sheets taking the free space.
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include "form_window.h"

namespace velt1::qt {
namespace {

using Kind = ui::ControlKind;

bool isField(Kind kind) {
  return kind == Kind::Entry || kind == Kind::Spin || kind == Kind::DropList || kind == Kind::Combo ||
         kind == Kind::Text;
}

bool fillsSpace(Kind kind) { return kind == Kind::List || kind == Kind::Sheet || kind == Kind::Text; }

}  // namespace

bool FormWindow::isChildOf(int number, int parent) const { return control(number).parent == parent; }

void FormWindow::build() {
  auto* outer = new QVBoxLayout(this);
  layoutChildren(0, outer);
  // Keys pressed while no control holds the focus.
  installEventFilter(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(status_);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].widget != nullptr) applyState(static_cast<int>(i) + 1, view_.controls[i].state);
  }
}

// The children of `parent`, in window order, into `into`.
void FormWindow::layoutChildren(int parent, QBoxLayout* into) {
  QWidget* container = into->parentWidget() != nullptr ? into->parentWidget() : this;
  QFormLayout* form = nullptr;
  QHBoxLayout* buttons = nullptr;
  bool rowHasList = false;
  const int count = static_cast<int>(view_.controls.size());
  for (int n = 1; n <= count; ++n) {
    if (!isChildOf(n, parent)) continue;
    const Kind kind = control(n).kind;
    // A drop list with its caption, and the text after it, may sit in a row
    // of buttons, as a tool bar does (the preview's zoom and page counter).
    const bool joinsRow = buttons != nullptr &&
                          ((kind == Kind::DropList && !control(n).state.text.empty()) ||
                           (kind == Kind::String && rowHasList));
    if (joinsRow) {
      if (kind == Kind::DropList) {
        item(n).caption = new QLabel(QString::fromStdString(control(n).state.text), container);
        buttons->addWidget(item(n).caption);
      }
      buttons->addWidget(makeControl(n, container));
      rowHasList = true;
      continue;
    }
    if (kind != Kind::Button) buttons = nullptr;
    if (kind == Kind::Button) {
      if (buttons == nullptr) {
        form = nullptr;
        rowHasList = false;
        buttons = new QHBoxLayout;
        buttons->addStretch(1);
        into->addLayout(buttons);
      }
      buttons->addWidget(makeControl(n, container));
      continue;
    }
    if (fillsSpace(kind) || kind == Kind::Group) {
      form = nullptr;
      into->addWidget(makeControl(n, container), fillsSpace(kind) ? 1 : 0);
      continue;
    }
    if (form == nullptr) {
      form = new QFormLayout;
      form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
      form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
      into->addLayout(form);
    }
    // A prompt goes beside the field that follows it.
    int next = n + 1;
    while (next <= count && !isChildOf(next, parent)) ++next;
    if (kind == Kind::Prompt && next <= count && isField(control(next).kind) && !fillsSpace(control(next).kind)) {
      auto* label = static_cast<QLabel*>(makeControl(n, container));
      QWidget* field = makeControl(next, container);
      label->setBuddy(item(next).widget);
      form->addRow(label, field);
      n = next;
      continue;
    }
    // A field with a caption of its own and no prompt gets the caption beside it.
    if (isField(kind) && !control(n).state.text.empty()) {
      item(n).caption = new QLabel(QString::fromStdString(control(n).state.text), container);
      QWidget* field = makeControl(n, container);
      item(n).caption->setBuddy(item(n).widget);
      form->addRow(item(n).caption, field);
      continue;
    }
    form->addRow(makeControl(n, container));
  }
}

QWidget* FormWindow::withMark(int number, QWidget* field, QWidget* container) {
  auto* row = new QWidget(container);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  field->setParent(row);
  // Texts and entries wider than the widest sized one take the row's width.
  const bool grows = field->maximumWidth() == QWIDGETSIZE_MAX && control(number).kind != Kind::Spin &&
                     control(number).kind != Kind::DropList && control(number).kind != Kind::Combo;
  layout->addWidget(field, grows ? 1 : 0);
  Item& it = item(number);
  it.mark = new QLabel(QStringLiteral("*"), row);
  it.mark->setObjectName(QString::fromStdString(control(number).name + ":required"));
  it.mark->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  it.mark->setToolTip(QStringLiteral("Dato requerido"));
  layout->addWidget(it.mark);
  if (!grows) layout->addStretch(1);
  return row;
}

}  // namespace velt1::qt
