// Where each window can be grabbed: one row per window with the places from
// which a left press moves it. A left press on every place moves the window;
// a left press on any other control of it (buttons, lists, text boxes, the
// labels that are not places, and the background of a window that cannot be
// moved) does not.
#include <QApplication>
#include <QtTest>

#include "EveryWindow.h"

using tarvik::ui::testing::EveryWindow;

namespace {

// A left press at `at` in `target`, a move and the release further on: did
// `window` move? The window is put back where it was, and any popup the
// press opened (the drive list's) is closed.
bool PressMoves(QWidget* window, QWidget* target, QPoint at) {
    const QPoint start = window->pos();
    const QPoint to = at + QPoint(30, 40);  // off any button, so that nothing is clicked
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseMove(target, to);
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    const bool moved = window->pos() != start;
    window->move(start);
    return moved;
}

// A point of the window's own background: no control lies on it.
QPoint BackgroundPoint(const QWidget* window) {
    for (int y = 4; y < window->height() - 4; y += 3) {
        for (int x = 4; x < window->width() - 4; x += 3) {
            if (window->childAt(x, y) == nullptr) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

bool InPlace(const QWidget* widget, const QWidget* window, const QStringList& places) {
    for (; widget != nullptr && widget != window; widget = widget->parentWidget()) {
        if (places.contains(widget->objectName())) {
            return true;
        }
    }
    return false;
}

QStringList Labels(int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i) {
        names << QStringLiteral("Label%1").arg(i);
    }
    return names;
}

}  // namespace

class DragTableTest : public QObject {
    Q_OBJECT

  private slots:
    // One row per window: its form name, its places ("" is the background)
    // and, among the other controls that are all pressed, some that must be
    // there to be pressed.
    void places_data() {
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QStringList>("stays");
        QTest::newRow("Tarvik") << (QStringList{""} + Labels(1, 27) + QStringList{"Image1"})
                                << QStringList{"Drive1",   "Dir1",     "List1",   "Command1",
                                               "Command5", "Command7", "Command8"};
        QTest::newRow("Warning") << QStringList{""} << QStringList{"Msg", "Command2"};
        QTest::newRow("Error") << QStringList{""} << QStringList{"Msg", "Command2"};
        // The status window cannot be moved at all.
        QTest::newRow("LogDir") << QStringList{} << QStringList{"Label1", "PCent"};
        QTest::newRow("v0ez1") << QStringList{"", "Image2", "Image3"} << QStringList{};
        QTest::newRow("Help") << QStringList{"", "Label1"} << QStringList{"Command1", "Command2"};
        QTest::newRow("About") << QStringList{""} << QStringList{"Command8", "Image1", "Image3"};
        QTest::newRow("CheckS") << QStringList{""} << QStringList{"Command1", "Command2"};
        QTest::newRow("AddRemove") << QStringList{"", "Label1", "Label3", "Label4", "Label6"}
                                   << QStringList{"Command1", "Command2", "Command3"};
        QTest::newRow("IPSSelect")
            << QStringList{"", "Label1", "Label2", "Picture1"}
            << QStringList{"Drive1", "Dir1", "List1", "Check1", "Command1", "Command2"};
        QTest::newRow("DatCheck") << QStringList{"", "Label1", "Label2", "Label3"}
                                  << QStringList{"Command1", "Command4", "Command8", "List1",
                                                 "List2"};
        QTest::newRow("ListHTML") << QStringList{""}
                                  << QStringList{"Command1", "Command2", "Command8", "Text1",
                                                 "Text2",    "Text3",    "Text4",    "Text5"};
    }
    void places() {
        QFETCH(QStringList, places);
        QFETCH(QStringList, stays);
        const QString form = QString::fromLatin1(QTest::currentDataTag());
        EveryWindow world;
        QWidget* window = world.open({form, QString()});
        QVERIFY2(window != nullptr, qPrintable(form));
        QCOMPARE(window->objectName(), form);

        for (const QString& place : places) {
            QWidget* target = place.isEmpty() ? window : window->findChild<QWidget*>(place);
            QVERIFY2(target != nullptr && target->isVisible(), qPrintable(place));
            const QPoint at = place.isEmpty() ? BackgroundPoint(window) : target->rect().center();
            QVERIFY2(at.x() >= 0, "no background to press on");
            QVERIFY2(PressMoves(window, target, at),
                     qPrintable(QStringLiteral("'%1' does not move the window").arg(place)));
        }

        if (!places.contains(QString())) {
            QVERIFY(!PressMoves(window, window, BackgroundPoint(window)));
        }
        QStringList pressed;
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || !control->isVisible() ||
                places.contains(control->objectName())) {
                continue;
            }
            // Pressed where the user's press would land: the innermost
            // widget at the control's middle (a list's viewport, say).
            const QPoint centre = control->geometry().center();
            QWidget* target = window->childAt(centre);
            if (target == nullptr || InPlace(target, window, places)) {
                continue;
            }
            QVERIFY2(
                !PressMoves(window, target, target->mapFrom(window, centre)),
                qPrintable(QStringLiteral("'%1' moves the window")
                               .arg(control->objectName().isEmpty()
                                        ? QString::fromLatin1(control->metaObject()->className())
                                        : control->objectName())));
            pressed << control->objectName();
        }
        for (const QString& name : stays) {
            QVERIFY2(pressed.contains(name), qPrintable(name + " was not pressed"));
        }
    }
};

QTEST_MAIN(DragTableTest)
#include "tst_drag_table.moc"
