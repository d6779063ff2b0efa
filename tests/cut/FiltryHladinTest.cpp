// The layer-filter tree of VFI in the current drawing, and the layers of a selection.
#include "ModelFixture.h"

#include "_Cut/VyxFiltryHladin.h"
#include "_Spolecny/CVyxPredpony.h"
#include "_Spolecny/CVyxSet.h"
#include "cad/Entities.h"
#include "cad/LayerFilters.h"
#include "cad/SymbolTables.h"

using namespace modeltest;

namespace {

// Exercises the building of a layer-filter tree from a prefix and the collecting of layers from
// picked entities, both against a live drawing database. The tree tests set a prefix, run the
// builder, then read the filters back from the database, so they check what was stored. Some first
// write a tree of their own, to see what a second run keeps and what it corrects. The selection
// test scripts the editor's answers before the call, since the function asks for its entities
// itself.
class FiltryHladinTest : public ModelTest {
protected:
    FiltryHladinTest() { pouzij(L"KR"); }

    // VytvorFiltryHladin takes no argument, so the prefix reaches it only through shared state.
    // Both the global and the drawing's prefix are set, which leaves no older value to be picked
    // up.
    void pouzij(const std::wstring& p)
    {
        predpony.m_strGlobalni = p;
        predpony.NastavPredponuVykresu(p);
    }
    cad::LayerFilterTree strom()
    {
        cad::LayerFilterTree t;
        EXPECT_EQ(cad::readLayerFilters(doc().database(), t), cad::Status::Success);
        return t;
    }
    // Recurses depth first. Each child leaves a trailing space, and the last one is overwritten by
    // the closing bracket, so one child gives kr[NAME=="kr*"](kr_KD[]).
    static std::wstring popis(const cad::LayerFilter& f)
    {
        std::wstring s = f.name + L"[" + f.expression + L"]";
        if (!f.children.empty()) {
            s += L"(";
            for (const auto& c : f.children)
                s += popis(c) + L" ";
            s.back() = L')';
        }
        return s;
    }

    CVyxPredpony predpony{L"KR"};
};

// Child order counts, as the comparison is on the whole string.
const std::wstring kStromKR = L"KR[NAME==\"KR*\"](KR_KD[NAME==\"KR_KD*\"] KR_KS[NAME==\"KR_KS*\"] "
                              L"KR_VODA[NAME==\"KR_VODA*\"] KR_PLYN[NAME==\"KR_PLYN*\"])";

} // namespace

TEST_F(FiltryHladinTest, TheTreeIsMadeOnceAndThenRefreshed)
{
    // Drops earlier output, so the next takeNew returns the report alone.
    host.commandLine().takeNew();
    VytvorFiltryHladin();
    EXPECT_EQ(host.commandLine().takeNew(), L"\nVytvořen/aktualizován strom filtrů: KR -> KR_*.");
    cad::LayerFilterTree t = strom();
    ASSERT_EQ(t.root.children.size(), 1u);
    EXPECT_EQ(popis(t.root.children[0]), kStromKR);

    // A user's edit of an expression is put right; his own filter stays.
    t.root.children[0].children[1].expression = L"NAME==\"X*\"";
    t.root.children[0].addChild(L"Moje", L"NAME==\"M*\"");
    // The current filter is stored as a path of names from below the root.
    t.current = {L"KR", L"KR_KS"};
    ASSERT_EQ(cad::writeLayerFilters(doc().database(), t), cad::Status::Success);
    VytvorFiltryHladin();
    const cad::LayerFilterTree znovu = strom();
    ASSERT_EQ(znovu.root.children.size(), 1u);
    // Cutting the final bracket lets the user's filter follow the four built ones.
    EXPECT_EQ(popis(znovu.root.children[0]),
              kStromKR.substr(0, kStromKR.size() - 1) + L" Moje[NAME==\"M*\"])");
    EXPECT_EQ(znovu.current, (std::vector<std::wstring>{L"KR", L"KR_KS"})) << "the current filter stays";
}

