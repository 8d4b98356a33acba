#include "core/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/file_handle.h"
#include "core/rename_file.h"

namespace tarvik::core {
namespace {

namespace fs = std::filesystem;
using detail::Fd;
using detail::FitsOffset;
using detail::KindError;
using detail::OpenForRead;
using detail::OpenRegular;
using detail::PreadFull;

// Test seam state (see file_write.h). Tests are single-threaded; plain values do.
int g_writesLeft = -1;
int g_oneFailureAfter = -1;
bool g_diskFull = false;
bool g_failReplace = false;
void (*g_beforeNaming)() = nullptr;
bool g_forceNamed = false;

void SeamBeforeNaming() {
    if (g_beforeNaming != nullptr) {
        g_beforeNaming();
    }
}

// Whether the seam lets a write of `count` bytes at `offset` of `fd` through;
// sets errno as the real failure would when it does not.
bool SeamAllowsWrite(int fd, std::uint64_t offset, std::size_t count) {
    if (g_diskFull) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || offset + count > static_cast<std::uint64_t>(st.st_size)) {
            errno = ENOSPC;
            return false;
        }
    }
    if (g_oneFailureAfter == 0) {
        g_oneFailureAfter = -1;
        errno = EIO;
        return false;
    }
    if (g_oneFailureAfter > 0) {
        --g_oneFailureAfter;
    }
    if (g_writesLeft < 0) {
        return true;
    }
    if (g_writesLeft == 0) {
        errno = EIO;
        return false;
    }
    --g_writesLeft;
    return true;
}

// Chunk size of whole-file writes: large enough for few system calls, small
// enough that a failure in the middle of a file can be provoked in tests.
constexpr std::size_t kWriteChunk = 256 * 1024;

