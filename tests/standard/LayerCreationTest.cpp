// Layers asked for by name: locked layers, old layer names, linetypes from the files.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLTStyl.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxRegistry.h"

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/BuildPaths.h"
#include "support/ExceptionMessage.h"

namespace stdtest {
namespace {

constexpr int ANO = 2, NE = 4, ANO_VSEM = 16;

TEST_F(StandardTest, ALockedLayerIsUnlockedOnlyAfterAsking)
{
    const cad::ObjectId a = addLayer(L"VC_kóty", true);
    const cad::ObjectId b = addLayer(L"VC_osy", true);
    const cad::ObjectId c = addLayer(L"VC_terén", true);

    prompter.answer(NE, false, L"Hladina VC_kóty je zamčená, ODEMKNOUT?");
    std::wstring n = L"kóty";
    try {
        ZajistiHladinu(n);
        FAIL() << "no exception";
    } catch (const CVyxEasyExcept& e) {
        EXPECT_EQ(std::wstring(e.GetText()), L"Hladina je zamčená");
    }
    EXPECT_TRUE(layer(L"VC_kóty")->isLocked());
    const ui::Question& q = prompter.asked().back();
    EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(q.text, L"Do zamčených hladin nelze vykreslovat entity řezu a řez samotný");
    ASSERT_EQ(q.buttons.size(), 3u);
    EXPECT_EQ(q.buttons[0].caption, L"Ano");
    EXPECT_EQ(q.buttons[1].caption, L"Ne");
    EXPECT_EQ(q.buttons[2].caption, L"Ano všem");

    prompter.answer(ANO);
    n = L"kóty";
    EXPECT_EQ(ZajistiHladinu(n), a);
    EXPECT_FALSE(layer(L"VC_kóty")->isLocked());
    EXPECT_FALSE(nastaveni.JeOdpoved(3));

    prompter.answer(ANO_VSEM);
    n = L"osy";
    EXPECT_EQ(ZajistiHladinu(n), b);
    EXPECT_TRUE(nastaveni.JeOdpoved(3));
    const std::size_t otazek = prompter.asked().size();
    n = L"terén";
    EXPECT_EQ(ZajistiHladinu(n), c);
    EXPECT_FALSE(layer(L"VC_terén")->isLocked());
    EXPECT_EQ(prompter.asked().size(), otazek);
}

TEST_F(StandardTest, AnOldLayerNameOffersTheConversion)
{
    const cad::ObjectId stara = addLayer(L"zti-KOTY");
    prompter.answer(ui::IdYes, false, L"Nalezena hladina se starým názvem, převést?");
    std::wstring n = L"kóty";
    EXPECT_EQ(ZajistiHladinu(n), stara);
    const cad::LayerRecord* r = layer(L"VC_kóty");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->color(), cad::Color::fromIndex(4));
    EXPECT_EQ(r->description(), L"VYXU_2_kóty");
}

// A locked old layer converted on "Ano" is the user's layer with its lock: it is unlocked
// only after the question, as any locked layer asked for.
TEST_F(StandardTest, ALockedOldLayerConvertedAsksToBeUnlocked)
{
    for (int odpoved : {ANO, NE}) {
        SCOPED_TRACE(odpoved);
        host.documents().newDocument();
        const cad::ObjectId stara = addLayer(L"zti-KOTY", true);
        prompter.answer(ui::IdYes, false, L"Nalezena hladina se starým názvem, převést?");
        prompter.answer(odpoved, false, L"Hladina VC_kóty je zamčená, ODEMKNOUT?");
        std::wstring n = L"kóty";
        if (odpoved == ANO) {
            EXPECT_EQ(ZajistiHladinu(n), stara);
            EXPECT_EQ(n, L"VC_kóty");
            EXPECT_FALSE(layer(L"VC_kóty")->isLocked());
        } else {
            EXPECT_THROW(ZajistiHladinu(n), CVyxEasyExcept);
            EXPECT_TRUE(layer(L"VC_kóty")->isLocked());
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
    }
}

TEST_F(StandardTest, CancelOfTheConversionCreatesTheLayerAndNeverAsksAgain)
{
    addLayer(L"zti-KOTY");
    addLayer(L"zti-OSY");
    prompter.answer(ui::IdCancel);
    std::wstring n = L"kóty";
    EXPECT_FALSE(ZajistiHladinu(n).isNull());
    auto names = layerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"zti-KOTY"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"VC_kóty"), names.end());
    int32_t neptat = 0;
    ASSERT_TRUE(CtiXRecordInt(L"NeptatSeNaStareHladiny", neptat, L"Hladiny"));
    EXPECT_EQ(neptat, 1);
    n = L"osy";
    EXPECT_FALSE(ZajistiHladinu(n).isNull());
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST_F(StandardTest, TheConversionMergesRenamesAndLeavesCorrectNamesAlone)
{
    predpony.m_strGlobalni = L"CD";
    const cad::ObjectId osyCil = addLayer(L"CD_osy");
    const cad::ObjectId ztiOsy = addLayer(L"zti-OSY");
    const cad::ObjectId car = addLine(ztiOsy);
    const cad::ObjectId spravna = addLayer(L"AB_popisy_020");
    const cad::ObjectId velka = addLayer(L"XY_POPISY_035");
    DefiniceHladiny prazdna;
    EXPECT_EQ(PrevedStareHladiny(prazdna), 2);
    EXPECT_TRUE(ztiOsy.isErased());
    EXPECT_EQ(layerOf(car), osyCil);
    EXPECT_EQ(layer(L"AB_popisy_020")->id(), spravna);
    ASSERT_NE(layer(L"CD_popisy_035"), nullptr);
    EXPECT_EQ(layer(L"CD_popisy_035")->id(), velka);
    EXPECT_EQ(db().currentLayer(), db().layerZero());
}

TEST_F(StandardTest, LinetypesComeFromTheirFilesWithShapesAndTexts)
{
    std::wstring n = L"VC_teren_4TER";
    ZajistiHladinu(n);
    EXPECT_FALSE(DejIdTypuCary(L"TEČKOVANÁ").isNull());

    // A text dash needs VX_TXT_MALY, which the retry makes.
    EXPECT_TRUE(DejIdTextovehoStylu(L"VX_TXT_MALY").isNull());
    NactiStandardniTypyCar(L"IZOLACE", &db());
    EXPECT_FALSE(DejIdTextovehoStylu(L"VX_TXT_MALY").isNull());
    CVyxLTStyl izolace(DejIdTypuCary(L"IZOLACE"));
    ASSERT_EQ(izolace.m_Carky.size(), 3u);
    EXPECT_EQ(izolace.m_Carky[1].druh, 1);
    EXPECT_EQ(izolace.m_Carky[1].text, L"IZ");

    NactiStandardniTypyCar(L"_KRIZKY", &db());
    CVyxLTStyl krizky(DejIdTypuCary(L"_KRIZKY"));
    ASSERT_EQ(krizky.m_Carky.size(), 3u);
    EXPECT_EQ(krizky.m_Carky[1].druh, 2);
    EXPECT_EQ(krizky.m_Carky[1].cisloTvaru, 1);
    EXPECT_EQ(DejSouborPismaStylu(krizky.m_Carky[1].styl), L"VX_IS.shx");

    // Loading again succeeds without change; the shape style is not doubled.
    NactiStandardniTypyCar(L"_KRIZKY", &db());
    const cad::ObjectId tvar = ZaregistrujTvarovySoubor(AdresarTypuCar());
    EXPECT_EQ(tvar, krizky.m_Carky[1].styl);

    EXPECT_THROW(ZajistiTypCary(L"NEEXISTUJE"), CVyxException);
    EXPECT_EQ(ZajistiTypCary(L"*CONT*"), db().continuousLinetype());
}

TEST_F(StandardTest, ALinetypeHeldInMemoryIsCreatedOnceUnderItsName)
{
    CVyxLTStyl styl;
    styl.m_strNazev = L"MOJE";
    CVyxLTStyl::Carka carka;
    carka.delka = 2.0;
    styl.m_Carky = {carka, carka};
    styl.m_Carky[1].delka = -1.0;
    const cad::ObjectId id = styl.Vytvor();
    ASSERT_FALSE(id.isNull());
    CVyxLTStyl precteny(id);
    EXPECT_EQ(precteny.m_nPocetCarek, 2);
    EXPECT_EQ(precteny.m_dDelkaVzoru, 3.0);
    output();
    EXPECT_EQ(styl.Vytvor(), id);
    EXPECT_NE(output().find(L"Linetype MOJE is existing!"), std::wstring::npos);
    EXPECT_FALSE(styl.Vytvor(L"JINA").isNull());
}

TEST_F(StandardTest, TheLinetypeFilesDefineTheStandardsNames)
{
    std::set<std::wstring> nazvy;
    const std::filesystem::path lin = os::pathFromWide(AdresarTypuCar());
    CtiNazvyTypuCar(os::joinPath(lin, SOUBOR_TYPU_CAR_ZAKLADNI), nazvy);
    CtiNazvyTypuCar(os::joinPath(lin, SOUBOR_TYPU_CAR_IS), nazvy);
    for (const wchar_t* n : {L"TECKOVANA", L"IZOLACE", L"SV", L"_KRIZKY"})
        EXPECT_TRUE(nazvy.count(n)) << os::toUtf8(n);
    EXPECT_THROW(CtiNazvyTypuCar(lin / "neni.lin", nazvy), CVyxException);
}

TEST(LinetypeNames, FilesInUtf8OrCodePage1250GiveTheSameNames)
{
    const std::string utf8 = "*\xC4\x8C\xC3\x81RA, popis\nA,1,-1\n";  // "*ČÁRA, popis"
    const std::string cp1250 = "*\xC8\xC1RA, popis\r\nA,1,-1\r\n";
    for (const std::string& bajty : {utf8, "\xEF\xBB\xBF" + utf8, cp1250}) {
        std::set<std::wstring> nazvy;
        CtiNazvyTypuCarZBajtu(bajty, nazvy);
        EXPECT_EQ(nazvy, std::set<std::wstring>{L"CARA"});
    }
}

TEST_F(StandardTest, UpdatingALinetypeKeepsItsIdAndMovesTheOldOneAside)
{
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
    cad::ObjectId stara;
    for (const wchar_t* n : {L"IZOLACE", L"IZOLACE_VXW_0"}) {
        auto r = std::make_unique<cad::LinetypeRecord>(n);
        cad::LinetypeRecord* p = r.get();
        cad::LinetypeRecord::Dash carka;
        carka.length = 1.0;
        p->setDashes({carka});
        cad::ObjectId id;
        t->add(std::move(r), &id);
        p->close();
        if (stara.isNull())
            stara = id;
    }
    t->close();
    const cad::ObjectId vedle = DejIdTypuCary(L"IZOLACE_VXW_0");
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    EXPECT_EQ(AktualizujTypyCar({{L"IZOLACE", stara}}, &db()), 1);
    EXPECT_EQ(DejIdTypuCary(L"IZOLACE"), stara);
    EXPECT_EQ(CVyxLTStyl(stara).m_Carky.size(), 3u);
    EXPECT_TRUE(DejIdTypuCary(L"IZOLACE_VXW_1").isNull());
    // The name aside that was taken belongs to another linetype, which the update leaves be.
    EXPECT_EQ(DejIdTypuCary(L"IZOLACE_VXW_0"), vedle);
    EXPECT_EQ(CVyxLTStyl(vedle).m_Carky.size(), 1u);
}

TEST_F(StandardTest, OldStylesBecomeTheCurrentStandard)
{
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().dimStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<cad::DimStyleRecord>(L"P_VODA2");
    cad::DimStyleRecord* p = r.get();
    cad::ObjectId stary;
    t->add(std::move(r), &stary);
    p->close();
    t->close();
    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_EQ(DejIdKotovacihoStylu(L"VX_VODA1"), stary);
    EXPECT_NE(output().find(L"Nalezeno: 1 a přejmenováno 1 starých kótovacích stylů. 0 bude sloučeno"),
              std::wstring::npos);

    ASSERT_EQ(db().open(db().dimStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    r = std::make_unique<cad::DimStyleRecord>(L"KANALIZACE");
    p = r.get();
    t->add(std::move(r));
    p->close();
    t->close();
    try {
        PrevedStareStandardy(PREVOD_STYLY);
        FAIL() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string(e.what()).find("Nenalezen název v mapě"), std::string::npos);
    }
}

// An old text style merged into the standard's: the attributes of references, which are
// no entities of a block record, take the new style too before the old one is erased.
TEST_F(StandardTest, AMergedTextStyleReachesTheAttributesOfReferences)
{
    const cad::ObjectId novy = ZajistiTextovyStyl(L"VX_TXT_MALY");
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<cad::TextStyleRecord>();
    r->setName(L"TEXT-020");
    cad::TextStyleRecord* p = r.get();
    cad::ObjectId stary;
    ASSERT_EQ(t->add(std::move(r), &stary), cad::Status::Success);
    p->close();
    t->close();

    cad::SymbolTable* bt = nullptr;
    ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, bt), cad::Status::Success);
    auto b = std::make_unique<cad::BlockTableRecord>(L"POPIS");
    cad::BlockTableRecord* bp = b.get();
    cad::ObjectId blok;
    ASSERT_EQ(bt->add(std::move(b), &blok), cad::Status::Success);
    bp->close();
    bt->close();
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    auto ref = std::make_unique<cad::BlockReference>(cad::Point3d(), blok);
    cad::BlockReference* rp = ref.get();
    ASSERT_EQ(ms->appendEntity(std::move(ref)), cad::Status::Success);
    auto a = std::make_unique<cad::Attribute>();
    a->setTag(L"CISLO");
    a->setTextStyle(stary);
    cad::Attribute* ap = a.get();
    cad::ObjectId atribut;
    ASSERT_EQ(rp->appendAttribute(std::move(a), &atribut), cad::Status::Success);
    ap->close();
    rp->close();
    ms->close();

    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_TRUE(stary.isErased());
    EXPECT_EQ(static_cast<const cad::Attribute*>(db().peek(atribut))->textStyle(), novy);
}

