// The IPS selector's artwork: its background with the title, the framed
// areas behind its lists, the two figures and the captions painted next to
// its controls. The places of the controls are kept here too, so that the
// window lays its controls exactly over what the picture frames for them.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace tarvik::art {

namespace ips {
inline constexpr QSize kWindow{524, 311};
inline constexpr QRect kDrive1{16, 97, 129, 21};
inline constexpr QRect kDir1{17, 123, 129, 171};
inline constexpr QRect kList1{157, 97, 121, 197};
inline constexpr QRect kLabel1{311, 120, 202, 17};
inline constexpr QRect kLabel2{311, 154, 202, 17};
inline constexpr QRect kCheck1{298, 173, 13, 15};
inline constexpr QRect kImage1{320, 176, 161, 10};
inline constexpr QRect kCommand1{297, 208, 73, 25};
inline constexpr QRect kCommand2{384, 208, 73, 25};
inline constexpr QRect kPicture1{296, 264, 161, 17};
}  // namespace ips

// The words the background paints.
struct IpsSelectCaptions {
    QString title;           // the heading across the top
    QString patchFile;       // above Label1
    QString applyTo;         // above Label2
    QString repairChecksum;  // beside Check1, where Image1 lies
    QString progress;        // above Picture1
};

// The selector's background, 524 x 311, drawn once per set of captions.
QPixmap IpsSelectBackground(const IpsSelectCaptions& captions);

// Small lettering painted on a background: bold italic, silver with a dark
// edge and a faint glow, shrunk to fit `rect` where the text is too wide.
void DrawPaintedCaption(QPainter& painter, const QRect& rect, const QString& text, int pixelSize,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace tarvik::art
