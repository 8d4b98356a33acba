// One window's world for a test: the windows' shared state over a folder
// (usually a tarvik::test::TempDir), the command state, and the fake message
// boxes, file dialogs and desktop services that answer for the user. A test builds one bed,
// selects a file as the file list would, and drives one window:
//
//     WindowTestBed bed(dir.path());
//     bed.select("game.gb");
//     auto& checks = bed.commands.window<CheckS>();
//     checks.start();
//     ...
//     QCOMPARE(bed.panelRefreshes, 1);
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "FakeDesktopServices.h"
#include "FakeFileDialogs.h"
#include "FakeMessageBoxes.h"
#include "ui/Commands.h"
#include "ui/Session.h"

namespace tarvik::ui::testing {

struct WindowTestBed {
    // The session's directory becomes `folder` as the scan would set it.
    explicit WindowTestBed(const std::filesystem::path& folder);

    // Makes the entry `name` (its bytes) of the folder the selected file.
    void select(const std::string& name) { session.select(name); }

    FakeMessageBoxes boxes;
    FakeDesktopServices desktop;
    FakeFileDialogs fileDialogs;  // answers queued in files and paths
    Session session;
    Commands commands{session, boxes, desktop};
    // How often a window asked for the panel to be shown again.
    int panelRefreshes = 0;
};

// Runs `answer` once a window's caller waits for it: the wait runs a local
// event loop, which the test function itself never does.
void AnswerLater(std::function<void()> answer);

}  // namespace tarvik::ui::testing