// Data folders whose LIN folder holds only some of the standard's files: a load from the
// others fails.
class NeuplneTypyCar : public StandardTest {
protected:
    void jenSoubory(std::initializer_list<const char*> soubory)
    {
        namespace fs = std::filesystem;
        const fs::path zdroj = os::pathFromUtf8(VX_SOURCE_DIR + "/data/LIN");
        const fs::path data = temp.path() / "neuplna";
        fs::create_directories(data / "LIN");
        for (const char* f : soubory)
            fs::copy_file(zdroj / f, data / "LIN" / f);
        registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                                 os::RegValue::string(os::wideFromPath(data) + L"/"));
    }
    cad::ObjectId pridejTypCary(const std::wstring& nazev, double delka)
    {
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LinetypeRecord>(nazev);
        cad::LinetypeRecord* p = r.get();
        p->setDashes({cad::LinetypeRecord::Dash::plain(delka)});
        cad::ObjectId id;
        EXPECT_EQ(t->add(std::move(r), &id), cad::Status::Success);
        p->close();
        t->close();
        return id;
    }
    // The layer table opens for reading and a layer is found: nothing left it open.
    void tabulkaHladinJeZavrena()
    {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().layerTable(), cad::OpenMode::Read, t), cad::Status::Success);
        t->close();
        EXPECT_NO_THROW(DejIdHladiny(L"0"));
    }
};

