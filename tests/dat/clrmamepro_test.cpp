// The clrmamepro text format: what is read from it, that it keeps and skips
// exactly what the same DAT in XML keeps and skips, the malformed files it
// refuses (with their line) without ever holding a huge line whole, the
// format told by content, headers read alone, and its games written back as
// XML.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dat/datafile.h"
#include "dat/digest.h"
#include "dat_text.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using sample::AsClrMamePro;
using sample::AsXml;
using sample::Fields;
using sample::TestGame;
using tarvik::test::TempDir;

// These are well-formed lowercase hexadecimal values, 40 and 32 digits long, used wherever a valid
// SHA-1 or MD5 is needed.
constexpr const char* kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
constexpr const char* kMd5 = "900150983cd24fb0d6963f7d28e17f72";

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Game names in the order the DAT kept them, so a comparison also catches reordering.
std::vector<std::string> GameNames(const Datafile& dat) {
    std::vector<std::string> names;
    for (const auto& game : dat.games) {
        names.push_back(game.name);
    }
    return names;
}

// Everything the matching uses, rom by rom.
void ExpectSameGames(const Datafile& a, const Datafile& b) {
    // MD5 and SHA-256 are not compared, only the fields listed here.
    EXPECT_EQ(GameNames(a), GameNames(b));
    ASSERT_EQ(a.roms.size(), b.roms.size());
    for (std::size_t i = 0; i < a.roms.size(); ++i) {
        SCOPED_TRACE(a.roms[i].name);
        EXPECT_EQ(a.roms[i].name, b.roms[i].name);
        EXPECT_EQ(a.roms[i].size, b.roms[i].size);
        EXPECT_EQ(a.roms[i].hasCrc32, b.roms[i].hasCrc32);
        EXPECT_EQ(a.roms[i].crc32, b.roms[i].crc32);
        EXPECT_EQ(a.roms[i].hasSha1, b.roms[i].hasSha1);
        EXPECT_EQ(a.roms[i].sha1, b.roms[i].sha1);
        EXPECT_EQ(a.roms[i].status, b.roms[i].status);
        EXPECT_EQ(a.roms[i].game, b.roms[i].game);
    }
}

