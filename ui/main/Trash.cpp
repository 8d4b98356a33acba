#include "ui/main/Trash.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/charset.h"
#include "core/rename_file.h"

namespace tarvik::ui {
namespace {

namespace fs = std::filesystem;

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// The user's trash in the data folder, made when missing, as the desktop
// makes it on its first delete. Qt's trash falls back to that folder and,
// when it cannot have it, moves the file into a "files" folder of the
// process's current directory instead; so without it there is no trash.
bool UserTrashReady() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        return false;
    }
    const QString trash = QDir(data).filePath(QStringLiteral("Trash"));
    if (!QFileInfo(trash).isDir() && QDir().mkpath(trash)) {
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(trash).isDir();
}

fs::path UserTrash() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return fs::path(QFile::encodeName(QDir(data).filePath(QStringLiteral("Trash"))).toStdString());
}

// A folder of the trash that only its owner may use: made when missing,
// refused when it is a link or someone else's.
bool OwnFolder(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The trash of the volume that holds `file` (device `device`): the shared
// ".Trash" of the volume's top folder (a sticky folder, not a link) with a
// folder per user, else the user's own ".Trash-UID" there. Empty when the
// volume has none and none can be made.
fs::path VolumeTrash(const fs::path& file, dev_t device) {
    fs::path top = file.parent_path();
    for (;;) {
        const fs::path up = top.parent_path();
        struct stat st {};
        if (up == top || ::stat(up.c_str(), &st) != 0 || st.st_dev != device) {
            break;
        }
        top = up;
    }
    const std::string uid = std::to_string(::getuid());
    struct stat shared {};
    if (::lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0 && OwnFolder(top / ".Trash" / uid)) {
        return top / ".Trash" / uid;
    }
    const fs::path own = top / (".Trash-" + uid);
    return OwnFolder(own) ? own : fs::path();
}

// The path as the trash's record holds it: every byte but the unreserved
// ones and the separator percent-encoded, so that any name survives.
std::string RecordPath(const std::string& path) {
    return core::PercentEncodeBytes(path);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Puts `file` into `trash`: first the record, claimed under a name that is
// free in the trash (the file's own, else one with a number before its
// extension), then the file under the same name, never over another.
bool MoveInto(const fs::path& trash, const fs::path& file) {
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";
    if (!OwnFolder(trash) || !OwnFolder(files) || !OwnFolder(info)) {
        return false;
    }
    const fs::path name = file.filename();
    const std::string record = "[Trash Info]\nPath=" + RecordPath(file.string()) +
                               "\nDeletionDate=" +
                               QDateTime::currentDateTime()
                                   .toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"))
                                   .toStdString() +
                               "\n";
    constexpr int kMostTries = 10000;
    for (int n = 1; n <= kMostTries; ++n) {
        fs::path candidate = name;
        if (n > 1) {
            candidate = name.stem();
            candidate += "." + std::to_string(n);
            candidate += name.extension();
        }
        fs::path recordPath = info / candidate;
        recordPath += ".trashinfo";
        const int fd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        const bool written = WriteAll(fd, record);
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(recordPath.c_str());
            return false;
        }
        const core::RenameOutcome moved = core::RenameNoReplace(file, files / candidate);
        if (moved.result == core::RenameResult::Renamed) {
            return true;
        }
        ::unlink(recordPath.c_str());
        if (moved.result != core::RenameResult::TargetExists) {
            return false;
        }
    }
    return false;
}

// Qt's trash takes the path as text, which leads back to the file only when
// the path is UTF-8; any other path goes in by its bytes.
bool MoveByBytes(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    if (error || !absolute.has_filename()) {
        return false;
    }
    struct stat st {};
    if (::lstat(absolute.c_str(), &st) != 0) {
        return false;
    }
    const fs::path home = UserTrash();
    struct stat homeSt {};
    if (::stat(home.c_str(), &homeSt) == 0 && homeSt.st_dev == st.st_dev) {
        return MoveInto(home, absolute);
    }
    const fs::path volume = VolumeTrash(absolute, st.st_dev);
    return !volume.empty() && MoveInto(volume, absolute);
}

#endif

}  // namespace

bool MoveToTrash(const fs::path& file) {
    const QByteArray bytes = QByteArray::fromStdString(file.string());
    const QString text = QFile::decodeName(bytes);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!UserTrashReady()) {
        return false;
    }
    if (QFile::encodeName(text) != bytes) {
        return MoveByBytes(file);
    }
#endif
    return QFile::moveToTrash(text);  // elsewhere: the system's own recycle bin
}

}  // namespace tarvik::ui
