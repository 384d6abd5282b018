// Desktop notifications through libnotify, sent from a thread of their own:
// showing one is a synchronous D-Bus call that can stall for the full call
// timeout when the notification server hangs, and no caller may wait on it.
#pragma once

#include <memory>
#include <string>

namespace quib::platform::gtk {

class NotificationSender {
 public:
  // `application_name` is what the notification server shows as the sender:
  // the product name, not the application id.
  explicit NotificationSender(std::string application_name);
  // Leaves a notification in flight to finish on its own.
  ~NotificationSender();
  NotificationSender(const NotificationSender&) = delete;
  NotificationSender& operator=(const NotificationSender&) = delete;

  // Queues one notification and returns at once; failures are dropped.
  // Any thread.
  void send(std::string title, std::string body);

  // Shared with the sending thread, which may outlive this object.
  struct Queue;

 private:
  std::shared_ptr<Queue> queue_;
};

}  // namespace quib::platform::gtk
