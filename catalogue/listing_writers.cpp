/*
 * Writes the text and HTML listings to a stream, with CRLF ending every line. The text form pads
 * or cuts each field to a fixed column width. The HTML form writes a head, then one table row per
 * entry, and links each file name through EntryLink when a base link is set. Both call RowAllowed
 * before every row and return false at once when the observer asks to stop, leaving the footer
 * unwritten. Entry fields arrive in Windows-1252, while file names and the listed directory arrive
 * as UTF-8 and are converted here.
 */
#include "catalogue/listing_writers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "catalogue/branding.h"
#include "catalogue/listing_text.h"
#include "core/charset.h"

namespace tarvik::catalogue {
namespace {

constexpr std::string_view kEol = "\r\n";

// A fold expression streams every part in order, then the line end.
template <typename... Parts>
void Line(std::ostream& out, const Parts&... parts) {
    (out << ... << parts) << kEol;
}

// A null observer always allows the row; otherwise the row is reported first and then the stop
// request is checked.
bool RowAllowed(ListingObserver* observer, std::size_t index) {
    if (observer == nullptr) {
        return true;
    }
    observer->row(index);
    return !observer->stopRequested();
}

// Upper-cases at most count leading bytes, fewer when the text is shorter, so a scheme can be
// compared without regard to case.
std::string UpperAscii(std::string_view text, std::size_t count) {
    std::string upper(text.substr(0, count));
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// Byte 0x23 ('#') becomes "%23", with the high nibble first.
void AppendPercent(std::string& out, unsigned char byte) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

// Length of the UTF-8 sequence at `pos` that Windows-1252 can hold, or 0
// when the character (or a broken sequence) has no place in the code page.
std::size_t MappableSequence(std::string_view text, std::size_t pos) {
    // Only lead bytes 0xC2 to 0xF4 can start a sequence, so a stray continuation byte or other
    // lead gives 0. A sequence cut off by the end of the text also gives 0. The conversion in Fail
    // mode then decides whether the code page holds the character.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    std::string scratch;
    return core::Utf8ToCp1252(text.substr(pos, length), core::Unmappable::Fail, scratch) ? length
                                                                                         : 0;
}

// Spaces and every colon become %20 and %3A, in the base link as well as the name. A UTF-8
// character the code page holds is copied whole, so the later HTML conversion turns it into one
// Windows-1252 byte. For example, "my game.gb" gives "my%20game.gb".
void AppendLinkText(std::string& link, std::string_view text, bool fileNamePart) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            link += "%20";
        } else if (c == ':') {
            link += "%3A";
        } else if (fileNamePart && (c == '%' || c == '#' || c == '?')) {
            // In a name these are characters, not URL syntax: "100%.gb" and
            // "a#1.gb" must still point at their files.
            AppendPercent(link, byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendPercent(link, byte);  // a control character is never part of a URL
        } else if (byte >= 0x80) {
            const std::size_t length = MappableSequence(text, i);
            if (length > 0) {
                link.append(text.substr(i, length));
                // The whole sequence is consumed here, so continue skips the single-byte step.
                i += length;
                continue;
            }
            // Only this byte is encoded here; each following continuation byte then fails
            // MappableSequence and is encoded on its own.
            AppendPercent(link, byte);  // the file system's own bytes
        } else {
            link.push_back(c);
        }
        ++i;
    }
}

void WriteTitleLine(std::ostream& out) {
    constexpr std::array<std::string_view, 6> kNameColours = {"0035FF", "1045FF", "2055FF",
                                                              "3065FF", "4075FF", "4075FF"};
    constexpr std::array<std::string_view, 4> kVersionColours = {"3065FF", "2055FF", "1045FF",
                                                                 "0035FF"};
    std::string line = "<B><I>";
    const auto span = [&line](std::string_view colour, char c) {
        line += "<FONT COLOR=\"";
        line += colour;
        line += "\">";
        line.push_back(c);
        line += "</FONT>";
    };
    // Each character gets its own coloured FONT element; the colours repeat by index modulo the
    // table size, so the seventh character takes the first name colour again.
    for (std::size_t i = 0; i < branding::kProductName.size(); ++i) {
        span(kNameColours[i % kNameColours.size()], branding::kProductName[i]);
    }
    line.push_back(' ');
    for (std::size_t i = 0; i < branding::kVersionText.size(); ++i) {
        span(kVersionColours[i % kVersionColours.size()], branding::kVersionText[i]);
    }
    line += "</B></I></FONT><BR>";
    Line(out, line);
}

void WriteHtmlHead(std::ostream& out, const ListingOptions& options) {
    Line(out, "<HTML>");
    Line(out, "<! Tarvik9X ", branding::kHtmlComment, ">");
    Line(out, "<HEAD><TITLE>Tarvik Gameboy ROM Listing</TITLE></HEAD>");
    Line(out,
         R"(<BODY BGCOLOR="000000" TEXT="FFFFFF" ALINK="0035FF" LINK = "5085FF" VLINK="5085FF">)");
    Line(out, "");
    Line(out, "<CENTER>");
    Line(out, "<FONT SIZE=+4>");
    WriteTitleLine(out);
    Line(out, "<I>", branding::kSubtitle, "<BR>");
    Line(out, branding::kHtmlCredits, "<BR>");
    Line(out, "<A HREF=\"", branding::kWebPage,
         "\" TARGET=\"ZYNDARAX\">ZyNDaRaX</I></A><BR><BR><BR>");
    Line(out, "");
    Line(out, "");
    std::string heading = "<B>Gameboy Listing for ";
    // The directory is converted from UTF-8 and escaped, without upper case.
    detail::AppendHtmlFromUtf8(heading, options.listDir, false);
    heading += "</B><BR><BR>";
    Line(out, heading);
    Line(out,
         R"(<TABLE ALIGN="CENTER" BORDER=2 BORDERCOLOR="#004080" CELLSPACING=1 CELLPADDING=5>)");
    Line(out, "<TR>");
    const auto headCell = [&out](std::string_view colour, std::string_view text) {
        Line(out, "  <TH BGCOLOR=\"", colour, R"(" ALIGN="CENTER"><FONT SIZE="4"><B>&nbsp;)", text,
             "&nbsp;</B></FONT></TD>");
    };
    headCell("000050", "File Name");
    headCell("000060", "ROM Name");
    headCell("000070", "Licensee or Manufacturer");
    headCell("000080", "Megabit");
    // The ROMType head cell matches the optional column in the rows.
    if (options.romTypeColumn) {
        headCell("000080", "ROMType");
    }
    Line(out, "</TR>");
}

}  // namespace

