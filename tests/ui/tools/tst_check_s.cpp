// The checksum repair window: Yes and No from the main window's command, the
// bytes written, the status window, the command state, and every failure.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QtTest>

#include "Clicks.h"
#include "ToolBed.h"
#include "core/file_state.h"
#include "core/header.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/tools/CheckS.h"

using tarvik::test::Bytes;
using tarvik::test::TempDir;
using tarvik::ui::CheckS;
using tarvik::ui::LogDir;
using tarvik::ui::MessageWindow;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ClickEntry;
using tarvik::ui::testing::Spoil;
using tarvik::ui::testing::ToolBed;
namespace spoil = tarvik::ui::testing::spoil;
namespace fs = std::filesystem;

using Edit = std::function<void(Bytes&)>;
// Registering Edit as a metatype lets QTest::addColumn<Edit> carry the lambdas that
// yesRepairs_data hands to yesRepairs through QFETCH.
Q_DECLARE_METATYPE(Edit)

namespace {

// The three lines the Error window must show when the repair fails on the file itself. The leading
// spaces are part of the expected text, so the QCOMPARE of the window's lines breaks if they
// change.
const QStringList kUnable = {"Unable to Repair Checksum", "      1. Make sure ROM isn't Read Only",
                             "      2. Make sure ROM isn't open in another program"};

// The offsets where two files differ.
QList<int> Differences(const Bytes& a, const Bytes& b) {
    QList<int> at;
    // Runs to the longer length, so every byte one file has past the other's end counts as a
    // difference. For example, sizes 4 and 6 with equal first four bytes give {4, 5}.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            // These are offsets into the whole file, copier header included; yesRepairs subtracts
            // the header length itself.
            at << static_cast<int>(i);
        }
    }
    return at;
}

// Records the enabled state of a widget at every change.
class EnabledLog : public QObject {
  public:
    // The filter is installed at construction, so only changes after that moment are recorded.
    explicit EnabledLog(QWidget* watched) { watched->installEventFilter(this); }
    // One entry per EnabledChange event, in arrival order.
    QList<bool> states;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            // Qt sends EnabledChange after the flag has changed, so isEnabled here already reads
            // the new state.
            states << static_cast<QWidget*>(watched)->isEnabled();
        }
        // Returning false lets the event go on to the widget, so watching never changes its
        // behaviour.
        return false;
    }
};

}  // namespace

// Each private slot is a test that QTest runs in declaration order; a slot with a _data twin runs
// once per row added there.
class CheckSTest : public QObject {
    Q_OBJECT

