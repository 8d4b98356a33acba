/*
 * Runs the command-line operations on cartridge images: info, checksum verify and repair, rename,
 * copier header add and remove, pad, IPS patching, boot-logo repair, directory scans and listings,
 * all reported through one Reporter. Each operation first refuses directories and files that do
 * not read as a valid image with a copier offset, as a failure or a fault, before the core writes
 * anything. Batch operations wrap each file in ForFile, so running out of memory fails only that
 * file, and move a progress bar that they clear at the end. Operations of several writes go
 * through Steps, which copies the bytes they may change, holds back their result lines until the
 * last step, and restores the file when a step fails. IPS patching instead changes the whole image
 * in memory and writes it once.
 */
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "catalogue/links.h"
#include "catalogue/output_dir.h"
#include "catalogue/scan.h"
#include "cli/json_path.h"
#include "core/charset.h"
#include "core/checksum.h"
#include "core/copier.h"
#include "core/file_read.h"
#include "core/file_write.h"
#include "core/header.h"
#include "core/ips.h"
#include "core/licensee.h"
#include "core/rename.h"
#include "core/repair.h"

namespace tarvik::cli {

namespace fs = std::filesystem;
namespace off = core::offsets;

namespace {

// The first lines of the windowed program's error messages.
constexpr std::string_view kRepairChecksumFailed = "Unable to Repair Checksum";
// Each heading is put in front of a reason by Message, as in "Unable to Pad Rom: " followed by the
// reason.
constexpr std::string_view kRenameFailed = "Unable to rename internal ROM name";
constexpr std::string_view kAddHeaderFailed = "Unable to Add Header to ROM";
constexpr std::string_view kRemoveHeaderFailed = "Unable to Remove Header from ROM";
constexpr std::string_view kPadFailed = "Unable to Pad Rom";
constexpr std::string_view kIpsFailed = "Unable to apply IPS Patch to ROM";
constexpr std::string_view kLogDirectoryFailed = "Unable to Log Directory";
// The windowed program has no message for a failed logo write.
constexpr std::string_view kLogoFailed = "Unable to write the boot logo";

// kFileIncorrect answers a rename of a file that is too short or cannot be measured; kPadQuestion
// is quoted in the notice given when an image needs padding but --pad was not given.
constexpr std::string_view kFileIncorrect = "File is incorrect!";
constexpr std::string_view kPadQuestion = "Copier Image incorrect, Pad image?";
constexpr std::string_view kIpsCompleted = "IPS Patching Completed.";
// The windowed program offers the checksum repair after a rename and after an
// attempt repair; without --fix-checksums the answer is no.
constexpr std::string_view kChecksumsNotRepaired =
    "checksums not repaired (--fix-checksums repairs them)";

// An empty operation, as checksum verification and info pass, gives the reason alone; otherwise
// Message(kPadFailed, "x") gives "Unable to Pad Rom: x".
std::string Message(std::string_view operation, std::string_view reason) {
    if (operation.empty()) {
        return std::string(reason);
    }
    return std::string(operation) + ": " + std::string(reason);
}

// The core holds header texts in Windows-1252; every header text shown or put into JSON passes
// through here.
std::string Utf8(std::string_view cp1252) {
    return core::Cp1252ToUtf8(cp1252);
}

// Only trailing spaces go; leading spaces and other padding characters stay.
std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Any error, such as a missing path, counts as not a directory, so the path is then read as a file
// and fails there with its own reason.
bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A DIR argument that is no directory is refused, saying whether it is missing.
bool CheckDirectoryArgument(const fs::path& dir, Reporter& rep) {
    // fs::status follows links, so a link to a directory is accepted; an error other than absence
    // leaves a type that is not not_found, which is reported as "not a directory".
    std::error_code ec;
    const auto type = fs::status(dir, ec).type();
    if (type == fs::file_type::directory) {
        return true;
    }
    rep.Fail(dir, type == fs::file_type::not_found ? "no such directory" : "not a directory",
             kExitFailure);
    return false;
}

// One file's part of a batch. Memory that runs out there is reported for
// that file, and the batch goes on with the next.
template <typename Work>
void ForFile(const fs::path& file, Reporter& rep, Work&& work) {
    // Only std::bad_alloc is caught here; any other exception leaves the batch.
    try {
        work();
    } catch (const std::bad_alloc&) {
        rep.Fail(file, Reason(core::Error::OutOfMemory, file), kExitFailure);
    }
}

// A FILE argument that names a directory is refused before the core sees it.
bool CheckFileArgument(const fs::path& file, std::string_view operation, Reporter& rep) {
    // With an empty operation the message is just "is a directory".
    if (IsDirectory(file)) {
        rep.Fail(file, Message(operation, "is a directory"), kExitFailure);
        return false;
    }
    return true;
}

// Reads the header of a file that an operation needs as a valid image; reports
// and gives nothing otherwise.
std::optional<core::CartridgeInfo> ReadValidImage(const fs::path& file, std::string_view operation,
                                                  Reporter& rep) {
    if (!CheckFileArgument(file, operation, rep)) {
        return std::nullopt;
    }
    // A read that fails is a failure with its reason; a file that reads but is not valid or has no
    // copier offset is a fault, reported with the fixed not-valid text and no operation heading.
    auto info = core::ReadCartridgeInfo(file);
    if (!info) {
        rep.Fail(file, Message(operation, Reason(info.error(), file)), kExitFailure);
        return std::nullopt;
    }
    if (!info->valid || !info->copierOffset) {
        rep.Fail(file, core::kNotValidText, kExitFault);
        return std::nullopt;
    }
    return std::move(info.value());
}

// As ReadValidImage, for an operation that works on the whole image: the
// header and the bytes come from one read. The bytes may still be missing
// (too long to hold, no memory); the operation reports that at its own time.
std::optional<core::CartridgeImage> ReadValidWholeImage(const fs::path& file,
                                                        std::string_view operation, Reporter& rep) {
    if (!CheckFileArgument(file, operation, rep)) {
        return std::nullopt;
    }
    // The bytes inside the result are checked separately; RunIpsApply tests them only after the
    // patch has loaded.
    auto image = core::ReadCartridgeImage(file);
    if (!image) {
        rep.Fail(file, Message(operation, Reason(image.error(), file)), kExitFailure);
        return std::nullopt;
    }
    if (!image->info.valid || !image->info.copierOffset) {
        rep.Fail(file, core::kNotValidText, kExitFault);
        return std::nullopt;
    }
    return std::move(image.value());
}

// A command of several steps on one file (a rename or a logo repair, then the
// checksums). What each step did is said only once the last one is done; when
// a step fails, the copy taken at the start puts the file back and nothing is
// claimed. Running out of memory on the way counts as such a failure.
class Steps {
  public:
    // Nothing is copied until Guard succeeds; before that, Abandon restores nothing and only drops
    // the held lines and notices.
    Steps(const fs::path& file, Reporter& rep) : file_(file), rep_(rep) {}

