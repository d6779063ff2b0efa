// The host program's main window: the drawing view, the command line, a status line with
// the cursor's coordinates, the snap switch and the host's status texts, and the File
// menu. While the window lives, the editor takes its input from it (WindowInput), the
// graphics the host draws outside the database show in the view, and the main frame the
// system's dialogs hide themselves to is this window.
#pragma once

#include "CommandLineWidget.h"
#include "DrawingView.h"
#include "WindowInput.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QAction;
class QPushButton;

namespace host {
class Host;
}
namespace ui {
class MainFrame;
}

namespace cadhost {

struct Arguments;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(host::Host& host, QWidget* parent = nullptr);
    ~HostWindow() override;

    DrawingView* view() const { return view_; }
    CommandLineWidget* commandLine() const { return commandLine_; }
    WindowInput& input() { return input_; }
    QLabel* coordinates() const { return coordinates_; }
    QLabel* statusText() const { return statusText_; }
    QPushButton* snapButton() const { return snapButton_; }

    // A line typed on the command line: the answer to a waiting prompt, or a command or
    // a LISP call; an empty line repeats the last command.
    void execute(const QString& text);
    // Esc: cancels the waiting prompt, or clears the selection made before a command.
    void escape();
    bool commandRunning() const { return running_ > 0; }
    const std::wstring& lastCommand() const { return lastCommand_; }

    // The program's start: the host's settings, the drawing given on the command line and
    // the modules (prepareHost); the drawing is then shown as one opened from the File
    // menu is: its name in the title, unchanged. Throws what prepareHost throws.
    void start(Arguments& arguments, std::string& where);

    // File menu. Opening a drawing is a start with it: the drawing shown goes, and the
    // loaded modules quit and load again on the opened one, as they would with the drawing
    // given at the start.
    bool openDrawing(const std::filesystem::path& path);
    bool openDrawingAsked();
    bool save();
    bool saveAs();
    // Whether the drawing differs from what was last opened or saved.
    bool modified() const;
    // Asks to save a modified drawing: false when the person cancelled.
    bool askToSave();
    void toggleSnaps();
    // OSMODE, and one of its snap modes switched (menu Zobrazit > Režimy uchopení).
    int snapModes() const;
    void setSnapMode(int bit, bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the file dialogs open: the folder of the current drawing, else the folder the
    // program was started to work in, else Documents; empty when none of them exists.
    std::filesystem::path drawingFolder() const;
    // The current drawing was just opened: it counts as unchanged and shows whole.
    void showOpenedDrawing();
    void markSaved();
    void updateTitle();
    void updateSnapIndicator();
    void onOutput(std::wstring_view text);

    host::Host& host_;
    WindowInput input_;
    DrawingView* view_;
    CommandLineWidget* commandLine_;
    QLabel* coordinates_;
    QLabel* statusText_;
    QPushButton* snapButton_;
    QAction* snapAction_;
    std::unique_ptr<ui::MainFrame> frame_;
    host::InputSource* previousInput_;
    int outputListener_ = 0;
    int running_ = 0;
    bool closeWanted_ = false;
    std::wstring lastCommand_;
    std::size_t savedFingerprint_ = 0;
    std::filesystem::path startFolder_;
};

} // namespace cadhost
