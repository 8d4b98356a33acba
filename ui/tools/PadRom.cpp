#include "ui/tools/PadRom.h"

#include "core/copier.h"
#include "core/file_read.h"
#include "core/header.h"
#include "ui/Texts.h"

namespace tarvik::ui {

PadOutcome Pad_Rom(Session& session, Commands& commands, bool Header) {
    const std::uint32_t copierOffset = Header ? core::kCopierHeaderSize : 0;
    const std::filesystem::path path = session.selectedFsPath();
    bool failed = true;
    if (const auto length = core::FileLength(path); length && *length >= copierOffset) {
        if (!core::PadTarget(*length - copierOffset)) {
            return PadOutcome::NotNeeded;
        }
        // "Yes" pads (Result 0), "No" leaves the image as it is (Result 1).
        if (ShowMessage(commands.warning(), {texts::addremove::kPadQuestion}, false,
                        MessageFaces::YesNo()) != MessageWindow::kRetry) {
            return PadOutcome::Declined;
        }
        // The core measures the file again and pads what it finds; a failure
        // cuts the file back to its length.
        failed = !core::PadImage(path, copierOffset);
    }
    if (!failed) {
        return PadOutcome::Padded;
    }
    ShowMessage(commands.error(), texts::tools::UnableTo(texts::addremove::kUnableToPad), false);
    commands.TarvikOn(true);
    session.markPanelStale();
    return PadOutcome::Failed;
}

}  // namespace tarvik::ui
