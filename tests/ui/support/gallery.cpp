// Shows the program's windows one at a time and saves a picture of each, for
// looking at the artwork and layout: tarvik_gallery OUTDIR [NAME...].
// Names: Warning Error Question LogDir Greetings Help HelpTopics About
// MainBackground WindowBackground Sheet CheckS AddRemove IPSSelect
// IPSSelectListed IPSSelectLogging IPSSelectProgress ListHTML ListHTMLFolder
// ListHTMLServer ListHTMLLogin FileProp FilePropNothingSelected DatCheck
// DatCheckRows DatCheckStatus (default: these) and
// Icons (the icon files of the desktop entry, under OUTDIR/hicolor).
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "FakeMessageBoxes.h"
#include "WindowTestBed.h"
#include "dat/collection.h"
#include "dat/digest.h"
#include "resources/artwork.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dat/DatCheck.h"
#include "ui/dialogs/Greetings.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/About.h"
#include "ui/help/Help.h"
#include "ui/listing/ListHTML.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/tools/AddRemove.h"
#include "ui/tools/CheckS.h"
#include "ui/tools/IPSSelect.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/FileList.h"

using namespace tarvik;

namespace {

// Keeps the event loop turning for about ms milliseconds, so layout, painting and timers can
// finish before a picture is taken. Each turn handles events for up to 20 ms, then sleeps 10 ms.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The picture as the display shows it where there is one (Xvfb), else the
// widget's own rendering.
QPixmap Shoot(QWidget& window) {
    // 400 ms of settling lets the window appear and paint before it is grabbed.
    Settle(400);
    // A screen grab includes the window frame. The offscreen platform has no real display, so it
    // goes straight to the widget's own rendering.
    if (QScreen* screen = window.screen();
        screen != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QRect g = window.frameGeometry();
        // Window id 0 grabs the screen itself within the frame's rectangle, so the picture shows
        // whatever is on screen there, the frame included.
        QPixmap shot = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height());
        if (!shot.isNull()) {
            return shot;
        }
    }
    // Also the fallback when the screen grab comes back empty.
    return window.grab();
}

// Writes the pixmap as name.png in dir. It prints the path to stdout on success or an error to
// stderr, and returns the outcome so main can count failures.
bool Save(const QPixmap& pixmap, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ShootMessage(ui::MessageWindow::Kind kind, const QString& dir, const QString& name,
                  const QStringList& lines) {
    ui::MessageWindow window(kind);
    window.show();
    QApplication::processEvents();
    // Cleared first because lines are appended below, each followed by CRLF. For example, lines A
    // and B give "A\r\nB\r\n", the form MessageHand splits back into lines.
    window.Msg->setText(QString());
    for (const QString& line : lines) {
        window.Msg->setText(window.Msg->text() + line + QStringLiteral("\r\n"));
    }
    return Save(Shoot(window), dir, name);
}

// The Warning window asking a question with its own faces, through the one
// call every caller uses; the picture is taken while the call waits.
bool ShootQuestion(const QString& dir) {
    ui::MessageWindow window(ui::MessageWindow::Kind::Warning);
    bool saved = false;
    // ShowMessage does not return until a button is pressed, so the picture is taken from this
    // timer, which runs every 10 ms inside that wait.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.Msg->text().isEmpty()) {
            return;  // the call has not written its lines yet
        }
        poll.stop();
        saved = Save(Shoot(window), dir, QStringLiteral("Question"));
        // The save comes before the click on Command2, so the picture shows the window still
        // waiting for an answer.
        window.Command2->click();
    });
    poll.start();
    // saved is only set inside the timer callback, so its value here depends on that callback
    // having run during this call.
    ui::ShowMessage(window, {QStringLiteral("Copier Image incorrect, Pad image?")}, false,
                    ui::MessageFaces::YesNo());
    return saved;
}

