/*
 * Draws the DAT check window's background once per distinct set of captions and returns the cached
 * copy afterwards. Marble goes down first, then a faint product name behind the heading, the two
 * figures, bevelled wells with captions beside the values, framed lists with captions above them,
 * and the window edge last so that it sits on top.
 */
#include "resources/artwork_dat.h"

#include <QPainter>

#include "resources/artwork.h"
#include "resources/artwork_ips.h"

namespace tarvik::art {

QPixmap DatCheckBackground(const DatCheckCaptions& captions) {
    using namespace datcheck;
    // Every caption is in the key because each is painted into the picture.
    const QString key = QStringLiteral("datcheck/") + captions.title + QLatin1Char('/') +
                        captions.dat + QLatin1Char('/') + captions.version + QLatin1Char('/') +
                        captions.files + QLatin1Char('/') + captions.missing + QLatin1Char('/') +
                        captions.summary;
    return CachedPicture(key, kWindow, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), kWindow), 0xDA7Cu);

        // The product name, faint, behind the heading.
        p.save();
        // Only the faint name is translucent; restore() brings full opacity back for the heading.
        p.setOpacity(0.16);
        DrawMetallicTitle(p, QRect(100, 0, 420, 84), QStringLiteral("Tarvik"), 100);
        p.restore();
        DrawMetallicTitle(p, QRect(84, 8, 452, 68), captions.title, 58);
        DrawCartoonFigure(p, QRect(10, 6, 62, 76), Figure::Console);
        DrawCartoonFigure(p, QRect(530, 8, 56, 72), Figure::Cartridge);

        // The values: a caption before each well, as the copier header
        // window has them.
        const auto value = [&](const QRect& well, const QString& caption) {
            // For kLabel1, the well becomes (96, 87, 505, 19), and the caption box runs from x 20
            // to x 92, right-aligned against the well.
            DrawBevelFrame(p, well.adjusted(-4, -1, 1, 1), 1);
            DrawPaintedCaption(p, QRect(20, well.top(), well.left() - 28, 17), caption, 13,
                               Qt::AlignRight | Qt::AlignVCenter);
        };
        value(kLabel1, captions.dat);
        value(kLabel2, captions.version);
        value(kLabel3, captions.summary);

        // The lists, each with its caption in the room above it.
        DrawBevelFrame(p, kList1, 3);
        // The caption sits 20 pixels above the list; for kList1 it covers y 136 to 153.
        DrawPaintedCaption(p, QRect(kList1.left(), kList1.top() - 20, 300, 17), captions.files, 14);
        DrawBevelFrame(p, kList2, 3);
        DrawPaintedCaption(p, QRect(kList2.left(), kList2.top() - 20, 300, 17), captions.missing,
                           14);
        DrawWindowEdge(p, kWindow);
    });
}

}  // namespace tarvik::art
