/*
 * Runs the print preview over a list of pages. Display() restores zoom and page, opens a Session
 * holding the window and a temporary image folder, and lets Manager turn keys and buttons into
 * page moves, redraws or a command's action. show() brings the window in line with current_ and
 * zoom_, taking the image from render(). session_ is set only while the preview is open, and a set
 * session_ blocks changes to the pages and commands.
 */
#include "platform/report/print_preview.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/text.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::report {
namespace {

// Leading spaces are skipped, then the number has to fill the rest of the clipped text: "  12"
// gives 12, while "12x", a blank text, a missing one or a number too large for an int gives none.
std::optional<int> numberIn(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string clipped = clip(*text);
  const std::size_t from = clipped.find_first_not_of(' ');
  if (from == std::string::npos) return std::nullopt;
  int value = 0;
  const char* end = clipped.data() + clipped.size();
  const auto [stop, error] = std::from_chars(clipped.data() + from, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A folder of its own for the page images, removed with them at the end.
struct TempFolder {
  TempFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / "velt1-preview-XXXXXX").string();
    // mkdtemp writes the unique name over the X's, so it needs a writable string; path is set only
    // once the folder exists.
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path;  // empty when it could not be made
};

// Keeps an added command from taking the name of a control the window already has, whatever the
// case of its letters.
bool isFixedControl(std::string_view name) {
  for (std::string_view fixed : {kPreviewPrint, kPreviewFirst, kPreviewPrevious, kPreviewNext, kPreviewLast,
                                 kPreviewZoom, kPreviewPageText, kPreviewExit, kPreviewImage}) {
    if (upper(fixed) == upper(name)) return true;
  }
  return false;
}

}  // namespace

// What lives while the preview is displayed. The folder is declared first so
// the window closes before its images go.
struct PrintPreviewClass::Session {
  // The zoom list is bound to the preview's own zoom_, which is why accepting a zoom needs no more
  // than show().
  Session(PrintPreviewClass& preview, const std::vector<PreviewCommand>& commands)
      : layout(commands, preview.translator_),
        window(layout.definition(), ui::Bindings().local(kPreviewZoomVariable, preview.zoom_)) {}

  TempFolder folder;
  PngWriter writer;
  std::map<std::pair<int, int>, std::string> rendered;  // (page, zoom) -> file
  // Declared before the window, since members are initialised in this order and the window is
  // built on the layout's definition.
  PreviewLayout layout;
  ui::Window window;
};

class PrintPreviewClass::Manager final : public ui::WindowManager {
 public:
  Manager(ui::Window& window, PrintPreviewClass& preview) : WindowManager(window), preview_(preview) {
    okControl = window.number(kPreviewPrint);
    cancelControl = window.number(kPreviewExit);
  }

  void SetAlerts() override {
    WindowManager::SetAlerts();
    // Each key handled in TakeWindowEvent() has to be alerted here to arrive there as an AlertKey
    // event.
    for (ui::KeyCode key : {ui::kPgUpKey, ui::kPgDnKey, kFirstKey, kLastKey, ui::kEscKey}) window().alert(key);
  }

  Level TakeWindowEvent() override {
    if (event().kind == ui::EventKind::AlertKey) {
      // Steps past either end need no check here, because moveTo() clamps the page.
      const int page = preview_.current_;
      switch (keyCode()) {
        case ui::kPgUpKey: preview_.moveTo(page - 1); break;
        case ui::kPgDnKey: preview_.moveTo(page + 1); break;
        case kFirstKey: preview_.moveTo(1); break;
        case kLastKey: preview_.moveTo(static_cast<int>(preview_.pages_.size())); break;
        case ui::kEscKey: close(ui::Response::Cancelled); break;
        default: break;
      }
    }
    return WindowManager::TakeWindowEvent();
  }

