/*
 * Turns mouse events into view changes and prompt answers, and paints a cached picture of the
 * drawing with an overlay on top. WindowInput's signals bring each prompt into request_, which
 * decides whether a click gives a point, picks an entity or starts a window. View changes made
 * here reach the host through syncHostView; zooms from the host come back through onGraphics, and
 * syncing_ stops one from echoing the other. The snap index and the picture are separate caches,
 * each compared with the database's change count, and a timer repaints when that count moves
 * without any event reaching the view.
 */
#include "DrawingView.h"

#include "WindowInput.h"

#include "host/DrawingQueries.h"
#include "host/Editor.h"
#include "host/Host.h"

#include "cad/Database.h"
#include "cad/DrawingChanges.h"
#include "cad/Entities.h"

#include "ui/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace cadhost {

namespace {

// Indices outside 1 to 255 have no colour of their own here and come out white, as 7 does: 256
// gives white, while 1 is looked up in the table.
QColor aci(int index)
{
    if (index == 7 || index <= 0 || index >= 256)
        return Qt::white; // the view's background is dark
    ui::Color c = ui::aciColor(index);
    return QColor(c.r, c.g, c.b);
}

// A true colour wins over an index; a colour that is neither, such as one taken from elsewhere,
// becomes the caller's fallback.
QColor colourOf(const cad::Color& c, const QColor& fallback)
{
    if (c.isTrueColor())
        return QColor(c.red(), c.green(), c.blue());
    if (c.method() == cad::Color::Method::Index)
        return aci(c.index());
    return fallback;
}

// Prompts answered with a point. They share snapping, the rubber band and the click that gives
// Answer::at.
bool pointLike(const host::InputRequest& r)
{
    using K = host::InputRequest::Kind;
    return r.kind == K::Point || r.kind == K::Corner || r.kind == K::Distance;
}

// A missing variable reads as 0, which leaves the SnapOff bit clear, so snapsOn() then reports
// true.
int osmode(host::Host& host)
{
    auto v = host.variables().get(L"OSMODE");
    return v ? v->asInteger() : 0;
}

// Selection prompts receive cursor moves as well as point prompts, although their moves are never
// snapped.
bool takesMoves(const host::InputRequest& r)
{
    return pointLike(r) || r.kind == host::InputRequest::Kind::Selection;
}

} // namespace

DrawingView::DrawingView(host::Host& host, WindowInput& input, QWidget* parent)
    : QWidget(parent), host_(host), input_(input)
{
    // Without tracking, Qt sends moves only while a button is held, and the snap marker, hover
    // highlight and cross-hair would stand still.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before painting, so paintEvent has to cover every pixel
    // itself, with the background fill or the full-size picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor); // the view draws its own cross-hair
    setMinimumSize(200, 150);
    connect(&input_, &WindowInput::promptWaiting, this, &DrawingView::onPromptWaiting);
    // An answer may leave another request in place or none at all; copying the current one keeps
    // the overlay and click handling from acting on the answered prompt.
    connect(&input_, &WindowInput::promptAnswered, this, [this] {
        if (const host::InputRequest* r = input_.request())
            request_ = *r;
        else
            request_.reset();
        update();
    });
    // The view is the timer's parent and deletes it.
    watch_ = new QTimer(this);
    watch_->setInterval(kWatchInterval);
    connect(watch_, &QTimer::timeout, this, [this] {
        if (drawingChanged())
            update();
    });
    watch_->start();
}

// Compares with what paintEvent last recorded, not with the snap index. The pointer is compared as
// well as the count, because two databases can have the same count.
bool DrawingView::drawingChanged() const
{
    const cad::Database* db = database();
    return db != drawnDatabase_ || (db && cad::changeCount(*db) != drawnChanges_);
}

DrawingView::~DrawingView() = default;

host::Document* DrawingView::document() const { return host_.documents().current(); }

// Null when there is no current document or it has no database; callers have to check before use.
const cad::Database* DrawingView::database() const
{
    host::Document* doc = document();
    return doc && doc->hasDatabase() ? &doc->database() : nullptr;
}

cad::ObjectId DrawingView::space() const
{
    const cad::Database* db = database();
    return db ? db->currentSpace() : cad::ObjectId();
}

