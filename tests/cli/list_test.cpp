// `list`: the catalogue file must be the one the windowed program writes for
// the same directory and choices; the command prints the path it wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/links.h"
#include "catalogue/listing.h"
#include "catalogue/scan.h"
#include "cli/commands.h"
#include "cli_harness.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using catalogue::ListingFormat;
using catalogue::ListingOptions;
using catalogue::SortKey;

// A directory with images whose keys sort differently by every key.
void FillRoms(const fs::path& dir) {
    // Creates the directory and any missing parents.
    fs::create_directories(dir);
    // A file name with a space in it. Its title, size code, cartridge type and licensee all differ
    // from those of the other images.
    WriteFile(dir / "b game.gb", Rom([](RomSpec& s) {
                  s.title = std::string("ALPHA");
                  s.romSizeCode = 5;
                  s.cartType = 0x1B;
                  s.oldLicensee = 0xA4;
              }));
    WriteFile(dir / "A.gb", Rom([](RomSpec& s) {
                  s.title = std::string("zeta");
                  s.romSizeCode = 1;
                  s.oldLicensee = 0x01;
              }));
    // A .gbc image that also carries a copier header. It stays in every listing.
    WriteFile(dir / "c.gbc", Rom([](RomSpec& s) {
                  s.title = std::string("MIDDLE");
                  s.cgbFlag = 0x80;
                  s.cartType = 0x03;
                  s.copierHeader = true;
              }));
    // Not an image. It only affects the all_files case, where ScanDirectory is called with false
    // as its second argument.
    WriteFile(dir / "readme.txt", Bytes(20480, 'r'));
}

// One `list` invocation, and a description of the options the catalogue should be given to produce
// the same file.
struct ListCase {
    using Expect = std::function<void(ListingOptions&, const fs::path& dir)>;
    // By default, all is false and htmlHas is empty, which skips the page content check.
    ListCase(std::string name_, std::vector<std::string> options_, std::string input_,
             Expect expect_, bool all_ = false, std::string htmlHas_ = "")
        : name(std::move(name_)),
          options(std::move(options_)),
          input(std::move(input_)),
          expect(std::move(expect_)),
          all(all_),
          htmlHas(std::move(htmlHas_)) {}

    std::string name;
    std::vector<std::string> options;  // between "list" and "-o OUT DIR"
    std::string input;                 // standard input
    // The choices the windowed program would have made for the listed directory.
    Expect expect;
    // Passed inverted to ScanDirectory, matching what --all asks for.
    bool all;
    std::string htmlHas;  // a text the page must hold
};

// Lets the test framework print a case by its name.
std::ostream& operator<<(std::ostream& os, const ListCase& c) {
    return os << c.name;
}

// Shared by the HTML cases, which then add their own link or column choices.
void Html(ListingOptions& o, const fs::path&) {
    o.format = ListingFormat::Html;
}

const std::vector<ListCase>& ListCases() {
    static const std::vector<ListCase> cases = {
        {"text_default", {}, "", [](ListingOptions&, const fs::path&) {}},
        {"sort_rom",
         {"--sort", "rom"},
         "",
         [](ListingOptions& o, const fs::path&) { o.sortKey = SortKey::RomName; }},
        {"sort_licensee",
         {"--sort", "licensee"},
         "",
         [](ListingOptions& o, const fs::path&) { o.sortKey = SortKey::Licensee; }},
        {"sort_megabit",
         {"--sort", "megabit"},
         "",
         [](ListingOptions& o, const fs::path&) { o.sortKey = SortKey::MegaBit; }},
        {"sort_type",
         {"--rom-type", "--sort", "type"},
         "",
         [](ListingOptions& o, const fs::path&) {
             // Set together with the sort key, because the command line also passes --rom-type.
             o.romTypeColumn = true;
             o.sortKey = SortKey::RomType;
         }},
        {"all_files", {"--all"}, "", [](ListingOptions&, const fs::path&) {}, true},
        {"html_without_links",
         {"--html", "--rom-type"},
         "",
         [](ListingOptions& o, const fs::path& d) {
             Html(o, d);
             o.romTypeColumn = true;
         }},
        {"html_link_as_given",
         {"--html", "--link", "http://example.org/gb roms/"},
         "",
         [](ListingOptions& o, const fs::path& d) {
             // The link is set exactly as given. The htmlHas text below shows the page with the
             // scheme in upper case and the space written as %20, so that rewriting happens when
             // the listing is made.
             Html(o, d);
             o.htmlLink = "http://example.org/gb roms/";
         },
         false,
         "HTTP://example.org/gb%20roms/A.gb"},
        {"html_server",
         {"--html", "--server", "files.example.org"},
         "",
         [](ListingOptions& o, const fs::path& d) {
             Html(o, d);
             // The link is derived through OpenLinkSettings rather than written out, so the
             // expected page follows whatever that routine builds from a server name.
             catalogue::LinkFields f;
             f.server = "files.example.org";
             catalogue::OpenLinkSettings(f, d.string());
             o.htmlLink = f.htmlLink;
         }},
        {"html_login_password_stdin",
         {"--html", "--login", "me", "--server", "srv", "--folder", "pub/gb", "--password-stdin"},
         "pw\n",
         [](ListingOptions& o, const fs::path& d) {
             // The steps follow a fixed order: the fields first, then OpenLinkSettings, then the
             // folder, then DoLink. The password is "pw", because the command drops the newline
             // from standard input.
             Html(o, d);
             catalogue::LinkFields f;
             f.login = "me";
             f.password = "pw";
             f.server = "srv";
             catalogue::OpenLinkSettings(f, d.string());
             f.folder = "pub/gb";
             catalogue::DoLink(f);
             o.htmlLink = f.htmlLink;
         },
         false,
         "ftp://me%3Apw@srv/pub/gb/A.gb"},
    };
    return cases;
}

