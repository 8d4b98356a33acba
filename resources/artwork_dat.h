// The DAT check window's artwork: its background with the title, the wells
// behind its values and lists, the captions painted beside them and the two
// figures. The places of the controls are kept here too, so that the window
// lays its controls exactly over what the picture frames for them.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

namespace tarvik::art {

namespace datcheck {
inline constexpr QSize kWindow{620, 482};
inline constexpr QRect kCommand8{596, 8, 16, 18};   // the close glyph
inline constexpr QRect kLabel1{100, 88, 500, 17};   // the DAT's name
inline constexpr QRect kLabel2{100, 111, 500, 17};  // its version
inline constexpr QRect kList1{20, 156, 580, 146};   // the files
inline constexpr QRect kList2{20, 330, 580, 74};    // the missing games
inline constexpr QRect kLabel3{100, 412, 500, 30};  // the summary, on two lines
inline constexpr QRect kCommand1{20, 448, 130, 25};
inline constexpr QRect kCommand2{160, 448, 160, 25};
inline constexpr QRect kCommand3{330, 448, 150, 25};
inline constexpr QRect kCommand4{510, 448, 90, 25};
}  // namespace datcheck

// The words the background paints.
struct DatCheckCaptions {
    QString title;    // the heading across the top
    QString dat;      // beside Label1
    QString version;  // beside Label2
    QString files;    // above List1
    QString missing;  // above List2
    QString summary;  // beside Label3
};

// The window's background, 620 x 482, drawn once per set of captions.
QPixmap DatCheckBackground(const DatCheckCaptions& captions);

}  // namespace tarvik::art
