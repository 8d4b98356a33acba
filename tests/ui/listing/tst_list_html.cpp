// The HTML link settings window: its controls, the link built key by key as
// the user types, the masked password, leaving the link field, and the three
// buttons that hand over to the main window.
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "Clicks.h"
#include "WindowTestBed.h"
#include "support/temp_dir.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/listing/ListHTML.h"

using tarvik::test::TempDir;
using tarvik::ui::ListHTML;
using tarvik::ui::testing::ClickAt;
using tarvik::ui::testing::WindowTestBed;

namespace {

// A field of the window by its number.
QLineEdit* Field(ListHTML& window, int number) {
    // Numbers 1 to 5 map to Text1 to Text5 by index number - 1, so Field(w, 3) is Text3; Field is
    // only ever called with these numbers.
    QLineEdit* fields[] = {window.Text1, window.Text2, window.Text3, window.Text4, window.Text5};
    return fields[number - 1];
}

// Types `text` into the field key by key (a press and a release per key).
void Type(QLineEdit* field, const QString& text) {
    // Focus moves to the field first, so focus changes happen as they would for a user; the link
    // tests show that leaving Text5 rebuilds the link. end(false) puts the cursor at the end
    // without selecting, so typed keys add to the existing text.
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, text);
}

// The window over a temporary folder's test bed, opened on `folder` (a
// folder of the directory list, as shown) unless that is null.
struct Opened {
    // start is skipped only for a null QString. An empty one, as in the data rows with folder "",
    // still opens the window.
    explicit Opened(const QString& folder) {
        if (!folder.isNull()) {
            window.start(folder);
        }
    }
    // The order matters: members are built in declaration order, so the bed needs the folder first
    // and `window` needs the bed.
    TempDir dir;
    WindowTestBed bed{dir.path()};
    ListHTML& window = bed.commands.window<ListHTML>();
};

// One step of a typing session: the field typed into (0: none, the window
// was just opened) and the text typed.
struct Step {
    // Field numbers 1 to 5, as taken by Field.
    int field;
    QString text;
};

}  // namespace

// Lets QList<Step> be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(QList<Step>)

class ListHtmlTest : public QObject {
    Q_OBJECT

