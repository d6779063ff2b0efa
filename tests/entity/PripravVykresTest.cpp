// Drawing preparation on new drawings, with locked layers and without the block library.
#include "EntityFixture.h"

#include "_Base/PripravVykres.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "support/BuildPaths.h"
#include "support/ExceptionMessage.h"

#include <utility>
#include <vector>

namespace enttest {
namespace {

// The replies the tests give through the scripted prompter: 2 unlocks just the layer asked about,
// 4 refuses, and 16 also unlocks the other locked layers of the same preparation without asking
// again.
constexpr int ANO = 2, NE = 4, ANO_VSEM = 16;

// Fixture for PripravVykres() and ZajistiHladinySite(): a test arranges locks, registry values and
// queued replies before the call, then mostly follows the ids left in settings to their records,
// so a stale id shows up as well as a missing record.
class Preparation : public EntityTest {
protected:
    // Null when the table has no layer of that name, which a test below relies on to prove that a
    // layer was not made.
    const cad::LayerRecord* layer(const std::wstring& name)
    {
        auto* t = peek<cad::SymbolTable>(db().layerTable());
        return peek<cad::LayerRecord>(t->find(name));
    }
    // The record is closed again at once, because the code under test has to open it itself. A
    // failing ASSERT_EQ leaves just this helper, not the test that called it.
    void lock(cad::ObjectId id, bool locked = true)
    {
        cad::LayerRecord* l = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, l), cad::Status::Success);
        l->setLocked(locked);
        l->close();
    }
    std::size_t tableSize(cad::ObjectId table) { return peek<cad::SymbolTable>(table)->records().size(); }
};

TEST_F(Preparation, ANewDrawingGetsStylesProfileLayersAndSupportBlocks)
{
    closeModel();
    ASSERT_TRUE(PripravVykres());
    EXPECT_TRUE(prompter.asked().empty());
    const auto* small = peek<cad::TextStyleRecord>(settings->m_idTextovychStylu[0]);
    const auto* big = peek<cad::TextStyleRecord>(settings->m_idTextovychStylu[1]);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(small->name(), L"VX_TXT_MALY");
    EXPECT_EQ(big->name(), L"VX_TXT_VELKY");
    // The ids stand in the same order as the names in HladinyProfilu, and a layer name is the
    // prefix, an underscore and the listed name: entry 9, VC_teren_4TER, becomes XY_VC_teren_4TER.
    for (std::size_t i = 0; i < HladinyProfilu.size(); ++i) {
        const auto* l = peek<cad::LayerRecord>(settings->m_idHladinProfilu[i]);
        ASSERT_NE(l, nullptr) << i;
        EXPECT_EQ(l->name(), std::wstring(L"XY_") + HladinyProfilu[i]);
    }
    for (std::size_t i = 0; i < BlokyVykresu.size(); ++i) {
        const auto* b = peek<cad::BlockTableRecord>(settings->m_idBloku[i]);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->name(), BlokyVykresu[i]);
        // Indices 0 and 1 are the annotative blocks, so this bound has to follow if BlokyVykresu
        // is reordered.
        EXPECT_EQ(b->isAnnotative(), i < 2) << i;
    }
    EXPECT_TRUE(peek<cad::BlockTableRecord>(settings->m_idBloku[2])->isDynamic());

    // A second preparation finds everything and changes nothing.
    const std::size_t objects = db().objectCount();
    // The count covers the objects of the whole database, so a duplicate made outside the layer,
    // style and block tables is noticed too.
    ASSERT_TRUE(PripravVykres());
    EXPECT_EQ(db().objectCount(), objects);
}

