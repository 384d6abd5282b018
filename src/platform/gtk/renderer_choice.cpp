/*
 * Decides whether WebKit should skip its DMA-BUF renderer and writes that into the environment.
 * apply_renderer_choice gathers the names in /dev/dri, LIBGL_ALWAYS_SOFTWARE and whether
 * WEBKIT_DISABLE_DMABUF_RENDERER is already set. choose_renderer turns those facts into a choice.
 */
#include "platform/gtk/renderer_choice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quib::platform::gtk {
namespace {

constexpr const char* kDisableDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";

// Only the name is checked: the node is not opened and its driver is not read, so any renderD
// entry counts as a GPU.
bool is_render_node(const std::string& name) { return name.starts_with("renderD"); }

// Mesa treats any value but "0" and "false" as set.
bool forces_software(const std::optional<std::string>& value) {
  // "1", "yes" or "true" force software; "0", "false", empty or unset do not.
  return value && !value->empty() && *value != "0" && *value != "false";
}

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> dri_nodes() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;  // none when the folder is missing
}

}  // namespace

Renderer choose_renderer(const RendererFacts& facts) {
  if (facts.renderer_chosen_by_user) return Renderer::EngineDefault;
  bool gpu = std::ranges::any_of(facts.render_nodes, is_render_node);
  // No render node among, for example, {"card0"} gives SharedMemory even without the Mesa switch.
  if (!gpu || forces_software(facts.libgl_always_software)) return Renderer::SharedMemory;
  return Renderer::EngineDefault;
}

void apply_renderer_choice() {
  RendererFacts facts{dri_nodes(), env("LIBGL_ALWAYS_SOFTWARE"), env(kDisableDmabuf).has_value()};
  // The last argument 0 keeps any value already in the environment.
  if (choose_renderer(facts) == Renderer::SharedMemory) setenv(kDisableDmabuf, "1", 0);
}

}  // namespace quib::platform::gtk