bool ShootLogDir(const QString& dir) {
    // Nothing is queued in these boxes, so any question LogDir asks gets its default button.
    ui::testing::FakeMessageBoxes boxes;
    ui::LogDir window(boxes);
    window.ReSet(QStringLiteral("Logging Directory"), QStringLiteral("Logging: /home/roms/"));
    std::int64_t total = 100;
    // Steps the bar from 0 through 62 against a total of 100, leaving it at 62 percent.
    for (std::int64_t i = 0; i <= 62; ++i) {
        window.DoBar(i, total);
    }
    return Save(Shoot(window), dir, QStringLiteral("LogDir"));
}

// A tool window as its command opens it, over an empty folder.
template <typename Tool>
bool ShootTool(const QString& dir, const QString& name) {
    // The system temp folder serves as the session folder. The tool is made through the commands,
    // as the program makes it, then started.
    ui::testing::WindowTestBed bed(QDir::tempPath().toStdString());
    Tool& window = bed.commands.window<Tool>();
    window.start();
    return Save(Shoot(window), dir, name);
}

// The help window: as it first opens, or with `topic` shown.
bool ShootHelp(const QString& dir, const QString& name, int topic) {
    ui::testing::WindowTestBed bed(QDir::tempPath().toStdString());
    auto& help = bed.commands.window<ui::Help>();
    // A negative topic leaves the help as it first opens. Otherwise the topic is chosen before
    // start, so the window opens on it.
    if (topic >= 0) {
        help.showTopic(static_cast<std::size_t>(topic));
    }
    help.start();
    return Save(Shoot(help), dir, name);
}

// Every topic's text, each in a picture of its own (HelpTopic1 ... HelpTopic8).
bool ShootHelpTopics(const QString& dir) {
    bool saved = true;
    for (int i = 0; i < 8; ++i) {
        // The call comes before &&, so it is never skipped: all 8 topics are shot even after a
        // failure, and saved stays false once any save has failed.
        saved = ShootHelp(dir, QStringLiteral("HelpTopic%1").arg(i + 1), i) && saved;
    }
    return saved;
}

