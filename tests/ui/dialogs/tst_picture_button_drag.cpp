/*
 * Tests PictureButton, a button drawn as a picture that keeps its caption and tooltip for
 * accessibility. Also tests InstallDragPlaces, which lets a left-button drag on chosen widgets
 * move their frameless window. The drag test follows one window through presses, moves and
 * releases on a place, on a non-place and on the background.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "Clicks.h"
#include "ui/dialogs/DragWindow.h"
#include "ui/dialogs/PictureButton.h"

using tarvik::ui::InstallDragPlaces;
using tarvik::ui::PictureButton;
using tarvik::ui::testing::ClickAt;

class PictureButtonDragTest : public QObject {
    Q_OBJECT

  private slots:
    void buttonSpeaksItsCaptionAndKeepsTooltipSpaces() {
        PictureButton button(QStringLiteral("CheckSum Repair"),
                             QStringLiteral(" Repair an invalid ROM Checksum "));
        // The caption becomes the accessible name while the button's own text stays empty. The
        // tooltip is reused word for word as the description, spaces included.
        QCOMPARE(button.accessibleName(), QStringLiteral("CheckSum Repair"));
        QCOMPARE(button.accessibleDescription(),
                 QStringLiteral(" Repair an invalid ROM Checksum "));
        QCOMPARE(button.toolTip(), QStringLiteral(" Repair an invalid ROM Checksum "));
        QVERIFY(button.text().isEmpty());
        QCOMPARE(button.cursor().shape(), Qt::BitmapCursor);
    }

    void glyphButtonIsSixteenByEighteenAndClicks() {
        QWidget window;
        auto* exit = new PictureButton(PictureButton::Glyph::Close, QStringLiteral("Exit"),
                                       QStringLiteral(" Exit Tarvik "), &window);
        // Glyph buttons take the 16x18 size of the glyph pictures.
        QCOMPARE(exit->size(), QSize(16, 18));
        QCOMPARE(exit->accessibleName(), QStringLiteral("Exit"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(exit, &QAbstractButton::clicked);
        ClickAt(exit);
        QCOMPARE(clicked.count(), 1);
        exit->setEnabled(false);
        // A disabled button emits no clicked signal, so the count stays at 1.
        ClickAt(exit);
        QCOMPARE(clicked.count(), 1);
    }

    void leftPressOnAPlaceMovesTheWindowUntilRelease() {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.resize(200, 100);
        auto* place = new QLabel(QStringLiteral("drag me"), &window);
        place->setGeometry(10, 10, 80, 20);
        auto* other = new QLabel(QStringLiteral("not a place"), &window);
        other->setGeometry(10, 50, 80, 20);
        // The window itself is listed as a place, so its bare background drags too. The child
        // label other is not listed.
        InstallDragPlaces(&window, {place, &window});
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();

        QTest::mousePress(place, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(place, QPoint(25, 15));
        // The window follows during the move, before any release: going from (5,5) to (25,15)
        // shifts it by (20,10).
        QCOMPARE(window.pos(), start + QPoint(20, 10));
        QTest::mouseRelease(place, Qt::LeftButton, {}, QPoint(25, 15));
        const QPoint dropped = window.pos();
        // After the release the window stays where it was left.
        QTest::mouseMove(place, QPoint(60, 40));
        QCOMPARE(window.pos(), dropped);

        // Other buttons, and labels that are not places although the
        // background behind them is, do not move it.
        QTest::mousePress(place, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseMove(place, QPoint(30, 30));
        QTest::mouseRelease(place, Qt::RightButton, {}, QPoint(30, 30));
        // A press on a child that is not a place does not start a drag, even though the window
        // behind it is a place.
        QTest::mousePress(other, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(other, QPoint(30, 30));
        QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(window.pos(), dropped);

        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 80));
        QTest::mouseMove(&window, QPoint(140, 90));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(140, 90));
        // Going from (150,80) to (140,90) moves the window by (-10,10).
        QCOMPARE(window.pos(), dropped + QPoint(-10, 10));
    }
};

QTEST_MAIN(PictureButtonDragTest)
#include "tst_picture_button_drag.moc"
