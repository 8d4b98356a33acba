// The DAT check window, opened from the file list's menu over the real main
// window: its rows, summary and missing games against what tarvik-cli prints
// for the same folder and DAT, in both DAT formats; the DATs kept in the
// settings; the DAT that cannot be read; the rename and its clash; saving
// the missing games; a double click; a drop; a file that vanishes; one check
// at a time; and the windows painting through a folder of thousands.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QtTest>

#include "Clicks.h"
#include "MessageHand.h"
#include "ProgramBed.h"
#include "dat/collection.h"
#include "dat/digest.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/Settings.h"
#include "ui/dat/DatCheck.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/DropMenus.h"
#include "ui/tools/CheckS.h"
#include "ui/widgets/MenuList.h"

using tarvik::test::Bytes;
using tarvik::test::TempDir;
using tarvik::ui::DatCheck;
using tarvik::ui::MessageWindow;
using tarvik::ui::Settings;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::DoubleClickAt;
using tarvik::ui::testing::MessageHand;
using tarvik::ui::testing::ProgramBed;
namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

Bytes Image(std::uint32_t seed, bool copierHeader = false) {
    return tarvik::test::Rom([&](tarvik::test::RomSpec& s) {
        s.fillSeed = seed;
        s.copierHeader = copierHeader;
    });
}

// A game of a DAT written in the test: its rom is the bytes of an image
// (without its copier header).
struct Game {
    std::string name;
    Bytes image;
    std::string status;  // "" or "baddump"
};

std::string Hex(const Bytes& bytes, bool crc) {
    const auto d = *tarvik::dat::HashBytes(bytes, tarvik::dat::kAllDigests);
    return crc ? tarvik::dat::Crc32Text(d.crc32) : tarvik::dat::HexText(d.sha1);
}

std::string DatText(const std::string& format, const std::string& name, const std::string& version,
                    const std::vector<Game>& games) {
    std::string text;
    if (format == "xml") {
        text = "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>" + name +
               "</name>\n\t\t<version>" + version + "</version>\n\t</header>\n";
        for (const Game& g : games) {
            text += "\t<game name=\"" + g.name + "\">\n\t\t<rom name=\"" + g.name +
                    ".gb\" size=\"" + std::to_string(g.image.size()) + "\" crc=\"" +
                    Hex(g.image, true) + "\" sha1=\"" + Hex(g.image, false) + "\"" +
                    (g.status.empty() ? "" : " status=\"" + g.status + "\"") + "/>\n\t</game>\n";
        }
        return text + "</datafile>\n";
    }
    text = "clrmamepro (\n\tname \"" + name + "\"\n\tversion " + version + "\n)\n\n";
    for (const Game& g : games) {
        text += "game (\n\tname \"" + g.name + "\"\n\trom ( name \"" + g.name + ".gb\" size " +
                std::to_string(g.image.size()) + " crc " + Hex(g.image, true) + " sha1 " +
                Hex(g.image, false) + (g.status.empty() ? "" : " flags " + g.status) + " )\n)\n\n";
    }
    return text;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a folder tree with its bytes, to see that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        files[entry.path().string()] = entry.is_regular_file() ? ReadText(entry.path()) : "";
    }
    return files;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

struct CliRun {
    QStringList out;
    QStringList err;
};
// tarvik-cli with `arguments`: its standard output and error, line by line.
CliRun Cli(const QStringList& arguments) {
    QProcess cli;
    cli.start(QStringLiteral(TARVIK_CLI_BINARY), arguments);
    cli.waitForFinished(60000);
    return {QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(cli.readAllStandardError()).split('\n', Qt::SkipEmptyParts)};
}

