/*
 * Each check inspects a form window and returns its faults as readable text, an empty list meaning
 * that it found none. Rectangles of nested widgets are brought into the window's coordinates
 * before they are compared, and hidden widgets are skipped, so the window must be shown and laid
 * out first; nothing here waits for that. Checks that start from the model go from a control's
 * number to its widget and rely on control n standing at index n - 1, while the others search the
 * Qt children by type. The last function runs the checks one after another and joins their faults.
 */
#include "look_checks.h"

#include <fmt/format.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

// The screen a window must fit, with room for the title bar.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800 - 30;

// The window must be an ancestor of the widget, as mapTo requires.
QRect placeOf(const QWidget* widget, const QWidget* window) {
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The part of a widget that can be seen: its place clipped by every
// widget around it (a scrolled area shows only what its view holds).
QRect seenOf(const QWidget* widget, const QWidget* window) {
  QRect seen = placeOf(widget, window);
  for (const QWidget* around = widget->parentWidget(); around != nullptr && around != window;
       around = around->parentWidget()) {
    // Each step can only shrink the rectangle. An entry at y 190, 40 high, inside a view that ends
    // at 200 keeps 10 pixels of height; one scrolled fully out ends up empty.
    seen = seen.intersected(placeOf(around, window));
  }
  return seen;
}

// These kinds enclose other controls, so comparing them with their own contents would report an
// overlap each time.
bool holdsOthers(Kind kind) {
  return kind == Kind::Sheet || kind == Kind::Tab || kind == Kind::Group || kind == Kind::Option;
}

std::string nameOf(const qt::FormWindow& window, int number) {
  const ui::ControlView& c = window.view().controls[static_cast<std::size_t>(number - 1)];
  // An empty name or a bare "?" does not tell controls apart, so the number and text are used
  // instead, as in "#6 'Valor :'".
  if (!c.name.empty() && c.name != "?") return c.name;
  return fmt::format("#{} '{}'", number, c.state.text);
}

}  // namespace

std::vector<std::string> overlapFaults(qt::FormWindow& window) {
  std::vector<std::pair<int, QRect>> shown;
  for (const ui::ControlView& c : window.view().controls) {
    QWidget* w = window.widget(c.number);
    if (w == nullptr || holdsOthers(c.kind) || !w->isVisible()) continue;
    const QRect seen = seenOf(w, &window);
    if (!seen.isEmpty()) shown.emplace_back(c.number, seen);
  }
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const QRect both = shown[i].second.intersected(shown[j].second);
      if (both.width() > 0 && both.height() > 0) {
        faults.push_back(fmt::format("{} overlaps {}", nameOf(window, shown[i].first), nameOf(window, shown[j].first)));
      }
    }
  }
  return faults;
}

std::vector<std::string> promptFaults(qt::FormWindow& window) {
  std::vector<std::string> faults;
  const auto& controls = window.view().controls;
  for (const ui::ControlView& c : controls) {
    if (c.kind != Kind::Prompt) continue;
    auto* label = qobject_cast<QLabel*>(window.widget(c.number));
    if (label == nullptr || !label->isVisible()) continue;
    QWidget* field = label->buddy();
    // Without a control to take the focus, a label shows its mnemonic's "&".
    if (field == nullptr && label->text().contains(QRegularExpression(QStringLiteral("(?<!&)&(?!&)")))) {
      // The pattern finds a single "&" only; a doubled "&&" is Qt's way to write a literal one and
      // is no fault.
      faults.push_back(fmt::format("prompt '{}' shows its '&'", label->text().toStdString()));
    }
    // A prompt right before a field of its own group labels it.
    const ui::ControlView* next = nullptr;
    // The number used as an index is already the next control: prompt 6 starts at index 6, which
    // holds control 7. The search stops at the first control with the same parent whatever its
    // kind, so a prompt followed by another prompt is not expected to have a buddy.
    for (std::size_t i = static_cast<std::size_t>(c.number); i < controls.size(); ++i) {
      if (controls[i].parent == c.parent) {
        next = &controls[i];
        break;
      }
    }
    const bool labelsNext = next != nullptr && (next->kind == Kind::Entry || next->kind == Kind::Spin ||
                                                next->kind == Kind::DropList || next->kind == Kind::Combo);
    if (field == nullptr) {
      if (labelsNext) faults.push_back(fmt::format("{} labels nothing", nameOf(window, c.number)));
      continue;
    }
    if (!field->isVisible()) continue;
    const QRect at = placeOf(label, &window);
    const QRect to = placeOf(field, &window);
    // The label's centre has to fall within the field's height, which lets a low label sit beside
    // a taller field. QRect's right() is the last pixel inside, so a label at 10 that is 50 wide
    // ends at 59 and may touch a field starting at 60.
    if (at.center().y() < to.top() || at.center().y() > to.bottom()) {
      faults.push_back(fmt::format("{} is not on the row of {}", nameOf(window, c.number), field->objectName().toStdString()));
    } else if (at.right() >= to.left()) {
      faults.push_back(fmt::format("{} is not left of {}", nameOf(window, c.number), field->objectName().toStdString()));
    }
  }
  return faults;
}

