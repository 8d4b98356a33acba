// The greetings window: its places, and which presses close or move it.
#include <QtTest>

#include "ui/dialogs/Greetings.h"

using tarvik::ui::Greetings;

class GreetingsTest : public QObject {
    Q_OBJECT

  private slots:
    // Checks the fixed geometry, texts and flags of a freshly built window, which stays hidden
    // until shown.
    void layout() {
        Greetings w;
        QCOMPARE(w.objectName(), QStringLiteral("v0ez1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - From your friends at ZyNDaRaX..."));
        QCOMPARE(w.size(), QSize(423, 555));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w.windowType(), Qt::Tool);  // not listed in the taskbar
        QVERIFY(w.isHidden());
        QCOMPARE(w.Image3->objectName(), QStringLiteral("Image3"));
        // Image3 is the exit area near the lower right, and Image2 is a small grab spot in the
        // middle.
        QCOMPARE(w.Image3->geometry(), QRect(178, 478, 240, 59));
        QCOMPARE(w.Image3->toolTip(), QStringLiteral(" Right Mouse Click here to Exit "));
        QCOMPARE(w.Image2->objectName(), QStringLiteral("Image2"));
        QCOMPARE(w.Image2->geometry(), QRect(221, 229, 14, 20));
    }

    // Where a press lands, which button, and what follows: the window moves
    // with the mouse, or hides, or neither.
    void presses_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("hides");
        QTest::newRow("exit area, right") << "Image3" << Qt::RightButton << false << true;
        QTest::newRow("exit area, left") << "Image3" << Qt::LeftButton << true << false;
        QTest::newRow("grab spot, left") << "Image2" << Qt::LeftButton << true << false;
        QTest::newRow("grab spot, right") << "Image2" << Qt::RightButton << false << false;
        QTest::newRow("background, left") << "" << Qt::LeftButton << true << false;
        QTest::newRow("background, right") << "" << Qt::RightButton << false << false;
    }
    void presses() {
        QFETCH(QString, place);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        QFETCH(bool, hides);
        Greetings w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An empty place means the window's own background. Named places are looked up among its
        // children by object name.
        QWidget* target = place.isEmpty() ? &w : w.findChild<QWidget*>(place);
        QVERIFY(target != nullptr);
        const QPoint start = w.pos();
        // The background press at (20,300) lies outside both Image2 (221..235, 229..249) and
        // Image3 (178..418, 478..537). Presses on a child land 5 pixels in from its corner.
        const QPoint at = place.isEmpty() ? QPoint(20, 300) : QPoint(5, 5);
        QTest::mousePress(target, button, {}, at);
        // A press that hid the window ends the row. Otherwise the mouse drags by (30,20) and
        // releases, so a moving press changes the position.
        if (w.isVisible()) {
            QTest::mouseMove(target, at + QPoint(30, 20));
            QTest::mouseRelease(target, button, {}, at + QPoint(30, 20));
        }
        QCOMPARE(w.isHidden(), hides);
        // Only whether the position changed is checked, not by how much.
        QCOMPARE(w.pos() != start, moves);
    }
};

QTEST_MAIN(GreetingsTest)
#include "tst_greetings.moc"
