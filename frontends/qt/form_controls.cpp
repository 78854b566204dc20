// The widget of each kind of control, connected so that what the person
// does becomes the model's inputs.
#include <algorithm>
#include <optional>
#include <functional>
#include <utility>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "form_window.h"
#include "list_header.h"
#include "page_list.h"
#include "platform/core/picture.h"

namespace velt1::qt {
namespace {

using Kind = ui::ControlKind;

// Entries are as wide as their pictures up to this many characters; texts
// shown, up to the larger second figure.
constexpr int kWidestEntry = 40;
constexpr int kWidestString = 30;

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
  StepEnabled stepEnabled() const override { return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled); }

 private:
  double low_;
  double high_;
  std::function<void(const QString&)> stepped_;
};

// A value shown, never narrower than its picture, so that the row does not
// move as the value changes, and never narrower than its text.
class ValueLabel : public QLabel {
 public:
  ValueLabel(int floor, QWidget* parent) : QLabel(parent), floor_(floor) {}
  QSize sizeHint() const override { return atLeast(QLabel::sizeHint()); }
  QSize minimumSizeHint() const override { return atLeast(QLabel::minimumSizeHint()); }

 private:
  QSize atLeast(QSize size) const { return {std::max(size.width(), floor_), size.height()}; }
  int floor_;
};

}  // namespace

QWidget* FormWindow::makeControl(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  QWidget* widget = nullptr;
  switch (c.kind) {
    case Kind::Tab: return nullptr;  // built by its sheet
    case Kind::Entry:
    case Kind::Text:
    case Kind::Spin: widget = makeTyped(number, container); break;
    case Kind::Option: widget = makeOption(number, container); break;
    case Kind::DropList:
    case Kind::Combo: widget = makeCombo(number, container); break;
    case Kind::Sheet: widget = makeSheet(number, container); break;
    default: widget = makePlain(number, container); break;
  }
  Item& it = item(number);
  widget->setObjectName(QString::fromStdString(c.name));
  it.widget = widget;
  watch(number, widget);
  const bool marked = c.kind == Kind::Entry || c.kind == Kind::Text || c.kind == Kind::Spin ||
                      c.kind == Kind::DropList || c.kind == Kind::Combo;
  it.outer = marked ? withMark(number, widget, container) : widget;
  return it.outer;
}

// Entries, texts and spin boxes: what is typed goes when the person leaves
// the control or acts on another one.
QWidget* FormWindow::makeTyped(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  const int charWidth = fontMetrics().averageCharWidth();
  if (c.kind == Kind::Text) return new QPlainTextEdit(container);
  if (c.kind == Kind::Spin) {
    auto* spin = new SpinEdit(c.low, c.high, [this, number](const QString& text) { typed(number, text); }, container);
    spin->setFixedWidth((pictureChars(c) + 4) * charWidth + 16);
    connect(spin, &QAbstractSpinBox::editingFinished, this, [this, number, spin] { typed(number, spin->text()); });
    return spin;
  }
  auto* edit = new QLineEdit(container);
  edit->setFixedWidth(std::min(pictureChars(c), kWidestEntry) * charWidth + 16);
  if (isNumberPicture(c.picture)) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(edit, &QLineEdit::editingFinished, this, [this, number, edit] { typed(number, edit->text()); });
  return edit;
}

QWidget* FormWindow::makeOption(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  Item& it = item(number);
  auto* group = new QGroupBox(container);
  auto* layout = new QHBoxLayout(group);
  it.options = new QButtonGroup(group);
  for (std::size_t i = 0; i < c.choices.size(); ++i) {
    auto* radio = new QRadioButton(QString::fromStdString(c.choices[i]), group);
    radio->setObjectName(QString::fromStdString(c.name) + QLatin1Char(':') + QString::number(i + 1));
    it.options->addButton(radio, static_cast<int>(i) + 1);
    layout->addWidget(radio);
    watch(number, radio);
  }
  layout->addStretch(1);
  connect(it.options, &QButtonGroup::idClicked, this, [this, number](int id) {
    if (!applying_) typed(number, QString::fromStdString(control(number).choices[static_cast<std::size_t>(id - 1)]));
  });
  return group;
}

