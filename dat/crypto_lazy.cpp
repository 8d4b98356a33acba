// libcrypto, loaded when the first MD5, SHA-1 or SHA-256 digest is started:
// linked in or loaded at start-up, its tables cost every start of
// tarvik-cli, and only hash and the dat commands use it. The declarations
// come from the library's own header, so that the forwarders cannot drift
// from it; a function the module starts to call needs its line in the list
// and a forwarder.
#include <openssl/evp.h>

#include "core/lazy_library.h"

#ifndef TARVIK_LIBCRYPTO_SONAME
#error "TARVIK_LIBCRYPTO_SONAME names the library file to load"
#endif

namespace {

#define TARVIK_CRYPTO_FUNCTIONS(X) \
    X(EVP_MD_fetch)                \
    X(EVP_MD_CTX_new)              \
    X(EVP_MD_CTX_free)             \
    X(EVP_DigestInit_ex2)          \
    X(EVP_DigestUpdate)            \
    X(EVP_DigestFinal_ex)

struct Functions {
#define TARVIK_CRYPTO_MEMBER(name) decltype(&::name) name;
    TARVIK_CRYPTO_FUNCTIONS(TARVIK_CRYPTO_MEMBER)
#undef TARVIK_CRYPTO_MEMBER
};

constinit tarvik::core::LazyLibrary gCrypto(TARVIK_LIBCRYPTO_SONAME,
                                            "MD5, SHA-1 and SHA-256 digests");

// All at once on first use, so that a library lacking one fails there, with
// its message, and never in a later call such as a free in a destructor.
const Functions& Crypto() {
    static const Functions functions = [] {
        Functions f{};
#define TARVIK_CRYPTO_LOOKUP(name) f.name = gCrypto.Get<decltype(::name)>(#name);
        TARVIK_CRYPTO_FUNCTIONS(TARVIK_CRYPTO_LOOKUP)
#undef TARVIK_CRYPTO_LOOKUP
        return f;
    }();
    return functions;
}

}  // namespace

EVP_MD* EVP_MD_fetch(OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties) {
    return Crypto().EVP_MD_fetch(ctx, algorithm, properties);
}
EVP_MD_CTX* EVP_MD_CTX_new() {
    return Crypto().EVP_MD_CTX_new();
}
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    // Freeing nothing needs no library: a digest never started must not load it.
    if (ctx != nullptr) {
        Crypto().EVP_MD_CTX_free(ctx);
    }
}
int EVP_DigestInit_ex2(EVP_MD_CTX* ctx, const EVP_MD* type, const OSSL_PARAM params[]) {
    return Crypto().EVP_DigestInit_ex2(ctx, type, params);
}
int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* data, size_t count) {
    return Crypto().EVP_DigestUpdate(ctx, data, count);
}
int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* size) {
    return Crypto().EVP_DigestFinal_ex(ctx, md, size);
}