    // Copies what the steps may change: the bytes from `begin` up to `end`
    // and the file's length.
    bool Guard(std::uint64_t begin, std::uint64_t end, std::string_view operation) {
        // Each command guards once, before its first write; when the copy cannot be taken, nothing
        // has been written, so the failure needs no restore.
        auto undo = core::FileUndo::Take(file_, begin, end);
        if (!undo) {
            Fail(operation, Reason(undo.error(), file_));
            return false;
        }
        undo_ = std::move(undo.value());
        return true;
    }
    // Only valid after a successful Guard, since it dereferences the copy.
    const core::Bytes& before() const { return undo_->bytes(); }

    void Did(std::string line) { lines_.push_back(std::move(line)); }
    void Notice(std::string text) { notices_.push_back(std::move(text)); }

    // Reports the failure of a step and puts the file back.
    void Fail(std::string_view operation, std::string_view reason,
              ExitStatus status = kExitFailure) {
        rep_.Fail(file_, Message(operation, reason), status);
        Abandon();
    }
    // Puts the file back after a step that reported its own failure.
    void Abandon() {
        // A failed restore is reported as a second failure of the same file, after the failure
        // that caused it.
        if (undo_ && undo_->Restore() != core::Error::None) {
            rep_.Fail(file_, Reason(core::Error::RestoreFailed, file_), kExitFailure);
        }
        // Dropping the held lines and notices keeps a later Commit from claiming work that was
        // undone.
        undo_.reset();
        lines_.clear();
        notices_.clear();
    }

    // Every step is done: now say what they did.
    void Commit() {
        // Result lines come first and notices after them; the copy is not released here and simply
        // ends with the Steps object.
        for (const auto& line : lines_) {
            rep_.Line(line);
        }
        for (const auto& notice : notices_) {
            rep_.Notice(file_, notice);
        }
    }

    // Runs the steps; memory that runs out half-way undoes them like any failure.
    template <typename Work>
    void Run(std::string_view operation, Work&& work) {
        // Fail both reports the memory failure and restores the file, so a half-written change
        // does not stay.
        try {
            work();
        } catch (const std::bad_alloc&) {
            Fail(operation, Reason(core::Error::OutOfMemory, file_));
        }
    }

