// The hash and dat commands on real images of the shared collection and on
// generated ones: every check status, zipped images and DATs, malformed and
// hostile DATs, renames with clashes, dry runs and a failure half-way, and
// the missing-games DAT read back by the same loader.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_harness.h"
#include "core/rename_file.h"
#include "dat/datafile.h"
#include "dat/digest.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// An image's SHA-256 as the collection's manifest gives it.
std::string ManifestSha256(const std::string& relative) {
    // The manifest is tab-separated, one image per line: its relative path first and the SHA-256
    // in the third column. A missing manifest or an unlisted path both give the empty string,
    // which the caller rejects through its 64-character length check.
    std::ifstream in(SharedRomsRoot() / "MANIFEST.tsv");
    for (std::string line; std::getline(in, line);) {
        // A prefix test on the path plus a tab, so "a.gb" does not match a line for "a.gb.bak".
        if (line.rfind(relative + "\t", 0) == 0) {
            const auto first = line.find('\t');
            const auto second = line.find('\t', first + 1);
            const auto third = line.find('\t', second + 1);
            // The text between the second and third tab; if no third tab exists, substr takes the
            // rest of the line.
            return line.substr(second + 1, third - second - 1);
        }
    }
    return "";
}

// A real image of the collection where it is beside the project, else a
// generated one of the same size.
Bytes Image(const std::string& relative, std::uint32_t seed) {
    // Without the collection the generated image depends only on the seed, so the three fixture
    // images (seeds 11, 12, 13) stay distinct from each other.
    if (!SharedRomsRoot().empty()) {
        return ReadFile(SharedRomsRoot() / relative);
    }
    return Rom([&](RomSpec& s) { s.fillSeed = seed; });
}

// Prepends 512 zero bytes as a copier header, so a 32768-byte image becomes a 33280-byte file
// whose last 32768 bytes are the image unchanged.
Bytes WithCopierHeader(const Bytes& image) {
    Bytes file(512 + image.size(), 0);
    std::copy(image.begin(), image.end(), file.begin() + 512);
    return file;
}

// Writes a file, making its folder first.
void Put(const fs::path& path, const Bytes& bytes) {
    // create_directories succeeds when the folder already exists, so several files can be put into
    // one folder.
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
}

// Reads in binary mode so CRLF line ends and byte-order marks reach the comparison as written.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\n" from being translated, so the line counts and bytes the loader sees are
// exactly those of the string.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// ---- DATs written in the test --------------------------------------------------

struct DatRom {
    std::string name;
    Bytes bytes;
    // A nodump rom carries no size or hashes in either writer; the other statuses are written
    // after the hashes.
    std::string status;  // "", "baddump", "nodump"
    // Without SHA-1 the rom still carries size, CRC32 and MD5 in both formats.
    bool sha1;           // else CRC32 and size only
};
// The defaults give an ordinary good dump with every hash, so most call sites pass only a name and
// bytes.
DatRom R(std::string name, Bytes bytes, std::string status = "", bool sha1 = true) {
    return DatRom{std::move(name), std::move(bytes), std::move(status), sha1};
}
struct DatGame {
    std::string name;
    std::vector<DatRom> roms;
};

// One Logiqx rom element, indented for a place inside a game element.
std::string RomXml(const DatRom& rom) {
    if (rom.status == "nodump") {
        return "\t\t<rom name=\"" + rom.name + "\" status=\"nodump\"/>\n";
    }
    // The dereference assumes hashing in-memory bytes cannot fail; the four digests come from one
    // pass over the bytes.
    const auto d = *dat::HashBytes(rom.bytes, dat::kAllDigests);
    std::string xml = "\t\t<rom name=\"" + rom.name + "\" size=\"" + std::to_string(d.size) +
                      "\" crc=\"" + dat::Crc32Text(d.crc32) + "\" md5=\"" + dat::HexText(d.md5) +
                      "\"";
    if (rom.sha1) {
        xml += " sha1=\"" + dat::HexText(d.sha1) + "\"";
    }
    // The status attribute follows the hashes, so "baddump" keeps its size and hashes and can
    // still be matched.
    if (!rom.status.empty()) {
        xml += " status=\"" + rom.status + "\"";
    }
    return xml + "/>\n";
}

// The header takes lines 1 to 7; the first game starts on line 8.
std::string MakeDat(const std::vector<DatGame>& games) {
    // The DOCTYPE string has no newline inside it, so the header is exactly seven lines; the
    // comment line is the seventh.
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile>\n"
        "\t<header>\n"
        "\t\t<name>Test - Game Boy</name>\n"
        "\t</header>\n"
        "\t<!-- games -->\n";
    for (const auto& game : games) {
        xml += "\t<game name=\"" + game.name + "\">\n";
        for (const auto& rom : game.roms) {
            xml += RomXml(rom);
        }
        xml += "\t</game>\n";
    }
    return xml + "</datafile>\n";
}

