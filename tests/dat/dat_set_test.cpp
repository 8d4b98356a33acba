// Sets of DATs: files, packs (zips of many DATs) and folders of DATs, the
// choice of the Game Boy DATs among them, what is said about the choice and
// about what cannot be used, the names of the missing-games DATs, and a
// collection checked twice against the same set.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dat/collection.h"
#include "dat/dat_set.h"
#include "dat/digest.h"
#include "dat_text.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using sample::AsClrMamePro;
using sample::AsXml;
using sample::TestGame;
using tarvik::test::TempDir;

// Creates any missing parent folders first, so tests can write straight into nested paths such as
// dir/"one"/"nes.dat". The stream is a temporary that is closed at the end of the statement,
// before anything reads the file.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A DAT of one game whose rom has the CRC32 `crc`.
std::vector<TestGame> OneGame(const std::string& name, int crc) {
    // The CRC is written with std::to_string, so 2 becomes "2". In these tests such DATs are only
    // loaded and told apart, never matched against a file.
    return {{name, {{{"name", name + ".gb"}, {"size", "1"}, {"crc", std::to_string(crc)}}}}};
}

const std::string kGb = "Nintendo - Game Boy";
const std::string kGbc = "Nintendo - Game Boy Color";
const std::string kNes = "Nintendo - Nintendo Entertainment System";

// A daily pack: Game Boy in clrmamepro, the others in XML.
Bytes Pack() {
    // Four members are DATs and the readme is not, so notices say "of its 4 DATs". The Advance
    // DAT's name begins like the Game Boy ones but must not be taken for them.
    return tarvik::test::BuildZip({
        {"Nintendo - Game Boy Advance (20240101).dat",
         AsBytes(AsXml("Nintendo - Game Boy Advance", OneGame("Adv", 1)))},
        {"Nintendo - Game Boy (20240101).dat", AsBytes(AsClrMamePro(kGb, OneGame("Gb", 2)))},
        {"Nintendo - Game Boy Color (20240101).dat", AsBytes(AsXml(kGbc, OneGame("Gbc", 3)))},
        {"Nintendo - NES (20240101).xml", AsBytes(AsXml(kNes, OneGame("Nes", 4)))},
        {"readme.txt", AsBytes("not a DAT")},
    });
}

std::vector<std::string> Names(const LoadedDats& loaded) {
    std::vector<std::string> names;
    for (const auto& dat : loaded.dats) {
        names.push_back(DatName(dat));
    }
    return names;
}

std::vector<std::string> Texts(const LoadedDats& loaded) {
    std::vector<std::string> texts;
    for (const auto& m : loaded.messages) {
        // Maps the kinds to the words used in the expected strings. Any kind other than Error or
        // Notice shows as "warning".
        const char* kind = m.kind == DatMessage::Kind::Error    ? "error"
                           : m.kind == DatMessage::Kind::Notice ? "notice"
                                                                : "warning";
        // Gives one comparable string per message in the form "kind source: text".
        texts.push_back(std::string(kind) + " " + m.source + ": " + m.problem.text);
    }
    return texts;
}

TEST(SystemChoice, TakesTheGameBoyDatsByName) {
    struct Case {
        std::string name;
        bool autoTakes, gbTakes, gbcTakes;
    };
    // Auto takes both Game Boy and Game Boy Color names, while gb and gbc take only their own,
    // whatever the letter case and with a parenthesised suffix allowed. Advance, NES, "GameBoy"
    // and the empty name are taken by none. All takes every name.
    const Case cases[] = {
        {kGb, true, true, false},
        {kGbc, true, false, true},
        {"Nintendo - Game Boy (Private)", true, true, false},
        {"nintendo - game boy color (parent-clone)", true, false, true},
        {"Nintendo - Game Boy Advance", false, false, false},
        {"Nintendo - Game Boy Advance (e-Reader)", false, false, false},
        {kNes, false, false, false},
        {"GameBoy", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemTakes(SystemChoice::Auto, c.name), c.autoTakes);
        EXPECT_EQ(SystemTakes(SystemChoice::GameBoy, c.name), c.gbTakes);
        EXPECT_EQ(SystemTakes(SystemChoice::GameBoyColor, c.name), c.gbcTakes);
        EXPECT_TRUE(SystemTakes(SystemChoice::All, c.name));
    }
    // Each word parses and prints back unchanged. Parsing is case-sensitive, so "GB" fails, and
    // "gba" is no choice at all.
    for (const std::string word : {"auto", "gb", "gbc", "all"}) {
        ASSERT_TRUE(ParseSystemChoice(word).has_value()) << word;
        EXPECT_EQ(SystemChoiceName(*ParseSystemChoice(word)), word);
    }
    EXPECT_FALSE(ParseSystemChoice("GB").has_value());
    EXPECT_FALSE(ParseSystemChoice("gba").has_value());
}

