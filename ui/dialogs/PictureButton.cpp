/*
 * Draws buttons entirely from pictures: the caption constructor sets the tooltip, the accessible
 * name and description, the hand cursor and strong focus, and the glyph constructor delegates to
 * it and then marks the button as a fixed-size glyph. That glyph flag splits both paintEvent and
 * sizeHint between the small glyph picture and a face built from the caption. Enter and Return
 * become a click here, so the focused button acts on them.
 */
#include "ui/dialogs/PictureButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "resources/artwork.h"
#include "ui/dialogs/Focus.h"

namespace tarvik::ui {

PictureButton::PictureButton(const QString& caption, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), caption_(caption) {
    setToolTip(tooltip);
    setAccessibleName(caption);
    setAccessibleDescription(tooltip);
    setCursor(art::HandCursor());
    setFocusPolicy(Qt::StrongFocus);
}

PictureButton::PictureButton(Glyph glyph, const QString& name, const QString& tooltip,
                             QWidget* parent)
    : PictureButton(name, tooltip, parent) {
    // Set after delegating, so the name passed in also lands in caption_, where it serves only as
    // the accessible name and is never painted.
    glyph_ = true;
    glyphKind_ = glyph;
    setFixedSize(16, 18);
}

void PictureButton::setCaption(const QString& caption) {
    // An unchanged caption skips both the accessible-name update and the repaint.
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

QSize PictureButton::sizeHint() const {
    if (glyph_) {
        return {16, 18};
    }
    const QFontMetrics metrics(art::UiFont(QStringLiteral("MS Sans Serif"), 8.25));
    // The width is the caption's advance plus 14 pixels of margin; a caption 40 pixels wide gives
    // a 54 x 22 hint.
    return {metrics.horizontalAdvance(caption_) + 14, 22};
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // A checked checkable button draws as pressed, just like one held down.
    const bool pressed = isDown() || (isCheckable() && isChecked());
    if (glyph_) {
        const QPixmap face =
            glyphKind_ == Glyph::Close ? art::CloseGlyph(pressed) : art::MinimiseGlyph(pressed);
        painter.drawPixmap(rect(), face);
        // A disabled glyph gets a translucent grey wash over its picture, and the focus ring is
        // drawn only when the glyph is enabled.
        if (!isEnabled()) {
            painter.fillRect(rect(), QColor(192, 192, 192, 140));
        } else if (hasFocus()) {
            // Just inside the bevel's outer edge: the glyph fills the face.
            DrawFocusRing(painter, rect().adjusted(1, 1, -1, -1), FocusSurface::Light);
        }
        return;
    }
    // Disabled takes precedence over pressed, so a disabled button never shows the pressed face.
    const auto state = !isEnabled() ? art::FaceState::Disabled
                       : pressed    ? art::FaceState::Pressed
                                    : art::FaceState::Normal;
    painter.drawPixmap(0, 0, art::ButtonFace(caption_, size(), state));
    if (hasFocus() && isEnabled()) {
        // Inside the bevel.
        DrawFocusRing(painter, rect().adjusted(3, 3, -3, -3), FocusSurface::Light);
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, as it does on the platform's buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled()) {
            // animateClick shows the pressed face briefly and then emits clicked; a disabled
            // button still accepts the key, so Enter does not pass on to the window.
            animateClick();
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace tarvik::ui
