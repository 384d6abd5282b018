/*
 * Checks choose_renderer on RendererFacts: the /dev/dri entries, a software GL switch, and whether
 * the user chose. Shared memory is picked when no renderD node is listed or the switch is "1". The
 * engine default is picked when the user chose, or when a render node exists and the switch is
 * unset, "0", "false" or empty.
 */
#include "platform/gtk/renderer_choice.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

TEST(RendererChoice, SharedMemoryOnlyWhereRenderingIsDoneInSoftware) {
  struct Case {
    const char* name;
    RendererFacts facts;
    Renderer expected;
  };
  // A card0 entry alone still leads to shared memory; renderD128 is what counts as a GPU here.
  const Case cases[] = {
      {"no /dev/dri at all (a virtual X server)",
       {{}, std::nullopt, false},
       Renderer::SharedMemory},
      {"a display card without a render node",
       {{"card0"}, std::nullopt, false},
       Renderer::SharedMemory},
      {"a GPU", {{"card0", "renderD128"}, std::nullopt, false}, Renderer::EngineDefault},
      {"a GPU, software GL forced", {{"renderD128"}, "1", false}, Renderer::SharedMemory},
      {"a GPU, software GL switch off", {{"renderD128"}, "0", false}, Renderer::EngineDefault},
      {"a GPU, software GL switch false",
       {{"renderD128"}, "false", false},
       Renderer::EngineDefault},
      {"a GPU, software GL switch empty", {{"renderD128"}, "", false}, Renderer::EngineDefault},
      {"no GPU, the user chose", {{}, std::nullopt, true}, Renderer::EngineDefault},
      {"software GL forced, the user chose", {{"renderD128"}, "1", true}, Renderer::EngineDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_renderer(c.facts), c.expected);
  }
}

}  // namespace
}  // namespace quib::platform::gtk
