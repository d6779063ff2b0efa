/*
 * Draws the button pictograms with QPainter and offers them to the icon registry by id. A table
 * pairs each id with a drawing function, and registration wraps that function in a callback that
 * paints the icon at the first request and then returns the stored one. The drawing functions
 * share a 24 x 24 coordinate space and a few helpers for paper, route and plus badge; ikona scales
 * that space to the real sizes. Later strokes cover earlier ones, so the order of calls inside a
 * drawing is part of the picture. Unregistering empties the same ids.
 */
#include "_Dialogs/VxcIkony.h"

#include "ui/Resources.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <memory>

namespace {

using Kresleni = std::function<void(QPainter&)>;

const QColor kObrys(60, 60, 70);
const QColor kModraIkony(0, 102, 204);
const QColor kZelenaIkony(40, 150, 60);
const QColor kCervenaIkony(200, 40, 40);
const QColor kZluta(240, 190, 40);

// A pictogram drawn in a 24 x 24 space at every size the icon offers.
QIcon ikona(const Kresleni& kresli)
{
    QIcon vysledek;
    // Each size is painted afresh instead of being scaled from one bitmap, which keeps the edges
    // sharp.
    for (int s : {16, 24, 32, 48}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Coordinates and pen widths scale together: at 16 pixels the factor is 0.667 and a 1.2
        // pen becomes 0.8 pixels wide, at 48 pixels the factor is 2 and the pen is 2.4.
        p.scale(s / 24.0, s / 24.0);
        kresli(p);
        vysledek.addPixmap(pm);
    }
    return vysledek;
}

// A sheet of paper with a folded corner.
void list(QPainter& p, const QRectF& r)
{
    // The fold takes a fixed 5 units whatever the size of the sheet. For the rectangle (4, 2, 14,
    // 19) the right edge is 18, so the cut runs from (13, 2) to (18, 7) and the two closing lines
    // meet at (13, 7).
    QPainterPath cesta;
    cesta.moveTo(r.topLeft());
    cesta.lineTo(r.right() - 5, r.top());
    cesta.lineTo(r.right(), r.top() + 5);
    cesta.lineTo(r.bottomRight());
    cesta.lineTo(r.bottomLeft());
    cesta.closeSubpath();
    p.setPen(QPen(kObrys, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(cesta);
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

// A green plus in the lower right corner.
void plus(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kZelenaIkony);
    // The badge fills 13 to 23 in both directions with its centre at (18, 18). Drawings that use
    // it call it last, or the picture would cover it.
    p.drawEllipse(QRectF(13, 13, 10, 10));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(18, 15), QPointF(18, 21));
    p.drawLine(QPointF(15, 18), QPointF(21, 18));
}

// Serves as an icon of its own and as the base of kresliUlozJako. The body goes first, since the
// label and the shutter are painted over it.
void disketa(QPainter& p)
{
    p.setPen(QPen(kObrys, 1.2));
    p.setBrush(kModraIkony);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 12, 7));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(7, 14, 10, 7));
}

void slozka(QPainter& p)
{
    p.setPen(QPen(kObrys, 1.2));
    // The back of the folder is a darker shade of the same yellow and is drawn first, so the
    // slanted front stands out against it.
    p.setBrush(kZluta.darker(110));
    p.drawRect(QRectF(2, 6, 20, 14));
    p.setBrush(kZluta);
    QPainterPath predni;
    predni.moveTo(2, 20);
    predni.lineTo(5, 10);
    predni.lineTo(23, 10);
    predni.lineTo(20, 20);
    predni.closeSubpath();
    p.drawPath(predni);
}

// A polyline of a route with manholes.
void trasa(QPainter& p, const QColor& barva)
{
    const QPointF body[] = {{3, 18}, {9, 8}, {16, 12}, {21, 4}};
    p.setPen(QPen(barva, 2));
    // The line comes before the circles, whose white fill then hides it inside the manholes.
    p.drawPolyline(body, 4);
    p.setBrush(Qt::white);
    p.setPen(QPen(barva, 1.2));
    for (const QPointF& b : body)
        p.drawEllipse(b, 1.8, 1.8);
}

