/*
 * Fits one line of text into a label in up to three steps: the label widens toward its allowed
 * room, then the letters move closer in small steps, and only then is the text elided. refit works
 * out the fit after each change of text, room or font. It resizes the label, keeps the fit and
 * manages a tooltip the label owns. paintEvent works the fit out again for the present contents
 * width and draws the spacing or the elision itself, leaving plain text to QLabel's own painting.
 */
#include "ui/dialogs/FitLabel.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace tarvik::ui {
namespace {

// The closest the letters may come: a third of a pixel less per letter is
// not seen as a different font; more would be.
constexpr qreal kTightestSpacing = -0.34;

qreal Advance(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

QFont WithSpacing(QFont font, qreal spacing) {
    // Zero leaves the font's own spacing setting untouched rather than setting an absolute spacing
    // of zero.
    if (spacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    }
    return font;
}

}  // namespace

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void FitLabel::setRoom(int width, int maxWidth) {
    width_ = width;
    maxWidth_ = std::max(width, maxWidth);
    refit();
}

void FitLabel::setText(const QString& text) {
    QLabel::setText(text);
    refit();
}

QFont FitLabel::drawingFont() const {
    return WithSpacing(font(), fit_.spacing);
}

FitLabel::Fit FitLabel::fitTo(int room) const {
    Fit fit;
    const qreal needed = Advance(font(), text());
    // Text that fits reports its own width rounded up, with no spacing: 101.3 pixels needed in a
    // room of 120 gives a width of 102.
    if (needed <= room) {
        fit.width = static_cast<int>(std::ceil(needed));
        return fit;
    }
    fit.width = room;
    const qsizetype letters = text().size();
    // The first spacing tried spreads the overshoot over the letters. For 110 pixels needed in
    // 100, 40 letters start at -0.25 and step by 0.02 down to -0.33. 20 letters would start at
    // -0.5, below kTightestSpacing, so the loop never runs and the text is elided. A single letter
    // cannot be spaced.
    if (letters > 1) {
        // Each letter's advance changes by the spacing; try the spacing that
        // should do, then a little closer where hinting rounded it away.
        for (qreal spacing = -(needed - room) / static_cast<qreal>(letters);
             spacing >= kTightestSpacing; spacing -= 0.02) {
            if (Advance(WithSpacing(font(), spacing), text()) <= room) {
                fit.spacing = spacing;
                return fit;
            }
        }
    }
    fit.elided = true;
    return fit;
}

void FitLabel::refit() {
    // A maxWidth_ of 0 (setRoom never called) leaves the width alone. Otherwise the label takes
    // the width the text wants, clamped between its own width and its maximum: own 80, maximum
    // 200, needed 130 gives 130.
    if (maxWidth_ > 0) {
        const Fit wanted = fitTo(maxWidth_);
        resize(std::clamp(wanted.width, width_, maxWidth_), height());
    }
    fit_ = fitTo(width());
    // The tooltip is cleared only when this label set it, so a tooltip set elsewhere stays until
    // an elision replaces it.
    if (fit_.elided) {
        setToolTip(text());
        tipIsOurs_ = true;
    } else if (tipIsOurs_) {
        setToolTip(QString());
        tipIsOurs_ = false;
    }
    update();
}

void FitLabel::paintEvent(QPaintEvent* event) {
    // The fit is worked out again for the present contents rect, not read from fit_, so text set
    // through QLabel::setText still draws elided instead of cut.
    const Fit now = fitTo(contentsRect().width());
    if (now.spacing == 0 && !now.elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QFont drawn = WithSpacing(font(), now.spacing);
    painter.setFont(drawn);
    const QString shown =
        now.elided ? QFontMetrics(drawn).elidedText(text(), Qt::ElideRight, contentsRect().width())
                   : text();
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void FitLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refit();
    }
}

}  // namespace tarvik::ui
