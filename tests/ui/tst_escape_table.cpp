// Escape in the program's windows, one row per window and the control that
// has the focus: in a tool window it does exactly what the window's own
// way out does (No, Cancel, "Exit Listing", close); in the main window it
// does nothing. The message windows and the status window keep their own
// rules (tst_message_window, tst_log_dir).
#include <QApplication>
#include <QtTest>

#include "Clicks.h"
#include "EveryWindow.h"
#include "support/rom_builder.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/PictureButton.h"

using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::EveryWindow;
using tarvik::ui::testing::Showing;

namespace {

// What a way out of a window leaves behind, line by line: the window, the
// main window and its commands, the tool that holds it, the image, the
// listing settings and the IPS selector's patch line.
QStringList After(EveryWindow& world, const QWidget* window) {
    QCoreApplication::processEvents();
    const auto& bed = *world.bed;
    QStringList commands;
    for (QWidget* control : bed.lockedControls()) {
        if (control->isEnabled()) {
            commands << control->objectName();
        }
    }
    const QWidget* active = QApplication::activeWindow();
    const auto* selector = bed.commands.existing<tarvik::ui::IPSSelect>();
    const QString folder = QString::fromStdString(world.image().parent_path().string());
    return {
        QStringLiteral("window shown: %1").arg(window->isVisible()),
        QStringLiteral("active window: %1").arg(active != nullptr ? active->objectName() : "none"),
        QStringLiteral("main window enabled: %1").arg(bed.main->isEnabled()),
        QStringLiteral("main window's commands on: ") + commands.join(' '),
        QStringLiteral("tool: %1").arg(static_cast<int>(bed.session.ActiveTool())),
        QStringLiteral("image unchanged: %1")
            .arg(tarvik::test::ReadFile(world.image()) == tarvik::test::BuildRom({})),
        QStringLiteral("HTML listing: %1, link: %2")
            .arg(bed.session.HtmlSet)
            .arg(QString(bed.session.HtmlLink).replace(folder, QStringLiteral("FOLDER"))),
        QStringLiteral("patch line: ") + (selector != nullptr ? selector->Label1->text() : ""),
    };
}

}  // namespace

class EscapeTableTest : public QObject {
    Q_OBJECT

  private slots:
    void escape_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("state");   // EveryShowing's
        QTest::addColumn<QString>("focus");   // "": the control the window gave it
        QTest::addColumn<QString>("wayOut");  // the button Escape stands for; "": none
        auto row = [](const char* name, const char* form, const char* state, const char* focus,
                      const char* wayOut) {
            QTest::newRow(name) << QString::fromLatin1(form) << QString::fromLatin1(state)
                                << QString::fromLatin1(focus) << QString::fromLatin1(wayOut);
        };
        row("CheckS, on Yes", "CheckS", "", "", "Command2");
        row("AddRemove", "AddRemove", "", "", "Command3");
        row("AddRemove, on Add", "AddRemove", "", "Command1", "Command3");
        row("IPSSelect, in the patches", "IPSSelect", "patch chosen", "", "Command2");
        row("IPSSelect, in the drives", "IPSSelect", "patch chosen", "Drive1", "Command2");
        row("IPSSelect, in the directories", "IPSSelect", "patch chosen", "Dir1", "Command2");
        row("IPSSelect, on the box", "IPSSelect", "patch chosen", "Check1", "Command2");
        row("ListHTML", "ListHTML", "", "", "Command8");
        row("ListHTML, in a field", "ListHTML", "", "Text1", "Command8");
        row("ListHTML, in the link", "ListHTML", "", "Text5", "Command8");
        row("Help", "Help", "", "", "Command2");
        row("Help, on the topics", "Help", "", "Command1", "Command2");
        row("About", "About", "", "", "Command8");
        row("About, on a link", "About", "", "Image1", "Command8");
        row("DatCheck", "DatCheck", "", "", "Command4");
        row("DatCheck, in the rows", "DatCheck", "checked", "List1", "Command4");
        row("DatCheck, in the missing games", "DatCheck", "checked", "List2", "Command4");
        row("Tarvik, in the files", "Tarvik", "", "List1", "");
    }
    // The window with the focus on `focus` takes Escape; a second window
    // opened the same way is left by a click on its way out, and both leave
    // the same behind (or, without a way out, what was there before).
    void escape() {
        QFETCH(QString, form);
        QFETCH(QString, state);
        QFETCH(QString, focus);
        QFETCH(QString, wayOut);

        QStringList expected;
        if (!wayOut.isEmpty()) {
            EveryWindow world;
            QWidget* window = world.open({form, state});
            QVERIFY(window != nullptr);
            auto* button = window->findChild<tarvik::ui::PictureButton*>(wayOut);
            QVERIFY(button != nullptr);
            ClickAt(button);
            expected = After(world, window);
            QVERIFY(expected.contains("window shown: 0"));
        }

        EveryWindow world;
        QWidget* window = world.open({form, state});
        QVERIFY(window != nullptr);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (!focus.isEmpty()) {
            auto* control = window->findChild<QWidget*>(focus);
            QVERIFY(control != nullptr);
            control->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(window->focusWidget() != nullptr);
        const QString focused = window->focusWidget()->objectName();
        QVERIFY2(focus.isEmpty() || focused == focus, qPrintable(focused));
        if (wayOut.isEmpty()) {
            expected = After(world, window);
        }
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(After(world, window), expected);
    }
};

QTEST_MAIN(EscapeTableTest)
#include "tst_escape_table.moc"
