// The name editor on the main window's panel: opening it, the limit of the
// header's name field and its character set, the focus rules of Save and
// Cancel, the bytes written, the checksum repair offered, and the failures.
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

#include "Clicks.h"
#include "ToolBed.h"
#include "core/file_read.h"
#include "core/file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/tools/CheckS.h"

using tarvik::test::Bytes;
using tarvik::test::RomSpec;
using tarvik::test::TempDir;
using tarvik::ui::CheckS;
using tarvik::ui::MessageWindow;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::DoubleClickAt;
using tarvik::ui::testing::Spoil;
using tarvik::ui::testing::ToolBed;
namespace spoil = tarvik::ui::testing::spoil;
namespace fs = std::filesystem;
namespace seam = tarvik::core::test_seam;

// Tests the rename editor on the main window's panel through a ToolBed built over a temporary
// directory that holds one image, game.gb. Each test builds an Editing fixture, which writes the
// image, selects it, activates the window and may click the rename command to open the editor. The
// tests then type, click or press keys, and compare the file's bytes, the widgets' state, the
// recorded question boxes and the MessageWindow messages. Data-driven tests pass RomSpec values
// through QTest columns, which is why RomSpec must be declared as a metatype. cleanup resets the
// core test seam after every test, so anything set through it does not carry into the next test.
Q_DECLARE_METATYPE(RomSpec)

namespace {

// Types `text` into `widget` one key at a time, as a keyboard of any layout
// would send it (each key with its character).
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Key_unknown carries no key code, so the box can react only to the character's text,
        // never to a key binding.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A main window over one image "game.gb", selected, active, with the editor
// opened by the rename command when `open`.
struct Editing {
    // The order matters: the image is written before the ToolBed is built so the panel can list
    // it, and the window is active before the editor opens so the focus checks hold. A failing
    // QVERIFY here returns from the constructor only.
    explicit Editing(const Bytes& file, bool open = true) {
        tarvik::test::WriteFile(dir / "game.gb", file);
        t = std::make_unique<ToolBed>(dir.path());
        t->select("game.gb");
        t->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t->main.get()));
        if (open) {
            // Command1 is the rename command; clicking it is the normal way into the editor.
            ClickAt(t->main->Command1);
            QVERIFY(editorOpen());
        }
    }
    // Both checks test the three editor widgets and Label(15) together, so a half-switched panel
    // fails editorOpen and editorClosed alike.
    bool editorOpen() const {
        return t->main->TextName->isVisible() && t->main->NameOk->isVisible() &&
               t->main->NameCancel->isVisible() && t->main->Label(15)->isHidden();
    }
    bool editorClosed() const {
        return t->main->TextName->isHidden() && t->main->NameOk->isHidden() &&
               t->main->NameCancel->isHidden() && t->main->Label(15)->isVisible();
    }
    // Replaces the name in the box by typing `name` over it.
    void type(const QString& name) {
        // Selecting everything first makes the typed text replace the name. An empty name needs
        // Delete, because Type with no characters sends nothing and would leave the old name in
        // place.
        t->main->TextName->selectAll();
        if (name.isEmpty()) {
            QTest::keyClick(t->main->TextName, Qt::Key_Delete);
        } else {
            Type(t->main->TextName, name);
        }
    }
    Bytes file() const { return tarvik::test::ReadFile(dir / "game.gb"); }
    bool checkSShown() const {
        // A null result, where no CheckS exists, counts as not shown.
        const CheckS* checks = t->commands.existing<CheckS>();
        return checks != nullptr && checks->isVisible();
    }

    // dir is declared before t, so t and its window are destroyed before the temporary directory
    // goes.
    TempDir dir;
    std::unique_ptr<ToolBed> t;
};

// With no edit, the image comes from the default RomSpec; a row passes an edit to change one field
// of the spec.
Bytes Game(const std::function<void(RomSpec&)>& edit = {}) {
    return tarvik::test::Rom(edit);
}

}  // namespace

class NameEditorTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test function and every data row.
    void cleanup() { seam::Reset(); }

    void looks() {
        Editing e(Game());
        QLineEdit* box = e.t->main->TextName;
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0, 0, 48));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(192, 192, 255));
        QCOMPARE(box->font().pointSizeF(), 6.0);
        QVERIFY(box->hasFocus());
        // The box opens holding the name stored in the default image.
        QCOMPARE(box->text(), QStringLiteral("TESTGAME"));
        // 16 matches a plain image's field; the limit of 15 on a colour image is checked by the
        // refusals in limits, not by maxLength.
        QCOMPARE(box->maxLength(), 16);
        QCOMPARE(e.t->main->NameOk->caption(), QStringLiteral("Save"));
        QCOMPARE(e.t->main->NameOk->toolTip(), QStringLiteral(" Save this ROM Name "));
        QCOMPARE(e.t->main->NameCancel->caption(), QStringLiteral("Cancel"));
        QCOMPARE(e.t->main->NameCancel->toolTip(), QStringLiteral(" Cancel ROM Renaming "));
    }

    // A double click on the game name opens the editor when the rename
    // command is usable, and does nothing otherwise.
    void doubleClickOnTheName_data() {
        QTest::addColumn<bool>("commandEnabled");
        QTest::newRow("rename enabled") << true;
        QTest::newRow("rename disabled") << false;
    }
    void doubleClickOnTheName() {
        QFETCH(bool, commandEnabled);
        Editing e(Game(), false);
        e.t->main->Command1->setEnabled(commandEnabled);
        // The point (5, 5) lies inside the label. With Command1 disabled the double click must do
        // nothing as well, and in neither case may a question box appear.
        DoubleClickAt(e.t->main->Label(15), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(e.editorOpen(), commandEnabled);
        QCOMPARE(e.t->boxes.questions.size(), std::size_t{0});
    }

    // The editor opens for images of 32,768 bytes or more only.
    void fileIsIncorrect_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<bool>("opens");
        // Each spoil changes the file after the window has shown it, so the size and content check
        // must happen at the click, not at selection.
        const Spoil none = [](const fs::path&) {};
        QTest::newRow("32,768 bytes") << Game() << none << true;
        QTest::newRow("now 32,767 bytes") << Game() << spoil::Resize(32767) << false;
        QTest::newRow("now a 31 KB image") << Game() << spoil::Resize(31744) << false;
        QTest::newRow("vanished") << Game() << spoil::Vanish() << false;
        // The size is right but the bytes are all zero, so only the content check can refuse it.
        QTest::newRow("no longer an image") << Game() << spoil::Replace(Bytes(32768)) << false;
    }
    void fileIsIncorrect() {
        QFETCH(Bytes, file);
        QFETCH(Spoil, spoil);
        QFETCH(bool, opens);
        Editing e(file, false);
        spoil(e.dir / "game.gb");
        ClickAt(e.t->main->Command1);
        QCOMPARE(e.editorOpen(), opens);
        const auto& asked = e.t->boxes.questions;
        // A refusal shows exactly one question box, and a successful open shows none.
        QCOMPARE(asked.size(), std::size_t(opens ? 0 : 1));
        if (!opens) {
            QCOMPARE(asked[0].title, QStringLiteral("Error..."));
            QCOMPARE(asked[0].text, QStringLiteral("File is incorrect!"));
            QCOMPARE(asked[0].icon, QMessageBox::NoIcon);
            QCOMPARE(asked[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    // Save writes the name field, offers the checksum repair and shows the
    // name as typed.
    void saving_data() {
        QTest::addColumn<RomSpec>("spec");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Bytes>("field");  // from 0x134 of the image, 15 or 16 bytes
        // Zero-fills up to n bytes; for example, ABC padded to 16 gives A, B, C followed by 13
        // zero bytes.
        auto padded = [](Bytes b, std::size_t n) {
            b.resize(n, 0);
            return b;
        };
        RomSpec plain;
        RomSpec color;
        color.cgbFlag = 0x80;
        RomSpec colorOnly;
        colorOnly.cgbFlag = 0xC0;
        RomSpec copier;
        copier.copierHeader = true;
        QTest::newRow("ABC") << plain << "ABC" << padded({'A', 'B', 'C'}, 16);
        // 0x134 + 15 = 0x143, so on a colour image the write stops just before 0x143, which keeps
        // its flag byte.
        QTest::newRow("ABC, Color Game Boy: 15 bytes")
            << color << "ABC" << padded({'A', 'B', 'C'}, 15);
        QTest::newRow("ABC, colour only: 15 bytes")
            << colorOnly << "ABC" << padded({'A', 'B', 'C'}, 15);
        // Same field, but behind 512 bytes of copier header.
        QTest::newRow("ABC behind a copier header")
            << copier << "ABC" << padded({'A', 'B', 'C'}, 16);
        // An empty name writes a field of 16 zero bytes.
        QTest::newRow("empty") << plain << "" << padded({}, 16);
        QTest::newRow("sixteen letters") << plain << "ABCDEFGHIJKLMNOP"
                                         << Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                                   'K', 'L', 'M', 'N', 'O', 'P'});
        // Each character outside ASCII is stored as its single Windows-1252 byte, one byte per
        // character.
        QTest::newRow("Windows-1252 letters")
            << plain << QString::fromUtf8("\xC3\x89T\xE2\x82\xAC") << padded({0xC9, 'T', 0x80}, 16);
    }
    void saving() {
        QFETCH(RomSpec, spec);
        QFETCH(QString, name);
        QFETCH(Bytes, field);
        const Bytes before = tarvik::test::BuildRom(spec);
        Editing e(before);
        e.type(name);
        QCOMPARE(e.t->main->TextName->text(), name);
        ClickAt(e.t->main->NameOk);

        Bytes expected = before;
        // For example, with a copier header the field starts at 512 + 0x134 = 0x334; otherwise it
        // starts at 0x134.
        const std::size_t at = (spec.copierHeader ? 512 : 0) + 0x134;
        std::copy(field.begin(), field.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
        QCOMPARE(e.file(), expected);  // 0x143 of a colour image untouched
        QVERIFY(e.editorClosed());
        QCOMPARE(e.t->main->Label(15)->text(), name);
        QVERIFY(e.checkSShown());
        // Command4 stays disabled while CheckS is shown.
        QVERIFY(!e.t->main->Command4->isEnabled());  // CheckS holds the commands
        // The label gets the new name directly; no panel refresh is needed for it.
        QCOMPARE(e.t->panelRefreshes, 0);
        QCOMPARE(e.t->messages.seen.size(), std::size_t{0});
    }

    // How the focus leaves the box decides what happens.
    void focusRules_data() {
        // Each row gives a different way of moving the focus out of the box, together with whether
        // that way should save.
        QTest::addColumn<std::function<void(Editing&)>>("leave");
        QTest::addColumn<bool>("writes");
        using Leave = std::function<void(Editing&)>;
        QTest::newRow("Save clicked")
            << Leave([](Editing& e) { ClickAt(e.t->main->NameOk); }) << true;
        QTest::newRow("Tab moves to Save")
            << Leave([](Editing& e) { QTest::keyClick(e.t->main->TextName, Qt::Key_Tab); }) << true;
        QTest::newRow("Enter") << Leave([](Editing& e) {
            QTest::keyClick(e.t->main->TextName, Qt::Key_Return);
        }) << true;
        QTest::newRow("Cancel clicked")
            << Leave([](Editing& e) { ClickAt(e.t->main->NameCancel); }) << false;
        QTest::newRow("Escape") << Leave([](Editing& e) {
            QTest::keyClick(e.t->main->TextName, Qt::Key_Escape);
        }) << false;
        QTest::newRow("the file list clicked") << Leave([](Editing& e) {
            // The point (5, 5) lies inside the list's viewport.
            ClickAt(e.t->main->List1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        }) << false;
        QTest::newRow("the focus moved by code")
            << Leave([](Editing& e) { e.t->main->Command4->setFocus(Qt::OtherFocusReason); })
            << false;
    }
    void focusRules() {
        QFETCH(std::function<void(Editing&)>, leave);
        QFETCH(bool, writes);
        Editing e(Game());
        // Together with WasWritten below, this shows whether leaving the box wrote the file.
        tarvik::test::AgeFile(e.dir / "game.gb");
        const QString shown = e.t->main->Label(15)->text();
        e.type("NEWNAME");
        leave(e);
        QVERIFY(e.editorClosed());
        QCOMPARE(tarvik::test::WasWritten(e.dir / "game.gb"), writes);
        QCOMPARE(e.checkSShown(), writes);
        QCOMPARE(e.t->main->Label(15)->text(), writes ? QStringLiteral("NEWNAME") : shown);
        // Cancel gives the box the shown name back; other ways leave it.
        const bool cancelled = QByteArray(QTest::currentDataTag()) == "Cancel clicked" ||
                               QByteArray(QTest::currentDataTag()) == "Escape";
        // Saving and the ways other than Cancel and Escape leave NEWNAME in the box; only those
        // two restore the shown name.
        QCOMPARE(e.t->main->TextName->text(),
                 writes || !cancelled ? QStringLiteral("NEWNAME") : shown);
    }

    // The box holds what the header holds: 16 characters (15 on a colour
    // image) of Windows-1252. Refused keys say why; the rest pass.
    void limits_data() {
        QTest::addColumn<RomSpec>("spec");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("refusal");  // the box's text, empty: none
        RomSpec plain;
        RomSpec color;
        color.cgbFlag = 0x80;
        const QString full16 = QStringLiteral("ABCDEFGHIJKLMNOP");
        const QString full15 = full16.left(15);
        QTest::newRow("a 17th letter")
            << plain << full16 << false << "Q" << full16 << "Maximum GameName Length (16) Reached";
        QTest::newRow("a 16th letter on a colour image")
            << color << full15 << false << "Q" << full15 << "Maximum GameName Length (15) Reached";
        // Typing over a full selection replaces all 16 letters with one, so nothing is refused.
        QTest::newRow("typing over a selection at the limit") << plain << full16 << true << "Z"
                                                              << "Z"
                                                              << "";
        QTest::newRow("a letter the header cannot hold")
            << plain << "ABC" << false << QString::fromUtf8("\xD0\x96") << "ABC"
            << QString::fromUtf8("A GameName can't hold the character \"\xD0\x96\"");
        QTest::newRow("Windows-1252 beyond Latin-1 passes")
            << plain << "ABC" << false << QString::fromUtf8("\xE2\x80\x94")
            << QString::fromUtf8("ABC\xE2\x80\x94") << "";
    }
    void limits() {
        QFETCH(RomSpec, spec);
        QFETCH(QString, start);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(QString, refusal);
        Editing e(tarvik::test::BuildRom(spec));
        QLineEdit* box = e.t->main->TextName;
        e.type(start);
        // Moves the cursor to the end without selecting, so the keys are appended.
        box->end(false);
        if (selectAll) {
            box->selectAll();
        }
        Type(box, keys);
        QCOMPARE(box->text(), result);
        const auto& asked = e.t->boxes.questions;
        QCOMPARE(asked.size(), std::size_t(refusal.isEmpty() ? 0 : 1));
        if (!refusal.isEmpty()) {
            QCOMPARE(asked[0].text, refusal);
            // The title carries the file name and the text the box held before the refused key.
            QCOMPARE(asked[0].title, QStringLiteral("File: game.gb (Name: ") + start + ")");
            QCOMPARE(asked[0].icon, QMessageBox::Information);
            QCOMPARE(asked[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // Backspace always works, and the editor stays open through it all.
        QTest::keyClick(box, Qt::Key_Backspace);
        // chopped(1) removes the last character; for example, ABC becomes AB and Z becomes an
        // empty string.
        QCOMPARE(box->text(), result.chopped(1));
        QVERIFY(e.editorOpen());
    }

    // A paste is cut at the limit and refused whole when it holds a
    // character the header cannot store.
    void pasting_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        // The 26 letters are cut to their first 16.
        QTest::newRow("too long: cut") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       << "ABCDEFGHIJKLMNOP";
        QTest::newRow("a character outside Windows-1252")
            << QString::fromUtf8("AB\xE4\xB8\xAD") << "";
        QTest::newRow("fits") << "POKE"
                              << "POKE";
    }
    void pasting() {
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        Editing e(Game());
        // Clearing first makes the box's text come from the paste alone.
        e.type("");
        // This sets the application's real clipboard.
        QApplication::clipboard()->setText(clipboard);
        QTest::keySequence(e.t->main->TextName, QKeySequence::Paste);
        QCOMPARE(e.t->main->TextName->text(), result);
    }

    // A failed write says so, closes the editor, keeps the name shown and
    // offers no checksum repair; the file is as it was.
    void failures_data() {
        QTest::addColumn<Spoil>("spoil");
        QTest::newRow("the write fails") << spoil::FailWrites();
        QTest::newRow("the file vanished") << spoil::Vanish();
        QTest::newRow("the file became a directory") << spoil::BecomeDirectory();
        QTest::newRow("the file is no image now") << spoil::Replace(Bytes(65536, 0x41));
        // The 16 letters typed before the spoil no longer fit the colour image's 15-byte field.
        QTest::newRow("a colour image now: 16 letters no longer fit")
            << spoil::Replace(Game([](RomSpec& s) { s.cgbFlag = 0x80; }));
    }
    void failures() {
        QFETCH(Spoil, spoil);
        Editing e(Game());
        const QString shown = e.t->main->Label(15)->text();
        e.type("ABCDEFGHIJKLMNOP");
        spoil(e.dir / "game.gb");
        // This is checked after the spoil: a vanished file or a directory has no bytes to compare.
        const bool regular = fs::is_regular_file(e.dir / "game.gb");
        const Bytes before = regular ? e.file() : Bytes();
        // Queues an Ok answer for an Error window before the click that raises it.
        e.t->messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(e.t->main->NameOk);
        // Resetting here ends any failure set through the seam before the file is read back below.
        seam::Reset();
        QCOMPARE(e.t->messages.seen.size(), std::size_t{1});
        QCOMPARE(e.t->messages.seen[0].lines,
                 QStringList({"Unable to rename internal ROM name",
                              "      1. Make sure ROM isn't Read Only",
                              "      2. Make sure ROM isn't open in another program"}));
        // The error window's Command1 is disabled, so no Retry is offered.
        QVERIFY(!e.t->commands.error().Command1->isEnabled());  // no Retry here
        if (regular) {
            QCOMPARE(e.file(), before);
        }
        QVERIFY(e.editorClosed());
        QCOMPARE(e.t->main->Label(15)->text(), shown);
        QVERIFY(!e.checkSShown());
    }

    // A file that gained a copier header since it was shown gets its name
    // where the name now lies, 512 bytes further, never at the old offset.
    void theOffsetIsReadAtTheSave() {
        Editing e(Game());
        // The rewritten image differs from the one the window showed only by its copier header.
        const Bytes headed = tarvik::test::BuildRom({.copierHeader = true});
        tarvik::test::WriteFile(e.dir / "game.gb", headed);
        e.type("ABC");
        ClickAt(e.t->main->NameOk);
        Bytes expected = headed;
        const Bytes field = {'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // 512 + 0x134 = 0x334: the three letters and 13 zero bytes land past the header, and the
        // old offset 0x134 keeps the header's bytes.
        std::copy(field.begin(), field.end(), expected.begin() + 512 + 0x134);
        QCOMPARE(e.file(), expected);
    }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(NameEditorTest)
#include "tst_name_editor.moc"
