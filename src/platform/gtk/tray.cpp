/*
 * Shows the program's tray icon and menu through an AppIndicator subclass whose fallback hooks
 * make a GtkStatusIcon. Tray::create checks that some tray host exists, writes the icon image to a
 * file, builds the GTK menu, and creates the indicator with the Tray stored in its object data
 * under kTrayKey. It then adds a D-Bus filter that answers Activate itself. Left clicks reach
 * options.on_click either from that filter, posted to the main thread, or from the status icon's
 * button-release handler. Menu choices reach options.on_menu through per-item Choice data. The
 * destructor clears kTrayKey, so hooks that run later find no Tray.
 */
#include "platform/gtk/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/gtk/main_thread.h"
#include "platform/gtk/page_assets.h"
#include "platform/gtk/system_tray.h"

// ----- An indicator whose fallback status icon reports clicks ----------------
//
// The library's own fallback pops the menu up on a left click; this one
// reports the click and keeps the menu for the right button.

namespace {

using quib::platform::TrayClick;
using quib::platform::gtk::Tray;

// The Tray is stored under this key in the indicator's object data. tray_of returns null before
// create stores it and after the destructor clears it.
constexpr const char* kTrayKey = "quib-tray";

// Each parent comes first in its struct, as GObject subclassing needs; this lets the indicator be
// cast to AppIndicator.
struct QuibIndicator {
  AppIndicator parent;
};
struct QuibIndicatorClass {
  AppIndicatorClass parent_class;
};

// Generates quib_indicator_get_type, which runs quib_indicator_class_init once and
// quib_indicator_init for each instance.
G_DEFINE_TYPE(QuibIndicator, quib_indicator, APP_INDICATOR_TYPE)

Tray* tray_of(gpointer indicator) {
  return static_cast<Tray*>(g_object_get_data(G_OBJECT(indicator), kTrayKey));
}

gboolean on_status_release(GtkStatusIcon*, GdkEventButton* event, gpointer indicator) {
  const Tray* tray = tray_of(indicator);
  // The right button is left to the "popup-menu" handler. FALSE lets the release go on to other
  // handlers.
  if (tray == nullptr || event->button == GDK_BUTTON_SECONDARY) return FALSE;
  // Button 1 reports PrimaryUp; any other non-right button, such as the middle one, reports Other.
  tray->report_click(event->button == GDK_BUTTON_PRIMARY ? TrayClick::PrimaryUp : TrayClick::Other);
  return FALSE;
}

// Pops up the Tray's own menu at the status icon, using the button and time the signal gives.
void on_status_popup(GtkStatusIcon* icon, guint button, guint time, gpointer indicator) {
  const Tray* tray = tray_of(indicator);
  if (tray == nullptr) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_menu_popup(tray->menu(), nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Builds the status icon from the Tray's pixbuf and tooltip, or an empty icon without a pixbuf.
// The Tray records the icon so embedded() can query it. With no Tray attached, it returns nullptr
// and no icon is made.
GtkStatusIcon* quib_indicator_fallback(AppIndicator* indicator) {
  Tray* tray = tray_of(indicator);
  if (tray == nullptr) return nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStatusIcon* icon = tray->icon() != nullptr ? gtk_status_icon_new_from_pixbuf(tray->icon())
                                                : gtk_status_icon_new();
  gtk_status_icon_set_tooltip_text(icon, tray->tooltip().c_str());
  gtk_status_icon_set_title(icon, tray->tooltip().c_str());
  gtk_status_icon_set_visible(icon, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(icon, "button-release-event", G_CALLBACK(on_status_release), indicator);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(on_status_popup), indicator);
  tray->set_status_icon(icon);
  return icon;
}

// Clears the Tray's pointer before the icon is hidden. The icon's reference is then dropped when
// `owned` leaves scope.
void quib_indicator_unfallback(AppIndicator* indicator, GtkStatusIcon* icon) {
  quib::platform::gtk::GObjectPtr<GtkStatusIcon> owned(icon);  // the reference the fallback made
  if (Tray* tray = tray_of(indicator)) tray->set_status_icon(nullptr);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_visible(icon, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Overriding both hooks replaces the library's own fallback icon, which would pop the menu up on a
// left click.
void quib_indicator_class_init(QuibIndicatorClass* klass) {
  APP_INDICATOR_CLASS(klass)->fallback = quib_indicator_fallback;
  APP_INDICATOR_CLASS(klass)->unfallback = quib_indicator_unfallback;
}

void quib_indicator_init(QuibIndicator*) {}

}  // namespace

namespace quib::platform::gtk {

// One menu item's choice, as its "activate" handler sees it.
struct Tray::Choice {
  // Owned by the item's "activate" closure and deleted by its destroy notify.
  const Tray* tray;
  std::string id;
};

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

using ClickHandler = std::shared_ptr<const std::function<void(TrayClick)>>;

// Runs on the D-Bus worker thread: answers the host's `Activate` (a left
// click) that the library would refuse, and reports the click on the main
// thread. Everything else passes untouched.
GDBusMessage* answer_activate(GDBusConnection* bus, GDBusMessage* message, gboolean incoming,
                              gpointer data) {
  // Anything that is not an incoming call of this interface's Activate is returned unchanged, so
  // the library handles it as usual.
  if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
      g_strcmp0(g_dbus_message_get_interface(message), kItemInterface) != 0 ||
      g_strcmp0(g_dbus_message_get_member(message), "Activate") != 0) {
    return message;
  }
  // The filter owns the message it is given. Wrapping it releases the call once it has been
  // answered. Returning nullptr then drops it, so the library never refuses it.
  GObjectPtr<GDBusMessage> call(message);
  GObjectPtr<GDBusMessage> reply(g_dbus_message_new_method_reply(call.get()));
  // An empty reply goes out at once, so the host's call does not wait for the main thread.
  g_dbus_connection_send_message(bus, reply.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                 nullptr);
  // Copying the shared_ptr keeps the function alive for the posted task, even if the filter and
  // its data are freed first.
  ClickHandler handler = *static_cast<ClickHandler*>(data);
  // The filter runs on the D-Bus worker thread, while on_click runs on the main thread.
  MainThread::post([handler] {
    if (*handler) (*handler)(TrayClick::PrimaryUp);
  });
  return nullptr;
}

// A StatusNotifierWatcher owns its name on the session bus.
bool watcher_present(GDBusConnection* bus) {
  // A synchronous call with a 2000 ms timeout. An error or a timeout gives a null reply, which
  // counts as no watcher.
  GVariantPtr reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr));
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

// Where the library exports the item: its fixed folder and the id with
// every character but letters, digits and "_" made "_".
std::string item_path(const std::string& id) {
  // For example "my.app-main" becomes "my_app_main".
  std::string clean = id;
  for (char& c : clean) {
    if (!g_ascii_isalnum(c) && c != '_') c = '_';
  }
  return "/org/ayatana/NotificationItem/" + clean;
}

// The icon as a file for the tray host, which reads icons by name from a
// folder. Rewritten only when it differs.
Result<std::string> write_icon(const TrayLook& look) {
  // The image is the bundled page asset "/icon.png", read from the program's GResource.
  const PageAsset* asset = page_asset_at("/icon.png");
  GBytesPtr bytes(asset != nullptr ? g_resources_lookup_data(resource_path(*asset).c_str(),
                                                             G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr)
                                   : nullptr);
  if (!bytes) return std::unexpected(std::string("cannot write the tray icon: no icon"));
  if (look.icon_dir.empty())
    return std::unexpected(std::string("cannot write the tray icon: no folder"));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // The file is named after application_id, and that name is returned. The indicator uses it as
  // its icon name and searches icon_dir for it.
  std::string name = look.application_id;
  auto file = look.icon_dir / (name + ".png");
  std::error_code error;
  // Creating folders that already exist is not an error.
  std::filesystem::create_directories(look.icon_dir, error);
  if (error) return std::unexpected("cannot write the tray icon: " + error.message());
  gchar* raw = nullptr;
  gsize length = 0;
  const bool read = g_file_get_contents(file.c_str(), &raw, &length, nullptr);
  GCharPtr contents(raw);
  // A missing or unreadable file counts as different, so it is written.
  bool same = read && std::string_view(contents.get(), length) == std::string_view(data, size);
  ErrorSlot failure;
  if (!same && !g_file_set_contents(file.c_str(), data, static_cast<gssize>(size), failure.out())) {
    return std::unexpected("cannot write the tray icon: " + failure.message());
  }
  return name;
}

}  // namespace

// Fails when there is no session bus or no host of either kind. Every other failure on the way
// still yields a Tray.
Result<std::unique_ptr<Tray>> Tray::create(const TrayOptions& options, const TrayLook& look) {
  ErrorSlot error;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) return std::unexpected("no tray host: " + error.message());
  // Either a StatusNotifierWatcher or an XEmbed tray is enough; the second is served by the
  // fallback status icon.
  if (!watcher_present(bus.get()) && !system_tray_present()) {
    return std::unexpected(std::string(
        "no tray host: no StatusNotifierWatcher on the session bus and no system tray on the "
        "display"));
  }

  // The host reads the image from a file; a tray without one is still a
  // tray, so a file that cannot be written leaves the icon without image.
  std::string icon_name;
  // The write's error text is dropped. An empty name leaves the indicator without an image.
  if (options.icon) icon_name = write_icon(look).value_or("");

  std::unique_ptr<Tray> tray(new Tray(options));
  // The Tray takes its own reference to look.icon, which the fallback's status icon is built from.
  if (options.icon && look.icon != nullptr) tray->icon_.reset(GDK_PIXBUF(g_object_ref(look.icon)));
  // The menu exists before the indicator, because app_indicator_set_menu below needs it.
  tray->build_menu();

  // The item's D-Bus path is made of its id, so the id has to be unique on
  // the desktop, not only in the program.
  std::string id = look.application_id + "-" + options.id;
  std::string icon_dir = look.icon_dir.string();
  // Created as the subclass, so the overridden fallback hooks apply to it.
  GObject* indicator = G_OBJECT(
      g_object_new(quib_indicator_get_type(), "id", id.c_str(), "category", "ApplicationStatus",
                   "icon-name", icon_name.c_str(), "icon-theme-path", icon_dir.c_str(), nullptr));
  tray->indicator_.reset(indicator);
  // Set before the indicator gets its menu and is made active, so any hook that runs from then on
  // finds the Tray.
  g_object_set_data(indicator, kTrayKey, tray.get());
  // This cast is valid because QuibIndicator starts with its AppIndicator parent.
  auto* app_indicator = reinterpret_cast<AppIndicator*>(indicator);
  app_indicator_set_title(app_indicator, options.tooltip.c_str());
  app_indicator_set_menu(app_indicator, tray->menu());
  app_indicator_set_status(app_indicator, APP_INDICATOR_STATUS_ACTIVE);

  tray->listen_for_activate(bus.get());
  tray->registration_ = std::make_unique<TrayRegistration>(bus.get(), indicator, item_path(id));
  // The bus is kept so the destructor can remove the filter from the same connection.
  tray->bus_ = std::move(bus);
  return tray;
}

// The registration goes first, then the filter. Clearing kTrayKey before the indicator is dropped
// makes hooks still running see no Tray.
Tray::~Tray() {
  registration_.reset();
  // Removing the filter runs its destroy notify, which deletes the filter's ClickHandler; tasks
  // already posted keep their own copy.
  if (activate_filter_ != 0) g_dbus_connection_remove_filter(bus_.get(), activate_filter_);
  if (indicator_) g_object_set_data(indicator_.get(), kTrayKey, nullptr);
  indicator_.reset();
  // Disconnecting each handler runs its destroy notify, which frees that item's Choice.
  for (auto& [id, item] : items_) g_signal_handler_disconnect(item.widget, item.activate_handler);
  if (menu_) gtk_widget_destroy(menu_.get());
}

void Tray::build_menu() {
  // menu_ holds the menu for the Tray's whole life, until the destructor destroys it.
  menu_ = ref_object(gtk_menu_new());
  for (const auto& entry : options_.items) {
    GtkWidget* widget = nullptr;
    switch (entry.kind) {
      // A separator gets no entry in items_ and no handler. `continue` skips the common append
      // below.
      case TrayItemKind::Separator:
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), gtk_separator_menu_item_new());
        continue;
      case TrayItemKind::Check:
        widget = gtk_check_menu_item_new_with_label(entry.label.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), entry.checked);
        break;
      case TrayItemKind::Plain:
        widget = gtk_menu_item_new_with_label(entry.label.c_str());
        break;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
    // The destroy notify deletes the Choice when the handler is disconnected or the widget is
    // destroyed.
    gulong handler = g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* choice = static_cast<Choice*>(data);
          // on_menu is read through the Tray at each activation, and an empty function is skipped.
          if (choice->tray->options_.on_menu) choice->tray->options_.on_menu(choice->id);
        }),
        new Choice{this, entry.id},
        [](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, GConnectFlags{});
    // Keyed by id: for a repeated id, only the last item can be reached by set_label and
    // set_checked.
    items_[entry.id] = Item{widget, handler};
  }
  gtk_widget_show_all(menu_.get());
}