TEST_F(FiltryHladinTest, AnotherPrefixGetsItsOwnParentBesideTheOld)
{
    VytvorFiltryHladin();
    pouzij(L"VX");
    host.commandLine().takeNew();
    VytvorFiltryHladin();
    EXPECT_EQ(host.commandLine().takeNew(), L"\nVytvořen/aktualizován strom filtrů: VX -> VX_*.")
        << "the report names the prefix whose filters were made";
    const cad::LayerFilterTree t = strom();
    ASSERT_EQ(t.root.children.size(), 2u);
    EXPECT_EQ(popis(t.root.children[0]), kStromKR);
    EXPECT_EQ(t.root.children[1].name, L"VX");
    EXPECT_EQ(t.root.children[1].children.at(3).expression, L"NAME==\"VX_PLYN*\"");
}

TEST_F(FiltryHladinTest, AFilterOfAnotherCaseIsNotTheParent)
{
    cad::LayerFilterTree t;
    // addChild returns the new child, so the second call nests kr_KD under kr.
    t.root.addChild(L"kr", L"NAME==\"kr*\"").addChild(L"kr_KD", L"");
    ASSERT_EQ(cad::writeLayerFilters(doc().database(), t), cad::Status::Success);
    VytvorFiltryHladin();
    const cad::LayerFilterTree znovu = strom();
    ASSERT_EQ(znovu.root.children.size(), 2u);
    EXPECT_EQ(popis(znovu.root.children[0]), L"kr[NAME==\"kr*\"](kr_KD[])");
    EXPECT_EQ(popis(znovu.root.children[1]), kStromKR);
    EXPECT_EQ(NajdiFiltrHladin(znovu.root, L"KR_VODA")->expression, L"NAME==\"KR_VODA*\"");
    EXPECT_EQ(NajdiFiltrHladin(znovu.root, L"kr_KD")->expression, L"");
    // KR_KD and kr_KD both exist, so only an exact-case search finds nothing here.
    EXPECT_EQ(NajdiFiltrHladin(znovu.root, L"KR_kd"), nullptr);
    // What the expressions select.
    EXPECT_TRUE(cad::layerFilterMatches(VyrazFiltruHladin(L"KR_KD"), L"KR_KD_stoky"));
    EXPECT_FALSE(cad::layerFilterMatches(VyrazFiltruHladin(L"KR_KD"), L"KR_KS_stoky"));
}

TEST_F(FiltryHladinTest, LayersOfASelection)
{
    cad::Database& db = doc().database();
    cad::ObjectId hladiny[2];
    cad::SymbolTable* vrstvy = nullptr;
    ASSERT_EQ(db.open(db.layerTable(), cad::OpenMode::Write, vrstvy), cad::Status::Success);
    for (int i = 0; i < 2; ++i) {
        auto h = std::make_unique<cad::LayerRecord>(i ? L"KR_VODA_rady" : L"KR_KD_stoky");
        // The table takes ownership in add; the raw pointer remains for closing the record.
        cad::LayerRecord* p = h.get();
        ASSERT_EQ(vrstvy->add(std::move(h), &hladiny[i]), cad::Status::Success);
        p->close();
    }
    vrstvy->close();
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    std::vector<host::PickedEntity> vybrane;
    for (int i = 0; i < 10; ++i) {
        auto l = std::make_unique<cad::Line>(cad::Point3d(i, 0, 0), cad::Point3d(i, 5, 0));
        // Even lines go on the first layer and odd on the second, five each, so duplicates must
        // collapse to two ids.
        l->setLayer(hladiny[i % 2 ? 1 : 0]);
        cad::Line* p = l.get();
        cad::ObjectId id;
        ASSERT_EQ(ms->appendEntity(std::move(l), &id), cad::Status::Success);
        p->close();
        vybrane.push_back(host::PickedEntity{id, id, {}, cad::Point3d(i, 1, 0), 0});
    }
    ms->close();
    host.editor().script().push(host::Answer::window({-1, -1, 0}, {20, 20, 0}, false, vybrane));
    host.editor().script().enter();
    // Starts with a null id, which must be gone afterwards: the result is replaced, not extended.
    std::set<cad::ObjectId> vysledek{cad::ObjectId()};
    EXPECT_TRUE(VyberHladinyZEntit(vysledek));
    EXPECT_EQ(vysledek, (std::set<cad::ObjectId>{hladiny[0], hladiny[1]}));

    // Enter alone selects nothing; the two ids from the first call must be cleared.
    host.editor().script().clear();
    host.editor().script().enter();
    EXPECT_FALSE(VyberHladinyZEntit(vysledek));
    EXPECT_TRUE(vysledek.empty());
}