// Rebuilds the snap index only when it was marked invalid or the change count moved on. Call it
// before reading index_, as a stale index could return entities that have since changed or gone.
void DrawingView::ensureIndex()
{
    const cad::Database* db = database();
    if (indexValid_ && (!db || cad::changeCount(*db) == indexedChanges_))
        return;
    indexValid_ = true;
    if (db) {
        index_.rebuild(*db, space());
        indexedChanges_ = cad::changeCount(*db);
    } else {
        index_.clear();
    }
}

// Only marks both caches stale. The index is rebuilt at the next snap or pick, the picture at the
// next paint, so several calls in a row cost one rebuild.
void DrawingView::regenerate()
{
    indexValid_ = false;
    cacheValid_ = false;
    update();
}

void DrawingView::setView(const render::ViewTransform& view)
{
    view_ = view;
    // The given view may have been made for another window size; the widget's own size replaces it
    // before the host is told.
    view_.setSize(size());
    viewSet_ = true;
    syncHostView();
    update();
}

void DrawingView::zoomExtents()
{
    view_.setSize(size());
    const cad::Database* db = database();
    view_.fit(db ? render::drawingExtents(*db, space()) : cad::Extents2d());
    viewSet_ = true;
    // Tells syncHostView that this change is the fit itself, so it leaves fitted_ alone.
    fittingNow_ = true;
    syncHostView();
    fittingNow_ = false;
    fitted_ = true;
    update();
}

void DrawingView::zoomWindow(const cad::Point2d& a, const cad::Point2d& b)
{
    // Two corners on one vertical or horizontal line enclose no area to scale to, so the view
    // stays as it is.
    if (a.x == b.x || a.y == b.y)
        return;
    view_.setSize(size());
    view_.fit(cad::Extents2d(a, b), 0.0);
    viewSet_ = true;
    syncHostView();
    update();
}

void DrawingView::zoomAbout(const QPointF& device, double factor)
{
    view_.zoomAbout(device, factor);
    syncHostView();
    update();
}

void DrawingView::panBy(const QPointF& deviceDelta)
{
    view_.panBy(deviceDelta);
    syncHostView();
    update();
}

