// Golden-file tests of the command line: each case writes its input files,
// runs one command line, and compares standard output with a golden file,
// the exit status, the messages, and every file's bytes afterwards. Files a
// case does not name must keep their bytes and their modification time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli_harness.h"
#include "cli_inputs.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// ---- the images the cases use ------------------------------------------------

const Bytes kGame = Rom();                      // "TESTGAME", 32,768 bytes, checksums right
// Changing one title byte leaves the stored checksums as they were, so they no longer match the
// contents.
const Bytes kStale = Set(kGame, 0x134, {'X'});  // both checksums wrong
// What fix should turn kStale into. The builder computes the checksums over the title that kStale
// now carries. ips_fix_checksums reaches the same bytes by patching the 'X' in.
const Bytes kStaleFixed = Rom([](RomSpec& s) { s.title = std::string("XESTGAME"); });
// kGame with a copier header in front. header_remove expects that removing it gives kGame exactly.
const Bytes kCopierGame = Rom([](RomSpec& s) { s.copierHeader = true; });
const Bytes kJunk = Filled(33000, 0x41);  // fails the length test
const Bytes kNoLogo = Filled(32768, 0);   // fails the logo test
// Both colour flags limit the name to 15 characters where a plain image allows 16.
// rename_color_keeps_flag writes only 15 bytes of the name field, so the flag byte after it stays.
const Bytes kColor = Rom([](RomSpec& s) {
    s.title = std::string("COLORGAME");
    s.cgbFlag = 0xC0;
});
const Bytes kDual = Rom([](RomSpec& s) {
    s.title = std::string("DUALGAME");
    s.cgbFlag = 0x80;
});
// Sets every header field the info command reports, for info_fields and info_json.
const Bytes kPocket = Rom([](RomSpec& s) {
    s.title = std::string("POCKETMONSTERS!");
    s.cgbFlag = 0x80;
    s.sgbFlag = 3;
    s.cartType = 0x1B;
    s.romSizeCode = 5;
    s.sramSizeCode = 3;
    s.destination = 0;
    s.oldLicensee = 0x33;
    s.newLicensee[0] = 'A';
    s.newLicensee[1] = '4';
    s.version = 2;
});
// A title with a control byte in it, a lower-case licensee letter and other unusual field values.
// The golden files pin down how info shows them.
const Bytes kOdd = Rom([](RomSpec& s) {
    s.title = std::string(
        "AB\x05"
        "CD");
    s.cgbFlag = 0xC0;
    s.cartType = 0x1F;
    s.romSizeCode = 0x52;
    s.sramSizeCode = 4;
    s.oldLicensee = 0x33;
    s.newLicensee[0] = 'a';
    s.newLicensee[1] = '4';
    s.version = 255;
});

// ---- the case table -----------------------------------------------------------

struct FileSpec {
    // The bytes move into a shared const buffer, so every copy of a FileSpec uses the same image.
    FileSpec(std::string name_, Bytes content_)
        : name(std::move(name_)), content(std::make_shared<const Bytes>(std::move(content_))) {}
    std::string name;  // relative to the working directory; parents are created
    // Shared: the test framework copies every case several times while it
    // registers them, and some images are megabytes.
    std::shared_ptr<const Bytes> content;
};

// Only name, files and args are required, so a table entry can stop after the last field it needs.
// The defaults mean: no standard output, status 0, no file changes, empty standard error,
// in-process only.
struct Case {
    Case(std::string name_, std::vector<FileSpec> files_, std::vector<std::string> args_,
         std::string golden_ = "", int status_ = 0, std::vector<FileSpec> after_ = {},
         std::vector<std::string> errHas_ = {}, bool viaBinary_ = false)
        : name(std::move(name_)),
          files(std::move(files_)),
          args(std::move(args_)),
          golden(std::move(golden_)),
          status(status_),
          after(std::move(after_)),
          errHas(std::move(errHas_)),
          viaBinary(viaBinary_) {}

