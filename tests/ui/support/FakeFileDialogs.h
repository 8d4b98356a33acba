// File dialogs that answer from a script and remember what they were asked.
#pragma once

#include <deque>
#include <vector>

#include "ui/dialogs/FileDialogs.h"

namespace tarvik::ui::testing {

class FakeFileDialogs : public FileDialogs {
  public:
    struct Asked {
        QString kind;  // "open", "save" or "folder"
        QString caption;
        QString dir;  // the folder or the suggested file
        QString filter;
    };

    // Answers for the next dialogs, first in, first used; with none left a
    // dialog is cancelled.
    std::deque<QStringList> files;  // openFiles
    std::deque<QString> paths;      // saveFile and folder

    std::vector<Asked> asked;

    QStringList openFiles(QWidget* /*parent*/, const QString& caption, const QString& dir,
                          const QString& filter) override {
        asked.push_back({QStringLiteral("open"), caption, dir, filter});
        if (files.empty()) {
            return {};
        }
        QStringList answer = files.front();
        files.pop_front();
        return answer;
    }
    QString saveFile(QWidget* /*parent*/, const QString& caption, const QString& suggested,
                     const QString& filter) override {
        asked.push_back({QStringLiteral("save"), caption, suggested, filter});
        return next();
    }
    QString folder(QWidget* /*parent*/, const QString& caption, const QString& dir) override {
        asked.push_back({QStringLiteral("folder"), caption, dir, QString()});
        return next();
    }

  private:
    QString next() {
        if (paths.empty()) {
            return {};
        }
        QString answer = paths.front();
        paths.pop_front();
        return answer;
    }
};

}  // namespace tarvik::ui::testing
