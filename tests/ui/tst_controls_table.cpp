// Every control of every window, one row per window and state
// (EveryShowing): each control takes the clicks that land where it is drawn.
#include <algorithm>

#include <QApplication>
#include <QtTest>

#include "EveryWindow.h"
#include "ui/dialogs/FramelessWindow.h"

using tarvik::ui::testing::EveryShowing;
using tarvik::ui::testing::EveryWindow;
using tarvik::ui::testing::Showing;

namespace {

// A control that another control lies over on purpose, and why.
struct Cover {
    QString covered;
    QString by;
    QString why;
};
using Covers = QList<Cover>;

// The covers of each row; every other visible control must be on top where
// its middle is.
Covers KnownCovers(const QString& row) {
    if (row == QLatin1String("LogDir, full bar")) {
        const QString why = QStringLiteral("the percentage stands over the bar it measures");
        return {{"Bar8", "PCent", why}, {"Bar9", "PCent", why}};
    }
    return {};
}

// How the tables name a widget: its object name, else its class.
QString NameOf(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("nothing");
    }
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The direct child of `window` that holds `widget` (itself when it is one).
const QWidget* ControlOf(const QWidget* widget, const QWidget* window) {
    while (widget != nullptr && widget->parentWidget() != window) {
        widget = widget->parentWidget();
    }
    return widget;
}

}  // namespace

Q_DECLARE_METATYPE(Showing)
Q_DECLARE_METATYPE(Covers)

class ControlsTableTest : public QObject {
    Q_OBJECT

  private slots:
    // The table holds every window the program makes.
    void everyWindowIsInTheTable() {
        EveryWindow world;
        QStringList forms;
        for (const Showing& showing : EveryShowing()) {
            QVERIFY2(world.open(showing) != nullptr, qPrintable(showing.name()));
            world.close();
            forms << showing.form;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<tarvik::ui::FramelessWindow*>(window) != nullptr) {
                QVERIFY2(forms.contains(window->objectName()), qPrintable(window->objectName()));
            }
        }
    }

    void controlsAreOnTop_data() {
        QTest::addColumn<Showing>("showing");
        QTest::addColumn<Covers>("covers");
        for (const Showing& showing : EveryShowing()) {
            QTest::newRow(qPrintable(showing.name())) << showing << KnownCovers(showing.name());
        }
    }
    // The window, asked which widget is at the middle of each visible
    // control, names that control (or a widget inside it, a list's viewport
    // say): that is where the window system delivers a click there.
    void controlsAreOnTop() {
        QFETCH(Showing, showing);
        QFETCH(Covers, covers);
        EveryWindow world;
        QWidget* window = world.open(showing);
        QVERIFY(window != nullptr);

        QStringList checked;
        for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || !control->isVisible()) {
                continue;
            }
            const QWidget* top = ControlOf(window->childAt(control->geometry().center()), window);
            const auto cover = std::find_if(covers.begin(), covers.end(), [&](const Cover& c) {
                return c.covered == control->objectName();
            });
            if (cover != covers.end()) {
                QVERIFY2(NameOf(top) == cover->by, qPrintable(NameOf(control) + " is not under " +
                                                              cover->by + ": " + cover->why));
            } else {
                QVERIFY2(
                    top == control,
                    qPrintable(
                        QStringLiteral("'%1' lies under '%2'").arg(NameOf(control), NameOf(top))));
            }
            checked << NameOf(control);
        }
        QVERIFY(!checked.isEmpty());
        for (const Cover& cover : covers) {
            QVERIFY2(checked.contains(cover.covered), qPrintable(cover.covered + " was not shown"));
        }
    }
};

QTEST_MAIN(ControlsTableTest)
#include "tst_controls_table.moc"
