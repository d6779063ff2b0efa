// Writes the block library of the system: one drawing per block, its model space being
// the block's geometry, attribute definitions and dynamic properties. The drawings are
// plain and small; only the names, tags and properties are fixed by the system.
//
// Usage: generuj_bloky <output folder>
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace cad;

namespace {

class Kresba {
public:
    Kresba()
    {
        db_.open(db_.modelSpace(), OpenMode::Write, model_);
    }
    ~Kresba()
    {
        if (model_)
            model_->close();
    }

    void usecka(double x1, double y1, double x2, double y2)
    {
        pridej(std::make_unique<Line>(Point3d(x1, y1, 0), Point3d(x2, y2, 0)));
    }
    void lomena(const std::vector<Point2d>& body, bool uzavrena = false)
    {
        auto p = std::make_unique<Polyline>();
        for (const Point2d& b : body)
            p->addVertex(b);
        p->setClosed(uzavrena);
        pridej(std::move(p));
    }
    void kruh(double x, double y, double r) { pridej(std::make_unique<Circle>(Point3d(x, y, 0), r)); }
    void text(double x, double y, double vyska, const std::wstring& t)
    {
        auto e = std::make_unique<Text>(Point3d(x, y, 0), t, vyska);
        e->setHorizontalMode(TextHorzMode::Middle);
        e->setAlignmentPoint(Point3d(x, y, 0));
        pridej(std::move(e));
    }
    // An attribute definition anchored at (x, y) by the modes.
    void atribut(const std::wstring& tag, const std::wstring& vychozi, double x, double y, double vyska,
                 TextHorzMode h, TextVertMode v)
    {
        auto a = std::make_unique<AttributeDefinition>();
        a->setTag(tag);
        a->setPrompt(tag);
        a->setTextString(vychozi);
        a->setHeight(vyska);
        a->setHorizontalMode(h);
        a->setVerticalMode(v);
        a->setAnchorPoint(Point3d(x, y, 0));
        pridej(std::move(a));
    }
    void vlastnosti(std::vector<DynamicPropertyDefinition> v) { model_->setDynamicProperties(std::move(v)); }

