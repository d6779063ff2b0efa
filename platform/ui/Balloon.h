// A balloon tip window: title with an icon, text, and a stem that points at a screen
// point. It never takes the focus nor a click: a click on it reaches the control under it
// and hides the balloon (popped). What closes it otherwise is up to its owner. Where the
// screen cannot blend (an X server without a compositor) it is drawn opaque, cut to its
// shape, instead of translucent on a black rectangle.
#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace ui {

class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    // icon: 0 none, 1 information, 2 warning, 3 error
    BalloonWindow(const QString& title, const QString& text, int icon, int maxWidth = 250);
    // Places the stem's tip at a screen point and shows the balloon without activating it.
    // The balloon stays on the point's screen: below and right of the point where it fits,
    // else moved left and, at the bottom, above the point with the stem pointing down.
    void showAt(const QPoint& screenPoint);
    // Where the stem's tip is, in its own coordinates.
    QPoint tip() const;
    QString title() const { return title_; }
    QString text() const { return text_; }
    int icon() const { return icon_; }
    // Whether it is drawn translucent (else opaque with a mask of its shape).
    bool translucent() const { return translucent_; }
    // Its outline in its own coordinates.
    QPainterPath outline() const;

signals:
    void popped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void pop();
    // Cuts an opaque balloon to its outline.
    void applyShape();
    // The body's rectangle: below the stem, or above it when the stem points down.
    QRectF body() const;
    QString title_, text_;
    int icon_;
    int maxWidth_;
    bool translucent_;
    int stemX_;             // x of the stem's tip
    bool stemDown_ = false; // the balloon stands above its point
};

// Whether windows of this screen can be translucent: a compositor blends them with what
// lies below. False on an X server where no compositing manager runs.
bool screenCanBlend();
// For tests: a fixed answer (nullopt: ask the screen again).
void setScreenCanBlend(std::optional<bool> answer);

// The input state of the user-interface thread: what the balloon compares to know that
// the user did something.
struct GuiState {
    QWidget* active = nullptr;
    QWidget* focus = nullptr;
    QWidget* capture = nullptr; // the widget that grabs the mouse
    QWidget* popup = nullptr;   // an open menu or popup
    friend bool operator==(const GuiState&, const GuiState&) = default;
};
GuiState currentGuiState();

} // namespace ui
