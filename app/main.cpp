// The windowed program: one main window, everything else opens from it.
#include <QApplication>
#include <QStringList>

#include "resources/artwork.h"
#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/main/Tarvik.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvik"));
    // Lets Wayland compositors match the window to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvik"));
    QApplication::setWindowIcon(tarvik::art::AppIcon());

    tarvik::ui::QtMessageBoxes boxes;
    tarvik::ui::QtDesktopServices desktop;
    // The windows' shared state and command state outlive every window.
    tarvik::ui::Session session;
    tarvik::ui::Commands commands(session, boxes, desktop);
    tarvik::ui::Tarvik window(session, commands, QCoreApplication::arguments().mid(1));
    window.StartUp();
    return QApplication::exec();
}
