// The windows' shared state: the selection and the file behind it, read from
// disk whenever a window asks, and the signals the main window answers.
#include <filesystem>

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "WindowTestBed.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/Session.h"

using tarvik::test::RomSpec;
using tarvik::test::TempDir;
using tarvik::ui::Session;
using tarvik::ui::testing::WindowTestBed;
namespace fs = std::filesystem;

class SessionTest : public QObject {
    Q_OBJECT

  private slots:
    void startsAsTheProgramStarts() {
        Session session;
        QVERIFY(session.RomDirPath.isEmpty());
        QCOMPARE(session.ActiveTool(), tarvik::ui::Tool::None);
        QVERIFY(!session.DirChangeGuard);
        QVERIFY(!session.CheckFixOn);  // the filter is on
        QVERIFY(!session.HtmlSet);
        QVERIFY(session.HtmlLink.isEmpty());
        QCOMPARE(session.SortMethod, tarvik::catalogue::SortKey::FileName);
        QVERIFY(!session.hasSelection());
        QCOMPARE(session.selected().error(), tarvik::core::Error::OpenFailed);
    }

    void selectedFileIsReadWhenAskedFor() {
        TempDir dir;
        RomSpec spec;
        spec.title = "FIRST";
        tarvik::test::WriteFile(dir / "game.gb", tarvik::test::BuildRom(spec));
        WindowTestBed bed(dir.path());
        QCOMPARE(bed.session.RomDirPath,
                 QString::fromStdString(dir.path().string()) + QDir::separator());
        bed.select(QStringLiteral("game.gb"));

        auto first = bed.session.selected();
        QVERIFY(first.ok());
        QCOMPARE(first->name, QStringLiteral("game.gb"));
        QCOMPARE(first->path, bed.session.RomDirPath + QStringLiteral("game.gb"));
        QCOMPARE(first->fsPath, dir / "game.gb");
        QVERIFY(first->info.valid);
        QCOMPARE(first->info.gameName.substr(0, 5), std::string("FIRST"));

        // A change on disk shows in the next read: nothing is kept from before.
        spec.title = "SECOND";
        tarvik::test::WriteFile(dir / "game.gb", tarvik::test::BuildRom(spec));
        QCOMPARE(bed.session.selected()->info.gameName.substr(0, 6), std::string("SECOND"));

        fs::remove(dir / "game.gb");
        QCOMPARE(bed.session.selected().error(), tarvik::core::Error::OpenFailed);
        QVERIFY(bed.session.hasSelection());  // the entry stays selected; the file is gone
    }

    void signalsOfTheSelectionAndThePanel() {
        Session session;
        QSignalSpy changed(&session, &Session::selectionChanged);
        QSignalSpy stale(&session, &Session::panelStale);
        session.select(QStringLiteral("a.gb"));
        session.select(QStringLiteral("a.gb"));
        QCOMPARE(changed.count(), 1);
        session.select(QString());
        QCOMPARE(changed.count(), 2);
        QVERIFY(session.selectedPath().isEmpty());
        session.markPanelStale();
        QCOMPARE(stale.count(), 1);
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
