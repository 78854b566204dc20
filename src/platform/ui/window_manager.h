// The window manager of a procedure: its initialisation, its event loop and
// its closing, as operations a procedure overrides to add its own steps
// (each override calls the inherited one where its procedure says).
//
// The loop hands each event to TakeEvent, which offers it first to the
// window's items (browses, sort headers: see AddItem), then passes window events to
// TakeWindowEvent and field events to TakeFieldEvent and then, by kind, to
// TakeAccepted, TakeSelected or TakeNewSelection. Each answers a level:
// Benign goes on with the event, Notify means the event was handled (no
// further handling, the loop waits for the next one), Fatal ends the loop.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/ui/event.h"
#include "platform/ui/request.h"
#include "platform/ui/window.h"
#include "platform/ui/window_component.h"

namespace velt1::ui {

class WindowManager {
 public:
  explicit WindowManager(Window& window);
  virtual ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The event loop; Notify when the window was already closed.
  virtual Level Ask();
  // Takes the request from this thread's GlobalRequest (clearing it and
  // GlobalResponse); the response is Cancelled until something completes.
  virtual Level Init();
  // Closes the window; Notify when it was closed already.
  virtual Level Kill();
  // Shows the window (Ask opens it when Init did not).
  virtual void Open();
  // Values of a new record, before an update form opens.
  virtual void PrimeFields();
  // The procedure's run: Init, Ask when Init succeeded, Kill. Leaves the
  // response in GlobalResponse and answers it.
  virtual Response Run();
  // The numbered run through which the window opens other procedures: with
  // the window's own request View it answers Cancelled and calls nothing;
  // otherwise it sets GlobalRequest, calls procedure `number` of
  // `procedures` (1 upwards; a number without one calls nothing and answers
  // Cancelled) and answers its GlobalResponse.
  virtual Response Run(unsigned short number, Request request);
  // The keys the window alerts (the history key of update forms, …).
  virtual void SetAlerts();
  virtual Level TakeAccepted();
  virtual Level TakeCompleted();
  virtual Level TakeEvent();
  virtual Level TakeFieldEvent();
  virtual Level TakeNewSelection();
  virtual Level TakeSelected();
  virtual Level TakeWindowEvent();
  // Shows every variable again; with `force` the lists read their rows again.
  virtual void Reset(bool force = false);

  // The objects that take part in the window's work (browses, sort headers),
  // in the order they were added; each must outlive the loop or remove
  // itself.
  void AddItem(WindowComponent& item);
  void RemoveItem(WindowComponent& item);

  // Lets the events pending now through, for a long pass that calls it every
  // so many rows; answers at once when none is pending. Fatal when one of
  // them ended the loop (the window is closing): the pass should stop.
  Level Yield();

  Window& window() { return window_; }
  // The event being handled, and its control (0 for window events).
  const Event& event() const { return event_; }
  int field() const { return event_.control; }
  bool fieldIs(std::string_view name) const;
  KeyCode keyCode() const { return event_.key; }
  void post(EventKind kind, int control = 0) { window_.post({kind, control, 0}); }
  // Ends the loop with `answer` as the response.
  void close(Response answer);

  Request request = Request::None;
  Response response = Response::Cancelled;
  // The buttons that complete and cancel the window: "?OK" and "?Cancel"
  // when the window has them, until a procedure names others (0: none).
  int okControl = 0;
  int cancelControl = 0;
  // The procedures the numbered run opens, 1 upwards.
  std::vector<std::function<void()>> procedures;

 protected:
  // Handles one event as the loop does; false when it ended the loop.
  bool handle(const Event& event);
  // The event the Take operations see, for a pass that hands them events of
  // its own making.
  void setEvent(const Event& event) { event_ = event; }

 private:
  Window& window_;
  std::vector<WindowComponent*> items_;
  Event event_;
  bool alertsSet_ = false;
  bool ended_ = false;
  bool killed_ = false;
};

}  // namespace velt1::ui
