// Files dropped on the main window from the desktop, delivered as the window
// system delivers a person's drag: enter, move and drop events on the
// window, carrying the URL list a file manager gives. A folder is gone to,
// an image selected in its folder, a patch opens the selector at it; the
// drag cursor refuses everything else, and every drop while a tool holds
// the window; a drop is never taken as a move.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "MainTestHelpers.h"
#include "ProgramBed.h"
#include "core/file_state.h"
#include "core/patch.h"
#include "support/ips_builder.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/DropMenus.h"
#include "ui/tools/IPSSelect.h"

using tarvik::test::Bytes;
using tarvik::test::ReadFile;
using tarvik::test::TempDir;
using tarvik::test::WriteFile;
using tarvik::ui::IPSSelect;
using tarvik::ui::Tool;
using tarvik::ui::testing::Items;
using tarvik::ui::testing::ProgramBed;
namespace fs = std::filesystem;

namespace {

Bytes Image(const std::string& title) {
    return tarvik::test::BuildRom({.title = title});
}

// The URL list a file manager gives for `paths`: each path's bytes
// percent-encoded, one URL a line.
QByteArray UriList(const std::vector<std::string>& uris) {
    QByteArray list;
    for (const std::string& uri : uris) {
        list += QByteArray::fromStdString(uri) + "\r\n";
    }
    return list;
}
std::string FileUri(const fs::path& path) {
    return "file://" +
           QByteArray::fromStdString(path.string()).toPercentEncoding("/").toStdString();
}

// What the window answered to a drag.
struct Answer {
    bool entered = false;  // the drag enter was accepted
    bool moved = false;    // the drag move over the window was accepted
    bool dropped = false;  // the drop was accepted
    Qt::DropAction action = Qt::IgnoreAction;
};

// A person's drag of `uris` to `at` in `window` (its coordinates), and the
// drop there when `drop`; then the events the drop leaves run.
Answer Drag(QWidget* window, const std::vector<std::string>& uris, QPoint at, bool drop = true,
            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
            Qt::DropAction proposed = Qt::MoveAction) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), UriList(uris));
    QWindow* handle = window->windowHandle();
    Answer answer;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
    enter.setDropAction(proposed);
    QCoreApplication::sendEvent(handle, &enter);
    answer.entered = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(2, 1), offered, &data, Qt::LeftButton, {});
    move.setDropAction(proposed);
    move.setAccepted(enter.isAccepted());
    QCoreApplication::sendEvent(handle, &move);
    answer.moved = move.isAccepted();
    if (drop) {
        QDropEvent dropped(QPointF(at + QPoint(2, 1)), offered, &data, Qt::LeftButton, {});
        dropped.setDropAction(proposed);
        QCoreApplication::sendEvent(handle, &dropped);
        answer.dropped = dropped.isAccepted();
        answer.action = dropped.dropAction();
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(handle, &leave);
    }
    // The drop's work runs once the drop is answered.
    QTest::qWait(20);
    return answer;
}

QPoint Middle(QWidget* control) {
    return control->mapTo(control->window(), control->rect().center());
}

// The main window over `dir`, shown, with `select` selected when given.
struct Bed : ProgramBed {
    explicit Bed(const fs::path& dir, const QString& select = {}) : ProgramBed(dir) {
        main->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(main.get())); }();
        if (!select.isEmpty()) {
            const auto found = main->List1->findItems(select, Qt::MatchExactly);
            [&] { QVERIFY2(!found.isEmpty(), qPrintable(select)); }();
            if (!found.isEmpty()) {
                main->List1->setCurrentItem(found.first());
            }
        }
    }
    QString selected() const {
        const auto items = main->List1->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
};

}  // namespace

class DropsTest : public QObject {
    Q_OBJECT

