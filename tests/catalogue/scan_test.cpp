/*
 * Tests the catalogue's folder scan, the single-path check WouldList, the name sort order and the
 * ROM folder path. A fixture folder holds one entry of each kind the scan must judge: built ROM
 * images, sparse files, a subfolder and symbolic links. Each entry records whether it is listed
 * with the ROM filter on and with it off. A Recorder observer logs the start and progress
 * callbacks and can ask the scan to stop. Tests check those calls and the ScanStatus for normal,
 * stopped, unreadable and failing scans. The order tests compare the pairwise comparison with the
 * key-based sort.
 */
#include "catalogue/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::catalogue {
namespace {

namespace fs = std::filesystem;
using test::BuildRom;
using test::RomSpec;
using test::TempDir;
using test::WriteFile;

// A file of `size` bytes without writing them (sparse): big directories stay cheap.
void MakeSized(const fs::path& path, std::size_t size) {
    // ASSERT in a void helper only returns from the helper, so the caller carries on after a
    // failed open; ftruncate then sets the length without writing any data.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
}

// Builds an image through the test builder. In the fixture, a copier image is the 32768-byte image
// plus 512 bytes, 33280 in all.
test::Bytes Rom(std::size_t imageSize, bool logo = true, bool copierHeader = false) {
    RomSpec spec;
    spec.imageSize = imageSize;
    spec.logo = logo;
    spec.copierHeader = copierHeader;
    return BuildRom(spec);
}

// make creates the entry at the path it is given; the two flags are the expected verdicts with the
// filter on and off.
struct FixtureFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool listedWithFilter;
    bool listedWithoutFilter;
};

// Every kind of entry the file list has to judge.
std::vector<FixtureFile> ScanFixture() {
    // Each maker captures its own copy of the bytes, so it still holds them after ScanFixture
    // returns.
    const auto write = [](test::Bytes bytes) {
        return [bytes](const fs::path& p) { WriteFile(p, bytes); };
    };
    // The length of a copier image, but the logo is still where an unheadered image has it. The
    // filter rejects it, while the unfiltered list keeps it for its size.
    test::Bytes logoAtWrongPlace = Rom(32768);
    logoAtWrongPlace.resize(33280, 0);  // copier length, but the logo is not at 0x304
    // Read together, the flags say that without the filter an entry needs at least 20480 bytes
    // (20480 listed; 20479 and 16384 not) and must be a regular file or a link to one. With the
    // filter, a 40000-byte image, a misplaced logo and a missing logo are also rejected.
    return {
        {"valid 32k.gb", write(Rom(32768)), true, true},
        {"Valid16k.gb", write(Rom(16384)), false, false},
        {"copier.gb", write(Rom(32768, true, true)), true, true},
        {"logo_but_40000.bin", write(Rom(40000)), false, true},
        {"logo_at_0x104_copier_length.gb", write(logoAtWrongPlace), false, true},
        {"bad_logo.gb", write(Rom(65536, false)), false, true},
        {"text_20480.txt", [](const fs::path& p) { MakeSized(p, 20480); }, false, true},
        {"text_20479.txt", [](const fs::path& p) { MakeSized(p, 20479); }, false, false},
        {"empty.gb", [](const fs::path& p) { MakeSized(p, 0); }, false, false},
        {"folder.gb", [](const fs::path& p) { fs::create_directory(p); }, false, false},
        {"link to valid.gb", [](const fs::path& p) { fs::create_symlink("valid 32k.gb", p); }, true,
         true},
        {"dangling.gb", [](const fs::path& p) { fs::create_symlink("nowhere.gb", p); }, false,
         false},
    };
}

// Runs the expected names through the same SortListOrder, so one comparison checks both which
// names appear and their order.
std::vector<std::string> Expected(const std::vector<FixtureFile>& files, bool filter) {
    std::vector<std::string> names;
    for (const auto& f : files) {
        if (filter ? f.listedWithFilter : f.listedWithoutFilter) {
            names.emplace_back(f.name);
        }
    }
    SortListOrder(names);
    return names;
}

struct Recorder : ScanObserver {
    std::vector<std::size_t> startedWith;
    // One entry per progress call, as (handled, total).
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    std::size_t stopAfter = 0;  // 0: never stop
    // Runs inside the first progress callback, so a test can change the folder while the scan is
    // running.
    std::function<void()> onFirstProgress;

    void started(std::size_t total) override { startedWith.push_back(total); }
    void progress(std::size_t handled, std::size_t total) override {
        calls.emplace_back(handled, total);
        if (calls.size() == 1 && onFirstProgress) {
            onFirstProgress();
        }
    }
    // True from the stopAfter-th progress call on. With stopAfter 2, the scan is asked to stop
    // after its second entry.
    bool stopRequested() override { return stopAfter != 0 && calls.size() >= stopAfter; }
};