  private slots:
    // Also checks that the window is registered under its own object name in the bed's window
    // list.
    void controls() {
        TempDir dir;
        WindowTestBed bed(dir.path());
        ListHTML& window = bed.commands.window<ListHTML>();
        QCOMPARE(window.objectName(), QStringLiteral("ListHTML"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tarvik - Listing HTML options"));
        QCOMPARE(window.size(), QSize(335, 272));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window.isVisible());
        QCOMPARE(bed.commands.windows().find(QStringLiteral("ListHTML")), &window);

        QCOMPARE(window.Command1->caption(), QStringLiteral("Make Listing with NO LINK"));
        QCOMPARE(window.Command2->caption(), QStringLiteral("Make Listing with LINK"));
        QCOMPARE(window.Command8->toolTip(), QStringLiteral(" Exit Listing "));
        QCOMPARE(window.Command8->size(), QSize(16, 18));
        // QRect::right() is left + width - 1, so this puts the button's last pixel column at 326
        // in a 335-wide window.
        QCOMPARE(window.Command8->geometry().right(), 335 - 9);

        const QString labels[] = {"Login Name", "Login Password", "Server Address",
                                  "Directory/Folder", "URL/Link"};
        int previousTop = 0;
        for (int i = 1; i <= 5; ++i) {
            QLineEdit* field = Field(window, i);
            QCOMPARE(field->objectName(), QStringLiteral("Text%1").arg(i));
            QCOMPARE(field->accessibleName(), labels[i - 1]);
            QVERIFY(!field->hasFrame());
            QCOMPARE(field->palette().color(QPalette::Base), QColor(0, 0, 48));
            QCOMPARE(field->palette().color(QPalette::Text), QColor(192, 192, 255));
            // Each field's top must be strictly below the previous one, starting from 0.
            QVERIFY(field->geometry().top() > previousTop);  // one under the other
            previousTop = field->geometry().top();
        }
        QCOMPARE(window.Text2->echoMode(), QLineEdit::Password);
        // Only the password field masks its text; the other four show plain text.
        for (int i : {1, 3, 4, 5}) {
            QCOMPARE(Field(window, i)->echoMode(), QLineEdit::Normal);
        }

        // Tab order: Command1, Command2, Command8, Text1 .. Text5, round again.
        window.start(QStringLiteral("/roms"));
        // The window must be active for focus and Tab keys to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Command1->setFocus();
        QStringList order;
        // Nine steps record nine names; the ninth is Command1 again, which shows the tab order
        // wraps around.
        for (int i = 0; i < 9; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, QStringList({"Command1", "Command2", "Command8", "Text1", "Text2", "Text3",
                                     "Text4", "Text5", "Command1"}));
    }

    // Opening from a folder and typing key by key; after each step the folder
    // and server fields, the link and the shown link are as the rules say.
    void linkTypedKeyByKey_data() {
        // `server` and `directory` are the expected Text3 and Text4 contents; `link` is the
        // expected session link. Text5 is checked against its masked form.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("link");

        const QString roms = QStringLiteral("/roms/gb");
        // With no server, the folder field drops the leading slash ("roms/gb") and the link is a
        // file link ending in a slash.
        QTest::newRow("opened, all empty") << roms << QList<Step>{} << ""
                                           << "roms/gb"
                                           << "file:///roms/gb/";
        // A server switches the link to http and gives the folder field a leading slash.
        QTest::newRow("server typed") << roms << QList<Step>{{3, "example.com"}} << "example.com"
                                      << "/roms/gb"
                                      << "http://example.com/roms/gb/";
        // A login name switches the link to ftp, with "me@" in front of the host.
        QTest::newRow("then a login name")
            << roms << QList<Step>{{3, "example.com"}, {1, "me"}} << "example.com"
            << "/roms/gb"
            << "ftp://me@example.com/roms/gb/";
        QTest::newRow("then a password")
            << roms << QList<Step>{{3, "example.com"}, {1, "me"}, {2, "pw"}} << "example.com"
            << "/roms/gb"
            << "ftp://me:pw@example.com/roms/gb/";
        // A password with no login name changes nothing: the link stays http with no credentials.
        QTest::newRow("password without login name")
            << roms << QList<Step>{{2, "pw"}, {3, "example.com"}} << "example.com"
            << "/roms/gb"
            << "http://example.com/roms/gb/";
        // With a login but no server, the folder follows the "@" directly.
        QTest::newRow("login name without server") << roms << QList<Step>{{1, "me"}} << ""
                                                   << "roms/gb"
                                                   << "ftp://me@roms/gb/";
        QTest::newRow("server with a leading slash loses it")
            << roms << QList<Step>{{3, "/example.com"}} << "example.com"
            << "/roms/gb"
            << "http://example.com/roms/gb/";
        // The expected folder field has a leading slash in front of the typed text, and the link
        // gets a trailing slash.
        QTest::newRow("folder without trailing slash gets one")
            << "" << QList<Step>{{3, "example.com"}, {4, "pub/roms"}} << "example.com"
            << "/pub/roms"
            << "http://example.com/pub/roms/";
        QTest::newRow("folder with trailing slash")
            << "" << QList<Step>{{3, "example.com"}, {4, "pub/"}} << "example.com"
            << "/pub/"
            << "http://example.com/pub/";
        // A folder ending in a backslash is left out of the link entirely, and no slash is added.
        QTest::newRow("folder ending in a backslash is left out")
            << "" << QList<Step>{{3, "example.com"}, {4, "pub\\"}} << "example.com"
            << "/pub\\"
            << "http://example.com";
        QTest::newRow("folder with a colon second is left out")
            << "" << QList<Step>{{4, "C:roms"}} << ""
            << "C:roms"
            << "file://";
        QTest::newRow("root folder") << "/" << QList<Step>{} << ""
                                     << ""
                                     << "file:///";
        // Spaces and the ampersand go into the link as typed, with no percent-encoding.
        QTest::newRow("folder with spaces and an ampersand")
            << "/home/me/Games & Roms" << QList<Step>{} << ""
            << "home/me/Games & Roms"
            << "file:///home/me/Games & Roms/";
    }
    void linkTypedKeyByKey() {
        QFETCH(QString, folder);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, server);
        QFETCH(QString, directory);
        QFETCH(QString, link);
        Opened opened(folder);
        WindowTestBed& bed = opened.bed;
        ListHTML& window = opened.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opening alone sets HtmlSet, before any key is typed.
        QVERIFY(bed.session.HtmlSet);
        for (const Step& step : steps) {
            Type(Field(window, step.field), step.text);
        }
        QCOMPARE(window.Text3->text(), server);
        QCOMPARE(window.Text4->text(), directory);
        QCOMPARE(bed.session.HtmlLink, link);
        // Text5 shows the masked form from shownLink, not the link itself; its tooltip repeats
        // that masked text.
        QCOMPARE(window.Text5->text(), window.shownLink(link));
        QCOMPARE(window.Text5->toolTip(), window.Text5->text());
    }