// The same games in the clrmamepro format, its bad dumps flagged as such;
// with `windows`, a byte-order mark, CRLF line ends and tabs.
std::string MakeClrMameProDat(const std::vector<DatGame>& games, bool windows = false,
                              const std::string& name = "Test - Game Boy") {
    // The header gives the name and "version 1"; a missing DAT written from this format carries
    // that version into its Logiqx header.
    std::string text = "clrmamepro (\n\tname \"" + name + "\"\n\tversion 1\n)\n\n";
    for (const auto& game : games) {
        text += "game (\n\tname \"" + game.name + "\"\n\tdescription \"" + game.name + "\"\n";
        for (const auto& rom : game.roms) {
            text += "\trom ( name \"" + rom.name + "\"";
            // A nodump rom closes right after its name, with no size, as in the XML writer.
            if (rom.status == "nodump") {
                text += " status nodump )\n";
                continue;
            }
            const auto d = *dat::HashBytes(rom.bytes, dat::kAllDigests);
            text += " size " + std::to_string(d.size) + " crc " + dat::Crc32Text(d.crc32) +
                    " md5 " + dat::HexText(d.md5);
            if (rom.sha1) {
                text += " sha1 " + dat::HexText(d.sha1);
            }
            if (!rom.status.empty()) {
                // The clrmamepro form of the status is a "flags" field rather than a status
                // attribute.
                text += " flags " + rom.status;
            }
            text += " )\n";
        }
        text += ")\n";
    }
    // Tabs are already in the text either way; only the byte-order mark and the CRLF line ends are
    // added here.
    if (!windows) {
        return text;
    }
    // The three bytes of the UTF-8 byte-order mark begin the text; every "\n" after it becomes
    // "\r\n", so no bare LF remains.
    std::string converted = "\xEF\xBB\xBF";
    for (const char c : text) {
        converted += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return converted;
}

// An XML DAT of these games under another header name.
std::string MakeNamedDat(const std::string& name, const std::vector<DatGame>& games) {
    // The header name is the one thing that differs; games, lines and hashes match MakeDat
    // exactly.
    std::string xml = MakeDat(games);
    const std::string old = "<name>Test - Game Boy</name>";
    // find cannot miss here, since MakeDat always writes that exact name element.
    xml.replace(xml.find(old), old.size(), "<name>" + name + "</name>");
    return xml;
}

// Lets text DATs be put into zips and written through Put as bytes.
Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The names of the games of a DAT file.
std::vector<std::string> DatGameNames(const fs::path& path) {
    // EXPECT rather than ASSERT records a failed load and still returns, with no names, so the
    // caller's comparison fails too.
    auto dat = dat::LoadDat(path);
    EXPECT_TRUE(dat.ok()) << path << ": " << dat.error().text;
    std::vector<std::string> names;
    if (dat) {
        for (const auto& game : dat->games) {
            names.push_back(game.name);
        }
    }
    return names;
}

// Each test runs in its own TempDir, which is the working directory for the command, so every path
// in arguments and output is relative to it.
class DatCli : public ::testing::Test {
  protected:
    void SetUp() override {
        bully_ = Image("coffee-gb/bullygb/bully.gb", 11);
        acid_ = Image("coffee-gb/dmg-acid2/dmg-acid2.gb", 12);
        color_ = Image("coffee-gb/cgb-acid2/cgb-acid2.gbc", 13);
        // bad_ and stray_ are always generated, whether or not the collection is present; their
        // titles keep them apart from each other.
        bad_ = Rom([](RomSpec& s) { s.title = "BADDUMP"; });
        stray_ = Rom([](RomSpec& s) { s.title = "STRAY"; });
    }
    // FailRenamesAfter is reset after every test, so a failure injected in one test cannot make
    // renames fail in the next.
    void TearDown() override { core::test_seam::ResetRenames(); }

    // Runs the command inside the test process in dir_, returning exit status, stdout and stderr.
    CliRun Run(const std::vector<std::string>& args) { return RunCliInProcess(dir_.path(), args); }

    // Games for every status: bully (matched), acid (misnamed), color
    // (headered), a bad dump, one absent, one never dumped.
    std::vector<DatGame> Games() const {
        // In DAT order; "Never (World)" is nodump and is left out of the game counts, and "Absent
        // (World)" has bytes no file of the collection holds.
        return {
            {"Bully (World)", {R("Bully (World).gb", bully_)}},
            {"Acid (World)", {R("Acid (World).gb", acid_)}},
            {"Color Acid (World)", {R("Color Acid (World).gbc", color_, "", false)}},
            {"Bad (World) [b]", {R("Bad (World) [b].gb", bad_, "baddump")}},
            {"Absent (World)", {R("Absent (World).gb", Bytes(32768, 0x11))}},
            {"Never (World)", {R("Never (World).gb", {}, "nodump")}},
        };
    }

    // The collection: one file of each status, and the bully image zipped.
    void WriteCollection() {
        // Matched: right bytes under the DAT's name.
        Put(dir_ / "roms" / "Bully (World).gb", bully_);
        // Misnamed: acid's bytes under a name the DAT does not give.
        Put(dir_ / "roms" / "acid.gb", acid_);
        // Headered: the DAT's name and, after the 512-byte header, the DAT's bytes.
        Put(dir_ / "roms" / "Color Acid (World).gbc", WithCopierHeader(color_));
        Put(dir_ / "roms" / "bad.gb", bad_);
        // Unknown: no game of Games() lists these bytes.
        Put(dir_ / "roms" / "stray.gb", stray_);
        // A second match for bully, as the zip member is named as in the DAT; that gives two
        // matched files for one game.
        Put(dir_ / "roms" / "zipped.zip", BuildZip({{"Bully (World).gb", bully_}}));
    }

    // Removed with its contents after each test, along with every file the commands wrote.
    TempDir dir_;
    Bytes bully_, acid_, color_, bad_, stray_;
};

// ---- hash ---------------------------------------------------------------------------

TEST_F(DatCli, HashGivesTheManifestsSha256AndSeesThroughTheCopierHeader) {
    // Needs the real bully image, since the expected SHA-256 comes from the collection's manifest
    // and not from this code's own hashing.
    if (SharedRomsRoot().empty()) {
        GTEST_SKIP() << "the shared image collection is not beside the project";
    }
    const std::string sha256 = ManifestSha256("coffee-gb/bullygb/bully.gb");
    ASSERT_EQ(sha256.size(), 64u);
    Put(dir_ / "bully.gb", bully_);
    Put(dir_ / "headered.gb", WithCopierHeader(bully_));
    // A headered file gets two lines: the image after the header, which must equal the bare file's
    // line, and then the whole file.
    const CliRun run = Run({"hash", "bully.gb", "headered.gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto d = *dat::HashBytes(bully_, dat::kAllDigests);
    const auto whole = *dat::HashBytes(WithCopierHeader(bully_), dat::kAllDigests);
    // 32768 is the image size; the headered file's whole size is 33280, 512 more.
    const std::string line = "size 32768 crc32 " + dat::Crc32Text(d.crc32) + " md5 " +
                             dat::HexText(d.md5) + " sha1 " + dat::HexText(d.sha1) + " sha256 " +
                             sha256;
    EXPECT_EQ(run.out, "bully.gb: " + line + "\nheadered.gb: " + line +
                           "\nheadered.gb (whole file): size 33280 crc32 " +
                           dat::Crc32Text(whole.crc32) + " md5 " + dat::HexText(whole.md5) +
                           " sha1 " + dat::HexText(whole.sha1) + " sha256 " +
                           dat::HexText(whole.sha256) + "\n");
}

TEST_F(DatCli, HashJson) {
    Put(dir_ / "headered.gb", WithCopierHeader(bully_));
    Put(dir_ / "set.zip", BuildZip({{"bully.gb", bully_}}));
    // A zip member is hashed as its own entry, with the zip's path and the member's name joined by
    // "/".
    const CliRun run = Run({"hash", "--json", "headered.gb", "set.zip"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json j = Json::parse(run.out);
    ASSERT_EQ(j.size(), 2u);
    const std::string sha256 = dat::HexText(dat::HashBytes(bully_, dat::kSha256)->sha256);
    // The headered file's top-level size and hashes are those of the image without its header; the
    // whole file is reported apart under "wholeFile".
    EXPECT_EQ(j[0]["path"], "headered.gb");
    EXPECT_EQ(j[0]["size"], 32768);
    EXPECT_EQ(j[0]["sha256"], sha256);
    EXPECT_EQ(j[0]["copierHeader"], true);
    EXPECT_EQ(j[0]["wholeFile"]["size"], 33280);
    EXPECT_EQ(j[1]["path"], "set.zip/bully.gb");
    EXPECT_EQ(j[1]["sha256"], sha256);
    EXPECT_EQ(j[1]["copierHeader"], false);
    // A member without a header has no "wholeFile" key at all, not an empty one.
    EXPECT_FALSE(j[1].contains("wholeFile"));
    // The headered file and the zipped file hold the same image, so every digest must agree.
    for (const char* key : {"crc32", "md5", "sha1", "sha256"}) {
        EXPECT_EQ(j[0][key], j[1][key]) << key;
    }
}

TEST_F(DatCli, HashTakesADirectorysFilesAndWithRItsTree) {
    // Three files: one plain, one whose name starts with a dot, one in a subfolder.
    Put(dir_ / "top" / "a.gb", {1});
    Put(dir_ / "top" / ".hidden.gb", {2});
    Put(dir_ / "top" / "sub" / "b.gb", {3});
    // The path is everything before the first ": " of each output line.
    const auto paths = [](const std::string& out) {
        std::vector<std::string> names;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            names.push_back(line.substr(0, line.find(": ")));
        }
        return names;
    };
    const CliRun flat = Run({"hash", "top"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    // Without -r the subfolder is not entered, and the dot-file is left out in both runs.
    EXPECT_EQ(paths(flat.out), std::vector<std::string>{"top/a.gb"});
    const CliRun tree = Run({"hash", "-r", "top"});
    EXPECT_EQ(paths(tree.out), (std::vector<std::string>{"top/a.gb", "top/sub/b.gb"}));
}

TEST_F(DatCli, HashReportsWhatItCannotReadAndGoesOn) {
    Put(dir_ / "a.gb", {1});
    // A stored member of 70000 bytes whose size field is then raised to one byte over 64 MiB, that
    // is 67108865 against a limit of 67108864.
    Bytes zip = BuildZip({{"big.gb", Bytes(70000, 7), false}});
    SetStatedSizes(zip, 0, StatedCompressedSize(zip, 0), (64u << 20) + 1);
    Put(dir_ / "bomb.zip", zip);
    const CliRun run = Run({"hash", "none.gb", "a.gb", "bomb.zip"});
    // Exit status 2 when any file could not be read, though a.gb was still hashed; the two
    // failures go to stderr in argument order.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "none.gb: no such file\n"
              "bomb.zip/big.gb: stated size of 67108865 bytes is over the limit of 67108864 "
              "bytes for a zip member; not read\n");
    // a.gb is still hashed: stdout starts with its line, size 1.
    EXPECT_EQ(run.out.rfind("a.gb: size 1 ", 0), 0u);
}

// ---- dat check ----------------------------------------------------------------

TEST_F(DatCli, CheckGivesEveryStatusAndTheMissingGames) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    WriteCollection();
    // Files are reported sorted by path; the zip member follows the plain files and the missing
    // game comes after them.
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "roms"});
    // Status 1 when some file is not matched; nothing goes to stderr since the DAT loads cleanly.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "roms/Bully (World).gb: matched \"Bully (World)\"\n"
              "roms/Color Acid (World).gbc: headered \"Color Acid (World)\", DAT name \"Color "
              "Acid (World).gbc\"\n"
              "roms/acid.gb: misnamed \"Acid (World)\", DAT name \"Acid (World).gb\"\n"
              "roms/bad.gb: baddump \"Bad (World) [b]\"\n"
              "roms/stray.gb: unknown\n"
              "roms/zipped.zip/Bully (World).gb: matched \"Bully (World)\"\n"
              "missing \"Absent (World)\"\n"
              "6 files: 2 matched, 1 misnamed, 1 headered, 1 baddump, 1 unknown; 4 of 5 games "
              "present, 1 missing\n");
}

TEST_F(DatCli, CheckJson) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    WriteCollection();
    const CliRun run = Run({"dat", "check", "--json", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 1) << run.err;
    const Json j = Json::parse(run.out);
    // The files come in the same order as the text report, so index 2 is acid.gb and index 4 is
    // stray.gb.
    ASSERT_EQ(j["files"].size(), 6u);
    const Json misnamed = {{"path", "roms/acid.gb"},
                           {"status", "misnamed"},
                           {"game", "Acid (World)"},
                           {"rom", "Acid (World).gb"},
                           {"others", Json::array()}};
    // An unknown file has null game and rom rather than missing keys, so every file entry has the
    // same five keys.
    const Json unknown = {{"path", "roms/stray.gb"},
                          {"status", "unknown"},
                          {"game", nullptr},
                          {"rom", nullptr},
                          {"others", Json::array()}};
    EXPECT_EQ(j["files"][2], misnamed);
    EXPECT_EQ(j["files"][4], unknown);
    EXPECT_EQ(j["missing"], Json::array({"Absent (World)"}));
}

// JSON carries text: a name that is not UTF-8 (here Latin-1) is "path" with
// U+FFFD and "pathBytes" with its bytes percent-encoded; a UTF-8 name has no
// "pathBytes".
TEST_F(DatCli, JsonCarriesTheBytesOfNamesThatAreNotUtf8) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    // Both files hold bully's bytes under a name the DAT does not give, so each is misnamed and
    // the check exits with 1.
    Put(dir_ / "roms" / "Bully \xe9.gb", bully_);
    Put(dir_ / "roms" / "Caf\xc3\xa9.gb", bully_);
    const CliRun hash = Run({"hash", "--json", "roms"});
    ASSERT_EQ(hash.status, 0) << hash.err;
    const CliRun check = Run({"dat", "check", "--json", "--dat", "gb.dat", "roms"});
    ASSERT_EQ(check.status, 1) << check.err;  // both misnamed
    EXPECT_EQ(check.err, "");
    // hash and dat check must name the files the same way, so each check below runs on both
    // outputs.
    for (const Json& files : {Json::parse(hash.out), Json::parse(check.out)["files"]}) {
        ASSERT_EQ(files.size(), 2u) << files.dump();
        EXPECT_EQ(files[0]["path"], "roms/Bully \xef\xbf\xbd.gb");
        // The percent-encoding covers the space as well as the byte that is not UTF-8.
        EXPECT_EQ(files[0]["pathBytes"], "roms/Bully%20%E9.gb");
        EXPECT_EQ(files[1]["path"], "roms/Caf\xc3\xa9.gb");
        EXPECT_FALSE(files[1].contains("pathBytes"));
    }
}

