// The base link of the HTML listing, built from the settings window's fields.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::catalogue {

struct LinkFields {
    std::string login;     // Text1
    std::string password;  // Text2
    std::string server;    // Text3
    std::string folder;    // Text4
    std::string htmlLink;  // HtmlLink: "no" or the base link (also shown in Text5)
};

// The opening steps of the settings window for the directory `dirPath`
// (native form): HtmlLink starts over, the folder is filled from the path
// (backslashes as slashes, "C:" as "C|"), then DoLink. Login, password and
// server keep what `fields` held.
void OpenLinkSettings(LinkFields& fields, std::string_view dirPath);

// Rebuilds fields.htmlLink from the fields (and trims the folder and server as
// the window does while the user types).
void DoLink(LinkFields& fields);

}  // namespace tarvik::catalogue
