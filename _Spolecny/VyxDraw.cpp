/*
 * Shows temporary markers over the drawing through the host's transient graphics, and sets the
 * view for zooming. A drawing function builds an entity, shows it and records its parameters in
 * the global list of its shape. When the view height changes enough, the reactor has the entities
 * deleted and drawn again from those lists, so that sizes derived from the view are computed anew.
 * Clearing removes the entities and, on request, the records and the reactor. The zoom functions
 * share the remembered view heights.
 */
#include "_Spolecny/VyxDraw.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"

#include "cad/Entities.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>

// View heights kept by the zoom functions, one per slot; 0.0 means none yet.
std::array<double, 2> ZapamatovaneVysky{0.0, 0.0};
// Owns its entities: they are handed over as raw pointers and deleted in SmazEntity.
std::vector<cad::Entity*> DocasneEntity;
// Viewports in which markers were shown, without duplicates. Showing and erasing both pass the
// whole list.
std::vector<int> DocasneViewporty = [] {
    std::vector<int> v;
    v.reserve(8);
    return v;
}();
std::vector<DocasnaUsecka> DocasneUsecky;
std::vector<DocasnyCtverec> DocasneCtverce;
std::vector<DocasnyRamecek> DocasneRamecky;
std::vector<DocasnyKruh> DocasneKruhy;
std::vector<DocasnaPolylinie> DocasnePolylinie;
std::vector<DocasnyTrojuhelnik> DocasneTrojuhelniky;
// True while the recorded markers are drawn again. The drawing functions then record nothing,
// because adding to a list that is being walked would invalidate the loop and double the markers.
bool ObnovujeSe = false;
// View height at the last refresh; 0.0 makes the next view change refresh at any positive height.
double VyskaPriObnove = 0.0;
host::EditorReactor* DocasnyReaktor = nullptr;

namespace {

constexpr const char* kRozmery = "Nelze získat rozměry aktuálního layoutu (zoom)";

std::optional<host::Value> Promenna(const wchar_t* nazev)
{
    host::Host* h = host::Host::instanceOrNull();
    if (h == nullptr)
        return std::nullopt;
    return h->variables().get(nazev);
}

// Refreshes the markers after the view changed (zoom), so they keep their size on screen.
class ReaktorZobrazeni : public host::EditorReactor {
public:
    void viewChanged(host::Document&) override
    {
        // Keeps exceptions from leaving the callback into the host.
        try {
            ObnovDocasnouGrafiku();
        } catch (const std::exception&) {
            // A view without sizes keeps the markers as they are.
        }
    }
};

void ZapisViewport()
{
    auto cvport = Promenna(L"CVPORT");
    if (!cvport || !cvport->isInteger())
        return;
    // CVPORT is the number of the current viewport.
    const int cislo = cvport->asInteger();
    if (std::find(DocasneViewporty.begin(), DocasneViewporty.end(), cislo) == DocasneViewporty.end())
        DocasneViewporty.push_back(cislo);
}

// Steps 2 and 3 of adding: keep and show.
void Ukaz(cad::Entity* entita)
{
    // The entity is kept even without a host, so SmazEntity frees it in that case too.
    DocasneEntity.push_back(entita);
    if (host::Host* h = host::Host::instanceOrNull())
        h->transients().add(entita, host::TransientMode::DirectShortTerm, 0, DocasneViewporty);
}

void Vlastnosti(cad::Entity& e, int barva, int tloustka)
{
    e.setColor(cad::Color::fromIndex(barva));
    e.setLineWeight(static_cast<cad::LineWeight>(tloustka));
}

void SmazEntity()
{
    host::Host* h = host::Host::instanceOrNull();
    for (cad::Entity* e : DocasneEntity) {
        // Erased from the display before the delete, so the host is not left with a pointer to a
        // freed entity.
        if (h)
            h->transients().erase(e, DocasneViewporty);
        delete e;
    }
    DocasneEntity.clear();
}

void NastavZobrazeni(const cad::Point2d& stred, double vyska, double sirka)
{
    host::editor().setCurrentView(stred, vyska, sirka);
}

} // namespace

DocasnaPolylinie::DocasnaPolylinie(std::vector<cad::Point3d> body, std::vector<double> vydute, int barva,
                                   int faktorSirky)
    : Body(std::move(body)), Vydute(std::move(vydute)), Barva(barva), FaktorSirky(faktorSirky)
{
    // Compares the members, since the parameters have been moved from.
    if (Body.size() != Vydute.size())
        VYX_THROW("Poinnts and BBulge polyline nemají stejný počet prvků");
}

