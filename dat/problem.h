// What the DAT module reports when something cannot be done: a text in the
// command line's words and, for a DAT file, the line it concerns. Returned as
// values; nothing is thrown out of this module.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace tarvik::dat {

struct Problem {
    std::string text;
    std::uint64_t line = 0;  // 0: the problem concerns no particular line
};

// A value or a Problem.
template <typename T>
using Expected = core::Result<T, Problem>;

// For operations that give nothing back but may fail.
struct Done {};

}  // namespace tarvik::dat
