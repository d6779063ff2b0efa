/*
 * Converts drawing coordinates to client pixels for two small widgets and paints them. CVyxImage
 * converts a shape when it is added and stores pixels, so the scales must be set first and a later
 * change of size does not move shapes already stored. CVyxNahledTer paints polylines and a marker
 * that are kept in public members in pixels, and adds vertical lines that it converts itself.
 */
#include "_Spolecny/Dialogs/VyxObrazky.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr ui::Color kCerna = ui::rgb(0, 0, 0);
constexpr ui::Color kBila = ui::rgb(255, 255, 255);
// A height equal to exactly this value means none is given; KresliSvislici then starts its line at
// the range's minimum.
constexpr double kBezHodnoty = -1000.0;

// Truncation toward zero like a C cast, but an infinite or undefined scale (equal minimum
// and maximum, zero length) must not reach the integer conversion: it is saturated.
int NaInt(double v)
{
    // The bound lies far inside the range of int, so adding an offset of 5 afterwards cannot
    // overflow. NaN is tested first because both comparisons below are false for it.
    constexpr double kMez = 1e6;
    if (std::isnan(v))
        return 0;
    if (v > kMez)
        return static_cast<int>(kMez);
    if (v < -kMez)
        return static_cast<int>(-kMez);
    return static_cast<int>(v);
}

ui::Rect Klient(const QWidget& w) { return ui::Rect{0, 0, w.width(), w.height()}; }

void RamecekNaBilem(ui::DC& dc, const ui::Rect& r)
{
    dc.selectPen(ui::Pen{kCerna, 1, ui::PenStyle::Solid});
    dc.selectBrush(&kBila);
    dc.rectangle(r);
}

} // namespace

// ---- CVyxImage ----

void CVyxImage::Usecka::Vykresli(ui::DC& dc) const
{
    dc.moveTo(m_Od);
    dc.lineTo(m_Do);
}

void CVyxImage::Kruznice::Vykresli(ui::DC& dc) const
{
    // Starts at the circle's point at angle 0, where the full sweep begins and ends: centre x 100
    // with radius 20 gives 120.
    dc.moveTo(ui::Point{m_Stred.x + m_Polomer, m_Stred.y});
    dc.angleArc(m_Stred, m_Polomer, 0.0, 360.0);
}

CVyxImage::CVyxImage(QWidget* parent) : QWidget(parent) {}
CVyxImage::~CVyxImage() = default;

void CVyxImage::PreSubclassWindow()
{
    // Five pixels stay free at each edge: a width of 210 gives (210 - 10) / 1000 = 0.2, so x = 0
    // lands on pixel 5 and x = 1000 on pixel 205.
    m_dMeritkoX = static_cast<double>(width() - 10) / m_nRozsahX;
    m_dMeritkoY = static_cast<double>(height() - 10) / m_nRozsahY;
}

ui::Point CVyxImage::Preved(int x, int y) const
{
    return ui::Point{NaInt(x * m_dMeritkoX + 5), NaInt(y * m_dMeritkoY + 5)};
}

void CVyxImage::PridejUsecku(int x1, int y1, int x2, int y2, ui::Color barva, int sirka)
{
    m_Entity.push_back(std::make_unique<Usecka>(Preved(x1, y1), Preved(x2, y2), barva, sirka));
    update();
}

void CVyxImage::PridejUsecku(ui::Point od, ui::Point k, ui::Color barva, int sirka)
{
    PridejUsecku(od.x, od.y, k.x, k.y, barva, sirka);
}

void CVyxImage::PridejKruznici(ui::Point stred, int polomer, ui::Color barva)
{
    // The radius uses the horizontal scale alone, so the shape stays a circle when the two scales
    // differ; only the centre uses both.
    m_Entity.push_back(std::make_unique<Kruznice>(Preved(stred.x, stred.y), NaInt(polomer * m_dMeritkoX), barva, 2));
    update();
}

void CVyxImage::PridejKruznici(int stredY, int polomer, ui::Color barva)
{
    PridejKruznici(ui::Point{500, stredY}, polomer, barva);
}

void CVyxImage::Smaz()
{
    m_Entity.clear();
    update();
}

