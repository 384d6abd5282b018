// The program's one way of saying that something failed, and the JSON value
// type every part of it passes around. Depends on nothing of the program.
#pragma once

#include <expected>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace quib {

// JSON values keep their members in the order they were written or read.
using Json = nlohmann::ordered_json;

// Errors are short texts: the underlying service's own words where it has some.
using Error = std::string;
using Status = std::expected<void, Error>;
template <class T>
using Result = std::expected<T, Error>;

// Window, tray, event and notification calls made after a state change drop
// their failures: the state change itself stands. This makes each such drop
// visible where it happens.
template <class T, class E>
void ignore_failure(const std::expected<T, E>&) {}

}  // namespace quib

// Inside a function that returns a `Result` or `Status`: evaluates `expr`
// (a `Result` or `Status`) and returns its error when it failed.
//   QUIB_TRY(save_settings(path, settings));
#define QUIB_TRY(expr)                                             \
  do {                                                             \
    if (auto quib_try_result_ = (expr); !quib_try_result_) {       \
      return std::unexpected(std::move(quib_try_result_).error()); \
    }                                                              \
  } while (false)

// Inside a function that returns a `Result` or `Status`: evaluates `expr`
// (a `Result<T>`), returns its error when it failed, else moves its value
// into `target`, which may be a declaration.
//   QUIB_TRY_ASSIGN(const Json* value, argument(args, "notes"));
#define QUIB_TRY_ASSIGN(target, expr) \
  QUIB_TRY_ASSIGN_WITH(QUIB_TRY_JOIN(quib_try_result_, __LINE__), target, expr)

#define QUIB_TRY_ASSIGN_WITH(result, target, expr)                \
  auto result = (expr);                                           \
  if (!result) return std::unexpected(std::move(result).error()); \
  target = std::move(*result)

#define QUIB_TRY_JOIN(a, b) QUIB_TRY_JOIN_TOKENS(a, b)
#define QUIB_TRY_JOIN_TOKENS(a, b) a##b