    std::string name;
    std::vector<FileSpec> files;
    std::vector<std::string> args;
    std::string golden;  // expected standard output under tests/data/cli; "" for none
    // In the table, 1 goes with images found invalid or with wrong checksums, and 2 with usage
    // errors, missing paths and refused operations. fix_batch, which has both kinds, expects 2.
    int status;
    std::vector<FileSpec> after;      // files whose bytes change
    std::vector<std::string> errHas;  // texts standard error must hold; none: it is empty
    bool viaBinary;                   // also run through the built program
};

// Lets gtest print a failing case by its name instead of its image bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Built on first use and then kept, so both instantiations and BinaryCases read the same case
// objects.
const std::vector<Case>& Cases() {
    // Cases share a golden file where their standard output is the same. info_missing reuses
    // info_plain.out because the missing file adds only a message on standard error. fix_dry_run
    // reuses fix_both.out while leaving t.gb untouched, since it names no `after` files.
    static const std::vector<Case> cases = {
        // info
        {"info_plain",
         {{"game.gb", kGame}},
         {"info", "game.gb"},
         "info_plain.out",
         0,
         {},
         {},
         true},
        {"info_fields",
         {{"pocket.gbc", kPocket}, {"odd.gbc", kOdd}},
         {"info", "pocket.gbc", "odd.gbc"},
         "info_fields.out"},
        {"info_invalid_and_copier",
         {{"junk.gb", kJunk}, {"nologo.gb", kNoLogo}, {"copier.gb", Set(kCopierGame, 0x340, {9})}},
         {"info", "junk.gb", "nologo.gb", "copier.gb"},
         "info_invalid_and_copier.out",
         1},
        {"info_json",
         {{"junk.gb", kJunk}, {"pocket.gbc", kPocket}, {"copier.gb", Set(kCopierGame, 0x340, {9})}},
         {"info", "--json", "junk.gb", "pocket.gbc", "copier.gb"},
         "info_json.out",
         1,
         {},
         {},
         true},
        {"info_json_nothing_found",
         {{"roms/notes.txt", Filled(20480, 'n')}},
         {"info", "--json", "-r", "roms"},
         "info_json_nothing_found.out"},
        // "pathBytes" only where the path is not UTF-8 (here Latin-1).
        {"info_json_names_not_utf8",
         {{"Pok\xe9mon.gb", kGame}, {"Caf\xc3\xa9.gb", kGame}, {"ab%\x01\xff/x.gb", kJunk}},
         {"info", "--json", "Pok\xe9mon.gb", "Caf\xc3\xa9.gb", "ab%\x01\xff/x.gb"},
         "info_json_names_not_utf8.out",
         1,
         {},
         {},
         true},
        {"info_missing",
         {{"game.gb", kGame}},
         {"info", "none.gb", "game.gb"},
         "info_plain.out",
         2,
         {},
         {"none.gb: no such file"}},
        {"info_directory_needs_r", {{"roms/a.gb", kGame}}, {"info", "roms"}, "", 2, {}, {"roms: "}},
        {"info_recursive",
         {{"roms/b.gb", Rom([](RomSpec& s) { s.title = std::string("B"); })},
          {"roms/a.gb", Rom([](RomSpec& s) { s.title = std::string("A"); })},
          {"roms/Z.gb", Rom([](RomSpec& s) { s.title = std::string("Z"); })},
          {"roms/sub/c.gb", Rom([](RomSpec& s) { s.title = std::string("C"); })},
          {"roms/.hidden/d.gb", kGame},
          {"roms/.e.gb", kGame},
          {"roms/notes.txt", Filled(20480, 'n')},
          {"roms/nologo.gb", kNoLogo}},
         {"info", "-r", "roms"},
         "info_recursive.out"},

        // verify and fix
        {"verify_ok", {{"game.gb", kGame}}, {"verify", "game.gb"}, "verify_ok.out"},
        {"verify_wrong",
         {{"stale.gb", kStale}},
         {"verify", "stale.gb"},
         "verify_wrong.out",
         1,
         {},
         {},
         true},
        {"verify_recursive",
         {{"roms/a.gb", kGame}, {"roms/sub/b.gb", kStale}},
         {"verify", "-r", "roms"},
         "verify_recursive.out",
         1},
        {"fix_header",
         {{"h.gb", Set(kGame, 0x14D, {static_cast<std::uint8_t>(kGame[0x14D] + 1)})}},
         {"fix", "h.gb"},
         "fix_header.out",
         0,
         {{"h.gb", kGame}}},
        {"fix_global",
         {{"g.gb", Set(kGame, 0x14E, {0x00, 0x01})}},
         {"fix", "g.gb"},
         "fix_global.out",
         0,
         {{"g.gb", kGame}}},
        {"fix_both",
         {{"t.gb", kStale}},
         {"fix", "t.gb"},
         "fix_both.out",
         0,
         {{"t.gb", kStaleFixed}},
         {},
         true},
        {"fix_dry_run", {{"t.gb", kStale}}, {"fix", "--dry-run", "t.gb"}, "fix_both.out"},
        {"fix_copier",
         {{"c.gb", Set(kCopierGame, 512 + 0x134, {'X'})}},
         {"fix", "c.gb"},
         "fix_copier.out",
         0,
         {{"c.gb", Rom([](RomSpec& s) {
               // fix_copier's expected result. The changed title byte at 512 + 0x134 lies in the
               // image behind the 512-byte header. Fixing yields the builder's copier image with
               // that title, so the checksums cover the image part alone.
               // fix_copier_bytes_not_summed shows that a changed header byte at offset 7 needs no
               // fix.
               s.copierHeader = true;
               s.title = std::string("XESTGAME");
           })}}},
        {"fix_copier_bytes_not_summed",
         {{"c.gb", Set(kCopierGame, 7, {0xEE})}},
         {"fix", "c.gb"},
         "fix_copier_bytes_not_summed.out"},
        {"fix_ok_not_written", {{"game.gb", kGame}}, {"fix", "game.gb"}, "fix_ok.out"},
        {"fix_batch",
         {{"a.gb", kGame}, {"b.gb", kStale}, {"junk.gb", kJunk}},
         {"fix", "a.gb", "junk.gb", "none.gb", "b.gb"},
         "fix_batch.out",
         2,
         {{"b.gb", kStaleFixed}},
         {"junk.gb: Not a valid Gameboy ROM", "none.gb: "},
         true},
        {"fix_invalid",
         {{"nologo.gb", kNoLogo}},
         {"fix", "nologo.gb"},
         "",
         1,
         {},
         {"nologo.gb: Not a valid Gameboy ROM"}},
        {"fix_parent_is_a_file",
         {{"plain.gb", kGame}},
         {"fix", "plain.gb/x.gb"},
         "",
         2,
         {},
         {"plain.gb/x.gb: Unable to Repair Checksum"}},
        {"fix_quiet",
         {{"t.gb", kStale}},
         {"--quiet", "fix", "t.gb"},
         "",
         0,
         {{"t.gb", kStaleFixed}}},
        {"fix_quiet_after_command",
         {{"t.gb", kStale}},
         {"fix", "-q", "t.gb"},
         "",
         0,
         {{"t.gb", kStaleFixed}}},

        // rename
        {"rename",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "ABC"},
         "rename.out",
         0,
         {{"game.gb", WithName(kGame, 0x134, "ABC", 16)}},
         {"game.gb: checksums not repaired (--fix-checksums repairs them)"},
         true},
        {"rename_quiet_says_nothing",
         {{"game.gb", kGame}},
         {"--quiet", "rename", "game.gb", "ABC"},
         "",
         0,
         {{"game.gb", WithName(kGame, 0x134, "ABC", 16)}}},
        {"rename_fix_checksums",
         {{"game.gb", kGame}},
         {"rename", "--fix-checksums", "game.gb", "ABC"},
         "rename_fix_checksums.out",
         0,
         {{"game.gb", Rom([](RomSpec& s) { s.title = std::string("ABC"); })}}},
        {"rename_sixteen",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "SIXTEEN-LETTERS!"},
         "rename_sixteen.out",
         0,
         {{"game.gb", WithName(kGame, 0x134, "SIXTEEN-LETTERS!", 16)}},
         {"game.gb: checksums not repaired"}},
        {"rename_copier",
         {{"c.gb", kCopierGame}},
         {"rename", "c.gb", "ABC"},
         "rename_copier.out",
         0,
         {{"c.gb", WithName(kCopierGame, 512 + 0x134, "ABC", 16)}},
         {"c.gb: checksums not repaired"}},
        {"rename_color_keeps_flag",
         {{"c.gbc", kColor}},
         {"rename", "c.gbc", "FIFTEEN-LETTERS"},
         "rename_color_keeps_flag.out",
         0,
         {{"c.gbc", WithName(kColor, 0x134, "FIFTEEN-LETTERS", 15)}},
         {"c.gbc: checksums not repaired"}},
        {"rename_color_too_long",
         {{"c.gbc", kColor}},
         {"rename", "c.gbc", "SIXTEEN-LETTERS!"},
         "",
         2,
         {},
         {"c.gbc: Maximum GameName Length (15) Reached"}},
        {"rename_dual_too_long",
         {{"d.gbc", kDual}},
         {"rename", "d.gbc", "SIXTEEN-LETTERS!"},
         "",
         2,
         {},
         {"d.gbc: Maximum GameName Length (15) Reached"}},
        {"rename_too_long",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "SEVENTEEN-LETTERS"},
         "",
         2,
         {},
         {"game.gb: Maximum GameName Length (16) Reached"},
         true},
        {"rename_windows_1252",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "Caf\xC3\xA9 \xE2\x82\xAC"},
         "rename_windows_1252.out",
         0,
         {{"game.gb", WithName(kGame, 0x134, "Caf\xE9 \x80", 16)}},
         {"game.gb: checksums not repaired"}},
        {"rename_unencodable",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "\xC4\x80"},
         "",
         2,
         {},
         {"game.gb: the name holds a character"}},
        {"rename_same_name", {{"game.gb", kGame}}, {"rename", "game.gb", "TESTGAME"}, ""},
        {"rename_small_image",
         {{"small.gb", Rom([](RomSpec& s) { s.imageSize = 16384; })}},
         {"rename", "small.gb", "ABC"},
         "",
         2,
         {},
         {"small.gb: File is incorrect!"}},
        {"rename_32767_bytes",
         {{"odd.gb", Filled(32767, 0)}},
         {"rename", "odd.gb", "ABC"},
         "",
         2,
         {},
         {"odd.gb: File is incorrect!"}},
        {"rename_invalid",
         {{"nologo.gb", kNoLogo}},
         {"rename", "nologo.gb", "ABC"},
         "",
         1,
         {},
         {"nologo.gb: Not a valid Gameboy ROM"}},

        // copier header and padding
        {"header_add",
         {{"game.gb", kGame}},
         {"header", "add", "game.gb"},
         "header_add.out",
         0,
         {{"game.gb", Concat(CopierHeader(0x00), kGame)}},
         {"game.gb: \"Copier Image incorrect, Pad image?\" answered no"},
         true},
        {"header_add_whole_size",
         {{"big.gb", Rom([](RomSpec& s) { s.imageSize = 262144; })}},
         {"header", "add", "big.gb"},
         "header_add_whole_size.out",
         0,
         {{"big.gb", Concat(CopierHeader(0x20), Rom([](RomSpec& s) { s.imageSize = 262144; }))}}},
        {"header_add_pad",
         {{"game.gb", kGame}},
         {"header", "add", "--pad", "game.gb"},
         "header_add_pad.out",
         0,
         {{"game.gb", Concat(Concat(CopierHeader(0x00), kGame), Filled(32768, 0x20))}}},
        {"header_add_present",
         {{"c.gb", kCopierGame}},
         {"header", "add", "c.gb"},
         "",
         2,
         {},
         {"c.gb: Unable to Add Header to ROM"}},
        {"header_add_too_large",
         {{"huge.gb", Rom([](RomSpec& s) { s.imageSize = 1703936; })}},
         {"header", "add", "huge.gb"},
         "",
         2,
         {},
         {"huge.gb: Unable to Add Header to ROM"}},
        {"header_add_invalid",
         {{"nologo.gb", kNoLogo}},
         {"header", "add", "nologo.gb"},
         "",
         1,
         {},
         {"nologo.gb: Not a valid Gameboy ROM"}},
        {"header_add_directory",
         {{"roms/a.gb", kGame}},
         {"header", "add", "roms"},
         "",
         2,
         {},
         {"roms: Unable to Add Header to ROM: is a directory"}},
        {"header_remove",
         {{"c.gb", kCopierGame}},
         {"header", "remove", "c.gb"},
         "header_remove.out",
         0,
         {{"c.gb", kGame}},
         {},
         true},
        {"header_remove_absent",
         {{"game.gb", kGame}},
         {"header", "remove", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to Remove Header from ROM"}},
        {"header_remove_too_large",
         {{"huge.gb", Rom([](RomSpec& s) {
               // header add refuses a 1703936-byte image without a copier header, and header
               // remove refuses it with one. Both exit with 2 and leave the file as it was.
               s.imageSize = 1703936;
               s.copierHeader = true;
           })}},
         {"header", "remove", "huge.gb"},
         "",
         2,
         {},
         {"huge.gb: Unable to Remove Header from ROM"}},
        {"pad",
         {{"game.gb", kGame}},
         {"pad", "game.gb"},
         "pad.out",
         0,
         {{"game.gb", Concat(kGame, Filled(32768, 0x20))}}},
        {"pad_copier",
         {{"c.gb", Rom([](RomSpec& s) {
               // In pad_copier, a 98304-byte image behind a copier header is padded to 131072 with
               // 32768 bytes of 0x20, just as the plain 32768-byte image in pad grows to 65536. A
               // 65536-byte image in pad_whole_size is left as it is, with no output.
               s.imageSize = 98304;
               s.copierHeader = true;
           })}},
         {"pad", "c.gb"},
         "pad_copier.out",
         0,
         {{"c.gb", Concat(Rom([](RomSpec& s) {
                              // The header stays in front and the padding goes after the image.
                              s.imageSize = 98304;
                              s.copierHeader = true;
                          }),
                          Filled(32768, 0x20))}}},
        {"pad_whole_size",
         {{"w.gb", Rom([](RomSpec& s) { s.imageSize = 65536; })}},
         {"pad", "w.gb"},
         ""},

        // IPS
        {"ips_apply",
         {{"game.gb", kGame},
          {"p.ips", Patch()
                        .Data(0x200, {1, 2, 3})
                        .Run(0x300, 4, 0xAA)
                        .Data(0x201, {9})
                        .Run(0x400, 0, 0xBB)
                        .Data(32768 + 99, {0x55})
                        .Eof()
                        .Raw({'j', 'u', 'n', 'k'})
                        .bytes()}},
         {"ips", "apply", "p.ips", "game.gb"},
         "ips_apply.out",
         0,
         {{"game.gb", Concat(Set(Set(kGame, 0x200, {1, 9, 3}), 0x300, {0xAA, 0xAA, 0xAA, 0xAA}),
                             Concat(Filled(99, 0), {0x55}))}},
         {},
         true},
        {"ips_copier_not_skipped",
         {{"c.gb", kCopierGame}, {"p.ips", Patch().Data(0x10, {7}).Eof().bytes()}},
         {"ips", "apply", "p.ips", "c.gb"},
         "ips_apply.out",
         0,
         {{"c.gb", Set(kCopierGame, 0x10, {7})}}},
        {"ips_fix_checksums",
         {{"game.gb", kGame}, {"p.ips", Patch().Data(0x134, {'X'}).Eof().bytes()}},
         {"ips", "apply", "--fix-checksums", "p.ips", "game.gb"},
         "ips_fix_checksums.out",
         0,
         {{"game.gb", kStaleFixed}}},
        {"ips_same_bytes",
         {{"game.gb", kGame},
          {"p.ips", Patch().Data(0x150, {kGame[0x150], kGame[0x151]}).Eof().bytes()}},
         {"ips", "apply", "p.ips", "game.gb"},
         "ips_apply.out"},
        {"ips_bad_magic",
         {{"game.gb", kGame}, {"p.ips", Set(Patch().Data(0x200, {1}).Eof().bytes(), 4, {'X'})}},
         {"ips", "apply", "p.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM"},
         true},
        {"ips_truncated_record",
         {{"game.gb", kGame},
          {"p.ips", Patch().Data(0x200, {1}).Raw({0x00, 0x03, 0x00, 0x00, 0x05, 1, 2}).bytes()}},
         {"ips", "apply", "p.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM"}},
        {"ips_missing_eof",
         {{"game.gb", kGame}, {"p.ips", Patch().Data(0x200, {1}).bytes()}},
         {"ips", "apply", "p.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM"}},
        {"ips_missing_patch",
         {{"game.gb", kGame}},
         {"ips", "apply", "none.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM: the patch none.ips"}},
        {"ips_invalid_image",
         {{"nologo.gb", kNoLogo}, {"p.ips", Patch().Data(0x200, {1}).Eof().bytes()}},
         {"ips", "apply", "p.ips", "nologo.gb"},
         "",
         1,
         {},
         {"nologo.gb: Not a valid Gameboy ROM"}},

        // attempt repair
        {"repair",
         {{"broken.gb", ZeroLogo(kGame, 0x104)}},
         {"repair", "broken.gb"},
         "repair.out",
         0,
         {{"broken.gb", kGame}},
         {"broken.gb: \"Copier Image incorrect, Pad image?\" answered no",
          "broken.gb: checksums not repaired (--fix-checksums repairs them)"},
         true},
        {"repair_pad_fix",
         {{"broken.gb", ZeroLogo(kStale, 0x104)}},
         {"repair", "--pad", "--fix-checksums", "broken.gb"},
         "repair_pad_fix.out",
         0,
         {{"broken.gb", Fixed(Concat(kStale, Filled(32768, 0x20)))}}},
        {"repair_copier",
         {{"broken.gb", ZeroLogo(Rom([](RomSpec& s) {
                                     // The 48 zeroed bytes sit at 0x304, that is 512 + 0x104,
                                     // where the logo lies behind a copier header. --copier-header
                                     // makes repair look there.
                                     s.copierHeader = true;
                                     s.imageSize = 65536;
                                 }),
                                 0x304)}},
         {"repair", "--copier-header", "broken.gb"},
         "repair_copier.out",
         0,
         {{"broken.gb", Rom([](RomSpec& s) {
               // Restoring the zeroed bytes gives back the builder's image exactly. Its checksums
               // were right from the start, so the bytes match even though the message says the
               // checksums were not repaired.
               s.copierHeader = true;
               s.imageSize = 65536;
           })}},
         {"broken.gb: checksums not repaired"}},
        {"repair_logo_already_there",
         {{"w.gb", Rom([](RomSpec& s) { s.imageSize = 65536; })}},
         {"repair", "--fix-checksums", "w.gb"},
         "repair_logo_already_there.out"},
        {"repair_fix_needs_an_image_length",
         {{"odd.gb", Filled(40000, 0)}},
         {"repair", "--fix-checksums", "odd.gb"},
         "",
         1,
         {},
         {"odd.gb: after the repair"}},

        {"repair_refuses_small_files",
         {{"notes.txt", Filled(20479, 'n')}},
         {"repair", "notes.txt"},
         "",
         2,
         {},
         {"notes.txt: Unable to write the boot logo: the file is shorter than 20480 bytes"}},

        // scan
        {"scan",
         {{"roms/b.gb", kGame},
          {"roms/A.gb", kCopierGame},
          {"roms/notes.txt", Filled(20480, 'n')},
          {"roms/short.txt", Filled(20479, 'n')},
          {"roms/small.gb", Rom([](RomSpec& s) { s.imageSize = 16384; })},
          {"roms/.hidden.gb", kGame},
          {"roms/nologo.gb", kNoLogo},
          {"roms/sub.gb/c.gb", kGame}},
         {"scan", "roms"},
         "scan.out",
         0,
         {},
         {},
         true},
        {"scan_all",
         {{"roms/b.gb", kGame},
          {"roms/A.gb", kCopierGame},
          {"roms/notes.txt", Filled(20480, 'n')},
          {"roms/short.txt", Filled(20479, 'n')},
          {"roms/.hidden.gb", kGame},
          {"roms/nologo.gb", kNoLogo}},
         {"scan", "--all", "roms"},
         "scan_all.out"},
        {"scan_not_a_directory",
         {{"game.gb", kGame}},
         {"scan", "game.gb"},
         "",
         2,
         {},
         {"game.gb: not a directory"}},
        {"scan_missing_directory", {}, {"scan", "none"}, "", 2, {}, {"none: no such directory"}},
        {"list_missing_directory",
         {},
         {"list", "-o", ".", "none"},
         "",
         2,
         {},
         {"none: no such directory"}},

        // usage
        {"usage_no_command", {}, {}, "", 2, {}, {"a command is required", "--help"}, true},
        {"usage_unknown_command", {}, {"frobnicate"}, "", 2, {}, {"frobnicate"}},
        {"usage_missing_argument",
         {{"game.gb", kGame}},
         {"rename", "game.gb"},
         "",
         2,
         {},
         {"NAME"}},
        // An argument that looks like an option is named, with the way out.
        {"usage_unknown_option_is_named",
         {{"game.gb", kGame}},
         {"info", "-x.gb"},
         "",
         2,
         {},
         {"tarvik-cli: unknown option \"-x.gb\"", "put -- before"}},
        {"usage_name_that_looks_like_an_option",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "-Zelda"},
         "",
         2,
         {},
         {"tarvik-cli: unknown option \"-Zelda\"", "put -- before"},
         true},
        {"usage_unknown_long_option",
         {{"game.gb", kGame}},
         {"fix", "--bogus", "game.gb"},
         "",
         2,
         {},
         {"tarvik-cli: unknown option \"--bogus\""}},
        {"rename_name_after_double_dash",
         {{"game.gb", kGame}},
         {"rename", "game.gb", "--", "-Zelda"},
         "rename_dash.out",
         0,
         {{"game.gb", WithName(kGame, 0x134, "-Zelda", 16)}},
         {"game.gb: checksums not repaired"}},
        {"usage_sort_type_needs_rom_type",
         {{"roms/a.gb", kGame}},
         {"list", "--sort", "type", "-o", ".", "roms"},
         "",
         2,
         {},
         {"--rom-type"}},
        {"usage_unknown_sort_key",
         {{"roms/a.gb", kGame}},
         {"list", "--sort", "size", "-o", ".", "roms"},
         "",
         2,
         {},
         {"--sort"}},
        {"usage_link_options_need_html",
         {{"roms/a.gb", kGame}},
         {"list", "--login", "me", "-o", ".", "roms"},
         "",
         2,
         {},
         {"--html"}},
        {"usage_no_password_option",
         {{"roms/a.gb", kGame}},
         {"list", "--html", "--password", "secret", "-o", ".", "roms"},
         "",
         2,
         {},
         {"--password"}},
        {"usage_link_excludes_fields",
         {{"roms/a.gb", kGame}},
         {"list", "--html", "--link", "ftp://x/", "--server", "y", "-o", ".", "roms"},
         "",
         2,
         {},
         {"--link"}},
    };
    return cases;
}

