/*
 * A frameless warning or error window with a message label and two picture buttons, and
 * ShowMessage, which runs it as a blocking question. Each way out goes through answer: either
 * button, pressCommand1, Escape, a desktop close or a hide by code. answer re-enables the other
 * windows through the EnableAll hook, hides the window, stores the result and emits answered.
 * ShowMessage sets the faces, shows the window, fills the text and waits in a local loop for
 * answered or destruction. It then restores the faces and reactivates the window that was active.
 */
#include "ui/dialogs/MessageWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "resources/artwork.h"
#include "ui/Texts.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui {

namespace {

// caption is a reference, bound to the texts' captions.
struct Layout {
    const char* name;
    const QString& caption;
    QSize size;
    QPoint msgAt;
};

// Any kind other than Warning gets the Error layout.
Layout LayoutOf(MessageWindow::Kind kind) {
    if (kind == MessageWindow::Kind::Warning) {
        return {"Warning", texts::message::kWarningCaption, {443, 198}, {21, 103}};
    }
    return {"Error", texts::message::kErrorCaption, {442, 197}, {21, 102}};
}

}  // namespace

MessageFaces MessageFaces::YesNo() {
    return {texts::message::kYes, texts::message::kNo};
}

MessageWindow::MessageWindow(Kind kind, QWidget* parent)
    : FramelessWindow(QString::fromLatin1(LayoutOf(kind).name), LayoutOf(kind).caption,
                      LayoutOf(kind).size, Qt::Window, parent),
      kind_(kind) {
    setBackground(kind == Kind::Warning ? art::WarningBackground : art::ErrorBackground);

    Msg = new QLabel(this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setGeometry(QRect(LayoutOf(kind).msgAt, QSize(402, 55)));
    Msg->setFont(art::UiFont(QStringLiteral("Arial"), 8.25, true));
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Msg->setWordWrap(true);
    Msg->setTextFormat(Qt::PlainText);
    Msg->setAttribute(Qt::WA_TranslucentBackground);
    // A press on the message must not fall through to the background's move.
    Msg->setAttribute(Qt::WA_NoMousePropagation);

    // Retry starts hidden; ShowMessage shows it only for a question.
    Command1 = new PictureButton(texts::message::kRetry, QString(), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(164, 166, 44, 22);
    Command1->hide();
    Command2 = new PictureButton(texts::message::kOk, QString(), this);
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
    // kPending marks a caller waiting, and enableAll_(false) disables the other windows while the
    // message is up.
    result_ = kPending;
    if (enableAll_) {
        enableAll_(false);
    }
}

void MessageWindow::answer(int result) {
    // answering_ keeps hideEvent from answering a second time for the hide below. result_ is set
    // only after that hide, so nothing sees the answer before the window is gone and the windows
    // are enabled again.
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
    // Reactivating a visible message resets the result to pending and disables the other windows
    // again.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        startShowing();
    }
    return FramelessWindow::event(event);
}

void MessageWindow::showEvent(QShowEvent* event) {
    FramelessWindow::showEvent(event);
    startShowing();
    // OK takes the focus, so the keyboard answers OK unless the user moves the focus.
    Command2->setFocus(Qt::OtherFocusReason);
}

void MessageWindow::cancelAction() {
    answer(kOk);
}

void MessageWindow::hideEvent(QHideEvent* event) {
    FramelessWindow::hideEvent(event);
    // Hidden by code while a caller waits: answer OK rather than leave the
    // caller waiting on a window nobody can see.
    if (!event->spontaneous() && !answering_ && result_ == kPending) {
        answer(kOk);
    }
}

void MessageWindow::keyPressEvent(QKeyEvent* event) {
    // Escape dismisses a message as a close request does.
    if (event->key() == Qt::Key_Escape && isVisible()) {
        answer(kOk);
        event->accept();
        return;
    }
    FramelessWindow::keyPressEvent(event);
}

int ShowMessage(MessageWindow& window, const QStringList& lines, bool disableRetry,
                const MessageFaces& faces) {
    // The window that was active gets the activation back after the answer,
    // so that its control has the keyboard focus again.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    if (disableRetry) {
        // Command1's enabled state is read after this, so a Retry disabled here stays disabled
        // when a question later restores it.
        window.Command1->setEnabled(false);
    }
    // A non-empty first face makes the call a question: Command1 shows with that caption and is
    // enabled even when disableRetry is set.
    const bool question = !faces.command1.isEmpty();
    const bool command1Enabled = window.Command1->isEnabled();
    if (question) {
        window.Command1->setCaption(faces.command1);
        window.Command1->setEnabled(true);
        window.Command1->show();
    }
    if (!faces.command2.isEmpty()) {
        window.Command2->setCaption(faces.command2);
    }
    window.show();
    window.raise();
    window.activateWindow();
    // Processing events lets the window map and activate. An answer may already arrive here, which
    // the pending check below allows for.
    QCoreApplication::processEvents();

    window.Msg->setText(QString());
    for (const QString& line : lines) {
        // Each line is followed by a line break, so the text ends with one; an empty list leaves
        // the label empty.
        window.Msg->setText(window.Msg->text() + line + texts::kLineBreak);
    }

    QPointer<MessageWindow> guard(&window);
    if (window.result() == MessageWindow::kPending) {
        QEventLoop loop;
        QObject::connect(&window, &MessageWindow::answered, &loop, &QEventLoop::quit);
        // Destruction also ends the wait, so the loop cannot outlive the window; guard then tells
        // which way it ended.
        QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (guard.isNull()) {
        // A window destroyed while the caller waited counts as OK.
        return MessageWindow::kOk;
    }
    // The window's own faces and Command1's state come back.
    window.Command1->setCaption(texts::message::kRetry);
    window.Command2->setCaption(texts::message::kOk);
    if (question) {
        window.Command1->hide();
        window.Command1->setEnabled(command1Enabled);
    }
    // The earlier window is reactivated only if it still exists, is not this window and is
    // visible.
    if (!wasActive.isNull() && wasActive != &window && wasActive->isVisible()) {
        wasActive->activateWindow();
    }
    return window.result();
}

}  // namespace tarvik::ui
