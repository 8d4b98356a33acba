#include "ui/tools/CheckS.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/checksum.h"
#include "resources/artwork_tools.h"
#include "ui/Texts.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui {
namespace {

constexpr QSize kSize(457, 228);

}  // namespace

CheckS::CheckS(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("CheckS"), texts::checks::kCaption, kSize) {
    setBackground(
        [] { return art::CheckSBackground(texts::checks::kTitle, texts::checks::kExplanation); });
    // The paragraph is part of the picture; screen readers get it here.
    setAccessibleDescription(texts::checks::kExplanation);

    Command1 = addButton("Command1", texts::checks::kCommand1, QRect(184, 192, 73, 25));
    Command2 = addButton("Command2", texts::checks::kCommand2, QRect(297, 192, 73, 25));
    connect(Command1, &QAbstractButton::clicked, this, &CheckS::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &CheckS::Command2_Click);
    setEscapeButton(Command2);
    placeOverMainFirst();
    // Drawn now, so that the first showing does not wait for the marble.
    (void)art::CheckSBackground(texts::checks::kTitle, texts::checks::kExplanation);
}

void CheckS::start() {
    commands().TarvikOn(false);
    showInFront();
    Command1->setFocus(Qt::OtherFocusReason);
}

void CheckS::Command1_Click() {
    hide();
    QCoreApplication::processEvents();
    Do_CkSum();
}

void CheckS::Command2_Click() {
    commands().TarvikOn(true);
    hide();
    returnToMain();
}

void CheckS::cancelAction() {
    Command2_Click();
}

void CheckS::Do_CkSum() {
    // The offset of the image and its validity come from the file as it is
    // now: a file that changed or vanished since it was shown is never
    // written at an offset that no longer holds.
    const core::Result<SelectedFile> file = session().selected();
    QStringList failure;
    if (!file) {
        failure = texts::tools::UnableTo(texts::checks::kUnableToRepair);
    } else if (!file->info.valid || !file->info.copierOffset) {
        failure = {texts::checks::kUnableToRepair, texts::tools::kNotAnImageHint};
    } else {
        // The whole main window is off while the sum runs, so that no other
        // command can start; its control gets the focus back afterwards.
        QWidget* main = mainWindow();
        const QPointer<QWidget> hadFocus = main != nullptr ? main->focusWidget() : nullptr;
        if (main != nullptr) {
            main->setEnabled(false);
        }
        LogDir& status = commands().logDir();
        status.ReSet(texts::checks::kCalculating, texts::checks::kStatusCaption);
        std::int64_t total = 0;
        const auto repaired =
            core::RepairChecksums(file->fsPath, *file->info.copierOffset,
                                  [&status, &total](std::uint64_t position, std::uint64_t length) {
                                      total = static_cast<std::int64_t>(length);
                                      status.DoBar(static_cast<std::int64_t>(position), total);
                                  });
        // Reported before each block; the full bar shows that the sum is done.
        if (repaired) {
            status.DoBar(total, total);
        }
        status.finish();
        returnToMain();
        GiveFocusBack(hadFocus, nullptr);
        if (!repaired) {
            failure = texts::tools::UnableTo(texts::checks::kUnableToRepair);
        }
    }
    if (!failure.isEmpty()) {
        ShowMessage(commands().error(), failure, false);
        if (LogDir* status = commands().existingLogDir()) {
            status->hide();
        }
        returnToMain();
    }
    commands().TarvikOn(true);
    session().markPanelStale();
}

}  // namespace tarvik::ui
