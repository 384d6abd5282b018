#include "platform/gtk/render_mode.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

struct Case {
  const char* name;
  RenderProbe probe;
  Renderer expected;
};

TEST(RenderMode, ChoosesSoftwareWhereNoGpuDraws) {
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

}  // namespace
}  // namespace quib::platform::gtk
