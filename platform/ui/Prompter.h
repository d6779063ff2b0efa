// The prompter: every message box, task dialog, modal question and file prompt of the
// system goes through it. The real prompter shows Qt dialogs; a ScriptedPrompter answers
// from a script, records what was asked and fails fast on a question nobody scripted, so
// no test ever waits on a dialog.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

// Answer ids of the standard boxes.
enum StandardId {
    IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7, IdTryAgain = 10,
    IdContinue = 11
};
// The button sets of the standard boxes, valued as the message-box flags' low bits name them.
enum class Buttons {
    Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5, CancelTryContinue = 6
};

struct Button {
    int id = 0;
    std::wstring caption;
};

struct Question {
    enum class Kind { MessageBox, TaskDialog } kind = Kind::MessageBox;
    QWidget* owner = nullptr;     // null: the active window
    std::wstring title;
    std::wstring instruction;     // main instruction of a task dialog
    std::wstring text;            // content
    Icon icon = Icon::None;
    std::vector<Button> buttons;  // in the order shown
    int defaultButton = 0;        // id; 0: the first
    std::wstring verificationText; // empty: no check box
    std::wstring expandedInfo;    // empty: none
    bool expandedInFooter = false;
    bool footerCollapsed = false;
    int width = 0;                // 0: the system's choice

    // Title, instruction and text on one line, for failure messages.
    std::string describe() const;
};

struct Answer {
    int button = 0;          // id of the pressed button; 0: the box could not be shown
    bool verified = false;   // state of the check box
};

struct FileRequest {
    enum class Mode { Open, Save } mode = Mode::Open;
    std::wstring title;
    std::wstring typeName;        // the one file type's name ("Výkres DXF"); the pattern is added
    std::wstring pattern;         // "*.vxc"
    std::wstring defaultSuffix;   // "vxc"
    std::filesystem::path folder; // empty: where the system decides
    bool fileSystemOnly = true;
    std::wstring fileName;        // proposed name of a file to save; empty: none
    // Strict file types: a file to save whose name does not end in "." + defaultSuffix gets
    // it, also a name holding a dot ("ul. Husova", "1.5"), which a dialog's default suffix
    // would take for an extension of its own.
    bool strictType = false;
};

// The file dialog's filter: "name (pattern)", the pattern once even when the name
// already ends with it; empty without a name.
std::wstring fileFilter(const FileRequest& request);
// The chosen file as the request has it saved: with strict types in a save, the name
// followed by "." + defaultSuffix unless it ends so; else as chosen.
std::filesystem::path withDefaultSuffix(const FileRequest& request, const std::filesystem::path& chosen);

// A balloon that was shown; the prompter records them so tests can see them.
struct BalloonNote {
    std::wstring title;
    std::wstring text;
    int icon = 0; // 0 none, 1 information, 2 warning, 3 error
    QWidget* at = nullptr;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const Question& question) = 0;
    // The chosen file; nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseFile(const FileRequest& request) = 0;
    // A colour index 1..255 from the host's colour chooser; nothing when cancelled.
    virtual std::optional<int> chooseColourIndex(int current) = 0;
    virtual void noteBalloon(const BalloonNote&) {}
};

// The prompter in use: the Qt one unless a test installed another.
Prompter& prompter();

// Whether a question waits for its answer: a box, a file or a colour prompt of the
// platform's prompters (each holds an OpenQuestion while it asks). Timers that would act
// behind the question's back (an autosave) wait.
bool questionOpen();
class OpenQuestion {
public:
    OpenQuestion();
    ~OpenQuestion();
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
};
void setPrompter(Prompter* p); // null: the Qt one again; the caller keeps ownership

// A standard box; returns one of StandardId. Closed without a choice: IdCancel where the
// set has it, else No, Abort or OK. `defaultButton` is the index of the default button in
// its set (0 the first; one past the set's end counts as 0).
int messageBox(QWidget* owner, const std::wstring& text, const std::wstring& title,
               Buttons buttons = Buttons::Ok, Icon icon = Icon::None, int defaultButton = 0);
// The buttons of a set, with their Czech captions, in the order shown.
std::vector<Button> standardButtons(Buttons buttons);

class UnscriptedQuestion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers from a script, in order. Installs itself for its lifetime.
class ScriptedPrompter : public Prompter {
public:
    // Called for a question nobody scripted; its result is the answer. Without a handler
    // the prompter throws UnscriptedQuestion with the question's text.
    using Unscripted = std::function<Answer(const Question&)>;

    explicit ScriptedPrompter(Unscripted onUnscripted = {});
    ~ScriptedPrompter() override;

    // Next question: press the button with this id. `expectText`, when not empty, must
    // be part of the question's instruction or text, else it counts as unscripted; so does
    // a box without a title.
    ScriptedPrompter& answer(int button, bool verified = false, std::wstring expectText = {});
    ScriptedPrompter& chooseFile(std::filesystem::path file);
    // Next file prompt: Enter on what it proposes (its folder and file name).
    ScriptedPrompter& acceptProposedFile();
    ScriptedPrompter& cancelFile();
    ScriptedPrompter& chooseColour(std::optional<int> index);

    const std::vector<Question>& asked() const { return asked_; }
    const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
    const std::vector<BalloonNote>& balloons() const { return balloons_; }
    std::size_t pendingAnswers() const { return answers_.size() + files_.size() + colours_.size(); }

    Answer ask(const Question& question) override;
    std::optional<std::filesystem::path> chooseFile(const FileRequest& request) override;
    std::optional<int> chooseColourIndex(int current) override;
    void noteBalloon(const BalloonNote& note) override { balloons_.push_back(note); }

private:
    struct Scripted {
        Answer answer;
        std::wstring expectText;
    };
    Unscripted onUnscripted_;
    std::deque<Scripted> answers_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::deque<std::optional<int>> colours_;
    std::vector<Question> asked_;
    std::vector<FileRequest> fileRequests_;
    std::vector<BalloonNote> balloons_;
    Prompter* previous_ = nullptr;
};

} // namespace ui
