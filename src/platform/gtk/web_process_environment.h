// The environment a web context's web processes start with. WebKitGTK has
// no setting for it: a web process inherits the program's environment as it
// is when the process is spawned, and the spawn happens within the load that
// needs the process. So a context's variables are set in the program's
// environment just around its loads and taken away right after, before any
// other context can start a process.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/gtk/render_mode.h"

namespace quib::platform::gtk {

// Sets each of `variables` that is not set yet for as long as it lives,
// then unsets those again; a variable the user has set is left as it is.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<EngineVariable>& variables);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::string> added_;
};

// Call once before any thread starts, after the program's own changes to
// its environment. Setting a new variable appends it to the environment's
// array, whose growth may move (and free) the array under another thread's
// getenv; with room made here while no other thread runs, a scope later
// adds its variable within the array, and taking it away again moves
// nothing.
void make_environment_room();

// Marks `context` so its web processes start with `variables`.
void set_process_environment(WebKitWebContext* context, std::vector<EngineVariable> variables);

// Loads `uri` in `view`; a web process the load starts gets the environment
// of the view's context. Main thread.
void load_with_process_environment(WebKitWebView* view, const char* uri);

}  // namespace quib::platform::gtk
