#include "catalogue/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "catalogue/branding.h"
#include "catalogue/listing_writers.h"
#include "catalogue/scan.h"
#include "support/crash.h"
#include "support/listing_fixture.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::catalogue {
namespace {

namespace fs = std::filesystem;
using test::BuildRom;
using test::ListingSpec;
using test::RomSpec;
using test::TempDir;
using test::WriteFile;

const std::string kBlank16(16, ' ');

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// ---------------------------------------------------------------- entries

struct EntryCase {
    const char* name;
    std::function<test::Bytes()> bytes;  // null: no file at all
    ListingEntry expected;               // FileName is filled in by the runner
    bool lengthFailed;
};

std::vector<EntryCase> EntryCases() {
    const auto rom = [](RomSpec spec) { return [spec] { return BuildRom(spec); }; };
    RomSpec colour = ListingSpec("ABCDEFGHIJKLMNOP", 0x1B, 5);
    colour.cgbFlag = 0x80;
    RomSpec newCode = ListingSpec("KONAMI", 0xFE, 9, 0x33);
    newCode.newLicensee[0] = 'A';
    newCode.newLicensee[1] = '4';
    RomSpec copier = ListingSpec("BEHIND HEADER", 0x03, 1, 0x5D);
    copier.copierHeader = true;
    RomSpec noLogo = ListingSpec("NOLOGO");
    noLogo.logo = false;
    const ListingEntry invalid{"", kBlank16, "", "", "<Invalid Rom Type>"};
    return {
        {"plain",
         rom(ListingSpec("TETRIS")),
         {"", "TETRIS          ", "Nintendo", " \xBC MBit", "ROM Only"},
         false},
        {"colour_name_ends_in_space",
         rom(colour),
         {"", "ABCDEFGHIJKLMNO ", "Nintendo", " 8 MBit", "ROM, MBC5, RAM and Battery"},
         false},
        {"two_character_licensee",
         rom(newCode),
         {"", "KONAMI          ", "Konami", "12 MBit", "ROM, Hudson HuC3, RAM and Battery"},
         false},
        {"copier_header_read_512_further",
         rom(copier),
         {"", "BEHIND HEADER   ", "Tradewest/Williams Entertainment", " \xBD MBit",
          "ROM, MBC1, RAM and Battery"},
         false},
        {"size_code_10_has_no_text",
         rom(ListingSpec("BIG", 0x1F, 10)),
         {"", "BIG             ", "Nintendo", "", "<Invalid Rom Type>"},
         false},
        {"size_code_0x52_has_no_text",
         rom(ListingSpec("BIG", 0x00, 0x52, 0x00)),
         {"", "BIG             ", "", "", "ROM Only"},
         false},
        {"bad_logo", rom(noLogo), invalid, false},
        {"odd_length", [] { return test::Bytes(33000, 0); }, invalid, true},
        {"missing_file", nullptr, invalid, false},
    };
}

TEST(ReadListingEntry, FieldsOfEveryKindOfFile) {
    TempDir dir;
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".gb";
        if (c.bytes) {
            WriteFile(dir / name, c.bytes());
        }
        const EntryRead read = ReadListingEntry(dir.path(), name);
        ListingEntry expected = c.expected;
        expected.FileName = name;
        EXPECT_EQ(read.entry.FileName, expected.FileName);
        EXPECT_EQ(read.entry.RomName, expected.RomName);
        EXPECT_EQ(read.entry.LicenseeText, expected.LicenseeText);
        EXPECT_EQ(read.entry.MegaBit, expected.MegaBit);
        EXPECT_EQ(read.entry.RomType, expected.RomType);
        EXPECT_EQ(read.lengthFailed, c.lengthFailed);
    }
}

TEST(ListingMegabitText, SevenCharactersOrNothing) {
    EXPECT_EQ(ListingMegabitText(0), " \xBC MBit");
    EXPECT_EQ(ListingMegabitText(7), " 9 MBit");
    EXPECT_EQ(ListingMegabitText(8), "10 MBit");
    EXPECT_EQ(ListingMegabitText(9), "12 MBit");
    EXPECT_EQ(ListingMegabitText(10), "");
    EXPECT_EQ(ListingMegabitText(0x52), "");
}

