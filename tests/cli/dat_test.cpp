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
    std::ifstream in(SharedRomsRoot() / "MANIFEST.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(relative + "\t", 0) == 0) {
            const auto first = line.find('\t');
            const auto second = line.find('\t', first + 1);
            const auto third = line.find('\t', second + 1);
            return line.substr(second + 1, third - second - 1);
        }
    }
    return "";
}

// A real image of the collection where it is beside the project, else a
// generated one of the same size.
Bytes Image(const std::string& relative, std::uint32_t seed) {
    if (!SharedRomsRoot().empty()) {
        return ReadFile(SharedRomsRoot() / relative);
    }
    return Rom([&](RomSpec& s) { s.fillSeed = seed; });
}

Bytes WithCopierHeader(const Bytes& image) {
    Bytes file(512 + image.size(), 0);
    std::copy(image.begin(), image.end(), file.begin() + 512);
    return file;
}

// Writes a file, making its folder first.
void Put(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// ---- DATs written in the test --------------------------------------------------

struct DatRom {
    std::string name;
    Bytes bytes;
    std::string status;  // "", "baddump", "nodump"
    bool sha1;           // else CRC32 and size only
};
DatRom R(std::string name, Bytes bytes, std::string status = "", bool sha1 = true) {
    return DatRom{std::move(name), std::move(bytes), std::move(status), sha1};
}
struct DatGame {
    std::string name;
    std::vector<DatRom> roms;
};

std::string RomXml(const DatRom& rom) {
    if (rom.status == "nodump") {
        return "\t\t<rom name=\"" + rom.name + "\" status=\"nodump\"/>\n";
    }
    const auto d = *dat::HashBytes(rom.bytes, dat::kAllDigests);
    std::string xml = "\t\t<rom name=\"" + rom.name + "\" size=\"" + std::to_string(d.size) +
                      "\" crc=\"" + dat::Crc32Text(d.crc32) + "\" md5=\"" + dat::HexText(d.md5) +
                      "\"";
    if (rom.sha1) {
        xml += " sha1=\"" + dat::HexText(d.sha1) + "\"";
    }
    if (!rom.status.empty()) {
        xml += " status=\"" + rom.status + "\"";
    }
    return xml + "/>\n";
}

// The header takes lines 1 to 7; the first game starts on line 8.
std::string MakeDat(const std::vector<DatGame>& games) {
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

class DatCli : public ::testing::Test {
  protected:
    void SetUp() override {
        bully_ = Image("coffee-gb/bullygb/bully.gb", 11);
        acid_ = Image("coffee-gb/dmg-acid2/dmg-acid2.gb", 12);
        color_ = Image("coffee-gb/cgb-acid2/cgb-acid2.gbc", 13);
        bad_ = Rom([](RomSpec& s) { s.title = "BADDUMP"; });
        stray_ = Rom([](RomSpec& s) { s.title = "STRAY"; });
    }
    void TearDown() override { core::test_seam::ResetRenames(); }

    CliRun Run(const std::vector<std::string>& args) { return RunCliInProcess(dir_.path(), args); }

    // Games for every status: bully (matched), acid (misnamed), color
    // (headered), a bad dump, one absent, one never dumped.
    std::vector<DatGame> Games() const {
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
        Put(dir_ / "roms" / "Bully (World).gb", bully_);
        Put(dir_ / "roms" / "acid.gb", acid_);
        Put(dir_ / "roms" / "Color Acid (World).gbc", WithCopierHeader(color_));
        Put(dir_ / "roms" / "bad.gb", bad_);
        Put(dir_ / "roms" / "stray.gb", stray_);
        Put(dir_ / "roms" / "zipped.zip", BuildZip({{"Bully (World).gb", bully_}}));
    }

    TempDir dir_;
    Bytes bully_, acid_, color_, bad_, stray_;
};

// ---- hash ---------------------------------------------------------------------------

TEST_F(DatCli, HashGivesTheManifestsSha256AndSeesThroughTheCopierHeader) {
    if (SharedRomsRoot().empty()) {
        GTEST_SKIP() << "the shared image collection is not beside the project";
    }
    const std::string sha256 = ManifestSha256("coffee-gb/bullygb/bully.gb");
    ASSERT_EQ(sha256.size(), 64u);
    Put(dir_ / "bully.gb", bully_);
    Put(dir_ / "headered.gb", WithCopierHeader(bully_));
    const CliRun run = Run({"hash", "bully.gb", "headered.gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto d = *dat::HashBytes(bully_, dat::kAllDigests);
    const auto whole = *dat::HashBytes(WithCopierHeader(bully_), dat::kAllDigests);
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
    const CliRun run = Run({"hash", "--json", "headered.gb", "set.zip"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json j = Json::parse(run.out);
    ASSERT_EQ(j.size(), 2u);
    const std::string sha256 = dat::HexText(dat::HashBytes(bully_, dat::kSha256)->sha256);
    EXPECT_EQ(j[0]["path"], "headered.gb");
    EXPECT_EQ(j[0]["size"], 32768);
    EXPECT_EQ(j[0]["sha256"], sha256);
    EXPECT_EQ(j[0]["copierHeader"], true);
    EXPECT_EQ(j[0]["wholeFile"]["size"], 33280);
    EXPECT_EQ(j[1]["path"], "set.zip/bully.gb");
    EXPECT_EQ(j[1]["sha256"], sha256);
    EXPECT_EQ(j[1]["copierHeader"], false);
    EXPECT_FALSE(j[1].contains("wholeFile"));
    for (const char* key : {"crc32", "md5", "sha1", "sha256"}) {
        EXPECT_EQ(j[0][key], j[1][key]) << key;
    }
}

TEST_F(DatCli, HashTakesADirectorysFilesAndWithRItsTree) {
    Put(dir_ / "top" / "a.gb", {1});
    Put(dir_ / "top" / ".hidden.gb", {2});
    Put(dir_ / "top" / "sub" / "b.gb", {3});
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
    EXPECT_EQ(paths(flat.out), std::vector<std::string>{"top/a.gb"});
    const CliRun tree = Run({"hash", "-r", "top"});
    EXPECT_EQ(paths(tree.out), (std::vector<std::string>{"top/a.gb", "top/sub/b.gb"}));
}

TEST_F(DatCli, HashReportsWhatItCannotReadAndGoesOn) {
    Put(dir_ / "a.gb", {1});
    Bytes zip = BuildZip({{"big.gb", Bytes(70000, 7), false}});
    SetStatedSizes(zip, 0, StatedCompressedSize(zip, 0), (64u << 20) + 1);
    Put(dir_ / "bomb.zip", zip);
    const CliRun run = Run({"hash", "none.gb", "a.gb", "bomb.zip"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "none.gb: no such file\n"
              "bomb.zip/big.gb: stated size of 67108865 bytes is over the limit of 67108864 "
              "bytes for a zip member; not read\n");
    EXPECT_EQ(run.out.rfind("a.gb: size 1 ", 0), 0u);
}

// ---- dat check ----------------------------------------------------------------

TEST_F(DatCli, CheckGivesEveryStatusAndTheMissingGames) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    WriteCollection();
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "roms"});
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
    ASSERT_EQ(j["files"].size(), 6u);
    const Json misnamed = {{"path", "roms/acid.gb"},
                           {"status", "misnamed"},
                           {"game", "Acid (World)"},
                           {"rom", "Acid (World).gb"},
                           {"others", Json::array()}};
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
    Put(dir_ / "roms" / "Bully \xe9.gb", bully_);
    Put(dir_ / "roms" / "Caf\xc3\xa9.gb", bully_);
    const CliRun hash = Run({"hash", "--json", "roms"});
    ASSERT_EQ(hash.status, 0) << hash.err;
    const CliRun check = Run({"dat", "check", "--json", "--dat", "gb.dat", "roms"});
    ASSERT_EQ(check.status, 1) << check.err;  // both misnamed
    EXPECT_EQ(check.err, "");
    for (const Json& files : {Json::parse(hash.out), Json::parse(check.out)["files"]}) {
        ASSERT_EQ(files.size(), 2u) << files.dump();
        EXPECT_EQ(files[0]["path"], "roms/Bully \xef\xbf\xbd.gb");
        EXPECT_EQ(files[0]["pathBytes"], "roms/Bully%20%E9.gb");
        EXPECT_EQ(files[1]["path"], "roms/Caf\xc3\xa9.gb");
        EXPECT_FALSE(files[1].contains("pathBytes"));
    }
}

TEST_F(DatCli, CheckExitsZeroWhenEveryFileMatchedWhateverIsMissing) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "Bully (World).gb", bully_);
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "Bully (World).gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1 of 5 games present, 4 missing"), std::string::npos);
}

