#include "ui/help/BackToMain.h"

#include <QWidget>

#include "ui/ProgramWindow.h"

namespace tarvik::ui {

void BackToMain(ProgramWindow& window) {
    Commands& commands = window.commands();
    commands.TarvikOn(true);
    commands.setActiveTool(Tool::None);
    window.hide();
    QWidget* main = commands.windows().find(QStringLiteral("Tarvik"));
    if (main == nullptr) {
        return;
    }
    // The web link leaves the main window minimised; the user who closes
    // About expects it back, and a minimised window cannot take the focus.
    if (!main->isVisible() || main->isMinimized()) {
        main->showNormal();
    }
    main->raise();
    main->activateWindow();
}

}  // namespace tarvik::ui