// The host's view of the document follows the window: VIEWCTR, VIEWSIZE, SCREENSIZE and
// the pick aperture of typed points are what the person sees.
void DrawingView::syncHostView()
{
    // Every view change other than the fit ends the fitted state, so a later resize keeps the
    // chosen view instead of showing the extents again.
    if (!fittingNow_)
        fitted_ = false;
    host::Document* doc = document();
    if (doc && width() > 0 && height() > 0) {
        doc->view().setScreenSize(host::Point2d(width(), height()));
        // Setting the view can make the host report a zoom; onGraphics ignores it while this flag
        // is up. The flag must drop on an exception too, or later zooms from the host would be
        // ignored for good.
        syncing_ = true;
        try {
            host_.editor().setCurrentView(view_.centre(), view_.worldHeight(), view_.worldWidth());
        } catch (...) {
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    }
    emit viewChanged();
}

bool DrawingView::snapsOn() const
{
    return !(osmode(host_) & SnapOff);
}

// Changes only the SnapOff bit, so the chosen snap modes survive being switched off and on again.
void DrawingView::setSnapsOn(bool on)
{
    int modes = osmode(host_);
    modes = on ? (modes & ~SnapOff) : (modes | SnapOff);
    host_.variables().set(L"OSMODE", host::Value::int16(static_cast<std::int16_t>(modes)));
    // The marker found under the old setting goes at once; the next cursor move looks for a new
    // one.
    snap_ = {};
    update();
}

void DrawingView::onGraphics(const host::GraphicsEvent& e)
{
    using K = host::GraphicsEvent::Kind;
    switch (e.kind) {
    case K::MonitorCall:
        // Appended, since several calls may arrive for one cursor position. mouseMoveEvent empties
        // the list before it passes on the next move.
        monitorPrimitives_.insert(monitorPrimitives_.end(), e.primitives.begin(), e.primitives.end());
        // A call without text keeps the tooltip of an earlier one; among several texts the last
        // stays.
        if (!e.text.empty())
            monitorToolTip_ = QString::fromStdWString(e.text);
        update();
        break;
    case K::Zoom:
        // Skips the echo of syncHostView's own change, and sizes of zero that the scale below
        // would divide by.
        if (!syncing_ && e.point && e.height > 0 && e.width > 0 && width() > 0 && height() > 0) {
            view_.setSize(size());
            view_.setCentre(cad::Point2d(e.point->x, e.point->y));
            // The smaller scale shows the whole requested area: in an 800 by 600 window, a request
            // 100 wide and 100 high gives min(600/100, 800/100) = 6 pixels per unit, leaving spare
            // room at the sides.
            view_.setPixelsPerUnit(std::min(height() / e.height, width() / e.width));
            viewSet_ = true;
            fitted_ = false;
            update();
            emit viewChanged();
        }
        break;
    case K::Regen:
        regenerate();
        break;
    default:
        update();
        break;
    }
}

void DrawingView::onPromptWaiting(const host::InputRequest& request)
{
    // A prompt that waits again after a cursor move keeps what it had; any other one
    // may follow a change of the drawing.
    const bool same = lastWaited_ && lastWaited_->kind == request.kind && lastWaited_->prompt == request.prompt &&
                      input_.lastAnswerWasMove();
    // A different prompt, or the same one after a real answer, drops both caches and any
    // half-drawn window. Doing this after each move would rebuild them all the time and lose the
    // window's first corner.
    if (!same) {
        indexValid_ = false;
        cacheValid_ = false;
        windowStart_.reset();
    }
    request_ = request;
    lastWaited_ = request;
    update();
}

void DrawingView::clearTransientState()
{
    monitorPrimitives_.clear();
    monitorToolTip_.clear();
    windowStart_.reset();
    request_.reset();
    // Forgetting the last prompt makes the next one count as new, even if its kind and text are
    // the same.
    lastWaited_.reset();
    snap_ = {};
    indexValid_ = false;
    cacheValid_ = false;
    update();
}

// Also updates snap_, which the overlay draws and currentSnap() reports, so each call replaces the
// previous snap. Prompts that take no point, or forbid object snaps, get the plain cursor position
// and no marker. The result lies at z = 0.
cad::Point3d DrawingView::inputPoint(const QPointF& device)
{
    cad::Point2d w = toWorld(device);
    snap_ = {};
    if (request_ && pointLike(*request_) && !(request_->flags & host::InputNoObjectSnap)) {
        ensureIndex();
        const int modes = osmode(host_);
        // The aperture is given in drawing units, so the reach stays 10 pixels at any zoom.
        snap_ = index_.find(w, view_.toWorldLength(kAperture), modes);
        if (snap_)
            w = snap_.point;
    }
    return cad::Point3d(w.x, w.y, 0);
}

std::optional<host::PickedEntity> DrawingView::pickAt(const QPointF& device) const
{
    host::Document* doc = document();
    if (!doc || !doc->hasDatabase())
        return std::nullopt;
    const cad::Point2d w = toWorld(device);
    const cad::Point3d p(w.x, w.y, 0);
    const double box = view_.toWorldLength(kPickBox);
    const bool nested = request_ && (request_->mode == host::SelectionMode::Nested ||
                                     request_->mode == host::SelectionMode::NestedSingle);
    // The host's own pick knows polyline edges; the renderer's pieces catch the rest
    // (hatches, dimensions, tables) as they are drawn.
    auto found = host::entitiesAt(*doc, p, box, nested);
    if (!found.empty())
        return found.front();
    // The index is a cache, so refreshing it does not change what the view shows, and pickAt can
    // stay const for its callers.
    const_cast<DrawingView*>(this)->ensureIndex();
    const render::GeometryItem* item = index_.itemAt(w, box);
    if (!item || item->topLevel().isNull())
        return std::nullopt;
    host::PickedEntity e;
    e.entity = item->topLevel();
    e.innermost = nested ? item->innermost() : e.entity;
    // The path's first element is left out of the containers.
    if (nested)
        e.containers.assign(item->path.begin() + 1, item->path.end());
    e.pickPoint = p;
    return e;
}

// Handles a click by the waiting prompt: toggling the pick-first set without one, a snapped point,
// or a selection. A selection click first completes an open window, then tries the pick box, and
// only on empty ground starts a new window.
void DrawingView::leftClick(const QPointF& device)
{
    if (!input_.waiting() || !request_) {
        // Outside a command a click selects for the next one (pick-first).
        if (auto picked = pickAt(device)) {
            host::Document* doc = document();
            auto& set = doc->pickFirst();
            auto it = std::find_if(set.begin(), set.end(),
                                   [&](const host::PickedEntity& e) { return e.entity == picked->entity; });
            // Clicking an entity already in the set takes it out again; a click on empty ground
            // leaves the set unchanged.
            if (it == set.end())
                set.push_back(*picked);
            else
                set.erase(it);
            update();
        }
        return;
    }
    // A copy, because request_ can be replaced by the prompt handlers once an answer is given.
    const host::InputRequest request = *request_;
    if (pointLike(request)) {
        // Snaps again at the click itself instead of reusing the snap of the last move.
        const cad::Point3d p = inputPoint(device);
        input_.give(host::Answer::at(p));
        return;
    }
    if (request.kind != host::InputRequest::Kind::Selection)
        return; // typed prompts take typed answers
    const cad::Point2d w = toWorld(device);
    if (windowStart_) {
        const cad::Point2d a = *windowStart_;
        // Cleared before the answer goes out, so the prompt that follows does not find a window
        // still open.
        windowStart_.reset();
        // With the first corner at x = 10, a second at x = 4 is crossing; at x = 10 or more it is
        // a plain window.
        const bool crossing = w.x < a.x; // right to left
        ensureIndex();
        std::vector<host::PickedEntity> caught;
        for (cad::ObjectId id : index_.inWindow(a, w, crossing))
            caught.push_back(host::PickedEntity{id, id, {}, cad::Point3d(a.x, a.y, 0), 0});
        input_.give(host::Answer::window(cad::Point3d(a.x, a.y, 0), cad::Point3d(w.x, w.y, 0), crossing,
                                         std::move(caught)));
        return;
    }
    if (auto picked = pickAt(device)) {
        input_.give(host::Answer::picked(*picked));
        return;
    }
    windowStart_ = w; // nothing under the box: a window starts
    update();
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    cursor_ = event->position();
    if (event->button() == Qt::MiddleButton) {
        panFrom_ = event->position();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        leftClick(event->position());
        return;
    }
    if (event->button() == Qt::RightButton && input_.waiting())
        input_.give(host::Answer::enter()); // as Enter, as CAD users expect
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && panFrom_) {
        panFrom_.reset();
        update();
    }
}