void CVyxImage::Vykresli(ui::DC& dc) const
{
    RamecekNaBilem(dc, Klient(*this));
    dc.selectPen(ui::Pen{kCerna, 1, ui::PenStyle::Solid});
    // A black entity of width 1 keeps the pen in use, whatever drew before it.
    for (const auto& e : m_Entity) {
        if (e->m_Sirka != 1 || !(e->m_Barva == kCerna))
            dc.selectPen(ui::Pen{e->m_Barva, e->m_Sirka, ui::PenStyle::Solid});
        e->Vykresli(dc);
    }
}

void CVyxImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ui::PainterDC dc(painter);
    Vykresli(dc);
}

// ---- CVyxNahledTer ----

CVyxNahledTer::CVyxNahledTer(QWidget* parent) : QWidget(parent) {}

double CVyxNahledTer::NastavRozsah(double delka, double minimum, double maximum)
{
    m_dDelka = delka;
    m_dMin = minimum;
    m_dMax = maximum;
    return NastavMeritko();
}

double CVyxNahledTer::NastavMeritko()
{
    const ui::Rect r = Klient(*this);
    m_nZaklad = r.bottom - 5;
    // These are floating-point divisions, so a zero length or an empty height range gives an
    // infinite or undefined scale, which NaInt absorbs in Preved.
    m_dMeritkoX = (r.right - 10) / m_dDelka;
    m_dMeritkoY = (r.bottom - 10) / (m_dMax - m_dMin) * 0.7;
    return m_dMax - m_dMin;
}

ui::Point CVyxNahledTer::Preved(double stanice, double vyska) const
{
    // Pixels grow downwards, so the height is subtracted. In a client of 210 x 110 with length 400
    // and heights 200 to 250 the scales are 0.5 and 1.4 and the baseline is 105; height 250 gives
    // 73.5 - 70 + 5, pixel 8, and height 200 gives pixel 78, above the baseline.
    return ui::Point{NaInt(stanice * m_dMeritkoX) + 5, NaInt(m_nZaklad * 0.7 - (vyska - m_dMin) * m_dMeritkoY + 5)};
}

void CVyxNahledTer::KresliSvislici(double stanice, double vyska, ui::Color barva, int sirka)
{
    const ui::Point p = Preved(stanice, vyska == kBezHodnoty ? m_dMin : vyska);
    // Stored in pixels, so the range must be set before the call.
    m_Svislice.push_back(Znacka{p.x, p.y, barva, sirka});
    update();
}

void CVyxNahledTer::Vykresli(ui::DC& dc)
{
    RamecekNaBilem(dc, Klient(*this));
    for (const Lomena& l : m_Lomene) {
        // front() below needs at least one point.
        if (l.body.empty())
            continue;
        dc.selectPen(ui::Pen{l.barva, 1, ui::PenStyle::Solid});
        dc.moveTo(ui::Point{l.body.front().x, l.body.front().y});
        for (std::size_t i = 1; i < l.body.size(); ++i)
            dc.lineTo(ui::Point{l.body[i].x, l.body[i].y});
    }
    // Verticals come after all the polylines, so no terrain line covers them.
    dc.selectPen(ui::Pen{kCerna, 1, ui::PenStyle::Solid});
    for (const Lomena& l : m_Lomene)
        for (const Bod& b : l.body)
            if (b.svislice) {
                dc.moveTo(ui::Point{b.x, b.y});
                dc.lineTo(ui::Point{b.x, m_nZaklad});
            }
    const auto svislice = [&](const Znacka& z) {
        dc.selectPen(ui::Pen{z.barva, z.sirka, ui::PenStyle::Solid});
        dc.moveTo(ui::Point{z.x, z.y});
        dc.lineTo(ui::Point{z.x, m_nZaklad});
    };
    if (m_pZnacka) {
        svislice(*m_pZnacka);
        // Any paint uses the marker up, also one the system asks for, so it has to be set again to
        // stay in view.
        m_pZnacka.reset();
    }
    for (const Znacka& z : m_Svislice)
        svislice(z);
    m_Svislice.clear();
}

void CVyxNahledTer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ui::PainterDC dc(painter);
    Vykresli(dc);
}