  private:
    fs::path file_;
    Reporter& rep_;
    std::optional<core::FileUndo> undo_;
    std::vector<std::string> lines_;
    std::vector<std::string> notices_;
};

// ---- checksums ---------------------------------------------------------

std::string FixLine(const fs::path& file, const core::ChecksumState& state) {
    // Only the mismatched parts are listed: a bad header alone gives "PATH: header STORED ->
    // COMPUTED", both give "header ... -> ..., global ... -> ...".
    std::string line = ShowPath(file) + ": ";
    if (state.headerOk() && state.globalOk()) {
        return line + "checksums OK";
    }
    if (!state.headerOk()) {
        line += "header " + core::ComplementChecksumText(state.storedHeader) + " -> " +
                core::ComplementChecksumText(state.computedHeader);
    }
    if (!state.globalOk()) {
        if (!state.headerOk()) {
            line += ", ";
        }
        line += "global " + core::ChecksumText(state.storedGlobal) + " -> " +
                core::ChecksumText(state.computedGlobal);
    }
    return line;
}

// CheckFile reports NotImage and Failed itself; callers only test for Done.
enum class Outcome { Done, NotImage, Failed };

// Verifies or repairs one file's checksums and gives the line that says what
// was found, or reports why it could not.
Outcome CheckFile(const fs::path& file, FixMode mode, Reporter& rep, std::string& line) {
    // Only the repair has a heading; a failed verification shows the bare reason.
    const std::string_view operation = mode == FixMode::Repair ? kRepairChecksumFailed : "";
    if (!CheckFileArgument(file, operation, rep)) {
        return Outcome::Failed;
    }
    auto info = core::ReadCartridgeInfo(file);
    if (!info) {
        rep.Fail(file, Message(operation, Reason(info.error(), file)), kExitFailure);
        return Outcome::Failed;
    }
    if (!info->valid || !info->copierOffset) {
        rep.Fail(file, core::kNotValidText, kExitFault);
        return Outcome::NotImage;
    }
    // The repair writes the file; the verification only reads it.
    auto state = mode == FixMode::Repair ? core::RepairChecksums(file, *info->copierOffset)
                                         : core::VerifyChecksums(file, *info->copierOffset);
    if (!state) {
        rep.Fail(file, Message(operation, Reason(state.error(), file)), kExitFailure);
        return Outcome::Failed;
    }
    line = FixLine(file, *state);
    // A verification that finds a mismatch still prints its line but raises the fault status; a
    // repair that fixed a mismatch leaves the status as it was.
    if (mode == FixMode::Verify && !(state->headerOk() && state->globalOk())) {
        rep.Raise(kExitFault);
    }
    return Outcome::Done;
}

// The last step of a command of several: the checksum repair. Its failure has
// been reported; the caller puts the file back.
bool FixAsLastStep(const fs::path& file, Steps& steps, Reporter& rep) {
    // CheckFile reads the header again from disk, so the repair sees the bytes the earlier steps
    // wrote.
    std::string line;
    if (CheckFile(file, FixMode::Repair, rep, line) != Outcome::Done) {
        return false;
    }
    steps.Did(std::move(line));
    return true;
}

// ---- info ----------------------------------------------------------------

struct InfoRecord {
    fs::path path;
    core::CartridgeInfo info;
    core::ChecksumState sums;
};

// An invalid image gives only its file name and the not-valid line; a valid one gives the twelve
// header captions and then the two check lines.
void PrintInfoText(const InfoRecord& record, Reporter& rep) {
    const auto& ci = record.info;
    std::string text = "File Name: " + record.path.filename().string() + "\n";
    if (!ci.valid) {
        text += "Copier Header: " + std::string(core::kNotValidText) + "\n";
        rep.Text(text);
        return;
    }
    // The captions and their order follow the windowed program's panel.
    const std::array<std::pair<std::string_view, std::string>, 12> lines = {{
        {"Copier Header", std::string(core::CopierHeaderText(ci.copierOffset, ci.valid))},
        {"Game Name", Utf8(ci.gameName)},
        {"For Use In", Utf8(core::DestinationText(ci.destination))},
        {"ROM Size", Utf8(core::RomSizeText(ci.romSizeCode))},
        {"Licensee", Utf8(core::LicenseeName(ci.licenseeCode))},
        {"ROMType", Utf8(core::CartTypeText(ci.cartType))},
        {"SRAM Size", Utf8(core::SramSizeText(ci.sramSizeCode))},
        {"Version", core::VersionText(ci.version)},
        {"Checksum", core::ChecksumText(ci.checksum)},
        {"Com. Checksum", core::ComplementChecksumText(ci.complementChecksum)},
        {"Super Gameboy", std::string(core::SuperGameboyText(ci.sgbFlag))},
        {"Color Gameboy", std::string(core::ColorGameboyText(ci.cgbFlag))},
    }};
    for (const auto& [caption, value] : lines) {
        text.append(caption).append(": ").append(value).append("\n");
    }
    const auto& s = record.sums;
    text += "Header Check: " +
            (s.headerOk() ? std::string("OK")
                          : "wrong, should be " + core::ComplementChecksumText(s.computedHeader)) +
            "\n";
    text += "Global Check: " +
            (s.globalOk() ? std::string("OK")
                          : "wrong, should be " + core::ChecksumText(s.computedGlobal)) +
            "\n";
    rep.Text(text);
}

// Keys are written in insertion order; copierOffset is null when there is none, and an invalid
// image stops after copierHeader.
nlohmann::ordered_json InfoJson(const InfoRecord& record) {
    const auto& ci = record.info;
    nlohmann::ordered_json j;
    PutPath(j, ShowPath(record.path));
    j["valid"] = ci.valid;
    if (ci.copierOffset) {
        j["copierOffset"] = *ci.copierOffset;
    } else {
        j["copierOffset"] = nullptr;
    }
    j["copierHeader"] = std::string(core::CopierHeaderText(ci.copierOffset, ci.valid));
    if (!ci.valid) {
        return j;
    }
    j["gameName"] = Utf8(ci.gameName);
    j["destination"] = Utf8(core::DestinationText(ci.destination));
    j["romSize"] = Utf8(core::RomSizeText(ci.romSizeCode));
    j["licensee"] = Utf8(core::LicenseeName(ci.licenseeCode));
    j["licenseeCode"] = ci.licenseeCode;
    j["cartType"] = ci.cartType;
    j["romType"] = Utf8(core::CartTypeText(ci.cartType));
    j["sramSize"] = Utf8(core::SramSizeText(ci.sramSizeCode));
    j["version"] = core::VersionText(ci.version);
    j["checksum"] = core::ChecksumText(ci.checksum);
    j["complementChecksum"] = core::ComplementChecksumText(ci.complementChecksum);
    // The two flags become booleans by comparing their display text with "Yes".
    j["superGameboy"] = core::SuperGameboyText(ci.sgbFlag) == "Yes";
    j["colorGameboy"] = core::ColorGameboyText(ci.cgbFlag) == "Yes";
    j["computedChecksum"] = core::ChecksumText(record.sums.computedGlobal);
    j["computedComplementChecksum"] = core::ComplementChecksumText(record.sums.computedHeader);
    return j;
}

// One element of the JSON array, indented as it stands inside the array.
std::string JsonElement(const nlohmann::ordered_json& object) {
    // The replace handler swaps bytes that are not valid UTF-8 for a replacement character instead
    // of throwing; non-ASCII text is kept as UTF-8. A dump of "{\n  \"a\": 1\n}" comes out as "
    // {\n    \"a\": 1\n  }".
    const auto text = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string element = "  ";
    for (const char c : text) {
        element += c;
        if (c == '\n') {
            element += "  ";  // JSON strings hold no raw line ends, so this only indents
        }
    }
    return element;
}

// ---- directories -------------------------------------------------------------

class ScanProgress : public catalogue::ScanObserver {
  public:
    explicit ScanProgress(Reporter& rep) : rep_(rep) {}
    // Forwards the scan's counts unchanged to the progress bar.
    void progress(std::size_t handled, std::size_t total) override {
        rep_.Progress(handled, total);
    }

