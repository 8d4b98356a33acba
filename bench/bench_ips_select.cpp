// The IPS selector on the offscreen platform: listing a directory of 10,000
// files of which 100 are patches (the listing alone, the window's listing,
// and choosing the directory in the directory list), and applying a 10,000-record patch to a 4 MiB
// image from the window with its bar drawn (bar_draws: how often the bar was painted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QListWidget>

#include <unistd.h>

#include "catalogue/patch_scan.h"
#include "patch_fixture.h"
#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/tools/IPSSelect.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/FileList.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

constexpr int kFiles = 10000;
constexpr int kPatches = 100;

void Write(const fs::path& path, const core::Bytes& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// 9,900 small files that are not patches and 100 patches, in one directory.
class PatchDirectory {
  public:
    PatchDirectory()
        : path_(fs::temp_directory_path() / ("tarvik-bench-ips-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
        const core::Bytes patch = bench::MakePatch(10, 1u << 20);
        const core::Bytes other(64, 0x41);
        for (int i = 0; i < kFiles; ++i) {
            const bool isPatch = i % (kFiles / kPatches) == 0;
            Write(path_ / ("file " + std::to_string(i) + (isPatch ? ".ips" : ".gb")),
                  isPatch ? patch : other);
        }
    }
    ~PatchDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PatchDirectory(const PatchDirectory&) = delete;
    PatchDirectory& operator=(const PatchDirectory&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const PatchDirectory& Directory() {
    static const PatchDirectory directory;
    return directory;
}

// The boxes answer at once: the completion box is part of the work, not a wait.
class AnsweringBoxes : public ui::MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget*, const QString&, const QString&, QMessageBox::Icon,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton defaultButton) override {
        return defaultButton;
    }
    std::optional<QString> input(QWidget*, const QString&, const QString&,
                                 const QString&) override {
        return std::nullopt;
    }
};

class NoDesktop : public ui::DesktopServices {
  public:
    bool openUrl(const QUrl&) override { return false; }
};

// The windows' shared state over `folder`, and the selector opened there.
struct Selector {
    explicit Selector(const fs::path& folder) {
        session.setRomDir(folder);
        window = &commands.window<ui::IPSSelect>();
    }
    AnsweringBoxes boxes;
    NoDesktop desktop;
    ui::Session session;
    ui::Commands commands{session, boxes, desktop};
    ui::IPSSelect* window = nullptr;
};

// Counts the paints of the progress box.
class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void BM_ScanPatches10kFiles(benchmark::State& state) {
    const fs::path& dir = Directory().path();
    std::size_t listed = 0;
    for (auto _ : state) {
        listed = catalogue::ScanPatches(dir).names.size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ScanPatches10kFiles)->Unit(benchmark::kMillisecond);

// The window's whole listing: List2 over the directory list, the patches
// tested, List1 filled, the directory list shown again.
void BM_SelectorListing10kFiles(benchmark::State& state) {
    Selector s(Directory().path());
    s.window->start();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        s.window->Get_IPS_Files();
    }
    state.counters["listed"] = s.window->List1->count();
}
BENCHMARK(BM_SelectorListing10kFiles)->Unit(benchmark::kMillisecond);

// Choosing the directory in Dir1, as the user does: the directory list built
// for it, the patches listed and the first one chosen.
void BM_SelectorDirectoryChange10kFiles(benchmark::State& state) {
    const fs::path elsewhere = Directory().path().parent_path();
    Selector s(Directory().path());
    s.window->start();
    QCoreApplication::processEvents();
    const QString big = QString::fromStdString(Directory().path().string());
    const QString small = QString::fromStdString(elsewhere.string());
    for (auto _ : state) {
        state.PauseTiming();
        s.window->Dir1->setPath(small);
        state.ResumeTiming();
        s.window->Dir1->setPath(big);
    }
    state.counters["listed"] = s.window->List1->count();
}
BENCHMARK(BM_SelectorDirectoryChange10kFiles)->Unit(benchmark::kMillisecond);

// A 10,000-record patch applied to a 4 MiB image from the open selector: the
// patch read and checked, the image read, patched and replaced, the bar drawn,
// the selector closed and the completion box answered.
void BM_SelectorPatch10kRecords4MiB(benchmark::State& state) {
    const fs::path dir = Directory().path() / "patching";
    fs::create_directories(dir);
    const core::Bytes image = bench::Noise(4u << 20, 2);
    Write(dir / "game.gb", image);
    Write(dir / "big.ips", bench::MakePatch(10000, 4u << 20));
    Selector s(dir);
    s.session.select("game.gb");
    PaintCount box(s.window->Picture1);
    int draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Write(dir / "game.gb", image);
        s.window->start();
        QCoreApplication::processEvents();
        box.paints = 0;
        state.ResumeTiming();
        s.window->IPS_Patch(dir / "game.gb", dir / "big.ips");
        draws = box.paints;
    }
    state.counters["bar_draws"] = draws;
}
BENCHMARK(BM_SelectorPatch10kRecords4MiB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
