// The tool windows as the user meets them, on the offscreen platform: the
// checksum repair of an 8 MiB image under the status window, and opening each
// tool from the main window's buttons once it has been opened before.
//
// ChecksumRepair8MiB times the work: from Yes until the status window has
// drawn its full bar (the sum, the write, every bar update). The status
// window then stays up for LogDir::kLastStateMs so that the full bar is seen;
// ChecksumRepair8MiBWithHold times that too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include "core/checksum.h"
#include "core/file_read.h"
#include "core/file_write.h"
#include "core/header.h"
#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/Tarvik.h"
#include "ui/tools/AddRemove.h"
#include "ui/tools/CheckS.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tarvik::core::Bytes;

// A valid image of `size` bytes with noise for content and right checksums.
Bytes Image(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t seed = 7;
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    std::copy(tarvik::core::kBootLogo.begin(), tarvik::core::kBootLogo.end(),
              bytes.begin() + tarvik::core::offsets::kLogo);
    tarvik::core::RepairChecksumsInMemory(bytes);
    return bytes;
}

// The program's main window over a folder with an 8 MiB image, selected.
struct Program {
    Program() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        path = fs::path(folder.path().toStdString()) / "big.gb";
        const Bytes image = Image(8u << 20);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        QDir::setCurrent(folder.path());
        main = std::make_unique<tarvik::ui::Tarvik>(session, commands, QStringList());
        main->StartUp();
        main->List1->setCurrentRow(0);
        QCoreApplication::processEvents();
        if (!session.selected() || !session.selected()->info.valid) {
            qFatal("the benchmark's image is not selected");
        }
    }
    ~Program() { main.reset(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QTemporaryDir settings;
    QTemporaryDir folder;
    fs::path path;
    tarvik::ui::QtMessageBoxes boxes;
    tarvik::ui::QtDesktopServices desktop;
    tarvik::ui::Session session;
    tarvik::ui::Commands commands{session, boxes, desktop};
    std::unique_ptr<tarvik::ui::Tarvik> main;
};

// Made on first use, taken down before the application object.
std::unique_ptr<Program>& ProgramSlot() {
    static std::unique_ptr<Program> program;
    return program;
}

Program& TheProgram() {
    if (!ProgramSlot()) {
        ProgramSlot() = std::make_unique<Program>();
    }
    return *ProgramSlot();
}

// Notes when the status window's percentage is first drawn as 100 %.
class FullBarWatch : public QObject {
  public:
    explicit FullBarWatch(QLabel* percent) : percent_(percent) {
        percent->installEventFilter(this);
    }
    ~FullBarWatch() override { percent_->removeEventFilter(this); }
    FullBarWatch(const FullBarWatch&) = delete;
    FullBarWatch& operator=(const FullBarWatch&) = delete;
    std::optional<Clock::time_point> at;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && !at &&
            percent_->text().trimmed() == QLatin1String("100%")) {
            at = Clock::now();
        }
        return false;
    }

  private:
    QLabel* percent_;
};

// Spoils the stored global checksum, so that every run writes it back.
void Spoil(const fs::path& path) {
    auto stored = tarvik::core::ReadAt(path, tarvik::core::offsets::kGlobalChecksum, 2);
    Bytes flipped = *stored;
    flipped[0] ^= 0xFF;
    (void)tarvik::core::WriteAt(path, tarvik::core::offsets::kGlobalChecksum, flipped);
}

void BM_ChecksumRepair8MiB(benchmark::State& state) {
    Program& p = TheProgram();
    auto& checks = p.commands.window<tarvik::ui::CheckS>();
    checks.Do_CkSum();  // the first run creates the status window
    for (auto _ : state) {
        Spoil(p.path);
        FullBarWatch watch(p.commands.logDir().PCent);
        const auto start = Clock::now();
        checks.Do_CkSum();
        if (!watch.at) {
            state.SkipWithError("the status window never showed the full bar");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*watch.at - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (8 << 20));
}
BENCHMARK(BM_ChecksumRepair8MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ChecksumRepair8MiBWithHold(benchmark::State& state) {
    Program& p = TheProgram();
    auto& checks = p.commands.window<tarvik::ui::CheckS>();
    for (auto _ : state) {
        state.PauseTiming();
        Spoil(p.path);
        state.ResumeTiming();
        checks.Do_CkSum();
    }
}
BENCHMARK(BM_ChecksumRepair8MiBWithHold)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the click on the main window's button until the window has shown and
// painted; closed again outside the timing. The first opening (which
// creates the window) happens before.
template <typename Open, typename Close>
void OpenTool(benchmark::State& state, Open open, Close close) {
    open();
    QCoreApplication::processEvents();
    close();
    for (auto _ : state) {
        open();
        QCoreApplication::processEvents();
        state.PauseTiming();
        close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenCheckS(benchmark::State& state) {
    Program& p = TheProgram();
    OpenTool(
        state, [&] { p.main->Command4->click(); },
        [&] { p.commands.window<tarvik::ui::CheckS>().Command2->click(); });
}
BENCHMARK(BM_OpenCheckS)->Unit(benchmark::kMillisecond);

void BM_OpenAddRemove(benchmark::State& state) {
    Program& p = TheProgram();
    OpenTool(
        state, [&] { p.main->Command2->click(); },
        [&] { p.commands.window<tarvik::ui::AddRemove>().Command3->click(); });
}
BENCHMARK(BM_OpenAddRemove)->Unit(benchmark::kMillisecond);

void BM_OpenNameEditor(benchmark::State& state) {
    Program& p = TheProgram();
    OpenTool(
        state, [&] { p.main->Command1->click(); },
        [&] { p.main->List1->setFocus(Qt::OtherFocusReason); });
}
BENCHMARK(BM_OpenNameEditor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ProgramSlot().reset();
    return 0;
}
