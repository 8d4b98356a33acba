#include "ui/tools/IPSSelect.h"

#include <system_error>

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>

#include "catalogue/patch_scan.h"
#include "catalogue/scan.h"
#include "core/ips.h"
#include "core/patch_file.h"
#include "resources/artwork.h"
#include "resources/artwork_ips.h"
#include "ui/Texts.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/tools/CheckS.h"
#include "ui/widgets/DirList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/MenuList.h"

namespace tarvik::ui {
namespace {

namespace fs = std::filesystem;
namespace text = texts::ipsselect;

// The classic small check box: a sunken white square with a black tick, its
// box at the right of the control and no caption of its own.
class BoxAtRight : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter p(this);
        const QRect box(width() - 13, (height() - 13) / 2, 13, 13);
        p.fillRect(box, isEnabled() ? QColor(Qt::white) : QColor(192, 192, 192));
        // Sunken edge: dark above and left, light below and right.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(QColor(0, 0, 0));
        p.drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
        p.drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
        p.setPen(QColor(223, 223, 223));
        p.drawLine(box.bottomLeft() + QPoint(1, -1), box.bottomRight() + QPoint(-1, -1));
        p.drawLine(box.topRight() + QPoint(-1, 1), box.bottomRight() + QPoint(-1, -1));
        p.setPen(Qt::white);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        if (isChecked()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128), 1.8,
                          Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            const QPointF o = box.topLeft();
            p.drawPolyline(QList<QPointF>{o + QPointF(3.2, 6.2), o + QPointF(5.4, 8.6),
                                          o + QPointF(9.8, 3.8)});
        }
        if (hasFocus()) {
            DrawFocusRing(p, rect(), FocusSurface::Dark);
        }
    }

    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A transparent area over a caption painted on the background; a click on it
// acts as the control the caption belongs to.
class CaptionArea : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {}
};

// Repaints from inside the selector's own work without letting the user's
// input through: a click must not start a second listing or patch meanwhile.
void LetPaintsThrough() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

IPSSelect::IPSSelect(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("IPSSelect"), text::kCaption,
                    art::ips::kWindow),
      bar_(art::ips::kPicture1.width()) {
    setBackground([] {
        return art::IpsSelectBackground({text::kTitle, text::kPatchFile, text::kApplyTo,
                                         text::kRepairChecksum, text::kProgress});
    });
    buildControls();
    setDragPlaces({Label1, Label2, Picture1});
    joinEnableAll(commands.windows(), List1);
}

