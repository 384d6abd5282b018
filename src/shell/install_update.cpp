#include "shell/install_update.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/main_thread.h"
#include "update/progress_counter.h"

namespace quib {
namespace {

constexpr const char* kProgressEvent = "companion://update-progress";

}  // namespace

Result<Json> install_update(App& app) {
  const std::optional<AvailableUpdate> update = app.state.available_update.get();
  if (!update) return std::unexpected(std::string("no update"));

  // As Quit does: the new process restores the windows where they are now.
  ignore_failure(call_on_main(app.platform, [&app] { return app.platform.save_window_state(); }));

  if (app.updater == nullptr) {
    return std::unexpected(std::string("updates are not available in this build"));
  }
  QUIB_TRY_ASSIGN(const std::filesystem::path cache, app.platform.cache_dir());

  ProgressCounter counter;
  auto progress = [&app, &counter](std::uint64_t received, std::optional<std::uint64_t> total) {
    auto due = counter.received(received);
    if (!due) return;
    Json payload = Json::array();
    payload.push_back(*due);
    payload.push_back(total ? Json(*total) : Json(nullptr));
    ignore_failure(app.platform.emit(kProgressEvent, payload));
  };
  // A failure keeps the stored update, so the user can try again.
  QUIB_TRY_ASSIGN(const Installed installed,
                  app.updater->download_and_install(*update, cache / "updates", progress));
  if (installed.restart_with) {
    // A check still waiting on the server must not hold up the restart.
    app.updater->cancel();
    app.platform.restart(*installed.restart_with);
  }
  return Json(nullptr);
}

}  // namespace quib
