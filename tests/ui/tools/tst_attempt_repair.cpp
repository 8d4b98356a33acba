// The attempt repair of a file the list shows but does not recognise: both
// questions answered both ways, the logo's two places, the pad question,
// the checksum repair offered afterwards, and the failures.
#include <filesystem>
#include <functional>

#include <QtTest>

#include "Clicks.h"
#include "ToolBed.h"
#include "core/file_read.h"
#include "core/file_state.h"
#include "core/header.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/tools/CheckS.h"

using tarvik::test::Bytes;
using tarvik::test::TempDir;
using tarvik::ui::CheckS;
using tarvik::ui::MessageWindow;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::Spoil;
using tarvik::ui::testing::ToolBed;
namespace spoil = tarvik::ui::testing::spoil;
namespace fs = std::filesystem;
namespace seam = tarvik::core::test_seam;

namespace {

// The title and both questions are compared verbatim against the QMessageBox questions that the
// bed's boxes record.
const QString kTitle = QStringLiteral("Attempt a ROM Repair - Warning");
const QString kContinue = QStringLiteral(
    "This option will modifiy Bytes in this file that could\n"
    "damage a Non-Gameboy Rom, Continue with Repair?");
const QString kHeaderQuestion = QStringLiteral(
    "This option can't be detected, so please tell me...\n"
    "Does this file have a header?");

// An image whose logo was lost (its checksums were right before).
Bytes Damaged(std::size_t imageSize, bool copierHeader = false) {
    // The logo's 48 bytes are filled with 0xFF; with a copier header they start at 512 + 0x104,
    // which is 0x304.
    Bytes file = tarvik::test::BuildRom({.imageSize = imageSize, .copierHeader = copierHeader});
    const std::size_t at = (copierHeader ? 512 : 0) + 0x104;
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(at),
              file.begin() + static_cast<std::ptrdiff_t>(at + 48), 0xFF);
    return file;
}