TEST_F(DatCli, CheckExitsZeroWhenEveryFileMatchedWhateverIsMissing) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "Bully (World).gb", bully_);
    // Four of the five counted games are missing, yet status is 0, as the only checked file
    // matched.
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "Bully (World).gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1 of 5 games present, 4 missing"), std::string::npos);
}

TEST_F(DatCli, SharedHashesNameTheFirstGameAndListTheOthers) {
    // Two games list identical bytes; the file's report names the first in DAT order and puts the
    // second after "also".
    WriteText(dir_ / "gb.dat", MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}},
                                        {"Bully (Europe)", {R("Bully (Europe).gb", bully_)}}}));
    Put(dir_ / "b.gb", bully_);
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "b.gb"});
    // Only the first line is compared: the file's report.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "b.gb: misnamed \"Bully (World)\", DAT name \"Bully (World).gb\", also \"Bully "
              "(Europe)\"");
}

TEST_F(DatCli, ZippedDatsAndTheDatsOwnFolder) {
    const std::string xml = MakeDat(Games());
    // The DAT is zipped and kept inside the checked folder.
    Put(dir_ / "roms" / "dats.zip", BuildZip({{"gb.dat", Bytes(xml.begin(), xml.end())}}));
    Put(dir_ / "roms" / "Bully (World).gb", bully_);
    const CliRun run = Run({"dat", "check", "--dat", "roms/dats.zip", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The DAT itself is not a file of the collection.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "roms/Bully (World).gb: matched \"Bully (World)\"");
    // "1 file", singular: neither dats.zip nor the DAT inside it is counted.
    EXPECT_NE(run.out.find("1 file: 1 matched"), std::string::npos);
}

TEST_F(DatCli, UnusableEntriesAreNamedWithTheirFileAndLine) {
    std::string xml = MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}}});
    xml.insert(xml.find("</datafile>"),
               "\t<game name=\"Evil\">\n\t\t<rom name=\"../../evil.gb\" size=\"1\" crc=\"1\"/>\n"
               "\t</game>\n\t<game name=\"Sizeless\">\n\t\t<rom name=\"s.gb\" crc=\"1\"/>\n"
               "\t</game>\n");
    const Bytes zipped = BuildZip({{"gb.dat", Bytes(xml.begin(), xml.end())}});
    Put(dir_ / "gb.zip", zipped);
    Put(dir_ / "Bully (World).gb", bully_);
    // Line numbers hold inside a zipped DAT, which is named by the zip's path, a "/" and the
    // member's name.
    const CliRun run = Run({"dat", "check", "--dat", "gb.zip", "Bully (World).gb"});
    // Skipped roms are only warnings: the check still runs and Bully matches, so the status is 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "gb.zip/gb.dat: line 12: rom \"../../evil.gb\" of game \"Evil\" skipped: the name is "
              "not a plain file name (a path separator or \"..\")\n"
              "gb.zip/gb.dat: line 15: rom \"s.gb\" of game \"Sizeless\" skipped: no size\n");
}