// ---------------------------------------------------------------- view

cad::Vector2d RozmeryPohledu()
{
    auto centrum = Promenna(L"VIEWCTR");
    auto obrazovka = Promenna(L"SCREENSIZE");
    auto vyska = Promenna(L"VIEWSIZE");
    if (!centrum || !obrazovka || !vyska || !vyska->isNumber())
        VYX_THROW(kRozmery);
    const cad::Point2d s = obrazovka->asPoint2d();
    if (s.y == 0.0)
        VYX_THROW(kRozmery);
    const double h = vyska->asReal();
    // VIEWSIZE gives only the height, so the width follows from the screen's proportions: 1500 x
    // 750 pixels at height 100 give a width of 200.
    return {s.x * h / s.y, h};
}

double JednotkaZnacky()
{
    // A unit is 1/150 of the view's width, 2 at a width of 300, so a marker sized in units takes
    // the same share of the screen at any zoom.
    return RozmeryPohledu().x / 150.0;
}

double VyskaPohledu()
{
    auto vyska = Promenna(L"VIEWSIZE");
    if (!vyska || !vyska->isNumber())
        VYX_THROW(kRozmery);
    return vyska->asReal();
}

double PomerStranObrazovky()
{
    auto obrazovka = Promenna(L"SCREENSIZE");
    if (!obrazovka)
        VYX_THROW("Nelze zjistit rozměr obrazovky");
    const cad::Point2d s = obrazovka->asPoint2d();
    if (s.y == 0.0)
        VYX_THROW("Nelze zjistit rozměr obrazovky");
    return s.x / s.y;
}

// ---------------------------------------------------------------- zoom

void ZoomOkno(const cad::Point2d& p1, const cad::Point2d& p2, bool standardni, int slot)
{
    // Equal corners span no window; the view and the remembered heights stay as they were.
    if ((p1 == cad::Point2d() && p2 == cad::Point2d()) || p1 == p2) {
        ui::messageBox(nullptr, L"Chybně nastavené zoomovací údaje", L"VyxCut pro BricsCad", ui::Buttons::Ok,
                       ui::Icon::Error);
        return;
    }
    const double r = PomerStranObrazovky();
    const bool maSlot = slot == 0 || slot == 1;
    // Only slot 1 takes up its remembered height; slot 0 and other values use the current one.
    // maSlot keeps the index within the two elements.
    double c = (maSlot && slot != 0 && ZapamatovaneVysky[slot] != 0.0) ? ZapamatovaneVysky[slot] : VyskaPohledu();
    // The window's size whichever corner comes first: callers pass the two ends of a segment.
    double h = std::max(std::fabs(p2.y - p1.y), std::fabs(p2.x - p1.x) / r) + 10.0;
    // With proportions 2 and drawing scale 1, corners (0,0) and (300,50) need max(50, 150) + 10 =
    // 160. A standard zoom raises that to 200, the other kind to at least c.
    if (standardni)
        h = std::max(h, 200.0 * MeritkoVykresu());
    else
        h = std::max(h, c);
    const cad::Point2d stred = p1 + (p2 - p1) / 2.0;
    NastavZobrazeni(stred, h, h * r);
    // Read back from the view rather than taken from h, so the height reported after the change is
    // remembered.
    if (standardni && maSlot)
        ZapamatovaneVysky[slot] = VyskaPohledu();
}

void ZoomBod(const cad::Point2d& stred, bool standardni)
{
    // A zoom that is not standard reuses the height of slot 0, so going from point to point keeps
    // the magnification; a standard one replaces it below and remembers the result.
    double h = ZapamatovaneVysky[0] != 0.0 ? ZapamatovaneVysky[0] : VyskaPohledu();
    if (standardni)
        h = MeritkoVykresu() * 200.0;
    NastavZobrazeni(stred, h, PomerStranObrazovky() * h);
    if (standardni)
        ZapamatovaneVysky[0] = VyskaPohledu();
}

// ---------------------------------------------------------------- building entities

std::unique_ptr<cad::Entity> SestavUsecku(const cad::Point2d& zacatek, const cad::Point2d& konec, int barva,
                                          int tloustka)
{
    auto l = std::make_unique<cad::Line>(cad::Point3d(zacatek.x, zacatek.y, 0), cad::Point3d(konec.x, konec.y, 0));
    Vlastnosti(*l, barva, tloustka);
    return l;
}

