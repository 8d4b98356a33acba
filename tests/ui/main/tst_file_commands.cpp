// The file list's menu: which items it offers, Refresh, Delete (to the
// desktop's trash) and Rename (never over another file), with their
// questions, refusals and failures.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "MainTestHelpers.h"
#include "ProgramBed.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/main/DropMenus.h"

// Registers std::optional<QString> so it can be a QTest data column; in the rename rows an empty
// optional stands for the input box being cancelled, while an empty string stands for OK pressed
// with nothing typed.
Q_DECLARE_METATYPE(std::optional<QString>)

using tarvik::test::TempDir;
using tarvik::ui::testing::ErrorLines;
using tarvik::ui::testing::FolderNames;
using tarvik::ui::testing::Items;
using tarvik::ui::testing::MessageHand;
using tarvik::ui::testing::ProgramBed;
using tarvik::ui::testing::Q;
namespace fs = std::filesystem;

namespace {

// The three lines the Error window gets when a delete fails; ErrorLines is compared against them
// whole, so wording and the six leading spaces must match exactly.
const QStringList kUnableToDelete = {
    QStringLiteral("Unable to Delete File"),
    QStringLiteral("      1. Make sure ROM isn't Read Only"),
    QStringLiteral("      2. Make sure ROM isn't open in another program")};

// Three images, a.gb to c.gb, each with its own title, so that a file can be
// told from the others by its bytes.
void WriteImages(const fs::path& dir) {
    // Each title differs, so the bytes of each file differ, which lets later checks tell which
    // original a path holds.
    for (const char* name : {"a.gb", "b.gb", "c.gb"}) {
        tarvik::test::RomSpec spec;
        spec.title = name;
        tarvik::test::WriteFile(dir / name, tarvik::test::BuildRom(spec));
    }
}

// Builds the same bytes WriteImages writes for `name`; the tests rely on BuildRom giving equal
// bytes for an equal spec, so ReadFile(path) == Image("b.gb") proves the path holds b.gb's
// contents.
tarvik::test::Bytes Image(const char* name) {
    tarvik::test::RomSpec spec;
    spec.title = name;
    return tarvik::test::BuildRom(spec);
}

// Hidden actions are skipped and separators become "-", so the expected lists in menuItems_data
// name only what the user sees; text keeps its & mnemonic markers.
QStringList VisibleItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
    }
    return items;
}

// Selects `name` in the file list, as a click does.
void Select(ProgramBed& run, const QString& name) {
    // On no match the failure is recorded with the name and this helper returns before
    // setCurrentItem.
    const auto found = run.main->List1->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    run.main->List1->setCurrentItem(found.first());
}

// The names in `dir` as the file system's bytes, sorted.
std::vector<std::string> NameBytes(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A path as a trash record holds it: every byte but the unreserved ones and
// the separator percent-encoded.
std::string TrashRecordPath(const std::string& path) {
    std::string encoded;
    for (const char c : path) {
        // Casting to unsigned char keeps bytes of 0x80 and above out of the negative range that
        // isalnum does not accept.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            // Pads to two hex digits and upper-cases them, so byte 0x0a becomes "%0A".
            encoded +=
                QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper().toStdString();
        }
    }
    return encoded;
}

}  // namespace