// Writes the core's boot logo at `at` and returns the changed copy. Expected files are built from
// the damaged input this way.
Bytes WithLogoAt(Bytes file, std::size_t at) {
    std::copy(tarvik::core::kBootLogo.begin(), tarvik::core::kBootLogo.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

// The main window with the filter off over one file, selected, its attempt
// repair command offered.
struct Repairing {
    explicit Repairing(const Bytes& file) {
        tarvik::test::WriteFile(dir / "game.gb", file);
        t = std::make_unique<ToolBed>(dir.path());
        // The damaged file is no image, so the filter must be off and the list rebuilt for it to
        // appear and be selectable.
        t->session.CheckFixOn = true;
        t->main->refreshlist();
        t->select("game.gb");
    }
    // Answers are taken in the order the questions come: first the continue question, then the
    // header question. The command must be visible and enabled, which holds only while the list
    // does not recognise the file.
    void click(std::initializer_list<QMessageBox::StandardButton> answers) {
        for (auto a : answers) {
            t->boxes.answers.push_back(a);
        }
        QVERIFY(t->main->Command9->isVisible());
        QVERIFY(t->main->Command9->isEnabled());
        ClickAt(t->main->Command9);
    }
    Bytes file() const { return tarvik::test::ReadFile(dir / "game.gb"); }
    // existing returns null when CheckS was never created, so that case also counts as not shown.
    bool checkSShown() const {
        const CheckS* checks = t->commands.existing<CheckS>();
        return checks != nullptr && checks->isVisible();
    }

    // Declared before `t`, so the folder is created first and removed only after the ToolBed is
    // destroyed.
    TempDir dir;
    std::unique_ptr<ToolBed> t;
};

}  // namespace

class AttemptRepairTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { seam::Reset(); }

    void noToTheFirstQuestion() {
        Repairing r(Damaged(32768));
        // The file is aged so that WasWritten can show that answering No wrote nothing.
        tarvik::test::AgeFile(r.dir / "game.gb");
        r.click({QMessageBox::No});
        const auto& asked = r.t->boxes.questions;
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].title, kTitle);
        QCOMPARE(asked[0].text, kContinue);
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!tarvik::test::WasWritten(r.dir / "game.gb"));
        QVERIFY(r.t->main->List1->isEnabled());
        QVERIFY(r.t->main->Command9->isEnabled());
        QVERIFY(!r.checkSShown());
        QCOMPARE(r.t->messages.seen.size(), std::size_t{0});
    }

    // Yes, then the user's word on the header: the logo at 0x104 or 0x304,
    // the pad question where the image is no whole size, and CheckS open with
    // the main window's commands usable at the same time.
    void repairing_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("padAnswer");  // -1: not asked
        QTest::addColumn<Bytes>("expected");
        const Bytes bare = Damaged(32768);
        const Bytes headed = Damaged(32768, true);
        Bytes padded = WithLogoAt(bare, 0x104);
        padded.resize(65536, 0x20);
        Bytes headedPadded = WithLogoAt(headed, 0x304);
        headedPadded.resize(512 + 65536, 0x20);
        // Padding runs from 32768 to 65536 with 0x20. In the headed rows it runs from 512 + 32768
        // to 512 + 65536, and the logo sits 512 bytes further on.
        QTest::newRow("no header, pad declined") << bare << false << 1 << WithLogoAt(bare, 0x104);
        QTest::newRow("no header, padded") << bare << false << 0 << padded;
        QTest::newRow("header, pad declined") << headed << true << 1 << WithLogoAt(headed, 0x304);
        QTest::newRow("header, padded") << headed << true << 0 << headedPadded;
        QTest::newRow("a whole size: not asked")
            << Damaged(131072) << false << -1 << WithLogoAt(Damaged(131072), 0x104);
        // The tool trusts the answer: a bare file said to have a header gets its logo at 0x304,
        // and the damage at 0x104 stays.
        QTest::newRow("the wrong answer: the logo 512 bytes off")
            << bare << true << 1 << WithLogoAt(bare, 0x304);
    }
    void repairing() {
        QFETCH(Bytes, file);
        QFETCH(bool, header);
        QFETCH(int, padAnswer);
        QFETCH(Bytes, expected);
        Repairing r(file);
        if (padAnswer >= 0) {
            r.t->messages.queue(MessageWindow::Kind::Warning, padAnswer);
        }
        // The first Yes goes on with the repair, and the second answer gives the user's word on
        // the header.
        r.click({QMessageBox::Yes, header ? QMessageBox::Yes : QMessageBox::No});
        const auto& asked = r.t->boxes.questions;
        QCOMPARE(asked.size(), std::size_t{2});
        QCOMPARE(asked[1].title, kTitle);
        QCOMPARE(asked[1].text, kHeaderQuestion);
        QCOMPARE(asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(r.file(), expected);
        QCOMPARE(r.t->messages.unexpected, 0);
        QCOMPARE(r.t->messages.seen.size(), std::size_t(padAnswer >= 0 ? 1 : 0));
        if (padAnswer >= 0) {
            QCOMPARE(r.t->messages.seen[0].lines,
                     QStringList({"Copier Image incorrect, Pad image?"}));
            QCOMPARE(r.t->messages.seen[0].command1Face, QStringLiteral("Yes"));
            QCOMPARE(r.t->messages.seen[0].command2Face, QStringLiteral("No"));
        }
        QVERIFY(r.checkSShown());
        QVERIFY(r.t->main->List1->isEnabled());
        // Unlike an add, the repair leaves the panel alone until CheckS acts.
        QCOMPARE(r.t->panelRefreshes, 0);
    }

    // CheckS after the repair: Yes makes the file a valid image with right
    // sums, and the panel shows it.
    void checksumsAfterwards() {
        const Bytes original = tarvik::test::BuildRom({.imageSize = 65536});
        Bytes damaged = original;
        // Zeroes 0x104 up to 0x134, the 48 logo bytes. The 65536-byte image is a whole size, so no
        // pad question is queued.
        std::fill(damaged.begin() + 0x104, damaged.begin() + 0x134, 0);
        Repairing r(damaged);
        r.click({QMessageBox::Yes, QMessageBox::No});
        QVERIFY(r.checkSShown());
        // CheckS's Yes corrects the sums. The file must then match the original exactly, and the
        // list must recognise it, which swaps Command9 for Command1.
        ClickAt(r.t->commands.window<CheckS>().Command1);
        QCOMPARE(r.file(), original);
        QCOMPARE(r.t->line(14), QStringLiteral("No SmartCart Header Detected"));
        QCOMPARE(r.t->line(15), QStringLiteral("TESTGAME        "));
        QVERIFY(r.t->main->Command1->isVisible());
        QVERIFY(r.t->main->Command9->isHidden());
    }

    // The logo cannot be written: the Error window says so, nothing is
    // written, the commands come back, and nothing more is asked.
    void logoFailures_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QStringList>("lines");
        const QStringList unable = {"Unable to Repair ROM",
                                    "      1. Make sure ROM isn't Read Only",
                                    "      2. Make sure ROM isn't open in another program"};
        QTest::newRow("the write fails") << spoil::FailWrites() << unable;
        QTest::newRow("the file vanished") << spoil::Vanish() << unable;
        QTest::newRow("the file became a directory") << spoil::BecomeDirectory() << unable;
        // A file cut to 20479 bytes is refused with its own second line instead of the read-only
        // advice.
        QTest::newRow("now too short for a repair")
            << spoil::Resize(20479)
            << QStringList(
                   {"Unable to Repair ROM", "      The file is too short to be a Gameboy ROM"});
    }
    void logoFailures() {
        QFETCH(Spoil, spoil);
        QFETCH(QStringList, lines);
        Repairing r(Damaged(32768));
        spoil(r.dir / "game.gb");
        const bool regular = fs::is_regular_file(r.dir / "game.gb");
        const Bytes before = regular ? r.file() : Bytes();
        r.t->messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        // Both answers are queued, but only one Error window may appear: the pad question is never
        // reached after a failed logo write.
        r.click({QMessageBox::Yes, QMessageBox::No});
        seam::Reset();
        QCOMPARE(r.t->messages.seen.size(), std::size_t{1});
        QCOMPARE(r.t->messages.seen[0].kind, MessageWindow::Kind::Error);
        QCOMPARE(r.t->messages.seen[0].lines, lines);
        QCOMPARE(r.t->messages.unexpected, 0);
        if (regular) {
            QCOMPARE(r.file(), before);
        }
        QVERIFY(r.t->main->List1->isEnabled());
        QVERIFY(r.t->main->Command9->isEnabled());
        QVERIFY(!r.checkSShown());
    }

    // The pad fails: the logo stays written, the file keeps its length, and
    // the checksum repair is still offered.
    void paddingFails() {
        const Bytes file = Damaged(32768);
        Repairing r(file);
        // Answering Yes fills the disk, so the pad write fails after the logo was written. The
        // Error window is then answered with OK.
        r.t->messages.queue(MessageWindow::Kind::Warning, MessageWindow::kRetry,
                            [] { seam::FillDisk(true); });
        r.t->messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        r.click({QMessageBox::Yes, QMessageBox::No});
        seam::Reset();
        QCOMPARE(r.t->messages.seen.size(), std::size_t{2});
        // Only the first line is compared here. The advice lines are checked in the add/remove pad
        // test.
        QCOMPARE(r.t->messages.seen[1].lines.value(0), QStringLiteral("Unable to Pad Rom"));
        QCOMPARE(r.file(), WithLogoAt(file, 0x104));
        QVERIFY(r.checkSShown());
    }

    // A real image whose logo was lost comes back byte for byte.
    void realImage() {
        const fs::path roots = tarvik::test::SharedRomsRoot();
        if (roots.empty()) {
            QSKIP("the shared images are not beside the project");
        }
        // Uses the first .gb file that reads as a valid image with no copier offset. Flipping one
        // logo byte should make the repair restore it exactly.
        for (const auto& entry : fs::recursive_directory_iterator(roots)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".gb") {
                continue;
            }
            const Bytes original = tarvik::test::ReadFile(entry.path());
            const auto info = tarvik::core::ReadCartridgeInfo(entry.path());
            if (!info || !info->valid || info->copierOffset != 0u) {
                continue;
            }
            Bytes damaged = original;
            damaged[0x104] ^= 0xFF;
            Repairing r(damaged);
            r.click({QMessageBox::Yes, QMessageBox::No});
            QCOMPARE(r.file(), original);
            return;
        }
        QSKIP("no bare real image found");
    }
};

QTEST_MAIN(AttemptRepairTest)
#include "tst_attempt_repair.moc"
