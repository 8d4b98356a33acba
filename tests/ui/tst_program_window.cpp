// The chrome every window shares, tried on a window made the way the coming
// windows are made: background, cursor, colours, moving, centring, EnableAll
// and the desktop's close request.
#include <functional>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include "WindowTestBed.h"
#include "resources/artwork.h"
#include "support/temp_dir.h"
#include "ui/ProgramWindow.h"
#include "ui/dialogs/PictureButton.h"

using tarvik::test::TempDir;
using tarvik::ui::Commands;
using tarvik::ui::ProgramWindow;
using tarvik::ui::Session;
using tarvik::ui::testing::WindowTestBed;

namespace {

// Fixed size of the sample window. chrome() expects both the minimum and the maximum size to equal
// it, so the window cannot be resized, and Picture() paints on a pixmap of the same size so that
// the picture covers the whole window.
constexpr QSize kSize(240, 160);
// The colour chrome() reads back from the grabbed window at (15, 15), a point inside the square
// Picture() paints.
const QColor kMark(200, 30, 30);

// A picture with a red square at (10, 10), so that a test sees where it lies.
QPixmap Picture() {
    QPixmap picture(kSize);
    // A transparent fill leaves every pixel outside the square see-through, so the window's back
    // colour shows there; chrome() relies on this when it expects BackColour at (200, 20).
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The rectangle covers x and y from 10 to 29 inclusive, so (15, 15) falls inside it and (200,
    // 20) falls well outside it.
    painter.fillRect(QRect(10, 10, 20, 20), kMark);
    return picture;
}

// A window built the way the real windows are built. It passes "CheckS" as its form name, which
// becomes its objectName. Its onCancel hook lets a test replace the cancel action that a desktop
// close runs.
class Sample : public ProgramWindow {
  public:
    Sample(Session& session, Commands& commands)
        : ProgramWindow(session, commands, QStringLiteral("CheckS"),
                        QStringLiteral("Tarvik - Sample"), kSize) {
        // Passes the Picture function itself, not a pixmap that was already painted.
        setBackground(Picture);
        Label1 = new QLabel(QStringLiteral("a place"), this);
        Label1->setGeometry(10, 60, 80, 20);
        Label2 = new QLabel(QStringLiteral("not a place"), this);
        Label2->setGeometry(10, 90, 80, 20);
        Command1 = new tarvik::ui::PictureButton(QStringLiteral("No"), QString(), this);
        Command1->setGeometry(150, 120, 60, 22);
        // Only Label1 goes into the drag table. Label2 is the same kind of control at a different
        // place, so moving() can show that a press on an unlisted label leaves the window where it
        // is.
        setDragPlaces({Label1});
    }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    tarvik::ui::PictureButton* Command1 = nullptr;
    std::function<void()> onCancel;  // empty: the chrome's own hide

  protected:
    // When onCancel is set, the base action does not run at all, so the hook alone decides whether
    // the window hides. The "a cancel that keeps the window" row depends on this.
    void cancelAction() override {
        if (onCancel) {
            onCancel();
        } else {
            ProgramWindow::cancelAction();
        }
    }
};

}  // namespace

class ProgramWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Checks the chrome a window gets just by being made through bed.commands.window<Sample>():
    // its name, title, frameless flag, fixed size, cursor, palette and icon. It also checks that
    // the session and commands it holds are the bed's own objects, compared by address.
    void chrome() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        Sample& window = bed.commands.window<Sample>();
        QCOMPARE(window.objectName(), QStringLiteral("CheckS"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tarvik - Sample"));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window.minimumSize(), kSize);
        QCOMPARE(window.maximumSize(), kSize);
        // Qt::BitmapCursor means the window carries a cursor made from a pixmap instead of one of
        // the standard shapes.
        QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(window.palette().color(QPalette::Window), tarvik::art::BackColour());
        QCOMPARE(window.palette().color(QPalette::WindowText), tarvik::art::LabelColour());
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(&window.session(), &bed.session);
        QCOMPARE(&window.commands(), &bed.commands);

        // The picture over the back colour.
        const QImage shown = window.grab().toImage();
        // (15, 15) lies inside the red square, and (200, 20) lies outside it on the transparent
        // part of the picture, where the back colour shows through.
        QCOMPARE(shown.pixelColor(15, 15), kMark);
        QCOMPARE(shown.pixelColor(200, 20), tarvik::art::BackColour());
    }

    // A left press on the background or a place of the window-drag table
    // moves the window; other controls, other buttons and a window that is
    // not movable do not.
    void moving_data() {
        // An empty string stands for the window's own background. Otherwise it names one of
        // Sample's controls.
        QTest::addColumn<QString>("where");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("movable");
        QTest::addColumn<bool>("moves");
        QTest::newRow("background") << "" << Qt::LeftButton << true << true;
        QTest::newRow("background, right button") << "" << Qt::RightButton << true << false;
        QTest::newRow("a place") << "Label1" << Qt::LeftButton << true << true;
        // Label2 is a label just like Label1 but is not in the drag table, so a press on it must
        // not move the window.
        QTest::newRow("a label not named") << "Label2" << Qt::LeftButton << true << false;
        QTest::newRow("a button") << "Command1" << Qt::LeftButton << true << false;
        // The window refuses to move even when the press lands on the background.
        QTest::newRow("not movable") << "" << Qt::LeftButton << false << false;
    }
    void moving() {
        QFETCH(QString, where);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, movable);
        QFETCH(bool, moves);
        TempDir dir;
        WindowTestBed bed(dir.path());
        Sample& window = bed.commands.window<Sample>();
        window.setMovable(movable);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The target starts as the window for an empty `where`, or as null. It stays null only
        // when the name matches none of the three branches below.
        QWidget* target = where.isEmpty() ? static_cast<QWidget*>(&window) : nullptr;
        if (where == "Label1") {
            target = window.Label1;
        } else if (where == "Label2") {
            target = window.Label2;
        } else if (where == "Command1") {
            target = window.Command1;
        }
        // (120, 40) is a background point clear of every control: Label1 spans y 60 to 80, Label2
        // spans y 90 to 110, and Command1 starts at x 150. A control is pressed at (3, 3), which
        // lies inside its own rectangle.
        const QPoint at = where.isEmpty() ? QPoint(120, 40) : QPoint(3, 3);
        const QPoint start = window.pos();
        QTest::mousePress(target, button, {}, at);
        // A drag of (30, 20). The check below counts any change of position as a move, not this
        // exact offset.
        QTest::mouseMove(target, at + QPoint(30, 20));
        QTest::mouseRelease(target, button, {}, at + QPoint(30, 20));
        // For the "moves" rows the window's position must differ from where it started; for the
        // other rows it must be unchanged.
        QCOMPARE(window.pos() != start, moves);
    }

