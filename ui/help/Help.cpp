/*
 * Builds the help window: a header button that pops up the topic menu, a close glyph and a
 * word-wrapped transparent label for the topic text. Each menu entry holds its topic's index and
 * calls showTopic, which puts the header on the button and rebuilds the label, so the window still
 * holds the last topic across a hide and a later start. Closing, by the button, Escape or the
 * desktop, goes through BackToMain.
 */
#include "ui/help/Help.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "resources/artwork.h"
#include "resources/artwork_help.h"
#include "ui/HelpTexts.h"
#include "ui/Texts.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/BackToMain.h"

namespace tarvik::ui {
namespace {

constexpr QSize kWindowSize(500, 380);

// The header button: its face is the header picture of its caption, set in
// a raised frame one pixel wider than the picture on each side but the top
// and left, where the picture's own light line is the bevel.
class HeaderButton : public PictureButton {
  public:
    // Starts with the choose-topic caption, replaced when a topic is chosen; it has no tooltip.
    explicit HeaderButton(QWidget* parent) : PictureButton(texts::help::kChooseTopic, {}, parent) {}

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const bool pressed = isDown();
        // The raised frame is drawn with an empty caption, and the header picture then goes on top
        // of it.
        painter.drawPixmap(0, 0, art::ButtonFace(QString(), size(), pressed));
        // The header moves one extra pixel right and down while the button is held, so the face
        // looks pushed in.
        const int shift = pressed ? 2 : 1;
        painter.drawPixmap(shift, shift, art::HelpHeader(caption()));
        if (hasFocus()) {
            DrawFocusRing(painter, rect().adjusted(3, 3, -3, -3), FocusSurface::Light);
        }
    }
};

}  // namespace

Help::Help(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("Help"),
                    texts::VersionCaption() + texts::help::kCaptionSuffix, kWindowSize) {
    namespace text = texts::help;
    setBackground(
        [] { return art::HelpBackground(texts::ProductName(), texts::help::kPictureWord); });

    Command1 = new HeaderButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(16, 75, 249, 21);

    Command2 = new PictureButton(PictureButton::Glyph::Close, text::kCommand2.caption,
                                 text::kCommand2.tooltip, this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(479, 9, 16, 18);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 114, 461, 248);
    Label1->setFont(art::UiFont(QStringLiteral("Arial"), 8.25, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    // Plain text, so the topic lines show literally and are never read as rich text.
    Label1->setTextFormat(Qt::PlainText);
    // Translucent, so the window background shows around the text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAccessibleDescription(text::kText);
    setDragPlaces({Label1});

    mnuhelp = new QMenu(text::kMenu, this);
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    QAction* title = mnuhelp->addAction(text::kMenuTitle);
    title->setObjectName(QStringLiteral("mnuselecthelptopic"));
    // The first entry is a disabled title, not a topic; the separator below it divides it from the
    // topics.
    title->setEnabled(false);
    mnuhelp->addSeparator();
    const auto& topics = text::Topics();
    for (std::size_t i = 0; i < topics.size(); ++i) {
        QAction* item = mnuhelp->addAction(topics[i].header);
        item->setObjectName(topics[i].item);
        // The index is captured by value, so each entry shows its own topic, in the same order as
        // Topics().
        connect(item, &QAction::triggered, this, [this, i] { showTopic(i); });
    }

    // The menu pops up at the mouse pointer, even when the button was pressed from the keyboard.
    connect(Command1, &QAbstractButton::clicked, this, [this] { mnuhelp->popup(QCursor::pos()); });
    connect(Command2, &QAbstractButton::clicked, this, &Help::Command2_Click);
    setEscapeButton(Command2);
}

void Help::start() {
    // The version caption is used when the main window is not registered or its title is empty.
    QString mainCaption = texts::VersionCaption();
    if (const QWidget* main = commands().windows().find(QStringLiteral("Tarvik"));
        main != nullptr && !main->windowTitle().isEmpty()) {
        mainCaption = main->windowTitle();
    }
    setWindowTitle(mainCaption + texts::help::kCaptionSuffix);
    showInFront();
}

void Help::showTopic(std::size_t index) {
    // The index only ever comes from the menu entries built from this same list.
    const texts::help::Topic& topic = texts::help::Topics().at(index);
    Command1->setCaption(topic.header);
    QString text;
    for (const QString& line : topic.lines()) {
        // Every line, the last one included, ends with texts::kLineBreak.
        text += line + texts::kLineBreak;
    }
    Label1->setText(text);
}

void Help::Command2_Click() {
    BackToMain(*this);
}

void Help::cancelAction() {
    Command2_Click();
}

}  // namespace tarvik::ui
