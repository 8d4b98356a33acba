// Zip archives read in place: members stream out exactly as stored, and
// members that state a size over the limit, compress beyond reason, hold
// more than they state or are damaged are refused without being written
// anywhere.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dat/archive.h"
#include "dat/hashing.h"
#include "noise.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

// Writes the zip bytes to a file in the test folder and returns its path for the archive readers.
fs::path WriteZip(const TempDir& dir, const std::string& name, const Bytes& zip) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    return path;
}

// Reads one member through its stream in 4096-byte blocks until a read returns 0. Any read error
// is returned in place of the data, and what was read before it is dropped.
Expected<Bytes> ReadMember(const Archive& archive, const Archive::Member& member) {
    auto source = archive.OpenMember(member);
    if (!source) {
        return source.error();
    }
    Bytes all;
    Bytes block(4096);
    for (;;) {
        auto n = (*source)->Read(block);
        if (!n) {
            return n.error();
        }
        if (*n == 0) {
            return all;
        }
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*n));
    }
}

// Counts every file and folder under the given folder, recursively. The tests use it to show that
// reading an archive creates nothing on disk.
std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()));
}

TEST(Archive, MembersStreamOutAsStored) {
    TempDir dir;
    const Bytes a = Noise(100000, 1);
    // The second member is 300,000 copies of one byte, so it differs sharply in content from the
    // first.
    const Bytes b(300000, 0x20);
    const auto path = WriteZip(dir, "set.zip",
                               test::BuildZip({{"a.gb", a, false}, {"sub/", {}}, {"sub/b.gb", b}}));
    auto archive = Archive::Open(path);
    ASSERT_TRUE(archive.ok()) << archive.error().text;
    ASSERT_EQ(archive->members().size(), 2u);  // the folder entry is left out
    EXPECT_EQ(archive->members()[0].name, "a.gb");
    EXPECT_EQ(archive->members()[1].name, "sub/b.gb");
    EXPECT_EQ(archive->members()[1].size, b.size());
    auto readA = ReadMember(*archive, archive->members()[0]);
    auto readB = ReadMember(*archive, archive->members()[1]);
    ASSERT_TRUE(readA.ok() && readB.ok());
    EXPECT_EQ(*readA, a);
    EXPECT_EQ(*readB, b);
}

// Each case builds a one-member zip and then rewrites that member's stated compressed and
// uncompressed sizes. The sizes function receives the real compressed size, so a case can keep it
// or replace it.
TEST(Archive, HostileMembersAreRefused) {
    const Bytes data = Noise(70000, 2);  // does not compress: the ratio stays near 1
    struct Case {
        std::string what;
        bool deflate;
        // New stated sizes from the real compressed size; 0 keeps the real one.
        std::function<std::pair<std::uint32_t, std::uint32_t>(std::uint32_t)> sizes;
        std::string problem;
    };
    const Case cases[] = {
        {"stated size over 64 MiB", false,
         [](std::uint32_t c) { return std::make_pair(c, (64u << 20) + 1); },
         "stated size of 67108865 bytes is over the limit of 67108864 bytes for a zip member; "
         "not read"},
        {"over 1000:1", true,
         [](std::uint32_t) { return std::make_pair(std::uint32_t{1000}, std::uint32_t{1000001}); },
         "compressed over 1000:1 (1000 bytes for 1000001); not read"},
        {"nothing compressed to something", true,
         [](std::uint32_t) { return std::make_pair(std::uint32_t{0}, std::uint32_t{10}); },
         "compressed over 1000:1 (0 bytes for 10); not read"},
        {"more than stated", true,
         [](std::uint32_t c) { return std::make_pair(c, std::uint32_t{1000}); }, "more than"},
        {"less than stated", false, [](std::uint32_t c) { return std::make_pair(c, c + 1000); },
         "could not be read from the archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bytes zip = test::BuildZip({{"a.gb", data, c.deflate}});
        const auto [compressed, size] = c.sizes(test::StatedCompressedSize(zip, 0));
        test::SetStatedSizes(zip, 0, compressed, size);
        const auto path = WriteZip(dir, "bad.zip", zip);
        const auto before = EntriesIn(dir.path());

        // The rewritten sizes may make the whole archive inconsistent, so the problem is accepted
        // either at archive level or on the single member.
        const PathDigests result = HashPath(path, kAllDigests, false);
        if (result.problem) {
            // The archive itself may already be refused as inconsistent.
            EXPECT_NE(result.problem->text.find("zip"), std::string::npos) << result.problem->text;
        } else {
            ASSERT_EQ(result.items.size(), 1u);
            ASSERT_FALSE(result.items[0].digests.ok());
            EXPECT_NE(result.items[0].digests.error().text.find(c.problem), std::string::npos)
                << result.items[0].digests.error().text;
        }
        EXPECT_EQ(EntriesIn(dir.path()), before);  // nothing extracted
    }
}

TEST(Archive, DamagedDataIsAProblem) {
    TempDir dir;
    Bytes zip = test::BuildZip({{"a.gb", Noise(5000, 3), false}});
    zip[30 + 4 + 100] ^= 0xFF;  // inside the stored data, after the 30-byte header and the name
    // The flipped byte damages the member's data, not the archive's structure, so the archive
    // opens and the error lands on the item itself.
    const PathDigests result = HashPath(WriteZip(dir, "crc.zip", zip), kCrc32, false);
    ASSERT_FALSE(result.problem);
    ASSERT_EQ(result.items.size(), 1u);
    ASSERT_FALSE(result.items[0].digests.ok());
    EXPECT_NE(result.items[0].digests.error().text.find("could not be read from the archive"),
              std::string::npos)
        << result.items[0].digests.error().text;
}

TEST(Archive, NotAZipIsAProblem) {
    TempDir dir;
    // Random bytes under a .zip name fail at archive level with no items, and the message must
    // begin with the given prefix, as rfind at position 0 checks.
    const PathDigests result = HashPath(WriteZip(dir, "fake.zip", Noise(3000, 4)), kCrc32, false);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->text.rfind("not a readable zip archive (", 0), 0u)
        << result.problem->text;
}

TEST(HashPath, MembersAreNamedInsideTheirArchive) {
    TempDir dir;
    const Bytes a = Noise(2048 + 512, 5);
    // The upper-case ".ZIP" extension must still be read as an archive.
    const auto path = WriteZip(dir, "Set.ZIP", test::BuildZip({{"roms/a.gb", a}, {"b.gb", {1}}}));
    const PathDigests result = HashPath(path, kAllDigests, false);
    ASSERT_FALSE(result.problem);
    ASSERT_EQ(result.items.size(), 2u);
    // The display name is the archive path plus "/" and the member's full path, while the name
    // keeps only the last component.
    EXPECT_EQ(result.items[0].display, path.string() + "/roms/a.gb");
    EXPECT_EQ(result.items[0].name, "a.gb");
    EXPECT_TRUE(result.items[0].inArchive);
    ASSERT_TRUE(result.items[0].digests.ok());
    EXPECT_TRUE(result.items[0].digests->whole.has_value());  // the length rule holds inside too
    // The image digest covers 2048 of the member's 2560 bytes.
    EXPECT_EQ(result.items[0].digests->image.size, 2048u);
}

}  // namespace
}  // namespace tarvik::dat
