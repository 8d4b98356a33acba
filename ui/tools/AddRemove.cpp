/*
 * The copier header window shows the selected file's name and header state, and adds or removes
 * the header through the core. start locks the main window, fills the labels and, through
 * showState, enables only the button that fits the state. The add and remove handlers read the
 * file's offset again before writing, then mark the panel stale and close through Command3_Click.
 * release clears the active tool, hides the window and returns control to the main window.
 */
#include "ui/tools/AddRemove.h"

#include <QLabel>

#include "core/copier.h"
#include "core/header.h"
#include "resources/artwork.h"
#include "resources/artwork_tools.h"
#include "ui/Texts.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/PictureButton.h"
#include "ui/tools/PadRom.h"

namespace tarvik::ui {
namespace {

constexpr QSize kSize(458, 197);

// Latin-1 maps each byte to one character. showState compares the state line with NoHeaderText, so
// both texts must go through this same conversion.
QString FromCp1252(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const QString& NoHeaderText() {
    static const QString text = FromCp1252(core::kNoCopierHeaderText);
    return text;
}

const QString& HeaderText() {
    static const QString text = FromCp1252(core::kCopierHeaderText);
    return text;
}

// The copier offset of the selected file as it is now: 0, 512, or none when
// the file cannot be read or its length fits neither.
std::optional<std::uint32_t> CopierOffsetNow(const Session& session) {
    // A file that cannot be read and one whose length fits neither offset both give nullopt, so
    // callers comparing with 0 or 512 reject them.
    const core::Result<SelectedFile> file = session.selected();
    return file ? file->info.copierOffset : std::nullopt;
}

}  // namespace

AddRemove::AddRemove(Session& session, Commands& commands)
    : ProgramWindow(session, commands, QStringLiteral("AddRemove"), texts::addremove::kCaption,
                    kSize) {
    setBackground([] { return art::AddRemoveBackground(texts::addremove::kTitle); });
    setFont(art::UiFont(QStringLiteral("MS Sans Serif"), 8.25));

    auto label = [](auto* made, const char* name, QRect place) {
        made->setObjectName(QLatin1String(name));
        made->setGeometry(place);
        made->setTextFormat(Qt::PlainText);
        made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        made->setAttribute(Qt::WA_TranslucentBackground);
        return made;
    };
    Label1 = label(new QLabel(texts::addremove::kLabel1, this), "Label1", QRect(19, 99, 97, 17));
    Label4 = label(new FitLabel(this), "Label4", QRect(123, 99, 311, 17));
    Label3 = label(new QLabel(texts::addremove::kLabel3, this), "Label3", QRect(19, 123, 97, 17));
    Label6 = label(new FitLabel(this), "Label6", QRect(123, 123, 311, 17));
    Label4->setRoom(311, 311);
    Label6->setRoom(311, 311);
    // A screen reader reads the values with the caption beside them.
    Label4->setAccessibleDescription(Label1->text());
    Label6->setAccessibleDescription(Label3->text());

    Command1 = addButton("Command1", texts::addremove::kCommand1, QRect(16, 152, 177, 25));
    Command2 = addButton("Command2", texts::addremove::kCommand2, QRect(200, 152, 177, 25));
    Command3 = addButton("Command3", texts::addremove::kCommand3, QRect(384, 152, 57, 25));
    connect(Command1, &QAbstractButton::clicked, this, &AddRemove::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &AddRemove::Command2_Click);
    connect(Command3, &QAbstractButton::clicked, this, &AddRemove::Command3_Click);
    setEscapeButton(Command3);

    setDragPlaces({Label1, Label3, Label4, Label6});
    (void)art::AddRemoveBackground(texts::addremove::kTitle);
}

void AddRemove::start() {
    commands().TarvikOn(false);
    commands().setActiveTool(Tool::AddRemove);
    Label4->setText(session().selectedName());
    // The state as the file is now; nothing at all when it cannot be read.
    const core::Result<SelectedFile> file = session().selected();
    // When the file cannot be read, the state line is empty. Empty differs from NoHeaderText, so
    // showState enables remove, and Command2_Click's fresh check then refuses it.
    showState(file ? FromCp1252(core::CopierHeaderText(file->info.copierOffset, file->info.valid))
                   : QString());
    // This runs after showState, so a file at or above kCopierSizeLimit ends with both add and
    // remove switched off, whatever its state.
    if (file && file->info.fileLength >= core::kCopierSizeLimit) {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
    }
    showInFront();
}

void AddRemove::showState(const QString& state) {
    Label6->setText(state);
    const bool bare = state == NoHeaderText();
    Command1->setEnabled(bare);
    Command2->setEnabled(!bare);
}

void AddRemove::Command1_Click() {
    const QString caption = windowTitle();
    setWindowTitle(texts::addremove::kCaptionAdding);
    // Only a file that still has no copier header gets one.
    const bool bare = CopierOffsetNow(session()) == std::optional<std::uint32_t>(0);
    if (!bare || !core::AddCopierHeader(session().selectedFsPath(), core::PadChoice::Leave)) {
        ShowMessage(commands().error(), texts::tools::UnableTo(texts::addremove::kUnableToAdd),
                    false);
        setWindowTitle(caption);
        return;
    }
    setWindowTitle(texts::addremove::kCaptionPadding);
    // The header is already in place, so true matches the Header flag that AttemptRepair passes
    // for a headed file.
    Pad_Rom(session(), commands(), true);
    session().markPanelStale();
    showState(HeaderText());
    setWindowTitle(texts::addremove::kCaptionIdle);
    // Closing through Command3_Click gives the main window its commands back; cancelAction calls
    // only release.
    Command3_Click();
}

void AddRemove::Command2_Click() {
    const QString caption = windowTitle();
    setWindowTitle(texts::addremove::kCaptionRemoving);
    // Only a file that still has a copier header loses its first 512 bytes.
    const bool headed =
        CopierOffsetNow(session()) == std::optional<std::uint32_t>(core::kCopierHeaderSize);
    if (!headed || !core::RemoveCopierHeader(session().selectedFsPath())) {
        ShowMessage(commands().error(), texts::addremove::kUnableToRemove, false);
        setWindowTitle(caption);
        return;
    }
    session().markPanelStale();
    showState(NoHeaderText());
    setWindowTitle(texts::addremove::kCaptionIdle);
    Command3_Click();
}

void AddRemove::Command3_Click() {
    commands().TarvikOn(true);
    release();
}

// A desktop close skips TarvikOn(true), so the main window's commands stay off as they were.
void AddRemove::cancelAction() {
    release();
}

void AddRemove::release() {
    commands().setActiveTool(Tool::None);
    hide();
    returnToMain();
}

}  // namespace tarvik::ui