TEST(LoadDats, APackGivesTheDatsTheSystemChoiceTakes) {
    TempDir dir;
    WriteBytes(dir / "pack.zip", Pack());
    const std::string pack = (dir / "pack.zip").string();
    struct Case {
        SystemChoice choice;
        std::vector<std::string> names;
        std::string notice;
    };
    const Case cases[] = {
        {SystemChoice::Auto,
         {kGb, kGbc},
         "--system auto uses 2 of its 4 DATs: \"" + kGb + "\", \"" + kGbc + "\""},
        {SystemChoice::GameBoy, {kGb}, "--system gb uses 1 of its 4 DATs: \"" + kGb + "\""},
        {SystemChoice::GameBoyColor, {kGbc}, "--system gbc uses 1 of its 4 DATs: \"" + kGbc + "\""},
        {SystemChoice::All, {"Nintendo - Game Boy Advance", kGb, kGbc, kNes}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SystemChoiceName(c.choice));
        // The second option is false here. The folder test shows that true makes LoadDats read
        // subfolders too.
        const auto loaded = LoadDats({dir / "pack.zip"}, {c.choice, false});
        EXPECT_TRUE(loaded.ok());
        EXPECT_EQ(Names(loaded), c.names);
        // A notice is expected only when the choice leaves some DATs out. Under All nothing is
        // said.
        EXPECT_EQ(Texts(loaded),
                  c.notice.empty() ? std::vector<std::string>{}
                                   : std::vector<std::string>{"notice " + pack + ": " + c.notice});
        EXPECT_EQ(loaded.files, std::vector<fs::path>{dir / "pack.zip"});
        // Each DAT from a pack keeps the zip as its path and records its member name. Its source
        // reads as the zip path, "/", then the member, which is the form that messages use.
        for (const auto& dat : loaded.dats) {
            EXPECT_EQ(dat.location.path, dir / "pack.zip");
            EXPECT_EQ(dat.source, pack + "/" + dat.location.member);
        }
    }
}

TEST(LoadDats, APackWithoutAGameBoyDatNamesWhatItHolds) {
    TempDir dir;
    std::vector<tarvik::test::ZipEntry> entries;
    // Twelve DATs is more than the ten names the error lists before "and 2 more".
    for (int i = 0; i < 12; ++i) {
        const std::string name = "System " + std::to_string(i);
        entries.push_back({name + ".dat", AsBytes(AsXml(name, OneGame("G", i)))});
    }
    WriteBytes(dir / "pack.zip", tarvik::test::BuildZip(entries));
    // With default options the choice is auto, as the expected text shows.
    const auto loaded = LoadDats({dir / "pack.zip"});
    EXPECT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.dats.empty());
    EXPECT_EQ(Texts(loaded),
              std::vector<std::string>{
                  "error " + (dir / "pack.zip").string() +
                  ": no Game Boy or Game Boy Color DAT among its 12 DATs (--system auto; "
                  "--system all uses every one); it holds \"System 0\", \"System 1\", \"System "
                  "2\", \"System 3\", \"System 4\", \"System 5\", \"System 6\", \"System 7\", "
                  "\"System 8\", \"System 9\" and 2 more"});
    // Under gb the error speaks only of Game Boy, not of Game Boy Color.
    const auto gbOnly = LoadDats({dir / "pack.zip"}, {SystemChoice::GameBoy, false});
    ASSERT_FALSE(gbOnly.messages.empty());
    EXPECT_NE(gbOnly.messages[0].problem.text.find("no Game Boy DAT among"), std::string::npos);
}

