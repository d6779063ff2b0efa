// A balloon tip window: title with an icon, text, and a stem that points at a screen
// point. It never takes the focus; a click on it hides it (popped). What closes it
// otherwise is up to its owner.
#pragma once

#include <QPoint>
#include <QWidget>

namespace ui {

class BalloonWindow : public QWidget {
    Q_OBJECT
public:
    // icon: 0 none, 1 information, 2 warning, 3 error
    BalloonWindow(const QString& title, const QString& text, int icon, int maxWidth = 250);
    // Places the stem's tip at a screen point and shows the balloon without activating it.
    void showAt(const QPoint& screenPoint);
    QString title() const { return title_; }
    QString text() const { return text_; }
    int icon() const { return icon_; }

signals:
    void popped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QString title_, text_;
    int icon_;
    int maxWidth_;
};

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
