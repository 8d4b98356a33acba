// DropMenus: the never-shown window that carries the popup menus of every
// window. Windows pop its menus up at the mouse position. The Sort menu's
// check mark and the session's SortMethod always agree.
#pragma once

#include <QWidget>

#include "catalogue/listing.h"

class QAction;
class QActionGroup;
class QMenu;

namespace tarvik::ui {

class Session;

class DropMenus : public QWidget {
    Q_OBJECT

  public:
    explicit DropMenus(Session& session, QWidget* parent = nullptr);

    // Checks the Sort menu's item for `method` and makes it the session's SortMethod.
    void setSortMethod(catalogue::SortKey method);
    // " ROM &Type" is offered only with the "-showromtype" start-up option.
    void showRomTypeSort(bool visible);

    // Directory menu of Dir1.
    QMenu* mnuDir = nullptr;
    QAction* mnudefaultdir = nullptr;
    QAction* mnugotodefaultdir = nullptr;

    // File list menu of List1.
    QMenu* FileProp = nullptr;
    QAction* mnufilemanagement = nullptr;
    QAction* mnurefresh = nullptr;
    QAction* mnudelete = nullptr;
    QAction* menurename = nullptr;
    QAction* mnudatcheck = nullptr;
    QAction* mnutrueroms = nullptr;

    // Listing output menu of Command5.
    QMenu* sortmenu = nullptr;
    QAction* mnuoutputformat = nullptr;
    QAction* mnusorttext = nullptr;
    QAction* mnusorthtml = nullptr;

    // Sort menu of Command6.
    QMenu* sort = nullptr;
    QAction* mnusortmethod = nullptr;
    QAction* Sort_FileName = nullptr;
    QAction* Sort_RomName = nullptr;
    QAction* Sort_RomType = nullptr;
    QAction* Sort_Licensee = nullptr;
    QAction* Sort_MegaBit = nullptr;

    // About menu of the main window's logo.
    QMenu* AboutTarvik = nullptr;
    QAction* menutarvikmainmenu = nullptr;
    QAction* TarvikHelp = nullptr;
    QAction* AboutScrn = nullptr;

  private:
    QAction* sortItem(catalogue::SortKey method) const;

    Session& session_;
    QActionGroup* sortGroup_ = nullptr;
};

}  // namespace tarvik::ui
