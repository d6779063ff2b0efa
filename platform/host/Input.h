// Where the editor's prompts get their answers. A person answers through the drawing
// view; tests and scripts through a scripted queue. A queue that has no answer left
// makes the prompt throw NoScriptedAnswer: a test fails instead of waiting.
#pragma once

#include "host/Document.h"
#include "host/Types.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace host {

// How a selection prompt picks.
enum class SelectionMode {
    Ordinary,     // any number of entities until Enter
    Single,       // one pick (":S")
    NestedSingle, // one pick, innermost entity with its containers ("_:N:S")
    Nested,       // any number of nested picks ("_:N")
    PickFirst,    // the entities selected before the command ("_I")
};

struct InputRequest {
    enum class Kind { Point, Corner, Keyword, String, Real, Integer, Distance, Selection };
    Kind kind = Kind::Point;
    std::wstring prompt;
    int flags = 0;
    std::optional<Point3d> basePoint;
    std::vector<std::wstring> keywords;
    SelectionMode mode = SelectionMode::Ordinary;
    std::vector<std::wstring> typeFilter; // entity type names; empty: any
};

struct Answer {
    enum class Kind {
        Text,             // typed text, read by the prompt's kind ("10,20", "2.5", "Yes")
        Point,            // a picked point
        Enter,            // Enter without input
        Cancel,           // Esc
        Move,             // the cursor moves to a point (monitors run); no answer yet
        MoveWithoutPoint, // the cursor moves where no point can be computed
        Pick,             // an entity picked (selection prompts)
        Window,           // a window from point to corner (selection prompts): picks holds what it caught
    };
    Kind kind = Kind::Enter;
    std::wstring text;
    Point3d point;
    PickedEntity pick;
    Point3d corner;                  // Window: the second corner
    bool crossing = false;           // Window: a crossing window (right to left)
    std::vector<PickedEntity> picks; // Window: the entities caught
    // Cancel: the person or the script asked for it (Esc, a "^C" line); false for a
    // cancel the host made up, which a script counts as a failure.
    bool requested = true;

    static Answer typed(std::wstring text) { Answer a; a.kind = Kind::Text; a.text = std::move(text); return a; }
    static Answer at(const Point3d& p) { Answer a; a.kind = Kind::Point; a.point = p; return a; }
    static Answer enter() { return {}; }
    static Answer cancel() { Answer a; a.kind = Kind::Cancel; return a; }
    static Answer moveTo(const Point3d& p) { Answer a; a.kind = Kind::Move; a.point = p; return a; }
    static Answer moveWithoutPoint() { Answer a; a.kind = Kind::MoveWithoutPoint; return a; }
    static Answer window(const Point3d& from, const Point3d& to, bool crossing, std::vector<PickedEntity> caught)
    {
        Answer a;
        a.kind = Kind::Window;
        a.point = from;
        a.corner = to;
        a.crossing = crossing;
        a.picks = std::move(caught);
        return a;
    }
    static Answer picked(PickedEntity e) { Answer a; a.kind = Kind::Pick; a.pick = std::move(e); a.point = a.pick.pickPoint; return a; }
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // The next answer for the request; none when the source has nothing to give.
    virtual std::optional<Answer> next(const InputRequest& request) = 0;
};

class ScriptedInput : public InputSource {
public:
    std::optional<Answer> next(const InputRequest& request) override;

    ScriptedInput& push(Answer a) { queue_.push_back(std::move(a)); return *this; }
    ScriptedInput& text(std::wstring t) { return push(Answer::typed(std::move(t))); }
    ScriptedInput& point(double x, double y, double z = 0) { return push(Answer::at(Point3d(x, y, z))); }
    ScriptedInput& enter() { return push(Answer::enter()); }
    ScriptedInput& cancel() { return push(Answer::cancel()); }
    ScriptedInput& move(double x, double y, double z = 0) { return push(Answer::moveTo(Point3d(x, y, z))); }
    ScriptedInput& pick(PickedEntity e) { return push(Answer::picked(std::move(e))); }
    ScriptedInput& pick(EntityId id, const Point3d& at = Point3d()) { return pick(PickedEntity{id, id, {}, at, 0}); }

    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    void clear() { queue_.clear(); }
    // The requests asked so far, for tests that check what was prompted.
    const std::vector<InputRequest>& requests() const { return requests_; }

    // For the script runner: the next answer without a request (a command line).
    std::optional<Answer> takeLine();

private:
    std::deque<Answer> queue_;
    std::vector<InputRequest> requests_;
};

} // namespace host
