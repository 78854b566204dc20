/*
 * Keeps a window of Qt widgets in step with a model that describes each control by number, from 1
 * up. State flows in through the constructor and apply(), which push each control's state through
 * applyCommon() and then applyValue(). What the user does flows out through typed(), act() and
 * eventFilter(), ending in send(), which hands a ui::Input to the callback. The flag applying_
 * mutes that outward path while the model's own values are being written, so they don't echo back
 * as input. view_ holds the last state applied, and each item's known text tells a real edit from
 * a repeat.
 */
#include "form_window.h"

#include <utility>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include "colours.h"
#include "key_codes.h"
#include "page_list.h"

namespace velt1::qt {
namespace {

using Kind = ui::ControlKind;

// Ties a widget to its control number. watch() sets it, controlOf() reads it, and its presence
// also marks a widget as already claimed.
constexpr const char* kControlProperty = "velt1Control";

QString qText(const std::string& text) { return QString::fromStdString(text); }

// A label shows its "&" as it is unless it has a buddy to take the focus:
// a prompt of a value that takes no input loses its mnemonic ("&&" stays "&").
QString promptText(const QLabel& label, const QString& text) {
  if (label.buddy() != nullptr) return text;
  QString shown;
  // Drops one "&" and copies the character after it untouched: "&Mes" becomes "Mes" and "A&&B"
  // becomes "A&B". A lone "&" at the very end has nothing to mark and stays.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Widgets in which these keys edit text rather than act on the window.
bool editsText(QObject* watched) {
  return qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QPlainTextEdit*>(watched) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(watched) != nullptr;
}

}  // namespace

FormWindow::FormWindow(const ui::WindowView& view, Sender send, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(view), send_(std::move(send)), items_(view.controls.size()) {
  setWindowTitle(qText(view.title));
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Signals raised while widgets are created and filled must not reach the model. build() also
  // creates status_, so the status text can only be set after it.
  applying_ = true;
  build();
  status_->setText(qText(view.status));
  status_->setVisible(!view.status.empty());
  applying_ = false;
  // Runs with applying_ already off, yet sends no Focus input: eventFilter() ignores
  // OtherFocusReason.
  if (QWidget* first = widget(view.focus)) first->setFocus(Qt::OtherFocusReason);
}

FormWindow::~FormWindow() {
  // The widgets go now, while the members their last signals (a focused
  // entry's editing finished) reach are alive; nothing of it is sent.
  applying_ = true;
  modelClosing_ = true;
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Answers the widget that takes the focus, which for a list is its inner table. Zero and other
// numbers out of range give null, so a view with no focus control needs no special case.
QWidget* FormWindow::widget(int number) const {
  if (number < 1 || number > static_cast<int>(items_.size())) return nullptr;
  const Item& it = items_[static_cast<std::size_t>(number - 1)];
  if (it.list != nullptr) return it.list->table();
  return it.widget;
}

PageList* FormWindow::list(int number) const {
  if (number < 1 || number > static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(number - 1)].list;
}

// Tags a control's widget and its descendants with its number and filters their events, so a key
// pressed in the inner line edit of a spin box is seen too. Controls inside a sheet or group must
// be watched before their container; otherwise the container's number would claim them. Lists are
// only tagged and get no event filter here.
void FormWindow::watch(int number, QWidget* widget) {
  if (control(number).kind == Kind::List) {
    widget->setProperty(kControlProperty, number);
    if (PageList* l = item(number).list) l->table()->setProperty(kControlProperty, number);
    return;
  }
  QList<QWidget*> all = widget->findChildren<QWidget*>();
  all.prepend(widget);
  for (QWidget* w : all) {
    if (w->property(kControlProperty).isValid()) continue;  // a control inside a sheet or group
    w->setProperty(kControlProperty, number);
    w->installEventFilter(this);
  }
}

// Climbs from the object towards the window and stops at the first tag, so an untagged inner part
// answers for the control around it. The window itself, null and widgets outside any control give
// 0.
int FormWindow::controlOf(QObject* object) const {
  for (QObject* o = object; o != nullptr && o != this; o = o->parent()) {
    const QVariant n = o->property(kControlProperty);
    if (n.isValid()) return n.toInt();
  }
  return 0;
}

// The one gate to the model: input raised while applying_ is set is dropped, not queued.
void FormWindow::send(ui::Input input) {
  if (!applying_) send_(std::move(input));
}

// Pending edits go first, so the model already has the text on screen when it handles the key,
// focus change or close.
void FormWindow::act(ui::Input input) {
  commitEdits();
  send(std::move(input));
}

void FormWindow::typed(int number, const QString& text) {
  if (applying_) return;
  Item& it = item(number);
  const Kind kind = control(number).kind;
  // Entries tell only a change; choices are typed whenever picked.
  if ((kind == Kind::Entry || kind == Kind::Text || kind == Kind::Spin || kind == Kind::Combo) && text == it.known) return;
  // Recorded before sending, so a later commitEdits() finds the same text and does not send it
  // twice.
  it.known = text;
  send({.kind = ui::InputKind::Type, .control = number, .text = text.toStdString()});
}

void FormWindow::commitEdits() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    QWidget* w = items_[i].widget;
    // Disabled controls are passed over, as are those without a widget.
    if (w == nullptr || !w->isEnabled()) continue;
    switch (view_.controls[i].kind) {
      case Kind::Entry: typed(number, static_cast<QLineEdit*>(w)->text()); break;
      case Kind::Text: typed(number, static_cast<QPlainTextEdit*>(w)->toPlainText()); break;
      case Kind::Spin: typed(number, static_cast<QAbstractSpinBox*>(w)->text()); break;
      case Kind::Combo: typed(number, static_cast<QComboBox*>(w)->currentText()); break;
      default: break;
    }
  }
}

void FormWindow::apply(const ui::WindowUpdate& update) {
  applying_ = true;
  if (qText(update.title) != windowTitle()) setWindowTitle(qText(update.title));
  view_.title = update.title;
  view_.status = update.status;
  status_->setText(qText(update.status));
  status_->setVisible(!update.status.empty());
  for (const auto& [number, state] : update.controls) {
    // Updates are sparse: only the controls listed change, and the check drops numbers this window
    // does not have.
    if (number >= 1 && number <= static_cast<int>(items_.size())) applyState(number, state);
  }
  // Has to follow the loop, since applyCommon() shows a group by its own hidden flag alone.
  hideEmptyGroups();
  const int focus = update.focus;
  // The focus moves only when the model names a control other than the last one known, so an
  // update that repeats it leaves the user where they are. If the focus is already somewhere
  // inside the target, such as a combo box's line edit, it is not set again.
  if (focus != view_.focus) {
    view_.focus = focus;
    QWidget* target = widget(focus);
    if (target != nullptr && controlOf(QApplication::focusWidget()) != focus) target->setFocus(Qt::OtherFocusReason);
  }
  applying_ = false;
}

// A group all of whose controls are hidden is not drawn: an empty frame
// tells the clerk nothing.
void FormWindow::hideEmptyGroups() {
  for (const ui::ControlView& group : view_.controls) {
    Item& it = item(group.number);
    if (group.kind != Kind::Group || it.outer == nullptr) continue;
    bool anyShown = false;
    for (const ui::ControlView& c : view_.controls) {
      // Counts direct children by their own hidden flag; a nested group that is not flagged hidden
      // counts as shown.
      if (c.parent == group.number && !c.state.hidden) anyShown = true;
    }
    it.outer->setVisible(!group.state.hidden && anyShown);
  }
}

void FormWindow::showPage(int number, const ui::ListPage& page) {
  if (PageList* l = list(number)) l->showPage(page);
}

void FormWindow::applyState(int number, const ui::ControlState& state) {
  // Stored even when the control has no widget, because hideEmptyGroups() and commitEdits() read
  // view_ rather than the widgets.
  view_.controls[static_cast<std::size_t>(number - 1)].state = state;
  if (item(number).widget == nullptr) return;
  // Common state goes first: applyValue() may then disable a read-only drop list, which the
  // setEnabled() in applyCommon() would otherwise undo.
  applyCommon(number, state);
  applyValue(number, state);
}

void FormWindow::applyCommon(int number, const ui::ControlState& state) {
  Item& it = item(number);
  const ui::ControlView& c = control(number);
  // A tab is a page of its parent sheet, so its text, visibility and tip belong to the sheet's tab
  // bar and are reached by the page's index.
  if (c.kind == Kind::Tab) {
    Item& sheet = item(c.parent);
    if (sheet.sheet == nullptr) return;
    const int index = sheet.sheet->indexOf(it.widget);
    sheet.sheet->setTabText(index, qText(state.text));
    sheet.sheet->setTabVisible(index, !state.hidden);
    sheet.sheet->setTabEnabled(index, !state.disabled);
    sheet.sheet->setTabToolTip(index, qText(state.tip));
    return;
  }
  it.outer->setVisible(!state.hidden);
  if (it.caption != nullptr) {
    it.caption->setVisible(!state.hidden);
    it.caption->setText(qText(state.text));
  }
  it.widget->setEnabled(!state.disabled);
  it.widget->setToolTip(qText(state.tip));
  if (it.mark != nullptr) it.mark->setVisible(state.required);
  if (it.list != nullptr) {
    it.list->setColours(state.colour, state.background);
    return;
  }
  // Colours go on the active and inactive groups only, so that a disabled
  // control keeps the style's disabled look; a read-only one borrows it.
  QPalette palette = QApplication::palette(it.widget);
  const bool looksDisabled = state.readOnly && (c.kind == Kind::Entry || c.kind == Kind::Text ||
                                                c.kind == Kind::Spin || c.kind == Kind::Combo);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    // An explicit colour wins over this. A read-only entry without one takes the style's disabled
    // text colour in the active and inactive groups, so it looks disabled but can still be focused
    // and copied from.
    const QPalette::ColorGroup shown = looksDisabled ? QPalette::Disabled : group;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(group, role, hasColour(state.colour) ? qColour(state.colour) : palette.color(shown, role));
    }
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      palette.setColor(group, role, hasColour(state.background) ? qColour(state.background) : palette.color(shown, role));
    }
  }
  it.widget->setPalette(palette);
  it.widget->setAutoFillBackground(hasColour(state.background));
}

