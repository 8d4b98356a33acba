/*
 * Paints the checksum confirmation and copier header backgrounds through Kept. Kept draws each
 * picture once per key and returns the stored pixmap for every later request with that key.
 * Because a found key skips drawing entirely, both keys are built from every word the picture
 * shows.
 */
#include "resources/artwork_tools.h"

#include <cmath>
#include <functional>
#include <map>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

#include "resources/artwork.h"

namespace tarvik::art {
namespace {

// The finished pictures by name, released with the application object
// (before the window system goes away).
QPixmap Kept(const QString& key, QSize size, const std::function<void(QPainter&)>& draw) {
    static std::map<QString, QPixmap> kept;
    // Runs once, on the first call; the clearing is connected only if an application object exists
    // at that moment.
    static const bool released = [] {
        if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
            QObject::connect(app, &QObject::destroyed, [] { kept.clear(); });
        }
        return true;
    }();
    (void)released;
    // A found key returns the stored pixmap and ignores `size` and `draw`.
    if (const auto found = kept.find(key); found != kept.end()) {
        return found->second;
    }
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                          static_cast<int>(std::ceil(size.height() * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(BackColour());
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter);
    }
    return kept.emplace(key, picture).first->second;
}

// The product name, faint, behind a window's title.
void DrawFaintProductName(QPainter& p, const QRect& rect, int pixelSize) {
    p.save();
    p.setOpacity(0.16);
    DrawMetallicTitle(p, rect, QStringLiteral("Tarvik"), pixelSize);
    p.restore();
}

}  // namespace

QPixmap CheckSBackground(const QString& title, const QString& paragraph) {
    const QSize size(457, 228);
    return Kept(QStringLiteral("CheckS/") + title + QLatin1Char('/') + paragraph, size,
                [&](QPainter& p) {
                    DrawMarble(p, QRect(QPoint(), size), 0xC4E5u);
                    DrawFaintProductName(p, QRect(60, 0, 380, 84), 104);
                    DrawMetallicTitle(p, QRect(74, 10, 372, 62), title, 50);
                    DrawCartoonFigure(p, QRect(10, 6, 60, 78), Figure::Cartridge);
                    // The explanation sits in a well between the title and the buttons.
                    const QRect well(20, 86, 417, 94);
                    DrawBevelFrame(p, well, 3);
                    p.setFont(UiFont(QStringLiteral("Arial"), 9, true));
                    p.setPen(QColor(0, 0, 16));
                    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
                    // The text box is inset 12 pixels at the sides and 6 at the top and bottom;
                    // word wrap and centring keep a long paragraph inside the 417 × 94 well.
                    const QRect text = well.adjusted(12, 6, -12, -6);
                    // The shadow comes first, a dark copy one pixel down and right, then the label
                    // colour is drawn over it.
                    p.drawText(text.translated(1, 1), flags, paragraph);
                    p.setPen(LabelColour());
                    p.drawText(text, flags, paragraph);
                    DrawWindowEdge(p, size);
                });
}

QPixmap AddRemoveBackground(const QString& title) {
    const QSize size(458, 197);
    return Kept(QStringLiteral("AddRemove/") + title, size, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), size), 0xADD5u);
        DrawFaintProductName(p, QRect(70, 0, 330, 80), 96);
        DrawMetallicTitle(p, QRect(72, 8, 310, 72), title, 54);
        DrawCartoonFigure(p, QRect(386, 6, 62, 84), Figure::Console);
        DrawCartoonFigure(p, QRect(8, 10, 56, 76), Figure::Cartridge);
        // The two rows: a caption well and a value well each.
        for (const int y : {99, 123}) {
            // Each frame starts one pixel above its row's y, so the rows at 99 and 123 sit inside
            // 19-high wells, 24 pixels apart.
            DrawBevelFrame(p, QRect(17, y - 1, 101, 19), 2);
            DrawBevelFrame(p, QRect(122, y - 1, 318, 19), 2);
        }
        DrawWindowEdge(p, size);
    });
}

}  // namespace tarvik::art
