// Loading DAT files: what is kept, what is skipped with a warning naming its
// line, what makes the whole file refused (hostile XML among it), zipped
// DATs, and DATs written from chosen games read back by the same loader.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dat/datafile.h"
#include "dat/digest.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Forty lowercase hex digits, used both as a rom's sha1 attribute and as the text HexText must
// give back, so one constant checks that the digest survives parsing and printing unchanged.
constexpr const char* kSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";

// A DAT whose body starts on line 3.
std::string Dat(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<datafile>\n" + body + "</datafile>\n";
}

// The whole game goes on one line ending in a newline, so each call adds exactly one line and a
// warning about it can be pinned to that line. romAttributes is pasted in raw, so the caller
// writes its own quotes.
std::string GameXml(const std::string& name, const std::string& romAttributes) {
    return "<game name=\"" + name + "\"><rom " + romAttributes + "/></game>\n";
}

// Binary mode keeps every byte as given, so newline counts and zip contents reach the loader
// unchanged. The stream is a temporary, so it is flushed and closed when the statement ends.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Games come out in file order, and a machine element counts as a game too. The flat roms list
// holds only the roms that are kept, and each rom points back to its game by index.
TEST(LoadDat, KeepsGamesAndRomsInOrder) {
    const std::string xml =
        Dat("<header><name>Test</name></header>\n"
            "<game name=\"One\"><description>One</description>\n"
            "  <rom name=\"one.gb\" size=\"32768\" crc=\"0A1B2C3D\" "
            "md5=\"900150983CD24FB0D6963F7D28E17F72\" "
            "sha1=\"" +
            std::string(kSha1) +
            "\"/></game>\n"
            "<game name=\"Two\"><rom name=\"two-a.gb\" size=\"1\" crc=\"1f\"/>"
            "<rom name=\"two-b.gb\" size=\"2\" crc=\"00000002\" status=\"baddump\"/>"
            "<rom name=\"two-c.gb\" size=\"3\" status=\"nodump\"/></game>\n"
            "<machine name=\"Three\"><rom name=\"three.gb\" size=\"3\" crc=\"3\" "
            "status=\"verified\"/></machine>\n");
    auto dat = ParseDatText(xml, "test.dat");
    ASSERT_TRUE(dat.ok()) << dat.error().text;
    EXPECT_TRUE(dat->warnings.empty());
    ASSERT_EQ(dat->games.size(), 3u);
    EXPECT_EQ(dat->games[0].name, "One");
    EXPECT_EQ(dat->games[1].name, "Two");
    EXPECT_EQ(dat->games[2].name, "Three");
    EXPECT_EQ(dat->games[1].romCount, 2u);  // the nodump entry is not kept
    // Four roms are kept: one.gb, then two-a.gb and two-b.gb, then three.gb. The nodump two-c.gb
    // adds none, so roms[2] is two-b.gb and roms[3] is three.gb.
    ASSERT_EQ(dat->roms.size(), 4u);
    const Rom& one = dat->roms[0];
    EXPECT_EQ(one.size, 32768u);
    EXPECT_TRUE(one.hasCrc32 && one.hasSha1);
    // crc="0A1B2C3D" is read as hexadecimal, giving the number 0x0A1B2C3D.
    EXPECT_EQ(one.crc32, 0x0A1B2C3Du);
    EXPECT_EQ(HexText(one.sha1), kSha1);
    EXPECT_EQ(dat->roms[1].crc32, 0x1Fu);  // leading zeros left out
    EXPECT_FALSE(dat->roms[1].hasSha1);
    // roms[2] is two-b.gb: status baddump maps to BadDump, and its game index 1 is the game Two.
    EXPECT_EQ(dat->roms[2].status, RomStatus::BadDump);
    EXPECT_EQ(dat->roms[2].game, 1u);
    // three.gb has status verified, and that reads as Good.
    EXPECT_EQ(dat->roms[3].status, RomStatus::Good);
}