// A conversion whose standard linetype cannot be loaded fails, and leaves the layer table
// closed, the layer under its old name and the current layer as it was.
TEST_F(NeuplneTypyCar, AFailedConversionOfOldLayersClosesTheLayerTable)
{
    jenSoubory({});
    const cad::ObjectId osy = addLayer(L"zti-OSY");   // becomes "osy" with the linetype SV
    const cad::ObjectId moje = addLayer(L"moje");
    ASSERT_EQ(db().setCurrentLayer(moje), cad::Status::Success);
    DefiniceHladiny prazdna;
    EXPECT_THROW(PrevedStareHladiny(prazdna), CVyxException);
    tabulkaHladinJeZavrena();
    ASSERT_NE(layer(L"zti-OSY"), nullptr) << "the layer keeps its name";
    EXPECT_EQ(layer(L"zti-OSY")->id(), osy);
    EXPECT_EQ(db().currentLayer(), moje);
    EXPECT_TRUE(prazdna.SlouceniHladin.empty());
}

// The drawing's prefix differs from the global one: the prefix is asked before the layer
// table is opened, so the dialog's renaming works and the conversion goes on.
TEST_F(StandardTest, TheConversionAsksForThePrefixBeforeItOpensTheLayerTable)
{
    ZapisPredponuDoVykresu(L"AB");
    addLayer(L"AB_kóty");
    const cad::ObjectId osy = addLayer(L"zti-OSY");
    int ukazano = 0;
    NastavSpousteniDialoguPredpony([&](VolbyDialoguPredpony&) {
        ++ukazano;
        return true;
    });
    DefiniceHladiny prazdna;
    EXPECT_NO_THROW(PrevedStareHladiny(prazdna));
    EXPECT_EQ(ukazano, 1);
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().layerTable(), cad::OpenMode::Read, t), cad::Status::Success);
    t->close();
    ASSERT_NE(layer(L"VC_kóty"), nullptr) << "renamed by the prefix dialog";
    ASSERT_NE(layer(L"VC_osy"), nullptr);
    EXPECT_EQ(layer(L"VC_osy")->id(), osy);
}

