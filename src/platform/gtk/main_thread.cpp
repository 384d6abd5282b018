#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <utility>

namespace quib::platform::gtk {
namespace {

using Work = std::function<void()>;

gboolean run_work(gpointer data) {
  (*static_cast<Work*>(data))();
  return G_SOURCE_REMOVE;
}

void free_work(gpointer data) { delete static_cast<Work*>(data); }

}  // namespace

MainThread::MainThread() : id_(std::this_thread::get_id()) {}

void MainThread::post(std::function<void()> work) {
  // Default priority rather than idle priority: a hand-off should not wait
  // behind redraws and page loads.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_work, new Work(std::move(work)), free_work);
}

void MainThread::run_or_post(std::function<void()> work) const {
  if (is_current()) {
    work();
  } else {
    post(std::move(work));
  }
}

}  // namespace quib::platform::gtk
