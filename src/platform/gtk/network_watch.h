// Tells its owner when the network comes back (GNetworkMonitor), so that a
// page that failed to load can be loaded again by itself. Main thread only.
#pragma once

#include <functional>

namespace quib::platform::gtk {

class NetworkWatch {
 public:
  explicit NetworkWatch(std::function<void()> on_back);
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // The monitor's view: the network is there.
  static bool online();
  // Tells every watch that the network changed, as the monitor does (the
  // end-to-end tests use it: their machine's network never goes away).
  static void report_change(bool available);

 private:
  std::function<void()> on_back_;
};

}  // namespace quib::platform::gtk
