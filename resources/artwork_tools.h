// The pictures of the tool windows, composed from the program's painters
// (marble, bevelled frames, metallic lettering, the cartoon figures) so that
// they look like the main window. Each is drawn once per run and kept.
#pragma once

#include <QPixmap>
#include <QString>

namespace tarvik::art {

// The checksum confirmation window, 457 x 228: the title `title` in large
// metallic letters with the product name faintly behind it, the cartridge
// figure, and `paragraph` in a framed well above the Yes and No buttons.
QPixmap CheckSBackground(const QString& title, const QString& paragraph);

// The copier header window, 458 x 197: the title `title` in large metallic
// letters beside the product name, the console figure, and two framed rows
// (caption and value) at y = 99 and y = 123 for the window's labels.
QPixmap AddRemoveBackground(const QString& title);

}  // namespace tarvik::art
