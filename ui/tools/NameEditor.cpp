#include "ui/tools/NameEditor.h"

#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "core/charset.h"
#include "core/header.h"
#include "core/rename.h"
#include "ui/Texts.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/tools/CheckS.h"

namespace tarvik::ui {
namespace {

// The name as the header stores it, or nothing when a character does not fit
// the header's character set.
std::optional<std::string> ToCp1252(const QString& text) {
    std::string bytes;
    if (!core::Utf8ToCp1252(text.toStdString(), core::Unmappable::Fail, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// Refuses any text with a character the header cannot hold, however it came
// (typed, pasted, dropped, composed).
class Cp1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        return ToCp1252(input) ? Acceptable : Invalid;
    }
};

}  // namespace

NameEditor::NameEditor(Session& session, Commands& commands, const Controls& controls,
                       QWidget* window)
    : QObject(window), session_(session), commands_(commands), c_(controls), window_(window) {
    c_.TextName->setValidator(new Cp1252Validator(c_.TextName));
    c_.TextName->installEventFilter(this);
    c_.NameOk->installEventFilter(this);
    c_.NameCancel->installEventFilter(this);
    // Installed after the panel's drag places, so it sees the double click first.
    c_.Label15->installEventFilter(this);
}

void NameEditor::Command1_Click() {
    const core::Result<SelectedFile> file = session_.selected();
    if (!file || !file->info.valid || file->info.fileLength < core::kMinRenameLength) {
        commands_.boxes().ask(window_, texts::nameeditor::kFileIncorrectTitle,
                              texts::nameeditor::kFileIncorrect, QMessageBox::NoIcon,
                              QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    nameLimit_ = static_cast<int>(core::NameLimitFor(file->info.cgbFlag));
    // The name as the file holds it now, without the spaces that fill the
    // panel's line to 16 characters.
    QString name = QString::fromStdString(core::Cp1252ToUtf8(file->info.gameName));
    while (name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    c_.TextName->setMaxLength(nameLimit_);
    c_.TextName->setText(name.left(nameLimit_));
    editing_ = true;
    c_.Label15->hide();
    // The editor lies over the panel's lines below the name, which take
    // presses to move the window: on top, so that it gets the clicks that
    // land on it.
    c_.TextName->raise();
    c_.NameOk->raise();
    c_.NameCancel->raise();
    c_.TextName->show();
    c_.NameOk->show();
    c_.NameCancel->show();
    c_.TextName->setFocus(Qt::OtherFocusReason);
}

bool NameEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.Label15) {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !editing_ &&
            c_.Command1->isEnabled()) {
            Command1_Click();
            return true;
        }
        return false;
    }
    if (watched == c_.TextName) {
        switch (event->type()) {
            case QEvent::KeyPress:
                return editing_ && refuseKey(*static_cast<QKeyEvent*>(event));
            case QEvent::FocusOut: {
                // A popup (the box's own menu) or another window taking the
                // activation (a message box) leaves the editor open.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (editing_ && reason != Qt::PopupFocusReason &&
                    reason != Qt::ActiveWindowFocusReason) {
                    // The focus has already moved on: to Save, to Cancel or elsewhere.
                    focusMovedTo(QApplication::focusWidget());
                }
                return false;
            }
            default:
                return false;
        }
    }
    // Save or Cancel reached by the focus while the editor is open without it.
    if (event->type() == QEvent::FocusIn && editing_) {
        focusMovedTo(static_cast<QWidget*>(watched));
    }
    return false;
}

bool NameEditor::refuseKey(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            c_.NameOk->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Escape:
            c_.NameCancel->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Backspace:
            return false;
        default:
            break;
    }
    const QString typed = key.text();
    if (typed.isEmpty() || typed.front() < QLatin1Char(' ')) {
        return false;  // not a character: moves, deletions and shortcuts pass
    }
    const QString title =
        texts::nameeditor::LimitTitle(session_.selectedName(), c_.TextName->text());
    if (!ToCp1252(typed)) {
        commands_.boxes().ask(window_, title, texts::nameeditor::CharacterRefused(typed),
                              QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        return true;
    }
    if (!c_.TextName->hasSelectedText() && c_.TextName->text().size() >= nameLimit_) {
        commands_.boxes().ask(window_, title, texts::nameeditor::LimitReached(nameLimit_),
                              QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        return true;
    }
    return false;
}

void NameEditor::focusMovedTo(const QWidget* to) {
    const QString typed = c_.TextName->text();
    closeEditor();
    if (to == c_.NameOk) {
        save(typed);
    } else if (to == c_.NameCancel) {
        cancel();
    }
}

void NameEditor::closeEditor() {
    // Closed first, so that the focus passing over the buttons as they hide
    // does not act.
    editing_ = false;
    c_.Label15->show();
    c_.NameCancel->hide();
    c_.NameOk->hide();
    c_.TextName->hide();
}

void NameEditor::cancel() {
    c_.TextName->setText(c_.Label15->text());
}

void NameEditor::save(const QString& name) {
    // Where the name goes and how long it may be come from the file as it
    // is now, never from what the panel showed.
    const core::Result<SelectedFile> file = session_.selected();
    const std::optional<std::string> bytes = ToCp1252(name);
    const bool written =
        file && file->info.valid && file->info.copierOffset && bytes &&
        core::WriteGameName(file->fsPath, *file->info.copierOffset, *bytes,
                            core::IsColorCartridge(file->info.cgbFlag)) == core::Error::None;
    if (!written) {
        ShowMessage(commands_.error(), texts::tools::UnableTo(texts::nameeditor::kUnableToRename),
                    true);
        return;
    }
    c_.Label15->setText(name);
    commands_.window<CheckS>().start();
}

}  // namespace tarvik::ui
