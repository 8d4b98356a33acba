/*
 * Drives the LogDir progress window through its public calls, with a fake message-box service that
 * records questions and hands back queued answers. Each test gets a fresh window and fake. ReSet
 * starts a run by showing the window with its label and caption, DoBar then lights bars and sets
 * the percent text, and closing the window mid-run asks whether to abort. One test compares the
 * screen with a fresh rendering after each call, to show that the window repaints without waiting
 * for events.
 */
#include <utility>
#include <vector>

#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "FakeMessageBoxes.h"
#include "ui/dialogs/LogDir.h"

using tarvik::ui::LogDir;
using tarvik::ui::testing::FakeMessageBoxes;

using Calls = std::vector<std::pair<qint64, qint64>>;
// Lets each data row carry its list of (done, total) pairs, which are passed to DoBar in order.
Q_DECLARE_METATYPE(Calls)

namespace {

QImage Rgb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// What the display holds of the window at this moment: the picture last
// painted into its backing store, not a fresh rendering of the widgets.
QImage OnScreen(QWidget& window) {
    return Rgb(window.screen()->grabWindow(window.winId()));
}

}  // namespace

class LogDirTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        boxes = std::make_unique<FakeMessageBoxes>();
        window = std::make_unique<LogDir>(*boxes);
    }
    void cleanup() {
        // The window goes first because it was built on a reference to the fake boxes.
        window.reset();
        boxes.reset();
    }

    void layout() {
        QCOMPARE(window->objectName(), QStringLiteral("LogDir"));
        QCOMPARE(window->size(), QSize(320, 83));
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY((window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QCOMPARE(window->Label1->geometry(), QRect(16, 8, 289, 33));
        QCOMPARE(window->PCent->geometry(), QRect(142, 53, 40, 17));
        QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
        for (int i = 1; i <= 15; ++i) {
            QCOMPARE(window->Bar(i)->objectName(), QStringLiteral("Bar%1").arg(i));
            // Bars step 19 pixels apart starting at x 19, so Bar15 sits at 285 and ends at 302.
            QCOMPARE(window->Bar(i)->geometry(), QRect(19 * i, 48, 17, 21));
        }
        QVERIFY(!window->isVisible());
    }

    void progress_data() {
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<qint64>("lastTotal");
        QTest::newRow("nothing done") << Calls{{0, 9}} << 0 << "0%" << qint64(9);
        QTest::newRow("a quarter") << Calls{{1, 4}} << 3 << " 25%" << qint64(4);
        // In these rows the lit bars are a share of 15 rounded down: 25% gives 3 (of 3.75) and 50%
        // gives 7 (of 7.5). Zero done shows 0% without the leading space that the other texts
        // have.
        QTest::newRow("then a half") << Calls{{1, 4}, {2, 4}} << 7 << " 50%" << qint64(4);
        // After 50 of 100, a call at 52 leaves the text and the bars as they were, while a further
        // call at 54 moves them to 54% and 8 bars.
        QTest::newRow("half, below the mark")
            << Calls{{50, 100}, {52, 100}} << 7 << " 50%" << qint64(100);
        QTest::newRow("half, past the mark")
            << Calls{{50, 100}, {52, 100}, {54, 100}} << 8 << " 54%" << qint64(100);
        // Doing more than the total raises the total to the done count, here from 8 to 10, and
        // fills all 15 bars.
        QTest::newRow("beyond the total") << Calls{{10, 8}} << 15 << " 100%" << qint64(10);
        // A zero total gives 0% and no bars, and the total stays 0.
        QTest::newRow("no total") << Calls{{0, 0}} << 0 << "0%" << qint64(0);
    }
    void progress() {
        QFETCH(Calls, calls);
        QFETCH(int, lit);
        QFETCH(QString, percent);
        QFETCH(qint64, lastTotal);
        window->ReSet(QStringLiteral("Creating Listing"),
                      QStringLiteral("Tarvik - Scanning Directory"));
        qint64 total = 0;
        for (const auto& [sofar, given] : calls) {
            total = given;
            // DoBar takes the total by reference and may change it, so a copy is passed and read
            // back after each call.
            std::int64_t t = total;
            window->DoBar(sofar, t);
            total = t;
        }
        QCOMPARE(total, lastTotal);
        QCOMPARE(window->PCent->text(), percent);
        for (int i = 1; i <= 15; ++i) {
            QCOMPARE(window->Bar(i)->isVisible(), i <= lit);
        }
    }

    void reSetShowsAnEmptyBarWithItsTexts() {
        window->ReSet(QStringLiteral("Logging Directory"), QStringLiteral("Logging: /roms/"));
        std::int64_t total = 10;
        window->DoBar(10, total);
        window->hide();
        // The window was hidden and left at 100%. This ReSet must show it again with every bar
        // off.
        window->ReSet(QStringLiteral("Calculating CheckSum"), QStringLiteral("Tarvik - CheckSum"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->Label1->text(), QStringLiteral("Calculating CheckSum"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarvik - CheckSum"));
        QCOMPARE(window->PCent->text(), QStringLiteral("0%"));
        for (int i = 1; i <= 15; ++i) {
            QVERIFY(!window->Bar(i)->isVisible());
        }
    }

    // The long work lets no events through between its calls: whatever a
    // call changed is on the screen when it returns, from the first picture
    // of the window to the full bar.
    void screenShowsEveryCallAtOnce() {
        window->ReSet(QStringLiteral("Calculating CheckSum"), QStringLiteral("Tarvik - CheckSum"));
        // grabWindow gives what is on the display and grab() gives a new rendering. They match
        // only if the window was painted before ReSet returned, because nothing here runs the
        // event loop.
        QCOMPARE(OnScreen(*window), Rgb(window->grab()));
        std::int64_t total = 200;
        // Steps of 3 from 0 stop at 198, so the call at 200 that fills the bar is made separately
        // afterwards.
        for (std::int64_t sofar = 0; sofar <= total; sofar += 3) {
            window->DoBar(sofar, total);
            QVERIFY2(OnScreen(*window) == Rgb(window->grab()), qPrintable(window->PCent->text()));
        }
        window->DoBar(total, total);
        QCOMPARE(window->PCent->text(), QStringLiteral(" 100%"));
        QCOMPARE(OnScreen(*window), Rgb(window->grab()));
    }

    void closeQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("aborted");
        QTest::newRow("Yes") << QMessageBox::Yes << true;
        QTest::newRow("No") << QMessageBox::No << false;
    }
    void closeQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, aborted);
        window->ReSet(QStringLiteral("Logging Directory"), QStringLiteral("Logging: /roms/"));
        // The fake hands this answer to the question that close() raises.
        boxes->answers.push_back(answer);
        window->close();
        QCOMPARE(boxes->questions.size(), std::size_t{1});
        const auto& asked = boxes->questions.front();
        QCOMPARE(asked.title, QStringLiteral("Abort"));
        QCOMPARE(asked.text, QStringLiteral("Abort Logging of Directory?"));
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.icon, QMessageBox::NoIcon);  // a plain Yes/No box, no icon asked for
        // Yes marks the run as aborted and lets the window close. No keeps the window open.
        QCOMPARE(window->abortRequested(), aborted);
        QCOMPARE(window->isVisible(), !aborted);
        // The next run starts without the earlier answer.
        window->ReSet(QStringLiteral("Logging Directory"), QStringLiteral("Logging: /roms/"));
        QVERIFY(!window->abortRequested());
    }

  private:
    std::unique_ptr<FakeMessageBoxes> boxes;
    std::unique_ptr<LogDir> window;
};

QTEST_MAIN(LogDirTest)
#include "tst_log_dir.moc"
