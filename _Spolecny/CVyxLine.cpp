/*
 * Builds plan segments from coordinates, line entities or a whole selection, and answers questions
 * about a point and a segment. A segment takes its tolerance from the working drawing's units when
 * it is constructed, so construction depends on that drawing and can throw. Reading a selection
 * opens its entities one by one, files their segments by elevation and then empties the selection.
 * The functions that need the foot of a perpendicular share Pata and pass its result to
 * JeBodNaUsecce with the ends counted in.
 */
#include "_Spolecny/CVyxLine.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Entities.h"
#include "host/Host.h"

#include <cassert>
#include <cmath>

namespace {

// Millimetres per insertion unit 0..20 (0 unitless, taken as millimetres).
constexpr double kMilimetruNaJednotku[] = {
    1.0,                     // 0 unitless
    25.4,                    // 1 inches
    304.8,                   // 2 feet
    1609344.0,               // 3 miles
    1.0,                     // 4 millimetres
    10.0,                    // 5 centimetres
    1000.0,                  // 6 metres
    1e6,                     // 7 kilometres
    25.4e-6,                 // 8 microinches
    0.0254,                  // 9 mils
    914.4,                   // 10 yards
    1e-7,                    // 11 angstroms
    1e-6,                    // 12 nanometres
    1e-3,                    // 13 microns
    100.0,                   // 14 decimetres
    1e4,                     // 15 decametres
    1e5,                     // 16 hectometres
    1e12,                    // 17 gigametres
    1.495978707e14,          // 18 astronomical units
    9.4607304725808e18,      // 19 light years
    3.0856775814913673e19,   // 20 parsecs
};

// The foot lies on the endless line through a and b, so it may fall outside the segment; callers
// check that themselves. Ends equal within the tolerance give no direction, hence the exception.
cad::Point2d Pata(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p, const cad::Tolerance& tol)
{
    if (a.isEqualTo(b, tol))
        VYX_THROW("Úsečka má nulovou délku");
    return cad::Line2d(a, b).closestPointTo(p);
}

} // namespace

double TolerancePodleJednotek(const cad::Database& db)
{
    const int jednotky = db.insUnits();
    if (jednotky < 0 || jednotky >= static_cast<int>(std::size(kMilimetruNaJednotku)))
        VYX_THROW("Nelze získat přepočet jednotek");
    // In a metre drawing 20 / 1000 = 0.02 units, in an inch drawing 20 / 25.4 = about 0.787.
    return 20.0 / kMilimetruNaJednotku[jednotky];
}

cad::Tolerance ToleranceVykresu()
{
    return cad::Tolerance(TolerancePodleJednotek(PracovniDatabaze()));
}

// The ends are kept beside the base line built from the same points; code that moves one must move
// the other as well.
CVyxLine::CVyxLine(const cad::Point2d& zacatek, const cad::Point2d& konec, DataUsecky data)
    : cad::Line2d(zacatek, konec), m_Data(data), m_Zacatek(zacatek), m_Konec(konec), m_Tol(ToleranceVykresu())
{
}

CVyxLine CVyxLine::CVyxLine3d(const cad::Point3d& zacatek, const cad::Point3d& konec, DataUsecky data)
{
    return CVyxLine(cad::Point2d(zacatek.x, zacatek.y), cad::Point2d(konec.x, konec.y), data);
}

CVyxLine::CVyxLine() : cad::Line2d(), m_Tol(ToleranceVykresu()) {}

// Takes over the closing of the entity: after success the caller must not use the pointer as an
// open one. When this throws, the entity has not been closed here.
CVyxLine::CVyxLine(cad::Line* cara) : m_Tol(ToleranceVykresu())
{
    if (!cara || !cara->isReadEnabled())
        VYX_THROW("Nulový ukazatel nebo neotevřeno pro čtení");
    m_Zacatek = {cara->startPoint().x, cara->startPoint().y};
    m_Konec = {cara->endPoint().x, cara->endPoint().y};
    m_Data = cara->id();
    static_cast<cad::Line2d&>(*this) = cad::Line2d(m_Zacatek, m_Konec);
    cara->close();
}

CVyxLine::~CVyxLine() = default;

cad::ObjectId CVyxLine::GetId() const
{
    // A segment that stands for a model object gives the null id.
    const cad::ObjectId* id = std::get_if<cad::ObjectId>(&m_Data);
    return id ? *id : cad::ObjectId();
}

const void* CVyxLine::GetObjekt() const
{
    // Null for a segment read from an entity, and also for one made without data, as the variant
    // then holds a null pointer.
    const void* const* p = std::get_if<const void*>(&m_Data);
    return p ? *p : nullptr;
}

CVyxVrstevnice::CVyxVrstevnice(host::SelectionSet vyber) : m_Vyber(std::move(vyber)) {}

CVyxVrstevnice::~CVyxVrstevnice()
{
    // Only a selection that Nacti was never called for is freed here; the reading empties it
    // otherwise.
    if (!m_bUvolnen)
        m_Vyber.clear();
}

