/*
 * Implements the box interface with modal QMessageBox and QInputDialog, giving an empty title
 * DefaultBoxTitle. ask always returns a standard button, and input tells a cancel apart from an
 * entry.
 */
#include "ui/dialogs/MessageBoxes.h"

#include <QInputDialog>

#include "ui/Texts.h"

namespace tarvik::ui {

MessageBoxes::~MessageBoxes() = default;

QString DefaultBoxTitle() {
    return texts::kBoxTitle;
}

namespace {

QString TitleOrDefault(const QString& title) {
    return title.isEmpty() ? DefaultBoxTitle() : title;
}

}  // namespace

QMessageBox::StandardButton QtMessageBoxes::ask(QWidget* parent, const QString& title,
                                                const QString& text, QMessageBox::Icon icon,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, TitleOrDefault(title), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.exec();
    // With no button clicked, clickedButton is null and standardButton gives NoButton.
    const auto clicked = box.standardButton(box.clickedButton());
    // Closing the box from the title bar or with Escape answers with its
    // escape button; a box without one falls back to the default.
    return clicked == QMessageBox::NoButton ? defaultButton : clicked;
}

std::optional<QString> QtMessageBoxes::input(QWidget* parent, const QString& title,
                                             const QString& label, const QString& text) {
    bool ok = false;
    const QString entered =
        QInputDialog::getText(parent, TitleOrDefault(title), label, QLineEdit::Normal, text, &ok);
    // ok is false only on cancel; an accepted empty entry comes back as an empty string, not as
    // nothing.
    if (!ok) {
        return std::nullopt;
    }
    return entered;
}

}  // namespace tarvik::ui