TEST_F(DatCli, SharedHashesNameTheFirstGameAndListTheOthers) {
    WriteText(dir_ / "gb.dat", MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}},
                                        {"Bully (Europe)", {R("Bully (Europe).gb", bully_)}}}));
    Put(dir_ / "b.gb", bully_);
    const CliRun run = Run({"dat", "check", "--dat", "gb.dat", "b.gb"});
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "b.gb: misnamed \"Bully (World)\", DAT name \"Bully (World).gb\", also \"Bully "
              "(Europe)\"");
}

TEST_F(DatCli, ZippedDatsAndTheDatsOwnFolder) {
    const std::string xml = MakeDat(Games());
    Put(dir_ / "roms" / "dats.zip", BuildZip({{"gb.dat", Bytes(xml.begin(), xml.end())}}));
    Put(dir_ / "roms" / "Bully (World).gb", bully_);
    const CliRun run = Run({"dat", "check", "--dat", "roms/dats.zip", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The DAT itself is not a file of the collection.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "roms/Bully (World).gb: matched \"Bully (World)\"");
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
    const CliRun run = Run({"dat", "check", "--dat", "gb.zip", "Bully (World).gb"});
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
        {"a.gb", "a.gb: line 1: is not well-formed XML (invalid token)\n"},
    };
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
    games[2].roms[0].name = "Color Acid (World) [h].gbc";
    WriteText(dir_ / "gb.dat", MakeDat(games));
    WriteCollection();
    Put(dir_ / "roms" / "zipped.zip", BuildZip({{"bully.gb", bully_}}));
    const auto zipBefore = ReadFile(dir_ / "roms" / "zipped.zip");

    const CliRun dry = Run({"dat", "rename", "--dry-run", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(dry.status, 0) << dry.err;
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
    EXPECT_EQ(dry.err, "roms/zipped.zip/bully.gb: misnamed inside an archive; not renamed\n");
    EXPECT_TRUE(fs::exists(dir_ / "roms" / "acid.gb"));
    EXPECT_FALSE(fs::exists(dir_ / "roms" / "Acid (World).gb"));

    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, with("renamed to"));
    EXPECT_EQ(ReadFile(dir_ / "roms" / "Acid (World).gb"), acid_);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "Color Acid (World) [h].gbc"), WithCopierHeader(color_));
    EXPECT_FALSE(fs::exists(dir_ / "roms" / "acid.gb"));
    EXPECT_EQ(ReadFile(dir_ / "roms" / "zipped.zip"), zipBefore);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "stray.gb"), stray_);
    EXPECT_EQ(ReadFile(dir_ / "roms" / "bad.gb"), bad_);

    // Afterwards the check finds them as named (the headered one stays headered).
    const CliRun check = Run({"dat", "check", "--dat", "gb.dat", "roms"});
    EXPECT_NE(check.out.find("roms/Acid (World).gb: matched"), std::string::npos) << check.out;
}

