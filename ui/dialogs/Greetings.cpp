/*
 * Builds the greetings window: a greyscale picture as its background, with two transparent HotArea
 * widgets over it that pass their presses to lambdas. The exit area hides the window on a right
 * press and drags it on a left press, and the grab spot only drags. A press anywhere else falls to
 * FramelessWindow's background drag. The window shows the hand cursor and the grab spot shows the
 * large hand.
 */
#include "ui/dialogs/Greetings.h"

#include <functional>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "resources/artwork.h"
#include "ui/Texts.h"
#include "ui/dialogs/DragWindow.h"

namespace tarvik::ui {
namespace {

constexpr QSize kWindowSize(423, 555);
// The picture is one pixel larger each way than the window, as it was drawn.
constexpr QSize kPictureSize(424, 556);
// The exit area is both where the product name is drawn in the picture and the geometry of the
// exit widget, so the two line up.
constexpr QRect kExitArea(178, 478, 240, 59);
constexpr QRect kGrabSpot(221, 229, 14, 20);

// The greetings picture: everything in shades of grey, the product name at the
// lower right where the exit area lies, the two figures around the grab spot.
QPixmap Picture() {
    // A function-local static is built once, on the first paint, and every later call returns the
    // same pixmap.
    static const QPixmap picture = [] {
        QImage colour(kPictureSize, QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is converted.
            QPainter p(&colour);
            p.setRenderHint(QPainter::Antialiasing);
            art::DrawMarble(p, QRect(QPoint(), kPictureSize), 0x0E2u);
            art::DrawMetallicTitle(p, QRect(12, 24, kPictureSize.width() - 24, 44),
                                   texts::greetings::kTitle, 40);
            p.setPen(QColor(220, 220, 220));
            p.setFont(art::UiFont(QStringLiteral("Comic Sans MS"), 11, true));
            p.drawText(QRect(20, 84, kPictureSize.width() - 40, 60),
                       Qt::AlignCenter | Qt::TextWordWrap, texts::greetings::Heading());
            art::DrawCartoonFigure(p, QRect(118, 170, 96, 130), art::Figure::Console);
            art::DrawCartoonFigure(p, QRect(242, 170, 96, 130), art::Figure::Cartridge);
            p.setFont(art::UiFont(QStringLiteral("Arial"), 9));
            p.drawText(QRect(20, 330, kPictureSize.width() - 40, 120),
                       Qt::AlignCenter | Qt::TextWordWrap, texts::greetings::kWishes);
            art::DrawMetallicTitle(p, kExitArea, texts::ProductName(), 48);
            art::DrawWindowEdge(p, kPictureSize);
        }
        // Converting to Grayscale8 turns every colour drawn into a shade of grey. Converting back
        // to RGB32 gives the pixmap a 32-bit image again.
        return QPixmap::fromImage(colour.convertToFormat(QImage::Format_Grayscale8)
                                      .convertToFormat(QImage::Format_RGB32));
    }();
    return picture;
}

// A transparent area over the picture that hands its presses to the window.
class HotArea : public QWidget {
  public:
    HotArea(QWidget* parent, std::function<void(QMouseEvent*)> onPress)
        : QWidget(parent), onPress_(std::move(onPress)) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        onPress_(event);
        // Accepting the press keeps it from reaching the window's own mousePressEvent, which would
        // start a second drag.
        event->accept();
    }

  private:
    std::function<void(QMouseEvent*)> onPress_;
};

}  // namespace

Greetings::Greetings(QWidget* parent)
    : FramelessWindow(QStringLiteral("v0ez1"), texts::greetings::Caption(), kWindowSize, Qt::Tool,
                      parent) {
    setCursor(art::HandCursor());
    // The function itself is passed, so each paint gets the picture that was drawn once.
    setBackground(Picture);

    auto* exitArea = new HotArea(this, [this](QMouseEvent* event) {
        // Other buttons, such as the middle button, do nothing here but are still accepted by
        // HotArea.
        if (event->button() == Qt::RightButton) {
            hide();
        } else if (event->button() == Qt::LeftButton) {
            DragWindow(this, event->globalPosition());
        }
    });
    exitArea->setObjectName(QStringLiteral("Image3"));
    exitArea->setGeometry(kExitArea);
    exitArea->setToolTip(texts::greetings::kImage3.tooltip);
    exitArea->setAccessibleName(texts::greetings::kImage3.caption);
    exitArea->setAccessibleDescription(exitArea->toolTip());
    Image3 = exitArea;

    auto* grabSpot = new HotArea(this, [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) {
            DragWindow(this, event->globalPosition());
        }
    });
    grabSpot->setObjectName(QStringLiteral("Image2"));
    grabSpot->setGeometry(kGrabSpot);
    grabSpot->setCursor(art::LargeHandCursor());
    Image2 = grabSpot;
}

}  // namespace tarvik::ui
