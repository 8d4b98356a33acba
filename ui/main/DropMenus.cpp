#include "ui/main/DropMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace tarvik::ui {
namespace {

QMenu* NewMenu(const QString& name, const QString& title, QWidget* owner) {
    auto* menu = new QMenu(title, owner);
    menu->setObjectName(name);
    return menu;
}

QAction* NewItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// A menu's first line names the menu and does nothing.
QAction* NewTitle(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = NewItem(menu, name, caption);
    action->setEnabled(false);
    menu->addSeparator();
    return action;
}

}  // namespace

DropMenus::DropMenus(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DropMenus"));

    mnuDir = NewMenu(QStringLiteral("mnuDir"), QStringLiteral("Directory"), this);
    mnudefaultdir =
        NewItem(mnuDir, QStringLiteral("mnudefaultdir"), QStringLiteral("&Default ROM Directory"));
    mnudefaultdir->setCheckable(true);
    mnugotodefaultdir = NewItem(mnuDir, QStringLiteral("mnugotodefaultdir"),
                                QStringLiteral("&Go to Default Directory"));

    FileProp = NewMenu(QStringLiteral("FileProp"), QStringLiteral("File"), this);
    mnutrueroms =
        NewItem(FileProp, QStringLiteral("mnutrueroms"), QStringLiteral("Show Only ROMs"));
    mnutrueroms->setCheckable(true);
    mnutrueroms->setChecked(true);

    sortmenu = NewMenu(QStringLiteral("sortmenu"), QStringLiteral("Rom Sort Menu"), this);
    mnuoutputformat =
        NewTitle(sortmenu, QStringLiteral("mnuoutputformat"), QStringLiteral("  List Output"));
    mnusorttext = NewItem(sortmenu, QStringLiteral("mnusorttext"), QStringLiteral("&TEXT Output"));
    mnusorthtml = NewItem(sortmenu, QStringLiteral("mnusorthtml"), QStringLiteral("&HTML Output"));
    // The listing writers are not wired to these items yet.
    mnusorttext->setEnabled(false);
    mnusorthtml->setEnabled(false);

    sort = NewMenu(QStringLiteral("sort"), QStringLiteral("Sort"), this);
    mnusortmethod =
        NewTitle(sort, QStringLiteral("mnusortmethod"), QStringLiteral("Sort Listing by"));
    Sort_FileName = NewItem(sort, QStringLiteral("Sort_FileName"), QStringLiteral(" &File Name"));
    Sort_RomName = NewItem(sort, QStringLiteral("Sort_RomName"), QStringLiteral(" &ROM Name"));
    Sort_RomType = NewItem(sort, QStringLiteral("Sort_RomType"), QStringLiteral(" ROM &Type"));
    Sort_Licensee = NewItem(sort, QStringLiteral("Sort_Licensee"), QStringLiteral(" &Licensee"));
    Sort_MegaBit = NewItem(sort, QStringLiteral("Sort_MegaBit"), QStringLiteral(" &MegaBit"));
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusive(true);
    const std::pair<QAction*, int> sortItems[] = {{Sort_FileName, 1},
                                                  {Sort_RomName, 2},
                                                  {Sort_Licensee, 3},
                                                  {Sort_MegaBit, 4},
                                                  {Sort_RomType, 5}};
    for (const auto& [action, method] : sortItems) {
        action->setCheckable(true);
        action->setData(method);
        sortGroup_->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, method = method] { setSortMethod(method); });
    }
    Sort_FileName->setChecked(true);
    Sort_RomType->setVisible(false);

    AboutTarvik = NewMenu(QStringLiteral("AboutTarvik"), QStringLiteral("About"), this);
    menutarvikmainmenu =
        NewTitle(AboutTarvik, QStringLiteral("menutarvikmainmenu"), QStringLiteral(" Tarvik v2.1"));
    TarvikHelp = NewItem(AboutTarvik, QStringLiteral("TarvikHelp"), QStringLiteral("&Help Topics"));
    AboutScrn = NewItem(AboutTarvik, QStringLiteral("AboutScrn"), QStringLiteral("&About Tarvik"));
    // The help and About windows are not part of the program yet.
    TarvikHelp->setEnabled(false);
    AboutScrn->setEnabled(false);
}

QAction* DropMenus::sortItem(int method) const {
    for (QAction* action : sortGroup_->actions()) {
        if (action->data().toInt() == method) {
            return action;
        }
    }
    return nullptr;
}

void DropMenus::setSortMethod(int method) {
    QAction* item = sortItem(method);
    if (item == nullptr) {
        return;
    }
    item->setChecked(true);
    if (SortMethod != method) {
        SortMethod = method;
        emit sortMethodChanged(method);
    }
}

void DropMenus::showRomTypeSort(bool visible) {
    Sort_RomType->setVisible(visible);
}

}  // namespace tarvik::ui
