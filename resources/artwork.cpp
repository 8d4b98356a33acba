/*
 * Draws all of the program's artwork in code with QPainter: marble backgrounds made from value
 * noise, chrome-lettered titles, cartoon figures, bevelled frames, button faces, cursors and the
 * application icon. Each public picture goes through Cached. Cached looks up a process-wide map by
 * a string key built from the kind, the size, a variant number and any text, draws the picture at
 * the current device pixel ratio on a miss, and returns the stored pixmap on every later call. The
 * marble is computed pixel by pixel in bands of rows on several threads and is never cached on its
 * own, only inside the pictures that use it. The cache is emptied when the application object is
 * destroyed, but only if that object already exists when the cache is first used.
 */
#include "resources/artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tarvik::art {

namespace {

// ---------------------------------------------------------------------------
// Cache: every finished picture is drawn once per run. The pixmaps are
// released with the application object, before the window system goes away.

std::map<QString, QPixmap>& PixmapCache() {
    // A function-local static, built on the first call. The same map serves every kind of picture,
    // so keys must never collide across kinds.
    static std::map<QString, QPixmap> cache;
    // The lambda runs once, on the first call. If no QCoreApplication exists then, nothing is
    // connected, and the static is never evaluated again, so the cache would then outlive the
    // application.
    static const bool hooked = [] {
        if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
            QObject::connect(app, &QObject::destroyed, [] { PixmapCache().clear(); });
        }
        return true;
    }();
    (void)hooked;
    return cache;
}

// On a hit, the stored pixmap is returned whatever size is passed, so the key must carry
// everything that changes the picture. The ratio is read only when the picture is drawn, so a
// picture keeps the ratio of its first drawing.
template <typename Draw>
QPixmap Cached(const QString& key, QSize size, Draw draw) {
    auto& cache = PixmapCache();
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    // Without an application object there is no screen to ask, so one physical pixel per logical
    // pixel is used.
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    // Rounding up keeps a fractional ratio from dropping the last row or column. For example, 442
    // × 197 at ratio 1.25 gives 552.5 × 246.25, which becomes 553 × 247 physical pixels.
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                         static_cast<int>(std::ceil(size.height() * ratio))));
    // With the ratio set, the draw callback keeps working in logical coordinates (0..size)
    // whatever the screen density.
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap holds undefined contents. Anything the callback leaves undrawn, such as cursor
    // surroundings or icon corners, stays see-through.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives only inside this block. Its destructor ends painting before the pixmap
        // is copied into the map.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter);
    }
    // QPixmap is implicitly shared, so storing it and returning it hand out the same pixel data,
    // not two drawings.
    cache.emplace(key, pixmap);
    return pixmap;
}

// ---------------------------------------------------------------------------
// Value noise: a hashed integer lattice, smoothly interpolated.

