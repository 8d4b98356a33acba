// IPSSelect: the patch selector. It browses drives and directories of its
// own, starting at the main window's directory, lists the files there that
// look like complete IPS, BPS or UPS patches and applies the chosen one to the
// file selected in the main window: through the core, which parses the whole
// patch before the image is touched (for BPS and UPS checks the image's size
// and CRC32 and the result's), and changes the image all at once or not at
// all. While it is open it holds the main window (its commands are off).
#pragma once

#include <filesystem>

#include <QString>

#include "core/patch.h"

#include "catalogue/progress.h"
#include "ui/ProgramWindow.h"
#include "ui/widgets/DriveList.h"

class QAbstractButton;
class QCheckBox;
class QListWidget;

namespace tarvik::ui {

class DirList;
class FileList;
class FitLabel;
class PictureButton;

class IPSSelect : public ProgramWindow {
    Q_OBJECT

  public:
    IPSSelect(Session& session, Commands& commands);

    // The main window's IPS command: locks the main window, names the image,
    // shows the selector at the main window's directory and lists it.
    void start();
    // The same, but at the folder of `patch`, a file this selector lists,
    // with that patch chosen; nothing is applied until Patch ROM.
    void startWith(const std::filesystem::path& patch);

    // Lists the patches of Dir1's directory into List1, with List2 over the
    // directory list while a large directory is read.
    void Get_IPS_Files();

    // Applies the patch `IPSFile` to the image `ROMFile`. On success the
    // selector closes, the checksums are repaired when Check1 is ticked, the
    // panel is decoded again and the completion box shows; on any failure
    // the image is as it was, the Error window says so and the selector stays.
    void IPS_Patch(const std::filesystem::path& ROMFile, const std::filesystem::path& IPSFile);

    // Applies the BPS or UPS patch `PatchFile` (of `format`) to the image
    // `ROMFile` as the command line does: refused, with the image untouched,
    // when its sizes or CRC32s do not fit, applied behind the copier header
    // when the bytes behind it are what the patch was made for. Then as
    // IPS_Patch: on success the selector closes, the checksums are repaired
    // when Check1 is ticked, the panel is decoded again and the completion
    // box shows; on failure the Error window names the cause and the
    // selector stays.
    void Checked_Patch(const std::filesystem::path& ROMFile, const std::filesystem::path& PatchFile,
                       core::PatchFormat format);

    // The directory listed last, ending in a separator: the patch's path
    // is this followed by the entry of List1. Its case is kept.
    const QString& IPSDirText() const { return IPSDirText_; }

    DriveList* Drive1 = nullptr;
    DirList* Dir1 = nullptr;
    QListWidget* List2 = nullptr;       // over Dir1 while a large directory is read
    FileList* List1 = nullptr;          // the patches, in the directory's order
    FitLabel* Label1 = nullptr;         // the patch file chosen
    FitLabel* Label2 = nullptr;         // the image to patch
    QCheckBox* Check1 = nullptr;        // repair the checksums after the patch
    QAbstractButton* Image1 = nullptr;  // over the painted caption of Check1
    PictureButton* Command1 = nullptr;  // "Patch ROM"
    PictureButton* Command2 = nullptr;  // "Cancel"
    QWidget* Picture1 = nullptr;        // the progress box
    QWidget* Shape1 = nullptr;          // the progress bar inside it

  protected:
    // A close from the desktop is Cancel: the main window gets its commands back.
    void cancelAction() override;

  private:
    void buildControls();
    // start() at the directory `dir` (the last one listed if it is none).
    void openAt(const std::filesystem::path& dir);
    void Drive1_Change();
    void Dir1_Change();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    // Command1 is usable exactly while List1 has a selected entry and Label1 is
    // not empty; called on every change of either.
    void updatePatchCommand();
    void setLabel1(const QString& text);
    // The bar at `bar_`'s width; `now` paints it before returning.
    void drawBar(bool now);
    // After a failed patch: the panel decoded again, the main window still held.
    void showFileAgain();
    // After a patch was applied: the selector closed, the checksums repaired
    // when asked for, the panel decoded again and `completed` in a box.
    void patchDone(const QString& completed);
    // The listed directory is gone: the drive's failure path when its volume
    // went with it, else the directory warning and its nearest ancestor.
    void listedDirectoryGone();

    QString IPSDirText_;
    std::filesystem::path ipsDir_;  // the same by its bytes: where the patches are read
    VolumeDirs volumeDirs_;
    catalogue::PercentBar bar_;
};

}  // namespace tarvik::ui
