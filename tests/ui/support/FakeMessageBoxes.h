// A message box that answers from a script and remembers what it was asked.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "ui/dialogs/MessageBoxes.h"

namespace tarvik::ui::testing {

class FakeMessageBoxes : public MessageBoxes {
  public:
    struct Question {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    struct Prompt {
        QString title;
        QString label;
        QString text;
    };

    // Answers for the next questions, first in, first used. With none left
    // a question gets its default button and an input is cancelled.
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<std::optional<QString>> inputs;

    std::vector<Question> questions;
    std::vector<Prompt> prompts;

    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
};

}  // namespace tarvik::ui::testing
