/*
 * Checks three steps of choosing how pages are drawn. choose_renderer reads a probe of render-node
 * drivers, a Mesa software switch and a chosen Gallium driver. shared_memory_renderer_fit compares
 * the running engine version with the first fixed release, if one is known. engine_variables turns
 * a renderer and an engine version into the environment variables to set.
 */
#include "platform/gtk/render_mode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quib::platform::gtk {
namespace {

struct Case {
  const char* name;
  RenderProbe probe;
  Renderer expected;
};

TEST(RenderMode, ChoosesSoftwareWhereNoGpuDraws) {
  // Each probe is the render-node driver names, then the Mesa switch, then the Gallium driver.
  // "vgem" and an empty driver name do not count as a GPU. The switch "1" forces software, while
  // "0" and "" leave the GPU.
  const Case cases[] = {
      {"a GPU's render node", {{"i915"}, {}, {}}, Renderer::Gpu},
      {"a GPU beside a virtual node", {{"vgem", "amdgpu"}, {}, {}}, Renderer::Gpu},
      {"no render node (Xvfb, a container)", {{}, {}, {}}, Renderer::Software},
      {"only a virtual node", {{"vgem"}, {}, {}}, Renderer::Software},
      {"a node whose driver is unknown", {{""}, {}, {}}, Renderer::Software},
      {"Mesa told to draw in software", {{"i915"}, "1", {}}, Renderer::Software},
      {"Mesa's switch set to off", {{"i915"}, "0", {}}, Renderer::Gpu},
      {"Mesa's switch empty", {{"i915"}, "", {}}, Renderer::Gpu},
      {"llvmpipe chosen", {{"i915"}, {}, "llvmpipe"}, Renderer::Software},
      {"softpipe chosen", {{"i915"}, {}, "softpipe"}, Renderer::Software},
      {"a hardware Gallium driver chosen", {{"amdgpu"}, {}, "radeonsi"}, Renderer::Gpu},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_renderer(c.probe), c.expected) << c.name;
}

struct GateCase {
  const char* name;
  EngineVersion running;
  std::optional<EngineVersion> first_fixed;
  bool fit;
};

TEST(RenderMode, SharedMemoryRendererOnlyFromTheFirstReleaseThatDrawsTranslucencyRight) {
  const EngineVersion fixed{2, 52, 1};  // a stand-in for the release not known yet
  // Versions compare by major, then minor, then micro. {2,54,0} fits despite micro 0 < 1 because
  // minor 54 > 52. {1,60,0} fails because major 1 < 2. With no fixed release known, no version
  // fits.
  const GateCase cases[] = {
      {"no release known to be fixed", {2, 50, 6}, std::nullopt, false},
      {"no release known, a far later engine", {9, 0, 0}, std::nullopt, false},
      {"the fixed release itself", {2, 52, 1}, fixed, true},
      {"a later micro release", {2, 52, 3}, fixed, true},
      {"a later minor release with a lower micro", {2, 54, 0}, fixed, true},
      {"a later major release", {3, 0, 0}, fixed, true},
      {"the micro release before", {2, 52, 0}, fixed, false},
      {"an earlier minor release with a higher micro", {2, 50, 9}, fixed, false},
      {"an earlier major release with a higher minor", {1, 60, 0}, fixed, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shared_memory_renderer_fit(c.running, c.first_fixed), c.fit) << c.name;
  }
}

// True when any variable in the list has this name; the values are not looked at.
bool sets(const std::vector<EngineVariable>& variables, std::string_view name) {
  return std::ranges::any_of(variables, [&](const EngineVariable& v) { return v.name == name; });
}

TEST(RenderMode, EngineOfTodayKeepsTheGpuRendererInSoftware) {
  const EngineVersion today{2, 50, 6};
  // For this engine version the GPU renderer needs no variables. Software turns on CPU rendering
  // but does not turn off the DMA-BUF renderer.
  EXPECT_TRUE(engine_variables(Renderer::Gpu, today).empty());
  auto software = engine_variables(Renderer::Software, today);
  EXPECT_TRUE(sets(software, "WEBKIT_SKIA_ENABLE_CPU_RENDERING"));
  EXPECT_FALSE(sets(software, "WEBKIT_DISABLE_DMABUF_RENDERER"));
}

}  // namespace
}  // namespace quib::platform::gtk
