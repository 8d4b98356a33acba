/*
 * Carries out the command state that every window shares. Buttons_On and TarvikOn switch the main
 * window's controls, setActiveTool records which tool holds the main window in Session and signals
 * the change, and the message and status windows are created the first time they are asked for.
 * Until attachMain has handed over the main window's controls, Buttons_On and TarvikOn return at
 * once and mainFree reports true. Each message window gets a callback into EnableAll, so that it
 * can switch every registered window on or off.
 */
#include "ui/Commands.h"

#include <QAbstractButton>
#include <QListWidget>

#include "ui/dialogs/FileDialogs.h"

namespace tarvik::ui {

// fileDialogs_ starts out pointing at the QtFileDialogs this object owns. setFileDialogs may point
// it at other dialogs later, but the owned ones stay alive until the end.
Commands::Commands(Session& session, MessageBoxes& boxes, DesktopServices& desktop)
    : session_(session),
      boxes_(boxes),
      desktop_(desktop),
      ownFileDialogs_(std::make_unique<QtFileDialogs>()),
      fileDialogs_(ownFileDialogs_.get()) {}

Commands::~Commands() {
    // The windows go first: they may still reach the command state while
    // they are taken down.
    owned_.clear();
    logDir_.reset();
    error_.reset();
    warning_.reset();
}

void Commands::attachMain(const MainControls& controls) {
    main_ = controls;
}

void Commands::Buttons_On(bool TurnOn) {
    if (main_.List1 == nullptr) {
        return;
    }
    const bool listed = main_.List1->count() > 0;
    // CheckFixOn set means the filter is off. Example: CheckFixOn is true, TurnOn is false and the
    // list holds 4 entries, so Command9 (attempt repair) takes Command1's place and is usable.
    if (session_.CheckFixOn && !TurnOn && listed) {
        main_.Command1->hide();
        main_.Command9->show();
        main_.Command9->setEnabled(true);
    } else {
        main_.Command9->hide();
        main_.Command9->setEnabled(false);
        main_.Command1->show();
        main_.Command1->setEnabled(TurnOn);
    }
    main_.Command2->setEnabled(TurnOn);
    main_.Command3->setEnabled(TurnOn);
    main_.Command4->setEnabled(TurnOn);
    // Example: TurnOn is false, a tool is active and the list has 3 entries, so listing is true
    // and both listing commands stay usable. With no tool active or an empty list, they follow
    // TurnOn.
    const bool listing = (listed && session_.ActiveTool() != Tool::None) || TurnOn;
    main_.Command5->setEnabled(listing);
    main_.Command6->setEnabled(listing);
}

bool Commands::mainFree() const {
    return main_.List1 == nullptr || main_.List1->isEnabled();
}

void Commands::TarvikOn(bool Onn) {
    if (main_.List1 == nullptr) {
        return;
    }
    main_.Drive1->setEnabled(Onn);
    main_.Dir1->setEnabled(Onn);
    main_.List1->setEnabled(Onn);
    // The signal is emitted on every call, including calls that lock and calls that return early
    // because nothing is selected.
    emit mainFreeChanged();
    if (Onn) {
        // When unlocking with no entry selected or an empty list, the file commands stay off; only
        // navigation and the list come back.
        if (main_.List1->selectedItems().isEmpty() || main_.List1->count() == 0) {
            return;
        }
        for (QAbstractButton* b : {main_.Command1, main_.Command2, main_.Command3, main_.Command4,
                                   main_.Command5, main_.Command6, main_.Command9}) {
            b->setEnabled(true);
        }
        return;
    }
    for (QAbstractButton* b : {main_.Command1, main_.Command2, main_.Command3, main_.Command4}) {
        b->setEnabled(false);
    }
    // While locked, the listing commands stay usable as long as the list has at least one entry.
    main_.Command5->setEnabled(main_.List1->count() > 0);
    main_.Command6->setEnabled(main_.List1->count() > 0);
    main_.Command9->setEnabled(false);
}

void Commands::EnableAll(bool Enable) {
    windows_.enableAll(Enable);
}

void Commands::setActiveTool(Tool tool) {
    // Setting the tool that is already active emits nothing, so listeners see only real changes.
    if (session_.activeTool_ == tool) {
        return;
    }
    session_.activeTool_ = tool;
    emit session_.activeToolChanged(tool);
}

MessageWindow& Commands::messageWindow(std::unique_ptr<MessageWindow>& slot,
                                       MessageWindow::Kind kind) {
    if (!slot) {
        slot = std::make_unique<MessageWindow>(kind);
        // The callback captures `this`. The message window is held in one of this object's
        // members, which the destructor resets, so the window cannot outlive the Commands it calls
        // into.
        slot->setEnableAll([this](bool enable) { EnableAll(enable); });
    }
    return *slot;
}

MessageWindow& Commands::warning() {
    return messageWindow(warning_, MessageWindow::Kind::Warning);
}

MessageWindow& Commands::error() {
    return messageWindow(error_, MessageWindow::Kind::Error);
}

LogDir& Commands::logDir() {
    if (!logDir_) {
        // The status window is built with the message boxes given to the constructor, on the first
        // call only.
        logDir_ = std::make_unique<LogDir>(boxes_);
    }
    return *logDir_;
}

}  // namespace tarvik::ui