// A load that fails gives every name back: the linetypes loaded so far go, the old records
// keep their names (and ids), nothing is left as "_VXW_0".
TEST_F(NeuplneTypyCar, AFailedUpdateOfLinetypesGivesTheNamesBack)
{
    jenSoubory({"VX_zakladni_cary.lin"});   // IZOLACE loads, _KRIZKY (VX_IS.lin) does not
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    const cad::ObjectId izolace = pridejTypCary(L"IZOLACE", 7.0);
    const cad::ObjectId krizky = pridejTypCary(L"_KRIZKY", 7.0);
    EXPECT_THROW(AktualizujTypyCar({{L"IZOLACE", izolace}, {L"_KRIZKY", krizky}}, &db()), CVyxException);
    EXPECT_EQ(DejIdTypuCary(L"IZOLACE"), izolace);
    EXPECT_EQ(DejIdTypuCary(L"_KRIZKY"), krizky);
    for (const wchar_t* n : {L"IZOLACE_VXW_0", L"_KRIZKY_VXW_0"})
        EXPECT_TRUE(DejIdTypuCary(n).isNull()) << os::toUtf8(n);
    EXPECT_EQ(CVyxLTStyl(izolace).m_Carky.size(), 1u) << "not updated";
    std::size_t izolaci = 0;
    for (cad::ObjectId id : static_cast<const cad::SymbolTable*>(db().peek(db().linetypeTable()))->records())
        if (!id.isErased())
            if (const auto* r = dynamic_cast<const cad::LinetypeRecord*>(db().peek(id)); r && r->name() == L"IZOLACE")
                ++izolaci;
    EXPECT_EQ(izolaci, 1u) << "the fresh IZOLACE loaded before the failure goes";
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
    t->close();
}

