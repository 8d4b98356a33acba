// What the DAT module reports when something cannot be done: a text in the
// command line's words and, for a DAT file, the line it concerns. Returned as
// values; nothing is thrown out of this module.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace tarvik::dat {

struct Problem {
    std::string text;
    std::uint64_t line = 0;  // 0: the problem concerns no particular line
};

// A value or a Problem.
template <typename T>
class Expected {
  public:
    Expected(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Expected(Problem problem) : state_(std::move(problem)) {}  // NOLINT

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return std::get<Problem>(state_); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

  private:
    std::variant<T, Problem> state_;
};

// For operations that give nothing back but may fail.
struct Done {};

}  // namespace tarvik::dat
