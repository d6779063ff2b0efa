#include "CommandLineWidget.h"

#include "host/CommandLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace cadhost {

CommandLineWidget::CommandLineWidget(QWidget* parent) : QWidget(parent)
{
    history_ = new QPlainTextEdit(this);
    history_->setReadOnly(true);
    history_->setMaximumBlockCount(5000);
    history_->setFocusPolicy(Qt::NoFocus);
    history_->setLineWrapMode(QPlainTextEdit::WidgetWidth); // a long line wraps, the window keeps its width
    history_->setFixedHeight(110);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    history_->setFont(mono);
    prompt_ = new QLabel(this);
    prompt_->setFont(mono);
    // A long prompt wraps inside its share of the line instead of widening the window.
    prompt_->setWordWrap(true);
    prompt_->setMinimumWidth(40);
    edit_ = new QLineEdit(this);
    edit_->setFont(mono);
    edit_->setFrame(false);
    edit_->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 2);
    row->setSpacing(2);
    row->addWidget(prompt_);
    row->addWidget(edit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(history_);
    layout->addLayout(row);
    setPrompt(QString::fromStdWString(host::kCommandPrompt));
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        const QString text = edit_->text();
        edit_->clear();
        browsing_ = -1;
        if (!text.trimmed().isEmpty() && (typed_.isEmpty() || typed_.back() != text))
            typed_.push_back(text);
        emit entered(text);
    });
}

void CommandLineWidget::append(const QString& text)
{
    QTextCursor cursor = history_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    history_->setTextCursor(cursor);
    history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
    const qsizetype nl = text.lastIndexOf(QLatin1Char('\n'));
    currentLine_ = nl < 0 ? currentLine_ + text : text.mid(nl + 1);
}

void CommandLineWidget::setPrompt(const QString& prompt)
{
    prompt_->setText(prompt.trimmed());
    limitPrompt();
}

void CommandLineWidget::limitPrompt()
{
    // At most two thirds of the line, so that there is always room to type.
    const int most = std::max(prompt_->minimumWidth(), width() * 2 / 3);
    const int wanted = prompt_->fontMetrics().horizontalAdvance(prompt_->text()) + 2;
    prompt_->setMaximumWidth(std::min(wanted, most));
}

void CommandLineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    limitPrompt();
}

QString CommandLineWidget::prompt() const { return prompt_->text(); }

bool CommandLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            edit_->clear();
            browsing_ = -1;
            emit escaped();
            return true;
        case Qt::Key_F3:
            emit functionKey(key->key());
            return true;
        case Qt::Key_Up:
            if (!typed_.isEmpty()) {
                browsing_ = browsing_ < 0 ? int(typed_.size()) - 1 : std::max(0, browsing_ - 1);
                edit_->setText(typed_[browsing_]);
            }
            return true;
        case Qt::Key_Down:
            if (browsing_ >= 0) {
                ++browsing_;
                if (browsing_ >= int(typed_.size())) {
                    browsing_ = -1;
                    edit_->clear();
                } else {
                    edit_->setText(typed_[browsing_]);
                }
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cadhost
