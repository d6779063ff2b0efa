// The clock and timers of the user interface, injectable so that tests drive time by hand
// and never sleep. Code that needs "after 1 s" or "every 30 ms" asks clock().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace ui {

class Clock {
public:
    using TimerId = std::uint64_t;
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    virtual std::int64_t nowMs() const = 0;
    // Calls `tick` every `intervalMs` until stopped; returns a nonzero id.
    virtual TimerId startTimer(int intervalMs, std::function<void()> tick) = 0;
    // Unknown or already stopped ids are ignored.
    virtual void stopTimer(TimerId id) = 0;
};

// The clock in use: the real one unless a test installed another.
Clock& clock();
// Installs a clock (null: the real one again). The caller keeps ownership.
void setClock(Clock* clock);

// A clock that moves only when told. Timers fire inside advance(), in time order.
class ManualClock : public Clock {
public:
    ManualClock();   // installs itself
    ~ManualClock() override; // restores the real clock
    std::int64_t nowMs() const override { return now_; }
    TimerId startTimer(int intervalMs, std::function<void()> tick) override;
    void stopTimer(TimerId id) override;
    void advance(std::int64_t ms);
    std::size_t activeTimers() const { return timers_.size(); }

private:
    struct Entry {
        int interval;
        std::int64_t due;
        std::shared_ptr<std::function<void()>> tick;
    };
    std::int64_t now_ = 0;
    TimerId next_ = 1;
    std::map<TimerId, Entry> timers_;
};

// A timer that stops itself when destroyed.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void start(int intervalMs, std::function<void()> tick);
    void stop();
    bool active() const { return id_ != 0; }

private:
    Clock* owner_ = nullptr;
    Clock::TimerId id_ = 0;
};

} // namespace ui
