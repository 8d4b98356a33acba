#include "ui/dat/DatCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "dat/archive.h"
#include "dat/check_report.h"
#include "dat/collection.h"
#include "dat/dat_set.h"
#include "dat/datafile.h"
#include "dat/rename_plan.h"
#include "resources/artwork.h"
#include "resources/artwork_dat.h"
#include "ui/Settings.h"
#include "ui/Texts.h"
#include "ui/dialogs/Drops.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/widgets/MenuList.h"

namespace tarvik::ui {
namespace {

namespace fs = std::filesystem;
namespace text = texts::datcheck;
namespace place = art::datcheck;

// While a check hashes, the windows are painted this often at most; input
// waits until the check is over, so that nothing starts meanwhile.
constexpr qint64 kPaintIntervalMs = 50;

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Where a path of the check lies in `folder`: the name of the file in the
// folder, followed for a member of a zip archive by "/" and the member's
// name. The check is not recursive, so the first part names the file on disk.
std::string InFolder(const std::string& prefix, const std::string& path) {
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

// The DAT file a drop carries: the first local file that the DAT loader
// takes from a folder (".dat", ".xml" or ".zip", any case), by the bytes of
// its name.
std::optional<fs::path> DroppedDat(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : mime->urls()) {
        const std::optional<fs::path> path = LocalPath(url);
        std::error_code ec;
        if (path && (dat::IsDatMemberName(path->filename().string()) || dat::IsZipName(*path)) &&
            fs::is_regular_file(*path, ec)) {
            return path;
        }
    }
    return std::nullopt;
}

// The folder a DAT came from (the archive's for a member of one).
fs::path FolderOf(const dat::Datafile& datafile) {
    return datafile.location.path.parent_path();
}

// One check at a time, with the hourglass over every window while it runs.
class CheckRunning {
  public:
    explicit CheckRunning(bool& flag) : flag_(flag) {
        flag_ = true;
        QGuiApplication::setOverrideCursor(art::HourglassCursor());
    }
    ~CheckRunning() {
        QGuiApplication::restoreOverrideCursor();
        flag_ = false;
    }
    CheckRunning(const CheckRunning&) = delete;
    CheckRunning& operator=(const CheckRunning&) = delete;

