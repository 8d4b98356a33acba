#include "ui/dialogs/MessageWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "resources/artwork.h"
#include "ui/dialogs/DragWindow.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui {

namespace {

struct Layout {
    const char* name;
    const char* caption;
    QSize size;
    QPoint msgAt;
};

Layout LayoutOf(MessageWindow::Kind kind) {
    if (kind == MessageWindow::Kind::Warning) {
        return {"Warning", "Tarvik - Warning", {443, 198}, {21, 103}};
    }
    return {"Error", "Tarvik - Error", {442, 197}, {21, 102}};
}

}  // namespace

MessageWindow::MessageWindow(Kind kind, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), kind_(kind) {
    const Layout layout = LayoutOf(kind);
    setObjectName(QString::fromLatin1(layout.name));
    setWindowTitle(QString::fromLatin1(layout.caption));
    setWindowIcon(art::AppIcon());
    setFixedSize(layout.size);
    setCursor(art::ArrowCursor());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, art::BackColour());
    pal.setColor(QPalette::WindowText, art::LabelColour());
    setPalette(pal);
    setAutoFillBackground(false);

    Msg = new QLabel(this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setGeometry(QRect(layout.msgAt, QSize(402, 55)));
    Msg->setFont(art::UiFont(QStringLiteral("Arial"), 8.25, true));
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Msg->setWordWrap(true);
    Msg->setTextFormat(Qt::PlainText);
    Msg->setAttribute(Qt::WA_TranslucentBackground);
    // A press on the message must not fall through to the background's move.
    Msg->setAttribute(Qt::WA_NoMousePropagation);

    Command1 = new PictureButton(QStringLiteral("Retry"), QString(), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(164, 166, 44, 22);
    Command1->hide();
    Command2 = new PictureButton(QStringLiteral("OK"), QString(), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(212, 166, 45, 22);

    connect(Command1, &QAbstractButton::clicked, this, [this] { answer(kRetry); });
    connect(Command2, &QAbstractButton::clicked, this, [this] { answer(kOk); });
}

void MessageWindow::pressCommand1() {
    answer(kRetry);
}

void MessageWindow::setEnableAll(std::function<void(bool)> enableAll) {
    enableAll_ = std::move(enableAll);
}

void MessageWindow::startShowing() {
    result_ = kPending;
    if (enableAll_) {
        enableAll_(false);
    }
}

void MessageWindow::answer(int result) {
    answering_ = true;
    if (enableAll_) {
        enableAll_(true);
    }
    hide();
    result_ = result;
    answering_ = false;
    emit answered(result);
}

bool MessageWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        startShowing();
    }
    return QWidget::event(event);
}

void MessageWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    startShowing();
    Command2->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void MessageWindow::closeEvent(QCloseEvent* event) {
    // The window has no close control; a close request from the desktop is
    // taken as OK so that no caller is left waiting and the windows come back.
    event->ignore();
    if (isVisible()) {
        answer(kOk);
    }
}

void MessageWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden by code while a caller waits: answer OK rather than leave the
    // caller waiting on a window nobody can see.
    if (!event->spontaneous() && !answering_ && result_ == kPending) {
        answer(kOk);
    }
}

void MessageWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), art::BackColour());
    painter.drawPixmap(0, 0,
                       kind_ == Kind::Warning ? art::WarningBackground() : art::ErrorBackground());
}

void MessageWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        DragWindow(this, event->globalPosition());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MessageWindow::keyPressEvent(QKeyEvent* event) {
    // Escape dismisses a message as a close request does.
    if (event->key() == Qt::Key_Escape && isVisible()) {
        answer(kOk);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

int ShowMessage(MessageWindow& window, const QStringList& lines, bool disableRetry) {
    // The window that was active gets the activation back after the answer,
    // so that its control has the keyboard focus again.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    if (disableRetry) {
        window.Command1->setEnabled(false);
    }
    window.show();
    window.raise();
    window.activateWindow();
    QCoreApplication::processEvents();

    static const QString kLineBreak = QStringLiteral("\r\n");
    window.Msg->setText(QString());
    for (const QString& line : lines) {
        window.Msg->setText(window.Msg->text() + line + kLineBreak);
    }

    QPointer<MessageWindow> guard(&window);
    if (window.result() == MessageWindow::kPending) {
        QEventLoop loop;
        QObject::connect(&window, &MessageWindow::answered, &loop, &QEventLoop::quit);
        QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!wasActive.isNull() && wasActive != &window && wasActive->isVisible()) {
        wasActive->activateWindow();
    }
    return guard.isNull() ? MessageWindow::kOk : guard->result();
}

}  // namespace tarvik::ui