// ---- the runner ---------------------------------------------------------------

const auto kOldTime = fs::file_time_type::clock::now() - std::chrono::hours(48);

// The modification times of the input files, read back as the file system keeps them.
using Times = std::map<std::string, fs::file_time_type>;

// Each input is written, its modification time set 48 hours back, and the time read back, because
// the file system may store it more coarsely than file_time_type. Any write during the run moves
// the time to now, far from the stored value.
Times WriteInputs(const fs::path& dir, const std::vector<FileSpec>& files) {
    Times times;
    for (const auto& file : files) {
        const auto path = dir / file.name;
        fs::create_directories(path.parent_path());
        WriteFile(path, *file.content);
        fs::last_write_time(path, kOldTime);
        times[file.name] = fs::last_write_time(path);
    }
    return times;
}

void CheckRun(const Case& c, const CliRun& run, const fs::path& dir, const Times& times,
              const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(run.status, c.status) << run.err;
    // In update mode the golden file is rewritten before the comparison, so that run compares the
    // output with itself and passes.
    if (!c.golden.empty() && UpdatingGolden()) {
        WriteGolden(c.golden, run.out);
    }
    EXPECT_EQ(run.out, c.golden.empty() ? std::string() : ReadGolden(c.golden));
    // With no errHas, standard error must be empty. Otherwise each text must appear somewhere in
    // it, in any order.
    if (c.errHas.empty()) {
        EXPECT_EQ(run.err, "");
    }
    for (const auto& text : c.errHas) {
        EXPECT_NE(run.err.find(text), std::string::npos) << "stderr: " << run.err;
    }
    // Only the case's input files are checked. A file named in `after` must hold exactly the
    // expected bytes, though its time may change. Every other input must keep both its bytes and
    // its old time, which also catches a rewrite with identical content.
    for (const auto& file : c.files) {
        const auto path = dir / file.name;
        const auto changed = std::find_if(c.after.begin(), c.after.end(),
                                          [&](const FileSpec& f) { return f.name == file.name; });
        if (changed != c.after.end()) {
            EXPECT_EQ(ReadFile(path), *changed->content) << file.name << " after the run";
            continue;
        }
        EXPECT_EQ(ReadFile(path), *file.content) << file.name << " must keep its bytes";
        // times.at cannot miss here, because WriteInputs recorded every input file.
        EXPECT_EQ(fs::last_write_time(path), times.at(file.name))
            << file.name << " must not be written";
    }
}