    // The password goes into the link, but neither Text2 nor Text5 shows it.
    void passwordIsMaskedButInTheLink() {
        Opened opened(QStringLiteral("/roms"));
        WindowTestBed& bed = opened.bed;
        ListHTML& window = opened.window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Type(window.Text1, QStringLiteral("me"));
        Type(window.Text3, QStringLiteral("host"));
        // The password contains a colon, and the link carries it unchanged: "me:s3cr:t@host".
        Type(window.Text2, QStringLiteral("s3cr:t"));
        QCOMPARE(bed.session.HtmlLink, QStringLiteral("ftp://me:s3cr:t@host/roms/"));
        // The masked display keeps the typed length, 6 characters.
        QCOMPARE(window.Text2->displayText().size(), 6);
        QVERIFY(!window.Text2->displayText().contains(QStringLiteral("s3cr")));
        const QString shown = window.Text5->text();
        QVERIFY2(!shown.contains(QStringLiteral("s3cr")), qPrintable(shown));
        QVERIFY(!window.Text5->toolTip().contains(QStringLiteral("s3cr")));
        QVERIFY(shown.startsWith(QStringLiteral("ftp://me:")));
        QVERIFY(shown.endsWith(QStringLiteral("@host/roms/")));
        // The shown link has the same length as the real one, so the password is replaced
        // character for character.
        QCOMPARE(shown.size(), bed.session.HtmlLink.size());

        // Passing through the link field without typing keeps the real link.
        window.Text5->setFocus();
        QTest::keyClick(window.Text5, Qt::Key_Tab);
        QVERIFY(!window.Text5->hasFocus());
        QCOMPARE(bed.session.HtmlLink, QStringLiteral("ftp://me:s3cr:t@host/roms/"));
        QCOMPARE(window.Text5->text(), shown);
    }