// This DAT exercises the leniency of the reader. Keywords match in any case ("GAME", "NAME",
// "CRC"). A crc such as "1f" is read as hexadecimal, and an upper-case SHA-1 is accepted. Unknown
// blocks ("emulator") and entries ("sample", "disk", "forcemerging", "serial") are ignored without
// a warning. "machine" and "resource" blocks count as games. Nodump roms are dropped, and a game
// left with only nodump roms is dropped too, also without a warning.
TEST(ClrMamePro, ReadsTheHeaderGamesAndRoms) {
    const std::string text =
        "clrmamepro (\n"
        "\tname \"Nintendo - Game Boy\"\n"
        "\tdescription \"Nintendo - Game Boy (Parent-Clone)\"\n"
        "\tversion 20240101-000000\n"
        "\tauthor \"A, B & C\"\n"
        "\thomepage Homepage\n"
        "\turl \"https://example.org/\"\n"
        "\tcomment \"(a comment)\"\n"
        "\theader \"No-Intro_GB.xml\"\n"
        "\tforcemerging full\n"
        ")\n"
        "\n"
        "emulator ( name \"unknown block\" rom ( name ignored.gb size 1 crc 1 ) )\n"
        "game (\n"
        "\tname \"Tetris (World) (Rev 1)\"\n"
        "\tdescription \"Tetris (World) (Rev 1)\"\n"
        "\tserial \"DMG-TRA\"\n"
        "\trom ( name \"Tetris (World) (Rev 1).gb\" size 32768 crc 46DF91AD md5 " +
        std::string(kMd5) + " sha1 " + "A9993E364706816ABA3E25717850C26C9CD0D89D" + " sha256 " +
        std::string(64, 'F') +
        " flags verified serial \"DMG-TRA\" )\n"
        ")\n"
        "GAME ( NAME Two ROM ( Name two-a.gb SIZE 1 CRC 1f ) rom ( name two-b.gb size 2 crc 2 "
        "status baddump ) rom ( name two-c.gb size 3 status nodump ) disk ( name hdd sha1 " +
        std::string(kSha1) +
        " ) )\n"
        "machine ( name Three rom ( name three.gb size 3 crc 3 flags BadDump ) )\n"
        "resource ( name Four sample ( name s ) rom ( name four.gb size 4 crc 4 ) )\n"
        "game ( name Lost rom ( name lost.gb size 5 crc 5 flags nodump ) )\n";
    auto dat = ParseDatText(text, "gb.dat");
    ASSERT_TRUE(dat.ok()) << dat.error().text << " line " << dat.error().line;
    EXPECT_EQ(dat->format, DatFormat::ClrMamePro);
    // The message operand is evaluated only on failure, when a first warning exists.
    EXPECT_TRUE(dat->warnings.empty()) << dat->warnings[0].text;
    const DatHeader& h = dat->header;
    EXPECT_EQ(h.name, "Nintendo - Game Boy");
    EXPECT_EQ(h.description, "Nintendo - Game Boy (Parent-Clone)");
    EXPECT_EQ(h.version, "20240101-000000");
    EXPECT_EQ(h.author, "A, B & C");
    EXPECT_EQ(h.homepage, "Homepage");
    EXPECT_EQ(h.url, "https://example.org/");
    EXPECT_EQ(h.comment, "(a comment)");
    EXPECT_EQ(h.skipper, "No-Intro_GB.xml");
    EXPECT_EQ(DatName(*dat), "Nintendo - Game Boy");

    EXPECT_EQ(GameNames(*dat),
              (std::vector<std::string>{"Tetris (World) (Rev 1)", "Two", "Three", "Four"}));
    EXPECT_EQ(dat->games[1].romCount, 2u);  // the nodump entry is not kept
    EXPECT_EQ(dat->games[3].ordinal, 3u);   // the unknown block is no game; the nodump game is
    // The five roms are Tetris, two-a, two-b, three and four: two-c and lost are nodump, and the
    // disk is no rom.
    ASSERT_EQ(dat->roms.size(), 5u);
    const Rom& tetris = dat->roms[0];
    EXPECT_EQ(tetris.name, "Tetris (World) (Rev 1).gb");
    EXPECT_EQ(tetris.size, 32768u);
    EXPECT_EQ(tetris.crc32, 0x46DF91ADu);
    // The upper-case SHA-1 in the text compares equal to the lower-case constant, so HexText
    // evidently prints lower case.
    EXPECT_EQ(HexText(tetris.sha1), kSha1);
    EXPECT_EQ(tetris.status, RomStatus::Good);
    EXPECT_EQ(dat->roms[1].crc32, 0x1Fu);
    EXPECT_EQ(dat->roms[2].status, RomStatus::BadDump);
    // Roms[3] is three.gb. It carries no status entry, so its BadDump comes from "flags BadDump".
    EXPECT_EQ(dat->roms[3].status, RomStatus::BadDump);  // by its flags
    EXPECT_EQ(dat->roms[4].name, "four.gb");
}

// A DAT's game of one rom with these fields, and the warning that skipping it
// gives (empty: it is kept).
struct EntryCase {
    TestGame game;
    std::string warning;
};