TEST_F(DatCli, DatsThatCannotBeUsedStopTheCheck) {
    Put(dir_ / "a.gb", bully_);
    WriteText(dir_ / "broken.dat", "<datafile>\n<game name=\"x\">\n</datafile>\n");
    WriteText(dir_ / "empty.dat", MakeDat({}));
    WriteText(dir_ / "laughs.dat",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY a \"aaaa\">\n]>\n"
              "<datafile><game name=\"&a;\"/></datafile>\n");
    struct Case {
        std::string dat;
        std::string err;
    };
    const Case cases[] = {
        {"broken.dat", "broken.dat: line 3: is not well-formed XML (mismatched tag)\n"},
        {"empty.dat", "empty.dat: holds no usable game\n"},
        {"laughs.dat",
         "laughs.dat: line 3: declares the entity \"a\"; entities are never expanded, so the file "
         "is refused\n"},
        {"none.dat", "none.dat: no such file\n"},
        {"a.gb", "a.gb: not a DAT file (neither Logiqx XML nor clrmamepro)\n"},
    };
    // Each unusable DAT stops the command with status 2 before any file is reported, so stdout
    // stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dat);
        const CliRun run = Run({"dat", "check", "--dat", c.dat, "a.gb"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// ---- dat rename ---------------------------------------------------------------

TEST_F(DatCli, RenameGivesMisnamedAndHeaderedFilesTheDatsNames) {
    std::vector<DatGame> games = Games();
    // With the DAT's name for the headered image changed, that file also becomes a rename
    // candidate, next to acid.gb.
    games[2].roms[0].name = "Color Acid (World) [h].gbc";
    WriteText(dir_ / "gb.dat", MakeDat(games));
    WriteCollection();
    // Replaces the zip of WriteCollection with one whose member is misnamed, to show members
    // inside archives are never renamed.
    Put(dir_ / "roms" / "zipped.zip", BuildZip({{"bully.gb", bully_}}));
    const auto zipBefore = ReadFile(dir_ / "roms" / "zipped.zip");

    const CliRun dry = Run({"dat", "rename", "--dry-run", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The same two lines serve both runs, "%s" standing for the verb of each.
    const std::string lines =
        "roms/Color Acid (World).gbc: %s \"Color Acid (World) [h].gbc\"\n"
        "roms/acid.gb: %s \"Acid (World).gb\"\n";
    auto with = [&](const std::string& verb) {
        std::string text = lines;
        for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s")) {
            text.replace(at, 2, verb);
        }
        return text;
    };
    EXPECT_EQ(dry.out, with("would be renamed to"));
    // The archive member goes to stderr but does not change the status, which stays 0.
    EXPECT_EQ(dry.err, "roms/zipped.zip/bully.gb: misnamed inside an archive; not renamed\n");
    // A dry run leaves every file where it is.
    EXPECT_TRUE(fs::exists(dir_ / "roms" / "acid.gb"));
    EXPECT_FALSE(fs::exists(dir_ / "roms" / "Acid (World).gb"));

    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, with("renamed to"));
    EXPECT_EQ(ReadFile(dir_ / "roms" / "Acid (World).gb"), acid_);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "Color Acid (World) [h].gbc"), WithCopierHeader(color_));
    EXPECT_FALSE(fs::exists(dir_ / "roms" / "acid.gb"));
    // The zip, the unknown file and the bad dump come through the real rename byte for byte.
    EXPECT_EQ(ReadFile(dir_ / "roms" / "zipped.zip"), zipBefore);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "stray.gb"), stray_);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "bad.gb"), bad_);

    // Afterwards the check finds them as named (the headered one stays headered).
    const CliRun check = Run({"dat", "check", "--dat", "gb.dat", "roms"});
    // Renamed, acid.gb now matches; the headered file keeps its header, so the check would still
    // call it headered.
    EXPECT_NE(check.out.find("roms/Acid (World).gb: matched"), std::string::npos) << check.out;
}