TEST(LoadDats, ADatGivenAloneIsAlwaysUsed) {
    TempDir dir;
    WriteBytes(dir / "nes.dat", AsBytes(AsXml(kNes, OneGame("Nes", 4))));
    WriteBytes(dir / "nes.zip",
               tarvik::test::BuildZip({{"nes.dat", AsBytes(AsXml(kNes, OneGame("Nes", 4)))}}));
    WriteBytes(dir / "one" / "nes.dat", AsBytes(AsClrMamePro(kNes, OneGame("Nes", 4))));
    // A single file, a zip holding one DAT and a folder with one DAT all behave the same. The one
    // DAT is used even though gb would not take its name, and no notice is given.
    for (const auto& path : {dir / "nes.dat", dir / "nes.zip", dir / "one"}) {
        SCOPED_TRACE(path.string());
        const auto loaded = LoadDats({path}, {SystemChoice::GameBoy, false});
        EXPECT_TRUE(loaded.ok());
        EXPECT_EQ(Names(loaded), std::vector<std::string>{kNes});
        EXPECT_TRUE(loaded.messages.empty());
    }
}

TEST(LoadDats, AFolderGivesItsDatsInPathOrder) {
    TempDir dir;
    const fs::path dats = dir / "dats";
    WriteBytes(dats / "b-gbc.xml", AsBytes(AsXml(kGbc, OneGame("Gbc", 3))));
    WriteBytes(dats / "a-gb.dat", AsBytes(AsClrMamePro(kGb, OneGame("Gb", 2))));
    WriteBytes(
        dats / "c-pack.zip",
        tarvik::test::BuildZip({{"Private - Game Boy.dat",
                                 AsBytes(AsClrMamePro("Private - Game Boy", OneGame("P", 5)))},
                                {"nes.dat", AsBytes(AsXml(kNes, OneGame("Nes", 4)))}}));
    WriteBytes(dats / "d-images.zip", tarvik::test::BuildZip({{"game.gb", Bytes(32, 1)}}));
    WriteBytes(dats / "notes.txt", AsBytes("not a DAT"));
    WriteBytes(dats / ".hidden.dat", AsBytes("not a DAT"));
    WriteBytes(dats / "sub" / "gb2.dat", AsBytes(AsClrMamePro("Sub - Game Boy", OneGame("S", 6))));

    // The order follows the file names a-, b-, c- and not the order of writing. notes.txt,
    // .hidden.dat and sub/ are passed over without a message, while the images zip gets a notice.
    // The NES DAT inside c-pack.zip is the one the choice drops, which makes 3 of 4.
    const auto flat = LoadDats({dats});
    EXPECT_TRUE(flat.ok());
    EXPECT_EQ(Names(flat), (std::vector<std::string>{kGb, kGbc, "Private - Game Boy"}));
    EXPECT_EQ(Texts(flat),
              (std::vector<std::string>{
                  "notice " + (dats / "d-images.zip").string() + ": holds no DAT file; passed over",
                  "notice " + dats.string() + ": --system auto uses 3 of its 4 DATs: \"" + kGb +
                      "\", \"" + kGbc + "\", \"Private - Game Boy\""}));
    // Every file read for a DAT, never to be taken for an image.
    EXPECT_EQ(flat.files,
              (std::vector<fs::path>{dats / "a-gb.dat", dats / "b-gbc.xml", dats / "c-pack.zip"}));

    // With the second option true, sub/ is read as well and its DAT comes after the top-level
    // ones.
    const auto tree = LoadDats({dats}, {SystemChoice::Auto, true});
    EXPECT_EQ(Names(tree),
              (std::vector<std::string>{kGb, kGbc, "Private - Game Boy", "Sub - Game Boy"}));
}

TEST(LoadDats, WhatCannotBeUsedIsAnError) {
    TempDir dir;
    WriteBytes(dir / "empty" / "notes.txt", AsBytes("x"));
    WriteBytes(dir / "broken.zip",
               tarvik::test::BuildZip({{"gb.dat", AsBytes(AsClrMamePro(kGb, OneGame("Gb", 2)))},
                                       {"bad.dat", AsBytes("game ( name \"open\n")}}));
    // This zip pairs a valid DAT with 64 zero bytes named .dat. Even under auto, which reads
    // members only as far as their headers, that member is an error.
    WriteBytes(dir / "notdat.zip",
               tarvik::test::BuildZip({{"gb.dat", AsBytes(AsClrMamePro(kGb, OneGame("Gb", 2)))},
                                       {"image.dat", Bytes(64, 0)}}));
    // A zip given directly that holds no DAT is an error, whereas d-images.zip found inside a
    // folder earlier was only a notice.
    WriteBytes(dir / "images.zip",
               tarvik::test::BuildZip({{"a.gb", Bytes(1, 1)}, {"b.gb", Bytes(1, 2)}}));
    const std::string d = dir.path().string();
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir / "empty", "error " + d + "/empty: holds no DAT file"},
        {dir / "none", "error " + d + "/none: no such file"},
        {dir / "images.zip", "error " + d + "/images.zip: the archive holds no DAT file"},
        // Under the choice only headers are read, but they must be there.
        {dir / "notdat.zip",
         "error " + d +
             "/notdat.zip/image.dat: not a DAT file (neither Logiqx XML nor clrmamepro)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto loaded = LoadDats({c.path});
        EXPECT_FALSE(loaded.ok());
        EXPECT_EQ(Texts(loaded), std::vector<std::string>{c.error});
    }
    // Read whole, the broken DAT says where it breaks.
    const auto all = LoadDats({dir / "broken.zip"}, {SystemChoice::All, false});
    EXPECT_FALSE(all.ok());
    ASSERT_EQ(all.messages.size(), 1u);
    EXPECT_EQ(all.messages[0].source, d + "/broken.zip/bad.dat");
    EXPECT_EQ(all.messages[0].problem.line, 1u);
}

