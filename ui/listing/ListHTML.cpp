/*
 * Lets the user type a login, a password, a server and a folder, and shows in a fifth field the
 * link built from them. Each key released in the first four fields runs DoLink, which passes the
 * fields to catalogue::DoLink and then writes the server, the folder and session().HtmlLink back.
 * showLink then shows that link with the password masked, and text typed over the link is taken
 * when the field loses focus. start first loads the saved settings for a folder. The two listing
 * buttons bring the main window back and then request a listing, with or without links, through
 * listingRequested; both stay disabled while the session reports a listing running.
 */
#include "ui/listing/ListHTML.h"

#include <algorithm>
#include <string>

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyle>

#include "catalogue/links.h"
#include "resources/artwork.h"
#include "resources/artwork_listing.h"
#include "ui/Texts.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui {
namespace {

constexpr QSize kWindowSize(335, 272);
constexpr int kHeadingHeight = 46;

// The fields, one under the other; the link stands a little apart from the
// four it is built from.
constexpr int kFieldX = 124;
constexpr int kFieldWidth = 195;
constexpr int kFieldHeight = 18;
// The fifth field is 34 pixels below the fourth, while the first four are 28 apart, which sets the
// link apart.
constexpr int kFieldTops[] = {58, 86, 114, 142, 176};

QRect FieldPlace(int index) {
    // index must lie from 0 to 4; it is not checked.
    return {kFieldX, kFieldTops[index], kFieldWidth, kFieldHeight};
}

// The catalogue keeps its texts as UTF-8 bytes.
std::string Utf8(const QString& text) {
    // toStdString produces UTF-8 bytes, matching the catalogue's texts.
    return text.toStdString();
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives `edit` a text that DoLink trimmed or extended at its start, keeping
// the cursor beside the character it was beside.
void SetKeepingCursor(QLineEdit* edit, const QString& text) {
    const QString old = edit->text();
    if (old == text) {
        return;
    }
    int position = edit->cursorPosition();
    if (old.endsWith(text)) {
        position -= static_cast<int>(old.size() - text.size());
    } else if (text.endsWith(old)) {
        // The text was extended at its start, so the cursor moves right by the number of
        // characters added.
        position += static_cast<int>(text.size() - old.size());
    } else {
        // Any other change puts the cursor at the end.
        position = static_cast<int>(text.size());
    }
    edit->setText(text);
    edit->setCursorPosition(std::clamp(position, 0, static_cast<int>(text.size())));
}

}  // namespace

ListHTML::ListHTML(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("ListHTML"), texts::listhtml::kCaption,
                    kWindowSize) {
    namespace text = texts::listhtml;
    const QString labels[] = {text::kText1, text::kText2, text::kText3, text::kText4, text::kText5};
    QList<art::LabelledField> form;
    for (int i = 0; i < 5; ++i) {
        form.append({labels[i], FieldPlace(i)});
    }
    const QPixmap background =
        art::FormBackground(kWindowSize, text::kHeading, kHeadingHeight, form,
                            QRect(8, 198, 56, 68), QRect(271, 198, 56, 68));
    // Built once here and copied into the lambda, so every call returns this same picture.
    setBackground([background] { return background; });

    QPalette fieldColours = palette();
    fieldColours.setColor(QPalette::Base, art::BackColour());
    fieldColours.setColor(QPalette::Text, art::LabelColour());
    fieldColours.setColor(QPalette::Highlight, QColor(64, 64, 160));
    fieldColours.setColor(QPalette::HighlightedText, Qt::white);
    const QFont fieldFont = art::UiFont(QStringLiteral("MS Sans Serif"), 8.25);
    QLineEdit* fields[5] = {};
    for (int i = 0; i < 5; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        field->setGeometry(FieldPlace(i));
        field->setFrame(false);
        field->setPalette(fieldColours);
        field->setFont(fieldFont);
        field->setAccessibleName(labels[i]);
        // This window watches the fields: key releases and Text5's loss of focus are handled in
        // eventFilter.
        field->installEventFilter(this);
        fields[i] = field;
    }
    Text1 = fields[0];
    Text2 = fields[1];
    Text3 = fields[2];
    Text4 = fields[3];
    Text5 = fields[4];
    // The password is not shown; the box also keeps it from the clipboard.
    Text2->setEchoMode(QLineEdit::Password);

    Command1 = new PictureButton(text::kCommand1.caption, text::kCommand1.tooltip, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(72, 206, 191, 25);
    Command2 = new PictureButton(text::kCommand2.caption, text::kCommand2.tooltip, this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(72, 237, 191, 25);
    Command8 = new PictureButton(PictureButton::Glyph::Close, text::kCommand8.caption,
                                 text::kCommand8.tooltip, this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(kWindowSize.width() - 24, 8, 16, 18);

    QWidget* order[] = {Command1, Command2, Command8, Text1, Text2, Text3, Text4, Text5};
    // Links consecutive pairs, so Tab visits the buttons first and then the fields from top to
    // bottom.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    connect(Command1, &QAbstractButton::clicked, this, &ListHTML::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &ListHTML::Command2_Click);
    connect(Command8, &QAbstractButton::clicked, this, &ListHTML::Command8_Click);
    setEscapeButton(Command8);
    // The listing buttons are off while a listing is being written.
    setListingEnabled(!session.listingRunning());
    connect(&session, &Session::listingRunningChanged, this,
            [this](bool running) { setListingEnabled(!running); });
}

void ListHTML::start(const QString& dirPath) {
    session().HtmlSet = true;
    catalogue::LinkFields fields;
    fields.login = Utf8(Text1->text());
    fields.password = Utf8(Text2->text());
    fields.server = Utf8(Text3->text());
    // Login and password are only passed in; server, folder and link are read back from fields
    // after the call and shown or stored.
    catalogue::OpenLinkSettings(fields, Utf8(dirPath));
    Text3->setText(FromUtf8(fields.server));
    Text4->setText(FromUtf8(fields.folder));
    session().HtmlLink = FromUtf8(fields.htmlLink);
    showLink();
    showInFront();
}

void ListHTML::DoLink() {
    catalogue::LinkFields fields;
    fields.login = Utf8(Text1->text());
    fields.password = Utf8(Text2->text());
    fields.server = Utf8(Text3->text());
    fields.folder = Utf8(Text4->text());
    // An empty link is handed to DoLink as the text "no", never as an empty string.
    fields.htmlLink = session().HtmlLink.isEmpty() ? std::string("no") : Utf8(session().HtmlLink);
    catalogue::DoLink(fields);
    // Keeps the cursor in place, so typing in Text3 or Text4 is not disturbed when DoLink changes
    // their start while the user types.
    SetKeepingCursor(Text3, FromUtf8(fields.server));
    SetKeepingCursor(Text4, FromUtf8(fields.folder));
    session().HtmlLink = FromUtf8(fields.htmlLink);
    showLink();
}

QString ListHTML::shownLink(const QString& link) const {
    const QString login = Text1->text();
    const QString password = Text2->text();
    if (login.isEmpty() || password.isEmpty()) {
        return link;  // DoLink writes a password only after a login name
    }
    const qsizetype schemeEnd = link.indexOf(QStringLiteral("://"));
    const QString secret = login + QLatin1Char(':') + password + QLatin1Char('@');
    if (schemeEnd < 0 || !link.mid(schemeEnd + 3).startsWith(secret)) {
        return link;
    }
    // Uses the character the style uses for Text2's own password echo, so both fields hide the
    // password the same way.
    const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Text2));
    return link.left(schemeEnd + 3) + login + QLatin1Char(':') + QString(password.size(), mask) +
           QLatin1Char('@') + link.mid(schemeEnd + 3 + secret.size());
}

void ListHTML::showLink() {
    // shown_ keeps the masked text so that Text5_LostFocus can tell whether the user changed it.
    shown_ = shownLink(session().HtmlLink);
    Text5->setText(shown_);
    Text5->setToolTip(shown_);
    if (!Text5->hasFocus()) {
        // Reset only when the user is not in the field, so the cursor does not jump while they
        // type.
        Text5->setCursorPosition(0);  // a long link shows its scheme and host first
    }
}

void ListHTML::setListingEnabled(bool enabled) {
    Command1->setEnabled(enabled);
    Command2->setEnabled(enabled);
}

bool ListHTML::eventFilter(QObject* watched, QEvent* event) {
    // Key release rather than press, so the field's text already includes the key.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == Text5) {
            // While typing in Text5, only its tooltip follows the text; the text itself is taken
            // when the field loses focus.
            Text5->setToolTip(Text5->text());
        } else if (watched == Text1 || watched == Text2 || watched == Text3 || watched == Text4) {
            DoLink();
        }
    } else if (event->type() == QEvent::FocusOut && watched == Text5) {
        // Leaving the field, not the window: switching to another program
        // or opening the field's own menu keeps what is being typed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Text5_LostFocus();
        }
    }
    // Always passes the event on and returns the base class's answer, so nothing is swallowed
    // here.
    return ProgramWindow::eventFilter(watched, event);
}

void ListHTML::Text5_LostFocus() {
    // The masked link stands for the real one; anything typed over it is
    // taken as it stands, and DoLink builds the link from the fields again.
    const QString typed = Text5->text();
    // An unchanged field still holds the masked text, so HtmlLink keeps the real link, password
    // included.
    if (typed != shown_) {
        session().HtmlLink = typed;
    }
    DoLink();
}

void ListHTML::backToMain() {
    if (QWidget* main = commands().windows().find(QStringLiteral("Tarvik")); main != nullptr) {
        if (!main->isVisible()) {
            // Shown again if hidden, so the main window is visible when the listing request
            // arrives.
            main->show();
        }
        main->raise();
        main->activateWindow();
    }
    // Hidden only after the main window has been raised and activated.
    hide();
}

void ListHTML::Command1_Click() {
    backToMain();
    // Cleared before the signal, so the listing that follows is made without links.
    session().HtmlLink.clear();  // no links
    emit listingRequested();
}

void ListHTML::Command2_Click() {
    backToMain();
    emit listingRequested();
}

void ListHTML::Command8_Click() {
    // Closing requests no listing and leaves HtmlLink as it is.
    backToMain();
}

}  // namespace tarvik::ui
