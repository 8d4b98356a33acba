// Times listings made from the main window over a large folder, sorted by
// ROM name: from the click on "&TEXT Output" (or on the link settings
// window's "Make Listing with LINK") to the closing question, with the status
// window drawing its bar. Prints the figures; not part of the test suite.
//   tarvik_listing_timing [count]   (default 10000 images, page cache warmed first)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "FakeDesktopServices.h"
#include "FakeMessageBoxes.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/listing/ListHTML.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment the closing question is asked, and answers No.
class TimedBoxes : public tarvik::ui::testing::FakeMessageBoxes {
  public:
    Clock::time_point asked;
    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        asked = Clock::now();
        FakeMessageBoxes::ask(parent, title, text, icon, buttons, defaultButton);
        return QMessageBox::No;
    }
};

// Counts the paints of the status window's percentage and segments.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::stoi(argv[1]) : 10000;
    QTemporaryDir settingsStore;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsStore.path());

    tarvik::test::TempDir dir;
    tarvik::test::TempDir out;
    for (int i = 0; i < count; ++i) {
        // Titles in an order of their own, so that the sort has work to do.
        tarvik::test::RomSpec spec;
        spec.title = "GAME " + std::to_string((static_cast<long>(i) * 7919) % count);
        tarvik::test::WriteFile(dir / ("Game " + std::to_string(i) + ".gb"),
                                tarvik::test::BuildRom(spec));
    }
    QDir::setCurrent(QString::fromStdString(dir.path().string()));

    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };

    // A first run warms the page cache (and draws the artwork once); the
    // second is the one reported.
    for (const bool html : {false, true}) {
        double listing = 0;
        int paints = 0;
        for (int run = 0; run < 2; ++run) {
            TimedBoxes boxes;
            tarvik::ui::testing::FakeDesktopServices desktop;
            tarvik::ui::Session session;
            tarvik::ui::Commands commands(session, boxes, desktop);
            tarvik::ui::Tarvik window(session, commands, {});
            window.StartUp();
            window.setListingPlaces(QString::fromStdString(out.path().string()), QString());
            window.dropMenus().Sort_RomName->trigger();
            tarvik::ui::ListHTML* settings = nullptr;
            if (html) {
                window.dropMenus().mnusorthtml->trigger();
                settings = commands.existing<tarvik::ui::ListHTML>();
            }
            QCoreApplication::processEvents();

            tarvik::ui::LogDir& status = commands.logDir();
            PaintCounter counter;
            status.PCent->installEventFilter(&counter);
            for (int i = 1; i <= 15; ++i) {
                status.Bar(i)->installEventFilter(&counter);
            }

            const auto clicked = Clock::now();
            if (settings != nullptr) {
                settings->Command2->click();
            } else {
                window.dropMenus().mnusorttext->trigger();
            }
            listing = ms(boxes.asked - clicked);
            paints = counter.paints;
            std::printf("%s run %d: click to closing question %.1f ms, %d paints of the bar\n",
                        html ? "HTML" : "text", run + 1, listing, paints);
            if (boxes.questions.size() != 1 || window.List1->count() != count) {
                std::fprintf(stderr, "unexpected state: %zu questions, %d entries\n",
                             boxes.questions.size(), window.List1->count());
                return 1;
            }
        }
        std::printf(
            "images: %d, %s listing sorted by ROM name\n"
            "click to closing question: %.1f ms\npaints of the status bar: %d\n",
            count, html ? "HTML (with links)" : "text", listing, paints);
    }
    return 0;
}