TEST_F(Preparation, ALockedLayerZeroNotUnlockedStopsBeforeAnythingIsMade)
{
    closeModel();
    lock(db().layerZero());
    // Taken before the call, so that a record added ahead of the refusal shows up in the
    // comparison at the end.
    const std::size_t layers = tableSize(db().layerTable()), styles = tableSize(db().textStyleTable()),
                      blocks = tableSize(db().blockTable());
    // Two replies are queued because refusing leads to a second message: first the question, then
    // the error to be confirmed.
    prompter.answer(NE, false, L"Hladina 0 je zamčená, ODEMKNOUT?");
    prompter.answer(ui::IdOk, false, L"Hladina 0 je zamčená");
    EXPECT_FALSE(PripravVykres());
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter.asked()[1].title, L"VyxCut pro BricsCad - Chyba");
    EXPECT_EQ(prompter.asked()[1].text, L"Hladina 0 je zamčená");
    EXPECT_TRUE(layer(L"0")->isLocked());
    EXPECT_EQ(tableSize(db().layerTable()), layers);
    EXPECT_EQ(tableSize(db().textStyleTable()), styles);
    EXPECT_EQ(tableSize(db().blockTable()), blocks);
}

TEST_F(Preparation, YesToAllUnlocksEveryLayerOfThisPreparationOnly)
{
    closeModel();
    lock(db().layerZero());
    lock(addLayer(L"XY_VC_kóty"));
    lock(addLayer(L"XY_VC_značky"));
    // One reply for three locked layers: a question about either of the other two would raise the
    // count below above 1.
    prompter.answer(ANO_VSEM, false, L"Hladina 0 je zamčená, ODEMKNOUT?");
    ASSERT_TRUE(PripravVykres());
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_FALSE(layer(L"0")->isLocked());
    EXPECT_FALSE(layer(L"XY_VC_kóty")->isLocked());
    EXPECT_FALSE(layer(L"XY_VC_značky")->isLocked());
    // The reply is forgotten when the preparation ends; if it were kept, the layer locked next
    // would be unlocked without a question.
    EXPECT_FALSE(settings->JeOdpoved(ODPOVED_ODEMKNOUT_HLADINY));

    lock(db().layerZero());
    prompter.answer(ANO, false, L"Hladina 0 je zamčená, ODEMKNOUT?");
    ASSERT_TRUE(PripravVykres());
    // asked() keeps growing over both calls, so 2 means one question from each.
    EXPECT_EQ(prompter.asked().size(), 2u) << "the next preparation asks again";
}

TEST_F(Preparation, YesUnlocksLayerZeroAndEveryLockedProfileLayerAsksOnItsOwn)
{
    closeModel();
    lock(db().layerZero());
    lock(addLayer(L"XY_VC_kóty"));
    // A plain yes holds for a single layer, so the locked profile layer needs its own reply.
    // Replies are queued in the order of the questions, and layer 0 comes first.
    prompter.answer(ANO, false, L"Hladina 0 je zamčená, ODEMKNOUT?");
    prompter.answer(ANO, false, L"Hladina XY_VC_kóty je zamčená, ODEMKNOUT?");
    ASSERT_TRUE(PripravVykres());
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_FALSE(layer(L"0")->isLocked());
    EXPECT_FALSE(layer(L"XY_VC_kóty")->isLocked());
}

// A drawing with another prefix than the global one: one preparation asks once, whatever
// the answer (Cancel, or OK with the drawing's prefix and without "Příště se neptat",
// which both leave the two prefixes different); the next preparation asks again.
TEST_F(Preparation, OnePreparationAsksAboutThePrefixOnce)
{
    closeModel();
    // The drawing now says AB while the user's registry value is XY, which is the difference the
    // dialog asks about.
    ZapisPredponuDoVykresu(L"AB");
    int dotazu = 0;
    struct Pripad {
        const char* odpoved;
        bool ok;
    };
    for (const Pripad& p : {Pripad{"Zrušit", false}, Pripad{"OK, předpona výkresu", true}}) {
        SCOPED_TRACE(p.odpoved);
        dotazu = 0;
        // The callback holds references to dotazu and to the current case, so it is set anew in
        // each round and taken away after the loop, before those locals are gone.
        NastavSpousteniDialoguPredpony([&](VolbyDialoguPredpony& v) {
            ++dotazu;
            v.pouzitGlobalni = false;
            v.neptat = false;
            return p.ok;
        });
        ASSERT_TRUE(PripravVykres());
        EXPECT_EQ(dotazu, 1);
        // Cancel does not stop the preparation either: in both cases the layers get the drawing's
        // prefix AB.
        for (std::size_t i = 0; i < HladinyProfilu.size(); ++i)
            EXPECT_EQ(peek<cad::LayerRecord>(settings->m_idHladinProfilu[i])->name(),
                      std::wstring(L"AB_") + HladinyProfilu[i]);
        ASSERT_TRUE(PripravVykres());
        // The counter runs on from the first call of this round: 1 + 1 = 2.
        EXPECT_EQ(dotazu, 2);
    }
    NastavSpousteniDialoguPredpony({});
}