std::unique_ptr<cad::Entity> SestavKruh(const cad::Point3d& stred, double prumer, int barva, int tloustka)
{
    auto k = std::make_unique<cad::Circle>(stred, prumer * 0.5, cad::Vector3d::zAxis());
    Vlastnosti(*k, barva, tloustka);
    return k;
}

std::unique_ptr<cad::Entity> SestavPolylinii(const std::vector<cad::Point3d>& body, const std::vector<double>& vydute,
                                             int barva, int faktorSirky)
{
    auto p = std::make_unique<cad::Polyline>();
    // Factor 10 is one marker unit: with a unit of 2, factor 5 gives 1.0. Factor 0 does not read
    // the view, so a thin polyline can be built even when the view's sizes are not available.
    const double sirka = faktorSirky == 0 ? 0.0 : JednotkaZnacky() * faktorSirky / 10.0;
    cad::PolylineVertices v;
    for (std::size_t i = 0; i < body.size(); ++i) {
        cad::PolylineVertex x;
        x.point = cad::Point2d(body[i].x, body[i].y);
        // Points beyond the last bulge get straight segments.
        x.bulge = i < vydute.size() ? vydute[i] : 0.0;
        x.startWidth = sirka;
        x.endWidth = sirka;
        v.push_back(x);
    }
    p->setVertices(v);
    p->setElevation(0.0);
    Vlastnosti(*p, barva, -3);
    return p;
}

std::unique_ptr<cad::Entity> SestavSolid(const std::array<cad::Point3d, 4>& b, int barva)
{
    auto f = std::make_unique<cad::Solid2d>(b[0], b[1], b[2], b[3]);
    f->setColor(cad::Color::fromIndex(barva));
    return f;
}

cad::Point2d PolarniBod(const cad::Point2d& bod, double uhel, double vzdalenost)
{
    return cad::polarPoint(bod, uhel, vzdalenost);
}

// ---------------------------------------------------------------- markers

namespace {

// The markers follow a zoom through the view reactor, made with the first marker shown.
void ZajistiReaktor()
{
    // One reactor serves all markers. If the host refuses it, the pointer stays null and the next
    // marker tries again.
    if (DocasnyReaktor != nullptr)
        return;
    VyskaPriObnove = 0.0;
    if (host::Host* h = host::Host::instanceOrNull()) {
        auto* r = new ReaktorZobrazeni;
        if (h->editor().addReactor(r))
            DocasnyReaktor = r;
        else
            delete r;
    }
}

} // namespace

// Takes ownership of the entity. One passed in directly is in none of the shape lists, so the next
// refresh deletes it without drawing it again. The viewport is noted first because Ukaz hands that
// list to the host.
void PridejDocasnouGrafiku(cad::Entity* entita)
{
    if (entita == nullptr)
        return;
    ZapisViewport();
    Ukaz(entita);
    ZajistiReaktor();
}

void NakresliDocasnouUsecku(const cad::Point2d& zacatek, const cad::Point2d& konec, int barva, int tloustka)
{
    PridejDocasnouGrafiku(SestavUsecku(zacatek, konec, barva, tloustka).release());
    if (!ObnovujeSe)
        DocasneUsecky.push_back({zacatek, konec, barva, tloustka});
}

void NakresliDocasnyCtverec(const cad::Point2d& s, int barva)
{
    const double d = 0.35 * JednotkaZnacky();
    // The corners go top left, top right, bottom left, bottom right: a solid joins its second
    // point to the fourth, so going round the edge would give a bow tie.
    PridejDocasnouGrafiku(SestavSolid({cad::Point3d(s.x - d, s.y + d, 0), cad::Point3d(s.x + d, s.y + d, 0),
                                       cad::Point3d(s.x - d, s.y - d, 0), cad::Point3d(s.x + d, s.y - d, 0)},
                                      barva)
                              .release());
    if (!ObnovujeSe)
        DocasneCtverce.push_back({s, barva});
}

