#include "platform/gtk/render_mode.h"

#include <fcntl.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quib::platform::gtk {
namespace {

// Kernel drivers that offer a render node without a GPU behind it.
constexpr std::array<std::string_view, 1> kNotGpuDrivers{"vgem"};

// Mesa's software rasterizers, by their GALLIUM_DRIVER names.
constexpr std::array<std::string_view, 3> kSoftwareDrivers{"llvmpipe", "softpipe", "swrast"};

// Mesa reads its switches as booleans: "0", "false", "no" or nothing is off.
bool switched_on(const std::optional<std::string>& value) {
  if (!value || value->empty()) return false;
  return *value != "0" && *value != "false" && *value != "no" && *value != "n";
}

bool is_gpu_driver(const std::string& driver) {
  return !driver.empty() && std::ranges::find(kNotGpuDrivers, driver) == kNotGpuDrivers.end();
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Drivers of the render nodes this process may open.
std::vector<std::string> usable_render_node_drivers() {
  namespace fs = std::filesystem;
  std::vector<std::string> drivers;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("renderD")) continue;
    int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    close(fd);
    fs::path driver = fs::read_symlink("/sys/class/drm/" + name + "/device/driver", error);
    drivers.push_back(error ? std::string() : driver.filename().string());
  }
  return drivers;
}

}  // namespace

Renderer choose_renderer(const RenderProbe& probe) {
  if (switched_on(probe.libgl_always_software)) return Renderer::Software;
  if (probe.gallium_driver &&
      std::ranges::find(kSoftwareDrivers, *probe.gallium_driver) != kSoftwareDrivers.end()) {
    return Renderer::Software;
  }
  return std::ranges::any_of(probe.render_node_drivers, is_gpu_driver) ? Renderer::Gpu
                                                                       : Renderer::Software;
}

bool shared_memory_renderer_fit(EngineVersion running, std::optional<EngineVersion> first_fixed) {
  return first_fixed && running >= *first_fixed;
}

std::vector<EngineVariable> engine_variables(Renderer renderer, EngineVersion running) {
  if (renderer == Renderer::Gpu) return {};
  // Painting with Skia on the CPU instead of through GL: under a software
  // rasterizer GL painting only adds its buffers and caches.
  std::vector<EngineVariable> variables{{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}};
  // Without compositing the web processes need no GL at all.
  if (shared_memory_renderer_fit(running)) {
    variables.push_back({"WEBKIT_DISABLE_DMABUF_RENDERER", "1"});
  }
  return variables;
}

EngineVersion running_engine_version() {
  return {webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version()};
}

Renderer apply_render_mode() {
  RenderProbe probe{usable_render_node_drivers(), environment("LIBGL_ALWAYS_SOFTWARE"),
                    environment("GALLIUM_DRIVER")};
  Renderer renderer = choose_renderer(probe);
  for (const auto& variable : engine_variables(renderer, running_engine_version())) {
    // Not overwritten: the user's own value wins.
    setenv(std::string(variable.name).c_str(), std::string(variable.value).c_str(), 0);
  }
  return renderer;
}

}  // namespace quib::platform::gtk
