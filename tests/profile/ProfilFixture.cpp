/*
 * Builds a small sewer project in memory for the profile tests and reads drawn entities back as
 * plain Kus records. The constructor creates the project, points g_pProject at it, then adds
 * materials, networks, heights, a casing, interval lists and crossings in an order where later
 * steps use objects from earlier ones. A test then adjusts a route's settings, calls nakresli and
 * inspects the result through kusyRezu, whose list texty and naHladine narrow down. The destructor
 * destroys the project before it clears the global pointer.
 */
#include "ProfilFixture.h"
#include "../cut/VychoziMaterialy.h"

#include "_Cut/CVyxXis.h"
#include "_Spolecny/CVyxCmd.h"
#include "_Spolecny/CVyxDWG.h"

#include "os/Archive.h"
#include "ui/Prompter.h"

#include <string>

namespace proftest {

namespace {
// The layer name without the drawing's prefix "XY_".
std::wstring bezPredpony(const std::wstring& nazev)
{
    // rfind with position 0 can match only at the very start, so "XY_abc" gives "abc" while
    // "abc_XY_" comes back unchanged.
    return nazev.rfind(L"XY_", 0) == 0 ? nazev.substr(3) : nazev;
}
} // namespace

ProfilTest::ProfilTest()
{
    {
        // The inner block limits this prompter to the construction of the project; questions
        // raised there are answered with OK.
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        projekt = std::make_unique<CVyxCut>();
    }
    g_pProject = projekt.get();
    closeModel();
    EXPECT_TRUE(PripravVykres());

    vxtest::PridejVychoziMaterialy(*projekt);
    kamenina = material(L"Kamenina", 0.013f, 17, 300.0f, 25.0f);   // DN 300
    pvc = material(L"PVC", 0.010f, 14, 200.0f, 5.0f);              // DN 200

    // Sewer A along x with a branch B joining its second point.
    stoka = sit(SIT_KAN_SPL, L"Stoka");
    // Coordinates here are relative: trasa adds (1000, 2000), so the second point of A lies at
    // (1030, 2000). B starts at the same point, which lets it be joined there as a branch.
    a = trasa(stoka, L"Stoka A", {{0, 0}, {30, 0}, {60, 0}, {100, 0}});
    b = trasa(stoka, L"Stoka B", {{30, 0}, {30, 20}});
    EXPECT_TRUE(bod(a, 1)->PridejOdbocku(bod(b, 0)));
    stoka->NastavMaterial(kamenina, ccTrasa | ccPripojka);
    stoka->NastavProfil(17, ccTrasa | ccPripojka);
    // The whole network gets kamenina and profile 17 first; the stretch given by the third point
    // then gets its own material and dimension. In the opposite order the network-wide calls could
    // overwrite this exception.
    a->NastavMaterialUseku(bod(a, 2), bod(a, 2), pvc);
    a->NastavDimenziUseku(bod(a, 2), bod(a, 2), 14);

    vysky(bod(a, 0), 248.0, NEZADANO, 250.5, 251.0);
    // The two levels differ by 247.85 - 247.5 = 0.35 m, which is the height of the drop.
    vysky(bod(a, 1), 247.85, 247.5, 250.0, NEZADANO);   // a drop
    vysky(bod(a, 2), NEZADANO, NEZADANO, 249.5, 250.0);  // level interpolated by the drawing
    vysky(bod(a, 3), 246.5, NEZADANO, 249.0, 249.5);
    vysky(bod(b, 0), 248.2, NEZADANO, 250.0, NEZADANO);
    vysky(bod(b, 1), 248.4, NEZADANO, 250.2, 250.4);
    // A terrain point in A's first section.
    CVyxTerBod* nalezeny = nullptr;
    // This call bypasses trasa, so the offset is written out: 1015 is 15 m along A, between its
    // points at 0 and 30. The point comes back through nalezeny, hence the null check before its
    // height is set.
    bod(a, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(1015, 2000), nalezeny, TYP_BODU_UZIVATEL, false);
    terA = nalezeny;
    if (terA)
        terA->GetTer()->SetVyska(0, 250.8, TER_UZIVATEL);

    // A casing over the third section.
    chranicka = new CVyxChranicka(a, bod(a, 2), bod(a, 3));
    chranicka->PriradMaterial(kamenina);
    chranicka->PriradProfil(kamenina->NajdiProfil(17));
    // The casing is made known in three places, at both of its end points and in the route's own
    // list.
    bod(a, 2)->ZaregistrujChranicku(chranicka);
    bod(a, 3)->ZaregistrujChranicku(chranicka);
    a->GetChranicky().push_back(chranicka);

    // Interval lists: asphalt from 0, paving from 40; one municipality.
    asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
    dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
    brno = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[2], L"Brno").first;
    // The first interval is written straight into the boundary map at station 0; PridejUsek then
    // starts the paving at 40.
    a->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    a->GetSeznamUseku(0).PridejUsek(40.0, dlazba);
    a->GetSeznamUseku(2).GetHranice()[0.0] = brno;