// ---------------------------------------------------------------- sort

ListingEntry WithKeys(std::string file, std::string rom, std::string megabit = "") {
    return ListingEntry{std::move(file), std::move(rom), "", std::move(megabit), ""};
}

std::vector<std::string> FileNames(const std::vector<ListingEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.FileName);
    }
    return names;
}

TEST(SortListing, MegabitInCharacterCodeOrder) {
    const std::vector<std::string> sorted = {"",        " 1 MBit", " 2 MBit",    " 4 MBit",
                                             " 8 MBit", " 9 MBit", " \xBC MBit", " \xBD MBit",
                                             "10 MBit", "12 MBit", "16 MBit"};
    std::vector<ListingEntry> entries;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::string& m = sorted[(i * 7) % sorted.size()];  // a shuffled order
        entries.push_back(WithKeys(m, "", m));
    }
    SortListing(entries, SortKey::MegaBit);
    EXPECT_EQ(FileNames(entries), sorted);
}

TEST(SortListing, StableCaseSensitiveAndFileNameKeepsOrder) {
    const std::vector<ListingEntry> listOrder = {WithKeys("1", "beta"), WithKeys("2", "ALPHA"),
                                                 WithKeys("3", "Beta"), WithKeys("4", "ALPHA"),
                                                 WithKeys("5", "beta")};
    auto entries = listOrder;
    SortListing(entries, SortKey::FileName);
    EXPECT_EQ(FileNames(entries), FileNames(listOrder));
    SortListing(entries, SortKey::RomName);
    EXPECT_EQ(FileNames(entries), (std::vector<std::string>{"2", "4", "3", "1", "5"}));
}

// ---------------------------------------------------------------- text rows

struct RowCase {
    const char* name;
    ListingEntry entry;
    bool romTypeColumn;
    std::string row;
};

// Columns: a space, the name (11), two spaces, the ROM name (16), two spaces,
// the licensee (31), two spaces, then the tail.
std::string Row(const std::string& name11, const std::string& rom16, const std::string& lic31,
                const std::string& tail) {
    return " " + name11 + "  " + rom16 + "  " + lic31 + "  " + tail;
}