void kresliNovy(QPainter& p)
{
    list(p, QRectF(4, 2, 14, 19));
    plus(p);
}

void kresliUlozJako(QPainter& p)
{
    disketa(p);
    p.setPen(QPen(kCervenaIkony, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 21), QPointF(22, 13));
}

void kresliSluc(QPainter& p)
{
    list(p, QRectF(2, 2, 12, 16));
    list(p, QRectF(8, 6, 12, 16));
    plus(p);
}

void kresliImport(QPainter& p)
{
    list(p, QRectF(8, 2, 14, 19));
    p.setPen(QPen(kModraIkony, 1));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 5, QFont::Bold));
    p.drawText(QRectF(9, 6, 12, 8), Qt::AlignCenter, QStringLiteral("cut"));
    p.setPen(QPen(kZelenaIkony, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The shaft and both strokes of the head end at (10, 16). The sheet starts at x = 8, so the
    // tip reaches 2 units into the paper and has to be drawn after it.
    p.drawLine(QPointF(1, 16), QPointF(10, 16));
    p.drawLine(QPointF(7, 13), QPointF(10, 16));
    p.drawLine(QPointF(7, 19), QPointF(10, 16));
}

void kresliNastaveni(QPainter& p)
{
    p.setPen(QPen(kObrys, 1.2));
    p.setBrush(QColor(150, 155, 165));
    for (int i = 0; i < 8; ++i) {
        // Saving and restoring keeps the turns from adding up, so tooth i stands at exactly i
        // times 45 degrees; tooth 2, at 90, points right. The teeth reach inwards to radius 6 and
        // the body drawn afterwards has radius 7.5, which hides their inner ends.
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45.0);
        p.drawRect(QRectF(-2, -11, 4, 5));
        p.restore();
    }
    p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void kresliRegeneruj(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kModraIkony, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Blue runs
    // from 30 to 180 degrees and ends at (4, 12), green from 210 to 360 and ends at (20, 12); the
    // triangles below sit on those two ends as arrowheads.
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
    p.setPen(QPen(kZelenaIkony, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kModraIkony);
    p.drawPolygon(QPolygonF({QPointF(1, 12), QPointF(7, 12), QPointF(4, 16)}));
    p.setBrush(kZelenaIkony);
    p.drawPolygon(QPolygonF({QPointF(17, 12), QPointF(23, 12), QPointF(20, 8)}));
}

void kresliNovaSit(QPainter& p)
{
    p.setPen(QPen(kModraIkony, 2));
    p.drawLine(QPointF(4, 6), QPointF(12, 6));
    p.drawLine(QPointF(8, 6), QPointF(8, 18));
    p.drawLine(QPointF(8, 12), QPointF(14, 12));
    p.drawLine(QPointF(8, 18), QPointF(12, 18));
    p.setBrush(Qt::white);
    p.setPen(QPen(kModraIkony, 1.2));
    for (const QPointF& b : {QPointF(4, 6), QPointF(12, 6), QPointF(14, 12), QPointF(12, 18)})
        p.drawEllipse(b, 1.8, 1.8);
    // The badge overlaps the node at (12, 18), whose centre lies 6 units from its own while the
    // radii add up to 6.8, so it goes on top.
    plus(p);
}

void kresliNovaTrasa(QPainter& p)
{
    trasa(p, kModraIkony);
    plus(p);
}

void kresliUkaz(QPainter& p)
{
    trasa(p, QColor(150, 150, 160));
    p.setPen(QPen(kObrys, 2));
    // The lens is partly transparent, so the grey route drawn before it still shows through the
    // glass.
    p.setBrush(QColor(210, 235, 255, 200));
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.setPen(QPen(kObrys, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 6.4 units from the lens centre, just outside its radius of 6.
    p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
}

void kresliUprav(QPainter& p)
{
    trasa(p, QColor(150, 150, 160));
    p.setPen(QPen(kObrys, 1));
    p.setBrush(kZluta);
    QPainterPath tuzka;
    tuzka.moveTo(6, 21);
    tuzka.lineTo(7, 16);
    tuzka.lineTo(18, 5);
    tuzka.lineTo(22, 9);
    tuzka.lineTo(11, 20);
    tuzka.closeSubpath();
    p.drawPath(tuzka);
}

void kresliVymaz(QPainter& p)
{
    p.setPen(QPen(kCervenaIkony, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
}

void kresliObrat(QPainter& p)
{
    p.setPen(QPen(kModraIkony, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 8), QPointF(20, 8));
    p.drawLine(QPointF(16, 4), QPointF(20, 8));
    p.drawLine(QPointF(16, 12), QPointF(20, 8));
    p.setPen(QPen(kZelenaIkony, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 16), QPointF(21, 16));
    p.drawLine(QPointF(8, 12), QPointF(4, 16));
    p.drawLine(QPointF(8, 20), QPointF(4, 16));
}

void kresliSpoj(QPainter& p)
{
    p.setPen(QPen(kModraIkony, 2));
    p.drawLine(QPointF(2, 16), QPointF(11, 10));
    p.setPen(QPen(kZelenaIkony, 2));
    p.drawLine(QPointF(13, 10), QPointF(22, 4));
    p.setPen(QPen(kObrys, 1.2));
    p.setBrush(kZluta);
    // The disc comes last and covers the gap between the two lines, which stop at x = 11 and x =
    // 13.
    p.drawEllipse(QPointF(12, 10), 3, 3);
}

// Plain function pointers are enough here, so a drawing that joins the table must take the painter
// alone.
struct Zaznam {
    int id;
    void (*kresli)(QPainter&);
};

const Zaznam kIkony[] = {
    {IKONA_NOVY, kresliNovy},
    {IKONA_OTEVRI, slozka},
    {IKONA_ULOZ, disketa},
    {IKONA_ULOZ_JAKO, kresliUlozJako},
    {IKONA_SLUC, kresliSluc},
    {IKONA_IMPORT_CUT, kresliImport},
    {IKONA_NASTAVENI, kresliNastaveni},
    {IKONA_REGENERUJ, kresliRegeneruj},
    {IKONA_NOVA_SIT, kresliNovaSit},
    {IKONA_NOVA_TRASA, kresliNovaTrasa},
    {IKONA_UKAZ, kresliUkaz},
    {IKONA_UPRAV, kresliUprav},
    {IKONA_VYMAZ, kresliVymaz},
    {IKONA_OBRAT, kresliObrat},
    {IKONA_SPOJ, kresliSpoj},
};

} // namespace

void ZaregistrujIkonyHlavnihoDialogu()
{
    for (const Zaznam& z : kIkony) {
        // An id that already has an icon keeps it, which also makes a second call harmless.
        if (ui::hasIcon(z.id))
            continue;
        // Drawn once; the drawing goes with the registration at unload.
        auto kresli = z.kresli;
        // The registry holds a copyable callback, so the finished icon sits behind a shared
        // pointer and copies of the callback use the same one. A null icon means that it has not
        // been drawn yet.
        auto hotova = std::make_shared<QIcon>();
        ui::registerIcon(z.id, [kresli, hotova] {
            if (hotova->isNull())
                *hotova = ikona(kresli);
            return *hotova;
        });
    }
}

void OdregistrujIkonyHlavnihoDialogu()
{
    // An empty callback replaces the one that points into this module's code, so this has to run
    // while that code is still loaded.
    for (const Zaznam& z : kIkony)
        ui::registerIcon(z.id, {});
}
