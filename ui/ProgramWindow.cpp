/*
 * Holds the behaviour shared by the program's tool windows. Construction joins the window to the
 * window set that the command state keeps, and a bare Escape is routed to a chosen button. The
 * first show can also centre the window over the main window. The main window is looked up by name
 * in that same window set, so showInFront, returnToMain and the centring all reach it only through
 * Commands.
 */
#include "ui/ProgramWindow.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QRect>

#include "ui/Texts.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui {

ProgramWindow::ProgramWindow(Session& session, Commands& commands, const QString& formName,
                             const QString& caption, QSize size, Qt::WindowType type)
    : FramelessWindow(formName, caption, size, type), session_(session), commands_(commands) {
    joinEnableAll(commands.windows());
}

void ProgramWindow::keyPressEvent(QKeyEvent* event) {
    // The controls pass Escape on (a list, a field, a button); a control with
    // a popup open keeps it to close the popup.
    if (escapeButton_ != nullptr && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        // Escape is accepted and consumed even when the button is hidden or disabled, so it never
        // falls through to the frameless base handling.
        if (escapeButton_->isVisible() && escapeButton_->isEnabled()) {
            escapeButton_->click();
        }
        event->accept();
        return;
    }
    // Any other key, Escape with a modifier, or a window with no escape button gets the base
    // handling.
    FramelessWindow::keyPressEvent(event);
}

void ProgramWindow::showEvent(QShowEvent* event) {
    FramelessWindow::showEvent(event);
    if (overMainFirst_) {
        // The flag is cleared before the move, so it acts only once and later shows keep wherever
        // the window was.
        overMainFirst_ = false;
        if (const QWidget* main = mainWindow(); main != nullptr && main->isVisible()) {
            // The rectangle has this window's size and is centred on the main frame. For example,
            // a 310x180 window over a main frame centred at (500, 400) moves to (345, 310).
            QRect frame(QPoint(), size());
            frame.moveCenter(main->frameGeometry().center());
            move(frame.topLeft());
        }
    }
}

void ProgramWindow::showInFront() {
    // showEvent runs inside show(), so any first-time centring is done before the window is raised
    // and given the focus.
    show();
    raise();
    activateWindow();
}

PictureButton* ProgramWindow::addButton(const char* name, const texts::ButtonText& text,
                                        QRect place) {
    auto* button = new PictureButton(text.caption, text.tooltip, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

QWidget* ProgramWindow::mainWindow() const {
    return commands_.windows().find(QStringLiteral("Tarvik"));
}

void ProgramWindow::returnToMain() {
    QWidget* main = mainWindow();
    // Without a main window there is nothing to hand back to, so nothing happens.
    if (main == nullptr) {
        return;
    }
    main->setEnabled(true);
    if (!main->isVisible()) {
        main->show();
    }
    main->activateWindow();
}

}  // namespace tarvik::ui
