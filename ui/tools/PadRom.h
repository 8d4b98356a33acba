// Padding the selected file's image to the next whole size the copier
// accepts, after asking in the Warning window: the copier header window
// pads after adding a header, the attempt repair after writing the logo.
#pragma once

#include "ui/Commands.h"
#include "ui/Session.h"

namespace tarvik::ui {

enum class PadOutcome {
    NotNeeded,  // the image is a whole size already (or 524,288 bytes or more)
    Padded,     // asked, answered Yes, padded
    Declined,   // asked, answered No: the file is as it was
    Failed,     // the file could not be read or padded: the Error window said so
};

// `Header`: the file carries a copier header, so the image starts at 512.
// The length is read from the file now. A failure leaves the file as it was,
// shows "Unable to Pad Rom", unlocks the main window's commands and has the
// panel decoded again.
PadOutcome Pad_Rom(Session& session, Commands& commands, bool Header);

}  // namespace tarvik::ui
