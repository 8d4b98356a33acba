// DropMenus: the never-shown window that carries the popup menus of every
// window. Windows pop its menus up at the mouse position.
#pragma once

#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;

namespace tarvik::ui {

class DropMenus : public QWidget {
    Q_OBJECT

  public:
    explicit DropMenus(QWidget* parent = nullptr);

    // The Sort menu's number for each key: 1 File Name, 2 ROM Name,
    // 3 Licensee, 4 MegaBit, 5 ROM Type.
    int sortMethod() const { return SortMethod; }
    void setSortMethod(int method);
    // " ROM &Type" is offered only with the "-showromtype" start-up option.
    void showRomTypeSort(bool visible);

    // Directory menu of Dir1.
    QMenu* mnuDir = nullptr;
    QAction* mnudefaultdir = nullptr;
    QAction* mnugotodefaultdir = nullptr;

    // File list menu of List1.
    QMenu* FileProp = nullptr;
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

  signals:
    void sortMethodChanged(int method);

  private:
    QAction* sortItem(int method) const;

    int SortMethod = 1;
    QActionGroup* sortGroup_ = nullptr;
};

}  // namespace tarvik::ui
