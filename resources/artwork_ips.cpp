#include "resources/artwork_ips.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "resources/artwork.h"

namespace tarvik::art {

void DrawPaintedCaption(QPainter& painter, const QRect& rect, const QString& text, int pixelSize,
                        Qt::Alignment align) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = UiFont(QStringLiteral("Arial"), 9, true);
    font.setPixelSize(pixelSize);
    font.setItalic(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    QRectF bounds = path.boundingRect();
    const qreal fit = std::min(1.0, (rect.width() - 2.0) / bounds.width());
    QTransform place;
    qreal x = rect.left() + 1.0;
    if (align & Qt::AlignHCenter) {
        x = rect.center().x() + 0.5 - bounds.width() * fit / 2;
    } else if (align & Qt::AlignRight) {
        x = rect.right() - 1.0 - bounds.width() * fit;
    }
    place.translate(x, rect.center().y() + 0.5);
    place.scale(fit, 1.0);
    place.translate(-bounds.left(), -bounds.center().y());
    path = place.map(path);
    bounds = path.boundingRect();

    // A soft blue glow and a dark shadow lift the letters off the marble; at
    // this size an outline would swallow the silver, so the letters have none.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(70, 120, 255, 70), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(QColor(0, 0, 10, 220), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0, 0, 10, 220));
    painter.drawPath(path.translated(1.0, 1.0));
    QLinearGradient silver(bounds.topLeft(), bounds.bottomLeft());
    silver.setColorAt(0.0, QColor(255, 255, 255));
    silver.setColorAt(0.5, QColor(222, 228, 248));
    silver.setColorAt(0.62, QColor(176, 188, 226));
    silver.setColorAt(1.0, QColor(236, 240, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(silver);
    painter.drawPath(path);
    painter.restore();
}

QPixmap IpsSelectBackground(const IpsSelectCaptions& captions) {
    const QString key = QStringLiteral("ipsselect/") + captions.title + QLatin1Char('/') +
                        captions.patchFile + QLatin1Char('/') + captions.applyTo +
                        QLatin1Char('/') + captions.repairChecksum + QLatin1Char('/') +
                        captions.progress;
    return CachedPicture(key, ips::kWindow, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), ips::kWindow), 0x1B5Cu);

        // The product name, faint, behind the heading.
        p.save();
        p.setOpacity(0.16);
        DrawMetallicTitle(p, QRect(70, 0, 384, 92), QStringLiteral("Tarvik"), 104);
        p.restore();
        DrawMetallicTitle(p, QRect(88, 10, 348, 74), captions.title, 60);
        DrawCartoonFigure(p, QRect(6, 6, 58, 86), Figure::Console);
        DrawCartoonFigure(p, QRect(462, 194, 58, 110), Figure::Cartridge);

        // The two framed areas: drive and directory lists, and the patch list.
        DrawBevelFrame(p, ips::kDrive1, 2);
        DrawBevelFrame(p, ips::kDir1, 2);
        DrawBevelFrame(p, ips::kList1, 3);

        // Wells behind the names and the progress box.
        DrawBevelFrame(p, ips::kLabel1.adjusted(-3, 0, 0, 0), 1);
        DrawBevelFrame(p, ips::kLabel2.adjusted(-3, 0, 0, 0), 1);
        DrawBevelFrame(p, ips::kPicture1, 2);

        // The captions: each in the room above its control (the one of the
        // check box where Image1 lies).
        DrawPaintedCaption(p, QRect(300, 101, 213, 17), captions.patchFile, 13);
        DrawPaintedCaption(p, QRect(300, 138, 213, 15), captions.applyTo, 13);
        DrawPaintedCaption(p, ips::kImage1.adjusted(0, -3, 0, 3), captions.repairChecksum, 12);
        DrawPaintedCaption(p, QRect(ips::kPicture1.left(), 243, 161, 17), captions.progress, 13);
        DrawWindowEdge(p, ips::kWindow);
    });
}

}  // namespace tarvik::art
