#include "ui/widgets/DirList.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tarvik::ui {
namespace {

constexpr int kIndent = 7;

// Shifts each entry right by its depth, as the classic list draws its tree.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() +
                             kIndent * index.data(DirList::kLevelRole).toInt());
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += kIndent * index.data(DirList::kLevelRole).toInt();
        return size;
    }
};

QString Clean(const QString& dir) {
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

}  // namespace

DirList::DirList(QWidget* parent) : MenuList(parent) {
    setObjectName(QStringLiteral("Dir1"));
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item != nullptr) {
            setPath(item->data(kPathRole).toString());
        }
    });
    path_ = Clean(QDir::currentPath());
    rebuild();
}

bool DirList::setPath(const QString& dir) {
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        return false;
    }
    const QString cleaned = Clean(dir);
    if (cleaned == path_) {
        rebuild();
        return true;
    }
    path_ = cleaned;
    rebuild();
    emit changed(path_);
    return true;
}

void DirList::refresh() {
    while (!QFileInfo(path_).isDir()) {
        const QString parent = QFileInfo(path_).path();
        if (parent == path_) {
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
    QStringList chain;
    for (QString at = path_;;) {
        chain.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at || parent.isEmpty()) {
            break;
        }
        at = parent;
    }
    int level = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& dir : chain) {
        const QString name =
            QDir(dir).isRoot() ? QDir::toNativeSeparators(dir) : QFileInfo(dir).fileName();
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(kPathRole, dir);
        item->setData(kLevelRole, level++);
        item->setToolTip(QDir::toNativeSeparators(dir));
        current = item;
    }

    // Hidden directories stay out, as the classic list leaves them out.
    QFileInfoList subdirs =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(subdirs.begin(), subdirs.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int byCase = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo& info : subdirs) {
        auto* item = new QListWidgetItem(closed, info.fileName(), this);
        item->setData(kPathRole, Clean(info.absoluteFilePath()));
        item->setData(kLevelRole, level);
    }
    if (current != nullptr) {
        setCurrentItem(current);
        scrollToItem(current, QAbstractItemView::PositionAtTop);
    }
}

void DirList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    QListWidget::mousePressEvent(event);
}

}  // namespace tarvik::ui