  private slots:
    // A folder goes to the folder as a directory change does: the drive and
    // directory lists follow, its images are listed, the first one shown.
    // Wherever on the window it lands, and taken as a copy, never a move.
    void folderGoesThere_data() {
        QTest::addColumn<QString>("over");
        QTest::newRow("the file list") << "List1";
        QTest::newRow("the directory list") << "Dir1";
        QTest::newRow("the panel") << "Label13";
        QTest::newRow("the logo") << "Image1";
    }
    void folderGoesThere() {
        QFETCH(QString, over);
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        fs::create_directory(dir / "Other Folder");
        WriteFile(dir / "Other Folder" / "b.gb", Image("B"));
        WriteFile(dir / "Other Folder" / "c.gb", Image("C"));
        Bed bed(dir.path(), "a.gb");
        QWidget* target = bed.main->findChild<QWidget*>(over);
        QVERIFY(target != nullptr);

        const Answer answer = Drag(bed.main.get(), {FileUri(dir / "Other Folder")}, Middle(target));
        QVERIFY(answer.entered);
        QVERIFY(answer.moved);
        QVERIFY(answer.dropped);
        QCOMPARE(answer.action, Qt::CopyAction);
        QCOMPARE(bed.main->Dir1->fsPath(), dir / "Other Folder");
        QCOMPARE(bed.session.romDir(), dir / "Other Folder/");
        QCOMPARE(Items(bed.main->List1), QStringList({"b.gb", "c.gb"}));
        QCOMPARE(bed.selected(), QStringLiteral("b.gb"));
        QCOMPARE(bed.main->Label(13)->text(), QStringLiteral("b.gb"));
        QCOMPARE(bed.main->Label(15)->text().trimmed(), QStringLiteral("B"));
        QVERIFY(bed.main->Command3->isEnabled());
        QVERIFY(fs::exists(dir / "Other Folder" / "b.gb"));
    }

    // An image goes to its folder and is selected there, its panel shown;
    // in the folder already listed it is selected without a new scan. What
    // counts as an image is what the file list shows under "Show Only ROMs".
    void imageIsSelectedInItsFolder_data() {
        QTest::addColumn<std::string>("folder");  // under the test's folder, "" for itself
        QTest::addColumn<std::string>("name");
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<bool>("showOnlyRoms");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("gameName");
        QTest::addColumn<bool>("late");  // written after the window listed its folder
        using S = std::string;
        QTest::newRow("in another folder") << S("Other") << S("c.gb") << Image("C") << true
                                           << QString("c.gb") << QString("C") << false;
        QTest::newRow("in this folder")
            << S() << S("z.gb") << Image("Z") << true << QString("z.gb") << QString("Z") << false;
        QTest::newRow("in this folder, not listed yet")
            << S() << S("new.gb") << Image("N") << true << QString("new.gb") << QString("N")
            << true;
        QTest::newRow("names that are not UTF-8")
            << S("R\xf6ms") << S("Pok\xe9mon.gb") << Image("P") << true
            << QStringLiteral("Pok\uFFFDmon.gb") << QString("P") << false;
        QTest::newRow("any file of 20,480 bytes without the filter")
            << S("Other") << S("notes.txt") << Bytes(20480, 'n') << false << QString("notes.txt")
            << QString() << false;
    }
    void imageIsSelectedInItsFolder() {
        QFETCH(std::string, folder);
        QFETCH(std::string, name);
        QFETCH(Bytes, bytes);
        QFETCH(bool, showOnlyRoms);
        QFETCH(QString, shown);
        QFETCH(QString, gameName);
        QFETCH(bool, late);
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        const fs::path place = folder.empty() ? dir.path() : dir / folder;
        fs::create_directories(place);
        WriteFile(place / "b.gb", Image("B"));
        if (!late) {
            WriteFile(place / name, bytes);
        }
        Bed bed(dir.path(), "a.gb");
        if (late) {
            WriteFile(place / name, bytes);
        }
        if (!showOnlyRoms) {
            bed.main->dropMenus().mnutrueroms->trigger();
        }
        int scans = 0;
        QObject::connect(bed.main->List1, &tarvik::ui::FileList::emptied, [&] { ++scans; });

        const Answer answer =
            Drag(bed.main.get(), {FileUri(place / name)}, Middle(bed.main->List1));
        QVERIFY(answer.entered && answer.moved && answer.dropped);
        QCOMPARE(bed.main->Dir1->fsPath(), place);
        QCOMPARE(bed.selected(), shown);
        QCOMPARE(bed.session.selectedFsPath(), place / name);
        // The panel as a click shows the file: a file that is not an image
        // empties it.
        QCOMPARE(bed.main->Label(13)->text(), gameName.isEmpty() ? QString() : shown);
        QCOMPARE(bed.main->Label(15)->text().trimmed(), gameName);
        QCOMPARE(bed.main->Command3->isEnabled(), !gameName.isEmpty());
        QCOMPARE(scans > 0, !folder.empty() || late);
        QCOMPARE(ReadFile(place / name), bytes);
    }

