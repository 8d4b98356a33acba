// The IPS selector: its layout, which files it lists, when its patch command
// is usable, IPS, BPS and UPS patches applied end to end from the main
// window's command, every failure (the image as it was), Cancel and a close
// from the desktop, and its own drives and directories.
#include <filesystem>
#include <functional>
#include <string>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Clicks.h"
#include "ToolBed.h"
#include "catalogue/patch_scan.h"
#include "core/crc32.h"
#include "core/file_state.h"
#include "core/header.h"
#include "core/patch.h"
#include "resources/artwork.h"
#include "support/ips_builder.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/tools/IPSSelect.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/DriveList.h"

using tarvik::test::Bytes;
using tarvik::test::IpsData;
using tarvik::test::IpsPatch;
using tarvik::test::IpsRun;
using tarvik::test::ReadFile;
using tarvik::test::TempDir;
using tarvik::test::WriteFile;
using tarvik::ui::IPSSelect;
using tarvik::ui::MessageWindow;
using tarvik::ui::Tool;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ClickEntry;
using tarvik::ui::testing::ToolBed;
namespace fs = std::filesystem;

// Spoils the test's folder (the metatype is the tool beds' own).
using Make = tarvik::ui::testing::Spoil;

namespace {

const QStringList kUnable = {
    "Unable to apply IPS Patch to ROM", "      1. Make sure ROM or IPS isn't Read Only",
    "      2. Make sure ROM or IPS isn't open in another program",
    "      3. Make sure IPS is for this ROM, could be seeking past ROM length"};
const QStringList kAllCommands = {"Command1", "Command2", "Command3", "Command4", "List1"};

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The main window's IPS command, as the user presses it (it is usable once
// an image is selected).
IPSSelect& Open(ToolBed& t) {
    [&] { QVERIFY(t.main->Command3->isEnabled()); }();
    ClickAt(t.main->Command3);
    return t.commands.window<IPSSelect>();
}

// Clicks the entry `name` of the selector's patch list.
void Choose(IPSSelect& w, const QString& name) {
    const QList<QListWidgetItem*> found = w.List1->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    ClickAt(w.List1->viewport(), Qt::LeftButton, {},
            w.List1->visualItemRect(found.first()).center());
}

// Makes the Dir1 entry `name` current and presses Enter on it.
void ActivateDir(tarvik::ui::DirList* dirs, const QString& name) {
    const QList<QListWidgetItem*> found = dirs->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    dirs->setCurrentItem(found.first());
    QTest::keyClick(dirs, Qt::Key_Return);
}

bool SameCursor(const QCursor& a, const QCursor& b) {
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

// What happened to a window while the selector worked: its paints, and the
// moments List2 showed (with Dir1's state and the caption at that moment).
class Watch : public QObject {
  public:
    Watch(QWidget* watched, IPSSelect* selector) : selector_(selector) {
        watched->installEventFilter(this);
    }
    int paints = 0;
    int shows = 0;
    bool dirHiddenWhileShown = false;
    QString captionWhileShown;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        } else if (event->type() == QEvent::Show) {
            ++shows;
            dirHiddenWhileShown = selector_->Dir1->isHidden();
            captionWhileShown = selector_->windowTitle();
        }
        return false;
    }

  private:
    IPSSelect* selector_;
};

// Whether a file was opened for writing while it was watched (inotify tells
// the closing of a file opened for writing from one opened for reading).
class OpenedForWriting {
  public:
    explicit OpenedForWriting(const fs::path& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {}
    ~OpenedForWriting() { close(fd_); }
    OpenedForWriting(const OpenedForWriting&) = delete;
    OpenedForWriting& operator=(const OpenedForWriting&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    // Reads what happened so far: {opened for reading, opened for writing}.
    std::pair<bool, bool> seen() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                read_ = read_ || (e->mask & IN_CLOSE_NOWRITE) != 0;
                written_ = written_ || (e->mask & IN_CLOSE_WRITE) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return {read_, written_};
    }

  private:
    int fd_;
    int watch_;
    bool read_ = false;
    bool written_ = false;
};

// The image every patch test starts from, and a patch that renames it and
// blanks a page.
Bytes Image() {
    return tarvik::test::BuildRom({.imageSize = 65536});
}
Bytes RenamingPatch() {
    return IpsPatch({IpsData(0x134, Text("PATCHED")), IpsRun(0x4000, 0x100, 0xFF)});
}

// What the BPS and UPS patches make of Image(): renamed (its checksums go
// stale), a page changed and 32 KiB longer.
Bytes Hacked() {
    Bytes b = Image();
    const std::string name("HACKED\0\0", 8);  // in place of "TESTGAME"
    std::copy(name.begin(), name.end(), b.begin() + 0x134);
    std::fill(b.begin() + 0x4000, b.begin() + 0x4100, 0xEE);
    const Bytes more = tarvik::test::Noise(32768, 3);
    b.insert(b.end(), more.begin(), more.end());
    return b;
}
// The same image behind a copier header.
Bytes WithCopier(const Bytes& image) {
    Bytes b = tarvik::test::BuildRom({.imageSize = 65536, .copierHeader = true});
    b.resize(512);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}
Bytes Bps(const Bytes& from, const Bytes& to) {
    return tarvik::core::CreateBps(from, to).value();
}
Bytes Repaired(Bytes image, std::size_t copierOffset = 0) {
    tarvik::test::FixChecksums(image, copierOffset);
    return image;
}
// A CRC32 as the Error window writes it.
QString Crc(const Bytes& bytes) {
    return QStringLiteral("%1").arg(tarvik::core::Crc32(bytes), 8, 16, QLatin1Char('0'));
}

}  // namespace