    // A designed water main crossing A at x = 45, and an existing gas line at x = 80.
    voda = sit(SIT_VODA, L"Voda");
    r = trasa(voda, L"Řad 1", {{45, -10}, {45, 10}});
    voda->NastavMaterial(pvc, ccTrasa | ccPripojka);
    voda->NastavProfil(14, ccTrasa | ccPripojka);
    vysky(bod(r, 0), 248.5, NEZADANO, 250.0, 250.5);
    vysky(bod(r, 1), 248.5, NEZADANO, 250.0, 250.5);
    plyn = new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0);
    projekt->PridejXSit(plyn);
    // Absolute coordinates again: x = 1080 is 80 m along A, and y runs from 1990 to 2010, so the
    // line crosses A's y = 2000 halfway.
    auto* u = new CVyxXUsek(plyn, {1080, 1990}, {1080, 2010});
    u->PriradMaterial(pvc);
    u->PriradProfil(pvc->NajdiProfil(14));
    if (plyn->VlozUsek(u)) {
        u->GetZacatek()->SetVyska(248.0);
        u->GetKonec()->SetVyska(248.0);
    }
    // Runs after both the water main and the gas line are in the project, as crossings can be
    // generated only from lines already there.
    projekt->GenerujKrizeni(true);

    // Fixed placement: the profile of A at (0, 1000).
    for (CVyxTrasa* t : {a, b, r}) {
        t->GetRez().m_bUmisteniZname = 1;
        t->GetRez().m_ZakladniBod = t == a ? cad::Point2d(0, 1000) : t == b ? cad::Point2d(400, 1000)
                                                                            : cad::Point2d(0, 1400);
    }
}

ProfilTest::~ProfilTest()
{
    ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
    // The modified flags are cleared in all bits before the project goes, and g_pProject stays set
    // until reset() returns, so code run during destruction can still reach it.
    projekt->ClearModified(0xFFFFFFFF);
    projekt.reset();
    g_pProject = nullptr;
}

CVyxSit* ProfilTest::sit(int32_t druh, const std::wstring& nazev)
{
    auto* s = new CVyxSit(projekt.get(), nazev, druh, 0);
    projekt->PridejSit(s);
    return s;
}

// Points are added in list order, so the position in body is the index that bod expects later. The
// offset turns {30, 20} into (1030, 2020).
CVyxTrasa* ProfilTest::trasa(CVyxSit* s, const std::wstring& nazev, std::initializer_list<cad::Point2d> body)
{
    auto* t = new CVyxTrasa(s, nazev, L"Š");
    s->PridejTrasu(t);
    for (const cad::Point2d& p : body)
        t->PridejLom(cad::Point2d(1000 + p.x, 2000 + p.y));
    return t;
}

// Counts from zero and steps through the list; i must be smaller than the number of points, as the
// iterator is dereferenced unchecked.
CVyxLomBod* ProfilTest::bod(CVyxTrasa* t, std::size_t i)
{
    auto it = t->GetLomy().begin();
    std::advance(it, i);
    return *it;
}

// A terrain height left as NEZADANO is stored with source 0 instead of TER_UZIVATEL, so it does
// not pass for a height entered by the user.
void ProfilTest::vysky(CVyxLomBod* b, double niveleta, double spadiste, double pt, double ut)
{
    b->NastavUlozeneVysky(niveleta, spadiste);
    b->GetTer()->SetVyska(0, pt, pt == NEZADANO ? 0 : TER_UZIVATEL);
    b->GetTer()->SetVyska(1, ut, ut == NEZADANO ? 0 : TER_UZIVATEL);
}

CVyxMaterial* ProfilTest::material(const std::wstring& nazev, float drsnost, int32_t dn, float vnitrni, float stena)
{
    // The standard catalogue, when the build made it, may hold the material already.
    CVyxMaterial* m = nullptr;
    if (!projekt->GetMaterialy().NajdiMaterial(nazev, m)) {
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(nazev, m));
    }
    SMaterialData d;
    d.m_sNazev = nazev;
    d.m_iPN = 0;
    d.m_iSDR = 0;
    d.m_dDrsnost = drsnost;
    d.m_iTypPopisu = 0;
    m->NastavZeStruktury(d);
    // A profile already present is reused, and its dimensions are overwritten below, so tests see
    // the same numbers whether or not the catalogue supplied the material.
    if (!m->NajdiProfil(dn))
        m->PridejProfil(dn);
    m->NajdiProfil(dn)->NastavRozmery(vnitrni, stena);
    m->SetId(-2);
    return m;
}

