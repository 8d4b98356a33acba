/*
 * Tests the MessageWindow dialog and the blocking ShowMessage call on it. ShowMessage fills the
 * text, shows the window, calls the enable-all callback with false and waits until the window is
 * answered or hidden, then calls the callback with true. AnswerLater runs a handler while that
 * wait is going on, so each test reads the pending state and presses a button from inside it.
 * Command2 answers kOk and Command1 answers kRetry. The faces of a question replace both captions
 * for that one call only. Each test gets a fresh Error window whose callback records every call.
 */
#include <functional>
#include <memory>
#include <vector>

#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "Clicks.h"
#include "WindowTestBed.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"

using tarvik::ui::MessageFaces;
using tarvik::ui::MessageWindow;
using tarvik::ui::ShowMessage;
using tarvik::ui::testing::AnswerLater;
using tarvik::ui::testing::ClickAt;

// Lets the window kind be a column in data rows.
Q_DECLARE_METATYPE(MessageWindow::Kind)

class MessageWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        enableCalls.clear();
        window = std::make_unique<MessageWindow>(MessageWindow::Kind::Error);
        // Records each value passed to the callback, so tests can see the callback was switched
        // off and back on.
        window->setEnableAll([this](bool on) { enableCalls.push_back(on); });
    }
    void cleanup() { window.reset(); }

    void layout_data() {
        QTest::addColumn<MessageWindow::Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("msg");
        QTest::newRow("Warning") << MessageWindow::Kind::Warning << "Warning"
                                 << "Tarvik - Warning" << QSize(443, 198)
                                 << QRect(21, 103, 402, 55);
        // The two kinds differ in name and caption and by one pixel in size and text position. The
        // buttons sit at the same place in both.
        QTest::newRow("Error") << MessageWindow::Kind::Error << "Error"
                               << "Tarvik - Error" << QSize(442, 197) << QRect(21, 102, 402, 55);
    }
    void layout() {
        QFETCH(MessageWindow::Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(QRect, msg);
        MessageWindow w(kind);
        QCOMPARE(w.objectName(), name);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.size(), size);
        QCOMPARE(w.Msg->geometry(), msg);
        QVERIFY(w.Msg->wordWrap());
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w.Command1->geometry(), QRect(164, 166, 44, 22));
        QCOMPARE(w.Command2->geometry(), QRect(212, 166, 45, 22));
        QCOMPARE(w.Command1->accessibleName(), QStringLiteral("Retry"));
        QCOMPARE(w.Command2->accessibleName(), QStringLiteral("OK"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // After a plain show(), Retry stays hidden and only OK is offered.
        QVERIFY(!w.Command1->isVisible());
        QVERIFY(w.Command2->isVisible());
    }

    void okAnswersOneAndReenables() {
        int seenWhileWaiting = 99;
        QString textWhileWaiting;
        AnswerLater([&] {
            // Read while ShowMessage is still waiting, so the result is still pending.
            seenWhileWaiting = window->result();
            textWhileWaiting = window->Msg->text();
            ClickAt(window->Command2);
        });
        const int result =
            ShowMessage(*window,
                        {QStringLiteral("Unable to Pad Rom"), QStringLiteral("      1. first"),
                         QStringLiteral("      2. second")},
                        false);
        QCOMPARE(seenWhileWaiting, MessageWindow::kPending);
        // Each line is followed by CR LF, the last line included, and leading spaces are kept.
        QCOMPARE(textWhileWaiting,
                 QStringLiteral("Unable to Pad Rom\r\n      1. first\r\n      2. second\r\n"));
        QCOMPARE(result, MessageWindow::kOk);
        QCOMPARE(window->result(), MessageWindow::kOk);
        QVERIFY(!window->isVisible());
        QVERIFY(!enableCalls.empty());
        // The callback saw false before the wait and true after it, whatever came between.
        QCOMPARE(enableCalls.front(), false);
        QCOMPARE(enableCalls.back(), true);
    }

    void pressCommand1FromCodeGivesRetryWhileHiddenAndDisabled() {
        AnswerLater([&] {
            QVERIFY(!window->Command1->isVisible());
            QVERIFY(!window->Command1->isEnabled());
            // pressCommand1 gives Retry even though the button is hidden and, with the third
            // argument true, disabled.
            window->pressCommand1();
        });
        QCOMPARE(ShowMessage(*window, {QStringLiteral("Unable to change Drive")}, true),
                 MessageWindow::kRetry);
        QCOMPARE(window->result(), MessageWindow::kRetry);
        QVERIFY(!window->isVisible());
        QCOMPARE(enableCalls.back(), true);
    }

    void disabledRetryStaysDisabledAndReshowResetsResult() {
        AnswerLater([&] { window->Command2->click(); });
        QCOMPARE(ShowMessage(*window, {QStringLiteral("first")}, true), MessageWindow::kOk);

        int seenWhileWaiting = 99;
        bool retryEnabled = true;
        QString text;
        AnswerLater([&] {
            seenWhileWaiting = window->result();
            retryEnabled = window->Command1->isEnabled();
            text = window->Msg->text();
            window->Command2->click();
        });
        // The first message passed true, which disabled Retry. This one passes false and still
        // finds Retry disabled, so false does not turn it back on.
        QCOMPARE(ShowMessage(*window, {QStringLiteral("second")}, false), MessageWindow::kOk);
        QCOMPARE(seenWhileWaiting, MessageWindow::kPending);
        QVERIFY(!retryEnabled);
        // The earlier message is gone; the new one starts on the first line.
        QCOMPARE(text, QStringLiteral("second\r\n"));
    }

    void activationRepeatsTheShowingSteps() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        enableCalls.clear();
        QEvent activate(QEvent::WindowActivate);
        // Activating an already shown window resets the result to pending and calls the callback
        // again, without any ShowMessage call.
        QCoreApplication::sendEvent(window.get(), &activate);
        QCOMPARE(window->result(), MessageWindow::kPending);
        // The activation alone makes exactly one call, false.
        QCOMPARE(enableCalls, std::vector<bool>{false});
        window->Command2->click();
        QCOMPARE(enableCalls.back(), true);
    }

    void closeRequestAnswersOk_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("desktop close") << false;
        QTest::newRow("Escape key") << true;
    }
    void closeRequestAnswersOk() {
        QFETCH(bool, escape);
        AnswerLater([&] {
            if (escape) {
                // Escape is sent to the OK button. Either way, the answer is OK.
                QTest::keyClick(window->Command2, Qt::Key_Escape);
            } else {
                window->close();
            }
        });
        QCOMPARE(ShowMessage(*window, {QStringLiteral("Unable to Log Directory")}, true),
                 MessageWindow::kOk);
        QVERIFY(!window->isVisible());
        QCOMPARE(enableCalls.back(), true);
    }

    void hiddenByCodeDoesNotLeaveTheCallerWaiting() {
        // Hiding from code ends the wait with kOk and still calls the callback with true.
        AnswerLater([&] { window->hide(); });
        QCOMPARE(ShowMessage(*window, {QStringLiteral("x")}, false), MessageWindow::kOk);
        QCOMPARE(enableCalls.back(), true);
    }

    // A question shows both buttons with its own faces, Command1 (Result 0)
    // beside Command2 (Result 1), and the window's own faces come back after
    // the answer: the next message shows OK alone, and Retry keeps the state
    // an earlier message gave it.
    void questionShowsItsFacesAndGivesThemBack_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("retryDisabledBefore");
        QTest::newRow("Yes") << true << false;
        QTest::newRow("No") << false << false;
        QTest::newRow("Yes after a message that disabled Retry") << true << true;
    }
    void questionShowsItsFacesAndGivesThemBack() {
        QFETCH(bool, yes);
        QFETCH(bool, retryDisabledBefore);
        MessageWindow warning(MessageWindow::Kind::Warning);
        // First answers a message that passes true, which leaves Retry disabled before the
        // question.
        if (retryDisabledBefore) {
            AnswerLater([&] { warning.Command2->click(); });
            ShowMessage(warning, {QStringLiteral("Unable to change Drive")}, true);
        }
        QStringList faces;
        QStringList names;
        bool bothShown = false;
        bool firstEnabled = false;
        AnswerLater([&] {
            faces = QStringList{warning.Command1->caption(), warning.Command2->caption()};
            names =
                QStringList{warning.Command1->accessibleName(), warning.Command2->accessibleName()};
            bothShown = warning.Command1->isVisible() && warning.Command2->isVisible();
            // During a question, Command1 is enabled even if an earlier message disabled Retry.
            firstEnabled = warning.Command1->isEnabled();
            ClickAt(yes ? warning.Command1 : warning.Command2);
        });
        const int result =
            ShowMessage(warning, {QStringLiteral("Copier Image incorrect, Pad image?")}, false,
                        MessageFaces::YesNo());
        // Yes is Command1 and so gives kRetry. No is Command2 and gives kOk.
        QCOMPARE(result, yes ? MessageWindow::kRetry : MessageWindow::kOk);
        QCOMPARE(faces, QStringList({"Yes", "No"}));
        QCOMPARE(names, QStringList({"Yes", "No"}));
        QVERIFY(bothShown);
        QVERIFY(firstEnabled);

        QCOMPARE(warning.Command1->caption(), QStringLiteral("Retry"));
        QCOMPARE(warning.Command2->caption(), QStringLiteral("OK"));
        QCOMPARE(warning.Command2->accessibleName(), QStringLiteral("OK"));
        QVERIFY(warning.Command1->isHidden());
        // The enabled state of Retry is put back to what it was before the question.
        QCOMPARE(warning.Command1->isEnabled(), !retryDisabledBefore);
        bool retryShown = true;
        AnswerLater([&] {
            retryShown = warning.Command1->isVisible();
            warning.Command2->click();
        });
        QCOMPARE(ShowMessage(warning, {QStringLiteral("Unable to Log Directory")}, false),
                 MessageWindow::kOk);
        // The next plain message shows OK alone, with Retry hidden.
        QVERIFY(!retryShown);
    }

    void dragStartsOnBackgroundOnly() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QPoint start = window->pos();
        // Dragging on the message text must leave the window where it was.
        QTest::mousePress(window->Msg, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(window->Msg, QPoint(40, 30));
        QTest::mouseRelease(window->Msg, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(window->pos(), start);

        // The same drag on the background moves the window by exactly the mouse travel, (30,20).
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(200, 40));
        QTest::mouseMove(window.get(), QPoint(230, 60));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(230, 60));
        QCOMPARE(window->pos(), start + QPoint(30, 20));
        window->Command2->click();
    }

  private:
    std::unique_ptr<MessageWindow> window;
    // Every value the enable-all callback received, in order. It is cleared in init and wherever a
    // test needs a fresh count.
    std::vector<bool> enableCalls;
};

QTEST_MAIN(MessageWindowTest)
#include "tst_message_window.moc"
