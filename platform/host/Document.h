// Documents: one open drawing each, with its database, view, lock, LISP functions,
// input point monitors, pick-first set and the data modules keep per document. The
// document manager keeps the open documents, the current one, the host's main window
// and the resource context that a module makes current while its windows are up.
#pragma once

#include "host/Graphics.h"
#include "host/Types.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cad {
class Database;
}

namespace host {

class Module;

// The current view of the document's one viewport. Headless, the screen is a fixed
// number of pixels; the view keeps its centre and height and fits the width.
class View {
public:
    Point3d centre() const { return centre_; }
    double height() const { return height_; }
    double width() const { return height_ * aspect(); }
    Point2d screenSize() const { return screenSize_; }
    double aspect() const { return screenSize_.x / screenSize_.y; }
    int viewportNumber() const { return viewport_; }

    // Shows at least the asked height and width around the centre: the height becomes
    // the larger of the asked height and the asked width over the screen's aspect.
    // False (no change) for a height or width that is not a positive finite number.
    bool set(const Point2d& centre, double height, double width);
    void setScreenSize(const Point2d& pixels) { screenSize_ = pixels; }
    void setViewportNumber(int number) { viewport_ = number; }

    // World point -> pixels of the viewport (origin top left, y down).
    Point2d worldToPixels(const Point3d& p) const;

private:
    Point3d centre_{0, 0, 0};
    double height_ = 100.0;
    Point2d screenSize_{1600, 900};
    int viewport_ = 2; // the model-space viewport of a drawing shown in model space
};

struct Ucs {
    Point3d origin;
    Vector3d xAxis{1, 0, 0};
    Vector3d yAxis{0, 1, 0};
    bool isWorld() const { return origin == Point3d() && xAxis == Vector3d(1, 0, 0) && yAxis == Vector3d(0, 1, 0); }
};

// One registration of a LISP function in a document.
struct LispDefinition {
    std::wstring name; // as defined
    int code = -1;
    Module* owner = nullptr;
};

// An entity picked in the drawing: the top-level entity, and for a nested pick the
// innermost entity with its containers (innermost first, the top-level reference last).
struct PickedEntity {
    EntityId entity;
    EntityId innermost;
    std::vector<EntityId> containers;
    Point3d pickPoint;
    int marker = 0; // graphics marker of the picked sub-entity (edge index + 1 for polylines)
};

class Document {
public:
    Document(std::unique_ptr<cad::Database> database, std::filesystem::path path, bool titled);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    cad::Database& database();
    bool hasDatabase() const { return database_ != nullptr; }

    // The drawing's file. An untitled drawing has a default name in the working folder.
    const std::filesystem::path& path() const { return path_; }
    bool isTitled() const { return titled_; }
    void setPath(const std::filesystem::path& path, bool titled = true);
    std::wstring fileName() const;

    View& view() { return view_; }
    const View& view() const { return view_; }

    // The current user coordinate system of model space. A change can be refused
    // (for tests of the callers' refusal path).
    Ucs ucs() const;
    Result setUcs(const Ucs& ucs);
    void refuseUcsChanges(bool refuse) { refuseUcs_ = refuse; }

    // Locking: while a modal command or a dialog outside a command works on the
    // document. Locks nest.
    class Lock {
    public:
        explicit Lock(Document& d) : doc_(&d) { ++doc_->locks_; }
        ~Lock() { if (doc_) --doc_->locks_; }
        Lock(Lock&& o) noexcept : doc_(o.doc_) { o.doc_ = nullptr; }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    private:
        Document* doc_;
    };
    Lock lock() { return Lock(*this); }
    bool isLocked() const { return locks_ > 0; }
    int lockCount() const { return locks_; }

    // Per-document data of modules, by key. Data added while a module's code runs
    // belongs to that module and goes when it unloads (its destructor lives there).
    void setData(const std::string& key, std::shared_ptr<void> data);
    std::shared_ptr<void> data(const std::string& key) const;
    template <class T>
    T& dataOf(const std::string& key)
    {
        auto p = data(key);
        if (!p) {
            p = std::make_shared<T>();
            setData(key, p);
        }
        return *static_cast<T*>(p.get());
    }
    void removeData(const std::string& key);
    void removeDataOwnedBy(const Module* module);

    // Input point monitors for the prompts of this document.
    bool addMonitor(InputPointMonitor* monitor);
    bool removeMonitor(InputPointMonitor* monitor);
    const std::vector<InputPointMonitor*>& monitors() const { return monitors_; }