TEST(LoadDat, UnusableEntriesAreSkippedWithTheirLine) {
    // This suffix is shared by the five name cases: a parent reference, a bare "..", a forward
    // slash, a backslash and an absolute path all get the same reason.
    const std::string notPlain =
        " skipped: the name is not a plain file name (a path separator or \"..\")";
    struct Case {
        std::string game;
        std::string warning;
    };
    const Case cases[] = {
        {GameXml("NoSize", "name=\"a.gb\" crc=\"00000001\""),
         "rom \"a.gb\" of game \"NoSize\" skipped: no size"},
        {GameXml("BadSize", "name=\"a.gb\" size=\"12k\" crc=\"00000001\""),
         "rom \"a.gb\" of game \"BadSize\" skipped: size \"12k\" is not a whole number"},
        {GameXml("NoHash", "name=\"a.gb\" size=\"1\""),
         "rom \"a.gb\" of game \"NoHash\" skipped: no hash"},
        {GameXml("Md5Only", "name=\"a.gb\" size=\"1\" md5=\"900150983cd24fb0d6963f7d28e17f72\""),
         "rom \"a.gb\" of game \"Md5Only\" skipped: no SHA-1 or CRC32 to match by"},
        {GameXml("BadCrc", "name=\"a.gb\" size=\"1\" crc=\"xyz\""),
         "rom \"a.gb\" of game \"BadCrc\" skipped: CRC32 \"xyz\" is not 8 hexadecimal digits"},
        {GameXml("LongCrc", "name=\"a.gb\" size=\"1\" crc=\"123456789\""),
         "rom \"a.gb\" of game \"LongCrc\" skipped: CRC32 \"123456789\" is not 8 hexadecimal "
         "digits"},
        {GameXml("BadSha1", "name=\"a.gb\" size=\"1\" sha1=\"abc\""),
         "rom \"a.gb\" of game \"BadSha1\" skipped: SHA-1 \"abc\" is not 40 hexadecimal digits"},
        {GameXml("BadMd5", "name=\"a.gb\" size=\"1\" crc=\"1\" md5=\"12\""),
         "rom \"a.gb\" of game \"BadMd5\" skipped: MD5 \"12\" is not 32 hexadecimal digits"},
        {GameXml("NoName", "size=\"1\" crc=\"1\""), "rom of game \"NoName\" skipped: no name"},
        {GameXml("Up", "name=\"../up.gb\" size=\"1\" crc=\"1\""),
         "rom \"../up.gb\" of game \"Up\"" + notPlain},
        {GameXml("Dots", "name=\"..\" size=\"1\" crc=\"1\""),
         "rom \"..\" of game \"Dots\"" + notPlain},
        {GameXml("Sub", "name=\"sub/a.gb\" size=\"1\" crc=\"1\""),
         "rom \"sub/a.gb\" of game \"Sub\"" + notPlain},
        {GameXml("Back", "name=\"sub\\a.gb\" size=\"1\" crc=\"1\""),
         "rom \"sub\\a.gb\" of game \"Back\"" + notPlain},
        {GameXml("Abs", "name=\"/etc/passwd\" size=\"1\" crc=\"1\""),
         "rom \"/etc/passwd\" of game \"Abs\"" + notPlain},
        {"<game><rom name=\"a.gb\" size=\"1\" crc=\"1\"/></game>\n",
         "a game without a name skipped"},
        {"<game name=\"Empty\"><description>x</description></game>\n",
         "game \"Empty\" skipped: it lists no rom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string good = GameXml("Good", "name=\"good.gb\" size=\"1\" crc=\"1\"");
        // The parse still succeeds because Good remains. A DAT whose only game is skipped is
        // refused as a whole, as the sink test below shows.
        auto dat = ParseDatText(Dat(good + c.game), "test.dat");
        ASSERT_TRUE(dat.ok()) << dat.error().text;
        ASSERT_EQ(dat->games.size(), 1u);
        EXPECT_EQ(dat->games[0].name, "Good");
        ASSERT_EQ(dat->warnings.size(), 1u);
        EXPECT_EQ(dat->warnings[0].text, c.warning);
        EXPECT_EQ(dat->warnings[0].line, 4u);
    }
}

