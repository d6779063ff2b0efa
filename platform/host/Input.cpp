/*
 * Hands out scripted answers first in, first out; next also records the request, takeLine does
 * not.
 */
#include "host/Input.h"

namespace host {

std::optional<Answer> ScriptedInput::next(const InputRequest& request)
{
    // Recorded before the empty check, so unanswered requests show too.
    requests_.push_back(request);
    if (queue_.empty())
        return std::nullopt;
    Answer a = std::move(queue_.front());
    queue_.pop_front();
    return a;
}

std::optional<Answer> ScriptedInput::takeLine()
{
    if (queue_.empty())
        return std::nullopt;
    Answer a = std::move(queue_.front());
    queue_.pop_front();
    return a;
}

} // namespace host