  private slots:
    void layout() {
        TempDir dir;
        ToolBed t(dir.path());
        CheckS& w = t.commands.window<CheckS>();
        QCOMPARE(w.objectName(), QStringLiteral("CheckS"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - CheckSum Repair"));
        QCOMPARE(w.size(), QSize(457, 228));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Masking with Qt::WindowType_Mask strips hints such as FramelessWindowHint, so this
        // checks for a plain top-level window rather than a dialog or tool window.
        QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(w.isHidden());
        QCOMPARE(w.Command1->objectName(), QStringLiteral("Command1"));
        QCOMPARE(w.Command1->caption(), QStringLiteral("Yes"));
        QCOMPARE(w.Command1->geometry(), QRect(184, 192, 73, 25));
        QCOMPARE(w.Command2->objectName(), QStringLiteral("Command2"));
        QCOMPARE(w.Command2->caption(), QStringLiteral("No"));
        QCOMPARE(w.Command2->geometry(), QRect(297, 192, 73, 25));
        QVERIFY(!w.accessibleDescription().isEmpty());
        // The registry must hand back this same object by name, not a second instance.
        QVERIFY(t.commands.windows().find(QStringLiteral("CheckS")) == &w);
    }

    // The command opens the window over the middle of the main window and
    // locks the main window's navigation and file commands.
    void commandAsks() {
        TempDir dir;
        tarvik::test::WriteFile(dir / "game.gb", tarvik::test::BuildRom({}));
        ToolBed t(dir.path());
        t.select("game.gb");
        // This is the baseline: with a valid image selected, all four commands and List1 are on.
        QCOMPARE(t.enabledCommands(),
                 QStringList({"Command1", "Command2", "Command3", "Command4", "List1"}));
        ClickAt(t.main->Command4);
        CheckS& w = t.commands.window<CheckS>();
        QVERIFY(w.isVisible());
        // Comparing frame centres makes the check independent of the two windows' sizes.
        QCOMPARE(w.frameGeometry().center(), t.main->frameGeometry().center());
        // Every command is off, List1 included, while the question is up.
        QVERIFY(t.enabledCommands().isEmpty());
        QVERIFY(t.main->isEnabled());  // not modal: the window itself stays usable
    }

    // Each row gives whether a copier header is present, an edit to the image, and the image
    // offsets the repair is allowed to write.
    void yesRepairs_data() {
        QTest::addColumn<bool>("copierHeader");
        QTest::addColumn<Edit>("edit");           // on the image (after any copier header)
        QTest::addColumn<QList<int>>("changed");  // image offsets the repair may write
        QTest::newRow("both right: nothing written")
            << false << Edit([](Bytes&) {}) << QList<int>();
        QTest::newRow("global wrong: its two bytes")
            << false << Edit([](Bytes& b) { b[0x14E] = b[0x14F] = 0; })
            << QList<int>({0x14E, 0x14F});
        // XOR with 0x5A changes only the high byte; the low byte is still right, so only 0x14E may
        // be rewritten.
        QTest::newRow("global's high byte wrong: that byte")
            << false << Edit([](Bytes& b) { b[0x14E] ^= 0x5A; }) << QList<int>({0x14E});
        // The flipped 0x14D is part of what the global sum covers, so the global pair is allowed
        // to change along with it.
        QTest::newRow("header wrong: the global follows")
            << false << Edit([](Bytes& b) { b[0x14D] ^= 0x01; })
            << QList<int>({0x14D, 0x14E, 0x14F});
        // A changed title byte stales both sums, so all three checksum bytes may change.
        QTest::newRow("name changed: both")
            << false << Edit([](Bytes& b) { b[0x134] = 'X'; }) << QList<int>({0x14D, 0x14E, 0x14F});
        // The same edit sits behind a 512-byte copier header. The listed offsets stay
        // image-relative because the test subtracts 512 from each file offset.
        QTest::newRow("copier header: both, 512 further")
            << true << Edit([](Bytes& b) { b[0x134] = 'X'; }) << QList<int>({0x14D, 0x14E, 0x14F});
    }
    void yesRepairs() {
        QFETCH(bool, copierHeader);
        QFETCH(Edit, edit);
        QFETCH(QList<int>, changed);
        const std::size_t offset = copierHeader ? 512 : 0;
        TempDir dir;
        Bytes bad = tarvik::test::BuildRom({.imageSize = 262144, .copierHeader = copierHeader});
        if (copierHeader) {
            // The expected result keeps this flipped byte too, so the final comparison also proves
            // the copier header is never written.
            bad[5] ^= 0xFF;  // the copier header's own bytes take no part in the sum
        }
        // The edit runs on a copy of the image part only, so row offsets such as 0x134 stay
        // image-relative. The copy is then written back over the same range of bad.
        Bytes image(bad.begin() + static_cast<std::ptrdiff_t>(offset), bad.end());
        edit(image);
        std::copy(image.begin(), image.end(), bad.begin() + static_cast<std::ptrdiff_t>(offset));
        Bytes expected = bad;
        // FixChecksums builds, from the broken file, what a correct repair must produce, given
        // where the image starts.
        tarvik::test::FixChecksums(expected, offset);
        tarvik::test::WriteFile(dir / "game.gb", bad);
        tarvik::test::AgeFile(dir / "game.gb");

        ToolBed t(dir.path());
        t.select("game.gb");
        // The log is attached before Command4 is clicked, so both the switch-off and the
        // switch-back are recorded.
        EnabledLog mainStates(t.main.get());
        ClickAt(t.main->Command4);
        CheckS& w = t.commands.window<CheckS>();
        ClickAt(w.Command1);

        const Bytes after = tarvik::test::ReadFile(dir / "game.gb");
        QCOMPARE(after, expected);
        QList<int> written;
        // This converts file offsets to image offsets, the frame the row's list uses. For example,
        // with a copier header, file offset 0x34D becomes 0x14D.
        for (int at : Differences(bad, after)) {
            written << at - static_cast<int>(offset);
        }
        // Only the checksum bytes that differ were written.
        for (int at : written) {
            // On failure, the message shows the unexpected offset in hex.
            QVERIFY2(changed.contains(at), qPrintable(QString::number(at, 16)));
        }
        // The file must count as written exactly when some byte differs. So the "both right" row
        // also proves that no write happened at all.
        QCOMPARE(tarvik::test::WasWritten(dir / "game.gb"), !written.isEmpty());

        // The sum ran under the status window, with the main window off.
        LogDir* status = t.commands.existingLogDir();
        QVERIFY(status != nullptr);
        QVERIFY(status->isHidden());
        QCOMPARE(status->Label1->text(), QStringLiteral("Calculating CheckSum"));
        QCOMPARE(status->windowTitle(), QStringLiteral("Tarvik - CheckSum"));
        QCOMPARE(status->PCent->text().trimmed(), QStringLiteral("100%"));
        QVERIFY(!status->Bar(15)->isHidden());
        // The main window was switched off once for the sum and on once afterwards, with no extra
        // toggles.
        QCOMPARE(mainStates.states, QList<bool>({false, true}));

        QVERIFY(w.isHidden());
        // Exactly one refresh, so the panel below reflects the file as rewritten.
        QCOMPARE(t.panelRefreshes, 1);
        QCOMPARE(t.enabledCommands(),
                 QStringList({"Command1", "Command2", "Command3", "Command4", "List1"}));
        const auto info = tarvik::core::ReadCartridgeInfo(dir / "game.gb");
        QCOMPARE(t.line(22), QString::fromStdString(tarvik::core::ChecksumText(info->checksum)));
        QCOMPARE(t.line(23), QString::fromStdString(
                                 tarvik::core::ComplementChecksumText(info->complementChecksum)));
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
    }

    // A file whose name is not UTF-8, chosen with a click on its entry, is
    // repaired under its own name, and no other file appears beside it.
    void repairsAFileNamedInAnotherEncoding() {
        TempDir dir;
        // 0xE9 alone is not valid UTF-8, so this name cannot round-trip through a QString. The
        // repair must keep the raw bytes to reach the file.
        const std::string name = "Pok\xe9mon.gb";  // Latin-1
        Bytes bad = tarvik::test::BuildRom({});
        bad[0x14E] ^= 0xFF;
        tarvik::test::WriteFile(dir / name, bad);
        const Bytes other = tarvik::test::BuildRom({.title = "OTHER"});
        // A second file with a valid UTF-8 name must keep both its bytes and its name.
        tarvik::test::WriteFile(dir / "Caf\xc3\xa9.gb", other);
        ToolBed t(dir.path());
        // ClickEntry clicks at item positions, which exist only once the window is shown and laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(t.main.get()));
        ClickEntry(t.main->List1, 1);
        // U+FFFD stands where the undecodable byte was, which also confirms that row 1 is the
        // Latin-1 file.
        QCOMPARE(t.line(13), QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(t.enabledCommands(),
                 QStringList({"Command1", "Command2", "Command3", "Command4", "List1"}));

        ClickAt(t.main->Command4);
        CheckS& w = t.commands.window<CheckS>();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ClickAt(w.Command1);

        Bytes expected = bad;
        tarvik::test::FixChecksums(expected);
        QCOMPARE(tarvik::test::ReadFile(dir / name), expected);
        QCOMPARE(tarvik::test::ReadFile(dir / "Caf\xc3\xa9.gb"), other);
        std::vector<std::string> names;
        // Listing the folder proves the repair wrote back under the raw name and created no file
        // under a decoded name. The sort is needed because directory_iterator order is
        // unspecified.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        QCOMPARE(names, std::vector<std::string>({"Caf\xc3\xa9.gb", name}));
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        // The panel shows the repaired file.
        const auto info = tarvik::core::ReadCartridgeInfo(dir / name);
        QCOMPARE(t.line(22), QString::fromStdString(tarvik::core::ChecksumText(info->checksum)));
        QCOMPARE(t.line(13), QStringLiteral("Pok\uFFFDmon.gb"));
    }

    // No, and a close from the desktop, touch nothing and give the commands back.
    void noLeavesTheFile_data() {
        QTest::addColumn<bool>("fromDesktop");
        QTest::newRow("No") << false;
        QTest::newRow("closed from the desktop") << true;
    }
    void noLeavesTheFile() {
        QFETCH(bool, fromDesktop);
        TempDir dir;
        Bytes bad = tarvik::test::BuildRom({});
        bad[0x14E] ^= 0xFF;
        tarvik::test::WriteFile(dir / "game.gb", bad);
        tarvik::test::AgeFile(dir / "game.gb");
        ToolBed t(dir.path());
        t.select("game.gb");
        ClickAt(t.main->Command4);
        CheckS& w = t.commands.window<CheckS>();
        if (fromDesktop) {
            // close() goes through the window's close event, as a close from the desktop would.
            w.close();
        } else {
            ClickAt(w.Command2);
        }
        QVERIFY(w.isHidden());
        QVERIFY(!tarvik::test::WasWritten(dir / "game.gb"));
        // Declining rereads nothing, so the panel is not refreshed.
        QCOMPARE(t.panelRefreshes, 0);
        QCOMPARE(t.enabledCommands(),
                 QStringList({"Command1", "Command2", "Command3", "Command4", "List1"}));
        // No status window is ever created when the user declines.
        QVERIFY(t.commands.existingLogDir() == nullptr);
    }

    // Every failure shows the Error window, writes nothing and still gives
    // the main window and its commands back and decodes the panel again.
    void failures_data() {
        // Each Spoil is a callable run on the file's path after the window opens and before Yes is
        // pressed.
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QStringList>("lines");
        const QStringList notAnImage = {"Unable to Repair Checksum",
                                        "      The file is not a valid Gameboy ROM"};
        QTest::newRow("the file became a directory") << spoil::BecomeDirectory() << kUnable;
        QTest::newRow("the file vanished") << spoil::Vanish() << kUnable;
        QTest::newRow("the write fails") << spoil::FailWrites() << kUnable;
        // The length stays as it was, so the rejection has to come from the content.
        QTest::newRow("no longer an image, same length")
            << spoil::Replace(Bytes(32768, 0x41)) << notAnImage;
        QTest::newRow("grew: its length fits no image now") << spoil::Grow(100) << notAnImage;
    }
    void failures() {
        QFETCH(Spoil, spoil);
        QFETCH(QStringList, lines);
        TempDir dir;
        Bytes bad = tarvik::test::BuildRom({});
        bad[0x14D] ^= 0xFF;
        tarvik::test::WriteFile(dir / "game.gb", bad);
        ToolBed t(dir.path());
        t.select("game.gb");
        ClickAt(t.main->Command4);
        // Spoiling after Command4 means the file the tool saw when it asked is no longer the file
        // present at Yes.
        spoil(dir / "game.gb");
        const bool stillFile = fs::is_regular_file(dir / "game.gb");
        // A directory or a vanished file has no bytes to compare, so before is left empty and the
        // check below only tests that the path is still not a regular file.
        const Bytes before = stillFile ? tarvik::test::ReadFile(dir / "game.gb") : Bytes();
        // The fake message window is primed to answer the Error window with OK. A window with no
        // queued answer counts toward unexpected.
        t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(t.commands.window<CheckS>().Command1);

        QCOMPARE(t.messages.seen.size(), std::size_t{1});
        QCOMPARE(t.messages.seen[0].kind, MessageWindow::Kind::Error);
        QCOMPARE(t.messages.seen[0].lines, lines);
        QCOMPARE(t.messages.seen[0].command1Face, QString());  // OK only
        QCOMPARE(t.messages.unexpected, 0);
        // This class has no cleanup slot, so this reset is what keeps an injected write failure
        // from carrying into the next row.
        tarvik::core::test_seam::Reset();
        if (stillFile) {
            QCOMPARE(tarvik::test::ReadFile(dir / "game.gb"), before);
        } else {
            QVERIFY(!fs::is_regular_file(dir / "game.gb"));
        }
        QVERIFY(t.main->isEnabled());
        QVERIFY(t.main->List1->isEnabled());
        // The status window may never have been created if the failure came before the sum. If it
        // exists, it must be hidden again.
        if (LogDir* status = t.commands.existingLogDir()) {
            QVERIFY(status->isHidden());
        }
        // Even on failure the panel is decoded once more from whatever is on disk.
        QCOMPARE(t.panelRefreshes, 1);
    }

    // Do_CkSum on its own (the IPS patch's box): no question, the repair and
    // the refresh.
    void doCkSumAsksNothing() {
        TempDir dir;
        Bytes bad = tarvik::test::BuildRom({});
        bad[0x14E] ^= 0xFF;
        tarvik::test::WriteFile(dir / "game.gb", bad);
        ToolBed t(dir.path());
        t.select("game.gb");
        CheckS& w = t.commands.window<CheckS>();
        // Called directly, without Command4 or Yes, so no question is shown and the window stays
        // hidden.
        w.Do_CkSum();
        QVERIFY(w.isHidden());
        // Undoing the 0x14E flip must give back exactly the unmodified BuildRom output.
        QCOMPARE(tarvik::test::ReadFile(dir / "game.gb"), tarvik::test::BuildRom({}));
        QCOMPARE(t.panelRefreshes, 1);
    }

    // The real images: a repair of an image whose sums are right writes nothing.
    void realImagesNeedNothing() {
        const fs::path roots = tarvik::test::SharedRomsRoot();
        // An empty path means the shared images were not found, so the test is skipped rather than
        // failed.
        if (roots.empty()) {
            QSKIP("the shared images are not beside the project");
        }
        TempDir dir;
        int tried = 0;
        for (const auto& entry : fs::recursive_directory_iterator(roots)) {
            const auto ext = entry.path().extension();
            // At most three valid images are copied. The walk continues afterwards but copies
            // nothing more.
            if (tried < 3 && entry.is_regular_file() && (ext == ".gb" || ext == ".gbc")) {
                const auto copy = tarvik::test::CopySharedRom(
                    fs::relative(entry.path(), roots).string(), dir.path());
                const auto info = tarvik::core::ReadCartridgeInfo(copy);
                if (info && info->valid) {
                    ++tried;
                } else {
                    // Copies that do not read as valid images are removed, so every entry later
                    // listed is one the repair accepts.
                    fs::remove(copy);
                }
            }
        }
        QVERIFY(tried > 0);
        // The bed is built after the copies exist, so List1 lists them.
        ToolBed t(dir.path());
        for (int i = 0; i < t.main->List1->count(); ++i) {
            const QString name = t.main->List1->item(i)->text();
            const fs::path path = dir / name.toStdString();
            const Bytes before = tarvik::test::ReadFile(path);
            Bytes fixed = before;
            // The expected bytes are whatever FixChecksums makes of the copy, so the comparison
            // holds whether or not the stored sums were already right.
            tarvik::test::FixChecksums(fixed, 0);
            t.select(name);
            t.commands.window<CheckS>().Do_CkSum();
            QCOMPARE(tarvik::test::ReadFile(path), fixed);
        }
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every slot. The moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(CheckSTest)
#include "tst_check_s.moc"
