#include "catalogue/patch_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/ips_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::catalogue {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;
using test::WriteFile;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// "PATCH", one data record of `dataBytes` bytes at 0x000200, "EOF".
Bytes Patch(std::size_t dataBytes) {
    return test::IpsPatch({test::IpsData(0x200, Bytes(dataBytes, 0x42))});
}

struct Entry {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool listed;
};

// The names of `entries` marked listed, in the order the folder enumerates them.
std::vector<std::string> ListedInEnumerationOrder(const fs::path& dir,
                                                  const std::vector<Entry>& entries) {
    std::vector<std::string> listed;
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return name == e.name; });
        if (entry != entries.end() && entry->listed) {
            listed.push_back(name);
        }
    }
    return listed;
}

std::function<void(const fs::path&)> Write(const Bytes& bytes) {
    return [bytes](const fs::path& p) { WriteFile(p, bytes); };
}

TEST(ScanPatches, ListsOnlyWhatLooksLikeACompletePatch) {
    Bytes thirteen = Text("PATCH");
    thirteen.resize(10, 0);
    for (std::uint8_t b : Text("EOF")) {
        thirteen.push_back(b);
    }
    ASSERT_EQ(thirteen.size(), 13u);
    Bytes noEof = Patch(1);
    noEof.back() = 'X';
    Bytes badMagic = Patch(1);
    badMagic[4] = 'X';
    const std::vector<Entry> entries = {
        {"fourteen.ips", Write(Patch(1)), true},
        {"thirteen.ips", Write(thirteen), false},
        {"no_eof.ips", Write(noEof), false},
        {"bad_magic.ips", Write(badMagic), false},
        {"CAPITALS.IPS", Write(Patch(4)), true},
        {"Mixed.Ips", Write(Patch(2)), true},
        {"patch.txt", Write(Patch(1)), false},
        {"ips", Write(Patch(1)), false},
        {"x.ips.bak", Write(Patch(1)), false},
        {".hidden.ips", Write(Patch(1)), false},
        {"a.ips", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"linked.ips", [](const fs::path& p) { fs::create_symlink("fourteen.ips", p); }, true},
        {"dangling.ips", [](const fs::path& p) { fs::create_symlink("nowhere.ips", p); }, false},
        {"dir_link.ips", [](const fs::path& p) { fs::create_directory_symlink("a.ips", p); },
         false},
        {"pipe.ips", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
    };
    TempDir dir;
    for (const Entry& e : entries) {
        e.make(dir / e.name);
    }
    // Files that cannot be read are left out; permissions stop only a user
    // other than root.
    const bool permissionsHold = geteuid() != 0;
    if (permissionsHold) {
        WriteFile(dir / "locked.ips", Patch(1));
        fs::permissions(dir / "locked.ips", fs::perms::none);
    }

    std::vector<std::size_t> counts;
    const PatchScanResult result =
        ScanPatches(dir.path(), [&](std::size_t total) { counts.push_back(total); });
    ASSERT_EQ(result.status, PatchScanStatus::Ok);

    // The listed names come in the enumeration's own order, not sorted.
    EXPECT_EQ(result.names, ListedInEnumerationOrder(dir.path(), entries));
    EXPECT_EQ(result.names.size(), 4u);

    // Every entry but the hidden one, and "." and "..".
    const std::size_t visible = entries.size() - 1 + (permissionsHold ? 1 : 0);
    EXPECT_EQ(result.total, visible + 2);
    EXPECT_EQ(counts, std::vector<std::size_t>{visible + 2});
}

// A BPS or UPS patch as its first bytes and length show it: the magic, then
// filler up to `length` bytes.
Bytes Headed(const std::string& magic, std::size_t length) {
    Bytes bytes = Text(magic);
    bytes.resize(length, 0x80);
    return bytes;
}

TEST(ScanPatches, ListsBpsAndUpsPatchesAmongTheIpsOnesInEnumerationOrder) {
    const std::vector<Entry> entries = {
        {"a.ips", Write(Patch(1)), true},
        {"b.bps", Write(Headed("BPS1", 19)), true},
        {"short.bps", Write(Headed("BPS1", 18)), false},
        {"c.ups", Write(Headed("UPS1", 18)), true},
        {"short.ups", Write(Headed("UPS1", 17)), false},
        {"CAPS.BPS", Write(Headed("BPS1", 64)), true},
        {"Mixed.uPs", Write(Headed("UPS1", 64)), true},
        // The magic of the other format, or of none, is not listed.
        {"ups_inside.bps", Write(Headed("UPS1", 64)), false},
        {"bps_inside.ups", Write(Headed("BPS1", 64)), false},
        {"ips_inside.bps", Write(Patch(8)), false},
        {"bps_inside.ips", Write(Headed("BPS1", 64)), false},
        {"lower_magic.bps", Write(Headed("bps1", 64)), false},
        // No "EOF" is asked of them.
        {"no_eof.bps", Write(Headed("BPS1", 30)), true},
        {"x.bps.bak", Write(Headed("BPS1", 64)), false},
        {".hidden.ups", Write(Headed("UPS1", 64)), false},
        {"dir.bps", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"pipe.ups", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
    };
    TempDir dir;
    for (const Entry& e : entries) {
        e.make(dir / e.name);
    }
    const PatchScanResult result = ScanPatches(dir.path());
    ASSERT_EQ(result.status, PatchScanStatus::Ok);
    EXPECT_EQ(result.names, ListedInEnumerationOrder(dir.path(), entries));
    EXPECT_EQ(result.names.size(), 6u);

    // One file given by its path is judged by the same rules.
    for (const Entry& e : entries) {
        EXPECT_EQ(ListedPatchFormat(dir / e.name).has_value(), e.listed) << e.name;
    }
    EXPECT_EQ(ListedPatchFormat(dir / "b.bps"), core::PatchFormat::Bps);
    EXPECT_EQ(ListedPatchFormat(dir / "Mixed.uPs"), core::PatchFormat::Ups);
    EXPECT_EQ(ListedPatchFormat(dir / "a.ips"), core::PatchFormat::Ips);
    EXPECT_FALSE(ListedPatchFormat(dir / "gone.ips").has_value());
}

TEST(ScanPatches, AnEmptyDirectoryCountsItsTwoLinks) {
    TempDir dir;
    const PatchScanResult result = ScanPatches(dir.path());
    EXPECT_EQ(result.status, PatchScanStatus::Ok);
    EXPECT_EQ(result.total, 2u);
    EXPECT_TRUE(result.names.empty());
}

TEST(ScanPatches, ADirectoryThatIsGoneIsUnreadable) {
    TempDir dir;
    bool counted = false;
    for (const fs::path& path : {dir / "gone", dir / "file"}) {
        if (path.filename() == "file") {
            WriteFile(path, Patch(1));
        }
        const PatchScanResult result = ScanPatches(path, [&](std::size_t) { counted = true; });
        EXPECT_EQ(result.status, PatchScanStatus::Unreadable) << path;
        EXPECT_EQ(result.total, 0u) << path;
        EXPECT_TRUE(result.names.empty()) << path;
    }
    EXPECT_FALSE(counted);
}

TEST(PatchExtensionFormat, TheThreeExtensionsInAnyCase) {
    using core::PatchFormat;
    const struct {
        const char* name;
        std::optional<PatchFormat> format;
    } cases[] = {
        {"a.ips", PatchFormat::Ips}, {"a.BPS", PatchFormat::Bps}, {"a.uPs", PatchFormat::Ups},
        {".bps", PatchFormat::Bps},  {"a.aps", std::nullopt},     {"a.bpx", std::nullopt},
        {"a_bps", std::nullopt},     {"bps", std::nullopt},       {"a.ups.gz", std::nullopt},
        {"a.bp", std::nullopt},      {"", std::nullopt},          {"a.ibps", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PatchExtensionFormat(c.name), c.format) << c.name;
        EXPECT_EQ(HasPatchExtension(c.name), c.format.has_value()) << c.name;
    }
}

TEST(HasPatchExtension, MatchesStarDotIpsInAnyCase) {
    const struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"a.ips", true}, {"A.IPS", true},     {"b.iPs", true},  {".ips", true},
        {"ips", false},  {"a.ipsx", false},   {"a_ips", false}, {"a.ip", false},
        {"", false},     {"a.ips.gz", false}, {"a..ips", true}, {"\xc3\xa9.ips", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasPatchExtension(c.name), c.matches) << c.name;
    }
}

}  // namespace
}  // namespace tarvik::catalogue