TEST_F(DatCli, RenameNeverReplacesAFile) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "acid.gb", acid_);
    // The target name is held by a different image, so the rename has to be refused.
    Put(dir_ / "Acid (World).gb", stray_);  // the name is taken by another image
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "rename");
        std::vector<std::string> args = {"dat", "rename", "--dat", "gb.dat", "."};
        if (dryRun) {
            // "--dry-run" goes right after "dat rename", before "--dat".
            args.insert(args.begin() + 2, "--dry-run");
        }
        const CliRun run = Run(args);
        // The clash is found in the dry run as well: both runs report it with status 2 and leave
        // both files untouched.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "./acid.gb: not renamed: ./Acid (World).gb already exists\n");
        EXPECT_EQ(ReadFile(dir_ / "acid.gb"), acid_);
        EXPECT_EQ(ReadFile(dir_ / "Acid (World).gb"), stray_);
    }
}

TEST_F(DatCli, RenameFollowsAChainOfNames) {
    // b.gb must become c.gb, and a.gb must take b.gb's old name.
    WriteText(dir_ / "gb.dat", MakeDat({{"A", {R("b.gb", bully_)}}, {"B", {R("c.gb", acid_)}}}));
    // a.gb holds the image the DAT calls b.gb, and b.gb holds the one it calls c.gb, so b.gb has
    // to move out before a.gb can take its name.
    Put(dir_ / "a.gb", bully_);
    Put(dir_ / "b.gb", acid_);
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args = {"dat", "rename", "--dat", "gb.dat", "a.gb", "b.gb"};
        if (dryRun) {
            args.insert(args.begin() + 2, "--dry-run");
        }
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string verb = dryRun ? "would be renamed to" : "renamed to";
        // The order of the output is the order the renames have to run in: b.gb first, then a.gb.
        EXPECT_EQ(run.out, "b.gb: " + verb + " \"c.gb\"\na.gb: " + verb + " \"b.gb\"\n");
    }
    // These hold after the real run; the dry run before it left both files as they were, which is
    // why the real run found the same two renames.
    EXPECT_EQ(ReadFile(dir_ / "b.gb"), bully_);
    EXPECT_EQ(ReadFile(dir_ / "c.gb"), acid_);
    EXPECT_FALSE(fs::exists(dir_ / "a.gb"));
}

TEST_F(DatCli, ARenameFailingHalfWayLosesNoFile) {
    const Bytes images[] = {bully_, acid_, color_};
    std::vector<DatGame> games;
    std::map<std::string, Bytes> before;
    // Three games, each of whose images lies under an old name, so each needs one rename.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        games.push_back({"Game " + n, {R("Game " + n + ".gb", images[i])}});
        Put(dir_ / "roms" / ("old" + n + ".gb"), images[i]);
    }
    WriteText(dir_ / "gb.dat", MakeDat(games));
    // Lets the first rename through and makes every later one fail; TearDown undoes this.
    core::test_seam::FailRenamesAfter(1);
    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 2);
    // Renames after the failure are still tried, and each is reported on stderr with the error
    // text; the status is 2.
    EXPECT_EQ(run.out, "roms/old0.gb: renamed to \"Game 0.gb\"\n");
    EXPECT_EQ(run.err,
              "roms/old1.gb: not renamed to \"Game 1.gb\" (Input/output error)\n"
              "roms/old2.gb: not renamed to \"Game 2.gb\" (Input/output error)\n");
    // Every image is there once, under its old or its new name.
    std::vector<Bytes> contents;
    // Every file in the folder is read whatever its name, to show that no image is lost or doubled
    // by a rename that failed.
    for (const auto& entry : fs::directory_iterator(dir_ / "roms")) {
        contents.push_back(ReadFile(entry.path()));
    }
    ASSERT_EQ(contents.size(), 3u);
    for (const auto& image : images) {
        EXPECT_EQ(std::count(contents.begin(), contents.end(), image), 1);
    }
    EXPECT_TRUE(fs::exists(dir_ / "roms" / "Game 0.gb"));
    EXPECT_TRUE(fs::exists(dir_ / "roms" / "old1.gb"));
    EXPECT_TRUE(fs::exists(dir_ / "roms" / "old2.gb"));
}

TEST_F(DatCli, AHostileDatNeverMovesAFileOutOfItsFolder) {
    std::string xml = MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}}});
    // Names with a "..", a separator of either kind, or an absolute path; each game lists acid's
    // bytes, so acid.gb would be a candidate if any were taken.
    for (const std::string name : {"../escaped.gb", "..", "/tmp/escaped.gb", "sub\\escaped.gb"}) {
        xml.insert(xml.find("</datafile>"),
                   "<game name=\"Evil\">" + RomXml(R(name, acid_)) + "</game>\n");
    }
    WriteText(dir_ / "gb.dat", xml);
    Put(dir_ / "roms" / "acid.gb", acid_);
    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    // No rename is tried, so nothing is printed and the status is 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(dir_ / "roms" / "acid.gb"), acid_);
    // dir_ holds only gb.dat and roms, and roms only acid.gb, so no file appeared anywhere, inside
    // the test folder or above it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "roms"), fs::directory_iterator()), 1);
}

// ---- dat missing ----------------------------------------------------------------