    // On its first showInFront the window is centred on the primary screen's free area. After the
    // user moves it, hiding it and showing it again keeps the moved position instead of centring
    // it again.
    void centredTheFirstTimeOnly() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        Sample& window = bed.commands.window<Sample>();
        window.showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // The Manhattan distance between the two centres may be at most 2 pixels, which allows for
        // rounding when half of an odd width or height is taken.
        QVERIFY((window.geometry().center() - free.center()).manhattanLength() <= 2);
        // Moves the window by (40, 30) so that the second show has a position that differs from
        // the centre.
        window.move(window.pos() + QPoint(40, 30));
        const QPoint moved = window.pos();
        window.hide();
        window.showInFront();
        QCOMPARE(window.pos(), moved);
    }

    // The window is reached by EnableAll without any extra step, because it is built through
    // commands.window<Sample>() under its form name. This holds for both false and true.
    void joinsEnableAllUnderItsFormName() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        Sample& window = bed.commands.window<Sample>();
        bed.commands.EnableAll(false);
        QVERIFY(!window.isEnabled());
        bed.commands.EnableAll(true);
        QVERIFY(window.isEnabled());
    }

    // A close request from the desktop runs the window's own cancel action,
    // which decides whether the window hides.
    void desktopCloseRunsTheCancelAction_data() {
        QTest::addColumn<bool>("ownAction");
        QTest::addColumn<bool>("actionHides");
        // No onCancel is set, so the base cancelAction runs, and in that case the window is
        // expected to hide.
        QTest::newRow("the chrome's own: hide") << false << true;
        QTest::newRow("a cancel that hides") << true << true;
        QTest::newRow("a cancel that keeps the window") << true << false;
    }
    // `cancels` counts only the calls made to the test's own hook. The chrome's own hide leaves it
    // at 0.
    void desktopCloseRunsTheCancelAction() {
        QFETCH(bool, ownAction);
        QFETCH(bool, actionHides);
        TempDir dir;
        WindowTestBed bed(dir.path());
        Sample& window = bed.commands.window<Sample>();
        int cancels = 0;
        if (ownAction) {
            // The lambda captures `window` and `cancels` by reference. The window lives in
            // bed.commands and the counter is a local of this test, so both outlive every call the
            // hook gets here.
            window.onCancel = [&] {
                ++cancels;
                if (actionHides) {
                    window.hide();
                }
            };
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // close() sends the window a close request just as the desktop would. The window's
        // visibility afterwards shows whether the cancel action hid it.
        window.close();
        QCOMPARE(window.isVisible(), !actionHides);
        QCOMPARE(cancels, ownAction ? 1 : 0);
        // In the row where the cancel keeps the window, it is still shown at this point. Hiding it
        // here means every row reaches the second close with the window hidden.
        window.hide();
        window.close();  // hidden: nothing to cancel
        QCOMPARE(cancels, ownAction ? 1 : 0);
    }
};

QTEST_MAIN(ProgramWindowTest)
#include "tst_program_window.moc"