TEST_F(DatCli, RenameNeverReplacesAFile) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "acid.gb", acid_);
    Put(dir_ / "Acid (World).gb", stray_);  // the name is taken by another image
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "rename");
        std::vector<std::string> args = {"dat", "rename", "--dat", "gb.dat", "."};
        if (dryRun) {
            args.insert(args.begin() + 2, "--dry-run");
        }
        const CliRun run = Run(args);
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
        EXPECT_EQ(run.out, "b.gb: " + verb + " \"c.gb\"\na.gb: " + verb + " \"b.gb\"\n");
    }
    EXPECT_EQ(ReadFile(dir_ / "b.gb"), bully_);
    EXPECT_EQ(ReadFile(dir_ / "c.gb"), acid_);
    EXPECT_FALSE(fs::exists(dir_ / "a.gb"));
}

TEST_F(DatCli, ARenameFailingHalfWayLosesNoFile) {
    const Bytes images[] = {bully_, acid_, color_};
    std::vector<DatGame> games;
    std::map<std::string, Bytes> before;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        games.push_back({"Game " + n, {R("Game " + n + ".gb", images[i])}});
        Put(dir_ / "roms" / ("old" + n + ".gb"), images[i]);
    }
    WriteText(dir_ / "gb.dat", MakeDat(games));
    core::test_seam::FailRenamesAfter(1);
    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "roms/old0.gb: renamed to \"Game 0.gb\"\n");
    EXPECT_EQ(run.err,
              "roms/old1.gb: not renamed to \"Game 1.gb\" (Input/output error)\n"
              "roms/old2.gb: not renamed to \"Game 2.gb\" (Input/output error)\n");
    // Every image is there once, under its old or its new name.
    std::vector<Bytes> contents;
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
    for (const std::string name : {"../escaped.gb", "..", "/tmp/escaped.gb", "sub\\escaped.gb"}) {
        xml.insert(xml.find("</datafile>"),
                   "<game name=\"Evil\">" + RomXml(R(name, acid_)) + "</game>\n");
    }
    WriteText(dir_ / "gb.dat", xml);
    Put(dir_ / "roms" / "acid.gb", acid_);
    const CliRun run = Run({"dat", "rename", "--dat", "gb.dat", "roms"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(dir_ / "roms" / "acid.gb"), acid_);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "roms"), fs::directory_iterator()), 1);
}

