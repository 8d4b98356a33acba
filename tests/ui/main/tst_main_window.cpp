// The main window: start-up, navigation, the scan, the cartridge panel and
// the command state, on real files in temporary directories.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Clicks.h"
#include "FakeDesktopServices.h"
#include "FakeMessageBoxes.h"
#include "ProgramBed.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/Settings.h"
#include "ui/dialogs/Greetings.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/DriveList.h"

using tarvik::test::Bytes;
using tarvik::test::RomSpec;
using tarvik::test::TempDir;
using tarvik::ui::MessageWindow;
using tarvik::ui::Settings;
using tarvik::ui::Tarvik;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ClickEntry;
using tarvik::ui::testing::ProgramBed;
namespace fs = std::filesystem;

namespace {

// Builds a QString from the path's narrow string, which fromStdString reads as UTF-8; a name whose
// bytes are not UTF-8 would not come back intact, so the encoding tests compare fs::path values
// where the bytes matter.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Writes an image made by the ROM builder; with the default spec this is the plain image that the
// scan lists and the panel accepts, as the tests that expect it in List1 show.
void WriteRom(const fs::path& path, const RomSpec& spec = {}) {
    tarvik::test::WriteFile(path, tarvik::test::BuildRom(spec));
}

// Writes `size` copies of one byte, a file that is not an image; the size is what the tests vary,
// such as 20480 against 20479 bytes for the filter and 100 bytes for a file that is never listed.
void WriteJunk(const fs::path& path, std::size_t size) {
    tarvik::test::WriteFile(path, Bytes(size, 0x41));
}

// Row texts in display order, so comparing with a QStringList checks both which files were listed
// and how they were sorted.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Gives the first top-level widget with this object name, or nullptr when none exists; the tests
// use nullptr to tell a window that was never made from one that was made and then hidden.
QWidget* TopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            return widget;
        }
    }
    return nullptr;
}

// One run of the program: started in `startDir`, with fakes for the boxes
// and the desktop, and the windows' shared state and command state.
struct Program {
    // The current directory is set before the window exists, so that whatever the window does at
    // construction or at StartUp sees the test's folder as the one it was started in.
    explicit Program(const fs::path& startDir, const QStringList& arguments = {}) {
        QDir::setCurrent(Q(startDir));
        window = std::make_unique<Tarvik>(session, commands, arguments);
    }
    // Gives the window's members directly, as in s->List1, while the fakes and the shared state
    // are reached as members, as in s.session or s.boxes.
    Tarvik* operator->() const { return window.get(); }

    // Tests queue answers in boxes.answers before a question is asked and read what was asked from
    // boxes.questions afterwards.
    tarvik::ui::testing::FakeMessageBoxes boxes;
    tarvik::ui::testing::FakeDesktopServices desktop;
    tarvik::ui::Session session;
    // Members are built in declaration order, so boxes, desktop and session exist before commands
    // takes them; the window is declared last, so it is destroyed first, before the objects it was
    // given.
    tarvik::ui::Commands commands{session, boxes, desktop};
    std::unique_ptr<Tarvik> window;
};

// Makes the Dir1 entry `name` current and presses Enter on it, as a user does.
void ActivateDir(tarvik::ui::DirList* dirs, const QString& name) {
    // Exact match on the entry text; the failure message names the entry that was not found.
    const QList<QListWidgetItem*> found = dirs->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    dirs->setCurrentItem(found.first());
    // Return on the current item is the activation the directory list reacts to; as
    // rightPressOnDirectoriesHoldsTheScanUntilDriveListFocus shows, the path changes then even
    // while the scan is held back.
    QTest::keyClick(dirs, Qt::Key_Return);
}

// What the Warning window showed when a test answered it with OK.
struct WarningSeen {
    // The message split on CRLF with empty pieces dropped, so a trailing line break adds no entry.
    QStringList lines;
    // Starts true, the opposite of what the tests expect, so a Warning window that never appears
    // fails the retry check.
    bool retryEnabled = true;
    // Whether the main window was disabled while the Warning showed; stays false until a warning
    // is seen.
    bool othersDisabled = false;
};

// Answers the Warning window with a click on OK as soon as it shows a message.
std::unique_ptr<QTimer> AnswerWarning(Tarvik& window, WarningSeen& seen) {
    // A 5 ms repeating timer polls, because the call under test has not returned yet when the
    // Warning shows, and the timer fires from the event processing done inside that call. The
    // caller must keep the returned timer alive for the whole call, and window and seen are held
    // by reference, so both must outlive it.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    // A raw pointer for the lambda, since the unique_ptr itself is moved out to the caller.
    QTimer* self = timer.get();
    QObject::connect(self, &QTimer::timeout, [&window, &seen, self] {
        auto* warning = qobject_cast<MessageWindow*>(TopLevel(QStringLiteral("Warning")));
        // Waits until the window exists, is shown, is still unanswered (kPending) and carries its
        // message, so the lines are read only once filled in.
        if (warning == nullptr || !warning->isVisible() ||
            warning->result() != MessageWindow::kPending || warning->Msg->text().isEmpty()) {
            return;
        }
        // Read before OK is clicked, while the warning is still up.
        seen.othersDisabled = !window.isEnabled();
        seen.lines = warning->Msg->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        seen.retryEnabled = warning->Command1->isEnabled();
        // Stopped first, so a later tick cannot answer this Warning again or answer a later one.
        self->stop();
        // Command2 is OK; Command1, whose state was recorded above, is the Retry button.
        ClickAt(warning->Command2);
    });
    timer->start();
    return timer;
}