// Writes all `count` bytes. `written` (if given) learns how many reached the
// file, also when the write fails part-way.
bool PwriteFull(int fd, const std::uint8_t* data, std::size_t count, std::uint64_t offset,
                std::size_t* written = nullptr) {
    std::size_t ignored = 0;
    std::size_t& done = written != nullptr ? *written : ignored;
    done = 0;
    while (done < count) {
        const std::size_t chunk = std::min(count - done, kWriteChunk);
        if (!SeamAllowsWrite(fd, offset + done, chunk)) {
            return false;
        }
        const ssize_t n = ::pwrite(fd, data + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A symbolic link stays a link: the file it points at is the one changed.
Error ResolveTarget(const fs::path& path, fs::path& target) {
    std::error_code ec;
    target = path;
    if (fs::is_symlink(path, ec)) {
        target = fs::canonical(path, ec);
        if (ec) {
            return Error::OpenFailed;
        }
    }
    return Error::None;
}

// The regular file that a change of `path` changes, and its status.
Error StatTarget(const fs::path& path, fs::path& target, struct stat& st) {
    if (Error e = ResolveTarget(path, target); e != Error::None) {
        return e;
    }
    if (::stat(target.c_str(), &st) != 0) {
        return Error::OpenFailed;
    }
    return S_ISREG(st.st_mode) ? Error::None : KindError(st.st_mode);
}

fs::path FolderOf(const fs::path& target) {
    fs::path dir = target.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Hidden temporary names beside `target`: its own name between a dot and
// ".tarvik-" (a short stem for very long names), then six random characters.
class TemporaryNames {
  public:
    TemporaryNames(const fs::path& folder, const fs::path& target) : folder_(folder) {
        const std::string name = target.filename().string();
        stem_ = name.size() <= 200 ? "." + name + ".tarvik-" : std::string(".tarvik-");
    }
    fs::path Next() {
        static constexpr char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
        std::string name = stem_;
        for (int i = 0; i < 6; ++i) {
            name.push_back(kChars[pick(random_)]);
        }
        return folder_ / name;
    }
    // Tries `make` on fresh names while a name is taken (EEXIST).
    template <typename Make>
    bool Claim(Make make, fs::path& claimed) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path name = Next();
            if (make(name)) {
                claimed = std::move(name);
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

  private:
    fs::path folder_;
    std::string stem_;
    std::random_device random_;
};

// The name under which this process reaches its open file `fd` again; a
// link from it gives an unnamed file a name.
std::string OwnFdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether the unnamed file `fd` can be given a name later: it needs /proc.
bool CanBeNamed(int fd) {
    struct stat viaProc {};
    struct stat own {};
    return ::stat(OwnFdPath(fd).c_str(), &viaProc) == 0 && ::fstat(fd, &own) == 0 &&
           viaProc.st_dev == own.st_dev && viaProc.st_ino == own.st_ino;
}

bool WriterInGroup(gid_t gid) {
    if (gid == ::getegid()) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Runs of `after` that differ from `before`, plus whatever `after` has past
// the end of `before`. Runs closer than a few bytes are joined, so that a
// scattered change still takes few writes.
std::vector<Piece> DifferingPieces(std::span<const std::uint8_t> before,
                                   std::span<const std::uint8_t> after) {
    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kJoinGap = 64;
    std::vector<Piece> pieces;
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t i = 0;
    while (i < common) {
        const std::size_t n = std::min(kBlock, common - i);
        if (std::memcmp(before.data() + i, after.data() + i, n) == 0) {
            i += n;
            continue;
        }
        while (before[i] == after[i]) {
            ++i;
        }
        const std::size_t start = i;
        std::size_t end = i + 1;
        for (std::size_t j = end; j < common && j - end < kJoinGap; ++j) {
            if (before[j] != after[j]) {
                end = j + 1;
            }
        }
        pieces.push_back(Piece{start, after.subspan(start, end - start)});
        i = end;
    }
    if (after.size() > before.size()) {
        if (!pieces.empty() && pieces.back().offset + pieces.back().bytes.size() == common) {
            const auto start = static_cast<std::size_t>(pieces.back().offset);
            pieces.back().bytes = after.subspan(start);
        } else {
            pieces.push_back(Piece{common, after.subspan(common)});
        }
    }
    return pieces;
}

Status RewriteInPlace(const fs::path& path, std::span<const std::uint8_t> content) {
    auto current = ReadAll(path);
    if (!current) {
        return current.error();
    }
    std::vector<Piece> pieces;
    try {
        pieces = DifferingPieces(*current, content);
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
    if (pieces.empty() && current->size() == content.size()) {
        return Error::None;  // nothing changes: nothing is written
    }
    return EditInPlace(path, current->size(), pieces, content.size());
}

}  // namespace

namespace test_seam {
void FailWritesAfter(int n) {
    g_writesLeft = n < 0 ? -1 : n;
}
void FailOneWrite(int n) {
    g_oneFailureAfter = n < 0 ? -1 : n;
}
void FillDisk(bool full) {
    g_diskFull = full;
}
void FailReplace(bool fail) {
    g_failReplace = fail;
}
void ForceNamedTemporary(bool force) {
    g_forceNamed = force;
}
void BeforeNaming(void (*hook)()) {
    g_beforeNaming = hook;
}
void Reset() {
    g_writesLeft = -1;
    g_oneFailureAfter = -1;
    g_diskFull = false;
    g_failReplace = false;
    g_beforeNaming = nullptr;
    g_forceNamed = false;
}
}  // namespace test_seam

Status WriteAt(const fs::path& path, std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (!FitsOffset(offset, data.size())) {
        return Error::WriteFailed;
    }
    Fd fd;
    struct stat st {};
    if (Error e = OpenRegular(path, O_WRONLY, fd, st); e != Error::None) {
        return e;
    }
    if (!PwriteFull(fd.get(), data.data(), data.size(), offset)) {
        return Error::WriteFailed;
    }
    if (!fd.close()) {
        return Error::WriteFailed;
    }
    return Error::None;
}

WriteMethod ChooseWriteMethod(const FileStanding& standing) {
    return standing.folderTakesNewFiles && standing.onlyName && standing.writerOwnsIt
               ? WriteMethod::Replace
               : WriteMethod::InPlace;
}

Result<FileStanding> StandingOf(const fs::path& path) {
    fs::path target;
    struct stat st {};
    if (Error e = StatTarget(path, target, st); e != Error::None) {
        return e;
    }
    FileStanding standing;
    standing.onlyName = st.st_nlink == 1;
    standing.writerOwnsIt = st.st_uid == ::geteuid() && WriterInGroup(st.st_gid);
    standing.folderTakesNewFiles =
        ::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    return standing;
}

Status RewriteFile(const fs::path& path, std::span<const std::uint8_t> content) {
    auto standing = StandingOf(path);
    if (!standing) {
        return standing.error();
    }
    if (ChooseWriteMethod(*standing) == WriteMethod::Replace) {
        return ReplaceFile(path, content);
    }
    return RewriteInPlace(path, content);
}

Status EditInPlace(const fs::path& path, std::uint64_t expectedLength,
                   std::span<const Piece> pieces, std::uint64_t newLength) {
    Fd fd;
    struct stat st {};
    if (Error e = OpenRegular(path, O_RDWR, fd, st); e != Error::None) {
        return e;
    }
    if (static_cast<std::uint64_t>(st.st_size) != expectedLength) {
        return Error::ReadFailed;  // changed since it was read: better to stop than guess
    }
    std::uint64_t reach = expectedLength;
    for (const Piece& piece : pieces) {
        if (!FitsOffset(piece.offset, piece.bytes.size())) {
            return Error::WriteFailed;
        }
        reach = std::max<std::uint64_t>(reach, piece.offset + piece.bytes.size());
    }

    // The undo copy: every byte a piece overwrites, and the tail that a
    // shorter length cuts off, all taken before the first write.
    std::vector<Bytes> saved(pieces.size());
    Bytes tail;
    try {
        auto save = [&](std::uint64_t begin, std::uint64_t end, Bytes& copy) {
            end = std::min(end, expectedLength);
            if (begin >= end) {
                return true;
            }
            copy.resize(static_cast<std::size_t>(end - begin));
            return PreadFull(fd.get(), copy.data(), copy.size(), begin) ==
                   static_cast<std::int64_t>(copy.size());
        };
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!save(pieces[i].offset, pieces[i].offset + pieces[i].bytes.size(), saved[i])) {
                return Error::ReadFailed;
            }
        }
        if (!save(newLength, expectedLength, tail)) {
            return Error::ReadFailed;
        }
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }

    // Puts back exactly what reached the file. The length goes back first,
    // so that the old bytes land inside the file.
    std::vector<std::size_t> written(pieces.size(), 0);
    bool cut = false;
    auto rollBack = [&]() {
        bool ok = ::ftruncate(fd.get(), static_cast<off_t>(expectedLength)) == 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::size_t n = std::min(saved[i].size(), written[i]);
            ok = (n == 0 || PwriteFull(fd.get(), saved[i].data(), n, pieces[i].offset)) && ok;
        }
        if (cut) {
            ok = PwriteFull(fd.get(), tail.data(), tail.size(), newLength) && ok;
        }
        ok = ::fsync(fd.get()) == 0 && ok;
        return ok ? Error::WriteFailed : Error::RestoreFailed;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (!PwriteFull(fd.get(), piece.bytes.data(), piece.bytes.size(), piece.offset,
                        &written[i])) {
            return rollBack();
        }
    }
    if (reach != newLength) {
        if (::ftruncate(fd.get(), static_cast<off_t>(newLength)) != 0) {
            return rollBack();
        }
        cut = !tail.empty();
    }
    if (::fsync(fd.get()) != 0) {
        return rollBack();
    }
    return Error::None;
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) {
        ::close(fd_);  // an unnamed file goes with its last descriptor
    }
    if (!named_.empty()) {
        ::unlink(named_.c_str());
    }
}

Status StagedFile::Fail(Status status) {
    error_ = errno;
    return status;
}

Status StagedFile::Begin(const fs::path& target, unsigned mode) {
    target_ = target;
    folder_ = FolderOf(target);
    const auto bits = static_cast<mode_t>(mode & 07777);
    if (!g_forceNamed) {
        // Refused by file systems and kernels without unnamed files
        // (EOPNOTSUPP, EISDIR, EINVAL); the named file below answers for
        // every other refusal too.
        const int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, bits);
        if (fd >= 0) {
            if (CanBeNamed(fd)) {
                fd_ = fd;
                unnamed_ = true;
                return Error::None;
            }
            ::close(fd);
        }
    }
    TemporaryNames names(folder_, target_);
    const bool made = names.Claim(
        [&](const fs::path& name) {
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
            return fd_ >= 0;
        },
        named_);
    return made ? Error::None : Fail(Error::OpenFailed);
}

Status StagedFile::Append(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || !PwriteFull(fd_, bytes.data(), bytes.size(), length_)) {
        return Fail(Error::WriteFailed);
    }
    length_ += bytes.size();
    return Error::None;
}

