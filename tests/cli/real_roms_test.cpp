// The shared collection of real images: `verify` agrees with the manifest's
// checksums_already_correct column, and `fix` on copies makes every image
// verify clean while changing nothing but the bytes 0x14D to 0x14F.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// One manifest row: the image path relative to the collection root, and whether the manifest marks
// its checksums as already correct.
struct ManifestRow {
    std::string path;
    bool checksumsCorrect = false;
};

// Reads a tab-separated file with a header line, and finds the columns by name so their order can
// vary. A missing column gives an index equal to the column count, so rows with no more fields
// than the header are then dropped.
std::vector<ManifestRow> ReadManifest(const fs::path& root) {
    std::ifstream in(root / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);  // column names
    std::vector<std::string> columns;
    {
        std::istringstream header(line);
        for (std::string name; std::getline(header, name, '\t');) {
            columns.push_back(name);
        }
    }
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                        columns.begin());
    };
    const std::size_t pathAt = column("path");
    const std::size_t correctAt = column("checksums_already_correct");
    std::vector<ManifestRow> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) {
            fields.push_back(field);
        }
        // Rows too short to hold both columns are skipped, for example a blank last line.
        if (fields.size() > std::max(pathAt, correctAt)) {
            // Only the exact text "yes" counts as correct; any other value means the checksums
            // need fixing.
            rows.push_back({fields[pathAt], fields[correctAt] == "yes"});
        }
    }
    return rows;
}

TEST(CliRealRoms, VerifyMatchesTheManifestAndFixChangesOnlyTheChecksumBytes) {
    const fs::path root = SharedRomsRoot();
    if (root.empty()) {
        GTEST_SKIP() << "the shared image collection is not beside the project";
    }
    const auto rows = ReadManifest(root);
    ASSERT_FALSE(rows.empty());

    TempDir tmp;
    std::vector<std::string> copies;
    // Each image is copied into its own numbered directory, and verify must give 0 when the
    // checksums are right and 1 when they are not.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One directory per image: names repeat across the collection.
        const fs::path dir = tmp / std::to_string(i);
        fs::create_directories(dir);
        copies.push_back(fs::relative(CopySharedRom(rows[i].path, dir), tmp.path()).string());
        const auto verify = RunCliInProcess(tmp.path(), {"verify", copies.back()});
        EXPECT_EQ(verify.status, rows[i].checksumsCorrect ? 0 : 1) << rows[i].path << verify.out;
    }

    // All the copies are fixed in one run and then verified in one run, which must exit with 0.
    std::vector<std::string> fix = {"fix"};
    fix.insert(fix.end(), copies.begin(), copies.end());
    const auto fixed = RunCliInProcess(tmp.path(), fix);
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.err, "");

    std::vector<std::string> verify = {"verify"};
    verify.insert(verify.end(), copies.begin(), copies.end());
    EXPECT_EQ(RunCliInProcess(tmp.path(), verify).status, 0);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Bytes before = ReadFile(root / rows[i].path);
        const Bytes after = ReadFile(tmp / copies[i]);
        ASSERT_EQ(before.size(), after.size()) << rows[i].path;
        for (std::size_t at = 0; at < before.size(); ++at) {
            // Only 0x14D to 0x14F may differ: the header checksum byte and the two global checksum
            // bytes.
            if (at < 0x14D || at > 0x14F) {
                ASSERT_EQ(before[at], after[at]) << rows[i].path << " at " << at;
            }
        }
        // An image whose checksums were already correct must come back identical, checksum bytes
        // included.
        if (rows[i].checksumsCorrect) {
            EXPECT_EQ(before, after) << rows[i].path;
        }
    }
}

}  // namespace
}  // namespace tarvik::test
