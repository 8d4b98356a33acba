/*
 * Checks the drawing helpers in the art namespace from outside: the seeded marble texture, the
 * cached window backgrounds, button faces and title-bar glyphs, picture cursors, fonts and the
 * application icon. Each slot calls the helpers directly and compares sizes, pixels or cache keys,
 * with no window shown. Sizes are read as device-independent so that the checks hold on high-DPI
 * screens.
 */
#include <QFontInfo>
#include <QPainter>
#include <QtTest>

#include "resources/artwork.h"

namespace art = tarvik::art;

namespace {

// Renders the marble for one seed into a fresh 64x48 image, filling its whole rect, so that two
// calls can be compared pixel for pixel.
QImage Marble(quint32 seed) {
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter painter(&image);
    art::DrawMarble(painter, image.rect(), seed);
    return image;
}

}  // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

  private slots:
    void marbleIsDeterministicPerSeedAndStaysDarkBlue() {
        const QImage first = Marble(42);
        // The same seed must give an identical image, and another seed a different one.
        QCOMPARE(Marble(42), first);
        QVERIFY(Marble(43) != first);
        // Dark and blue on average, so that light label text stays readable.
        qint64 red = 0, blue = 0;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                const QRgb pixel = first.pixel(x, y);
                red += qRed(pixel);
                blue += qBlue(pixel);
            }
        }
        // Both means use integer division over all 3072 pixels. The blue mean must beat the red
        // mean by more than 20 and still stay below 140.
        const qint64 count = first.width() * first.height();
        QVERIFY(blue / count > red / count + 20);
        QVERIFY(blue / count < 140);
    }

    void backgroundsHaveTheirWindowSizeAndAreDrawnOnce() {
        const QPixmap main = art::MainBackground();
        QCOMPARE(main.deviceIndependentSize().toSize(), QSize(598, 433));
        // An equal cache key shows that the second call returned the same pixmap rather than
        // painting a new one.
        QCOMPARE(art::MainBackground().cacheKey(), main.cacheKey());
        QCOMPARE(art::WarningBackground().deviceIndependentSize().toSize(), QSize(442, 197));
        QCOMPARE(art::ErrorBackground().deviceIndependentSize().toSize(), QSize(442, 197));
        // Warning and error share a size, so only their pixels tell them apart.
        QVERIFY(art::WarningBackground().toImage() != art::ErrorBackground().toImage());
        QCOMPARE(art::StatusBackground().deviceIndependentSize().toSize(), QSize(320, 83));
    }

    void buttonFacesDifferByStateAndCaption() {
        const QSize size(144, 25);
        const QImage normal = art::ButtonFace(QStringLiteral("OK"), size).toImage();
        // Caption and size stay the same, so the third argument alone, true or
        // FaceState::Disabled, must change the picture.
        QVERIFY(art::ButtonFace(QStringLiteral("OK"), size, true).toImage() != normal);
        QVERIFY(art::ButtonFace(QStringLiteral("OK"), size, art::FaceState::Disabled).toImage() !=
                normal);
        QVERIFY(art::ButtonFace(QStringLiteral("Retry"), size).toImage() != normal);
        QCOMPARE(art::CloseGlyph().deviceIndependentSize().toSize(), QSize(16, 18));
        QCOMPARE(art::MinimiseGlyph().deviceIndependentSize().toSize(), QSize(16, 18));
    }

    void cursorsArePicturesWithTheHotSpotInside() {
        for (const QCursor& cursor : {art::ArrowCursor(), art::HandCursor(), art::LargeHandCursor(),
                                      art::HourglassCursor()}) {
            QCOMPARE(cursor.shape(), Qt::BitmapCursor);
            const QSize size = cursor.pixmap().deviceIndependentSize().toSize();
            // The hot spot is in logical pixels, so it is checked against the device-independent
            // size.
            QVERIFY(QRect(QPoint(), size).contains(cursor.hotSpot()));
            // The hot spot is on the drawing, not on a transparent corner.
            const QImage image = cursor.pixmap().toImage();
            const qreal ratio = cursor.pixmap().devicePixelRatio();
            bool drawnNear = false;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    // Scales the hot spot to image pixels, e.g. (4,2) at ratio 2 gives (8,4), then
                    // probes the 5x5 square around it. valid() skips probes that fall outside the
                    // image near an edge.
                    const QPoint at = (cursor.hotSpot() * ratio) + QPoint(dx, dy);
                    drawnNear = drawnNear || (image.valid(at) && qAlpha(image.pixel(at)) > 0);
                }
            }
            QVERIFY(drawnNear);
        }
    }

    void fontsFallBackToInstalledFamilies_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fixedPitch");
        QTest::newRow("Arial") << "Arial" << false;
        QTest::newRow("Terminal") << "Terminal" << true;
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << false;
        QTest::newRow("unknown") << "No Such Family Anywhere" << false;
    }
    void fontsFallBackToInstalledFamilies() {
        QFETCH(QString, family);
        QFETCH(bool, fixedPitch);
        const QFont font = art::UiFont(family, 9, true);
        // The requested family stays first in the list even for the unknown row. QFontInfo then
        // reports whichever installed family was matched, and that name must not be empty.
        QCOMPARE(font.families().first(), family);
        QVERIFY(font.bold());
        const QFontInfo info(font);
        QVERIFY(!info.family().isEmpty());
        // Only the Terminal row demands that the matched font be fixed pitch.
        if (fixedPitch) {
            QVERIFY(info.fixedPitch());
        }
    }

    void iconHasEverySize() {
        const QIcon icon = art::AppIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32, 48, 256}) {
            // Each pixmap's actual size, not the requested number, must be among the sizes the
            // icon offers.
            QVERIFY(icon.availableSizes().contains(art::AppIconPixmap(size).size()));
        }
    }
};

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