// A rom marked nodump with no size or hash is dropped without a warning. A game left with no other
// rom disappears, also without a warning, so only Good is counted.
TEST(LoadDat, NodumpEntriesAreNeitherKeptNorWarnedAbout) {
    auto dat = ParseDatText(Dat(GameXml("Good", "name=\"g.gb\" size=\"1\" crc=\"1\"") +
                                GameXml("Lost", "name=\"l.gb\" status=\"nodump\"")),
                            "test.dat");
    ASSERT_TRUE(dat.ok());
    EXPECT_EQ(dat->games.size(), 1u);
    EXPECT_TRUE(dat->warnings.empty());
    EXPECT_EQ(dat->games[0].ordinal, 0u);
}

TEST(LoadDat, WarningsGoToTheSinkAsTheyAreFound) {
    std::vector<Problem> seen;
    auto dat = ParseDatText(Dat(GameXml("NoSize", "name=\"a.gb\" crc=\"1\"")), "test.dat",
                            [&](const Problem& p) { seen.push_back(p); });
    ASSERT_FALSE(dat.ok());  // nothing usable left
    EXPECT_EQ(dat.error().text, "holds no usable game");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].line, 3u);
}

TEST(LoadDat, RefusedFilesNameTheLine) {
    struct Case {
        std::string name;
        std::string xml;
        std::string text;
        std::uint64_t line;
    };
    const std::string game = GameXml("G", "name=\"g.gb\" size=\"1\" crc=\"1\"");
    const Case cases[] = {
        {"empty", "", std::string(kNotADat), 0},
        {"only a declaration", "<?xml version=\"1.0\"?>\n",
         "is not well-formed XML (no element found)", 2},
        {"unclosed", "<datafile>\n" + game, "is not well-formed XML (no element found)", 3},
        {"mismatched", "<datafile>\n<game name=\"x\">\n</rom>\n</datafile>",
         "is not well-formed XML (mismatched tag)", 3},
        {"garbage", "\n\nnot xml at all", std::string(kNotADat), 0},
        {"unquoted attribute", "<datafile>\n\n<game name=x/></datafile>",
         "is not well-formed XML (invalid token)", 3},
        {"no games", Dat("<header/>\n"), "holds no usable game", 0},
        {"billion laughs",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY a \"aaaaaaaaaa\">\n"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
         "<datafile><game name=\"&b;\"><rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game></datafile>",
         "declares the entity \"a\"; entities are never expanded, so the file is refused", 3},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">]>\n"
         "<datafile><game name=\"&x;\"><rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game></datafile>",
         "declares the entity \"x\"; entities are never expanded, so the file is refused", 2},
        {"parameter entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [<!ENTITY % p SYSTEM \"http://127.0.0.1/\"> "
         "%p;]>\n<datafile>" +
             game + "</datafile>",
         "declares the entity \"p\"; entities are never expanded, so the file is refused", 2},
        {"undeclared entity in a name",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n"
         "<game name=\"A&x;\"><rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game></datafile>",
         "uses the undeclared entity &x;", 4},
        {"undeclared entity in text",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n"
         "<game name=\"A\"><description>&x;</description>"
         "<rom name=\"g.gb\" size=\"1\" crc=\"1\"/></game></datafile>",
         "uses the undeclared entity &x;", 4},
        {"undeclared entity without a document type", "<datafile>\n<game name=\"&x;\"/></datafile>",
         "is not well-formed XML (undefined entity)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only ok(), the text and the line are checked. The sink is left out, so warnings are not
        // looked at here.
        auto dat = ParseDatText(c.xml, "test.dat");
        ASSERT_FALSE(dat.ok());
        EXPECT_EQ(dat.error().text, c.text);
        EXPECT_EQ(dat.error().line, c.line);
    }
}

// Predefined entities and numeric character references are not declarations, so they are decoded
// instead of refused. &#x263A; comes out as the character U+263A, in an attribute as well as in a
// rom name.
TEST(LoadDat, PredefinedAndCharacterReferencesAreRead) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>"
        "<game name=\"Tom &amp; Jerry &#x263A; &quot;&lt;&gt;&apos;\">"
        "<rom name=\"t&amp;j.gb\" size=\"1\" crc=\"1\"/></game></datafile>";
    auto dat = ParseDatText(xml, "test.dat");
    ASSERT_TRUE(dat.ok()) << dat.error().text;
    EXPECT_EQ(dat->games[0].name, "Tom & Jerry \u263A \"<>'");
    EXPECT_EQ(dat->roms[0].name, "t&j.gb");
}