  private:
    Reporter& rep_;
};

class ListingProgress : public catalogue::ListingObserver {
  public:
    explicit ListingProgress(Reporter& rep) : rep_(rep) {}
    void progress(std::size_t index, std::int64_t lastIndex) override {
        // A last index of zero or less becomes a total of 1, so the Reporter never gets a zero
        // total or a negative count cast to a huge unsigned one.
        rep_.Progress(index, lastIndex > 0 ? static_cast<std::uint64_t>(lastIndex) : 1);
    }

  private:
    Reporter& rep_;
};

// Reports a scan that did not see every entry; true when the scan is complete.
bool ScanComplete(const fs::path& dir, catalogue::ScanStatus status, Reporter& rep) {
    // The switch covers the four statuses; the return after it covers any other value.
    switch (status) {
        case catalogue::ScanStatus::Ok:
            return true;
        case catalogue::ScanStatus::Unreadable:
            rep.Fail(dir, "the directory could not be read", kExitFailure);
            return false;
        case catalogue::ScanStatus::Failed:
            rep.Fail(dir, kLogDirectoryFailed, kExitFailure);
            return false;
        case catalogue::ScanStatus::Stopped:
            rep.Fail(dir, "the scan was stopped", kExitFailure);
            return false;
    }
    return false;
}

void CollectImages(const fs::path& dir, std::vector<fs::path>& files, Reporter& rep) {
    // A scan that fails stops this directory and everything below it; the failure is reported and
    // the batch goes on with what was collected elsewhere.
    const auto scan =
        catalogue::ScanDirectory(dir, /*showOnlyRoms=*/true, nullptr, catalogue::ScanKeeps::Names);
    if (!ScanComplete(dir, scan.status, rep)) {
        return;
    }
    for (const auto& name : scan.names) {
        files.push_back(dir / name);
    }
    // Hidden directories stay out as hidden files do; links to directories
    // are not followed, so a link loop cannot make the walk endless.
    std::error_code ec;
    // An error while listing the subdirectories ends the loop without a report, keeping the images
    // already collected.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        std::error_code typeEc;
        // A name starting with a dot, a link, or an entry whose type cannot be read is skipped.
        if (name.empty() || name.front() == '.' || it->is_symlink(typeEc) ||
            !it->is_directory(typeEc)) {
            continue;
        }
        CollectImages(it->path(), files, rep);
    }
}

// When the absolute path cannot be formed, the path as given is used; a trailing separator is
// removed, so "/a/b/." becomes "/a/b/" and then "/a/b", while "/" has no relative part and stays.
fs::path AbsoluteDirectory(const fs::path& dir) {
    std::error_code ec;
    auto abs = fs::absolute(dir, ec);
    if (ec) {
        abs = dir;
    }
    abs = abs.lexically_normal();
    if (!abs.has_filename() && abs.has_relative_path()) {
        abs = abs.parent_path();
    }
    return abs;
}

// Reads the Linux /proc link to the running executable; an error gives an empty path, which
// ListingOutputDir then receives as the program directory.
fs::path ProgramDirectory() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

// Non-directories, including missing paths, pass through unchanged to fail later per file; the
// images under each directory argument are sorted, arguments keep their order, and duplicates are
// not removed.
std::vector<fs::path> ExpandPaths(const std::vector<std::string>& args, bool recursive,
                                  Reporter& rep) {
    std::vector<fs::path> files;
    for (const auto& arg : args) {
        const fs::path path(arg);
        if (!IsDirectory(path)) {
            files.push_back(path);
            continue;
        }
        if (!recursive) {
            rep.Fail(path, "is a directory (-r takes the images below it)", kExitFailure);
            continue;
        }
        std::vector<fs::path> found;
        CollectImages(path, found, rep);
        std::sort(found.begin(), found.end());
        files.insert(files.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
    }
    return files;
}

// In JSON the first record writes "[\n" before it and later ones ",\n"; the end adds "\n]\n", or
// "[]\n" when nothing was written, so two records give "[\n" E1 ",\n" E2 "\n]\n".
void RunInfo(const std::vector<fs::path>& files, bool json, Reporter& rep) {
    // Written file by file, so that a long batch holds one record at a time.
    bool first = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The bar shows files handled so far out of the whole batch, before this file's work
        // starts.
        rep.Progress(i, files.size());
        const auto& file = files[i];
        ForFile(file, rep, [&] {
            if (!CheckFileArgument(file, "", rep)) {
                return;
            }
            auto info = core::ReadCartridgeInfo(file);
            if (!info) {
                rep.Fail(file, Reason(info.error(), file), kExitFailure);
                return;
            }
            InfoRecord record{file, std::move(info.value()), {}};
            if (record.info.valid && record.info.copierOffset) {
                auto sums = core::VerifyChecksums(file, *record.info.copierOffset);
                if (!sums) {
                    rep.Fail(file, Reason(sums.error(), file), kExitFailure);
                    return;
                }
                record.sums = *sums;
            } else {
                // An invalid image is still printed, with its name and not-valid line, but raises
                // the fault status.
                rep.Raise(kExitFault);
            }
            if (json) {
                rep.Text((first ? "[\n" : ",\n") + JsonElement(InfoJson(record)));
            } else {
                if (!first) {
                    rep.Text("\n");
                }
                PrintInfoText(record, rep);
            }
            first = false;
        });
    }
    rep.ClearProgress();
    if (json) {
        rep.Text(first ? "[]\n" : "\n]\n");
    }
}

// Each file is handled alone; a failure or fault reported for one file does not stop the rest.
void RunFix(const std::vector<fs::path>& files, FixMode mode, Reporter& rep) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        rep.Progress(i, files.size());
        ForFile(files[i], rep, [&] {
            std::string line;
            if (CheckFile(files[i], mode, rep, line) == Outcome::Done) {
                rep.Line(line);
            }
        });
    }
    rep.ClearProgress();
}

