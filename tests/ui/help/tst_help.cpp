// The help window: the topics as the menu shows them (title, separator, line
// counts, indentation and the lines that must read exactly so), the header
// face that follows the topic, opening from the logo menu and closing back to
// the main window by the close button or from the desktop.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QtTest>

#include "Clicks.h"
#include "ProgramBed.h"
#include "resources/artwork_help.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/Help.h"
#include "ui/main/DropMenus.h"

using tarvik::test::TempDir;
using tarvik::ui::Help;
using tarvik::ui::Tool;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ProgramBed;

// Lines that must read exactly so, by their number in the topic (the title
// is line 0, the separator line 1).
using Quoted = QMap<int, QString>;

namespace {

// Topic lines are separated by a carriage return and line feed pair. The topics test splits on
// this pair and also counts each of the two characters on its own.
const QString kBreak = QStringLiteral("\r\n");

// Chooses the topic from the window's own menu, as a click on it does.
void Choose(Help& help, const QString& item) {
    // findChild searches by object name anywhere below the menu, so `item` is a name such as
    // "help3", not the text shown. A failed lookup reports that name and leaves Choose before
    // trigger, so no null action is triggered.
    auto* action = help.mnuhelp->findChild<QAction*>(item);
    QVERIFY2(action != nullptr, qPrintable(item));
    action->trigger();
}

// Counts only leading space characters; a tab or any other character stops the count. For example,
// "    a" gives 4, an empty line gives 0, and a line of spaces gives its full length.
int Indent(const QString& line) {
    int n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' ')) {
        ++n;
    }
    return n;
}