    bool zapis(const std::filesystem::path& soubor)
    {
        model_->close();
        model_ = nullptr;
        return writeDrawing(db_, soubor) == Status::Success;
    }

private:
    void pridej(std::unique_ptr<Entity> e)
    {
        Entity* p = e.get();
        model_->appendEntity(std::move(e));
        p->close();
    }
    Database db_;
    BlockTableRecord* model_ = nullptr;
};

DynamicPropertyDefinition realna(const std::wstring& nazev, double vychozi)
{
    DynamicPropertyDefinition d;
    d.name = nazev;
    d.type = DynamicPropertyType::Real;
    d.defaultValue = vychozi;
    return d;
}

DynamicPropertyDefinition cela(const std::wstring& nazev, std::int16_t vychozi, std::vector<DynamicValue> povolene)
{
    DynamicPropertyDefinition d;
    d.name = nazev;
    d.type = DynamicPropertyType::Short;
    d.defaultValue = vychozi;
    d.allowedValues = std::move(povolene);
    return d;
}

// Visibility states, each with the entities (drawing order) it shows.
DynamicPropertyDefinition viditelnost(const std::wstring& nazev, std::vector<std::wstring> stavy,
                                      std::vector<std::vector<int>> entity)
{
    DynamicPropertyDefinition d;
    d.name = nazev;
    d.type = DynamicPropertyType::Text;
    d.isVisibility = true;
    d.defaultValue = stavy.front();
    for (auto& s : stavy)
        d.allowedValues.emplace_back(s);
    d.action = DynamicAction::Visibility;
    d.stateEntities = std::move(entity);
    return d;
}

// A length measured from (x, y) along (dx, dy); what lies in the frame follows its end.
DynamicPropertyDefinition protazeni(DynamicPropertyDefinition d, double x, double y, double dx, double dy,
                                    double x0, double y0, double x1, double y1)
{
    d.action = DynamicAction::Stretch;
    d.basePoint = Point3d(x, y, 0);
    d.direction = Vector3d(dx, dy, 0);
    d.baseDistance = std::get<double>(d.defaultValue);
    d.frameMin = Point3d(x0, y0, 0);
    d.frameMax = Point3d(x1, y1, 0);
    return d;
}

// A mirror about the line through (x, y) along (dx, dy), by a value of 1.
DynamicPropertyDefinition zrcadleni(const std::wstring& nazev, double x, double y, double dx, double dy)
{
    DynamicPropertyDefinition d = cela(nazev, 0, {std::int16_t(0), std::int16_t(1)});
    d.action = DynamicAction::Flip;
    d.basePoint = Point3d(x, y, 0);
    d.direction = Vector3d(dx, dy, 0);
    return d;
}

// ---------------------------------------------------------------- the blocks

// Break label in plan: a leader from the point, the name, then cover and invert levels
// beyond VZDALENOST (the tick, its line and the levels move with it); mirrored to the
// other side of the point by ZRC_HORIZ, texts still reading along x; parts shown by
// ZOBRAZENI.
void PopisSachty(Kresba& k)
{
    k.usecka(0, 0, 2, 0);                                                                   // 0
    k.atribut(L"OZNS", L"Š1", 2, 0, 3, TextHorzMode::Left, TextVertMode::Middle);         // 1
    k.usecka(10, -3, 10, 3);                                                                // 2
    k.usecka(10, 0, 22, 0);                                                                 // 3
    k.atribut(L"POKLOP", L"0.00", 10.5, 0.5, 2, TextHorzMode::Left, TextVertMode::Bottom);  // 4
    k.atribut(L"DNO", L"0.00", 10.5, -0.5, 2, TextHorzMode::Left, TextVertMode::Top);       // 5
    k.vlastnosti({protazeni(realna(L"VZDALENOST", 10.0), 0, 0, 1, 0, 9, -4, 23, 4), zrcadleni(L"ZRC_HORIZ", 0, 0, 0, 1),
                  viditelnost(L"ZOBRAZENI", {L"Číslo,výšky", L"Číslo", L"Výšky"},
                              {{0, 1, 2, 3, 4, 5}, {0, 1}, {0, 2, 3, 4, 5}})});
}

// Section label in plan: one text centred above the section's middle.
void PopisUseku(Kresba& k)
{
    k.atribut(L"CUT_POPIS_TR", L"", 0, 1, 2, TextHorzMode::Center, TextVertMode::Bottom);
}

// Manhole in the profile: a shaft one unit wide standing on the bottom; its top follows
// HLOUBKA (a drawing distance, so with the reference scaled the shaft is HLOUBKA high).
void Sachta(Kresba& k)
{
    k.lomena({{-0.5, 10}, {-0.5, 0}, {0.5, 0}, {0.5, 10}});
    k.vlastnosti({protazeni(realna(L"HLOUBKA", 10.0), 0, 0, 0, 1, -1, 5, 1, 11)});
}

// Service-connection mark above the terrain: a mast with a flag to the leaving side.
void ZnackaPripojky(Kresba& k)
{
    k.usecka(0, 0, 0, 8);
    k.lomena({{0, 8}, {2, 7}, {0, 6}});
}

// Height marker: a triangle standing on the point, the height above it, an optional
// leader of DL_ODKAZU, the triangle VYS_KACENY high.
void Kacena(Kresba& k)
{
    k.lomena({{0, 0}, {-1.5, 2.5}, {1.5, 2.5}}, true);
    k.usecka(0, 2.5, 0, 5);
    k.atribut(L"VYSKA", L"0.00", 0.5, 3, 2, TextHorzMode::Left, TextVertMode::Bottom);
    k.atribut(L"POPIS", L"", 0.5, 5.5, 2, TextHorzMode::Left, TextVertMode::Bottom);
    k.vlastnosti({cela(L"ODKAZ", 1, {std::int16_t(0), std::int16_t(1)}), realna(L"DL_ODKAZU", 10.0),
                  realna(L"VYS_KACENY", 5.0)});
}

// Fittings above the terrain; their descriptions stand 8.5 (kinds 1-4) or 12 (5-7) above.
void Hp(Kresba& k)
{
    k.usecka(0, 0, 0, 6);
    k.kruh(0, 7, 1);
}
void Hn(Kresba& k)
{
    k.usecka(0, 0, 0, 4.5);
    k.kruh(0, 6, 1.5);
    k.usecka(-1.5, 6, 1.5, 6);
}
void Vzdusnik(Kresba& k)
{
    k.usecka(0, 0, 0, 5);
    k.lomena({{-1.2, 5}, {1.2, 5}, {0, 7.5}}, true);
}
void Kalnik(Kresba& k)
{
    k.usecka(0, 0, 0, 5);
    k.lomena({{-1.2, 7.5}, {1.2, 7.5}, {0, 5}}, true);
}
void Trasirka(Kresba& k)
{
    k.usecka(0, 0, 0, 11);
    for (double y : {3.0, 6.0, 9.0})
        k.usecka(-0.6, y, 0.6, y);
}
void Odfuk(Kresba& k)
{
    k.usecka(0, 0, 0, 9);
    k.lomena({{0, 9}, {1.5, 10.5}, {1.5, 11}});
}
void Poch(Kresba& k)
{
    k.usecka(0, 0, 0, 9);
    k.kruh(0, 10, 1);
}

// Crossing symbol of a network kind: a circle with the kind's short mark.
std::function<void(Kresba&)> ZnackaSite(const std::wstring& oznaceni)
{
    return [oznaceni](Kresba& k) {
        k.kruh(0, 0, 1);
        k.text(0, 0, 0.7, oznaceni);
    };
}

struct Blok {
    const wchar_t* nazev;
    std::function<void(Kresba&)> kresli;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generuj_bloky <output folder>\n");
        return 2;
    }
    const std::filesystem::path cil = os::pathFromUtf8(argv[1]);
    std::filesystem::create_directories(cil);

