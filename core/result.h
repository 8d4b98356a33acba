// Result codes shared by every core operation. The core never throws across
// its interface and never produces user-facing text: front ends map each code
// to their own words.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarvik::core {

enum class Error {
    None = 0,
    OpenFailed,           // the file could not be opened (missing, no permission, a directory)
    NotRegularFile,       // a pipe, device or socket where a file was expected
    ReadFailed,           // reading the file failed part-way
    WriteFailed,          // writing, flushing or extending the file failed; it is as it was
    ReplaceFailed,        // the temporary copy could not be renamed over the original
    RestoreFailed,        // a write failed and the file could not be put back as it was
    TooLarge,             // longer than the core holds in memory (kMaxHeldLength)
    OutOfMemory,          // the memory for the file's content could not be had
    FileExists,           // a file that must be new exists already
    NotAnImage,           // length or logo test failed: not a Game Boy cartridge image
    FileTooShort,         // below the minimum length an operation needs (rename: 32,768 bytes)
    FileTooLarge,         // at or above an operation's size limit (copier header: 1,703,936 bytes)
    NameTooLong,          // the internal name exceeds 16 (15 on colour cartridges) characters
    NameUnencodable,      // the name holds a character that Windows-1252 cannot store
    CopierHeaderPresent,  // adding refused: the file already carries a copier header
    CopierHeaderAbsent,   // removing refused: the file carries no copier header
    PatchBadMagic,        // the patch does not start with "PATCH"
    PatchTruncated,       // the patch ends inside a record or before its "EOF" marker
    // Patches of any format (IPS, BPS, UPS) and making them.
    PatchUnknownFormat,        // the patch starts with none of "PATCH", "BPS1", "UPS1"
    PatchNumberOverflow,       // a variable-length number does not fit in 64 bits
    PatchSizeTooLarge,         // a declared size (or the image) is above the patch size limit
    PatchReadsOutsideSource,   // a BPS action reads outside the source
    PatchReadsOutsideTarget,   // a BPS target copy reads bytes not written yet
    PatchWritesPastEnd,        // an action or XOR block writes past the declared end
    PatchEndsEarly,            // the BPS actions stop before the declared target size
    PatchTruncationTooLong,    // the IPS length after "EOF" is longer than the patched image
    PatchWrongSourceSize,      // the image does not have the size the patch was made for
    PatchWrongSourceChecksum,  // the image's CRC32 is not the one the patch was made for
    PatchWrongTargetChecksum,  // the result's CRC32 is not the one the patch promises
    PatchWrongPatchChecksum,   // the patch's own CRC32 does not match its bytes (damaged)
    PatchTooLargeForIps,       // making an IPS patch: the modified image is over 16 MiB
};

// A value or an error; a tiny stand-in for std::expected (C++23). The error
// is one of the codes above unless a module gives its own type (the DAT
// module's problems carry text and a line).
template <typename T, typename E = Error>
class Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {   // NOLINT
        if constexpr (std::is_same_v<E, Error>) {
            assert(std::get<1>(state_) != Error::None);
        }
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The error; a default one (Error::None) when there is a value. A code
    // is given by value, anything larger by reference (moved out of a
    // temporary result, so that keeping it never dangles).
    using ErrorView = std::conditional_t<std::is_trivially_copyable_v<E>, E, const E&>;
    ErrorView error() const& { return ok() ? kNoError : std::get<1>(state_); }
    E error() && { return ok() ? E{} : std::get<1>(std::move(state_)); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

  private:
    static inline const E kNoError{};
    std::variant<T, E> state_;
};

// For operations that return nothing but a code.
using Status = Error;

}  // namespace tarvik::core
