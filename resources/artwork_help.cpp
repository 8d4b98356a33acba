/*
 * Paints the help window's background, a help topic's header strip and the About window's
 * background. Each public function passes CachedPicture three things: a key built from the words
 * the picture shows, a fixed size, and a lambda. The lambda combines the shared painters of
 * artwork.h with the local helpers below. Light lettering is drawn twice: first a dark copy one
 * pixel down and right, then the light text over it, so that order must be kept.
 */
#include "resources/artwork_help.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include "resources/artwork.h"

namespace tarvik::art {
namespace {

constexpr QSize kHelpSize(500, 380);
constexpr QSize kAboutSize(298, 277);
const QColor kLinkColour(150, 200, 255);

// A cartoon speech bubble with a question mark, its tail pointing down-left
// at the figure that asks.
void DrawQuestionBubble(QPainter& p, const QRectF& r) {
    p.save();
    QPainterPath bubble;
    bubble.addEllipse(r);
    QPainterPath tail;
    // The tail is a triangle whose first and last points lie inside the ellipse and whose tip lies
    // outside it, so uniting the two gives one outline. For r = (66, 6, 38, 30) the tip is at
    // (61.44, 42.6).
    tail.moveTo(r.left() + r.width() * 0.22, r.bottom() - r.height() * 0.22);
    tail.lineTo(r.left() - r.width() * 0.12, r.bottom() + r.height() * 0.22);
    tail.lineTo(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.08);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(200, 212, 245));
    p.setPen(QPen(QColor(14, 14, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(bubble);
    QFont font = UiFont(QStringLiteral("Comic Sans MS"), 10, true);
    font.setPixelSize(static_cast<int>(r.height() * 0.72));
    p.setFont(font);
    p.setPen(QColor(40, 60, 170));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    p.restore();
}

// `text` in one line inside `area`: the largest of the given pixel sizes that
// fits, elided if even the smallest does not.
void DrawFittedLine(QPainter& p, const QRect& area, const QString& text, QFont font,
                    Qt::Alignment align) {
    // Steps down from the font's own pixel size to 8 and stops at the first size that fits; if
    // none fits, the size ends at 8. The font must carry a pixel size, because a font set only in
    // points reports −1 and the loop is then skipped.
    for (int pixels = font.pixelSize(); pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(text) <= area.width()) {
            break;
        }
    }
    p.setFont(font);
    // elidedText returns fitting text unchanged, so only text still too wide at 8 pixels loses its
    // middle.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, area.width());
    p.drawText(QRectF(area), shown, QTextOption(align | Qt::AlignVCenter));
}

// A heading of the About picture: bold, light, with a dark shadow.
void DrawHeading(QPainter& p, const QRect& area, const QString& text) {
    QFont font = UiFont(QStringLiteral("Arial"), 9, true);
    font.setPixelSize(12);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 10, 200));
    p.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(QColor(235, 238, 255));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// An address written as a link: light blue, underlined, fitted to its area.
void DrawAddress(QPainter& p, const QRect& area, const QString& address) {
    QFont font = UiFont(QStringLiteral("Arial"), 8.25);
    font.setPixelSize(11);
    font.setUnderline(true);
    p.setPen(QColor(0, 0, 10, 180));
    // Both passes use areas of the same width, so the shadow and the blue text settle on the same
    // size and elision and stay aligned.
    DrawFittedLine(p, area.translated(1, 1), address, font, Qt::AlignLeft);
    p.setPen(kLinkColour);
    DrawFittedLine(p, area, address, font, Qt::AlignLeft);
}

// A small globe and a small envelope beside the About headings.
void DrawGlobe(QPainter& p, const QPointF& centre, qreal radius) {
    p.save();
    // The gradient's centre is shifted up and left by 0.35 radius, so the light spot sits at the
    // upper left and the far edge stays dark blue.
    QRadialGradient sea(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    sea.setColorAt(0, QColor(140, 200, 255));
    sea.setColorAt(1, QColor(30, 70, 180));
    p.setBrush(sea);
    p.setPen(QPen(QColor(14, 14, 40), 1.2));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(220, 240, 255, 200), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.45, radius);
    p.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
    p.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
    p.restore();
}

void DrawEnvelope(QPainter& p, const QRectF& r) {
    p.save();
    QLinearGradient paper(r.topLeft(), r.bottomLeft());
    paper.setColorAt(0, QColor(255, 255, 255));
    paper.setColorAt(1, QColor(205, 212, 235));
    p.setBrush(paper);
    p.setPen(QPen(QColor(14, 14, 40), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    // The flap is an open V from both top corners to a point 60% of the way down, stroked only;
    // the red seal sits at its tip.
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.6);
    flap.lineTo(r.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 60));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.6), 1.8, 1.8);
    p.restore();
}

}  // namespace

