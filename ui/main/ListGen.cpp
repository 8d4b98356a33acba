// The main window's listing: the two items of the output menu, ListGen with
// the status window and the closing question, and opening the result through
// the desktop.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStandardPaths>
#include <QUrl>

#include "catalogue/listing.h"
#include "catalogue/output_dir.h"
#include "catalogue/scan.h"
#include "ui/Texts.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/listing/ListHTML.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/DirList.h"

namespace tarvik::ui {
namespace {

// The listing's view of the status window and the main window. Events are
// let through once before the sort and before every row of a page, as the
// listing always did, and every few tenths of a second while files are read,
// so that the status window's abort question can be asked and answered.
class ListingView : public catalogue::ListingObserver {
  public:
    ListingView(LogDir& status, Tarvik& window, bool html)
        : status_(status), window_(window), html_(html) {
        sinceEvents_.start();
    }

    void progress(std::size_t index, std::int64_t lastIndex) override {
        std::int64_t total = lastIndex;
        status_.DoBar(static_cast<std::int64_t>(index), total);
        if (sinceEvents_.elapsed() >= kEventIntervalMs) {
            QCoreApplication::processEvents();
            sinceEvents_.restart();
        }
    }

    void lengthFailed(std::size_t /*index*/) override { window_.Clear_All(); }

    void collected(std::size_t /*count*/) override {
        // The panel shows the selected file as it is now.
        window_.List1_Click();
        QCoreApplication::processEvents();
    }

    void row(std::size_t /*index*/) override {
        if (html_) {
            QCoreApplication::processEvents();
        }
    }

    bool stopRequested() override { return status_.abortRequested(); }

  private:
    static constexpr qint64 kEventIntervalMs = 200;
    LogDir& status_;
    Tarvik& window_;
    bool html_;
    QElapsedTimer sinceEvents_;
};

}  // namespace

void Tarvik::mnusorttext_Click() {
    session_.HtmlSet = false;
    session_.HtmlLink.clear();
    ListGen();
}

void Tarvik::mnusorthtml_Click() {
    ListHTML& settings = commands_.window<ListHTML>();
    connect(&settings, &ListHTML::listingRequested, this, &Tarvik::ListGen, Qt::UniqueConnection);
    settings.start(QDir::toNativeSeparators(Dir1->path()));
}

void Tarvik::setListingPlaces(const QString& programDir, const QString& userDataDir) {
    listingProgramDir_ = programDir;
    listingUserDataDir_ = userDataDir;
}

void Tarvik::setListingRunning(bool running) {
    dropMenus_->mnusorttext->setEnabled(!running);
    dropMenus_->mnusorthtml->setEnabled(!running);
    session_.setListingRunning(running);  // the link settings window follows it
}

void Tarvik::ListGen() {
    if (session_.listingRunning()) {
        return;  // one listing at a time
    }
    setListingRunning(true);
    const bool html = session_.HtmlSet;

    const QString programDir =
        listingProgramDir_.isEmpty() ? QCoreApplication::applicationDirPath() : listingProgramDir_;
    const QString userDataDir =
        listingUserDataDir_.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            : listingUserDataDir_;
    const std::filesystem::path outDir =
        catalogue::ListingOutputDir(FsPath(programDir), FsPath(userDataDir));

    catalogue::ListingResult result;
    if (outDir.empty()) {
        result.status = catalogue::ListingStatus::WriteFailed;
    } else {
        const std::filesystem::path& dir = Dir1->fsPath();
        catalogue::ListingOptions options;
        options.format = html ? catalogue::ListingFormat::Html : catalogue::ListingFormat::Text;
        options.sortKey = session_.SortMethod;
        options.romTypeColumn = dropMenus_->Sort_RomType->isVisible();
        options.htmlLink =
            session_.HtmlLink.isEmpty() ? std::string("no") : session_.HtmlLink.toStdString();
        options.listDir = catalogue::RomDirPathFor(dir);
        // The file list's entries as they are now, by their bytes; a file
        // that has gone since the scan becomes an invalid row.
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(List1->count()));
        for (int i = 0; i < List1->count(); ++i) {
            names.push_back(FileList::NameOf(List1->item(i)));
        }

        LogDir& status = commands_.logDir();
        status.ReSet(texts::listgen::kCreatingListing, texts::listgen::kStatusCaption);
        ListingView observer(status, *this, html);
        result = catalogue::CreateListing(dir, names, options, outDir, &observer);
        status.finish();
    }
    session_.HtmlSet = false;

    switch (result.status) {
        case catalogue::ListingStatus::Ok: {
            const QString shown = QDir::toNativeSeparators(FromFsPath(result.path));
            const auto answer = commands_.boxes().ask(
                this, QString(),
                html ? texts::listgen::HtmlSaved(shown) : texts::listgen::TextSaved(shown),
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                html ? QMessageBox::Yes : QMessageBox::No);
            if (answer == QMessageBox::Yes) {
                if (html) {
                    QCoreApplication::processEvents();
                    session_.HtmlListLaunch = FromFsPath(result.path);
                    launchhtmllist();
                } else {
                    showMinimized();
                    QCoreApplication::processEvents();
                    commands_.desktop().openUrl(QUrl::fromLocalFile(FromFsPath(result.path)));
                }
            }
            break;
        }
        case catalogue::ListingStatus::WriteFailed: {
            const QString folder = outDir.empty() ? userDataDir : FromFsPath(outDir);
            ShowMessage(commands_.error(),
                        texts::listgen::UnableToCreateListing(QDir::toNativeSeparators(folder)),
                        false);
            break;
        }
        case catalogue::ListingStatus::Stopped:
            break;  // aborted from the status window: nothing was written
    }
    setListingRunning(false);
}

void Tarvik::launchhtmllist() {
    showMinimized();
    commands_.desktop().openUrl(QUrl::fromLocalFile(session_.HtmlListLaunch));
}

}  // namespace tarvik::ui
