// Hands work to the thread that runs the GTK main loop. GTK and WebKit may
// only be touched there.
#pragma once

#include <functional>
#include <thread>

namespace quib::platform::gtk {

class MainThread {
 public:
  // Remembers the calling thread as the main thread.
  MainThread();

  // Any thread.
  bool is_current() const { return std::this_thread::get_id() == id_; }

  // Queues `work` for the main loop. Any thread; never runs it inline, so a
  // caller on the main thread may hold state that `work` also touches.
  static void post(std::function<void()> work);

  // Runs `work` at once on the main thread, else queues it. Any thread.
  void run_or_post(std::function<void()> work) const;

 private:
  std::thread::id id_;
};

}  // namespace quib::platform::gtk
