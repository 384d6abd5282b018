/*
 * Builds the tray icon and menu from the action table and keeps them in step with the app.
 * build_tray creates one item per action, plus separators where asked. Only after the platform
 * accepts the tray does it store the item ids in tray_handles. The relabelling and check-mark
 * functions test those handles under their lock, so they do nothing until the tray exists.
 */
#include "shell/tray.h"

#include "base/result.h"
#include "settings/config.h"
#include "shell/actions.h"
#include "shell/host_locale.h"
#include "shell/windows.h"

namespace quib {

Status build_tray(App& app) {
  std::string locale = effective_locale(app);

  platform::TrayOptions options;
  options.id = "main";
  options.tooltip = config::kProductName;
  TrayHandles handles;
  for (const auto& action : actions()) {
    platform::TrayItem item{std::string(action.item_id), action.kind,
                            action_label(app, action, locale), false};
    // Actions without a checked callback start unchecked.
    if (action.checked) item.checked = action.checked(app);
    options.items.push_back(std::move(item));
    handles.item_ids.emplace_back(action.item_id);
    if (action.separator_after) {
      // Separators get an empty id and are not added to the handles; relabelling walks the
      // actions, so it never touches them.
      options.items.push_back({"", platform::TrayItemKind::Separator, "", false});
    }
  }
  options.on_menu = [&app](const std::string& id) { on_tray_menu(app, id); };
  options.on_click = [&app](platform::TrayClick click) { on_tray_click(app, click); };
  if (auto created = app.platform.create_tray(options); !created) return created;

  app.state.tray_handles.set(std::move(handles));
  return {};
}

void refresh_tray_texts(App& app) {
  std::string locale = effective_locale(app);
  // Labels are worked out before the tray lock is taken: some read state
  // under locks of their own.
  std::vector<std::pair<std::string, std::string>> labels;
  for (const auto& action : actions()) {
    labels.emplace_back(action.item_id, action_label(app, action, locale));
  }
  // Labels are set while holding the handle lock, the same lock set_tray_check uses.
  app.state.tray_handles.with([&](const std::optional<TrayHandles>& tray) {
    if (!tray) return;
    for (const auto& [id, label] : labels)
      ignore_failure(app.platform.set_tray_item_label(id, label));
  });
}

void set_tray_check(App& app, const std::string& item_id, bool on) {
  app.state.tray_handles.with([&](const std::optional<TrayHandles>& tray) {
    if (tray) ignore_failure(app.platform.set_tray_item_checked(item_id, on));
  });
}

void on_tray_click(App& app, platform::TrayClick click) {
  if (click == platform::TrayClick::PrimaryUp) toggle_companion(app);
}

void on_tray_menu(App& app, const std::string& item_id) {
  if (const Action* action = action_for_item(item_id)) action->run(app);
}

}  // namespace quib
