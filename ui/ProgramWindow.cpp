#include "ui/ProgramWindow.h"

namespace tarvik::ui {

ProgramWindow::ProgramWindow(Session& session, Commands& commands, const QString& formName,
                             const QString& caption, QSize size, Qt::WindowType type)
    : FramelessWindow(formName, caption, size, type), session_(session), commands_(commands) {
    joinEnableAll(commands.windows());
}

void ProgramWindow::showInFront() {
    show();
    raise();
    activateWindow();
}

void ProgramWindow::returnToMain() {
    QWidget* main = commands_.windows().find(QStringLiteral("Tarvik"));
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