QWidget* FormWindow::makeCombo(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  auto* combo = new QComboBox(container);
  combo->setEditable(c.kind == Kind::Combo);
  for (const std::string& choice : c.choices) combo->addItem(QString::fromStdString(choice));
  combo->setMinimumWidth((pictureChars(c) + 4) * fontMetrics().averageCharWidth());
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(combo, &QComboBox::activated, this, [this, number, combo](int index) {
    if (!applying_) typed(number, combo->itemText(index));
  });
  if (QLineEdit* edit = combo->lineEdit()) {
    connect(edit, &QLineEdit::editingFinished, this, [this, number, edit] { typed(number, edit->text()); });
  }
  return combo;
}

// A sheet with a page per tab; bringing a tab to the front presses it.
QWidget* FormWindow::makeSheet(int number, QWidget* container) {
  auto* sheet = new QTabWidget(container);
  item(number).sheet = sheet;
  const int count = static_cast<int>(view_.controls.size());
  for (int t = 1; t <= count; ++t) {
    if (!isChildOf(t, number) || control(t).kind != Kind::Tab) continue;
    auto* page = new QWidget(sheet);
    page->setObjectName(QString::fromStdString(control(t).name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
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
  return sheet;
}

// Prompts, texts shown, check boxes, buttons, lists, groups, images and
// progress bars.
QWidget* FormWindow::makePlain(int number, QWidget* container) {
  const ui::ControlView& c = control(number);
  Item& it = item(number);
  switch (c.kind) {
    case Kind::Check: {
      auto* check = new QCheckBox(container);
      connect(check, &QCheckBox::clicked, this, [this, number] {
        if (!applying_) act({.kind = ui::InputKind::Press, .control = number});
      });
      return check;
    }
    case Kind::Button: {
      auto* button = new QPushButton(container);
      // Enter is the procedure's: the model presses its default button.
      button->setAutoDefault(false);
      button->setDefault(c.defaultButton);
      // A lookup button is as small as its "...", beside its entry.
      if (c.state.text == "...") button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
      // The icon file is looked for where the program runs; without it the caption stands alone.
      if (const QString icon = QString::fromStdString(c.icon); !icon.isEmpty() && QFileInfo::exists(icon)) {
        button->setIcon(QIcon(icon));
      }
      connect(button, &QPushButton::clicked, this, [this, number] { act({.kind = ui::InputKind::Press, .control = number}); });
      return button;
    }
    case Kind::List:
      it.list = new PageList(c, [this](ui::Input in) { send(std::move(in)); }, [this] { commitEdits(); }, container);
      return it.list;
    case Kind::Group: {
      auto* group = new QGroupBox(container);
      auto* layout = new QVBoxLayout(group);
      it.widget = group;
      layoutChildren(number, layout);
      return group;
    }
    case Kind::Image: {
      auto* area = new QScrollArea(container);
      it.image = new QLabel(area);
      it.image->setAlignment(Qt::AlignCenter);
      area->setWidget(it.image);
      area->setWidgetResizable(true);
      area->setMinimumSize(200, 150);
      return area;
    }
    case Kind::Progress: {
      auto* bar = new QProgressBar(container);
      const bool range = c.high > c.low;
      bar->setRange(range ? static_cast<int>(c.low) : 0, range ? static_cast<int>(c.high) : 100);
      bar->setMinimumWidth(40 * fontMetrics().averageCharWidth());
      return bar;
    }
    case Kind::String: {
      const std::optional<Picture> picture = parsePicture(c.picture);
      // Numbers and dates are digits, wider than the average letter.
      const bool digits = picture && picture->kind != PictureKind::Text && picture->kind != PictureKind::Pattern;
      const int charWidth = digits ? fontMetrics().horizontalAdvance(QLatin1Char('0')) : fontMetrics().averageCharWidth();
      const int chars = picture ? std::min(picture->width, kWidestString) : 0;
      auto* label = new ValueLabel(chars * charWidth, container);
      if (picture && picture->kind == PictureKind::Number) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      return label;
    }
    default: return new QLabel(container);  // prompts
  }
}

}  // namespace velt1::qt
