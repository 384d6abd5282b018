#include "platform/gtk/network_watch.h"

#include <gio/gio.h>

#include <algorithm>
#include <vector>

namespace quib::platform::gtk {
namespace {

std::vector<NetworkWatch*>& live_watches() {
  static std::vector<NetworkWatch*> watches;
  return watches;
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer) {
  NetworkWatch::report_change(available != FALSE);
}

// One signal connection for the whole program, made with the first watch.
void listen_once() {
  static bool listening = false;
  if (listening) return;
  listening = true;
  g_signal_connect(g_network_monitor_get_default(), "network-changed",
                   G_CALLBACK(on_network_changed), nullptr);
}

}  // namespace

NetworkWatch::NetworkWatch(std::function<void()> on_back) : on_back_(std::move(on_back)) {
  listen_once();
  live_watches().push_back(this);
}

NetworkWatch::~NetworkWatch() { std::erase(live_watches(), this); }

bool NetworkWatch::online() {
  return g_network_monitor_get_network_available(g_network_monitor_get_default()) != FALSE;
}

void NetworkWatch::report_change(bool available) {
  if (!available) return;
  // A watch's owner may go while it is told; tell a copy of the list.
  std::vector<NetworkWatch*> watches = live_watches();
  for (NetworkWatch* watch : watches) {
    if (std::ranges::find(live_watches(), watch) != live_watches().end()) watch->on_back_();
  }
}

}  // namespace quib::platform::gtk
