// The picture of the HTML link settings window: a heading, a label beside each
// field's well and the two figures beside the listing buttons. The window
// gives the places; the picture is drawn from the shared painters of
// artwork.h, so it is in the same hand as every other window.
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

namespace tarvik::art {

// One field of a form: its caption and where the field lies.
struct LabelledField {
    QString label;
    QRect field;
};

// A form window's background: marble, `heading` in metallic lettering across
// the top `headingHeight` pixels, a bevelled well around every field with its
// label right-aligned before it, and the two figures standing in `figures`
// (the console in the first rectangle, the cartridge in the second; an empty
// rectangle leaves a figure out). Drawn each time it is asked for: the window
// keeps the picture.
QPixmap FormBackground(QSize size, const QString& heading, int headingHeight,
                       const QList<LabelledField>& fields, QRect consoleAt, QRect cartridgeAt);

}  // namespace tarvik::art
