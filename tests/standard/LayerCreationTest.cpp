// Layers asked for by name: locked layers, old layer names, linetypes from the files.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLTStyl.h"
#include "_Spolecny/CVyxXRecord.h"

#include "cad/Entities.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <algorithm>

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
    ZajistiTextovyStyl(L"VX_TXT_MALY");
    EXPECT_EQ(AktualizujTypyCar({{L"IZOLACE", stara}}, &db()), 1);
    EXPECT_EQ(DejIdTypuCary(L"IZOLACE"), stara);
    EXPECT_EQ(CVyxLTStyl(stara).m_Carky.size(), 3u);
    EXPECT_TRUE(DejIdTypuCary(L"IZOLACE_VXW_1").isNull());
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

} // namespace
} // namespace stdtest
