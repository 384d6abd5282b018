// Which way the web engine draws pages. With a GPU, WebKit's default
// renderer shares GPU buffers (DMA-BUF) between its processes. Without one
// it draws with a software GL in every web process, which costs far more
// memory than its plain shared-memory path for the same pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quib::platform::gtk {

struct RendererFacts {
  std::vector<std::string> render_nodes;             // names in /dev/dri: "renderD128", "card0"
  std::optional<std::string> libgl_always_software;  // LIBGL_ALWAYS_SOFTWARE, if set
  bool renderer_chosen_by_user = false;              // WEBKIT_DISABLE_DMABUF_RENDERER is set
};

enum class Renderer {
  EngineDefault,  // leave WebKit's choice: GPU buffers
  SharedMemory,   // WEBKIT_DISABLE_DMABUF_RENDERER=1
};

// Shared memory where rendering would be done in software: no GPU render
// node, or a software GL forced through Mesa's switch; the engine's
// default everywhere else and whenever the user has chosen. Pure.
Renderer choose_renderer(const RendererFacts& facts);

// Reads the facts of this machine and applies the choice to the
// environment the web engine reads. Call once, before any web view or
// other thread exists.
void apply_renderer_choice();

}  // namespace quib::platform::gtk