std::string EntryLink(std::string_view htmlLink, std::string_view fileName) {
    std::string link;
    std::size_t skip = 0;
    const std::string scheme7 = UpperAscii(htmlLink, 7);
    if (scheme7 == "FILE://") {
        link = "file://";
        skip = 7;
    } else if (scheme7 == "HTTP://") {
        link = "HTTP://";
        skip = 7;
    } else if (UpperAscii(htmlLink, 6) == "FTP://") {
        link = "ftp://";
        skip = 6;
    }
    link.reserve(htmlLink.size() + fileName.size() + 16);
    AppendLinkText(link, htmlLink.substr(skip), false);
    AppendLinkText(link, fileName, true);
    return link;
}

bool WriteTextListing(std::ostream& out, const std::vector<ListingEntry>& entries,
                      const ListingOptions& options, ListingObserver* observer) {
    // Each banner line is indented by one space, as the rows are.
    for (std::string_view banner : branding::kBanner) {
        Line(out, " ", banner);
    }
    Line(out, " ");
    Line(out, " Gameboy Listing for ", detail::ListingText(options.listDir));
    Line(out, "");
    Line(out, " Filename     ROM Name          Licensee/Manufacturer            Megabit");
    Line(out, " -----------  ----------------  -------------------------------  -------");

    // One buffer for every row: a large listing makes no allocation per row.
    std::string name;
    std::string row;
    // Text longer than the width is cut, and shorter text is padded with spaces; a 40-byte
    // licensee keeps 31 bytes.
    const auto field = [&row](std::string_view text, std::size_t width) {
        const std::string_view shown = text.substr(0, width);
        row.append(shown);
        row.append(width - shown.size(), ' ');
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!RowAllowed(observer, i)) {
            return false;
        }
        const ListingEntry& entry = entries[i];
        // "pokemon red.gb" becomes "pokemon red" after the 11-byte cut and "POKEMON RED" after
        // upper-casing.
        detail::ToListingText(entry.FileName, name);
        name.resize(std::min<std::size_t>(name.size(), 11));
        detail::UpperCaseCp1252(name);
        row.assign(1, ' ');
        field(name, 11);
        row.append(2, ' ');
        field(entry.RomName, 16);
        row.append(2, ' ');
        field(entry.LicenseeText, 31);
        row.append(2, ' ');
        // With the type column, the megabit text is padded to 8 so the type lines up; without it,
        // megabit is the last column and is left unpadded.
        if (options.romTypeColumn) {
            field(entry.MegaBit, 8);
            row.append(2, ' ');
            row.append(entry.RomType);
        } else {
            row.append(entry.MegaBit);
        }
        row.append(kEol);
        // The row is built in one buffer and written in a single call.
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }

    Line(out, " ", std::string(71, '-'));
    Line(out, std::string(25, ' '), std::to_string(entries.size()), " Gameboy ROMs listed");
    return true;
}

