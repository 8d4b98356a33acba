/*
 * Tests a single-byte CP1252 codec in both directions. Cp1252ToUtf8 and Cp1252ToCodePoint turn
 * each byte into a code point. Utf8ToCp1252 decodes UTF-8 strictly and applies an Unmappable
 * policy (Fail, Question or NumericRef) both to characters outside the set and to malformed
 * sequences. Utf8ToCp1252Lossy must give the same result as the Question policy.
 */
#include "core/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik::core {
namespace {

// All 256 byte values must come back unchanged after a trip through UTF-8, including the ones the
// table has no character for. Fail must accept every one of them, and the byte value is streamed
// into each failure message.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::string back;
        ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(one), Unmappable::Fail, back)) << b;
        EXPECT_EQ(back, one) << b;
    }
}

// In 0x80 to 0x9F, mapped bytes take their table code point. 0x81, 0x8D, 0x8F, 0x90 and 0x9D pass
// through as the C1 code point of the same value, which takes two UTF-8 bytes. 0x7F, 0x41, 0xBC
// and 0xFF check that the ranges on either side are identity.
TEST(Cp1252, HighControlRangeUsesTheFullTable) {
    const struct {
        unsigned char byte;
        char32_t cp;
        const char* utf8;
    } cases[] = {
        {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x81, 0x0081, "\xC2\x81"},
        {0x8A, 0x0160, "\xC5\xA0"},     {0x8D, 0x008D, "\xC2\x8D"},
        {0x8F, 0x008F, "\xC2\x8F"},     {0x90, 0x0090, "\xC2\x90"},
        {0x92, 0x2019, "\xE2\x80\x99"}, {0x99, 0x2122, "\xE2\x84\xA2"},
        {0x9D, 0x009D, "\xC2\x9D"},     {0x9F, 0x0178, "\xC5\xB8"},
        {0x7F, 0x007F, "\x7F"},         {0xBC, 0x00BC, "\xC2\xBC"},
        {0xFF, 0x00FF, "\xC3\xBF"},     {0x41, 0x0041, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToCodePoint(c.byte), c.cp) << int{c.byte};
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
    }
}

TEST(Cp1252, StrictUtf8DecodingAndPolicies) {
    const struct {
        const char* what;
        std::string utf8;
        bool mappable;
        std::string question;
        std::string numeric;
    } cases[] = {
        {"ascii", "Tetris", true, "Tetris", "Tetris"},
        {"latin-1", "Caf\xC3\xA9", true, "Caf\xE9", "Caf\xE9"},
        {"euro",
         "\xE2\x82\xAC"
         "5",
         true,
         "\x80"
         "5",
         "\x80"
         "5"},
        {"outside the set",
         "A\xE3\x81\x82"
         "B",
         false, "A?B", "A&#12354;B"},
        {"C1 control without a byte", "\xC2\x80", false, "?", "&#128;"},
        {"emoji", "\xF0\x9F\x98\x80", false, "?", "&#128512;"},
        {"overlong slash", "\xC0\xAF", false, "??", "&#65533;&#65533;"},
        {"overlong three-byte", "\xE0\x80\xAF", false, "???", "&#65533;&#65533;&#65533;"},
        {"surrogate", "\xED\xA0\x80", false, "???", "&#65533;&#65533;&#65533;"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, "????", "&#65533;&#65533;&#65533;&#65533;"},
        {"truncated at end", "A\xE2\x82", false, "A?", "A&#65533;"},
        {"truncated before ascii",
         "\xE2\x82"
         "A",
         false, "?A", "&#65533;A"},
        {"lone continuation", "\x80", false, "?", "&#65533;"},
    };
    for (const auto& c : cases) {
        // out is shared by all three calls, so the expected strings hold only if each call leaves
        // out with nothing but its own result.
        std::string out;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, Unmappable::Fail, out), c.mappable) << c.what;
        EXPECT_TRUE(Utf8ToCp1252(c.utf8, Unmappable::Question, out)) << c.what;
        EXPECT_EQ(out, c.question) << c.what;
        EXPECT_TRUE(Utf8ToCp1252(c.utf8, Unmappable::NumericRef, out)) << c.what;
        EXPECT_EQ(out, c.numeric) << c.what;
        EXPECT_EQ(Utf8ToCp1252Lossy(c.utf8), c.question) << c.what;
    }
}

}  // namespace
}  // namespace tarvik::core