  Level TakeAccepted() override {
    const int page = preview_.current_;
    if (fieldIs(kPreviewFirst)) preview_.moveTo(1);
    else if (fieldIs(kPreviewPrevious)) preview_.moveTo(page - 1);
    else if (fieldIs(kPreviewNext)) preview_.moveTo(page + 1);
    else if (fieldIs(kPreviewLast)) preview_.moveTo(static_cast<int>(preview_.pages_.size()));
    else if (fieldIs(kPreviewZoom)) preview_.show();
    else preview_.runCommand(field());
    return WindowManager::TakeAccepted();
  }

 private:
  static constexpr ui::KeyCode kFirstKey = ui::kCtrl | ui::kHomeKey;
  static constexpr ui::KeyCode kLastKey = ui::kCtrl | ui::kEndKey;

  PrintPreviewClass& preview_;
};

PrintPreviewClass::PrintPreviewClass(std::vector<Page> pages) : pages_(std::move(pages)) {}

PrintPreviewClass::~PrintPreviewClass() = default;

void PrintPreviewClass::SetPages(std::vector<Page> pages) {
  // Ignored while the preview is open: current_ and the rendered files refer to the pages it was
  // opened with.
  if (session_ == nullptr) pages_ = std::move(pages);
}

void PrintPreviewClass::ClearPages() {
  if (session_ == nullptr) pages_.clear();
}

void PrintPreviewClass::SetINIManager(ui::INIClass* ini, std::string_view section) {
  // Only the pointer is kept, so the INI object must live as long as Display() may use it. Null
  // turns loading and saving off.
  ini_ = ini;
  section_ = section.empty() ? std::string(kPreviewDefaultSection) : std::string(section);
}

bool PrintPreviewClass::SetZoom(int percent) {
  if (!isPreviewZoom(percent)) return false;
  zoom_ = percent;
  return true;
}

void PrintPreviewClass::SetViewArea(PixelSize area) {
  // An empty or negative area is ignored; it would give scaleOf() a zoom that PngWriter refuses.
  if (area.width > 0 && area.height > 0) viewArea_ = area;
}

// The name is how runCommand() finds the command's control, so it must be present and unique
// without regard to case. Commands are refused while the preview is open because its window is
// already built.
bool PrintPreviewClass::AddCommand(std::string name, std::string caption, std::function<void()> action) {
  if (session_ != nullptr || name.empty() || isFixedControl(name)) return false;
  for (const Command& c : commands_) {
    if (upper(c.command.name) == upper(name)) return false;
  }
  commands_.push_back({{std::move(name), std::move(caption)}, std::move(action)});
  return true;
}

bool PrintPreviewClass::Display() {
  // The session_ test also stops a command's action from opening the same preview again.
  if (pages_.empty() || session_ != nullptr || ui::threadState().display == nullptr) return false;
  current_ = 1;
  loadSettings();
  // The stored page may come from a longer report: a stored 12 with 5 pages becomes 5, and a
  // stored 0 becomes 1.
  current_ = std::clamp(current_, 1, static_cast<int>(pages_.size()));

  std::vector<PreviewCommand> commands;
  for (const Command& c : commands_) commands.push_back(c.command);
  // The session ends, and its folder goes, also when a command's action
  // throws; the manager, declared after it, lets go of the window first.
  struct EndSession {
    std::unique_ptr<Session>& session;
    ~EndSession() { session.reset(); }
  } end{session_};
  session_ = std::make_unique<Session>(*this, commands);
  if (!userZoom_) session_->window.hide(kPreviewZoom);
  Manager manager(session_->window, *this);
  show();
  manager.Ask();
  manager.Kill();
  // An action that throws skips this, leaving the stored settings as they were.
  saveSettings();
  return manager.response == ui::Response::Completed;
}

void PrintPreviewClass::loadSettings() {
  if (ini_ == nullptr) return;
  // Without userZoom_ the zoom list is hidden, so a stored zoom is neither read here nor written
  // in saveSettings().
  if (userZoom_) {
    const std::optional<int> zoom = numberIn(ini_->TryFetch(section_, kPreviewZoomKey));
    if (zoom && isPreviewZoom(*zoom)) zoom_ = *zoom;
  }
  if (const std::optional<int> page = numberIn(ini_->TryFetch(section_, kPreviewPageKey))) current_ = *page;
}

// A preview whose settings cannot be written still answers; the next one
// opens with the defaults.
void PrintPreviewClass::saveSettings() const {
  if (ini_ == nullptr) return;
  ui::INIClass::Values values;
  if (userZoom_) values.emplace_back(kPreviewZoomKey, std::to_string(zoom_));
  values.emplace_back(kPreviewPageKey, std::to_string(current_));
  ini_->Update(section_, values);
}

void PrintPreviewClass::moveTo(int page) {
  page = std::clamp(page, 1, static_cast<int>(pages_.size()));
  // At the first or last page a further step ends here, without a redraw.
  if (page == current_) return;
  current_ = page;
  show();
}

void PrintPreviewClass::show() {
  ui::Window& window = session_->window;
  const int count = static_cast<int>(pages_.size());
  window.setText(kPreviewPageText, fmt::format("Pagina {} de {}", current_, count));
  const std::string file = render();
  window.setText(kPreviewImage, file);
  window.setStatus(file.empty() ? fmt::format("No se pudo mostrar la pagina {}", current_) : std::string());
  window.setDisabled(kPreviewFirst, current_ <= 1);
  window.setDisabled(kPreviewPrevious, current_ <= 1);
  window.setDisabled(kPreviewNext, current_ >= count);
  window.setDisabled(kPreviewLast, current_ >= count);
  // Comes after the buttons are set, since that may have disabled the one with the focus.
  keepFocusUsable();
}

// Keys go to the control with the focus, and a disabled one takes none: when
// the page button just pressed (or none) has it, it passes on.
void PrintPreviewClass::keepFocusUsable() {
  ui::Window& window = session_->window;
  if (window.focus() != 0 && window.isUsable(window.focus())) return;
  // Reaching the last page with the next button disables it, so the focus goes to the previous
  // one. With a single page both are disabled, and the first usable of the zoom list and the print
  // button takes it.
  for (std::string_view name : {kPreviewNext, kPreviewPrevious, kPreviewZoom, kPreviewPrint}) {
    if (const int n = window.number(name); window.isUsable(n)) {
      window.select(n);
      return;
    }
  }
}

double PrintPreviewClass::scaleOf(const Page& page) const {
  if (zoom_ != kWholePage) return zoom_ / 100.0;
  const PixelSize natural = pngSize(page, 1.0);
  // The smaller ratio makes both sides fit: a page of 816 by 1056 pixels in an area of 408 by 792
  // gets min(0.5, 0.75) = 0.5.
  return std::min(static_cast<double>(viewArea_.width) / natural.width,
                  static_cast<double>(viewArea_.height) / natural.height);
}

// Each page is rendered once per zoom; a file name of its own for each lets a
// front end that keeps images by name show the new one.
std::string PrintPreviewClass::render() {
  Session& s = *session_;
  // An empty name tells show() that there is no image, and it puts a message in the status.
  if (s.folder.path.empty()) return {};
  const auto key = std::make_pair(current_, zoom_);
  if (auto done = s.rendered.find(key); done != s.rendered.end()) return done->second;
  const std::string zoomTag = zoom_ == kWholePage ? std::string("completa") : std::to_string(zoom_);
  // Page 3 at 150 percent becomes "pagina0003-150.png".
  std::string file = fmt::format("{}/pagina{:04}-{}.png", s.folder.path, current_, zoomTag);
  const Page& page = pages_[static_cast<std::size_t>(current_ - 1)];
  // A failure is not recorded, so the next show() of this page and zoom tries again.
  if (!s.writer.write(page, scaleOf(page), file)) return {};
  return s.rendered.emplace(key, std::move(file)).first->second;
}

bool PrintPreviewClass::runCommand(int control) {
  for (const Command& c : commands_) {
    // Control 0 never runs an action, even if a command's name were to give 0 as well.
    if (control == 0 || control != session_->window.number(c.command.name)) continue;
    // A command without an action still counts as found.
    if (c.action) c.action();
    return true;
  }
  return false;
}

}  // namespace velt1::report