TEST_F(Preparation, WithoutTheBlockFilesTheBlockIdsStayNull)
{
    closeModel();
    registry.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath",
                             os::RegValue::string(os::wideFromPath(temp.path()) + L"/"));
    // Missing block files are no error here: the call still returns true, so code that uses
    // m_idBloku has to expect null ids.
    ASSERT_TRUE(PripravVykres());
    for (const cad::ObjectId& id : settings->m_idBloku)
        EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(settings->m_idHladinProfilu[17].isNull());
}

TEST_F(Preparation, BlockLibraryAndLinetypesInFoldersWithCzechNames)
{
    closeModel();
    namespace fs = std::filesystem;
    const fs::path root = vxtest::czechFolder(temp.path());
    const fs::path install = os::joinPath(root, L"Instalace programů");
    const fs::path data = os::joinPath(root, L"Společná data");
    // The parent folders must exist first, as fs::copy creates just the last folder of the target.
    fs::create_directories(install);
    fs::create_directories(data);
    // Without the recursive option fs::copy takes the files lying directly in the folder and
    // leaves out its subfolders.
    fs::copy(os::pathFromUtf8(VX_BINARY_DIR + "/data/BLOKY"), install / "BLOKY");
    fs::copy(os::pathFromUtf8(VX_SOURCE_DIR + "/data/LIN"), data / "LIN");
    registry.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath",
                             os::RegValue::string(os::wideFromPath(install) + L"/"));
    registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                             os::RegValue::string(os::wideFromPath(data) + L"/"));
    // This covers the linetypes too: if they were not found under the Czech folder name, the call
    // would throw, as in the test without the LIN files.
    ASSERT_TRUE(PripravVykres());
    for (std::size_t i = 0; i < BlokyVykresu.size(); ++i)
        EXPECT_FALSE(settings->m_idBloku[i].isNull()) << i;
}

TEST_F(Preparation, NetworkLabelLayersByKindMask)
{
    closeModel();
    HladinySite sit;
    // Entries 0 and 1 are made on request through the mask, entries 2 and 3 whenever layers are
    // made with mask 0. Barvy runs parallel to Nazvy, so L"trasy" gets colour 4.
    sit.Nazvy = {L"SPL_lomy", L"VOD_lomy", L"useky", L"trasy"};
    sit.Barvy = {1, 2, 3, 4};
    const std::size_t layers = tableSize(db().layerTable());
    // 0x80 adds no layer, not even the two that mask 0 adds.
    ZajistiHladinySite(0x80, sit);
    EXPECT_EQ(tableSize(db().layerTable()), layers);
    ZajistiHladinySite(0, sit);
    EXPECT_EQ(tableSize(db().layerTable()), layers + 2);
    EXPECT_EQ(peek<cad::LayerRecord>(settings->m_idHladinSite[2])->name(), L"XY_useky");
    EXPECT_EQ(peek<cad::LayerRecord>(settings->m_idHladinSite[3])->color(), cad::Color::fromIndex(4));
    // The earlier call left entries 0 and 1 out; bit 0x2 brings entry 0 and bit 0x10 entry 1.
    ZajistiHladinySite(0x2, sit);
    EXPECT_EQ(peek<cad::LayerRecord>(settings->m_idHladinSite[0])->name(), L"XY_SPL_lomy");
    ZajistiHladinySite(0x10, sit);
    EXPECT_EQ(peek<cad::LayerRecord>(settings->m_idHladinSite[1])->name(), L"XY_VOD_lomy");
}