float Hash(int x, int y, quint32 seed) {
    // All arithmetic is unsigned and wraps modulo 2^32. Each lattice point (x, y) and seed gives
    // one fixed, scattered value.
    quint32 h = static_cast<quint32>(x) * 374761393u + static_cast<quint32>(y) * 668265263u +
                seed * 2246822519u;
    // The xor-shift-multiply rounds spread the high bits into the low ones, and the low bits are
    // the only ones kept.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 16 bits and scales them to 0..1: 0 gives 0.0 and 0xFFFF gives 1.0.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smoothstep, 3t² − 2t³. Its slope is zero at 0 and at 1, so the joins between lattice cells show
// no crease. For example, t = 0.25 gives 0.15625 and t = 0.5 gives 0.5.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Bilinear blend of the four hashed corner values of the lattice cell around (x, y), with smoothed
// weights. As a convex blend of values in 0..1, the result stays in 0..1.
float ValueNoise(float x, float y, quint32 seed) {
    // floor, not truncation, so negative coordinates pick the cell to their left: x = −0.3 gives
    // ix = −1 and a fraction of 0.7.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Hash(ix, iy, seed);
    const float b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed);
    const float d = Hash(ix + 1, iy + 1, seed);
    // First blends along x on the upper and lower edges of the cell, then blends those two results
    // along y.
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Sum of octaves, 0..1.
float Fractal(float x, float y, quint32 seed, int octaves) {
    float sum = 0;
    float amplitude = 0.5f;
    // Dividing by the summed amplitudes keeps the result in 0..1 for any number of octaves; with 4
    // octaves, norm is 0.9375. At least one octave is needed, since zero octaves would divide 0 by
    // 0.
    float norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // A different seed per octave keeps the octaves from repeating one another's pattern.
        sum += amplitude * ValueNoise(x, y, seed + static_cast<quint32>(i) * 101u);
        norm += amplitude;
        // With a factor of 2.03 rather than exactly 2, the lattices of successive octaves do not
        // coincide.
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// Turbulence: folded octaves give the creased look of marble veins.
float Turbulence(float x, float y, quint32 seed, int octaves) {
    // No normalisation here. With 4 octaves the sum can reach 0.9375, and it averages lower, since
    // the folded noise is often near zero.
    float sum = 0;
    float amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        // |2n − 1| folds each octave around its middle. Where the noise crosses 0.5, it leaves a
        // sharp valley that sums to creases.
        sum += amplitude *
               std::fabs(ValueNoise(x, y, seed + 7u + static_cast<quint32>(i) * 57u) * 2.0f - 1.0f);
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return sum;
}

// Channels on the 0..255 scale as floats. They may stray outside that range while grain is added,
// until Channel clamps them.
struct Rgb {
    float r, g, b;
};

// The weight is clamped, so callers may pass unbounded expressions such as cloud * 1.5 or negative
// values and still get a blend between a and b.
Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds half up and clamps to a byte: 254.6 gives 255, and −3.0 gives −2.5, which truncates to −2
// and clamps to 0.
int Channel(float v) {
    return std::clamp(static_cast<int>(v + 0.5f), 0, 255);
}

// The result depends only on the size and the seed, so the same seed always gives the same stone.
// Format_RGB32 stores one opaque 0xffRRGGBB word per pixel.
QImage MarbleImage(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    // A null image is returned as it is. DrawMarble then draws nothing.
    if (image.isNull()) {
        return image;  // empty, or no memory for it
    }
    // The palette stays close to the windows' back colour RGB(0, 0, 48).
    constexpr Rgb kDeep{0, 0, 22};
    // The colours run from darkest to brightest, and the mixing steps below apply them in that
    // order.
    constexpr Rgb kBase{2, 4, 50};
    constexpr Rgb kCloud{16, 26, 88};
    constexpr Rgb kVein{58, 80, 160};
    constexpr Rgb kSpark{150, 170, 235};
    // The vein direction depends on the seed: between 0.55 and 0.85 radians from the x axis.
    const float angle = 0.55f + 0.3f * Hash(3, 5, seed);
    const float dirX = std::cos(angle);
    const float dirY = std::sin(angle);
    // Rows [from, to); every pixel stands alone, so bands of rows are drawn
    // side by side on the processors.
    uchar* const bits = image.bits();  // detached once, here, not by each band
    // A row may take more bytes than width × 4, so rows are always found through bytesPerLine.
    const qsizetype stride = image.bytesPerLine();
    // Captures bits, size, seed and the palette by reference. Bands write disjoint rows and only
    // read everything else, so they never touch the same memory.
    auto drawRows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < size.width(); ++x) {
                const float px = static_cast<float>(x);
                const float py = static_cast<float>(y);
                // Clouds: broad, soft light and dark patches.
                const float cloud = Fractal(px / 140.0f, py / 140.0f, seed, 4);
                // Main veins: a sine band bent by smooth noise (long flowing
                // curves) and a little turbulence (the ragged edges of real stone);
                // where the band crosses zero lies a vein, bright in its core.
                const float warp = Fractal(px / 170.0f + 3.0f, py / 170.0f, seed + 1u, 5) - 0.5f;
                // One turbulence field roughens both vein sets, so their edges share the same
                // raggedness.
                const float rag = Turbulence(px / 70.0f, py / 70.0f, seed + 4u, 4);
                // The pixel is projected onto the vein direction and divided by 58. A sine crosses
                // zero every π × 58 ≈ 182 pixels along that direction, which is the spacing of
                // unbent veins.
                const float band =
                    std::sin((px * dirX + py * dirY) / 58.0f + warp * 9.0f + rag * 0.55f);
                // 1 exactly on a zero crossing, falling to 0 at the sine's peaks.
                const float edge = 1.0f - std::fabs(band);
                // High powers narrow the bright part. At edge 0.9, vein is about 0.48 while halo
                // is about 0.77, so the halo spreads much wider than the core.
                const float vein = std::pow(edge, 7.0f);
                const float halo = std::pow(edge, 2.5f);
                // A second, fainter set across the first.
                const float warp2 = Fractal(px / 120.0f, py / 120.0f + 7.0f, seed + 2u, 5) - 0.5f;
                // The direction is turned by 90°, (−dirY, dirX), and the spacing is tighter (41).
                // A power of 16 below leaves only hair-thin lines.
                const float band2 =
                    std::sin((px * -dirY + py * dirX) / 41.0f + warp2 * 8.0f + rag * 0.45f);
                const float crack = std::pow(1.0f - std::fabs(band2), 16.0f);
                // A per-pixel hash with no interpolation, in −0.5..0.5, so it varies from one
                // pixel to the next.
                const float grain = Hash(x, y, seed + 3u) - 0.5f;  // fine grain of the stone

                // Saturates at cloud ≥ 2/3, where the colour is kBase.
                Rgb c = Mix(kDeep, kBase, cloud * 1.5f);
                // Below cloud 0.45 the weight is negative, and Mix clamps it to 0 unless the halo
                // term lifts it.
                c = Mix(c, kCloud, (cloud - 0.45f) * 2.0f + halo * 0.5f);
                c = Mix(c, kVein, vein * (0.55f + cloud * 0.5f));
                // vein⁵ is edge to the power 35, so the pale spark colour shows only at the very
                // centre of a vein.
                c = Mix(c, kSpark, std::pow(vein, 5.0f) * 0.45f);
                c = Mix(c, kVein, crack * 0.35f);
                // The grain is added after all mixing, strongest in blue: at most ±1.5, ±2 and ±4
                // levels for red, green and blue.
                c.r += grain * 3.0f;
                c.g += grain * 4.0f;
                c.b += grain * 8.0f;
                line[x] = qRgb(Channel(c.r), Channel(c.g), Channel(c.b));
            }
        }
    };
    const int height = size.height();
    // At least one band, at most one per hardware thread, and never so many that a band is much
    // thinner than 32 rows. hardware_concurrency may report 0, and the clamp turns that into 1.
    // For example, 8 threads and height 197 give min(8, 6) = 6 bands, while height 20 gives one
    // band drawn here alone.
    const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                 std::max(1, height / 32));
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));  // no reallocation among running threads
    // Bands 1 and up go to helper threads. Band 0 is left for the calling thread.
    for (int band = 1; band < bands; ++band) {
        // Integer division splits the rows with no gap or overlap. For height 197 in 6 bands, the
        // boundaries are 0, 32, 65, 98, 131, 164 and 197.
        const int from = height * band / bands;
        const int to = height * (band + 1) / bands;
        // The std::thread constructor throws std::system_error when no thread can be started.
        try {
            helpers.emplace_back(drawRows, from, to);
        } catch (const std::system_error&) {
            drawRows(from, to);  // no thread to be had: this one draws it
        }
    }
    // The same formula as the helpers' bands with band = 0, so the bands together cover every row.
    drawRows(0, height / bands);
    // Every helper must finish before return, because drawRows refers to this frame's locals and
    // to the image. A joinable std::thread that is destroyed would also end the program.
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return image;
}

// ---------------------------------------------------------------------------
// Lettering

QString FirstInstalled(const QStringList& families, const QString& otherwise) {
    // Matching ignores case, and the caller's own spelling of the family is returned. "Sans Serif"
    // is the last resort when none of the families is installed.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return family;
        }
    }
    return otherwise;
}

