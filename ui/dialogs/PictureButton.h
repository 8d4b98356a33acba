// A button whose face is a picture of its caption (black on light grey) or a
// small glyph. It shows no text of its own, so the caption and the tooltip are
// handed to accessibility as name and description.
#pragma once

#include <QAbstractButton>
#include <QString>

namespace tarvik::ui {

class PictureButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Glyph { Close, Minimise };

    PictureButton(const QString& caption, const QString& tooltip, QWidget* parent = nullptr);
    // The 16 x 18 title-bar button. `name` is what screen readers say ("Exit").
    PictureButton(Glyph glyph, const QString& name, const QString& tooltip,
                  QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    // A new face (and accessible name), as a message window's question needs.
    void setCaption(const QString& caption);
    bool isGlyph() const { return glyph_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString caption_;
    bool glyph_ = false;
    Glyph glyphKind_ = Glyph::Close;
};

}  // namespace tarvik::ui
