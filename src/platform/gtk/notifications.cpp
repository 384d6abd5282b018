#include "platform/gtk/notifications.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/notification_body.h"

namespace quib::platform::gtk {

struct NotificationSender::Queue {
  struct Note {
    std::string title;
    std::string body;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Note> notes;
  bool stopping = false;
};

namespace {

// Asked at every note: the server may have been replaced since the last one.
bool server_reads_markup() {
  GStringListPtr caps(notify_get_server_caps());
  bool markup = false;
  for (GList* cap = caps.get(); cap != nullptr; cap = cap->next) {
    if (kBodyMarkupCapability == static_cast<const char*>(cap->data)) markup = true;
  }
  return markup;
}

void show(const std::string& title, const std::string& body) {
  const std::string sent = body_for_server(body, server_reads_markup());
  GObjectPtr<NotifyNotification> note(
      notify_notification_new(title.c_str(), sent.c_str(), nullptr));
  ErrorSlot error;
  // No server, a refusal, a timeout: the note is lost, as the caller agreed.
  notify_notification_show(note.get(), error.out());
}

void deliver(std::shared_ptr<NotificationSender::Queue> queue, std::string application_name) {
  // The name servers show on every popup (dunst prints it); the desktop
  // entry hint that names the program's entry is libnotify's own, taken
  // from the program name, which is the application id.
  notify_init(application_name.c_str());
  for (;;) {
    NotificationSender::Queue::Note note;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->notes.empty(); });
      if (queue->stopping) return;
      note = std::move(queue->notes.front());
      queue->notes.pop_front();
    }
    show(note.title, note.body);
  }
}

}  // namespace

NotificationSender::NotificationSender(std::string application_name)
    : queue_(std::make_shared<Queue>()) {
  // Detached: the thread owns its share of the queue and may be stuck in a
  // D-Bus call when the program ends.
  std::thread(deliver, queue_, std::move(application_name)).detach();
}

NotificationSender::~NotificationSender() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->wake.notify_all();
}

void NotificationSender::send(std::string title, std::string body) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->notes.push_back({std::move(title), std::move(body)});
  }
  queue_->wake.notify_one();
}

}  // namespace quib::platform::gtk