// Heavy italic with letters pulled to 96% of their normal spacing. The chrome title and the small
// icon letter both start from this font.
QFont TitleFont(int pixelSize) {
    QFont font(FirstInstalled(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")},
        QStringLiteral("Sans Serif")));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    font.setItalic(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    return font;
}

// The pixel size replaces UiFont's point size, so captions stay 11 pixels tall whatever the
// screen's dots per inch.
QFont CaptionFont() {
    QFont font = UiFont(QStringLiteral("Arial"), 8.25, true);
    font.setPixelSize(11);
    return font;
}

// ---------------------------------------------------------------------------
// Figures: drawn in a 100 x 140 design box, then scaled into place.

constexpr QSizeF kFigureBox{100, 140};
// The outline colour shared by every figure, glove and shoe.
const QColor kInk(14, 14, 40);

// Round joins and caps keep thick outlines free of spikes at corners and line ends.
QPen InkPen(qreal width) {
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Every offset is scaled from centre, so one face serves the console screen (0.85) and the
// cartridge label (0.9). With wink set, the right eye (side 1) becomes an arched lid. The painter
// is left with no pen and the tongue colour as its brush.
void DrawFace(QPainter& p, const QPointF& centre, qreal scale, bool wink) {
    p.setPen(Qt::NoPen);
    // Eyes: white with dark pupils looking slightly up-right, a gleam in each.
    for (int side : {-1, 1}) {
        // The eyes sit 8 units left and right of the centre and 3 units above it, before scaling.
        const QPointF eye = centre + QPointF(side * 8.0 * scale, -3.0 * scale);
        if (wink && side == 1) {
            p.setPen(InkPen(2.2 * scale));
            p.setBrush(Qt::NoBrush);
            QPainterPath lid;
            lid.moveTo(eye + QPointF(-4.5 * scale, 1.0 * scale));
            lid.quadTo(eye + QPointF(0, -3.5 * scale), eye + QPointF(4.5 * scale, 1.0 * scale));
            p.drawPath(lid);
            // The pen is reset before moving on, or the other eye's white would pick up the lid's
            // thick stroke.
            p.setPen(Qt::NoPen);
            continue;
        }
        p.setBrush(Qt::white);
        p.setPen(InkPen(1.4 * scale));
        p.drawEllipse(eye, 4.6 * scale, 5.6 * scale);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(eye + QPointF(1.0 * scale, -0.6 * scale), 2.5 * scale, 3.2 * scale);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(1.9 * scale, -1.9 * scale), 0.9 * scale, 0.9 * scale);
    }
    // Cheeks and a wide smile.
    p.setBrush(QColor(255, 120, 150, 110));
    p.drawEllipse(centre + QPointF(-13.5 * scale, 5.0 * scale), 3.2 * scale, 2.2 * scale);
    p.drawEllipse(centre + QPointF(13.5 * scale, 5.0 * scale), 3.2 * scale, 2.2 * scale);
    QPainterPath smile;
    smile.moveTo(centre + QPointF(-7.0 * scale, 4.0 * scale));
    smile.cubicTo(centre + QPointF(-4.0 * scale, 11.5 * scale),
                  centre + QPointF(4.0 * scale, 11.5 * scale),
                  centre + QPointF(7.0 * scale, 4.0 * scale));
    // Closing the curve back to its start makes a filled D-shaped mouth rather than a stroked
    // line.
    smile.closeSubpath();
    p.setPen(InkPen(1.5 * scale));
    p.setBrush(QColor(120, 20, 40));
    p.drawPath(smile);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 110, 120));
    p.drawEllipse(centre + QPointF(0, 8.2 * scale), 3.0 * scale, 1.6 * scale);
}

// The path is stroked twice: first with ink 2.4 wider than the limb, then in pale colour at the
// limb's width. That leaves a 1.2-unit outline on each side. With no brush, the open paths are
// never filled.
void DrawLimb(QPainter& p, const QPainterPath& path, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(InkPen(width + 2.4));
    p.drawPath(path);
    QPen inner(QColor(250, 250, 255), width);
    inner.setCapStyle(Qt::RoundCap);
    inner.setJoinStyle(Qt::RoundJoin);
    p.setPen(inner);
    p.drawPath(path);
}

void DrawGlove(QPainter& p, const QPointF& at, qreal radius) {
    // The gradient's centre sits up and to the left of the glove, so each glove looks lit from
    // that side.
    QRadialGradient glove(at + QPointF(-radius * 0.3, -radius * 0.3), radius * 1.4);
    glove.setColorAt(0, Qt::white);
    glove.setColorAt(1, QColor(200, 205, 225));
    p.setBrush(glove);
    p.setPen(InkPen(1.6));
    p.drawEllipse(at, radius, radius);
}

// dir mirrors the x offsets about the heel, so each toe points outward: the left shoe to the left,
// the right shoe to the right.
void DrawShoe(QPainter& p, const QPointF& heel, bool left) {
    QPainterPath shoe;
    const qreal dir = left ? -1.0 : 1.0;
    shoe.moveTo(heel + QPointF(-3 * dir, -5));
    shoe.cubicTo(heel + QPointF(10 * dir, -7), heel + QPointF(15 * dir, -1),
                 heel + QPointF(13 * dir, 3));
    shoe.lineTo(heel + QPointF(-4 * dir, 3));
    shoe.closeSubpath();
    QLinearGradient fill(heel + QPointF(0, -7), heel + QPointF(0, 3));
    fill.setColorAt(0, QColor(230, 60, 70));
    fill.setColorAt(1, QColor(140, 20, 35));
    p.setBrush(fill);
    p.setPen(InkPen(1.6));
    p.drawPath(shoe);
}

// A flat ellipse with radii width/2 and width/7. For example, width 70 gives 35 × 10, fading from
// 47% black at the centre to clear at the rim.
void DrawGroundShadow(QPainter& p, const QPointF& centre, qreal width) {
    QRadialGradient shadow(centre, width / 2);
    shadow.setColorAt(0, QColor(0, 0, 0, 120));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(centre, width / 2, width / 7);
}