TEST(ScanDirectory, FilterRulesOnEveryKindOfEntry) {
    TempDir dir;
    const auto files = ScanFixture();
    for (const auto& f : files) {
        f.make(dir / f.name);
    }
    // Dot-named entries, file or folder, must be neither listed nor reported through progress.
    WriteFile(dir / ".hidden.gb", Rom(32768));
    fs::create_directory(dir / ".hidden_dir");

    for (bool filter : {true, false}) {
        SCOPED_TRACE(filter ? "filter on" : "filter off");
        Recorder observer;
        const ScanResult result = ScanDirectory(dir.path(), filter, &observer);
        EXPECT_EQ(result.status, ScanStatus::Ok);
        EXPECT_EQ(result.names, Expected(files, filter));
        EXPECT_EQ(result.total, files.size());  // hidden entries are not counted
        // started comes exactly once with the count of visible entries. progress then comes once
        // per entry, listed or not, with handled running 1, 2, … up to that count.
        ASSERT_EQ(observer.startedWith, std::vector<std::size_t>{files.size()});
        ASSERT_EQ(observer.calls.size(), files.size());
        for (std::size_t i = 0; i < observer.calls.size(); ++i) {
            EXPECT_EQ(observer.calls[i], std::make_pair(i + 1, files.size()));
        }
    }
}

// One file given by its path is judged as the scan of its folder judges it.
TEST(WouldList, AgreesWithTheScanOnEveryKindOfEntry) {
    TempDir dir;
    const auto files = ScanFixture();
    for (const auto& f : files) {
        f.make(dir / f.name);
    }
    WriteFile(dir / ".hidden.gb", Rom(32768));
    for (bool filter : {true, false}) {
        SCOPED_TRACE(filter ? "filter on" : "filter off");
        for (const auto& f : files) {
            EXPECT_EQ(WouldList(dir / f.name, filter),
                      filter ? f.listedWithFilter : f.listedWithoutFilter)
                << f.name;
        }
        // Besides the fixture, a hidden file, a missing path and the folder itself are never
        // listed.
        EXPECT_FALSE(WouldList(dir / ".hidden.gb", filter));
        EXPECT_FALSE(WouldList(dir / "gone.gb", filter));
        EXPECT_FALSE(WouldList(dir.path(), filter));
    }
}

// Stopping after two of six valid images returns Stopped, with the two names found so far still in
// list order.
TEST(ScanDirectory, StopKeepsWhatWasFound) {
    TempDir dir;
    for (int i = 0; i < 6; ++i) {
        WriteFile(dir / ("rom" + std::to_string(i) + ".gb"), Rom(32768));
    }
    Recorder observer;
    observer.stopAfter = 2;
    const ScanResult result = ScanDirectory(dir.path(), true, &observer);
    EXPECT_EQ(result.status, ScanStatus::Stopped);
    EXPECT_EQ(result.names.size(), 2u);
    EXPECT_EQ(observer.calls.size(), 2u);
    EXPECT_TRUE(std::is_sorted(result.names.begin(), result.names.end(), ListOrderLess));
}

// Both a missing folder and a path below a regular file report Unreadable and return no names.
TEST(ScanDirectory, UnreadableDirectoryGivesAnEmptyList) {
    TempDir dir;
    MakeSized(dir / "plain", 10);
    for (const fs::path& p : {dir / "missing", dir / "plain" / "below"}) {
        const ScanResult result = ScanDirectory(p, true);
        EXPECT_EQ(result.status, ScanStatus::Unreadable) << p;
        EXPECT_TRUE(result.names.empty());
    }
}

// With the filter off, the sparse 32768-byte files all qualify by size. The first progress call
// deletes all three. The entry already judged stays in the list, and the next one, now gone, makes
// the scan return Failed without another progress call.
TEST(ScanDirectory, EntryVanishingDuringTheScanFailsIt) {
    TempDir dir;
    const std::vector<std::string> names = {"a.gb", "b.gb", "c.gb"};
    for (const auto& n : names) {
        MakeSized(dir / n, 32768);
    }
    Recorder observer;
    observer.onFirstProgress = [&] {
        for (const auto& n : names) {
            fs::remove(dir / n);  // the first one is already looked at
        }
    };
    const ScanResult result = ScanDirectory(dir.path(), false, &observer);
    EXPECT_EQ(result.status, ScanStatus::Failed);
    EXPECT_EQ(result.names.size(), 1u);
    EXPECT_EQ(observer.calls.size(), 1u);
}

