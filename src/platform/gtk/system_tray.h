// Whether an XEmbed system tray (the older kind of tray, a dock that
// embeds icon windows) runs on the display. Main thread.
#pragma once

namespace quib::platform::gtk {

// The default screen's "_NET_SYSTEM_TRAY_S<n>" selection has an owner.
bool system_tray_present();

}  // namespace quib::platform::gtk
