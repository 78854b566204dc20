// A window built from its definition, as one procedure runs it: the
// controls with their variables and properties, the events waiting for the
// procedure's loop, and the link to the front end.
//
//   ui::Window window(kDefinition, ui::Bindings().record(managers().MVI).local("LOC:BUSCAR", buscar));
//
// A Window belongs to the thread that built it; the front end only sees what
// it publishes through the thread's Display.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"
#include "platform/ui/binding.h"
#include "platform/ui/control.h"
#include "platform/ui/control_def.h"
#include "platform/ui/display.h"
#include "platform/ui/event.h"
#include "platform/ui/keys.h"
#include "platform/ui/list_source.h"
#include "platform/ui/window_view.h"

namespace velt1::ui {

class Window {
 public:
  explicit Window(const WindowDef& definition, const Bindings& bindings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowDef& definition() const { return definition_; }

  // Controls by name (case ignored) or by number (1-based, window order).
  int number(std::string_view name) const;
  Control* control(std::string_view name);
  Control* control(int number);
  const Control* control(int number) const;
  const std::vector<Control>& controls() const { return controls_; }
  std::vector<Control>& controls() { return controls_; }

  // Properties; a name the window does not have changes nothing.
  void hide(std::string_view name) { setHidden(name, true); }
  void unhide(std::string_view name) { setHidden(name, false); }
  void setHidden(std::string_view name, bool hidden);
  void disable(std::string_view name) { setDisabled(name, true); }
  void enable(std::string_view name) { setDisabled(name, false); }
  void setDisabled(std::string_view name, bool disabled);
  void setRequired(std::string_view name, bool required);
  void setReadOnly(std::string_view name, bool readOnly);
  void setText(std::string_view name, std::string_view text);
  void setTip(std::string_view name, std::string_view tip);
  void setColours(std::string_view name, Colour text, Colour background);
  // A list's column header (1-based column) as shown from now on.
  void setColumnHeader(std::string_view list, int column, std::string_view text);
  // The tab in front of a sheet (the first until one is pressed); 0 when the
  // sheet holds no tab.
  int currentTab(int sheet) const;
  // The control's variable (or, unbound, what it shows) becomes `value`.
  void setValue(std::string_view name, const db::Value& value);
  void setTitle(std::string_view title) { title_ = title; }
  const std::string& title() const { return title_; }
  void setStatus(std::string_view status) { status_ = status; }

  // The focus.
  void select(std::string_view name);
  void select(int number);
  int focus() const { return focus_; }

  // Hidden or disabled, itself or through a control that holds it: what the
  // person sees.
  bool isHidden(int number) const;
  bool isDisabled(int number) const;
  // Visible and enabled: a person can reach it.
  bool isUsable(int number) const { return !isHidden(number) && !isDisabled(number); }

  // Every bound control shows its variable again.
  void display();
  void display(Control& control);
  // Typed text into the control's variable through its picture; false, and
  // the variable unchanged, when the text is not a value of the picture.
  bool take(Control& control, std::string_view typed);

  // The source of a list's rows.
  void setSource(std::string_view list, ListSource* source);
  // The list's visible page, its cells formatted by the columns' pictures.
  ListPage page(const Control& list) const;

  // Alerted keys reach the procedure's loop as AlertKey events.
  void alert(KeyCode key);
  void unalert(KeyCode key);
  bool alerted(KeyCode key) const;
  // A Timer event every `hundredths` of a second while the loop waits; 0
  // stops it.
  void setTimer(int hundredths) { timer_ = hundredths; }
  int timer() const { return timer_; }

  // The front end. open() shows the window on the thread's display and posts
  // OpenWindow; close() removes it.
  void open();
  void close();
  bool isOpen() const { return open_; }
  // Publishes every property and list page changed since the last flush.
  void flush();
  void post(const Event& event) { posted_.push_back(event); }
  // The next event: posted ones first, then what the person does. Waits for
  // the person unless `poll`; a poll answers false when nothing is pending.
  // Without a display the window answers CloseWindow.
  bool nextEvent(Event& event, bool poll = false);

 private:
  void build(const Bindings& bindings);
  void assign(Control& control, const db::Value& value);
  void apply(const Input& input);
  void applyType(Control& control, const std::string& text);
  void applyPress(Control& control);
  void applyKey(int number, KeyCode key);
  void scroll(Control& list, ScrollAction action);
  void moveFocus(int number);
  WindowView view() const;
  std::chrono::milliseconds waitTime(bool poll) const;

  const WindowDef& definition_;
  std::vector<Control> controls_;
  std::map<std::string, int> byName_;  // upper-case name to number
  std::string title_;
  std::string status_;
  int focus_ = 0;
  std::vector<KeyCode> alerts_;
  int timer_ = 0;
  std::deque<Event> posted_;

  Display* display_ = nullptr;
  WindowId id_ = 0;
  bool open_ = false;
  // What the front end was last given.
  std::vector<ControlState> published_;
  std::map<int, ListPage> publishedPages_;
  std::string publishedTitle_;
  std::string publishedStatus_;
  int publishedFocus_ = 0;
};

}  // namespace velt1::ui
