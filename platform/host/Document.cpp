/*
 * Holds the open drawings with the state attached to them: coordinate system, input monitors, and
 * the data and LISP functions of modules. A DocumentManager owns the documents, gets their
 * databases through files_ and keeps one of them current; adopt is the common way in for new and
 * opened drawings. Data is stamped with the running module and LISP definitions with the module
 * passed in, so that both can be cleared by owner. The onOpened, onSaved and onClosing handlers
 * may be left unset.
 */
#include "host/Document.h"

#include "host/Settings.h"

#include "cad/Database.h"

#include "os/Paths.h"

#include <algorithm>
#include <cmath>

namespace host {

// ---- View

bool View::set(const Point2d& centre, double height, double width)
{
    if (!std::isfinite(height) || !std::isfinite(width) || height <= 0 || width <= 0 ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return false;
    centre_ = Point3d(centre.x, centre.y, 0);
    // The larger height wins, so that the asked area fits whole: with an aspect() of 2, a height
    // of 50 and a width of 200 give max(50, 100) = 100.
    height_ = std::max(height, width / aspect());
    return true;
}

Point2d View::worldToPixels(const Point3d& p) const
{
    double scale = screenSize_.y / height_; // pixels per drawing unit
    // Pixel y grows downwards, hence the minus. On an 800 by 600 screen with height_ 300 the scale
    // is 2, and a point 10 units right of and 10 above the centre lands at (420, 280).
    return {screenSize_.x / 2 + (p.x - centre_.x) * scale, screenSize_.y / 2 - (p.y - centre_.y) * scale};
}

// ---- Document

namespace {
Module* g_runningModule = nullptr;
}

void Document::setRunningModule(Module* module) { g_runningModule = module; }
Module* Document::runningModule() { return g_runningModule; }

Document::Document(std::unique_ptr<cad::Database> database, std::filesystem::path path, bool titled)
    : database_(std::move(database)), path_(std::move(path)), titled_(titled)
{
}

Document::~Document() = default;

cad::Database& Document::database()
{
    if (!database_)
        throw HostError("dokument " + os::displayPath(path_.filename()) + " nemá databázi výkresu");
    return *database_;
}

std::wstring Document::fileName() const { return os::fileNameOf(path_); }

void Document::setPath(const std::filesystem::path& path, bool titled)
{
    path_ = path;
    titled_ = titled;
}

Ucs Document::ucs() const
{
    if (!database_)
        return ucs_;
    const cad::UcsFrame& f = database_->modelSpaceUcs();
    return {f.origin, f.xAxis, f.yAxis};
}

Result Document::setUcs(const Ucs& ucs)
{
    if (refuseUcs_)
        return Result::Error;
    // Both checks come before any write, so a refused frame leaves ucs_ and the database as they
    // were.
    if (ucs.xAxis.isZeroLength() || ucs.yAxis.isZeroLength() || !ucs.xAxis.isPerpendicularTo(ucs.yAxis))
        return Result::Reject;
    ucs_ = ucs;
    // ucs() reads the database when there is one, so the frame must be written there too.
    if (database_)
        database_->setModelSpaceUcs({ucs.origin, ucs.xAxis, ucs.yAxis});
    return Result::Normal;
}

void Document::setData(const std::string& key, std::shared_ptr<void> data)
{
    // A key already in use gets the new data and the new owner, so the module that stored it first
    // no longer clears it.
    data_[key] = {std::move(data), g_runningModule};
}

std::shared_ptr<void> Document::data(const std::string& key) const
{
    auto it = data_.find(key);
    return it == data_.end() ? nullptr : it->second.data;
}

void Document::removeData(const std::string& key) { data_.erase(key); }

void Document::removeDataOwnedBy(const Module* module)
{
    if (module)
        std::erase_if(data_, [&](const auto& entry) { return entry.second.owner == module; });
}

bool Document::addMonitor(InputPointMonitor* monitor)
{
    // The list keeps the bare pointer and does not own the monitor, which must be removed before
    // it is destroyed.
    if (!monitor || std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end())
        return false;
    monitors_.push_back(monitor);
    return true;
}

bool Document::removeMonitor(InputPointMonitor* monitor)
{
    return std::erase(monitors_, monitor) > 0;
}

namespace {
std::wstring lower(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}
} // namespace

bool Document::defineLisp(const std::wstring& name, int code, Module* owner)
{
    if (name.empty())
        return false;
    // A new definition of a name replaces the old one, as a later defun does.
    std::erase_if(lisp_, [&](const LispDefinition& d) { return lower(d.name) == lower(name); });
    lisp_.push_back({name, code, owner});
    return true;
}

bool Document::undefineLisp(const std::wstring& name, int code)
{
    // The code must match as well: when "foo" with code 1 was redefined with code 2, a late
    // request to undefine "FOO" with code 1 returns false and the new definition stays.
    return std::erase_if(lisp_, [&](const LispDefinition& d) { return lower(d.name) == lower(name) && d.code == code; }) > 0;
}

const LispDefinition* Document::findLisp(const std::wstring& name) const
{
    for (const LispDefinition& d : lisp_)
        if (lower(d.name) == lower(name))
            return &d;
    return nullptr;
}

void Document::removeLispOwnedBy(const Module* module)
{
    if (module)
        std::erase_if(lisp_, [&](const LispDefinition& d) { return d.owner == module; });
}

// ---- DocumentManager

DocumentManager::DocumentManager(std::unique_ptr<DrawingFiles> files) : files_(std::move(files)) {}

DocumentManager::~DocumentManager() = default;

Document& DocumentManager::adopt(std::unique_ptr<Document> document)
{
    documents_.push_back(std::move(document));
    Document& d = *documents_.back();
    // Made current before the handler runs, so onOpened already finds the new drawing through
    // currentDocument().
    current_ = &d;
    if (onOpened)
        onOpened(d);
    return d;
}

Document& DocumentManager::newDocument()
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    std::wstring name = L"Výkres" + std::to_wstring(++untitled_) + kDrawingExtension;
    return adopt(std::make_unique<Document>(files_->create(), os::joinPath(folder, name), false));
}

Document& DocumentManager::open(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return adopt(std::make_unique<Document>(files_->read(full), full, true));
}

void DocumentManager::save(Document& document, const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // Written first: if this throws, the document keeps its old path and titled state, and onSaved
    // is not called.
    files_->write(document.database(), full);
    document.setPath(full, true);
    if (onSaved)
        onSaved(document);
}

void DocumentManager::close(Document& document)
{
    auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == &document; });
    if (it == documents_.end())
        return;
    if (onClosing)
        onClosing(document);
    // Taken out of the list but kept alive to the end of the method, so the document is destroyed
    // after documents_ and current_ have let go of it. If it was current, the last one in the list
    // takes over, which need not be the one used before it.
    std::unique_ptr<Document> closing = std::move(*it);
    documents_.erase(it);
    if (current_ == closing.get())
        current_ = documents_.empty() ? nullptr : documents_.back().get();
}

Document& DocumentManager::currentDocument()
{
    if (!current_)
        throw HostError("není otevřen žádný výkres");
    return *current_;
}

void DocumentManager::setCurrent(Document& document)
{
    // A document that this manager does not hold is ignored, so current_ stays one of documents_
    // or null.
    for (const auto& d : documents_)
        if (d.get() == &document)
            current_ = &document;
}

std::vector<Document*> DocumentManager::documents() const
{
    std::vector<Document*> out;
    for (const auto& d : documents_)
        out.push_back(d.get());
    return out;
}

void DocumentManager::pushResourceContext(const Module* module) { contexts_.push_back(module); }

void DocumentManager::popResourceContext()
{
    // An extra pop on an empty stack does nothing.
    if (!contexts_.empty())
        contexts_.pop_back();
}

} // namespace host
