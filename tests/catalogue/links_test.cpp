/*
 * Tests the HTML link settings. A parameterised suite replays a sequence of window steps on one
 * LinkFields: either opening from a directory with OpenLinkSettings, or setting a field and
 * running DoLink. After each step it checks the rebuilt link and, unless the step is marked "*",
 * the folder field. A second test checks EntryLink against a table of base links and file names.
 */
#include "catalogue/links.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/listing_writers.h"

namespace tarvik::catalogue {
namespace {

// One step of the settings window: a field typed (the window then runs
// DoLink), or the window opened from a directory.
struct Step {
    // Open passes `text` to OpenLinkSettings; every other kind stores `text` in its field and then
    // runs DoLink.
    enum Kind { Open, Login, Password, Server, Folder, Link } kind;
    std::string text;
    std::string link;    // the link afterwards
    std::string folder;  // the folder field afterwards ("*": not checked)
};

struct LinkCase {
    const char* name;
    std::vector<Step> steps;
};

class LinkSettingsTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkSettingsTest, BuildsTheLink) {
    LinkFields fields;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
            case Step::Open:
                OpenLinkSettings(fields, step.text);
                break;
            case Step::Login:
                fields.login = step.text;
                DoLink(fields);
                break;
            case Step::Password:
                fields.password = step.text;
                DoLink(fields);
                break;
            case Step::Server:
                fields.server = step.text;
                DoLink(fields);
                break;
            case Step::Folder:
                fields.folder = step.text;
                DoLink(fields);
                break;
            // DoLink replaces whatever was typed with the link it rebuilds from the other fields.
            // In the cases below, only an ftp scheme, in any letter case, survives from the typed
            // text.
            case Step::Link:  // typed into the link field, then the field loses the focus
                fields.htmlLink = step.text;
                DoLink(fields);
                break;
        }
        // The trace puts the typed text into any failure message from the checks below.
        SCOPED_TRACE(step.text);
        EXPECT_EQ(fields.htmlLink, step.link);
        if (step.folder != "*") {
            EXPECT_EQ(fields.folder, step.folder);
        }
    }
}

// The cases build on each other: a directory given to Open fills the folder and yields a file
// link, a server turns that into http, a login turns it into ftp, and a password is added only
// beside a login. A drive path's folder becomes "C|/" with forward slashes, and reopening keeps
// the typed server. The lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkSettingsTest,
    ::testing::Values(
        LinkCase{"drive_path_then_server_login_password",
                 {{Step::Open, "C:\\ROMS\\GB", "file://C|/ROMS/GB/", "C|/ROMS/GB"},
                  {Step::Server, "server", "http://server/ROMS/GB/", "/ROMS/GB/"},
                  {Step::Login, "login", "ftp://login@server/ROMS/GB/", "/ROMS/GB/"},
                  {Step::Password, "pw", "ftp://login:pw@server/ROMS/GB/", "/ROMS/GB/"}}},
        LinkCase{"drive_root", {{Step::Open, "C:\\", "file://C|/", "C|/"}}},
        LinkCase{"password_without_login_is_left_out",
                 {{Step::Open, "C:\\ROMS", "file://C|/ROMS/", "*"},
                  {Step::Server, "host", "http://host/ROMS/", "*"},
                  {Step::Password, "secret", "http://host/ROMS/", "*"}}},
        LinkCase{"folder_ending_in_backslash_or_with_a_colon_is_left_out",
                 {{Step::Folder, "roms\\", "file://", "*"},
                  {Step::Folder, "C:/roms", "file://", "*"},
                  {Step::Folder, "ROMS/GB", "file:///ROMS/GB/", "*"}}},
        LinkCase{"server_with_leading_slash_loses_it",
                 {{Step::Open, "C:\\GB", "file://C|/GB/", "*"},
                  {Step::Server, "/host", "http://host/GB/", "*"},
                  {Step::Server, "//host", "http://host/GB/", "*"},
                  {Step::Login, "me", "ftp://me@host/GB/", "*"}}},
        LinkCase{"typed_link_is_rebuilt_and_keeps_ftp",
                 {{Step::Open, "C:\\GB", "file://C|/GB/", "*"},
                  {Step::Link, "http://elsewhere/x/", "file://C|/GB/", "*"},
                  {Step::Link, "FTP://typed/", "ftp://C|/GB/", "*"}}},
        LinkCase{"posix_directory",
                 {{Step::Open, "/home/me/roms", "file:///home/me/roms/", "*"},
                  {Step::Server, "example.com", "http://example.com/home/me/roms/", "*"},
                  {Step::Login, "me", "ftp://me@example.com/home/me/roms/", "*"},
                  {Step::Password, "pw", "ftp://me:pw@example.com/home/me/roms/", "*"},
                  {Step::Password, "", "ftp://me@example.com/home/me/roms/", "*"}}},
        LinkCase{"posix_root", {{Step::Open, "/", "file:///", "*"}}},
        LinkCase{"reopening_keeps_typed_fields",
                 {{Step::Open, "/a", "file:///a/", "*"},
                  {Step::Server, "h", "http://h/a/", "*"},
                  {Step::Open, "/b/c", "http://h/b/c/", "/b/c"}}}),
    [](const auto& param) { return std::string(param.param.name); });

struct EntryLinkCase {
    const char* base;
    const char* file;
    const char* link;
};

TEST(EntryLink, SchemeSpacesColonsAndForeignCharacters) {
    // Per the table: http comes out upper-case while file and ftp come out lower-case. A colon in
    // the user part or after a drive letter becomes %3A. A character the code page holds stays
    // raw, while other characters and bytes that are not UTF-8 are escaped byte by byte. Space, %,
    // #, ? and line breaks are escaped, but & is not.
    const EntryLinkCase cases[] = {
        {"file://C|/ROMS/GB/", "Zelda DX.gbc", "file://C|/ROMS/GB/Zelda%20DX.gbc"},
        {"http://host/gb/", "a.gb", "HTTP://host/gb/a.gb"},
        {"FILE:///home/me/", "a.gb", "file:///home/me/a.gb"},
        {"Ftp://user:pw@host/", "a.gb", "ftp://user%3Apw@host/a.gb"},
        {"C:/roms/", "a.gb", "C%3A/roms/a.gb"},
        {"file:///r/", "Pok\xC3\xA9mon.gb", "file:///r/Pok\xC3\xA9mon.gb"},  // é fits the code page
        {"file:///r/", "\xCE\xA9.gb", "file:///r/%CE%A9.gb"},                // Ω does not
        {"file:///r/", "bad\xFF.gb", "file:///r/bad%FF.gb"},                 // not UTF-8 at all
        {"file:///r/", "100% #1?.gb", "file:///r/100%25%20%231%3F.gb"},
        {"file:///r/", "a&b.gb", "file:///r/a&b.gb"},  // escaped later, by the page writer
        {"file:///r/", "a\r\nb.gb", "file:///r/a%0D%0Ab.gb"},
    };
    // The streamed base and file name identify the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(EntryLink(c.base, c.file), c.link) << c.base << " + " << c.file;
    }
}

}  // namespace
}  // namespace tarvik::catalogue