void FormWindow::applyValue(int number, const ui::ControlState& state) {
  Item& it = item(number);
  QWidget* w = it.widget;
  const QString contents = qText(state.contents);
  switch (control(number).kind) {
    case Kind::Prompt: {
      auto* label = static_cast<QLabel*>(w);
      label->setText(promptText(*label, qText(state.text)));
      break;
    }
    case Kind::String:
      static_cast<QLabel*>(w)->setText(state.contents.empty() ? qText(state.text) : contents);
      break;
    case Kind::Entry: {
      auto* edit = static_cast<QLineEdit*>(w);
      // Setting equal text again would still move the cursor to the end and clear the undo
      // history, so it is written only when it differs.
      if (edit->text() != contents) edit->setText(contents);
      edit->setReadOnly(state.readOnly);
      it.known = contents;
      break;
    }
    case Kind::Text: {
      auto* edit = static_cast<QPlainTextEdit*>(w);
      if (edit->toPlainText() != contents) edit->setPlainText(contents);
      edit->setReadOnly(state.readOnly);
      it.known = contents;
      break;
    }
    case Kind::Spin: {
      auto* spin = static_cast<QAbstractSpinBox*>(w);
      // QAbstractSpinBox keeps its lineEdit() protected, so the editor is found as a child.
      if (spin->text() != contents) spin->findChild<QLineEdit*>()->setText(contents);
      spin->setReadOnly(state.readOnly);
      it.known = contents;
      break;
    }
    case Kind::Check: {
      auto* check = static_cast<QCheckBox*>(w);
      check->setText(qText(state.text));
      check->setChecked(state.checked);
      // Check boxes have no read-only mode in Qt; letting the mouse pass through blocks clicks
      // without greying the box.
      check->setAttribute(Qt::WA_TransparentForMouseEvents, state.readOnly);
      break;
    }
    case Kind::Option: {
      static_cast<QGroupBox*>(w)->setTitle(qText(state.text));
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while a
      // choice that matches no button clears them all.
      it.options->setExclusive(false);
      for (QAbstractButton* radio : it.options->buttons()) {
        radio->setChecked(it.options->id(radio) == state.choice);
        radio->setAttribute(Qt::WA_TransparentForMouseEvents, state.readOnly);
      }
      it.options->setExclusive(true);
      break;
    }
    case Kind::DropList: {
      auto* combo = static_cast<QComboBox*>(w);
      // Choices count from 1: choice 3 selects index 2, and choice 0 gives -1, which shows nothing
      // selected.
      combo->setCurrentIndex(state.choice - 1);
      if (state.readOnly) combo->setEnabled(false);
      break;
    }
    case Kind::Combo: {
      auto* combo = static_cast<QComboBox*>(w);
      if (combo->currentText() != contents) combo->setEditText(contents);
      if (QLineEdit* edit = combo->lineEdit()) edit->setReadOnly(state.readOnly);
      it.known = contents;
      break;
    }
    case Kind::Button: static_cast<QPushButton*>(w)->setText(qText(state.text)); break;
    case Kind::List:
      it.list->setHeaders(state.headers);
      it.list->setMenu(state.menu);
      break;
    case Kind::Sheet: {
      // Unlike a drop list, a sheet needs a current page, so choice 0 falls back to the first.
      const int index = state.choice > 0 ? state.choice - 1 : 0;
      if (it.sheet->currentIndex() != index) it.sheet->setCurrentIndex(index);
      break;
    }
    case Kind::Group: static_cast<QGroupBox*>(w)->setTitle(qText(state.text)); break;
    case Kind::Image:
      // The picture is loaded only when the file name changes, not on every update.
      if (state.text != it.imageFile) {
        it.imageFile = state.text;
        it.image->setPixmap(state.text.empty() ? QPixmap() : QPixmap(qText(state.text)));
      }
      break;
    case Kind::Progress: {
      auto* bar = static_cast<QProgressBar*>(w);
      bool ok = false;
      const double value = qText(state.value).trimmed().toDouble(&ok);
      // "42.7" shows as 42; empty or unreadable text shows as the minimum.
      bar->setValue(ok ? static_cast<int>(value) : bar->minimum());
      break;
    }
    case Kind::Tab: break;
  }
}

