// Window, tray, event and notification calls made after a state change
// drop their failures: the state change itself stands. This makes each such
// drop visible where it happens.
#pragma once

#include <expected>

namespace quib {

template <class T, class E>
void ignore_failure(const std::expected<T, E>&) {}

}  // namespace quib
