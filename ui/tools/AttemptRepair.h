// The attempt repair of a file that is not recognised as an image: after two
// questions (continue? has the file a copier header?) the boot logo is written
// back at 0x104 (0x304 behind a copier header), the image is padded to a whole
// size if the user agrees, and the checksum repair is offered.
#pragma once

#include <QObject>

#include "ui/Commands.h"
#include "ui/Session.h"

namespace tarvik::ui {

class AttemptRepair : public QObject {
    Q_OBJECT

  public:
    AttemptRepair(Session& session, Commands& commands, QWidget* window);

    // The main window's attempt repair command.
    void Command9_Click();

    // Writes the logo into the selected file; `Header` puts it behind a
    // copier header. False when nothing could be written: the Error window
    // said so (a file under 20,480 bytes is refused the same way).
    bool Add_Magic_Bytes(bool Header);

  private:
    Session& session_;
    Commands& commands_;
    QWidget* window_;
};

}  // namespace tarvik::ui
