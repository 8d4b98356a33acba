// A picture of the main window with the first image of a directory selected,
// for reviewing the panel's layout:  tarvik_main_shot DIR OUT.png
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include "FakeDesktopServices.h"
#include "FakeMessageBoxes.h"
#include "ui/main/Tarvik.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    tarvik::ui::testing::FakeMessageBoxes boxes;
    tarvik::ui::testing::FakeDesktopServices desktop;
    tarvik::ui::Tarvik window({}, boxes, desktop);
    window.StartUp();
    if (window.List1->count() > 0) {
        window.List1->setCurrentRow(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0);
    }
    QCoreApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
