// The tray icon with its menu, through libayatana-appindicator (a
// StatusNotifierItem with the menu exported over D-Bus), falling back to an
// XEmbed status icon where no StatusNotifier host runs.
//
// Left click: the appindicator library of Debian 12 implements no
// `Activate`, so the tray answers that D-Bus call itself and reports a
// primary click; the fallback status icon reports its left-button release.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/tray_registration.h"
#include "platform/platform.h"

namespace quib::platform::gtk {

struct TrayLook {
  std::string application_id;
  GdkPixbuf* icon = nullptr;       // borrowed; null for none
  std::filesystem::path icon_dir;  // where the icon file for the host is written; empty: none
};

class Tray {
 public:
  // Errors: "no tray host: <cause>" when there is no session bus to offer
  // the icon on. An icon file that cannot be written gives an icon without
  // image.
  static Result<std::unique_ptr<Tray>> create(const TrayOptions& options, const TrayLook& look);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Error: "no tray item <id>".
  Status set_label(const std::string& item_id, const std::string& label);
  // Changes the check mark without reporting a menu choice.
  Status set_checked(const std::string& item_id, bool checked);

  // Announced to a StatusNotifierWatcher, or embedded in an XEmbed tray.
  bool registered() const { return registration_ && registration_->registered(); }
  bool embedded() const;
  // Root coordinates of the embedded icon: x, y, width, height.
  std::optional<std::array<int, 4>> embedded_area() const;

  // Used by the fallback status icon.
  void set_status_icon(GtkStatusIcon* icon) { status_icon_ = icon; }
  GtkMenu* menu() const { return GTK_MENU(menu_.get()); }
  GdkPixbuf* icon() const { return icon_.get(); }
  const std::string& tooltip() const { return options_.tooltip; }
  void report_click(TrayClick click) const;

 private:
  struct Item {
    GtkWidget* widget = nullptr;
    gulong activate_handler = 0;
  };
  struct Choice;

  explicit Tray(const TrayOptions& options) : options_(options) {}
  void build_menu();
  void listen_for_activate(GDBusConnection* bus);

  TrayOptions options_;
  GObjectPtr<GtkWidget> menu_;
  GObjectPtr<GdkPixbuf> icon_;
  GObjectPtr<GObject> indicator_;
  std::map<std::string, Item, std::less<>> items_;
  GObjectPtr<GDBusConnection> bus_;
  guint activate_filter_ = 0;
  std::unique_ptr<TrayRegistration> registration_;
  GtkStatusIcon* status_icon_ = nullptr;  // the library's, while it falls back
};

}  // namespace quib::platform::gtk
