// Every control of every window, one row per window and state
// (EveryShowing): each control takes the clicks that land where it is drawn,
// and a screen reader reads what each label shows.
#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QtTest>

#include "EveryWindow.h"
#include "ui/HelpTexts.h"
#include "ui/Texts.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/FramelessWindow.h"

using tarvik::ui::testing::EveryShowing;
using tarvik::ui::testing::EveryWindow;
using tarvik::ui::testing::Showing;
namespace texts = tarvik::ui::texts;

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

// The caption that each value label is read with, by the label's name.
QHash<QString, QString> Captions(const QString& form) {
    QHash<QString, QString> captions;
    if (form == QLatin1String("Tarvik")) {
        const int panel[][2] = {{13, 1}, {14, 2}, {15, 3},  {16, 4},  {17, 5},  {18, 6}, {19, 7},
                                {20, 8}, {21, 9}, {22, 10}, {23, 11}, {24, 12}, {27, 26}};
        for (const auto& [value, caption] : panel) {
            captions.insert(QStringLiteral("Label%1").arg(value),
                            texts::mainwindow::PanelCaption(caption));
        }
    } else if (form == QLatin1String("AddRemove")) {
        captions = {{"Label4", texts::addremove::kLabel1}, {"Label6", texts::addremove::kLabel3}};
    } else if (form == QLatin1String("IPSSelect")) {
        captions = {{"Label1", texts::ipsselect::kPatchFile},
                    {"Label2", texts::ipsselect::kApplyTo}};
    } else if (form == QLatin1String("Help")) {
        captions = {{"Label1", texts::help::kText}};
    } else if (form == QLatin1String("DatCheck")) {
        captions = {{"Label1", texts::datcheck::kDat},
                    {"Label2", texts::datcheck::kVersion},
                    {"Label3", texts::datcheck::kSummary}};
    }
    return captions;
}

// How the tables name a widget: its object name, else its class.
QString NameOf(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("nothing");
    }
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// A text as a failure message shows it: on one line, the start of a long one.
QString Quoted(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > 60) {
        text = text.left(60) + QStringLiteral("...");
    }
    return QLatin1Char('"') + text + QLatin1Char('"');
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

    void labelsReadTheirText_data() {
        QTest::addColumn<Showing>("showing");
        for (const Showing& showing : EveryShowing()) {
            QTest::newRow(qPrintable(showing.name())) << showing;
        }
    }
    // What a screen reader reads of a label is what the label shows: its
    // accessible name is its text, the whole text where a long one is drawn
    // cut short. The caption of a value, painted beside it or a label of its
    // own, is the value's description, never its name.
    void labelsReadTheirText() {
        QFETCH(Showing, showing);
        EveryWindow world;
        QWidget* window = world.open(showing);
        QVERIFY(window != nullptr);
        int cutShort = 0;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
            QVERIFY(face != nullptr);
            const QString read = face->text(QAccessible::Name);
            QVERIFY2(read == label->text(),
                     qPrintable(QStringLiteral("'%1' shows %2 but reads %3")
                                    .arg(NameOf(label), Quoted(label->text()), Quoted(read))));
            if (const auto* fit = qobject_cast<tarvik::ui::FitLabel*>(label);
                fit != nullptr && fit->fit().elided) {
                ++cutShort;
            }
        }
        const QHash<QString, QString> captions = Captions(showing.form);
        for (auto caption = captions.begin(); caption != captions.end(); ++caption) {
            auto* label = window->findChild<QLabel*>(caption.key());
            QVERIFY2(label != nullptr, qPrintable(caption.key()));
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description),
                     caption.value());
        }
        // The image's long name is drawn cut short where it shows.
        const bool showsTheName = showing.form == QLatin1String("Tarvik") ||
                                  showing.form == QLatin1String("AddRemove") ||
                                  showing.form == QLatin1String("IPSSelect");
        QCOMPARE(cutShort > 0, showsTheName);
    }
};

QTEST_MAIN(ControlsTableTest)
#include "tst_controls_table.moc"
