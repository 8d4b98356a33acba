// The platform's standard message box and input box behind one interface, so
// that windows ask their questions the same way and tests can answer them.
#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tarvik::ui {

class MessageBoxes {
  public:
    virtual ~MessageBoxes();

    // An empty title shows the application title "Tarvik9x".
    virtual QMessageBox::StandardButton ask(QWidget* parent, const QString& title,
                                            const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;

    // The text the user entered, or nothing when the box was cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text) = 0;
};

// QMessageBox and QInputDialog.
class QtMessageBoxes : public MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
};

// The title a box shows when its caller gives none.
QString DefaultBoxTitle();

}  // namespace tarvik::ui
