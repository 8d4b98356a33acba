#include "catalogue/links.h"

#include <cctype>

namespace tarvik::catalogue {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

char At(const std::string& text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

// A folder that starts with a drive ("C|/ROMS").
bool IsDrivePath(const std::string& folder) {
    return At(folder, 1) == '|';
}

// After the link names a file URL with a drive, the folder is the link's
// path without the drive: file://C|/ROMS/GB/ gives /ROMS/GB/.
void DriveConversion(LinkFields& f) {
    if (StartsWithNoCase(f.htmlLink, "FILE://") && IsDrivePath(f.folder)) {
        f.folder = f.htmlLink.size() > 9 ? f.htmlLink.substr(9) : std::string();
    }
}

void SlashRemoval(LinkFields& f) {
    if (At(f.folder, 0) == '/') {
        f.folder.erase(0, 1);
    }
}

}  // namespace

void OpenLinkSettings(LinkFields& fields, std::string_view dirPath) {
    fields.htmlLink = "no";
    fields.folder.clear();
    if (dirPath.size() > 1 || dirPath == "/") {
        fields.folder.assign(dirPath);
        for (char& c : fields.folder) {
            if (c == '\\') {
                c = '/';
            }
        }
    }
    if (At(fields.folder, 1) == ':') {
        fields.folder = fields.folder.substr(0, 1) + "|" + fields.folder.substr(2);
    }
    if (fields.htmlLink.empty() || fields.htmlLink == "no") {
        fields.htmlLink = "file://";
    }
    DoLink(fields);
}

void DoLink(LinkFields& f) {
    if (!f.password.empty() && !f.login.empty()) {
        DriveConversion(f);
    } else {
        SlashRemoval(f);
    }
    if (!f.login.empty()) {
        DriveConversion(f);
    } else {
        SlashRemoval(f);
    }
    if (!f.server.empty()) {
        DriveConversion(f);
        if (At(f.folder, 0) != '/') {
            f.folder.insert(0, 1, '/');
        }
    } else {
        SlashRemoval(f);
    }

    if (StartsWithNoCase(f.htmlLink, "FTP://")) {
        f.htmlLink = "ftp://";
    } else {
        f.htmlLink = "file://";
        if (!f.login.empty()) {
            f.htmlLink = "ftp://";
        } else if (!f.server.empty()) {
            f.htmlLink = "http://";
        }
    }
    if (!f.login.empty()) {
        f.htmlLink += f.login;
        if (!f.password.empty()) {
            f.htmlLink += ":" + f.password;
        }
        f.htmlLink += "@";
    }
    f.htmlLink += f.server;

    const bool leftOut = !f.folder.empty() && (f.folder.back() == '\\' || At(f.folder, 1) == ':');
    if (!leftOut) {
        // A local file link to a folder without a drive is an absolute path
        // from the root: file:///home/me/roms/, not a host named "home".
        if (f.htmlLink == "file://" && !IsDrivePath(f.folder)) {
            f.htmlLink += "/";
        }
        if (!f.folder.empty()) {
            f.htmlLink += f.folder;
            if (f.folder.back() != '/') {
                f.htmlLink += "/";
            }
        }
    }

    // A server typed with a leading slash would give three slashes after
    // the scheme; it loses the slash and the link is built again.
    for (std::string_view scheme : {"FTP:///", "HTTP:///", "FILE:///"}) {
        if (StartsWithNoCase(f.htmlLink, scheme) && At(f.server, 0) == '/') {
            f.server.erase(0, 1);
            DoLink(f);
        }
    }
}

}  // namespace tarvik::catalogue