// 33000 files of 20480 bytes, the smallest size the unfiltered list accepts. Names are padded to
// five digits, so list order is numeric order from f00000 to f32999.
TEST(ScanDirectory, MoreThan32767FilesAreAllListed) {
    TempDir dir;
    constexpr std::size_t kCount = 33000;
    char name[32];
    for (std::size_t i = 0; i < kCount; ++i) {
        std::snprintf(name, sizeof name, "f%05zu.gb", i);
        MakeSized(dir / name, 20480);
    }
    const ScanResult result = ScanDirectory(dir.path(), false);
    EXPECT_EQ(result.status, ScanStatus::Ok);
    EXPECT_EQ(result.total, kCount);
    ASSERT_EQ(result.names.size(), kCount);
    EXPECT_EQ(result.names.front(), "f00000.gb");
    EXPECT_EQ(result.names.back(), "f32999.gb");
}

// A pair in which `less` must sort strictly before `greater`.
struct OrderCase {
    const char* less;
    const char* greater;
};

// Letters compare ignoring case ("a" < "B" < "c"), and a proper prefix comes first. Names equal
// ignoring case fall back to raw bytes, so "A.gb" sorts before "a.gb" because 'A' is 0x41 and 'a'
// is 0x61.
TEST(ListOrder, AlphabeticalIgnoringCaseThenByBytes) {
    const OrderCase cases[] = {
        {"a.gb", "B.gb"},
        {"B.gb", "c.gb"},
        {"Zelda.gb", "zelda.gb"},  // equal ignoring case: the raw bytes decide
        {"abc", "abcd"},
        {"\xC3\xA9"
         "a.gb",
         "\xC3\x89"
         "B.gb"},  // éa < ÉB: É folds to é (raw bytes say otherwise)
        {"z.gb", "\xC3\xA9.gb"},
    };
    // Checking both directions makes the order strict: a pair and its reverse can never both be
    // less.
    for (const auto& c : cases) {
        EXPECT_TRUE(ListOrderLess(c.less, c.greater)) << c.less << " < " << c.greater;
        EXPECT_FALSE(ListOrderLess(c.greater, c.less)) << c.greater << " > " << c.less;
    }
    std::vector<std::string> names = {"c.gb", "B.gb", "a.gb", "A.gb"};
    SortListOrder(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A.gb", "a.gb", "B.gb", "c.gb"}));
}

// The sort compares folded keys made once per name; it must agree with the
// pairwise comparison on every pair, the awkward UTF-8 ones included.
TEST(ListOrder, TheSortAgreesWithThePairwiseOrder) {
    // Mixes case pairs, multi-byte and incomplete byte sequences, the empty string, and ASCII
    // punctuation that lies before, between and after the upper-case and lower-case letters.
    const std::vector<std::string> names = {"a",
                                            "A",
                                            "b",
                                            "\xC3",
                                            "\xC3\x80",
                                            "\xC3\xA0",
                                            "\xC3\x97",
                                            "\xC3\xB7",
                                            "\xC3\xC3",
                                            "\xC3\xC3\x80",
                                            "\xC3\x9E",
                                            "\xC3\xBE",
                                            "\xC3\x9F",
                                            "\xC3\xBF",
                                            "x\xC3",
                                            "X\xC3\x80",
                                            "x\xC3\xA0z",
                                            "Zelda",
                                            "zelda",
                                            "ZELDA.gb",
                                            "\x80",
                                            "\xC2\xC3\x80",
                                            "",
                                            "@",
                                            "[",
                                            "`",
                                            "{",
                                            "\xC3"
                                            "A",
                                            "\xC3"
                                            "a",
                                            "Game 0001.gb",
                                            "game 0001.gb"};
    for (const auto& a : names) {
        for (const auto& b : names) {
            // The reference order compares the folded keys and, on a tie, the raw strings.
            // ListOrderLess must match it for every ordered pair, including each name with itself,
            // where both give false.
            const int byKeys = ListOrderKey(a).compare(ListOrderKey(b));
            const bool less = byKeys != 0 ? byKeys < 0 : a < b;
            EXPECT_EQ(less, ListOrderLess(a, b))
                << testing::PrintToString(a) << " " << testing::PrintToString(b);
        }
    }
    // All names are distinct, so the order is total and any correct sort must produce the single
    // sequence std::stable_sort gives.
    std::vector<std::string> sorted = names;
    SortListOrder(sorted);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), ListOrderLess));
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(), ListOrderLess);
    EXPECT_EQ(sorted, expected);
}

// A separator is added only when one is missing, case is kept, and the root stays a single "/".
TEST(RomDirPath, EndsInOneSeparatorAndKeepsCase) {
    EXPECT_EQ(RomDirPathFor("/home/Me/Roms"), "/home/Me/Roms/");
    EXPECT_EQ(RomDirPathFor("/home/Me/Roms/"), "/home/Me/Roms/");
    EXPECT_EQ(RomDirPathFor("/"), "/");
}

}  // namespace
}  // namespace tarvik::catalogue