void FormWindow::closeFromModel() {
  // Lets closeEvent() accept the close instead of asking the model again. The object outlives it,
  // since WA_DeleteOnClose is off.
  modelClosing_ = true;
  close();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (modelClosing_) {
    event->accept();
    return;
  }
  // The procedure decides whether the window closes.
  event->ignore();
  act({.kind = ui::InputKind::Close});
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && !applying_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const int number = controlOf(watched);
    // Only focus moved by the user counts: Tab, mouse or shortcut. Focus regained when the window
    // is reactivated or a popup closes has other reasons and is not reported.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
         reason == Qt::ShortcutFocusReason) && number != 0 && number != view_.focus) {
      // Set before sending, so that moving within the same control reports nothing more and
      // apply() can tell whether the model wants the focus elsewhere.
      view_.focus = number;
      act({.kind = ui::InputKind::Focus, .control = number});
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<ui::KeyCode> code = keyCodeOf(*key);
  if (!code) return false;
  // The low byte is the key and the higher bits are its modifiers.
  const ui::KeyCode bare = *code & 0xFF;
  const bool modified = (*code & ~ui::KeyCode{0xFF}) != 0;
  if (bare == ui::kEnterKey) {
    // Enter starts a new line in a multi-line text, and in an open combo box it picks the
    // highlighted entry; neither goes to the model.
    if (qobject_cast<QPlainTextEdit*>(watched) != nullptr) return false;
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo != nullptr && combo->view()->isVisible()) return false;
  } else if (bare == ui::kDeleteKey) {
    // Plain Delete erases a character in a text field; with a modifier, or in other widgets, it is
    // sent as a key.
    if (!modified && editsText(watched)) return false;
  } else if (bare == ui::kHomeKey || bare == ui::kEndKey || bare == ui::kUpKey || bare == ui::kDownKey ||
             bare == ui::kPgUpKey || bare == ui::kPgDnKey) {
    // Moving inside a widget; lists take these keys themselves.
    if (!modified) return false;
  }
  act({.kind = ui::InputKind::Key, .control = controlOf(watched), .key = *code});
  // Consumes the key, so the widget does not act on it too and it does not travel up to a parent
  // whose filter would send it again.
  return true;
}

}  // namespace velt1::qt
