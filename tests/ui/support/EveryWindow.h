// Every window of the program, opened as the program opens it, for the
// tables that check one thing of every window (where it can be grabbed, that
// each control takes the clicks where it is drawn, what a screen reader
// reads): the real main window over a folder with one image, selected, and
// from it the window of a form name, in one of the states a user sees it in.
// Header only: a test that includes it links tarvik_ui_main.
//
//     EveryWindow world;
//     QWidget* window = world.open({"Tarvik", "name editor"});
//     ...
//     world.close();
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QTest>

#include "Clicks.h"
#include "MessageHand.h"
#include "ProgramBed.h"
#include "dat/digest.h"
#include "dat/match.h"
#include "support/ips_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "ui/HelpTexts.h"
#include "ui/Settings.h"
#include "ui/Texts.h"
#include "ui/dat/DatCheck.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/Greetings.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/help/About.h"
#include "ui/help/Help.h"
#include "ui/listing/ListHTML.h"
#include "ui/tools/AddRemove.h"
#include "ui/tools/CheckS.h"
#include "ui/tools/IPSSelect.h"

namespace tarvik::ui::testing {

// A window in one of its states: its form name and what was done to it
// after it opened ("" for nothing).
struct Showing {
    QString form;
    QString state;

    // The row name of the tables: the form, then the state.
    QString name() const { return state.isEmpty() ? form : form + QStringLiteral(", ") + state; }
};

// Every window of the program, and each in every state that shows other
// controls or other texts: the main window with the name editor open and
// with its file list's notice, the status window with its whole bar, the
// help window on each topic, the IPS selector with a patch chosen, the DAT
// check with the folder checked.
inline std::vector<Showing> EveryShowing() {
    std::vector<Showing> all = {
        {"Tarvik", ""},
        {"Tarvik", "name editor"},
        {"Tarvik", "notice"},
        {"Warning", ""},
        {"Error", ""},
        {"LogDir", ""},
        {"LogDir", "full bar"},
        {"v0ez1", ""},
        {"Help", ""},
        {"IPSSelect", ""},
        {"IPSSelect", "patch chosen"},
        {"DatCheck", ""},
        {"DatCheck", "checked"},
    };
    for (const texts::help::Topic& topic : texts::help::Topics()) {
        all.push_back({"Help", topic.item});
    }
    for (const char* form : {"About", "CheckS", "AddRemove", "ListHTML"}) {
        all.push_back({QString::fromLatin1(form), ""});
    }
    return all;
}

class EveryWindow {
    test::TempDir dir_;  // goes after the windows

  public:
    // The image, named too long for the lines that show its name, so that
    // they draw it cut short.
    static constexpr const char* kImage =
        "a game whose name is longer than any line of any window that shows the name of the "
        "image.gb";

    // The folder holds the image and the patch "patch.ips".
    EveryWindow() {
        test::WriteFile(dir_ / kImage, test::BuildRom({}));
        test::WriteFile(dir_ / "patch.ips", test::IpsPatch({test::IpsData(0x150, {1, 2, 3})}));
        bed = std::make_unique<ProgramBed>(dir_.path());
        // A press must not end the program, whatever it lands on.
        QObject::disconnect(bed->main->Command8, nullptr, nullptr, nullptr);
        // The tools open on the selected image, as after every scan.
        const QList<QListWidgetItem*> image =
            bed->main->List1->findItems(QString::fromLatin1(kImage), Qt::MatchExactly);
        if (!image.isEmpty()) {
            bed->main->List1->setCurrentItem(image.first());
        }
    }
    ~EveryWindow() { close(); }
    EveryWindow(const EveryWindow&) = delete;
    EveryWindow& operator=(const EveryWindow&) = delete;

    // Opens the window of `showing` as the program opens it and puts it in
    // the state named; null for a form or a state it does not know. The
    // window is exposed when this returns.
    QWidget* open(const Showing& showing) {
        QWidget* window = openForm(showing.form);
        if (window == nullptr || !QTest::qWaitForWindowExposed(window) ||
            !putInState(window, showing)) {
            return nullptr;
        }
        return window;
    }

    // Takes the window away again where something waits for it (a message
    // window is answered, the status window hidden).
    void close() {
        std::function<void()> done = std::move(done_);
        done_ = {};
        if (done) {
            done();
        }
    }

    // The image's path.
    std::filesystem::path image() const { return dir_ / kImage; }