TEST(MissingDatFileNames, AreSafeAndDistinct) {
    // Only the header name and location path are set. Index 5 shows that an empty header name
    // falls back to the file's stem.
    auto named = [](std::string header, std::string path = "x.dat") {
        Datafile dat;
        dat.header.name = std::move(header);
        dat.location.path = path;
        return dat;
    };
    // Names that collide without regard to case each keep their own spelling and take the next
    // number, " (2)" and then " (3)". Reserved characters and the tab become "_", "../.." ends as
    // "_", and outer dots and spaces are trimmed. 199 'x' plus the two-byte é do not fit the
    // limit, so é is dropped whole rather than split.
    const std::vector<Datafile> dats = {
        named(kGb),
        named("Nintendo - Game Boy"),
        named("nintendo - game boy"),
        named("a/b\\c:d*e?f\"g<h>i|j\tk"),
        named("../.."),
        named("", "/dats/Private.dat"),
        named(". Hidden ."),
        named(std::string(199, 'x') + "\xC3\xA9"),  // cut before the character, not inside
    };
    const auto names = MissingDatFileNames(dats);
    // There is exactly one name per DAT, in input order.
    ASSERT_EQ(names.size(), dats.size());
    EXPECT_EQ(names[0], kGb + ".dat");
    EXPECT_EQ(names[1], kGb + " (2).dat");
    EXPECT_EQ(names[2], "nintendo - game boy (3).dat");
    EXPECT_EQ(names[3], "a_b_c_d_e_f_g_h_i_j_k.dat");
    EXPECT_EQ(names[4], "_.dat");
    EXPECT_EQ(names[5], "Private.dat");
    EXPECT_EQ(names[6], "Hidden.dat");
    EXPECT_EQ(names[7], std::string(199, 'x') + ".dat");
}

TEST(CheckCollection, ASecondCheckStartsAfresh) {
    TempDir dir;
    const Bytes image(32, 7);
    const auto d = *HashBytes(image, kAllDigests);
    WriteBytes(
        dir / "gb.dat",
        AsBytes(AsClrMamePro(
            kGb, {{"G", {{{"name", "g.gb"}, {"size", "32"}, {"crc", Crc32Text(d.crc32)}}}}})));
    WriteBytes(dir / "roms" / "g.gb", image);
    auto loaded = LoadDats({dir / "gb.dat"});
    ASSERT_TRUE(loaded.ok());
    DatSet set(std::move(loaded.dats));
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    CheckOptions options;
    // Records every progress call for comparison.
    options.progress = [&](std::size_t done, std::size_t total) {
        progress.emplace_back(done, total);
    };
    const auto first = CheckCollection(set, {dir / "roms"}, options);
    ASSERT_EQ(first.files.size(), 1u);
    EXPECT_EQ(first.files[0].match.status, FileStatus::Matched);
    EXPECT_EQ(first.files[0].path, dir / "roms" / "g.gb");
    EXPECT_TRUE(first.missing.empty());
    // One file gives a single call, with done 0 of total 1.
    EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}}));
    fs::remove(dir / "roms" / "g.gb");
    // The same DatSet is checked again after the image is gone. No file is found and the game is
    // missing, so nothing from the first check carries over in the set.
    const auto second = CheckCollection(set, {dir / "roms"});
    EXPECT_TRUE(second.files.empty());
    EXPECT_EQ(second.missing.size(), 1u);
}

}  // namespace
}  // namespace tarvik::dat
