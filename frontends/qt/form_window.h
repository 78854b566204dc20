// A window of the model rendered with Qt Widgets. It is built once from the
// WindowView the procedure opens, then shows the properties and list pages
// the procedure publishes. What the person does leaves it only as inputs
// through `send`: the widgets never call into the library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "platform/ui/window_view.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QButtonGroup;
class QLabel;
class QTabWidget;

namespace velt1::qt {

class PageList;

// Places a window centred on its parent (the screen when none), whole on
// the screen.
void centreOn(QWidget& window, QWidget* parent);

class FormWindow : public QWidget {
 public:
  using Sender = std::function<void(ui::Input)>;
  FormWindow(const ui::WindowView& view, Sender send, QWidget* parent = nullptr);
  ~FormWindow() override;

  void apply(const ui::WindowUpdate& update);
  void showPage(int control, const ui::ListPage& page);
  // Sends the text of every entry edited since the procedure last showed it,
  // so that it reaches the procedure before the action that follows.
  void commitEdits();
  // The model closes the window; a close by the person only asks.
  void closeFromModel();

  const ui::WindowView& view() const { return view_; }
  // The main widget of a control (1-based), null when none.
  QWidget* widget(int control) const;
  PageList* list(int control) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Item {
    QWidget* widget = nullptr;  // what the control is
    QWidget* outer = nullptr;   // what hiding hides: the widget with its required mark
    QLabel* mark = nullptr;     // the required mark
    QLabel* caption = nullptr;  // a field's own caption, shown beside it
    PageList* list = nullptr;
    QTabWidget* sheet = nullptr;
    QButtonGroup* options = nullptr;
    QLabel* image = nullptr;
    QString known;              // the text last shown by the procedure or sent to it
    std::string imageFile;
  };

  // Layout (form_layout.cpp). Rows are built into a grid whose first
  // column holds the prompts.
  struct Rows {
    QBoxLayout* into;
    QWidget* container;
    QGridLayout* grid = nullptr;
    QHBoxLayout* row = nullptr;
    int count = 0;
    void start(QLabel* prompt);
    void heading(QLabel* text);  // a row of its own across both columns
    void end();
  };
  struct SheetRun {
    QBoxLayout* into;
    std::vector<QWidget*> sheets;
    int height = 0;
  };
  void build();
  void fitScreen(QWidget* content, QVBoxLayout* outer);
  void layoutChildren(int parent, QBoxLayout* into);
  std::size_t layoutPrompts(const std::vector<int>& kids, std::size_t first, Rows& rows);
  std::size_t layoutSheets(const std::vector<int>& kids, std::size_t first, QBoxLayout* into, QWidget* container);
  bool isPromptLike(int number) const;
  bool isLookupButton(int number) const;
  bool labelsNext(const std::vector<int>& kids, std::size_t i) const;
  QWidget* withMark(int number, QWidget* field, QWidget* container);
  bool isChildOf(int number, int parent) const;
  // The widgets (form_controls.cpp).
  QWidget* makeControl(int number, QWidget* container);
  QWidget* makeTyped(int number, QWidget* container);
  QWidget* makeOption(int number, QWidget* container);
  QWidget* makeCombo(int number, QWidget* container);
  QWidget* makeSheet(int number, QWidget* container);
  QWidget* makePlain(int number, QWidget* container);

  void applyState(int number, const ui::ControlState& state);
  void hideEmptyGroups();
  void applyCommon(int number, const ui::ControlState& state);
  void applyValue(int number, const ui::ControlState& state);
  void send(ui::Input input);
  void act(ui::Input input);  // commits pending edits first
  void typed(int number, const QString& text);
  void watch(int number, QWidget* widget);
  int controlOf(QObject* object) const;
  Item& item(int number) { return items_[static_cast<std::size_t>(number - 1)]; }
  const ui::ControlView& control(int number) const { return view_.controls[static_cast<std::size_t>(number - 1)]; }

  ui::WindowView view_;
  Sender send_;
  std::vector<Item> items_;
  QLabel* status_ = nullptr;
  QHBoxLayout* closing_ = nullptr;  // the buttons that end the window
  std::vector<SheetRun> sheetRuns_;
  bool modelClosing_ = false;
  bool applying_ = false;  // showing what the procedure published: no input comes of it
};

}  // namespace velt1::qt
