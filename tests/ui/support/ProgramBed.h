// The main window over a folder, for tests of the windows it opens and of
// what they do to its controls: a WindowTestBed whose main window is real,
// started in the folder, with the folder's files listed. Header only: a test
// that includes it links tarvik_ui_main.
//
//     ProgramBed bed(dir.path());
//     bed.main->List1->setCurrentRow(0);           // select as a click does
//     bed.main->dropMenus().AboutScrn->trigger();  // open About from the logo menu
//     ClickEntry(bed.main->List1, 1);              // a person's click on the shown window
#pragma once

#include <filesystem>
#include <memory>

#include <QDir>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include "Clicks.h"
#include "WindowTestBed.h"
#include "ui/Texts.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"

namespace tarvik::ui::testing {

struct ProgramBed : WindowTestBed {
    // `arguments`: the program's start-up options.
    explicit ProgramBed(const std::filesystem::path& folder, const QStringList& arguments = {})
        : WindowTestBed(folder) {
        // By the folder's bytes: its name need not be UTF-8.
        std::filesystem::current_path(folder);
        main = std::make_unique<Tarvik>(session, commands, arguments);
        main->setWindowTitle(texts::VersionCaption());  // as the start-up sets it
        main->Log_Files();
    }
    // The main window's controls that a tool's lock turns off: navigation
    // and the file commands.
    QList<QWidget*> lockedControls() const {
        return {main->Drive1,   main->Dir1,     main->List1,   main->Command1,
                main->Command2, main->Command3, main->Command4};
    }

    // Goes before the bed's command state, which it reaches when it closes.
    std::unique_ptr<Tarvik> main;
};

// A click on the entry at `row` of `list`, where the list shows it.
inline void ClickEntry(QListWidget* list, int row) {
    QVERIFY(row >= 0 && row < list->count());
    list->scrollToItem(list->item(row));
    ClickAt(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace tarvik::ui::testing
