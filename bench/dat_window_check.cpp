// The DAT check window checking a folder as a person does it: the program's
// main window started in FOLDER, the DAT check window opened from it and
// checking FOLDER against DAT, then the same check asked for again with the
// window open (as "Choose DAT..." or a dropped DAT asks), RUNS times. For
// each it prints the time from the request until the rows are painted, and
// until the window takes input again (after the status window's hold of the
// full bar); and the program's start. bench/dat_check.sh sets the figures
// beside `tarvik-cli dat check` on the same folder.
// Runs on the offscreen platform unless another is asked for; the settings
// live in a temporary folder, never the user's.
// Usage: dat_window_check DAT FOLDER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dat/DatCheck.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/MenuList.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes when the rows list is first painted holding rows.
class RowsPainted : public QObject {
  public:
    explicit RowsPainted(tarvik::ui::MenuList* list) : list_(list) {
        list_->viewport()->installEventFilter(this);
    }
    ~RowsPainted() override { list_->viewport()->removeEventFilter(this); }
    RowsPainted(const RowsPainted&) = delete;
    RowsPainted& operator=(const RowsPainted&) = delete;
    std::optional<Clock::time_point> at;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && !at && list_->count() > 0) {
            at = Clock::now();
        }
        return false;
    }

  private:
    tarvik::ui::MenuList* list_;
};

struct Run {
    double painted = 0;
    double usable = 0;
};

// One check from the request on; nothing when no rows were painted.
std::optional<Run> Check(tarvik::ui::DatCheck& window, const std::filesystem::path& dat) {
    window.List1->clear();
    RowsPainted watch(window.List1);
    const auto start = Clock::now();
    window.checkAgainst({dat});
    const auto end = Clock::now();
    if (!watch.at || window.List1->count() == 0) {
        return std::nullopt;
    }
    return Run{Ms(*watch.at - start), Ms(end - start)};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: dat_window_check DAT FOLDER [RUNS]\n");
        return 2;
    }
    const auto launched = Clock::now();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::filesystem::path dat = std::filesystem::absolute(argv[1]);
    const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
    std::error_code error;
    std::filesystem::current_path(argv[2], error);  // the program opens where it starts
    if (error) {
        std::fprintf(stderr, "dat_window_check: %s: %s\n", argv[2], error.message().c_str());
        return 2;
    }

    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    tarvik::ui::QtMessageBoxes boxes;
    tarvik::ui::QtDesktopServices desktop;
    tarvik::ui::Session session;
    tarvik::ui::Commands commands(session, boxes, desktop);
    tarvik::ui::Tarvik window(session, commands, QStringList());
    window.StartUp();
    QCoreApplication::processEvents();
    const double started = Ms(Clock::now() - launched);

    auto& check = commands.window<tarvik::ui::DatCheck>();
    const std::optional<Run> first = Check(check, dat);
    std::vector<Run> again;
    for (int i = 0; first && i < runs; ++i) {
        if (const auto run = Check(check, dat)) {
            again.push_back(*run);
        }
    }
    if (!first || static_cast<int>(again.size()) != runs ||
        !std::filesystem::equivalent(check.checkedFolder(), ".", error)) {
        std::fprintf(stderr, "dat_window_check: the folder was not checked\n");
        return 1;
    }
    auto median = [&again](double Run::*field) {
        std::vector<double> values;
        for (const Run& run : again) {
            values.push_back(run.*field);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("%d rows; %s\n", check.List1->count(), check.Label3->text().toUtf8().constData());
    std::printf("program started in %.1f ms\n", started);
    std::printf(
        "first check, the windows drawn for the first time: rows painted %.1f ms, "
        "window usable %.1f ms\n",
        first->painted, first->usable);
    std::printf(
        "check again with the window open (median of %d): rows painted %.1f ms, "
        "window usable %.1f ms\n",
        runs, median(&Run::painted), median(&Run::usable));
    return 0;
}
