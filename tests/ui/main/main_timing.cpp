// Times the main window on a large directory: start-up to a filled, usable
// window, then the refresh. Prints the figures; not part of the test suite.
//   tarvik_main_timing [count]   (default 10000 images, page cache warmed first)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "FakeDesktopServices.h"
#include "FakeMessageBoxes.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/main/Tarvik.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::stoi(argv[1]) : 10000;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    tarvik::test::TempDir dir;
    tarvik::test::RomSpec spec;
    const tarvik::test::Bytes image = tarvik::test::BuildRom(spec);
    for (int i = 0; i < count; ++i) {
        tarvik::test::WriteFile(dir / ("Game " + std::to_string(i) + ".gb"), image);
    }
    QDir::setCurrent(QString::fromStdString(dir.path().string()));

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };

    // A first run warms the page cache (and draws the artwork once); the second
    // is the one reported.
    double startup = 0;
    double refresh = 0;
    for (int run = 0; run < 2; ++run) {
        tarvik::ui::testing::FakeMessageBoxes boxes;
        tarvik::ui::testing::FakeDesktopServices desktop;
        const auto t0 = Clock::now();
        tarvik::ui::Session session;
        tarvik::ui::Commands commands(session, boxes, desktop);
        tarvik::ui::Tarvik window(session, commands, {});
        window.StartUp();
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        window.refreshlist();
        QCoreApplication::processEvents();
        const auto t2 = Clock::now();
        startup = ms(t1 - t0);
        refresh = ms(t2 - t1);
        std::printf("run %d: start-up %.1f ms, refresh %.1f ms\n", run + 1, startup, refresh);
        if (window.List1->count() != count || !window.isEnabled()) {
            std::fprintf(stderr, "unexpected state: %d entries\n", window.List1->count());
            return 1;
        }
    }
    std::printf("images: %d\nstart-up to a filled window: %.1f ms\nrefresh: %.1f ms\n", count,
                startup, refresh);
    return 0;
}
