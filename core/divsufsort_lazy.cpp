// libdivsufsort, loaded when the first BPS patch is made: the other commands
// and the windows never pay for it at start-up. Only the function the match
// finder calls is here; the declarations come from the library's own header,
// so that the two cannot drift apart.
#include <divsufsort.h>

#include "core/lazy_library.h"

#ifndef TARVIK_DIVSUFSORT_SONAME
#error "TARVIK_DIVSUFSORT_SONAME names the library file to load"
#endif

namespace {

constinit tarvik::core::LazyLibrary gDivsufsort(TARVIK_DIVSUFSORT_SONAME, "Making a BPS patch");

}  // namespace

saint_t divsufsort(const sauchar_t* T, saidx_t* SA, saidx_t n) {
    static auto* const real = gDivsufsort.Get<decltype(divsufsort)>("divsufsort");
    return real(T, SA, n);
}