TEST_F(DatCli, MissingWritesADatOfTheGamesNoFileMatched) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "roms" / "acid.gb", acid_);
    Put(dir_ / "roms" / "bad.gb", bad_);
    // The acid file is misnamed and the bad one a bad dump; both count as present, which leaves
    // Bully, Color Acid and Absent missing. Never is nodump and not counted.
    const CliRun run = Run({"dat", "missing", "--dat", "gb.dat", "-o", "roms/missing.dat", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "roms/missing.dat: 3 missing games written\n");

    // Reading the output with the same loader shows it is a usable DAT, with the games in the
    // source DAT's order.
    auto back = dat::LoadDat(dir_ / "roms" / "missing.dat");
    ASSERT_TRUE(back.ok()) << back.error().text;
    std::vector<std::string> names;
    for (const auto& game : back->games) {
        names.push_back(game.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Bully (World)", "Color Acid (World)", "Absent (World)"}));
    const std::string text = ReadText(dir_ / "roms" / "missing.dat");
    EXPECT_NE(text.find("<header>\n\t\t<name>Test - Game Boy</name>\n\t</header>"),
              std::string::npos);

    // Again: the output itself is not taken for a file of the collection,
    // and an unchanged DAT is not written.
    fs::last_write_time(dir_ / "roms" / "missing.dat",
                        fs::last_write_time(dir_ / "roms" / "missing.dat") - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(dir_ / "roms" / "missing.dat");
    const CliRun again =
        Run({"dat", "missing", "--dat", "gb.dat", "-o", "roms/missing.dat", "roms"});
    // Had missing.dat been taken as a file of the collection it would have been reported, but the
    // count stays at 3.
    EXPECT_EQ(again.out, "roms/missing.dat: 3 missing games, unchanged (not written)\n");
    EXPECT_EQ(fs::last_write_time(dir_ / "roms" / "missing.dat"), stamp);
}

TEST_F(DatCli, NothingMissingGivesADatWithItsHeaderAlone) {
    WriteText(dir_ / "gb.dat", MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}}}));
    Put(dir_ / "b.gb", bully_);
    Put(dir_ / "stray.gb", stray_);
    // stray.gb is unknown, which does not make any game missing.
    const CliRun run =
        Run({"dat", "missing", "--dat", "gb.dat", "-o", "none.dat", "b.gb", "stray.gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "none.dat: 0 missing games written\n");
    // The written file declares UTF-8 and drops the source's comment line; with no game missing,
    // the header alone is written.
    EXPECT_EQ(ReadText(dir_ / "none.dat"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
              "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
              "<datafile>\n\t<header>\n\t\t<name>Test - Game Boy</name>\n\t</header>\n"
              "</datafile>\n");
}

TEST_F(DatCli, TheProgramItselfRunsTheCheck) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "Bully (World).gb", bully_);
    // The same check through RunCliBinary rather than the in-process runner every other test uses.
    const CliRun run = RunCliBinary(dir_.path(), {"dat", "check", "--dat", "gb.dat", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "./Bully (World).gb: matched \"Bully (World)\"");
}

// ---- the clrmamepro format, packs and folders of DATs ------------------------------

TEST_F(DatCli, AClrMameProDatReportsExactlyWhatTheSameXmlDatDoes) {
    WriteCollection();
    WriteText(dir_ / "gb.xml", MakeDat(Games()));
    // Collects status, stdout and stderr of check, check --json and a rename dry run, then the
    // games of the missing DAT; each DAT format must give the same list.
    auto run = [&](const std::string& dat) {
        std::vector<std::string> reports;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"dat", "check", "--dat", dat, "roms"},
              std::vector<std::string>{"dat", "check", "--json", "--dat", dat, "roms"},
              std::vector<std::string>{"dat", "rename", "--dry-run", "--dat", dat, "roms"}}) {
            const CliRun r = Run(args);
            reports.push_back(std::to_string(r.status) + "\n" + r.out + r.err);
        }
        // One missing game: only Absent, since misnamed, headered and baddump files all count as
        // present.
        const CliRun missing = Run({"dat", "missing", "--dat", dat, "-o", "missing.dat", "roms"});
        EXPECT_EQ(missing.status, 0) << missing.err;
        EXPECT_EQ(missing.out, "missing.dat: 1 missing game written\n");
        reports.push_back(::testing::PrintToString(DatGameNames(dir_ / "missing.dat")));
        // Removed so the next DAT writes a fresh file rather than report it unchanged, which would
        // change the output compared.
        fs::remove(dir_ / "missing.dat");
        return reports;
    };
    const auto expected = run("gb.xml");
    EXPECT_NE(expected[0].find("roms/bad.gb: baddump \"Bad (World) [b]\""), std::string::npos);
    // The missing names as PrintToString gives them.
    EXPECT_EQ(expected[3], "{ \"Absent (World)\" }");
    const std::string cmp = MakeClrMameProDat(Games());
    struct Case {
        std::string name;
        std::string file;
        Bytes content;
    };
    // The plain form, the form with CRLF and a byte-order mark, and the plain form zipped must
    // each give exactly the XML DAT's reports.
    const Case cases[] = {
        {"plain", "gb.dat", AsBytes(cmp)},
        {"CRLF and a byte-order mark", "windows.dat", AsBytes(MakeClrMameProDat(Games(), true))},
        {"zipped", "gb.zip", BuildZip({{"gb.dat", AsBytes(cmp)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(dir_ / c.file, c.content);
        EXPECT_EQ(run(c.file), expected);
    }
}

TEST_F(DatCli, AMissingDatOfAClrMameProDatIsLogiqxXmlWithItsHeader) {
    WriteText(dir_ / "gb.dat", MakeClrMameProDat(Games()));
    // Only Bully is present, so four games come out missing: Acid, Color Acid, Bad and Absent, in
    // the source's order.
    Put(dir_ / "roms" / "Bully (World).gb", bully_);
    const CliRun run = Run({"dat", "missing", "--dat", "gb.dat", "-o", "missing.dat", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = ReadText(dir_ / "missing.dat");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE datafile", 0), 0u);
    // The clrmamepro "version 1" of the source is kept as a version element in the XML header.
    EXPECT_NE(text.find("<header>\n\t\t<name>Test - Game Boy</name>\n\t\t<version>1</version>\n"
                        "\t</header>"),
              std::string::npos);
    // The bad dump's "flags baddump" becomes a status attribute, after its hashes.
    EXPECT_NE(text.find("<rom name=\"Bad (World) [b].gb\" size=\"32768\""), std::string::npos);
    EXPECT_NE(text.find("status=\"baddump\"/>"), std::string::npos);
    EXPECT_EQ(DatGameNames(dir_ / "missing.dat"),
              (std::vector<std::string>{"Acid (World)", "Color Acid (World)", "Bad (World) [b]",
                                        "Absent (World)"}));

    // Into a folder, one DAT is named after its header.
    fs::create_directory(dir_ / "out");
    // An existing folder as -o takes one DAT, named after the source DAT's header name.
    const CliRun folder = Run({"dat", "missing", "--dat", "gb.dat", "-o", "out", "roms"});
    EXPECT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(folder.out, "out/Test - Game Boy.dat: 4 missing games written\n");
    // The content does not depend on whether a file or a folder was given.
    EXPECT_EQ(ReadText(dir_ / "out" / "Test - Game Boy.dat"), text);
}

// Reuses the images of DatCli; the DATs are grouped in a pack or a folder rather than a single
// file.
class DatPackCli : public DatCli {
  protected:
    // A daily pack: a Game Boy DAT (clrmamepro), a Game Boy Color one (XML)
    // and another system's, which happens to list the stray image.
    void WritePack(const fs::path& path) {
        // The file names in the pack carry timestamps, but reports name each DAT by its header
        // name.
        Put(path, BuildZip({
                      {"Nintendo - Game Boy (20240101-000000).dat",
                       AsBytes(MakeClrMameProDat(
                           {{"Bully (World)", {R("Bully (World).gb", bully_)}},
                            {"Acid (World)", {R("Acid (World).gb", acid_)}},
                            {"Absent (World)", {R("Absent (World).gb", Bytes(32768, 0x11))}}},
                           false, "Nintendo - Game Boy"))},
                      {"Nintendo - Game Boy Color (20240101-000000).dat",
                       AsBytes(MakeNamedDat(
                           "Nintendo - Game Boy Color",
                           {{"Color Acid (World)", {R("Color Acid (World).gbc", color_)}}}))},
                      {"Sega - Game Gear (20240101-000000).dat",
                       AsBytes(MakeNamedDat("Sega - Game Gear",
                                            {{"Stray (World)", {R("Stray (World).gg", stray_)}}}))},
                  }));
    }
    // color_ is written without a copier header here, so it matches and is not headered; stray.gb
    // is listed only by the Game Gear DAT.
    void WriteImages() {
        Put(dir_ / "roms" / "Bully (World).gb", bully_);
        Put(dir_ / "roms" / "acid.gb", acid_);
        Put(dir_ / "roms" / "Color Acid (World).gbc", color_);
        Put(dir_ / "roms" / "stray.gb", stray_);
    }
};

TEST_F(DatPackCli, APackIsCheckedAgainstItsGameBoyDats) {
    WritePack(dir_ / "daily.zip");
    WriteImages();
    // Without --system the choice is auto, which takes the Game Boy and Game Boy Color DATs and
    // leaves out the Game Gear one.
    const CliRun run = Run({"dat", "check", "--dat", "daily.zip", "roms"});
    EXPECT_EQ(run.status, 1);
    // Which DATs of the pack were used goes to stderr, without changing the status.
    EXPECT_EQ(run.err,
              "daily.zip: --system auto uses 2 of its 3 DATs: \"Nintendo - Game Boy\", \"Nintendo "
              "- Game Boy Color\"\n");
    // With more than one DAT in use, each match and each missing game is tagged with its DAT, and
    // each DAT gets a count line before the overall summary.
    EXPECT_EQ(run.out,
              "roms/Bully (World).gb: matched \"Bully (World)\" [Nintendo - Game Boy]\n"
              "roms/Color Acid (World).gbc: matched \"Color Acid (World)\" [Nintendo - Game Boy "
              "Color]\n"
              "roms/acid.gb: misnamed \"Acid (World)\" [Nintendo - Game Boy], DAT name \"Acid "
              "(World).gb\"\n"
              "roms/stray.gb: unknown\n"
              "missing \"Absent (World)\" [Nintendo - Game Boy]\n"
              "[Nintendo - Game Boy] 2 of 3 games present, 1 missing\n"
              "[Nintendo - Game Boy Color] 1 of 1 games present, 0 missing\n"
              "4 files: 2 matched, 1 misnamed, 0 headered, 0 baddump, 1 unknown; 3 of 4 games "
              "present, 1 missing\n");

    const CliRun json = Run({"dat", "check", "--json", "--dat", "daily.zip", "roms"});
    const Json j = Json::parse(json.out);
    // With several DATs each file entry also has "dat" and "otherDats"; an unknown file has a null
    // "dat".
    const Json acid = {{"path", "roms/acid.gb"},    {"status", "misnamed"},
                       {"game", "Acid (World)"},    {"dat", "Nintendo - Game Boy"},
                       {"rom", "Acid (World).gb"},  {"others", Json::array()},
                       {"otherDats", Json::array()}};
    EXPECT_EQ(j["files"][2], acid);
    EXPECT_EQ(j["files"][3]["dat"], nullptr);
    EXPECT_EQ(j["missing"], Json::array({"Absent (World)"}));
    // One entry per DAT used, with its path inside the pack, its game count and its own missing
    // list.
    ASSERT_EQ(j["dats"].size(), 2u);
    EXPECT_EQ(j["dats"][0]["dat"], "Nintendo - Game Boy");
    EXPECT_EQ(j["dats"][0]["source"], "daily.zip/Nintendo - Game Boy (20240101-000000).dat");
    EXPECT_EQ(j["dats"][0]["games"], 3);
    EXPECT_EQ(j["dats"][0]["missing"], Json::array({"Absent (World)"}));
    EXPECT_EQ(j["dats"][1]["missing"], Json::array());

    // Every DAT of the pack, and one system alone.
    const CliRun all = Run({"dat", "check", "--system", "all", "--dat", "daily.zip", "roms"});
    EXPECT_EQ(all.err, "");
    EXPECT_NE(all.out.find("roms/stray.gb: misnamed \"Stray (World)\" [Sega - Game Gear]"),
              std::string::npos)
        << all.out;
    // "--system=gbc" is the same option given in its "=" form.
    const CliRun gbc = Run({"dat", "check", "--system=gbc", "--dat", "daily.zip", "roms"});
    EXPECT_EQ(gbc.err,
              "daily.zip: --system gbc uses 1 of its 3 DATs: \"Nintendo - Game Boy Color\"\n");
    EXPECT_NE(gbc.out.find("roms/Bully (World).gb: unknown\n"), std::string::npos);
    EXPECT_EQ(gbc.out.find("["), std::string::npos);  // one DAT: no DAT names
    // An unknown system value stops the command with status 2.
    const CliRun bad = Run({"dat", "check", "--system", "gba", "--dat", "daily.zip", "roms"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--system"), std::string::npos);
}

TEST_F(DatPackCli, MissingWritesOneDatPerSourceDatAndNeverReplacesAFile) {
    WritePack(dir_ / "daily.zip");
    WriteImages();
    // One DAT per DAT used, named after its header; the missing folder is made by the command.
    const CliRun run = Run({"dat", "missing", "--dat", "daily.zip", "-o", "missing", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "missing/Nintendo - Game Boy.dat: 1 missing game written\n"
              "missing/Nintendo - Game Boy Color.dat: 0 missing games written\n");
    // Only Absent is missing for Game Boy; the Game Boy Color DAT is written with its header and
    // no games.
    EXPECT_EQ(DatGameNames(dir_ / "missing" / "Nintendo - Game Boy.dat"),
              std::vector<std::string>{"Absent (World)"});
    const std::string gbc = ReadText(dir_ / "missing" / "Nintendo - Game Boy Color.dat");
    EXPECT_NE(gbc.find("<name>Nintendo - Game Boy Color</name>"), std::string::npos);

    // Again into the same folder, which lies in the collection: the same
    // content is left alone, and the written DATs are no images.
    const CliRun again =
        Run({"dat", "missing", "--dat", "daily.zip", "-o", "roms/missing", "-r", "roms"});
    EXPECT_EQ(again.status, 0) << again.err;
    const CliRun same =
        Run({"dat", "missing", "--dat", "daily.zip", "-o", "roms/missing", "-r", "roms"});
    EXPECT_EQ(same.out,
              "roms/missing/Nintendo - Game Boy.dat: 1 missing game, unchanged (not written)\n"
              "roms/missing/Nintendo - Game Boy Color.dat: 0 missing games, unchanged (not "
              "written)\n");

    // A file of another content under the name is kept as it is.
    WriteText(dir_ / "missing" / "Nintendo - Game Boy.dat", "mine");
    // Without acid.gb, Acid also goes missing, so the Game Boy DAT to write now differs from every
    // earlier one.
    fs::remove(dir_ / "roms" / "acid.gb");
    const CliRun kept = Run({"dat", "missing", "--dat", "daily.zip", "-o", "missing", "roms"});
    // The existing file is kept and the status is 2, while the Game Boy Color DAT in the same run
    // is still handled.
    EXPECT_EQ(kept.status, 2);
    const std::string notice =
        "daily.zip: --system auto uses 2 of its 3 DATs: \"Nintendo - Game Boy\", \"Nintendo - "
        "Game Boy Color\"\n";
    EXPECT_EQ(kept.err, notice + "missing/Nintendo - Game Boy.dat: already exists; not replaced\n");
    EXPECT_EQ(ReadText(dir_ / "missing" / "Nintendo - Game Boy.dat"), "mine");
    EXPECT_EQ(kept.out,
              "missing/Nintendo - Game Boy Color.dat: 0 missing games, unchanged (not "
              "written)\n");

    // Several DATs need a folder.
    WriteText(dir_ / "file.dat", "mine");
    // A file given as -o cannot take two DATs; status 2, and the file stays as it was.
    const CliRun file = Run({"dat", "missing", "--dat", "daily.zip", "-o", "file.dat", "roms"});
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(
        file.err,
        notice + "file.dat: is not a directory (2 DATs give one DAT of missing games each)\n");
    EXPECT_EQ(ReadText(dir_ / "file.dat"), "mine");
}

TEST_F(DatPackCli, AFolderOfDatsStandsForEveryDatInIt) {
    WriteImages();
    // The folder of DATs lies inside the checked tree and is read with -r.
    fs::create_directories(dir_ / "roms" / "dats");
    // Only Bully is in this Game Boy DAT, so acid.gb is unknown here rather than misnamed.
    WriteText(dir_ / "roms" / "dats" / "gb.dat",
              MakeClrMameProDat({{"Bully (World)", {R("Bully (World).gb", bully_)}}}, false,
                                "Nintendo - Game Boy"));
    // A folder may mix the two formats; the XML file's ".xml" ending is read as a DAT too.
    WriteText(dir_ / "roms" / "dats" / "gbc.xml",
              MakeNamedDat("Nintendo - Game Boy Color",
                           {{"Color Acid (World)", {R("Color Acid (World).gbc", color_)}}}));
    WriteText(
        dir_ / "roms" / "dats" / "gg.dat",
        MakeNamedDat("Sega - Game Gear", {{"Stray (World)", {R("Stray (World).gg", stray_)}}}));
    const CliRun run = Run({"dat", "check", "--dat", "roms/dats", "-r", "roms"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "roms/dats: --system auto uses 2 of its 3 DATs: \"Nintendo - Game Boy\", "
              "\"Nintendo - Game Boy Color\"\n");
    // The DATs themselves are not files of the collection.
    EXPECT_EQ(run.out,
              "roms/Bully (World).gb: matched \"Bully (World)\" [Nintendo - Game Boy]\n"
              "roms/Color Acid (World).gbc: matched \"Color Acid (World)\" [Nintendo - Game Boy "
              "Color]\n"
              "roms/acid.gb: unknown\n"
              "roms/stray.gb: unknown\n"
              "[Nintendo - Game Boy] 1 of 1 games present, 0 missing\n"
              "[Nintendo - Game Boy Color] 1 of 1 games present, 0 missing\n"
              "4 files: 2 matched, 0 misnamed, 0 headered, 0 baddump, 2 unknown; 2 of 2 games "
              "present, 0 missing\n");
}

TEST_F(DatPackCli, PacksThatCannotBeUsedSayWhy) {
    Put(dir_ / "a.gb", bully_);
    // Neither DAT in this zip is for Game Boy or Game Boy Color, so auto has nothing to use.
    Put(dir_ / "others.zip",
        BuildZip(
            {{"Sega - Game Gear.dat", AsBytes(MakeNamedDat("Sega - Game Gear", Games()))},
             {"Atari - Lynx.dat", AsBytes(MakeClrMameProDat(Games(), false, "Atari - Lynx"))}}));
    Put(dir_ / "broken.zip",
        BuildZip({{"gb.dat", AsBytes(MakeClrMameProDat(Games()))},
                  {"bad.dat", AsBytes("clrmamepro ( name \"Nintendo - Game Boy\" )\n\ngame (\n"
                                      "\tname \"Never closed\n)\n")}}));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--dat", "others.zip"},
         "others.zip: no Game Boy or Game Boy Color DAT among its 2 DATs (--system auto; --system "
         "all uses every one); it holds \"Sega - Game Gear\", \"Atari - Lynx\"\n"},
        {{"--dat", "broken.zip", "--system", "all"},
         "broken.zip/bad.dat: line 4: a quoted string is not closed on its line\n"},
        {{"--dat", "dats"}, "dats: no such file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"dat", "check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("a.gb");
        const CliRun run = Run(args);
        // Every case stops with status 2 and nothing on stdout.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
}  // namespace tarvik::test
