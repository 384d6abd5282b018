// A value behind its own lock. Every holder only copies the value in or out
// (or changes it in one short step) and never takes another lock meanwhile,
// so the program needs no lock order.
#pragma once

#include <mutex>
#include <utility>

namespace quib {

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

  // Runs `change` on the value under the lock and returns what it returns.
  // `change` must not take any other lock nor call out of the program.
  template <class F>
  auto with(F&& change) {
    std::lock_guard lock(mutex_);
    return std::forward<F>(change)(value_);
  }

  template <class F>
  auto with(F&& read) const {
    std::lock_guard lock(mutex_);
    return std::forward<F>(read)(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace quib
