// What every window that takes dropped files shares: the local file a URL
// names, by the bytes of its name, and taking a drop without letting the
// source treat it as a move.
#pragma once

#include <filesystem>
#include <optional>

class QDropEvent;
class QUrl;

namespace tarvik::ui {

// The local file a URL names, by its bytes: the URL's path is decoded from
// its percent-encoded form straight to bytes, since a name that is not UTF-8
// does not survive the decoded text. None for anything but an absolute path
// on this machine.
std::optional<std::filesystem::path> LocalPath(const QUrl& url);

// Takes a drop (or a drag over a window) as a copy, or as a link where the
// source offers no copy: never as a move, after which the source would
// remove the file. False, and the event ignored, when neither is offered.
bool AcceptWithoutMove(QDropEvent* event);

}  // namespace tarvik::ui