// UTF-16 little-endian is built by following each byte with a zero byte after the byte order mark.
// The file declares UTF-16, and the names parsed from it come back as the same narrow text.
TEST(LoadDat, Utf16FilesAreRead) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><datafile>" +
                             GameXml("G", "name=\"g.gb\" size=\"1\" crc=\"1\"") + "</datafile>";
    std::string utf16 = "\xFF\xFE";  // little-endian byte order mark
    // Widening one byte into two is only correct because the text is all ASCII.
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    auto dat = ParseDatText(utf16, "test.dat");
    ASSERT_TRUE(dat.ok()) << dat.error().text;
    EXPECT_EQ(dat->roms[0].name, "g.gb");
}

// Each zip is written to disk and loaded by path. A member ending in .dat or .XML counts as a DAT,
// and other members such as readme.txt are passed over. A sole member with no extension also
// loads. Two DATs, or none, make the archive refused.
TEST(LoadDat, ZippedDatsAreReadInPlace) {
    TempDir dir;
    const std::string xml = Dat(GameXml("G", "name=\"g.gb\" size=\"1\" crc=\"1\""));
    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    struct Case {
        std::string name;
        std::vector<test::ZipEntry> entries;
        std::string problem;  // empty: loads
    };
    const Case cases[] = {
        {"one.zip", {{"Nintendo - Game Boy.dat", bytes}}, ""},
        {"xml.zip", {{"readme.txt", {'h', 'i'}}, {"gb.XML", bytes}}, ""},
        {"only.zip", {{"gameboy", bytes}}, ""},
        {"two.zip",
         {{"a.dat", bytes}, {"b.dat", bytes}},
         "the archive holds 2 DAT files; give one at a time"},
        {"none.zip", {{"a.txt", bytes}, {"b.txt", bytes}}, "the archive holds no DAT file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zip = test::BuildZip(c.entries);
        WriteText(dir / c.name, std::string(zip.begin(), zip.end()));
        auto dat = LoadDat(dir / c.name);
        if (c.problem.empty()) {
            ASSERT_TRUE(dat.ok()) << dat.error().text;
            EXPECT_EQ(dat->games.size(), 1u);
            // rfind starting at position 0 can only match at the start, so this checks that the
            // source begins with the zip's path followed by a slash.
            EXPECT_EQ(dat->source.rfind((dir / c.name).string() + "/", 0), 0u) << dat->source;
        } else {
            ASSERT_FALSE(dat.ok());
            EXPECT_EQ(dat.error().text, c.problem);
        }
    }
}

// A missing path and an existing directory are told apart by their texts. dir.path() is the
// temporary directory itself.
TEST(LoadDat, AMissingOrUnreadableFileIsAProblem) {
    TempDir dir;
    auto missing = LoadDat(dir / "none.dat");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, "no such file");
    auto directory = LoadDat(dir.path());
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().text, "is a directory");
}

// ---- writing chosen games ------------------------------------------------------

