// Listings made from the main window: the Sort menu, the output menu, the
// HTML link settings window's buttons, the status window, the file written
// (byte for byte the catalogue's golden listings), the closing question and
// the desktop, the folders that cannot take a listing, one listing at a time.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "Clicks.h"
#include "MainTestHelpers.h"
#include "ProgramBed.h"
#include "support/listing_fixture.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/LogDir.h"
#include "ui/listing/ListHTML.h"
#include "ui/main/DropMenus.h"

using tarvik::test::TempDir;
using tarvik::ui::ListHTML;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::ErrorLines;
using tarvik::ui::testing::FolderNames;
using tarvik::ui::testing::Items;
using tarvik::ui::testing::MessageHand;
using tarvik::ui::testing::ProgramBed;
using tarvik::ui::testing::Q;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    const tarvik::test::Bytes bytes = tarvik::test::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

std::string Pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A row of the text listing without the ROM type column, with its CR.
std::string TextRow(const std::string& name, const std::string& romName,
                    const std::string& licensee, const std::string& megabit) {
    return " " + Pad(name, 11) + "  " + Pad(romName, 16) + "  " + Pad(licensee, 31) + "  " +
           megabit + "\r";
}

// A folder of images with the program started in it, and an empty folder
// standing in for the program's own folder, where the listings go.
struct ListingRun {
    explicit ListingRun(const QStringList& arguments = {},
                        const std::function<void(const fs::path&)>& fill = {}) {
        fs::create_directory(folder);
        if (fill) {
            fill(folder);
        } else {
            for (const char* name : {"b.gb", "a.gb", "c.gb"}) {
                tarvik::test::WriteFile(folder / name, tarvik::test::BuildRom({}));
            }
        }
        program = std::make_unique<ProgramBed>(folder, arguments);
        program->main->StartUp();
        program->main->setListingPlaces(Q(out.path()), Q(out / "data"));
    }
    ProgramBed& operator*() { return *program; }
    tarvik::ui::Tarvik* operator->() { return program->main.get(); }
    tarvik::ui::DropMenus& menus() { return program->main->dropMenus(); }

    // Opens the HTML link settings window from the output menu.
    ListHTML& openSettings() {
        menus().mnusorthtml->trigger();
        ListHTML* settings = program->commands.existing<ListHTML>();
        return *settings;
    }

    TempDir root;
    TempDir out;
    fs::path folder = root / "Games & Roms";
    std::unique_ptr<ProgramBed> program;
};

void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

}  // namespace

class ListingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { tarvik::ui::testing::UseTemporarySettings(); }

    // Exactly one Sort item carries the check; clicking one moves it there.
    void sortMenuHasOneCheck() {
        ListingRun run({QStringLiteral("-showromtype")});
        auto& menus = run.menus();
        using tarvik::catalogue::SortKey;
        const std::pair<QAction*, SortKey> items[] = {
            {menus.Sort_FileName, SortKey::FileName}, {menus.Sort_RomName, SortKey::RomName},
            {menus.Sort_RomType, SortKey::RomType},   {menus.Sort_Licensee, SortKey::Licensee},
            {menus.Sort_MegaBit, SortKey::MegaBit},
        };
        QCOMPARE((*run).session.SortMethod, SortKey::FileName);
        QVERIFY(menus.Sort_FileName->isChecked());
        for (const auto& [clicked, key] :
             {items[3], items[1], items[4], items[2], items[1], items[0]}) {
            clicked->trigger();
            QCOMPARE((*run).session.SortMethod, key);
            int checked = 0;
            for (const auto& [item, itemKey] : items) {
                checked += item->isChecked() ? 1 : 0;
                QCOMPARE(item->isChecked(), item == clicked);
            }
            QCOMPARE(checked, 1);
        }
        QVERIFY(!menus.mnusortmethod->isEnabled());
        QVERIFY(menus.mnusorttext->isEnabled());
        QVERIFY(menus.mnusorthtml->isEnabled());
    }

    // A listing made from the window is byte for byte the catalogue's golden
    // listing of the same folder: each sort key, both formats, the ROM type
    // column, no link, a file link and an FTP link with a password.
    void sameBytesAsTheGoldenListings_data() {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("sortItem");
        QTest::addColumn<bool>("romType");
        QTest::addColumn<QString>("output");  // "text", "no link", "file link", "ftp link"
        QTest::newRow("text by file name") << "file_order.LST"
                                           << "Sort_FileName" << false << "text";
        QTest::newRow("text by ROM name, ROM type") << "rom_name_with_type.LST"
                                                    << "Sort_RomName" << true << "text";
        QTest::newRow("HTML by licensee, NO LINK") << "licensee_no_link.HTM"
                                                   << "Sort_Licensee" << false << "no link";
        QTest::newRow("HTML by megabit, file link, ROM type")
            << "megabit_file_link_with_type.HTM"
            << "Sort_MegaBit" << true << "file link";
        QTest::newRow("HTML by ROM type, FTP link with password")
            << "rom_type_ftp_link_with_type.HTM"
            << "Sort_RomType" << true << "ftp link";
    }
    void sameBytesAsTheGoldenListings() {
        QFETCH(QString, golden);
        QFETCH(QString, sortItem);
        QFETCH(bool, romType);
        QFETCH(QString, output);
        ListingRun run(romType ? QStringList{QStringLiteral("-showromtype")} : QStringList{},
                       tarvik::test::BuildGoldenListingFolder);
        run.menus().mnutrueroms->trigger();  // "Show Only ROMs" off: every file is listed
        QCOMPARE(run->List1->count(), 9);
        run.menus().findChild<QAction*>(sortItem)->trigger();
        (*run).boxes.answers = {QMessageBox::No};

        if (output == QLatin1String("text")) {
            run.menus().mnusorttext->trigger();
        } else {
            ListHTML& settings = run.openSettings();
            if (output == QLatin1String("ftp link")) {
                Type(settings.Text1, QStringLiteral("me"));
                Type(settings.Text2, QStringLiteral("pw"));
                Type(settings.Text3, QStringLiteral("example.com"));
            }
            ClickAt(output == QLatin1String("no link") ? settings.Command1 : settings.Command2);
        }
        QCOMPARE((*run).boxes.questions.size(), std::size_t{1});
        QVERIFY(!(*run).session.HtmlSet);

        const fs::path written =
            run.out / (golden.endsWith(QLatin1String(".LST")) ? "Tarvik.LST" : "Tarvik.HTM");
        QCOMPARE(FolderNames(run.out.path()), QStringList({Q(written.filename())}));
        // The golden files list /home/me/Games & Roms; this folder is the same
        // one under the test's own directory.
        std::string expected =
            ReadText(fs::path(TARVIK_TEST_DATA) / "listing" / golden.toStdString());
        const std::string goldenParent = "/home/me/";
        const std::string parent = run.root.path().string() + "/";
        for (std::size_t at = expected.find(goldenParent); at != std::string::npos;
             at = expected.find(goldenParent, at + parent.size())) {
            expected.replace(at, goldenParent.size(), parent);
        }
        const std::string actual = ReadText(written);
        const auto expectedLines = Lines(expected);
        const auto actualLines = Lines(actual);
        for (std::size_t i = 0; i < std::max(expectedLines.size(), actualLines.size()); ++i) {
            const std::string a = i < actualLines.size() ? actualLines[i] : "<missing>";
            const std::string e = i < expectedLines.size() ? expectedLines[i] : "<missing>";
            QVERIFY2(a == e, qPrintable(QStringLiteral("line %1: %2 | %3")
                                            .arg(i + 1)
                                            .arg(QString::fromLatin1(a))
                                            .arg(QString::fromLatin1(e))));
        }
        QCOMPARE(Bytes(actual), Bytes(expected));
        if (output == QLatin1String("ftp link")) {
            const auto others = fs::perms::group_all | fs::perms::others_all;
            QCOMPARE(fs::status(written).permissions() & others, fs::perms::none);
        }
    }

    // The closing question of each format, and what Yes and No do.
    void closingQuestion_data() {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("text, No") << false << QMessageBox::No;
        QTest::newRow("text, Yes") << false << QMessageBox::Yes;
        QTest::newRow("HTML, No") << true << QMessageBox::No;
        QTest::newRow("HTML, Yes") << true << QMessageBox::Yes;
    }
    void closingQuestion() {
        QFETCH(bool, html);
        QFETCH(QMessageBox::StandardButton, answer);
        ListingRun run;
        (*run).boxes.answers = {answer};
        if (html) {
            ClickAt(run.openSettings().Command2);
        } else {
            run.menus().mnusorttext->trigger();
        }
        const fs::path file = run.out / (html ? "Tarvik.HTM" : "Tarvik.LST");
        QVERIFY(fs::exists(file));

        QCOMPARE((*run).boxes.questions.size(), std::size_t{1});
        const auto& question = (*run).boxes.questions.front();
        const QString shown = QDir::toNativeSeparators(Q(file));
        QCOMPARE(question.text,
                 html ? QStringLiteral("HTML File list saved to ") + shown +
                            QStringLiteral("...\nWould you like to view in your default browser?")
                      : QStringLiteral("Text File list saved to ") + shown +
                            QStringLiteral("...\nWould you like to open it in NotePad?"));
        QCOMPARE(question.title, QString());  // the boxes' own "Tarvik9x"
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, html ? QMessageBox::Yes : QMessageBox::No);

        const bool yes = answer == QMessageBox::Yes;
        const std::vector<QUrl> opened =
            yes ? std::vector<QUrl>{QUrl::fromLocalFile(Q(file))} : std::vector<QUrl>{};
        QVERIFY((*run).desktop.opened == opened);
        QCOMPARE(run->isMinimized(), yes);
        if (html && yes) {
            QCOMPARE((*run).session.HtmlListLaunch, Q(file));
        }
        QVERIFY(!(*run).session.HtmlSet);
        QVERIFY(!run->listingRunning());
    }

    // The status window shows while the files are read and is gone before
    // the question; the panel shows the selected file again.
    void statusWindowWhileListing() {
        ListingRun run;
        run->List1->setCurrentRow(1);
        run->Clear_All();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            tarvik::ui::LogDir* status = (*run).commands.existingLogDir();
            QVERIFY(status != nullptr && status->isVisible());
            QCOMPARE(status->Label1->text(), QStringLiteral("Creating Listing"));
            QCOMPARE(status->windowTitle(), QStringLiteral("Tarvik - Scanning Directory"));
            seen = true;
        });
        run.menus().mnusorttext->trigger();
        QVERIFY(seen);
        QVERIFY(!(*run).commands.existingLogDir()->isVisible());
        QCOMPARE(run->Label(13)->text(), QStringLiteral("b.gb"));
    }

    // While a listing runs, nothing starts another: the output menu's items
    // and the settings window's listing buttons are off, and ListGen itself
    // does nothing. Everything is back on afterwards.
    void oneListingAtATime() {
        ListingRun run;
        ListHTML& settings = run.openSettings();
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(run->listingRunning());
            QVERIFY(!run.menus().mnusorttext->isEnabled());
            QVERIFY(!run.menus().mnusorthtml->isEnabled());
            QVERIFY(!settings.Command1->isEnabled());
            QVERIFY(!settings.Command2->isEnabled());
            run.menus().mnusorttext->trigger();
            run->ListGen();
            checked = true;
        });
        ClickAt(settings.Command2);
        QVERIFY(checked);
        QCOMPARE((*run).boxes.questions.size(), std::size_t{1});
        QCOMPARE(FolderNames(run.out.path()), QStringList({"Tarvik.HTM"}));
        QVERIFY(!run->listingRunning());
        QVERIFY(run.menus().mnusorttext->isEnabled());
        QVERIFY(run.menus().mnusorthtml->isEnabled());
        QVERIFY(settings.Command1->isEnabled());
        QVERIFY(settings.Command2->isEnabled());
    }

    // A file of the list that went away since the scan is an invalid row;
    // the listing is complete.
    void vanishedFileIsAnInvalidRow() {
        ListingRun run;
        fs::remove(run.folder / "b.gb");
        QCOMPARE(Items(run->List1), QStringList({"a.gb", "b.gb", "c.gb"}));
        run.menus().mnusorttext->trigger();
        const auto lines = Lines(ReadText(run.out / "Tarvik.LST"));
        QCOMPARE(lines.size(), std::size_t{11 + 3 + 2});
        QCOMPARE(Bytes(lines[11]), Bytes(TextRow("A.GB", "TESTGAME", "Nintendo", " \xBC MBit")));
        QCOMPARE(Bytes(lines[12]), Bytes(TextRow("B.GB", "", "", "")));
        QCOMPARE(Bytes(lines[13]), Bytes(TextRow("C.GB", "TESTGAME", "Nintendo", " \xBC MBit")));
        QCOMPARE(Bytes(lines.back()), Bytes(std::string(25, ' ') + "3 Gameboy ROMs listed\r"));
    }

    // No folder takes the listing, or the listing cannot be put in place:
    // the Error window says so and no listing, whole or half, is left.
    void unwritableListingFolder_data() {
        QTest::addColumn<bool>("noFolder");
        QTest::newRow("neither folder takes files") << true;
        QTest::newRow("the listing cannot be put in place") << false;
    }
    void unwritableListingFolder() {
        QFETCH(bool, noFolder);
        ListingRun run;
        const fs::path program = run.out / "program";
        const fs::path data = program / "data";
        if (noFolder) {
            tarvik::test::WriteFile(program, {'x'});  // a file where the folders should be
        } else {
            // Writable, but the listing's name is taken by a folder that
            // cannot be replaced.
            fs::create_directories(program / "Tarvik.LST" / "kept");
        }
        run->setListingPlaces(Q(program), Q(data));
        MessageHand errors((*run).commands);
        run.menus().mnusorttext->trigger();

        QCOMPARE(ErrorLines(errors).size(), 1);
        const QString folder = QDir::toNativeSeparators(Q(noFolder ? data : program));
        QCOMPARE(ErrorLines(errors).front(),
                 QStringList({QStringLiteral("Unable to Create Listing"),
                              QStringLiteral("      Make sure ") + folder +
                                  QStringLiteral(" isn't Read Only and its disk isn't full")}));
        QVERIFY((*run).boxes.questions.empty());
        QVERIFY((*run).desktop.opened.empty());
        if (noFolder) {
            QCOMPARE(FolderNames(run.out.path()), QStringList({"program"}));
        } else {
            QCOMPARE(FolderNames(program), QStringList({"Tarvik.LST"}));
            QCOMPARE(FolderNames(program / "Tarvik.LST"), QStringList({"kept"}));
        }
        QVERIFY(!run->listingRunning());
        QVERIFY(run.menus().mnusorttext->isEnabled());
    }

    // Leaving through the status window's close question stops the listing:
    // nothing is written and nothing is asked after.
    void abortFromTheStatusWindow() {
        ListingRun run;
        tarvik::test::WriteFile(run.out / "Tarvik.LST", {'o', 'l', 'd'});
        (*run).boxes.answers = {QMessageBox::Yes};  // "Abort Logging of Directory?"
        QTimer::singleShot(0, [&] { (*run).commands.logDir().close(); });
        run.menus().mnusorttext->trigger();
        QCOMPARE((*run).boxes.questions.size(), std::size_t{1});
        QCOMPARE((*run).boxes.questions.front().text,
                 QStringLiteral("Abort Logging of Directory?"));
        QCOMPARE(Bytes(ReadText(run.out / "Tarvik.LST")), QByteArray("old"));
        QCOMPARE(FolderNames(run.out.path()), QStringList({"Tarvik.LST"}));
        QVERIFY(!(*run).session.HtmlSet);
    }

    // "&TEXT Output" forgets an HTML choice left by the settings window's
    // close button; "NO LINK" lists without anchors but keeps the fields.
    void choicesCarriedBetweenWindows() {
        ListingRun run;
        ListHTML& settings = run.openSettings();
        Type(settings.Text3, QStringLiteral("host"));
        ClickAt(settings.Command8);
        QVERIFY((*run).session.HtmlSet);
        run.menus().mnusorttext->trigger();
        QCOMPARE(FolderNames(run.out.path()), QStringList({"Tarvik.LST"}));
        QVERIFY((*run).session.HtmlLink.isEmpty());

        run.openSettings();
        ClickAt(settings.Command1);
        QVERIFY(ReadText(run.out / "Tarvik.HTM").find("<TD ALIGN=\"CENTER\"><A HREF") ==
                std::string::npos);
        QCOMPARE(settings.Text3->text(), QStringLiteral("host"));

        run.openSettings();
        ClickAt(settings.Command2);
        const std::string page = ReadText(run.out / "Tarvik.HTM");
        const std::string anchor = "<A HREF=\"HTTP://host" + run.root.path().string() +
                                   "/Games%20&amp;%20Roms/a.gb\">A.GB</TD>";
        QVERIFY2(page.find(anchor) != std::string::npos, anchor.c_str());
        QVERIFY(!(*run).session.HtmlLink.isEmpty());  // kept for the next listing
    }
};

QTEST_MAIN(ListingTest)
#include "tst_listing.moc"
