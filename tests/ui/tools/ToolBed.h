// The world of a tool test: the real main window over a temporary folder of
// images (ProgramBed: its panel, its command state, its wiring to the
// tools), shown, and a hand that answers the Warning and Error windows from
// a script and remembers what they said.
//
//     TempDir dir;
//     WriteFile(dir / "game.gb", BuildRom({}));
//     ToolBed t(dir.path());
//     t.select("game.gb");
//     t.messages.queue(MessageWindow::Kind::Error, MessageWindow::kOk);
//     ClickAt(t.main->Command4);
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "MessageHand.h"
#include "ProgramBed.h"
#include "core/file_write.h"
#include "support/rom_builder.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui::testing {

// What happens to the selected file between its showing and a tool's action.
using Spoil = std::function<void(const std::filesystem::path&)>;
namespace spoil {
inline Spoil Vanish() {
    return [](const std::filesystem::path& p) { std::filesystem::remove(p); };
}
inline Spoil BecomeDirectory() {
    return [](const std::filesystem::path& p) {
        std::filesystem::remove(p);
        std::filesystem::create_directory(p);
    };
}
// The core's writes fail from now on (ToolBed puts them right at its end).
inline Spoil FailWrites() {
    return [](const std::filesystem::path&) { core::test_seam::FailWritesAfter(0); };
}
inline Spoil FailReplace() {
    return [](const std::filesystem::path&) { core::test_seam::FailReplace(true); };
}
// Cut to `length` bytes, or grown with zeros.
inline Spoil Resize(std::size_t length) {
    return [length](const std::filesystem::path& p) {
        test::Bytes bytes = test::ReadFile(p);
        bytes.resize(length, 0);
        test::WriteFile(p, bytes);
    };
}
inline Spoil Grow(std::size_t by) {
    return [by](const std::filesystem::path& p) {
        Resize(static_cast<std::size_t>(std::filesystem::file_size(p)) + by)(p);
    };
}
inline Spoil Replace(test::Bytes content) {
    return [content = std::move(content)](const std::filesystem::path& p) {
        test::WriteFile(p, content);
    };
}
}  // namespace spoil

struct ToolBed : ProgramBed {
    explicit ToolBed(const std::filesystem::path& folder) : ProgramBed(folder) {
        main->show();
        panelRefreshes = 0;
    }
    ~ToolBed() { core::test_seam::Reset(); }
    ToolBed(const ToolBed&) = delete;
    ToolBed& operator=(const ToolBed&) = delete;

    // Selects the file list's entry `name` as a click would.
    void select(const QString& name) {
        const QList<QListWidgetItem*> found = main->List1->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        main->List1->setCurrentItem(found.first());
    }

    // The panel's line of value label `number`.
    QString line(int number) const { return main->Label(number)->text(); }

    // The main window's file commands and file list that are shown and
    // enabled, by object name.
    QStringList enabledCommands() const {
        QStringList names;
        for (QWidget* b :
             {static_cast<QWidget*>(main->Command1), static_cast<QWidget*>(main->Command2),
              static_cast<QWidget*>(main->Command3), static_cast<QWidget*>(main->Command4),
              static_cast<QWidget*>(main->Command9), static_cast<QWidget*>(main->List1)}) {
            if (b->isEnabled() && !b->isHidden()) {
                names << b->objectName();
            }
        }
        return names;
    }

    MessageHand messages{commands};
};

}  // namespace tarvik::ui::testing

Q_DECLARE_METATYPE(tarvik::ui::testing::Spoil)
