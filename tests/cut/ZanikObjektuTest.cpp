// A model object that goes tells the registered observers (the dialogs' rows and
// selections), each once, before its memory is freed, and the project forgets it as its
// current and remembered dialog objects; an observer that left hears nothing more.
#include "ModelFixture.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTrasa.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace modeltest;

namespace {

class Zaznam : public CVyxPozorovatelZaniku {
public:
    void ObjektZanika(const CVyxObj* objekt) noexcept override { zaniklo.push_back(objekt); }
    std::vector<const CVyxObj*> zaniklo;
};

class ObjectEndTest : public ModelTest {
protected:
    ObjectEndTest() { g_pProject = projekt.get(); }
    ~ObjectEndTest() override
    {
        OdeberPozorovateleZaniku(&zaznam);
        g_pProject = nullptr;
    }
    CVyxTrasa* trasaSBody(CVyxSit* s, const std::wstring& nazev, double y)
    {
        CVyxTrasa* t = trasa(s, nazev);
        for (double x : {0.0, 10.0, 20.0})
            t->PridejLom({x, y});
        t->PrepocitejStaniceni();
        return t;
    }
    Zaznam zaznam;
};

} // namespace

TEST_F(ObjectEndTest, ARouteThatGoesTellsItselfAndItsPointsOnceAndLeavesTheCurrentObjects)
{
    CVyxSit* s = sit(L"Vodovod");
    CVyxTrasa* t = trasaSBody(s, L"Řad V1", 0);
    CVyxTrasa* zustava = trasaSBody(s, L"Řad V2", 50);
    std::set<const CVyxObj*> ocekavane{t};
    for (CVyxLomBod* l : t->GetLomy())
        ocekavane.insert(l);
    projekt->SetVybranyObjekt(*std::next(t->GetLomy().begin()));
    projekt->SetDialogObjekt(0, t);
    projekt->SetDialogObjekt(1, zustava);
    // Registered twice, told once.
    PridejPozorovateleZaniku(&zaznam);
    PridejPozorovateleZaniku(&zaznam);

    s->SmazPotomka(t);

    const std::set<const CVyxObj*> zaniklo(zaznam.zaniklo.begin(), zaznam.zaniklo.end());
    EXPECT_EQ(zaznam.zaniklo.size(), zaniklo.size()) << "each object is told once";
    for (const CVyxObj* o : ocekavane)
        EXPECT_EQ(zaniklo.count(o), 1u);
    EXPECT_EQ(zaniklo.count(zustava), 0u);
    EXPECT_EQ(projekt->GetVybranyObjekt(), nullptr);
    EXPECT_EQ(projekt->GetDialogObjekt(0), nullptr);
    EXPECT_EQ(projekt->GetDialogObjekt(1), zustava);

    // Gone from the registry, the observer hears nothing more.
    OdeberPozorovateleZaniku(&zaznam);
    const std::size_t pocet = zaznam.zaniklo.size();
    s->SmazPotomka(zustava);
    EXPECT_EQ(zaznam.zaniklo.size(), pocet);
}

// An observer that registers another one while it is told: the walk goes on over the
// observers it started with, and the new one hears the next object.
TEST_F(ObjectEndTest, AnObserverRegisteredWhileOneIsToldHearsTheNextObject)
{
    struct Pridavajici : CVyxPozorovatelZaniku {
        CVyxPozorovatelZaniku* dalsi = nullptr;
        int slyselo = 0;
        void ObjektZanika(const CVyxObj*) noexcept override
        {
            ++slyselo;
            PridejPozorovateleZaniku(dalsi);
        }
    } pridavajici;
    pridavajici.dalsi = &zaznam;
    CVyxSit* s = sit(L"Vodovod");
    CVyxTrasa* t = trasaSBody(s, L"Řad V1", 0);
    PridejPozorovateleZaniku(&pridavajici);
    s->SmazPotomka(t);
    OdeberPozorovateleZaniku(&pridavajici);
    // Points, sections and the route: every one but the first reaches the second observer.
    EXPECT_GE(pridavajici.slyselo, 4);
    EXPECT_EQ(zaznam.zaniklo.size(), std::size_t(pridavajici.slyselo - 1));
    EXPECT_EQ(zaznam.zaniklo.back(), t) << "the route is told last, after what it held";
}