// Checks run in this order: not a directory, length readable, length large enough, valid image,
// name encodable, name short enough; only then is anything written.
void RunRename(const fs::path& file, const std::string& nameUtf8, bool fixChecksums,
               Reporter& rep) {
    if (!CheckFileArgument(file, kRenameFailed, rep)) {
        return;
    }
    // The name editor opens only for files of 32,768 bytes or more; an
    // unopenable file gets the same answer there.
    auto length = core::FileLength(file);
    if (!length) {
        rep.Fail(file, std::string(kFileIncorrect) + " (" + Reason(length.error(), file) + ")",
                 kExitFailure);
        return;
    }
    if (*length < core::kMinRenameLength) {
        rep.Fail(file, kFileIncorrect, kExitFailure);
        return;
    }
    auto info = ReadValidImage(file, kRenameFailed, rep);
    if (!info) {
        return;
    }
    std::string name1252;
    // A character with no Windows-1252 mapping stops the rename instead of being replaced.
    if (!core::Utf8ToCp1252(nameUtf8, core::Unmappable::Fail, name1252)) {
        rep.Fail(file, Reason(core::Error::NameUnencodable, file), kExitFailure);
        return;
    }
    const bool color = core::IsColorCartridge(info->cgbFlag);
    const std::size_t limit = core::NameLimitFor(info->cgbFlag);
    // The limit depends on the CGB flag and counts Windows-1252 bytes, so a name of accented
    // characters counts one byte per character here.
    if (name1252.size() > limit) {
        rep.Fail(file, "Maximum GameName Length (" + std::to_string(limit) + ") Reached",
                 kExitFailure);
        return;
    }
    auto field = core::EncodeNameField(name1252, color);
    if (!field) {
        rep.Fail(file, Message(kRenameFailed, Reason(field.error(), file)), kExitFailure);
        return;
    }
    const std::uint32_t copierOffset = *info->copierOffset;
    const auto fieldEnd = field->bytes.begin() + static_cast<std::ptrdiff_t>(field->length);
    // Only the bytes the encoded name uses are compared; an unchanged name skips the write and the
    // guard, but with --fix-checksums the repair still runs.
    const bool changed = !std::equal(field->bytes.begin(), fieldEnd, info->rawName.begin());

    Steps steps(file, rep);
    steps.Run(kRenameFailed, [&] {
        // The copy is taken only when a repair follows, because without it the rename is a single
        // write with nothing to undo.
        if (changed && fixChecksums &&
            !steps.Guard(copierOffset + off::kTitle, copierOffset + off::kHeaderEnd,
                         kRenameFailed)) {
            return;
        }
        if (changed) {
            const auto status = core::WriteGameName(file, copierOffset, name1252, color);
            if (status != core::Error::None) {
                steps.Fail(kRenameFailed, Reason(status, file));
                return;
            }
            // The names as the panel shows them before and after.
            std::array<std::uint8_t, 16> raw = field->bytes;
            if (field->length < raw.size()) {
                raw[field->length] = info->cgbFlag;
            }
            const auto newName = core::CleanGameName(raw, info->cgbFlag);
            steps.Did(ShowPath(file) + ": name \"" + Utf8(TrimRight(info->gameName)) + "\" -> \"" +
                      Utf8(TrimRight(newName)) + "\"");
            if (!fixChecksums) {
                steps.Notice(std::string(kChecksumsNotRepaired));
            }
        }
        // When the repair fails, Abandon puts the old name back; with an unchanged name nothing
        // was guarded or written, so nothing needs restoring.
        if (fixChecksums && !FixAsLastStep(file, steps, rep)) {
            steps.Abandon();
            return;
        }
        steps.Commit();
    });
}

