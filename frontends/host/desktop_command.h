// `velt1` without a command: the desktop. It signs the person on in a
// dialog (three tries), lets them choose company, warehouse and period,
// starts the library (VELT1:INIT), shows the main window whose menu opens
// every exported procedure on a thread of its own, and stops the library
// (VELT1:KILL) when the main window closes.
#pragma once

namespace velt1::host {

// True when a display is there to open windows on: DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM is set (Qt aborts without one).
bool hasDisplay();

// Exit codes: 0 closed normally, 1 the database cannot be opened, 2 bad
// arguments or no display, 4 sign-on refused or cancelled.
int desktopCommand(int argc, char** argv);

}  // namespace velt1::host
