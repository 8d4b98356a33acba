/*
 * Forwards each URL unchanged to QDesktopServices, the interface's real desktop handler.
 */
#include "ui/dialogs/DesktopServices.h"

#include <QDesktopServices>

namespace tarvik::ui {

DesktopServices::~DesktopServices() = default;

bool QtDesktopServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace tarvik::ui