// Qt sends the second press of a quick pair as a double click only. Passing it on as a press keeps
// two fast clicks from losing one answer.
void DrawingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        zoomExtents();
    else
        mousePressEvent(event);
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // While panning, the move stops here: no snap, no hover and no move answer for the prompt.
    if (panFrom_) {
        panBy(at - *panFrom_);
        // The start follows the cursor, so each event pans only by its own step: from 100 to 104
        // to 107 pans 4, then 3.
        panFrom_ = at;
        cursor_ = at;
        return;
    }
    cursor_ = at;
    const cad::Point3d p = inputPoint(at);
    if (!request_ || request_->kind == host::InputRequest::Kind::Selection) {
        auto picked = pickAt(at);
        hovered_ = picked ? picked->entity : cad::ObjectId();
    } else {
        hovered_ = {};
    }
    emit cursorMoved(p.x, p.y);
    if (input_.waiting() && request_ && takesMoves(*request_)) {
        // Emptied before the move is given, since the monitors' new drawings are appended;
        // otherwise those of every position would pile up.
        monitorPrimitives_.clear();
        monitorToolTip_.clear();
        input_.give(host::Answer::moveTo(p));
    }
    update();
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    // An ordinary wheel notch is 120 units. One notch up scales by 1.25, two down by 1.25^-2 =
    // 0.64, and finer devices give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAbout(event->position(), std::pow(1.25, steps));
    event->accept();
}