// Linetypes under their current names are updated in place, also those the conversion table
// lists without accents as old names.
TEST_F(StandardTest, EveryStandardLinetypeUnderItsNameIsUpdatedInPlace)
{
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    struct Pripad {
        const wchar_t* nazev;
        std::size_t carek;
        double prvni;
    } pripady[] = {{L"TEČKOVANÁ", 2, 0.0}, {L"ČÁRKOVANÁ", 2, 4.0}, {L"ČERCHOVANÁ", 4, 8.0}, {L"SV", 4, 12.0}};
    std::vector<cad::ObjectId> ids;
    {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
        for (const Pripad& p : pripady) {
            auto r = std::make_unique<cad::LinetypeRecord>(p.nazev);
            cad::LinetypeRecord* z = r.get();
            z->setDashes({cad::LinetypeRecord::Dash::plain(7.0)});
            cad::ObjectId id;
            ASSERT_EQ(t->add(std::move(r), &id), cad::Status::Success);
            z->close();
            ids.push_back(id);
        }
        t->close();
    }
    output();
    PrevedStareStandardy(PREVOD_TYPY_CAR);
    EXPECT_NE(output().find(L"\nBylo přejmenováno a zaktualizováno 4 typů čar (Linetype)"), std::wstring::npos);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(os::toUtf8(pripady[i].nazev));
        EXPECT_EQ(DejIdTypuCary(pripady[i].nazev), ids[i]);
        const CVyxLTStyl styl(ids[i]);
        ASSERT_EQ(styl.m_Carky.size(), pripady[i].carek);
        EXPECT_DOUBLE_EQ(styl.m_Carky.front().delka, pripady[i].prvni);
    }
}

