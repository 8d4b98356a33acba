/*
 * Draws a form window's background afresh on every call, with no key or store. It sizes a pixmap
 * by the application's device pixel ratio and paints the marble, then the faint product name and
 * `heading` across the top. For each field it adds a bevelled well and a right-aligned shadowed
 * label, then the figures whose rectangles are not empty, and finally the window edge.
 */
#include "resources/artwork_listing.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>

#include "resources/artwork.h"

namespace tarvik::art {

QPixmap FormBackground(QSize size, const QString& heading, int headingHeight,
                       const QList<LabelledField>& fields, QRect consoleAt, QRect cartridgeAt) {
    // Without an application object the ratio is 1. Rounding up keeps a fractional ratio from
    // dropping the last row: a width of 301 at 1.25 gives 377 device pixels.
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                         static_cast<int>(std::ceil(size.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(BackColour());

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawMarble(p, QRect(QPoint(), size), 0x4A7Du);
    // The product name, faint, behind the heading, as on the message windows.
    p.save();
    p.setOpacity(0.14);
    DrawMetallicTitle(p, QRect(24, 0, size.width() - 48, headingHeight + 8),
                      QStringLiteral("Tarvik"), headingHeight + 12);
    p.restore();
    DrawMetallicTitle(p, QRect(8, 4, size.width() - 16, headingHeight), heading,
                      headingHeight * 3 / 4);

    const QFont font = UiFont(QStringLiteral("Arial"), 9, true);
    p.setFont(font);
    for (const LabelledField& field : fields) {
        // The well sits around the field, the label before it, on the
        // field's middle line.
        DrawBevelFrame(p, field.field.adjusted(-1, -1, 1, 1), 2);
        // The label runs from x = 8 to 10 pixels short of the field and is 3 pixels taller on each
        // side, so a field at x = 120 gets a label 102 wide.
        const QRect label(8, field.field.top() - 3, field.field.left() - 8 - 10,
                          field.field.height() + 6);
        p.setPen(QColor(0, 0, 10, 200));
        p.drawText(label.translated(1, 1), Qt::AlignRight | Qt::AlignVCenter, field.label);
        p.setPen(LabelColour());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, field.label);
    }
    if (!consoleAt.isEmpty()) {
        DrawCartoonFigure(p, consoleAt, Figure::Console);
    }
    if (!cartridgeAt.isEmpty()) {
        DrawCartoonFigure(p, cartridgeAt, Figure::Cartridge);
    }
    DrawWindowEdge(p, size);
    return pixmap;
}

}  // namespace tarvik::art
