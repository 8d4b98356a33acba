// A picture of the main window with an image of a directory selected, for
// reviewing the panel's layout:  tarvik_main_shot DIR OUT.png [ROW [MENU]]
// With MENU (mnuDir, FileProp, sortmenu, sort, AboutTarvik) that popup menu is
// open over the window too, with Drive1 the drive list's drop-down, with
// focus:NAME the control NAME has the keyboard focus, with stopped the scan
// is run again and stopped from its status window, with press:NAME the button
// NAME is pressed (Command4: the checksum repair asks, Command2: the copier
// header window opens, Command1: the name editor opens and a new name is
// typed) and the window it opens is in the picture too; the picture is then
// taken from the screen, so run it on a real or virtual display (xvfb-run),
// not the offscreen platform.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "FakeDesktopServices.h"
#include "FakeMessageBoxes.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/DriveList.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);
    tarvik::ui::testing::FakeMessageBoxes boxes;
    tarvik::ui::testing::FakeDesktopServices desktop;
    tarvik::ui::Session session;
    tarvik::ui::Commands commands(session, boxes, desktop);
    tarvik::ui::Tarvik window(session, commands, {});
    window.StartUp();
    if (window.List1->count() > 0) {
        window.List1->setCurrentRow(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0);
    }
    QCoreApplication::processEvents();
    if (argc < 5) {
        return window.grab().save(out) ? 0 : 1;
    }

    int status = 1;
    auto shootLater = [&](QWidget* over) {
        QTimer::singleShot(700, [&, over] {
            const QRect area = window.frameGeometry().united(over->geometry());
            status = window.screen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .save(out)
                         ? 0
                         : 1;
            QCoreApplication::quit();
        });
    };
    if (const QString what = QString::fromLocal8Bit(argv[4]);
        what.startsWith(QLatin1String("focus:"))) {
        auto* control = window.findChild<QWidget*>(what.mid(6));
        if (control == nullptr) {
            return 2;
        }
        window.activateWindow();
        control->setFocus(Qt::TabFocusReason);
        shootLater(&window);
        QApplication::exec();
        return status;
    }
    if (const QString what = QString::fromLocal8Bit(argv[4]);
        what.startsWith(QLatin1String("press:"))) {
        auto* button = window.findChild<QAbstractButton*>(what.mid(6));
        if (button == nullptr) {
            return 2;
        }
        window.activateWindow();
        button->click();
        QWidget* opened =
            QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : &window;
        if (window.TextName->isVisible()) {
            window.TextName->selectAll();
            window.TextName->insert(QStringLiteral("MY GAME"));
        }
        shootLater(opened);
        QApplication::exec();
        return status;
    }
    if (QString::fromLocal8Bit(argv[4]) == QLatin1String("stopped")) {
        // The status window shows only for directories of more than 75 entries.
        boxes.answers.push_back(QMessageBox::Yes);
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("LogDir") && top->isVisible()) {
                    top->close();
                }
            }
        });
        window.Log_Files();
        shootLater(&window);
        QApplication::exec();
        return status;
    }
    if (QString::fromLocal8Bit(argv[4]) == QLatin1String("Drive1")) {
        window.Drive1->setFocus();
        window.Drive1->showPopup();
        shootLater(window.Drive1->view()->window());
        QApplication::exec();
        return status;
    }
    auto* menu = window.dropMenus().findChild<QMenu*>(QString::fromLocal8Bit(argv[4]));
    if (menu == nullptr) {
        return 2;
    }
    // Where a user would have pressed: over the list for the file menu, over
    // the directory list for its menu, on the buttons and the logo otherwise.
    QPoint at = window.Command5->geometry().center();
    if (menu == window.dropMenus().FileProp) {
        at = window.List1->geometry().center();
    } else if (menu == window.dropMenus().mnuDir) {
        at = window.Dir1->geometry().center();
    } else if (menu == window.dropMenus().sort) {
        at = window.Command6->geometry().center();
    } else if (menu == window.dropMenus().AboutTarvik) {
        at = window.Image1->geometry().center();
    }
    menu->popup(window.mapToGlobal(at));
    shootLater(menu);
    QApplication::exec();
    return status;
}
