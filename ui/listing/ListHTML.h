// ListHTML: the HTML link settings window. Four fields (login name, password,
// server address, folder) from which the catalogue's DoLink builds, on every
// key release, the base link that the HTML listing puts before each file
// name; the link shows in the fifth field and lives in Session::HtmlLink.
// Its two listing buttons hand over to the main window's listing; the fields
// keep their texts for the whole run (the window is only hidden) and are
// stored nowhere.
//
// The password is masked in Text2 and in the link that Text5 shows; the real
// link, with the password, is what the listing receives.
#pragma once

#include <QString>

#include "ui/ProgramWindow.h"

class QLineEdit;

namespace tarvik::ui {

class PictureButton;

class ListHTML : public ProgramWindow {
    Q_OBJECT

  public:
    ListHTML(Session& session, Commands& commands);

    // Opening from "&HTML Output": the HTML format is chosen, the folder is
    // filled from `dirPath` (the directory list's path, as shown), the link
    // is built again and the window shows. Login, password and server keep
    // what was typed on earlier visits.
    void start(const QString& dirPath);

    // Rebuilds HtmlLink from the four fields (trimming the folder and the
    // server as the catalogue's rules say) and shows it in Text5.
    void DoLink();

    // Off while a listing runs: one listing at a time.
    void setListingEnabled(bool enabled);

    // Text5's text for `link`: the link with the password masked.
    QString shownLink(const QString& link) const;

    PictureButton* Command1 = nullptr;  // "Make Listing with NO LINK"
    PictureButton* Command2 = nullptr;  // "Make Listing with LINK"
    PictureButton* Command8 = nullptr;  // close: " Exit Listing "
    QLineEdit* Text1 = nullptr;         // login name
    QLineEdit* Text2 = nullptr;         // login password (masked)
    QLineEdit* Text3 = nullptr;         // server address
    QLineEdit* Text4 = nullptr;         // directory/folder
    QLineEdit* Text5 = nullptr;         // the link

  signals:
    // A listing button was pressed: the main window runs ListGen.
    void listingRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close from the desktop leaves as Command8 does.
    void cancelAction() override { Command8_Click(); }

  private:
    void Command1_Click();
    void Command2_Click();
    void Command8_Click();
    void Text5_LostFocus();
    // Shows the main window with the focus and hides this one.
    void backToMain();
    void showLink();

    QString shown_;  // what Text5 was last given to show
};

}  // namespace tarvik::ui
