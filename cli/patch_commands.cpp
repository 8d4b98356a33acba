/*
 * Runs the three patch subcommands: apply, create and info. PatchCommands::Add registers them with
 * CLI11 and binds their options to member fields; after parsing, Run copies those fields into
 * arguments and calls RunPatchApply, RunPatchCreate or RunPatchInfo. Each run reads its files
 * through core and turns any core::Error into a message of the form "operation: reason". It hands
 * that message to the Reporter with kExitFailure and stops at the first failure. Info still prints
 * a patch whose own CRC32 is wrong, then raises kExitFault.
 */
#include "cli/patch_commands.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_path.h"
#include "core/file_read.h"
#include "core/file_write.h"
#include "core/patch.h"
#include "core/patch_file.h"

namespace tarvik::cli {

namespace fs = std::filesystem;

namespace {

// The first part of every create error, joined to its reason by Message.
constexpr std::string_view kCreateFailed = "Unable to create patch";

// Display name of a patch format; the trailing "?" is returned only for a value outside the three
// listed cases.
std::string_view FormatName(core::PatchFormat format) {
    switch (format) {
        case core::PatchFormat::Ips:
            return "IPS";
        case core::PatchFormat::Bps:
            return "BPS";
        case core::PatchFormat::Ups:
            return "UPS";
    }
    return "?";
}

// The first line of an apply error; the IPS one is the windowed program's.
std::string ApplyFailed(std::optional<core::PatchFormat> format) {
    // Before the patch parses, its format is unknown, so the generic line is used; with Bps this
    // gives "Unable to apply BPS Patch to ROM".
    return format ? "Unable to apply " + std::string(FormatName(*format)) + " Patch to ROM"
                  : std::string("Unable to apply Patch to ROM");
}

// Joins an operation and a reason: ("Unable to create patch", "no such file") gives "Unable to
// create patch: no such file".
std::string Message(std::string_view operation, std::string_view reason) {
    return std::string(operation) + ": " + std::string(reason);
}

// Eight upper-case hex digits, zero-padded; the buffer holds those eight plus the terminator, so
// 0x1A2B gives "00001A2B".
std::string Hex32(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIX32, value);
    return text;
}

// At least six hex digits after "0x": 0x1234 shows as "0x001234", and larger values grow; 24 bytes
// hold "0x", sixteen digits and the terminator.
std::string OffsetText(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%06" PRIX64, value);
    return text;
}

// Whole mebibytes, rounded down by the shift: 33554432 gives "32 MiB", and 1048575 gives "0 MiB".
std::string MiB(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// FileTooLarge is worded with the limit the reader actually used, because Reason's text for that
// error names the copier limit; every other error goes to Reason.
std::string InputReason(core::Error error, const fs::path& path, std::uint64_t limit) {
    if (error == core::Error::FileTooLarge) {
        return "the file is larger than " + MiB(limit);
    }
    return Reason(error, path);
}

// Why a patch does not parse, in its format's words.
std::string ParseReason(core::Error error, std::optional<core::PatchFormat> format) {
    // For BPS and UPS a truncated patch gets a neutral text, since Reason's PatchTruncated text
    // speaks of IPS's "EOF" record; IPS and an undetected format keep that text.
    if (error == core::Error::PatchTruncated && format && *format != core::PatchFormat::Ips) {
        return "the patch is cut short";
    }
    // Parse errors concern no file, and Reason reads the path only for OpenFailed, so an empty
    // path is passed.
    return Reason(error, {});
}

// symlink_status does not follow links, so a dangling symlink counts as existing; any status error
// other than not found, such as a parent that cannot be searched, also counts as existing, so the
// caller refuses the path.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Turns one recorded CRC32 mismatch into a sentence that names which checksum failed, what the
// patch expects and what was found.
std::string MismatchText(const core::ChecksumMismatch& m, const core::PatchSummary& s) {
    switch (m.which) {
        case core::PatchChecksum::Source: {
            std::string expected = Hex32(m.expected);
            // A UPS patch applies either way, so both recorded CRC32s are listed; this reads both
            // of them without a check, relying on a UPS summary carrying them.
            if (s.format == core::PatchFormat::Ups) {
                expected = Hex32(*s.sourceCrc) + " (its source) or " + Hex32(*s.targetCrc) +
                           " (its result)";
            }
            std::string text = "source CRC32 mismatch: the patch expects " + expected +
                               ", the file has " + Hex32(m.actual);
            // For BPS, a file whose CRC32 equals the patch's target CRC32 looks like the patch's
            // result, so a hint is added.
            if (s.format == core::PatchFormat::Bps && s.targetCrc == m.actual) {
                text += ", the CRC32 of the patch's result (already patched?)";
            }
            return text;
        }
        case core::PatchChecksum::Target:
            return "target CRC32 mismatch: the patch expects " + Hex32(m.expected) +
                   ", the result has " + Hex32(m.actual);
        case core::PatchChecksum::Patch:
            return "patch CRC32 mismatch: the patch expects " + Hex32(m.expected) +
                   ", its bytes give " + Hex32(m.actual) + " (the patch is damaged)";
    }
    // Reached only for a checksum kind outside the three listed cases.
    return "CRC32 mismatch";
}

// Explains why the Apply step refused: checksum errors use the mismatch record, a size error
// states both sizes, and any other error falls back to Reason.
std::string RefusalText(core::Error error, const core::ChecksumMismatch& refused,
                        const core::PatchSummary& s, std::uint64_t imageSize) {
    switch (error) {
        case core::Error::PatchWrongSourceChecksum:
        case core::Error::PatchWrongTargetChecksum:
        case core::Error::PatchWrongPatchChecksum:
            return MismatchText(refused, s);
        case core::Error::PatchWrongSourceSize: {
            std::string sizes = std::to_string(*s.sourceSize);
            // Example: a UPS patch for 32768 or 65536 bytes, applied to a 40000-byte file, gives
            // "the file is 40000 bytes, the patch is for 32768 (its source) or 65536 (its result)
            // bytes".
            if (s.format == core::PatchFormat::Ups && *s.targetSize != *s.sourceSize) {
                sizes += " (its source) or " + std::to_string(*s.targetSize) + " (its result)";
            }
            return "the file is " + std::to_string(imageSize) + " bytes, the patch is for " +
                   sizes + " bytes";
        }
        default:
            return Reason(error, {});
    }
}

// Why a new file could not be made.
std::string OutputReason(core::Error error, const fs::path& path) {
    // Reason's own OpenFailed text checks the path's status, which for a file not yet made would
    // say "no such file"; this text speaks of the folder instead.
    if (error == core::Error::OpenFailed) {
        return "the file cannot be made there (no such folder, or not writable)";
    }
    return Reason(error, path);
}

// The one place a patch result reaches the disk: a new file for -o, else
// the image itself.
core::Status WriteResult(const PatchApplyArgs& args, const core::Bytes& result) {
    // With -o the result goes through CreateNewFile to a new file; otherwise RewriteFile gives the
    // image its new content.
    if (args.output) {
        return core::CreateNewFile(*args.output, result);
    }
    return core::RewriteFile(args.image, result);
}

}  // namespace

// Works in three stages. It refuses an -o target that exists, then lets core::PreparePatch read,
// parse, check and apply the patch in memory. Last, it reports notices, can repair checksums, and
// writes or describes the result. Every failure is reported with kExitFailure and ends the run.
void RunPatchApply(const PatchApplyArgs& args, Reporter& rep) {
    const fs::path& image = args.image;
    // The format is still unknown here, so the generic first line is used; it is replaced once the
    // patch has parsed.
    std::string failed = ApplyFailed(std::nullopt);
    // Checked before any reading, so a refused -o costs no work.
    if (args.output && Exists(*args.output)) {
        rep.Fail(*args.output, Message(failed, "the file exists already; -o never replaces one"),
                 kExitFailure);
        return;
    }
    auto prepared =
        core::PreparePatch(args.patch, image, core::PatchOptions{args.ignoreChecksums, args.exact});
    if (!prepared) {
        const core::PatchFailure& f = prepared.error();
        // Each failing step gets its own wording: read errors name the patch or the image, parse
        // errors use the format once it is detected, and Apply errors explain the refusal.
        switch (f.step) {
            case core::PatchStep::ReadPatch:
                rep.Fail(image,
                         Message(failed, "the patch " + ShowPath(args.patch) + ": " +
                                             InputReason(f.error, args.patch, f.limit)),
                         kExitFailure);
                return;
            case core::PatchStep::ParsePatch:
                rep.Fail(image,
                         Message(ApplyFailed(f.format), "the patch " + ShowPath(args.patch) + ": " +
                                                            ParseReason(f.error, f.format)),
                         kExitFailure);
                return;
            case core::PatchStep::ReadImage:
                rep.Fail(image,
                         Message(ApplyFailed(f.format), InputReason(f.error, image, f.limit)),
                         kExitFailure);
                return;
            case core::PatchStep::Apply:
                rep.Fail(image,
                         Message(ApplyFailed(f.format),
                                 RefusalText(f.error, f.mismatch, *f.summary, f.imageSize)),
                         kExitFailure);
                return;
            case core::PatchStep::Write:  // nothing is written while preparing
                rep.Fail(image, Message(ApplyFailed(f.format), Reason(f.error, image)),
                         kExitFailure);
                return;
        }
        // Reached only for a step value outside the listed ones.
        return;
    }
    const core::PatchSummary& summary = prepared->summary;
    // From here the format is known, so later failures name it.
    failed = ApplyFailed(summary.format);
    const std::uint64_t imageSize = prepared->imageSize;
    core::PatchApplied& applied = prepared->applied;
    // A nonzero offset means the patch matched the image that follows a copier header, not the
    // whole file.
    if (applied.copierOffset != 0) {
        rep.Notice(image,
                   "the patch fits the image behind the copier header: applied there, the "
                   "header kept (--exact turns this off)");
    }
    // Each mismatch that --ignore-checksums let through becomes a notice rather than a failure.
    for (const auto& m : applied.ignored) {
        rep.Notice(image, MismatchText(m, summary) + "; applied anyway (--ignore-checksums)");
    }

    // The file the result will go to: the -o file, else the image itself.
    const fs::path target = args.output ? *args.output : image;
    std::optional<std::string> fixLine;
    if (args.fixChecksums) {
        // The repair works on the in-memory result before anything is written; an empty answer
        // ends the run with nothing written.
        fixLine = RepairPatchedChecksums(image, target, applied.result, applied.changed, rep);
        if (!fixLine) {
            return;
        }
    }
    const std::string name = std::string(FormatName(summary.format)) + " patch";
    const std::string verb = applied.backward ? "applied backward" : "applied";
    // Example: a 32768-byte image that grows to 65536 bytes gives " (32768 -> 65536 bytes)".
    const std::string sizes = " (" + std::to_string(imageSize) + " -> " +
                              std::to_string(applied.result.size()) + " bytes)";
    std::string line;
    // A dry run only describes the outcome and skips the write, even when -o is given.
    if (args.dryRun) {
        line = ShowPath(image) + ": " + name + " would be " + verb + sizes +
               "; nothing written (--dry-run)";
    } else if (args.output || applied.changed) {
        const core::Status status = WriteResult(args, applied.result);
        if (status != core::Error::None) {
            // The failure names the target; for a new -o file, OutputReason's folder-oriented
            // wording is used.
            rep.Fail(target,
                     Message(failed,
                             args.output ? OutputReason(status, target) : Reason(status, target)),
                     kExitFailure);
            return;
        }
        line = args.output ? ShowPath(target) + ": written, " + ShowPath(image) + " with the " +
                                 name + " " + verb + sizes
                           : ShowPath(image) + ": " + name + " " + verb + sizes;
    } else {
        // The image is left untouched because the patch produced identical bytes.
        line = ShowPath(image) + ": " + name + " " + verb + ", nothing changed; not written";
    }
    // The summary line comes after all notices, followed by the repair's own line.
    rep.Line(line);
    if (fixLine) {
        rep.Line(*fixLine);
    }
}

// Refuses an output that exists, reads both inputs under core::kPatchSizeLimit, builds an IPS or
// BPS patch from them and writes it as a new file. Any failure is reported against the file
// concerned and ends the run.
void RunPatchCreate(PatchCreateFormat format, const fs::path& original, const fs::path& modified,
                    const fs::path& output, Reporter& rep) {
    if (Exists(output)) {
        rep.Fail(output, Message(kCreateFailed, "the file exists already; it is never replaced"),
                 kExitFailure);
        return;
    }
    // The FileViews live to the end of the function, so the spans taken from them below stay
    // usable while the patch is built and compared.
    core::FileView inputs[2];
    const fs::path* paths[2] = {&original, &modified};
    for (int i = 0; i < 2; ++i) {
        auto bytes = core::ReadLimited(*paths[i], core::kPatchSizeLimit);
        if (!bytes) {
            rep.Fail(*paths[i],
                     Message(kCreateFailed,
                             InputReason(bytes.error(), *paths[i], core::kPatchSizeLimit)),
                     kExitFailure);
            return;
        }
        inputs[i] = std::move(bytes.value());
    }
    const core::ByteSpan from = inputs[0].bytes();
    const core::ByteSpan to = inputs[1].bytes();
    // Any value other than Ips builds BPS. A creation error, for example PatchTooLargeForIps, is
    // reported against MODIFIED.
    auto patch =
        format == PatchCreateFormat::Ips ? core::CreateIps(from, to) : core::CreateBps(from, to);
    if (!patch) {
        rep.Fail(modified, Message(kCreateFailed, Reason(patch.error(), modified)), kExitFailure);
        return;
    }
    const core::Status status = core::CreateNewFile(output, *patch);
    if (status != core::Error::None) {
        rep.Fail(output, Message(kCreateFailed, OutputReason(status, output)), kExitFailure);
        return;
    }
    // Identical inputs still produce and write a patch; the notice only warns that it changes
    // nothing.
    if (std::equal(from.begin(), from.end(), to.begin(), to.end())) {
        rep.Notice(output, "the files are identical; the patch changes nothing");
    }
    rep.Line(ShowPath(output) + ": " + (format == PatchCreateFormat::Ips ? "IPS" : "BPS") +
             " patch written, " + std::to_string(patch->size()) + " bytes (" + ShowPath(original) +
             " -> " + ShowPath(modified) + ")");
}

// Reads and parses one patch, summarizes it, and prints the summary as JSON or as labelled lines.
// Fields the format lacks are null in JSON and empty in text. A wrong embedded patch CRC32 is
// still printed, then raises kExitFault.
void RunPatchInfo(const fs::path& path, bool json, Reporter& rep) {
    // Filled in by ReadPatchFile, so that a too-large error can name the limit it applied.
    std::uint64_t limit = 0;
    auto patchFile = core::ReadPatchFile(path, limit);
    if (!patchFile) {
        rep.Fail(path, InputReason(patchFile.error(), path, limit), kExitFailure);
        return;
    }
    const core::ByteSpan patch = patchFile->bytes();
    auto parsed = core::ParsePatch(patch);
    if (!parsed) {
        // The format is detected again only to word the error; it is nullopt when the start
        // matches no known format.
        rep.Fail(path, ParseReason(parsed.error(), core::DetectPatchFormat(patch)), kExitFailure);
        return;
    }
    const core::PatchSummary s = core::Summarize(*parsed, patch.size());
    // A format without a patch CRC32 counts as OK; with one, the computed CRC32 is dereferenced
    // unchecked, on the assumption that it is set alongside.
    const bool crcOk = !s.patchCrc || *s.patchCrc == *s.computedPatchCrc;
    if (json) {
        nlohmann::ordered_json j;
        // Writes the optional's value or null, so every key is present even when the format lacks
        // that field.
        auto put = [&j](const char* key, const auto& value) {
            if (value) {
                j[key] = *value;
            } else {
                j[key] = nullptr;
            }
        };
        auto putCrc = [&j](const char* key, std::optional<std::uint32_t> value) {
            if (value) {
                j[key] = Hex32(*value);
            } else {
                j[key] = nullptr;
            }
        };
        PutPath(j, ShowPath(path));
        j["format"] = std::string(FormatName(s.format));
        j["patchSize"] = s.patchSize;
        put("sourceSize", s.sourceSize);
        put("targetSize", s.targetSize);
        putCrc("sourceCrc32", s.sourceCrc);
        putCrc("targetCrc32", s.targetCrc);
        putCrc("patchCrc32", s.patchCrc);
        // Null when the format has no patch CRC32, rather than a misleading true.
        put("patchCrc32Ok", s.patchCrc ? std::optional<bool>(crcOk) : std::nullopt);
        put("metadataSize", s.metadataSize);
        j["records"] = s.records;
        put("firstOffset",
            s.written ? std::optional<std::uint64_t>(s.written->first) : std::nullopt);
        put("lastOffset", s.written ? std::optional<std::uint64_t>(s.written->last) : std::nullopt);
        // error_handler_t::replace puts U+FFFD in place of invalid UTF-8 instead of throwing, so a
        // non-UTF-8 path cannot abort the output; PutPath has already kept its bytes.
        rep.Text(j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    } else {
        auto number = [](std::optional<std::uint64_t> v) {
            return v ? std::to_string(*v) : std::string();
        };
        auto crc = [](std::optional<std::uint32_t> v) { return v ? Hex32(*v) : std::string(); };
        std::string patchCrc = crc(s.patchCrc);
        if (s.patchCrc) {
            // A wrong CRC32 shows, for example, "1234ABCD (wrong, the bytes give 89ABCDEF)".
            patchCrc +=
                crcOk ? " (OK)" : " (wrong, the bytes give " + Hex32(*s.computedPatchCrc) + ")";
        }
        std::string text;
        text += "File Name: " + ShowPath(path) + "\n";
        text += "Format: " + std::string(FormatName(s.format)) + "\n";
        text += "Patch Size: " + std::to_string(s.patchSize) + "\n";
        text += "Source Size: " + number(s.sourceSize) + "\n";
        text += "Target Size: " + number(s.targetSize) + "\n";
        text += "Source CRC32: " + crc(s.sourceCrc) + "\n";
        text += "Target CRC32: " + crc(s.targetCrc) + "\n";
        text += "Patch CRC32: " + patchCrc + "\n";
        text += "Metadata Size: " + number(s.metadataSize) + "\n";
        text += "Records: " + std::to_string(s.records) + "\n";
        text +=
            "First Offset: " + (s.written ? OffsetText(s.written->first) : std::string()) + "\n";
        text += "Last Offset: " + (s.written ? OffsetText(s.written->last) : std::string()) + "\n";
        rep.Text(text);
    }
    // Raised after printing, so the summary still appears for a damaged patch.
    if (!crcOk) {
        rep.Raise(kExitFault);
    }
}

// Registers patch with apply, create and info, binding each option to a member field. Run reads
// those fields afterwards, so this object must stay alive through parsing and running.
void PatchCommands::Add(CLI::App& app) {
    auto* patch = app.add_subcommand("patch", "Apply, make and describe IPS, BPS and UPS patches");
    // Exactly one of apply, create or info must follow patch.
    patch->require_subcommand(1);

    apply_ = patch->add_subcommand(
        "apply",
        "Apply an IPS, BPS or UPS patch to any file (BPS and UPS: sizes and CRC32s checked; UPS "
        "either way)");
    apply_->add_flag("--dry-run", applyArgs_.dryRun,
                     "Check and say what would change, write nothing");
    apply_->add_flag("--ignore-checksums", applyArgs_.ignoreChecksums,
                     "Apply despite a CRC32 mismatch (sizes are still checked)");
    apply_->add_flag("--exact", applyArgs_.exact,
                     "Never apply to the image behind a copier header");
    apply_->add_flag("--fix-checksums", applyArgs_.fixChecksums,
                     "Repair the Game Boy checksums of the result");
    // Bound to a string whose empty value cannot mean "absent"; Run takes it only when -o was
    // actually given.
    apply_->add_option("-o,--output", applyOutput_,
                       "Write the result to this new file instead of changing IMAGE");
    apply_->add_option("PATCH", applyPatch_, "Patch file")->required();
    apply_->add_option("IMAGE", applyImage_, "File to patch")->required();

    create_ = patch->add_subcommand("create", "Make a patch that turns ORIGINAL into MODIFIED");
    // IsMember limits the value to ips or bps, which Run maps to the enum.
    create_->add_option("--format", createFormat_, "Patch format: ips or bps")
        ->required()
        ->check(CLI::IsMember({"ips", "bps"}));
    create_->add_option("-o,--output", createOutput_, "Patch file to write (must not exist)")
        ->required();
    create_->add_option("ORIGINAL", createOriginal_, "The file as it is")->required();
    create_->add_option("MODIFIED", createModified_, "The file as the patch should make it")
        ->required();

    info_ = patch->add_subcommand(
        "info", "Describe a patch: format, sizes, CRC32s, records, the offsets it writes");
    info_->add_flag("--json", infoJson_, "Print one JSON object");
    info_->add_option("PATCH", infoPatch_, "Patch file")->required();
}

// Each subcommand pointer stays null until Add has run; parsed() tells which one the command line
// chose, and the first match runs.
bool PatchCommands::Run(Reporter& rep) const {
    if (apply_ != nullptr && apply_->parsed()) {
        PatchApplyArgs args = applyArgs_;
        args.patch = applyPatch_;
        args.image = applyImage_;
        // The option count, not the string, tells whether -o was given.
        if (apply_->count("-o") > 0) {
            args.output = applyOutput_;
        }
        RunPatchApply(args, rep);
        return true;
    }
    if (create_ != nullptr && create_->parsed()) {
        RunPatchCreate(createFormat_ == "ips" ? PatchCreateFormat::Ips : PatchCreateFormat::Bps,
                       createOriginal_, createModified_, createOutput_, rep);
        return true;
    }
    if (info_ != nullptr && info_->parsed()) {
        RunPatchInfo(infoPatch_, infoJson_, rep);
        return true;
    }
    return false;
}

}  // namespace tarvik::cli