TEST(WriteTextListing, RowLayout) {
    const std::string noLicensee(31, ' ');
    const std::string nintendo = "Nintendo" + std::string(23, ' ');
    const RowCase cases[] = {
        {"long_name_cut_and_upper_cased",
         {"Super Mario Land.gb", "SUPER MARIOLAND ", "Nintendo", " \xBD MBit", "ROM and MBC1"},
         false,
         Row("SUPER MARIO", "SUPER MARIOLAND ", nintendo, " \xBD MBit")},
        {"short_name_filled_long_licensee_cut",
         {"a.gb", "A               ", "Tradewest/Williams Entertainment", "16 MBit", "x"},
         false,
         Row("A.GB       ", "A               ", "Tradewest/Williams Entertainmen", "16 MBit")},
        {"empty_megabit_ends_after_two_spaces",
         {"b.gb", "B               ", "Nintendo", "", "ROM Only"},
         false,
         Row("B.GB       ", "B               ", nintendo, "")},
        {"rom_type_column_with_empty_megabit",
         {"b.gb", "B               ", "Nintendo", "", "ROM Only"},
         true,
         Row("B.GB       ", "B               ", nintendo, "          ROM Only")},
        {"rom_type_column_after_megabit",
         {"b.gb", "B               ", "Nintendo", "16 MBit", "ROM Only"},
         true,
         Row("B.GB       ", "B               ", nintendo, "16 MBit   ROM Only")},
        {"invalid_entry",
         {"bad.bin", kBlank16, "", "", "<Invalid Rom Type>"},
         true,
         Row("BAD.BIN    ", kBlank16, noLicensee, "          <Invalid Rom Type>")},
        {"code_page_letters_upper_cased",
         {"\xC3\xA9t\xC3\xA9 \xC3\xBF\xC5\xA1.gb", kBlank16, "", "", ""},  // été ÿš.gb
         false,
         Row("\xC9T\xC9 \x9F\x8A.GB  ", kBlank16, noLicensee, "")},
        {"foreign_letters_become_question_marks_before_the_cut",
         {"\xCE\xA9\xCE\xA9\xCE\xA9 abcdefghij.gb", kBlank16, "", "", ""},  // ΩΩΩ abcdef...
         false,
         Row("??? ABCDEFG", kBlank16, noLicensee, "")},
        {"control_characters_become_question_marks",
         {"a\nb\tc.gb", kBlank16, "", "", ""},
         false,
         Row("A?B?C.GB   ", kBlank16, noLicensee, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListingOptions options;
        options.romTypeColumn = c.romTypeColumn;
        std::ostringstream out;
        ASSERT_TRUE(WriteTextListing(out, {c.entry}, options));
        const auto lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 14u);
        EXPECT_EQ(lines[11], c.row);
    }
}

// ---------------------------------------------------------------- HTML text

TEST(WriteHtmlListing, EveryTextIsEscaped) {
    ListingOptions options;
    options.format = ListingFormat::Html;
    options.romTypeColumn = true;
    options.htmlLink = "file:///r&d/";
    options.listDir = "/home/R&D <\xCE\xA9>/";
    const ListingEntry entry{"<x> & \"y\" \xCE\xA9.gb", "FISH & \"CHIPS\"  ", "T&ESoft", "",
                             "<Invalid Rom Type>"};
    std::ostringstream out;
    ASSERT_TRUE(WriteHtmlListing(out, {entry}, options));
    const std::string page = out.str();
    EXPECT_NE(page.find("<B>Gameboy Listing for /home/R&amp;D &lt;&#937;&gt;/</B><BR><BR>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("  <TD ALIGN=\"CENTER\"><A HREF=\"file:///r&amp;d/"
                        "&lt;x&gt;%20&amp;%20&quot;y&quot;%20%CE%A9.gb\">"
                        "&lt;X&gt; &amp; &quot;Y&quot; &#937;.GB</TD>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("  <TD ALIGN=\"CENTER\">FISH &amp; &quot;CHIPS&quot;  </TD>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("  <TD ALIGN=\"CENTER\">T&amp;ESoft</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("  <TD ALIGN=\"CENTER\">&nbsp;&lt;Invalid Rom Type&gt;&nbsp;</TD>\r\n"),
              std::string::npos);
}

// A line break in a file name or in the listed directory stays inside its
// line: every line of both files ends in CR LF and holds no other CR or LF.
TEST(Listings, LineBreaksInNamesKeepEveryLineWhole) {
    ListingOptions options;
    options.listDir = "/roms\n/";
    options.htmlLink = "file:///roms/";
    const std::vector<ListingEntry> entries = {{"a\r\nb.gb", kBlank16, "", "", ""}};
    for (const ListingFormat format : {ListingFormat::Text, ListingFormat::Html}) {
        options.format = format;
        std::ostringstream out;
        ASSERT_TRUE(format == ListingFormat::Text ? WriteTextListing(out, entries, options)
                                                  : WriteHtmlListing(out, entries, options));
        for (const std::string& line : Lines(out.str())) {
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        }
        const std::string expected = format == ListingFormat::Text
                                         ? " Gameboy Listing for /roms?/\r\n"
                                         : "<B>Gameboy Listing for /roms&#10;/</B>";
        EXPECT_NE(out.str().find(expected), std::string::npos);
    }
    std::ostringstream html;
    options.format = ListingFormat::Html;
    WriteHtmlListing(html, entries, options);
    EXPECT_NE(html.str().find("<A HREF=\"file:///roms/a%0D%0Ab.gb\">A&#13;&#10;B.GB</TD>\r\n"),
              std::string::npos);
}

TEST(Listings, CountsBeyond32767) {
    const std::vector<ListingEntry> entries(32768, ListingEntry{"a.gb", kBlank16, "", "", ""});
    ListingOptions options;
    std::ostringstream text;
    WriteTextListing(text, entries, options);
    EXPECT_TRUE(text.str().ends_with(std::string(25, ' ') + "32768 Gameboy ROMs listed\r\n"));
    options.format = ListingFormat::Html;
    std::ostringstream html;
    WriteHtmlListing(html, entries, options);
    EXPECT_NE(html.str().find("<B>32768 Gameboy ROMs listed</B>\r\n"), std::string::npos);
}

// ---------------------------------------------------------------- whole runs

struct RunRecorder : ListingObserver {
    std::vector<std::pair<std::size_t, std::int64_t>> progressCalls;
    std::vector<std::size_t> failedLengths;
    std::size_t rows = 0;
    std::vector<std::string> order;  // "collected N" after the reads, before the first row
    std::size_t stopAtProgress = 0;  // 0: never
    std::size_t stopAtRow = 0;       // 0: never

    void progress(std::size_t index, std::int64_t lastIndex) override {
        progressCalls.emplace_back(index, lastIndex);
    }
    void lengthFailed(std::size_t index) override { failedLengths.push_back(index); }
    void collected(std::size_t count) override {
        order.push_back("collected " + std::to_string(count) + " after " +
                        std::to_string(progressCalls.size()) + " reads, " + std::to_string(rows) +
                        " rows");
    }
    void row(std::size_t) override { ++rows; }
    bool stopRequested() override {
        return (stopAtProgress != 0 && progressCalls.size() >= stopAtProgress) ||
               (stopAtRow != 0 && rows >= stopAtRow);
    }
};

std::vector<std::string> DirectoryNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CreateListing, ReportsProgressAndLengthFailures) {
    TempDir dir;
    TempDir out;
    WriteFile(dir / "a.gb", BuildRom(ListingSpec("A")));
    WriteFile(dir / "b.txt", test::Bytes(33000, 0));
    WriteFile(dir / "c.gb", BuildRom(ListingSpec("C")));
    RunRecorder observer;
    const auto result = CreateListing(dir.path(), {"a.gb", "b.txt", "c.gb"}, ListingOptions{},
                                      out.path(), &observer);
    EXPECT_EQ(result.status, ListingStatus::Ok);
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(result.path, out.path() / "Tarvik.LST");
    EXPECT_EQ(observer.progressCalls,
              (std::vector<std::pair<std::size_t, std::int64_t>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(observer.failedLengths, std::vector<std::size_t>{1});
    EXPECT_EQ(observer.rows, 3u);
    EXPECT_EQ(observer.order, std::vector<std::string>{"collected 3 after 3 reads, 0 rows"});
    EXPECT_EQ(DirectoryNames(out.path()), std::vector<std::string>{"Tarvik.LST"});
    EXPECT_TRUE(ReadText(result.path).ends_with("3 Gameboy ROMs listed\r\n"));
}

TEST(CreateListing, StopOrFailureLeavesTheOldListingAlone) {
    TempDir dir;
    WriteFile(dir / "a.gb", BuildRom(ListingSpec("A")));
    WriteFile(dir / "b.gb", BuildRom(ListingSpec("B")));
    const std::vector<std::string> names = {"a.gb", "b.gb"};

    struct Case {
        const char* name;
        std::size_t stopAtProgress;
        std::size_t stopAtRow;
        ListingFormat format;
        ListingStatus status;
    };
    const Case cases[] = {
        {"stopped_while_collecting", 2, 0, ListingFormat::Text, ListingStatus::Stopped},
        {"stopped_while_writing_text", 0, 2, ListingFormat::Text, ListingStatus::Stopped},
        {"stopped_while_writing_html", 0, 1, ListingFormat::Html, ListingStatus::Stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const fs::path old = out / std::string(ListingFileName(c.format));
        WriteFile(old, test::Bytes{'o', 'l', 'd'});
        RunRecorder observer;
        observer.stopAtProgress = c.stopAtProgress;
        observer.stopAtRow = c.stopAtRow;
        ListingOptions options;
        options.format = c.format;
        const auto result = CreateListing(dir.path(), names, options, out.path(), &observer);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(ReadText(old), "old");
        EXPECT_EQ(DirectoryNames(out.path()).size(), 1u);  // no temporary file left over
    }

    // Real obstacles: the output directory is a file; the listing's name is a directory.
    TempDir out;
    WriteFile(out / "file", test::Bytes{'x'});
    EXPECT_EQ(CreateListing(dir.path(), names, ListingOptions{}, out / "file").status,
              ListingStatus::WriteFailed);
    fs::create_directory(out / "Tarvik.LST");
    fs::create_directory(out / "Tarvik.LST" / "keep");
    EXPECT_EQ(CreateListing(dir.path(), names, ListingOptions{}, out.path()).status,
              ListingStatus::WriteFailed);
    EXPECT_EQ(DirectoryNames(out.path()), (std::vector<std::string>{"Tarvik.LST", "file"}));
}

// A run killed just before the finished listing takes the old one's place
// leaves the old listing and nothing else.
TEST(CreateListing, ACrashLeavesTheOldListingAndNothingElse) {
    TempDir dir;
    WriteFile(dir / "a.gb", BuildRom(ListingSpec("A")));
    TempDir out;
    if (!test::MakesUnnamedFiles(out.path())) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    for (const ListingFormat format : {ListingFormat::Text, ListingFormat::Html}) {
        const fs::path old = out / std::string(ListingFileName(format));
        WriteFile(old, test::Bytes{'o', 'l', 'd'});
        ListingOptions options;
        options.format = format;
        ASSERT_TRUE(test::KilledBeforeNaming(
            [&] { (void)CreateListing(dir.path(), {"a.gb"}, options, out.path()); }));
        EXPECT_EQ(ReadText(old), "old");
        fs::remove(old);
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
}

TEST(CreateListing, ReadsAFileChangedSinceTheScan) {
    TempDir dir;
    TempDir out;
    WriteFile(dir / "game.gb", BuildRom(ListingSpec("BEFORE")));
    WriteFile(dir / "moved.gb", BuildRom(ListingSpec("MOVED BEFORE")));
    ASSERT_EQ(ScanDirectory(dir.path(), true).names.size(), 2u);

    WriteFile(dir / "game.gb", BuildRom(ListingSpec("AFTER")));  // same length, rewritten in place
    WriteFile(dir / "other", BuildRom(ListingSpec("MOVED AFTER")));
    fs::rename(dir / "other", dir / "moved.gb");  // another file under the same name

    const auto result =
        CreateListing(dir.path(), {"game.gb", "moved.gb"}, ListingOptions{}, out.path());
    ASSERT_EQ(result.status, ListingStatus::Ok);
    const auto lines = Lines(ReadText(result.path));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[11].substr(14, 16), "AFTER           ");
    EXPECT_EQ(lines[12].substr(14, 16), "MOVED AFTER     ");
}

// ---------------------------------------------------------------- golden files

struct GoldenCase {
    const char* file;
    ListingFormat format;
    SortKey sortKey;
    bool romTypeColumn;
    const char* htmlLink;
};

class GoldenListing : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenListing, MatchesByteForByte) {
    const GoldenCase& c = GetParam();
    TempDir dir;
    TempDir out;
    test::BuildGoldenListingFolder(dir.path());
    // The unfiltered scan gives the names; the images carry the headers the
    // filtered scan read, the other files are read by the listing itself, so
    // both ways of reading an entry are in every file.
    const ScanResult filtered = ScanDirectory(dir.path(), true);
    ASSERT_EQ(filtered.names.size(), 7u);
    ScanResult scan = ScanDirectory(dir.path(), false);
    ASSERT_EQ(scan.status, ScanStatus::Ok);
    for (const auto& name : scan.names) {
        const auto it = std::find(filtered.names.begin(), filtered.names.end(), name);
        scan.headers.push_back(
            it == filtered.names.end()
                ? std::nullopt
                : filtered.headers[static_cast<std::size_t>(it - filtered.names.begin())]);
    }

    ListingOptions options;
    options.format = c.format;
    options.sortKey = c.sortKey;
    options.romTypeColumn = c.romTypeColumn;
    options.htmlLink = c.htmlLink;
    options.listDir = test::kGoldenListDir;
    const auto result = CreateListing(dir.path(), scan, options, out.path());
    ASSERT_EQ(result.status, ListingStatus::Ok);
    EXPECT_EQ(result.count, 9u);  // all but the one below 20,480 bytes

    if (std::string_view(c.htmlLink).find(":pw@") != std::string_view::npos) {
        const auto others = fs::perms::group_all | fs::perms::others_all;
        EXPECT_EQ(fs::status(result.path).permissions() & others, fs::perms::none)
            << "a page with a password is for its owner only";
    }

    const fs::path golden = fs::path(TARVIK_TEST_DATA) / "listing" / c.file;
    const std::string written = ReadText(result.path);
    if (const char* update = std::getenv("TARVIK_UPDATE_GOLDEN"); update && *update == '1') {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << written;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const auto expected = Lines(ReadText(golden));
    const auto actual = Lines(written);
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(i < actual.size() ? actual[i] : "<missing>",
                  i < expected.size() ? expected[i] : "<missing>")
            << c.file << " line " << i + 1;
    }
    EXPECT_EQ(written, ReadText(golden));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoldenListing,
    ::testing::Values(
        GoldenCase{"file_order.LST", ListingFormat::Text, SortKey::FileName, false, "no"},
        GoldenCase{"rom_name_with_type.LST", ListingFormat::Text, SortKey::RomName, true, "no"},
        GoldenCase{"licensee_no_link.HTM", ListingFormat::Html, SortKey::Licensee, false, "no"},
        GoldenCase{"megabit_file_link_with_type.HTM", ListingFormat::Html, SortKey::MegaBit, true,
                   "file:///home/me/Games%20&%20Roms/"},
        GoldenCase{"rom_type_ftp_link_with_type.HTM", ListingFormat::Html, SortKey::RomType, true,
                   "ftp://me:pw@example.com/home/me/Games & Roms/"}),
    [](const auto& param) {
        std::string name = param.param.file;
        for (char& ch : name) {
            if (ch == '.') {
                ch = '_';
            }
        }
        return name;
    });

}  // namespace
}  // namespace tarvik::catalogue