QPixmap HelpBackground(const QString& productName, const QString& word) {
    return CachedPicture(QStringLiteral("help/") + productName + QLatin1Char('/') + word, kHelpSize,
                         [&](QPainter& p) {
                             DrawMarble(p, QRect(QPoint(), kHelpSize), 0x4E1Bu);
                             DrawCartoonFigure(p, QRect(8, 6, 56, 64), Figure::Console);
                             DrawQuestionBubble(p, QRectF(66, 6, 38, 30));
                             DrawMetallicTitle(p, QRect(232, 2, 232, 74), productName, 66);
                             // The word over the name, tilted, in warmer light.
                             p.save();
                             // Moves the origin to (432, 56) and turns the axes 9 degrees
                             // counterclockwise. The rectangle below is centred on that origin, so
                             // the word tilts about its own middle.
                             p.translate(432, 56);
                             p.rotate(-9);
                             DrawMetallicTitle(p, QRect(-62, -22, 124, 44), word, 38,
                                               QColor(255, 170, 60));
                             // Undoes the turn, so the panel and the window edge are drawn upright
                             // in window coordinates.
                             p.restore();
                             // The topic text's panel, darker than the stone.
                             const QRect panel(QPoint(15, 113), QPoint(485, 362));
                             p.fillRect(panel, QColor(0, 0, 20, 120));
                             DrawBevelFrame(p, panel, 3);
                             DrawWindowEdge(p, kHelpSize);
                         });
}

QPixmap HelpHeader(const QString& text) {
    return CachedPicture(QStringLiteral("helpheader/") + text, kHelpHeaderSize, [&](QPainter& p) {
        const QRect r(QPoint(), kHelpHeaderSize);
        // Antialiasing is off for the two one-pixel highlight lines so each lands on a single
        // pixel row or column, then it is turned back on for the text.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r, QColor(192, 192, 192));
        p.setPen(QColor(224, 224, 224));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setRenderHint(QPainter::Antialiasing, true);
        QFont font = UiFont(QStringLiteral("Arial"), 8.25, true);
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, text);
    });
}

QPixmap AboutBackground(const AboutPicture& picture) {
    const QString key = QStringLiteral("about/") + picture.productName + QLatin1Char('/') +
                        picture.credits.join(QLatin1Char('|')) + QLatin1Char('/') +
                        picture.webAddress + QLatin1Char('/') + picture.mailAddress;
    return CachedPicture(key, kAboutSize, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), kAboutSize), 0xAB07u);
        DrawMetallicTitle(p, QRect(10, 6, 278, 62), picture.productName, 58);

        // The credits in a well under the name: the dated line brighter.
        const QRect well(16, 72, 266, 88);
        DrawBevelFrame(p, well, 3);
        QFont first = UiFont(QStringLiteral("Arial"), 9, true);
        first.setPixelSize(12);
        QFont rest = UiFont(QStringLiteral("Arial"), 8.25, true);
        rest.setPixelSize(11);
        const int lineHeight = 18;
        const int lines = static_cast<int>(picture.credits.size());
        // Centres the block of lines in the 88-pixel well. Three credits are 54 high, so top = 72
        // + 34 / 2 = 89, and the lines start at 89, 107 and 125.
        const int top = well.top() + (well.height() - lineHeight * lines) / 2;
        for (int i = 0; i < lines; ++i) {
            const QRect line(well.left() + 6, top + i * lineHeight, well.width() - 12, lineHeight);
            // Only the first line, the dated one, is drawn brighter and in the 12-pixel font.
            p.setPen(i == 0 ? QColor(240, 242, 255) : LabelColour());
            DrawFittedLine(p, line, picture.credits[i], i == 0 ? first : rest, Qt::AlignHCenter);
        }

        DrawCartoonFigure(p, QRect(6, 172, 92, 100), Figure::Cartridge);

        // Each heading stands just above its address, which lies exactly
        // where the window's link area is.
        const QRect webHeading(picture.webAt.left() + 18, picture.webAt.top() - 18, 150, 16);
        // A 16-high heading's center().y() is top + 7, so the globe's centre falls at top + 7.5.
        // With radius 6.5 the globe spans left + 0.5 to left + 13.5, clear of the heading text at
        // left + 18.
        DrawGlobe(p, QPointF(picture.webAt.left() + 7, webHeading.center().y() + 0.5), 6.5);
        DrawHeading(p, webHeading, picture.webHeading);
        DrawAddress(p, picture.webAt, picture.webAddress);
        const QRect mailHeading(picture.mailAt.left() + 18, picture.mailAt.top() - 17, 150, 16);
        DrawEnvelope(p,
                     QRectF(picture.mailAt.left() + 0.5, mailHeading.center().y() - 4.5, 14, 10));
        DrawHeading(p, mailHeading, picture.mailHeading);
        DrawAddress(p, picture.mailAt, picture.mailAddress);
        DrawWindowEdge(p, kAboutSize);
    });
}

}  // namespace tarvik::art