void IPSSelect::buildControls() {
    const QPalette listColours = ListColours(palette());
    const QFont listFont = art::UiFont(QStringLiteral("MS Sans Serif"), 8.25);

    Drive1 = new DriveList(this);
    Drive1->setGeometry(art::ips::kDrive1);
    Drive1->setPalette(listColours);
    Drive1->setCursor(art::HandCursor());
    Drive1->setAccessibleName(text::kDrive1);

    Dir1 = new DirList(this);
    Dir1->setGeometry(art::ips::kDir1);
    Dir1->setPalette(listColours);
    Dir1->setCursor(art::HandCursor());
    Dir1->viewport()->setCursor(art::HandCursor());
    Dir1->setAccessibleName(text::kDir1);
    Drive1->showDrive(VolumeOf(Dir1->path()));
    volumeDirs_.visited(Dir1->fsPath());

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(art::ips::kDir1);
    List2->setPalette(listColours);
    List2->setFont(art::UiFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    List2->addItem(text::kLoggingDirectory);
    List2->setFocusPolicy(Qt::NoFocus);
    List2->setSelectionMode(QAbstractItemView::NoSelection);
    List2->setCursor(art::HourglassCursor());
    List2->viewport()->setCursor(art::HourglassCursor());
    List2->setAccessibleName(text::kList2);
    List2->hide();

    List1 = new FileList(this);
    List1->setGeometry(art::ips::kList1);
    List1->setPalette(listColours);
    List1->setFont(listFont);
    List1->setSortingEnabled(false);  // the directory's own order
    List1->setUniformItemSizes(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setCursor(art::HandCursor());
    List1->viewport()->setCursor(art::HandCursor());
    List1->setAccessibleName(text::kList1);

    QPalette labelColours = palette();
    labelColours.setColor(QPalette::WindowText, QColor(238, 238, 238));
    // A label reads as the name it shows; the caption painted beside it
    // says what that name is.
    auto label = [&](const char* name, const QRect& place, qreal points, const QString& caption) {
        auto* l = new FitLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(place);
        l->setRoom(place.width(), place.width());
        l->setPalette(labelColours);
        l->setFont(art::UiFont(QStringLiteral("Comic Sans MS"), points));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setAccessibleDescription(caption);
        return l;
    };
    Label1 = label("Label1", art::ips::kLabel1, 9, text::kPatchFile);
    Label2 = label("Label2", art::ips::kLabel2, 8.25, text::kApplyTo);

    Check1 = new BoxAtRight(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(art::ips::kCheck1);
    Check1->setCursor(art::HandCursor());
    Check1->setAccessibleName(text::kRepairChecksum);

    Image1 = new CaptionArea(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(art::ips::kImage1);
    Image1->setCursor(art::HandCursor());
    Image1->setFocusPolicy(Qt::NoFocus);
    Image1->setAccessibleName(text::kRepairChecksum);

    auto button = [this](const char* name, const texts::ButtonText& face, const QRect& place) {
        auto* b = new PictureButton(face.caption, face.tooltip, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        return b;
    };
    Command1 = button("Command1", text::kCommand1, art::ips::kCommand1);
    Command2 = button("Command2", text::kCommand2, art::ips::kCommand2);
    Command1->setEnabled(false);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(art::ips::kPicture1);
    QPalette boxColours = palette();
    boxColours.setColor(QPalette::Window, art::BackColour());
    Picture1->setPalette(boxColours);
    Picture1->setAutoFillBackground(true);
    Picture1->setCursor(art::ArrowCursor());
    Picture1->setAccessibleName(text::kPicture1);

    Shape1 = new QWidget(Picture1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    QPalette barColours = palette();
    barColours.setColor(QPalette::Window, QColor(0, 0, 144));
    Shape1->setPalette(barColours);
    Shape1->setAutoFillBackground(true);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    drawBar(false);

    connect(Drive1, &DriveList::driveChanged, this, &IPSSelect::Drive1_Change);
    connect(Dir1, &DirList::changed, this, &IPSSelect::Dir1_Change);
    connect(List1, &QListWidget::itemSelectionChanged, this, &IPSSelect::List1_Click);
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Image1, &QAbstractButton::clicked, Check1, &QAbstractButton::toggle);
    connect(Command1, &QAbstractButton::clicked, this, &IPSSelect::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &IPSSelect::Command2_Click);
    setEscapeButton(Command2);
}

// --- Opening and closing -----------------------------------------------------------

void IPSSelect::start() {
    openAt(session().romDir());
}

void IPSSelect::startWith(const fs::path& patch) {
    openAt(patch.parent_path());
    std::error_code error;
    if (!fs::equivalent(ipsDir_, patch.parent_path(), error)) {
        return;  // its folder could not be listed: the same name elsewhere is another file
    }
    const std::string entry = patch.filename().string();
    for (int row = 0; row < List1->count(); ++row) {
        if (FileList::NameOf(List1->item(row)) == entry) {
            List1->setCurrentRow(row);
            List1->scrollToItem(List1->item(row));
            return;
        }
    }
}

void IPSSelect::openAt(const fs::path& dir) {
    commands().TarvikOn(false);
    commands().setActiveTool(Tool::Ips);
    Label2->setText(session().selectedName());
    showInFront();
    LetPaintsThrough();

    // The directory, on its drive. The drive list only follows here: the
    // directory change right after it lists the directory, so listing the
    // drive's own directory first would be wasted.
    std::error_code error;
    if (!dir.empty() && fs::is_directory(dir, error)) {
        Drive1->showDrive(VolumeOf(FromFsPath(dir)));
        Dir1->setFsPath(dir);
    }
    Get_IPS_Files();
    List1->setFocus(Qt::OtherFocusReason);  // the patches are what the user picks from
}

void IPSSelect::Command2_Click() {
    setLabel1(QString());
    commands().TarvikOn(true);
    commands().setActiveTool(Tool::None);
    hide();
    if (QWidget* main = commands().windows().find(QStringLiteral("Tarvik")); main != nullptr) {
        if (!main->isVisible()) {
            main->show();
        }
        main->raise();
        main->activateWindow();
    }
}

void IPSSelect::cancelAction() {
    Command2_Click();
}

// --- Drives, directories and the listing -----------------------------------------

void IPSSelect::Drive1_Change() {
    const QString drive = Drive1->drive();
    if (VolumeUsable(drive) && Dir1->setFsPath(volumeDirs_.dirFor(drive))) {
        return;
    }
    ReturnFromFailedDrive(commands().warning(), *Drive1, drive, Dir1->path());
}

void IPSSelect::Dir1_Change() {
    volumeDirs_.visited(Dir1->fsPath());
    Drive1->showDrive(VolumeOf(Dir1->path()));
    bar_.reset();
    drawBar(false);
    Get_IPS_Files();
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
    }
}

void IPSSelect::Get_IPS_Files() {
    ipsDir_ = Dir1->fsPath();
    IPSDirText_ = FromFsPath(catalogue::RomDirPathFor(ipsDir_));
    List1->clear();
    setWindowTitle(text::kLoggingCaption);

    bool covered = false;
    const catalogue::PatchScanResult result =
        catalogue::ScanPatches(ipsDir_, [&](std::size_t entries) {
            if (entries > catalogue::kPatchCoverThreshold) {
                covered = true;
                Dir1->hide();
                List2->show();
                LetPaintsThrough();
            }
        });
    List1->addNames(result.names);
    if (covered) {
        Dir1->show();
        List2->hide();
        LetPaintsThrough();
    }
    setWindowTitle(text::kCaption);
    updatePatchCommand();
    std::error_code error;
    if (result.status == catalogue::PatchScanStatus::Unreadable &&
        !fs::is_directory(ipsDir_, error)) {
        listedDirectoryGone();
    }
}

void IPSSelect::listedDirectoryGone() {
    ShowMessage(commands().warning(), texts::mainwindow::kUnableToLogDirectory, true);
    // The nearest directory that is still there (the root at worst).
    const fs::path gone = Dir1->fsPath();
    Dir1->refresh();
    if (Dir1->fsPath() != gone) {
        Dir1_Change();
    }
}

// --- The patch and its command --------------------------------------------------

void IPSSelect::List1_Click() {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (!selected.isEmpty()) {
        bar_.reset();
        drawBar(false);
        setLabel1(selected.first()->text());
    }
    updatePatchCommand();
}

void IPSSelect::setLabel1(const QString& text) {
    Label1->setText(text);
    updatePatchCommand();
}

void IPSSelect::updatePatchCommand() {
    Command1->setEnabled(!List1->selectedItems().isEmpty() && !Label1->text().isEmpty());
}

void IPSSelect::Command1_Click() {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (!Command1->isEnabled() || selected.isEmpty()) {
        return;
    }
    LetPaintsThrough();
    // Both files by the bytes their directories gave; the format as the
    // listing took it, from the name.
    const std::string entry = FileList::NameOf(selected.first());
    const fs::path patch = ipsDir_ / fs::path(entry);
    const auto format = catalogue::PatchExtensionFormat(entry);
    if (format && *format != core::PatchFormat::Ips) {
        Checked_Patch(session().selectedFsPath(), patch, *format);
    } else {
        IPS_Patch(session().selectedFsPath(), patch);
    }
}

void IPSSelect::drawBar(bool now) {
    Shape1->setGeometry(0, -8, bar_.width(), 33);
    if (now && Picture1->isVisible()) {
        Picture1->repaint();
    }
}

void IPSSelect::showFileAgain() {
    session().markPanelStale();
    // The panel's update fits the commands to the file; the selector still
    // holds the main window, so they stay off until it closes.
    commands().TarvikOn(false);
}

void IPSSelect::IPS_Patch(const fs::path& ROMFile, const fs::path& IPSFile) {
    if (!IPSFile.has_filename()) {
        // The selector supplied no patch file name: nothing is touched.
        ShowMessage(commands().error(), text::kUnableToApply, true);
        showFileAgain();
        return;
    }
    bar_.reset();
    drawBar(true);
    Picture1->setCursor(art::HourglassCursor());
    // The core reads and checks the whole patch before the image is touched,
    // and gives the image its new content all at once or not at all.
    const core::Status status =
        core::ApplyIpsFile(IPSFile, ROMFile, [this](std::uint64_t consumed, std::uint64_t total) {
            // The share of the patch file read so far: a patch read to its
            // end fills the box.
            if (bar_.advance(core::kIpsMagicLength + consumed, total)) {
                drawBar(true);
            }
        });
    Picture1->setCursor(art::ArrowCursor());
    if (status != core::Error::None) {
        ShowMessage(commands().error(), text::kUnableToApply, false);
        showFileAgain();
        return;
    }

    patchDone(text::kCompleted);
}

void IPSSelect::Checked_Patch(const fs::path& ROMFile, const fs::path& PatchFile,
                              core::PatchFormat format) {
    bar_.reset();
    drawBar(true);
    Picture1->setCursor(art::HourglassCursor());
    // The command line's own way: every check before anything is written,
    // the image given its new content all at once or not at all.
    const auto applied = core::ApplyPatchFile(PatchFile, ROMFile, core::PatchOptions{}, format);
    if (applied || applied.error().step == core::PatchStep::Write) {
        // The whole patch was read and applied: the bar fills its box.
        bar_.advance(1, 1);
        drawBar(true);
    }
    Picture1->setCursor(art::ArrowCursor());
    if (!applied) {
        ShowMessage(commands().error(),
                    {text::kUnableToPatch, text::PatchCause(applied.error(), format)}, false);
        showFileAgain();
        return;
    }
    patchDone(text::Completed(format));
}

void IPSSelect::patchDone(const QString& completed) {
    Command2_Click();
    if (Check1->isChecked()) {
        // Asked for with the box: no confirmation window.
        commands().window<CheckS>().Do_CkSum();
    }
    session().markPanelStale();
    commands().boxes().ask(commands().windows().find(QStringLiteral("Tarvik")), QString(),
                           completed, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace tarvik::ui
