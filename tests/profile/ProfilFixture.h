// The world of one profile test: the entity world (registry with the block library, host,
// drawing, settings, scripted prompter), a prepared drawing, and a sewer project built in
// code: route A with break points, terrain, manholes, a drop, a branch B, a casing, a second
// material on one section, interval lists, a designed water main and an existing gas line
// crossing A. Helpers read the drawn block back.
#pragma once

#include "EntityFixture.h"

#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace proftest {

// One entity of the profile block as read back.
struct Kus {
    std::wstring druh;     // "TEXT", "LINE", "CIRCLE", "ELLIPSE", "INSERT"
    std::wstring hladina;  // layer name without the drawing's prefix
    std::wstring text;     // text; block name of an insert (a dynamic block's own name)
    cad::Point3d a, b;     // text anchor / line ends / centre / insertion
    double vyska = 0.0;    // text height; circle radius
    double rotace = 0.0;
    int horiz = 0, vert = 0;
    cad::ObjectId id;
};

class ProfilTest : public enttest::EntityTest {
protected:
    ProfilTest();
    ~ProfilTest() override;

    CVyxSit* sit(int32_t druh, const std::wstring& nazev);
    CVyxTrasa* trasa(CVyxSit* s, const std::wstring& nazev, std::initializer_list<cad::Point2d> body);
    static CVyxLomBod* bod(CVyxTrasa* t, std::size_t i);
    // Levels and heights of a break point: invert, drop (-1000 none), PT and UT.
    static void vysky(CVyxLomBod* b, double niveleta, double spadiste, double pt, double ut);
    // A material with Manning's n, a DN label and one profile of the DN index.
    CVyxMaterial* material(const std::wstring& nazev, float drsnost, int32_t dn, float vnitrni, float stena);

    // The entities of a block definition, read back.
    std::vector<Kus> kusy(cad::ObjectId blok);
    std::vector<Kus> kusyRezu(CVyxTrasa* t);
    cad::ObjectId blokRezu(CVyxTrasa* t);
    // References of the definition in model space.
    std::vector<cad::ObjectId> reference(cad::ObjectId blok);
    // The texts equal to the string.
    static std::vector<Kus> texty(const std::vector<Kus>& v, const std::wstring& text);
    static std::vector<Kus> naHladine(const std::vector<Kus>& v, const std::wstring& hladina,
                                      const std::wstring& druh = L"");
    // The project saved to memory and read back, as an open in the same drawing reads it;
    // the model's pointers held before are gone.
    void ulozANactiZnovu();
    // Draws the route as the grade-line page does: a fresh action, forced.
    void nakresli(CVyxTrasa* t, bool prekreslit = true);
    // Draws the route's profile placed at (0, y) with the flags, the length scale and the
    // datum 245 m with its changes; the entities of its block.
    std::vector<Kus> nakresliNaMiste(CVyxTrasa* t, double y, uint32_t priznaky, std::map<double, double> zmenySR = {},
                                     int32_t meritkoX = 500);

    std::unique_ptr<CVyxCut> projekt;
    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pvc = nullptr;
    CVyxSit* stoka = nullptr;
    CVyxSit* voda = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
    CVyxTrasa* r = nullptr;
    CVyxXSit* plyn = nullptr;
    CVyxTerBod* terA = nullptr;
    CVyxChranicka* chranicka = nullptr;
    STblItem* asfalt = nullptr;
    STblItem* dlazba = nullptr;
    STblItem* brno = nullptr;
};

inline bool blizko(double a, double b, double tol = 1e-6) { return std::fabs(a - b) <= tol; }

} // namespace proftest
