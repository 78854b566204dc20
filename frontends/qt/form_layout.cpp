// Laying a window out without coordinates: prompts beside their entries in
// a two-column form, entries as wide as their pictures, buttons in a row at
// the right, and lists, texts and tab sheets taking the free space.
#include <algorithm>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "form_window.h"
#include "page_list.h"
#include "platform/core/picture.h"

namespace velt1::qt {
namespace {

using Kind = ui::ControlKind;

// The widest entry still sized by its picture; wider ones take the row.
constexpr int kWidestChars = 60;

bool isField(Kind kind) {
  return kind == Kind::Entry || kind == Kind::Spin || kind == Kind::DropList || kind == Kind::Combo ||
         kind == Kind::Text;
}

bool fillsSpace(Kind kind) { return kind == Kind::List || kind == Kind::Sheet || kind == Kind::Text; }

int pictureChars(const ui::ControlView& c) {
  if (auto picture = parsePicture(c.picture); picture && picture->width > 0) return picture->width;
  int widest = 10;
  for (const std::string& choice : c.choices) widest = std::max(widest, static_cast<int>(choice.size()));
  return widest;
}

// A spin box over the text the procedure shows: a step moves the number by
// one within the range and is typed back as text.
class SpinEdit : public QAbstractSpinBox {
 public:
  SpinEdit(double low, double high, std::function<void(const QString&)> stepped, QWidget* parent)
      : QAbstractSpinBox(parent), low_(low), high_(high), stepped_(std::move(stepped)) {}

  void stepBy(int steps) override {
    bool ok = false;
    double value = lineEdit()->text().trimmed().toDouble(&ok);
    if (!ok) value = low_;
    value += steps;
    if (high_ > low_) value = std::clamp(value, low_, high_);
    lineEdit()->setText(QString::number(value));
    stepped_(lineEdit()->text());
  }

 protected:
  StepEnabled stepEnabled() const override {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
  }

 private:
  double low_;
  double high_;
  std::function<void(const QString&)> stepped_;
};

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

QWidget* FormWindow::makeControl(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  Item& it = item(number);
  const QString name = QString::fromStdString(c.name);
  const int charWidth = fontMetrics().averageCharWidth();
  QWidget* widget = nullptr;
  switch (c.kind) {
    case Kind::Prompt:
    case Kind::String: widget = new QLabel(container); break;
    case Kind::Entry: {
      auto* edit = new QLineEdit(container);
      const int chars = pictureChars(c);
      if (chars <= kWidestChars) edit->setFixedWidth(chars * charWidth + 16);
      else edit->setMinimumWidth(kWidestChars * charWidth);
      connect(edit, &QLineEdit::editingFinished, this, [this, number, edit] { typed(number, edit->text()); });
      widget = edit;
      break;
    }
    case Kind::Text: widget = new QPlainTextEdit(container); break;
    case Kind::Spin: {
      auto* spin = new SpinEdit(c.low, c.high, [this, number](const QString& text) { typed(number, text); }, container);
      spin->setFixedWidth((pictureChars(c) + 4) * charWidth + 16);
      connect(spin, &QAbstractSpinBox::editingFinished, this,
              [this, number, spin] { typed(number, spin->text()); });
      widget = spin;
      break;
    }
    case Kind::Check: {
      auto* check = new QCheckBox(container);
      connect(check, &QCheckBox::clicked, this, [this, number] {
        if (!applying_) act({.kind = ui::InputKind::Press, .control = number});
      });
      widget = check;
      break;
    }
    case Kind::Option: {
      auto* group = new QGroupBox(container);
      auto* layout = new QHBoxLayout(group);
      it.options = new QButtonGroup(group);
      for (std::size_t i = 0; i < c.choices.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromStdString(c.choices[i]), group);
        radio->setObjectName(name + QLatin1Char(':') + QString::number(i + 1));
        it.options->addButton(radio, static_cast<int>(i) + 1);
        layout->addWidget(radio);
        watch(number, radio);
      }
      layout->addStretch(1);
      connect(it.options, &QButtonGroup::idClicked, this, [this, number](int id) {
        if (!applying_) typed(number, QString::fromStdString(control(number).choices[static_cast<std::size_t>(id - 1)]));
      });
      widget = group;
      break;
    }
    case Kind::DropList:
    case Kind::Combo: {
      auto* combo = new QComboBox(container);
      combo->setEditable(c.kind == Kind::Combo);
      for (const std::string& choice : c.choices) combo->addItem(QString::fromStdString(choice));
      combo->setMinimumWidth((pictureChars(c) + 4) * charWidth);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      connect(combo, &QComboBox::activated, this, [this, number, combo](int index) {
        if (!applying_) typed(number, combo->itemText(index));
      });
      if (QLineEdit* edit = combo->lineEdit()) {
        connect(edit, &QLineEdit::editingFinished, this, [this, number, edit] { typed(number, edit->text()); });
      }
      widget = combo;
      break;
    }
    case Kind::Button: {
      auto* button = new QPushButton(container);
      button->setAutoDefault(false);
      button->setDefault(c.defaultButton);
      connect(button, &QPushButton::clicked, this, [this, number] { act({.kind = ui::InputKind::Press, .control = number}); });
      widget = button;
      break;
    }
    case Kind::List: {
      auto* list = new PageList(c, [this](ui::Input in) { send(std::move(in)); }, [this] { commitEdits(); }, container);
      it.list = list;
      widget = list;
      break;
    }
    case Kind::Sheet: {
      auto* sheet = new QTabWidget(container);
      it.sheet = sheet;
      const int count = static_cast<int>(view_.controls.size());
      for (int t = 1; t <= count; ++t) {
        if (!isChildOf(t, number) || control(t).kind != Kind::Tab) continue;
        auto* page = new QWidget(sheet);
        page->setObjectName(QString::fromStdString(control(t).name));
        auto* layout = new QVBoxLayout(page);
        layoutChildren(t, layout);
        layout->addStretch(1);
        item(t).widget = page;
        item(t).outer = page;
        watch(t, page);
        sheet->addTab(page, QString::fromStdString(control(t).state.text));
      }
      connect(sheet, &QTabWidget::currentChanged, this, [this, sheet](int index) {
        if (applying_ || index < 0) return;
        act({.kind = ui::InputKind::Press, .control = controlOf(sheet->widget(index))});
      });
      widget = sheet;
      break;
    }
    case Kind::Tab: return nullptr;  // built by its sheet
    case Kind::Group: {
      auto* group = new QGroupBox(container);
      auto* layout = new QVBoxLayout(group);
      it.widget = group;
      layoutChildren(number, layout);
      widget = group;
      break;
    }
    case Kind::Image: {
      auto* area = new QScrollArea(container);
      it.image = new QLabel(area);
      it.image->setAlignment(Qt::AlignCenter);
      area->setWidget(it.image);
      area->setWidgetResizable(true);
      area->setMinimumSize(200, 150);
      widget = area;
      break;
    }
    case Kind::Progress: {
      auto* bar = new QProgressBar(container);
      const bool range = c.high > c.low;
      bar->setRange(range ? static_cast<int>(c.low) : 0, range ? static_cast<int>(c.high) : 100);
      bar->setMinimumWidth(40 * charWidth);
      widget = bar;
      break;
    }
  }
  widget->setObjectName(name);
  it.widget = widget;
  watch(number, widget);
  const bool marked = isField(c.kind);
  it.outer = marked ? withMark(number, widget, container) : widget;
  return it.outer;
}

}  // namespace velt1::qt