// The header is read only to refuse invalid images; the core error's own exit status is used
// through StatusFor.
void RunHeaderAdd(const fs::path& file, bool pad, Reporter& rep) {
    if (!ReadValidImage(file, kAddHeaderFailed, rep)) {
        return;
    }
    auto result = core::AddCopierHeader(file, pad ? core::PadChoice::Pad : core::PadChoice::Leave);
    if (!result) {
        rep.Fail(file, Message(kAddHeaderFailed, Reason(result.error(), file)),
                 StatusFor(result.error()));
        return;
    }
    rep.Line(ShowPath(file) + ": copier header added" + (result->padded ? ", image padded" : "") +
             ", " + std::to_string(result->oldLength) + " -> " + std::to_string(result->newLength) +
             " bytes");
    // The notice appears only when the image needed padding and was left as it was.
    if (result->neededPadding && !result->padded) {
        rep.Notice(file, "\"" + std::string(kPadQuestion) + "\" answered no (--pad pads it)");
    }
}

void RunHeaderRemove(const fs::path& file, Reporter& rep) {
    if (!ReadValidImage(file, kRemoveHeaderFailed, rep)) {
        return;
    }
    // The image was checked as valid first, so only failures of the removal itself reach the next
    // check.
    auto result = core::RemoveCopierHeader(file);
    if (!result) {
        rep.Fail(file, Message(kRemoveHeaderFailed, Reason(result.error(), file)),
                 StatusFor(result.error()));
        return;
    }
    rep.Line(ShowPath(file) + ": copier header removed, " + std::to_string(result->oldLength) +
             " -> " + std::to_string(result->newLength) + " bytes");
}

void RunPad(const fs::path& file, Reporter& rep) {
    auto info = ReadValidImage(file, kPadFailed, rep);
    if (!info) {
        return;
    }
    // The length counted excludes the copier header; no pad target means a whole size already,
    // which prints nothing and keeps the exit status.
    if (!core::PadTarget(info->fileLength - *info->copierOffset)) {
        return;  // a whole size already: nothing to write
    }
    auto result = core::PadImage(file, *info->copierOffset);
    if (!result) {
        rep.Fail(file, Message(kPadFailed, Reason(result.error(), file)),
                 StatusFor(result.error()));
        return;
    }
    // A result that was not padded prints no line.
    if (result->padded) {
        rep.Line(ShowPath(file) + ": image padded, " + std::to_string(result->oldLength) + " -> " +
                 std::to_string(result->newLength) + " bytes");
    }
}

// The order is: valid image, patch not a directory, patch loaded, image bytes present, patch
// applied in memory, optional checksum repair, then one rewrite.
void RunIpsApply(const fs::path& patch, const fs::path& file, bool fixChecksums, Reporter& rep) {
    auto read = ReadValidWholeImage(file, kIpsFailed, rep);
    if (!read) {
        return;
    }
    const std::string patchName = "the patch " + ShowPath(patch);
    if (IsDirectory(patch)) {
        rep.Fail(file, Message(kIpsFailed, patchName + " is a directory"), kExitFailure);
        return;
    }
    // The whole patch is read and checked before the image is touched.
    auto loaded = core::LoadIps(patch);
    if (!loaded) {
        const core::Error e = loaded.error();
        // A malformed patch is described by its reason alone; any other patch error, such as a
        // read error, is prefixed with "the patch PATH: ".
        const bool malformed = e == core::Error::PatchBadMagic || e == core::Error::PatchTruncated;
        rep.Fail(
            file,
            Message(kIpsFailed, malformed ? Reason(e, patch) : patchName + ": " + Reason(e, patch)),
            kExitFailure);
        return;
    }
    auto& image = read->bytes;
    // The image bytes may be missing although the header read, such as when the file is too long
    // to hold or memory runs out.
    if (!image) {
        rep.Fail(file, Message(kIpsFailed, Reason(image.error(), file)), kExitFailure);
        return;
    }
    const auto applied = core::ApplyIps(loaded->parsed, loaded->bytes, *image);
    if (!applied) {
        rep.Fail(file, Message(kIpsFailed, Reason(applied.error(), file)), kExitFailure);
        return;
    }
    // ApplyIps says whether any byte changed; when none did, the file is not rewritten but
    // completion is still reported.
    bool changed = *applied;

    // With --fix-checksums the repair happens on the patched bytes in memory,
    // so that the file is written once, or not at all.
    std::optional<std::string> fixLine;
    if (fixChecksums) {
        // A failed repair has already been reported, and nothing has been written at this point.
        fixLine = RepairPatchedChecksums(file, file, *image, changed, rep);
        if (!fixLine) {
            return;
        }
    }
    if (changed) {
        const auto status = core::RewriteFile(file, *image);
        if (status != core::Error::None) {
            rep.Fail(file, Message(kIpsFailed, Reason(status, file)), kExitFailure);
            return;
        }
    }
    rep.Line(kIpsCompleted);
    if (fixLine) {
        rep.Line(*fixLine);
    }
}