std::vector<std::string> lookupFaults(qt::FormWindow& window) {
  std::vector<std::string> faults;
  const auto& controls = window.view().controls;
  for (const ui::ControlView& c : controls) {
    QWidget* button = window.widget(c.number);
    if (c.kind != Kind::Button || c.state.text != "..." || button == nullptr || !button->isVisible()) continue;
    // The control before it in its group is the one it looks up for.
    QWidget* field = nullptr;
    // Walks back to the nearest control of the same parent that has a widget; those without one
    // leave the field null and are passed over.
    for (int n = c.number - 1; n >= 1 && field == nullptr; --n) {
      if (controls[static_cast<std::size_t>(n - 1)].parent == c.parent) field = window.widget(n);
    }
    if (field == nullptr || !field->isVisible()) continue;
    const QRect at = placeOf(button, &window);
    const QRect to = placeOf(field, &window);
    if (at.center().y() < to.top() || at.center().y() > to.bottom() || at.left() < to.right()) {
      faults.push_back(fmt::format("{} is not beside {}", nameOf(window, c.number), field->objectName().toStdString()));
    }
  }
  return faults;
}

std::vector<std::string> clippedFaults(qt::FormWindow& window) {
  std::vector<std::string> faults;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    // Wrapped and rich texts are left out because the width of a single plain line says nothing
    // about whether they fit.
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) continue;
    QString text = label->text();
    // Drops the mark that is not drawn before measuring: "&Valor" becomes "Valor" and "A && B"
    // becomes "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int needed = label->fontMetrics().horizontalAdvance(text);
    if (needed > label->contentsRect().width()) {
      faults.push_back(fmt::format("'{}' is clipped ({} of {} pixels)", text.toStdString(), label->contentsRect().width(), needed));
    }
  }
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // A button needs 8 pixels beyond its text, so a 60 pixel caption asks for 68.
    if (button->fontMetrics().horizontalAdvance(text) + 8 > button->contentsRect().width()) {
      faults.push_back(fmt::format("button '{}' is clipped", button->text().toStdString()));
    }
  }
  return faults;
}

std::vector<std::string> sizeFaults(qt::FormWindow& window) {
  const QSize size = window.frameGeometry().size();
  if (size.width() <= kScreenWidth && size.height() <= kScreenHeight) return {};
  return {fmt::format("the window is {}x{}, larger than the screen", size.width(), size.height())};
}

std::vector<std::string> disabledLookFaults(qt::FormWindow& window) {
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    // Only the first visible, enabled and writable entry is tried, and a window without one yields
    // no fault.
    if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly()) continue;
    const QImage enabled = edit->grab().toImage();
    edit->setEnabled(false);
    const QImage disabled = edit->grab().toImage();
    // Enabled again before the comparison, so both returns leave the entry usable.
    edit->setEnabled(true);
    if (enabled == disabled) return {fmt::format("disabled {} looks enabled", edit->objectName().toStdString())};
    return {};
  }
  return {};
}

std::vector<std::string> lookFaults(qt::FormWindow& window) {
  std::vector<std::string> all;
  // The list works because the checks share one signature; a new check has to be added here to
  // count in the whole.
  for (auto check : {overlapFaults, promptFaults, lookupFaults, clippedFaults, sizeFaults, disabledLookFaults}) {
    for (std::string& fault : check(window)) all.push_back(std::move(fault));
  }
  return all;
}

}  // namespace velt1::test
