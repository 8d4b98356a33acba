/*
 * Checks LicenseeName over its whole input range: named codes from 1 to 255, placeholder names
 * that carry their code in decimal, and the empty name for 0, for negatives and for anything from
 * 256 up.
 */
#include "core/licensee.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik::core {
namespace {

TEST(LicenseeName, LooksUpCodesOneTo255) {
    // Codes are written here in hex or decimal, but names give them in decimal: 0x33 comes back
    // with [51].
    const struct {
        std::int32_t code;
        std::string_view name;
    } cases[] = {
        {1, "Nintendo"},
        {0x33, "<INVALID>[51]"},
        {0xFF, "Hudson Soft"},
        {27, "Unknown[27]"},
        {0x39, "Nintendo"},
        {0x73, "Parker Brothers."},
        {0xE4, "T&ESoft"},
        {0x78, "T*HQ Software"},
        {0x9F, "Nova Co.,Ltd"},
        {0, ""},
        {-1, ""},
        {-256, ""},
        {256, ""},
        {676, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LicenseeName(c.code), c.name) << c.code;
    }
}

TEST(LicenseeName, PlaceholdersNameTheirCode) {
    const int placeholders[] = {
        27,  29,  54,  55,  58,  63,  66,  67,  68,  72,  74,  78,  88,  89,  94,  100, 102, 104,
        106, 108, 109, 118, 119, 123, 125, 126, 133, 137, 138, 141, 148, 152, 157, 158, 162, 168,
        171, 174, 181, 184, 190, 193, 199, 213, 220, 230, 237, 239, 245, 246, 247, 250, 252, 253};
    int seen = 0;
    for (int code = 1; code < 256; ++code) {
        const std::string name(LicenseeName(code));
        EXPECT_FALSE(name.empty()) << code;
        // A starts-with test, so "<INVALID>[51]" is not counted as a placeholder.
        if (name.rfind("Unknown", 0) == 0) {
            EXPECT_EQ(name, "Unknown[" + std::to_string(code) + "]");
            ++seen;
        }
    }
    for (int code : placeholders) {
        EXPECT_EQ(LicenseeName(code), "Unknown[" + std::to_string(code) + "]");
    }
    // Every placeholder seen is also in the list of 54, so equal counts prove the listed codes are
    // the only placeholders from 1 to 255.
    EXPECT_EQ(seen, static_cast<int>(std::size(placeholders)));
}

}  // namespace
}  // namespace tarvik::core
