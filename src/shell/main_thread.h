// Running a piece of work on the main thread and waiting for its result,
// for tasks that must build a window. Never call it on the main thread.
#pragma once

#include <future>
#include <utility>

#include "platform/platform.h"

namespace quib {

template <class F>
auto call_on_main(platform::Platform& platform, F work) -> decltype(work()) {
  using R = decltype(work());
  auto done = std::make_shared<std::promise<R>>();
  auto result = done->get_future();
  platform.run_on_main([done, work = std::move(work)]() mutable { done->set_value(work()); });
  return result.get();
}

}  // namespace quib
