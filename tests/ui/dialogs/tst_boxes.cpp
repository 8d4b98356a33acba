/*
 * Runs QtMessageBoxes against real Qt dialogs. Each test arms a poller, then calls ask or input,
 * which blocks in the dialog's own event loop until the poller finds the box, records what it
 * shows and answers it. The poller must be armed first, because nothing after the blocking call
 * runs until the box is closed.
 */
#include <functional>

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/dialogs/MessageBoxes.h"

using tarvik::ui::QtMessageBoxes;

namespace {

// Handles the next modal box once it is up.
void WhenModal(std::function<void(QWidget*)> handle) {
    // The timer has no parent and is freed by deleteLater once it finds a box. It fires every 5 ms
    // inside the modal loop, so the box is found soon after it appears.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handle] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
            poll->stop();
            poll->deleteLater();
            handle(modal);
        }
    });
    poll->start();
}

}  // namespace

class BoxesTest : public QObject {
    Q_OBJECT

  private slots:
    void askShowsTheBoxAndReturnsTheButton_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("own title") << "Abort"
                                   << "Abort";
        // An empty title is replaced by Tarvik9x in the shown box.
        QTest::newRow("no title") << ""
                                  << "Tarvik9x";
    }
    void askShowsTheBoxAndReturnsTheButton() {
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QString seenTitle;
        QString seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QAbstractButton* seenDefault = nullptr;
        QAbstractButton* yes = nullptr;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenDefault = box->defaultButton();
            yes = box->button(QMessageBox::Yes);
            // Answers No although Yes is the default, so the returned button can only come from
            // the click.
            box->button(QMessageBox::No)->click();
        });
        QtMessageBoxes boxes;
        const auto answer =
            boxes.ask(nullptr, title, QStringLiteral("Abort Logging of Directory?"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(seenTitle, shownTitle);
        QCOMPARE(seenText, QStringLiteral("Abort Logging of Directory?"));
        QCOMPARE(seenIcon, QMessageBox::Question);
        QVERIFY(seenDefault != nullptr);
        QCOMPARE(seenDefault, yes);
    }

    void inputGivesTheTextOrNothingWhenCancelled() {
        QtMessageBoxes boxes;
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvik9x"));
            QCOMPARE(dialog->textValue(), QStringLiteral("OLD NAME"));
            dialog->setTextValue(QStringLiteral("NEW NAME"));
            dialog->accept();
        });
        // Accepting after the preset text was changed gives the new text.
        QCOMPARE(
            boxes.input(nullptr, QString(), QStringLiteral("Name"), QStringLiteral("OLD NAME")),
            std::optional<QString>(QStringLiteral("NEW NAME")));

        // Rejecting gives an empty optional rather than the preset text.
        WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QCOMPARE(boxes.input(nullptr, QStringLiteral("Rename"), QStringLiteral("Name"),
                             QStringLiteral("OLD NAME")),
                 std::optional<QString>());
    }
};

QTEST_MAIN(BoxesTest)
#include "tst_boxes.moc"
