/*
 * Supplies the time and the repeating timers of the user interface, from Qt or from a clock moved
 * by hand. clock() picks between them on each call, so a Timer started after setClock() runs on
 * the new clock. ManualClock calls the due ticks from inside advance(), on its caller's stack.
 */
#include "ui/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace ui {

namespace {

class QtClock : public Clock {
public:
    QtClock() { elapsed_.start(); }
    std::int64_t nowMs() const override { return elapsed_.elapsed(); }
    TimerId startTimer(int intervalMs, std::function<void()> tick) override
    {
        auto* t = new QTimer;
        t->setInterval(intervalMs);
        QObject::connect(t, &QTimer::timeout, t, [tick = std::move(tick)]() { tick(); });
        t->start();
        const TimerId id = next_++;
        timers_[id] = t;
        return id;
    }
    void stopTimer(TimerId id) override
    {
        auto it = timers_.find(id);
        if (it == timers_.end())
            return;
        it->second->stop();
        // A tick may stop its own timer; deleting the QTimer at once would destroy the function
        // that is still running.
        it->second->deleteLater();
        timers_.erase(it);
    }

private:
    QElapsedTimer elapsed_;
    TimerId next_ = 1;
    std::map<TimerId, QTimer*> timers_;
};

Clock* g_clock = nullptr;

Clock& realClock()
{
    static QtClock* c = new QtClock; // lives as long as the process
    return *c;
}

} // namespace

Clock& clock() { return g_clock ? *g_clock : realClock(); }
void setClock(Clock* c) { g_clock = c; }

ManualClock::ManualClock() { setClock(this); }
ManualClock::~ManualClock()
{
    if (g_clock == this)
        setClock(nullptr);
}

Clock::TimerId ManualClock::startTimer(int intervalMs, std::function<void()> tick)
{
    const TimerId id = next_++;
    // At least 1 ms: with 0 the due time would never move on and advance() would not end.
    const int interval = intervalMs > 0 ? intervalMs : 1;
    timers_[id] = Entry{interval, now_ + interval, std::make_shared<std::function<void()>>(std::move(tick))};
    return id;
}

void ManualClock::stopTimer(TimerId id) { timers_.erase(id); }

void ManualClock::advance(std::int64_t ms)
{
    const std::int64_t end = now_ + ms;
    for (;;) {
        // The earliest due timer; ties go to the older timer.
        TimerId due = 0;
        std::int64_t when = std::numeric_limits<std::int64_t>::max();
        for (const auto& [id, e] : timers_)
            if (e.due < when) {
                when = e.due;
                due = id;
            }
        if (!due || when > end)
            break;
        now_ = when;
        auto tick = timers_[due].tick; // a tick may stop or start timers
        // Moved on before the call, because the tick may erase this entry. With interval 30,
        // advance(100) from 0 ticks at 30, 60 and 90, and the next due time is 120.
        timers_[due].due += timers_[due].interval;
        (*tick)();
    }
    now_ = end;
}

void Timer::start(int intervalMs, std::function<void()> tick)
{
    stop();
    // An id has meaning only for the clock that issued it, so stop() returns to that clock even
    // when another is installed by then.
    owner_ = &clock();
    id_ = owner_->startTimer(intervalMs, std::move(tick));
}

void Timer::stop()
{
    if (id_ && owner_)
        owner_->stopTimer(id_);
    id_ = 0;
    owner_ = nullptr;
}

} // namespace ui
