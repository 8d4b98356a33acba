/*
 * Turns dropped URLs into local file paths and accepts drops only as a copy or a link, never a
 * move.
 */
#include "ui/dialogs/Drops.h"

#include <QByteArray>
#include <QDropEvent>
#include <QString>
#include <QUrl>

namespace tarvik::ui {

std::optional<std::filesystem::path> LocalPath(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) {
        return std::nullopt;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;  // another machine's file
    }
    // Decoded from the encoded form into raw bytes, so a name that is not valid UTF-8 keeps its
    // bytes as they are.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0')) {
        return std::nullopt;
    }
    return std::filesystem::path(bytes.toStdString());
}

bool AcceptWithoutMove(QDropEvent* event) {
    // Copy is tried before link; a source that offers only a move is refused.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions().testFlag(action)) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

}  // namespace tarvik::ui
