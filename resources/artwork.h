// The program's pictures, cursors and fonts, all drawn in code so that every
// window shares one look: dark blue marble, bevelled frames, metallic lettering
// and the two cartoon figures. Finished pictures are drawn once per run and
// cached; the painters below them are public so that later windows can compose
// their own backgrounds from the same pieces.
#pragma once

#include <functional>

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QPainter;

namespace tarvik::art {

// Colours every window uses: the back colour and the label text.
QColor BackColour();   // RGB(0, 0, 48)
QColor LabelColour();  // RGB(192, 192, 255)

// Window backgrounds.
QPixmap MainBackground(QSize size = {598, 433});
QPixmap WarningBackground();  // 442 x 197
QPixmap ErrorBackground();    // 442 x 197
QPixmap StatusBackground();   // 320 x 83
// A background for any other window of the program: marble, the raised
// window edge and, when given, a metallic heading across the top
// `headingHeight` pixels. Cached per size, heading and seed.
QPixmap WindowBackground(QSize size, const QString& heading = QString(), int headingHeight = 48,
                         quint32 seed = 0xB0A7u);

// A whole picture button of `size`: light grey face, bevel, black caption.
enum class FaceState { Normal, Pressed, Disabled };
QPixmap ButtonFace(const QString& caption, QSize size, FaceState state);
QPixmap ButtonFace(const QString& caption, QSize size, bool pressed = false);

// The 16 x 18 title-bar buttons: a small X (9 x 11) or a minimise bar on the
// same grey face as the picture buttons.
QPixmap CloseGlyph(bool pressed = false);
QPixmap MinimiseGlyph(bool pressed = false);

// The program's own cursors.
QCursor ArrowCursor();      // light-blue arrow: windows and labels
QCursor HandCursor();       // pointing hand: buttons, lists, links
QCursor LargeHandCursor();  // large pointing hand: logo and hot areas
QCursor HourglassCursor();  // status window

// The application icon (window icon and desktop entry), several sizes.
QIcon AppIcon();
QPixmap AppIconPixmap(int size);

// A font asked for by the name a window uses, with metric-compatible
// fallbacks where that family is missing (Arial -> Liberation Sans, Terminal
// -> DejaVu Sans Mono, ...). Never fails: the last fallback is the default
// sans-serif or monospace family.
QFont UiFont(const QString& family, qreal pointSize, bool bold = false);

// --- Painters for composing new pictures ---------------------------------

// Dark blue marble filling `rect`; the same seed always gives the same picture.
void DrawMarble(QPainter& painter, const QRect& rect, quint32 seed);

// A bevelled frame in the `depth` pixels around `rect`: a raised rim (light
// top-left, dark bottom-right) falling into an inset well, the inside
// darkened slightly so that text on it stays readable.
void DrawBevelFrame(QPainter& painter, const QRect& rect, int depth = 3);

// The raised two-pixel rim around a whole borderless window picture.
void DrawWindowEdge(QPainter& painter, QSize size);

// Silver and steel gradient lettering with a dark outline and a soft glow of
// `glow`, centred in `rect` (shrunk to fit when `pixelSize` is too large).
void DrawMetallicTitle(QPainter& painter, const QRect& rect, const QString& text, int pixelSize,
                       const QColor& glow = QColor(70, 120, 255));

// The two cartoon figures of the program, scaled to fit `rect`.
enum class Figure {
    Console,    // a small handheld console with a face, waving
    Cartridge,  // a cartridge with a face and a thumbs-up
};
void DrawCartoonFigure(QPainter& painter, const QRect& rect, Figure variant);

// A picture of `size` drawn once per run by `draw` and kept under `key` (a
// key names one picture: include everything the drawing depends on). The
// painter starts on a transparent picture with antialiasing on.
QPixmap CachedPicture(const QString& key, QSize size, const std::function<void(QPainter&)>& draw);

}  // namespace tarvik::art
