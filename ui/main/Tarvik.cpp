#include "ui/main/Tarvik.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "catalogue/patch_scan.h"
#include "catalogue/scan.h"
#include "core/charset.h"
#include "core/header.h"
#include "core/licensee.h"
#include "resources/artwork.h"
#include "ui/Settings.h"
#include "ui/Texts.h"
#include "ui/dat/DatCheck.h"
#include "ui/dialogs/DragWindow.h"
#include "ui/dialogs/Drops.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/Greetings.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/help/About.h"
#include "ui/help/Help.h"
#include "ui/main/DropMenus.h"
#include "ui/tools/AddRemove.h"
#include "ui/tools/AttemptRepair.h"
#include "ui/tools/CheckS.h"
#include "ui/tools/IPSSelect.h"
#include "ui/tools/NameEditor.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"

namespace tarvik::ui {
namespace {

constexpr QSize kWindowSize(598, 433);

QString FromCp1252(std::string_view text) {
    return QString::fromStdString(core::Cp1252ToUtf8(text));
}

// The directory as the directory menu stores and compares it: one trailing
// separator.
std::filesystem::path WithSeparator(const std::filesystem::path& dir) {
    return std::filesystem::path(catalogue::RomDirPathFor(dir));
}

// One line of the panel: caption label, its place and width, and the value
// label that the update fills.
struct PanelRow {
    int caption;
    int x;
    int y;
    int width;
    int value;
};

constexpr PanelRow kPanel[] = {
    {1, 294, 145, 49, 13},  {2, 294, 161, 0, 14},   {3, 294, 186, 57, 15},  {4, 294, 201, 49, 16},
    {5, 294, 217, 49, 17},  {6, 294, 232, 41, 18},  {7, 294, 248, 49, 19},  {8, 294, 264, 57, 20},
    {9, 295, 281, 41, 21},  {10, 294, 296, 49, 22}, {11, 294, 312, 81, 23}, {12, 294, 328, 73, 24},
    {26, 294, 344, 73, 27},
};
constexpr int kValueX = 390;
constexpr int kCaptionRoom = 92;  // from x = 294 to the captions' frame
constexpr int kValueWidth = 192;
constexpr int kValueRoom = 194;  // from x = 390 to the inner edge of the values' frame
constexpr int kLineHeight = 17;

// The value labels that Clear_All empties.
constexpr int kValueLabels[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27};

// The scan's view of the status window: shown only for directories of more
// than 75 entries. While it shows, events are let through every few tenths of
// a second, so that the status window's abort question can be asked and
// answered during a long scan; the main window is disabled meanwhile, so no
// other command can start.
class StatusObserver : public catalogue::ScanObserver {
  public:
    StatusObserver(Commands& commands, const QString& romDirPath)
        : commands_(commands), romDirPath_(romDirPath) {}

    void started(std::size_t total) override {
        if (total <= catalogue::kProgressThreshold) {
            return;
        }
        inUse_ = true;
        commands_.logDir().ReSet(texts::status::kLoggingDirectory,
                                 texts::status::LoggingCaption(romDirPath_));
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }

    void progress(std::size_t handled, std::size_t total) override {
        if (inUse_) {
            auto sofar = static_cast<std::int64_t>(handled);
            auto all = static_cast<std::int64_t>(total);
            commands_.logDir().DoBar(sofar, all);
            if (sinceEvents_.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                sinceEvents_.restart();
            }
        }
    }

    bool stopRequested() override { return inUse_ && commands_.logDir().abortRequested(); }

    bool inUse() const { return inUse_; }

  private:
    static constexpr qint64 kEventIntervalMs = 200;
    Commands& commands_;
    QString romDirPath_;
    bool inUse_ = false;
    QElapsedTimer sinceEvents_;
};

// The logo area over the background: a right press asks for the About menu,
// any other button moves the window.
class LogoArea : public QWidget {
  public:
    LogoArea(QWidget* parent, std::function<void(const QPoint&)> onRightPress)
        : QWidget(parent), onRightPress_(std::move(onRightPress)) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            onRightPress_(event->globalPosition().toPoint());
        } else {
            DragWindow(window(), event->globalPosition());
        }
        event->accept();
    }