    // `typed` replaces Text5's contents; `rebuilt` is the link after focus leaves. The ftp scheme
    // is recognised regardless of case, as the capitals row shows.
    void linkFieldTooltipAndFocusLoss_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rebuilt");
        // Whatever is typed, leaving the field rebuilds the link from the
        // fields; a link typed with the ftp scheme keeps it.
        QTest::newRow("other link") << "http://elsewhere/"
                                    << "file:///roms/gb/";
        QTest::newRow("ftp link") << "ftp://x"
                                  << "ftp://roms/gb/";
        QTest::newRow("FTP in capitals") << "FTP://x"
                                         << "ftp://roms/gb/";
        QTest::newRow("emptied") << ""
                                 << "file:///roms/gb/";
    }
    void linkFieldTooltipAndFocusLoss() {
        QFETCH(QString, typed);
        QFETCH(QString, rebuilt);
        Opened opened(QStringLiteral("/roms/gb"));
        WindowTestBed& bed = opened.bed;
        ListHTML& window = opened.window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Text5->setFocus();
        window.Text5->selectAll();
        // Select all followed by Delete empties the field, and its tooltip becomes empty too.
        QTest::keyClick(window.Text5, Qt::Key_Delete);
        QCOMPARE(window.Text5->toolTip(), QString());
        QTest::keyClicks(window.Text5, typed);
        // Every key release repeats the text in the tooltip; the link waits.
        QCOMPARE(window.Text5->toolTip(), typed);
        // While the field keeps focus, the session link is still the one built at opening.
        QCOMPARE(bed.session.HtmlLink, QStringLiteral("file:///roms/gb/"));
        window.Text1->setFocus();
        // Moving focus to Text1 is what rebuilds the link and writes it back into Text5 and its
        // tooltip.
        QCOMPARE(bed.session.HtmlLink, rebuilt);
        QCOMPARE(window.Text5->text(), rebuilt);
        QCOMPARE(window.Text5->toolTip(), rebuilt);
    }

    void reopeningKeepsTheTypedFieldsAndRefillsTheFolder() {
        Opened opened(QStringLiteral("/roms/gb"));
        WindowTestBed& bed = opened.bed;
        ListHTML& window = opened.window;
        Type(window.Text1, QStringLiteral("me"));
        Type(window.Text2, QStringLiteral("pw"));
        Type(window.Text3, QStringLiteral("host"));
        Type(window.Text4, QStringLiteral("/typed"));
        ClickAt(window.Command8);
        QVERIFY(!window.isVisible());
        QVERIFY(bed.session.HtmlSet);  // leaving with the close button leaves it set

        // HtmlSet is cleared here so the checks below show that start sets it again.
        bed.session.HtmlSet = false;
        window.start(QStringLiteral("/other"));
        QCOMPARE(window.Text1->text(), QStringLiteral("me"));
        QCOMPARE(window.Text2->text(), QStringLiteral("pw"));
        QCOMPARE(window.Text3->text(), QStringLiteral("host"));
        // Text1 to Text3 keep what was typed, while Text4 is refilled from the new folder, with a
        // leading slash because a server is set. The link is rebuilt from those values at once.
        QCOMPARE(window.Text4->text(), QStringLiteral("/other"));
        QCOMPARE(bed.session.HtmlLink, QStringLiteral("ftp://me:pw@host/other/"));
        QVERIFY(bed.session.HtmlSet);
    }

    // The buttons: each hides the window and shows the main window; the two
    // listing buttons ask for the listing, "NO LINK" without links.
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("listing");
        QTest::addColumn<QString>("link");
        // "NO LINK" leaves the session link empty; LINK and close keep the link built from "host".
        QTest::newRow("NO LINK") << "Command1" << true << "";
        QTest::newRow("LINK") << "Command2" << true << "http://host/roms/";
        QTest::newRow("close") << "Command8" << false << "http://host/roms/";
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(bool, listing);
        QFETCH(QString, link);
        TempDir dir;
        WindowTestBed bed(dir.path());
        // A plain QWidget joined to the window list under the name "Tarvik" is the window the
        // buttons show.
        QWidget main;
        main.setObjectName(QStringLiteral("Tarvik"));
        bed.commands.windows().join(QStringLiteral("Tarvik"), &main);
        ListHTML& window = bed.commands.window<ListHTML>();
        QSignalSpy requested(&window, &ListHTML::listingRequested);
        window.start(QStringLiteral("/roms"));
        Type(window.Text3, QStringLiteral("host"));
        // Hidden before the click, so seeing it visible afterwards shows the button brought it up.
        QVERIFY(!main.isVisible());

        ClickAt(window.findChild<QWidget*>(button));
        QVERIFY(!window.isVisible());
        QVERIFY(main.isVisible());
        QCOMPARE(requested.size(), listing ? 1 : 0);
        QCOMPARE(bed.session.HtmlLink, link);
        QCOMPARE(window.Text3->text(), QStringLiteral("host"));  // the fields stay
    }

    void listingButtonsCanBeSwitchedOff() {
        Opened opened(QStringLiteral("/roms"));
        ListHTML& window = opened.window;
        QSignalSpy requested(&window, &ListHTML::listingRequested);
        // With listing off, the two listing buttons do nothing: no request, and the window stays
        // open. The close button stays enabled.
        window.setListingEnabled(false);
        ClickAt(window.Command1);
        ClickAt(window.Command2);
        QCOMPARE(requested.size(), 0);
        QVERIFY(window.isVisible());
        QVERIFY(window.Command8->isEnabled());
        // Switching listing back on enables both listing buttons again.
        window.setListingEnabled(true);
        QVERIFY(window.Command1->isEnabled() && window.Command2->isEnabled());
    }

    // Only the background moves the window: fields and buttons do not.
    void dragPlaces_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("moves");
        QTest::newRow("background") << "" << true;
        QTest::newRow("label drawn on the background") << "label" << true;
        QTest::newRow("field") << "Text4" << false;
        QTest::newRow("button") << "Command1" << false;
    }
    void dragPlaces() {
        QFETCH(QString, place);
        QFETCH(bool, moves);
        Opened opened(QStringLiteral("/roms"));
        ListHTML& window = opened.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setListingEnabled(false);  // a press on a button must not hide the window
        QWidget* target = &window;
        // A point on the bare background, used unless a label or child widget is named.
        QPoint at(60, 200);
        if (place == QLatin1String("label")) {
            // x = 40 at Text1's vertical centre, where the "Login Name" label is drawn on the
            // background.
            at = QPoint(40, window.Text1->geometry().center().y());  // "Login Name"
        } else if (!place.isEmpty()) {
            target = window.findChild<QWidget*>(place);
            // (5, 5) is inside the named child, in its own coordinates.
            at = QPoint(5, 5);
        }
        const QPoint start = window.pos();
        // The press, a move of (30, 20) and the release all go to the same widget; the window
        // counts as moved if its position changed.
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + QPoint(30, 20));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(30, 20));
        QCOMPARE(window.pos() != start, moves);
    }

    void closeFromTheDesktopLeavesAsTheCloseButton() {
        Opened opened(QStringLiteral("/roms"));
        WindowTestBed& bed = opened.bed;
        ListHTML& window = opened.window;
        QSignalSpy requested(&window, &ListHTML::listingRequested);
        // Closing from the desktop hides the window without a listing request and leaves HtmlSet
        // on, as the close button does.
        window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(requested.size(), 0);
        QVERIFY(bed.session.HtmlSet);
    }
};

// QTEST_MAIN creates the application and runs every private slot in the test class.
QTEST_MAIN(ListHtmlTest)
#include "tst_list_html.moc"