class CliList : public ::testing::TestWithParam<ListCase> {};

// The command's output is compared byte for byte with a listing made by calling the catalogue
// directly with the options the case describes.
TEST_P(CliList, WritesTheWindowedProgramsListing) {
    const ListCase& c = GetParam();
    TempDir tmp;
    FillRoms(tmp / "roms");
    fs::create_directories(tmp / "out");
    fs::create_directories(tmp / "expected");

    std::vector<std::string> args = {"list"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Writes into "out", relative to the working directory the command runs in.
    args.insert(args.end(), {"-o", "out", "roms"});
    // c.input becomes standard input, which only the --password-stdin case reads.
    const auto run = RunCliInProcess(tmp.path(), args, c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    // A successful run writes nothing to standard error.
    EXPECT_EQ(run.err, "");

    const fs::path dir = tmp / "roms";
    ListingOptions options;
    options.listDir = catalogue::RomDirPathFor(dir);
    c.expect(options, dir);
    const auto names = catalogue::ScanDirectory(dir, !c.all).names;
    // Written to a separate folder, so both listings can use the same file name.
    const auto expected = catalogue::CreateListing(dir, names, options, tmp / "expected");
    ASSERT_EQ(expected.status, catalogue::ListingStatus::Ok);

    // The command prints the output path joined as given on the command line, here relative
    // ("out/…"), followed by the file name the catalogue chose.
    const fs::path written = fs::path("out") / expected.path.filename();
    EXPECT_EQ(run.out, written.string() + "\n");
    EXPECT_EQ(ReadFile(tmp / written), ReadFile(expected.path));
    if (!c.htmlHas.empty()) {
        const Bytes page = ReadFile(tmp / written);
        EXPECT_NE(std::string(page.begin(), page.end()).find(c.htmlHas), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliList, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<ListCase>& p) { return p.param.name; });

// Without -o, an HTML listing goes to the program directory as Tarvik.HTM, and the user data
// folder is not even created.
TEST(CliList, DefaultsToTheProgramDirectory) {
    TempDir tmp;
    FillRoms(tmp / "roms");
    fs::create_directories(tmp / "program");
    cli::CliEnv env;
    env.programDir = tmp / "program";
    env.userDataDir = tmp / "data";
    const auto run = RunCliInProcess(tmp.path(), {"list", "--html", "roms"}, "", env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (tmp / "program" / "Tarvik.HTM").string() + "\n");
    EXPECT_TRUE(fs::exists(tmp / "program" / "Tarvik.HTM"));
    EXPECT_FALSE(fs::exists(tmp / "data"));
}

// The program directory sits under a regular file, so it cannot be created. The text listing then
// goes to the user data folder, which the command creates.
TEST(CliList, FallsBackToTheUserDataDirectory) {
    TempDir tmp;
    FillRoms(tmp / "roms");
    WriteFile(tmp / "file", Bytes(1, 0));
    cli::CliEnv env;
    env.programDir = tmp / "file" / "bin";  // a parent that is a file: nothing can go there
    env.userDataDir = tmp / "data";
    const auto run = RunCliInProcess(tmp.path(), {"list", "roms"}, "", env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (tmp / "data" / "Tarvik.LST").string() + "\n");
    EXPECT_TRUE(fs::exists(tmp / "data" / "Tarvik.LST"));
}

// A missing output folder fails with status 2, and the diagnostic starts with the name as given.
TEST(CliList, RefusesAnOutputThatIsNoDirectory) {
    TempDir tmp;
    FillRoms(tmp / "roms");
    const auto run = RunCliInProcess(tmp.path(), {"list", "-o", "missing", "roms"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("missing: ", 0), 0u) << run.err;
}

// Only one trailing "\n" is removed, with no other trimming: "pw\n\n" gives "pw\n", "pw\r\n" keeps
// its "\r", and a lone "\n" gives the empty string.
TEST(CliList, PasswordLosesExactlyOneTrailingNewline) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pw\n", "pw"},     {"pw", "pw"},     {"pw\n\n", "pw\n"},
        {"pw\r\n", "pw\r"}, {"p w\n", "p w"}, {"\n", ""},
    };
    for (const auto& [input, password] : cases) {
        std::istringstream in(input);
        EXPECT_EQ(cli::ReadPassword(in), password) << "input: " << input;
    }
}

// The same path as the in-process password case, but with the password arriving through the built
// program's standard input.
TEST(CliList, ThroughTheBuiltProgramWithThePasswordOnStandardInput) {
    TempDir tmp;
    FillRoms(tmp / "roms");
    fs::create_directories(tmp / "out");
    const auto run = RunCliBinary(tmp.path(),
                                  {"list", "--html", "--login", "me", "--server", "srv",
                                   "--password-stdin", "-o", "out", "roms"},
                                  "s3cret\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Relative, because -o was given as "out".
    EXPECT_EQ(run.out, "out/Tarvik.HTM\n");
    const Bytes page = ReadFile(tmp / "out" / "Tarvik.HTM");
    const std::string text(page.begin(), page.end());
    // The password from standard input reaches the link, with the colon before it written as %3A.
    EXPECT_NE(text.find("ftp://me%3As3cret@srv"), std::string::npos);
    // The newline read with the password is gone: it is not found right after the password.
    EXPECT_EQ(text.find("s3cret\n"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::test