// The user erased a profile layer, a text style and a block between two outputs: the next
// preparation makes them again and keeps the new ids, never the erased ones.
TEST_F(Preparation, WhatTheUserErasedBetweenTwoOutputsIsMadeAgain)
{
    closeModel();
    ASSERT_TRUE(PripravVykres());
    // Pointers into settings, not copies: after the second preparation they read the new ids,
    // while the old ids and names are kept in smazane.
    cad::ObjectId* drzene[] = {&settings->m_idHladinProfilu[2], &settings->m_idTextovychStylu[0],
                               &settings->m_idBloku[2]};
    std::vector<std::pair<cad::ObjectId, std::wstring>> smazane;
    for (cad::ObjectId* id : drzene) {
        cad::SymbolTableRecord* r = nullptr;
        ASSERT_EQ(db().open(*id, cad::OpenMode::Write, r), cad::Status::Success);
        smazane.emplace_back(*id, r->name());
        ASSERT_EQ(r->erase(), cad::Status::Success);
        // Closed even though erased, so that the next preparation does not meet a record still
        // open for writing.
        r->close();
    }
    ASSERT_TRUE(PripravVykres());
    for (std::size_t i = 0; i < smazane.size(); ++i) {
        const auto* r = peek<cad::SymbolTableRecord>(*drzene[i]);
        ASSERT_NE(r, nullptr) << i;
        // Finding a record is not enough: an unchanged id would still lead to the erased one.
        EXPECT_NE(*drzene[i], smazane[i].first) << i;
        EXPECT_FALSE(r->isErased()) << i;
        EXPECT_EQ(r->name(), smazane[i].second) << i;
    }
}


// The linetype files missing from the common data folder: the preparation stops at the
// first profile layer with a linetype of the files (the dotted terrain) with the error of
// the load, makes no half of that layer, and the next preparation with the files there
// makes it and keeps everything made before.
TEST_F(Preparation, WithoutTheLinetypeFilesThePreparationStopsAtTheDottedLayerAndGoesOnLater)
{
    closeModel();
    namespace fs = std::filesystem;
    // The folder exists but is empty, so the test is about missing files and not about a missing
    // path.
    const fs::path prazdna = temp.path() / "bez LIN";
    fs::create_directories(prazdna);
    registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                             os::RegValue::string(os::wideFromPath(prazdna) + L"/"));
    // A failed load leaves PripravVykres() by an exception, unlike a refused unlock, which returns
    // false.
    EXPECT_EQ(vxtest::messageUpToLine<CVyxException>([] { PripravVykres(); }),
              "Nelze načíst standardní typy čar ze souboru, možná jen není nastavena správná vyhlednávací cesta "
              "nebo je otevřene LineTypeTable");
    // The name check that follows guards this index: if HladinyProfilu is reordered, the test
    // stops there and not at a misleading layer.
    const std::size_t ctvrty = 9;
    ASSERT_EQ(std::wstring(HladinyProfilu[ctvrty]), L"VC_teren_4TER");
    // Layers 0 to 8 stay made: the exception undoes nothing.
    for (std::size_t i = 0; i < ctvrty; ++i)
        EXPECT_FALSE(settings->m_idHladinProfilu[i].isNull()) << i;
    EXPECT_EQ(layer(L"XY_VC_teren_4TER"), nullptr);
    // Compared after the second run, together with the style count, to show that the run reuses
    // what the first one made.
    const cad::ObjectId kotyPred = settings->m_idHladinProfilu[2];
    const std::size_t stylu = tableSize(db().textStyleTable());

    registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                             os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_SOURCE_DIR + "/data")) + L"/"));
    ASSERT_TRUE(PripravVykres());
    const auto* l = peek<cad::LayerRecord>(settings->m_idHladinProfilu[ctvrty]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->name(), L"XY_VC_teren_4TER");
    EXPECT_EQ(peek<cad::LinetypeRecord>(l->linetype())->name(), L"TEČKOVANÁ");
    EXPECT_EQ(settings->m_idHladinProfilu[2], kotyPred);
    EXPECT_EQ(tableSize(db().textStyleTable()), stylu);
}
} // namespace
} // namespace enttest
