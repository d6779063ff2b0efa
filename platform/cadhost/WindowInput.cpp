#include "WindowInput.h"

#include "host/Host.h"

#include <QEventLoop>

namespace cadhost {

WindowInput::WindowInput(host::Host& host, QObject* parent) : QObject(parent), host_(host) {}

WindowInput::~WindowInput()
{
    if (loop_)
        loop_->quit();
}

std::optional<host::Answer> WindowInput::next(const host::InputRequest& request)
{
    // Answers queued by a script or a LISP call come first.
    host::ScriptedInput& script = host_.editor().script();
    if (!script.empty())
        return script.next(request);
    if (shutDown_)
        return host::Answer::cancel();

    // A prompt nested in this one (a transparent command, a dialog's pick) waits on its
    // own; the outer one resumes with what it had.
    const host::InputRequest outerRequest = request_;
    const bool outerWaiting = waiting_;
    QEventLoop* outerLoop = loop_;
    std::deque<host::Answer> outerQueue;
    if (depth_ > 0)
        outerQueue.swap(queue_);
    // What was given ahead (a click right after a move) answers this prompt; cursor
    // moves left from before do not.
    std::erase_if(queue_, [](const host::Answer& a) {
        return a.kind == host::Answer::Kind::Move || a.kind == host::Answer::Kind::MoveWithoutPoint;
    });
    ++depth_;
    request_ = request;
    waiting_ = true;
    // Only a prompt that waits for the person says so (an answer given ahead is taken at once).
    if (queue_.empty() && !shutDown_)
        emit promptWaiting(request_);
    while (queue_.empty() && !shutDown_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    std::optional<host::Answer> answer;
    if (!queue_.empty()) {
        answer = std::move(queue_.front());
        queue_.pop_front();
    } else {
        answer = host::Answer::cancel();
    }
    --depth_;
    request_ = outerRequest;
    waiting_ = outerWaiting;
    loop_ = outerLoop;
    if (depth_ > 0) {
        for (auto& a : queue_)
            outerQueue.push_back(std::move(a));
        queue_.swap(outerQueue);
    }
    emit promptAnswered();
    return answer;
}

void WindowInput::give(host::Answer answer)
{
    if (!waiting_)
        return;
    const bool move = answer.kind == host::Answer::Kind::Move || answer.kind == host::Answer::Kind::MoveWithoutPoint;
    if (move && !queue_.empty()) {
        auto kind = queue_.back().kind;
        if (kind == host::Answer::Kind::Move || kind == host::Answer::Kind::MoveWithoutPoint) {
            queue_.back() = std::move(answer);
            return;
        }
    }
    queue_.push_back(std::move(answer));
    if (loop_)
        loop_->quit();
}

void WindowInput::shutDown()
{
    shutDown_ = true;
    if (loop_)
        loop_->quit();
}

} // namespace cadhost
