// Which renderer the web engine is set up for, chosen once at start before
// the first web context: where drawing is done in software (no usable GPU
// render node, or Mesa told to draw in software) the engine paints with the
// CPU, which costs less memory than painting through software GL; where a
// GPU is there, the engine keeps its defaults. A variable the user has set
// always wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib::platform::gtk {

enum class Renderer { Gpu, Software };

// What start-up learns about the machine, cheaply and without loading GL.
struct RenderProbe {
  // The kernel driver of each DRM render node that could be opened.
  std::vector<std::string> render_node_drivers;
  // Mesa's own switches, as found in the environment.
  std::optional<std::string> libgl_always_software;
  std::optional<std::string> gallium_driver;
};

struct EngineVariable {
  std::string_view name;
  std::string_view value;
};

Renderer choose_renderer(const RenderProbe& probe);

// The environment the web engine reads for `renderer`; set in this process,
// inherited by the engine's own processes.
std::vector<EngineVariable> engine_variables(Renderer renderer);

// Probes the machine and sets the variables that are not set yet. Call
// before any thread starts and before the first web context is made.
Renderer apply_render_mode();

}  // namespace quib::platform::gtk