void DrawingView::keyPressEvent(QKeyEvent* event) { emit typed(event); }

void DrawingView::leaveEvent(QEvent*)
{
    // What follows the cursor goes with it: the snap mark and the highlight of the
    // entity it was over.
    cursor_.reset();
    snap_ = {};
    hovered_ = {};
    update();
}

void DrawingView::resizeEvent(QResizeEvent*)
{
    view_.setSize(size());
    // The first resize arrives with no view set, so it is the one that fits the drawing to the
    // window.
    if (!viewSet_ || fitted_) // a view showing it all goes on showing it all
        zoomExtents();
    else
        syncHostView();
}

void DrawingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    view_.setSize(size());
    const cad::Database* db = database();
    if (!db) {
        // Recording null stops the timer from asking for repaints while no drawing is open, and
        // forces a fresh picture when one appears.
        drawnDatabase_ = nullptr;
        painter.fillRect(rect(), QColor(33, 40, 48));
        return;
    }
    // The drawing is drawn again only when it, the view or the highlighting changed; a
    // cursor move repaints the picture and draws what moves over it.
    std::unordered_set<cad::ObjectId> highlighted;
    if (!hovered_.isNull())
        highlighted.insert(hovered_);
    if (host::Document* doc = document())
        for (const host::PickedEntity& e : doc->pickFirst())
            highlighted.insert(e.entity);
    const qreal ratio = devicePixelRatioF();
    // The size test is in device pixels, so moving the window to a screen with another scale also
    // redraws the picture.
    if (!cacheValid_ || drawingChanged() || cachedView_ != view_ || cachedHighlight_ != highlighted ||
        cache_.size() != size() * ratio) {
        drawnDatabase_ = db;
        // Taken before rendering, so a change made later always differs from the recorded count.
        drawnChanges_ = cad::changeCount(*db);
        cache_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        // At ratio 1.5 an 800 by 600 view gets a 1200 by 900 image, while the renderer goes on
        // working in 800 by 600 coordinates.
        cache_.setDevicePixelRatio(ratio);
        QPainter picture(&cache_);
        render::RenderOptions options;
        options.space = space();
        options.background = QColor(33, 40, 48);
        options.highlighted = highlighted;
        render::render(picture, *db, view_, options);
        cachedView_ = view_;
        cachedHighlight_ = std::move(highlighted);
        cacheValid_ = true;
    }
    painter.drawImage(QPointF(0, 0), cache_);
    paintOverlay(painter);
}

// Draws lines, circles, arcs, polylines and points in pen width 1; an entity of another type draws
// nothing.
void DrawingView::paintTransient(QPainter& painter, const cad::Entity& entity)
{
    painter.setPen(QPen(colourOf(entity.color(), Qt::white), 1));
    painter.setBrush(Qt::NoBrush);
    auto dev = [this](const cad::Point3d& p) { return toDevice(p.toPoint2d()); };
    auto circleOf = [&](const cad::Point3d& c, double r) {
        const double pr = r * view_.pixelsPerUnit();
        painter.drawEllipse(dev(c), pr, pr);
    };
    if (auto* line = dynamic_cast<const cad::Line*>(&entity)) {
        painter.drawLine(dev(line->startPoint()), dev(line->endPoint()));
    } else if (auto* circle = dynamic_cast<const cad::Circle*>(&entity)) {
        circleOf(circle->center(), circle->radius());
    } else if (auto* arc = dynamic_cast<const cad::Arc*>(&entity)) {
        const double pr = arc->radius() * view_.pixelsPerUnit();
        const QPointF c = dev(arc->center());
        const double start = arc->startAngle() * 180 / M_PI;
        // The remainder lies between -180 and 180 degrees, and adding 360 to a result of zero or
        // less makes it a counter-clockwise sweep. From 350 to 10 gives 20; from 0 to 270 gives
        // -90, then 270; equal angles give a full circle.
        double sweep = std::remainder(arc->endAngle() - arc->startAngle(), 2 * M_PI) * 180 / M_PI;
        if (sweep <= 0)
            sweep += 360;
        // Qt takes arc angles in sixteenths of a degree, so a 20 degree sweep is passed as 320.
        painter.drawArc(QRectF(c.x() - pr, c.y() - pr, 2 * pr, 2 * pr), int(start * 16), int(sweep * 16));
    } else if (auto* pl = dynamic_cast<const cad::Polyline*>(&entity)) {
        QPolygonF poly;
        for (std::size_t i = 0; i < pl->vertexCount(); ++i)
            poly << toDevice(pl->pointAt(i));
        if (pl->isClosed())
            painter.drawPolygon(poly);
        else
            painter.drawPolyline(poly);
    } else if (auto* point = dynamic_cast<const cad::PointEntity*>(&entity)) {
        const QPointF c = dev(point->position());
        painter.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        painter.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
    }
}

