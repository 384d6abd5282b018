// Joining the desktop session: the names the desktop knows the program by,
// and the display.
#pragma once

#include "platform/platform.h"

namespace quib::platform::gtk {

// Names the process after the application identifier, so that the window
// class, the desktop-entry hint of notifications and the installed desktop
// entry ("<id>.desktop") agree. Call before GTK starts.
void name_process(const AppIdentity& identity);

// Starts GTK on the display. Fails with one line for the standard error
// stream when there is none. Main thread.
Status open_display(const AppIdentity& identity);

}  // namespace quib::platform::gtk
