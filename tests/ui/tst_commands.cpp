// The command state's one place: windows created once on first use and
// joined to EnableAll, the message and status windows, the active tool.
#include <QLabel>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "WindowTestBed.h"
#include "support/temp_dir.h"
#include "ui/Commands.h"
#include "ui/ProgramWindow.h"
#include "ui/dialogs/PictureButton.h"

using tarvik::test::TempDir;
using tarvik::ui::Commands;
using tarvik::ui::MessageWindow;
using tarvik::ui::ProgramWindow;
using tarvik::ui::Session;
using tarvik::ui::Tool;
using tarvik::ui::testing::AnswerLater;
using tarvik::ui::testing::WindowTestBed;

namespace {

// A window of the program as the coming ones are made, counting its births.
class SampleTool : public ProgramWindow {
  public:
    // Counts constructor runs. Being static, it keeps its value from one test function to the
    // next, so the test that checks it resets it first.
    static inline int made = 0;
    SampleTool(Session& session, Commands& commands)
        : ProgramWindow(session, commands, QStringLiteral("AddRemove"), QStringLiteral("Sample"),
                        QSize(200, 120)) {
        ++made;
    }
};

}  // namespace

class CommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void windowsAreMadeOnceOnFirstUse() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        // Reset here so that windows made by other test functions don't add to the count checked
        // below.
        SampleTool::made = 0;
        // existing<T>() only looks a window up and makes none, so it is null before the first
        // window<T>() call.
        QCOMPARE(bed.commands.existing<SampleTool>(), nullptr);
        SampleTool& first = bed.commands.window<SampleTool>();
        SampleTool& again = bed.commands.window<SampleTool>();
        QCOMPARE(&first, &again);
        QCOMPARE(SampleTool::made, 1);
        QCOMPARE(bed.commands.existing<SampleTool>(), &first);
        // The registry is keyed by the form name given to the ProgramWindow constructor
        // ("AddRemove"), not by the C++ type.
        QCOMPARE(bed.commands.windows().find(QStringLiteral("AddRemove")), &first);

        first.show();
        // Hiding keeps the object alive, so the next window<T>() returns the same instance and the
        // counter stays at 1.
        first.hide();  // hidden between uses, never destroyed
        QCOMPARE(&bed.commands.window<SampleTool>(), &first);
    }

    void enableAllReachesTheProgramsWindowsOnly() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        SampleTool& tool = bed.commands.window<SampleTool>();
        MessageWindow& error = bed.commands.error();
        // Only registered program windows are switched off; the error message and the
        // log-directory status window stay enabled, so they remain usable while the rest is
        // locked.
        bed.commands.EnableAll(false);
        QVERIFY(!tool.isEnabled());
        QVERIFY(error.isEnabled());
        QVERIFY(bed.commands.logDir().isEnabled());
        bed.commands.EnableAll(true);
        QVERIFY(tool.isEnabled());
    }

    // A message disables the registered windows while it waits and gives
    // them back with the answer.
    void messageWindowsCallEnableAll() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        SampleTool& tool = bed.commands.window<SampleTool>();
        QCOMPARE(&bed.commands.warning(), &bed.commands.warning());
        QVERIFY(&bed.commands.warning() != &bed.commands.error());
        bool toolEnabledWhileWaiting = true;
        // The lambda records the tool's state while the message is still waiting, then answers it
        // by clicking Command2.
        AnswerLater([&] {
            toolEnabledWhileWaiting = tool.isEnabled();
            bed.commands.error().Command2->click();
        });
        // Clicking Command2 makes ShowMessage return kOk.
        QCOMPARE(ShowMessage(bed.commands.error(), {QStringLiteral("Unable to Pad Rom")}, false),
                 MessageWindow::kOk);
        QVERIFY(!toolEnabledWhileWaiting);
        QVERIFY(tool.isEnabled());
    }

    void activeToolChangesThroughTheCommands() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        QSignalSpy changed(&bed.session, &Session::activeToolChanged);
        bed.commands.setActiveTool(Tool::AddRemove);
        // Setting the same tool a second time emits no activeToolChanged, so the spy still counts
        // 1.
        bed.commands.setActiveTool(Tool::AddRemove);
        QCOMPARE(bed.session.ActiveTool(), Tool::AddRemove);
        QCOMPARE(changed.count(), 1);
        // A real change back to None emits again, which brings the count to 2.
        bed.commands.setActiveTool(Tool::None);
        QCOMPARE(bed.session.ActiveTool(), Tool::None);
        QCOMPARE(changed.count(), 2);
    }

    // The bed has no main window, so these calls have nothing to act on; the test passes if they
    // return without crashing.
    void commandStateWithoutAMainWindowDoesNothing() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        bed.commands.Buttons_On(true);
        bed.commands.TarvikOn(false);
        bed.commands.TarvikOn(true);
    }
};

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
