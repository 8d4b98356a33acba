// Writing files in the core: positioned writes, and changing a file's
// content so that a failure leaves it as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/file_read.h"
#include "core/result.h"

namespace tarvik::core {

// Writes `data` at `offset` of an existing file, opened for writing without
// truncation; a write past the end extends the file (the gap reads as zero).
Status WriteAt(const std::filesystem::path& path, std::uint64_t offset,
               std::span<const std::uint8_t> data);

// ---- Changing a file's content ------------------------------------------------
//
// Every change keeps the all-or-nothing promise: when it fails, the file is
// byte for byte what it was. Two ways get there, and one rule picks between
// them for whole-file rewrites:
//
// - Replace: the new content goes into a new file in the same folder (a
//   StagedFile), is flushed, and is renamed over the original. Even a crash
//   in the middle leaves either the old file or the new one, and nothing
//   else. But the result is a new file:
//   it needs a folder that takes new files, it leaves any other hard link
//   with the old bytes, and it belongs to whoever wrote it.
// - In place: the file's own bytes are overwritten, only where they change,
//   after a copy of everything about to be overwritten or cut off has been
//   taken; on a failure that copy is written back and the length restored.
//   The file stays the same file: same owner, links, permissions and folder.
//
// Appending (padding) is always in place: the new bytes go after the end and
// a failure cuts the file back.

enum class WriteMethod {
    Replace,  // a new file renamed over the original
    InPlace,  // the original's bytes changed, with an undo copy
};

// What the choice depends on, for the file and the process that writes it.
struct FileStanding {
    bool folderTakesNewFiles = false;  // the writer may create files in the file's folder
    bool onlyName = false;             // no other hard link shares the file
    bool writerOwnsIt = false;         // the writer owns the file and is in its group
};

// The one rule: Replace only where the new file is the same file to everyone:
// the folder takes new files, no other name shares the file, and the writer
// owns it (so owner and group carry over). Otherwise in place.
WriteMethod ChooseWriteMethod(const FileStanding& standing);

// The standing of the file at `path` (a symbolic link's target) for this process.
Result<FileStanding> StandingOf(const std::filesystem::path& path);

// Gives the file `content` by the method ChooseWriteMethod picks for it.
// In place, a file that already holds `content` is not written at all.
// WriteFailed (or ReplaceFailed) with the file as it was; RestoreFailed when
// an in-place write failed and even putting the file back did not succeed.
Status RewriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// One change of an in-place edit: `bytes` written at `offset`; at or past the
// end of the file they lengthen it.
struct Piece {
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// Writes `pieces` in order into the file, which must be `expectedLength`
// bytes long (ReadFailed otherwise: it changed meanwhile), then gives it
// `newLength` bytes and flushes it. Before the first write it copies every
// byte that a piece overwrites or the new length cuts off; on any failure it
// writes them back and restores the length (RestoreFailed when that fails).
Status EditInPlace(const std::filesystem::path& path, std::uint64_t expectedLength,
                   std::span<const Piece> pieces, std::uint64_t newLength);

// Replaces the file's whole content through a StagedFile (WriteMethod::
// Replace), whatever its standing: writes the new file in the same
// directory, flushes it to disk, gives it the original's permission bits,
// owner and group, and renames it over the original. On any failure the
// original is untouched and nothing is left behind. Product code calls
// RewriteFile.
Status ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// A copy of a byte range of a file and of its length, taken before a command
// of several steps, so that a failure in a later step can put the file back.
class FileUndo {
  public:
    // Copies the bytes from `begin` up to `end` (fewer where the file ends first).
    static Result<FileUndo> Take(const std::filesystem::path& path, std::uint64_t begin,
                                 std::uint64_t end);
    // Writes back the copied bytes that differ now and cuts the file back to
    // its former length. RestoreFailed when that does not succeed.
    Status Restore() const;
    const Bytes& bytes() const { return bytes_; }

