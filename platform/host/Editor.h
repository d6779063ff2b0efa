// The editor: prompts on the command line answered by the input source, selection of
// entities, the status line, temporary vectors, redraw, regen and the current view.
// Every prompt writes its text to the command line and answers with a Result code.
#pragma once

#include "host/Document.h"
#include "host/Graphics.h"
#include "host/Input.h"
#include "host/Types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Host;

// Input control flags of a prompt (they may be combined).
enum InputFlags : int {
    InputNoEmpty = 1,        // Enter is refused; the prompt asks again
    InputNoZero = 2,         // numbers: 0 refused
    InputNoNegative = 4,     // numbers: negative refused
    InputPlan = 64,          // points in plan: z is 0
    InputNoObjectSnap = 0x800,
};

template <class T>
struct PromptResult {
    Result status = Result::Error;
    T value{};
    bool ok() const { return status == Result::Normal; }
};

class SelectionSet {
public:
    std::size_t length() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // The entity at an index (the top-level entity); null id outside the set.
    EntityId name(std::size_t index) const { return index < items_.size() ? items_[index].entity : EntityId(); }
    // The pick record with nested information.
    const PickedEntity& at(std::size_t index) const { return items_.at(index); }
    const std::vector<PickedEntity>& items() const { return items_; }
    void add(PickedEntity e) { items_.push_back(std::move(e)); }
    bool contains(EntityId id) const;
    void clear() { items_.clear(); }

private:
    std::vector<PickedEntity> items_;
};

struct SelectionResult {
    Result status = Result::Error;
    SelectionSet set;
};

// Adds a monitor to a document for one prompt and removes it on every path out.
class MonitorScope {
public:
    MonitorScope(Document& document, InputPointMonitor& monitor) : doc_(document), monitor_(monitor)
    {
        doc_.addMonitor(&monitor_);
    }
    ~MonitorScope() { doc_.removeMonitor(&monitor_); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    Document& doc_;
    InputPointMonitor& monitor_;
};

// Notifications of the editor. Reactors added while a module's code runs are removed
// when that module unloads.
class EditorReactor {
public:
    virtual ~EditorReactor() = default;
    virtual void viewChanged(Document&) {}
    virtual void commandEnded(const std::wstring& /*globalName*/) {}
};

class Editor {
public:
    explicit Editor(Host& host);

    // The source of answers; the host's own scripted queue unless another is set.
    void setInput(InputSource* source) { source_ = source; }
    InputSource& input() { return source_ ? *source_ : script_; }
    ScriptedInput& script() { return script_; }
    // The source set with setInput (null: the scripted queue).
    InputSource* inputSource() const { return source_; }

    PromptResult<Point3d> getPoint(std::wstring_view prompt, int flags = 0);
    // With a base point (the rubber band from it); "@dx,dy" is relative to it.
    PromptResult<Point3d> getPoint(const Point3d& base, std::wstring_view prompt, int flags = 0);
    // The other corner of a window from the first corner.
    PromptResult<Point3d> getCorner(const Point3d& base, std::wstring_view prompt, int flags = 0);
    // With keywords, the answer must be one of them (or an unambiguous start of one,
    // without case) and comes back spelled as given; without keywords any text counts.
    PromptResult<std::wstring> getKeyword(std::wstring_view prompt, const std::vector<std::wstring>& keywords = {},
                                          int flags = 0);
    // Without allowSpaces the text ends at the first blank, as a space ends typing.
    PromptResult<std::wstring> getString(std::wstring_view prompt, bool allowSpaces = false, int flags = 0);
    PromptResult<double> getReal(std::wstring_view prompt, int flags = 0);
    // A 16-bit integer.
    PromptResult<int> getInteger(std::wstring_view prompt, int flags = 0);
    // A number, or a point whose distance from the base point counts (without a base
    // point, a second point is asked).
    PromptResult<double> getDistance(std::optional<Point3d> base, std::wstring_view prompt, int flags = 0);

    // Selection with a filter of entity type names (an "or" group; empty means any).
    // Nothing selected answers Error; Esc answers Cancel.
    SelectionResult select(SelectionMode mode, const std::vector<std::wstring>& typeFilter = {},
                           std::wstring_view prompt = {}, int flags = 0);

    // Status line texts by area (-1 the status line); recorded.
    void setStatusText(int area, const std::wstring& text, bool highlight = false);
    std::wstring statusText(int area) const;

    // A temporary vector in the view; gone with the next redraw.
    void drawVector(const Point3d& from, const Point3d& to, int colorIndex, bool highlight = false);
    const std::vector<GraphicsEvent>& vectors() const { return vectors_; }
    void redraw();
    void regen();
    int regenCount() const { return regens_; }

    // Sets the current view of the current document's viewport.
    Result setCurrentView(const Point2d& centre, double height, double width);
    // Moves the cursor to screen coordinates of the document window; recorded headless.
    void setCursorPosition(int x, int y);
    Point2d cursorPosition() const { return cursor_; }

    bool addReactor(EditorReactor* reactor);
    bool removeReactor(EditorReactor* reactor);
    void removeReactorsOwnedBy(const Module* module);
    void notifyCommandEnded(const std::wstring& globalName);

    // The last point given (for relative input).
    Point3d lastPoint() const { return lastPoint_; }

    // Answers the prompts refused (they asked again) and the last refusal's message;
    // cancels the person or the script did not ask for. A script stops on either.
    int refusals() const { return refusals_; }
    const std::wstring& lastRefusal() const { return lastRefusal_; }
    int unrequestedCancels() const { return unrequestedCancels_; }
    // Called on every refusal (the script runner notes the line that was refused).
    std::function<void(const std::wstring&)> onRefusal;
    // Called when the script has no line left for something a person would still have to
    // answer (a dialog left open); without it the prompt throws NoScriptedAnswer. The strict
    // script runner fails naming what was left.
    std::function<void(const std::wstring&)> onUnanswered;

    // The monitors of the current document run for a cursor position.
    void runMonitors(const std::optional<Point3d>& point, const std::optional<Point3d>& basePoint);

private:
    Answer ask(const InputRequest& request);
    bool parsePoint(const std::wstring& text, const std::optional<Point3d>& base, Point3d& out) const;
    PromptResult<Point3d> pointPrompt(InputRequest request);
    void reprompt(const wchar_t* message, const InputRequest& request);
    void noteCancel(const Answer& answer);
    // The loop of the number prompts: Enter, cancel, the number test and the value rules.
    // `parse` gives the number of a typed answer, or nothing when it is not one.
    PromptResult<double> numberPrompt(InputRequest::Kind kind, std::wstring_view prompt, int flags,
                                      const wchar_t* needed, const wchar_t* notANumber,
                                      const std::function<std::optional<double>(const std::wstring&)>& parse);
    void echo(const std::wstring& text);
    bool passesFilter(const PickedEntity& e, const std::vector<std::wstring>& filter) const;
    std::optional<PickedEntity> pickAt(const Point3d& p, SelectionMode mode) const;

    Host& host_;
    ScriptedInput script_;
    InputSource* source_ = nullptr;
    std::map<int, std::wstring> status_;
    std::vector<GraphicsEvent> vectors_;
    int regens_ = 0;
    Point2d cursor_;
    Point3d lastPoint_;
    std::vector<std::pair<EditorReactor*, Module*>> reactors_;
    int refusals_ = 0;
    std::wstring lastRefusal_;
    int unrequestedCancels_ = 0;
};

} // namespace host
