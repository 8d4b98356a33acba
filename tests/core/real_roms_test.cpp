// The shared collection of real images: every one must decode, verify as its
// manifest says, and come out of a repair clean with only the checksum bytes changed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/checksum.h"
#include "core/header.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

// One row of MANIFEST.tsv. Columns 0, 1 and 3 to 8 fill these fields, and column 2 is never read.
// The flag, type and size-code columns are hexadecimal text, and the size is decimal.
struct ManifestRow {
    std::string path;
    std::uint64_t size = 0;
    int cgbFlag = 0;
    int sgbFlag = 0;
    int cartType = 0;
    int romSizeCode = 0;
    std::string title;  // 0x134..0x142 with \xNN escapes
    bool checksumsCorrect = false;
};

// Each four-character escape "\xNN" becomes the single byte with hexadecimal value NN, and every
// other character is copied as it is. For example, "AB\x00C" gives 'A', 'B', a zero byte and 'C'.
// A backslash that is not followed by 'x' and three more characters is kept literally. Digits that
// are not hexadecimal make std::stoi throw.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            // Together with the loop's ++i, this skips all four characters of the escape.
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The first line is dropped as the header, and every following line is split on tabs. If the
// manifest cannot be opened, no rows come back, and the test fails on its emptiness check rather
// than passing with nothing checked.
std::vector<ManifestRow> ReadManifest() {
    std::vector<ManifestRow> rows;
    std::ifstream in(test::SharedRomsRoot() / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) {
            cols.push_back(col);
        }
        // Lines with too few columns, such as a trailing blank line, are skipped silently rather
        // than failing the parse.
        if (cols.size() < 9) {
            continue;
        }
        ManifestRow row;
        row.path = cols[0];
        row.size = std::stoull(cols[1]);
        row.cgbFlag = std::stoi(cols[3], nullptr, 16);
        row.sgbFlag = std::stoi(cols[4], nullptr, 16);
        row.cartType = std::stoi(cols[5], nullptr, 16);
        row.romSizeCode = std::stoi(cols[6], nullptr, 16);
        row.title = Unescape(cols[7]);
        // Only the exact text "yes" counts as correct. Anything else, including "Yes", reads as
        // false.
        row.checksumsCorrect = cols[8] == "yes";
        rows.push_back(row);
    }
    return rows;
}

TEST(RealRoms, DecodeVerifyAndRepair) {
    if (test::SharedRomsRoot().empty()) {
        GTEST_SKIP() << "shared image collection not present";
    }
    const auto rows = ReadManifest();
    // Requiring rows makes an unreadable or header-only manifest a failure, not a vacuous pass.
    ASSERT_FALSE(rows.empty());
    test::TempDir dir;
    for (const auto& row : rows) {
        // Every failure below is tagged with the image's path, so one bad image among many can be
        // found.
        SCOPED_TRACE(row.path);
        const auto source = test::SharedRomsRoot() / row.path;
        auto info = ReadCartridgeInfo(source);
        ASSERT_TRUE(info.ok());
        EXPECT_TRUE(info->valid);
        EXPECT_EQ(info->fileLength, row.size);
        EXPECT_EQ(info->cgbFlag, row.cgbFlag);
        EXPECT_EQ(info->sgbFlag, row.sgbFlag);
        EXPECT_EQ(info->cartType, row.cartType);
        EXPECT_EQ(info->romSizeCode, row.romSizeCode);
        // The first 15 raw name bytes are compared with the manifest title padded with zero bytes
        // to 15. For example, "TETRIS" (6 bytes) gets 9 zeros appended.
        std::string title(info->rawName.begin(), info->rawName.begin() + 15);
        EXPECT_EQ(title,
                  row.title + std::string(15 - std::min<std::size_t>(row.title.size(), 15), '\0'));
        // The copier offset is the base for the checksum checks and the repair below, so the test
        // stops here without it.
        ASSERT_TRUE(info->copierOffset.has_value());
        const std::uint32_t offset = *info->copierOffset;

        auto state = VerifyChecksums(source, offset);
        ASSERT_TRUE(state.ok());
        // Before any repair, both checksums together must agree with the manifest's single yes/no
        // column.
        EXPECT_EQ(state->headerOk() && state->globalOk(), row.checksumsCorrect);

        // The repair runs on a copy in the temporary folder, so the shared images are never
        // written.
        const auto copy = test::CopySharedRom(row.path, dir.path());
        const test::Bytes before = test::ReadFile(copy);
        ASSERT_TRUE(RepairChecksums(copy, offset).ok());
        auto after = VerifyChecksums(copy, offset);
        ASSERT_TRUE(after.ok());
        EXPECT_TRUE(after->headerOk() && after->globalOk());
        const test::Bytes repaired = test::ReadFile(copy);
        ASSERT_EQ(repaired.size(), before.size());
        // Only the three bytes at offset+0x14D to offset+0x14F may differ: the header checksum
        // byte and the two global checksum bytes. With a 512-byte copier header, that means file
        // bytes 845 to 847.
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (i < offset + 0x14D || i > offset + 0x14F) {
                ASSERT_EQ(repaired[i], before[i]) << "byte " << i;
            }
        }
        // Each copy is deleted after its checks, so the temporary folder never holds more than one
        // image at a time.
        std::filesystem::remove(copy);
    }
}

}  // namespace
}  // namespace tarvik::core
