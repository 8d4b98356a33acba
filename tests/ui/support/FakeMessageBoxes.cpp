/*
 * Stands in for the program's message boxes in tests. Each call is first logged in questions or
 * prompts, then answered from the front of answers or inputs, which the test fills beforehand.
 * When a queue is empty, a question gets its default button and an input gets no value.
 */
#include "FakeMessageBoxes.h"

namespace tarvik::ui::testing {

QMessageBox::StandardButton FakeMessageBoxes::ask(QWidget* /*parent*/, const QString& title,
                                                  const QString& text, QMessageBox::Icon icon,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
    questions.push_back({title, text, icon, buttons, defaultButton});
    if (answers.empty()) {
        return defaultButton;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> FakeMessageBoxes::input(QWidget* /*parent*/, const QString& title,
                                               const QString& label, const QString& text) {
    prompts.push_back({title, label, text});
    if (inputs.empty()) {
        return std::nullopt;
    }
    // Copied out piece by piece: GCC 12 at -O3 misreports a copied
    // optional<QString> as maybe uninitialised.
    const bool entered = inputs.front().has_value();
    QString answer = entered ? *inputs.front() : QString();
    inputs.pop_front();
    // An inputs entry with no value is used up and reported as a cancel, the same result an empty
    // queue gives.
    if (!entered) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace tarvik::ui::testing