Status StagedFile::SetPermissions(unsigned bits) {
    if (fd_ < 0 || ::fchmod(fd_, static_cast<mode_t>(bits & 07777)) != 0) {
        return Fail(Error::WriteFailed);
    }
    return Error::None;
}

void StagedFile::SetOwner(std::uint32_t owner, std::uint32_t group) {
    if (fd_ >= 0) {
        [[maybe_unused]] const int kept = ::fchown(fd_, owner, group);
    }
}

bool StagedFile::LinkTo(const fs::path& name) const {
    return ::linkat(AT_FDCWD, OwnFdPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
           0;
}

bool StagedFile::LinkToTemporaryName() {
    TemporaryNames names(folder_, target_);
    return names.Claim([&](const fs::path& name) { return LinkTo(name); }, named_);
}

void StagedFile::SyncFolder() const {
    // Makes the naming itself durable; a failure here no longer risks the data.
    Fd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        ::fsync(folder.get());
    }
}

Status StagedFile::ReadyToName() {
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        return Fail(Error::WriteFailed);
    }
    if (!unnamed_ && ::close(std::exchange(fd_, -1)) != 0) {
        return Fail(Error::WriteFailed);
    }
    SeamBeforeNaming();
    if (g_failReplace) {
        errno = EIO;
        return Fail(Error::ReplaceFailed);
    }
    return Error::None;
}