  private:
    std::function<void(const QPoint&)> onRightPress_;
};

}  // namespace

Tarvik::Tarvik(Session& session, Commands& commands, const QStringList& arguments, QWidget* parent)
    : FramelessWindow(QStringLiteral("Tarvik"), QString(), kWindowSize, Qt::Window, parent),
      session_(session),
      commands_(commands),
      options_(StartupOptions::Parse(arguments)),
      startDir_(QDir::cleanPath(QDir::currentPath())) {
    setFont(art::UiFont(QStringLiteral("MS Sans Serif"), 8));
    setBackground([] { return art::MainBackground(kWindowSize); });
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    dropMenus_ = std::make_unique<DropMenus>(session_);
    buildControls();
    buildPanel();
    connectControls();

    commands_.attachMain({Drive1, Dir1, List1, Command1, Command2, Command3, Command4, Command5,
                          Command6, Command9});
    joinEnableAll(commands_.windows(), List1);
    commands_.windows().join(QStringLiteral("DropMenus"), dropMenus_.get());
    setAcceptDrops(true);
}

Tarvik::~Tarvik() {
    // The command state must not switch controls that are going away.
    commands_.attachMain({});
}

void Tarvik::buildControls() {
    const QPalette listColours = ListColours(palette());
    const QFont listFont = art::UiFont(QStringLiteral("Arial"), 8.25);

    Drive1 = new DriveList(this);
    Drive1->setGeometry(14, 120, 135, 21);
    Drive1->setPalette(listColours);
    Drive1->setAccessibleName(texts::mainwindow::kDrive1);

    Dir1 = new DirList(this);
    Dir1->setGeometry(14, 145, 134, 246);
    Dir1->setPalette(listColours);
    Dir1->setAccessibleName(texts::mainwindow::kDir1);
    Drive1->showDrive(VolumeOf(Dir1->path()));
    volumeDirs_.visited(Dir1->fsPath());

    List1 = new FileList(this);
    List1->setGeometry(158, 122, 119, 268);
    List1->setPalette(listColours);
    List1->setFont(listFont);
    List1->setSortingEnabled(false);  // the scan hands over names already in list order
    List1->setUniformItemSizes(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->viewport()->setCursor(art::HandCursor());
    List1->setCursor(art::HandCursor());
    List1->setAccessibleName(texts::mainwindow::kList1);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(List1->geometry());
    Text1->setPalette(listColours);
    Text1->setFont(listFont);
    Text1->setPlainText(texts::mainwindow::kText1);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setCursor(art::HourglassCursor());
    Text1->viewport()->setCursor(art::HourglassCursor());
    Text1->hide();

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(32, 216, 95, 32);
    File1->hide();
    fillFile1();

    auto button = [this](const char* name, const texts::ButtonText& text, QRect place) {
        auto* b = new PictureButton(text.caption, text.tooltip, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        b->setCursor(art::HandCursor());
        return b;
    };
    namespace text = texts::mainwindow;
    Command1 = button("Command1", text::kCommand1, QRect(290, 368, 144, 25));
    Command9 = button("Command9", text::kCommand9, QRect(290, 368, 144, 25));
    Command2 = button("Command2", text::kCommand2, QRect(441, 368, 144, 25));
    Command3 = button("Command3", text::kCommand3, QRect(290, 400, 144, 25));
    Command4 = button("Command4", text::kCommand4, QRect(441, 400, 144, 25));
    Command5 = button("Command5", text::kCommand5, QRect(12, 400, 137, 25));
    Command6 = button("Command6", text::kCommand6, QRect(155, 400, 129, 25));
    for (PictureButton* b :
         {Command1, Command2, Command3, Command4, Command5, Command6, Command9}) {
        b->setEnabled(false);
    }
    Command9->hide();

    Command7 = new PictureButton(PictureButton::Glyph::Minimise, text::kCommand7.caption,
                                 text::kCommand7.tooltip, this);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setGeometry(555, 8, 16, 18);
    Command7->setCursor(art::HandCursor());
    Command8 = new PictureButton(PictureButton::Glyph::Close, text::kCommand8.caption,
                                 text::kCommand8.tooltip, this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(576, 8, 16, 18);
    Command8->setCursor(art::HandCursor());

    Image1 = new LogoArea(this, [this](const QPoint& at) { dropMenus_->AboutTarvik->popup(at); });
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(58, 18, 485, 102);
    Image1->setCursor(art::LargeHandCursor());
    Image1->setToolTip(text::kImage1.tooltip);
    Image1->setAccessibleName(text::kImage1.caption);
    Image1->setAccessibleDescription(Image1->toolTip());

    // The name editor lies over the game name line; it is hidden until a
    // rename starts (ui/tools/NameEditor).
    TextName = new QLineEdit(this);
    TextName->setObjectName(QStringLiteral("TextName"));
    TextName->setGeometry(kValueX, 187, 145, 15);
    TextName->setMaxLength(16);
    TextName->setFont(art::UiFont(QStringLiteral("Small Fonts"), 6));
    TextName->setPalette(listColours);
    TextName->setCursor(Qt::IBeamCursor);
    TextName->setAccessibleName(text::kTextName);
    TextName->hide();
    NameOk = button("NameOk", text::kNameOk, QRect(538, 187, 44, 17));
    NameOk->hide();
    NameCancel = button("NameCancel", text::kNameCancel, QRect(538, 205, 44, 17));
    NameCancel->hide();
    setTabOrder(TextName, NameOk);
    setTabOrder(NameOk, NameCancel);
}

void Tarvik::buildPanel() {
    QPalette labelColours = palette();
    labelColours.setColor(QPalette::WindowText, art::LabelColour());
    auto newLabel = [&](int number, QRect place) {
        auto* label = new FitLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(number));
        label->setGeometry(place);
        label->setPalette(labelColours);
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setCursor(art::ArrowCursor());
        labels_.at(static_cast<std::size_t>(number - 1)) = label;
        return label;
    };
    for (const PanelRow& row : kPanel) {
        // "Copier Header" (no width of its own) sizes itself to its caption;
        // every line grows where the font at hand is wider than the one the
        // widths were made for, staying inside its frame.
        FitLabel* caption = newLabel(row.caption, QRect(row.x, row.y, row.width, kLineHeight));
        caption->setRoom(row.width, kCaptionRoom);
        caption->setText(texts::mainwindow::PanelCaption(row.caption));
        FitLabel* value = newLabel(row.value, QRect(kValueX, row.y, kValueWidth, kLineHeight));
        value->setRoom(kValueWidth, kValueRoom);
        // A screen reader reads the value with the caption beside it.
        value->setAccessibleDescription(caption->text());
    }
    QLabel* heading = newLabel(25, QRect(290, 121, 295, kLineHeight));
    heading->setText(texts::mainwindow::kPanelHeading);
    heading->setAlignment(Qt::AlignCenter);
    QPalette headingColours = labelColours;
    headingColours.setColor(QPalette::WindowText, QColor(240, 240, 255));
    heading->setPalette(headingColours);
    QFont headingFont = font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    setDragPlaces(QList<QWidget*>(labels_.begin(), labels_.end()));
}

void Tarvik::connectControls() {
    connect(Drive1, &DriveList::driveChanged, this, &Tarvik::Drive1_Change);
    connect(Drive1, &DriveList::gotFocus, this, [this] { session_.DirChangeGuard = false; });
    connect(Dir1, &DirList::changed, this, &Tarvik::Dir1_Change);
    connect(Dir1, &DirList::menuRequested, this, &Tarvik::Dir1_RightPress);
    connect(List1, &FileList::menuRequested, this, &Tarvik::List1_RightPress);

    // Selecting with the mouse or the keyboard and code setting the selection
    // all run the update; a click on the entry already selected runs it too.
    connect(List1, &QListWidget::itemSelectionChanged, this, &Tarvik::List1_Click);
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // An emptied list selects nothing; a tool that changed the file asks for
    // the panel to be decoded again.
    connect(List1, &FileList::emptied, this, [this] { session_.select({}); });
    connect(&session_, &Session::panelStale, this, &Tarvik::List1_Click);

    // The tools: the checksum and copier header windows, the name editor and
    // the attempt repair on this window's controls.
    auto* names = new NameEditor(session_, commands_,
                                 {Label(15), TextName, NameOk, NameCancel, Command1}, this);
    auto* repair = new AttemptRepair(session_, commands_, this);
    connect(Command1, &QAbstractButton::clicked, names, &NameEditor::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this,
            [this] { commands_.window<AddRemove>().start(); });
    connect(Command4, &QAbstractButton::clicked, this,
            [this] { commands_.window<CheckS>().start(); });
    connect(Command9, &QAbstractButton::clicked, repair, &AttemptRepair::Command9_Click);
    connect(Command3, &QAbstractButton::clicked, this,
            [this] { commands_.window<IPSSelect>().start(); });
    connect(Command5, &QAbstractButton::clicked, this,
            [this] { dropMenus_->sortmenu->popup(QCursor::pos()); });
    connect(Command6, &QAbstractButton::clicked, this,
            [this] { dropMenus_->sort->popup(QCursor::pos()); });
    connect(Command7, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(Command8, &QAbstractButton::clicked, this, [] { QCoreApplication::quit(); });

    connect(dropMenus_->mnudefaultdir, &QAction::triggered, this, &Tarvik::mnudefaultdir_Click);
    connect(dropMenus_->mnugotodefaultdir, &QAction::triggered, this,
            &Tarvik::mnugotodefaultdir_Click);
    connect(dropMenus_->mnutrueroms, &QAction::triggered, this, &Tarvik::mnutrueroms_Click);
    connect(dropMenus_->TarvikHelp, &QAction::triggered, this,
            [this] { commands_.window<Help>().start(); });
    connect(dropMenus_->AboutScrn, &QAction::triggered, this,
            [this] { commands_.window<About>().start(); });
    connect(dropMenus_->mnurefresh, &QAction::triggered, this, &Tarvik::mnurefresh_Click);
    connect(dropMenus_->mnudelete, &QAction::triggered, this, &Tarvik::mnudelete_Click);
    connect(dropMenus_->menurename, &QAction::triggered, this, &Tarvik::menurename_Click);
    connect(dropMenus_->mnudatcheck, &QAction::triggered, this,
            [this] { commands_.window<DatCheck>().start(); });
    connect(&session_, &Session::folderRefreshRequested, this, &Tarvik::refreshSelecting);
    connect(&session_, &Session::fileShowRequested, this, &Tarvik::showFileOf);
    connect(dropMenus_->mnusorttext, &QAction::triggered, this, &Tarvik::mnusorttext_Click);
    connect(dropMenus_->mnusorthtml, &QAction::triggered, this, &Tarvik::mnusorthtml_Click);
}

// --- Start-up and navigation -------------------------------------------------

void Tarvik::StartUp() {
    commands_.setActiveTool(Tool::None);
    if (options_.greetings) {
        if (!greetings_) {
            greetings_ = std::make_unique<Greetings>();
        }
        greetings_->show();
    }
    dropMenus_->showRomTypeSort(options_.showRomType);

    if (!isVisible()) {
        show();  // centred the first time
    }
    QCoreApplication::processEvents();

    setWindowTitle(texts::VersionCaption());
    QCoreApplication::processEvents();

    goToDefaultDir();
    commands_.Buttons_On(false);
}

void Tarvik::goToDefaultDir() {
    const FocusKeeper focus(this, List1);
    const std::filesystem::path stored = Settings().defaultDirPath();
    if (!stored.empty()) {
        moveListsTo(stored);
    }
    // Already in the default directory there was no directory change to empty
    // the panel, and the scan leaves nothing selected: the panel must not go
    // on describing a file that is no longer selected.
    Clear_All();
    commands_.Buttons_On(false);
    Log_Files();
}

bool Tarvik::setDriveFor(const std::filesystem::path& dir) {
    const QString volume = VolumeOf(FromFsPath(dir));
    if (Drive1->drive() == volume) {
        return VolumeUsable(volume);
    }
    return Drive1->setDrive(volume);
}

void Tarvik::Drive1_Change() {
    const FocusKeeper focus(this, List1);
    List1->clear();
    Clear_All();
    const QString drive = Drive1->drive();
    const std::filesystem::path before = Dir1->fsPath();
    if (VolumeUsable(drive) && Dir1->setFsPath(volumeDirs_.dirFor(drive))) {
        // Back on the directory that was already shown: the list was emptied
        // above, so it runs the directory change's steps itself.
        if (Dir1->fsPath() == before) {
            Dir1_Change();
        }
        commands_.Buttons_On(false);
        return;
    }
    ReturnFromFailedDrive(commands_.warning(), *Drive1, drive, Dir1->path());
}

void Tarvik::Dir1_Change() {
    const FocusKeeper focus(this, List1);
    const QString volume = VolumeOf(Dir1->path());
    volumeDirs_.visited(Dir1->fsPath());
    Drive1->showDrive(volume);

    List1->clear();
    Clear_All();
    commands_.Buttons_On(false);
    if (!session_.DirChangeGuard) {
        Log_Files();
        commands_.Buttons_On(false);
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
    }
}

void Tarvik::Dir1_RightPress(const QPoint& globalPos) {
    const std::filesystem::path stored = Settings().defaultDirPath();
    session_.DirChangeGuard = true;
    dropMenus_->mnugotodefaultdir->setEnabled(!stored.empty());
    dropMenus_->mnudefaultdir->setChecked(WithSeparator(Dir1->fsPath()) == stored);
    dropMenus_->mnuDir->popup(globalPos);
}

void Tarvik::mnudefaultdir_Click() {
    Settings settings;
    const std::filesystem::path here = WithSeparator(Dir1->fsPath());
    settings.setDefaultDirPath(here == settings.defaultDirPath() ? std::filesystem::path() : here);
}

void Tarvik::mnugotodefaultdir_Click() {
    goToDefaultDir();
}

void Tarvik::mnutrueroms_Click(bool checked) {
    const FocusKeeper focus(this, List1);
    // The item has already toggled its own check mark.
    if (checked) {
        Command9->hide();
        Command9->setEnabled(false);
        Command1->show();
        session_.CheckFixOn = false;
    } else {
        session_.CheckFixOn = true;
    }
    Log_Files();
    // The list was read again with nothing selected: the panel and the
    // commands must not go on describing the file selected before.
    showFirstEntry();
}

// --- The scan ------------------------------------------------------------------

void Tarvik::Log_Files() {
    // Disabling the window takes the focus from its control; it is given back
    // at the end (by the callers' keepers too, which saw it before they
    // switched commands off).
    const QPointer<QWidget> hadFocus = focusWidget();
    if (QWidget* selector = commands_.windows().find(QStringLiteral("IPSSelect"));
        selector != nullptr && selector->isVisible()) {
        selector->hide();
    }
    setEnabled(false);
    List1->clear();
    Text1->show();
    List1->hide();

    const std::filesystem::path dir = Dir1->fsPath();
    session_.setRomDir(dir);
    if (LogDir* status = commands_.existingLogDir()) {
        status->setWindowTitle(texts::status::LoggingCaption(session_.RomDirPath()));
    }

    // The scan lets no events through, so the cover's own cursor would not
    // show until it ends: the hourglass is set for the whole program instead.
    QGuiApplication::setOverrideCursor(art::HourglassCursor());
    StatusObserver observer(commands_, session_.RomDirPath());
    const catalogue::ScanResult result =
        catalogue::ScanDirectory(dir, !session_.CheckFixOn, &observer);
    QGuiApplication::restoreOverrideCursor();
    List1->addNames(result.names);
    if (result.status == catalogue::ScanStatus::Stopped) {
        List1->setNotice(texts::mainwindow::kScanStopped);
    }

    List1->show();
    Text1->hide();
    if (result.status == catalogue::ScanStatus::Failed) {
        ShowMessage(commands_.warning(), texts::mainwindow::kUnableToLogDirectory, true);
    }
    finishScan(dir, hadFocus);
}

void Tarvik::finishScan(const std::filesystem::path& dir, QWidget* hadFocus) {
    if (session_.CheckFixOn) {
        commands_.Buttons_On(false);
    }
    setEnabled(true);
    if (!isVisible()) {
        show();
    }
    activateWindow();
    raise();
    GiveFocusBack(hadFocus, List1);
    std::error_code ignored;  // a directory gone since the scan: the list says enough
    std::filesystem::current_path(dir, ignored);
    if (LogDir* status = commands_.existingLogDir()) {
        status->finish();
    }
}

void Tarvik::fillFile1() {
    File1->clear();
    File1->addItems(QDir(startDir_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void Tarvik::refreshlist() {
    const FocusKeeper focus(this, List1);
    Drive1->refresh();
    Dir1->refresh();
    Drive1->showDrive(VolumeOf(Dir1->path()));
    fillFile1();
    commands_.Buttons_On(false);
    Log_Files();
    showFirstEntry();
}

void Tarvik::showFirstEntry() {
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click();
    } else {
        Clear_All();
        commands_.Buttons_On(false);
    }
}

// --- The panel -----------------------------------------------------------------

void Tarvik::List1_Click() {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty()) {
        session_.select({});
        return;  // no file: nothing to open, the panel stays as it is
    }
    // The entry's own bytes: its text may not lead back to the file.
    session_.select(FileList::NameOf(selected.first()));
    const QString name = session_.selectedName();
    List1->setToolTip(name.size() > 14 ? QLatin1Char(' ') + name + QLatin1Char(' ') : QString());
    const core::Result<SelectedFile> read = session_.selected();
    if (!read) {
        // Gone, unreadable or a folder now: shown as a file that is not an
        // image, so that no command goes on acting on the file shown before.
        Clear_All();
        commands_.Buttons_On(false);
        return;
    }
    const core::CartridgeInfo& info = read->info;

    Label(13)->setText(name);

    if (!info.valid) {
        Clear_All();
        Label(14)->setText(FromCp1252(core::CopierHeaderText(info.copierOffset, info.valid)));
        commands_.Buttons_On(false);
        return;
    }
    commands_.Buttons_On(true);
    Label(14)->setText(FromCp1252(core::CopierHeaderText(info.copierOffset, info.valid)));
    Label(27)->setText(FromCp1252(core::ColorGameboyText(info.cgbFlag)));
    Label(15)->setText(FromCp1252(info.gameName));
    Label(16)->setText(FromCp1252(core::DestinationText(info.destination)));
    // A size code without a text shows an empty line rather than the size of
    // the file shown before.
    Label(17)->setText(FromCp1252(core::RomSizeText(info.romSizeCode)));
    Label(19)->setText(FromCp1252(core::CartTypeText(info.cartType)));
    Label(20)->setText(FromCp1252(core::SramSizeText(info.sramSizeCode)));
    Label(21)->setText(FromCp1252(core::VersionText(info.version)));
    Label(22)->setText(FromCp1252(core::ChecksumText(info.checksum)));
    Label(23)->setText(FromCp1252(core::ComplementChecksumText(info.complementChecksum)));
    Label(24)->setText(FromCp1252(core::SuperGameboyText(info.sgbFlag)));
    Label(18)->setText(FromCp1252(core::LicenseeName(info.licenseeCode)));
}

// --- The panel's lines -----------------------------------------------------------

void Tarvik::Clear_All() {
    for (int number : kValueLabels) {
        Label(number)->setText(QString());
    }
}

// --- Files dropped from the desktop ------------------------------------------------

bool Tarvik::takesDrops() const {
    return isEnabled() && Dir1->isEnabled() && TextName->isHidden() && !session_.listingRunning() &&
           session_.ActiveTool() == Tool::None;
}

std::optional<Tarvik::DropFit> Tarvik::dropFit(const QMimeData* dropped) const {
    if (dropped == nullptr || !dropped->hasUrls() || !takesDrops()) {
        return std::nullopt;
    }
    // The patch command is on exactly while the selected file is an image.
    const bool imageSelected = !session_.selectedEntry().empty() && Command3->isEnabled();
    for (const QUrl& url : dropped->urls()) {
        const std::optional<std::filesystem::path> path = LocalPath(url);
        if (!path) {
            continue;
        }
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(*path, error);
        if (std::filesystem::is_directory(status)) {
            return DropFit{DropFit::Kind::Folder, *path};
        }
        if (!std::filesystem::is_regular_file(status)) {
            continue;
        }
        // A patch is a patch, even where the list without its filter would
        // show it: it needs an image to go to.
        if (catalogue::ListedPatchFormat(*path)) {
            if (imageSelected) {
                return DropFit{DropFit::Kind::Patch, *path};
            }
            continue;
        }
        if (catalogue::WouldList(*path, !session_.CheckFixOn)) {
            return DropFit{DropFit::Kind::Image, *path};
        }
    }
    return std::nullopt;
}

void Tarvik::dragEnterEvent(QDragEnterEvent* event) {
    dragged_ = dropFit(event->mimeData());
    if (!dragged_ || !AcceptWithoutMove(event)) {
        dragged_.reset();
        event->ignore();
    }
}

void Tarvik::dragMoveEvent(QDragMoveEvent* event) {
    // What the drag holds was judged when it entered; the window's state can
    // change while it hovers (a tool opened by the keyboard).
    if (!dragged_ || !takesDrops() || !AcceptWithoutMove(event)) {
        event->ignore();
    }
}

void Tarvik::dragLeaveEvent(QDragLeaveEvent* event) {
    dragged_.reset();
    event->accept();
}

void Tarvik::dropEvent(QDropEvent* event) {
    dragged_.reset();
    // Judged again: the files may have changed while the drag went on.
    const std::optional<DropFit> fit = dropFit(event->mimeData());
    if (!fit || !AcceptWithoutMove(event)) {
        event->ignore();
        return;
    }
    // The work (a scan, the selector's listing) starts once the drop is
    // answered, so that the program the files come from is not kept waiting.
    QTimer::singleShot(0, this, [this, fit = *fit] {
        if (takesDrops()) {
            takeDrop(fit);
        }
    });
}

void Tarvik::takeDrop(const DropFit& fit) {
    switch (fit.kind) {
        case DropFit::Kind::Folder:
            goToFolder(fit.path);
            return;
        case DropFit::Kind::Image: {
            const std::filesystem::path folder = fit.path.parent_path();
            const std::string entry = fit.path.filename().string();
            std::error_code error;
            // Already listed here: selected without scanning again.
            if ((!std::filesystem::equivalent(folder, Dir1->fsPath(), error) ||
                 !selectEntry(entry)) &&
                goToFolder(folder)) {
                selectEntry(entry);
            }
            return;
        }
        case DropFit::Kind::Patch:
            commands_.window<IPSSelect>().startWith(fit.path);
            return;
    }
}

bool Tarvik::moveListsTo(const std::filesystem::path& dir) {
    const std::filesystem::path before = Dir1->fsPath();
    session_.DirChangeGuard = true;
    const bool moved = setDriveFor(dir) && Dir1->setFsPath(dir);
    if (!moved) {
        setDriveFor(before);
        Dir1->setFsPath(before);
    }
    session_.DirChangeGuard = false;
    return moved;
}

bool Tarvik::goToFolder(const std::filesystem::path& dir) {
    const FocusKeeper focus(this, List1);
    const bool moved = moveListsTo(dir);
    Dir1_Change();
    return moved;
}

// --- Window events -----------------------------------------------------------------

void Tarvik::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        emit commands_.mainFreeChanged();
    }
    FramelessWindow::changeEvent(event);
}

void Tarvik::cancelAction() {
    // Closing the main window ends the program at once; nothing is saved.
    QCoreApplication::quit();
}

}  // namespace tarvik::ui
