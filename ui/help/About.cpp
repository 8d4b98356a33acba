/*
 * Builds the About window over a drawn background, with a close glyph and two transparent link
 * areas. The same rectangles, kWebArea and kMailArea, go both into the picture, which draws the
 * addresses there, and into the link areas' geometry, so each click area sits over its address.
 * Each link hands a URL to the desktop service and falls back to the Error message window when
 * nothing opens it. Closing, by the button or from the desktop, goes through BackToMain.
 */
#include "ui/help/About.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

#include "resources/artwork.h"
#include "resources/artwork_help.h"
#include "ui/Texts.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/BackToMain.h"

namespace tarvik::ui {
namespace {

constexpr QSize kWindowSize(298, 277);
// Used by both Picture and the LinkArea geometries; moving a rectangle in one place only would
// split the click area from the drawn address.
constexpr QRect kWebArea(106, 224, 175, 14);
constexpr QRect kMailArea(107, 254, 183, 14);

// A link over the picture: transparent, with the pointing hand; it shows only
// the keyboard focus, around the address the picture draws under it.
class LinkArea : public QAbstractButton {
  public:
    // A plain QAbstractButton, so clicked, animateClick and focus handling come from Qt, while the
    // paint stays transparent.
    LinkArea(const QString& name, const QString& tooltip, QWidget* parent)
        : QAbstractButton(parent) {
        setToolTip(tooltip);
        setAccessibleName(name);
        setAccessibleDescription(tooltip);
        setCursor(art::HandCursor());
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    // Paints nothing but the focus ring, so the address in the background shows through.
    void paintEvent(QPaintEvent* /*event*/) override {
        if (hasFocus()) {
            QPainter painter(this);
            DrawFocusRing(painter, rect(), FocusSurface::Dark);
        }
    }
    // Enter follows the link, as it presses the program's buttons.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            animateClick();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

QPixmap Picture() {
    namespace text = texts::about;
    // Every argument is a text or a rectangle, so each call builds the same picture.
    return art::AboutBackground({texts::ProductName(), text::Credits(), text::kWebHeading,
                                 texts::WebPage(), kWebArea, text::kMailHeading, texts::Email(),
                                 kMailArea});
}

}  // namespace

About::About(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("About"), texts::about::kCaption,
                    kWindowSize) {
    namespace text = texts::about;
    // Passed as a function rather than as a finished picture.
    setBackground(Picture);

    Command8 = new PictureButton(PictureButton::Glyph::Close, text::kCommand8.caption,
                                 text::kCommand8.tooltip, this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(272, 8, 16, 18);

    Image1 = new LinkArea(text::kImage1, text::WebTooltip(), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kWebArea);
    Image3 = new LinkArea(text::kImage3, text::MailTooltip(), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(kMailArea);

    connect(Command8, &QAbstractButton::clicked, this, &About::Command8_Click);
    setEscapeButton(Command8);
    connect(Image1, &QAbstractButton::clicked, this, &About::Image1_Click);
    connect(Image3, &QAbstractButton::clicked, this, &About::Image3_Click);
}

void About::start() {
    // Turns the main window's controls off; BackToMain turns them back on when the window closes.
    commands().TarvikOn(false);
    showInFront();
}

void About::Command8_Click() {
    BackToMain(*this);
}

void About::cancelAction() {
    Command8_Click();
}

void About::Image1_Click() {
    QWidget* main = commands().windows().find(QStringLiteral("Tarvik"));
    if (main != nullptr) {
        main->showMinimized();
    }
    // Lets the pending minimise events run, so both windows are actually minimised before the
    // desktop opens the page.
    QCoreApplication::processEvents();
    showMinimized();
    QCoreApplication::processEvents();
    // Saved so it can be restored when nothing opens the page; until then About stays the active
    // tool.
    const Tool before = session().ActiveTool();
    commands().setActiveTool(Tool::About);
    // fromUserInput also accepts an address without a scheme and adds one.
    if (commands().desktop().openUrl(QUrl::fromUserInput(texts::WebPage()))) {
        return;  // both windows stay minimised until the user restores them
    }
    // Nothing opened the page: nobody is waiting behind two minimised windows.
    commands().setActiveTool(before);
    if (main != nullptr) {
        main->showNormal();
    }
    showNormal();
    showInFront();
    // Retry is left as it was (disableRetry false), and the message uses the default faces.
    ShowMessage(commands().error(), texts::about::UnableToOpenWebPage(), false);
}

void About::Image3_Click() {
    // Built with QUrl directly, not fromUserInput, so the mail address text is used exactly as
    // given; this link minimises nothing.
    if (!commands().desktop().openUrl(QUrl(texts::about::MailUrl()))) {
        ShowMessage(commands().error(), texts::about::UnableToOpenMail(), false);
    }
}

}  // namespace tarvik::ui