TEST(ClrMamePro, KeepsAndSkipsWhatTheXmlDoesWithTheSameWarnings) {
    const std::string notPlain =
        " skipped: the name is not a plain file name (a path separator or \"..\")";
    // Wraps a single rom's fields into a game of one rom.
    auto one = [](std::string game, Fields rom) { return TestGame{std::move(game), {rom}}; };
    const EntryCase cases[] = {
        {one("Good", {{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}}), ""},
        {one("Sha1", {{"name", "a.gb"}, {"size", "1"}, {"sha1", kSha1}}), ""},
        {one("NoSize", {{"name", "a.gb"}, {"crc", "00000001"}}),
         "rom \"a.gb\" of game \"NoSize\" skipped: no size"},
        {one("BadSize", {{"name", "a.gb"}, {"size", "12k"}, {"crc", "1"}}),
         "rom \"a.gb\" of game \"BadSize\" skipped: size \"12k\" is not a whole number"},
        {one("HugeSize", {{"name", "a.gb"}, {"size", "18446744073709551616"}, {"crc", "1"}}),
         "rom \"a.gb\" of game \"HugeSize\" skipped: size \"18446744073709551616\" is too large "
         "(over 64 bits)"},
        {one("MaxSize", {{"name", "a.gb"}, {"size", "18446744073709551615"}, {"crc", "1"}}), ""},
        {one("NoHash", {{"name", "a.gb"}, {"size", "1"}}),
         "rom \"a.gb\" of game \"NoHash\" skipped: no hash"},
        {one("Md5Only", {{"name", "a.gb"}, {"size", "1"}, {"md5", kMd5}}),
         "rom \"a.gb\" of game \"Md5Only\" skipped: no SHA-1 or CRC32 to match by"},
        {one("BadCrc", {{"name", "a.gb"}, {"size", "1"}, {"crc", "xyz"}}),
         "rom \"a.gb\" of game \"BadCrc\" skipped: CRC32 \"xyz\" is not 8 hexadecimal digits"},
        {one("LongSha1", {{"name", "a.gb"}, {"size", "1"}, {"sha1", std::string(kSha1) + "0"}}),
         "rom \"a.gb\" of game \"LongSha1\" skipped: SHA-1 \"" + std::string(kSha1) +
             "0\" is not 40 hexadecimal digits"},
        {one("ShortMd5", {{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}, {"md5", "12"}}),
         "rom \"a.gb\" of game \"ShortMd5\" skipped: MD5 \"12\" is not 32 hexadecimal digits"},
        {one("BadSha256", {{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}, {"sha256", "ab"}}),
         "rom \"a.gb\" of game \"BadSha256\" skipped: SHA-256 \"ab\" is not 64 hexadecimal "
         "digits"},
        {one("NoName", {{"size", "1"}, {"crc", "1"}}), "rom of game \"NoName\" skipped: no name"},
        {one("Up", {{"name", "../up.gb"}, {"size", "1"}, {"crc", "1"}}),
         "rom \"../up.gb\" of game \"Up\"" + notPlain},
        {one("Back", {{"name", "sub\\a.gb"}, {"size", "1"}, {"crc", "1"}}),
         "rom \"sub\\a.gb\" of game \"Back\"" + notPlain},
        {one("", {{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}}), "a game without a name skipped"},
        {TestGame{"Empty", {}}, "game \"Empty\" skipped: it lists no rom"},
        {one("Lost", {{"name", "a.gb"}, {"status", "nodump"}}), ""},
        {one("Bad", {{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}, {"status", "baddump"}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game.name);
        const std::vector<TestGame> games = {
            c.game, one("Other", {{"name", "o.gb"}, {"size", "2"}, {"crc", "2"}})};
        auto xml = ParseDatText(AsXml("Test", games), "test.xml");
        auto cmp = ParseDatText(AsClrMamePro("Test", games), "test.dat");
        ASSERT_TRUE(xml.ok()) << xml.error().text;
        ASSERT_TRUE(cmp.ok()) << cmp.error().text;
        EXPECT_EQ(cmp->format, DatFormat::ClrMamePro);
        ExpectSameGames(*xml, *cmp);
        // Both parsers must produce the same number of warnings, zero or one, and not only the
        // same text.
        ASSERT_EQ(cmp->warnings.size(), c.warning.empty() ? 0u : 1u);
        ASSERT_EQ(xml->warnings.size(), cmp->warnings.size());
        if (!c.warning.empty()) {
            EXPECT_EQ(cmp->warnings[0].text, c.warning);
            EXPECT_EQ(cmp->warnings[0].line, 4u);
            EXPECT_EQ(xml->warnings[0].text, c.warning);
            EXPECT_EQ(xml->warnings[0].line, 4u);
        }
    }
}

TEST(ClrMamePro, MalformedFilesAreRefusedWithTheirLine) {
    const std::string game = "game ( name g rom ( name g.gb size 1 crc 1 ) )\n";
    struct Case {
        std::string name;
        std::string text;
        std::string problem;
        std::uint64_t line;
    };
    const Case cases[] = {
        {"string never closed",
         game + "game ( name \"Open rom ( name x.gb size 1 crc 1 ) )\n" + game,
         "a quoted string is not closed on its line", 2},
        {"string at the end", game + "game ( name \"Open",
         "a quoted string is not closed on its line", 2},
        {"block never closed", game + "\ngame ( name x\n rom ( name x.gb size 1 crc 1 )\n",
         "\"game (\" is never closed", 3},
        {"rom never closed", game + "game ( name x rom ( name x.gb", "\"rom (\" is never closed",
         2},
        {"stray close", game + "\n)\n", "\")\" without its \"(\"", 3},
        {"open without a name", game + "game ( name x ( ) )", "\"(\" without a name before it", 2},
        {"block in a rom", game + "game ( name x rom ( name x.gb size 1 hash ( crc 1 ) ) )",
         "a block inside \"rom\" (blocks nest one level deep)", 2},
        {"game in a game", game + "game ( name x\n game ( name y ) )",
         "a \"game\" block inside \"game\"", 3},
        {"header in a game", game + "game ( name x clrmamepro ( name y ) )",
         "a \"clrmamepro\" block inside \"game\"", 2},
        {"key without a value", game + "game ( name x rom ( name x.gb size ) )",
         "\"size\" has no value", 2},
        {"value outside a block", game + "name \"x\"\n", "\"name\" outside any block", 2},
        {"string for a key", game + "game ( \"name\" x )",
         "a quoted string where a key was expected", 2},
        {"nothing usable", "clrmamepro ( name x )\n", "holds no usable game", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dat = ParseDatText(c.text, "test.dat");
        ASSERT_FALSE(dat.ok());
        EXPECT_EQ(dat.error().text, c.problem);
        EXPECT_EQ(dat.error().line, c.line);
    }
}

TEST(ClrMamePro, CrlfTabsAndAByteOrderMarkReadAsPlainLines) {
    const std::vector<TestGame> games = {
        {"A", {{{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}}}},
        {"B", {{{"name", "b.gb"}, {"crc", "2"}}}},  // skipped, with its line
    };
    const std::string plain = AsClrMamePro("Test", games);
    // A UTF-8 byte order mark, then the same text with every newline turned into CR LF and every
    // space into a tab.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : plain) {
        windows += c == '\n' ? "\r\n" : c == ' ' ? "\t" : std::string(1, c);
    }
    auto a = ParseDatText(plain, "plain.dat");
    auto b = ParseDatText(windows, "windows.dat");
    ASSERT_TRUE(a.ok()) << a.error().text;
    ASSERT_TRUE(b.ok()) << b.error().text;
    EXPECT_EQ(b->header.name, "Test");
    ExpectSameGames(*a, *b);
    ASSERT_EQ(b->warnings.size(), 1u);
    EXPECT_EQ(b->warnings[0].line, 5u);
    EXPECT_EQ(b->warnings[0].text, a->warnings[0].text);
}

// A line of any length, made up as it is read: `head`, then `fill` bytes
// without end (well past 2 GiB).
class EndlessLine : public ByteSource {
  public:
    EndlessLine(std::string head, char fill) : head_(std::move(head)), fill_(fill) {}
    Expected<std::size_t> Read(std::span<std::uint8_t> into) override {
        std::size_t n = 0;
        // The head may span several reads, because given_ also indexes into it.
        for (; n < into.size() && given_ < head_.size(); ++n) {
            into[n] = static_cast<std::uint8_t>(head_[given_++]);
        }
        // Fill stops at kLength, after which Read returns 0 as the end of data.
        for (; n < into.size() && given_ < kLength; ++n, ++given_) {
            into[n] = static_cast<std::uint8_t>(fill_);
        }
        return n;
    }
    std::uint64_t length() const override { return kLength; }
    std::uint64_t given() const { return given_; }

    static constexpr std::uint64_t kLength = 3ull << 30;

  private:
    std::string head_;
    char fill_;
    std::uint64_t given_ = 0;
};

// Each parser must refuse the endless token and stop soon after its limit. For clrmamepro, a
// 65,536-byte token must be caught within 1 MiB read. For XML, 4,194,304 bytes without "<" must be
// caught within 5 MiB.
TEST(LoadDat, AHugeLineIsRefusedWithoutBeingHeldWhole) {
    const std::string start = "clrmamepro ( name x )\ngame ( name ";
    const std::string xml = "<?xml version=\"1.0\"?>\n<datafile><game name=\"";
    const std::string cmpTooLong = "a word or quoted string is longer than 65536 bytes";
    const std::string xmlTooLong =
        "more than 4194304 bytes without a \"<\"; no DAT holds such a stretch";
    struct Case {
        std::string name;
        std::string head;
        char fill;
        std::string problem;
        std::uint64_t limit;  // bytes that may be read before the refusal
    };
    const Case cases[] = {
        {"a quoted string", start + "\"", 'a', cmpTooLong, 1u << 20},
        {"a word", start, 'a', cmpTooLong, 1u << 20},
        {"an XML attribute", xml, 'a', xmlTooLong, 5u << 20},
        {"XML text", "<datafile>\n\n<game>", ' ', xmlTooLong, 5u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessLine line(c.head, c.fill);
        auto dat = ParseDat(line, "huge.dat");
        ASSERT_FALSE(dat.ok());
        EXPECT_EQ(dat.error().text, c.problem);
        EXPECT_EQ(dat.error().line, c.name == "XML text" ? 3u : 2u);
        EXPECT_LT(line.given(), c.limit);
    }
}

TEST(DatFormat, IsToldByContent) {
    struct Case {
        std::string name;
        std::string text;
        std::string problem;  // empty: loads
        DatFormat format = DatFormat::LogiqxXml;
    };
    const std::string game = "game ( name g rom ( name g.gb size 1 crc 1 ) )";
    const std::string xmlGame = "<game name=\"g\"><rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game>";
    const std::string notADat(kNotADat);
    const Case cases[] = {
        {"clrmamepro", game, "", DatFormat::ClrMamePro},
        {"no space before (", "game( name g rom ( name g.gb size 1 crc 1 ) )", "",
         DatFormat::ClrMamePro},
        {"after white space and a mark", "\xEF\xBB\xBF \r\n\t\n" + game, "", DatFormat::ClrMamePro},
        {"XML", "<datafile>" + xmlGame + "</datafile>", ""},
        {"XML after a mark", "\xEF\xBB\xBF<datafile>" + xmlGame + "</datafile>", ""},
        {"empty", "", notADat},
        {"white space only", " \n\t\r\n", notADat},
        {"a word alone", "game", notADat},
        {"words", "Hello world (of text)", notADat},
        {"binary", std::string("\x00\x01\x02\x03", 4), notADat},
        {"a number first", "(game)", notADat},
        {"a long word", std::string(70000, 'g') + " (", notADat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dat = ParseDatText(c.text, "test.dat");
        if (c.problem.empty()) {
            ASSERT_TRUE(dat.ok()) << dat.error().text;
            EXPECT_EQ(dat->format, c.format);
            EXPECT_EQ(GameNames(*dat), std::vector<std::string>{"g"});
        } else {
            ASSERT_FALSE(dat.ok());
            EXPECT_EQ(dat.error().text, c.problem);
            EXPECT_EQ(dat.error().line, 0u);
        }
    }
}

// Both texts hold a complete header followed by a broken game. ParseDatHeader must succeed with no
// games, while a full parse of the same text fails.
TEST(ParseDatHeader, ReadsNoFurtherThanTheFirstGame) {
    const std::string cases[] = {
        "clrmamepro ( name \"Nintendo - Game Boy\" )\ngame ( name \"broken\n",
        "<?xml version=\"1.0\"?>\n<datafile><header><name>Nintendo - Game Boy</name>"
        "<clrmamepro header=\"x.xml\"/></header>\n<game name=\"broken\"><rom></game>",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // The source views the string's bytes in place, so text must outlive it, as it does within
        // this loop body.
        MemorySource source(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        auto header = ParseDatHeader(source, "test.dat");
        ASSERT_TRUE(header.ok()) << header.error().text;
        EXPECT_EQ(header->header.name, "Nintendo - Game Boy");
        EXPECT_TRUE(header->games.empty());
        EXPECT_FALSE(ParseDatText(text, "test.dat").ok());
    }
}

TEST(LoadDat, TheXmlHeaderIsRead) {
    auto dat = ParseDatText(
        "<datafile><header><name>Nintendo - Game Boy</name><description>GB &amp; co"
        "</description><version>1</version><author>A</author><homepage>H</homepage>"
        "<url>U</url><comment>C</comment><clrmamepro header=\"No-Intro_GB.xml\"/></header>"
        "<game name=\"g\"><rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game></datafile>",
        "gb.xml");
    ASSERT_TRUE(dat.ok()) << dat.error().text;
    const DatHeader& h = dat->header;
    EXPECT_EQ(dat->format, DatFormat::LogiqxXml);
    EXPECT_EQ(h.name, "Nintendo - Game Boy");
    // The "&amp;" entity in the header is decoded, and the clrmamepro element's header attribute
    // becomes the skipper.
    EXPECT_EQ(h.description, "GB & co");
    EXPECT_EQ(h.version + h.author + h.homepage + h.url + h.comment, "1AHUC");
    EXPECT_EQ(h.skipper, "No-Intro_GB.xml");
}

// ---- games written back as XML -----------------------------------------------------

std::vector<std::uint32_t> AllGames(const Datafile& dat) {
    // Indices 0 to n-1, selecting every game for writing.
    std::vector<std::uint32_t> games(dat.games.size());
    for (std::uint32_t i = 0; i < games.size(); ++i) {
        games[i] = i;
    }
    return games;
}

TEST(WriteGamesAsXml, ClrMameProGamesBecomeXmlWithEveryKey) {
    TempDir dir;
    // The game name "Tom & Jerry \" shows that a backslash in clrmamepro text is literal, not an
    // escape. The header's "unknown" key and the game "Skipped" are not in the expected output.
    const std::string text =
        "clrmamepro ( name \"GB & Co <1>\" description \"D\" version 2 header \"No-Intro_GB.xml\" "
        "unknown x )\n"
        "game ( name \"Skipped\" rom ( name s.gb size 1 crc 1 ) )\n"
        "game ( name \"Tom & Jerry \\\" description \"Tom & Jerry\" cloneof \"Tom\" region EU\n"
        "  rom ( name \"t j.gb\" size 2 crc 2 sha1 " +
        std::string(kSha1) + " sha256 " + std::string(64, 'a') +
        " serial \"DMG-TJ\" flags baddump )\n"
        "  rom ( name gone.gb size 3 status nodump )\n"
        "  disk ( name hdd sha1 " +
        std::string(kSha1) +
        " ) )\n"
        "machine ( name \"Bad \xFF\x01 bytes\" rom ( name b.gb size 4 crc 4 flags verified ) )\n";
    WriteText(dir / "source.dat", text);
    auto dat = LoadDat(dir / "source.dat");
    ASSERT_TRUE(dat.ok()) << dat.error().text;
    // Games are requested as 2, 1, yet the output lists Tom & Jerry before the machine, so they
    // come out in source order. The header keeps only name, description, version and skipper. The
    // nodump rom and the disk appear even though matching drops them. "flags" becomes status,
    // machine stays machine, and each invalid byte of \xFF\x01 becomes U+FFFD.
    auto written = WriteGamesAsXml(*dat, {2, 1});
    ASSERT_TRUE(written.ok()) << written.error().text;
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile>\n"
        "\t<header>\n"
        "\t\t<name>GB &amp; Co &lt;1&gt;</name>\n"
        "\t\t<description>D</description>\n"
        "\t\t<version>2</version>\n"
        "\t\t<clrmamepro header=\"No-Intro_GB.xml\"/>\n"
        "\t</header>\n"
        "\t<game name=\"Tom &amp; Jerry \\\" cloneof=\"Tom\">\n"
        "\t\t<description>Tom &amp; Jerry</description>\n"
        "\t\t<region>EU</region>\n"
        "\t\t<rom name=\"t j.gb\" size=\"2\" crc=\"2\" sha1=\"" +
        std::string(kSha1) + "\" sha256=\"" + std::string(64, 'a') +
        "\" serial=\"DMG-TJ\" status=\"baddump\"/>\n"
        "\t\t<rom name=\"gone.gb\" size=\"3\" status=\"nodump\"/>\n"
        "\t\t<disk name=\"hdd\" sha1=\"" +
        std::string(kSha1) +
        "\"/>\n"
        "\t</game>\n"
        "\t<machine name=\"Bad \xEF\xBF\xBD\xEF\xBF\xBD bytes\">\n"
        "\t\t<rom name=\"b.gb\" size=\"4\" crc=\"4\" status=\"verified\"/>\n"
        "\t</machine>\n"
        "</datafile>\n";
    EXPECT_EQ(*written, expected);

    // Every game written reads back as the loader read it from the source.
    auto all = WriteGamesAsXml(*dat, AllGames(*dat));
    ASSERT_TRUE(all.ok()) << all.error().text;
    auto back = ParseDatText(*all, "back.xml");
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(back->header.name, "GB & Co <1>");
    EXPECT_EQ(back->header.skipper, "No-Intro_GB.xml");
    // The game "Skipped" was only left unselected in the first write, so writing all games brings
    // back all three.
    ASSERT_EQ(back->games.size(), 3u);
    back->games[2].name = dat->games[2].name;  // the one name whose bytes XML cannot hold
    ExpectSameGames(*dat, *back);
}

TEST(WriteGamesAsXml, AZippedMemberOfAPackIsReadAgain) {
    TempDir dir;
    const std::string gb =
        AsClrMamePro("GB", {{"G", {{{"name", "g.gb"}, {"size", "1"}, {"crc", "1"}}}}});
    const std::string nes =
        AsXml("NES", {{"N", {{{"name", "n.nes"}, {"size", "1"}, {"crc", "2"}}}}});
    const auto zip = tarvik::test::BuildZip(
        {{"gb.dat", {gb.begin(), gb.end()}}, {"nes.dat", {nes.begin(), nes.end()}}});
    WriteText(dir / "pack.zip", std::string(zip.begin(), zip.end()));
    for (const std::string member : {"gb.dat", "nes.dat"}) {
        SCOPED_TRACE(member);
        auto stream = OpenDat(DatLocation{dir / "pack.zip", member});
        ASSERT_TRUE(stream.ok()) << stream.error().text;
        // The name of a zipped DAT is the archive path plus "/" and the member name.
        EXPECT_EQ(stream->name, (dir / "pack.zip").string() + "/" + member);
        auto dat = ParseDat(*stream->bytes, stream->name);
        ASSERT_TRUE(dat.ok());
        // The location is copied from the stream so that WriteGamesAsXml can reach the DAT again,
        // here as a member inside the zip.
        dat->location = stream->location;
        auto written = WriteGamesAsXml(*dat, {0});
        ASSERT_TRUE(written.ok()) << written.error().text;
        auto back = ParseDatText(*written, "back.xml");
        ASSERT_TRUE(back.ok());
        ExpectSameGames(*dat, *back);
    }
}

TEST(WriteGamesAsXml, ADatChangedSinceItWasLoadedIsRefused) {
    TempDir dir;
    const std::vector<TestGame> games = {
        {"A", {{{"name", "a.gb"}, {"size", "1"}, {"crc", "1"}}}},
        {"B", {{{"name", "b.gb"}, {"size", "1"}, {"crc", "2"}}}},
    };
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "XML" : "clrmamepro");
        // The same file is rewritten in either format, so the change check is tested for both XML
        // and clrmamepro sources.
        auto write = [&](const std::vector<TestGame>& g) {
            WriteText(dir / "gb.dat", xml ? AsXml("GB", g) : AsClrMamePro("GB", g));
        };
        write(games);
        auto dat = LoadDat(dir / "gb.dat");
        ASSERT_TRUE(dat.ok());
        ASSERT_TRUE(WriteGamesAsXml(*dat, {1}).ok());
        // The game count stays the same but index 1 now holds A, so a write by index must be
        // refused rather than output the wrong game.
        write({games[1], games[0]});  // another game where B was
        auto renamed = WriteGamesAsXml(*dat, {1});
        ASSERT_FALSE(renamed.ok());
        EXPECT_EQ(renamed.error().text,
                  (dir / "gb.dat").string() + ": has changed since it was loaded; nothing written");
        // With B gone, index 1 no longer exists in the file and the write is refused too.
        write({games[0]});  // B is gone
        EXPECT_FALSE(WriteGamesAsXml(*dat, {1}).ok());
    }
}

}  // namespace
}  // namespace tarvik::dat