// The copier offset is derived again from the patched length, since a patch can lengthen the
// image; the image is valid only when that offset lies inside it and the header there decodes as
// valid.
std::optional<std::string> RepairPatchedChecksums(const fs::path& file, const fs::path& shown,
                                                  core::Bytes& image, bool& changed,
                                                  Reporter& rep) {
    const auto length = image.size();
    const auto copierOffset = core::CopierOffsetFor(length);
    const bool valid =
        copierOffset && *copierOffset < length &&
        core::DecodeCartridge(core::ByteSpan(image).subspan(*copierOffset), length).valid;
    if (!valid) {
        rep.Fail(file,
                 "the patched file would not be a valid Gameboy ROM, so its checksums "
                 "cannot be repaired; nothing was written",
                 kExitFault);
        return std::nullopt;
    }
    const auto state = core::RepairChecksumsInMemory(std::span(image).subspan(*copierOffset));
    // A repair that altered either checksum marks the image as changed, so it is rewritten even
    // when the patch changed no byte.
    changed = changed || !state.headerOk() || !state.globalOk();
    return FixLine(shown, state);
}

// copierHeader chooses where the image starts, at 0 or after the copier header, and with it where
// the logo is written.
void RunRepair(const fs::path& file, bool copierHeader, bool pad, bool fixChecksums,
               Reporter& rep) {
    if (!CheckFileArgument(file, kLogoFailed, rep)) {
        return;
    }
    auto length = core::FileLength(file);
    if (!length) {
        rep.Fail(file, Message(kLogoFailed, Reason(length.error(), file)), kExitFailure);
        return;
    }
    // The core's rule, checked before any other step.
    if (*length < core::kMinRepairLength) {
        rep.Fail(file,
                 Message(kLogoFailed, "the file is shorter than " +
                                          std::to_string(core::kMinRepairLength) + " bytes"),
                 kExitFailure);
        return;
    }
    const std::uint32_t copierOffset = copierHeader ? core::kCopierHeaderSize : 0;
    const std::uint64_t logoBegin = copierOffset + off::kLogo;
    const std::uint64_t logoEnd = logoBegin + off::kLogoSize;

    if (fixChecksums) {
        // The checksums can only be repaired when the repaired file is an
        // image at the offset the user named; otherwise nothing is written.
        std::uint64_t finalLength = std::max(*length, logoEnd);
        if (const auto target = core::PadTarget(finalLength - copierOffset); pad && target) {
            finalLength = copierOffset + *target;
        }
        if (core::CopierOffsetFor(finalLength) != std::optional<std::uint32_t>(copierOffset)) {
            rep.Fail(file,
                     "after the repair the file would still not be a valid Gameboy ROM (its "
                     "length does not fit " +
                         std::string(copierHeader ? "a copier header" : "an image without one") +
                         "), so its checksums cannot be repaired; nothing was written",
                     kExitFault);
            return;
        }
    }

    Steps steps(file, rep);
    steps.Run(kLogoFailed, [&] {
        // The copy holds the logo through the header end and the file length, so a logo write or
        // pad that lengthened the file is undone too.
        if (!steps.Guard(logoBegin, copierOffset + off::kHeaderEnd, kLogoFailed)) {
            return;
        }
        const auto& before = steps.before();
        // A file ending inside the logo counts as changed.
        const bool logoChanged =
            before.size() < off::kLogoSize ||
            !std::equal(core::kBootLogo.begin(), core::kBootLogo.end(), before.begin());
        // The logo is written even when it was already right; only the result line is skipped.
        if (const auto status = core::WriteBootLogo(file, copierHeader);
            status != core::Error::None) {
            steps.Fail(kLogoFailed, Reason(status, file));
            return;
        }
        if (logoChanged) {
            steps.Did(ShowPath(file) + ": boot logo written at " +
                      (copierHeader ? "$0304" : "$0104"));
        }

        // The length is read again because the logo write may have lengthened the file; its
        // failure is reported under the pad heading.
        auto newLength = core::FileLength(file);
        if (!newLength) {
            steps.Fail(kPadFailed, Reason(newLength.error(), file));
            return;
        }
        // A pad target means the image is not yet a whole size; without --pad this only gives a
        // notice.
        if (core::PadTarget(*newLength - copierOffset)) {
            if (pad) {
                auto result = core::PadImage(file, copierOffset);
                if (!result) {
                    steps.Fail(kPadFailed, Reason(result.error(), file));
                    return;
                }
                steps.Did(ShowPath(file) + ": image padded, " + std::to_string(result->oldLength) +
                          " -> " + std::to_string(result->newLength) + " bytes");
            } else {
                steps.Notice("\"" + std::string(kPadQuestion) + "\" answered no (--pad pads it)");
            }
        }
        // Without --fix-checksums the notice joins the other held output; with it, a failed repair
        // undoes the logo write and any padding.
        if (!fixChecksums) {
            steps.Notice(std::string(kChecksumsNotRepaired));
        } else if (!FixAsLastStep(file, steps, rep)) {
            steps.Abandon();
            return;
        }
        steps.Commit();
    });
}

