#include "CommandLineWidget.h"

#include "host/CommandLine.h"
#include "ui/QtText.h"

#include <QFontMetrics>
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
    // The prompt takes two lines of its own at most, laid out here (fitPrompt), so that
    // the command line keeps its height from one prompt to the next and the drawing above
    // it neither moves nor changes its size while a command runs.
    prompt_->setWordWrap(false);
    // A prompt names routes and points as the user typed them: "<B>" is a name, not markup.
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    const int line = QFontMetrics(mono).lineSpacing();
    prompt_->setFixedHeight(2 * line + 2);
    edit_ = new QLineEdit(this);
    edit_->setFont(mono);
    edit_->setFrame(false);
    edit_->setFixedHeight(line + 4);
    edit_->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 2);
    row->setSpacing(2);
    // The typed text goes on the prompt's last line.
    row->addWidget(prompt_, 0, Qt::AlignBottom);
    row->addWidget(edit_, 1, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(history_);
    layout->addLayout(row);
    setFixedHeight(history_->height() + prompt_->height() + 2);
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
    fullPrompt_ = prompt.trimmed();
    fitPrompt();
}

// The text on at most two lines of at most two thirds of the command line (room is
// always left to type): broken between words, a longer one cut with an ellipsis; the
// whole prompt is in the history above and in the tooltip.
void CommandLineWidget::fitPrompt()
{
    const QFontMetrics fm = prompt_->fontMetrics();
    const int most = std::max(kNarrowestPrompt, width() * 2 / 3);
    const int labelWidth = std::min(fm.horizontalAdvance(fullPrompt_) + 4, most);
    prompt_->setFixedWidth(labelWidth);
    const int room = labelWidth - 2;
    QString shown = fullPrompt_;
    if (fm.horizontalAdvance(shown) > room) {
        // The first line: as many words as fit (a single word too long is cut anywhere).
        qsizetype cut = 0;
        for (qsizetype i = 0; i <= shown.size(); ++i) {
            if (i < shown.size() && shown[i] != QLatin1Char(' '))
                continue;
            if (fm.horizontalAdvance(shown.left(i)) > room)
                break;
            cut = i;
        }
        if (cut == 0)
            while (cut < shown.size() && fm.horizontalAdvance(shown.left(cut + 1)) <= room)
                ++cut;
        const QString rest = shown.mid(cut).trimmed();
        shown = shown.left(cut).trimmed() + QLatin1Char('\n') + fm.elidedText(rest, Qt::ElideRight, room);
    }
    prompt_->setText(shown);
    prompt_->setToolTip(shown == fullPrompt_ ? QString() : ui::plainForAutoText(fullPrompt_));
}

void CommandLineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPrompt();
}

QString CommandLineWidget::prompt() const { return fullPrompt_; }

QString CommandLineWidget::shownPrompt() const { return prompt_->text(); }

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
