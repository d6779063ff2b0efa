/*
 * Puts questions, file choices and colour choices to the installed prompter: Qt's dialogs by
 * default, or the prepared answers of a ScriptedPrompter. messageBox builds a Question from a
 * standard set of buttons, passes it to prompter().ask and turns a box closed without a button
 * into a definite answer. Both prompters hold an OpenQuestion while they ask, which is what
 * questionOpen reports, and both complete the names of chosen files through withDefaultSuffix.
 */
#include "ui/Prompter.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "ui/Controls.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <map>

namespace ui {

namespace {

// The columns of the file dialog's detail view: name, size, type, date.
constexpr int kFileTypeColumn = 2;

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A file dialog whose save takes its file type strictly: a name that does not end in the
// type's extension gets it before the dialog accepts, so that the dialog's own question
// about replacing a file asks about the file that will be written.
class StrictTypeDialog : public QFileDialog {
public:
    StrictTypeDialog(const FileRequest& request, const QString& title)
        : QFileDialog(nullptr, title), request_(request)
    {
    }
    void accept() override
    {
        if (request_.strictType && acceptMode() == QFileDialog::AcceptSave) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty()) {
                const std::filesystem::path chosen = os::pathFromUtf8(files.front().toStdString());
                const std::filesystem::path typed = withDefaultSuffix(request_, chosen);
                if (typed != chosen)
                    selectFile(QString::fromStdString(os::utf8FromPath(typed)));
            }
        }
        QFileDialog::accept();
    }

private:
    FileRequest request_;
};

