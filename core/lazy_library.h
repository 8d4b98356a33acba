// A shared library opened on its first use instead of at start-up, for the
// libraries only a few commands need: every start of a program that links
// them would otherwise pay for loading and relocating them.
#pragma once

#include <mutex>

namespace tarvik::core {

class LazyLibrary {
  public:
    // `soname` is the file name the dynamic loader looks for; `purpose` says
    // in the error what needs the library ("reading zip archives").
    constexpr LazyLibrary(const char* soname, const char* purpose) noexcept
        : soname_(soname), purpose_(purpose) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name`, opening the library on the first call. Throws
    // std::runtime_error naming the library, what needs it and the loader's
    // reason when the library cannot be opened or lacks the name; a later
    // call tries again.
    void* Symbol(const char* name);

    // The function `name`, with the type of the declaration it stands in for.
    template <typename Function>
    Function* Get(const char* name) {
        return reinterpret_cast<Function*>(Symbol(name));
    }

  private:
    const char* soname_;
    const char* purpose_;
    std::mutex mutex_;
    void* handle_ = nullptr;  // never closed: the functions may be in use until exit
};

}  // namespace tarvik::core
