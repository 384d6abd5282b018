// Which renderer the web engine is set up for, chosen once at start before
// the first web context: where drawing is done in software (no usable GPU
// render node, or Mesa told to draw in software) the engine paints with the
// CPU, which costs less memory than painting through software GL; where a
// GPU is there, the engine keeps its defaults. A variable the user has set
// always wins.
//
// In software the shared-memory renderer would cost least of all, but until
// a WebKitGTK release blends a translucent view's updates right with it
// (replacing the previous frame, not drawing over it) it is left off: the
// engine's version opens that gate.
#pragma once

#include <compare>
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

struct EngineVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
  friend auto operator<=>(const EngineVersion&, const EngineVersion&) = default;
};

// The first WebKitGTK release whose shared-memory renderer replaces a
// transparent view's previous frame with each update (its backing store
// painting with the copy operator). Not known yet: 2.50.6 does not have it.
inline constexpr std::optional<EngineVersion> kFirstReleaseDrawingTranslucencyRight = std::nullopt;

struct EngineVariable {
  std::string_view name;
  std::string_view value;
};

Renderer choose_renderer(const RenderProbe& probe);

// Whether the running engine draws a translucent view right with its
// shared-memory renderer, given the first release that does (none known:
// no).
bool shared_memory_renderer_fit(EngineVersion running, std::optional<EngineVersion> first_fixed =
                                                           kFirstReleaseDrawingTranslucencyRight);

// The environment the web engine reads for `renderer` on the engine
// `running`; set in this process, inherited by the engine's own processes.
std::vector<EngineVariable> engine_variables(Renderer renderer, EngineVersion running);

// The version of the WebKitGTK library loaded.
EngineVersion running_engine_version();

// Probes the machine and sets the variables that are not set yet. Call
// before any thread starts and before the first web context is made.
Renderer apply_render_mode();

}  // namespace quib::platform::gtk