namespace tarvik::catalogue {
namespace {

// The banner's frame: art of spaces, underscores, bars, slashes, backslashes
// and hyphens within 35 columns (the listing's leading space included), art
// alone on lines 1, 2 and 6, the texts at the right of lines 3 to 5.
TEST(Banner, StaysInsideItsFrame) {
    std::ostringstream out;
    WriteTextListing(out, {}, ListingOptions{});
    const auto lines = Lines(out.str());
    ASSERT_GE(lines.size(), 6u);
    const auto artOf = [](const std::string& line, std::size_t end) {
        return line.substr(0, std::min(end, line.size()));
    };
    const std::size_t textAt[6] = {0, 0, 33, 0, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i][0], ' ');
        std::size_t artEnd = lines[i].size();
        if (i == 2) {
            ASSERT_EQ(lines[i].find("< Tarvik9x: "), textAt[i]);
            EXPECT_EQ(lines[i].substr(textAt[i] + 12), branding::kSubtitle);
            artEnd = textAt[i];
        } else if (i == 3 || i == 4) {
            const std::string text = i == 3 ? "v2.1 " + std::string(branding::kTextCredits)
                                            : "ZyNDaRaX " + std::string(branding::kYear);
            ASSERT_TRUE(lines[i].ends_with(" " + text));
            artEnd = lines[i].size() - text.size() - 1;
            EXPECT_NE(lines[i][artEnd - 1], ' ') << "one space between the art and the text";
        } else {
            EXPECT_NE(lines[i].back(), ' ') << "no trailing spaces";
        }
        const std::string art = artOf(lines[i], artEnd);
        EXPECT_LE(art.find_last_not_of(' ') + 1, 35u);
        EXPECT_EQ(art.find_first_not_of(" _|/\\-"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvik::catalogue
