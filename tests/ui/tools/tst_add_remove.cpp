// The copier header window: adding (with the pad question answered both
// ways), removing, the size limit, Cancel and the desktop's close, and every
// failure leaving the file as it was. (Its moves are in the window-drag table.)
#include <filesystem>
#include <functional>

#include <QLabel>
#include <QtTest>

#include "Clicks.h"
#include "ToolBed.h"
#include "core/file_read.h"
#include "core/file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/tools/AddRemove.h"

using tarvik::test::Bytes;
using tarvik::test::TempDir;
using tarvik::ui::AddRemove;
using tarvik::ui::MessageWindow;
using tarvik::ui::Tool;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::Spoil;
using tarvik::ui::testing::ToolBed;
namespace spoil = tarvik::ui::testing::spoil;
namespace fs = std::filesystem;
namespace seam = tarvik::core::test_seam;

namespace {

const QString kNoHeader = QStringLiteral("No SmartCart Header Detected");
const QString kHeader = QStringLiteral("SmartCart Header Detected");
// Each list is compared line for line with what the Error window shows, leading spaces included;
// the add list indents by six spaces and the remove list by five.
const QStringList kUnableToAdd = {"Unable to Add Header to ROM",
                                  "      1. Make sure ROM isn't Read Only",
                                  "      2. Make sure ROM isn't open in another program"};
const QStringList kUnableToRemove = {"Unable to Remove Header from ROM",
                                     "     1. Make sure ROM isn't Read Only",
                                     "     2. Make sure ROM isn't open in another program"};
// The pad question comes up in the Warning window with Yes and No faces. The attempt repair test
// uses the same wording.
const QStringList kPadQuestion = {"Copier Image incorrect, Pad image?"};

// A built image of exactly `size` bytes, with no copier header.
Bytes Image(std::size_t size) {
    return tarvik::test::BuildRom({.imageSize = size});
}

// Puts a 512-byte zero block in front of `image` and sets only its first byte. For example, a
// 32768-byte image gives a 33280-byte file with the image starting at offset 512.
Bytes WithHeader(const Bytes& image, std::uint8_t byte0) {
    Bytes file(512 + image.size(), 0);
    file[0] = byte0;
    std::copy(image.begin(), image.end(), file.begin() + 512);
    return file;
}

// The window as the main window's command opens it on `name`.
AddRemove& Open(ToolBed& t, const QString& name) {
    t.select(name);
    ClickAt(t.main->Command2);
    return t.commands.window<AddRemove>();
}

}  // namespace

class AddRemoveTest : public QObject {
    Q_OBJECT

  private slots:
    // Resets the core's write seams after every test function, so a failed write or replace set by
    // one row cannot reach the next, even when a QVERIFY returns early.
    void cleanup() { seam::Reset(); }

