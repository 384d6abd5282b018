/*
 * Shows a one-time notice after the program has been updated by comparing the running version with
 * the one saved in the cache folder at the last start. The saved version is rewritten before the
 * comparison. The notice appears only when that rewrite succeeded and the running version is newer
 * by semantic-version order.
 */
#include "shell/update_notice.h"

#include <string>

#include "settings/file_ops.h"
#include "shell/host_locale.h"
#include "shell/notifier.h"
#include "shell/shell_texts.h"
#include "update/semver.h"

namespace quib {
namespace {

constexpr std::size_t kVersionMaxBytes = 256;

std::optional<std::string> previous_version(const std::filesystem::path& file) {
  auto text = file_ops().read_file(file, kVersionMaxBytes);
  if (!text) return std::nullopt;
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  return *text;
}

}  // namespace

bool is_update_since(std::optional<std::string_view> previous, std::string_view running) {
  if (!previous) return false;
  const auto before = parse_semver(*previous);
  const auto now = parse_semver(running);
  return before && now && compare_semver(*now, *before) == std::strong_ordering::greater;
}

void announce_update(App& app, std::string_view running) {
  const auto cache = app.platform.cache_dir();
  if (!cache) return;
  const std::filesystem::path file = *cache / "last-version";
  const std::optional<std::string> previous = previous_version(file);
  if (previous == running) return;
  if (!replace_file(file, std::string(running) + "\n")) return;
  if (!is_update_since(previous, running)) return;
  const std::string locale = effective_locale(app);
  show_notification(app, shell_text(locale, "updated_title"),
                    shell_text_with(locale, "updated_body", "{v}", running));
}

}  // namespace quib