// The IPS selector as its command opens it, over a folder of the program's
// own making: an image, a few subfolders and, unless `empty`, some patches;
// `dress` puts it in the state to show.
bool ShootIpsSelect(const QString& dir, const QString& name, bool empty,
                    const std::function<void(ui::IPSSelect&)>& dress) {
    // The folder and everything written into it are removed when this returns, after the picture
    // has been saved.
    QTemporaryDir folder;
    const QDir at(folder.path());
    for (const char* sub : {"Translations", "Hacks", "Fixes"}) {
        at.mkdir(QLatin1String(sub));
    }
    // True only when the file opened and every byte was written; the calls below ignore the
    // result.
    auto write = [&](const QString& file, const QByteArray& bytes) {
        QFile out(at.filePath(file));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    // 32768 zero bytes form the image that becomes the selected file.
    write(QStringLiteral("Space Pirates (World).gb"), QByteArray(32768, '\0'));
    if (!empty) {
        const QByteArray patch = QByteArrayLiteral(
            "PATCH\x00\x02\x00\x00\x01\x42"
            "EOF");
        // Every IPS name gets the same small patch body.
        for (const char* file : {"Space Pirates - English.ips", "Space Pirates (Fix v1.1).ips",
                                 "SPEEDUP.IPS", "Hard Mode.ips", "Music Fix.ips"}) {
            write(QLatin1String(file), patch);
        }
        // The selector lists BPS and UPS patches by their first bytes and length.
        write(QStringLiteral("Space Pirates - Deutsch.bps"), "BPS1" + QByteArray(28, '\x80'));
        write(QStringLiteral("Color Restore.ups"), "UPS1" + QByteArray(28, '\x80'));
    }
    // The bed is set on the folder, and the image is selected by its bytes, before the selector is
    // opened.
    ui::testing::WindowTestBed bed(folder.path().toStdString());
    bed.select("Space Pirates (World).gb");
    ui::IPSSelect& window = bed.commands.window<ui::IPSSelect>();
    window.start();
    // dress runs after start, so whatever it changes wins over the state that start set up.
    dress(window);
    return Save(Shoot(window), dir, name);
}

// The HTML link settings window as it stands after the given fields were
// typed (empty `folder`: never opened on a folder).
bool ShootListHtml(const QString& dir, const QString& name, const QString& folder,
                   const QString& login, const QString& password, const QString& server) {
    test::TempDir roms;
    ui::testing::WindowTestBed bed(roms.path());
    ui::ListHTML& window = bed.commands.window<ui::ListHTML>();
    // With no folder the window is only shown, and start is skipped.
    if (folder.isEmpty()) {
        window.show();
    } else {
        window.start(folder);
    }
    window.Text1->setText(login);
    window.Text2->setText(password);
    window.Text3->setText(server);
    // DoLink runs only when a login or a server was typed. The ListHTML and ListHTMLFolder
    // pictures therefore show the window before any link is made.
    if (!login.isEmpty() || !server.isEmpty()) {
        window.DoLink();
    }
    // The login field takes focus, so every variant shows the same field focused.
    window.Text1->setFocus();
    return Save(Shoot(window), dir, name);
}

// The file list's menu over the main window, with the first file selected
// or with nothing selected.
bool ShootFileProp(const QString& dir, const QString& name, bool selected) {
    test::TempDir roms;
    // Three built images, each with its title set to its file name.
    for (const char* file : {"Tetris.gb", "Zelda DX.gbc", "Pokemon Red.gb"}) {
        test::RomSpec spec;
        spec.title = file;
        test::WriteFile(roms / file, test::BuildRom(spec));
    }
    // The current directory is set to the folder before the main window is built, as ProgramBed
    // does.
    QDir::setCurrent(QString::fromStdString(roms.path().string()));
    // Built piece by piece rather than through a WindowTestBed: the commands get the message boxes
    // and desktop services, but no file dialogs are set.
    ui::testing::FakeMessageBoxes boxes;
    ui::testing::FakeDesktopServices desktop;
    ui::Session session;
    ui::Commands commands(session, boxes, desktop);
    ui::Tarvik window(session, commands, {});
    window.StartUp();
    if (selected) {
        // Row 0 is selected as a click would select it. For FilePropNothingSelected nothing is
        // selected.
        window.List1->setCurrentRow(0);
    }
    Settle(200);
    QWidget* list = window.List1->viewport();
    const QPoint at(30, 12);
    // A right-button press is sent straight to the list's viewport at 30,12. The FileProp menu is
    // grabbed below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(list->mapToGlobal(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QMenu* menu = window.dropMenus().FileProp;
    Settle(400);
    QPixmap shot;
    // The grabbed area spans the menu and the viewport's top-left pixel, grown by 20 on each side.
    // For example, a menu at 100,50 of size 120x80 with the viewport corner at 40,30 gives a union
    // of 40,30 sized 180x100, and after adjustment 20,10 sized 220x140.
    const QRect area = menu->frameGeometry()
                           .united(QRect(list->mapToGlobal(QPoint()), QSize(1, 1)))
                           .adjusted(-20, -20, 20, 20);
    if (QScreen* screen = menu->screen();
        screen != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
    // Falls back to the menu's own rendering when there is no display to grab or the grab came
    // back empty.
    if (shot.isNull()) {
        shot = menu->grab();
    }
    menu->close();
    return Save(shot, dir, name);
}

// The DAT check window over a folder of images: as it first opens (the DAT
// dialog cancelled), with the folder checked, or checking it again under
// the status window.
bool ShootDatCheck(const QString& dir, const QString& name) {
    QTemporaryDir settings;  // the DATs are kept there, not in the user's own
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    test::TempDir roms;
    // One row per game. A null game means a file on disk that the DAT does not list. seed varies
    // the built contents, header asks for a copier header in front, and status is written only
    // when not empty.
    struct Game {
        const char* file;  // empty: missing
        const char* game;
        std::uint32_t seed;
        bool header;
        const char* status;
    };
    const Game games[] = {
        {"Space Pirates (World).gb", "Space Pirates (World)", 1, false, ""},
        {"astro_rescue.gb", "Astro Rescue (Europe)", 2, false, ""},
        {"Block Party (USA).gb", "Block Party (USA)", 3, true, ""},
        {"Castle Quest (Japan).gb", "Castle Quest (Japan)", 4, false, ""},
        {"dungeon.gbc", "Dungeon Diver DX (USA, Europe)", 5, false, ""},
        {"Moon Racer (World) [b].gb", "Moon Racer (World) [b]", 6, false, "baddump"},
        {"", "Harbor Fishing (Japan)", 7, false, ""},
        {"", "Tiny Tanks (USA)", 8, false, ""},
        {"", "Kitten Kingdom (Europe)", 9, false, ""},
        {"my hack.gb", nullptr, 10, false, ""},
        {"notes.txt", nullptr, 11, false, ""},
    };
    std::string xml =
        "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Nintendo - Game Boy</name>"
        "<version>20240101-123456</version></header>\n";
    for (const Game& g : games) {
        test::RomSpec spec;
        spec.fillSeed = g.seed;
        spec.copierHeader = g.header;
        const test::Bytes file = test::BuildRom(spec);
        // Looks at the first character, so an empty file name writes nothing and leaves only the
        // DAT entry.
        if (*g.file != '\0') {
            test::WriteFile(roms / g.file, file);
        }
        if (g.game == nullptr) {
            continue;
        }
        // The DAT describes the last 32768 bytes of each built file, which leaves out a copier
        // header placed in front.
        const test::Bytes image(file.end() - 32768, file.end());
        const auto d = *dat::HashBytes(image, dat::kAllDigests);
        // The rom is named after the game, with .gbc when the file ends in .gbc and .gb otherwise.
        // An empty file name gives .gb. For example, the dungeon.gbc row gives "Dungeon Diver DX
        // (USA, Europe).gbc".
        xml +=
            std::string("<game name=\"") + g.game + "\"><rom name=\"" + g.game +
            (std::string(g.file).ends_with(".gbc") ? ".gbc" : ".gb") + "\" size=\"32768\" crc=\"" +
            dat::Crc32Text(d.crc32) + "\" sha1=\"" + dat::HexText(d.sha1) + "\"" +
            (*g.status != '\0' ? std::string(" status=\"") + g.status + "\"" : "") + "/></game>\n";
    }
    xml += "</datafile>\n";
    test::TempDir dats;
    // The file name repeats the header's name and version.
    const std::filesystem::path datFile = dats / "Nintendo - Game Boy (20240101-123456).dat";
    {
        // The inner scope closes the stream, so the DAT is fully written before it is checked.
        std::ofstream out(datFile, std::ios::binary);
        out << xml;
    }
    ui::testing::WindowTestBed bed(roms.path());
    ui::DatCheck& window = bed.commands.window<ui::DatCheck>();
    window.start();
    // The three names share this setup and stop at different stages: DatCheck before any check,
    // DatCheckRows after one check with row 1 selected, and DatCheckStatus during a second check.
    if (name == QLatin1String("DatCheck")) {
        return Save(Shoot(window), dir, name);
    }
    window.checkAgainst({datFile});
    window.List1->setCurrentRow(1);
    if (name == QLatin1String("DatCheckRows")) {
        return Save(Shoot(window), dir, name);
    }
    bool saved = false;
    // The hook runs partway through the second check, once its files are listed. The status bar is
    // set to 1 of 3 and the picture is taken then.
    dat::test_seam::OnFilesListed([&](const std::vector<std::filesystem::path>&) {
        std::int64_t total = 3;
        bed.commands.logDir().DoBar(1, total);
        saved = Save(Shoot(window), dir, name);
    });
    window.checkAgainst({datFile});
    // The hook is cleared so that no later check in this run triggers it.
    dat::test_seam::OnFilesListed(nullptr);
    return saved;
}

// Everything small on one sheet: buttons in their states, glyphs, cursors,
// figures and the icon, on the back colour and on white.
bool ShootSheet(const QString& dir) {
    // A 640x420 sheet on the back colour. The top-right area, 320x210 from 320,0, is white, so the
    // second set of cursors at x 330 and beyond sits on white.
    QPixmap sheet(640, 420);
    sheet.fill(art::BackColour());
    QPainter p(&sheet);
    p.fillRect(QRect(320, 0, 320, 210), Qt::white);
    // The three face states side by side, 150 pixels apart, for faces 144 wide.
    int x = 10;
    for (const auto state :
         {art::FaceState::Normal, art::FaceState::Pressed, art::FaceState::Disabled}) {
        p.drawPixmap(x, 10, art::ButtonFace(QStringLiteral("CheckSum Repair"), {144, 25}, state));
        x += 150;
    }
    p.drawPixmap(10, 45, art::ButtonFace(QStringLiteral("Retry"), {44, 22}));
    p.drawPixmap(60, 45, art::ButtonFace(QStringLiteral("OK"), {45, 22}));
    p.drawPixmap(115, 45, art::MinimiseGlyph());
    p.drawPixmap(136, 45, art::CloseGlyph());
    p.drawPixmap(160, 45, art::CloseGlyph(true));
    const std::pair<QCursor, QPoint> cursors[] = {
        {art::ArrowCursor(), {10, 80}},      {art::HandCursor(), {50, 80}},
        {art::LargeHandCursor(), {90, 80}},  {art::HourglassCursor(), {150, 80}},
        {art::ArrowCursor(), {330, 80}},     {art::HandCursor(), {370, 80}},
        {art::LargeHandCursor(), {410, 80}}, {art::HourglassCursor(), {470, 80}},
    };
    for (const auto& [cursor, at] : cursors) {
        // Each cursor is drawn with its top-left at the given point. A 2x2 red mark covers its hot
        // spot; for example, hot spot 5,3 on the cursor at 10,80 marks pixels 14 to 15 and 82 to
        // 83.
        p.drawPixmap(at, cursor.pixmap());
        p.fillRect(QRect(at + cursor.hotSpot() - QPoint(1, 1), QSize(2, 2)), Qt::red);
    }
    art::DrawCartoonFigure(p, QRect(10, 140, 100, 140), art::Figure::Console);
    art::DrawCartoonFigure(p, QRect(120, 140, 100, 140), art::Figure::Cartridge);
    x = 330;
    // Icons run left to right with 10 pixels between them, at x 330, 356, 398 and 456, so the 128
    // icon ends at 584, inside the sheet.
    for (int size : {16, 32, 48, 128}) {
        p.drawPixmap(x, 230, art::AppIconPixmap(size));
        x += size + 10;
    }
    art::DrawMetallicTitle(p, QRect(10, 290, 300, 120), QStringLiteral("Tarvik"), 90);
    p.end();
    return Save(sheet, dir, QStringLiteral("Sheet"));
}

// The application icon in the sizes the desktop entry installs, laid out as
// the hicolor theme wants them (resources/icons is made this way).
bool WriteIcons(const QString& dir) {
    // Each size goes to hicolor/NxN/apps/tarvik.png under dir, for example
    // hicolor/48x48/apps/tarvik.png.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        QDir(dir).mkpath(sub);
        QPixmap icon = art::AppIconPixmap(size);
        // The ratio is reset to 1 and the icon scaled to exactly size by size, so the file has
        // that many pixels even if the pixmap was made at another ratio or size.
        icon.setDevicePixelRatio(1.0);
        if (!Save(icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                  QDir(dir).filePath(sub), QStringLiteral("tarvik"))) {
            // Stops at the first size that fails to save.
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program name is dropped. The first argument is the output folder and the rest are
    // picture names.
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tarvik_gallery OUTDIR [NAME...]\n");
        // Exit code 2 means a usage error, 1 means at least one picture failed, and 0 means all
        // succeeded.
        return 2;
    }
    const QString dir = args.first();
    // mkpath also creates any missing parent folders.
    QDir().mkpath(dir);
    QStringList names = args.mid(1);
    // With no names given, every picture except Icons is made. Icons is made only when it is
    // named.
    if (names.isEmpty()) {
        names = {QStringLiteral("Warning"),
                 QStringLiteral("Error"),
                 QStringLiteral("Question"),
                 QStringLiteral("LogDir"),
                 QStringLiteral("Greetings"),
                 QStringLiteral("Help"),
                 QStringLiteral("HelpTopics"),
                 QStringLiteral("About"),
                 QStringLiteral("MainBackground"),
                 QStringLiteral("WindowBackground"),
                 QStringLiteral("Sheet"),
                 QStringLiteral("CheckS"),
                 QStringLiteral("AddRemove"),
                 QStringLiteral("IPSSelect"),
                 QStringLiteral("IPSSelectListed"),
                 QStringLiteral("IPSSelectLogging"),
                 QStringLiteral("IPSSelectProgress"),
                 QStringLiteral("ListHTML"),
                 QStringLiteral("ListHTMLFolder"),
                 QStringLiteral("ListHTMLServer"),
                 QStringLiteral("ListHTMLLogin"),
                 QStringLiteral("FileProp"),
                 QStringLiteral("FilePropNothingSelected"),
                 QStringLiteral("DatCheck"),
                 QStringLiteral("DatCheckRows"),
                 QStringLiteral("DatCheckStatus")};
    }
    // Each name maps to a function that makes its picture and reports success. They capture dir by
    // reference, and dir outlives the loop that calls them.
    const std::map<QString, std::function<bool()>> shots = {
        {QStringLiteral("Warning"),
         [&] {
             return ShootMessage(ui::MessageWindow::Kind::Warning, dir, QStringLiteral("Warning"),
                                 {QStringLiteral("Unable to change Drive"),
                                  QStringLiteral("      If selected Drive is a CD/Floppy drive, "
                                                 "check if media is present")});
         }},
        {QStringLiteral("Error"),
         [&] {
             return ShootMessage(
                 ui::MessageWindow::Kind::Error, dir, QStringLiteral("Error"),
                 {QStringLiteral("Unable to apply IPS Patch to ROM"),
                  QStringLiteral("      1. Make sure ROM or IPS isn't Read Only"),
                  QStringLiteral("      2. Make sure ROM or IPS isn't open in another "
                                 "program"),
                  QStringLiteral("      3. Make sure IPS is for this ROM, could be "
                                 "seeking past ROM length")});
         }},
        {QStringLiteral("Question"), [&] { return ShootQuestion(dir); }},
        {QStringLiteral("DatCheck"),
         [&] { return ShootDatCheck(dir, QStringLiteral("DatCheck")); }},
        {QStringLiteral("DatCheckRows"),
         [&] { return ShootDatCheck(dir, QStringLiteral("DatCheckRows")); }},
        {QStringLiteral("DatCheckStatus"),
         [&] { return ShootDatCheck(dir, QStringLiteral("DatCheckStatus")); }},
        {QStringLiteral("LogDir"), [&] { return ShootLogDir(dir); }},
        {QStringLiteral("Greetings"),
         [&] {
             ui::Greetings window;
             window.show();
             return Save(Shoot(window), dir, QStringLiteral("Greetings"));
         }},
        {QStringLiteral("Help"), [&] { return ShootHelp(dir, QStringLiteral("Help"), -1); }},
        {QStringLiteral("HelpTopics"), [&] { return ShootHelpTopics(dir); }},
        {QStringLiteral("About"),
         [&] { return ShootTool<ui::About>(dir, QStringLiteral("About")); }},
        {QStringLiteral("MainBackground"),
         [&] { return Save(art::MainBackground(), dir, QStringLiteral("MainBackground")); }},
        {QStringLiteral("Sheet"), [&] { return ShootSheet(dir); }},
        {QStringLiteral("WindowBackground"),
         [&] {
             return Save(art::WindowBackground({298, 277}, QStringLiteral("Tarvik"), 60), dir,
                         QStringLiteral("WindowBackground"));
         }},
        {QStringLiteral("Icons"), [&] { return WriteIcons(dir); }},
        {QStringLiteral("CheckS"),
         [&] { return ShootTool<ui::CheckS>(dir, QStringLiteral("CheckS")); }},
        {QStringLiteral("AddRemove"),
         [&] { return ShootTool<ui::AddRemove>(dir, QStringLiteral("AddRemove")); }},
        {QStringLiteral("IPSSelect"),
         [&] {
             // The folder without patches, shown in the state start leaves it in.
             return ShootIpsSelect(dir, QStringLiteral("IPSSelect"), true, [](ui::IPSSelect&) {});
         }},
        {QStringLiteral("IPSSelectListed"),
         [&] {
             return ShootIpsSelect(dir, QStringLiteral("IPSSelectListed"), false,
                                   [](ui::IPSSelect& w) {
                                       w.List1->setCurrentRow(1);
                                       w.Check1->setChecked(true);
                                   });
         }},
        {QStringLiteral("IPSSelectLogging"),
         [&] {
             // What a directory of more than 100 entries shows while it is read.
             return ShootIpsSelect(
                 dir, QStringLiteral("IPSSelectLogging"), false, [](ui::IPSSelect& w) {
                     w.List1->clear();
                     w.List2->show();
                     w.Dir1->hide();
                     w.setWindowTitle(
                         QStringLiteral("Tarvik - IPS Selector - Logging Directory..."));
                 });
         }},
        {QStringLiteral("IPSSelectProgress"),
         [&] {
             return ShootIpsSelect(dir, QStringLiteral("IPSSelectProgress"), false,
                                   [](ui::IPSSelect& w) {
                                       w.List1->setCurrentRow(0);
                                       // The bar is 161 * 62 / 100 = 99 pixels in integer
                                       // arithmetic, the same 62 percent used in the LogDir
                                       // picture.
                                       w.Shape1->setGeometry(0, -8, 161 * 62 / 100, 33);
                                   });
         }},
        {QStringLiteral("ListHTML"),
         [&] { return ShootListHtml(dir, QStringLiteral("ListHTML"), {}, {}, {}, {}); }},
        {QStringLiteral("ListHTMLFolder"),
         [&] {
             return ShootListHtml(dir, QStringLiteral("ListHTMLFolder"),
                                  QStringLiteral("/home/me/Games & Roms"), {}, {}, {});
         }},
        {QStringLiteral("ListHTMLServer"),
         [&] {
             return ShootListHtml(dir, QStringLiteral("ListHTMLServer"),
                                  QStringLiteral("/home/me/Games & Roms"), {}, {},
                                  QStringLiteral("roms.example.com"));
         }},
        {QStringLiteral("ListHTMLLogin"),
         [&] {
             return ShootListHtml(dir, QStringLiteral("ListHTMLLogin"),
                                  QStringLiteral("/home/me/Games & Roms"), QStringLiteral("me"),
                                  QStringLiteral("secret"), QStringLiteral("roms.example.com"));
         }},
        {QStringLiteral("FileProp"),
         [&] { return ShootFileProp(dir, QStringLiteral("FileProp"), true); }},
        {QStringLiteral("FilePropNothingSelected"),
         [&] { return ShootFileProp(dir, QStringLiteral("FilePropNothingSelected"), false); }},
    };
    int failures = 0;
    // Unknown names and failed pictures are counted alike, and the remaining names still run after
    // a failure.
    for (const QString& name : names) {
        const auto shot = shots.find(name);
        if (shot == shots.end()) {
            std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
            ++failures;
        } else if (!shot->second()) {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
