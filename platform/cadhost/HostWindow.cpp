#include "HostWindow.h"

#include "Startup.h"

#include "host/Host.h"
#include "host/Module.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include "ui/Dialog.h"
#include "ui/Prompter.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <system_error>
#include <vector>

namespace cadhost {

namespace {

// The main frame the system's dialogs hand over to when they hide for work in the drawing.
class WindowFrame : public ui::MainFrame {
public:
    explicit WindowFrame(HostWindow& window) : window_(window) {}
    void takeFocus() override
    {
        window_.raise();
        window_.activateWindow();
        window_.view()->setFocus();
    }

private:
    HostWindow& window_;
};

std::wstring trimmed(const QString& text) { return text.trimmed().toStdWString(); }

const QString kCommandPrompt = QString::fromStdWString(host::kCommandPrompt);

// An error as a box shows it: a sentence.
std::wstring sentence(const char* what)
{
    QString text = QString::fromUtf8(what);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text.toStdWString();
}
// The file type of the open and save dialogs: its name; the dialog adds the pattern.
const std::wstring kDrawingType = L"Výkres DXF";

} // namespace

HostWindow::HostWindow(host::Host& host, QWidget* parent)
    : QMainWindow(parent), host_(host), input_(host)
{
    // The standard dialogs (files, boxes) speak Czech as the rest of the window does.
    ui::installCzechQtTranslations();
    view_ = new DrawingView(host_, input_, this);
    commandLine_ = new CommandLineWidget(this);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(commandLine_);
    setCentralWidget(central);

    coordinates_ = new QLabel(this);
    coordinates_->setMinimumWidth(220);
    statusText_ = new QLabel(this);
    // A switch that stays pressed while the snaps are on; a flat button would draw its
    // frame only when checked and look raised for "on".
    snapButton_ = new QPushButton(QStringLiteral("UCHOP"), this);
    snapButton_->setCheckable(true);
    snapButton_->setFlat(false);
    snapButton_->setFocusPolicy(Qt::NoFocus);
    snapButton_->setToolTip(QStringLiteral("Uchopení objektů (F3)"));
    statusBar()->addWidget(coordinates_);
    statusBar()->addWidget(statusText_, 1);
    statusBar()->addPermanentWidget(snapButton_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Soubor"));
    file->addAction(QStringLiteral("&Otevřít..."), QKeySequence::Open, this, [this] { openDrawingAsked(); });
    file->addAction(QStringLiteral("&Uložit"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(QStringLiteral("Uložit &jako..."), this, [this] { saveAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Konec"), QKeySequence::Quit, this, [this] { close(); });
    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&Zobrazit"));
    viewMenu->addAction(QStringLiteral("Zoom &Meze"), this, [this] { view_->zoomExtents(); });
    viewMenu->addAction(QStringLiteral("&Regenerace"), this, [this] { host_.editor().regen(); });
    snapAction_ = viewMenu->addAction(QStringLiteral("&Uchopení objektů\tF3"), this, [this] { toggleSnaps(); });
    snapAction_->setCheckable(true);
    // Which snaps are on: the bits of OSMODE, each its own switch.
    QMenu* modes = viewMenu->addMenu(QStringLiteral("Re&žimy uchopení"));
    for (Snap::Kind kind : {Snap::Kind::End, Snap::Kind::Mid, Snap::Kind::Centre, Snap::Kind::Quadrant,
                            Snap::Kind::Node, Snap::Kind::Intersection, Snap::Kind::Insertion,
                            Snap::Kind::Nearest}) {
        QAction* mode = modes->addAction(QString::fromStdWString(snapName(kind)));
        mode->setCheckable(true);
        mode->setData(snapMode(kind));
        connect(mode, &QAction::toggled, this, [this, bit = snapMode(kind)](bool on) { setSnapMode(bit, on); });
    }
    connect(modes, &QMenu::aboutToShow, this, [this, modes] {
        const int now = snapModes();
        for (QAction* mode : modes->actions()) {
            const QSignalBlocker quiet(mode);
            mode->setChecked((now & mode->data().toInt()) != 0);
        }
    });
    connect(snapButton_, &QPushButton::clicked, this, [this] { toggleSnaps(); });

    // The editor asks the window; what the host draws outside the drawing shows in the view.
    previousInput_ = host_.editor().inputSource();
    host_.editor().setInput(&input_);
    host_.graphicsLog().setListener([this](const host::GraphicsEvent& e) {
        if (e.kind == host::GraphicsEvent::Kind::StatusText)
            statusText_->setText(QString::fromStdWString(e.text));
        view_->onGraphics(e);
    });
    outputListener_ = host_.commandLine().addListener([this](std::wstring_view text) { onOutput(text); });
    host_.documents().onSaved = [this](host::Document&) {
        markSaved();
        updateTitle();
    };
    frame_ = std::make_unique<WindowFrame>(*this);
    ui::setMainFrame(frame_.get());

    // Snaps start on with the usual modes when the drawing has none.
    if (auto modes = host_.variables().get(L"OSMODE"); !modes || modes->asInteger() == 0)
        host_.variables().set(L"OSMODE", host::Value::int16(kDefaultSnapModes));

    connect(commandLine_, &CommandLineWidget::entered, this, [this](const QString& text) { execute(text); });
    connect(commandLine_, &CommandLineWidget::escaped, this, [this] { escape(); });
    connect(commandLine_, &CommandLineWidget::functionKey, this, [this](int key) {
        if (key == Qt::Key_F3)
            toggleSnaps();
    });
    connect(view_, &DrawingView::typed, this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_F3) {
            toggleSnaps();
            return;
        }
        // Typing in the drawing goes to the command line, as in a CAD.
        commandLine_->edit()->setFocus();
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(commandLine_->edit(), &copy);
    });
    connect(view_, &DrawingView::cursorMoved, this, [this](double x, double y) {
        coordinates_->setText(QString::asprintf("%.4f, %.4f", x, y));
    });
    connect(&input_, &WindowInput::promptWaiting, this, [this](const host::InputRequest&) {
        commandLine_->setPrompt(commandLine_->currentLine());
    });
    connect(&input_, &WindowInput::promptAnswered, this, [this] {
        if (input_.waiting())
            return;
        // An answered prompt leaves the command line; the command that asked may go on
        // without one (its dialog back on the screen). A cursor move is no answer to it.
        if (running_ == 0)
            commandLine_->setPrompt(kCommandPrompt);
        else if (!input_.lastAnswerWasMove())
            commandLine_->setPrompt(QString());
    });

    host_.commands().setRegisteringModule(nullptr);
    host_.commands().add(L"HOST", L"SCREENSHOT", L"SCREENSHOT", host::CommandTransparent, [this] {
        auto path = host_.editor().getString(L"\nSoubor obrázku: ", true);
        if (!path.ok() || path.value.empty())
            return;
        // Taken a moment later, when the window shows again what the command shows (a
        // prompt this one interrupted has its rubber band back), from the screen, as the
        // person sees it.
        const QString file = QString::fromStdString(os::utf8FromPath(os::pathFromWide(path.value)));
        QTimer::singleShot(500, this, [this, file] {
            QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
            QPixmap picture = screen ? screen->grabWindow(winId()) : QPixmap();
            if (picture.isNull())
                picture = grab();
            const bool saved = picture.save(file, "PNG");
            host_.commandLine().print(saved ? L"\nObrázek uložen." : L"\nObrázek nelze uložit.");
        });
    });

    host_.commands().add(L"HOST", L"ZOOM", L"ZOOM", host::CommandTransparent, [this] {
        host::Editor& editor = host_.editor();
        auto how = editor.getKeyword(L"\nZoom [Meze/Okno] <Meze>: ", {L"Meze", L"Okno"});
        if (how.status == host::Result::Cancel)
            return;
        if (!how.ok() || how.value == L"Meze") {
            view_->zoomExtents();
            return;
        }
        auto first = editor.getPoint(L"\nPrvní roh: ");
        if (!first.ok())
            return;
        auto other = editor.getCorner(first.value, L"\nProtější roh: ");
        if (other.ok())
            view_->zoomWindow(first.value.toPoint2d(), other.value.toPoint2d());
    });

    commandLine_->edit()->setFocus();
    resize(1280, 800);
    markSaved();
    updateTitle();
    updateSnapIndicator();
}

HostWindow::~HostWindow()
{
    input_.shutDown();
    host_.documents().onSaved = nullptr;
    host_.commands().remove(L"HOST", L"SCREENSHOT");
    host_.commands().remove(L"HOST", L"ZOOM");
    ui::setMainFrame(nullptr);
    host_.commandLine().removeListener(outputListener_);
    host_.graphicsLog().setListener({});
    host_.editor().setInput(previousInput_);
}

void HostWindow::onOutput(std::wstring_view text)
{
    commandLine_->append(QString::fromStdWString(std::wstring(text)));
}

void HostWindow::execute(const QString& text)
{
    if (input_.waiting()) {
        const std::wstring line = text.toStdWString();
        input_.give(line.empty() ? host::Answer::enter() : host::Answer::typed(line));
        return;
    }
    if (running_ > 0)
        return; // a command runs without waiting for the command line (a dialog is up)
    std::wstring line = trimmed(text);
    const bool repeat = line.empty();
    if (repeat) {
        if (lastCommand_.empty())
            return;
        line = lastCommand_;
    }
    host_.commandLine().print(host::kCommandEcho + line);
    ++running_;
    commandLine_->setPrompt(QString());
    try {
        if (line[0] == L'(') {
            host_.runLisp(line);
        } else if (host_.runCommand(line)) {
            lastCommand_ = line;
        }
    } catch (const std::exception& e) {
        // A failing command ends; the window stays.
        host_.commandLine().print(host::kErrorPrefix + os::fromUtf8(e.what()));
    }
    --running_;
    // What the command showed in the status line (the name of a route) ends with it.
    if (running_ == 0 && !statusText_->text().isEmpty())
        host_.editor().setStatusText(-1, std::wstring());
    view_->clearTransientState();
    view_->regenerate();
    commandLine_->setPrompt(kCommandPrompt);
    updateTitle();
    if (closeWanted_ && running_ == 0)
        QTimer::singleShot(0, this, [this] { close(); });
}

void HostWindow::escape()
{
    if (input_.waiting()) {
        input_.give(host::Answer::cancel());
        return;
    }
    if (host::Document* doc = host_.documents().current())
        doc->pickFirst().clear();
    view_->clearTransientState();
}

void HostWindow::toggleSnaps()
{
    view_->setSnapsOn(!view_->snapsOn());
    updateSnapIndicator();
    host_.commandLine().print(view_->snapsOn() ? L"\n<Uchopení objektů zapnuto>" : L"\n<Uchopení objektů vypnuto>");
    // A waiting prompt is asked again below the message: the prompt shown stays the prompt,
    // and the answer typed follows it, not the message.
    if (const host::InputRequest* request = input_.request()) {
        const std::wstring& prompt = request->prompt;
        const std::size_t lastBreak = prompt.find_last_of(L'\n');
        host_.commandLine().print(L"\n" + (lastBreak == std::wstring::npos ? prompt : prompt.substr(lastBreak + 1)));
        commandLine_->setPrompt(commandLine_->currentLine());
    }
}

int HostWindow::snapModes() const
{
    auto modes = host_.variables().get(L"OSMODE");
    return modes ? modes->asInteger() : 0;
}

void HostWindow::setSnapMode(int bit, bool on)
{
    const int modes = on ? (snapModes() | bit) : (snapModes() & ~bit);
    host_.variables().set(L"OSMODE", host::Value::int16(static_cast<std::int16_t>(modes)));
    view_->update();
}

void HostWindow::updateSnapIndicator()
{
    const bool on = view_->snapsOn();
    snapButton_->setChecked(on);
    snapAction_->setChecked(on);
}

void HostWindow::updateTitle()
{
    host::Document* doc = host_.documents().current();
    QString name = doc ? QString::fromStdWString(doc->fileName()) : QString();
    setWindowTitle(QStringLiteral("cadhost - ") + name + (modified() ? QStringLiteral(" *") : QString()));
}

namespace {
std::size_t fingerprint(host::Host& host)
{
    host::Document* doc = host.documents().current();
    if (!doc || !doc->hasDatabase())
        return 0;
    return std::hash<std::string>{}(cad::writeDrawingToString(doc->database()));
}
} // namespace

void HostWindow::markSaved() { savedFingerprint_ = fingerprint(host_); }

bool HostWindow::modified() const { return fingerprint(host_) != savedFingerprint_; }

bool HostWindow::openDrawing(const std::filesystem::path& path)
{
    host::Document* old = host_.documents().current();
    host::Document* opened = nullptr;
    try {
        opened = &host_.documents().open(path);
    } catch (const std::exception& e) {
        ui::messageBox(this, sentence(e.what()), L"cadhost", ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    // The modules start again, as they do at a start with this drawing: what they keep of
    // the drawing they started on (a project named and placed after it) would otherwise
    // stay with the drawing that goes. They quit while that one is still current, so what
    // they offer to save goes beside it.
    std::vector<std::filesystem::path> modules;
    for (const host::Module* m : host_.modules().modules())
        modules.push_back(m->path());
    if (old)
        host_.documents().setCurrent(*old);
    host_.modules().quit();
    if (old)
        host_.documents().close(*old);
    host_.documents().setCurrent(*opened);
    for (const std::filesystem::path& module : modules) {
        try {
            host_.modules().load(module);
        } catch (const std::exception& e) {
            ui::messageBox(this, sentence(e.what()), L"cadhost", ui::Buttons::Ok, ui::Icon::Error);
        }
    }
    showOpenedDrawing();
    return true;
}

void HostWindow::start(Arguments& arguments, std::string& where)
{
    startFolder_ = arguments.startFolder.value_or(std::filesystem::path());
    prepareHost(host_, arguments, where);
    showOpenedDrawing();
}

void HostWindow::showOpenedDrawing()
{
    markSaved();
    view_->clearTransientState();
    view_->zoomExtents();
    updateTitle();
}

bool HostWindow::openDrawingAsked()
{
    if (running_ > 0 || !askToSave())
        return false;
    ui::FileRequest request;
    request.mode = ui::FileRequest::Mode::Open;
    request.title = L"Otevřít výkres";
    request.typeName = kDrawingType;
    request.pattern = L"*.dxf";
    request.defaultSuffix = L"dxf";
    request.folder = drawingFolder();
    auto file = ui::prompter().chooseFile(request);
    return file && openDrawing(*file);
}

std::filesystem::path HostWindow::drawingFolder() const
{
    // The file dialogs start where the user works, not where the program lies.
    const host::Document* doc = host_.documents().current();
    if (doc && doc->isTitled())
        return doc->path().parent_path();
    std::error_code ec;
    if (!startFolder_.empty() && std::filesystem::is_directory(startFolder_, ec))
        return std::filesystem::absolute(startFolder_, ec);
    std::filesystem::path documents = os::documentsFolder().value_or(std::filesystem::path());
    return documents.has_filename() ? documents : documents.parent_path(); // without its end separator
}

bool HostWindow::save()
{
    host::Document* doc = host_.documents().current();
    if (!doc)
        return false;
    if (!doc->isTitled())
        return saveAs();
    try {
        host_.documents().save(*doc, doc->path());
    } catch (const std::exception& e) {
        ui::messageBox(this, sentence(e.what()), L"cadhost", ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    markSaved();
    updateTitle();
    return true;
}

bool HostWindow::saveAs()
{
    host::Document* doc = host_.documents().current();
    if (!doc)
        return false;
    ui::FileRequest request;
    request.mode = ui::FileRequest::Mode::Save;
    request.title = L"Uložit výkres jako";
    request.typeName = kDrawingType;
    request.pattern = L"*.dxf";
    request.defaultSuffix = L"dxf";
    request.strictType = true;
    request.fileName = doc->fileName();
    request.folder = drawingFolder();
    auto file = ui::prompter().chooseFile(request);
    if (!file)
        return false;
    try {
        host_.documents().save(*doc, *file);
    } catch (const std::exception& e) {
        ui::messageBox(this, sentence(e.what()), L"cadhost", ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    markSaved();
    updateTitle();
    return true;
}

bool HostWindow::askToSave()
{
    if (!modified())
        return true;
    host::Document* doc = host_.documents().current();
    const std::wstring name = doc ? doc->fileName() : std::wstring();
    switch (ui::messageBox(this, L"Uložit změny do výkresu " + name + L"?", L"cadhost", ui::Buttons::YesNoCancel,
                           ui::Icon::Question)) {
    case ui::IdYes:
        return save();
    case ui::IdNo:
        return true;
    default:
        return false;
    }
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    if (running_ > 0 || input_.waiting()) {
        // The command is cancelled first; the window closes when it has ended.
        closeWanted_ = true;
        if (input_.waiting())
            input_.give(host::Answer::cancel());
        event->ignore();
        return;
    }
    closeWanted_ = false;
    if (!askToSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) { return QMainWindow::eventFilter(watched, event); }

} // namespace cadhost
