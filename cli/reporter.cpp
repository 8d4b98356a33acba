/*
 * Reporter routes all command output. Results go to the output stream, while notices and failures
 * go to the error stream, prefixed by the path. A progress bar is drawn on the error stream when
 * it is a terminal. Quiet mode drops results, notices and the bar, but never failures. The bar is
 * erased before other text, and the output stream is flushed before error text so the two appear
 * in order. The exit status only rises, through Raise, and Reason and StatusFor map core errors to
 * text and status.
 */
#include "cli/reporter.h"

#include <algorithm>
#include <system_error>

#include "core/copier.h"
#include "core/file_read.h"
#include "core/header.h"

namespace tarvik::cli {

namespace {

// The bar appears only after one second of work and is redrawn at most every 100 ms, so short jobs
// never show it and long ones do not flood the terminal.
constexpr auto kBarDelay = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

Reporter::Reporter(std::ostream& out, std::ostream& err, bool quiet, bool terminal,
                   bool stdoutTerminal)
    : out_(out),
      err_(err),
      quiet_(quiet),
      terminal_(terminal),
      stdoutTerminal_(stdoutTerminal),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

// When stdout is a terminal, the bar is erased first so the line does not land after the bar's
// text on the same screen line.
void Reporter::Line(std::string_view text) {
    if (quiet_) {
        return;
    }
    if (stdoutTerminal_) {
        ClearProgress();
    }
    out_ << text << '\n';
}

void Reporter::Text(std::string_view text) {
    if (quiet_) {
        return;
    }
    if (stdoutTerminal_) {
        ClearProgress();
    }
    out_ << text;
}

// The bar shares stderr, so it is always erased; flushing stdout first keeps earlier results ahead
// of the notice.
void Reporter::Notice(const std::filesystem::path& path, std::string_view text) {
    if (quiet_) {
        return;
    }
    ClearProgress();
    out_.flush();
    err_ << ShowPath(path) << ": " << text << '\n';
}

// Quiet mode does not silence failures; the status is raised after the message.
void Reporter::Fail(const std::filesystem::path& path, std::string_view text, ExitStatus status) {
    ClearProgress();
    out_.flush();
    err_ << ShowPath(path) << ": " << text << '\n';
    Raise(status);
}

// Unlike Fail, this has no path prefix, uses the program name instead, and does not flush the
// output stream.
void Reporter::ProgramError(std::string_view text) {
    ClearProgress();
    err_ << "tarvik-cli: " << text << '\n';
    Raise(kExitFailure);
}

// Keeps the highest status seen, so a later, milder failure never lowers the exit code.
void Reporter::Raise(ExitStatus status) {
    status_ = std::max(status_, status);
}

void Reporter::Progress(std::uint64_t done, std::uint64_t total) {
    // A total of zero would divide by zero below, so such calls draw nothing.
    if (quiet_ || !terminal_ || total == 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // drawn_ exempts the first draw after the delay from the redraw throttle.
    if (now - start_ < kBarDelay || (drawn_ && now - lastDraw_ < kRedrawInterval)) {
        return;
    }
    lastDraw_ = now;
    // Clamped so the bar never overfills: done 3 of total 4 gives filled 3*30/4 = 22 after
    // truncation and percent 75.
    done = std::min(done, total);
    const auto filled = static_cast<int>(done * kBarWidth / total);
    const auto percent = static_cast<int>(done * 100 / total);
    std::string bar = "\r[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    bar += "] " + std::to_string(percent) + "% ";
    out_.flush();
    // The leading carriage return sends each draw back to the line start, so it overwrites the
    // previous bar.
    err_ << bar << std::flush;
    barShown_ = true;
    drawn_ = true;
}

// Emits the erase sequence only while a bar is on screen, so calls without a bar write nothing.
void Reporter::ClearProgress() {
    if (!barShown_) {
        return;
    }
    // Carriage return, erase to the end of the line.
    err_ << "\r\x1b[K" << std::flush;
    barShown_ = false;
}

// The path's native narrow string, which need not be UTF-8.
std::string ShowPath(const std::filesystem::path& path) {
    return path.string();
}

// path is read only for OpenFailed, to tell a missing file or a directory from other open
// failures; callers without a file pass an empty path.
std::string Reason(core::Error error, const std::filesystem::path& path) {
    using core::Error;
    switch (error) {
        case Error::None:
            return "no error";
        case Error::OpenFailed: {
            std::error_code ec;
            // status follows links, and the error_code keeps it from throwing; any type other than
            // the two checked falls to the generic text.
            const auto type = std::filesystem::status(path, ec).type();
            if (type == std::filesystem::file_type::not_found) {
                return "no such file";
            }
            if (type == std::filesystem::file_type::directory) {
                return "is a directory";
            }
            return "the file could not be opened";
        }
        case Error::NotRegularFile:
            return "not a regular file";
        case Error::ReadFailed:
            return "the file could not be read";
        case Error::WriteFailed:
            return "the file could not be written";
        case Error::ReplaceFailed:
            return "the file could not be replaced by its new content";
        case Error::RestoreFailed:
            return "a write failed and the file could not be put back as it was";
        case Error::TooLarge:
            return "the file is longer than " + std::to_string(core::kMaxHeldLength) +
                   " bytes (32 MiB), more than any Game Boy image or IPS patch needs";
        case Error::OutOfMemory:
            return "not enough memory to hold the file";
        case Error::NotAnImage:
            return std::string(core::kNotValidText);
        case Error::FileTooShort:
            return "File is incorrect!";
        case Error::FileTooLarge:
            return "the file is " + std::to_string(core::kCopierSizeLimit) +
                   " bytes or longer (13 megabits)";
        case Error::NameTooLong:
            return "the name is too long";
        case Error::NameUnencodable:
            return "the name holds a character that Windows-1252 cannot store";
        case Error::CopierHeaderPresent:
            return "the file already has a copier header (" + std::string(core::kCopierHeaderText) +
                   ")";
        case Error::CopierHeaderAbsent:
            return "the file has no copier header (" + std::string(core::kNoCopierHeaderText) + ")";
        case Error::PatchBadMagic:
            return "the patch does not start with \"PATCH\"";
        case Error::PatchTruncated:
            return "the patch ends before its \"EOF\" record";
        case Error::FileExists:
            return "the file exists already";
        case Error::PatchUnknownFormat:
            return "the patch is not IPS, BPS or UPS (it starts with none of \"PATCH\", \"BPS1\", "
                   "\"UPS1\")";
        case Error::PatchNumberOverflow:
            return "the patch holds a number too large for 64 bits";
        case Error::PatchSizeTooLarge:
            return "the patch declares a size over 256 MiB";
        case Error::PatchReadsOutsideSource:
            return "the patch copies from outside the image it applies to";
        case Error::PatchReadsOutsideTarget:
            return "the patch copies result bytes that it has not written yet";
        case Error::PatchWritesPastEnd:
            return "the patch writes past the end of its result";
        case Error::PatchEndsEarly:
            return "the patch ends before its result is complete";
        case Error::PatchTruncationTooLong:
            return "the length after the patch's \"EOF\" is longer than the patched file";
        case Error::PatchWrongSourceSize:
            return "the file does not have the size the patch was made for";
        case Error::PatchWrongSourceChecksum:
            return "the file's CRC32 is not the one the patch was made for";
        case Error::PatchWrongTargetChecksum:
            return "the result's CRC32 is not the one the patch promises";
        case Error::PatchWrongPatchChecksum:
            return "the patch's own CRC32 does not match its bytes: the patch is damaged";
        case Error::PatchTooLargeForIps:
            return "the modified file is over 16 MiB, more than IPS offsets reach";
    }
    // Reached only for an error value outside the listed cases.
    return "unknown error";
}

// Only NotAnImage maps to the fault status; every other error is a plain failure.
ExitStatus StatusFor(core::Error error) {
    return error == core::Error::NotAnImage ? kExitFault : kExitFailure;
}

}  // namespace tarvik::cli
