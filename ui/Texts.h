// Every text the windows show: captions, tooltips, button faces, menu items,
// messages and window captions. A window file holds layout and behaviour; its
// words live here, so that wording is reviewed and changed in one file. Texts
// the listings and the command line share with the windows (the product's
// name, version, maker and addresses) come from catalogue/branding and are
// offered here as well, so that a window reads only this module.
//
// Tooltips keep their leading and trailing space. Message lines are given
// without their line break; ShowMessage adds it. Hint lines of the failure
// messages start with the six spaces they are shown with.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvik::core {
enum class PatchFormat;
struct PatchFailure;
}  // namespace tarvik::core

namespace tarvik::ui::texts {

// --- The product ------------------------------------------------------------
QString ProductName();     // "Tarvik"
QString VersionCaption();  // "Tarvik v2.1": the main window's caption, the About menu's title
QString WebPage();         // the maker's web page address
QString Email();           // the maker's e-mail address
inline const QString kBoxTitle = QStringLiteral("Tarvik9x");  // standard boxes without a title
inline const QString kLineBreak = QStringLiteral("\r\n");

// A picture button's caption (its face and accessible name) and its tooltip.
struct ButtonText {
    QString caption;
    QString tooltip;
};

// --- Main window --------------------------------------------------------------
namespace mainwindow {
inline const ButtonText kCommand1{QStringLiteral("Rename Game"),
                                  QStringLiteral(" Change the ROM's internal name ")};
inline const ButtonText kCommand2{QStringLiteral("Add/Remove Header"),
                                  QStringLiteral(" Add or Remove a Super SmartCard Header ")};
inline const ButtonText kCommand3{QStringLiteral("IPS Patch ROM"),
                                  QStringLiteral(" Apply an IPS Patch to the ROM ")};
inline const ButtonText kCommand4{QStringLiteral("CheckSum Repair"),
                                  QStringLiteral(" Repair an invalid ROM Checksum ")};
inline const ButtonText kCommand5{QStringLiteral("Create Gameboy List"),
                                  QStringLiteral(" Create a list of Gameboy ROMs ")};
inline const ButtonText kCommand6{QStringLiteral("Sort List Options"),
                                  QStringLiteral(" Select list sorting method ")};
inline const ButtonText kCommand7{QStringLiteral("Minimize"), QStringLiteral(" Minimize Tarvik ")};
inline const ButtonText kCommand8{QStringLiteral("Exit"), QStringLiteral(" Exit Tarvik ")};
inline const ButtonText kCommand9{QStringLiteral("Attempt Repair"),
                                  QStringLiteral(" Attempr to repair an invaild ROM ")};
inline const ButtonText kImage1{QStringLiteral("Tarvik logo"),
                                QStringLiteral(" Right click on the Tarvik logo for help ")};
inline const ButtonText kNameOk{QStringLiteral("Save"), QStringLiteral(" Save this ROM Name ")};
inline const ButtonText kNameCancel{QStringLiteral("Cancel"),
                                    QStringLiteral(" Cancel ROM Renaming ")};

// Accessible names of the lists.
inline const QString kDrive1 = QStringLiteral("Drive");
inline const QString kDir1 = QStringLiteral("Directory");
inline const QString kList1 = QStringLiteral("Files");
inline const QString kTextName = QStringLiteral("Game Name");
inline const QString kText1 = QStringLiteral("Text1");

// The panel: its heading and the caption of each line, by label number.
inline const QString kPanelHeading = QStringLiteral("Cartridge Information");
QString PanelCaption(int label);  // "File Name" for 1, ... "Color Gameboy" for 26

// Under the entries of a list whose scan was stopped.
inline const QString kScanStopped = QStringLiteral("Logging aborted:\nlist incomplete");

inline const QStringList kUnableToChangeDrive = {
    QStringLiteral("Unable to change Drive"),
    QStringLiteral("      If selected Drive is a CD/Floppy drive, check if media is present")};
inline const QStringList kUnableToLogDirectory = {QStringLiteral("Unable to Log Directory")};
}  // namespace mainwindow

// --- Popup menus (the DropMenus window) -----------------------------------------
namespace menus {
inline const QString kMnuDir = QStringLiteral("Directory");
inline const QString kMnudefaultdir = QStringLiteral("&Default ROM Directory");
inline const QString kMnugotodefaultdir = QStringLiteral("&Go to Default Directory");
inline const QString kFileProp = QStringLiteral("File");
inline const QString kMnutrueroms = QStringLiteral("Show Only ROMs");
inline const QString kSortmenu = QStringLiteral("Rom Sort Menu");
inline const QString kMnuoutputformat = QStringLiteral("  List Output");
inline const QString kMnusorttext = QStringLiteral("&TEXT Output");
inline const QString kMnusorthtml = QStringLiteral("&HTML Output");
inline const QString kSort = QStringLiteral("Sort");
inline const QString kMnusortmethod = QStringLiteral("Sort Listing by");
inline const QString kSortFileName = QStringLiteral(" &File Name");
inline const QString kSortRomName = QStringLiteral(" &ROM Name");
inline const QString kSortRomType = QStringLiteral(" ROM &Type");
inline const QString kSortLicensee = QStringLiteral(" &Licensee");
inline const QString kSortMegaBit = QStringLiteral(" &MegaBit");
inline const QString kAboutTarvik = QStringLiteral("About");
QString Menutarvikmainmenu();  // " Tarvik v2.1"
inline const QString kTarvikHelp = QStringLiteral("&Help Topics");
inline const QString kAboutScrn = QStringLiteral("&About Tarvik");
}  // namespace menus

// --- Message windows --------------------------------------------------------------
namespace message {
inline const QString kWarningCaption = QStringLiteral("Tarvik - Warning");
inline const QString kErrorCaption = QStringLiteral("Tarvik - Error");
inline const QString kRetry = QStringLiteral("Retry");  // Command1's own face
inline const QString kOk = QStringLiteral("OK");        // Command2's own face
inline const QString kYes = QStringLiteral("Yes");      // a question's Command1 (Result 0)
inline const QString kNo = QStringLiteral("No");        // a question's Command2 (Result 1)
}  // namespace message

// --- Status window ----------------------------------------------------------------
namespace status {
inline const QString kLoggingDirectory = QStringLiteral("Logging Directory");
QString LoggingCaption(const QString& romDirPath);  // "Logging: " + the directory
inline const QString kAbortTitle = QStringLiteral("Abort");
inline const QString kAbortQuestion = QStringLiteral("Abort Logging of Directory?");
}  // namespace status

// --- Greetings window -----------------------------------------------------------------
namespace greetings {
QString Caption();  // "Tarvik - From your friends at ZyNDaRaX..."
QString Heading();  // "From your friends at ZyNDaRaX..."
inline const QString kTitle = QStringLiteral("Greetings");
inline const QString kWishes = QStringLiteral(
    "Thanks for keeping your cartridges alive.\n"
    "Happy collecting, and keep those batteries fresh!");
inline const ButtonText kImage3{QStringLiteral("Exit"),
                                QStringLiteral(" Right Mouse Click here to Exit ")};
}  // namespace greetings

// --- The tool windows ----------------------------------------------------------
// The hint lines under a failed write, six spaces in, and the whole message.
namespace tools {
inline const QString kReadOnlyHint = QStringLiteral("      1. Make sure ROM isn't Read Only");
inline const QString kOpenElsewhereHint =
    QStringLiteral("      2. Make sure ROM isn't open in another program");
// A file that is not an image where the tool needs one: the second line.
inline const QString kNotAnImageHint = QStringLiteral("      The file is not a valid Gameboy ROM");
// `first`, then the two hint lines.
QStringList UnableTo(const QString& first);
}  // namespace tools

// --- Checksum repair (CheckS) ---------------------------------------------------
namespace checks {
inline const QString kCaption = QStringLiteral("Tarvik - CheckSum Repair");
inline const ButtonText kCommand1{QStringLiteral("Yes"), QString()};
inline const ButtonText kCommand2{QStringLiteral("No"), QString()};
inline const QString kTitle = QStringLiteral("Checksum Repair");  // lettering of the picture
// The paragraph of the picture (and the window's accessible description).
inline const QString kExplanation = QStringLiteral(
    "Every Gameboy ROM carries a checksum and a complement: the maker uses them to check "
    "the game before the cartridges are made. Renaming the internal game name or applying "
    "an IPS patch changes the ROM, and the stored values no longer match it. "
    "Fix the checksum and complement of this ROM now?");
inline const QString kCalculating = QStringLiteral("Calculating CheckSum");
inline const QString kStatusCaption = QStringLiteral("Tarvik - CheckSum");
inline const QString kUnableToRepair = QStringLiteral("Unable to Repair Checksum");
}  // namespace checks

// --- About window ------------------------------------------------------------------
namespace about {
inline const QString kCaption = QStringLiteral("Tarvik - About");
inline const ButtonText kCommand8{QStringLiteral("Close"), QStringLiteral(" Close About ")};
// The picture's credit lines: the dated line naming the maker, then who
// programmed, designed and laid out the program.
QStringList Credits();
inline const QString kWebHeading = QStringLiteral("On the Web");
inline const QString kMailHeading = QStringLiteral("E-Mail");
// The links: their accessible names, the e-mail address and the tooltips.
inline const QString kImage1 = QStringLiteral("Web page");
inline const QString kImage3 = QStringLiteral("E-mail");
QString MailUrl();      // "mailto:" followed by the maker's e-mail address
QString WebTooltip();   // the web page address with a space before and after
QString MailTooltip();  // the mailto address with a space before and after
// The Error window's line when the desktop opened nothing.
QStringList UnableToOpenWebPage();
QStringList UnableToOpenMail();
}  // namespace about

// --- The copier header window (AddRemove) and padding ----------------------------
namespace addremove {
inline const QString kCaption = QStringLiteral("Tarvik - Add/Remove Smart Cart Header");
inline const QString kCaptionIdle = QStringLiteral("Add/Remove Smart Cart Header");
inline const QString kCaptionAdding =
    QStringLiteral("Add/Remove Smart Cart Header - Adding Header, Please Wait");
inline const QString kCaptionRemoving =
    QStringLiteral("Add/Remove Smart Cart Header - Removing Header, Please Wait");
inline const QString kCaptionPadding =
    QStringLiteral("Add/Remove Smart Cart Header - Padding GameBoy Rom Image");
inline const QString kTitle = QStringLiteral("Add/Remove");  // lettering of the picture
inline const QString kLabel1 = QStringLiteral("Current File");
inline const QString kLabel3 = QStringLiteral("Smart Cart Header");
inline const ButtonText kCommand1{QStringLiteral("Add Smart Cart Header"), QString()};
inline const ButtonText kCommand2{QStringLiteral("Remove Smart Cart Header"), QString()};
inline const ButtonText kCommand3{QStringLiteral("Cancel"), QString()};
inline const QString kUnableToAdd = QStringLiteral("Unable to Add Header to ROM");
// This message's hint lines are five spaces in, unlike the others.
inline const QStringList kUnableToRemove = {
    QStringLiteral("Unable to Remove Header from ROM"),
    QStringLiteral("     1. Make sure ROM isn't Read Only"),
    QStringLiteral("     2. Make sure ROM isn't open in another program")};
inline const QString kPadQuestion = QStringLiteral("Copier Image incorrect, Pad image?");
inline const QString kUnableToPad = QStringLiteral("Unable to Pad Rom");
}  // namespace addremove

// --- The name editor on the main window's panel -------------------------------------
namespace nameeditor {
inline const QString kFileIncorrect = QStringLiteral("File is incorrect!");
inline const QString kFileIncorrectTitle = QStringLiteral("Error...");
QString LimitReached(int limit);  // "Maximum GameName Length (16) Reached"
// "File: " + the file's name + " (Name: " + the name typed so far + ")"
QString LimitTitle(const QString& file, const QString& name);
// A character that the header's character set cannot store.
QString CharacterRefused(const QString& character);
inline const QString kUnableToRename = QStringLiteral("Unable to rename internal ROM name");
}  // namespace nameeditor

// --- Attempt repair ------------------------------------------------------------------
// The lines of a standard box are parted by the platform's line break.
namespace repair {
inline const QString kTitle = QStringLiteral("Attempt a ROM Repair - Warning");
inline const QString kContinue = QStringLiteral(
    "This option will modifiy Bytes in this file that could\n"
    "damage a Non-Gameboy Rom, Continue with Repair?");
inline const QString kHeaderQuestion = QStringLiteral(
    "This option can't be detected, so please tell me...\n"
    "Does this file have a header?");
inline const QString kUnableToRepair = QStringLiteral("Unable to Repair ROM");
inline const QString kTooShortHint =
    QStringLiteral("      The file is too short to be a Gameboy ROM");
}  // namespace repair
// --- IPS selector -------------------------------------------------------------------
namespace ipsselect {
inline const QString kCaption = QStringLiteral("Tarvik - IPS Selector");
inline const QString kLoggingCaption =
    QStringLiteral("Tarvik - IPS Selector - Logging Directory...");
// The words painted on the background; the two captions beside Label1 and
// Label2 are also those labels' accessible descriptions.
inline const QString kTitle = QStringLiteral("IPS Patch");
inline const QString kPatchFile = QStringLiteral("IPS Patch File");
inline const QString kApplyTo = QStringLiteral("Apply to Gameboy ROM");
inline const QString kRepairChecksum = QStringLiteral("Repair Checksum After Fix");
inline const QString kProgress = QStringLiteral("Patch Progress");
// List2's one entry, shown over the directory list while a large directory is read.
inline const QString kLoggingDirectory = QStringLiteral("  Logging Directory");
inline const ButtonText kCommand1{QStringLiteral("Patch ROM"), QString()};
inline const ButtonText kCommand2{QStringLiteral("Cancel"), QString()};
// Accessible names of the controls without a caption of their own.
inline const QString kDrive1 = QStringLiteral("Drive");
inline const QString kDir1 = QStringLiteral("Directory");
inline const QString kList1 = QStringLiteral("IPS, BPS and UPS patches");
inline const QString kList2 = QStringLiteral("Logging Directory");
inline const QString kPicture1 = QStringLiteral("Patch Progress");

inline const QStringList kUnableToApply = {
    QStringLiteral("Unable to apply IPS Patch to ROM"),
    QStringLiteral("      1. Make sure ROM or IPS isn't Read Only"),
    QStringLiteral("      2. Make sure ROM or IPS isn't open in another program"),
    QStringLiteral("      3. Make sure IPS is for this ROM, could be seeking past ROM length")};
inline const QString kCompleted = QStringLiteral("IPS Patching Completed.");
// A BPS or UPS patch: its completion box, and the first line of its failure
// before the line that names the cause.
QString Completed(core::PatchFormat format);  // "BPS Patching Completed."
inline const QString kUnableToPatch = QStringLiteral("Unable to Patch ROM");
// The cause of a failed BPS or UPS patch, six spaces in, from what the core
// says of it; `listed` is the format the patch was listed as.
QString PatchCause(const core::PatchFailure& failure, core::PatchFormat listed);
}  // namespace ipsselect

// --- Listings from the main window (ListGen) -------------------------------------
namespace listgen {
inline const QString kCreatingListing = QStringLiteral("Creating Listing");  // status title line
inline const QString kStatusCaption = QStringLiteral("Tarvik - Scanning Directory");
// The closing questions, naming the listing's full path as shown.
QString TextSaved(const QString& file);  // "Text File list saved to FILE..." LF "...NotePad?"
QString HtmlSaved(const QString& file);  // "HTML File list saved to FILE..." LF "...browser?"
// No folder takes the listing, or writing it failed: the first line and a hint.
QStringList UnableToCreateListing(const QString& folder);
}  // namespace listgen

// --- HTML link settings window (ListHTML) ------------------------------------------
namespace listhtml {
inline const QString kCaption = QStringLiteral("Tarvik - Listing HTML options");
inline const QString kHeading = QStringLiteral("HTML Settings");
// The labels drawn beside Text1 .. Text5, also the fields' accessible names.
inline const QString kText1 = QStringLiteral("Login Name");
inline const QString kText2 = QStringLiteral("Login Password");
inline const QString kText3 = QStringLiteral("Server Address");
inline const QString kText4 = QStringLiteral("Directory/Folder");
inline const QString kText5 = QStringLiteral("URL/Link");
inline const ButtonText kCommand1{QStringLiteral("Make Listing with NO LINK"), QString()};
inline const ButtonText kCommand2{QStringLiteral("Make Listing with LINK"), QString()};
inline const ButtonText kCommand8{QStringLiteral("Exit Listing"), QStringLiteral(" Exit Listing ")};
}  // namespace listhtml

// --- File commands of the file list (the FileProp menu) ------------------------------
namespace fileprop {
inline const QString kMnufilemanagement = QStringLiteral("File Management");
inline const QString kMnurefresh = QStringLiteral("Re&fresh");
inline const QString kMnudelete = QStringLiteral("&Delete");
inline const QString kMenurename = QStringLiteral("&Rename");
inline const QString kMnudatcheck = QStringLiteral("Check Against &DAT...");
QString DeleteQuestion(const QString& path);  // Do you want to delete "PATH"?
QString DeleteAborted(const QString& path);   // Delete of "PATH" aborted.
QString RenamePrompt(const QString& entry);   // ENTRY's new name?
inline const QString kRenameCancelled = QStringLiteral("Rename Cancelled!");
// A delete or rename that failed: the first line of tools::UnableTo.
inline const QString kUnableToDeleteFile = QStringLiteral("Unable to Delete File");
inline const QString kUnableToRenameFile = QStringLiteral("Unable to Rename File");
// A new name that is refused before anything is tried.
QStringList RenameNameTaken(const QString& name);  // another file has that name already
inline const QStringList kRenameNotAName = {
    kUnableToRenameFile,
    QStringLiteral("      A new name can't hold a \"/\" or be \".\" or \"..\"")};
}  // namespace fileprop

// --- Checking the folder against DATs (DatCheck) ----------------------------------------
namespace datcheck {
inline const QString kCaption = QStringLiteral("Tarvik - DAT Check");
inline const QString kTitle = QStringLiteral("DAT Check");  // lettering of the picture
// The captions painted beside the values and over the lists: the values'
// accessible descriptions and the lists' accessible names.
inline const QString kDat = QStringLiteral("DAT");
inline const QString kVersion = QStringLiteral("Version");
inline const QString kFiles = QStringLiteral("Files");
inline const QString kMissing = QStringLiteral("Missing Games");
inline const QString kSummary = QStringLiteral("Summary");
inline const ButtonText kCommand1{
    QStringLiteral("Choose DAT..."),
    QStringLiteral(" Choose the DAT files to check the folder against ")};
inline const ButtonText kCommand2{
    QStringLiteral("Rename to DAT Names"),
    QStringLiteral(" Rename misnamed and headered files to their DAT names ")};
inline const ButtonText kCommand3{QStringLiteral("Save Missing List..."),
                                  QStringLiteral(" Save the missing games as a DAT ")};
inline const ButtonText kCommand4{QStringLiteral("Close"), QStringLiteral(" Close DAT Check ")};
inline const ButtonText kCommand8{QStringLiteral("Exit"), QStringLiteral(" Close DAT Check ")};
// The file dialogs.
inline const QString kChooseCaption = QStringLiteral("Choose DAT");
inline const QString kDatFilter = QStringLiteral("DAT files (*.dat *.xml *.zip)");
inline const QString kSaveCaption = QStringLiteral("Save Missing List");
inline const QString kSaveFilter = QStringLiteral("DAT files (*.dat *.xml)");
inline const QString kSaveFolderCaption = QStringLiteral("Folder for the Missing Lists");
// The status window's title line while the folder is checked.
inline const QString kChecking = QStringLiteral("Checking Collection");
// The summary line of a check stopped through the status window.
inline const QString kStopped = QStringLiteral("Check stopped: list incomplete");
// A row of the file list: the name, two spaces, the status word and, where
// the DAT names a game, two spaces and the DAT's rom name; or the name, two
// spaces and why the file could not be read.
QString Row(const QString& name, const QString& word, const QString& romName = QString());
// "Rename 1 file to its DAT name?", "Rename 3 files to their DAT names?"
QString RenameQuestion(qsizetype files);
// The Error window's lines: the first line, then one line per failure (at
// most three; the others counted on the last line).
inline const QString kUnableToReadDat = QStringLiteral("Unable to Read DAT");
// After the path, when the loader found nothing to use and said nothing.
inline const QString kNoDat = QStringLiteral("holds no DAT");
inline const QString kUnableToSaveMissing = QStringLiteral("Unable to Save Missing List");
QStringList UnableTo(const QString& first, const QStringList& failures);
// The failure line of a rename: the file's name and the cause.
QString NameTaken(const QString& name, const QString& newName);  // the new name is in use
QString NotRenamed(const QString& name, const QString& reason);  // the system refused
}  // namespace datcheck

}  // namespace tarvik::ui::texts