  private:
    bool& flag_;
};

}  // namespace

DatCheck::DatCheck(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("DatCheck"), text::kCaption, place::kWindow) {
    setBackground([] {
        return art::DatCheckBackground({text::kTitle, text::kDat, text::kVersion, text::kFiles,
                                        text::kMissing, text::kSummary});
    });
    buildControls();
    setDragPlaces({Label1, Label2, Label3});
    joinEnableAll(commands.windows(), List1);
    setEscapeButton(Command4);
    placeOverMainFirst();
    setAcceptDrops(true);
    connect(&commands, &Commands::mainFreeChanged, this, &DatCheck::updateButtons);
    updateButtons();
}

DatCheck::~DatCheck() = default;

void DatCheck::buildControls() {
    QPalette labelColours = palette();
    labelColours.setColor(QPalette::WindowText, QColor(238, 238, 238));
    const QFont valueFont = art::UiFont(QStringLiteral("MS Sans Serif"), 8.25);
    // A label reads as the value it shows; the caption painted beside it
    // says what the value is.
    auto value = [&](QLabel* label, const char* name, const QRect& at, const QString& caption) {
        label->setObjectName(QLatin1String(name));
        label->setGeometry(at);
        label->setPalette(labelColours);
        label->setFont(valueFont);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAccessibleDescription(caption);
        label->setCursor(art::ArrowCursor());
    };
    Label1 = new FitLabel(this);
    value(Label1, "Label1", place::kLabel1, text::kDat);
    Label1->setRoom(place::kLabel1.width(), place::kLabel1.width());
    Label2 = new FitLabel(this);
    value(Label2, "Label2", place::kLabel2, text::kVersion);
    Label2->setRoom(place::kLabel2.width(), place::kLabel2.width());
    // The summary may be long: it wraps onto a second line rather than being cut.
    Label3 = new QLabel(this);
    value(Label3, "Label3", place::kLabel3, text::kSummary);
    Label3->setWordWrap(true);
    // The first line beside its caption, as the other values are.
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setContentsMargins(0, 1, 0, 0);

    const QPalette listColours = ListColours(palette());
    const QFont listFont = art::UiFont(QStringLiteral("MS Sans Serif"), 8.25);
    auto list = [&](const char* name, const QRect& at, const QString& accessibleName) {
        auto* l = new MenuList(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(at.adjusted(3, 3, -3, -3));  // inside the picture's bevel
        l->setPalette(listColours);
        l->setFont(listFont);
        l->setFrameShape(QFrame::NoFrame);
        l->setUniformItemSizes(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setAccessibleName(accessibleName);
        return l;
    };
    List1 = list("List1", place::kList1, text::kFiles);
    List1->setCursor(art::HandCursor());
    List1->viewport()->setCursor(art::HandCursor());
    List2 = list("List2", place::kList2, text::kMissing);

    Command1 = addButton("Command1", text::kCommand1, place::kCommand1);
    Command2 = addButton("Command2", text::kCommand2, place::kCommand2);
    Command3 = addButton("Command3", text::kCommand3, place::kCommand3);
    Command4 = addButton("Command4", text::kCommand4, place::kCommand4);
    Command8 = new PictureButton(PictureButton::Glyph::Close, text::kCommand8.caption,
                                 text::kCommand8.tooltip, this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(place::kCommand8);
    for (PictureButton* b : {Command1, Command2, Command3, Command4, Command8}) {
        b->setCursor(art::HandCursor());
    }
    QWidget* order[] = {Command1, List1, List2, Command2, Command3, Command4, Command8};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    connect(Command1, &QAbstractButton::clicked, this, &DatCheck::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &DatCheck::Command2_Click);
    connect(Command3, &QAbstractButton::clicked, this, &DatCheck::Command3_Click);
    connect(Command4, &QAbstractButton::clicked, this, &DatCheck::Command4_Click);
    connect(Command8, &QAbstractButton::clicked, this, &DatCheck::Command4_Click);
    // A double click, or Enter, on a row.
    connect(List1, &QListWidget::itemActivated, this, &DatCheck::List1_DoubleClick);
}

// --- Opening and choosing --------------------------------------------------------

void DatCheck::start() {
    if (checking_) {
        return;
    }
    showInFront();
    Command1->setFocus(Qt::OtherFocusReason);
    std::vector<fs::path> dats = Settings().datCheckDats();
    if (dats.empty()) {
        Command1_Click();
        return;
    }
    checkAgainst(dats);
}

void DatCheck::Command1_Click() {
    if (checking_) {
        return;
    }
    // The dialog opens where the DATs were found last, else in the folder.
    const std::vector<fs::path> stored = Settings().datCheckDats();
    const QString dir =
        stored.empty() ? session().RomDirPath() : FromFsPath(stored.front().parent_path());
    const QStringList chosen =
        commands().fileDialogs().openFiles(this, text::kChooseCaption, dir, text::kDatFilter);
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<fs::path> dats;
    for (const QString& file : chosen) {
        dats.push_back(FsPath(file));
    }
    checkAgainst(dats);
}

void DatCheck::checkAgainst(const std::vector<fs::path>& dats) {
    if (checking_ || dats.empty()) {
        return;
    }
    QStringList failures;
    {
        const CheckRunning running(checking_);
        if (!isVisible()) {
            showInFront();
        }
        LogDir& status = commands().logDir();
        status.ReSet(text::kChecking, text::kCaption);
        // Loaded the way `tarvik-cli dat` loads --dat: a pack gives its
        // Game Boy DATs, a folder its DATs.
        dat::LoadedDats loaded = dat::LoadDats(dats);
        if (loaded.ok()) {
            Settings().setDatCheckDats(dats);
            set_ = std::make_unique<dat::DatSet>(std::move(loaded.dats));
            datFiles_ = std::move(loaded.files);
            runCheck();
            return;
        }
        status.hide();
        for (const dat::DatMessage& message : loaded.messages) {
            if (message.kind == dat::DatMessage::Kind::Error) {
                failures << FromFsPath(dat::MessageText(message));
            }
        }
        if (failures.isEmpty()) {
            failures << FromFsPath(dats.front()) + QStringLiteral(": ") + text::kNoDat;
        }
    }
    // Nothing shown any more is about DATs that were not read.
    set_.reset();
    datFiles_.clear();
    clearResult();
    ShowMessage(commands().error(), text::UnableTo(text::kUnableToReadDat, failures), false);
}

// --- The check -------------------------------------------------------------------

void DatCheck::runCheck() {
    folder_ = session().romDir();
    LogDir& status = commands().logDir();
    dat::CheckOptions options;
    options.skip = datFiles_;  // never files of the collection
    QElapsedTimer sincePaint;
    options.progress = [&status, &sincePaint](std::size_t done, std::size_t total) {
        auto all = static_cast<std::int64_t>(total);
        status.DoBar(static_cast<std::int64_t>(done) + 1, all);
        // The files are hashed on other threads; this one lets the windows
        // paint between results.
        if (!sincePaint.isValid() || sincePaint.elapsed() >= kPaintIntervalMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint.start();
        }
    };
    // The status window's close question stops the check where it is.
    options.stop = [&status] { return status.abortRequested(); };
    if (folder_.empty()) {
        check_ = std::make_unique<dat::CollectionCheck>();
    } else {
        check_ =
            std::make_unique<dat::CollectionCheck>(dat::CheckCollection(*set_, {folder_}, options));
    }
    std::int64_t total = static_cast<std::int64_t>(check_->files.size());
    status.DoBar(total, total);
    // The rows come up behind the full bar while the status window holds it.
    showResult();
    status.finish();
    if (isVisible()) {
        activateWindow();
        raise();
        List1->setFocus(Qt::OtherFocusReason);
    }
}

void DatCheck::clearResult() {
    check_.reset();
    List1->clear();
    List2->clear();
    Label1->setText(QString());
    Label2->setText(QString());
    Label3->setText(QString());
    updateButtons();
}

void DatCheck::showResult() {
    List1->clear();
    List2->clear();
    const dat::DatSet& set = *set_;
    const dat::CollectionCheck& check = *check_;

    QStringList names;
    QStringList versions;
    for (const dat::Datafile& datafile : set.dats()) {
        names << FromUtf8(dat::DatName(datafile));
        if (!datafile.header.version.empty()) {
            versions << FromUtf8(datafile.header.version);
        }
    }
    Label1->setText(names.join(QStringLiteral(", ")));
    Label2->setText(versions.join(QStringLiteral(", ")));

    // The rows in the command's order: files and the files that could not
    // be read each where its path sorts.
    const std::string prefix = (folder_ / "").string();
    auto addRow = [&](const std::string& path, const QString& word, const QString& romName,
                      const QString& status) {
        const std::string name = InFolder(prefix, path);
        // The folder itself, when it could not be read, by its whole path.
        const std::string shown = name.empty() ? path : name;
        auto* item = new QListWidgetItem(text::Row(FromFsPath(shown), word, romName), List1);
        item->setData(kPathRole, PathBytes(folder_ / name.substr(0, name.find('/'))));
        item->setData(kStatusRole, status);
    };
    std::size_t problem = 0;
    for (std::size_t f = 0; f <= check.files.size(); ++f) {
        for (; problem < check.problems.size() && check.filesBefore[problem] <= f; ++problem) {
            const dat::DatMessage& message = check.problems[problem];
            addRow(message.source, FromUtf8(dat::ProblemText(message.problem)), QString(),
                   QString());
        }
        if (f == check.files.size()) {
            break;
        }
        const dat::CheckedFile& file = check.files[f];
        const dat::FileVerdict verdict = dat::VerdictOf(set, file);
        const QString word =
            QString::fromUtf8(verdict.status.data(), static_cast<qsizetype>(verdict.status.size()));
        addRow(file.display, word, verdict.rom != nullptr ? FromUtf8(*verdict.rom) : QString(),
               word);
    }
    for (const auto& ref : check.missing) {
        List2->addItem(
            FromUtf8(set.dats()[ref.dat].games[ref.game].name + dat::FromDatText(set, ref.dat)));
    }
    // A stopped check has no summary: its counts and the missing games would
    // speak of files it did not look at.
    Label3->setText(check.stopped ? text::kStopped : FromUtf8(dat::CheckSummary(set, check)));
    updateButtons();
}

void DatCheck::updateButtons() {
    const bool checked = set_ != nullptr && check_ != nullptr;
    Command2->setEnabled(checked && commands().mainFree() &&
                         !dat::PlanRenames(*set_, *check_).renames.empty());
    Command3->setEnabled(checked && !check_->stopped);
}

// --- Renaming, saving, showing a file ---------------------------------------------

void DatCheck::Command2_Click() {
    if (checking_ || set_ == nullptr || !commands().mainFree()) {
        return;
    }
    // The plan comes from the files as they are now, as `dat rename` checks
    // before it renames: a file changed since the rows were made is not
    // renamed by what it was.
    {
        const CheckRunning running(checking_);
        commands().logDir().ReSet(text::kChecking, text::kCaption);
        runCheck();
    }
    if (check_->stopped) {
        return;  // stopped at the close question: nothing is renamed by a part of the rows
    }
    const dat::RenamePlan plan = dat::PlanRenames(*set_, *check_);
    if (plan.renames.empty()) {
        return;
    }
    const int answer =
        ShowMessage(commands().warning(), {text::RenameQuestion(std::ssize(plan.renames))}, false,
                    MessageFaces::YesNo());
    if (answer != MessageWindow::kRetry || !commands().mainFree()) {
        return;
    }
    // The main window's selection follows its file to the new name.
    std::string keep = session().selectedEntry();
    const bool inMainFolder = folder_ == session().romDir();
    QStringList failures;
    for (const dat::RenameDone& done : dat::CarryOutRenames(plan.renames)) {
        const QString name = FromFsPath(done.rename.from.filename());
        const QString newName = FromFsPath(done.rename.to.filename());
        switch (done.outcome.result) {
            case core::RenameResult::Renamed:
                if (inMainFolder && done.rename.from.filename() == fs::path(keep)) {
                    keep = done.rename.to.filename().string();
                }
                break;
            case core::RenameResult::TargetExists:
                failures << text::NameTaken(name, newName);
                break;
            case core::RenameResult::Failed:
                failures << text::NotRenamed(
                    name, FromUtf8(std::generic_category().message(done.outcome.error)));
                break;
        }
    }
    if (!failures.isEmpty()) {
        ShowMessage(commands().error(),
                    text::UnableTo(texts::fileprop::kUnableToRenameFile, failures), false);
    }
    session().refreshFolder(keep);
    const CheckRunning running(checking_);
    runCheck();
}

void DatCheck::Command3_Click() {
    if (checking_ || set_ == nullptr || check_ == nullptr) {
        return;
    }
    const auto& dats = set_->dats();
    const std::vector<std::string> names = dat::MissingDatFileNames(dats);
    QStringList failures;
    if (dats.size() == 1) {
        // One DAT: one file, which the dialog has asked about before it is
        // replaced.
        const QString chosen = commands().fileDialogs().saveFile(
            this, text::kSaveCaption, FromFsPath(FolderOf(dats.front()) / names.front()),
            text::kSaveFilter);
        if (chosen.isEmpty()) {
            return;
        }
        const fs::path path = FsPath(chosen);
        const auto written =
            dat::WriteMissingDat(dats.front(), dat::MissingGamesOf(check_->missing, 0), path, true);
        if (!written) {
            failures << FromFsPath(path.filename()) + QStringLiteral(": ") +
                            FromUtf8(dat::ProblemText(written.error()));
        }
    } else {
        // Several: one file each, named after its DAT, in a folder, never
        // over a file of the folder, as `dat missing` writes them.
        const QString chosen = commands().fileDialogs().folder(this, text::kSaveFolderCaption,
                                                               FromFsPath(FolderOf(dats.front())));
        if (chosen.isEmpty()) {
            return;
        }
        const fs::path folder = FsPath(chosen);
        for (std::uint32_t d = 0; d < dats.size(); ++d) {
            const auto written = dat::WriteMissingDat(
                dats[d], dat::MissingGamesOf(check_->missing, d), folder / names[d], false);
            if (!written) {
                failures << FromFsPath(names[d]) + QStringLiteral(": ") +
                                FromUtf8(dat::ProblemText(written.error()));
            }
        }
    }
    if (!failures.isEmpty()) {
        ShowMessage(commands().error(), text::UnableTo(text::kUnableToSaveMissing, failures),
                    false);
    }
}

void DatCheck::Command4_Click() {
    hide();
    returnToMain();
}

void DatCheck::cancelAction() {
    Command4_Click();
}

void DatCheck::List1_DoubleClick(QListWidgetItem* item) {
    // While a tool works on the main window's selected file, the selection
    // stays where it is.
    if (item == nullptr || checking_ || !commands().mainFree()) {
        return;
    }
    const fs::path file = PathFromBytes(item->data(kPathRole).toByteArray());
    session().showFile(file.parent_path(), file.filename().string());
}

// --- Dropping a DAT ---------------------------------------------------------------

void DatCheck::dragEnterEvent(QDragEnterEvent* event) {
    if (checking_ || !DroppedDat(event->mimeData()) || !AcceptWithoutMove(event)) {
        event->ignore();
    }
}

void DatCheck::dragMoveEvent(QDragMoveEvent* event) {
    // What the drag holds was judged when it entered (a drag refused there
    // sends no moves); a check may have started since.
    if (checking_ || !AcceptWithoutMove(event)) {
        event->ignore();
    }
}

void DatCheck::dropEvent(QDropEvent* event) {
    const std::optional<fs::path> datFile = DroppedDat(event->mimeData());
    if (checking_ || !datFile || !AcceptWithoutMove(event)) {
        event->ignore();
        return;
    }
    // Checked once the drop is over, so that the program the file came from
    // is not kept waiting for the end of the drop.
    QMetaObject::invokeMethod(
        this, [this, dats = std::vector<fs::path>{*datFile}] { checkAgainst(dats); },
        Qt::QueuedConnection);
}

}  // namespace tarvik::ui
