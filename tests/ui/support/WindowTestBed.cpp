/*
 * Wires the bed's session, commands and fake dialogs together, and schedules answers that have to
 * wait until a caller is blocked in a nested event loop.
 */
#include "WindowTestBed.h"

#include <QObject>
#include <QThread>
#include <QTimer>

namespace tarvik::ui::testing {

WindowTestBed::WindowTestBed(const std::filesystem::path& folder) {
    session.setRomDir(folder);
    commands.setFileDialogs(fileDialogs);
    QObject::connect(&session, &Session::panelStale, [this] { ++panelRefreshes; });
}

void AnswerLater(std::function<void()> answer) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        // Fires every millisecond but acts only while the thread runs an event loop. It then stops
        // and frees itself, so each answer runs at most once.
        if (QThread::currentThread()->loopLevel() > 0) {
            poll->stop();
            poll->deleteLater();
            answer();
        }
    });
    poll->start();
}

}  // namespace tarvik::ui::testing