// The heap-held shared_ptr belongs to the filter and is deleted by the destroy notify when the
// filter is removed.
void Tray::listen_for_activate(GDBusConnection* bus) {
  auto* handler =
      new ClickHandler(std::make_shared<const std::function<void(TrayClick)>>(options_.on_click));
  activate_filter_ = g_dbus_connection_add_filter(bus, answer_activate, handler, [](gpointer data) {
    delete static_cast<ClickHandler*>(data);
  });
}

// True only while a fallback status icon exists and an XEmbed tray has embedded it.
bool Tray::embedded() const {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return status_icon_ != nullptr && gtk_status_icon_is_embedded(status_icon_);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Gives the icon's x, y, width and height on screen. It is empty when the icon is not embedded or
// GTK gives no geometry.
std::optional<std::array<int, 4>> Tray::embedded_area() const {
  if (!embedded()) return std::nullopt;
  GdkRectangle area{};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (!gtk_status_icon_get_geometry(status_icon_, nullptr, &area, nullptr)) return std::nullopt;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return std::array<int, 4>{area.x, area.y, area.width, area.height};
}

void Tray::report_click(TrayClick click) const {
  if (options_.on_click) options_.on_click(click);
}

Status Tray::set_label(const std::string& item_id, const std::string& label) {
  auto found = items_.find(item_id);
  // Separators are never in items_, so their ids fail here too.
  if (found == items_.end()) return std::unexpected("no tray item " + item_id);
  gtk_menu_item_set_label(GTK_MENU_ITEM(found->second.widget), label.c_str());
  return {};
}

Status Tray::set_checked(const std::string& item_id, bool checked) {
  auto found = items_.find(item_id);
  // A plain item fails with the same message as an unknown id.
  if (found == items_.end() || !GTK_IS_CHECK_MENU_ITEM(found->second.widget)) {
    return std::unexpected("no tray item " + item_id);
  }
  // Setting the mark activates the item; that is no choice of the user's.
  const Item& item = found->second;
  // Only this item's own handler is blocked, so on_menu is not called while the mark changes.
  g_signal_handler_block(item.widget, item.activate_handler);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item.widget), checked);
  g_signal_handler_unblock(item.widget, item.activate_handler);
  return {};
}

}  // namespace quib::platform::gtk
