#include "platform/gtk/shortcuts.h"

#include <keybinder.h>

#include "platform/gtk/shortcut_accelerator.h"

namespace quib::platform::gtk {
namespace {

// keybinder warns on standard error when another program holds the keys;
// the program reports that failure itself. Its warnings carry no log
// domain, so the handler is installed only around the call that warns.
class QuietWarnings {
 public:
  QuietWarnings()
      : handler_(g_log_set_handler(
            nullptr, G_LOG_LEVEL_WARNING,
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr)) {}
  ~QuietWarnings() { g_log_remove_handler(nullptr, handler_); }
  QuietWarnings(const QuietWarnings&) = delete;
  QuietWarnings& operator=(const QuietWarnings&) = delete;

 private:
  guint handler_;
};

}  // namespace

struct Shortcuts::Binding {
  std::string id;
  std::string accelerator;
  const ShortcutHandler* handler;
};

void Shortcuts::on_key(const char*, void* data) {
  auto* binding = static_cast<const Binding*>(data);
  // keybinder reports presses only.
  if (*binding->handler) (*binding->handler)(binding->id, KeyState::Pressed);
}

Shortcuts::Shortcuts() : supported_(keybinder_supported()) {
  if (!supported_) return;
  keybinder_init();
  // Cooked accelerators drop Shift as consumed and then never match a
  // Ctrl+Shift+letter press; raw ones compare the modifiers as given.
  keybinder_set_use_cooked_accelerators(FALSE);
}

Shortcuts::~Shortcuts() {
  for (const auto& binding : bindings_) {
    keybinder_unbind_all(binding->accelerator.c_str());
  }
}

Status Shortcuts::bind(const Shortcut& shortcut, const ShortcutHandler* handler) {
  if (!supported_) return std::unexpected(std::string("global shortcuts are not supported here"));
  auto accelerator = shortcut_accelerator(shortcut);
  if (!accelerator) return std::unexpected(accelerator.error());
  auto binding = std::make_unique<Binding>(Binding{shortcut.id, *accelerator, handler});
  bool bound = false;
  {
    QuietWarnings quiet;
    bound = keybinder_bind(accelerator->c_str(), on_key, binding.get());
  }
  if (!bound) {
    return std::unexpected(std::string("shortcut is taken by another program"));
  }
  bindings_.push_back(std::move(binding));
  return {};
}

}  // namespace quib::platform::gtk