Status StagedFile::CommitReplacing() {
    if (Status ready = ReadyToName(); ready != Error::None) {
        return ready;
    }
    if (unnamed_) {
        // No call links a file over another: it gets a hidden name of its
        // own and is renamed over the target at once.
        if (!LinkToTemporaryName()) {
            return Fail(Error::ReplaceFailed);
        }
        if (::close(std::exchange(fd_, -1)) != 0) {
            return Fail(Error::WriteFailed);
        }
    }
    if (::rename(named_.c_str(), target_.c_str()) != 0) {
        return Fail(Error::ReplaceFailed);
    }
    named_.clear();
    SyncFolder();
    return Error::None;
}

Status StagedFile::CommitNew() {
    if (Status ready = ReadyToName(); ready != Error::None) {
        return ready;
    }
    if (unnamed_) {
        // A link never replaces: a name that is taken, even by a dangling
        // link, is EEXIST.
        if (!LinkTo(target_)) {
            return Fail(errno == EEXIST ? Error::FileExists : Error::ReplaceFailed);
        }
        // Flushed already: closing cannot lose what the name now holds.
        ::close(std::exchange(fd_, -1));
    } else {
        const RenameOutcome moved = RenameNoReplace(named_, target_);
        if (moved.result != RenameResult::Renamed) {
            errno = moved.error;
            return Fail(moved.result == RenameResult::TargetExists ? Error::FileExists
                                                                   : Error::ReplaceFailed);
        }
        named_.clear();
    }
    SyncFolder();
    return Error::None;
}