void NakresliDocasnyRamecek(const cad::Point2d& s, int barva)
{
    const double u = JednotkaZnacky();
    const cad::Point2d a(s.x - u / 2, s.y + u / 2);
    const cad::Point2d b(a.x + u, a.y - u);
    // Four sides and both diagonals. For centre (10,10) and unit 2, a is (9,11) and b is (11,9);
    // the fifth line runs from (11,11) to (9,9) and the last from a to b.
    const cad::Point2d hranyZ[6] = {a, a, b, b, {b.x, a.y}, a};
    const cad::Point2d hranyDo[6] = {{a.x + u, a.y}, {a.x, a.y - u}, {b.x - u, b.y}, {b.x, b.y + u}, {a.x, b.y}, b};
    // The six lines go straight to Ukaz, so the viewport is noted and the reactor ensured once for
    // the whole box.
    ZapisViewport();
    for (int i = 0; i < 6; ++i)
        Ukaz(SestavUsecku(hranyZ[i], hranyDo[i], barva, -3).release());
    // A box drawn alone follows a zoom as every other marker does.
    ZajistiReaktor();
    if (!ObnovujeSe)
        DocasneRamecky.push_back({s, barva});
}

void NakresliDocasnyKruh(const cad::Point3d& stred, double prumer, int barva, int tloustka)
{
    PridejDocasnouGrafiku(SestavKruh(stred, prumer, barva, tloustka).release());
    if (!ObnovujeSe)
        DocasneKruhy.push_back({stred, prumer, barva, tloustka});
}

void NakresliDocasnouPolylinii(const std::vector<cad::Point3d>& body, const std::vector<double>& vydute, int barva,
                               int faktorSirky)
{
    PridejDocasnouGrafiku(SestavPolylinii(body, vydute, barva, faktorSirky).release());
    // The record's constructor throws unless there are as many bulges as points.
    if (!ObnovujeSe)
        DocasnePolylinie.emplace_back(body, vydute, barva, faktorSirky);
}

void NakresliDocasnyTrojuhelnik(const cad::Point3d& p1, const cad::Point3d& p2, const cad::Point3d& p3, int barva)
{
    // Repeating the third point turns the four-cornered solid into a triangle.
    PridejDocasnouGrafiku(SestavSolid({p1, p2, p3, p3}, barva).release());
    if (!ObnovujeSe)
        DocasneTrojuhelniky.push_back({{p1, p2, p3, p3}, barva});
}

void OdeberReaktor()
{
    if (DocasnyReaktor == nullptr)
        return;
    // Unregistered before the delete, or the host would call a freed object. The null set
    // afterwards lets the next marker create a new reactor.
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().removeReactor(DocasnyReaktor);
    delete DocasnyReaktor;
    DocasnyReaktor = nullptr;
}

void SmazDocasnouGrafiku(bool odebratReaktor, bool vymazatZasoby)
{
    SmazEntity();
    // When the records are kept, a later refresh draws the markers again.
    if (vymazatZasoby) {
        DocasneUsecky.clear();
        DocasneCtverce.clear();
        DocasneRamecky.clear();
        DocasneKruhy.clear();
        DocasnePolylinie.clear();
        DocasneTrojuhelniky.clear();
    }
    if (odebratReaktor)
        OdeberReaktor();
}

void ObnovDocasnouGrafiku()
{
    const double vyska = VyskaPohledu();
    // Redraws only after a change of more than a tenth: from height 100, 109 is ignored and 111
    // redraws. Panning at the same height therefore costs nothing.
    if (!(std::fabs(VyskaPriObnove - vyska) > 0.1 * VyskaPriObnove))
        return;
    VyskaPriObnove = vyska;
    SmazEntity();
    ObnovujeSe = true;
    try {
        // Markers return grouped by shape, triangles first and circles last, not in the order they
        // were added.
        for (const auto& t : DocasneTrojuhelniky)
            NakresliDocasnyTrojuhelnik(t.Body[0], t.Body[1], t.Body[2], t.Barva);
        for (const auto& r : DocasneRamecky)
            NakresliDocasnyRamecek(r.Stred, r.Barva);
        for (const auto& c : DocasneCtverce)
            NakresliDocasnyCtverec(c.Stred, c.Barva);
        for (const auto& u : DocasneUsecky)
            NakresliDocasnouUsecku(u.Zacatek, u.Konec, u.Barva, u.Tloustka);
        for (const auto& p : DocasnePolylinie)
            NakresliDocasnouPolylinii(p.Body, p.Vydute, p.Barva, p.FaktorSirky);
        for (const auto& k : DocasneKruhy)
            NakresliDocasnyKruh(k.Stred, k.Prumer, k.Barva, k.Tloustka);
    } catch (...) {
        // The flag has to fall on a failure too, or markers drawn later would not be recorded.
        ObnovujeSe = false;
        throw;
    }
    ObnovujeSe = false;
}
