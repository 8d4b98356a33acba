/*
 * Shows the directory list: the ancestors of `path_` from the root down, then its visible
 * subdirectories one level deeper, each entry holding its path's bytes under kPathRole and its
 * depth under kLevelRole. Every change of directory (activation, setPath, setFsPath, refresh) ends
 * in rebuild(), which refills the list from `path_` alone. IndentDelegate reads the depth to shift
 * each entry right, so the flat list looks like a tree. Only a move to a different directory
 * through setFsPath raises changed(); the constructor and refresh() set `path_` silently.
 */
#include "ui/widgets/DirList.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tarvik::ui {
namespace {

// Pixels per level: an entry at level 3 starts 21 pixels in.
constexpr int kIndent = 7;

// Shifts each entry right by its depth, as the classic list draws its tree.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The delegate paints into a copy of the cell narrowed from the left, so the icon and text
        // move while the row's highlight starts at the shifted edge too.
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() +
                             kIndent * index.data(DirList::kLevelRole).toInt());
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint grows by the same shift, so a deep entry's width counts towards the horizontal
        // scroll bar.
        size.rwidth() += kIndent * index.data(DirList::kLevelRole).toInt();
        return size;
    }
};

namespace fs = std::filesystem;

// Absolute, without "." and "..", and without a trailing separator but the
// root's; by the path's bytes.
fs::path Clean(const fs::path& dir) {
    // When the working directory cannot be read, the path is only normalized, as it came.
    std::error_code error;
    fs::path clean = fs::absolute(dir, error);
    if (error) {
        clean = dir;
    }
    clean = clean.lexically_normal();
    // A trailing separator leaves an empty file name after normalizing: "/a/b/../c/" becomes
    // "/a/c/", then "/a/c". "/" has no relative path and stays as it is.
    if (!clean.has_filename() && clean.has_relative_path()) {
        clean = clean.parent_path();
    }
    return clean;
}

bool IsDirectory(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(dir, error);
}

QString Shown(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace

DirList::DirList(QWidget* parent) : MenuList(parent) {
    setObjectName(QStringLiteral("Dir1"));
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Activation goes through setFsPath, so entering an entry that vanished meanwhile returns
    // false and leaves the list unchanged.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item != nullptr) {
            setFsPath(fs::path(item->data(kPathRole).toByteArray().toStdString()));
        }
    });
    std::error_code error;
    const fs::path here = fs::current_path(error);
    // Falls back to the root when the working directory is unreadable.
    path_ = error ? fs::path("/") : Clean(here);
    rebuild();
}

QString DirList::path() const {
    return Shown(path_);
}

bool DirList::setPath(const QString& dir) {
    return !dir.isEmpty() && setFsPath(fs::path(QFile::encodeName(dir).toStdString()));
}

bool DirList::setFsPath(const fs::path& dir) {
    if (dir.empty() || !IsDirectory(dir)) {
        return false;
    }
    const fs::path cleaned = Clean(dir);
    // Choosing the current directory again re-reads it without raising changed().
    if (cleaned == path_) {
        rebuild();
        return true;
    }
    path_ = cleaned;
    rebuild();
    emit changed(path());
    return true;
}

void DirList::refresh() {
    // Climbs until an existing directory or the root is reached; `path_` changes without
    // changed(), as the header promises.
    while (!IsDirectory(path_)) {
        const fs::path parent = path_.parent_path();
        if (parent == path_ || parent.empty()) {
            break;
        }
        path_ = parent;
    }
    rebuild();
}

void DirList::rebuild() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Ancestors from the root down; the last one is the current directory.
    std::vector<fs::path> chain;
    // Collects the path and each parent until parent_path() returns itself ("/") or nothing (a
    // relative path).
    for (fs::path at = path_;;) {
        chain.push_back(at);
        const fs::path parent = at.parent_path();
        if (parent == at || parent.empty()) {
            break;
        }
        at = parent;
    }
    std::reverse(chain.begin(), chain.end());
    // For "/home/user" the chain "/", "home", "user" takes levels 0, 1 and 2, and `level` ends at
    // 3 for the subdirectories.
    int level = 0;
    QListWidgetItem* current = nullptr;
    for (const fs::path& dir : chain) {
        const QString name =
            dir.has_filename() ? Shown(dir.filename()) : QDir::toNativeSeparators(Shown(dir));
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(kPathRole, QByteArray::fromStdString(dir.string()));
        item->setData(kLevelRole, level++);
        item->setToolTip(QDir::toNativeSeparators(Shown(dir)));
        current = item;
    }

    // Hidden directories stay out, as the classic list leaves them out;
    // links to directories are directories here, as they are when entered.
    struct Subdir {
        QString name;
        fs::path path;
    };
    std::vector<Subdir> subdirs;
    std::error_code error;
    for (fs::directory_iterator it(path_, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        std::error_code typeError;
        // Errors reading an entry's type count as not a directory; a failing iteration just ends
        // the list early.
        if (name.string().front() == '.' || !it->is_directory(typeError)) {
            continue;
        }
        subdirs.push_back({Shown(name), it->path()});
    }
    std::sort(subdirs.begin(), subdirs.end(), [](const Subdir& a, const Subdir& b) {
        const int byCase = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        if (byCase != 0) {
            return byCase < 0;
        }
        // Names equal but for case fall back to the exact comparison, then to the path bytes, so
        // the order is fixed: "ROMS" comes before "roms".
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    });
    for (const Subdir& dir : subdirs) {
        auto* item = new QListWidgetItem(closed, dir.name, this);
        item->setData(kPathRole, QByteArray::fromStdString(dir.path.string()));
        item->setData(kLevelRole, level);
    }
    // The current directory is the last ancestor, scrolled to the top so its subdirectories fill
    // the view.
    if (current != nullptr) {
        setCurrentItem(current);
        scrollToItem(current, QAbstractItemView::PositionAtTop);
    }
}

void DirList::mousePressEvent(QMouseEvent* event) {
    // A right press neither selects nor moves; it only focuses the list and asks for the menu at
    // the pointer.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    QListWidget::mousePressEvent(event);
}

}  // namespace tarvik::ui