// Flattens a block into records in entity order. The meaning of vyska depends on druh: text
// height, circle radius or the x scale of an insert. Entities of other kinds are kept as "?", so
// counts still include them; an unknown block gives an empty list.
std::vector<Kus> ProfilTest::kusy(cad::ObjectId blok)
{
    std::vector<Kus> v;
    const auto* b = peek<cad::BlockTableRecord>(blok);
    if (!b)
        return v;
    for (cad::ObjectId id : b->entities()) {
        const auto* e = peek<cad::Entity>(id);
        if (!e)
            continue;
        Kus k;
        k.id = id;
        if (const auto* l = peek<cad::LayerRecord>(e->layer()))
            k.hladina = bezPredpony(l->name());
        if (const auto* t = dynamic_cast<const cad::Text*>(e)) {
            k.druh = L"TEXT";
            k.text = t->textString();
            k.a = t->anchorPoint();
            k.vyska = t->height();
            k.rotace = t->rotation();
            k.horiz = static_cast<int>(t->horizontalMode());
            k.vert = static_cast<int>(t->verticalMode());
        } else if (const auto* l = dynamic_cast<const cad::Line*>(e)) {
            k.druh = L"LINE";
            k.a = l->startPoint();
            k.b = l->endPoint();
        } else if (const auto* c = dynamic_cast<const cad::Circle*>(e)) {
            k.druh = L"CIRCLE";
            k.a = c->center();
            k.vyska = c->radius();
        } else if (const auto* el = dynamic_cast<const cad::Ellipse*>(e)) {
            k.druh = L"ELLIPSE";
            k.a = el->center();
        } else if (const auto* r = dynamic_cast<const cad::BlockReference*>(e)) {
            k.druh = L"INSERT";
            // The name comes from the dynamic block definition, not from the record the reference
            // points at, which can be an anonymous variant.
            if (const auto* d = peek<cad::BlockTableRecord>(r->dynamicBlockRecord()))
                k.text = d->name();
            k.a = r->position();
            k.vyska = r->scaleFactors().x;
        } else {
            k.druh = L"?";
        }
        v.push_back(k);
    }
    return v;
}

cad::ObjectId ProfilTest::blokRezu(CVyxTrasa* t)
{
    return peek<cad::SymbolTable>(db().blockTable())->find(NazevBlokuRezu(*t));
}

std::vector<Kus> ProfilTest::kusyRezu(CVyxTrasa* t) { return kusy(blokRezu(t)); }

std::vector<cad::ObjectId> ProfilTest::reference(cad::ObjectId blok)
{
    std::vector<cad::ObjectId> v;
    const auto* ms = peek<cad::BlockTableRecord>(db().modelSpace());
    for (cad::ObjectId id : ms->entities())
        if (const auto* r = peek<cad::BlockReference>(id); r && r->blockRecord() == blok)
            v.push_back(id);
    return v;
}

std::vector<Kus> ProfilTest::texty(const std::vector<Kus>& v, const std::wstring& text)
{
    std::vector<Kus> w;
    for (const Kus& k : v)
        if (k.druh == L"TEXT" && k.text == text)
            w.push_back(k);
    return w;
}

// An empty druh accepts all kinds of entity on the layer.
std::vector<Kus> ProfilTest::naHladine(const std::vector<Kus>& v, const std::wstring& hladina, const std::wstring& druh)
{
    std::vector<Kus> w;
    for (const Kus& k : v)
        if (k.hladina == hladina && (druh.empty() || k.druh == druh))
            w.push_back(k);
    return w;
}

// Saves to memory, empties the project and loads it back into the same object. Members such as a,
// b and stoka are not set again here, so afterwards reach the loaded objects through projekt.
void ProfilTest::ulozANactiZnovu()
{
    os::Archive zapis(os::Archive::Mode::Store);
    projekt->Serialize(zapis);
    const std::string data = zapis.memory();
    ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
    projekt->ClearModified(0xFFFFFFFF);
    projekt->VymazProjekt();
    os::Archive cteni(os::Archive::Mode::Load, data);
    projekt->Serialize(cteni);
}

void ProfilTest::nakresli(CVyxTrasa* t, bool prekreslit)
{
    closeModel();
    ZahajVykresleniRezu();
    t->VykresliRez(prekreslit, 1);
}

// The settings stay on the route after the call, so a later plain nakresli uses them too. An empty
// zmenySR replaces the changes left by an earlier call.
std::vector<Kus> ProfilTest::nakresliNaMiste(CVyxTrasa* t, double y, uint32_t priznaky, std::map<double, double> zmenySR,
                                             int32_t meritkoX)
{
    CVyxRez& rez = t->GetRez();
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, y);
    rez.m_iMeritkoX = meritkoX;
    rez.m_uPriznaky = priznaky;
    rez.m_dSR = 245.0;
    rez.m_LomySR = std::move(zmenySR);
    nakresli(t);
    return kusyRezu(t);
}

} // namespace proftest
