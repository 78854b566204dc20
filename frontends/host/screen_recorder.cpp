/*
 * Saves numbered pictures of what a scripted display shows. The constructor makes the folder,
 * describes the offscreen screen and only then creates the Qt application. shoot() copies the
 * waiting message or the front window out of the display's state and saves it only when it differs
 * from `last_`. If the setup fails, `ready_` stays false and shoot() does nothing.
 */
#include "screen_recorder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include <QApplication>

#include "platform/ui/scripted_display.h"
#include "screenshots.h"

namespace velt1::host {
namespace {

// A title as a file name: letters and digits kept, the rest a dash.
std::string slug(const std::string& title) {
  // A run of other bytes becomes one dash, with none at either end: "Alta: Clientes" gives
  // "Alta-Clientes". The result is plain ASCII, so the cut at 60 cannot split a character.
  std::string out;
  for (char c : title) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "ventana" : out.substr(0, 60);
}

// A fingerprint of what a window shows, to skip pictures equal to the last.
std::string fingerprint(const ui::WindowView& view, const std::map<int, ui::ListPage>& pages) {
  // Only what is listed here counts as a change; a difference in anything else a view holds brings
  // no new picture.
  std::string out = view.title + '\n' + view.status + '\n';
  for (const ui::ControlView& c : view.controls) {
    const ui::ControlState& s = c.state;
    out += fmt::format("{}|{}|{}|{}{}{}{}|{}|{}\n", c.number, s.text, s.contents, s.hidden, s.disabled, s.readOnly,
                       s.required, s.checked, s.choice);
  }
  for (const auto& [control, page] : pages) {
    out += fmt::format("page {} {}\n", control, page.selected);
    for (const auto& row : page.rows) {
      for (const ui::ListCell& cell : row) out += cell.text + '\t';
      out += '\n';
    }
  }
  return out;
}

}  // namespace

// QApplication keeps references to argc and argv, so they live beside it and are declared before
// it: they are built first and destroyed last.
struct ScreenRecorder::Qt {
  int argc = 1;
  char name[6] = "velt1";
  char* argv[2] = {name, nullptr};
  QApplication app{argc, argv};
  Qt() { qt::usePictureLook(); }
};

ScreenRecorder::ScreenRecorder(std::string folder, ui::ScriptedDisplay& display)
    : folder_(std::move(folder)), display_(display) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  ready_ = !error && std::filesystem::is_directory(folder_, error);
  // Pictures are made without a display, whatever the session has, on a
  // screen of 1280×800 described in a folder of the recorder's own.
  std::string screen = (std::filesystem::temp_directory_path(error) / "velt1-pantalla-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, which is why `screen` is a mutable
  // string.
  if (ready_ && mkdtemp(screen.data()) != nullptr) {
    screenFolder_ = screen;
    // Must come before the QApplication, which picks its platform plugin and screen when it is
    // constructed.
    qt::useOffscreenScreen(screenFolder_);
    qt_ = std::make_unique<Qt>();
  } else {
    ready_ = false;
  }
}

ScreenRecorder::~ScreenRecorder() {
  // The application goes first, while the folder describing its screen still exists.
  qt_.reset();
  std::error_code error;
  if (!screenFolder_.empty()) std::filesystem::remove_all(screenFolder_, error);
}

void ScreenRecorder::shoot() {
  if (!ready_) return;
  std::optional<ui::ScriptWindow> front;
  std::optional<ui::MessageRequest> message;
  // Copies are taken so that rendering happens outside the callback. The last open window and the
  // last unanswered message in iteration order win.
  display_.inspect([&](const ui::ScriptState& s) {
    for (const auto& [id, w] : s.windows) {
      if (w.open) front = w;
    }
    for (const auto& [id, m] : s.messages) {
      if (!m.answer) message = m.request;
    }
  });
  if (message) {
    // Messages and windows share `last_`, so a window seen again after a message is saved again
    // even if it has not changed.
    const std::string seen = "message\n" + message->caption + '\n' + message->text;
    if (seen == last_) return;
    last_ = seen;
    qt::saveMessageImage(*message, fmt::format("{}/{:03}-mensaje.png", folder_, ++count_));
    return;
  }
  if (!front) return;
  const std::string seen = fingerprint(front->view, front->pages);
  if (seen == last_) return;
  last_ = seen;
  qt::saveWindowImage(front->view, front->pages, fmt::format("{}/{:03}-{}.png", folder_, ++count_, slug(front->view.title)));
}

}  // namespace velt1::host
