#include "ui/tools/AttemptRepair.h"

#include "core/repair.h"
#include "ui/Texts.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/tools/CheckS.h"
#include "ui/tools/PadRom.h"

namespace tarvik::ui {

AttemptRepair::AttemptRepair(Session& session, Commands& commands, QWidget* window)
    : QObject(window), session_(session), commands_(commands), window_(window) {}

void AttemptRepair::Command9_Click() {
    commands_.TarvikOn(false);
    // The bytes written could damage a file that is no image: No is the default.
    if (commands_.boxes().ask(window_, texts::repair::kTitle, texts::repair::kContinue,
                              QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        commands_.TarvikOn(true);
        return;
    }
    // The user's word: the file's content cannot tell.
    const bool Header =
        commands_.boxes().ask(window_, texts::repair::kTitle, texts::repair::kHeaderQuestion,
                              QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes;
    if (!Add_Magic_Bytes(Header)) {
        commands_.TarvikOn(true);
        return;
    }
    Pad_Rom(session_, commands_, Header);
    commands_.window<CheckS>().start();
    // The main window's commands come back while CheckS waits for its answer.
    commands_.TarvikOn(true);
}

bool AttemptRepair::Add_Magic_Bytes(bool Header) {
    const core::Status written = core::WriteBootLogo(session_.selectedFsPath(), Header);
    if (written == core::Error::None) {
        return true;
    }
    ShowMessage(commands_.error(),
                written == core::Error::FileTooShort
                    ? QStringList({texts::repair::kUnableToRepair, texts::repair::kTooShortHint})
                    : texts::tools::UnableTo(texts::repair::kUnableToRepair),
                false);
    return false;
}

}  // namespace tarvik::ui
