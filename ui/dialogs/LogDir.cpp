#include "ui/dialogs/LogDir.h"

#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "resources/artwork.h"
#include "ui/Texts.h"
#include "ui/dialogs/MessageBoxes.h"

namespace tarvik::ui {

namespace {

// One segment of the bar: filled dark grey with a black border.
class Segment : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(64, 64, 64));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The longest the status window waits for the window system to map it.
constexpr int kMapWaitMs = 500;

// Ends a local wait when the window it watches is exposed.
class ExposeWatch : public QObject {
  public:
    ExposeWatch(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) {
        window_->installEventFilter(this);
    }
    ~ExposeWatch() override { window_->removeEventFilter(this); }
    ExposeWatch(const ExposeWatch&) = delete;
    ExposeWatch& operator=(const ExposeWatch&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose) {
            loop_.quit();  // the loop returns once this expose has been painted
        }
        return false;
    }

  private:
    QWindow* window_;
    QEventLoop& loop_;
};

// Runs window-system events and timers, not user input, until `loop` quits
// or `ms` pass. A wait, not a spin: the thread sleeps between events.
void WaitWithoutInput(QEventLoop& loop, int ms) {
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

LogDir::LogDir(MessageBoxes& boxes, QWidget* parent)
    : FramelessWindow(QStringLiteral("LogDir"), QString(), QSize(320, 83), Qt::Tool, parent),
      boxes_(boxes) {
    setCursor(art::HourglassCursor());
    setMovable(false);
    setBackground(art::StatusBackground);

    Label1 = MakeLabel(this, "Label1", QRect(16, 8, 289, 33), art::UiFont("Arial", 18));
    for (int i = 1; i <= catalogue::ProgressMeter::kSegments; ++i) {
        auto* bar = new Segment(this);
        bar->setObjectName(QStringLiteral("Bar%1").arg(i));
        bar->setGeometry(19 * i, 48, 17, 21);
        bar->hide();
        bars_.at(static_cast<std::size_t>(i - 1)) = bar;
    }
    // Created after the segments so that the percentage stays readable on top.
    PCent = MakeLabel(this, "PCent", QRect(142, 53, 40, 17), art::UiFont("Terminal", 9));
    PCent->setText(QStringLiteral("0%"));
    // The picture is drawn once per run; drawing it now, before the window
    // first shows, keeps the window from standing unpainted on the screen.
    (void)art::StatusBackground();
}

void LogDir::ReSet(const QString& capt, const QString& headr) {
    Label1->setText(capt);
    meter_.ReSet();
    abort_ = false;
    setWindowTitle(headr);
    for (int i = 1; i <= catalogue::ProgressMeter::kSegments; ++i) {
        Bar(i)->setGeometry(19 * i, 48, 17, 21);
        Bar(i)->hide();
    }
    PCent->setText(QString::fromStdString(meter_.percentText()));
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    paintNow();
}

void LogDir::DoBar(std::int64_t sofar, std::int64_t& total) {
    const int before = meter_.litBars();
    const catalogue::ProgressMeter::Update update = meter_.DoBar(sofar, total);
    QRegion changed;
    for (int i = before + 1; i <= update.litBars; ++i) {
        Bar(i)->show();
        changed += Bar(i)->geometry();
    }
    if (update.percentChanged) {
        PCent->setText(QString::fromStdString(update.percentText));
        changed += PCent->geometry();
    }
    if (!changed.isEmpty()) {
        paintNow(changed);
    }
}

void LogDir::paintNow(const QRegion& region) {
    if (!isVisible()) {
        return;
    }
    if (QWindow* handle = windowHandle(); handle != nullptr && !handle->isExposed()) {
        QEventLoop loop;
        const ExposeWatch watch(handle, loop);
        WaitWithoutInput(loop, kMapWaitMs);
    }
    // repaint() paints the region with every segment and label in it and
    // flushes it, without waiting for the event loop.
    if (region.isEmpty()) {
        repaint();
    } else {
        repaint(region);
    }
    sinceChange_.start();
}

void LogDir::finish() {
    if (!isVisible()) {
        return;
    }
    if (sinceChange_.isValid() && sinceChange_.elapsed() < kLastStateMs) {
        QEventLoop loop;
        WaitWithoutInput(loop, kLastStateMs - static_cast<int>(sinceChange_.elapsed()));
    }
    hide();
}

void LogDir::cancelAction() {
    const auto answer =
        boxes_.ask(this, texts::status::kAbortTitle, texts::status::kAbortQuestion,
                   QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // The running work sees the flag and stops, keeping what it has done.
        abort_ = true;
        hide();
    }
}

}  // namespace tarvik::ui