// Each slot builds its own temporary folder and ProgramBed, so tests share nothing but the trash
// folder held below.
class FileCommandsTest : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so every slot deletes into the same trash; tests that
    // trash a file remove it again so later ones find its name free.
    QTemporaryDir dataHome_;  // the desktop's data folder, holding its trash

  private slots:
    // Runs before any test slot, so every delete lands in dataHome_/Trash rather than the user's
    // own trash.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path())); }

    // The menu's items in order, the title line doing nothing; Delete,
    // Rename and the DAT check only with an entry selected. Only the right
    // button opens it.
    void menuItems_data() {
        // A row whose item list is empty means the menu must not open at all.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QStringList>("items");
        // Texts carry their & markers because QAction::text() returns them that way.
        const QStringList all = {"File Management", "-",       "Re&fresh",
                                 "&Delete",         "&Rename", "Check Against &DAT...",
                                 "Show Only ROMs"};
        QTest::newRow("entry selected") << true << Qt::RightButton << all;
        QTest::newRow("nothing selected")
            << false << Qt::RightButton
            << QStringList({"File Management", "-", "Re&fresh", "Show Only ROMs"});
        QTest::newRow("left button") << true << Qt::LeftButton << QStringList();
        QTest::newRow("middle button") << true << Qt::MiddleButton << QStringList();
    }
    void menuItems() {
        QFETCH(bool, selected);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QStringList, items);
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        if (selected) {
            Select(run, QStringLiteral("b.gb"));
        }
        QMenu* menu = run.main->dropMenus().FileProp;
        // A press at a point near the top-left of the list's viewport, with the button taken from
        // the row.
        QTest::mousePress(run.main->List1->viewport(), button, {}, QPoint(5, 5));
        // With no menu expected, a short wait gives one the chance to appear before the check that
        // it did not; otherwise QTRY_VERIFY polls until the menu shows.
        if (items.isEmpty()) {
            QTest::qWait(20);
            QVERIFY(!menu->isVisible());
            return;
        }
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(VisibleItems(menu), items);
        // The title line is present but disabled, and the ROM filter starts checked.
        QVERIFY(!run.main->dropMenus().mnufilemanagement->isEnabled());
        QVERIFY(run.main->dropMenus().mnutrueroms->isChecked());
        // Closed before the selection check so the popup does not linger into the next row.
        menu->close();
        // The press selected nothing of its own.
        QCOMPARE(run.main->List1->selectedItems().size(), selected ? 1 : 0);
    }

    void refreshRereadsTheFolder() {
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        // The folder changes behind the program's back after its scan; only Refresh may make the
        // list follow.
        fs::remove(dir / "a.gb");
        tarvik::test::WriteFile(dir / "d.gb", Image("d.gb"));
        run.main->dropMenus().mnurefresh->trigger();
        QCOMPARE(Items(run.main->List1), QStringList({"b.gb", "c.gb", "d.gb"}));
        // After the reread a.gb is gone, so the first entry, b.gb, is what this label shows.
        QCOMPARE(run.main->Label(13)->text(), QStringLiteral("b.gb"));
    }

    // Yes moves the file into the desktop's trash and reads the folder
    // again; No says so and changes nothing.
    void deleteAnswered_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("Yes") << QMessageBox::Yes;
        QTest::newRow("No") << QMessageBox::No;
    }
    void deleteAnswered() {
        QFETCH(QMessageBox::StandardButton, answer);
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        Select(run, QStringLiteral("b.gb"));
        // One queued answer for the confirmation box; every box shown is recorded in
        // run.boxes.questions.
        run.boxes.answers = {answer};
        run.main->dropMenus().mnudelete->trigger();

        // The question quotes the full path in native separators, not the name the list shows.
        const QString path = QDir::toNativeSeparators(Q(dir / "b.gb"));
        QVERIFY(!run.boxes.questions.empty());
        const auto& question = run.boxes.questions.front();
        QCOMPARE(question.text,
                 QStringLiteral("Do you want to delete \"") + path + QStringLiteral("\"?"));
        // An empty title here means the boxes fall back to their own.
        QCOMPARE(question.title, QString());  // the boxes' own "Tarvik9x"
        QCOMPARE(question.icon, QMessageBox::Critical);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so pressing Enter does not delete.
        QCOMPARE(question.defaultButton, QMessageBox::No);

        // The trash keeps the original name when it is free, which the removal below keeps true
        // for later tests.
        const fs::path trashed =
            fs::path(dataHome_.path().toStdString()) / "Trash" / "files" / "b.gb";
        // Yes: one box only, the bytes moved intact into the trash, and the reread list selects
        // its first row, a.gb.
        if (answer == QMessageBox::Yes) {
            QCOMPARE(run.boxes.questions.size(), std::size_t{1});
            QVERIFY(!fs::exists(dir / "b.gb"));
            QVERIFY(fs::exists(trashed));
            QVERIFY(tarvik::test::ReadFile(trashed) == Image("b.gb"));
            fs::remove(trashed);
            QCOMPARE(Items(run.main->List1), QStringList({"a.gb", "c.gb"}));
            QCOMPARE(run.main->List1->currentRow(), 0);
            QCOMPARE(run.main->Label(13)->text(), QStringLiteral("a.gb"));
        } else {
            QCOMPARE(run.boxes.questions.size(), std::size_t{2});
            const auto& notice = run.boxes.questions.back();
            QCOMPARE(notice.text,
                     QStringLiteral("Delete of \"") + path + QStringLiteral("\" aborted."));
            QCOMPARE(notice.icon, QMessageBox::NoIcon);
            QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(fs::exists(dir / "b.gb"));
            QVERIFY(!fs::exists(trashed));
            QCOMPARE(Items(run.main->List1), QStringList({"a.gb", "b.gb", "c.gb"}));
            QCOMPARE(run.main->List1->selectedItems().first()->text(), QStringLiteral("b.gb"));
        }
    }

    // A file that went away since the scan cannot be deleted: the Error
    // window says so and nothing else changes.
    void deleteFailureShowsTheError() {
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        Select(run, QStringLiteral("b.gb"));
        // Removed after the scan, so the list still offers b.gb but the delete has nothing to
        // move.
        fs::remove(dir / "b.gb");
        run.boxes.answers = {QMessageBox::Yes};
        // Set up before the trigger, so the comparison below sees the error lines this delete
        // produces.
        MessageHand errors(run.commands);
        run.main->dropMenus().mnudelete->trigger();
        QCOMPARE(ErrorLines(errors), QList<QStringList>({kUnableToDelete}));
        // Only the confirmation question was asked; the failure goes to the Error window, not a
        // box.
        QCOMPARE(run.boxes.questions.size(), std::size_t{1});
        // A failed delete does not reread the folder, so the list still shows b.gb.
        QCOMPARE(Items(run.main->List1), QStringList({"a.gb", "b.gb", "c.gb"}));
        QCOMPARE(FolderNames(dir.path()), QStringList({"a.gb", "c.gb"}));
    }

    // Where the desktop has no trash the file is deleted for good, and
    // nothing of a makeshift trash appears anywhere near it.
    void deleteWithoutTrashDeletes() {
        TempDir dir;
        WriteImages(dir.path());
        // A plain file, so no folder can be created beneath it.
        tarvik::test::WriteFile(dir / "plain", {'x'});
        ProgramBed run(dir.path());
        Select(run, QStringLiteral("b.gb"));
        run.boxes.answers = {QMessageBox::Yes};
        // A data folder that cannot exist: beneath a plain file.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Q(dir / "plain" / "share")));
        run.main->dropMenus().mnudelete->trigger();
        // Restored right after the trigger, so later tests trash into dataHome_ again.
        qputenv("XDG_DATA_HOME", dataHome);
        // b.gb is gone for good, and no extra entry sits beside the images.
        QCOMPARE(FolderNames(dir.path()), QStringList({"a.gb", "c.gb", "plain"}));
        QCOMPARE(Items(run.main->List1), QStringList({"a.gb", "c.gb"}));
        // Nothing went into a folder of its own beside it, where the process's
        // current directory (the listed folder) would have taken it.
        QCOMPARE(QDir::currentPath(), Q(dir.path()));
    }

    // Rename: an empty answer is a cancel; names that leave the folder or
    // belong to another file are refused; anything else is used as typed.
    void rename_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QStringList>("error");   // empty: no error
        QTest::addColumn<QStringList>("folder");  // the folder's files afterwards
        // Refused or cancelled renames must leave the folder exactly like this.
        const QStringList untouched = {"a.gb", "b.gb", "c.gb"};
        const QStringList notAName = {
            QStringLiteral("Unable to Rename File"),
            QStringLiteral("      A new name can't hold a \"/\" or be \".\" or \"..\"")};
        QTest::newRow("nothing typed")
            << std::optional<QString>(QString()) << QStringList() << untouched;
        QTest::newRow("box cancelled") << std::optional<QString>() << QStringList() << untouched;
        QTest::newRow("name of another file")
            << std::optional<QString>(QStringLiteral("c.gb"))
            << QStringList({QStringLiteral("Unable to Rename File"),
                            QStringLiteral("      \"c.gb\" is already in this folder")})
            << untouched;
        // A file's own name counts as another file's: it is refused, not treated as a no-op.
        QTest::newRow("its own name")
            << std::optional<QString>(QStringLiteral("b.gb"))
            << QStringList({QStringLiteral("Unable to Rename File"),
                            QStringLiteral("      \"b.gb\" is already in this folder")})
            << untouched;
        // Refused for its "/", even though it would resolve back to the same file.
        QTest::newRow("separator")
            << std::optional<QString>(QStringLiteral("../b.gb")) << notAName << untouched;
        QTest::newRow("dot") << std::optional<QString>(QStringLiteral(".")) << notAName
                             << untouched;
        QTest::newRow("dot dot") << std::optional<QString>(QStringLiteral("..")) << notAName
                                 << untouched;
        // The expected lists put "G" and " " ahead of "a", as a sort by character code does.
        QTest::newRow("new name") << std::optional<QString>(QStringLiteral("Game B.GB"))
                                  << QStringList() << QStringList({"Game B.GB", "a.gb", "c.gb"});
        QTest::newRow("used as typed, spaces and all")
            << std::optional<QString>(QStringLiteral(" b ")) << QStringList()
            << QStringList({" b ", "a.gb", "c.gb"});
    }
    void rename() {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QStringList, error);
        QFETCH(QStringList, folder);
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        Select(run, QStringLiteral("b.gb"));
        // One queued reply for the input box; an empty optional makes it report a cancel.
        run.boxes.inputs = {typed};
        MessageHand errors(run.commands);
        run.main->dropMenus().menurename->trigger();

        QCOMPARE(run.boxes.prompts.size(), std::size_t{1});
        QCOMPARE(run.boxes.prompts.front().label, QStringLiteral("b.gb's new name?"));
        QCOMPARE(run.boxes.prompts.front().title, QString());  // "Tarvik9x"
        QCOMPARE(run.boxes.prompts.front().text, QString());   // no initial text
        // Both an empty optional and an empty string count as a cancel, and each shows "Rename
        // Cancelled!" in a plain box.
        const bool cancelled = !typed || typed->isEmpty();
        if (cancelled) {
            QCOMPARE(run.boxes.questions.size(), std::size_t{1});
            QCOMPARE(run.boxes.questions.front().text, QStringLiteral("Rename Cancelled!"));
            QCOMPARE(run.boxes.questions.front().icon, QMessageBox::NoIcon);
        } else {
            QVERIFY(run.boxes.questions.empty());
        }
        QCOMPARE(ErrorLines(errors),
                 error.isEmpty() ? QList<QStringList>() : QList<QStringList>({error}));
        QCOMPARE(FolderNames(dir.path()), folder);
        // Every name other than a.gb and c.gb must hold b.gb's bytes: "Game B.GB" maps to
        // Image("b.gb"), and in refused rows b.gb maps to itself.
        for (const QString& name : folder) {
            // No file lost its bytes to another.
            const char* original = name == QLatin1String("a.gb")   ? "a.gb"
                                   : name == QLatin1String("c.gb") ? "c.gb"
                                                                   : "b.gb";
            QVERIFY(tarvik::test::ReadFile(dir / name.toStdString()) == Image(original));
        }
        // After a successful rename the folder is read again, three entries, with the first row
        // selected and shown in the label.
        if (error.isEmpty() && !cancelled) {
            QCOMPARE(Items(run.main->List1).size(), 3);
            QCOMPARE(run.main->List1->currentRow(), 0);  // read again, first entry selected
            QCOMPARE(run.main->Label(13)->text(), Items(run.main->List1).first());
        } else {
            // Without a rename no reread happens, so b.gb stays listed and selected.
            QCOMPARE(Items(run.main->List1), QStringList({"a.gb", "b.gb", "c.gb"}));
            QCOMPARE(run.main->List1->selectedItems().first()->text(), QStringLiteral("b.gb"));
        }
    }

    // A name that is not UTF-8, or a file in a folder whose name is not:
    // Delete and Rename reach the file by the bytes the directory gave, and
    // ask about it by the name the list shows.
    void namesInAnotherEncoding_data() {
        // The two loops make four rows: delete or rename, of a file whose own name is not UTF-8 or
        // of b.gb in a folder whose name is not.
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("inFolder");  // "b.gb" in the folder "R\xf6ms"
        for (const bool rename : {false, true}) {
            QTest::addRow("%s the file", rename ? "rename" : "delete") << rename << false;
            QTest::addRow("%s in the folder", rename ? "rename" : "delete") << rename << true;
        }
    }
    void namesInAnotherEncoding() {
        QFETCH(bool, rename);
        QFETCH(bool, inFolder);
        TempDir top;
        // In the folder rows the folder's name holds the byte that is not UTF-8; otherwise the
        // file's name does.
        const fs::path folder = inFolder ? top / "R\xf6ms" : top.path();
        fs::create_directories(folder);
        const std::string name = inFolder ? "b.gb" : "Pok\xe9mon.gb";
        tarvik::test::WriteFile(folder / "a.gb", Image("a.gb"));
        tarvik::test::WriteFile(folder / name, Image("b.gb"));
        // Shown and exposed so that ClickEntry can click a real row; row 1 is the second entry,
        // after a.gb.
        ProgramBed run(folder);
        run.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.main.get()));
        tarvik::ui::testing::ClickEntry(run.main->List1, 1);
        // U+FFFD stands where the list could not decode the byte.
        const QString shown = inFolder ? QStringLiteral("b.gb") : QStringLiteral("Pok\uFFFDmon.gb");
        QCOMPARE(run.main->Label(13)->text(), shown);
        const QString shownPath = Q(top.path()) +
                                  (inFolder ? QStringLiteral("/R\uFFFDms") : QString()) +
                                  QLatin1Char('/') + shown;
        MessageHand errors(run.commands);

        if (rename) {
            // A valid name is typed; the check below expects its UTF-8 bytes on disk, with b.gb's
            // contents.
            run.boxes.inputs = {QStringLiteral("Pok\u00E9mon.gb")};
            run.main->dropMenus().menurename->trigger();
            QCOMPARE(run.boxes.prompts.size(), std::size_t{1});
            QCOMPARE(run.boxes.prompts.front().label, shown + QStringLiteral("'s new name?"));
            // Byte order again puts "Pok..." ahead of "a.gb".
            QCOMPARE(NameBytes(folder), std::vector<std::string>({"Pok\xc3\xa9mon.gb", "a.gb"}));
            QVERIFY(tarvik::test::ReadFile(folder / "Pok\xc3\xa9mon.gb") == Image("b.gb"));
            QCOMPARE(Items(run.main->List1),
                     QStringList({"a.gb", QStringLiteral("Pok\u00E9mon.gb")}));
        } else {
            run.boxes.answers = {QMessageBox::Yes};
            run.main->dropMenus().mnudelete->trigger();
            QCOMPARE(run.boxes.questions.size(), std::size_t{1});
            QCOMPARE(run.boxes.questions.front().text, QStringLiteral("Do you want to delete \"") +
                                                           shownPath + QStringLiteral("\"?"));
            QCOMPARE(NameBytes(folder), std::vector<std::string>({"a.gb"}));
            // In the trash, with the record of where it was that lets the
            // desktop put it back.
            const fs::path trash =
                fs::path(QFile::encodeName(dataHome_.path()).toStdString()) / "Trash";
            // Uses the real bytes of folder/name, not the shown text; the surrounding newlines
            // make only a whole Path line match.
            const std::string pathLine =
                "\nPath=" + TrashRecordPath((folder / name).string()) + "\n";
            fs::path record;
            // Every info record is searched, because the trashed file's name may differ from the
            // original.
            for (const auto& entry : fs::directory_iterator(trash / "info")) {
                const tarvik::test::Bytes bytes = tarvik::test::ReadFile(entry.path());
                if (std::string(bytes.begin(), bytes.end()).find(pathLine) != std::string::npos) {
                    record = entry.path();
                }
            }
            QVERIFY(!record.empty());
            const tarvik::test::Bytes recordBytes = tarvik::test::ReadFile(record);
            // Latin-1 maps each byte to one character, so the pattern sees the record byte for
            // byte and no decoding can fail.
            const QString recordText =
                QString::fromLatin1(std::string(recordBytes.begin(), recordBytes.end()));
            // Exactly three lines: the header, Path, and a DeletionDate with no zone, anchored at
            // both ends.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\[Trash Info\\]\nPath=[^\n]*\n"
                                                       "DeletionDate=\\d{4}-\\d\\d-\\d\\dT"
                                                       "\\d\\d:\\d\\d:\\d\\d\n$"))
                         .match(recordText)
                         .hasMatch(),
                     qPrintable(recordText));
            // A record is named after its file plus ".trashinfo", so "b.gb.trashinfo" leads to
            // Trash/files/b.gb.
            const fs::path trashed = trash / "files" / record.stem();
            QVERIFY(tarvik::test::ReadFile(trashed) == Image("b.gb"));
            // Both removed so later tests start with an empty trash.
            fs::remove(trashed);
            fs::remove(record);
            QCOMPARE(Items(run.main->List1), QStringList({"a.gb"}));
        }
        QCOMPARE(ErrorLines(errors), QList<QStringList>());
    }

    void renameFailureShowsTheError() {
        TempDir dir;
        WriteImages(dir.path());
        ProgramBed run(dir.path());
        Select(run, QStringLiteral("b.gb"));
        // Gone after the scan, so the rename itself fails on the file system rather than by a
        // check on the name.
        fs::remove(dir / "b.gb");
        run.boxes.inputs = {QStringLiteral("new.gb")};
        MessageHand errors(run.commands);
        run.main->dropMenus().menurename->trigger();
        QCOMPARE(ErrorLines(errors),
                 QList<QStringList>({{QStringLiteral("Unable to Rename File"),
                                      QStringLiteral("      1. Make sure ROM isn't Read Only"),
                                      QStringLiteral("      2. Make sure ROM isn't open in "
                                                     "another program")}}));
        // No "new.gb" appears, and the remaining files are untouched.
        QCOMPARE(FolderNames(dir.path()), QStringList({"a.gb", "c.gb"}));
    }
};

// Runs every private slot in turn; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(FileCommandsTest)
#include "tst_file_commands.moc"
