// A one-line label that fits its text. It keeps its own width for a text
// that fits; a wider text makes it grow up to the room it was given, then
// draws with the letters a little closer; only a text that still cannot fit
// is drawn elided, with the whole text as the label's tooltip. text() always
// holds the whole text, so code that reads a label back reads what was set,
// and a screen reader, which reads the text as the label's name, reads all
// of it. A label that shows a value keeps no accessible name of its own.
//
// Set the text through FitLabel::setText (a QLabel* pointer reaches QLabel's
// own, which does not fit; the label then still draws the text elided rather
// than cut, but keeps its old width and tooltip until the next fit).
#pragma once

#include <QLabel>

namespace tarvik::ui {

class FitLabel : public QLabel {
    Q_OBJECT

  public:
    explicit FitLabel(QWidget* parent = nullptr);

    // The label's own width and the widest it may grow to from its left edge.
    void setRoom(int width, int maxWidth);

    void setText(const QString& text);

    // How the text is drawn at the label's present width.
    struct Fit {
        int width = 0;        // the width the text needs, within the room
        qreal spacing = 0;    // letter spacing in pixels (0, or a little below)
        bool elided = false;  // the text cannot fit even so
    };
    Fit fit() const { return fit_; }
    // The font the text is drawn in (the label's font with the spacing).
    QFont drawingFont() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    Fit fitTo(int room) const;
    void refit();

    int width_ = 0;
    int maxWidth_ = 0;
    Fit fit_;
    bool tipIsOurs_ = false;
};

}  // namespace tarvik::ui
