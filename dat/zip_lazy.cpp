// libzip, loaded when the first zip archive is opened: the commands that
// never read one, which are most starts of tarvik-cli, do not pay for loading
// it and the libraries it brings. The declarations come from the library's
// own header, so that the forwarders cannot drift from it; a function the
// module starts to call needs its line in the list and a forwarder. The
// tests build their archives through the same loader (the last five), so
// that no program of the project links libzip itself: in one that did, these
// forwarders would stand in for libzip's calls to its own functions.
#include <zip.h>

#include "core/lazy_library.h"

#ifndef TARVIK_LIBZIP_SONAME
#error "TARVIK_LIBZIP_SONAME names the library file to load"
#endif

namespace {

#define TARVIK_ZIP_FUNCTIONS(X) \
    X(zip_open)                 \
    X(zip_discard)              \
    X(zip_get_num_entries)      \
    X(zip_stat_init)            \
    X(zip_stat_index)           \
    X(zip_strerror)             \
    X(zip_fopen_index)          \
    X(zip_fread)                \
    X(zip_fclose)               \
    X(zip_file_strerror)        \
    X(zip_error_init_with_code) \
    X(zip_error_strerror)       \
    X(zip_error_fini)           \
    X(zip_source_buffer)        \
    X(zip_source_free)          \
    X(zip_file_add)             \
    X(zip_set_file_compression) \
    X(zip_close)

struct Functions {
#define TARVIK_ZIP_MEMBER(name) decltype(&::name) name;
    TARVIK_ZIP_FUNCTIONS(TARVIK_ZIP_MEMBER)
#undef TARVIK_ZIP_MEMBER
};

constinit tarvik::core::LazyLibrary gZip(TARVIK_LIBZIP_SONAME, "Reading zip archives");

// All at once on first use, so that a library lacking one fails there, with
// its message, and never in a later call such as a close in a destructor.
const Functions& Zip() {
    static const Functions functions = [] {
        Functions f{};
#define TARVIK_ZIP_LOOKUP(name) f.name = gZip.Get<decltype(::name)>(#name);
        TARVIK_ZIP_FUNCTIONS(TARVIK_ZIP_LOOKUP)
#undef TARVIK_ZIP_LOOKUP
        return f;
    }();
    return functions;
}

}  // namespace

zip_t* zip_open(const char* path, int flags, int* error) {
    return Zip().zip_open(path, flags, error);
}
void zip_discard(zip_t* archive) {
    Zip().zip_discard(archive);
}
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    return Zip().zip_get_num_entries(archive, flags);
}
void zip_stat_init(zip_stat_t* stat) {
    Zip().zip_stat_init(stat);
}
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat) {
    return Zip().zip_stat_index(archive, index, flags, stat);
}
const char* zip_strerror(zip_t* archive) {
    return Zip().zip_strerror(archive);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return Zip().zip_fopen_index(archive, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t size) {
    return Zip().zip_fread(file, into, size);
}
int zip_fclose(zip_file_t* file) {
    return Zip().zip_fclose(file);
}
const char* zip_file_strerror(zip_file_t* file) {
    return Zip().zip_file_strerror(file);
}
void zip_error_init_with_code(zip_error_t* error, int code) {
    Zip().zip_error_init_with_code(error, code);
}
const char* zip_error_strerror(zip_error_t* error) {
    return Zip().zip_error_strerror(error);
}
void zip_error_fini(zip_error_t* error) {
    Zip().zip_error_fini(error);
}

zip_source_t* zip_source_buffer(zip_t* archive, const void* data, zip_uint64_t size,
                                int freeWhenDone) {
    return Zip().zip_source_buffer(archive, data, size, freeWhenDone);
}
void zip_source_free(zip_source_t* source) {
    Zip().zip_source_free(source);
}
zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source,
                         zip_flags_t flags) {
    return Zip().zip_file_add(archive, name, source, flags);
}
int zip_set_file_compression(zip_t* archive, zip_uint64_t index, zip_int32_t method,
                             zip_uint32_t level) {
    return Zip().zip_set_file_compression(archive, index, method, level);
}
int zip_close(zip_t* archive) {
    return Zip().zip_close(archive);
}
