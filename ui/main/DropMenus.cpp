/*
 * Builds every popup menu once, in a window that owns them, and keeps the Sort menu's check mark
 * tied to the session's sort method. Each menu and item gets an object name matching its member,
 * and every menu but the directory menu opens with a disabled title line. The sort items sit in
 * one exclusive action group and carry their SortKey as an int in the action's data. sortItem
 * finds an item by that data, so the order of the pairing array need not follow the menu's. Other
 * windows connect to the public actions and pop the menus up.
 */
#include "ui/main/DropMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "ui/Session.h"
#include "ui/Texts.h"

namespace tarvik::ui {
namespace {

// The owning window is the menu's parent, so the menu lives as long as that window.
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
    // The separator sets the title line apart from the items below it.
    menu->addSeparator();
    return action;
}

}  // namespace

DropMenus::DropMenus(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
    namespace text = texts::menus;
    setObjectName(QStringLiteral("DropMenus"));

    mnuDir = NewMenu(QStringLiteral("mnuDir"), text::kMnuDir, this);
    mnudefaultdir = NewItem(mnuDir, QStringLiteral("mnudefaultdir"), text::kMnudefaultdir);
    mnudefaultdir->setCheckable(true);
    mnugotodefaultdir =
        NewItem(mnuDir, QStringLiteral("mnugotodefaultdir"), text::kMnugotodefaultdir);

    FileProp = NewMenu(QStringLiteral("FileProp"), text::kFileProp, this);
    mnufilemanagement = NewTitle(FileProp, QStringLiteral("mnufilemanagement"),
                                 texts::fileprop::kMnufilemanagement);
    mnurefresh = NewItem(FileProp, QStringLiteral("mnurefresh"), texts::fileprop::kMnurefresh);
    mnudelete = NewItem(FileProp, QStringLiteral("mnudelete"), texts::fileprop::kMnudelete);
    menurename = NewItem(FileProp, QStringLiteral("menurename"), texts::fileprop::kMenurename);
    mnudatcheck = NewItem(FileProp, QStringLiteral("mnudatcheck"), texts::fileprop::kMnudatcheck);
    mnutrueroms = NewItem(FileProp, QStringLiteral("mnutrueroms"), text::kMnutrueroms);
    // Starts checked; being checkable, the item flips its check each time it is triggered.
    mnutrueroms->setCheckable(true);
    mnutrueroms->setChecked(true);

    sortmenu = NewMenu(QStringLiteral("sortmenu"), text::kSortmenu, this);
    mnuoutputformat = NewTitle(sortmenu, QStringLiteral("mnuoutputformat"), text::kMnuoutputformat);
    mnusorttext = NewItem(sortmenu, QStringLiteral("mnusorttext"), text::kMnusorttext);
    mnusorthtml = NewItem(sortmenu, QStringLiteral("mnusorthtml"), text::kMnusorthtml);

    sort = NewMenu(QStringLiteral("sort"), text::kSort, this);
    mnusortmethod = NewTitle(sort, QStringLiteral("mnusortmethod"), text::kMnusortmethod);
    Sort_FileName = NewItem(sort, QStringLiteral("Sort_FileName"), text::kSortFileName);
    Sort_RomName = NewItem(sort, QStringLiteral("Sort_RomName"), text::kSortRomName);
    Sort_RomType = NewItem(sort, QStringLiteral("Sort_RomType"), text::kSortRomType);
    Sort_Licensee = NewItem(sort, QStringLiteral("Sort_Licensee"), text::kSortLicensee);
    Sort_MegaBit = NewItem(sort, QStringLiteral("Sort_MegaBit"), text::kSortMegaBit);
    // Exclusive, so checking one sort item unchecks the one checked before.
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusive(true);
    using catalogue::SortKey;
    // Pairs each item with its key. The order differs from the menu's, which does no harm because
    // lookups go by the stored data.
    const std::pair<QAction*, SortKey> sortItems[] = {{Sort_FileName, SortKey::FileName},
                                                      {Sort_RomName, SortKey::RomName},
                                                      {Sort_Licensee, SortKey::Licensee},
                                                      {Sort_MegaBit, SortKey::MegaBit},
                                                      {Sort_RomType, SortKey::RomType}};
    for (const auto& [action, method] : sortItems) {
        action->setCheckable(true);
        action->setData(static_cast<int>(method));
        sortGroup_->addAction(action);
        // The key is copied into the lambda because the binding refers to an element of a local
        // array that ends with the constructor.
        connect(action, &QAction::triggered, this,
                [this, method = method] { setSortMethod(method); });
    }
    // Makes the check mark agree with the session from the start. A session key that has no item
    // leaves nothing checked.
    setSortMethod(session_.SortMethod);
    // Hidden until showRomTypeSort shows it. While hidden it stays in the group, so setSortMethod
    // can still check it.
    Sort_RomType->setVisible(false);

    AboutTarvik = NewMenu(QStringLiteral("AboutTarvik"), text::kAboutTarvik, this);
    menutarvikmainmenu =
        NewTitle(AboutTarvik, QStringLiteral("menutarvikmainmenu"), text::Menutarvikmainmenu());
    TarvikHelp = NewItem(AboutTarvik, QStringLiteral("TarvikHelp"), text::kTarvikHelp);
    AboutScrn = NewItem(AboutTarvik, QStringLiteral("AboutScrn"), text::kAboutScrn);
}

// Linear search over the group's actions by their stored key; returns nullptr when no item carries
// it.
QAction* DropMenus::sortItem(catalogue::SortKey method) const {
    for (QAction* action : sortGroup_->actions()) {
        if (action->data().toInt() == static_cast<int>(method)) {
            return action;
        }
    }
    return nullptr;
}

void DropMenus::setSortMethod(catalogue::SortKey method) {
    // A key with no item changes neither the menu nor the session, so the two never disagree.
    if (QAction* item = sortItem(method)) {
        item->setChecked(true);
        session_.SortMethod = method;
    }
}

void DropMenus::showRomTypeSort(bool visible) {
    Sort_RomType->setVisible(visible);
}

}  // namespace tarvik::ui