// Only cases marked viaBinary also run against the built program.
std::vector<Case> BinaryCases() {
    std::vector<Case> cases;
    std::copy_if(Cases().begin(), Cases().end(), std::back_inserter(cases),
                 [](const Case& c) { return c.viaBinary; });
    return cases;
}

// Case names become gtest test names, so each must be unique and made of letters, digits and
// underscores.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class CliInProcess : public ::testing::TestWithParam<Case> {};

TEST_P(CliInProcess, Golden) {
    const Case& c = GetParam();
    TempDir dir;
    // Each case gets a fresh temporary folder, so no case sees another's files.
    const Times times = WriteInputs(dir.path(), c.files);
    CheckRun(c, RunCliInProcess(dir.path(), c.args), dir.path(), times, "in-process");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliInProcess, ::testing::ValuesIn(Cases()), CaseName);

// The same cases through the built program: argument handling, exit status
// and the streams of a real process.
class CliBinary : public ::testing::TestWithParam<Case> {};

TEST_P(CliBinary, Golden) {
    const Case& c = GetParam();
    TempDir dir;
    const Times times = WriteInputs(dir.path(), c.files);
    // The same checks, through a real process that gets empty standard input.
    CheckRun(c, RunCliBinary(dir.path(), c.args), dir.path(), times, "binary");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliBinary, ::testing::ValuesIn(BinaryCases()), CaseName);

}  // namespace
}  // namespace tarvik::test