    // The window exists and is registered under its object name before any command opens it, and
    // it starts hidden.
    void layout() {
        TempDir dir;
        ToolBed t(dir.path());
        AddRemove& w = t.commands.window<AddRemove>();
        QCOMPARE(w.objectName(), QStringLiteral("AddRemove"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - Add/Remove Smart Cart Header"));
        QCOMPARE(w.size(), QSize(458, 197));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w.isHidden());
        QVERIFY(t.commands.windows().find(QStringLiteral("AddRemove")) == &w);
        const struct {
            QLabel* label;
            const char* name;
            QRect place;
            QString text;
        } labels[] = {
            {w.Label1, "Label1", {19, 99, 97, 17}, "Current File"},
            {w.Label4, "Label4", {123, 99, 311, 17}, ""},
            {w.Label3, "Label3", {19, 123, 97, 17}, "Smart Cart Header"},
            {w.Label6, "Label6", {123, 123, 311, 17}, ""},
        };
        // All four labels share the same pale blue text colour, whether or not they carry text
        // yet.
        for (const auto& l : labels) {
            QCOMPARE(l.label->objectName(), QLatin1String(l.name));
            QCOMPARE(l.label->geometry(), l.place);
            QCOMPARE(l.label->text(), l.text);
            QCOMPARE(l.label->palette().color(QPalette::WindowText), QColor(192, 192, 255));
        }
        const struct {
            tarvik::ui::PictureButton* button;
            const char* name;
            QRect place;
            QString caption;
        } buttons[] = {
            {w.Command1, "Command1", {16, 152, 177, 25}, "Add Smart Cart Header"},
            {w.Command2, "Command2", {200, 152, 177, 25}, "Remove Smart Cart Header"},
            {w.Command3, "Command3", {384, 152, 57, 25}, "Cancel"},
        };
        // Each button's accessible name has to follow its caption, so the table checks both
        // against one string.
        for (const auto& b : buttons) {
            QCOMPARE(b.button->objectName(), QLatin1String(b.name));
            QCOMPARE(b.button->geometry(), b.place);
            QCOMPARE(b.button->caption(), b.caption);
            QCOMPARE(b.button->accessibleName(), b.caption);
        }
    }

    // What the window offers for the file as it is when it opens.
    void opening_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("remove");
        // The rows sit on either side of one length, 1,703,936 bytes. A file of 0x41 bytes is no
        // image, yet Remove stays offered just below that length. At it, neither command is
        // offered. A real image is refused Add at that length but accepted 1024 bytes under it.
        QTest::newRow("bare image") << Image(32768) << kNoHeader << true << false;
        QTest::newRow("image behind a header")
            << WithHeader(Image(32768), 0) << kHeader << false << true;
        QTest::newRow("1,703,935 bytes: not a header length, the limit not reached")
            << Bytes(1703935, 0x41) << "Not a valid Gameboy ROM" << false << true;
        QTest::newRow("1,703,936 bytes: neither")
            << Bytes(1703936, 0x41) << "Not a valid Gameboy ROM" << false << false;
        QTest::newRow("a bare image at the limit: neither")
            << Image(1703936) << kNoHeader << false << false;
        QTest::newRow("a bare image just under the limit")
            << Image(1703936 - 1024) << kNoHeader << true << false;
    }
    void opening() {
        QFETCH(Bytes, file);
        QFETCH(QString, state);
        QFETCH(bool, add);
        QFETCH(bool, remove);
        TempDir dir;
        tarvik::test::WriteFile(dir / "game.gb", file);
        ToolBed t(dir.path());
        // With the filter on, the list would hide a file that is no image, and the flag only takes
        // effect once refreshlist rebuilds the list.
        t.session.CheckFixOn = true;  // list every file, images or not
        t.main->refreshlist();
        t.select("game.gb");
        // Opened as after the main window's commands were all unlocked, which
        // reaches files that are no image too.
        AddRemove& w = t.commands.window<AddRemove>();
        // start() is called directly because the main window's Command2 may not be offered for a
        // file that is no image. The call shows the window, makes it the active tool and locks the
        // file list.
        w.start();
        QVERIFY(w.isVisible());
        QCOMPARE(t.session.ActiveTool(), Tool::AddRemove);
        QVERIFY(!t.main->List1->isEnabled());
        QCOMPARE(w.Label4->text(), QStringLiteral("game.gb"));
        QCOMPARE(w.Label6->text(), state);
        QCOMPARE(w.Command1->isEnabled(), add);
        QCOMPARE(w.Command2->isEnabled(), remove);
        QVERIFY(w.Command3->isEnabled());
    }