// A patch named `name` that fails (after `spoil`, before Patch ROM): `lines`
// in the Error window, the image exactly as it was (when it is still there),
// no file left behind, the selector still open and the main window held
// until Cancel.
void FailureKeepsTheImage(const std::string& name, const Bytes& patch, const Make& spoil,
                          const QStringList& lines, int barWidth) {
    TempDir dir;
    WriteFile(dir / "game.gb", Image());
    WriteFile(dir / name, patch);
    tarvik::test::AgeFile(dir / "game.gb");
    ToolBed t(dir.path());
    t.select("game.gb");
    IPSSelect& w = Open(t);
    Choose(w, QString::fromStdString(name));
    spoil(dir.path());
    t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
    ClickAt(w.Command1);
    tarvik::core::test_seam::Reset();

    QCOMPARE(t.messages.seen.size(), std::size_t{1});
    QCOMPARE(t.messages.seen[0].kind, MessageWindow::Kind::Error);
    QCOMPARE(t.messages.seen[0].lines, lines);
    QCOMPARE(t.messages.seen[0].command1Face, QString());  // OK only
    QCOMPARE(t.messages.unexpected, 0);
    const bool imageThere = fs::exists(dir / "game.gb");
    if (imageThere) {
        QCOMPARE(ReadFile(dir / "game.gb"), Image());
        QVERIFY(!tarvik::test::WasWritten(dir / "game.gb"));
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        QVERIFY2(entry.path().filename() == "game.gb" || entry.path().filename() == name,
                 entry.path().c_str());  // no temporary file left behind
    }
    QCOMPARE(t.boxes.questions.size(), std::size_t{0});
    QCOMPARE(t.panelRefreshes, 1);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Shape1->width(), barWidth);
    QCOMPARE(t.session.ActiveTool(), Tool::Ips);
    QVERIFY(t.enabledCommands().isEmpty());

    ClickAt(w.Command2);
    QVERIFY(w.isHidden());
    QCOMPARE(t.session.ActiveTool(), Tool::None);
    if (imageThere) {
        QCOMPARE(t.enabledCommands(), kAllCommands);
    }
}

class IPSSelectTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { tarvik::core::test_seam::Reset(); }

    void layout_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("hand");
        QTest::newRow("Drive1") << "Drive1" << QRect(16, 97, 129, 21) << true;
        QTest::newRow("Dir1") << "Dir1" << QRect(17, 123, 129, 171) << true;
        QTest::newRow("List2") << "List2" << QRect(17, 123, 129, 171) << false;
        QTest::newRow("List1") << "List1" << QRect(157, 97, 121, 197) << true;
        QTest::newRow("Label1") << "Label1" << QRect(311, 120, 202, 17) << false;
        QTest::newRow("Label2") << "Label2" << QRect(311, 154, 202, 17) << false;
        QTest::newRow("Check1") << "Check1" << QRect(298, 173, 13, 15) << true;
        QTest::newRow("Image1") << "Image1" << QRect(320, 176, 161, 10) << true;
        QTest::newRow("Command1") << "Command1" << QRect(297, 208, 73, 25) << true;
        QTest::newRow("Command2") << "Command2" << QRect(384, 208, 73, 25) << true;
        QTest::newRow("Picture1") << "Picture1" << QRect(296, 264, 161, 17) << false;
    }
    void layout() {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        QFETCH(bool, hand);
        TempDir dir;
        ToolBed t(dir.path());
        IPSSelect& w = t.commands.window<IPSSelect>();
        QCOMPARE(w.objectName(), QStringLiteral("IPSSelect"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - IPS Selector"));
        QCOMPARE(w.size(), QSize(524, 311));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(w.isHidden());
        QVERIFY(t.commands.windows().find(QStringLiteral("IPSSelect")) == &w);

        auto* widget = w.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->geometry(), place);
        if (hand) {
            QVERIFY(SameCursor(widget->cursor(), tarvik::art::HandCursor()));
        }
        // A screen reader finds every control by its name; a label reads
        // as what it shows, with its painted caption as its description.
        if (qobject_cast<QLabel*>(widget) != nullptr) {
            QVERIFY(widget->accessibleName().isEmpty());
            QVERIFY(!widget->accessibleDescription().isEmpty());
        } else {
            QVERIFY(!widget->accessibleName().isEmpty() || control == QLatin1String("Dir1"));
        }

        // The start state of the rest.
        QVERIFY(w.List2->isHidden());
        QCOMPARE(Items(w.List2), QStringList({"  Logging Directory"}));
        QVERIFY(SameCursor(w.List2->cursor(), tarvik::art::HourglassCursor()));
        QVERIFY(!w.Check1->isChecked());
        QVERIFY(w.Check1->text().isEmpty());
        QCOMPARE(w.Command1->caption(), QStringLiteral("Patch ROM"));
        QCOMPARE(w.Command2->caption(), QStringLiteral("Cancel"));
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(w.Label1->text().isEmpty());
        QVERIFY(w.Label2->text().isEmpty());
        QCOMPARE(w.Shape1->width(), 0);
        QCOMPARE(w.Shape1->palette().color(QPalette::Window), QColor(0, 0, 144));
        QCOMPARE(w.Picture1->palette().color(QPalette::Window), QColor(0, 0, 48));
        // Nothing polls: the patch command follows the events that change it.
        QVERIFY(w.findChildren<QTimer*>().isEmpty());
    }

    void dragPlaces_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("background") << "" << Qt::LeftButton << true;
        QTest::newRow("background, right") << "" << Qt::RightButton << false;
        QTest::newRow("Label1") << "Label1" << Qt::LeftButton << true;
        QTest::newRow("Label2") << "Label2" << Qt::LeftButton << true;
        QTest::newRow("Picture1") << "Picture1" << Qt::LeftButton << true;
        QTest::newRow("Label2, right") << "Label2" << Qt::RightButton << false;
        QTest::newRow("Image1") << "Image1" << Qt::LeftButton << false;
        QTest::newRow("List1") << "List1" << Qt::LeftButton << false;
    }
    void dragPlaces() {
        QFETCH(QString, place);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* target = place.isEmpty() ? &w : w.findChild<QWidget*>(place);
        QVERIFY(target != nullptr);
        const QPoint at = place.isEmpty() ? QPoint(8, 200) : QPoint(3, 3);
        const QPoint start = w.pos();
        QTest::mousePress(target, button, {}, at);
        QTest::mouseMove(target, at + QPoint(30, 20));
        QTest::mouseRelease(target, button, {}, at + QPoint(30, 20));
        QCOMPARE(w.pos() != start, moves);
    }

    // The main window's command holds the main window and shows the selector
    // at the main window's directory, listed, with nothing chosen yet.
    void opensAtTheMainWindowsDirectory() {
        TempDir top;
        const fs::path dir = top / "My ROMs";  // the case of the path is kept
        fs::create_directory(dir);
        WriteFile(dir / "game.gb", Image());
        WriteFile(dir / "fix.ips", RenamingPatch());
        WriteFile(dir / "Other.IPS", RenamingPatch());
        ToolBed t(dir);
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QVERIFY(w.isVisible());
        QCOMPARE(t.session.ActiveTool(), Tool::Ips);
        QVERIFY(t.enabledCommands().isEmpty());
        QVERIFY(!t.main->Drive1->isEnabled());
        QVERIFY(!t.main->Dir1->isEnabled());
        QVERIFY(t.main->isEnabled());
        QCOMPARE(w.Label2->text(), QStringLiteral("game.gb"));
        const QString path = QString::fromStdString(dir.string());
        QCOMPARE(w.Dir1->path(), path);
        QCOMPARE(w.Drive1->drive(), tarvik::ui::VolumeOf(path));
        QCOMPARE(w.IPSDirText(), path + QLatin1Char('/'));
        QCOMPARE(Items(w.List1).size(), 2);
        QVERIFY(w.List1->selectedItems().isEmpty());
        QVERIFY(!w.Command1->isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - IPS Selector"));
    }

    // Which files the selector lists, and in which order: the directory's own.
    void listingRules() {
        Bytes thirteen = Text("PATCH");
        thirteen.resize(10, 0);
        for (std::uint8_t b : Text("EOF")) {
            thirteen.push_back(b);
        }
        const Bytes fourteen = IpsPatch({IpsData(0x200, {0x42})});
        Bytes noEof = fourteen;
        noEof.back() = 'X';
        const struct {
            const char* name;
            Make make;
            bool listed;
        } entries[] = {
            {"x.ips", [&](const fs::path& p) { WriteFile(p, fourteen); }, true},
            {"thirteen.ips", [&](const fs::path& p) { WriteFile(p, thirteen); }, false},
            {"no_eof.ips", [&](const fs::path& p) { WriteFile(p, noEof); }, false},
            {"X.IPS", [&](const fs::path& p) { WriteFile(p, fourteen); }, true},
            {"a.ips", [](const fs::path& p) { fs::create_directory(p); }, false},
            {"readme.txt", [&](const fs::path& p) { WriteFile(p, fourteen); }, false},
            {"unreadable.ips", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, false},
            {"pipe.ips", [](const fs::path& p) { QCOMPARE(mkfifo(p.c_str(), 0644), 0); }, false},
        };
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        for (const auto& e : entries) {
            e.make(dir / e.name);
        }
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QStringList expected;
        for (const auto& item : fs::directory_iterator(dir.path())) {
            const std::string name = item.path().filename().string();
            for (const auto& e : entries) {
                if (e.listed && name == e.name) {
                    expected << QString::fromStdString(name);
                }
            }
        }
        QCOMPARE(Items(w.List1), expected);
        QCOMPARE(expected.size(), 2);
    }

    // More than 100 entries ("." and ".." count): List2 covers the directory
    // list while the files are tested, under the caption that says so.
    void largeDirectoryCoversTheDirectoryList_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("covered");
        QTest::newRow("100 entries") << 97 << false;  // and the image, "." and ".."
        QTest::newRow("101 entries") << 98 << true;
    }
    void largeDirectoryCoversTheDirectoryList() {
        QFETCH(int, files);
        QFETCH(bool, covered);
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        for (int i = 0; i < files; ++i) {
            WriteFile(dir / ("p" + std::to_string(i) + ".ips"), RenamingPatch());
        }
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = t.commands.window<IPSSelect>();
        Watch list2(w.List2, &w);
        Open(t);
        QCOMPARE(list2.shows, covered ? 1 : 0);
        if (covered) {
            QVERIFY(list2.dirHiddenWhileShown);
            QCOMPARE(list2.captionWhileShown,
                     QStringLiteral("Tarvik - IPS Selector - Logging Directory..."));
        }
        QVERIFY(w.List2->isHidden());
        QVERIFY(w.Dir1->isVisible());
        QCOMPARE(w.List1->count(), files);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvik - IPS Selector"));
    }

    // Patch ROM is usable exactly while an entry is selected and Label1 names
    // one, and follows every change of either at once.
    void patchCommandFollowsTheSelection() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        WriteFile(dir / "one.ips", RenamingPatch());
        fs::create_directory(dir / "empty");
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QVERIFY(!w.Command1->isEnabled());  // listed, nothing chosen

        Choose(w, "one.ips");
        QCOMPARE(w.Label1->text(), QStringLiteral("one.ips"));
        QVERIFY(w.Command1->isEnabled());

        // A directory without patches: Label1 keeps its text, nothing is selected.
        ActivateDir(w.Dir1, "empty");
        QCOMPARE(w.List1->count(), 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("one.ips"));
        QVERIFY(!w.Command1->isEnabled());

        // Back: the directory change selects the first entry.
        ActivateDir(w.Dir1, QString::fromStdString(dir.path().filename().string()));
        QCOMPARE(w.List1->currentRow(), 0);
        QVERIFY(w.Command1->isEnabled());

        w.List1->clearSelection();
        QVERIFY(!w.Command1->isEnabled());
        Choose(w, "one.ips");
        w.Get_IPS_Files();  // the list refilled
        QVERIFY(!w.Command1->isEnabled());
        // From the keyboard: the first Down chooses the first entry.
        QTest::keyClick(w.List1, Qt::Key_Down);
        QCOMPARE(w.List1->currentRow(), 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("one.ips"));
        QVERIFY(w.Command1->isEnabled());

        // Cancel empties Label1; the next opening starts with nothing chosen.
        ClickAt(w.Command2);
        QVERIFY(w.Label1->text().isEmpty());
        Open(t);
        QVERIFY(!w.Command1->isEnabled());
        Choose(w, "one.ips");
        QVERIFY(w.Command1->isEnabled());
    }

    void captionTogglesTheBox() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        ClickAt(w.Image1);
        QVERIFY(w.Check1->isChecked());
        ClickAt(w.Image1);
        QVERIFY(!w.Check1->isChecked());
        ClickAt(w.Check1);
        QVERIFY(w.Check1->isChecked());
        // The box keeps its state while the selector is closed.
        ClickAt(w.Command2);
        Open(t);
        QVERIFY(w.Check1->isChecked());
    }

    // A patch from the main window's command to the completion box: the
    // bytes, the checksums, the panel, the selector closed, the commands back.
    void patchesEndToEnd_data() {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<Bytes>("patch");
        QTest::addColumn<bool>("repair");
        QTest::addColumn<Bytes>("expected");
        Bytes renamed = Image();
        for (int i = 0; i < 7; ++i) {
            renamed[0x134 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>("PATCHED"[i]);
        }
        for (std::size_t i = 0x4000; i < 0x4100; ++i) {
            renamed[i] = 0xFF;
        }
        Bytes repaired = renamed;
        tarvik::test::FixChecksums(repaired);
        QTest::newRow("box clear: the checksums stay as patched")
            << Image() << RenamingPatch() << false << renamed;
        QTest::newRow("box ticked: both checksums repaired")
            << Image() << RenamingPatch() << true << repaired;

        Bytes longer = tarvik::test::BuildRom({});
        longer.resize(0x8010, 0);
        longer.push_back(7);
        QTest::newRow("past the end: the gap reads as zeros")
            << tarvik::test::BuildRom({}) << IpsPatch({IpsData(0x8010, {7})}) << false << longer;

        Bytes later = Image();
        later[0x300] = 2;
        later[0x301] = 3;
        QTest::newRow("the later record wins")
            << Image() << IpsPatch({IpsData(0x300, {1, 1}), IpsData(0x300, {2, 3})}) << false
            << later;

        // A copier header is not skipped: the patch lands at its raw offsets.
        const Bytes copier = tarvik::test::BuildRom({.imageSize = 65536, .copierHeader = true});
        Bytes raw = copier;
        raw[0x300] = 0xAB;
        QTest::newRow("copier header: raw offsets")
            << copier << IpsPatch({IpsData(0x300, {0xAB})}) << false << raw;
    }
    void patchesEndToEnd() {
        QFETCH(Bytes, image);
        QFETCH(Bytes, patch);
        QFETCH(bool, repair);
        QFETCH(Bytes, expected);
        TempDir dir;
        WriteFile(dir / "game.gb", image);
        WriteFile(dir / "fix.ips", patch);
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        Choose(w, "fix.ips");
        w.Check1->setChecked(repair);
        OpenedForWriting patchFile(dir / "fix.ips");
        QVERIFY(patchFile.watching());
        ClickAt(w.Command1);

        QCOMPARE(ReadFile(dir / "game.gb"), expected);
        // The patch is only read.
        QCOMPARE(patchFile.seen(), std::make_pair(true, false));
        QCOMPARE(ReadFile(dir / "fix.ips"), patch);

        QVERIFY(w.isHidden());
        QVERIFY(w.Label1->text().isEmpty());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        const auto info = tarvik::core::ReadCartridgeInfo(dir / "game.gb");
        QVERIFY(info.ok());
        // The commands fit the file as it is now: all of them for an image.
        QCOMPARE(t.enabledCommands(), info->valid ? kAllCommands : QStringList({"List1"}));
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        QCOMPARE(t.boxes.questions.size(), std::size_t{1});
        QCOMPARE(t.boxes.questions[0].text, QStringLiteral("IPS Patching Completed."));
        QVERIFY(t.boxes.questions[0].title.isEmpty());  // the application's title
        QCOMPARE(t.boxes.questions[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(t.panelRefreshes >= 1);
        QCOMPARE(t.commands.existingLogDir() != nullptr, repair);

        // The panel shows the file as it is now.
        if (info->valid) {
            QCOMPARE(t.line(15), QString::fromStdString(info->gameName));
            QCOMPARE(t.line(22),
                     QString::fromStdString(tarvik::core::ChecksumText(info->checksum)));
            QCOMPARE(t.line(23), QString::fromStdString(tarvik::core::ComplementChecksumText(
                                     info->complementChecksum)));
        }
    }

    // A patch whose name is not UTF-8 is opened by the bytes the directory
    // gave, not by the name as the list shows it.
    void patchNamedInAnotherEncoding() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        const std::string name = "caf\xe9.ips";  // Latin-1
        WriteFile(dir / name, RenamingPatch());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        Choose(w, QFile::decodeName(QByteArray::fromStdString(name)));
        ClickAt(w.Command1);
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        QCOMPARE(t.boxes.questions.size(), std::size_t{1});
        QCOMPARE(ReadFile(dir / "game.gb")[0x134], std::uint8_t{'P'});
    }

    // An image and a patch whose names are not UTF-8, each in a folder whose
    // name is not UTF-8: the main window's and the selector's directory lists
    // enter the folders, and the patch is applied to the image under its own
    // name, with nothing else written.
    void namesAndFoldersInAnotherEncoding() {
        TempDir top;
        const fs::path roms = top / "R\xf6ms";
        const fs::path patches = top / "Patch\xe9s";
        fs::create_directory(roms);
        fs::create_directory(patches);
        WriteFile(roms / "Pok\xe9mon.gb", Image());
        WriteFile(patches / "Fr\xe9nch.ips", RenamingPatch());
        ToolBed t(top.path());
        QVERIFY(QTest::qWaitForWindowExposed(t.main.get()));
        ActivateDir(t.main->Dir1, QStringLiteral("R\uFFFDms"));
        QCOMPARE(Items(t.main->List1), QStringList({QStringLiteral("Pok\uFFFDmon.gb")}));
        ClickEntry(t.main->List1, 0);
        QCOMPARE(t.line(13), QStringLiteral("Pok\uFFFDmon.gb"));

        IPSSelect& w = Open(t);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Label2->text(), QStringLiteral("Pok\uFFFDmon.gb"));
        QCOMPARE(w.Dir1->currentItem()->text(), QStringLiteral("R\uFFFDms"));
        ActivateDir(w.Dir1, QString::fromStdString(top.path().filename().string()));
        ActivateDir(w.Dir1, QStringLiteral("Patch\uFFFDs"));
        QCOMPARE(Items(w.List1), QStringList({QStringLiteral("Fr\uFFFDnch.ips")}));
        ClickEntry(w.List1, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("Fr\uFFFDnch.ips"));
        ClickAt(w.Command1);

        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        QCOMPARE(t.boxes.questions.size(), std::size_t{1});
        QCOMPARE(t.boxes.questions[0].text, QStringLiteral("IPS Patching Completed."));
        Bytes expected = Image();
        const std::string patched = "PATCHED";
        std::copy(patched.begin(), patched.end(), expected.begin() + 0x134);
        std::fill(expected.begin() + 0x4000, expected.begin() + 0x4100, 0xFF);
        QCOMPARE(ReadFile(roms / "Pok\xe9mon.gb"), expected);
        QCOMPARE(ReadFile(patches / "Fr\xe9nch.ips"), RenamingPatch());
        for (const fs::path& folder : {roms, patches}) {
            QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
        const auto info = tarvik::core::ReadCartridgeInfo(roms / "Pok\xe9mon.gb");
        QCOMPARE(t.line(15), QString::fromStdString(info->gameName));
    }

    // Every failure: the four lines in the Error window, the image exactly as
    // it was, the selector still open and the main window's commands still
    // off until Cancel.
    void failuresKeepTheImage_data() {
        QTest::addColumn<Bytes>("patch");
        QTest::addColumn<Make>("spoil");  // after choosing, before Patch ROM
        QTest::addColumn<int>("barWidth");
        const Make nothing = [](const fs::path&) {};
        // Listed (it starts with "PATCH" and ends with "EOF"), but its record
        // asks for 16 bytes where 7 remain.
        Bytes cut = IpsData(0x200, Bytes(16, 1));
        cut.resize(5 + 4);
        const Bytes truncated = IpsPatch({cut});
        QTest::newRow("patch ends inside a record") << truncated << nothing << 0;
        QTest::newRow("patch no longer starts with PATCH")
            << RenamingPatch() << Make([](const fs::path& d) {
                   Bytes bad = RenamingPatch();
                   bad[4] = 'X';
                   WriteFile(d / "fix.ips", bad);
               })
            << 0;
        QTest::newRow("image cannot be written")
            << RenamingPatch()
            << Make([](const fs::path&) { tarvik::core::test_seam::FailWritesAfter(0); }) << 161;
        QTest::newRow("image vanished")
            << RenamingPatch() << Make([](const fs::path& d) { fs::remove(d / "game.gb"); }) << 0;
        QTest::newRow("patch vanished")
            << RenamingPatch() << Make([](const fs::path& d) { fs::remove(d / "fix.ips"); }) << 0;
    }
    void failuresKeepTheImage() {
        QFETCH(Bytes, patch);
        QFETCH(Make, spoil);
        QFETCH(int, barWidth);
        FailureKeepsTheImage("fix.ips", patch, spoil, kUnable, barWidth);
    }

    // BPS and UPS patches are listed among the IPS ones, in the directory's
    // order, whatever the case of their extension.
    void listsBpsAndUpsPatches() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        const struct {
            const char* name;
            Bytes bytes;
            bool listed;
        } entries[] = {
            {"fix.ips", RenamingPatch(), true},
            {"hack.bps", Bps(Image(), Hacked()), true},
            {"HACK.UPS", tarvik::test::MakeUps(Image(), Hacked()), true},
            {"ups_bytes.bps", tarvik::test::MakeUps(Image(), Hacked()), false},
            {"short.bps", Text("BPS1"), false},
        };
        for (const auto& e : entries) {
            WriteFile(dir / e.name, e.bytes);
        }
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QStringList expected;
        for (const auto& item : fs::directory_iterator(dir.path())) {
            for (const auto& e : entries) {
                if (e.listed && item.path().filename() == e.name) {
                    expected << QString::fromLatin1(e.name);
                }
            }
        }
        QCOMPARE(Items(w.List1), expected);
        QCOMPARE(expected.size(), 3);
        QCOMPARE(w.List1->accessibleName(), QStringLiteral("IPS, BPS and UPS patches"));
    }

    // A BPS or UPS patch from Patch ROM to its completion box: the bytes
    // (behind a copier header where the patch was made for the image
    // without one), the checksums, the panel, the selector closed.
    void checkedPatchesEndToEnd_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<Bytes>("patch");
        QTest::addColumn<bool>("repair");
        QTest::addColumn<Bytes>("expected");
        QTest::addColumn<QString>("completed");
        const Bytes ups = tarvik::test::MakeUps(Image(), Hacked());
        QTest::newRow("BPS") << "hack.bps" << Image() << Bps(Image(), Hacked()) << false << Hacked()
                             << "BPS Patching Completed.";
        QTest::newRow("UPS") << "hack.ups" << Image() << ups << false << Hacked()
                             << "UPS Patching Completed.";
        QTest::newRow("BPS, checksums repaired")
            << "Hack.Bps" << Image() << Bps(Image(), Hacked()) << true << Repaired(Hacked())
            << "BPS Patching Completed.";
        QTest::newRow("BPS behind a copier header")
            << "hack.bps" << WithCopier(Image()) << Bps(Image(), Hacked()) << false
            << WithCopier(Hacked()) << "BPS Patching Completed.";
        QTest::newRow("UPS behind a copier header, checksums repaired")
            << "hack.ups" << WithCopier(Image()) << ups << true
            << Repaired(WithCopier(Hacked()), 512) << "UPS Patching Completed.";
    }
    void checkedPatchesEndToEnd() {
        QFETCH(QString, name);
        QFETCH(Bytes, image);
        QFETCH(Bytes, patch);
        QFETCH(bool, repair);
        QFETCH(Bytes, expected);
        QFETCH(QString, completed);
        TempDir dir;
        WriteFile(dir / "game.gb", image);
        WriteFile(dir / name.toStdString(), patch);
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        Choose(w, name);
        w.Check1->setChecked(repair);
        ClickAt(w.Command1);

        QCOMPARE(ReadFile(dir / "game.gb"), expected);
        QCOMPARE(ReadFile(dir / name.toStdString()), patch);
        QCOMPARE(t.messages.seen.size(), std::size_t{0});
        QCOMPARE(t.boxes.questions.size(), std::size_t{1});
        QCOMPARE(t.boxes.questions[0].text, completed);
        QCOMPARE(t.boxes.questions[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(w.Shape1->geometry().right(), w.Picture1->rect().right());
        QVERIFY(w.isHidden());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        QCOMPARE(t.enabledCommands(), kAllCommands);
        QCOMPARE(t.line(15).trimmed(), QStringLiteral("HACKED"));
        QCOMPARE(t.line(22), QString::fromStdString(tarvik::core::ChecksumText(
                                 tarvik::core::ReadCartridgeInfo(dir / "game.gb")->checksum)));
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            QVERIFY2(entry.path().filename() == "game.gb" ||
                         entry.path().filename() == name.toStdString(),
                     entry.path().c_str());
        }
    }

    // Every failure of a BPS or UPS patch: "Unable to Patch ROM" and the
    // cause in the Error window, the image exactly as it was, the selector
    // still open and the main window still held until Cancel.
    void checkedPatchFailuresKeepTheImage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Bytes>("patch");
        QTest::addColumn<Make>("spoil");  // after choosing, before Patch ROM
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("barWidth");
        const Make nothing = [](const fs::path&) {};
        const Bytes other = tarvik::test::BuildRom({.imageSize = 65536, .fillSeed = 7});
        const Bytes shorter = tarvik::test::BuildRom({.imageSize = 32768});
        QTest::newRow("BPS for another image")
            << "hack.bps" << Bps(other, Hacked()) << nothing
            << "      This patch is for another image: it expects CRC32 " + Crc(other) +
                   ", the image has " + Crc(Image())
            << 0;
        QTest::newRow("UPS for another image")
            << "hack.ups" << tarvik::test::MakeUps(other, Hacked()) << nothing
            << "      This patch is for another image: it expects CRC32 " + Crc(other) +
                   ", the image has " + Crc(Image())
            << 0;
        QTest::newRow("BPS for an image of another size")
            << "hack.bps" << Bps(shorter, Hacked()) << nothing
            << "      This patch is for another image: it expects 32768 bytes, the image has "
               "65536"
            << 0;
        QTest::newRow("UPS for an image of another size")
            << "hack.ups" << tarvik::test::MakeUps(shorter, Hacked()) << nothing
            << "      This patch is for another image: it expects 32768 or 98304 bytes, the "
               "image has 65536"
            << 0;
        Bytes damaged = Bps(Image(), Hacked());
        damaged[damaged.size() - 1] ^= 0x80;  // the patch's own CRC32, as stored
        const Bytes body(damaged.begin(), damaged.end() - 4);
        QTest::newRow("damaged BPS")
            << "hack.bps" << damaged << nothing
            << "      This patch is damaged: its CRC32 should be " +
                   QStringLiteral("%1").arg(tarvik::core::Crc32(body) ^ 0x80000000u, 8, 16,
                                            QLatin1Char('0')) +
                   ", its bytes give " + Crc(body)
            << 0;
        // One action writes the whole result from the patch's own bytes: cut
        // in the middle, the patch ends inside it.
        const Bytes whole = tarvik::test::PatchWriter("BPS1")
                                .Number(65536)
                                .Number(Hacked().size())
                                .Number(0)
                                .Action(1, Hacked().size())
                                .Raw(Hacked())
                                .Finish(Image(), Hacked());
        QTest::newRow("truncated BPS") << "hack.bps" << Bytes(whole.begin(), whole.begin() + 40000)
                                       << nothing << "      This patch is cut short" << 0;
        QTest::newRow("image cannot be written")
            << "hack.ups" << tarvik::test::MakeUps(Image(), Hacked()) << Make([](const fs::path&) {
                   tarvik::core::test_seam::FailWritesAfter(0);
                   tarvik::core::test_seam::FailReplace(true);
               })
            << "      The image cannot be written (is it read only, or open in another "
               "program?); it is as it was"
            << 161;
        QTest::newRow("no longer a BPS patch")
            << "hack.bps" << Bps(Image(), Hacked()) << Make([](const fs::path& d) {
                   WriteFile(d / "hack.bps", tarvik::test::MakeUps(Image(), Hacked()));
               })
            << "      This file is not a BPS patch" << 0;
        QTest::newRow("patch vanished")
            << "hack.bps" << Bps(Image(), Hacked())
            << Make([](const fs::path& d) { fs::remove(d / "hack.bps"); })
            << "      The patch file cannot be read" << 0;
    }
    void checkedPatchFailuresKeepTheImage() {
        QFETCH(QString, name);
        QFETCH(Bytes, patch);
        QFETCH(Make, spoil);
        QFETCH(QString, cause);
        QFETCH(int, barWidth);
        FailureKeepsTheImage(name.toStdString(), patch, spoil, {"Unable to Patch ROM", cause},
                             barWidth);
    }

    // IPS_Patch without a patch name touches nothing and offers no Retry.
    void noPatchNameTouchesNothing() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        tarvik::test::AgeFile(dir / "game.gb");
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        w.IPS_Patch(dir / "game.gb", fs::path(w.IPSDirText().toStdString()));
        QCOMPARE(t.messages.seen.size(), std::size_t{1});
        QCOMPARE(t.messages.seen[0].lines, kUnable);
        QVERIFY(!t.commands.error().Command1->isEnabled());
        QVERIFY(!tarvik::test::WasWritten(dir / "game.gb"));
        QCOMPARE(t.panelRefreshes, 1);
        QVERIFY(w.isVisible());
    }

    // The bar fills its box at the end of a patch (its last state stays up
    // after a failed write) and is drawn once per percent, not per record.
    void barFillsTheBoxOncePerPercent() {
        TempDir dir;
        WriteFile(dir / "game.gb", tarvik::test::BuildRom({.imageSize = 262144}));
        Bytes patch = Text("PATCH");
        for (std::uint32_t i = 0; i < 10000; ++i) {
            for (std::uint8_t b : IpsData(0x1000 + i * 16, {static_cast<std::uint8_t>(i)})) {
                patch.push_back(b);
            }
        }
        for (std::uint8_t b : Text("EOF")) {
            patch.push_back(b);
        }
        WriteFile(dir / "big.ips", patch);
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        Choose(w, "big.ips");
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        Watch box(w.Picture1, &w);
        tarvik::core::test_seam::FailWritesAfter(0);
        t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
        ClickAt(w.Command1);
        QCOMPARE(w.Shape1->geometry().right(), w.Picture1->rect().right());
        QCOMPARE(w.Shape1->x(), 0);
        qInfo("bar drawn %d times", box.paints);
        QVERIFY2(box.paints >= 50, qPrintable(QString::number(box.paints)));
        QVERIFY2(box.paints <= 110, qPrintable(QString::number(box.paints)));
    }

    // Cancel, and a close from the desktop, touch no file and give the main
    // window its commands back.
    void cancelTouchesNothing_data() {
        QTest::addColumn<bool>("fromDesktop");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closed from the desktop") << true;
    }
    void cancelTouchesNothing() {
        QFETCH(bool, fromDesktop);
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        WriteFile(dir / "fix.ips", RenamingPatch());
        tarvik::test::AgeFile(dir / "game.gb");
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        Choose(w, "fix.ips");
        if (fromDesktop) {
            w.close();
        } else {
            ClickAt(w.Command2);
        }
        QVERIFY(w.isHidden());
        QVERIFY(w.Label1->text().isEmpty());
        QCOMPARE(t.session.ActiveTool(), Tool::None);
        QCOMPARE(t.enabledCommands(), kAllCommands);
        QVERIFY(!tarvik::test::WasWritten(dir / "game.gb"));
        QCOMPARE(t.panelRefreshes, 0);
        QCOMPARE(t.boxes.questions.size(), std::size_t{0});
    }

    // A directory chosen in Dir1 is listed and its first patch chosen.
    void directoryChangeListsAndChoosesTheFirst() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        fs::create_directory(dir / "Patches");
        WriteFile(dir / "Patches" / "only.ips", RenamingPatch());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        QCOMPARE(w.List1->count(), 0);
        ActivateDir(w.Dir1, "Patches");
        QCOMPARE(Items(w.List1), QStringList({"only.ips"}));
        QCOMPARE(w.Label1->text(), QStringLiteral("only.ips"));
        QCOMPARE(w.IPSDirText(), QString::fromStdString((dir / "Patches/").string()));
        QVERIFY(w.Command1->isEnabled());
    }

    // A drive that cannot be read: the warning without Retry, then back to
    // the volume of the program's own folder.
    void goneDriveWarnsAndReturns() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        WriteFile(dir / "fix.ips", RenamingPatch());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        const QString listed = w.Dir1->path();
        const QString gone = QString::fromStdString((dir / "no-such-volume").string());
        w.Drive1->addVolume({gone, QStringLiteral("Gone")});
        t.messages.queue(MessageWindow::Kind::Warning, MessageWindow::kOk);
        w.Drive1->setCurrentIndex(w.Drive1->findData(gone));
        QCOMPARE(t.messages.seen.size(), std::size_t{1});
        QCOMPARE(t.messages.seen[0].kind, MessageWindow::Kind::Warning);
        QCOMPARE(t.messages.seen[0].lines,
                 QStringList({"Unable to change Drive",
                              "      If selected Drive is a CD/Floppy drive, check if media is "
                              "present"}));
        QCOMPARE(t.messages.seen[0].command1Face, QString());
        QCOMPARE(t.commands.warning().result(), MessageWindow::kRetry);  // pressed from code
        const QString programDrive = tarvik::ui::VolumeOf(QCoreApplication::applicationDirPath());
        QCOMPARE(w.Drive1->drive(), programDrive);
        QCOMPARE(tarvik::ui::VolumeOf(w.Dir1->path()), programDrive);
        if (tarvik::ui::VolumeOf(listed) == programDrive) {
            QCOMPARE(w.Dir1->path(), listed);  // back to the directory last shown there
            QCOMPARE(Items(w.List1), QStringList({"fix.ips"}));
        }
    }

    // The listed directory vanished while the selector was open: the
    // directory warning, then its nearest ancestor that is still there.
    void vanishedDirectoryWarnsAndFallsBack() {
        TempDir dir;
        WriteFile(dir / "game.gb", Image());
        WriteFile(dir / "top.ips", RenamingPatch());
        fs::create_directories(dir / "Patches" / "deep");
        WriteFile(dir / "Patches" / "deep" / "inner.ips", RenamingPatch());
        ToolBed t(dir.path());
        t.select("game.gb");
        IPSSelect& w = Open(t);
        ActivateDir(w.Dir1, "Patches");
        ActivateDir(w.Dir1, "deep");
        QCOMPARE(Items(w.List1), QStringList({"inner.ips"}));
        fs::remove_all(dir / "Patches");
        t.messages.queue(MessageWindow::Kind::Warning, MessageWindow::kOk);
        w.Get_IPS_Files();
        QCOMPARE(t.messages.seen.size(), std::size_t{1});
        QCOMPARE(t.messages.seen[0].lines, QStringList({"Unable to Log Directory"}));
        QCOMPARE(w.Dir1->path(), QString::fromStdString(dir.path().string()));
        QCOMPARE(Items(w.List1), QStringList({"top.ips"}));
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(IPSSelectTest)
#include "tst_ips_select.moc"
