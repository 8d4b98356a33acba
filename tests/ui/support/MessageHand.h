// A hand that answers the program's own message windows (Warning, Error) as
// they show a message, from a script, and remembers what each said; and the
// settings store of a test run, kept out of the user's own. Header only: a
// test that includes it links tarvik_ui_main.
//
//     MessageHand messages(bed.commands);
//     messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
//     ...
//     QCOMPARE(messages.seen.front().lines, expectedLines);
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QLabel>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Clicks.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui::testing {

// Answers the program's own message windows as they show a message, from a
// queue of answers; a message with no answer queued is answered OK and
// counted as unexpected.
class MessageHand : public QObject {
  public:
    struct Seen {
        MessageWindow::Kind kind;
        QStringList lines;
        QString command1Face;  // empty when Command1 was hidden
        QString command2Face;
        bool othersDisabled;  // the main window was disabled while it showed
    };

    explicit MessageHand(Commands& commands) : commands_(commands) {
        poll_.setInterval(2);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

    // The next message is answered with `result` (0: Command1, 1: Command2)
    // and must come from a window of `kind`; `before` runs just before the
    // answer (to spoil the file while the question waits, say).
    void queue(MessageWindow::Kind kind, int result, std::function<void()> before = {}) {
        answers_.push_back({kind, result, std::move(before)});
    }

    std::vector<Seen> seen;
    int unexpected = 0;   // messages that found no answer queued
    int wrongWindow = 0;  // messages shown in the other window than queued

  private:
    struct Answer {
        MessageWindow::Kind kind;
        int result;
        std::function<void()> before;
    };

    void look() {
        for (MessageWindow* window : {&commands_.warning(), &commands_.error()}) {
            if (!window->isVisible() || window->result() != MessageWindow::kPending ||
                window->Msg->text().isEmpty()) {
                continue;
            }
            QWidget* main = commands_.windows().find(QStringLiteral("Tarvik"));
            seen.push_back({window->kind(),
                            window->Msg->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                            window->Command1->isVisible() ? window->Command1->caption() : QString(),
                            window->Command2->caption(), main != nullptr && !main->isEnabled()});
            int result = MessageWindow::kOk;
            if (answers_.empty()) {
                ++unexpected;
            } else {
                if (answers_.front().kind != window->kind()) {
                    ++wrongWindow;
                }
                result = answers_.front().result;
                if (answers_.front().before) {
                    answers_.front().before();
                }
                answers_.pop_front();
            }
            ClickAt(result == MessageWindow::kRetry ? window->Command1 : window->Command2);
            return;
        }
    }

    Commands& commands_;
    QTimer poll_;
    std::deque<Answer> answers_;
};

// The settings store of the run, kept out of the user's own.
inline void UseTemporarySettings() {
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Settings().setDefaultDir(QString());
}

}  // namespace tarvik::ui::testing
