#include "ui/Texts.h"

#include <string_view>

#include "catalogue/branding.h"

namespace tarvik::ui::texts {
namespace {

QString FromBranding(std::string_view text) {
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
    return QStringLiteral("Logging: ") + romDirPath;
}

}  // namespace status

namespace greetings {

QString Heading() {
    return QStringLiteral("From your friends at ") + FromBranding(catalogue::branding::kMaker) +
           QStringLiteral("...");
}

QString Caption() {
    return ProductName() + QStringLiteral(" - ") + Heading();
}

}  // namespace greetings

namespace tools {

QStringList UnableTo(const QString& first) {
    return {first, kReadOnlyHint, kOpenElsewhereHint};
}

}  // namespace tools

namespace about {

QStringList Credits() {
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
    QString row = name + QStringLiteral("  ") + word;
    if (!romName.isEmpty()) {
        row += QStringLiteral("  ") + romName;
    }
    return row;
}

QString RenameQuestion(qsizetype files) {
    return files == 1 ? QStringLiteral("Rename 1 file to its DAT name?")
                      : QStringLiteral("Rename %1 files to their DAT names?").arg(files);
}

QStringList UnableTo(const QString& first, const QStringList& failures) {
    // The message window has room for four lines.
    constexpr qsizetype kShown = 3;
    QStringList lines{first};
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

}  // namespace tarvik::ui::texts
