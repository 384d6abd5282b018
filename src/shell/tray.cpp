#include "shell/tray.h"

#include <array>
#include <string_view>

#include "settings/config.h"
#include "settings/settings_store.h"
#include "shell/click_through.h"
#include "shell/ignore.h"
#include "shell/shell_texts.h"
#include "shell/windows.h"
#include "update/update_check.h"

namespace quib {
namespace {

constexpr std::array<std::string_view, 7> kItemIds = {"show", "top",    "click", "settings",
                                                      "site", "update", "quit"};

std::string update_label(std::string_view locale, const std::optional<AvailableUpdate>& update) {
  return update ? shell_text_with(locale, "update_to", "{v}", update->version)
                : shell_text(locale, "update");
}

std::string site_home(std::string_view locale) {
  std::string url(config::kSiteOrigin);
  if (locale == "zh-TW") return url + "/";
  if (locale == "ja") return url + "/ja/";
  if (locale == "ko") return url + "/ko/";
  return url + "/en/";
}

void toggle_always_on_top(App& app) {
  bool on = app.state.settings.with([](Settings& s) {
    s.always_on_top = !s.always_on_top;
    return s.always_on_top;
  });
  set_companion_on_top(app, on);
  set_tray_check(app, "top", on);
  persist_settings(app);
  broadcast_settings(app);
}

}  // namespace

platform::Status build_tray(App& app) {
  std::string locale = effective_locale(app);
  bool on_top = app.state.settings.with([](const Settings& s) { return s.always_on_top; });

  using platform::TrayItem;
  using platform::TrayItemKind;
  auto item = [&](std::string_view id, TrayItemKind kind = TrayItemKind::Plain) {
    return TrayItem{std::string(id), kind, shell_text(locale, id), false};
  };
  TrayItem separator{"", TrayItemKind::Separator, "", false};
  TrayItem top = item("top", TrayItemKind::Check);
  top.checked = on_top;

  platform::TrayOptions options;
  options.id = "main";
  options.tooltip = config::kProductName;
  options.items = {item("show"), separator,        top,          item("click", TrayItemKind::Check),
                   separator,    item("settings"), item("site"), item("update"),
                   separator,    item("quit")};
  options.on_menu = [&app](const std::string& id) { on_tray_menu(app, id); };
  options.on_click = [&app](platform::TrayClick click) { on_tray_click(app, click); };
  if (auto created = app.shell.create_tray(options); !created) return created;

  app.state.tray_handles.set(
      TrayHandles{std::vector<std::string>(kItemIds.begin(), kItemIds.end())});
  return {};
}

void refresh_tray_texts(App& app) {
  std::string locale = effective_locale(app);
  auto update = app.state.available_update.get();
  app.state.tray_handles.with([&](const std::optional<TrayHandles>& tray) {
    if (!tray) return;
    for (const auto& id : tray->item_ids) {
      auto label = id == "update" ? update_label(locale, update) : shell_text(locale, id);
      ignore_failure(app.shell.set_tray_item_label(id, label));
    }
  });
}

void set_tray_check(App& app, const std::string& item_id, bool on) {
  app.state.tray_handles.with([&](const std::optional<TrayHandles>& tray) {
    if (tray) ignore_failure(app.shell.set_tray_item_checked(item_id, on));
  });
}

void on_tray_click(App& app, platform::TrayClick click) {
  if (click == platform::TrayClick::PrimaryUp) toggle_companion(app);
}

void on_tray_menu(App& app, const std::string& item_id) {
  if (item_id == "show") {
    toggle_companion(app);
  } else if (item_id == "top") {
    toggle_always_on_top(app);
  } else if (item_id == "click") {
    set_click_through(app, !app.state.click_through.get());
  } else if (item_id == "settings") {
    show_settings_window(app);
  } else if (item_id == "site") {
    open_in_browser(app, site_home(effective_locale(app)));
  } else if (item_id == "update") {
    if (app.state.available_update.get()) {
      show_settings_window(app);
    } else {
      spawn_update_check(app, UpdateCheckMode::FromTray);
    }
  } else if (item_id == "quit") {
    ignore_failure(app.shell.save_window_state());
    app.shell.quit(0);
  }
}

}  // namespace quib