    // A patch the selector lists, with an image selected: the selector
    // opens at the patch's folder with the patch chosen, and nothing is
    // applied until Patch ROM.
    void patchOpensTheSelectorAtIt_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<Bytes>("patch");
        const Bytes to = Image("NEW");
        QTest::newRow("IPS") << std::string("fix.ips")
                             << tarvik::test::IpsPatch({tarvik::test::IpsData(0x134, {'N'})});
        QTest::newRow("BPS") << std::string("Fix.BPS")
                             << tarvik::core::CreateBps(Image("A"), to).value();
        QTest::newRow("UPS, named in Latin-1") << std::string(
                                                      "fran\xe7"
                                                      "ais.ups")
                                               << tarvik::test::MakeUps(Image("A"), to);
    }
    void patchOpensTheSelectorAtIt() {
        QFETCH(std::string, name);
        QFETCH(Bytes, patch);
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        tarvik::test::AgeFile(dir / "a.gb");
        fs::create_directory(dir / "Patches");
        WriteFile(dir / "Patches" / "other.ips",
                  tarvik::test::IpsPatch({tarvik::test::IpsData(0x200, {1})}));
        WriteFile(dir / "Patches" / name, patch);
        Bed bed(dir.path(), "a.gb");

        const Answer answer =
            Drag(bed.main.get(), {FileUri(dir / "Patches" / name)}, Middle(bed.main->Label(13)));
        QVERIFY(answer.entered && answer.moved && answer.dropped);
        QCOMPARE(answer.action, Qt::CopyAction);
        IPSSelect* selector = bed.commands.existing<IPSSelect>();
        QVERIFY(selector != nullptr);
        QVERIFY(selector->isVisible());
        QCOMPARE(bed.session.ActiveTool(), Tool::Ips);
        QVERIFY(!bed.main->Dir1->isEnabled());
        QCOMPARE(selector->Dir1->fsPath(), dir / "Patches");
        QCOMPARE(Items(selector->List1).size(), 2);
        QCOMPARE(selector->List1->selectedItems().size(), 1);
        QCOMPARE(tarvik::ui::FileList::NameOf(selector->List1->selectedItems().first()), name);
        QCOMPARE(selector->Label1->text(), QFile::decodeName(QByteArray::fromStdString(name)));
        QCOMPARE(selector->Label2->text(), QStringLiteral("a.gb"));
        QVERIFY(selector->Command1->isEnabled());
        QCOMPARE(ReadFile(dir / "a.gb"), Image("A"));
        QVERIFY(!tarvik::test::WasWritten(dir / "a.gb"));
        QCOMPARE(bed.boxes.questions.size(), std::size_t{0});

        // While the selector holds the window, a drop is refused.
        const Answer held =
            Drag(bed.main.get(), {FileUri(dir / "Patches")}, Middle(bed.main->List1));
        QVERIFY(!held.entered && !held.moved && !held.dropped);
        QCOMPARE(bed.main->Dir1->fsPath(), dir.path());
    }

    // The drag cursor refuses what does not fit, and a drop of it does
    // nothing: the folder, the list and the selection stay.
    void refusesWhatDoesNotFit_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a short file") << "short";
        QTest::newRow("a file that is not an image, with the filter") << "not an image";
        QTest::newRow("a patch named so that is none") << "false patch";
        QTest::newRow("a patch with nothing selected") << "patch, nothing selected";
        QTest::newRow("a file that is gone") << "gone";
        QTest::newRow("a web address") << "web";
        QTest::newRow("another machine's file") << "remote";
        QTest::newRow("plain text, no URL") << "text";
        QTest::newRow("while a name is edited") << "renaming";
        QTest::newRow("a move only") << "move only";
    }
    void refusesWhatDoesNotFit() {
        QFETCH(QString, what);
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        WriteFile(dir / "b.gb", Image("B"));
        fs::create_directory(dir / "Other");
        WriteFile(dir / "Other" / "short.gb", Bytes(100, 1));
        WriteFile(dir / "Other" / "big.bin", Bytes(40000, 1));
        WriteFile(dir / "Other" / "false.ips", Bytes(40000, 1));
        WriteFile(dir / "Other" / "x.ips", tarvik::test::IpsPatch({tarvik::test::IpsData(9, {1})}));
        Bed bed(dir.path(), "b.gb");
        std::vector<std::string> uris;
        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        if (what == "short") {
            uris = {FileUri(dir / "Other" / "short.gb")};
        } else if (what == "not an image") {
            uris = {FileUri(dir / "Other" / "big.bin")};
        } else if (what == "false patch") {
            uris = {FileUri(dir / "Other" / "false.ips")};
        } else if (what == "patch, nothing selected") {
            bed.main->List1->clearSelection();
            QVERIFY(bed.session.selectedEntry().empty());
            uris = {FileUri(dir / "Other" / "x.ips")};
        } else if (what == "gone") {
            uris = {FileUri(dir / "Other" / "gone.gb")};
        } else if (what == "web") {
            uris = {"https://example.org/Other/"};
        } else if (what == "remote") {
            uris = {"file://elsewhere" + FileUri(dir / "Other").substr(7)};
        } else if (what == "renaming") {
            tarvik::ui::testing::ClickAt(bed.main->Command1);
            QVERIFY(bed.main->TextName->isVisible());
            uris = {FileUri(dir / "Other")};
        } else if (what == "move only") {
            offered = Qt::MoveAction;
            uris = {FileUri(dir / "Other")};
        }
        const QString selectedBefore = bed.selected();
        const QStringList listBefore = Items(bed.main->List1);
        if (what == "text") {
            QMimeData data;
            data.setText(QString::fromStdString((dir / "Other").string()));
            QDragEnterEvent enter(Middle(bed.main->List1), offered, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(bed.main->windowHandle(), &enter);
            QVERIFY(!enter.isAccepted());
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(bed.main->windowHandle(), &leave);
        } else {
            const Answer refused =
                Drag(bed.main.get(), uris, Middle(bed.main->List1), false, offered);
            QVERIFY(!refused.entered);
            QVERIFY(!refused.moved);
            // Dropped anyway (a window system that does not ask first).
            const Answer dropped =
                Drag(bed.main.get(), uris, Middle(bed.main->List1), true, offered);
            QVERIFY(!dropped.dropped);
        }
        QCOMPARE(bed.main->Dir1->fsPath(), dir.path());
        QCOMPARE(Items(bed.main->List1), listBefore);
        QCOMPARE(bed.selected(), selectedBefore);
        QVERIFY(bed.commands.existing<IPSSelect>() == nullptr);
    }

    // Of several files the first that fits is taken.
    void severalFilesTheFirstThatFits() {
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        fs::create_directories(dir / "Images");
        fs::create_directories(dir / "Later");
        WriteFile(dir / "Images" / "short.gb", Bytes(10, 0));
        WriteFile(dir / "Images" / "b.gb", Image("B"));
        WriteFile(dir / "Images" / "c.gb", Image("C"));
        Bed bed(dir.path(), "a.gb");
        const Answer answer = Drag(bed.main.get(),
                                   {"https://example.org/x.gb", FileUri(dir / "Images" / "gone.gb"),
                                    FileUri(dir / "Images" / "short.gb"),
                                    FileUri(dir / "Images" / "c.gb"), FileUri(dir / "Later")},
                                   Middle(bed.main->List1));
        QVERIFY(answer.entered && answer.moved && answer.dropped);
        QCOMPARE(bed.main->Dir1->fsPath(), dir / "Images");
        QCOMPARE(bed.selected(), QStringLiteral("c.gb"));
    }

    // A drop offered as a link only is taken as a link: still never a move.
    void linkWhenNoCopyIsOffered() {
        TempDir dir;
        WriteFile(dir / "a.gb", Image("A"));
        fs::create_directory(dir / "Other");
        Bed bed(dir.path(), "a.gb");
        const Answer answer = Drag(bed.main.get(), {FileUri(dir / "Other")},
                                   Middle(bed.main->List1), true, Qt::MoveAction | Qt::LinkAction);
        QVERIFY(answer.dropped);
        QCOMPARE(answer.action, Qt::LinkAction);
        QCOMPARE(bed.main->Dir1->fsPath(), dir / "Other");
    }
};

QTEST_MAIN(DropsTest)
#include "tst_drops.moc"
