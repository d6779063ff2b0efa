// The command line of the host window: what the host printed above, the current prompt
// and the typed input below. Its height never changes: a long prompt wraps onto a second
// line kept for it. Enter gives the typed line (an empty line too: Enter repeats
// the last command when no prompt waits); Esc cancels; Up and Down walk the lines typed
// before.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

class CommandLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit CommandLineWidget(QWidget* parent = nullptr);

    // Text the host printed (may hold several lines, or part of one).
    void append(const QString& text);
    // The line being printed: the prompt of a waiting prompt.
    QString currentLine() const { return currentLine_; }
    void setPrompt(const QString& prompt);
    // The whole prompt, and the prompt as it shows: two lines at most.
    QString prompt() const;
    QString shownPrompt() const;
    QLabel* promptLabel() const { return prompt_; }

    QLineEdit* edit() const { return edit_; }
    QPlainTextEdit* history() const { return history_; }
    const QStringList& typed() const { return typed_; }

signals:
    void entered(const QString& text);
    void escaped();
    void functionKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kNarrowestPrompt = 40;
    void fitPrompt();

    QPlainTextEdit* history_;
    QLabel* prompt_;
    QString fullPrompt_;
    QLineEdit* edit_;
    QString currentLine_;
    QStringList typed_;
    int browsing_ = -1;
};

} // namespace cadhost