    // LISP functions defined in this document.
    bool defineLisp(const std::wstring& name, int code, Module* owner);
    bool undefineLisp(const std::wstring& name, int code);
    const LispDefinition* findLisp(const std::wstring& name) const;
    const std::vector<LispDefinition>& lispFunctions() const { return lisp_; }
    void removeLispOwnedBy(const Module* module);

    // The entities selected before a command ran.
    std::vector<PickedEntity>& pickFirst() { return pickFirst_; }

    // Values of this drawing that the database does not hold.
    std::map<std::wstring, std::wstring>& strings() { return strings_; }

    // The module whose code runs now (per-document data belongs to it).
    static void setRunningModule(Module* module);
    static Module* runningModule();

private:
    std::unique_ptr<cad::Database> database_;
    std::filesystem::path path_;
    bool titled_ = false;
    View view_;
    Ucs ucs_;
    bool refuseUcs_ = false;
    int locks_ = 0;
    struct DataEntry {
        std::shared_ptr<void> data;
        Module* owner;
    };
    std::map<std::string, DataEntry> data_;
    std::vector<InputPointMonitor*> monitors_;
    std::vector<LispDefinition> lisp_;
    std::vector<PickedEntity> pickFirst_;
    std::map<std::wstring, std::wstring> strings_;
};

// The host's main window, headless: its state is kept so that code that disables,
// hides and focuses it around dialogs can be checked.
class MainWindow {
public:
    // Owner handle for dialogs and message boxes; the user-interface layer maps it.
    void* handle() { return this; }
    bool isEnabled() const { return enabled_; }
    bool isVisible() const { return visible_; }
    bool hasFocus() const { return focused_; }
    void enable(bool on = true) { enabled_ = on; }
    void show(bool on = true) { visible_ = on; }
    void focus() { focused_ = true; }
    void loseFocus() { focused_ = false; }
    void redraw() { ++redraws_; }
    int redrawCount() const { return redraws_; }

private:
    bool enabled_ = true;
    bool visible_ = true;
    bool focused_ = true;
    int redraws_ = 0;
};

// How documents get their databases. The default reads and writes drawing files with
// the drawing database; tests may give their own.
class DrawingFiles {
public:
    virtual ~DrawingFiles() = default;
    virtual std::unique_ptr<cad::Database> create() = 0;
    virtual std::unique_ptr<cad::Database> read(const std::filesystem::path& path) = 0; // throws
    virtual void write(cad::Database& database, const std::filesystem::path& path) = 0;  // throws
};
std::unique_ptr<DrawingFiles> makeDefaultDrawingFiles();

// The drawing-file extension of the stand-in.
inline constexpr const wchar_t* kDrawingExtension = L".dxf";

class DocumentManager {
public:
    explicit DocumentManager(std::unique_ptr<DrawingFiles> files = makeDefaultDrawingFiles());
    ~DocumentManager();

    // New untitled drawing ("Výkres1.dxf", ...) made current.
    Document& newDocument();
    // Opens a drawing file and makes it current; throws HostError when it cannot be read.
    Document& open(const std::filesystem::path& path);
    void save(Document& document, const std::filesystem::path& path);
    void close(Document& document);

    Document* current() { return current_; }
    Document& currentDocument(); // throws HostError when no document is open
    void setCurrent(Document& document);
    std::vector<Document*> documents() const;

    MainWindow& mainWindow() { return mainWindow_; }
    // The window that owns message boxes when no dialog is given; headless the main window.
    void* activeWindow() { return mainWindow_.handle(); }

    // Resource context: a module makes its resources current while its windows are up.
    void pushResourceContext(const Module* module);
    void popResourceContext();
    const Module* resourceContext() const { return contexts_.empty() ? nullptr : contexts_.back(); }
    int resourceDepth() const { return static_cast<int>(contexts_.size()); }

    // Called after a document was created or opened, and before one is closed.
    std::function<void(Document&)> onOpened;
    std::function<void(Document&)> onClosing;
    // Called after a document was written (the window then counts it unchanged).
    std::function<void(Document&)> onSaved;

    DrawingFiles& files() { return *files_; }

private:
    Document& adopt(std::unique_ptr<Document> document);

    std::unique_ptr<DrawingFiles> files_;
    std::vector<std::unique_ptr<Document>> documents_;
    Document* current_ = nullptr;
    MainWindow mainWindow_;
    std::vector<const Module*> contexts_;
    int untitled_ = 0;
};

} // namespace host
