/*
 * Builds the program's texts that are not fixed strings. Some take the product name, maker, web
 * page or e-mail from the catalogue's branding strings. Others place a file name, a count or a
 * patch failure into a sentence. Branding text is read as UTF-8. Most builders only concatenate.
 * The DAT check's failure list is cut down to fit the message window, and a patch failure's step
 * and error become one indented cause line with limits, sizes and checksums filled in.
 */
#include "ui/Texts.h"

#include <string_view>

#include "catalogue/branding.h"
#include "core/patch_file.h"

namespace tarvik::ui::texts {
namespace {

QString FromBranding(std::string_view text) {
    // Uses the view's size rather than a terminator, since a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ProductName() {
    return FromBranding(catalogue::branding::kProductName);
}

QString VersionCaption() {
    return ProductName() + QLatin1Char(' ') + FromBranding(catalogue::branding::kVersionText);
}

QString WebPage() {
    return FromBranding(catalogue::branding::kWebPage);
}

QString Email() {
    return FromBranding(catalogue::branding::kEmail);
}

namespace mainwindow {

// Captions are chosen by the panel label's number, 1 to 12 and 26. Any other number gives an empty
// string.
QString PanelCaption(int label) {
    switch (label) {
        case 1:
            return QStringLiteral("File Name");
        case 2:
            return QStringLiteral("Copier Header");
        case 3:
            return QStringLiteral("Game Name");
        case 4:
            return QStringLiteral("For Use In");
        case 5:
            return QStringLiteral("ROM Size");
        case 6:
            return QStringLiteral("Licensee");
        case 7:
            return QStringLiteral("ROMType");
        case 8:
            return QStringLiteral("SRAM Size");
        case 9:
            return QStringLiteral("Version");
        case 10:
            return QStringLiteral("Checksum");
        case 11:
            return QStringLiteral("Com. Checksum");
        case 12:
            return QStringLiteral("Super Gameboy");
        case 26:
            return QStringLiteral("Color Gameboy");
        default:
            return QString();
    }
}

}  // namespace mainwindow

namespace menus {

QString Menutarvikmainmenu() {
    return QLatin1Char(' ') + VersionCaption();
}

}  // namespace menus

namespace status {

QString LoggingCaption(const QString& romDirPath) {
    // The path is appended as given, with no separator added here.
    return QStringLiteral("Logging: ") + romDirPath;
}

}  // namespace status

namespace greetings {

QString Heading() {
    return QStringLiteral("From your friends at ") + FromBranding(catalogue::branding::kMaker) +
           QStringLiteral("...");
}

QString Caption() {
    // The product name, a spaced hyphen, then the same heading the greeting shows.
    return ProductName() + QStringLiteral(" - ") + Heading();
}

}  // namespace greetings

namespace tools {

QStringList UnableTo(const QString& first) {
    // The given first line followed by the two fixed hints declared in the header.
    return {first, kReadOnlyHint, kOpenElsewhereHint};
}

}  // namespace tools

namespace about {

QStringList Credits() {
    // The first credit joins the product name and the footer credit with a space. The next two put
    // the maker's name into fixed sentences.
    return {ProductName() + QLatin1Char(' ') + FromBranding(catalogue::branding::kFooterCredit),
            QStringLiteral("Programmed by the ") + FromBranding(catalogue::branding::kMaker) +
                QStringLiteral(" code crew"),
            QStringLiteral("Designed by the ") + FromBranding(catalogue::branding::kMaker) +
                QStringLiteral(" art squad"),
            QStringLiteral("Laid out pixel by pixel by the whole gang")};
}

QString MailUrl() {
    return QStringLiteral("mailto:") + Email();
}

QString WebTooltip() {
    // Padded with one space on each side, as the mail tooltip is.
    return QLatin1Char(' ') + WebPage() + QLatin1Char(' ');
}

QString MailTooltip() {
    return QLatin1Char(' ') + MailUrl() + QLatin1Char(' ');
}

QStringList UnableToOpenWebPage() {
    return {QStringLiteral("Unable to open the web page ") + WebPage()};
}

QStringList UnableToOpenMail() {
    return {QStringLiteral("Unable to open a new e-mail to ") + Email()};
}

}  // namespace about

namespace nameeditor {

QString LimitReached(int limit) {
    // %1 takes the limit, so a limit of 21 gives "Maximum GameName Length (21) Reached".
    return QStringLiteral("Maximum GameName Length (%1) Reached").arg(limit);
}

QString LimitTitle(const QString& file, const QString& name) {
    return QStringLiteral("File: ") + file + QStringLiteral(" (Name: ") + name + QLatin1Char(')');
}

QString CharacterRefused(const QString& character) {
    return QStringLiteral("A GameName can't hold the character \"%1\"").arg(character);
}

}  // namespace nameeditor

namespace listgen {

QString TextSaved(const QString& file) {
    return QStringLiteral("Text File list saved to ") + file +
           QStringLiteral("...\nWould you like to open it in NotePad?");
}

QString HtmlSaved(const QString& file) {
    return QStringLiteral("HTML File list saved to ") + file +
           QStringLiteral("...\nWould you like to view in your default browser?");
}

QStringList UnableToCreateListing(const QString& folder) {
    return {QStringLiteral("Unable to Create Listing"),
            QStringLiteral("      Make sure ") + folder +
                QStringLiteral(" isn't Read Only and its disk isn't full")};
}

}  // namespace listgen

namespace fileprop {

QString DeleteQuestion(const QString& path) {
    return QStringLiteral("Do you want to delete \"") + path + QStringLiteral("\"?");
}

QString DeleteAborted(const QString& path) {
    return QStringLiteral("Delete of \"") + path + QStringLiteral("\" aborted.");
}

QString RenamePrompt(const QString& entry) {
    return entry + QStringLiteral("'s new name?");
}

QStringList RenameNameTaken(const QString& name) {
    return {kUnableToRenameFile,
            QStringLiteral("      \"") + name + QStringLiteral("\" is already in this folder")};
}

}  // namespace fileprop

namespace datcheck {

QString Row(const QString& name, const QString& word, const QString& romName) {
    // Columns are separated by two spaces. The third column is left off when the ROM name is
    // empty, so the row ends without trailing spaces.
    QString row = name + QStringLiteral("  ") + word;
    if (!romName.isEmpty()) {
        row += QStringLiteral("  ") + romName;
    }
    return row;
}

QString RenameQuestion(qsizetype files) {
    // One file gets the singular sentence. Any other count, zero included, gets the plural
    // sentence with the count filled in.
    return files == 1 ? QStringLiteral("Rename 1 file to its DAT name?")
                      : QStringLiteral("Rename %1 files to their DAT names?").arg(files);
}

QStringList UnableTo(const QString& first, const QStringList& failures) {
    // The message window has room for four lines.
    constexpr qsizetype kShown = 3;
    QStringList lines{first};
    // Three failures or fewer are all shown. With more, only two are shown and a count line
    // follows, so the lines never exceed four. For example, five failures give the first line, two
    // failures and "... and 3 more".
    const qsizetype shown = failures.size() > kShown ? kShown - 1 : failures.size();
    for (qsizetype i = 0; i < shown; ++i) {
        lines << QStringLiteral("      ") + failures[i];
    }
    if (shown < failures.size()) {
        lines << QStringLiteral("      ... and %1 more").arg(failures.size() - shown);
    }
    return lines;
}

QString NameTaken(const QString& name, const QString& newName) {
    return name + QStringLiteral(": \"") + newName + QStringLiteral("\" is already in this folder");
}

QString NotRenamed(const QString& name, const QString& reason) {
    return name + QStringLiteral(": ") + reason;
}

}  // namespace datcheck

namespace ipsselect {
namespace {

// The switch names every listed format. The empty result is reached only for a value outside them.
QString FormatName(core::PatchFormat format) {
    switch (format) {
        case core::PatchFormat::Ips:
            return QStringLiteral("IPS");
        case core::PatchFormat::Bps:
            return QStringLiteral("BPS");
        case core::PatchFormat::Ups:
            return QStringLiteral("UPS");
    }
    return QString();
}

// A CRC32 as eight lower-case hex digits.
QString Crc(std::uint32_t value) {
    // Zero-padded to eight digits, so 0x1a2b gives "00001a2b".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString MiB(std::uint64_t bytes) {
    // Whole MiB rounded down by the shift: 16777216 bytes gives "16 MiB", and 1.5 MiB gives "1
    // MiB".
    return QString::number(bytes >> 20) + QStringLiteral(" MiB");
}

// The sizes a patch is for: a UPS patch applies to its result too.
QString Sizes(const core::PatchSummary& s) {
    // A missing source size shows as 0. A UPS patch whose target size differs adds it, for example
    // "1048576 or 2097152".
    QString sizes = QString::number(s.sourceSize.value_or(0));
    if (s.format == core::PatchFormat::Ups && s.targetSize && s.targetSize != s.sourceSize) {
        sizes += QStringLiteral(" or ") + QString::number(*s.targetSize);
    }
    return sizes;
}

// The sentence is chosen by the failed step first, then by the error within that step. The listed
// format is used only when the file does not parse as that kind of patch.
QString Cause(const core::PatchFailure& f, core::PatchFormat listed) {
    using core::Error;
    switch (f.step) {
        case core::PatchStep::ReadPatch:
            // A read that hit the size limit quotes the limit the failure carries, in whole MiB.
            // Any other read error gets the plain sentence.
            return f.error == Error::FileTooLarge
                       ? QStringLiteral("The patch file is larger than ") + MiB(f.limit)
                       : QStringLiteral("The patch file cannot be read");
        case core::PatchStep::ParsePatch:
            switch (f.error) {
                case Error::PatchUnknownFormat:
                    return QStringLiteral("This file is not a ") + FormatName(listed) +
                           QStringLiteral(" patch");
                case Error::PatchTruncated:
                    return QStringLiteral("This patch is cut short");
                case Error::PatchSizeTooLarge:
                    // This limit is the core's fixed patch size limit, not one carried by the
                    // failure.
                    return QStringLiteral("This patch is for an image larger than ") +
                           MiB(core::kPatchSizeLimit);
                default:
                    return QStringLiteral("This patch is damaged: its steps do not fit its sizes");
            }
        case core::PatchStep::ReadImage:
            return f.error == Error::FileTooLarge
                       ? QStringLiteral("The image is larger than ") + MiB(f.limit)
                       : QStringLiteral("The image cannot be read");
        case core::PatchStep::Apply:
            switch (f.error) {
                case Error::PatchWrongSourceChecksum:
                    return QStringLiteral("This patch is for another image: it expects CRC32 ") +
                           Crc(f.mismatch.expected) + QStringLiteral(", the image has ") +
                           Crc(f.mismatch.actual);
                case Error::PatchWrongSourceSize:
                    return QStringLiteral("This patch is for another image: it expects ") +
                           (f.summary ? Sizes(*f.summary) : QString()) +
                           QStringLiteral(" bytes, the image has ") + QString::number(f.imageSize);
                case Error::PatchWrongPatchChecksum:
                    return QStringLiteral("This patch is damaged: its CRC32 should be ") +
                           Crc(f.mismatch.expected) + QStringLiteral(", its bytes give ") +
                           Crc(f.mismatch.actual);
                case Error::PatchWrongTargetChecksum:
                    return QStringLiteral("This patch is damaged: its result should have CRC32 ") +
                           Crc(f.mismatch.expected) + QStringLiteral(", it has ") +
                           Crc(f.mismatch.actual);
                default:
                    return QStringLiteral("This patch does not fit the image");
            }
        case core::PatchStep::Write:
            // RestoreFailed gets the sentence saying the image could not be put back. Every other
            // write error gets the sentence saying it is as it was.
            return f.error == Error::RestoreFailed
                       ? QStringLiteral(
                             "Writing the image failed, and it could not be put back "
                             "as it was")
                       : QStringLiteral(
                             "The image cannot be written (is it read only, or open in "
                             "another program?); it is as it was");
    }
    return QString();
}

}  // namespace

QString Completed(core::PatchFormat format) {
    return FormatName(format) + QStringLiteral(" Patching Completed.");
}

QString PatchCause(const core::PatchFailure& failure, core::PatchFormat listed) {
    // Six leading spaces indent the cause under a message's first line, like the other indented
    // lines in these texts.
    return QStringLiteral("      ") + Cause(failure, listed);
}

}  // namespace ipsselect

}  // namespace tarvik::ui::texts