// The contrast ratio of two colours as the accessibility guidelines define it.
double ContrastRatio(QRgb a, QRgb b) {
    // Relative luminance: each channel is scaled to 0..1, linearised (at or below 0.04045 divided
    // by 12.92, above raised to the power 2.4), then weighted 0.2126, 0.7152 and 0.0722 for red,
    // green and blue.
    auto luminance = [](QRgb rgb) {
        auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
               0.0722 * channel(qBlue(rgb));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the order of the arguments does not matter; white
    // against black gives (1 + 0.05) / (0 + 0.05) = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A right press near the top-left of the directory list's viewport, then a wait until the
// directory menu shows; callers close mnuDir themselves. The press also sets
// session.DirChangeGuard, which later tests release by focusing Drive1.
void RightPressDir(Tarvik& window) {
    QTest::mousePress(window.Dir1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTRY_VERIFY(window.dropMenus().mnuDir->isVisible());
}

}  // namespace

// Each test builds its own Program or ProgramBed over a fresh TempDir, so no window or file
// outlives a test; only the settings store is shared, and init clears its default directory.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // All settings of the run go to this temporary folder, removed with the test object, so a
    // stored default directory never reaches the user's own settings.
    QTemporaryDir settingsDir_;

  private slots:
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        // Both formats are redirected, so the tests do not depend on which one Settings writes
        // with.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    }

    // Runs before each test function and each data row, so a default stored by one test cannot
    // make the next one start elsewhere.
    void init() { Settings().setDefaultDir(QString()); }

    void startsInItsOwnDirectoryWithoutDefault() {
        TempDir dir;
        WriteRom(dir / "b.gb");
        WriteRom(dir / "A.gb");
        WriteJunk(dir / "notes.txt", 100);
        // A folder with an image's extension, to show that only files are listed.
        fs::create_directory(dir / "sub.gb");
        Program s(dir.path());
        s->StartUp();

        // Neither the folder sub.gb nor the 100-byte notes.txt is listed, and nothing is selected
        // at start, so the panel's file line stays empty.
        QCOMPARE(Items(s->List1), QStringList({"A.gb", "b.gb"}));
        QVERIFY(s->List1->selectedItems().isEmpty());
        QVERIFY(s->Label(13)->text().isEmpty());
        QCOMPARE(s->windowTitle(), QStringLiteral("Tarvik v2.1"));
        // The ROM directory is held with a trailing separator.
        QCOMPARE(s.session.RomDirPath(), Q(dir.path()) + QDir::separator());
        QCOMPARE(QDir::currentPath(), Q(dir.path()));
        QVERIFY(s->isEnabled());
        // Text1 stays hidden with its placeholder text and has exactly List1's geometry, the place
        // the two share.
        QVERIFY(s->Text1->isHidden());
        QCOMPARE(s->Text1->toPlainText(), QStringLiteral("Text1"));
        QCOMPARE(s->Text1->geometry(), s->List1->geometry());
        QVERIFY(!s->List1->isHidden());
        for (auto* b :
             {s->Command1, s->Command2, s->Command3, s->Command4, s->Command5, s->Command6}) {
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        }
        // Command9 starts hidden; controlsOfTheWindow_data gives it Command1's place, and
        // buttonsOn shows the two take turns.
        QVERIFY(s->Command9->isHidden());
    }

    // Every control of the window by its object name: place, tooltip, the
    // caption a picture button is known by, and its state before any scan.
    void controlsOfTheWindow_data() {
        // The place is the geometry relative to the window; the caption is what accessibleName
        // must read, which is how a picture button is known.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("Drive1") << "Drive1" << QRect(14, 120, 135, 21) << ""
                                << "Drive" << true << false;
        QTest::newRow("Dir1") << "Dir1" << QRect(14, 145, 134, 246) << ""
                              << "Directory" << true << false;
        QTest::newRow("List1") << "List1" << QRect(158, 122, 119, 268) << ""
                               << "Files" << true << false;
        QTest::newRow("Text1") << "Text1" << QRect(158, 122, 119, 268) << ""
                               << "" << true << true;
        QTest::newRow("File1") << "File1" << QRect(32, 216, 95, 32) << ""
                               << "" << true << true;
        QTest::newRow("Command1") << "Command1" << QRect(290, 368, 144, 25)
                                  << " Change the ROM's internal name "
                                  << "Rename Game" << false << false;
        // Same rectangle as Command1, hidden and off at start.
        QTest::newRow("Command9") << "Command9" << QRect(290, 368, 144, 25)
                                  << " Attempr to repair an invaild ROM "
                                  << "Attempt Repair" << false << true;
        QTest::newRow("Command2") << "Command2" << QRect(441, 368, 144, 25)
                                  << " Add or Remove a Super SmartCard Header "
                                  << "Add/Remove Header" << false << false;
        QTest::newRow("Command3") << "Command3" << QRect(290, 400, 144, 25)
                                  << " Apply an IPS Patch to the ROM "
                                  << "IPS Patch ROM" << false << false;
        QTest::newRow("Command4") << "Command4" << QRect(441, 400, 144, 25)
                                  << " Repair an invalid ROM Checksum "
                                  << "CheckSum Repair" << false << false;
        QTest::newRow("Command5") << "Command5" << QRect(12, 400, 137, 25)
                                  << " Create a list of Gameboy ROMs "
                                  << "Create Gameboy List" << false << false;
        QTest::newRow("Command6") << "Command6" << QRect(155, 400, 129, 25)
                                  << " Select list sorting method "
                                  << "Sort List Options" << false << false;
        QTest::newRow("Command7") << "Command7" << QRect(555, 8, 16, 18) << " Minimize Tarvik "
                                  << "Minimize" << true << false;
        QTest::newRow("Command8") << "Command8" << QRect(576, 8, 16, 18) << " Exit Tarvik "
                                  << "Exit" << true << false;
        QTest::newRow("Image1") << "Image1" << QRect(58, 18, 485, 102)
                                << " Right click on the Tarvik logo for help "
                                << "Tarvik logo" << true << false;
        // The rename editor and its two buttons sit right of the Game Name line and start hidden.
        QTest::newRow("TextName") << "TextName" << QRect(390, 187, 145, 15) << ""
                                  << "Game Name" << true << true;
        QTest::newRow("NameOk") << "NameOk" << QRect(538, 187, 44, 17) << " Save this ROM Name "
                                << "Save" << true << true;
        QTest::newRow("NameCancel")
            << "NameCancel" << QRect(538, 205, 44, 17) << " Cancel ROM Renaming "
            << "Cancel" << true << true;
    }
    void controlsOfTheWindow() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, tooltip);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, hidden);
        TempDir dir;
        Program s(dir.path());
        // The window's identity, fixed size and lack of a system frame are checked in every row.
        QCOMPARE(s->objectName(), QStringLiteral("Tarvik"));
        QCOMPARE(s->size(), QSize(598, 433));
        QVERIFY(s->windowFlags().testFlag(Qt::FramelessWindowHint));
        auto* control = s->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->toolTip(), tooltip);
        QCOMPARE(control->accessibleName(), caption);
        // A control without a tooltip is not held to any description.
        if (!tooltip.isEmpty()) {
            QCOMPARE(control->accessibleDescription(), tooltip);
        }
        QCOMPARE(control->isEnabled(), enabled);
        QCOMPARE(control->isHidden(), hidden);
    }

    void panelLines_data() {
        // Each row pairs a caption label with the value label on its line: 13 to 24 answer
        // captions 1 to 12, and 27 answers 26; Label9 sits one pixel further right, at x 295.
        QTest::addColumn<int>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("value");
        QTest::newRow("Label1") << 1 << "File Name" << QPoint(294, 145) << 13;
        QTest::newRow("Label2") << 2 << "Copier Header" << QPoint(294, 161) << 14;
        QTest::newRow("Label3") << 3 << "Game Name" << QPoint(294, 186) << 15;
        QTest::newRow("Label4") << 4 << "For Use In" << QPoint(294, 201) << 16;
        QTest::newRow("Label5") << 5 << "ROM Size" << QPoint(294, 217) << 17;
        QTest::newRow("Label6") << 6 << "Licensee" << QPoint(294, 232) << 18;
        QTest::newRow("Label7") << 7 << "ROMType" << QPoint(294, 248) << 19;
        QTest::newRow("Label8") << 8 << "SRAM Size" << QPoint(294, 264) << 20;
        QTest::newRow("Label9") << 9 << "Version" << QPoint(295, 281) << 21;
        QTest::newRow("Label10") << 10 << "Checksum" << QPoint(294, 296) << 22;
        QTest::newRow("Label11") << 11 << "Com. Checksum" << QPoint(294, 312) << 23;
        QTest::newRow("Label12") << 12 << "Super Gameboy" << QPoint(294, 328) << 24;
        QTest::newRow("Label26") << 26 << "Color Gameboy" << QPoint(294, 344) << 27;
    }
    void panelLines() {
        QFETCH(int, caption);
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(int, value);
        TempDir dir;
        Program s(dir.path());
        QLabel* label = s->Label(caption);
        QCOMPARE(label->objectName(), QStringLiteral("Label%1").arg(caption));
        QCOMPARE(label->text(), text);
        // pos() is relative to the window; the value line below reuses its y.
        QCOMPARE(label->pos(), at);
        QCOMPARE(label->height(), 17);
        // The whole caption fits on its line.
        QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
        QLabel* line = s->Label(value);
        QCOMPARE(line->objectName(), QStringLiteral("Label%1").arg(value));
        // Every value line starts at x 390, is 192 wide and 17 high, on its caption's row, and is
        // empty before any file is shown.
        QCOMPARE(line->geometry(), QRect(390, at.y(), 192, 17));
        QVERIFY(line->text().isEmpty());
        // Captions and values share one light colour; the heading checked below uses a lighter
        // one.
        QCOMPARE(line->palette().color(QPalette::WindowText), QColor(192, 192, 255));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(192, 192, 255));

        // Label25 is the panel's heading, the same in every row.
        QLabel* heading = s->Label(25);
        QCOMPARE(heading->text(), QStringLiteral("Cartridge Information"));
        QCOMPARE(heading->geometry(), QRect(290, 121, 295, 17));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(240, 240, 255));
    }

    // The popup menus: captions in order ("-" for a separator) and which
    // lines are titles that do nothing.
    void menuCaptionsAndOrder_data() {
        // "-" stands for a separator; titles are lines that must be disabled.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("mnuDir") << "mnuDir"
                                << QStringList(
                                       {"&Default ROM Directory", "&Go to Default Directory"})
                                << QStringList();
        QTest::newRow("sortmenu") << "sortmenu"
                                  << QStringList(
                                         {"  List Output", "-", "&TEXT Output", "&HTML Output"})
                                  << QStringList({"  List Output"});
        QTest::newRow("sort") << "sort"
                              << QStringList({"Sort Listing by", "-", " &File Name", " &ROM Name",
                                              " ROM &Type", " &Licensee", " &MegaBit"})
                              << QStringList({"Sort Listing by"});
        QTest::newRow("AboutTarvik")
            << "AboutTarvik" << QStringList({" Tarvik v2.1", "-", "&Help Topics", "&About Tarvik"})
            << QStringList({" Tarvik v2.1"});
    }
    void menuCaptionsAndOrder() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QFETCH(QStringList, titles);
        tarvik::ui::Session session;
        // The menus are built from a Session alone, with no main window.
        tarvik::ui::DropMenus menus(session);
        auto* popup = menus.findChild<QMenu*>(menu);
        QVERIFY(popup != nullptr);
        QStringList seen;
        for (QAction* action : popup->actions()) {
            seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // Only titles are checked for being off; the state of the other items is not tested
            // here.
            if (titles.contains(action->text())) {
                QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
            }
        }
        QCOMPARE(seen, items);
    }

    // Where a press moves the window: the background, every label and, for
    // any button but the right one, the logo. Buttons and lists do not.
    void dragPlaces_data() {
        // An empty place means the window's own background.
        QTest::addColumn<QString>("place");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("background, left") << "" << Qt::LeftButton << true;
        QTest::newRow("background, right") << "" << Qt::RightButton << false;
        QTest::newRow("caption label, left") << "Label1" << Qt::LeftButton << true;
        QTest::newRow("value label, left") << "Label15" << Qt::LeftButton << true;
        QTest::newRow("heading, left") << "Label25" << Qt::LeftButton << true;
        QTest::newRow("last label, left") << "Label27" << Qt::LeftButton << true;
        QTest::newRow("label, right") << "Label13" << Qt::RightButton << false;
        QTest::newRow("logo, left") << "Image1" << Qt::LeftButton << true;
        // The middle button moves the window from the logo too; the right button opens the logo's
        // menu instead, as menusOfTheButtonsAndTheLogo shows.
        QTest::newRow("logo, middle") << "Image1" << Qt::MiddleButton << true;
        QTest::newRow("exit button") << "Command8" << Qt::LeftButton << false;
    }
    void dragPlaces() {
        QFETCH(QString, place);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        TempDir dir;
        Program s(dir.path());
        // Ending the program is not what this test is about.
        disconnect(s->Command8, nullptr, nullptr, nullptr);
        s->show();
        // Waits for the window to be exposed, so the press and the moves reach a shown window that
        // can move.
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QWidget* target = place.isEmpty() ? s.window.get() : s->findChild<QWidget*>(place);
        QVERIFY(target != nullptr);
        // (8, 200) lies left of Drive1 and Dir1, which start at x 14, so the press falls on the
        // background; every named target is pressed at its own (3, 3).
        const QPoint at = place.isEmpty() ? QPoint(8, 200) : QPoint(3, 3);
        const QPoint start = s->pos();
        QTest::mousePress(target, button, {}, at);
        // Press, a 30 by 20 move, release at the new point: the window follows only if the press
        // started a drag.
        QTest::mouseMove(target, at + QPoint(30, 20));
        QTest::mouseRelease(target, button, {}, at + QPoint(30, 20));
        // Each row fixes whether the window moved, not by how much.
        QCOMPARE(s->pos() != start, moves);
        // Closes the logo's menu in case a press in this row opened it, so it does not stay open
        // after the window goes.
        s->dropMenus().AboutTarvik->close();
    }

    void startsInStoredDefault_data() {
        // "dir" stores an existing folder, "gone" a path that does not exist, "file" an image
        // rather than a folder; only the first is used at start.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usesDefault");
        QTest::newRow("stored directory") << "dir" << true;
        QTest::newRow("directory gone") << "gone" << false;
        QTest::newRow("a file, not a directory") << "file" << false;
    }
    void startsInStoredDefault() {
        QFETCH(QString, kind);
        QFETCH(bool, usesDefault);
        TempDir start;
        TempDir other;
        WriteRom(start / "start.gb");
        WriteRom(other / "other.gb");
        fs::path stored = other.path();
        if (kind == "gone") {
            stored = other / "missing";
        } else if (kind == "file") {
            stored = other / "other.gb";
        }
        // Stored with a trailing separator, the form defaultDirectoryMenuSetsAndClears shows the
        // menu writing.
        Settings().setDefaultDir(Q(stored) + QDir::separator());

        Program s(start.path());
        s->StartUp();
        QCOMPARE(s->Dir1->path(), Q(usesDefault ? other.path() : start.path()));
        QCOMPARE(Items(s->List1), QStringList({usesDefault ? "other.gb" : "start.gb"}));
        // Starting in a folder lists its files without selecting any.
        QVERIFY(s->List1->selectedItems().isEmpty());
        // The directory change made at start-up does not leave the scan guard set.
        QVERIFY(!s.session.DirChangeGuard);
    }

    void startupOptions_data() {
        // Each argument is matched whole, whatever its case; by the rows, two options inside one
        // argument, or any other word beside them, leave every option off.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("romType");
        QTest::addColumn<bool>("greetings");
        QTest::newRow("none") << QStringList() << false << false;
        QTest::newRow("rom type") << QStringList({"-showromtype"}) << true << false;
        QTest::newRow("rom type, capitals") << QStringList({"-SHOWROMTYPE"}) << true << false;
        QTest::newRow("greetings, capitals") << QStringList({"-V0EZ"}) << false << true;
        QTest::newRow("both") << QStringList({"-V0ez", "-ShowRomType"}) << true << true;
        QTest::newRow("both, reversed") << QStringList({"-showromtype", "-v0ez"}) << true << true;
        QTest::newRow("two spaces") << QStringList({"-v0ez  -showromtype"}) << false << false;
        QTest::newRow("another word") << QStringList({"-showromtype", "-x"}) << false << false;
    }
    void startupOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, romType);
        QFETCH(bool, greetings);
        TempDir dir;
        Program s(dir.path(), arguments);
        s->StartUp();
        // The ROM type sort item is visible only with -showromtype.
        QCOMPARE(s->dropMenus().Sort_RomType->isVisible(), romType);
        QCOMPARE(s->options().greetings, greetings);
        // The greetings window exists and is visible exactly when the option is on.
        QCOMPARE(s->greetingsWindow() != nullptr && s->greetingsWindow()->isVisible(), greetings);
    }

    void panelShowsTheSelectedFile_data() {
        QTest::addColumn<QString>("kind");
        // The name line is the title padded to 16 characters: "PLAINGAME" has 9 letters and 7
        // spaces, "COPIERGAME" 10 and 6.
        QTest::addColumn<QString>("copierLine");
        QTest::addColumn<QString>("nameLine");
        QTest::addColumn<QString>("colourLine");
        QTest::addColumn<bool>("commands");
        QTest::newRow("plain") << "plain"
                               << "No SmartCart Header Detected"
                               << "PLAINGAME       "
                               << "No" << true;
        QTest::newRow("copier header") << "copier"
                                       << "SmartCart Header Detected"
                                       << "COPIERGAME      "
                                       << "No" << true;
        QTest::newRow("dual mode colour") << "dual"
                                          << "No SmartCart Header Detected"
                                          << "DUALGAME        "
                                          << "Yes" << true;
        QTest::newRow("colour only") << "colour"
                                     << "No SmartCart Header Detected"
                                     << "COLOURGAME      "
                                     << "Yes" << true;
        // The two rows that are not images show only the invalid line, on the copier header line,
        // and every command stays off.
        QTest::newRow("length not an image") << "length"
                                             << "Not a valid Gameboy ROM"
                                             << ""
                                             << "" << false;
        QTest::newRow("logo missing") << "logo"
                                      << "Not a valid Gameboy ROM"
                                      << ""
                                      << "" << false;
    }
    void panelShowsTheSelectedFile() {
        QFETCH(QString, kind);
        QFETCH(QString, copierLine);
        QFETCH(QString, nameLine);
        QFETCH(QString, colourLine);
        QFETCH(bool, commands);
        TempDir dir;
        RomSpec spec;
        // Set in every row, so the Super Gameboy line of a valid image reads Yes, as checked
        // below.
        spec.sgbFlag = 3;
        if (kind == "plain") {
            spec.title = "PLAINGAME";
        } else if (kind == "copier") {
            spec.title = "COPIERGAME";
            spec.copierHeader = true;
        } else if (kind == "dual") {
            spec.title = "DUALGAME";
            spec.cgbFlag = 0x80;
        } else if (kind == "colour") {
            spec.title = "COLOURGAME";
            spec.cgbFlag = 0xC0;
        } else if (kind == "logo") {
            spec.logo = false;
        }
        if (kind == "length") {
            // 33000 bytes of one repeated byte, which the panel does not take as an image.
            WriteJunk(dir / "file.gb", 33000);
        } else {
            WriteRom(dir / "file.gb", spec);
        }
        Program s(dir.path());
        s->StartUp();
        // The list is filled by hand so that a file the scan would filter out can still be
        // selected; making row 0 current is what shows the panel.
        s->List1->clear();
        s->List1->addItem("file.gb");
        s->List1->setCurrentRow(0);

        QCOMPARE(s->Label(14)->text(), copierLine);
        QCOMPARE(s->Label(15)->text(), nameLine);
        QCOMPARE(s->Label(27)->text(), colourLine);
        QCOMPARE(s->Label(13)->text(), commands ? QStringLiteral("file.gb") : QString());
        QCOMPARE(s->Label(24)->text(), commands ? QStringLiteral("Yes") : QString());
        // The listing commands Command5 and Command6 follow the same result here, with this file
        // the only entry.
        for (auto* b :
             {s->Command1, s->Command2, s->Command3, s->Command4, s->Command5, s->Command6}) {
            QCOMPARE(b->isEnabled(), commands);
        }
        if (commands) {
            // For a valid image every other value line, 16 to 23, has text.
            for (int value : {16, 17, 18, 19, 20, 21, 22, 23}) {
                QVERIFY2(!s->Label(value)->text().isEmpty(), qPrintable(QString::number(value)));
            }
        }
        // The captions stay whatever the file.
        QCOMPARE(s->Label(2)->text(), QStringLiteral("Copier Header"));
        QCOMPARE(s->Label(25)->text(), QStringLiteral("Cartridge Information"));
    }

    void sizeLinesWithoutTextAreEmpty() {
        TempDir dir;
        RomSpec known;
        // a.gb uses size codes that have text and b.gb codes that have none; showing a.gb first
        // makes the empty checks on b.gb catch text left over from the previous file.
        known.romSizeCode = 1;
        known.sramSizeCode = 2;
        WriteRom(dir / "a.gb", known);
        RomSpec unknown;
        unknown.romSizeCode = 0x60;
        unknown.sramSizeCode = 0x09;
        WriteRom(dir / "b.gb", unknown);
        Program s(dir.path());
        s->StartUp();
        s->List1->setCurrentRow(0);
        QVERIFY(!s->Label(17)->text().isEmpty());
        QVERIFY(!s->Label(20)->text().isEmpty());
        s->List1->setCurrentRow(1);
        QCOMPARE(s->Label(13)->text(), QStringLiteral("b.gb"));
        QCOMPARE(s->Label(17)->text(), QString());
        QCOMPARE(s->Label(20)->text(), QString());
    }

    // An entry that cannot be read when it is selected (gone, or a folder
    // now) empties the panel and switches the file commands off, as a file
    // that is not an image does; with another file shown before too, so that
    // no command goes on acting on a file that is not selected.
    void unreadableEntryEmptiesThePanel_data() {
        // "vanished" removes b.gb after the scan; "folder" puts a folder of the same name in its
        // place.
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<bool>("afterAnother");
        for (const char* spoil : {"vanished", "folder"}) {
            QTest::addRow("%s, first selection", spoil) << QString::fromLatin1(spoil) << false;
            QTest::addRow("%s, after another file", spoil) << QString::fromLatin1(spoil) << true;
        }
    }
    void unreadableEntryEmptiesThePanel() {
        QFETCH(QString, spoil);
        QFETCH(bool, afterAnother);
        TempDir dir;
        RomSpec spec;
        spec.title = "STAYS";
        WriteRom(dir / "a.gb", spec);
        WriteRom(dir / "b.gb");
        // The helpers' ProgramBed is shown and exposed, so ClickEntry clicks a real row.
        ProgramBed bed(dir.path());
        bed.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(bed.main.get()));
        // With a.gb shown first the commands are on, so the later checks prove they are switched
        // off, not merely left off.
        if (afterAnother) {
            ClickEntry(bed.main->List1, 0);
            QCOMPARE(bed.main->Label(13)->text(), QStringLiteral("a.gb"));
            QVERIFY(bed.main->Command2->isEnabled());
        }
        fs::remove(dir / "b.gb");
        if (spoil == "folder") {
            fs::create_directory(dir / "b.gb");
        }
        ClickEntry(bed.main->List1, 1);

        // The row stays current although nothing is shown for it.
        QCOMPARE(bed.main->List1->currentRow(), 1);
        for (int value : {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27}) {
            QVERIFY2(bed.main->Label(value)->text().isEmpty(), qPrintable(QString::number(value)));
        }
        for (auto* b : {bed.main->Command1, bed.main->Command2, bed.main->Command3,
                        bed.main->Command4, bed.main->Command9}) {
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        }
        // Only the file commands go off; the window and its list stay usable.
        QVERIFY(bed.main->isEnabled());
        QVERIFY(bed.main->List1->isEnabled());
    }

    // Names that are not UTF-8 (Latin-1 bytes, as older systems wrote them)
    // are listed with U+FFFD where their bytes are not text, and a click on
    // one shows its file: the windows address it by the directory's bytes.
    void namesInAnotherEncodingShowTheirFiles() {
        TempDir dir;
        RomSpec latin;
        latin.title = "LATIN";
        // A name holding a Latin-1 byte that is not valid UTF-8, beside a name written in UTF-8.
        WriteRom(dir / "Pok\xe9mon.gb", latin);
        RomSpec utf8;
        utf8.title = "UTF8";
        WriteRom(dir / "Caf\xc3\xa9.gb", utf8);
        ProgramBed bed(dir.path());
        bed.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(bed.main.get()));
        const QString latinShown = QStringLiteral("Pok\uFFFDmon.gb");
        // The UTF-8 name is shown decoded and the other with U+FFFD in place of its byte; the
        // UTF-8 one comes first.
        QCOMPARE(Items(bed.main->List1), QStringList({QStringLiteral("Caf\u00E9.gb"), latinShown}));

        // Either order: the second click replaces what the first showed.
        for (int row : {1, 0, 1}) {
            ClickEntry(bed.main->List1, row);
            QCOMPARE(bed.main->Label(13)->text(),
                     row == 1 ? latinShown : QStringLiteral("Caf\u00E9.gb"));
            QCOMPARE(bed.main->Label(15)->text().trimmed(),
                     row == 1 ? QStringLiteral("LATIN") : QStringLiteral("UTF8"));
            QVERIFY(bed.main->Command4->isEnabled());
        }
        // The session's selection keeps the file's own bytes in fsPath while name holds the shown
        // text, so the two differ for this file.
        const auto read = bed.session.selected();
        QVERIFY(read.ok());
        // fs::path compares the bytes, which a round trip through Q() would not keep.
        QCOMPARE(read->fsPath, dir / "Pok\xe9mon.gb");
        QCOMPARE(read->name, latinShown);
    }

    // A folder whose name is not UTF-8 can be entered, the program can
    // start in it, and it can be the default directory.
    void folderInAnotherEncoding_data() {
        QTest::addColumn<bool>("startedThere");
        QTest::newRow("entered from the directory list") << false;
        QTest::newRow("started in it") << true;
    }
    void folderInAnotherEncoding() {
        QFETCH(bool, startedThere);
        TempDir dir;
        const fs::path folder = dir / "R\xf6ms";
        fs::create_directory(folder);
        RomSpec spec;
        spec.title = "INSIDE";
        WriteRom(folder / "Pok\xe9mon.gb", spec);
        WriteRom(dir / "outside.gb");
        // Started either in the parent or in the folder itself.
        ProgramBed bed(startedThere ? folder : dir.path());
        bed.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(bed.main.get()));
        const QString folderShown = QStringLiteral("R\uFFFDms");
        if (!startedThere) {
            QCOMPARE(Items(bed.main->List1), QStringList({"outside.gb"}));
            ActivateDir(bed.main->Dir1, folderShown);
        }
        // Either way the folder is the current Dir1 entry, shown with U+FFFD.
        QCOMPARE(bed.main->Dir1->currentItem()->text(), folderShown);
        QCOMPARE(Items(bed.main->List1), QStringList({QStringLiteral("Pok\uFFFDmon.gb")}));
        ClickEntry(bed.main->List1, 0);
        QCOMPARE(bed.main->Label(15)->text().trimmed(), QStringLiteral("INSIDE"));
        // Entering the folder also moves the process's current directory, compared here by bytes.
        QCOMPARE(fs::current_path(), folder);

        // The default directory keeps the folder's bytes.
        RightPressDir(*bed.main);
        // Stores the folder as default; focus on Drive1 then releases the guard the right press
        // set, before going up to the parent.
        bed.main->dropMenus().mnudefaultdir->trigger();
        bed.main->dropMenus().mnuDir->close();
        bed.main->Drive1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!bed.session.DirChangeGuard);
        // The parent is an entry of Dir1 because the list shows every ancestor.
        ActivateDir(bed.main->Dir1, Q(dir.path().filename()));
        QCOMPARE(Items(bed.main->List1), QStringList({"outside.gb"}));
        RightPressDir(*bed.main);
        QVERIFY(bed.main->dropMenus().mnugotodefaultdir->isEnabled());
        // Unchecked in the parent: the check marks only the folder that is the default.
        QVERIFY(!bed.main->dropMenus().mnudefaultdir->isChecked());
        bed.main->dropMenus().mnugotodefaultdir->trigger();
        bed.main->dropMenus().mnuDir->close();
        // Going back finds the folder by its stored bytes, so its file is listed again.
        QCOMPARE(Items(bed.main->List1), QStringList({QStringLiteral("Pok\uFFFDmon.gb")}));
        RightPressDir(*bed.main);
        QVERIFY(bed.main->dropMenus().mnudefaultdir->isChecked());
        bed.main->dropMenus().mnuDir->close();
    }

    void longNamesGetATooltip_data() {
        // 14 and 15 characters: from 15 the list gets a tooltip of the name between single spaces.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("14 characters") << "abcdefghij.gbc"
                                       << "";
        QTest::newRow("15 characters") << "abcdefghijk.gbc"
                                       << " abcdefghijk.gbc ";
    }
    void longNamesGetATooltip() {
        QFETCH(QString, name);
        QFETCH(QString, tooltip);
        TempDir dir;
        WriteRom(dir / name.toStdString());
        Program s(dir.path());
        s->StartUp();
        s->List1->setCurrentRow(0);
        QCOMPARE(s->List1->toolTip(), tooltip);
    }

    void buttonsOn_data() {
        // filterOff sets session.CheckFixOn, which showOnlyRomsSwitchesTheFilter shows is on while
        // the filter is off; activeTool 1 is used by the rows named for an open tool, 0 by the
        // others.
        QTest::addColumn<bool>("filterOff");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("turnOn");
        QTest::addColumn<int>("activeTool");
        QTest::addColumn<bool>("repairShown");
        QTest::addColumn<bool>("renameEnabled");
        QTest::addColumn<bool>("listing");
        QTest::newRow("filter off, not an image")
            << true << true << false << 0 << true << false << false;
        QTest::newRow("filter on, not an image")
            << false << true << false << 0 << false << false << false;
        QTest::newRow("filter off, empty list")
            << true << false << false << 0 << false << false << false;
        QTest::newRow("filter off, an image") << true << true << true << 0 << false << true << true;
        QTest::newRow("tool open, listed") << false << true << false << 1 << false << false << true;
        QTest::newRow("tool open, empty list")
            << false << false << false << 1 << false << false << false;
    }
    void buttonsOn() {
        QFETCH(bool, filterOff);
        QFETCH(bool, listed);
        QFETCH(bool, turnOn);
        QFETCH(int, activeTool);
        QFETCH(bool, repairShown);
        QFETCH(bool, renameEnabled);
        QFETCH(bool, listing);
        TempDir dir;
        Program s(dir.path());
        s->StartUp();
        // Set directly, without the menu, so no rescan happens.
        s.session.CheckFixOn = filterOff;
        if (listed) {
            // A row with no file behind it; the folder is empty.
            s->List1->addItem("x.gb");
        }
        s.commands.setActiveTool(static_cast<tarvik::ui::Tool>(activeTool));
        s.commands.Buttons_On(turnOn);

        // Command9 and Command1 take turns: the repair button is shown and on exactly when rename
        // is hidden.
        QCOMPARE(!s->Command9->isHidden(), repairShown);
        QCOMPARE(s->Command9->isEnabled(), repairShown);
        QCOMPARE(s->Command1->isHidden(), repairShown);
        QCOMPARE(s->Command1->isEnabled(), renameEnabled);
        // The other three file commands follow turnOn alone.
        for (auto* b : {s->Command2, s->Command3, s->Command4}) {
            QCOMPARE(b->isEnabled(), turnOn);
        }
        QCOMPARE(s->Command5->isEnabled(), listing);
        QCOMPARE(s->Command6->isEnabled(), listing);
    }

    void tarvikOn_data() {
        // onn locks or unlocks the window; the file commands need unlocking and a selection, while
        // the listing commands follow only whether anything is listed.
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("onn");
        QTest::addColumn<bool>("fileCommands");
        QTest::addColumn<bool>("listing");
        QTest::newRow("unlock, nothing selected") << true << false << true << false << false;
        QTest::newRow("unlock, selected") << true << true << true << true << true;
        QTest::newRow("lock, listed") << true << true << false << false << true;
        QTest::newRow("lock, empty list") << false << false << false << false << false;
    }
    void tarvikOn() {
        QFETCH(bool, listed);
        QFETCH(bool, selected);
        QFETCH(bool, onn);
        QFETCH(bool, fileCommands);
        QFETCH(bool, listing);
        TempDir dir;
        if (listed) {
            WriteRom(dir / "x.gb");
        }
        // The folder holds x.gb only in the rows that list something.
        checkTarvikOn(dir.path(), selected, onn, fileCommands, listing);
    }

    void userDirectoryChangeScansAndSelectsFirst() {
        TempDir dir;
        fs::create_directory(dir / "Roms");
        WriteRom(dir / "Roms" / "z.gb");
        WriteRom(dir / "Roms" / "Y.gb");
        Program s(dir.path());
        s->StartUp();
        ActivateDir(s->Dir1, "Roms");

        QCOMPARE(s->Dir1->path(), Q(dir / "Roms"));
        QCOMPARE(s.session.RomDirPath(), Q(dir / "Roms") + QDir::separator());  // case kept
        QCOMPARE(Items(s->List1), QStringList({"Y.gb", "z.gb"}));
        // A user's change of directory selects the first entry, unlike start-up or going to the
        // default.
        QCOMPARE(s->List1->selectedItems().value(0)->text(), QStringLiteral("Y.gb"));
        QCOMPARE(s->Label(13)->text(), QStringLiteral("Y.gb"));
        QVERIFY(s->Command2->isEnabled());
    }

    void rightPressOnDirectoriesHoldsTheScanUntilDriveListFocus() {
        TempDir dir;
        WriteRom(dir / "top.gb");
        fs::create_directory(dir / "sub");
        WriteRom(dir / "sub" / "inner.gb");
        Program s(dir.path());
        s->StartUp();
        RightPressDir(*s.window);
        // init cleared any stored default, so going to it is off and setting it is unchecked.
        QVERIFY(!s->dropMenus().mnugotodefaultdir->isEnabled());
        QVERIFY(!s->dropMenus().mnudefaultdir->isChecked());
        s->dropMenus().mnuDir->close();

        // The path changes, but the held scan leaves the list empty and the panel blank although
        // sub holds inner.gb.
        ActivateDir(s->Dir1, "sub");
        QCOMPARE(s->Dir1->path(), Q(dir / "sub"));
        QCOMPARE(s->List1->count(), 0);
        QVERIFY(s->Label(13)->text().isEmpty());

        // Focus on the drive list releases the guard; QTRY waits for that before the next change.
        s->Drive1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!s.session.DirChangeGuard);
        // The parent is entered by name, as one of Dir1's ancestor entries.
        ActivateDir(s->Dir1, dir.path().filename().string().c_str());
        QCOMPARE(Items(s->List1), QStringList({"top.gb"}));
        QCOMPARE(s->Label(13)->text(), QStringLiteral("top.gb"));
    }

    void defaultDirectoryMenuSetsAndClears() {
        TempDir dir;
        Program s(dir.path());
        s->StartUp();
        const QString here = Q(dir.path()) + QDir::separator();

        // Triggering the item stores the current folder with a trailing separator; triggering it
        // again while checked clears it, and with nothing stored the go-to item is off.
        RightPressDir(*s.window);
        s->dropMenus().mnudefaultdir->trigger();
        s->dropMenus().mnuDir->close();
        QCOMPARE(Settings().defaultDir(), here);

        RightPressDir(*s.window);
        QVERIFY(s->dropMenus().mnudefaultdir->isChecked());
        QVERIFY(s->dropMenus().mnugotodefaultdir->isEnabled());
        s->dropMenus().mnudefaultdir->trigger();
        s->dropMenus().mnuDir->close();
        QCOMPARE(Settings().defaultDir(), QString());

        RightPressDir(*s.window);
        QVERIFY(!s->dropMenus().mnudefaultdir->isChecked());
        QVERIFY(!s->dropMenus().mnugotodefaultdir->isEnabled());
        s->dropMenus().mnuDir->close();
    }

    void goToDefaultDirectoryScansWithoutSelecting_data() {
        // In the second row the program already stands in the default with a file shown, so the
        // checks prove the go-to rescans and empties the panel anyway.
        QTest::addColumn<bool>("alreadyThere");
        QTest::newRow("default elsewhere") << false;
        QTest::newRow("already in the default, a file shown") << true;
    }
    void goToDefaultDirectoryScansWithoutSelecting() {
        QFETCH(bool, alreadyThere);
        TempDir start;
        TempDir other;
        WriteRom(start / "start.gb");
        WriteRom(other / "other.gb");
        Program s(alreadyThere ? other.path() : start.path());
        s->StartUp();
        s->List1->setCurrentRow(0);
        QVERIFY(!s->Label(13)->text().isEmpty());
        // Stored after start-up, so start-up itself did not use it.
        Settings().setDefaultDir(Q(other.path()) + QDir::separator());
        RightPressDir(*s.window);
        s->dropMenus().mnugotodefaultdir->trigger();
        s->dropMenus().mnuDir->close();

        QCOMPARE(s->Dir1->path(), Q(other.path()));
        QCOMPARE(Items(s->List1), QStringList({"other.gb"}));
        QVERIFY(s->List1->selectedItems().isEmpty());
        for (int value : {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27}) {
            QVERIFY2(s->Label(value)->text().isEmpty(), qPrintable(QString::number(value)));
        }
        QVERIFY(!s->Command2->isEnabled());
        QVERIFY(!s.session.DirChangeGuard);
    }

    void enableAllReachesEveryRegisteredWindow() {
        TempDir dir;
        Program s(dir.path());
        s->StartUp();
        QList<QWidget*> tools;
        // Five plain windows registered by name with the commands' window registry.
        for (const char* name : {"About", "AddRemove", "CheckS", "IPSSelect", "ListHTML"}) {
            auto* tool = new QWidget(nullptr, Qt::Window);
            // Each would delete itself on close; the test deletes them all at the end instead.
            tool->setAttribute(Qt::WA_DeleteOnClose);
            s.commands.windows().join(QLatin1String(name), tool);
            tools << tool;
        }
        // The status window must stay on while everything else is switched off.
        tarvik::ui::LogDir& status = s.commands.logDir();

        s.commands.EnableAll(false);
        for (QWidget* tool : tools) {
            QVERIFY(!tool->isEnabled());
        }
        QVERIFY(!s->isEnabled());
        QVERIFY(!s->dropMenus().isEnabled());
        QVERIFY(status.isEnabled());
        // A window created while the others are off starts off too.
        auto* help = new QWidget(nullptr, Qt::Window);
        // Joined while everything is off, so it must start disabled.
        s.commands.windows().join(QStringLiteral("Help"), help);
        QVERIFY(!help->isEnabled());
        tools << help;

        s.commands.EnableAll(true);
        for (QWidget* tool : tools) {
            QVERIFY(tool->isEnabled());
        }
        QVERIFY(s->isEnabled());
        QVERIFY(s->dropMenus().isEnabled());
        // Includes help, which was added to tools above.
        qDeleteAll(tools);
    }

    void goneDriveWarnsAndReturnsToTheProgramsDrive_data() {
        // A missing mount point and an empty existing folder must both be refused as a drive.
        QTest::addColumn<bool>("mountPointLeft");
        QTest::newRow("mount point gone") << false;
        QTest::newRow("mount point left empty") << true;
    }
    void goneDriveWarnsAndReturnsToTheProgramsDrive() {
        QFETCH(bool, mountPointLeft);
        TempDir dir;
        WriteRom(dir / "a.gb");
        if (mountPointLeft) {
            fs::create_directory(dir / "unmounted");
        }
        Program s(dir.path());
        s->StartUp();
        const QString gone = Q(dir / "unmounted");
        // A volume given as root path and label; findData below looks it up by its root path.
        s->Drive1->addVolume({gone, QStringLiteral("Gone")});

        WarningSeen seen;
        // Started before the drive change, which returns only after OK has been clicked.
        const auto answerer = AnswerWarning(*s.window, seen);
        s->Drive1->setCurrentIndex(s->Drive1->findData(gone));

        QCOMPARE(seen.lines,
                 QStringList(
                     {"Unable to change Drive",
                      "      If selected Drive is a CD/Floppy drive, check if media is present"}));
        QVERIFY(!seen.retryEnabled);
        QVERIFY(seen.othersDisabled);
        auto& warning = s.commands.warning();
        QVERIFY(warning.isHidden());
        QCOMPARE(warning.result(), MessageWindow::kRetry);  // pressed from code after OK
        // The drive goes back to the volume of the application's own folder.
        QCOMPARE(s->Drive1->drive(), tarvik::ui::VolumeOf(QCoreApplication::applicationDirPath()));
        QVERIFY(s->isEnabled());
        // Only when the temporary folder is on that same volume is its file expected in the list.
        if (tarvik::ui::VolumeOf(Q(dir.path())) == s->Drive1->drive()) {
            QCOMPARE(Items(s->List1), QStringList({"a.gb"}));
        }
    }

    void largeDirectoryShowsTheStatusWindow_data() {
        // The loop writes entries − 2 junk files, so with game.gb and subdir a row of 76 gives 74
        // + 2 = 76 entries; at 75 no status window is ever made, at 76 it is made and hidden
        // again.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("statusShown");
        QTest::newRow("75 entries") << 75 << false;
        QTest::newRow("76 entries") << 76 << true;
    }
    void largeDirectoryShowsTheStatusWindow() {
        QFETCH(int, entries);
        QFETCH(bool, statusShown);
        TempDir dir;
        WriteRom(dir / "game.gb");
        fs::create_directory(dir / "subdir");
        for (int i = 2; i < entries; ++i) {
            WriteJunk(dir / ("f" + std::to_string(i) + ".txt"), 10);
        }
        Program s(dir.path());
        s->StartUp();

        // nullptr here means no status window was made at all.
        auto* status = qobject_cast<tarvik::ui::LogDir*>(TopLevel(QStringLiteral("LogDir")));
        QCOMPARE(status != nullptr, statusShown);
        if (status != nullptr) {
            QCOMPARE(status->Label1->text(), QStringLiteral("Logging Directory"));
            QCOMPARE(status->windowTitle(), QStringLiteral("Logging: ") + s.session.RomDirPath());
            QVERIFY(status->isHidden());
        }
        QCOMPARE(Items(s->List1), QStringList({"game.gb"}));
        QVERIFY(s->isEnabled());
        QVERIFY(s->isVisible());
        // The main window is active again once the status window has gone.
        QTRY_COMPARE(QApplication::activeWindow(), s.window.get());
    }

    void abortingTheStatusWindowStopsTheScan() {
        TempDir dir;
        // Enough images that the scan is still running when the timer fires during it.
        constexpr int kRoms = 120;
        for (int i = 0; i < kRoms; ++i) {
            WriteRom(dir / ("g" + std::to_string(i) + ".gb"));
        }
        Program s(dir.path());
        s->StartUp();
        QCOMPARE(s->List1->count(), kRoms);

        // The answer to the abort question, queued before the question is asked.
        s.boxes.answers.push_back(QMessageBox::Yes);
        // Runs where the scan lets events through: right after the status window shows.
        QTimer::singleShot(0, [] {
            if (QWidget* status = TopLevel(QStringLiteral("LogDir"))) {
                status->close();
            }
        });
        // Log_Files rescans the current folder; the timer fires inside this call.
        s->Log_Files();

        QCOMPARE(s.boxes.questions.size(), std::size_t{1});
        QCOMPARE(s.boxes.questions[0].text, QStringLiteral("Abort Logging of Directory?"));
        // Fewer rows than files: the scan stopped part way.
        QVERIFY(s->List1->count() < kRoms);
        QVERIFY(s.commands.logDir().isHidden());
        QVERIFY(s->isEnabled());
    }

    void entryVanishingDuringTheScanWarns() {
        TempDir dir;
        WriteRom(dir / "a.gb");
        // 81 entries, past the 76 at which a scan shows its status window.
        for (int i = 0; i < 80; ++i) {
            WriteJunk(dir / ("f" + std::to_string(i) + ".txt"), 10);
        }
        Program s(dir.path());
        s->StartUp();

        // Runs where the scan lets events through, after it read the names.
        QTimer::singleShot(0, [&dir] {
            for (int i = 0; i < 80; ++i) {
                fs::remove(dir / ("f" + std::to_string(i) + ".txt"));
            }
        });
        WarningSeen seen;
        const auto answerer = AnswerWarning(*s.window, seen);
        s->Log_Files();

        QCOMPARE(seen.lines, QStringList({"Unable to Log Directory"}));
        QVERIFY(!seen.retryEnabled);
        QVERIFY(s->isEnabled());
        // After the warning the file list is shown again and Text1 stays hidden.
        QVERIFY(!s->List1->isHidden());
        QVERIFY(s->Text1->isHidden());
        QVERIFY(s.commands.logDir().isHidden());
        QVERIFY(s.commands.warning().isHidden());
    }

    void unreadableDirectoryGivesAnEmptyListQuietly() {
        TempDir dir;
        fs::create_directory(dir / "gone");
        WriteRom(dir / "gone" / "a.gb");
        Program s(dir.path());
        s->StartUp();
        ActivateDir(s->Dir1, "gone");
        QCOMPARE(s->List1->count(), 1);
        // The folder is removed while the program stands in it.
        fs::remove_all(dir / "gone");

        s->Log_Files();
        QCOMPARE(s->List1->count(), 0);
        // No Warning window exists at all: an unreadable folder just gives an empty list.
        QCOMPARE(TopLevel(QStringLiteral("Warning")), nullptr);
        QVERIFY(s->isEnabled());
        QVERIFY(!s->List1->isHidden());
    }

    void showOnlyRomsSwitchesTheFilter() {
        TempDir dir;
        WriteRom(dir / "z.gb");
        // With the filter off the 20480-byte file is listed and the 20479-byte one is not.
        WriteJunk(dir / "big.txt", 20480);
        WriteJunk(dir / "small.txt", 20479);
        Program s(dir.path());
        s->StartUp();
        QVERIFY(s->dropMenus().mnutrueroms->isChecked());
        QCOMPARE(Items(s->List1), QStringList({"z.gb"}));

        // The first entry, selected after the switch, is not an image.
        s->dropMenus().mnutrueroms->trigger();
        // Switching the filter off turns CheckFixOn on.
        QVERIFY(s.session.CheckFixOn);
        QCOMPARE(Items(s->List1), QStringList({"big.txt", "z.gb"}));
        QVERIFY(!s->Command9->isHidden());
        QVERIFY(s->Command9->isEnabled());
        QVERIFY(s->Command1->isHidden());

        s->dropMenus().mnutrueroms->trigger();
        QVERIFY(!s.session.CheckFixOn);
        // The menu item is checked again once the filter is back on.
        QVERIFY(s->dropMenus().mnutrueroms->isChecked());
        QCOMPARE(Items(s->List1), QStringList({"z.gb"}));
        QVERIFY(s->Command9->isHidden());
        QVERIFY(!s->Command1->isHidden());
    }

    // The switch reads the list again; then, as a refresh does, the first
    // entry is selected and shown, or an empty list empties the panel and
    // switches the file commands off. Never the file shown before.
    void filterSwitchShowsTheFirstEntryOrNothing_data() {
        QTest::addColumn<bool>("romLeft");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an image is listed") << true << "z.gb";
        QTest::newRow("nothing is listed") << false << "";
    }
    void filterSwitchShowsTheFirstEntryOrNothing() {
        QFETCH(bool, romLeft);
        QFETCH(QString, shown);
        TempDir dir;
        WriteRom(dir / "z.gb");
        WriteRom(dir / "y.gb");
        WriteJunk(dir / "big.txt", 20480);
        Program s(dir.path());
        s->StartUp();
        s->dropMenus().mnutrueroms->trigger();  // filter off
        // Rows are big.txt, y.gb and z.gb, so row 2 is z.gb.
        s->List1->setCurrentRow(2);
        QCOMPARE(s->Label(13)->text(), QStringLiteral("z.gb"));
        // y.gb goes, and z.gb too in the second row, before the switch rereads the folder.
        fs::remove(dir / "y.gb");
        if (!romLeft) {
            fs::remove(dir / "z.gb");
        }

        s->dropMenus().mnutrueroms->trigger();  // filter on again
        QCOMPARE(s->List1->count(), romLeft ? 1 : 0);
        QCOMPARE(s->Label(13)->text(), shown);
        QCOMPARE(s->List1->selectedItems().size(), romLeft ? 1 : 0);
        // Label 13, the file name, is checked above against the expected name.
        for (int value : {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27}) {
            QCOMPARE(s->Label(value)->text().isEmpty(), !romLeft);
        }
        for (auto* b :
             {s->Command1, s->Command2, s->Command3, s->Command4, s->Command5, s->Command6}) {
            QVERIFY2(b->isEnabled() == romLeft, qPrintable(b->objectName()));
        }
    }

    // After a scan, a refresh or a message window, the control that had the
    // focus has it again; when it cannot take it, the file list does.
    void focusComesBack_data() {
        // how picks the route: a folder entered, a refresh, the filter switched, a Warning
        // answered ("drive"), or going to the default, which leaves nothing selected so Command2
        // goes off.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focusedBefore");
        QTest::addColumn<QString>("focusedAfter");
        QTest::newRow("folder entered with Enter") << "enter"
                                                   << "Dir1"
                                                   << "Dir1";
        QTest::newRow("refresh") << "refresh"
                                 << "List1"
                                 << "List1";
        QTest::newRow("filter switched") << "filter"
                                         << "List1"
                                         << "List1";
        QTest::newRow("message window answered") << "drive"
                                                 << "Dir1"
                                                 << "Dir1";
        QTest::newRow("its button switched off") << "default"
                                                 << "Command2"
                                                 << "List1";
    }
    void focusComesBack() {
        QFETCH(QString, how);
        QFETCH(QString, focusedBefore);
        QFETCH(QString, focusedAfter);
        TempDir dir;
        fs::create_directory(dir / "Roms");
        WriteRom(dir / "Roms" / "a.gb");
        WriteRom(dir / "a.gb");
        Program s(dir.path());
        s->StartUp();
        // StartUp shows the window; focus checks need it active.
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        // Selecting the first file turns the file commands on, so Command2 can take the focus.
        s->List1->setCurrentRow(0);
        auto* before = s->findChild<QWidget*>(focusedBefore);
        before->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), before);

        if (how == "enter") {
            ActivateDir(s->Dir1, "Roms");
            QCOMPARE(Items(s->List1), QStringList({"a.gb"}));
        } else if (how == "refresh") {
            s->refreshlist();
        } else if (how == "filter") {
            s->dropMenus().mnutrueroms->trigger();
        } else if (how == "drive") {
            const QString gone = Q(dir / "unmounted");
            s->Drive1->addVolume({gone, QStringLiteral("Gone")});
            WarningSeen seen;
            const auto answerer = AnswerWarning(*s.window, seen);
            s->Drive1->setCurrentIndex(s->Drive1->findData(gone));
            QCOMPARE(seen.lines.value(0), QStringLiteral("Unable to change Drive"));
        } else if (how == "default") {
            Settings().setDefaultDir(Q(dir / "Roms") + QDir::separator());
            s->dropMenus().mnugotodefaultdir->trigger();
            QVERIFY(!s->Command2->isEnabled());
        }
        // Waits until the main window is active again after any message window before reading the
        // focus.
        QTRY_COMPARE(QApplication::activeWindow(), s.window.get());
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>(focusedAfter));
    }

    // Every control that takes the focus shows that it has it, in pixels
    // that stand out from the same pixels without the focus by a contrast of
    // at least 3:1, along at least a quarter of the control's outline.
    void focusIsVisible_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Drive1", "Dir1", "List1", "Command1", "Command2", "Command3",
                                 "Command4", "Command5", "Command6", "Command7", "Command8"}) {
            QTest::newRow(name) << name;
        }
    }
    void focusIsVisible() {
        QFETCH(QString, name);
        TempDir dir;
        WriteRom(dir / "a.gb");
        Program s(dir.path());
        s->StartUp();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s->List1->setCurrentRow(0);
        auto* control = s->findChild<QWidget*>(name);
        QVERIFY(control != nullptr && control->isEnabled());
        // Another control takes the focus first, so the first grab shows this one unfocused.
        auto* elsewhere = control == s->List1 ? static_cast<QWidget*>(s->Dir1) : s->List1;

        elsewhere->setFocus(Qt::TabFocusReason);
        // Both grabs are converted to RGB32 so their pixels compare one to one.
        const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        control->setFocus(Qt::TabFocusReason);
        QVERIFY(control->hasFocus());
        const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QCOMPARE(with.size(), without.size());
        int marked = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                // Counts each pixel whose colour with and without the focus differs by a ratio of
                // 3 or more.
                marked += ContrastRatio(with.pixel(x, y), without.pixel(x, y)) >= 3.0 ? 1 : 0;
            }
        }
        // For Command1, 144 by 25, the outline is 2 × 169 = 338, so at least 338 / 4 = 84 pixels
        // must change.
        const int outline = 2 * (control->width() + control->height());
        QVERIFY2(marked >= outline / 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(marked).arg(outline)));
    }

    // A value line takes the room up to its frame for a long text, letters a
    // little closer if need be; only a text that cannot fit even so is elided,
    // with the whole text as the line's tooltip.
    void valueLinesFitTheirText_data() {
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<bool>("elided");
        // 0 keeps the window's own font.
        QTest::newRow("the panel's font") << 0.0 << false;
        QTest::newRow("a font far too wide") << 14.0 << true;
    }
    void valueLinesFitTheirText() {
        QFETCH(qreal, pointSize);
        QFETCH(bool, elided);
        TempDir dir;
        RomSpec spec;
        // A cartridge type whose text, checked below, is long for its line.
        spec.cartType = 0x1E;
        WriteRom(dir / "a.gb", spec);
        Program s(dir.path());
        if (pointSize > 0) {
            QFont wide = s->font();
            wide.setPointSizeF(pointSize);
            s->setFont(wide);
        }
        s->StartUp();
        s->List1->setCurrentRow(0);
        // Label 19 is a FitLabel, which reports whether it elided and the font it draws with.
        tarvik::ui::FitLabel* line = s->Label(19);
        const QString text = QStringLiteral("ROM, MBC5, RAM, Battery and Rumble");
        QCOMPARE(line->text(), text);
        QCOMPARE(line->fit().elided, elided);
        QCOMPARE(line->toolTip(), elided ? text : QString());
        QVERIFY(line->geometry().right() < 584);  // the values' frame
        if (!elided) {
            // Without elision the text in the drawing font fits the line's current width.
            QVERIFY(QFontMetricsF(line->drawingFont()).horizontalAdvance(text) <= line->width());
        }
        // A short text gives the room back and drops the tooltip.
        s->List1->clear();
        // Clearing and adding the row again makes row 0 a new current row, so the panel reads the
        // rewritten file; setting the row that is already current would change nothing.
        s->List1->addItem("a.gb");
        RomSpec plain;
        tarvik::test::WriteFile(dir / "a.gb", tarvik::test::BuildRom(plain));
        s->List1->setCurrentRow(0);
        // The line is back to its standard width of 192.
        QCOMPARE(line->width(), 192);
        QVERIFY(line->toolTip().isEmpty());
    }

    void firstDownSelectsTheFirstEntry() {
        TempDir dir;
        WriteRom(dir / "a.gb");
        WriteRom(dir / "b.gb");
        Program s(dir.path());
        s->StartUp();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s->List1->setFocus(Qt::TabFocusReason);
        // Nothing is selected at start, so the first Down selects row 0 instead of moving past it.
        QVERIFY(s->List1->selectedItems().isEmpty());
        QTest::keyClick(s->List1, Qt::Key_Down);
        QCOMPARE(s->List1->currentRow(), 0);
        QCOMPARE(s->Label(13)->text(), QStringLiteral("a.gb"));
        QTest::keyClick(s->List1, Qt::Key_Down);
        QCOMPARE(s->Label(13)->text(), QStringLiteral("b.gb"));
    }

    // The Menu key and Shift+F10 open the focused list's popup menu, as the
    // right button does.
    void popupMenusFromTheKeyboard_data() {
        QTest::addColumn<QString>("control");
        // Key and modifiers are stored as int in the data table.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menu");
        QTest::newRow("List1, Menu key") << "List1" << int(Qt::Key_Menu) << 0 << "FileProp";
        QTest::newRow("List1, Shift+F10")
            << "List1" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "FileProp";
        QTest::newRow("Dir1, Menu key") << "Dir1" << int(Qt::Key_Menu) << 0 << "mnuDir";
        QTest::newRow("Dir1, Shift+F10")
            << "Dir1" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "mnuDir";
    }
    void popupMenusFromTheKeyboard() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, menu);
        TempDir dir;
        WriteRom(dir / "a.gb");
        Program s(dir.path());
        s->StartUp();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        auto* target = s->findChild<QWidget*>(control);
        target->setFocus(Qt::TabFocusReason);
        auto* popup = s->dropMenus().findChild<QMenu*>(menu);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(popup->isVisible());
        if (menu == "mnuDir") {
            QVERIFY(s.session.DirChangeGuard);  // as the right button does
        }
        popup->close();
        // Opening a menu from the keyboard selects nothing.
        QVERIFY(s->List1->selectedItems().isEmpty());
    }

    void driveDropDownTakesTheDarkColours() {
        TempDir dir;
        Program s(dir.path());
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        s->Drive1->showPopup();
        QAbstractItemView* view = s->Drive1->view();
        QTRY_VERIFY(view->isVisible());
        // The entries are painted in the lists' colours: the chosen one in
        // the lists' dark highlight, not the desktop's bright one.
        const QImage shown = view->viewport()->grab().toImage();
        // The pixel 2 in from the left edge at the vertical centre of the current entry lies
        // inside that row's background.
        const QRect chosen = view->visualRect(view->currentIndex());
        QCOMPARE(shown.pixelColor(chosen.left() + 2, chosen.center().y()),
                 s->List1->palette().color(QPalette::Highlight));
        // Both the view and the popup window around it carry the dark colours.
        for (QWidget* part :
             {static_cast<QWidget*>(s->Drive1->view()), s->Drive1->view()->window()}) {
            const QPalette colours = part->palette();
            QCOMPARE(colours.color(QPalette::Base), QColor(0, 0, 48));
            QCOMPARE(colours.color(QPalette::Window), QColor(0, 0, 48));
            QCOMPARE(colours.color(QPalette::Text), QColor(192, 192, 255));
            QCOMPARE(colours.color(QPalette::Highlight),
                     s->List1->palette().color(QPalette::Highlight));
        }
        s->Drive1->hidePopup();
    }

    // A stopped scan leaves part of the folder in the list: the list says so
    // until the next scan.
    void stoppedScanSaysSoInTheList() {
        TempDir dir;
        for (int i = 0; i < 100; ++i) {
            WriteRom(dir / ("g" + std::to_string(i) + ".gb"));
        }
        Program s(dir.path());
        s->StartUp();
        QCOMPARE(s->List1->notice(), QString());

        // The Yes answers the abort question asked when the status window is closed.
        s.boxes.answers.push_back(QMessageBox::Yes);
        QTimer::singleShot(0, [] {
            if (QWidget* status = TopLevel(QStringLiteral("LogDir"))) {
                status->close();
            }
        });
        s->Log_Files();
        QVERIFY(s->List1->count() < 100);
        QCOMPARE(s->List1->notice(), QStringLiteral("Logging aborted:\nlist incomplete"));
        QVERIFY(s->List1->noticeLabel()->isVisible());
        // The notice's bottom edge lies inside the list.
        QVERIFY(s->List1->noticeLabel()->geometry().bottom() < s->List1->height());

        // A second, whole scan lists all 100 and clears the notice.
        s->Log_Files();
        QCOMPARE(s->List1->count(), 100);
        QCOMPARE(s->List1->notice(), QString());
        QVERIFY(!s->List1->noticeLabel()->isVisible());
    }

    void refreshRereadsAndSelectsTheFirstEntry() {
        TempDir dir;
        WriteRom(dir / "b.gb");
        Program s(dir.path());
        s->StartUp();
        // Written after start-up, so only a reread can find it.
        WriteRom(dir / "a.gb");
        s->refreshlist();
        QCOMPARE(Items(s->List1), QStringList({"a.gb", "b.gb"}));
        QCOMPARE(s->Label(13)->text(), QStringLiteral("a.gb"));
        QVERIFY(s->isEnabled());
    }

    void menusOfTheButtonsAndTheLogo() {
        TempDir dir;
        WriteRom(dir / "a.gb");
        Program s(dir.path());
        s->StartUp();
        s->List1->setCurrentRow(0);
        auto& menus = s->dropMenus();

        // Command6 opens the sort menu; the check mark follows the chosen key.
        ClickAt(s->Command6);
        QTRY_VERIFY(menus.sort->isVisible());
        QVERIFY(menus.Sort_FileName->isChecked());
        menus.Sort_MegaBit->trigger();
        menus.sort->close();
        QCOMPARE(s.session.SortMethod, tarvik::catalogue::SortKey::MegaBit);
        QVERIFY(!menus.Sort_FileName->isChecked());
        QVERIFY(menus.Sort_MegaBit->isChecked());

        // Command5 opens the output menu.
        ClickAt(s->Command5);
        QTRY_VERIFY(menus.sortmenu->isVisible());
        menus.sortmenu->close();

        const QPoint before = s->pos();
        // A right press on the logo opens its menu, whose title line is disabled, and leaves the
        // window where it was.
        QTest::mousePress(s->Image1, Qt::RightButton, {}, QPoint(10, 10));
        QTRY_VERIFY(menus.AboutTarvik->isVisible());
        QVERIFY(!menus.menutarvikmainmenu->isEnabled());
        QCOMPARE(menus.menutarvikmainmenu->text(), QStringLiteral(" Tarvik v2.1"));
        menus.AboutTarvik->close();
        QCOMPARE(s->pos(), before);
    }

    void directoryListShowsAncestorsThenSubdirectories() {
        TempDir dir;
        for (const char* name : {"beta", "Alpha", "gamma", ".hidden"}) {
            fs::create_directory(dir / name);
        }
        WriteRom(dir / "file.gb");
        tarvik::ui::DirList dirs;
        QVERIFY(dirs.setPath(Q(dir.path())));
        // A file is refused and the path stays as it was.
        QVERIFY(!dirs.setPath(Q(dir / "file.gb")));
        QCOMPARE(dirs.path(), Q(dir.path()));

        QStringList texts;
        QList<int> levels;
        for (int i = 0; i < dirs.count(); ++i) {
            texts << dirs.item(i)->text();
            levels << dirs.item(i)->data(tarvik::ui::DirList::kLevelRole).toInt();
        }
        // "/", each ancestor, the directory itself; then its subdirectories.
        const int ancestors = static_cast<int>(std::distance(dir.path().begin(), dir.path().end()));
        // ancestors counts the path's components with the root; for /tmp/x that is 3, giving /,
        // tmp, x, Alpha, beta, gamma, 6 entries; .hidden is not listed.
        QCOMPARE(texts.size(), ancestors + 3);
        QCOMPARE(texts.first(), QDir::rootPath());
        // mid(ancestors − 1) starts at the folder itself, mid(2) for /tmp/x.
        QCOMPARE(texts.mid(ancestors - 1),
                 QStringList({Q(dir.path().filename()), "Alpha", "beta", "gamma"}));
        for (int i = 0; i < ancestors; ++i) {
            QCOMPARE(levels[i], i);
        }
        // For /tmp/x the levels read 0, 1, 2, then 3, 3, 3 for the subfolders.
        QCOMPARE(levels.mid(ancestors), QList<int>({ancestors, ancestors, ancestors}));
        QCOMPARE(dirs.currentItem()->text(), Q(dir.path().filename()));
    }

    void driveListHoldsTheUsualVolumes() {
        QStringList roots;
        for (const tarvik::ui::Volume& volume : tarvik::ui::MountedVolumes()) {
            roots << volume.rootPath;
        }
        // The volumes of the root, the home folder and the current folder must all be among the
        // mounted ones.
        for (const QString& path : {QDir::rootPath(), QDir::homePath(), QDir::currentPath()}) {
            QVERIFY2(roots.contains(tarvik::ui::VolumeOf(path)), qPrintable(path));
        }
        // A path that does not exist is not a usable volume.
        QVERIFY(!tarvik::ui::VolumeUsable(QStringLiteral("/no/such/volume")));
    }

    void fileListMenuOffersTheFilter() {
        TempDir dir;
        WriteRom(dir / "a.gb");
        Program s(dir.path());
        s->StartUp();
        // A right press on the file list opens its menu with the filter item checked.
        QTest::mousePress(s->List1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(s->dropMenus().FileProp->isVisible());
        QVERIFY(s->dropMenus().mnutrueroms->isChecked());
        QCOMPARE(s->dropMenus().mnutrueroms->text(), QStringLiteral("Show Only ROMs"));
        s->dropMenus().FileProp->close();
        QVERIFY(s->List1->selectedItems().isEmpty());  // the right button selects nothing
    }

  private:
    // Shared by the tarvikOn rows: starts the program in dir, selects the first entry if asked,
    // then locks or unlocks through the commands.
    void checkTarvikOn(const fs::path& dir, bool selected, bool onn, bool fileCommands,
                       bool listing) {
        Program s(dir);
        s->StartUp();
        if (selected) {
            s->List1->setCurrentRow(0);
        }
        s.commands.TarvikOn(onn);
        QCOMPARE(s->Drive1->isEnabled(), onn);
        QCOMPARE(s->Dir1->isEnabled(), onn);
        QCOMPARE(s->List1->isEnabled(), onn);
        for (auto* b : {s->Command1, s->Command2, s->Command3, s->Command4}) {
            QCOMPARE(b->isEnabled(), fileCommands);
        }
        QCOMPARE(s->Command5->isEnabled(), listing);
        QCOMPARE(s->Command6->isEnabled(), listing);
        // Command9 stays hidden here, but its enabled state follows the file commands.
        QCOMPARE(s->Command9->isEnabled(), fileCommands);
        QVERIFY(s->Command9->isHidden());  // unlocking never changes visibility
    }
};

// QTEST_MAIN gives the program's main, which makes the application object and runs every private
// slot; the .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