    const std::vector<Blok> bloky = {
        {L"vyxc_popis_sachty", PopisSachty},
        {L"vyxc_popis_useku", PopisUseku},
        {L"vyxc_sachta", Sachta},
        {L"vyxc_znacka_pripojky", ZnackaPripojky},
        {L"vyxc_kacena", Kacena},
        {L"vyxc_hp", Hp},
        {L"vyxc_hn", Hn},
        {L"vyxc_vzdusnik", Vzdusnik},
        {L"vyxc_kalnik", Kalnik},
        {L"vyxc_trasirka", Trasirka},
        {L"vyxc_odfuk", Odfuk},
        {L"vyxc_poch", Poch},
        {L"vyxc_zn_kan_spl", ZnackaSite(L"Ks")},
        {L"vyxc_zn_kan_dest", ZnackaSite(L"Kd")},
        {L"vyxc_zn_kan_jedn", ZnackaSite(L"Kj")},
        {L"vyxc_zn_kan_tlak", ZnackaSite(L"Kt")},
        {L"vyxc_zn_voda_pitna", ZnackaSite(L"V")},
        {L"vyxc_zn_voda_uzit", ZnackaSite(L"Vu")},
        {L"vyxc_zn_plyn_nt", ZnackaSite(L"Pn")},
        {L"vyxc_zn_plyn_st", ZnackaSite(L"Ps")},
        {L"vyxc_zn_plyn_vt", ZnackaSite(L"Pv")},
        {L"vyxc_zn_teplovod", ZnackaSite(L"T")},
        {L"vyxc_zn_horkovod", ZnackaSite(L"H")},
        {L"vyxc_zn_parovod", ZnackaSite(L"Pa")},
        {L"vyxc_zn_el_nn", ZnackaSite(L"nn")},
        {L"vyxc_zn_el_vn", ZnackaSite(L"vn")},
        {L"vyxc_zn_el_vvn", ZnackaSite(L"vvn")},
        {L"vyxc_zn_el_slabo", ZnackaSite(L"Sp")},
        {L"vyxc_zn_ost", ZnackaSite(L"O")},
        {L"vyxc_zn_kolektor", ZnackaSite(L"Ko")},
    };
    int chyby = 0;
    for (const Blok& b : bloky) {
        Kresba k;
        b.kresli(k);
        const std::filesystem::path soubor = os::joinPath(cil, std::wstring(b.nazev) + kDrawingExtension);
        if (!k.zapis(soubor)) {
            std::fprintf(stderr, "cannot write %s\n", os::displayPath(soubor).c_str());
            ++chyby;
        }
    }
    return chyby == 0 ? 0 : 1;
}
