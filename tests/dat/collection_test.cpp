// Checking a folder: a file that is gone by the time it is hashed is a
// problem in its place among the files, and the others are still checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dat/check_report.h"
#include "dat/collection.h"
#include "dat/datafile.h"
#include "dat/digest.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Builds a Logiqx rom element from a hash of the bytes themselves, so its size, CRC32 and SHA-1
// agree with the file written from those same bytes and that file matches its game.
std::string RomXml(const std::string& name, const Bytes& bytes) {
    // The dereference takes for granted that hashing bytes already held in memory gives a value.
    const auto d = *HashBytes(bytes, kAllDigests);
    return "<rom name=\"" + name + "\" size=\"" + std::to_string(d.size) + "\" crc=\"" +
           Crc32Text(d.crc32) + "\" sha1=\"" + HexText(d.sha1) + "\"/>";
}

// Clears the hook when the test ends, even when an ASSERT returns early, so no later test runs a
// callback that refers to this test's locals.
struct SeamOff {
    ~SeamOff() { test_seam::OnFilesListed(nullptr); }
};

TEST(CheckCollection, AFileGoneBeforeItIsHashedIsAProblemInItsPlace) {
    test::TempDir dir;
    const Bytes a = test::Rom([](test::RomSpec& s) { s.fillSeed = 1; });
    const Bytes b = test::Rom([](test::RomSpec& s) { s.fillSeed = 2; });
    const Bytes c = test::Rom([](test::RomSpec& s) { s.fillSeed = 3; });
    test::WriteFile(dir / "a.gb", a);
    test::WriteFile(dir / "b.gb", b);
    test::WriteFile(dir / "c.gb", c);
    auto dat =
        ParseDatText("<datafile><game name=\"A\">" + RomXml("a.gb", a) +
                         "</game><game name=\"C\">" + RomXml("c.gb", c) + "</game></datafile>",
                     "test.dat");
    ASSERT_TRUE(dat.ok());
    std::vector<Datafile> dats;
    dats.push_back(std::move(dat.value()));
    DatSet set(std::move(dats));

    const SeamOff off;
    std::vector<fs::path> listed;
    // The hook runs after the folder is listed but before any file is hashed, so removing b.gb
    // here makes it vanish at exactly that moment.
    test_seam::OnFilesListed([&](const std::vector<fs::path>& files) {
        listed = files;
        fs::remove(dir / "b.gb");
    });
    const CollectionCheck check = CheckCollection(set, {dir.path()});

    EXPECT_EQ(listed, (std::vector<fs::path>{dir / "a.gb", dir / "b.gb", dir / "c.gb"}));
    // b.gb was listed, yet only a.gb and c.gb come back as checked files.
    ASSERT_EQ(check.files.size(), 2u);
    EXPECT_EQ(check.files[0].name, "a.gb");
    EXPECT_EQ(check.files[1].name, "c.gb");
    // The one problem is the vanished file, while the other two are still checked.
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(MessageText(check.problems[0]), (dir / "b.gb").string() + ": no such file");
    // Between a.gb and c.gb, as the command line tells them.
    EXPECT_EQ(check.filesBefore, std::vector<std::size_t>{1});
    // b.gb counts neither as a file nor as unknown, and both DAT games are present.
    EXPECT_EQ(CheckSummary(set, check),
              "2 files: 2 matched, 0 misnamed, 0 headered, 0 baddump, 0 unknown; "
              "2 of 2 games present, 0 missing");
}

}  // namespace
}  // namespace tarvik::dat