// ---- dat missing ----------------------------------------------------------------

TEST_F(DatCli, MissingWritesADatOfTheGamesNoFileMatched) {
    WriteText(dir_ / "gb.dat", MakeDat(Games()));
    Put(dir_ / "roms" / "acid.gb", acid_);
    Put(dir_ / "roms" / "bad.gb", bad_);
    const CliRun run = Run({"dat", "missing", "--dat", "gb.dat", "-o", "roms/missing.dat", "roms"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "roms/missing.dat: 3 missing games written\n");

    auto back = dat::LoadDat(dir_ / "roms" / "missing.dat");
    ASSERT_TRUE(back.ok()) << back.problem().text;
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
    EXPECT_EQ(again.out, "roms/missing.dat: 3 missing games, unchanged (not written)\n");
    EXPECT_EQ(fs::last_write_time(dir_ / "roms" / "missing.dat"), stamp);
}

TEST_F(DatCli, NothingMissingGivesADatWithItsHeaderAlone) {
    WriteText(dir_ / "gb.dat", MakeDat({{"Bully (World)", {R("Bully (World).gb", bully_)}}}));
    Put(dir_ / "b.gb", bully_);
    Put(dir_ / "stray.gb", stray_);
    const CliRun run =
        Run({"dat", "missing", "--dat", "gb.dat", "-o", "none.dat", "b.gb", "stray.gb"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "none.dat: 0 missing games written\n");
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
    const CliRun run = RunCliBinary(dir_.path(), {"dat", "check", "--dat", "gb.dat", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "./Bully (World).gb: matched \"Bully (World)\"");
}

}  // namespace
}  // namespace tarvik::test