// Both sides of a picture comparison pass through here so that QImage equality compares pixels in
// one shared format, whatever format the grab or the artwork came in.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Each test gets a fresh temporary folder holding one built ROM and a fresh ProgramBed over it,
// made by init and dropped by cleanup, so no window state carries from one test to the next.
class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    // Unlike the About tests, the main window is not shown here; tests that need it (closing) show
    // it and select the first row themselves.
    void init() {
        dir_ = std::make_unique<TempDir>();
        tarvik::test::WriteFile(*dir_ / "game.gb", tarvik::test::BuildRom({}));
        bed_ = std::make_unique<ProgramBed>(dir_->path());
    }
    // The bed is dropped before the folder it was built over, the reverse of the order in init.
    void cleanup() {
        bed_.reset();
        dir_.reset();
    }

    // Besides the geometry, the window must still be hidden when it is first fetched. The menu is
    // flattened into one list, "-" for a separator and "name=text" for an action, so order, object
    // names and texts are all checked in a single comparison.
    void layoutAndMenu() {
        Help& help = bed_->commands.window<Help>();
        QCOMPARE(help.objectName(), QStringLiteral("Help"));
        QCOMPARE(help.size(), QSize(500, 380));
        QVERIFY(help.isHidden());
        QCOMPARE(help.Command1->geometry(), QRect(16, 75, 249, 21));
        QCOMPARE(help.Command2->geometry(), QRect(479, 9, 16, 18));
        QCOMPARE(help.Command2->toolTip(), QStringLiteral(" Close Help  "));
        QCOMPARE(help.Label1->geometry(), QRect(20, 114, 461, 248));
        QCOMPARE(help.Label1->palette().color(QPalette::WindowText), QColor(192, 192, 255));
        QVERIFY(help.Label1->wordWrap());
        QCOMPARE(help.mnuhelp->title(), QStringLiteral("Help!"));
        QStringList seen;
        for (QAction* action : help.mnuhelp->actions()) {
            seen << (action->isSeparator() ? QStringLiteral("-")
                                           : action->objectName() + "=" + action->text());
        }
        QCOMPARE(seen,
                 QStringList(
                     {"mnuselecthelptopic=Select Help Topic", "-",
                      "help2=Adding a Super Smart Card Header",
                      "help3=Removing a Super Smart Card Header",
                      "help4=Applying an IPS Patch to a ROM", "help5=Renaming Internal ROM Name",
                      "help6=Checksum/Complement Checksum Repair", "help7=Create Gameboy Listing",
                      "help8=HTML Settings", "mnuattempt=Attempt Repair"}));
        // The first entry is a disabled caption, not a topic, so it can never be chosen.
        QVERIFY(!help.mnuhelp->actions().first()->isEnabled());
    }

    // Every topic as one row: its header, title, lines per paragraph, lines
    // in all, the indentation of each paragraph ("4", "8", or "4/23": the
    // first line by four, the rest by 23) and the lines quoted exactly.
    void topics_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("title");
        // Lines per paragraph. With the title, the separator and one blank line between
        // paragraphs, they add up to `total`; for help2, 3 + 5 + 3 lines, plus 2 blanks, plus 2
        // gives 15.
        QTest::addColumn<QList<int>>("paragraphs");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("indents");
        // Keys are indexes into the split lines, counting the title as 0. Values are compared
        // whole, so trailing spaces count too.
        QTest::addColumn<Quoted>("quoted");

        QTest::newRow("help2")
            << "help2"
            << "Adding a Super Smart Card Header"
            << "[Tarvik Help] Adding a Super Smart Card Header" << QList<int>{3, 5, 3} << 15
            << QStringList{"4", "4", "4"}
            << Quoted{
                   {2,
                    "    This option will add a 512 byte Super Smart Card copier header to your "
                    "selected"},
                   {6,
                    "    As far as we know, the Super Smart Card can only handle ROMs that are 8"},
                   {7, "    Megabit and below. We've put a restriction that'll allow you to add a"},
                   {8, "    header to a ROM up to 12 Megabits, to give you a bit of room to move."},
                   {9,
                    "    Anything higher than 12 Megabit is not allowed and is most likely to be"},
                   {10, "    unsupported by the Super Smart Card anyway."},
                   {12,
                    "    The file MUST be a multiple of 1 Megabit for the Super Smart Card to "
                    "recognize"},
                   {13,
                    "    the file as a valid image. Tarvik will check your file, and adjust the "
                    "file to it's "},
                   {14, "    correct size if it's invalid."},
               };
        QTest::newRow("help3")
            << "help3"
            << "Removing a Super Smart Card Header"
            << "[Tarvik Help] Removing a Super Smart Card Header" << QList<int>{4, 3} << 10
            << QStringList{"4", "4"}
            << Quoted{
                   {2, "    This option will remove a 512 byte Super Smartcard copier header"},
                   {7, "    This option is completely safe for your ROMs and will only attempt to"},
                   {8, "    remove a copier header if one is detected. The headers are at the"},
                   {9, "    start of a ROM anyway, so you really have nothing to worry about."},
               };
        // The title reads "Apply" while the menu and header read "Applying"; the test holds each
        // to its own wording. Layout: 3 + 3 + 4 lines, plus 2 blanks, plus 2 gives 14.
        QTest::newRow("help4")
            << "help4"
            << "Applying an IPS Patch to a ROM"
            << "[Tarvik Help] Apply an IPS Patch to a ROM" << QList<int>{3, 3, 4} << 14
            << QStringList{"4", "4", "4"}
            << Quoted{
                   {6,
                    "    To apply an IPS patch to your beloved ROM, just select your game from "
                    "the"},
                   {7,
                    "    filebox and click on IPS Patch ROM. An IPS Patch file selector will "
                    "appear,"},
                   {8, "    then select the IPS file to be applied to your ROM."},
               };
        QTest::newRow("help5")
            << "help5"
            << "Renaming Internal ROM Name"
            << "[Tarvik Help] Rename Internal ROM Name" << QList<int>{2, 4, 5} << 15
            << QStringList{"4", "8", "4"}
            << Quoted{
                   {5, "        a) an IPS patch has patched over the wrong bytes"},
                   {6, "        b) the file has been corrupted"},
                   {7, "        c) there is no internal game header"},
                   {8, "        d) the game name is japanese, high ascii values"},
                   {12,
                    "    To rename the internal game name, select the game from the file box "
                    "and click"},
                   {13,
                    "    on Rename ROM. A text box will appear next to the Game Name "
                    "information."},
                   {14, "    Enter a 16 character name, click Save, and the rest is history."},
               };
        QTest::newRow("help6")
            << "help6"
            << "Checksum/Complement Checksum Repair"
            << "[Tarvik Help] Checksum/Complement Checksum Repair" << QList<int>{3, 5, 4} << 16
            << QStringList{"4", "4", "4"}
            << Quoted{
                   {12,
                    "    Just select a ROM from the file box, click on the Checksum/Com Repair "
                    "button,"},
               };
        // Layout: 4 + 4 + 3 lines, plus 2 blanks, plus 2 gives 15.
        QTest::newRow("help7")
            << "help7"
            << "Create Gameboy Listing"
            << "[Tarvik Help] Create Gameboy Listing" << QList<int>{4, 4, 3} << 15
            << QStringList{"4", "4", "4"}
            << Quoted{
                   {4,
                    "    listing of all of your games, sorted alphabetically by Filename, ROM "
                    "Name,"},
                   {5, "    Licensee or even numerically by Megabit!"},
                   {7,
                    "    The listing also comes in two smooth flavors, Text Output and HTML "
                    "Output."},
               };
        // Layout: 3 + 6 + 3 lines, plus 2 blanks, plus 2 gives 16.
        QTest::newRow("help8")
            << "help8"
            << "HTML Settings"
            << "[Tarvik Help] HTML Settings" << QList<int>{3, 6, 3} << 16
            << QStringList{"4", "4", "4"}
            << Quoted{
                   {6,
                    "    Login Name and Login Password are options that only need to be entered "
                    "if"},
                   {7,
                    "    your files are on a ftp and require a login and password to access it."},
                   {8,
                    "    Server Address is exactly that... the place where your files are "
                    "stored."},
                   {10,
                    "    URL/Link is basically the final product and complete link to the "
                    "files, and a"},
                   {11, "    check that everything entered is correct."},
               };
        QTest::newRow("mnuattempt")
            << "mnuattempt"
            << "Attempt Repair"
            << "[Tarvik Help] Attempt Repair" << QList<int>{4, 2, 5} << 15
            << QStringList{"4/23", "4", "4/16"}
            << Quoted{
                   {2,
                    "    WARNING: This option is to only be used with Gameboy ROMs as it changes"},
                   {3,
                    "                       certain bytes within the file at specific hex "
                    "locations.  This option"},
                   {7,
                    "    This fix will repair the checksum of the cartridge and replace the "
                    "unique"},
                   {8,
                    "    Nintendo Gameboy header to see if it can get your broken ROM going "
                    "again."},
                   {10,
                    "    NOTE: This option is not 100% effective, as it cannot replace bytes "
                    "which may"},
                   {11,
                    "                have been damaged outside of the checksum and Gameboy "
                    "Header. It"},
               };
    }
    void topics() {
        QFETCH(QString, item);
        QFETCH(QString, header);
        QFETCH(QString, title);
        QFETCH(QList<int>, paragraphs);
        QFETCH(int, total);
        QFETCH(QStringList, indents);
        QFETCH(Quoted, quoted);
        Help& help = bed_->commands.window<Help>();
        help.start();
        Choose(help, item);

        const QString text = help.Label1->text();
        // The trailing break is required, so the final line is terminated like all the others.
        QVERIFY(text.endsWith(kBreak));
        // Every line ends with the break, so the last piece after it is empty.
        QStringList lines = text.split(kBreak);
        // takeLast both checks the empty piece and removes it, so lines.size() counts only real
        // lines.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), total);
        // No other line ends anywhere.
        QCOMPARE(text.count(QLatin1Char('\n')), total);
        // Both characters are counted separately: a lone line feed or carriage return inside a
        // line would survive the split on the pair but push its count above `total`.
        QCOMPARE(text.count(QLatin1Char('\r')), total);
        QCOMPARE(lines.at(0), title);
        // The separator is exactly 115 hyphens, even though body lines are held to 95 characters
        // below.
        QCOMPARE(lines.at(1), QString(115, QLatin1Char('-')));

        // Paragraphs: the given numbers of lines, one empty line between.
        int at = 2;
        // `at` walks the line index, starting at 2 after the title and separator. A blank line is
        // required before every paragraph except the first, and each paragraph line must be
        // non-blank.
        for (qsizetype p = 0; p < paragraphs.size(); ++p) {
            if (p > 0) {
                QCOMPARE(lines.at(at), QString());
                ++at;
            }
            // "4/23" splits into {"4", "23"}, while "4" splits into {"4"}, so first() and last()
            // are both 4 for a plain indent.
            const QStringList indent = indents.at(p).split(QLatin1Char('/'));
            for (int i = 0; i < paragraphs.at(p); ++i, ++at) {
                const QString& line = lines.at(at);
                QVERIFY2(!line.trimmed().isEmpty(), qPrintable(QString::number(at)));
                // The first line of a paragraph takes the first number and every following line
                // the last one.
                const int expected = (i == 0 ? indent.first() : indent.last()).toInt();
                QVERIFY2(Indent(line) == expected, qPrintable(line));
                QVERIFY2(line.size() <= 95, qPrintable(line));
            }
        }
        // After the last paragraph `at` must land exactly on `total`, so no lines are left over
        // after it.
        QCOMPARE(at, total);

        for (auto q = quoted.cbegin(); q != quoted.cend(); ++q) {
            QCOMPARE(lines.at(q.key()), q.value());
        }

        // The header face is the topic's picture.
        QCOMPARE(help.Command1->caption(), header);
        // The crop starts at (1, 1) and takes 246 by 18, the size HelpHeader produces (see
        // headerPictures), so the grabbed face must match the picture drawn for the same caption
        // pixel for pixel.
        QCOMPARE(Rgb(help.Command1->grab().toImage().copy(QRect(QPoint(1, 1), QSize(246, 18)))),
                 Rgb(tarvik::art::HelpHeader(header).toImage()));
    }

    void headerPictures() {
        const QImage picture = tarvik::art::HelpHeader(QStringLiteral("HTML Settings")).toImage();
        QCOMPARE(picture.size(), QSize(246, 18));
        // The edges are lighter (224) than the field (192); pixel (245, 17), the bottom-right
        // corner, is still field colour.
        QCOMPARE(picture.pixelColor(0, 10), QColor(224, 224, 224));   // left edge
        QCOMPARE(picture.pixelColor(120, 0), QColor(224, 224, 224));  // top edge
        QCOMPARE(picture.pixelColor(3, 10), QColor(192, 192, 192));   // the field
        QCOMPARE(picture.pixelColor(245, 17), QColor(192, 192, 192));
        // Black lettering in the middle.
        bool black = false;
        // Scans columns 80 to 165 and rows 2 to 15 for any pixel with lightness under 40; both
        // loops stop at the first such pixel.
        for (int x = 80; x < 166 && !black; ++x) {
            for (int y = 2; y < 16 && !black; ++y) {
                black = picture.pixelColor(x, y).lightness() < 40;
            }
        }
        QVERIFY(black);
    }

    // The window title is the main window's title plus " - Help". The test renames the main window
    // later and checks again, so the title is taken anew at each opening. Before any topic is
    // chosen the text is empty.
    void opensAsItWasLeft() {
        Help& help = bed_->commands.window<Help>();
        bed_->main->dropMenus().TarvikHelp->trigger();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("Tarvik v2.1 - Help"));
        QCOMPARE(help.Command1->caption(), QStringLiteral("Choose Help Topic"));
        QCOMPARE(help.Label1->text(), QString());
        QCOMPARE(Rgb(help.Command1->grab().toImage().copy(QRect(QPoint(1, 1), QSize(246, 18)))),
                 Rgb(tarvik::art::HelpHeader(QStringLiteral("Choose Help Topic")).toImage()));
        // Opening help locks nothing: the main window's controls stay as they were.
        QVERIFY(bed_->main->List1->isEnabled());

        Choose(help, QStringLiteral("help3"));
        const QString shown = help.Label1->text();
        // If the text were appended instead of replaced, the "[Tarvik Help]" marker would be
        // counted twice.
        Choose(help, QStringLiteral("help3"));  // the same topic again: shown once
        QCOMPARE(help.Label1->text(), shown);
        QCOMPARE(help.Label1->text().count(QStringLiteral("[Tarvik Help]")), 1);

        // After closing and reopening, the last topic's text and header caption are still there.
        ClickAt(help.Command2);
        bed_->main->setWindowTitle(QStringLiteral("Tarvik v2.1 (test)"));
        bed_->main->dropMenus().TarvikHelp->trigger();
        QCOMPARE(help.windowTitle(), QStringLiteral("Tarvik v2.1 (test) - Help"));
        QCOMPARE(help.Label1->text(), shown);
        QCOMPARE(help.Command1->caption(), QStringLiteral("Removing a Super Smart Card Header"));
    }

    // QTRY_VERIFY polls, because the menu need not be visible at the moment the click returns. The
    // menu is closed afterwards so no popup is left open.
    void headerButtonOpensTheTopicMenu() {
        Help& help = bed_->commands.window<Help>();
        help.start();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        ClickAt(help.Command1);
        QTRY_VERIFY(help.mnuhelp->isVisible());
        help.mnuhelp->close();
    }

    // Closing, by the button or from the desktop, turns the main window's
    // controls on and frees it from any tool, whatever held it before.
    void closing_data() {
        // The columns are in the order fromDesktop, then toolHeld.
        QTest::addColumn<bool>("fromDesktop");
        QTest::addColumn<bool>("toolHeld");
        QTest::newRow("close button") << false << false;
        QTest::newRow("close button, a tool held the main window") << false << true;
        QTest::newRow("from the desktop") << true << false;
        QTest::newRow("from the desktop, a tool held the main window") << true << true;
    }
    void closing() {
        QFETCH(bool, fromDesktop);
        QFETCH(bool, toolHeld);
        ProgramBed& bed = *bed_;
        // The main window is shown with a row selected so Command4 starts out enabled, a known
        // state to compare against.
        bed.main->show();
        bed.main->List1->setCurrentRow(0);
        QVERIFY(bed.main->Command4->isEnabled());
        // Holding a tool means the controls are switched off and a tool is set active, Ips here,
        // before Help opens.
        if (toolHeld) {
            bed.commands.TarvikOn(false);
            bed.commands.setActiveTool(Tool::Ips);
        }
        Help& help = bed.commands.window<Help>();
        bed.main->dropMenus().TarvikHelp->trigger();
        QVERIFY(help.isVisible());
        // The main window is hidden after Help opens, so the check below that it is visible shows
        // that closing brings it back.
        bed.main->hide();

        if (fromDesktop) {
            help.close();
        } else {
            ClickAt(help.Command2);
        }
        QVERIFY(help.isHidden());
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
        QVERIFY(bed.main->isVisible());
        // Command5 and Command6 are checked along with the controls the bed reports as locked.
        QList<QWidget*> controls = bed.lockedControls();
        controls << bed.main->Command5 << bed.main->Command6;
        for (QWidget* control : controls) {
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }
    }

    // Turning all controls off takes the Help window with them, and turning them on restores it.
    void disabledWhileAMessageWaits() {
        Help& help = bed_->commands.window<Help>();
        help.start();
        bed_->commands.EnableAll(false);
        QVERIFY(!help.isEnabled());
        bed_->commands.EnableAll(true);
        QVERIFY(help.isEnabled());
    }

  private:
    // Declared in the order init creates them; cleanup drops them explicitly, bed first.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ProgramBed> bed_;
};

// QTEST_MAIN creates the application and runs every private slot, with init and cleanup around
// each test.
QTEST_MAIN(HelpTest)
#include "tst_help.moc"