// Coordinates are in the 100 × 140 design box. Parts are drawn back to front: shadow, legs and
// shoes, arms and gloves, then the body, which covers the inner ends of the limbs.
void DrawConsole(QPainter& p) {
    DrawGroundShadow(p, {50, 134}, 70);
    // Legs and shoes.
    QPainterPath legs;
    legs.moveTo(38, 108);
    legs.lineTo(36, 128);
    legs.moveTo(62, 108);
    legs.lineTo(64, 128);
    DrawLimb(p, legs, 4.0);
    DrawShoe(p, {36, 131}, true);
    DrawShoe(p, {64, 131}, false);
    // Arms: the left one waves, the right one rests on the hip.
    QPainterPath arms;
    arms.moveTo(20, 62);
    arms.cubicTo(10, 52, 7, 40, 9, 28);
    arms.moveTo(80, 70);
    arms.cubicTo(92, 74, 94, 84, 88, 92);
    DrawLimb(p, arms, 4.0);
    DrawGlove(p, {9, 24}, 6.5);
    DrawGlove(p, {86, 94}, 6.0);

    // Body: a rounded slab, rounder at the bottom right as handhelds are.
    QPainterPath body;
    body.moveTo(22, 10);
    body.lineTo(78, 10);
    body.quadTo(84, 10, 84, 16);
    body.lineTo(84, 96);
    body.cubicTo(84, 108, 76, 114, 64, 114);
    body.lineTo(22, 114);
    body.quadTo(16, 114, 16, 108);
    body.lineTo(16, 16);
    body.quadTo(16, 10, 22, 10);
    QLinearGradient shell(16, 0, 84, 0);
    shell.setColorAt(0, QColor(232, 232, 238));
    shell.setColorAt(0.55, QColor(205, 206, 216));
    shell.setColorAt(1, QColor(160, 162, 180));
    p.setBrush(shell);
    p.setPen(InkPen(2.2));
    p.drawPath(body);
    // A highlight down the left edge.
    p.setPen(QPen(QColor(255, 255, 255, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 18), QPointF(20, 104));

    // Screen bezel and screen with the face.
    p.setPen(InkPen(1.6));
    p.setBrush(QColor(70, 72, 96));
    p.drawRoundedRect(QRectF(23, 17, 54, 46), 4, 4);
    p.setBrush(QColor(230, 30, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(27.5, 34), 1.6, 1.6);  // the power light
    QLinearGradient screen(0, 22, 0, 58);
    screen.setColorAt(0, QColor(180, 205, 90));
    screen.setColorAt(1, QColor(130, 160, 60));
    p.setBrush(screen);
    p.setPen(QPen(QColor(40, 50, 20), 1.0));
    p.drawRect(QRectF(32, 22, 40, 35));
    DrawFace(p, {52, 38}, 0.85, false);

    // D-pad.
    p.setPen(InkPen(1.4));
    p.setBrush(QColor(40, 40, 60));
    QPainterPath pad;
    pad.addRect(QRectF(25, 80, 18, 6));
    pad.addRect(QRectF(31, 74, 6, 18));
    // simplified() merges the two overlapping rectangles into one outline, so no lines are drawn
    // where the arms of the cross meet.
    p.drawPath(pad.simplified());
    // A and B buttons.
    QRadialGradient button(QPointF(0, 0), 5);
    button.setColorAt(0, QColor(235, 80, 140));
    button.setColorAt(1, QColor(150, 20, 80));
    for (const QPointF& at : {QPointF(64, 86), QPointF(75, 78)}) {
        QRadialGradient g = button;
        g.setCenter(at + QPointF(-1.5, -1.5));
        g.setFocalPoint(at + QPointF(-1.5, -1.5));
        p.setBrush(g);
        p.drawEllipse(at, 4.8, 4.8);
    }
    // Start and select, and the speaker grille.
    p.setBrush(QColor(120, 120, 140));
    p.drawRoundedRect(QRectF(39, 99, 8, 3), 1.5, 1.5);
    p.drawRoundedRect(QRectF(51, 99, 8, 3), 1.5, 1.5);
    p.setPen(QPen(QColor(110, 112, 130), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Four diagonal slots 4 units apart, each rising 8 units from left to right.
    for (int i = 0; i < 4; ++i) {
        const qreal offset = i * 4.0;
        p.drawLine(QPointF(66 + offset, 108), QPointF(72 + offset, 100));
    }
}

// Uses the same design box and the same back-to-front order as DrawConsole, with a different
// shell, arms and label.
void DrawCartridge(QPainter& p) {
    DrawGroundShadow(p, {50, 134}, 70);
    QPainterPath legs;
    legs.moveTo(38, 110);
    legs.lineTo(35, 128);
    legs.moveTo(62, 110);
    legs.lineTo(65, 128);
    DrawLimb(p, legs, 4.0);
    DrawShoe(p, {35, 131}, true);
    DrawShoe(p, {65, 131}, false);
    // Arms: a thumbs-up on the left, a wave on the right.
    QPainterPath arms;
    arms.moveTo(18, 70);
    arms.cubicTo(8, 66, 6, 56, 10, 48);
    arms.moveTo(82, 62);
    arms.cubicTo(92, 54, 94, 42, 91, 30);
    DrawLimb(p, arms, 4.0);
    DrawGlove(p, {10, 45}, 6.5);
    // The raised thumb.
    p.setBrush(Qt::white);
    p.setPen(InkPen(1.5));
    // Drawn after the left glove, so the thumb stands on top of it.
    p.drawRoundedRect(QRectF(7.5, 33, 5, 10), 2.5, 2.5);
    DrawGlove(p, {91, 26}, 6.5);

    // Shell: the cut top-right corner and the grip ridges of a cartridge.
    QPainterPath shell;
    shell.moveTo(20, 8);
    shell.lineTo(72, 8);
    shell.lineTo(82, 18);
    shell.lineTo(82, 108);
    shell.quadTo(82, 114, 76, 114);
    shell.lineTo(24, 114);
    shell.quadTo(18, 114, 18, 108);
    shell.lineTo(18, 10);
    shell.quadTo(18, 8, 20, 8);
    QLinearGradient grey(18, 0, 82, 0);
    grey.setColorAt(0, QColor(196, 198, 212));
    grey.setColorAt(0.6, QColor(170, 172, 190));
    grey.setColorAt(1, QColor(128, 130, 150));
    p.setBrush(grey);
    p.setPen(InkPen(2.2));
    p.drawPath(shell);
    p.setPen(QPen(QColor(120, 122, 140), 1.4));
    // Four grip ridges 3 units apart across the top of the shell.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 13.0 + i * 3.0;
        p.drawLine(QPointF(26, y), QPointF(64, y));
    }
    // The label: a gradient sticker with the face on it.
    QLinearGradient label(0, 26, 0, 92);
    label.setColorAt(0, QColor(90, 150, 255));
    label.setColorAt(0.5, QColor(60, 80, 210));
    label.setColorAt(1, QColor(120, 40, 170));
    p.setBrush(label);
    p.setPen(InkPen(1.6));
    p.drawRoundedRect(QRectF(25, 26, 50, 66), 3, 3);
    // Stars on the label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 140));
    for (const QPointF& at : {QPointF(32, 33), QPointF(68, 36), QPointF(66, 84)}) {
        QPainterPath star;
        // Ten points, 36° (π/5) apart, alternating between radius 3.4 and 1.4, starting straight
        // up at −π/2, so each star has five points.
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? 3.4 : 1.4;
            const qreal a = std::numbers::pi / 5 * i - std::numbers::pi / 2;
            const QPointF pt = at + QPointF(r * std::cos(a), r * std::sin(a));
            if (i == 0) {
                star.moveTo(pt);
            } else {
                star.lineTo(pt);
            }
        }
        star.closeSubpath();
        p.drawPath(star);
    }
    p.setBrush(QColor(255, 226, 190));
    p.setPen(InkPen(1.4));
    // A skin-coloured disc behind the face. DrawFace then winks, unlike the console's face.
    p.drawEllipse(QPointF(50, 58), 20, 20);
    DrawFace(p, {50, 57}, 0.9, true);
    // Arrow pressed into the shell below the label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 122, 140));
    QPainterPath arrow;
    arrow.moveTo(45, 100);
    arrow.lineTo(55, 100);
    arrow.lineTo(50, 107);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// ---------------------------------------------------------------------------
// Button faces

void DrawRaisedBevel(QPainter& p, const QRect& r, bool pressed) {
    // Antialiasing is off so one-pixel lines fall on whole pixels. It is always switched back on
    // at the end, whatever its earlier state.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Pressing swaps each light colour with its dark partner, which turns the raised two-ring
    // bevel into a sunken one.
    const QColor outerLight = pressed ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor outerDark = pressed ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const QColor innerLight = pressed ? QColor(128, 128, 128) : QColor(223, 223, 223);
    const QColor innerDark = pressed ? QColor(223, 223, 223) : QColor(128, 128, 128);
    const int l = r.left();
    const int t = r.top();
    const int rr = r.right();
    const int b = r.bottom();
    p.setPen(outerLight);
    // The top and left light lines stop one pixel short, so the dark bottom and right lines own
    // the corner pixels.
    p.drawLine(l, t, rr - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(outerDark);
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
    p.setPen(innerLight);
    p.drawLine(l + 1, t + 1, rr - 2, t + 1);
    p.drawLine(l + 1, t + 1, l + 1, b - 2);
    p.setPen(innerDark);
    p.drawLine(l + 1, b - 1, rr - 1, b - 1);
    p.drawLine(rr - 1, t + 1, rr - 1, b - 1);
    p.setRenderHint(QPainter::Antialiasing, true);
}

void FillFace(QPainter& p, const QRect& r) {
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(214, 214, 218));
    face.setColorAt(1, QColor(186, 186, 192));
    p.fillRect(r, face);
}

// Builds "kind/WxH/variant/text". For example, a pressed close glyph gives "close/16x18/1/".
// Anything else that changes a picture must go into variant or text.
QString KeyOf(const char* kind, QSize size, int variant, const QString& text = QString()) {
    return QStringLiteral("%1/%2x%3/%4/%5")
        .arg(QLatin1String(kind))
        .arg(size.width())
        .arg(size.height())
        .arg(variant)
        .arg(text);
}

QPixmap GlyphButton(bool close, bool pressed) {
    const QSize size(16, 18);
    return Cached(
        KeyOf(close ? "close" : "minimise", size, pressed ? 1 : 0), size, [&](QPainter& p) {
            const QRect r(QPoint(0, 0), size);
            FillFace(p, r);
            DrawRaisedBevel(p, r, pressed);
            // The pressed glyph moves one pixel down and right, along with the sunken bevel.
            const int shift = pressed ? 1 : 0;
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            if (close) {
                // A 9 x 11 X, two pixels thick.
                QPen pen(Qt::black, 1.0);
                p.setPen(pen);
                const int x0 = 3 + shift;
                const int y0 = 3 + shift;
                // The row offset i × 8 / 10 runs 0, 0, 1, 2, 3, 4, 4, 5, 6, 7, 8 over the 11 rows.
                // Each row draws a two-pixel run for the falling stroke and a mirrored run for the
                // rising one.
                for (int i = 0; i < 11; ++i) {
                    const int x = x0 + (i * 8) / 10;
                    p.drawLine(x, y0 + i, x + 1, y0 + i);
                    p.drawLine(x0 + 8 - (i * 8) / 10 - 1, y0 + i, x0 + 8 - (i * 8) / 10, y0 + i);
                }
            } else {
                // The minimise bar: 7 × 2 pixels near the bottom of the face.
                p.drawRect(QRect(4 + shift, 11 + shift, 7, 2));
            }
        });
}

// ---------------------------------------------------------------------------
// Cursors

QCursor MakeCursor(const QString& key, QSize size, QPoint hot,
                   const std::function<void(QPainter&)>& draw) {
    // The pixmap is cached under the key, but a new QCursor is built on each call. The hot spot
    // marks the pixel where a click lands.
    const QPixmap pixmap = Cached(key, size, draw);
    return QCursor(pixmap, hot.x(), hot.y());
}

// Traced clockwise from the left side of the finger, with bumps for three folded knuckles, then
// down to the wrist and the thumb.
QPainterPath HandPath() {
    // A pointing hand in a 20 x 24 box, index finger up, tip at (6, 0).
    QPainterPath hand;
    hand.moveTo(4.5, 2);
    hand.quadTo(4.5, 0.2, 6.2, 0.2);
    hand.quadTo(8, 0.2, 8, 2);
    hand.lineTo(8, 9.5);
    hand.quadTo(8.2, 8.2, 9.7, 8.2);
    hand.quadTo(11.2, 8.2, 11.2, 10);
    hand.quadTo(11.4, 9, 12.9, 9);
    hand.quadTo(14.4, 9, 14.4, 11);
    hand.quadTo(14.6, 10, 16, 10);
    hand.quadTo(17.6, 10, 17.6, 12);
    hand.lineTo(17.6, 17);
    hand.cubicTo(17.6, 20.5, 15.5, 23, 12.5, 23);
    hand.lineTo(8.5, 23);
    hand.cubicTo(6.5, 23, 5.5, 21.5, 4.2, 19.5);
    hand.lineTo(1.2, 14.5);
    hand.quadTo(0.2, 12.6, 1.6, 11.8);
    hand.quadTo(3, 11.2, 4.5, 13.2);
    hand.closeSubpath();
    return hand;
}

// The scale stays in force for the rest of the drawing. Pen widths are divided by it, so outlines
// come out at 1.3 and 0.9 pixels on the pixmap. The 0.8 shift keeps the outline's outer half
// inside the pixmap.
void DrawHand(QPainter& p, qreal scale) {
    p.scale(scale, scale);
    const QPainterPath hand = HandPath();
    p.setPen(QPen(Qt::black, 1.3 / scale * 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(0, 0, 18, 24);
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(205, 220, 255));
    p.setBrush(fill);
    p.translate(0.8, 0.8);
    p.drawPath(hand);
    // Knuckle creases.
    p.setPen(QPen(QColor(60, 70, 110), 0.9 / scale * 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.2, 10.5), QPointF(11.2, 14));
    p.drawLine(QPointF(14.4, 11.5), QPointF(14.4, 14.5));
    p.drawLine(QPointF(8, 10), QPointF(8, 14));
}

}  // namespace

// ---------------------------------------------------------------------------

// A borderless window still needs an edge against the desktop: a raised
// two-pixel rim around the whole picture.
void DrawWindowEdge(QPainter& p, QSize size) {
    // save and restore hand back the caller's pen and antialiasing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect outer(QPoint(), size);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // Two one-pixel rings: the outer one on the picture's edge pixels (QRect right and bottom are
    // size − 1), the inner one a pixel inside. Each ring is light on top and left, dark on bottom
    // and right.
    const std::pair<QRect, std::pair<QColor, QColor>> rings[] = {
        {outer, {QColor(140, 160, 230), QColor(0, 0, 0)}},
        {inner, {QColor(60, 76, 150), QColor(0, 0, 24)}},
    };
    for (const auto& [r, colours] : rings) {
        p.setPen(colours.first);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(colours.second);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    p.restore();
}

QColor BackColour() {
    return QColor(0, 0, 48);
}
QColor LabelColour() {
    return QColor(192, 192, 255);
}

// The requested family is tried first, then any fallbacks listed under its lower-case name, in
// order. An unknown family gets no fallbacks, and only "Terminal" gets the monospace hint.
QFont UiFont(const QString& family, qreal pointSize, bool bold) {
    static const std::map<QString, QStringList> kFallbacks = {
        {QStringLiteral("arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
          QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("ms sans serif"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("small fonts"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("comic sans ms"),
         {QStringLiteral("Comic Neue"), QStringLiteral("URW Gothic"),
          QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("terminal"),
         {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
          QStringLiteral("Noto Mono")}},
    };
    QStringList families{family};
    const bool mono = family.compare(QStringLiteral("Terminal"), Qt::CaseInsensitive) == 0;
    if (auto found = kFallbacks.find(family.toLower()); found != kFallbacks.end()) {
        families += found->second;
    }
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Not cached: the noise is worked out again on every call, so this runs only inside pictures that
// are cached. The image is made in device pixels at the painter device's ratio, so it is as sharp
// as the target.
void DrawMarble(QPainter& painter, const QRect& rect, quint32 seed) {
    // An inactive painter has no device, and the ratio then falls back to 1.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image = MarbleImage(QSize(static_cast<int>(std::ceil(rect.width() * ratio)),
                                     static_cast<int>(std::ceil(rect.height() * ratio))),
                               seed);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(rect.topLeft(), image);
}

// The frame is drawn outside rect. Ring i starts depth − i pixels beyond the top-left, and the
// first (depth + 1) / 2 rings form the raised rim, the rest the well. For example, depth 3 gives
// two rim rings and one well ring, and depth 2 gives one of each.
void DrawBevelFrame(QPainter& painter, const QRect& rect, int depth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A translucent dark fill dims the marble inside the frame, so text drawn on it stands out.
    painter.fillRect(rect, QColor(0, 0, 16, 110));
    // A raised rim on the outside, falling into a well on the inside.
    const QColor rimLight(120, 140, 215);
    const QColor rimDark(0, 0, 10);
    const QColor wellDark(0, 0, 20);
    const QColor wellLight(70, 88, 170);
    for (int i = 0; i < depth; ++i) {
        const QRect ring = rect.adjusted(-depth + i, -depth + i, depth - i - 1, depth - i - 1);
        const bool rim = i < (depth + 1) / 2;
        const QColor light = rim ? rimLight : wellDark;
        const QColor dark = rim ? rimDark : wellLight;
        painter.setPen(light);
        painter.drawLine(ring.topLeft(), ring.topRight());
        painter.drawLine(ring.topLeft(), ring.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(ring.bottomLeft(), ring.bottomRight());
        painter.drawLine(ring.topRight(), ring.bottomRight());
    }
    painter.restore();
}

// The text is laid out as a path at the origin, then centred in rect and shrunk if needed; fit
// never exceeds 1, so text is never enlarged. Layers are painted back to front: glow, shadow,
// outline, chrome fill, clipped bevel strokes, glint.
void DrawMetallicTitle(QPainter& painter, const QRect& rect, const QString& text, int pixelSize,
                       const QColor& glow) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = TitleFont(pixelSize);
    QPainterPath path;
    path.addText(0, 0, font, text);
    QRectF bounds = path.boundingRect();
    // Shrink to fit, keeping room for the outline and glow.
    const qreal margin = pixelSize / 10.0;
    // A margin of a tenth of the pixel size is kept on every side. For example, a 600-unit-wide
    // path in a 485-wide rect at size 96 gives (485 − 19.2) / 600 ≈ 0.78.
    const qreal fit = std::min({1.0, (rect.width() - 2 * margin) / bounds.width(),
                                (rect.height() - 2 * margin) / bounds.height()});
    QTransform place;
    // QRect::center() rounds down, and right is width − 1. For rect x 58, width 485, center()
    // gives 300, while the true middle is 300.5.
    place.translate(rect.center().x() + 0.5, rect.center().y() + 0.5);
    place.scale(fit, fit);
    place.translate(-bounds.center().x(), -bounds.center().y());
    path = place.map(path);
    bounds = path.boundingRect();
    // The drawn letter height. Every stroke width and offset below is a fraction of it, so small
    // and large titles look alike.
    const qreal size = pixelSize * fit;

    // Glow: wide soft strokes of the glow colour.
    for (int i = 5; i >= 1; --i) {
        QColor c = glow;
        c.setAlpha(18 + (5 - i) * 8);
        painter.setPen(QPen(c, size * 0.05 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // Drop shadow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 8, 170));
    painter.drawPath(path.translated(size * 0.035, size * 0.05));
    // Dark outline.
    painter.setPen(QPen(QColor(8, 10, 34), std::max(1.2, size * 0.055), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(path);
    // Chrome: bright sky above a dark horizon line, reflected ground below.
    QLinearGradient chrome(bounds.topLeft(), bounds.bottomLeft());
    chrome.setColorAt(0.00, QColor(255, 255, 255));
    chrome.setColorAt(0.22, QColor(220, 228, 245));
    chrome.setColorAt(0.47, QColor(140, 152, 185));
    chrome.setColorAt(0.50, QColor(52, 60, 92));
    chrome.setColorAt(0.56, QColor(96, 108, 142));
    chrome.setColorAt(0.80, QColor(190, 198, 222));
    chrome.setColorAt(1.00, QColor(245, 247, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(chrome);
    painter.drawPath(path);
    // Bevel: a thin light edge on the upper-left of every stroke.
    painter.setClipPath(path);
    painter.setPen(QPen(QColor(255, 255, 255, 150), std::max(0.8, size * 0.025)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path.translated(size * 0.015, size * 0.02));
    painter.setPen(QPen(QColor(20, 24, 60, 120), std::max(0.8, size * 0.03)));
    // The dark copy is shifted up-left, opposite the light one, so shade falls on the lower-right
    // edges.
    painter.drawPath(path.translated(-size * 0.02, -size * 0.025));
    // A diagonal glint across the letters.
    QLinearGradient glint(bounds.topLeft(), bounds.bottomRight());
    glint.setColorAt(0.30, QColor(255, 255, 255, 0));
    glint.setColorAt(0.36, QColor(255, 255, 255, 90));
    glint.setColorAt(0.42, QColor(255, 255, 255, 0));
    // Fills the whole bounding box, but the clip limits it to the letters. The glint is a band
    // from 30% to 42% along the diagonal, brightest at 36%.
    painter.fillRect(bounds, glint);
    painter.restore();
}

void DrawCartoonFigure(QPainter& painter, const QRect& rect, Figure variant) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // One scale for both axes keeps the figure's proportions. For example, QRect(4, 14, 54, 100)
    // gives min(0.54, 0.714) = 0.54, a 54 × 75.6 figure centred in the rect.
    const qreal scale =
        std::min(rect.width() / kFigureBox.width(), rect.height() / kFigureBox.height());
    painter.translate(rect.center().x() - kFigureBox.width() * scale / 2,
                      rect.center().y() - kFigureBox.height() * scale / 2);
    painter.scale(scale, scale);
    if (variant == Figure::Console) {
        DrawConsole(painter);
    } else {
        DrawCartridge(painter);
    }
    painter.restore();
}

QPixmap MainBackground(QSize size) {
    // The frame, title and figure positions are fixed numbers and do not follow size, although
    // size is in the key. The fixed seed gives the same stone on every run.
    return Cached(KeyOf("main", size, 0), size, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), size), 0x7A2B1u);
        // Behind the lists and the cartridge panel.
        DrawBevelFrame(p, QRect(14, 120, 135, 21), 2);    // drive list
        DrawBevelFrame(p, QRect(14, 145, 134, 246), 2);   // directory list
        DrawBevelFrame(p, QRect(158, 122, 119, 268), 2);  // file list
        DrawBevelFrame(p, QRect(290, 121, 295, 17), 2);   // panel heading
        DrawBevelFrame(p, QRect(290, 145, 92, 217), 3);   // panel captions
        DrawBevelFrame(p, QRect(389, 145, 196, 217), 3);  // panel values
        DrawMetallicTitle(p, QRect(58, 18, 485, 102), QStringLiteral("Tarvik"), 96);
        DrawCartoonFigure(p, QRect(4, 14, 54, 100), Figure::Console);
        DrawCartoonFigure(p, QRect(543, 30, 52, 88), Figure::Cartridge);
        DrawWindowEdge(p, size);
    });
}

namespace {

// Every message window is 442 × 197. The key holds the seed and the heading, and the two callers
// differ in both.
QPixmap MessageBackground(const QString& heading, quint32 seed, Figure figure, const QColor& glow) {
    const QSize size(442, 197);
    return Cached(KeyOf("message", size, static_cast<int>(seed), heading), size, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), size), seed);
        // The product name, faint, behind the heading.
        p.save();
        // The backdrop title at 16% opacity. restore brings full opacity back before the real
        // heading is drawn.
        p.setOpacity(0.16);
        DrawMetallicTitle(p, QRect(40, 0, 380, 96), QStringLiteral("Tarvik"), 110);
        p.restore();
        DrawMetallicTitle(p, QRect(78, 14, 300, 72), heading, 62, glow);
        DrawCartoonFigure(p, QRect(8, 6, 56, 86), figure);
        // The message sits in a well.
        DrawBevelFrame(p, QRect(16, 99, 410, 61), 3);
        DrawWindowEdge(p, size);
    });
}

}  // namespace

// Warnings: amber glow with the console figure. Errors below use a red glow and the cartridge.
QPixmap WarningBackground() {
    return MessageBackground(QStringLiteral("Warning"), 0x51A7u, Figure::Console,
                             QColor(255, 190, 60));
}

QPixmap ErrorBackground() {
    return MessageBackground(QStringLiteral("Error"), 0xE770u, Figure::Cartridge,
                             QColor(255, 70, 70));
}

QPixmap StatusBackground() {
    const QSize size(320, 83);
    // The marble seed is fixed, so every status window shares one cached picture of this size.
    return Cached(KeyOf("status", size, 0), size, [&](QPainter& p) {
        DrawMarble(p, QRect(QPoint(), size), 0x5747u);
        DrawBevelFrame(p, QRect(14, 6, 292, 35), 3);   // title line
        DrawBevelFrame(p, QRect(17, 47, 286, 23), 3);  // bar
        DrawWindowEdge(p, size);
    });
}

QPixmap WindowBackground(QSize size, const QString& heading, int headingHeight, quint32 seed) {
    // The key carries seed % 100000 as the variant, and the heading with its height after a slash,
    // e.g. "window/400x300/12345/Options/40". An empty heading draws marble and edge only.
    return Cached(KeyOf("window", size, static_cast<int>(seed % 100000u),
                        heading + QLatin1Char('/') + QString::number(headingHeight)),
                  size, [&](QPainter& p) {
                      DrawMarble(p, QRect(QPoint(), size), seed);
                      if (!heading.isEmpty()) {
                          // Lettering at 80% of the heading height: 40 gives 32 pixels, before
                          // DrawMetallicTitle shrinks it to fit.
                          DrawMetallicTitle(p, QRect(8, 4, size.width() - 16, headingHeight),
                                            heading, headingHeight * 8 / 10);
                      }
                      DrawWindowEdge(p, size);
                  });
}

QPixmap ButtonFace(const QString& caption, QSize size, FaceState state) {
    // The state is the variant, so normal, pressed and disabled faces of one caption are three
    // cache entries.
    return Cached(KeyOf("button", size, static_cast<int>(state), caption), size, [&](QPainter& p) {
        const QRect r(QPoint(), size);
        FillFace(p, r);
        const bool pressed = state == FaceState::Pressed;
        DrawRaisedBevel(p, r, pressed);
        p.setFont(CaptionFont());
        const QRect text = r.translated(pressed ? 1 : 0, pressed ? 1 : 0);
        // A white copy one pixel down-right under grey text gives the etched look.
        if (state == FaceState::Disabled) {
            // The classic etched look of a disabled caption.
            p.setPen(Qt::white);
            p.drawText(text.translated(1, 1), Qt::AlignCenter, caption);
            p.setPen(QColor(128, 128, 128));
        } else {
            p.setPen(Qt::black);
        }
        p.drawText(text, Qt::AlignCenter, caption);
    });
}

// Maps to Normal or Pressed, so this overload shares cache entries with the state version.
QPixmap ButtonFace(const QString& caption, QSize size, bool pressed) {
    return ButtonFace(caption, size, pressed ? FaceState::Pressed : FaceState::Normal);
}

QPixmap CloseGlyph(bool pressed) {
    return GlyphButton(true, pressed);
}
QPixmap MinimiseGlyph(bool pressed) {
    return GlyphButton(false, pressed);
}

QCursor ArrowCursor() {
    // The arrow's tip is at (1, 1), which is also the hot spot. Miter joins keep the tip and
    // corners sharp.
    return MakeCursor(QStringLiteral("cursor/arrow"), {32, 32}, {1, 1}, [](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 18);
        arrow.lineTo(5, 14);
        arrow.lineTo(8.5, 21.5);
        arrow.lineTo(11.5, 20);
        arrow.lineTo(8, 13);
        arrow.lineTo(13.5, 13);
        arrow.closeSubpath();
        QLinearGradient fill(1, 1, 10, 20);
        fill.setColorAt(0, QColor(200, 230, 255));
        fill.setColorAt(1, QColor(90, 160, 255));
        p.setBrush(fill);
        p.setPen(QPen(QColor(0, 0, 40), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawPath(arrow);
    });
}

QCursor HandCursor() {
    // The hot spot follows the scaled fingertip: (6.2 + 0.8) × 1.2 ≈ 8.4 across and (0.2 + 0.8) ×
    // 1.2 = 1.2 down, giving (8, 1).
    return MakeCursor(QStringLiteral("cursor/hand"), {32, 32}, {8, 1},
                      [](QPainter& p) { DrawHand(p, 1.2); });
}

QCursor LargeHandCursor() {
    // At scale 1.9, the fingertip lands at about (13.3, 1.9), hence the hot spot (13, 2).
    return MakeCursor(QStringLiteral("cursor/largehand"), {48, 48}, {13, 2},
                      [](QPainter& p) { DrawHand(p, 1.9); });
}

QCursor HourglassCursor() {
    // The hot spot (9, 12) is the glass's narrow neck, which lies between x 8 and 10 at y 12.
    return MakeCursor(QStringLiteral("cursor/hourglass"), {32, 32}, {9, 12}, [](QPainter& p) {
        // Wooden caps, a glass with sand running from top to bottom.
        QLinearGradient wood(0, 0, 0, 4);
        wood.setColorAt(0, QColor(190, 140, 80));
        wood.setColorAt(1, QColor(120, 70, 30));
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(wood);
        p.drawRoundedRect(QRectF(1.5, 0.5, 15, 3.5), 1, 1);
        p.drawRoundedRect(QRectF(1.5, 20, 15, 3.5), 1, 1);
        QPainterPath glass;
        glass.moveTo(3.5, 4);
        glass.lineTo(14.5, 4);
        glass.cubicTo(14.5, 9, 10, 10.5, 10, 12);
        glass.cubicTo(10, 13.5, 14.5, 15, 14.5, 20);
        glass.lineTo(3.5, 20);
        glass.cubicTo(3.5, 15, 8, 13.5, 8, 12);
        glass.cubicTo(8, 10.5, 3.5, 9, 3.5, 4);
        glass.closeSubpath();
        p.setBrush(QColor(220, 235, 255));
        p.drawPath(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 90));
        QPainterPath sandTop;
        sandTop.moveTo(5.5, 7.5);
        sandTop.lineTo(12.5, 7.5);
        sandTop.cubicTo(11.5, 9.5, 9.5, 10.5, 9, 11.5);
        sandTop.cubicTo(8.5, 10.5, 6.5, 9.5, 5.5, 7.5);
        p.drawPath(sandTop);
        p.drawRect(QRectF(8.6, 11.5, 0.8, 6));
        QPainterPath sandBottom;
        sandBottom.moveTo(4.2, 19.6);
        sandBottom.quadTo(9, 14.5, 13.8, 19.6);
        sandBottom.closeSubpath();
        p.drawPath(sandBottom);
    });
}

QPixmap AppIconPixmap(int size) {
    // The marble is clipped to the rounded tile. The corners keep the transparent fill from
    // Cached, and clipping is turned off before the rim is stroked.
    return Cached(KeyOf("icon", QSize(size, size), 0), QSize(size, size), [&](QPainter& p) {
        // A half-pixel inset keeps the rim's stroke inside the pixmap.
        const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
        const qreal radius = size * 0.18;
        QPainterPath tile;
        tile.addRoundedRect(r, radius, radius);
        p.setClipPath(tile);
        DrawMarble(p, QRect(0, 0, size, size), 0x1C0Du);
        p.setClipping(false);
        // Rim: light at the top-left, dark at the bottom-right.
        QLinearGradient rim(r.topLeft(), r.bottomRight());
        rim.setColorAt(0, QColor(150, 170, 240));
        rim.setColorAt(1, QColor(0, 0, 20));
        p.setPen(QPen(QBrush(rim), std::max(1.0, size / 24.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tile);
        // From 48 pixels up: figure and chrome "T". Below that, a flat letter with no glow or
        // glints.
        if (size >= 48) {
            DrawCartoonFigure(
                p, QRect(size * 52 / 100, size * 30 / 100, size * 44 / 100, size * 64 / 100),
                Figure::Cartridge);
            DrawMetallicTitle(p, QRect(size * 2 / 100, 0, size * 62 / 100, size * 88 / 100),
                              QStringLiteral("T"), size * 80 / 100);
        } else {
            // Too small for glow and glints: a plain bright letter with a
            // dark edge stays readable in a panel or a task list.
            QFont font = TitleFont(size);
            font.setItalic(false);
            QPainterPath letter;
            letter.addText(0, 0, font, QStringLiteral("T"));
            const QRectF bounds = letter.boundingRect();
            // Scales the letter's larger side to 78% of the icon: 12.48 pixels at size 16.
            const qreal fit = (size * 0.78) / std::max(bounds.width(), bounds.height());
            QTransform place;
            place.translate(size / 2.0, size / 2.0);
            place.scale(fit, fit);
            place.translate(-bounds.center().x(), -bounds.center().y());
            letter = place.map(letter);
            QLinearGradient chrome(0, 0, 0, size);
            chrome.setColorAt(0, QColor(255, 255, 255));
            chrome.setColorAt(1, QColor(175, 190, 230));
            p.setPen(QPen(QColor(0, 0, 20), std::max(1.0, size / 14.0)));
            p.setBrush(chrome);
            p.drawPath(letter);
        }
    });
}

QIcon AppIcon() {
    QIcon icon;
    // Seven sizes, each cached under its own key. The icon can then pick the size closest to what
    // is asked for.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(AppIconPixmap(size));
    }
    return icon;
}

QPixmap CachedPicture(const QString& key, QSize size, const std::function<void(QPainter&)>& draw) {
    // The "picture/" prefix keeps callers' keys apart from the built-in kinds. The key is used as
    // given, with no size added, so drawing one picture at two sizes needs two keys.
    return Cached(QStringLiteral("picture/") + key, size, draw);
}

}  // namespace tarvik::art
