// List1: the file list. Entries are bare file names of the scanned directory
// in list order. Each entry keeps its name as the directory gave it, the
// file system's bytes, and shows it as text: files are addressed by the
// bytes, since a name that is not UTF-8 does not survive the text. A right press asks for its menu
// without selecting; the first Down with nothing selected selects the first entry (not the second).
// A notice under the entries says something about the list as a whole (a scan that was stopped)
// until the list is emptied.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "ui/widgets/MenuList.h"

class QLabel;

namespace tarvik::ui {

class FileList : public MenuList {
    Q_OBJECT

  public:
    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // Where an entry keeps its name's bytes (a QByteArray).
    static constexpr int kNameRole = Qt::UserRole;

    // Appends one entry per name (file-system bytes), in the order given.
    void addNames(const std::vector<std::string>& names);
    // The bytes of an entry's name. An entry added as plain text (addItem)
    // is named by its text.
    static std::string NameOf(const QListWidgetItem* item);
    // The selected entry's name, empty when nothing is selected.
    std::string selectedName() const;

    // Shows `text` under the entries; the empty text takes the notice away.
    // Emptying the list takes it away too.
    void setNotice(const QString& text);
    QString notice() const;
    QLabel* noticeLabel() const { return notice_; }

  signals:
    // The list was emptied (clear(), a new scan): nothing is selected now.
    void emptied();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeNotice();

    QLabel* notice_ = nullptr;
};

}  // namespace tarvik::ui
