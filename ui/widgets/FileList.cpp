#include "ui/widgets/FileList.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tarvik::ui {
namespace {

// The notice: the list's own colours, set off from the entries by a rule.
class Notice : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawLine(0, 0, width() - 1, 0);
    }
};

}  // namespace

FileList::FileList(QWidget* parent) : MenuList(parent) {
    setObjectName(QStringLiteral("List1"));
    notice_ = new Notice(this);
    notice_->setObjectName(QStringLiteral("List1Notice"));
    notice_->setWordWrap(true);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setAutoFillBackground(true);
    notice_->hide();
    // Emptying the list selects nothing without a selection signal.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        setNotice(QString());
        emit emptied();
    });
}

FileList::~FileList() {
    // The model empties itself while the widget goes away.
    disconnect(model(), nullptr, this, nullptr);
}

void FileList::addNames(const std::vector<std::string>& names) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) {
        texts.append(QFile::decodeName(QByteArray::fromStdString(name)));
    }
    // One insertion for the whole list; the bytes follow on the new rows.
    const int first = count();
    addItems(texts);
    for (std::size_t i = 0; i < names.size(); ++i) {
        item(first + static_cast<int>(i))->setData(kNameRole, QByteArray::fromStdString(names[i]));
    }
}

std::string FileList::NameOf(const QListWidgetItem* item) {
    if (item == nullptr) {
        return {};
    }
    const QVariant bytes = item->data(kNameRole);
    return bytes.isValid() ? bytes.toByteArray().toStdString()
                           : QFile::encodeName(item->text()).toStdString();
}

std::string FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? std::string() : NameOf(selected.first());
}

void FileList::setNotice(const QString& text) {
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
    placeNotice();
}

QString FileList::notice() const {
    return notice_->isHidden() ? QString() : notice_->text();
}

void FileList::placeNotice() {
    if (notice_->isHidden()) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    // Two lines under the entries, inside the frame; the entries keep the rest.
    const int height = 2 * notice_->fontMetrics().lineSpacing() + 6;
    const QRect inside = contentsRect();
    notice_->setGeometry(inside.left(), inside.bottom() + 1 - height, inside.width(), height);
    setViewportMargins(0, 0, 0, height);
}

void FileList::resizeEvent(QResizeEvent* event) {
    MenuList::resizeEvent(event);
    placeNotice();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Tabbing in makes the first entry current without selecting it; Down
    // would then move past it.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        selectedItems().isEmpty() && count() > 0) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    MenuList::keyPressEvent(event);
}

void FileList::mousePressEvent(QMouseEvent* event) {
    // The right button selects nothing; it only asks for the menu.
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    MenuList::mousePressEvent(event);
}

}  // namespace tarvik::ui