Status ReplaceFile(const fs::path& path, std::span<const std::uint8_t> content) {
    fs::path target;
    struct stat st {};
    if (Error e = StatTarget(path, target, st); e != Error::None) {
        return e;
    }
    // The rename would succeed on a file the user made read-only; an in-place
    // write would not. Keep the in-place rule: the original must be writable.
    {
        Fd probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!probe) {
            return Error::OpenFailed;
        }
    }
    StagedFile staged;
    if (staged.Begin(target, 0600) != Error::None || staged.Append(content) != Error::None ||
        staged.SetPermissions(st.st_mode & 07777) != Error::None) {
        return Error::WriteFailed;
    }
    // Owner and group follow the original. RewriteFile replaces only files
    // the writer owns and whose group it is in, so this does not fail there.
    staged.SetOwner(st.st_uid, st.st_gid);
    return staged.CommitReplacing();
}

Result<FileUndo> FileUndo::Take(const fs::path& path, std::uint64_t begin, std::uint64_t end) {
    Fd fd;
    FileUndo undo;
    if (Error e = OpenForRead(path, fd, undo.length_); e != Error::None) {
        return e;
    }
    undo.path_ = path;
    undo.begin_ = begin;
    if (begin < end && begin < undo.length_) {
        try {
            undo.bytes_.resize(static_cast<std::size_t>(std::min(end, undo.length_) - begin));
        } catch (const std::bad_alloc&) {
            return Error::OutOfMemory;
        }
        const std::int64_t n = PreadFull(fd.get(), undo.bytes_.data(), undo.bytes_.size(), begin);
        if (n < 0) {
            return Error::ReadFailed;
        }
        undo.bytes_.resize(static_cast<std::size_t>(n));
    }
    return undo;
}

Status FileUndo::Restore() const {
    Fd fd;
    struct stat st {};
    if (OpenRegular(path_, O_RDWR, fd, st) != Error::None) {
        return Error::RestoreFailed;
    }
    bool ok = true;
    if (!bytes_.empty()) {
        // Bytes that a failed step did not reach are not written again.
        Bytes now(bytes_.size());
        const std::int64_t n = PreadFull(fd.get(), now.data(), now.size(), begin_);
        if (n != static_cast<std::int64_t>(now.size()) || now != bytes_) {
            ok = PwriteFull(fd.get(), bytes_.data(), bytes_.size(), begin_);
        }
    }
    if (static_cast<std::uint64_t>(st.st_size) > length_) {
        ok = ::ftruncate(fd.get(), static_cast<off_t>(length_)) == 0 && ok;
    }
    ok = ::fsync(fd.get()) == 0 && ok;
    return ok ? Error::None : Error::RestoreFailed;
}

Status WriteChangedAt(const fs::path& path, std::uint64_t offset,
                      std::span<const std::uint8_t> data) {
    auto current = ReadAt(path, offset, data.size());
    if (!current) {
        return current.error();
    }
    const std::size_t present = current->size();
    std::size_t first = 0;
    while (first < present && (*current)[first] == data[first]) {
        ++first;
    }
    if (first == data.size()) {
        return Error::None;
    }
    std::size_t end = data.size();
    while (end > first && end <= present && (*current)[end - 1] == data[end - 1]) {
        --end;
    }
    return WriteAt(path, offset + first, data.subspan(first, end - first));
}

Status CreateNewFile(const fs::path& path, std::span<const std::uint8_t> content) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return Error::FileExists;
    }
    StagedFile staged;
    if (staged.Begin(path, 0666) != Error::None) {
        return Error::OpenFailed;
    }
    if (staged.Append(content) != Error::None) {
        return Error::WriteFailed;
    }
    return staged.CommitNew();
}

}  // namespace tarvik::core
