// The help topics: every line the help window shows, in one place. A topic
// is its menu item, the text of its header picture, a title line and the
// body's paragraphs. The window writes the title, the separator and the body
// line by line, each followed by the line break, with one empty line between
// paragraphs.
//
// Body lines start with four spaces, a lettered list item with eight, and
// the continuation lines of a WARNING or NOTE paragraph line up under its
// text. Some lines keep a trailing space on purpose.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "ui/Texts.h"

namespace tarvik::ui::texts::help {

// The window's caption is the main window's caption followed by this.
inline const QString kCaptionSuffix = QStringLiteral(" - Help");
// The header button's face before a topic is chosen (header picture H0).
inline const QString kChooseTopic = QStringLiteral("Choose Help Topic");
inline const ButtonText kCommand2{QStringLiteral("Close"), QStringLiteral(" Close Help  ")};
inline const QString kText = QStringLiteral("Help text");    // Label1's accessible description
inline const QString kPictureWord = QStringLiteral("Help");  // over the product name

// The topic menu (mnuhelp) and its title line.
inline const QString kMenu = QStringLiteral("Help!");
inline const QString kMenuTitle = QStringLiteral("Select Help Topic");

// The line under every title: 115 hyphens.
QString Separator();

struct Topic {
    QString item;    // the menu item's object name: "help2" ... "help8", "mnuattempt"
    QString header;  // the menu item's caption and the text on the topic's header picture
    QString title;   // the first line, "[Tarvik Help] ..."
    std::vector<QStringList> paragraphs;

    // Every line in the order shown, without line breaks: the title, the
    // separator, then the paragraphs with one empty line between them.
    QStringList lines() const;
};

// The eight topics in menu order; the topic at index i has header picture H(i + 1).
const std::vector<Topic>& Topics();

// The text of every header picture, H0 to H8.
QStringList Headers();

}  // namespace tarvik::ui::texts::help
