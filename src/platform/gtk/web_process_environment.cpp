#include "platform/gtk/web_process_environment.h"

#include <cstdlib>
#include <string>

namespace quib::platform::gtk {
namespace {

using Variables = std::vector<EngineVariable>;

GQuark environment_quark() {
  static const GQuark quark = g_quark_from_static_string("quib-process-environment");
  return quark;
}

void free_variables(gpointer variables) { delete static_cast<Variables*>(variables); }

}  // namespace

ScopedEnvironment::ScopedEnvironment(const std::vector<EngineVariable>& variables) {
  for (const auto& variable : variables) {
    std::string name(variable.name);
    if (std::getenv(name.c_str()) != nullptr) continue;  // the user's own value wins
    setenv(name.c_str(), std::string(variable.value).c_str(), 1);
    added_.push_back(std::move(name));
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Last added first: each one is then the last entry of the array.
  for (auto name = added_.rbegin(); name != added_.rend(); ++name) unsetenv(name->c_str());
}

void make_environment_room() {
  // The array grows to hold these and keeps its size when they go; a later
  // variable, appended last, reuses their room (a realloc to a size no
  // larger returns the same array), and unsetting the last entry only moves
  // the end marker. The spare room also covers a few variables other code
  // may still set before the threads start.
  constexpr std::string_view kRoom[] = {"QUIB_ROOM_0", "QUIB_ROOM_1", "QUIB_ROOM_2",
                                        "QUIB_ROOM_3", "QUIB_ROOM_4", "QUIB_ROOM_5"};
  std::vector<EngineVariable> room;
  for (auto name : kRoom) room.push_back({name, "1"});
  ScopedEnvironment make_room(room);
}

void set_process_environment(WebKitWebContext* context, std::vector<EngineVariable> variables) {
  g_object_set_qdata_full(G_OBJECT(context), environment_quark(),
                          new Variables(std::move(variables)), free_variables);
}

void load_with_process_environment(WebKitWebView* view, const char* uri) {
  const auto* variables = static_cast<const Variables*>(
      g_object_get_qdata(G_OBJECT(webkit_web_view_get_context(view)), environment_quark()));
  if (variables == nullptr) {
    webkit_web_view_load_uri(view, uri);
    return;
  }
  ScopedEnvironment environment(*variables);
  webkit_web_view_load_uri(view, uri);
}

}  // namespace quib::platform::gtk