    std::unique_ptr<ProgramBed> bed;
    // Made here: the main window makes its own only at start-up.
    std::unique_ptr<Greetings> greetings;

  private:
    QWidget* openForm(const QString& form) {
        Commands& commands = bed->commands;
        if (form == "Tarvik") {
            bed->main->show();
            return bed->main.get();
        }
        if (form == "Warning" || form == "Error") {
            MessageWindow& message = form == "Warning" ? commands.warning() : commands.error();
            message.show();
            message.Msg->setText(texts::mainwindow::kUnableToLogDirectory.join(texts::kLineBreak));
            done_ = [&message] { message.Command2->click(); };
            return &message;
        }
        if (form == "LogDir") {
            LogDir& status = commands.logDir();
            status.ReSet(texts::status::kLoggingDirectory,
                         texts::status::LoggingCaption(bed->session.RomDirPath()));
            done_ = [&status] { status.hide(); };
            return &status;
        }
        if (form == "v0ez1") {
            greetings = std::make_unique<Greetings>();
            greetings->show();
            return greetings.get();
        }
        if (form == "Help") {
            commands.window<Help>().start();
            return &commands.window<Help>();
        }
        if (form == "About") {
            commands.window<About>().start();
            return &commands.window<About>();
        }
        if (form == "ListHTML") {
            commands.window<ListHTML>().start(bed->session.RomDirPath());
            return &commands.window<ListHTML>();
        }
        if (form == "CheckS") {
            commands.window<CheckS>().start();
            return &commands.window<CheckS>();
        }
        if (form == "AddRemove") {
            commands.window<AddRemove>().start();
            return &commands.window<AddRemove>();
        }
        if (form == "IPSSelect") {
            commands.window<IPSSelect>().start();
            return &commands.window<IPSSelect>();
        }
        if (form == "DatCheck") {
            // Opened for the first time: it asks for DATs, and the dialog is
            // cancelled.
            UseTemporarySettings();
            Settings().setDatCheckDats({});
            commands.window<DatCheck>().start();
            return &commands.window<DatCheck>();
        }
        return nullptr;
    }

    bool putInState(QWidget* window, const Showing& showing) {
        if (showing.state.isEmpty()) {
            return true;
        }
        if (showing.form == "Tarvik" && showing.state == "name editor") {
            ClickAt(bed->main->Command1);
            return bed->main->TextName->isVisible();
        }
        if (showing.form == "Tarvik" && showing.state == "notice") {
            bed->main->List1->setNotice(texts::mainwindow::kScanStopped);
            return true;
        }
        if (showing.form == "LogDir" && showing.state == "full bar") {
            std::int64_t total = 100;
            bed->commands.logDir().DoBar(total, total);
            return true;
        }
        if (showing.form == "DatCheck" && showing.state == "checked") {
            // A DAT that knows the image by another name, and a game more.
            const std::filesystem::path datFile = dir_ / "games.dat";
            const auto image = *dat::HashBytes(test::BuildRom({}), dat::kMatchDigests);
            std::ofstream(datFile, std::ios::binary)
                << "<datafile><header><name>Test - Game Boy</name><version>20240101</version>"
                   "</header><game name=\"Test Game (World)\"><rom name=\"Test Game (World).gb\" "
                   "size=\""
                << image.size << "\" crc=\"" << dat::Crc32Text(image.crc32)
                << "\"/></game><game name=\"Missing Game (World)\"><rom name=\"Missing.gb\" "
                   "size=\"1\" crc=\"00000000\"/></game></datafile>";
            auto& check = static_cast<DatCheck&>(*window);
            check.checkAgainst({datFile});
            return check.List1->count() == 2 && check.List2->count() == 1;
        }
        if (showing.form == "IPSSelect" && showing.state == "patch chosen") {
            auto& selector = static_cast<IPSSelect&>(*window);
            selector.List1->setCurrentRow(0);
            return !selector.Label1->text().isEmpty();
        }
        if (showing.form == "Help") {
            const auto& topics = texts::help::Topics();
            for (std::size_t i = 0; i < topics.size(); ++i) {
                if (topics[i].item == showing.state) {
                    static_cast<Help*>(window)->showTopic(i);
                    return true;
                }
            }
        }
        return false;
    }

    std::function<void()> done_;
};

}  // namespace tarvik::ui::testing