    // Adding: byte 0 from the length before the header, the image after it,
    // then the pad question where the image is no whole size.
    void adding_data() {
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<int>("padAnswer");  // -1: no question
        QTest::addColumn<int>("padTo");      // the image's length afterwards
        QTest::addColumn<int>("byte0");
        // Byte 0 is the image length in whole 128 KB steps times 0x10, rounded down, and taken
        // before any padding. For example, 600064 bytes gives 4 steps and 0x40, and 196608 gives 1
        // step and 0x10. Padding goes to the next power of two: 98304 becomes 131072 and 32768
        // becomes 65536.
        QTest::newRow("8 megabits") << 1048576 << -1 << 1048576 << 0x80;
        QTest::newRow("1 megabit exactly") << 131072 << -1 << 131072 << 0x10;
        QTest::newRow("4 megabits exactly") << 524288 << -1 << 524288 << 0x40;
        QTest::newRow("over 4 megabits: never asked") << 600064 << -1 << 600064 << 0x40;
        QTest::newRow("96 KB, Yes pads") << 98304 << 0 << 131072 << 0x00;
        QTest::newRow("96 KB, No leaves it") << 98304 << 1 << 98304 << 0x00;
        QTest::newRow("32 KB, Yes pads to 64 KB") << 32768 << 0 << 65536 << 0x00;
        QTest::newRow("192 KB, Yes pads to 2 megabits") << 196608 << 0 << 262144 << 0x10;
    }
    void adding() {
        QFETCH(int, imageSize);
        QFETCH(int, padAnswer);
        QFETCH(int, padTo);
        QFETCH(int, byte0);
        TempDir dir;
        const Bytes image = Image(static_cast<std::size_t>(imageSize));
        tarvik::test::WriteFile(dir / "game.gb", image);
        ToolBed t(dir.path());
        AddRemove& w = Open(t, "game.gb");
        if (padAnswer >= 0) {
            // The answer has to be queued before the click, so the hand can reply while the
            // Warning window is open inside the click. Index 0 answers Yes and 1 answers No.
            t.messages.queue(MessageWindow::Kind::Warning, padAnswer);
        }
        ClickAt(w.Command1);

        Bytes expected = WithHeader(image, static_cast<std::uint8_t>(byte0));
        // Padding bytes are 0x20. For example, the 96 KB row answered Yes expects 512 + 131072
        // bytes, with the last 32768 of them set to 0x20. For rows without padding, padTo equals
        // the image size, so resize changes nothing.
        expected.resize(512 + static_cast<std::size_t>(padTo), 0x20);
        QCOMPARE(tarvik::test::ReadFile(dir / "game.gb"), expected);
        QCOMPARE(t.messages.unexpected, 0);
        QCOMPARE(t.messages.seen.size(), std::size_t(padAnswer >= 0 ? 1 : 0));
        if (padAnswer >= 0) {
            // A real choice: "Yes" and "No" in the Warning window, the
            // window's own faces back afterwards.
            const auto& asked = t.messages.seen[0];
            QCOMPARE(asked.kind, MessageWindow::Kind::Warning);
            QCOMPARE(asked.lines, kPadQuestion);
            QCOMPARE(asked.command1Face, QStringLiteral("Yes"));
            QCOMPARE(asked.command2Face, QStringLiteral("No"));
            MessageWindow& warning = t.commands.warning();
            // The question borrowed the Warning window's buttons, so afterwards Command1 must be
            // hidden again and both captions restored. Otherwise a later warning would show
            // Yes/No.
            QVERIFY(warning.Command1->isHidden());
            QCOMPARE(warning.Command1->caption(), QStringLiteral("Retry"));
            QCOMPARE(warning.Command2->caption(), QStringLiteral("OK"));
        }
        QCOMPARE(t.line(14), kHeader);
        QCOMPARE(w.Label6->text(), kHeader);
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(w.Command2->isEnabled());
        // After an add the title loses the "Tarvik - " prefix shown in the layout test, so the
        // window keeps this changed caption.
        QCOMPARE(w.windowTitle(), QStringLiteral("Add/Remove Smart Cart Header"));
        // The window closed as Cancel closes it.
        QVERIFY(w.isHidden());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        QVERIFY(t.main->List1->isEnabled());
        QVERIFY(t.main->Command2->isEnabled());
        // The ToolBed constructor set the count to zero after its own start-up refreshes, so at
        // least one refresh here came from the add.
        QVERIFY(t.panelRefreshes >= 1);
    }

    void removing() {
        TempDir dir;
        const Bytes image = Image(131072);
        // Byte 0 of the header is 0x10, but removal ignores it. The result must be the bare image
        // byte for byte, and no question is asked.
        tarvik::test::WriteFile(dir / "game.gb", WithHeader(image, 0x10));
        ToolBed t(dir.path());
        AddRemove& w = Open(t, "game.gb");
        ClickAt(w.Command2);
        QCOMPARE(tarvik::test::ReadFile(dir / "game.gb"), image);
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        QCOMPARE(t.line(14), kNoHeader);
        QCOMPARE(w.Label6->text(), kNoHeader);
        QVERIFY(w.Command1->isEnabled());
        QVERIFY(!w.Command2->isEnabled());
        QVERIFY(w.isHidden());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        QVERIFY(t.main->List1->isEnabled());
    }

    // Cancel gives the main window's commands back; a close from the desktop
    // gives the window back as a whole but leaves its commands as they are.
    void closing_data() {
        QTest::addColumn<bool>("fromDesktop");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closed from the desktop") << true;
    }
    void closing() {
        QFETCH(bool, fromDesktop);
        TempDir dir;
        tarvik::test::WriteFile(dir / "game.gb", Image(32768));
        // The file is aged so that WasWritten at the end can tell whether closing the window
        // touched it.
        tarvik::test::AgeFile(dir / "game.gb");
        ToolBed t(dir.path());
        AddRemove& w = Open(t, "game.gb");
        // Both kinds of close must enable the whole main window again, so it is disabled here
        // first.
        t.main->setEnabled(false);  // as the scan or a tool may leave it
        if (fromDesktop) {
            w.close();
        } else {
            ClickAt(w.Command3);
        }
        QVERIFY(w.isHidden());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        QVERIFY(t.main->isEnabled());
        // Opening the window locked the list and the commands. Only Cancel unlocks them, so after
        // a desktop close they stay disabled.
        QCOMPARE(t.main->List1->isEnabled(), !fromDesktop);
        QCOMPARE(t.main->Command2->isEnabled(), !fromDesktop);
        QVERIFY(!tarvik::test::WasWritten(dir / "game.gb"));
        QCOMPARE(t.panelRefreshes, 0);
    }

