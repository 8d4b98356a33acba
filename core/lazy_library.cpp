/*
 * Opens the library on the first Symbol call, under the mutex so that concurrent first uses open
 * it only once, and then resolves names with dlsym. Each loader failure becomes a
 * std::runtime_error naming what needs the library and giving the loader's own reason.
 */
#include "core/lazy_library.h"

#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace tarvik::core {

namespace {

std::string LoaderReason() {
    const char* reason = dlerror();
    return reason != nullptr ? reason : "no reason given";
}

}  // namespace

void* LazyLibrary::Symbol(const char* name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (handle_ == nullptr) {
        // Local: the library's names must not take the place of the
        // program's own or of another library's.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            throw std::runtime_error(std::string(purpose_) + " needs the library " + soname_ +
                                     ", which could not be loaded (" + LoaderReason() + ")");
        }
    }
    // Clears any earlier loader error, so that LoaderReason reports this lookup's failure and not
    // a stale one.
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string(purpose_) + " needs " + name + " from the library " +
                                 soname_ + ", which lacks it (" + LoaderReason() + ")");
    }
    return symbol;
}

}  // namespace tarvik::core