// Without --all only image names are kept; the names found are printed even when the scan was
// incomplete, and the incomplete scan is then reported.
void RunScan(const fs::path& dir, bool all, Reporter& rep) {
    if (!CheckDirectoryArgument(dir, rep)) {
        return;
    }
    ScanProgress progress(rep);
    const auto scan = catalogue::ScanDirectory(dir, !all, &progress, catalogue::ScanKeeps::Names);
    rep.ClearProgress();
    for (const auto& name : scan.names) {
        rep.Line(name);
    }
    ScanComplete(dir, scan.status, rep);
}

// The argument is checked before it is made absolute; the listing is built from the absolute path,
// while scan failures name the directory as typed.
void RunList(const ListArgs& args, const CliEnv& env, Reporter& rep) {
    if (!CheckDirectoryArgument(args.dir, rep)) {
        return;
    }
    const fs::path dir = AbsoluteDirectory(args.dir);

    catalogue::ListingOptions options;
    options.format = args.html ? catalogue::ListingFormat::Html : catalogue::ListingFormat::Text;
    options.sortKey = args.sortKey;
    options.romTypeColumn = args.romType;
    options.listDir = catalogue::RomDirPathFor(dir);
    // An explicit link wins; the fields are used only when at least one is given, and DoLink
    // builds the link only when a folder is given.
    if (args.link) {
        options.htmlLink = *args.link;
    } else if (args.login || args.server || args.folder || args.password) {
        // As the settings window builds the link: it opens on the directory
        // with the fields kept from before, then the folder is typed over.
        catalogue::LinkFields fields;
        fields.login = args.login.value_or("");
        fields.password = args.password.value_or("");
        fields.server = args.server.value_or("");
        catalogue::OpenLinkSettings(fields, dir.string());
        if (args.folder) {
            fields.folder = *args.folder;
            catalogue::DoLink(fields);
        }
        options.htmlLink = fields.htmlLink;
    }

    fs::path outDir;
    if (args.outDir) {
        outDir = *args.outDir;
        if (!CheckDirectoryArgument(outDir, rep)) {
            return;
        }
    } else {
        // Paths from the environment win; otherwise the executable's directory and the default
        // user data directory are used, and ListingOutputDir chooses between them, giving an empty
        // path when neither fits.
        const fs::path programDir = env.programDir.empty() ? ProgramDirectory() : env.programDir;
        const fs::path userDataDir =
            env.userDataDir.empty() ? catalogue::DefaultUserDataDir() : env.userDataDir;
        outDir = catalogue::ListingOutputDir(programDir, userDataDir);
        if (outDir.empty()) {
            rep.Fail(userDataDir, "no directory can take the listing (use -o DIR)", kExitFailure);
            return;
        }
    }

    ScanProgress scanProgress(rep);
    // Unlike the plain scan, the default ScanKeeps setting is used, since the listing is built
    // from this scan.
    const auto scan = catalogue::ScanDirectory(dir, !args.all, &scanProgress);
    rep.ClearProgress();
    if (!ScanComplete(args.dir, scan.status, rep)) {
        return;
    }
    ListingProgress listingProgress(rep);
    const auto result = catalogue::CreateListing(dir, scan, options, outDir, &listingProgress);
    rep.ClearProgress();
    // The failure names the file the listing would have been written to.
    if (result.status != catalogue::ListingStatus::Ok) {
        rep.Fail(outDir / catalogue::ListingFileName(options.format),
                 "the listing could not be written", kExitFailure);
        return;
    }
    // On success the only output is the path of the listing written.
    rep.Line(ShowPath(result.path));
}

std::string ReadPassword(std::istream& in) {
    // The whole stream is read up to its end, not only the first line.
    std::string password((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Exactly one line feed goes: a carriage return before it, or a second
    // line feed, belongs to the password as typed.
    if (!password.empty() && password.back() == '\n') {
        // "pw\n" gives "pw", "pw\r\n" gives "pw\r" and "pw\n\n" gives "pw\n".
        password.pop_back();
    }
    return password;
}

}  // namespace tarvik::cli