QString AccessibleName(QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// The rows of the standard folder, in the command's order.
const QStringList kRows = {
    "Alpha (World).gb  matched  Alpha (World).gb",
    "beta.gb  misnamed  Beta (World).gb",
    "delta.gb  baddump  Delta (World) [b].gb",
    "gamma.gb  headered  Gamma (World).gb",
    "stray.gb  unknown",
};

// A folder of images with one of each status, and beside it a folder of DATs
// that know all of them but the stray one, and one game more.
struct World {
    TempDir dir;
    fs::path roms = dir / "roms";
    fs::path dats = dir / "dats";

    explicit World(const std::string& format = "xml") {
        fs::create_directories(roms);
        fs::create_directories(dats);
        tarvik::test::WriteFile(roms / "Alpha (World).gb", Image(1));
        tarvik::test::WriteFile(roms / "beta.gb", Image(2));
        tarvik::test::WriteFile(roms / "gamma.gb", Image(3, true));
        tarvik::test::WriteFile(roms / "delta.gb", Image(4));
        tarvik::test::WriteFile(roms / "stray.gb", Image(5));
        WriteText(dat(), DatText(format, "Test - Game Boy", "20240101",
                                 {{"Alpha (World)", Image(1), ""},
                                  {"Beta (World)", Image(2), ""},
                                  {"Delta (World) [b]", Image(4), "baddump"},
                                  {"Gamma (World)", Image(3), ""},
                                  {"Zelda (World)", Image(6), ""}}));
    }
    fs::path dat() const { return dats / "test.dat"; }
};

// The main window over the folder, shown; the settings of the run its own.
struct Bed : ProgramBed {
    explicit Bed(const fs::path& folder) : ProgramBed(folder) {
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    DatCheck& window() { return commands.window<DatCheck>(); }
    // The file list's "Check Against DAT...".
    void openFromMenu() { main->dropMenus().mnudatcheck->trigger(); }
    MessageHand messages{commands};
};

struct SeamOff {
    ~SeamOff() { tarvik::dat::test_seam::OnFilesListed(nullptr); }
};

// A drag carrying `urls` over the window, offered as a file manager offers
// it with Shift held (copy, move or link, proposing a move): whether it was
// taken, and taken without a move, after which the file manager would remove
// the file; with the drop let go of, what happened.
bool DragOver(QWidget* window, const QList<QUrl>& urls, bool drop) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = window->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(window, &enter);
    bool moved = enter.isAccepted() && enter.dropAction() == Qt::MoveAction;
    if (drop) {
        QDropEvent dropped(QPointF(at), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        dropped.setAccepted(false);
        QApplication::sendEvent(window, &dropped);
        moved = moved || (dropped.isAccepted() && dropped.dropAction() == Qt::MoveAction);
    }
    return enter.isAccepted() && !moved;
}

// A local file's URL made from its bytes, which need not be UTF-8.
QUrl FileUrl(const fs::path& path) {
    return QUrl::fromEncoded(QByteArray("file://") +
                             QByteArray::fromStdString(path.string()).toPercentEncoding("/"));
}

}  // namespace

class DatCheckTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { tarvik::ui::testing::UseTemporarySettings(); }
    void init() { Settings().setDatCheckDats({}); }

    // The first opening asks for DATs; the folder is checked under the status
    // window and shows what the command prints for the same folder and DAT.
    void checksTheFolderAsTheCommandDoes_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("Logiqx XML") << "xml";
        QTest::newRow("clrmamepro") << "clrmamepro";
    }
    void checksTheFolderAsTheCommandDoes() {
        QFETCH(QString, format);
        World world(format.toStdString());
        const auto before = Snapshot(world.dir.path());
        Bed bed(world.roms);
        bed.fileDialogs.files.push_back({Q(world.dat())});
        bed.openFromMenu();

        DatCheck& w = bed.window();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - DAT Check"));
        QVERIFY(
            (w.frameGeometry().center() - bed.main->frameGeometry().center()).manhattanLength() <=
            2);
        QCOMPARE(bed.fileDialogs.asked.size(), 1u);
        QCOMPARE(bed.fileDialogs.asked[0].filter, QStringLiteral("DAT files (*.dat *.xml *.zip)"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Test - Game Boy"));
        QCOMPARE(w.Label2->text(), QStringLiteral("20240101"));
        QCOMPARE(Items(w.List1), kRows);
        QCOMPARE(Items(w.List2), QStringList{"Zelda (World)"});

        const CliRun cli = Cli({"dat", "check", "--dat", Q(world.dat()), Q(world.roms)});
        QCOMPARE(cli.out.size(), kRows.size() + 2);
        for (int i = 0; i < kRows.size(); ++i) {
            const QStringList row = w.List1->item(i)->text().split(QStringLiteral("  "));
            const QString path = Q(world.roms / row[0].toStdString());
            QVERIFY2(cli.out[i].startsWith(path + QStringLiteral(": ") + row[1]),
                     qPrintable(cli.out[i]));
            QCOMPARE(w.List1->item(i)->data(DatCheck::kPathRole).toByteArray(),
                     QByteArray::fromStdString((world.roms / row[0].toStdString()).string()));
        }
        QCOMPARE(w.Label3->text(), cli.out.last());
        QCOMPARE(w.Label3->text(), QStringLiteral("5 files: 1 matched, 1 misnamed, 1 headered, "
                                                  "1 baddump, 1 unknown; 4 of 5 games present, "
                                                  "1 missing"));

        // What a screen reader reads.
        QCOMPARE(AccessibleName(w.Label3), w.Label3->text());
        QCOMPARE(AccessibleName(w.Label1), w.Label1->text());
        QCOMPARE(QAccessible::queryAccessibleInterface(w.Label3)->text(QAccessible::Description),
                 QStringLiteral("Summary"));
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(w.List1);
        QCOMPARE(rows->childCount(), kRows.size());
        for (int i = 0; i < kRows.size(); ++i) {
            QCOMPARE(rows->child(i)->text(QAccessible::Name), kRows[i]);
        }
        QStringList buttons;
        for (auto* b : {w.Command1, w.Command2, w.Command3, w.Command4}) {
            buttons << AccessibleName(b);
        }
        QCOMPARE(buttons, QStringList({"Choose DAT...", "Rename to DAT Names",
                                       "Save Missing List...", "Close"}));
        QVERIFY(w.Command2->isEnabled());

        // The main window stays usable; the DAT is kept; nothing was written.
        QVERIFY(bed.main->isEnabled() && bed.main->List1->isEnabled());
        QCOMPARE(Settings().datCheckDats(), std::vector<fs::path>{world.dat()});
        QCOMPARE(Snapshot(world.dir.path()), before);
        QCOMPARE(bed.messages.seen.size(), 0u);
    }

    // The next opening checks again with the DATs kept, without asking;
    // "Choose DAT..." asks, several at once, and keeps what was chosen.
    void keepsTheDatsChosen() {
        World world;
        WriteText(world.dats / "other.xml",
                  DatText("xml", "Other", "2", {{"Stray (World)", Image(5), ""}}));
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QCOMPARE(bed.fileDialogs.asked.size(), 0u);
        QCOMPARE(Items(w.List1), kRows);

        bed.fileDialogs.files.push_back({Q(world.dat()), Q(world.dats / "other.xml")});
        ClickAt(w.Command1);
        QCOMPARE(bed.fileDialogs.asked.size(), 1u);
        QCOMPARE(bed.fileDialogs.asked[0].dir, Q(world.dats));
        QCOMPARE(w.Label1->text(), QStringLiteral("Test - Game Boy, Other"));
        QCOMPARE(Items(w.List1).last(), QStringLiteral("stray.gb  misnamed  Stray (World).gb"));
        QCOMPARE(Items(w.List2), QStringList{"Zelda (World) [Test - Game Boy]"});
        QCOMPARE(Settings().datCheckDats(),
                 (std::vector<fs::path>{world.dat(), world.dats / "other.xml"}));

        // A cancelled dialog changes nothing.
        ClickAt(w.Command1);
        QCOMPARE(Items(w.List2), QStringList{"Zelda (World) [Test - Game Boy]"});
        QCOMPARE(Settings().datCheckDats().size(), 2u);

        // The close glyph closes it, as Close does.
        ClickAt(w.Command8);
        QVERIFY(!w.isVisible());
        QVERIFY(bed.main->isVisible() && bed.main->isEnabled());
    }

    // A DAT that cannot be read: the Error window with the loader's message
    // as the command prints it; the window stays usable and shows nothing of
    // it; the DATs kept are not replaced by it.
    void aDatThatCannotBeReadShowsTheError() {
        World world;
        const fs::path bad = world.dats / "bad.dat";
        WriteText(bad, "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"x\">\n</datafile>\n");
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        bool disabledMeanwhile = false;
        bed.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk,
                           [&] { disabledMeanwhile = !w.isEnabled(); });
        bed.fileDialogs.files.push_back({Q(bad)});
        ClickAt(w.Command1);

        const CliRun cli = Cli({"dat", "check", "--dat", Q(bad), Q(world.roms)});
        QCOMPARE(cli.err.size(), 1);
        QCOMPARE(bed.messages.seen.size(), 1u);
        QCOMPARE(bed.messages.seen[0].lines,
                 QStringList({"Unable to Read DAT", QStringLiteral("      ") + cli.err[0]}));
        QVERIFY(cli.err[0].startsWith(Q(bad) + QStringLiteral(": line 4: ")));
        QVERIFY(disabledMeanwhile);
        QVERIFY(w.isVisible() && w.isEnabled() && w.Command1->isEnabled());
        QCOMPARE(w.List1->count(), 0);
        QCOMPARE(w.Label1->text(), QString());
        QVERIFY(!w.Command2->isEnabled() && !w.Command3->isEnabled());
        QCOMPARE(Settings().datCheckDats(), std::vector<fs::path>{world.dat()});

        // And it goes on working.
        bed.fileDialogs.files.push_back({Q(world.dat())});
        ClickAt(w.Command1);
        QCOMPARE(Items(w.List1), kRows);
    }

    // Rename asks first; No changes nothing; Yes renames as `dat rename` does:
    // never over a file (the clash is named in the Error window), the others
    // still renamed, the main window's selection following its file, and the
    // check made again.
    // "Rename to DAT Names" follows whether the main window takes clicks,
    // however it was switched off and on.
    void renameFollowsTheMainWindow() {
        World world;
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QVERIFY(w.Command2->isEnabled());
        bed.main->setEnabled(false);
        QVERIFY(!w.Command2->isEnabled());
        bed.main->setEnabled(true);
        QVERIFY(w.Command2->isEnabled());
    }

    void renamesToDatNames() {
        World world;
        tarvik::test::WriteFile(world.roms / "Beta (World).gb", Image(9));
        const Bytes gamma = tarvik::test::ReadFile(world.roms / "gamma.gb");
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        const auto found = bed.main->List1->findItems("gamma.gb", Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        bed.main->List1->setCurrentItem(found.first());
        bed.openFromMenu();
        DatCheck& w = bed.window();
        const auto before = Snapshot(world.dir.path());

        bed.messages.queue(MessageWindow::Kind::Warning, 1);  // No
        ClickAt(w.Command2);
        QCOMPARE(bed.messages.seen.size(), 1u);
        QCOMPARE(bed.messages.seen[0].lines, QStringList{"Rename 2 files to their DAT names?"});
        QCOMPARE(bed.messages.seen[0].command1Face, QStringLiteral("Yes"));
        QCOMPARE(bed.messages.seen[0].command2Face, QStringLiteral("No"));
        QCOMPARE(Snapshot(world.dir.path()), before);

        bed.messages.queue(MessageWindow::Kind::Warning, 0);  // Yes
        bed.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(w.Command2);
        QCOMPARE(bed.messages.seen.size(), 3u);
        QCOMPARE(bed.messages.seen[2].lines,
                 QStringList({"Unable to Rename File",
                              "      beta.gb: \"Beta (World).gb\" is already in this folder"}));
        QCOMPARE(bed.messages.unexpected, 0);
        QVERIFY(!fs::exists(world.roms / "gamma.gb"));
        QCOMPARE(tarvik::test::ReadFile(world.roms / "Gamma (World).gb"), gamma);
        QCOMPARE(tarvik::test::ReadFile(world.roms / "Beta (World).gb"), Image(9));
        QCOMPARE(tarvik::test::ReadFile(world.roms / "beta.gb"), Image(2));

        QCOMPARE(bed.main->List1->selectedItems().size(), 1);
        QCOMPARE(bed.main->List1->selectedItems().first()->text(),
                 QStringLiteral("Gamma (World).gb"));
        QCOMPARE(bed.main->Label(13)->text(), QStringLiteral("Gamma (World).gb"));
        QVERIFY(Items(w.List1).contains("Gamma (World).gb  headered  Gamma (World).gb"));
        QVERIFY(Items(w.List1).contains("beta.gb  misnamed  Beta (World).gb"));
    }

    // A rename checks the folder again first; stopped there at the status
    // window's close question, it renames nothing by a part of the rows.
    void aStoppedRecheckRenamesNothing() {
        World world;
        // Listed first, misnamed: the rows made before the stop would rename it.
        tarvik::test::WriteFile(world.roms / "0beta.gb", Image(2));
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QVERIFY(w.Command2->isEnabled());
        const auto before = Snapshot(world.dir.path());

        tarvik::ui::LogDir& status = bed.commands.logDir();
        bed.boxes.answers = {QMessageBox::Yes};               // "Abort Logging of Directory?"
        bed.messages.queue(MessageWindow::Kind::Warning, 0);  // Yes, were it asked
        const SeamOff off;
        tarvik::dat::test_seam::OnFilesListed([&](const std::vector<fs::path>&) {
            QTimer::singleShot(0, &status, [&status] { status.close(); });
        });
        ClickAt(w.Command2);
        QCOMPARE(bed.boxes.questions.size(), std::size_t{1});
        QVERIFY(bed.messages.seen.empty());
        QCOMPARE(Snapshot(world.dir.path()), before);
        QCOMPARE(w.Label3->text(), QStringLiteral("Check stopped: list incomplete"));
    }

    // The rename goes by the files as they are when it is asked for, as
    // `dat rename` checks before it renames: a file changed since the rows
    // were made is not renamed by what it was.
    void renamesTheFilesAsTheyAreNow() {
        World world;
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QCOMPARE(Items(w.List1), kRows);
        tarvik::test::WriteFile(world.roms / "beta.gb", Image(8));

        bed.messages.queue(MessageWindow::Kind::Warning, 0);  // Yes
        ClickAt(w.Command2);
        QCOMPARE(bed.messages.seen.size(), 1u);
        QCOMPARE(bed.messages.seen[0].lines, QStringList{"Rename 1 file to its DAT name?"});
        QCOMPARE(tarvik::test::ReadFile(world.roms / "beta.gb"), Image(8));
        QVERIFY(!fs::exists(world.roms / "Beta (World).gb"));
        QVERIFY(fs::exists(world.roms / "Gamma (World).gb"));
        QVERIFY(Items(w.List1).contains("beta.gb  unknown"));
        QVERIFY(!w.Command2->isEnabled());
    }

    // A double click on a row selects its file in the main window and shows
    // it in the panel; not while a tool holds the main window, and then the
    // rename waits too.
    void doubleClickShowsTheFile() {
        World world;
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QListWidget* rows = w.List1;

        auto& checks = bed.commands.window<tarvik::ui::CheckS>();
        checks.start();
        QVERIFY(!w.Command2->isEnabled());
        w.raise();
        DoubleClickAt(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(3)).center());
        QVERIFY(bed.main->List1->selectedItems().isEmpty());
        ClickAt(checks.Command2);  // No
        QVERIFY(w.Command2->isEnabled());

        w.raise();
        w.activateWindow();
        DoubleClickAt(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(3)).center());
        QCOMPARE(bed.main->List1->selectedItems().size(), 1);
        QCOMPARE(bed.main->List1->selectedItems().first()->text(), QStringLiteral("gamma.gb"));
        QCOMPARE(bed.main->Label(13)->text(), QStringLiteral("gamma.gb"));
        QVERIFY(!bed.main->Label(14)->text().isEmpty());
    }

    // The missing games as the command writes them: one DAT to a file the
    // dialog names; with several, one file per DAT into a folder; nothing
    // when the dialog is cancelled; a failed write in the Error window.
    void savesTheMissingGames() {
        World world;
        WriteText(world.dats / "other.xml",
                  DatText("xml", "Other", "2",
                          {{"Omega (World)", Image(7), ""}, {"Stray (World)", Image(5), ""}}));
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        const fs::path out = world.dir / "out";
        fs::create_directories(out);

        ClickAt(w.Command3);  // cancelled
        QCOMPARE(bed.fileDialogs.asked.back().kind, QStringLiteral("save"));
        QCOMPARE(bed.fileDialogs.asked.back().dir, Q(world.dats / "Test - Game Boy.dat"));
        QVERIFY(fs::is_empty(out));

        bed.fileDialogs.paths.push_back(Q(out / "missing.dat"));
        ClickAt(w.Command3);
        Cli({"dat", "missing", "--dat", Q(world.dat()), "-o", Q(world.dir / "cli.dat"),
             Q(world.roms)});
        QCOMPARE(ReadText(out / "missing.dat"), ReadText(world.dir / "cli.dat"));
        QVERIFY(ReadText(out / "missing.dat").find("Zelda (World)") != std::string::npos);

        bed.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        bed.fileDialogs.paths.push_back(Q(world.dir / "no such folder" / "missing.dat"));
        ClickAt(w.Command3);
        QCOMPARE(bed.messages.seen.size(), 1u);
        QCOMPARE(bed.messages.seen[0].lines.size(), 2);
        QCOMPARE(bed.messages.seen[0].lines[0], QStringLiteral("Unable to Save Missing List"));
        QVERIFY(bed.messages.seen[0].lines[1].startsWith("      missing.dat: "));

        bed.fileDialogs.files.push_back({Q(world.dat()), Q(world.dats / "other.xml")});
        ClickAt(w.Command1);
        const fs::path folder = world.dir / "per dat";
        fs::create_directories(folder);
        bed.fileDialogs.paths.push_back(Q(folder));
        ClickAt(w.Command3);
        QCOMPARE(bed.fileDialogs.asked.back().kind, QStringLiteral("folder"));
        Cli({"dat", "missing", "--dat", Q(world.dat()), "--dat", Q(world.dats / "other.xml"), "-o",
             Q(world.dir / "cli"), Q(world.roms)});
        for (const char* name : {"Test - Game Boy.dat", "Other.dat"}) {
            QVERIFY2(fs::exists(folder / name), name);
            QCOMPARE(ReadText(folder / name), ReadText(world.dir / "cli" / name));
        }
    }

    // A file gone between the listing and its hashing is a row with the
    // command's words, where the file was.
    void aFileThatVanishesIsARow() {
        World world;
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        const SeamOff off;
        tarvik::dat::test_seam::OnFilesListed(
            [&](const std::vector<fs::path>&) { fs::remove(world.roms / "delta.gb"); });
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QCOMPARE(Items(w.List1),
                 QStringList({kRows[0], kRows[1], "delta.gb  no such file", kRows[3], kRows[4]}));
        QCOMPARE(w.List1->item(2)->data(DatCheck::kStatusRole).toString(), QString());
        QCOMPARE(w.Label3->text(), QStringLiteral("4 files: 1 matched, 1 misnamed, 1 headered, "
                                                  "0 baddump, 1 unknown; 3 of 5 games present, "
                                                  "2 missing"));
    }

    // Yes to the status window's close question stops the check: the rows
    // of the files done so far, no summary and no missing games (they would
    // speak of files not looked at), nothing to save.
    void theStatusWindowStopsTheCheck() {
        TempDir dir;
        const fs::path roms = dir / "roms";
        fs::create_directories(roms);
        for (int i = 0; i < 200; ++i) {
            WriteText(roms / ("file" + std::to_string(1000 + i) + ".bin"),
                      std::string(256, static_cast<char>(i)));
        }
        WriteText(dir / "test.dat", DatText("xml", "Big", "1", {{"Alpha (World)", Image(1), ""}}));
        Settings().setDatCheckDats({dir / "test.dat"});
        Bed bed(roms);
        tarvik::ui::LogDir& status = bed.commands.logDir();
        bed.boxes.answers = {QMessageBox::Yes};  // "Abort Logging of Directory?"
        const SeamOff off;
        tarvik::dat::test_seam::OnFilesListed([&](const std::vector<fs::path>&) {
            // Handled when the check first lets events through.
            QTimer::singleShot(0, &status, [&status] { status.close(); });
        });
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QCOMPARE(bed.boxes.questions.size(), std::size_t{1});
        QCOMPARE(bed.boxes.questions[0].text, QStringLiteral("Abort Logging of Directory?"));
        QVERIFY(!w.checking());
        QVERIFY(status.isHidden());
        QVERIFY(w.List1->count() >= 1);
        QVERIFY(w.List1->count() < 200);
        QCOMPARE(w.Label3->text(), QStringLiteral("Check stopped: list incomplete"));
        QCOMPARE(w.List2->count(), 0);
        QVERIFY(!w.Command3->isEnabled());

        // The next check runs to its end.
        tarvik::dat::test_seam::OnFilesListed(nullptr);
        w.checkAgainst({dir / "test.dat"});
        QCOMPARE(w.List1->count(), 200);
        QVERIFY(w.Label3->text().startsWith(QStringLiteral("200 files: ")));
        QCOMPARE(w.List2->count(), 1);
        QVERIFY(w.Command3->isEnabled());
    }

    // While a check runs, another request (the menu, a click, a drop, a
    // call) does nothing; the first check's result shows.
    void oneCheckAtATime() {
        World world;
        WriteText(world.dats / "other.xml",
                  DatText("xml", "Other", "2", {{"Stray (World)", Image(5), ""}}));
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        DatCheck& w = bed.window();
        const SeamOff off;
        int checks = 0;
        tarvik::dat::test_seam::OnFilesListed([&](const std::vector<fs::path>&) {
            if (++checks > 1) {
                return;
            }
            QVERIFY(w.checking());
            bed.openFromMenu();
            w.checkAgainst({world.dats / "other.xml"});
            bed.fileDialogs.files.push_back({Q(world.dats / "other.xml")});
            ClickAt(w.Command1);
            QVERIFY(!DragOver(&w, {FileUrl(world.dats / "other.xml")}, true));
        });
        bed.openFromMenu();
        QCoreApplication::processEvents();
        QCOMPARE(checks, 1);
        QVERIFY(!w.checking());
        QCOMPARE(w.Label1->text(), QStringLiteral("Test - Game Boy"));
        QCOMPARE(bed.fileDialogs.asked.size(), 0u);
        QCOMPARE(Settings().datCheckDats(), std::vector<fs::path>{world.dat()});
    }

    // A DAT dropped on the window is checked against and kept (by its name's
    // bytes); anything else is refused by the drag and does nothing; of
    // several files, the first that fits.
    void dropChecksAgainstADat_data() {
        // Names of files of the DAT folder, by their bytes; "http:" a web address.
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("checked");  // the file then checked against
        QTest::newRow("a DAT") << QByteArrayList{"drop.dat"} << true << QByteArray("drop.dat");
        QTest::newRow("upper case") << QByteArrayList{"DROP.XML"} << true << QByteArray("DROP.XML");
        QTest::newRow("not UTF-8")
            << QByteArrayList{"dr\xff.dat"} << true << QByteArray("dr\xff.dat");
        QTest::newRow("the first that fits") << QByteArrayList{"notes.txt", "drop.dat", "DROP.XML"}
                                             << true << QByteArray("drop.dat");
        QTest::newRow("a text file") << QByteArrayList{"notes.txt"} << false << QByteArray();
        QTest::newRow("a folder named as a DAT")
            << QByteArrayList{"folder.dat"} << false << QByteArray();
        QTest::newRow("a web address") << QByteArrayList{"http:"} << false << QByteArray();
    }
    void dropChecksAgainstADat() {
        QFETCH(QByteArrayList, names);
        QFETCH(bool, taken);
        QFETCH(QByteArray, checked);
        World world;
        const std::string drop = DatText("xml", "Drop Test", "3", {{"Beta (World)", Image(2), ""}});
        for (const char* name : {"drop.dat", "DROP.XML", "dr\xff.dat"}) {
            WriteText(world.dats / name, drop);
        }
        WriteText(world.dats / "notes.txt", drop);
        fs::create_directories(world.dats / "folder.dat");
        Settings().setDatCheckDats({world.dat()});
        Bed bed(world.roms);
        bed.openFromMenu();
        DatCheck& w = bed.window();
        QList<QUrl> urls;
        for (const QByteArray& name : names) {
            urls << (name == "http:" ? QUrl("http://example.com/drop.dat")
                                     : FileUrl(world.dats / name.toStdString()));
        }
        QCOMPARE(DragOver(&w, urls, false), taken);
        DragOver(&w, urls, true);
        if (!taken) {
            QTest::qWait(50);
            QCOMPARE(w.Label1->text(), QStringLiteral("Test - Game Boy"));
            QCOMPARE(Settings().datCheckDats(), std::vector<fs::path>{world.dat()});
            return;
        }
        QTRY_COMPARE(w.Label1->text(), QStringLiteral("Drop Test"));
        QCOMPARE(Items(w.List1)[1], QStringLiteral("beta.gb  misnamed  Beta (World).gb"));
        QCOMPARE(Settings().datCheckDats(),
                 std::vector<fs::path>{world.dats / checked.toStdString()});
    }

    // Thousands of files: the main window keeps being painted while they are
    // hashed, under the status window and its bar.
    void theWindowsPaintThroughThousandsOfFiles() {
        TempDir dir;
        const fs::path roms = dir / "roms";
        fs::create_directories(roms);
        for (int i = 0; i < 2000; ++i) {
            WriteText(roms / ("file" + std::to_string(10000 + i) + ".bin"),
                      std::string(256, static_cast<char>(i)));
        }
        WriteText(dir / "test.dat", DatText("xml", "Big", "1", {{"Alpha (World)", Image(1), ""}}));
        Settings().setDatCheckDats({dir / "test.dat"});
        Bed bed(roms);
        tarvik::ui::LogDir& status = bed.commands.logDir();

        // Paints of the main window once the files are listed and before the
        // last of them is hashed.
        class PaintCounter : public QObject {
          public:
            bool hashing = false;
            tarvik::ui::LogDir* status = nullptr;
            int paints = 0;

          protected:
            bool eventFilter(QObject* /*watched*/, QEvent* event) override {
                if (event->type() == QEvent::Paint && hashing &&
                    !status->PCent->text().contains(QStringLiteral("100%"))) {
                    ++paints;
                }
                return false;
            }
        } counter;
        counter.status = &status;
        bed.main->installEventFilter(&counter);
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, bed.main.get(), [&] { bed.main->update(); });
        ticks.start();

        const SeamOff off;
        QString statusTitle;
        tarvik::dat::test_seam::OnFilesListed([&](const std::vector<fs::path>& files) {
            QCOMPARE(files.size(), 2000u);
            statusTitle = status.isVisible() ? status.Label1->text() : QString();
            counter.hashing = true;
            bed.main->update();
        });
        bed.openFromMenu();
        counter.hashing = false;
        DatCheck& w = bed.window();
        QCOMPARE(statusTitle, QStringLiteral("Checking Collection"));
        QVERIFY2(counter.paints > 0, "the main window was not painted while the files were hashed");
        QCOMPARE(w.List1->count(), 2000);
        QVERIFY(w.Label3->text().startsWith(QStringLiteral("2000 files: 0 matched")));
        QVERIFY(!status.isVisible());
    }
};

QTEST_MAIN(DatCheckTest)
#include "tst_dat_check.moc"
