// The pictures of the help window and the About window, in the hand of the
// other windows (resources/artwork.h): marble, bevelled wells, metallic
// lettering and the cartoon figures. The words on them are the caller's.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tarvik::art {

// The help window's background, 500 x 380: the product name at the upper
// right with `word` set over it, a figure at the upper left and a darker
// framed panel from (15, 113) to (485, 362) for the topic text.
QPixmap HelpBackground(const QString& productName, const QString& word);

// A topic's header picture, 246 x 18: a light grey field with a lighter line
// along its top and left edges and `text` in black, centred.
inline constexpr QSize kHelpHeaderSize{246, 18};
QPixmap HelpHeader(const QString& text);

// What the About picture shows and where its two addresses lie.
struct AboutPicture {
    QString productName;
    QStringList credits;  // from the top: the dated line naming the maker, then who did what
    QString webHeading;
    QString webAddress;
    QRect webAt;  // the address is written inside this area
    QString mailHeading;
    QString mailAddress;
    QRect mailAt;
};

// The About window's background, 298 x 277.
QPixmap AboutBackground(const AboutPicture& picture);

}  // namespace tarvik::art
