/*
 * Checks LazyLibrary against the system C library and against a library name that cannot exist. It
 * covers lookups through Symbol and the typed Get, the same pointer coming back from a second
 * lookup, and the wording of both errors, each starting with the purpose given to the constructor.
 * Thrown turns each failing call into its message so that whole messages can be compared.
 */
#include "core/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace tarvik::core {
namespace {

// The message of what `call` throws, or "" when it throws nothing.
template <typename Call>
std::string Thrown(Call call) {
    // Only std::runtime_error and types derived from it are caught, so any other exception leaves
    // the test; an empty string means the call returned normally.
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(LazyLibrary, FindsAFunctionOfALibraryOnFirstUse) {
    LazyLibrary libc("libc.so.6", "Counting");
    auto* length = libc.Get<decltype(std::strlen)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(libc.Get<decltype(std::strlen)>("strlen"), length);
}

TEST(LazyLibrary, AMissingLibraryIsAnErrorThatNamesItAndWhatNeedsIt) {
    LazyLibrary missing("libtarvik-absent.so.9", "Reading zip archives");
    const std::string first = Thrown([&] { missing.Symbol("zip_open"); });
    // rfind with position 0 can match only at the very start, so this is a starts-with test on the
    // message.
    EXPECT_EQ(first.rfind("Reading zip archives needs the library libtarvik-absent.so.9, which "
                          "could not be loaded (",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("libtarvik-absent.so.9: cannot open shared object file"),
              std::string::npos)
        << first;
    // Tried again, and failing again the same way, on the next use.
    EXPECT_EQ(Thrown([&] { missing.Symbol("zip_open"); }), first);
}

TEST(LazyLibrary, AFunctionTheLibraryLacksIsAnErrorThatNamesIt) {
    LazyLibrary libc("libc.so.6", "Making a BPS patch");
    const std::string message = Thrown([&] { libc.Symbol("tarvik_absent_function"); });
    EXPECT_EQ(message.rfind("Making a BPS patch needs tarvik_absent_function from the library "
                            "libc.so.6, which lacks it (",
                            0),
              0u)
        << message;
    // The library itself stays usable.
    EXPECT_NE(libc.Symbol("strlen"), nullptr);
}

}  // namespace
}  // namespace tarvik::core
