/*
 * Decides self-updating: never without an update service, always on Windows, elsewhere only if the
 * running executable may be replaced.
 */
#include "shell/self_update.h"

#include "settings/config.h"
#include "settings/file_ops.h"

namespace quib {

bool updates_itself(const App& app) {
  if (app.updater == nullptr) return false;
  if constexpr (config::kPlatformName == "windows") return true;
  const auto executable = file_ops().running_executable();
  return executable && file_ops().may_replace(*executable);
}

}  // namespace quib