  private:
    std::filesystem::path path_;
    std::uint64_t begin_ = 0;
    std::uint64_t length_ = 0;
    Bytes bytes_;
};

// Creates the file `path`, which must not exist, with `content`: written to a
// StagedFile in the same directory, flushed, and given its name only if
// nothing has that name then (FileExists otherwise, also for a dangling
// link). The new file's permissions follow the umask. On any failure nothing
// is left behind.
Status CreateNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// New content for a file name, written beside it and named only once it is
// complete and flushed, in one step. While it is written it has no name at
// all where the file system allows (an unnamed file in the target's folder):
// a crash or a kill then leaves nothing behind. Naming it is a link straight
// to a name that must be new (CommitNew), or a link to a hidden temporary name
// and at once a rename over the old file (CommitReplacing; only a crash in
// the instant between the two would leave that name). File systems
// without unnamed files get a hidden temporary file beside the target from
// the start (".NAME.tarvik-XXXXXX"), removed on every failure, left behind
// only by a crash. An uncommitted StagedFile removes whatever it made.
class StagedFile {
  public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Starts the content for `target` in its folder, with the permission bits
    // `mode` less the umask, as any new file gets them. OpenFailed when no
    // file can be made there.
    Status Begin(const std::filesystem::path& target, unsigned mode);
    // Appends `bytes` (WriteFailed when not all of them reach the file).
    Status Append(std::span<const std::uint8_t> bytes);
    // Exactly these permission bits, the umask aside (WriteFailed).
    Status SetPermissions(unsigned bits);
    // Owner and group, where the writer may give them; otherwise they stay.
    void SetOwner(std::uint32_t owner, std::uint32_t group);
    // Flushes the content and gives it the target's name, replacing whatever
    // has that name (a symbolic link there is replaced, not followed).
    // WriteFailed when the flush fails, ReplaceFailed when the naming does.
    Status CommitReplacing();
    // Flushes the content and gives it the target's name only if nothing has
    // that name: FileExists otherwise, also for a dangling link.
    Status CommitNew();
    // The system's error number of the last failure, for callers that report
    // it in the system's own words.
    int systemError() const { return error_; }

  private:
    Status Fail(Status status);
    // What both commits do before the naming: the content flushed (and a
    // named temporary file closed).
    Status ReadyToName();
    bool LinkTo(const std::filesystem::path& name) const;
    bool LinkToTemporaryName();
    void SyncFolder() const;

    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::filesystem::path named_;  // the hidden name the content has, while it has one
    int fd_ = -1;
    bool unnamed_ = false;
    std::uint64_t length_ = 0;
    int error_ = 0;
};

// Writes `data` at `offset`, but only the run from the first to the last byte
// that differs from what the file holds there; a file that already holds
// them is not opened for writing. Bytes past the end count as differing, so a
// short file is extended.
Status WriteChangedAt(const std::filesystem::path& path, std::uint64_t offset,
                      std::span<const std::uint8_t> data);

// Test seam: lets tests make this module fail at chosen points, since tests
// run as root and file permissions do not stop them. Not for product code.
namespace test_seam {
// The next `n` write calls succeed and every one after them fails (WriteFailed).
// A negative `n` switches the failure off.
void FailWritesAfter(int n);
// The write call after the next `n` fails once; the ones after it succeed
// again (a passing fault, so that putting a file back can be seen to work).
void FailOneWrite(int n);
// A full file system: every write that would reach past the current end of
// its file fails with ENOSPC; writes inside the file still succeed.
void FillDisk(bool full);
// The naming step of a StagedFile fails (ReplaceFailed): the final rename of
// ReplaceFile, the naming of CreateNewFile.
void FailReplace(bool fail);
// StagedFile uses a named temporary file from the start, as on a file system
// without unnamed files.
void ForceNamedTemporary(bool force);
// Calls `hook` just before new content is given a name (the final rename or
// link of a replacement or a new file), so that a test can end the process
// there and see what a crash leaves behind. Null switches it off.
void BeforeNaming(void (*hook)());
// Back to normal operation.
void Reset();
}  // namespace test_seam

}  // namespace tarvik::core