bool WriteHtmlListing(std::ostream& out, const std::vector<ListingEntry>& entries,
                      const ListingOptions& options, ListingObserver* observer) {
    WriteHtmlHead(out, options);
    const bool linked = options.htmlLink != "no";
    // Invalid entries carry 16 spaces as their name, and for them the cell holds a non-breaking
    // space instead.
    const std::string blankRomName(16, ' ');

    std::string line;
    // A cell of Windows-1252 text, escaped, with `padding` on both sides.
    const auto cell = [&out, &line](std::string_view text, std::string_view padding = {}) {
        line = "  <TD ALIGN=\"CENTER\">";
        line += padding;
        detail::AppendHtmlEscaped(line, text);
        line += padding;
        line += "</TD>";
        Line(out, line);
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!RowAllowed(observer, i)) {
            return false;
        }
        const ListingEntry& entry = entries[i];
        Line(out, "<TR>");

        line = "  <TD ALIGN=\"CENTER\">";
        if (linked) {
            line += "<A HREF=\"";
            // The link is converted from UTF-8 here, so characters AppendLinkText kept raw become
            // Windows-1252, and quotes or ampersands cannot end the attribute.
            detail::AppendHtmlFromUtf8(line, EntryLink(options.htmlLink, entry.FileName), false);
            line += "\">";
        }
        // The file name is shown upper case, as in the text listing.
        detail::AppendHtmlFromUtf8(line, entry.FileName, true);
        line += "</TD>";
        Line(out, line);

        if (entry.RomName == blankRomName) {
            Line(out, "  <TD ALIGN=\"CENTER\">&nbsp;</TD>");
        } else {
            cell(entry.RomName);
        }
        cell(entry.LicenseeText);
        cell(entry.MegaBit);
        if (options.romTypeColumn) {
            // Only the type cell is padded with non-breaking spaces on both sides.
            cell(entry.RomType, "&nbsp;");
        }
        Line(out, "</TR>");
    }

    Line(out, "</TABLE><BR>");
    // The count covers every entry written, invalid ones included.
    Line(out, "<B>", std::to_string(entries.size()), " Gameboy ROMs listed</B>");
    Line(out, "<BR><BR>");
    Line(out, "<FONT COLOR= 808080  SIZE=-2>List created by Tarvik ", branding::kFooterCredit,
         "<BR>", branding::kEmail);
    Line(out, "<! ", branding::kSlogan, " !>");
    Line(out, "</CENTER>");
    Line(out, "</BODY>");
    Line(out, "</HTML>");
    return true;
}

}  // namespace tarvik::catalogue
