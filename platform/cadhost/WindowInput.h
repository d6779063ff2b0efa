// The editor's input from the window: a prompt that no scripted answer is queued for
// waits in a nested event loop until the view or the command line gives an answer
// (a click, a pick, a window, typed text, Enter, Esc) or the cursor moves (monitors
// run, and the prompt waits again). The nested loop also serves prompts issued while a
// modal dialog of the system is hidden: the window works, and the dialog's own loop
// goes on when the prompt is answered.
#pragma once

#include "host/Input.h"

#include <QObject>

#include <deque>
#include <optional>

class QEventLoop;

namespace host {
class Host;
}

namespace cadhost {

class WindowInput : public QObject, public host::InputSource {
    Q_OBJECT
public:
    explicit WindowInput(host::Host& host, QObject* parent = nullptr);
    ~WindowInput() override;

    std::optional<host::Answer> next(const host::InputRequest& request) override;

    // The prompt waiting for the window; null when none waits.
    const host::InputRequest* request() const { return waiting_ ? &request_ : nullptr; }
    bool waiting() const { return waiting_; }
    // How deep prompts nest (a prompt inside a transparent command, or inside a dialog).
    int depth() const { return depth_; }

    // An answer for the waiting prompt; cursor moves replace a move not yet taken.
    void give(host::Answer answer);
    // The window closes: every waiting and later prompt is cancelled.
    void shutDown();
    bool shuttingDown() const { return shutDown_; }

signals:
    // A prompt starts waiting (also again after each cursor move it took).
    void promptWaiting(const host::InputRequest& request);
    // The waiting prompt got its answer.
    void promptAnswered();

private:
    host::Host& host_;
    std::deque<host::Answer> queue_;
    host::InputRequest request_;
    bool waiting_ = false;
    bool shutDown_ = false;
    int depth_ = 0;
    QEventLoop* loop_ = nullptr;
};

} // namespace cadhost
