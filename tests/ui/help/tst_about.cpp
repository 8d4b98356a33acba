// The About window: its layout and links, opening and closing with the
// main window's command state, the desktop's answers to the two links, and
// the picture's addresses lying under the link areas.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "Clicks.h"
#include "ProgramBed.h"
#include "resources/artwork.h"
#include "resources/artwork_help.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/Texts.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/About.h"
#include "ui/main/DropMenus.h"

using tarvik::test::TempDir;
using tarvik::ui::About;
using tarvik::ui::MessageWindow;
using tarvik::ui::Tool;
using tarvik::ui::testing::AnswerLater;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ProgramBed;

class AboutTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        dir_ = std::make_unique<TempDir>();
        tarvik::test::WriteFile(*dir_ / "game.gb", tarvik::test::BuildRom({}));
        bed_ = std::make_unique<ProgramBed>(dir_->path());
        bed_->main->show();
        bed_->main->List1->setCurrentRow(0);
    }
    void cleanup() {
        bed_.reset();
        dir_.reset();
    }

    void layout() {
        About& about = bed_->commands.window<About>();
        QCOMPARE(about.objectName(), QStringLiteral("About"));
        QCOMPARE(about.windowTitle(), QStringLiteral("Tarvik - About"));
        QCOMPARE(about.size(), QSize(298, 277));
        QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(about.Command8->geometry(), QRect(272, 8, 16, 18));
        QCOMPARE(about.Command8->toolTip(), QStringLiteral(" Close About "));
        QCOMPARE(about.Image1->objectName(), QStringLiteral("Image1"));
        QCOMPARE(about.Image1->geometry(), QRect(106, 224, 175, 14));
        QCOMPARE(about.Image1->toolTip(), " " + tarvik::ui::texts::WebPage() + " ");
        QCOMPARE(about.Image3->objectName(), QStringLiteral("Image3"));
        QCOMPARE(about.Image3->geometry(), QRect(107, 254, 183, 14));
        QCOMPARE(about.Image3->toolTip(), " mailto:" + tarvik::ui::texts::Email() + " ");
        for (QWidget* control :
             {static_cast<QWidget*>(about.Command8), static_cast<QWidget*>(about.Image1),
              static_cast<QWidget*>(about.Image3)}) {
            QCOMPARE(control->cursor().shape(), Qt::BitmapCursor);
            QVERIFY(!control->accessibleName().isEmpty());
        }
        // The addresses are the product's own, set when it is built.
        QVERIFY(!tarvik::ui::texts::WebPage().isEmpty());
        QVERIFY(tarvik::ui::texts::Email().contains(QLatin1Char('@')));
    }

    void logoMenuOffersHelpAndAbout() {
        const auto* menus = &bed_->main->dropMenus();
        QVERIFY(menus->TarvikHelp->isEnabled());
        QVERIFY(menus->AboutScrn->isEnabled());
        QVERIFY(!menus->menutarvikmainmenu->isEnabled());
    }

    // Opening locks the main window's controls; closing (by the button or
    // from the desktop) unlocks them and frees the main window from any tool,
    // also when a tool had locked them before About opened.
    void openAndClose_data() {
        QTest::addColumn<bool>("toolHeld");
        QTest::addColumn<bool>("fromDesktop");
        QTest::newRow("close button") << false << false;
        QTest::newRow("close button, a tool held the main window") << true << false;
        QTest::newRow("from the desktop") << false << true;
        QTest::newRow("from the desktop, a tool held the main window") << true << true;
    }
    void openAndClose() {
        QFETCH(bool, toolHeld);
        QFETCH(bool, fromDesktop);
        ProgramBed& bed = *bed_;
        if (toolHeld) {
            bed.commands.setActiveTool(Tool::AddRemove);
            bed.commands.TarvikOn(false);
        }
        bed.main->dropMenus().AboutScrn->trigger();
        About& about = bed.commands.window<About>();
        QVERIFY(about.isVisible());
        for (QWidget* control : bed.lockedControls()) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        // The listing commands stay usable over a list that is not empty.
        QVERIFY(bed.main->Command5->isEnabled());
        QVERIFY(bed.main->Command6->isEnabled());

        if (fromDesktop) {
            about.close();
        } else {
            ClickAt(about.Command8);
        }
        QVERIFY(about.isHidden());
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
        for (QWidget* control : bed.lockedControls()) {
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }
    }

    void webLinkMinimisesBothAndOpensThePage() {
        ProgramBed& bed = *bed_;
        bed.main->dropMenus().AboutScrn->trigger();
        About& about = bed.commands.window<About>();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        ClickAt(about.Image1);
        QCOMPARE(bed.desktop.opened.size(), std::size_t{1});
        QCOMPARE(bed.desktop.opened.front(), QUrl(tarvik::ui::texts::WebPage()));
        QVERIFY(bed.main->isMinimized());
        QVERIFY(about.isMinimized());
        QCOMPARE(bed.session.ActiveTool(), Tool::About);

        // Closing About brings the main window back, unlocked and free.
        about.showNormal();  // restored from the taskbar to be closed
        ClickAt(about.Command8);
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
        QVERIFY(!bed.main->isMinimized());
        QVERIFY(bed.main->isVisible());
        QVERIFY(bed.main->List1->isEnabled());
    }

    void mailLinkLeavesTheWindowsAsTheyAre() {
        ProgramBed& bed = *bed_;
        bed.main->dropMenus().AboutScrn->trigger();
        About& about = bed.commands.window<About>();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        ClickAt(about.Image3);
        QCOMPARE(bed.desktop.opened.size(), std::size_t{1});
        QCOMPARE(bed.desktop.opened.front(),
                 QUrl(QStringLiteral("mailto:") + tarvik::ui::texts::Email()));
        QCOMPARE(bed.desktop.opened.front().scheme(), QStringLiteral("mailto"));
        QVERIFY(!bed.main->isMinimized());
        QVERIFY(!about.isMinimized());
        QVERIFY(about.isVisible());
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
    }

    // A link the desktop cannot open (no browser, no mail program) says so in
    // the Error window, and leaves both windows on the screen and usable.
    void desktopOpensNothing_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("line");
        QTest::newRow("web page") << "Image1"
                                  << "Unable to open the web page " + tarvik::ui::texts::WebPage();
        QTest::newRow("e-mail") << "Image3"
                                << "Unable to open a new e-mail to " + tarvik::ui::texts::Email();
    }
    void desktopOpensNothing() {
        QFETCH(QString, link);
        QFETCH(QString, line);
        ProgramBed& bed = *bed_;
        bed.desktop.succeed = false;
        bed.main->dropMenus().AboutScrn->trigger();
        About& about = bed.commands.window<About>();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        QString shown;
        bool windowsBack = false;
        AnswerLater([&] {
            MessageWindow& error = bed.commands.error();
            shown = error.Msg->text();
            windowsBack = !bed.main->isMinimized() && !about.isMinimized();
            ClickAt(error.Command2);
        });
        ClickAt(about.findChild<QAbstractButton*>(link));

        QCOMPARE(bed.desktop.opened.size(), std::size_t{1});
        QCOMPARE(shown, line + "\r\n");
        QVERIFY(windowsBack);
        QVERIFY(bed.main->isVisible() && !bed.main->isMinimized() && bed.main->isEnabled());
        QVERIFY(about.isVisible() && !about.isMinimized() && about.isEnabled());
        // Nobody waits behind the windows: no tool holds the main window.
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
        // About still works: its close button frees the main window.
        ClickAt(about.Command8);
        QVERIFY(bed.main->List1->isEnabled());
    }

    // Each address is written exactly where its link lies: the picture drawn
    // with the address and without it differ only inside the link's area
    // (and the one-pixel shadow at its lower right edge).
    void addressesLieUnderTheLinks_data() {
        QTest::addColumn<bool>("web");
        QTest::newRow("web page") << true;
        QTest::newRow("e-mail") << false;
    }
    void addressesLieUnderTheLinks() {
        QFETCH(bool, web);
        About& about = bed_->commands.window<About>();
        const QRect area = web ? about.Image1->geometry() : about.Image3->geometry();
        tarvik::art::AboutPicture with{QStringLiteral("Tarvik"),     {QStringLiteral("credits")},
                                       QStringLiteral("On the Web"), tarvik::ui::texts::WebPage(),
                                       about.Image1->geometry(),     QStringLiteral("E-Mail"),
                                       tarvik::ui::texts::Email(),   about.Image3->geometry()};
        tarvik::art::AboutPicture without = with;
        (web ? without.webAddress : without.mailAddress).clear();
        const QImage a = tarvik::art::AboutBackground(with).toImage();
        const QImage b = tarvik::art::AboutBackground(without).toImage();
        QCOMPARE(a.size(), QSize(298, 277));
        QRect changed;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!changed.isEmpty());
        QVERIFY2(area.adjusted(0, 0, 1, 1).contains(changed),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
        // It fills most of the area's width: written there, not somewhere near.
        QVERIFY(changed.width() > area.width() / 2);
    }

  private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ProgramBed> bed_;
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