// A linetype's text dash draws with its style: an old text style merged into the
// standard's stays while a dash uses it, and is reported.
TEST_F(StandardTest, AnOldTextStyleAlinetypeDashUsesIsKept)
{
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto r = std::make_unique<cad::TextStyleRecord>();
    r->setName(L"TEXT-020");
    cad::TextStyleRecord* p = r.get();
    cad::ObjectId stary;
    ASSERT_EQ(t->add(std::move(r), &stary), cad::Status::Success);
    p->close();
    t->close();
    ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto typ = std::make_unique<cad::LinetypeRecord>(L"KABEL");
    cad::LinetypeRecord* z = typ.get();
    cad::LinetypeRecord::Dash k = cad::LinetypeRecord::Dash::plain(-1.0);
    k.text = L"K";
    k.style = stary;
    z->setDashes({cad::LinetypeRecord::Dash::plain(5.0), k});
    ASSERT_EQ(t->add(std::move(typ)), cad::Status::Success);
    z->close();
    t->close();
    output();
    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_FALSE(stary.isErased());
    EXPECT_NE(output().find(L"\nStyl 'TEXT-020' nebyl vymazán, používá ho 1 objektů, které nešlo převést"),
              std::wstring::npos);
}

// The user's current layer merged into an existing standard layer: the surviving layer
// becomes current. The old layer is erased, and putting it back as current was refused
// without a word, so "0" stayed current.
TEST_F(StandardTest, TheCurrentLayerMergedByTheConversionIsFollowedByItsSurvivor)
{
    predpony.m_strGlobalni = L"CD";
    const cad::ObjectId osyCil = addLayer(L"CD_osy");
    const cad::ObjectId ztiOsy = addLayer(L"zti-OSY");
    ASSERT_EQ(db().setCurrentLayer(ztiOsy), cad::Status::Success);
    DefiniceHladiny prazdna;
    EXPECT_EQ(PrevedStareHladiny(prazdna), 1);
    EXPECT_TRUE(ztiOsy.isErased());
    EXPECT_EQ(db().currentLayer(), osyCil);
}

// The update stopped at its last step (a linetype whose every name aside was taken could
// not step aside, so no fresh record came for it): the linetypes after it in the list
// take their names back, as after a failed load, and no fresh record stays beside them.
TEST_F(NeuplneTypyCar, AnUpdateStoppedAtItsLastStepGivesTheLaterNamesBack)
{
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    const cad::ObjectId izolace = pridejTypCary(L"IZOLACE", 7.0);
    // Every name aside a linetype can take (names are one in any letter case).
    for (int pokus = 0; pokus < 75; ++pokus)
        if (const std::wstring jmeno = L"IZOLACE_VXW_" + std::wstring(1, static_cast<wchar_t>(L'0' + pokus));
            cad::isValidSymbolName(jmeno) && DejIdTypuCary(jmeno).isNull())
            pridejTypCary(jmeno, 1.0);
    const cad::ObjectId teckovana = pridejTypCary(L"TEČKOVANÁ", 7.0);
    EXPECT_EQ(vxtest::messageUpToLine(
                  [&] { AktualizujTypyCar({{L"IZOLACE", izolace}, {L"TEČKOVANÁ", teckovana}}, &db()); }),
              "Ltype načtený jako vzor nejde otevřít");
    EXPECT_EQ(DejIdTypuCary(L"IZOLACE"), izolace);
    EXPECT_EQ(DejIdTypuCary(L"TEČKOVANÁ"), teckovana);
    EXPECT_TRUE(DejIdTypuCary(L"TEČKOVANÁ_VXW_0").isNull());
    std::size_t teckovanych = 0;
    for (cad::ObjectId id : static_cast<const cad::SymbolTable*>(db().peek(db().linetypeTable()))->records())
        if (const auto* r = dynamic_cast<const cad::LinetypeRecord*>(db().peek(id));
            r && !id.isErased() && r->name().rfind(L"TEČKOVANÁ", 0) == 0)
            ++teckovanych;
    EXPECT_EQ(teckovanych, 1u);
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
    t->close();
}