// Runs on every repaint, over the cached picture, so moving the cursor needs no new rendering.
// Later items cover earlier ones, which puts the cross-hair and tooltip on top.
void DrawingView::paintOverlay(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    host::Document* doc = document();
    // Transient entities of this viewport, then the editor's temporary vectors.
    if (doc)
        for (const cad::Entity* e : host_.transients().shownIn(doc->view().viewportNumber()))
            if (e)
                paintTransient(painter, *e);
    for (const host::GraphicsEvent& v : host_.editor().vectors()) {
        QPen pen(aci(v.colorIndex), 1);
        if (v.highlight)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(toDevice(v.from.toPoint2d()), toDevice(v.to.toPoint2d()));
    }
    // What the monitors drew for the cursor.
    for (const host::Primitive& p : monitorPrimitives_) {
        const QColor colour = p.traits.color ? colourOf(*p.traits.color, QColor(255, 200, 0)) : QColor(255, 200, 0);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        QPolygonF poly;
        for (const auto& q : p.points)
            poly << toDevice(q.toPoint2d());
        switch (p.kind) {
        case host::Primitive::Kind::Circle:
            if (!p.points.empty()) {
                const double r = p.radius * view_.pixelsPerUnit();
                if (p.traits.fill == host::FillType::Always)
                    painter.setBrush(colour);
                painter.drawEllipse(poly.front(), r, r);
            }
            break;
        case host::Primitive::Kind::Line:
        case host::Primitive::Kind::Polyline:
            painter.drawPolyline(poly);
            break;
        case host::Primitive::Kind::Polygon:
            if (p.traits.fill == host::FillType::Always)
                painter.setBrush(colour);
            painter.drawPolygon(poly);
            break;
        case host::Primitive::Kind::ConstructionLine:
            if (poly.size() >= 2) {
                QPointF d = poly[1] - poly[0];
                const double len = std::hypot(d.x(), d.y());
                if (len > 0) {
                    // Reaches far past both edges from the first point: 4 * (800 + 600) = 5600
                    // pixels each way in an 800 by 600 view. The length test above avoids dividing
                    // by zero when both points coincide.
                    d *= 4.0 * (width() + height()) / len;
                    painter.drawLine(poly[0] - d, poly[0] + d);
                }
            }
            break;
        }
    }
    // A filled primitive leaves its brush set, which would otherwise fill the rubber-band
    // rectangle and the snap marker.
    painter.setBrush(Qt::NoBrush);
    if (cursor_) {
        const QPointF c = cursor_->toPoint();
        // The rubber band ends at the snapped point, which is what a click would give; the
        // selection window below follows the bare cursor.
        const QPointF target = snap_ ? toDevice(snap_.point) : c;
        // Rubber band from the base point; a rectangle for the other corner.
        if (request_ && request_->basePoint && pointLike(*request_)) {
            const QPointF base = toDevice(request_->basePoint->toPoint2d());
            painter.setPen(QPen(QColor(220, 220, 220), 1, Qt::DashLine));
            if (request_->kind == host::InputRequest::Kind::Corner)
                painter.drawRect(QRectF(base, target).normalized());
            else
                painter.drawLine(base, target);
        }
        // A selection window: solid and blue left to right, dashed and green crossing.
        if (windowStart_) {
            const QPointF a = toDevice(*windowStart_);
            const bool crossing = c.x() < a.x();
            QColor fill = crossing ? QColor(60, 200, 90, 50) : QColor(60, 120, 255, 50);
            painter.setPen(QPen(crossing ? QColor(90, 230, 120) : QColor(120, 170, 255), 1,
                                crossing ? Qt::DashLine : Qt::SolidLine));
            painter.setBrush(fill);
            painter.drawRect(QRectF(a, c).normalized());
            painter.setBrush(Qt::NoBrush);
        }
        // The snap marker, with its name.
        if (snap_) {
            const QPointF s = toDevice(snap_.point);
            painter.setPen(QPen(QColor(255, 230, 0), 2));
            const double r = 6;
            switch (snap_.kind) {
            case Snap::Kind::End:
                painter.drawRect(QRectF(s.x() - r, s.y() - r, 2 * r, 2 * r));
                break;
            case Snap::Kind::Mid:
                painter.drawPolygon(QPolygonF({s + QPointF(0, -r), s + QPointF(r, r), s + QPointF(-r, r)}));
                break;
            case Snap::Kind::Intersection:
                painter.drawLine(s + QPointF(-r, -r), s + QPointF(r, r));
                painter.drawLine(s + QPointF(-r, r), s + QPointF(r, -r));
                break;
            case Snap::Kind::Insertion:
                painter.drawRect(QRectF(s.x() - r, s.y() - r, r, r));
                painter.drawRect(QRectF(s.x(), s.y(), r, r));
                break;
            case Snap::Kind::Nearest:
                // The corners are listed crosswise, so the outline crosses itself and forms an
                // hourglass.
                painter.drawPolygon(QPolygonF({s + QPointF(-r, -r), s + QPointF(r, -r), s + QPointF(-r, r), s + QPointF(r, r)}));
                break;
            case Snap::Kind::Centre:
                painter.drawEllipse(s, r, r);
                break;
            case Snap::Kind::Quadrant:
                painter.drawPolygon(QPolygonF({s + QPointF(0, -r), s + QPointF(r, 0), s + QPointF(0, r), s + QPointF(-r, 0)}));
                break;
            case Snap::Kind::Node: // a circle with a cross, so that it is no centre
                painter.drawEllipse(s, r, r);
                // 0.7 * 6 = 4.2 each way puts the ends about 5.9 from the centre, just inside the
                // circle of radius 6.
                painter.drawLine(s + QPointF(-r * 0.7, -r * 0.7), s + QPointF(r * 0.7, r * 0.7));
                painter.drawLine(s + QPointF(-r * 0.7, r * 0.7), s + QPointF(r * 0.7, -r * 0.7));
                break;
            case Snap::Kind::None:
                break;
            }
            painter.drawText(s + QPointF(r + 4, r + 14), QString::fromStdWString(snapName(snap_.kind)));
        }
        // The cross-hair, with the pick box where entities are picked.
        painter.setPen(QPen(QColor(235, 235, 235), 1));
        painter.drawLine(QPointF(c.x() - 40, c.y()), QPointF(c.x() + 40, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 40), QPointF(c.x(), c.y() + 40));
        // Drawn in the same cases in which mouseMoveEvent looks for an entity to highlight, and at
        // the size pickAt uses.
        if (!request_ || request_->kind == host::InputRequest::Kind::Selection)
            painter.drawRect(QRectF(c.x() - kPickBox, c.y() - kPickBox, 2 * kPickBox, 2 * kPickBox));
        // The monitors' tooltip beside the cursor.
        if (!monitorToolTip_.isEmpty()) {
            QFontMetrics fm(painter.font());
            QRect box = fm.boundingRect(QRect(0, 0, 400, 200), Qt::TextWordWrap, monitorToolTip_);
            box.moveTopLeft((c + QPointF(18, 18)).toPoint());
            // The padding is added after measuring, and the text is drawn in the box without it,
            // so the lines wrap at the measured width. With the cursor at (100, 100) the text
            // starts at (118, 118) and the box at (114, 115).
            box.adjust(-4, -3, 4, 3);
            painter.setPen(QColor(60, 60, 60));
            painter.setBrush(QColor(255, 255, 225));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(box.adjusted(4, 3, -4, -3), Qt::TextWordWrap, monitorToolTip_);
        }
    }
    painter.restore();
}

} // namespace cadhost
