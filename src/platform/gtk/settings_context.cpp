#include "platform/gtk/settings_context.h"

#include "platform/gtk/memory_policy.h"
#include "platform/gtk/web_process_environment.h"

namespace quib::platform::gtk {
namespace {

// Measured on the settings page with its alert engine: it holds well under
// the limit while hidden. A shorter poll costs idle time (every 3 s tripled
// the program's idle CPU) and releases no more.
constexpr guint kMemoryLimitMb = 40;
constexpr double kConservativeThreshold = 0.2;
constexpr double kPollIntervalSeconds = 30;

MemoryPressureSettingsPtr settings_memory_pressure() {
  MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kMemoryLimitMb);
  // The strict threshold stays at the engine's default, above this one
  // (the engine checks the order as each is set).
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                             kConservativeThreshold);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), kPollIntervalSeconds);
  return settings;
}

}  // namespace

std::vector<EngineVariable> settings_process_variables() { return {{"JSC_useJIT", "false"}}; }

GObjectPtr<WebKitWebContext> new_settings_context(WebKitWebsiteDataManager* data) {
  auto context = new_context_with_memory_policy(data, settings_memory_pressure());
  set_process_environment(context.get(), settings_process_variables());
  return context;
}

}  // namespace quib::platform::gtk