// The shape style the registration adds (its font file with the folder) is the one the
// next registration finds: it added another unnamed shape style at every call.
TEST_F(StandardTest, TheShapeFileIsRegisteredOnce)
{
    const cad::ObjectId prvni = ZaregistrujTvarovySoubor(AdresarTypuCar());
    EXPECT_EQ(ZaregistrujTvarovySoubor(AdresarTypuCar()), prvni);
    std::size_t tvarovych = 0;
    for (cad::ObjectId id : static_cast<const cad::SymbolTable*>(db().peek(db().textStyleTable()))->records())
        if (const auto* r = dynamic_cast<const cad::TextStyleRecord*>(db().peek(id)); r && r->isShapeFile())
            ++tvarovych;
    EXPECT_EQ(tvarovych, 1u);
}

// Old linetype names are compared with their separators at either end cut off ("-OSA-",
// "STREDNICE." are the old "OSA" and "STREDNICE"): the layers take the standard's SV and
// the old linetypes go.
TEST_F(StandardTest, OldLinetypeNamesAreComparedWithoutTheirSeparators)
{
    cad::ObjectId stare[2];
    const wchar_t* nazvy[2] = {L"-OSA-", L"STREDNICE."};
    std::vector<cad::ObjectId> hladiny;
    for (int i = 0; i < 2; ++i) {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LinetypeRecord>(nazvy[i]);
        cad::LinetypeRecord* p = r.get();
        p->setDashes({cad::LinetypeRecord::Dash::plain(3.0)});
        ASSERT_EQ(t->add(std::move(r), &stare[i]), cad::Status::Success);
        p->close();
        t->close();
        const cad::ObjectId h = addLayer(std::wstring(L"MOJE") + std::to_wstring(i));
        cad::LayerRecord* z = nullptr;
        ASSERT_EQ(db().open(h, cad::OpenMode::Write, z), cad::Status::Success);
        z->setLinetype(stare[i]);
        z->close();
        hladiny.push_back(h);
    }
    PrevedStareStandardy(PREVOD_TYPY_CAR);
    const cad::ObjectId sv = DejIdTypuCary(L"SV");
    ASSERT_FALSE(sv.isNull());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(os::toUtf8(nazvy[i]));
        EXPECT_EQ(static_cast<const cad::LayerRecord*>(db().peek(hladiny[i]))->linetype(), sv);
        EXPECT_TRUE(stare[i].isErased());
    }
}

// Old styles renamed to a standard name are annotative, as the standard's styles are when
// they are created.
TEST_F(StandardTest, OldStylesRenamedToTheStandardAreAnnotative)
{
    cad::ObjectId text, kota, sipka;
    {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::TextStyleRecord>(L"TEXT-050");
        cad::TextStyleRecord* p = r.get();
        ASSERT_EQ(t->add(std::move(r), &text), cad::Status::Success);
        p->close();
        t->close();
        ASSERT_EQ(db().open(db().dimStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto d = std::make_unique<cad::DimStyleRecord>(L"P_VNEJSI");
        cad::DimStyleRecord* pd = d.get();
        ASSERT_EQ(t->add(std::move(d), &kota), cad::Status::Success);
        pd->close();
        t->close();
        cad::Dictionary* slovnik = nullptr;
        ASSERT_EQ(db().open(db().multileaderStyleDictionary(), cad::OpenMode::Write, slovnik), cad::Status::Success);
        auto m = std::make_unique<cad::MultileaderStyle>();
        cad::MultileaderStyle* pm = m.get();
        ASSERT_EQ(slovnik->setAt(L"KR_TECKA", std::move(m), &sipka), cad::Status::Success);
        pm->close();
        slovnik->close();
    }
    PrevedStareStandardy(PREVOD_STYLY);
    EXPECT_EQ(DejIdTextovehoStylu(L"VX_TXT_VELKY"), text);
    EXPECT_EQ(DejIdKotovacihoStylu(L"VX_VNEJSI"), kota);
    EXPECT_EQ(DejIdStyluMultiodkazu(L"VX_TECKA"), sipka);
    for (cad::ObjectId id : {text, kota, sipka})
        EXPECT_TRUE(db().peek(id)->isAnnotative()) << os::toUtf8(DejNazevZaznamu(id));
}

} // namespace
} // namespace stdtest
