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
        QVERIFY(session.RomDirPath().isEmpty());
        QVERIFY(session.romDir().empty());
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
        QCOMPARE(bed.session.RomDirPath(),
                 QString::fromStdString(dir.path().string()) + QDir::separator());
        bed.select("game.gb");

        auto first = bed.session.selected();
        QVERIFY(first.ok());
        QCOMPARE(first->name, QStringLiteral("game.gb"));
        QCOMPARE(first->path, bed.session.RomDirPath() + QStringLiteral("game.gb"));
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

    // Names and folders are the file system's bytes: a name that is not
    // UTF-8 finds its file by them and shows with U+FFFD; two names that
    // show alike are two entries.
    void namesAreTheFileSystemsBytes() {
        TempDir top;
        const fs::path dir = top / "R\xf6ms";
        fs::create_directory(dir);
        RomSpec spec;
        spec.title = "LATIN";
        tarvik::test::WriteFile(dir / "Pok\xe9mon.gb", tarvik::test::BuildRom(spec));
        WindowTestBed bed(dir);
        QCOMPARE(bed.session.romDir().string(), dir.string() + "/");
        QCOMPARE(bed.session.RomDirPath(),
                 QString::fromStdString(top.path().string()) + QStringLiteral("/R\uFFFDms/"));

        QSignalSpy changed(&bed.session, &Session::selectionChanged);
        bed.select("Pok\xe9mon.gb");
        QCOMPARE(bed.session.selectedEntry(), std::string("Pok\xe9mon.gb"));
        QCOMPARE(bed.session.selectedName(), QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(bed.session.selectedFsPath(), dir / "Pok\xe9mon.gb");
        const auto file = bed.session.selected();
        QVERIFY(file.ok());
        QCOMPARE(file->entry, std::string("Pok\xe9mon.gb"));
        QCOMPARE(file->name, QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(file->path, bed.session.RomDirPath() + QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(file->fsPath, dir / "Pok\xe9mon.gb");
        QCOMPARE(file->info.gameName.substr(0, 5), std::string("LATIN"));

        bed.select("Pok\xe8mon.gb");  // shown alike, another name
        QCOMPARE(changed.count(), 2);
        QCOMPARE(bed.session.selectedName(), QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(bed.session.selected().error(), tarvik::core::Error::OpenFailed);
    }

    void signalsOfTheSelectionAndThePanel() {
        Session session;
        QSignalSpy changed(&session, &Session::selectionChanged);
        QSignalSpy stale(&session, &Session::panelStale);
        session.select("a.gb");
        session.select("a.gb");
        QCOMPARE(changed.count(), 1);
        session.select({});
        QCOMPARE(changed.count(), 2);
        QVERIFY(session.selectedPath().isEmpty());
        session.markPanelStale();
        QCOMPARE(stale.count(), 1);
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