int CVyxVrstevnice::Nacti()
{
    m_bUvolnen = true;
    return NactiVrstevniceZVyberu(m_Vyber, *this);
}

// The result counts the selected entities, not the segments: those that fail to open or give no
// segment are included.
int NactiVrstevniceZVyberu(host::SelectionSet& vyber, CVyxVrstevnice& vrstevnice)
{
    const int n = static_cast<int>(vyber.length());
    if (n <= 0) {
        vyber.clear();
        return n;
    }
    const cad::Tolerance tol = ToleranceVykresu();
    cad::Database& db = PracovniDatabaze();
    for (int i = 0; i < n; ++i) {
        cad::Entity* e = nullptr;
        if (db.open(vyber.name(i), cad::OpenMode::Read, e) != cad::Status::Success) {
            if (host::Host* h = host::Host::instanceOrNull())
                h->commandLine().print(L"\nNepodařilo se otevřít entitu ke čtení");
            continue;
        }
        if (auto* l = dynamic_cast<cad::Line*>(e); l && cad::isExactly<cad::Line>(e)) {
            const cad::Point3d z = l->startPoint(), k = l->endPoint();
            l->close();
            // Only level lines with some length in plan are kept. With a tolerance of 0.02, ends
            // at heights 5.00 and 5.01 pass and the segment is filed under 5.00, the height of its
            // start.
            if (cad::Point2d(z.x, z.y).isEqualTo(cad::Point2d(k.x, k.y), tol) ||
                std::fabs(z.z - k.z) >= tol.equalPoint)
                continue;
            vrstevnice.m_Usecky[z.z].push_back(CVyxLine::CVyxLine3d(z, k, vyber.name(i)));
        } else if (auto* p = dynamic_cast<cad::Polyline*>(e)) {
            // The entry is made at once, so a polyline without a usable segment still leaves its
            // elevation in the map with an empty vector.
            auto& usecky = vrstevnice.m_Usecky[p->elevation()];
            const std::size_t vrcholu = p->vertexCount();
            for (std::size_t j = 0; j < vrcholu; ++j) {
                // There can be fewer segments than vertices, as on an open polyline. On a closed
                // one with 4 vertices, j = 3 joins vertex 3 to vertex 0 through the modulo below.
                if (j >= p->segmentCount())
                    continue;
                // Arc segments are read as their chords.
                const auto druh = p->segmentType(j);
                if (druh != cad::Polyline::SegmentType::Line && druh != cad::Polyline::SegmentType::Arc)
                    continue;
                const cad::Point2d a = p->pointAt(j), b = p->pointAt((j + 1) % vrcholu);
                if (!a.isEqualTo(b, tol))
                    usecky.emplace_back(a, b, vyber.name(i));
            }
            p->close();
        } else {
            assert(false && "pEntity->isA() == AcDbLine::desc() || pEntity->isA() == AcDbPolyline::desc()");
            e->close();
        }
    }
    vyber.clear();
    return n;
}

double Vzdalenost2d(const cad::Point2d& p1, const cad::Point2d& p2)
{
    return p1.distanceTo(p2);
}

bool JeBodNaUsecce(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p, bool konce,
                   const cad::Tolerance& tol)
{
    // The ends are settled first, by konce alone; the tests below see only points away from both.
    if (p.isEqualTo(b, tol) || p.isEqualTo(a, tol))
        return konce;
    const cad::Vector2d v = b - a, w = p - a;
    const double delka = v.length();
    if (!(delka > tol.equalPoint))
        return false;
    // The cross product is the distance from the line times the length, so comparing it with
    // tolerance * length saves a division. For a = (0,0), b = (10,0), p = (4, 0.01) and tolerance
    // 0.02 it is 0.1 against 0.2, and p passes.
    if (std::fabs(w.y * v.x - w.x * v.y) > tol.equalPoint * delka)
        return false;
    // The projection must fall between the ends: in the same example 40 lies within 0 to 100.
    const double skalar = w.x * v.x + w.y * v.y;
    return skalar >= 0.0 && skalar <= v.x * v.x + v.y * v.y;
}

bool PataNaUsecce(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p, cad::Point2d& pata,
                  const cad::Tolerance& tol)
{
    // The foot is handed out even when the result is false.
    pata = Pata(a, b, p, tol);
    return JeBodNaUsecce(a, b, pata, true, tol);
}

// The sign tells whether the foot falls on the segment, not the side of the line. For a = (0,0), b
// = (10,0), the point (4,3) gives 3 and (13,4) gives -4.
double OrientovanaVzdalenost(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p,
                             const cad::Tolerance& tol)
{
    const cad::Point2d pata = Pata(a, b, p, tol);
    const double d = p.distanceTo(pata);
    return JeBodNaUsecce(a, b, pata, true, tol) ? d : -d;
}

bool StejneBody(const cad::Point2d& p1, const cad::Point2d& p2)
{
    // A fixed distance in drawing units, unlike the unit-dependent tolerance that a segment
    // carries.
    return p1.isEqualTo(p2, cad::Tolerance(TOLERANCE_BODU));
}