class QtPrompter : public Prompter {
public:
    Answer ask(const Question& q) override
    {
        // Counts the box as open for the length of this call, also when it is left by an
        // exception.
        const OpenQuestion open;
        QWidget* owner = q.owner ? q.owner : QApplication::activeWindow();
        QMessageBox box(owner);
        box.setWindowTitle(toQString(q.title));
        box.setIcon(qtIcon(q.icon));
        // The system's texts are plain text: Qt's automatic format would take a text holding
        // "<NAME>" for markup and lose the name and the line breaks.
        if (q.instruction.empty()) {
            box.setTextFormat(Qt::PlainText);
            box.setText(toQString(q.text));
        } else {
            box.setTextFormat(Qt::RichText);
            // Escaping comes before the line breaks are replaced; the other way round, the
            // inserted break tags would be escaped and shown as text.
            box.setText(QStringLiteral("<b>%1</b>")
                            .arg(toQString(q.instruction).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
            const QString text = toQString(q.text);
            box.setInformativeText(text);
            // The label for the informative text exists only once that text has been set, so the
            // search comes after it. It is recognised by the text it holds.
            for (QLabel* label : box.findChildren<QLabel*>())
                if (label->text() == text && label->textFormat() != Qt::PlainText)
                    label->setTextFormat(Qt::PlainText);
        }
        // The answer is found by the button's pointer, since the buttons are added by caption and
        // carry no id of their own.
        std::map<QAbstractButton*, int> ids;
        QPushButton* first = nullptr;
        for (const Button& b : q.buttons) {
            QPushButton* pb = box.addButton(toQString(b.caption), QMessageBox::ActionRole);
            ids[pb] = b.id;
            if (!first)
                first = pb;
            if (b.id == q.defaultButton)
                box.setDefaultButton(pb);
        }
        // A defaultButton of 0 names none, and the first button takes its place.
        if (!q.defaultButton && first)
            box.setDefaultButton(first);
        QCheckBox* check = nullptr;
        if (!q.verificationText.empty()) {
            // The box takes ownership of the check box, so it is not deleted here and can still be
            // read after exec.
            check = new QCheckBox(toQString(q.verificationText));
            box.setCheckBox(check);
        }
        if (!q.expandedInfo.empty())
            box.setDetailedText(toQString(q.expandedInfo));
        if (q.width > 0)
            box.setMinimumWidth(q.width);
        box.exec();
        Answer a;
        // A box closed without one of these buttons finds no entry, and the answer keeps the
        // button value it was constructed with.
        if (auto it = ids.find(box.clickedButton()); it != ids.end())
            a.button = it->second;
        a.verified = check && check->isChecked();
        return a;
    }

    std::optional<std::filesystem::path> chooseFile(const FileRequest& r) override
    {
        const OpenQuestion open;
        StrictTypeDialog dlg(r, toQString(r.title));
        dlg.setAcceptMode(r.mode == FileRequest::Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(r.mode == FileRequest::Mode::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (const std::wstring filter = fileFilter(r); !filter.empty())
            dlg.setNameFilter(toQString(filter));
        if (!r.defaultSuffix.empty())
            dlg.setDefaultSuffix(toQString(r.defaultSuffix));
        // The folder goes before the file name, since a bare name is taken relative to the
        // dialog's current directory.
        if (!r.folder.empty())
            dlg.setDirectory(QString::fromStdString(os::utf8FromPath(r.folder)));
        if (!r.fileName.empty())
            dlg.selectFile(toQString(r.fileName));
        // No type column: the MIME database names common files, but the system's own
        // (catalogues, projects, templates) would all read "unknown"; the filter names
        // the kind asked for.
        if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView")))
            details->header()->hideSection(kFileTypeColumn);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        // A name that StrictTypeDialog has already completed passes unchanged, as the ending is
        // not added twice.
        return withDefaultSuffix(r, os::pathFromUtf8(dlg.selectedFiles().front().toStdString()));
    }

    // A grid of the 255 colour indices; a click chooses, Esc cancels.
    std::optional<int> chooseColourIndex(int current) override
    {
        const OpenQuestion open;
        QDialog dlg(QApplication::activeWindow());
        dlg.setWindowTitle(QStringLiteral("Vyberte barvu"));
        auto* grid = new QGridLayout(&dlg);
        grid->setSpacing(1);
        std::optional<int> chosen;
        for (int index = 1; index <= 255; ++index) {
            auto* b = new QToolButton(&dlg);
            const Color c = aciColor(index);
            b->setFixedSize(16, 16);
            b->setToolTip(QStringLiteral("Barva %1").arg(index));
            b->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: %4px solid black;")
                                 .arg(c.r).arg(c.g).arg(c.b).arg(index == current ? 2 : 1));
            // The lambda refers to dlg and chosen on the stack, which works because exec returns
            // before either goes out of scope.
            QObject::connect(b, &QToolButton::clicked, &dlg, [&dlg, &chosen, index]() {
                chosen = index;
                dlg.accept();
            });
            // The first nine alone in the top row, the shades in rows of 24 hues, greys last.
            const int row = index < 10 ? 0 : index < 250 ? 1 + (index - 10) % 10 : 11;
            // Index 37 is 27 past the first shade: row 1 + 27 % 10 = 8, column 27 / 10 = 2. Index
            // 249 ends the shades at row 10, column 23, and 250 to 255 fill row 11, columns 0 to
            // 5.
            const int col = index < 10 ? index - 1 : index < 250 ? (index - 10) / 10 : index - 250;
            grid->addWidget(b, row, col);
        }
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return chosen;
    }
};

Prompter* g_prompter = nullptr;

Prompter& qtPrompter()
{
    static QtPrompter p;
    return p;
}

bool contains(const std::wstring& hay, const std::wstring& needle)
{
    return hay.find(needle) != std::wstring::npos;
}

} // namespace

std::wstring fileFilter(const FileRequest& request)
{
    std::wstring name = request.typeName;
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    // Without a pattern the bare name is the filter; without a name the result is empty, and
    // QtPrompter then sets no filter.
    if (name.empty() || request.pattern.empty())
        return name;
    // Qt reads the patterns from the brackets at the end of a filter. "Text" with the pattern
    // "*.txt" gives "Text (*.txt)", and a name that already ends in "(*.txt)" is returned without
    // a second one. Trailing blanks were removed above, as they would hide that ending.
    const std::wstring tail = L"(" + request.pattern + L")";
    if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
        return name;
    return name + L" " + tail;
}

std::filesystem::path withDefaultSuffix(const FileRequest& request, const std::filesystem::path& chosen)
{
    // Only a strict save with a suffix changes the name, and a path that ends in a separator has
    // no file name to complete.
    if (request.mode != FileRequest::Mode::Save || !request.strictType || request.defaultSuffix.empty() ||
        !chosen.has_filename())
        return chosen;
    const std::wstring name = os::wideFromPath(chosen.filename());
    const std::wstring ending = L"." + request.defaultSuffix;
    // The ending is compared exactly, letter case included, and is added, not exchanged: with the
    // suffix "txt", "a.txt" stays and "a.v2" becomes "a.v2.txt". The name must be longer than the
    // ending, so ".txt" alone does not count as having it.
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        return chosen;
    std::filesystem::path withSuffix = chosen;
    withSuffix.replace_filename(os::pathFromWide(name + ending));
    return withSuffix;
}

// The title "A" and the text "B" give "[A] B"; with an instruction "C" it is "[A] C | B".
std::string Question::describe() const
{
    std::wstring s = L"[" + title + L"] ";
    if (!instruction.empty())
        s += instruction + L" | ";
    s += text;
    return os::toUtf8(s);
}

Prompter& prompter() { return g_prompter ? *g_prompter : qtPrompter(); }

namespace {
// A count and not a flag, since a question may be asked while another is open; questionOpen stays
// true until the last one ends.
int g_openQuestions = 0;
}

bool questionOpen() { return g_openQuestions > 0; }
OpenQuestion::OpenQuestion() { ++g_openQuestions; }
OpenQuestion::~OpenQuestion() { --g_openQuestions; }
// Only the pointer is kept, so the prompter must live as long as it is installed. Null brings back
// the Qt one.
void setPrompter(Prompter* p) { g_prompter = p; }

std::vector<Button> standardButtons(Buttons buttons)
{
    // The captions the system's boxes show a Czech user.
    const Button ok{IdOk, L"OK"}, storno{IdCancel, L"Storno"}, ano{IdYes, L"Ano"}, ne{IdNo, L"Ne"},
        prerusit{IdAbort, L"Přerušit"}, opakovat{IdRetry, L"Opakovat"}, ignorovat{IdIgnore, L"Ignorovat"},
        znovu{IdTryAgain, L"Zkusit znovu"}, pokracovat{IdContinue, L"Pokračovat"};
    // The order in each list matters: the defaultButton of messageBox is an index into it.
    switch (buttons) {
    case Buttons::Ok: return {ok};
    case Buttons::OkCancel: return {ok, storno};
    case Buttons::AbortRetryIgnore: return {prerusit, opakovat, ignorovat};
    case Buttons::YesNoCancel: return {ano, ne, storno};
    case Buttons::YesNo: return {ano, ne};
    case Buttons::RetryCancel: return {opakovat, storno};
    case Buttons::CancelTryContinue: return {storno, znovu, pokracovat};
    }
    // Reached by a value that none of the cases names.
    return {ok};
}

int messageBox(QWidget* owner, const std::wstring& text, const std::wstring& title, Buttons buttons, Icon icon,
               int defaultButton)
{
    Question q;
    q.owner = owner;
    q.title = title;
    q.text = text;
    q.icon = icon;
    q.buttons = standardButtons(buttons);
    // Turns the index into a button id: for YesNo, 1 makes IdNo the default. An index of 0 or one
    // out of range sets nothing, and QtPrompter falls back to the first button when none is named.
    if (defaultButton > 0 && defaultButton < int(q.buttons.size()))
        q.defaultButton = q.buttons[std::size_t(defaultButton)].id;
    const Answer a = prompter().ask(q);
    if (a.button)
        return a.button;
    // Closed without a button: Cancel where there is one, else the answer that does least.
    for (const Button& b : q.buttons)
        if (b.id == IdCancel)
            return IdCancel;
    // The sets with a Cancel button have returned above, so of the sets in standardButtons only Ok
    // comes to the default case.
    switch (buttons) {
    case Buttons::YesNo: return IdNo;
    case Buttons::AbortRetryIgnore: return IdAbort;
    default: return IdOk;
    }
}

// Installs itself for its lifetime. The initialiser list saves the current prompter before the
// body replaces it.
ScriptedPrompter::ScriptedPrompter(Unscripted onUnscripted)
    : onUnscripted_(std::move(onUnscripted)), previous_(g_prompter)
{
    setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Only a prompter still installed steps back, so one set in the meantime is not displaced.
    if (g_prompter == this)
        setPrompter(previous_);
}

// Answers, files and colours wait in separate queues, each used first in, first out, so the order
// between the kinds is not checked. Returning the object lets the calls be chained.
ScriptedPrompter& ScriptedPrompter::answer(int button, bool verified, std::wstring expectText)
{
    answers_.push_back(Scripted{Answer{button, verified}, std::move(expectText)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseFile(std::filesystem::path file)
{
    files_.push_back(std::move(file));
    return *this;
}

// An empty path in the queue stands for the proposed name, while a nullopt stands for a cancelled
// prompt.
ScriptedPrompter& ScriptedPrompter::acceptProposedFile()
{
    files_.push_back(std::filesystem::path());
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFile()
{
    files_.push_back(std::nullopt);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseColour(std::optional<int> index)
{
    colours_.push_back(index);
    return *this;
}

Answer ScriptedPrompter::ask(const Question& q)
{
    const OpenQuestion open;
    // Recorded before the matching, so a question without a scripted answer is listed too.
    asked_.push_back(q);
    // A box is never untitled: such a box is never what a test scripted.
    const bool matches = !q.title.empty() && !answers_.empty()
        && (answers_.front().expectText.empty() || contains(q.text, answers_.front().expectText)
            || contains(q.instruction, answers_.front().expectText));
    // Only the front answer is tried, and one that does not match stays in the queue. An empty
    // expectText fits any question with a title.
    if (!matches) {
        if (onUnscripted_)
            return onUnscripted_(q);
        throw UnscriptedQuestion((q.title.empty() ? "Unscripted question (no title): " : "Unscripted question: ") +
                                 q.describe());
    }
    const Answer a = answers_.front().answer;
    answers_.pop_front();
    return a;
}

std::optional<std::filesystem::path> ScriptedPrompter::chooseFile(const FileRequest& r)
{
    const OpenQuestion open;
    fileRequests_.push_back(r);
    if (files_.empty()) {
        const std::string what = "Unscripted file prompt: " + os::toUtf8(r.title);
        if (onUnscripted_) {
            // The handler takes a Question, so the file prompt is passed to it as a bare title.
            // Its answer is not used, and the prompt counts as cancelled.
            Question q;
            q.title = r.title;
            onUnscripted_(q);
            return std::nullopt;
        }
        throw UnscriptedQuestion(what);
    }
    auto f = files_.front();
    files_.pop_front();
    // Enter on the proposed name: the folder and the name, with the default suffix when
    // the name has none.
    if (f && f->empty()) {
        // The folder "out", the name "plan" and the suffix "txt" give "out/plan.txt". The name
        // "plan.v2" has an extension and is left alone here, but in a strict save
        // withDefaultSuffix still makes it "plan.v2.txt".
        std::filesystem::path name = os::pathFromWide(r.fileName);
        if (!name.has_extension() && !r.defaultSuffix.empty())
            name = os::pathFromWide(r.fileName + L"." + r.defaultSuffix);
        return withDefaultSuffix(r, r.folder / name);
    }
    // A scripted path is completed just as one chosen in the Qt dialog, so the caller gets the
    // same name either way.
    if (f)
        return withDefaultSuffix(r, *f);
    return f;
}

// The current index plays no part: the queue alone decides, and a queued nullopt stands for a
// cancelled chooser.
std::optional<int> ScriptedPrompter::chooseColourIndex(int)
{
    const OpenQuestion open;
    if (colours_.empty()) {
        if (onUnscripted_) {
            Question q;
            q.title = L"colour chooser";
            onUnscripted_(q);
            return std::nullopt;
        }
        throw UnscriptedQuestion("Unscripted colour chooser");
    }
    auto c = colours_.front();
    colours_.pop_front();
    return c;
}

} // namespace ui
