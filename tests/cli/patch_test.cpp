// tarvik-cli patch apply / create / info: each case writes its input files,
// runs one command line, and checks standard output, the exit status, the
// messages and every file afterwards: changed ones byte for byte, the others
// untouched (bytes and modification time), and no file more than expected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "core/crc32.h"
#include "core/file_write.h"
#include "core/patch.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// Formats as eight uppercase hexadecimal digits, padded with zeros, so 0x1F gives "0000001F". The
// buffer holds those eight digits plus the terminator. This is the form in which every expected
// CRC32 in the messages below is written.
std::string Hex32(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIX32, value);
    return text;
}

// Gives the CRC32 of the whole buffer in that same text form, so the expected messages are built
// from the fixtures instead of being fixed strings.
std::string Crc(const Bytes& bytes) {
    return Hex32(core::Crc32(bytes));
}

// Takes the first buffer by value and appends to that copy, so the constants passed in are never
// changed. For example, Cat(kCopier, kGame) is 512 + 32,768 = 33,280 bytes.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Overwrites consecutive bytes of a copy, starting at `at`. at() throws std::out_of_range instead
// of growing the image when the values run past its end.
Bytes Set(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (const auto value : values) {
        bytes.at(at++) = value;
    }
    return bytes;
}

// resize keeps the first `size` bytes when shrinking, as the IPS truncation cases need. It would
// pad with zeros if `size` were larger.
Bytes Head(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// value() throws if creation fails. A broken fixture then stops the test program while it starts,
// instead of giving an empty patch that later cases would misreport.
Bytes Bps(const Bytes& from, const Bytes& to) {
    return core::CreateBps(from, to).value();
}

// The IPS counterpart of Bps. The ips_truncation and create_ips_shorter cases call it from the
// longer image to the shorter one.
Bytes Ips(const Bytes& from, const Bytes& to) {
    return core::CreateIps(from, to).value();
}

// ---- the files the cases use ---------------------------------------------------

const Bytes kGame = Rom();  // "TESTGAME", 32,768 bytes, checksums right
// A translation-like change: new text in the body, a longer image.
const Bytes kHacked = Cat(Set(kGame, 0x4000, {'H', 'E', 'L', 'L', 'O'}), Noise(7232, 5));
// The same builder with another fill seed. The result is as long as kGame, so a patch made for
// kGame meets a CRC32 mismatch rather than a size mismatch.
const Bytes kOther = Rom([](RomSpec& s) { s.fillSeed = 9; });
// Zero bytes placed in front of an image as a 512-byte copier header. The copy then grows from
// 33,280 bytes to 512 + 40,000 = 40,512 bytes when patched.
const Bytes kCopier(512, 0);
// Goes from kGame to kHacked, that is from 32,768 bytes to 32,768 + 7,232 = 40,000 bytes. These
// are the sizes in the BPS and UPS messages below.
const Bytes kPatch = Bps(kGame, kHacked);
// The same change as a UPS patch; the apply cases also run it in reverse.
const Bytes kUps = MakeUps(kGame, kHacked);
// Renamed in the header: the checksums go stale.
const Bytes kRenamed = Set(kGame, 0x134, {'N', 'E', 'W'});
// Eleven bytes that are not a cartridge image. They show that the patch commands accept any file,
// and that --fix-checksums refuses a result that is not an image.
const Bytes kText = {'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'};

// A BPS patch ends with three little-endian CRC32 values: source, target, then patch. So size − 12
// is the lowest byte of the stored source CRC32, and XOR 1 turns that value into Crc32(kGame) ^ 1,
// as info_damaged expects. The stored patch CRC32 no longer matches the bytes, which bps_damaged
// reports.
Bytes Damaged(Bytes patch) {
    patch[patch.size() - 12] ^= 1;  // a bit of the stored source CRC32
    return patch;
}

// The expected file after --fix-checksums is computed by the same fixer rather than written out by
// hand.
Bytes Fixed(Bytes bytes) {
    FixChecksums(bytes);
    return bytes;
}

// A file name in the test directory with its bytes. It is used both for the inputs written before
// a run and for the files expected after it.
struct FileSpec {
    FileSpec(std::string name_, Bytes content_)
        : name(std::move(name_)), content(std::make_shared<const Bytes>(std::move(content_))) {}
    std::string name;
    // Shared: the test framework copies every case several times while it
    // registers them.
    std::shared_ptr<const Bytes> content;
};

// One table-driven run of the command line. Cases() fills the fields by position, so the trailing
// fields fall back to their defaults: status 0, no file changed, and an empty standard error.
struct Case {
    std::string name;
    std::vector<FileSpec> files;
    std::vector<std::string> args;
    std::string out;  // standard output, exactly
    // In the table, 0 means success and 2 means the command refused or failed. The value 1 appears
    // only for info on a damaged patch and for --fix-checksums on a file that is not an image.
    int status = 0;
    // Every input not named here must keep both its bytes and its modification time. A name that
    // is not among the inputs is a file the run must create.
    std::vector<FileSpec> after = {};      // files that change or appear
    // Each text is matched as a substring. A case may therefore check only the part of a message
    // it depends on, as bps_cut_short does with a prefix that ends after "the patch p.bps: ".
    std::vector<std::string> errHas = {};  // texts standard error holds; none: it is empty
};

// Lets the test framework show a failing parameter by its case name, instead of printing the raw
// contents of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// `patch info --json` of MakeUps(kGame, kRenamed), after its path lines.
const std::string kRenamedUpsInfo =
    "  \"format\": \"UPS\",\n  \"patchSize\": " + std::to_string(MakeUps(kGame, kRenamed).size()) +
    ",\n  \"sourceSize\": 32768,\n  \"targetSize\": 32768,\n  \"sourceCrc32\": \"" + Crc(kGame) +
    "\",\n  \"targetCrc32\": \"" + Crc(kRenamed) + "\",\n  \"patchCrc32\": \"" +
    Hex32(core::ParseUps(MakeUps(kGame, kRenamed))->patchCrc) +
    "\",\n  \"patchCrc32Ok\": true,\n  \"metadataSize\": null,\n  \"records\": 2,\n"
    "  \"firstOffset\": 308,\n  \"lastOffset\": 310\n}\n";

// The part of the message shared by the BPS wrong-image cases. Both CRC32 values in it come from
// the fixtures.
const std::string kWrongSource =
    "source CRC32 mismatch: the patch expects " + Crc(kGame) + ", the file has " + Crc(kOther);

// Built once, on the first call, as a function-local static; the suite instantiation reads it. In
// the hand-made IPS patches each record is a three-byte offset, a two-byte size and its data,
// followed by "EOF" and an optional three-byte truncation length. For example, offset 0x000010,
// size 1, data 0x42, then 0x004000 sets byte 0x10 and cuts the file to 16,384 bytes. A length of
// 0x009000 (36,864) is longer than the 32,768-byte image and is refused. Size 5 followed by a
// single data byte ends before "EOF".
const std::vector<Case>& Cases() {
    // In info_ips, a record of size 0 is a run: offset 0x000100, count 4, value 0x77 covers 0x100
    // to 0x103, the last offset. Its size adds up as 5 + 7 + 8 + 3 + 3 = 26 bytes. In info_bps,
    // the last offset 0x009C3F is byte 39,999, the final byte of the 40,000-byte result. BPS
    // numbers carry seven bits per byte, so eleven bytes exceed 64 bits. 4 << 30 is 4 GiB, above
    // the 256 MiB limit. A source copy of 100 bytes starting at 32,700 reaches 32,800, past the
    // 32,768-byte image.
    static const std::vector<Case> cases = {
        // apply: BPS
        {"bps_apply",
         {{"game.gb", kGame}, {"p.bps", kPatch}},
         {"patch", "apply", "p.bps", "game.gb"},
         "game.gb: BPS patch applied (32768 -> 40000 bytes)\n",
         0,
         {{"game.gb", kHacked}}},
        {"bps_dry_run",
         {{"game.gb", kGame}, {"p.bps", kPatch}},
         {"patch", "apply", "--dry-run", "p.bps", "game.gb"},
         "game.gb: BPS patch would be applied (32768 -> 40000 bytes); nothing written "
         "(--dry-run)\n"},
        {"bps_output",
         {{"game.gb", kGame}, {"p.bps", kPatch}},
         {"patch", "apply", "-o", "new.gb", "p.bps", "game.gb"},
         "new.gb: written, game.gb with the BPS patch applied (32768 -> 40000 bytes)\n",
         0,
         {{"new.gb", kHacked}}},
        {"bps_output_exists",
         {{"game.gb", kGame}, {"p.bps", kPatch}, {"new.gb", kOther}},
         {"patch", "apply", "-o", "new.gb", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"new.gb: Unable to apply Patch to ROM: the file exists already"}},
        {"bps_wrong_image",
         {{"other.gb", kOther}, {"p.bps", kPatch}},
         {"patch", "apply", "p.bps", "other.gb"},
         "",
         2,
         {},
         {"other.gb: Unable to apply BPS Patch to ROM: " + kWrongSource}},
        {"bps_wrong_image_dry_run",
         {{"other.gb", kOther}, {"p.bps", kPatch}},
         {"patch", "apply", "--dry-run", "p.bps", "other.gb"},
         "",
         2,
         {},
         {kWrongSource}},
        {"bps_wrong_image_ignored",
         {{"other.gb", kOther}, {"p.bps", kPatch}},
         {"patch", "apply", "--ignore-checksums", "-o", "new.gb", "p.bps", "other.gb"},
         "new.gb: written, other.gb with the BPS patch applied (32768 -> 40000 bytes)\n",
         0,
         {{"new.gb", core::ApplyBps(core::ParseBps(kPatch).value(), kPatch, kOther)}},
         {"other.gb: " + kWrongSource + "; applied anyway (--ignore-checksums)",
          "target CRC32 mismatch: the patch expects " + Crc(kHacked)}},
        {"bps_already_patched",
         {{"game.gb", kHacked}, {"p.bps", kPatch}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply BPS Patch to ROM: the file is 40000 bytes, the patch is for "
          "32768 bytes"}},
        {"bps_already_patched_same_size",
         {{"game.gb", kRenamed}, {"p.bps", Bps(kGame, kRenamed)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the file has " + Crc(kRenamed) +
          ", the CRC32 of the patch's result (already patched?)"}},
        {"bps_behind_copier_header",
         {{"c.gb", Cat(kCopier, kGame)}, {"p.bps", kPatch}},
         {"patch", "apply", "p.bps", "c.gb"},
         "c.gb: BPS patch applied (33280 -> 40512 bytes)\n",
         0,
         {{"c.gb", Cat(kCopier, kHacked)}},
         {"c.gb: the patch fits the image behind the copier header: applied there, the header "
          "kept"}},
        {"bps_behind_copier_header_exact",
         {{"c.gb", Cat(kCopier, kGame)}, {"p.bps", kPatch}},
         {"patch", "apply", "--exact", "p.bps", "c.gb"},
         "",
         2,
         {},
         {"c.gb: Unable to apply BPS Patch to ROM: the file is 33280 bytes, the patch is for "
          "32768 bytes"}},
        {"bps_damaged",
         {{"game.gb", kGame}, {"p.bps", Damaged(kPatch)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply BPS Patch to ROM: patch CRC32 mismatch: the patch expects " +
          Hex32(core::ParseBps(Damaged(kPatch))->patchCrc) + ", its bytes give " +
          Hex32(core::ParseBps(Damaged(kPatch))->computedPatchCrc) + " (the patch is damaged)"}},
        {"bps_cut_short",
         {{"game.gb", kGame}, {"p.bps", Bytes(kPatch.begin(), kPatch.end() - 20)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply BPS Patch to ROM: the patch p.bps: "}},
        {"bps_number_over_64_bits",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1")
                        .Number(32768)
                        .Number(32768)
                        .Number(0)
                        .Raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80})
                        .Finish(0, 0)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch holds a number too large for 64 bits"}},
        {"bps_claims_gigabytes",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1")
                        .Number(32768)
                        .Number(std::uint64_t{4} << 30)
                        .Number(0)
                        .Action(0, 32768)
                        .Finish(0, 0)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch declares a size over 256 MiB"}},
        {"bps_copy_outside_source",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1")
                        .Number(32768)
                        .Number(100)
                        .Number(0)
                        .Action(2, 100)
                        .Relative(32700)
                        .Finish(kGame, kGame)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch copies from outside the image it applies to"}},
        {"bps_copy_outside_target",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1")
                        .Number(32768)
                        .Number(100)
                        .Number(0)
                        .Action(3, 100)
                        .Relative(0)
                        .Finish(kGame, kGame)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch copies result bytes that it has not written yet"}},
        {"bps_ends_early",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1").Number(32768).Number(100).Number(0).Action(0, 99).Finish(
                        kGame, kGame)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch ends before its result is complete"}},
        {"bps_runs_past_the_end",
         {{"game.gb", kGame},
          {"p.bps", PatchWriter("BPS1").Number(32768).Number(100).Number(0).Action(0, 101).Finish(
                        kGame, kGame)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"the patch p.bps: the patch writes past the end of its result"}},
        {"bps_identical",
         {{"game.gb", kGame}, {"p.bps", Bps(kGame, kGame)}},
         {"patch", "apply", "p.bps", "game.gb"},
         "game.gb: BPS patch applied, nothing changed; not written\n"},
        {"bps_any_file",
         {{"notes.txt", kText}, {"p.bps", Bps(kText, {'n', 'e', 'w', '\n'})}},
         {"patch", "apply", "p.bps", "notes.txt"},
         "notes.txt: BPS patch applied (11 -> 4 bytes)\n",
         0,
         {{"notes.txt", {'n', 'e', 'w', '\n'}}}},
        {"bps_fix_checksums",
         {{"game.gb", kGame}, {"p.bps", Bps(kGame, kRenamed)}},
         {"patch", "apply", "--fix-checksums", "p.bps", "game.gb"},
         // The renamed bytes sum as the old ones less two; the header checksum
         // gains two, so the global checksum stays.
         "game.gb: BPS patch applied (32768 -> 32768 bytes)\n"
         "game.gb: header $2B -> $2D\n",
         0,
         {{"game.gb", Fixed(kRenamed)}}},
        {"bps_fix_checksums_not_an_image",
         {{"notes.txt", kText}, {"p.bps", Bps(kText, {'n', 'e', 'w', '\n'})}},
         {"patch", "apply", "--fix-checksums", "p.bps", "notes.txt"},
         "",
         1,
         {},
         {"notes.txt: the patched file would not be a valid Gameboy ROM"}},

        // apply: UPS both ways
        {"ups_forward",
         {{"game.gb", kGame}, {"p.ups", kUps}},
         {"patch", "apply", "p.ups", "game.gb"},
         "game.gb: UPS patch applied (32768 -> 40000 bytes)\n",
         0,
         {{"game.gb", kHacked}}},
        {"ups_backward",
         {{"game.gb", kHacked}, {"p.ups", kUps}},
         {"patch", "apply", "p.ups", "game.gb"},
         "game.gb: UPS patch applied backward (40000 -> 32768 bytes)\n",
         0,
         {{"game.gb", kGame}}},
        {"ups_wrong_image",
         {{"other.gb", kOther}, {"p.ups", MakeUps(kGame, kRenamed)}},
         {"patch", "apply", "p.ups", "other.gb"},
         "",
         2,
         {},
         {"other.gb: Unable to apply UPS Patch to ROM: source CRC32 mismatch: the patch expects " +
          Crc(kGame) + " (its source) or " + Crc(kRenamed) + " (its result), the file has " +
          Crc(kOther)}},
        {"ups_wrong_size",
         {{"notes.txt", kText}, {"p.ups", kUps}},
         {"patch", "apply", "p.ups", "notes.txt"},
         "",
         2,
         {},
         {"notes.txt: Unable to apply UPS Patch to ROM: the file is 11 bytes, the patch is for "
          "32768 (its source) or 40000 (its result) bytes"}},
        {"ups_block_beyond_both_sizes",
         {{"game.gb", kGame},
          {"p.ups",
           PatchWriter("UPS1").Number(32768).Number(32768).Number(32767).Raw({1, 2, 0}).Finish(0,
                                                                                               0)}},
         {"patch", "apply", "p.ups", "game.gb"},
         "",
         2,
         {},
         {"the patch p.ups: the patch writes past the end of its result"}},

        // apply: IPS with the truncation extension
        {"ips_truncation",
         {{"game.gb", kHacked}, {"p.ips", Ips(kHacked, kGame)}},
         {"patch", "apply", "p.ips", "game.gb"},
         "game.gb: IPS patch applied (40000 -> 32768 bytes)\n",
         0,
         {{"game.gb", kGame}}},
        // `ips apply` keeps its contract: the bytes after "EOF" are ignored.
        {"ips_apply_ignores_truncation",
         {{"game.gb", kGame},
          {"p.ips", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 1, 0x42, 'E', 'O', 'F', 0, 0x40, 0}}},
         {"ips", "apply", "p.ips", "game.gb"},
         "IPS Patching Completed.\n",
         0,
         {{"game.gb", Set(kGame, 0x10, {0x42})}}},
        {"ips_truncation_cuts",
         {{"game.gb", kGame},
          {"p.ips", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 1, 0x42, 'E', 'O', 'F', 0, 0x40, 0}}},
         {"patch", "apply", "p.ips", "game.gb"},
         "game.gb: IPS patch applied (32768 -> 16384 bytes)\n",
         0,
         {{"game.gb", Head(Set(kGame, 0x10, {0x42}), 16384)}}},
        {"ips_truncation_longer",
         {{"game.gb", kGame}, {"p.ips", {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0, 0x90, 0}}},
         {"patch", "apply", "p.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM: the length after the patch's \"EOF\" is "
          "longer than the patched file"}},
        {"ips_cut_short",
         {{"game.gb", kGame}, {"p.ips", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 5, 1}}},
         {"patch", "apply", "p.ips", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply IPS Patch to ROM: the patch p.ips: the patch ends before its "
          "\"EOF\" record"}},

        {"unknown_format",
         {{"game.gb", kGame}, {"p.xdelta", kText}},
         {"patch", "apply", "p.xdelta", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply Patch to ROM: the patch p.xdelta: the patch is not IPS, BPS "
          "or UPS"}},
        {"missing_patch",
         {{"game.gb", kGame}},
         {"patch", "apply", "none.bps", "game.gb"},
         "",
         2,
         {},
         {"game.gb: Unable to apply Patch to ROM: the patch none.bps: no such file"}},
        {"output_folder_missing",
         {{"game.gb", kGame}, {"p.bps", kPatch}},
         {"patch", "apply", "-o", "no/new.gb", "p.bps", "game.gb"},
         "",
         2,
         {},
         {"no/new.gb: Unable to apply BPS Patch to ROM: the file cannot be made there"}},
        {"missing_image",
         {{"p.bps", kPatch}},
         {"patch", "apply", "p.bps", "none.gb"},
         "",
         2,
         {},
         {"none.gb: Unable to apply BPS Patch to ROM: no such file"}},

        // create
        {"create_bps",
         {{"game.gb", kGame}, {"hack.gb", kHacked}},
         {"patch", "create", "--format", "bps", "game.gb", "hack.gb", "-o", "h.bps"},
         "h.bps: BPS patch written, " + std::to_string(kPatch.size()) +
             " bytes (game.gb -> hack.gb)\n",
         0,
         {{"h.bps", kPatch}}},
        {"create_ips_shorter",
         {{"hack.gb", kHacked}, {"game.gb", kGame}},
         {"patch", "create", "--format", "ips", "hack.gb", "game.gb", "-o", "h.ips"},
         "h.ips: IPS patch written, " + std::to_string(Ips(kHacked, kGame).size()) +
             " bytes (hack.gb -> game.gb)\n",
         0,
         {{"h.ips", Ips(kHacked, kGame)}}},
        {"create_identical",
         {{"game.gb", kGame}, {"copy.gb", kGame}},
         {"patch", "create", "--format", "ips", "game.gb", "copy.gb", "-o", "same.ips"},
         "same.ips: IPS patch written, 8 bytes (game.gb -> copy.gb)\n",
         0,
         {{"same.ips", {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}}},
         {"same.ips: the files are identical; the patch changes nothing"}},
        {"create_output_exists",
         {{"game.gb", kGame}, {"hack.gb", kHacked}, {"h.bps", kText}},
         {"patch", "create", "--format", "bps", "game.gb", "hack.gb", "-o", "h.bps"},
         "",
         2,
         {},
         {"h.bps: Unable to create patch: the file exists already"}},
        {"create_missing_input",
         {{"game.gb", kGame}},
         {"patch", "create", "--format", "bps", "game.gb", "none.gb", "-o", "h.bps"},
         "",
         2,
         {},
         {"none.gb: Unable to create patch: no such file"}},
        {"create_unknown_format",
         {{"game.gb", kGame}},
         {"patch", "create", "--format", "ups", "game.gb", "game.gb", "-o", "h.ups"},
         "",
         2,
         {},
         {"--format"}},

        // info
        {"info_bps",
         {{"p.bps", kPatch}},
         {"patch", "info", "p.bps"},
         "File Name: p.bps\nFormat: BPS\nPatch Size: " + std::to_string(kPatch.size()) +
             "\nSource Size: 32768\nTarget Size: 40000\nSource CRC32: " + Crc(kGame) +
             "\nTarget CRC32: " + Crc(kHacked) + "\nPatch CRC32: " +
             Hex32(core::ParseBps(kPatch)->patchCrc) + " (OK)\nMetadata Size: 0\nRecords: " +
             std::to_string(core::ParseBps(kPatch)->actions) +
             "\nFirst Offset: 0x004000\nLast Offset: 0x009C3F\n"},
        {"info_ips",
         {{"p.ips", {'P', 'A', 'T', 'C', 'H', 0, 0,    0x10, 0,   2,   0x42, 0x43, 0,
                     1,   0,   0,   0,   0,   4, 0x77, 'E',  'O', 'F', 0,    0x40, 0}}},
         {"patch", "info", "p.ips"},
         "File Name: p.ips\nFormat: IPS\nPatch Size: 26\nSource Size: \nTarget Size: 16384\n"
         "Source CRC32: \nTarget CRC32: \nPatch CRC32: \nMetadata Size: \nRecords: 2\n"
         "First Offset: 0x000010\nLast Offset: 0x000103\n"},
        {"info_ups_json",
         {{"p.ups", MakeUps(kGame, kRenamed)}},
         {"patch", "info", "--json", "p.ups"},
         "{\n  \"path\": \"p.ups\",\n" + kRenamedUpsInfo},
        // A name that is not UTF-8: "path" as text, "pathBytes" the bytes.
        {"info_json_name_not_utf8",
         {{"\xe9t\xe9.ups", MakeUps(kGame, kRenamed)}},
         {"patch", "info", "--json", "\xe9t\xe9.ups"},
         "{\n  \"path\": \"\xef\xbf\xbdt\xef\xbf\xbd.ups\",\n  \"pathBytes\": \"%E9t%E9.ups\",\n" +
             kRenamedUpsInfo},
        {"info_damaged",
         {{"p.bps", Damaged(kPatch)}},
         {"patch", "info", "p.bps"},
         "File Name: p.bps\nFormat: BPS\nPatch Size: " + std::to_string(kPatch.size()) +
             "\nSource Size: 32768\nTarget Size: 40000\nSource CRC32: " +
             Hex32(core::Crc32(kGame) ^ 1) + "\nTarget CRC32: " + Crc(kHacked) +
             "\nPatch CRC32: " + Hex32(core::ParseBps(kPatch)->patchCrc) +
             " (wrong, the bytes give " + Hex32(core::ParseBps(Damaged(kPatch))->computedPatchCrc) +
             ")\nMetadata Size: 0\nRecords: " + std::to_string(core::ParseBps(kPatch)->actions) +
             "\nFirst Offset: 0x004000\nLast Offset: 0x009C3F\n",
         1},
        {"info_malformed",
         {{"p.bps", PatchWriter("BPS1").Finish(0, 0)}},
         {"patch", "info", "p.bps"},
         "",
         2,
         {},
         {"p.bps: the patch is cut short"}},
    };
    // ups_block_beyond_both_sizes changes two bytes at 32,767 and 32,768, and the second is one
    // past the end of both declared sizes. In kRenamedUpsInfo, firstOffset 308 and lastOffset 310
    // are 0x134 and 0x136, the span of the three renamed header bytes. bps_wrong_image_ignored
    // computes its expected output by applying the patch to kOther through the core library.
    return cases;
}

using Times = std::map<std::string, fs::file_time_type>;

// Lists only the file names directly in the directory, sorted, so the listing can be compared as a
// whole with the expected names.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CliPatch : public ::testing::TestWithParam<Case> {};

// Writes each input and sets its time back, runs the command in that directory, then checks the
// status, both output streams, the full directory listing, the bytes of every changed or new file,
// and both the bytes and the times of the other inputs.
TEST_P(CliPatch, Runs) {
    const Case& c = GetParam();
    TempDir dir;
    // One year in the past. A write during the run would give the file a current time, so
    // comparing times also catches a file rewritten with its old bytes.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    Times times;
    std::vector<std::string> expectedNames;
    for (const auto& file : c.files) {
        WriteFile(dir / file.name, *file.content);
        fs::last_write_time(dir / file.name, old);
        // Read back instead of using `old`, because the file system may store times more coarsely
        // than the clock keeps them; the later comparison can then be exact.
        times[file.name] = fs::last_write_time(dir / file.name);
        expectedNames.push_back(file.name);
    }
    // Files that the run creates join the expected listing. Files that it only rewrites are
    // already in it.
    for (const auto& file : c.after) {
        if (times.count(file.name) == 0) {
            expectedNames.push_back(file.name);
        }
    }
    // Names() returns a sorted listing, so this list must be sorted too. The equality check on the
    // two lists then catches any stray file, such as a temporary file left behind.
    std::sort(expectedNames.begin(), expectedNames.end());

    const CliRun run = RunCliInProcess(dir.path(), c.args);
    // Standard error is printed alongside a wrong status so the reason shows in the failure.
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // A case that names no texts requires standard error to be empty, so no new warning can go
    // unnoticed.
    if (c.errHas.empty()) {
        EXPECT_EQ(run.err, "");
    }
    for (const auto& text : c.errHas) {
        EXPECT_NE(run.err.find(text), std::string::npos) << "stderr: " << run.err;
    }
    EXPECT_EQ(Names(dir.path()), expectedNames);
    for (const auto& file : c.after) {
        // EXPECT_TRUE with == means that a mismatch reports only the file name, not both images in
        // full.
        EXPECT_TRUE(ReadFile(dir / file.name) == *file.content) << file.name << " after the run";
    }
    // Inputs listed in `after` were already checked against their new bytes above. The rest must
    // match both their old bytes and the time read back before the run.
    for (const auto& file : c.files) {
        const bool changes = std::any_of(c.after.begin(), c.after.end(),
                                         [&](const FileSpec& f) { return f.name == file.name; });
        if (!changes) {
            EXPECT_TRUE(ReadFile(dir / file.name) == *file.content)
                << file.name << " must keep its bytes";
            EXPECT_EQ(fs::last_write_time(dir / file.name), times.at(file.name))
                << file.name << " must not be written";
        }
    }
}

// Creates one test per case, named by Case::name. The framework needs these names to be unique and
// made only of letters, digits and underscores, which every name in the table keeps to.
INSTANTIATE_TEST_SUITE_P(Cases, CliPatch, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// Patch files larger than their format can need are refused unread; an IPS
// patch's records are all held in memory.
TEST(CliPatchLimits, OversizedPatchFilesAreRefusedUnread) {
    // Each case gives a patch magic and a file size one byte over the limit for that format.
    const struct {
        const char* what;
        std::string magic;
        std::uint64_t size;
        std::string errHas;
    } cases[] = {
        {"IPS over 32 MiB", "PATCH", (std::uint64_t{32} << 20) + 1, "larger than 32 MiB"},
        {"BPS over 512 MiB", "BPS1", (std::uint64_t{512} << 20) + 1, "larger than 512 MiB"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "game.gb", kGame);
        WriteFile(dir / "big.patch", Bytes(c.magic.begin(), c.magic.end()));
        // Sets the file's size to the limit plus one byte. Only the magic at its start is real
        // content.
        fs::resize_file(dir / "big.patch", c.size);  // sparse: nothing to read
        // Both apply and info must refuse such a file with status 2 and a message that names the
        // limit.
        for (const auto& args : {std::vector<std::string>{"patch", "apply", "big.patch", "game.gb"},
                                 std::vector<std::string>{"patch", "info", "big.patch"}}) {
            const CliRun run = RunCliInProcess(dir.path(), args);
            EXPECT_EQ(run.status, 2) << c.what;
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.what << ": " << run.err;
        }
        // A refused patch must leave the image untouched.
        EXPECT_TRUE(ReadFile(dir / "game.gb") == kGame);
    }
}

// A failed write leaves the image as it was and no file beside it.
TEST(CliPatchWrite, FailuresLeaveEverythingAsItWas) {
    // Each case pairs a command with the file-writing failure that is armed before it runs.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> arm;
        std::string errHas;
    } cases[] = {
        {"in place, a write fails",
         {"patch", "apply", "p.bps", "game.gb"},
         [] { core::test_seam::FailWritesAfter(0); },
         "game.gb: Unable to apply BPS Patch to ROM: the file could not be written"},
        {"in place, the replacement fails",
         {"patch", "apply", "p.bps", "game.gb"},
         [] { core::test_seam::FailReplace(true); },
         "game.gb: Unable to apply BPS Patch to ROM"},
        {"a new file, a write fails",
         {"patch", "apply", "-o", "new.gb", "p.bps", "game.gb"},
         [] { core::test_seam::FailWritesAfter(0); },
         "new.gb: Unable to apply BPS Patch to ROM: the file could not be written"},
        {"a new file, naming it fails",
         {"patch", "apply", "-o", "new.gb", "p.bps", "game.gb"},
         [] { core::test_seam::FailReplace(true); },
         "new.gb: Unable to apply BPS Patch to ROM"},
        {"a new patch, naming it fails",
         {"patch", "create", "--format", "bps", "game.gb", "game.gb", "-o", "new.bps"},
         [] { core::test_seam::FailReplace(true); },
         "new.bps: Unable to create patch"},
    };
    // Each case gets a fresh directory holding just the image and the patch, so the expected
    // listing is always those two names.
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "game.gb", kGame);
        WriteFile(dir / "p.bps", kPatch);
        // Arms the failure in the core file-writing layer before the command runs.
        c.arm();
        const CliRun run = RunCliInProcess(dir.path(), c.args);
        // Reset right after the run and before any check, so the armed failure does not carry over
        // into the next case or later tests.
        core::test_seam::Reset();
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.what << ": " << run.err;
        // Whether the target is game.gb itself or a new name, the image keeps its original bytes.
        EXPECT_TRUE(ReadFile(dir / "game.gb") == kGame) << c.what;
        // No partial output and no temporary file may remain. That includes the last case, which
        // writes a patch between two identical images.
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"game.gb", "p.bps"})) << c.what;
    }
}

// Made and applied through the built program, on real images: the result
// is the modified image byte for byte.
TEST(CliPatchRealImages, CreateThenApplyGivesTheModifiedImage) {
    // Empty when the shared image collection cannot be found; the test then skips rather than
    // fails.
    const auto root = SharedRomsRoot();
    if (root.empty()) {
        GTEST_SKIP() << "the shared images are not beside the project";
    }
    TempDir dir;
    const fs::path a = CopySharedRom("coffee-gb/mooneye/emulator-only/mbc1/rom_1Mb.gb", dir.path());
    const fs::path b = CopySharedRom("coffee-gb/dmg-acid2/dmg-acid2.gb", dir.path());
    const Bytes original = ReadFile(a);
    const Bytes modified = ReadFile(b);
    // Two formats in two directions make four patches. Each is made from one image to the other
    // and applied with -o to the image it was made from.
    for (const std::string format : {"ips", "bps"}) {
        for (const auto& [from, to, fromBytes, toBytes] :
             {std::tuple{a, b, original, modified}, std::tuple{b, a, modified, original}}) {
            // Names include the source file and the format, so the four patches and their outputs
            // never collide.
            const std::string patch = "p-" + from.filename().string() + "." + format;
            // Runs the built program instead of the in-process entry point.
            auto run = RunCliBinary(
                dir.path(), {"patch", "create", "--format", format, from.filename().string(),
                             to.filename().string(), "-o", patch});
            // ASSERT ends the test here, because the apply step needs the patch that this step
            // writes.
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string out = "out-" + patch + ".gb";
            run = RunCliBinary(dir.path(),
                               {"patch", "apply", "-o", out, patch, from.filename().string()});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(ReadFile(dir / out) == toBytes) << patch;
            // With -o, the source image must be left as it was.
            EXPECT_TRUE(ReadFile(from) == fromBytes) << patch;
        }
    }
}

}  // namespace
}  // namespace tarvik::test