TEST(WriteDatSubset, ChosenGamesAndTheHeaderReadBackAsTheyWere) {
    // The source has a DOCTYPE, an attribute on the root, a header element the reader has no field
    // for, escaped names, a tab character reference and a baddump status, so the writer is tested
    // on copying all of them.
    TempDir dir;
    const std::string source =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile build=\"7\">\n"
        "\t<header>\n\t\t<name>Test &amp; Co</name>\n\t\t<clrmamepro forcenodump=\"required\"/>\n"
        "\t</header>\n"
        "\t<game name=\"Skipped\"><rom name=\"s.gb\" size=\"1\" crc=\"1\"/></game>\n"
        "\t<game name=\"Tom &amp; Jerry &quot;&lt;1&gt;&quot;\" cloneof=\"x\">\n"
        "\t\t<description>Tom &amp; Jerry &lt;1&gt;</description>\n"
        "\t\t<rom name=\"tab&#9;name.gb\" size=\"2\" crc=\"2\" sha1=\"" +
        std::string(kSha1) +
        "\" status=\"baddump\"/>\n"
        "\t</game>\n"
        "\t<game name=\"Unchosen\"><rom name=\"u.gb\" size=\"3\" crc=\"3\"/></game>\n"
        "</datafile>\n";
    WriteText(dir / "source.dat", source);

    // {1} lists the zero-based ordinals of the games to copy from that DAT. Ordinal 1 is the game
    // after Skipped, so Skipped and Unchosen are left out.
    auto written = WriteDatSubset({{dir / "source.dat", {1}}});
    ASSERT_TRUE(written.ok()) << written.error().text;
    // Only the declaration changes, gaining encoding="UTF-8". The DOCTYPE, build="7", the header
    // with its clrmamepro element, the tab indentation, and every entity and character reference
    // come out byte for byte as in the source.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile build=\"7\">\n"
        "\t<header>\n\t\t<name>Test &amp; Co</name>\n\t\t<clrmamepro forcenodump=\"required\"/>\n"
        "\t</header>\n"
        "\t<game name=\"Tom &amp; Jerry &quot;&lt;1&gt;&quot;\" cloneof=\"x\">\n"
        "\t\t<description>Tom &amp; Jerry &lt;1&gt;</description>\n"
        "\t\t<rom name=\"tab&#9;name.gb\" size=\"2\" crc=\"2\" sha1=\"" +
        std::string(kSha1) +
        "\" status=\"baddump\"/>\n"
        "\t</game>\n"
        "</datafile>\n";
    EXPECT_EQ(*written, expected);

    // Reading the output back decodes each reference once. This shows the references were copied
    // as written, not escaped a second time.
    auto back = ParseDatText(*written, "written.dat");
    ASSERT_TRUE(back.ok()) << back.error().text;
    ASSERT_EQ(back->games.size(), 1u);
    EXPECT_EQ(back->games[0].name, "Tom & Jerry \"<1>\"");
    EXPECT_EQ(back->roms[0].name, "tab\tname.gb");
    EXPECT_EQ(back->roms[0].status, RomStatus::BadDump);
}

// Only the first DAT's header is written, and B's name is absent. The games follow in the order
// the DATs and their ordinals are given, so A2 comes before B1.
TEST(WriteDatSubset, GamesOfSeveralDatsFollowTheFirstOnesHeader) {
    TempDir dir;
    WriteText(dir / "a.dat", Dat("<header><name>A</name></header>\n" +
                                 GameXml("A1", "name=\"a1\" size=\"1\" crc=\"1\"") +
                                 GameXml("A2", "name=\"a2\" size=\"1\" crc=\"2\"")));
    WriteText(dir / "b.dat", Dat("<header><name>B</name></header>\n" +
                                 GameXml("B1", "name=\"b1\" size=\"1\" crc=\"3\"")));
    // Ordinal 1 of a.dat is A2, and ordinal 0 of b.dat is B1.
    auto written = WriteDatSubset({{dir / "a.dat", {1}}, {dir / "b.dat", {0}}});
    ASSERT_TRUE(written.ok());
    EXPECT_NE(written->find("<name>A</name>"), std::string::npos);
    EXPECT_EQ(written->find("<name>B</name>"), std::string::npos);
    auto back = ParseDatText(*written, "written.dat");
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back->games.size(), 2u);
    EXPECT_EQ(back->games[0].name, "A2");
    EXPECT_EQ(back->games[1].name, "B1");
}

TEST(WriteDatSubset, NoGameChosenGivesTheHeaderAlone) {
    TempDir dir;
    WriteText(dir / "a.dat", Dat("<header><name>A</name></header>\n" +
                                 GameXml("A1", "name=\"a1\" size=\"1\" crc=\"1\"")));
    // An empty ordinal list still copies the header and the root element. The result holds no
    // game, and ParseDatText would refuse it as holding no usable game.
    auto written = WriteDatSubset({{dir / "a.dat", {}}});
    ASSERT_TRUE(written.ok());
    // The source had no DOCTYPE, so none is written, and the one-line header is copied as it
    // stood.
    EXPECT_EQ(*written,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header><name>A</name>"
              "</header>\n</datafile>\n");
}

}  // namespace
}  // namespace tarvik::dat
