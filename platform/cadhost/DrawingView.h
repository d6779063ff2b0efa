// The drawing view of the host window: paints the current space of the current drawing
// through the renderer, pans with the middle button, zooms with the wheel about the
// cursor, and answers the editor's prompts with the mouse: points (snapped to objects
// while snaps are on), entities under the pick box, windows (left to right) and crossing
// windows (right to left). Over the drawing it shows what the host draws outside the
// database: transient entities, temporary vectors, what input point monitors draw for
// the cursor with their tooltip, rubber bands, the snap marker and the cursor.
#pragma once

#include "Snaps.h"

#include "host/Graphics.h"
#include "host/Input.h"
#include "render/Renderer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace host {
class Host;
class Document;
}

namespace cadhost {

class WindowInput;

class DrawingView : public QWidget {
    Q_OBJECT
public:
    DrawingView(host::Host& host, WindowInput& input, QWidget* parent = nullptr);
    ~DrawingView() override;

    const render::ViewTransform& view() const { return view_; }
    void setView(const render::ViewTransform& view);
    void zoomExtents();
    // Shows the rectangle of the two corners whole.
    void zoomWindow(const cad::Point2d& a, const cad::Point2d& b);
    void zoomAbout(const QPointF& device, double factor);
    void panBy(const QPointF& deviceDelta);
    // The database changed: what snaps and picks look at is read again, and it repaints.
    void regenerate();

    // Object snaps on or off (F3); the modes come from OSMODE.
    bool snapsOn() const;
    void setSnapsOn(bool on);
    // The snap at the cursor now (none when off or nothing near).
    const Snap& currentSnap() const { return snap_; }
    // The entity under the cursor, drawn highlighted (none while the cursor is elsewhere).
    cad::ObjectId hovered() const { return hovered_; }

    cad::Point2d toWorld(const QPointF& device) const { return view_.toWorld(device); }
    QPointF toDevice(const cad::Point2d& world) const { return view_.toDevice(world); }
    // Half the side of the pick box and the snap aperture, in pixels.
    static constexpr int kPickBox = 5;
    static constexpr int kAperture = 10;
    // How often, in milliseconds, the view looks whether the drawing changed.
    static constexpr int kWatchInterval = 100;

    // What the monitors drew for the last cursor position, and their tooltip.
    const std::vector<host::Primitive>& monitorPrimitives() const { return monitorPrimitives_; }
    const QString& monitorToolTip() const { return monitorToolTip_; }
    // A command ended: monitor drawings, rubber bands and windows go.
    void clearTransientState();
    // The first corner of a selection window being drawn.
    std::optional<cad::Point2d> windowStart() const { return windowStart_; }
    // What the host draws outside the drawing (the window passes on its graphics log).
    void onGraphics(const host::GraphicsEvent& event);

signals:
    void cursorMoved(double x, double y);
    void viewChanged();
    // Keys typed in the view belong to the command line.
    void typed(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    host::Document* document() const;
    const cad::Database* database() const;
    cad::ObjectId space() const;
    void ensureIndex();
    void syncHostView();
    void onPromptWaiting(const host::InputRequest& request);
    // The drawing point for the cursor: snapped for point prompts.
    cad::Point3d inputPoint(const QPointF& device);
    void leftClick(const QPointF& device);
    std::optional<host::PickedEntity> pickAt(const QPointF& device) const;
    void paintOverlay(QPainter& painter);
    void paintTransient(QPainter& painter, const cad::Entity& entity);

    host::Host& host_;
    WindowInput& input_;
    render::ViewTransform view_;
    bool viewSet_ = false;
    bool fitted_ = false;     // the view shows the extents (and keeps doing so on resizes)
    bool fittingNow_ = false;
    SnapIndex index_;
    bool indexValid_ = false;
    Snap snap_;
    std::optional<QPointF> cursor_;
    std::optional<QPointF> panFrom_;
    std::optional<cad::Point2d> windowStart_;
    std::optional<host::InputRequest> request_;
    std::optional<host::InputRequest> lastWaited_; // the prompt that waited last
    cad::ObjectId hovered_;
    std::vector<host::Primitive> monitorPrimitives_;
    QString monitorToolTip_;
    bool monitorsDrawnSinceMove_ = false;
    bool syncing_ = false;
    // The drawing as last drawn, for repaints that only move the cursor.
    QImage cache_;
    bool cacheValid_ = false;
    // The drawing's state when it was last drawn and read for snaps: what a command adds
    // while a dialog stays open shows at once (a timer looks for changes while no prompt
    // waits, as the event loop of a dialog runs).
    std::uint64_t drawnChanges_ = 0, indexedChanges_ = 0;
    const cad::Database* drawnDatabase_ = nullptr;
    QTimer* watch_ = nullptr;
    bool drawingChanged() const;
    render::ViewTransform cachedView_;
    std::unordered_set<cad::ObjectId> cachedHighlight_;
};

} // namespace cadhost
