/*
 * Paints two icons on a 32 by 32 design grid and gives the icon registry a function for each, so
 * nothing is drawn until such a function is called. Registering and removing use the same two ids,
 * so an id added to one belongs in the other as well.
 */
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Resources.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// A longitudinal profile: terrain line over a sloping pipe with a manhole.
QPixmap profil(int s)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are grid units: at s = 48 the factor is 1.5 and the 30-unit plate covers
    // 45 pixels.
    p.scale(s / 32.0, s / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 102, 204));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(QPen(QColor(120, 200, 80), 2.5));
    p.drawLine(QPointF(4, 10), QPointF(28, 8));
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.drawLine(QPointF(4, 20), QPointF(28, 26));
    p.setPen(QPen(QColor(255, 220, 60), 2));
    p.drawLine(QPointF(16, 9), QPointF(16, 23));
    return pm;
}

// A pipe seen end-on: wall and bore.
QPixmap trubka(int s)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s / 32.0, s / 32.0);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 120, 40));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    // The bore is painted over the filled wall and has to come second, or the wall would cover it.
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(8, 8, 16, 16));
    return pm;
}

QIcon ikona(QPixmap (*kresli)(int))
{
    QIcon i;
    // Every size is painted anew instead of being scaled from one pixmap.
    for (int s : {16, 32, 48})
        i.addPixmap(kresli(s));
    return i;
}

} // namespace

void ZaregistrujIkony()
{
    ui::registerIcon(IKONA_VYXCUT, []() { return ikona(profil); });
    ui::registerIcon(IKONA_MATERIAL, []() { return ikona(trubka); });
}

void OdregistrujIkony()
{
    ui::registerIcon(IKONA_VYXCUT, {});
    ui::registerIcon(IKONA_MATERIAL, {});
}