    // A failed add or remove leaves the file, the panel and the window as
    // they were, and says so.
    void failures_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<bool>("add");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QStringList>("lines");
        const Bytes bare = Image(65536);
        const Bytes headed = WithHeader(Image(65536), 0);
        QTest::newRow("add: the write fails")
            << bare << true << spoil::FailWrites() << kUnableToAdd;
        QTest::newRow("add: the rename fails")
            << bare << true << spoil::FailReplace() << kUnableToAdd;
        QTest::newRow("add: the file vanished") << bare << true << spoil::Vanish() << kUnableToAdd;
        QTest::newRow("add: the file became a directory")
            << bare << true << spoil::BecomeDirectory() << kUnableToAdd;
        // The window judged the file when it opened, so an add must check the file again at the
        // click and refuse when a header is already there.
        QTest::newRow("add: a header was added meanwhile")
            << bare << true << spoil::Replace(WithHeader(bare, 0)) << kUnableToAdd;
        // The file is grown by 100 bytes, to 65636, which fits no image length, so the add is
        // refused.
        QTest::newRow("add: the length fits no image now")
            << bare << true << spoil::Grow(100) << kUnableToAdd;
        QTest::newRow("remove: the write fails")
            << headed << false << spoil::FailWrites() << kUnableToRemove;
        QTest::newRow("remove: the rename fails")
            << headed << false << spoil::FailReplace() << kUnableToRemove;
        QTest::newRow("remove: the file vanished")
            << headed << false << spoil::Vanish() << kUnableToRemove;
        QTest::newRow("remove: the header went meanwhile")
            << headed << false << spoil::Replace(Image(65536)) << kUnableToRemove;
    }
    void failures() {
        QFETCH(Bytes, file);
        QFETCH(bool, add);
        QFETCH(Spoil, spoil);
        QFETCH(QStringList, lines);
        TempDir dir;
        const fs::path path = dir / "game.gb";
        tarvik::test::WriteFile(path, file);
        ToolBed t(dir.path());
        AddRemove& w = Open(t, "game.gb");
        const QString caption = w.windowTitle();
        const QString panel = t.line(14);
        // The spoil runs after the window opened, so its buttons still reflect the file as it was,
        // and the failure can only show at the click.
        spoil(path);
        const bool regular = fs::is_regular_file(path);
        // The spoil may remove the file or turn it into a directory. In that case there are no
        // bytes to compare later, only the kind of entry.
        const Bytes before = regular ? tarvik::test::ReadFile(path) : Bytes();
        t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(add ? w.Command1 : w.Command2);
        // Reset at once so the seams set by the spoil do not affect the checks below.
        seam::Reset();

        QCOMPARE(t.messages.seen.size(), std::size_t{1});
        QCOMPARE(t.messages.seen[0].kind, MessageWindow::Kind::Error);
        QCOMPARE(t.messages.seen[0].lines, lines);
        QCOMPARE(t.messages.unexpected, 0);
        QCOMPARE(fs::is_regular_file(path), regular);
        if (regular) {
            QCOMPARE(tarvik::test::ReadFile(path), before);
        }
        // No temporary file is left beside it.
        QCOMPARE(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                 std::ptrdiff_t(fs::exists(path) ? 1 : 0));
        // A failure leaves the tool open and active, with its title unchanged, so the user can try
        // again or cancel.
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(t.line(14), panel);
        QCOMPARE(t.panelRefreshes, 0);
        QCOMPARE(t.session.ActiveTool(), Tool::AddRemove);
    }

    // The pad fails after the header went on: the header stays, the file is
    // cut back to its length, the window goes on and closes.
    void paddingFails() {
        TempDir dir;
        const Bytes image = Image(98304);
        tarvik::test::WriteFile(dir / "game.gb", image);
        ToolBed t(dir.path());
        AddRemove& w = Open(t, "game.gb");
        // Answering Yes runs the action first, so the disk fills after the header has been written
        // and only the pad write fails.
        t.messages.queue(MessageWindow::Kind::Warning, MessageWindow::kRetry,
                         [] { seam::FillDisk(true); });
        t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(w.Command1);
        seam::Reset();
        QCOMPARE(t.messages.seen.size(), std::size_t{2});
        QCOMPARE(t.messages.seen[1].lines,
                 QStringList({"Unable to Pad Rom", "      1. Make sure ROM isn't Read Only",
                              "      2. Make sure ROM isn't open in another program"}));
        // The expected file is the header plus the unpadded image. Any partly written padding has
        // been cut away, and byte 0 is 0x00, the value for 96 KB.
        QCOMPARE(tarvik::test::ReadFile(dir / "game.gb"), WithHeader(image, 0));
        QCOMPARE(t.line(14), kHeader);
        // Even after the pad error the add counts as done, so the window closes as Cancel would.
        QVERIFY(w.isHidden());
        QVERIFY(t.main->List1->isEnabled());
    }
};

// Qt's test main runs each private slot in turn, with its _data rows and cleanup after each one.
QTEST_MAIN(AddRemoveTest)
#include "tst_add_remove.moc"
