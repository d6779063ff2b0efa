// The standard's definitions and their creation in a new drawing, checked in the drawing
// and by ezdxf in the file written afterwards.
#include "StandardFixture.h"

#include "_Spolecny/CVyxAnno.h"
#include "_Spolecny/CVyxEntity.h"

#include "cad/Annotation.h"
#include "cad/Entities.h"
#include "cad/Entity.h"
#include "cad/Objects.h"
#include "os/Text.h"
#include "support/ExceptionMessage.h"
#include "support/RunCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace stdtest {
namespace {

// Checks the registries of standard definitions and the layers, styles and scales made from them
// in a drawing. Definitions are held in maps shared by the whole process, filled by NaplnStandardy
// or by the first look-up, so the tests here see what earlier ones left in them. The Zajisti
// functions return the id of an existing record or create it from its definition under the
// drawing's prefix. The drawing tests then look at the records in the database, and the largest
// one also compares them with what ezdxf reads from the written file.
TEST(StandardRegistries, HoldTheStandardAndFindNamesIgnoringCaseAndAccentsButNotBlanks)
{
    NaplnStandardy();
    EXPECT_EQ(MapaTextovychStylu.size(), 2u);
    EXPECT_EQ(MapaStyluMultiodkazu.size(), 4u);
    EXPECT_EQ(MapaHladin.size(), 31u);
    EXPECT_EQ(MapaKotovacichStylu.size(), 6u);
    // Keys are in capitals without accents: the layer VC_popisy_velké is kept under
    // VC_POPISY_VELKE, while the definition itself keeps its original spelling.
    EXPECT_TRUE(MapaHladin.count(L"VC_POPISY_VELKE"));
    EXPECT_TRUE(MapaHladin.count(L"KOTY"));

    const DefiniceHladiny* d = nullptr;
    // All three spellings reduce to the key KOTY, and the definition found still carries the
    // accented name.
    for (const wchar_t* nazev : {L"kóty", L"KÓTY", L"KOTY"}) {
        ASSERT_TRUE(NajdiDefiniciHladiny(nazev, d)) << nazev;
        EXPECT_EQ(d->Nazev, L"kóty");
    }
    // Blanks are not trimmed from a name, so a trailing one makes it a different key.
    EXPECT_FALSE(NajdiDefiniciHladiny(L"kóty ", d));

    // The key KOTY is already taken, so this insertion changes nothing: the look-up still gives
    // colour 4 of the standard, not the 1 given here.
    DefiniceHladiny jina(L"KOTY", 1, L"*CONT*");
    VlozDefiniciHladiny(jina);
    ASSERT_TRUE(NajdiDefiniciHladiny(L"kóty", d));
    EXPECT_EQ(d->Barva, cad::Color::fromIndex(4));
    EXPECT_EQ(d->StaryNazev, L"zti-KOTY");
}

// A definition inserted before the first look-up of this process stays beside the standard's.
// Where an earlier test of this process filled the registries, the test runs again alone in
// a process of its own, where nothing has filled them yet.
TEST(StandardRegistries, ADefinitionInsertedBeforeTheFirstLookUpIsKept)
{
    // Set only in the environment of the child process, so that the test can tell the run it
    // started from an ordinary one.
    const char* samostatne = "VX_REGISTRY_SAMOSTATNE";
    if (!MapaHladin.empty()) {
        // A child that also found the maps filled would start another child, and so on without
        // end; the assertion stops it at the first.
        ASSERT_EQ(std::getenv(samostatne), nullptr) << "filled before the first look-up of a process";
        // The Linux link to the running executable, so the child is the same test binary whatever
        // the working directory.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const vxtest::CommandRun run = vxtest::runCapturing(
            std::string(samostatne) + "=1 '" + self +
            "' --gtest_filter=StandardRegistries.ADefinitionInsertedBeforeTheFirstLookUpIsKept 2>&1");
        EXPECT_EQ(run.exitCode(), 0) << run.output;
        // Exit code 0 is not proof enough: a filter that matches no test, or a test that is
        // skipped, ends with 0 as well. The output must therefore show one passed test and no
        // skipped one.
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
        return;
    }
    VlozDefiniciHladiny(DefiniceHladiny(L"vlastní_hladina", 3, L"*CONT*"));
    DefiniceTextovehoStylu vlastniStyl;
    vlastniStyl.Nazev = L"VLASTNI_TXT";
    VlozDefiniciTextovehoStylu(vlastniStyl);
    // Collides with the standard's kóty while the standard is not filled in yet. The standard
    // still has to win, as the colour 4 below shows.
    VlozDefiniciHladiny(DefiniceHladiny(L"KOTY", 1, L"*CONT*"));
    const DefiniceHladiny* d = nullptr;
    // The first look-up of the process, the one that brings in the standard beside the definitions
    // inserted above.
    ASSERT_TRUE(NajdiDefiniciHladiny(L"VLASTNÍ_HLADINA", d));
    EXPECT_EQ(d->Barva, cad::Color::fromIndex(3));
    const DefiniceTextovehoStylu* t = nullptr;
    EXPECT_TRUE(NajdiDefiniciTextovehoStylu(L"vlastni_txt", t));
    // The standard came first under its keys.
    ASSERT_TRUE(NajdiDefiniciHladiny(L"kóty", d));
    EXPECT_EQ(d->Barva, cad::Color::fromIndex(4));
    // The 31 standard layers plus vlastní_hladina; the colliding KOTY adds no entry. The text
    // styles go from 2 to 3 in the same way.
    EXPECT_EQ(MapaHladin.size(), 32u);
    EXPECT_EQ(MapaTextovychStylu.size(), 3u);
}

TEST(StandardRegistries, RecordsBuiltWithFewValuesTakeTheirDefaults)
{
    DefiniceHladiny prazdna;
    EXPECT_EQ(prazdna.TloustkaCary, 0);
    EXPECT_EQ(prazdna.Skupina, 31);
    EXPECT_TRUE(prazdna.Tisknout);
    DefiniceHladiny strucna(L"X", 3, L"*CONT*");
    // With only a name, colour and linetype given, the line weight is -3, the value for the
    // default weight, unlike the 0 of an empty record.
    EXPECT_EQ(strucna.TloustkaCary, -3);
    EXPECT_EQ(strucna.Skupina, 4);
    // The description is put together from the group number and the name: group 4 and X give
    // VYXU_4_X.
    EXPECT_EQ(PopisHladiny(strucna), L"VYXU_4_X");

    const DefiniceKotovacihoStylu* v1 = nullptr;
    const DefiniceKotovacihoStylu* v2 = nullptr;
    NaplnStandardy();
    ASSERT_TRUE(NajdiDefiniciKotovacihoStylu(L"VX_VODA1", v1));
    ASSERT_TRUE(NajdiDefiniciKotovacihoStylu(L"VX_VODA2", v2));
    EXPECT_EQ(v1->Sipka, L"_OBLIQUE");
    EXPECT_EQ(v1->dimatfit, 2);
    EXPECT_EQ(v1->dimtad, 1);
    // The two styles are a pair that must differ in text justification and in the second dimension
    // line, yet measure with the same factor.
    EXPECT_NE(v1->dimjust, v2->dimjust);
    EXPECT_NE(v1->dimsd2, v2->dimsd2);
    EXPECT_EQ(v1->dimlfac, v2->dimlfac);
}

// One expected layer as it should stand in the drawing. The name is without the drawing's prefix,
// the colour is a colour index, and the line weight is in hundredths of a millimetre, with -3 for
// the default weight.
struct OcekavanaHladina {
    const wchar_t* nazev;
    int barva;
    int tloustka;
    const wchar_t* typ;
    bool tisk;
};

// The 31 rows match the size of MapaHladin checked above, so a layer added to the standard needs a
// row here too. The VC_ in some names is part of the name itself: with the drawing's prefix,
// VC_kóty becomes VC_VC_kóty.
const OcekavanaHladina kHladiny[] = {
    {L"VC_popisy_velké", 6, 25, L"Continuous", true},   {L"VC_popisy_malé", 120, 18, L"Continuous", true},
    {L"VC_kóty", 120, 18, L"Continuous", true},         {L"VC_kóty_NIV", 20, 18, L"Continuous", true},
    {L"VC_tabulky", 4, 18, L"Continuous", true},        {L"VC_tabulky_popisy", 120, 18, L"Continuous", true},
    {L"VC_teren_PT", 142, 15, L"Continuous", true},     {L"VC_teren_UT", 102, 20, L"Continuous", true},
    {L"VC_teren_HTU", 212, 18, L"Continuous", true},    {L"VC_teren_4TER", 52, 18, L"TEČKOVANÁ", true},
    {L"VC_niveleta_dno", 10, 35, L"Continuous", true},  {L"VC_niveleta_vrch", 21, 25, L"Continuous", true},
    {L"VC_křížení", 30, 18, L"Continuous", true},       {L"VC_křížení_ex", 151, 18, L"Continuous", true},
    {L"VC_odbočky", 40, 18, L"Continuous", true},       {L"VC_šachty", 80, 18, L"Continuous", true},
    {L"VC_čáry", 8, 13, L"Continuous", true},           {L"VC_značky", 51, 18, L"Continuous", true},
    {L"kóty", 4, -3, L"Continuous", true},              {L"kóty_výškové", 4, -3, L"Continuous", true},
    {L"popisy_020", 4, -3, L"Continuous", true},        {L"popisy_035", 20, 35, L"Continuous", true},
    {L"popisy_050", 90, 53, L"Continuous", true},       {L"popisy_nadpis", 20, -3, L"Continuous", true},
    {L"šrafy", 8, -3, L"Continuous", true},             {L"tepelná_izolace", 140, -3, L"IZOLACE", true},
    {L"rámeček", 7, 25, L"Continuous", true},           {L"terén", 3, -3, L"Continuous", true},
    {L"XRefs", 8, -3, L"Continuous", true},             {L"osy", 3, -3, L"SV", true},
    {L"netisk", 85, -3, L"Continuous", false},
};

std::string utf8(const std::wstring& s) { return os::toUtf8(s); }

// Compares whole lines, so a changed, missing or additional field in the ezdxf output fails the
// check.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(StandardTest, EveryStandardLayerAndStyleIsCreatedUnderThePrefixAndReadByEzdxf)
{
    for (const auto& h : kHladiny) {
        // A copy, because ZajistiHladinu writes the full layer name back into its argument.
        std::wstring nazev = h.nazev;
        cad::ObjectId id = ZajistiHladinu(nazev);
        ASSERT_FALSE(id.isNull()) << utf8(h.nazev);
        EXPECT_EQ(nazev, std::wstring(L"VC_") + h.nazev);
    }
    for (const wchar_t* s : {L"VX_TXT_MALY", L"VX_TXT_VELKY"})
        EXPECT_FALSE(ZajistiTextovyStyl(s).isNull());
    for (const wchar_t* s : {L"VX_SIPKA", L"VX_POZICE", L"VX_TECKA", L"VX_VYTYCENI"})
        EXPECT_FALSE(ZajistiStylMultiodkazu(s).isNull());
    for (const wchar_t* s : {L"VX_VNEJSI", L"VX_VNEJSI_M", L"VX_VNITRNI", L"VX_VNITRNI_M", L"VX_VODA1", L"VX_VODA2"})
        EXPECT_FALSE(ZajistiKotovaciStyl(s).isNull());
    // A new drawing takes the global prefix, so creating the whole standard must not put a
    // question to the user.
    EXPECT_TRUE(prompter.asked().empty());

    for (const auto& h : kHladiny) {
        const cad::LayerRecord* r = layer(std::wstring(L"VC_") + h.nazev);
        ASSERT_NE(r, nullptr) << utf8(h.nazev);
        EXPECT_EQ(r->color(), cad::Color::fromIndex(h.barva)) << utf8(h.nazev);
        EXPECT_EQ(static_cast<int>(r->lineWeight()), h.tloustka) << utf8(h.nazev);
        EXPECT_EQ(r->isPlottable(), h.tisk) << utf8(h.nazev);
        EXPECT_EQ(DejNazevZaznamu(r->linetype()), h.typ) << utf8(h.nazev);
        // The standard's layers are in group 2, and the description keeps the name without the
        // drawing's prefix.
        EXPECT_EQ(r->description(), std::wstring(L"VYXU_2_") + h.nazev);
    }
    const auto* ts = static_cast<const cad::TextStyleRecord*>(db().peek(DejIdTextovehoStylu(L"VX_TXT_MALY")));
    EXPECT_EQ(ts->fontFile(), L"ArialN.ttf");
    EXPECT_EQ(ts->typeface().name, L"Arial Narrow");
    EXPECT_EQ(ts->typeface().charset, 1);
    EXPECT_EQ(ts->priorSize(), 2.0);
    EXPECT_TRUE(ts->isAnnotative());

    const auto* tecka = static_cast<const cad::MultileaderStyle*>(db().peek(DejIdStyluMultiodkazu(L"VX_TECKA")));
    EXPECT_EQ(tecka->arrowBlock, DejIdBlokuPodleNazvu(L"_DOT"));
    EXPECT_EQ(tecka->textHeight, 2.0);
    EXPECT_EQ(tecka->arrowSize, 0.6);
    EXPECT_EQ(tecka->landingGap, 1.0);
    EXPECT_EQ(tecka->doglegLength, 1.0);
    EXPECT_EQ(tecka->textLeftAttachment, 2);
    EXPECT_TRUE(tecka->isAnnotative());
    const auto* pozice = static_cast<const cad::MultileaderStyle*>(db().peek(DejIdStyluMultiodkazu(L"VX_POZICE")));
    // The multileader style refers to a text style by id, so the id must be that of the record in
    // this same drawing.
    EXPECT_EQ(pozice->textStyle, DejIdTextovehoStylu(L"VX_TXT_VELKY"));
    EXPECT_TRUE(pozice->arrowBlock.isNull());
    // The arrow block came through DIMBLK, which the user's drawing gets back.
    EXPECT_EQ(host.variables().get(L"DIMBLK")->asString(), L"");

    const auto* voda = static_cast<const cad::DimStyleRecord*>(db().peek(DejIdKotovacihoStylu(L"VX_VODA1")));
    EXPECT_EQ(voda->real(cad::DimVar::DIMLFAC), 0.001);
    EXPECT_EQ(voda->integer(cad::DimVar::DIMDEC), 3);
    EXPECT_EQ(voda->integer(cad::DimVar::DIMJUST), 1);
    EXPECT_EQ(voda->real(cad::DimVar::DIMGAP), 0.63);
    EXPECT_EQ(voda->id(cad::DimVar::DIMTXSTY), DejIdTextovehoStylu(L"VX_TXT_MALY"));
    EXPECT_EQ(voda->id(cad::DimVar::DIMBLK), DejIdBlokuPodleNazvu(L"_OBLIQUE"));
    EXPECT_TRUE(voda->isAnnotative());

    const auto lines = ezdxf(temp / "standard.dxf");
    ASSERT_FALSE(lines.empty());
    // The first line sums up the ezdxf audit. It must report no errors and also no fixes, since a
    // repaired file was not written correctly.
    EXPECT_EQ(lines.front(), "audit errors=0 fixes=0") << lines.front();
    for (const auto& h : kHladiny) {
        // For kóty this gives "layer
        // VC_kóty|color=4|linetype=Continuous|lineweight=-3|plot=1|description=VYXU_2_kóty".
        const std::string line = "layer VC_" + utf8(h.nazev) + "|color=" + std::to_string(h.barva) + "|linetype=" +
                                 utf8(h.typ) + "|lineweight=" + std::to_string(h.tloustka) + "|plot=" +
                                 (h.tisk ? "1" : "0") + "|description=VYXU_2_" + utf8(h.nazev);
        EXPECT_TRUE(contains(lines, line)) << line;
    }
    EXPECT_TRUE(contains(lines, "style VX_TXT_MALY|font=ArialN.ttf|width=1"));
    EXPECT_TRUE(contains(lines, "style VX_TXT_VELKY|font=ArialN.ttf|width=1"));
    // With dimrnd=5 and dimdec=0 a measured 1503 is shown as 1505.
    EXPECT_TRUE(contains(lines, "dimstyle VX_VNEJSI|dimtxsty=VX_TXT_MALY|dimblk=_OBLIQUE|dimlfac=1|dimrnd=5|dimdec=0|"
                                "dimzin=8|dimtmove=2|dimjust=0|dimse1=0|dimsd2=0|dimgap=0.63"));
    // The factor 0.001 with three decimals and no rounding shows a measured 1503 as 1.503. Of the
    // fields printed here, VX_VODA2 below differs only in dimjust and dimsd2.
    EXPECT_TRUE(contains(lines, "dimstyle VX_VODA1|dimtxsty=VX_TXT_MALY|dimblk=_OBLIQUE|dimlfac=0.001|dimrnd=0|"
                                "dimdec=3|dimzin=0|dimtmove=0|dimjust=1|dimse1=1|dimsd2=1|dimgap=0.63"));
    EXPECT_TRUE(contains(lines, "dimstyle VX_VODA2|dimtxsty=VX_TXT_MALY|dimblk=_OBLIQUE|dimlfac=0.001|dimrnd=0|"
                                "dimdec=3|dimzin=0|dimtmove=0|dimjust=2|dimse1=1|dimsd2=0|dimgap=0.63"));
    EXPECT_TRUE(contains(lines, "mleaderstyle VX_SIPKA|char_height=2|arrow_size=1.5|landing_gap=1"));
    EXPECT_TRUE(contains(lines, "mleaderstyle VX_POZICE|char_height=3.5|arrow_size=1.5|landing_gap=1.75"));
    // The prefix is stored in the drawing as well, so the written file carries the VC its layers
    // were named with.
    EXPECT_TRUE(contains(lines, "xrecord PILVERANDO_PREDPONA|1:VC"));
    // Picks out the single audit findings. The summary line begins with "audit " and a space, so
    // it is not caught here.
    for (const auto& l : lines)
        if (l.rfind("audit-", 0) == 0)
            ADD_FAILURE() << l;
    // The full ezdxf output is added once and only after a failure, to show the actual lines
    // beside the expected ones.
    if (HasFailure()) {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        ADD_FAILURE() << "ezdxf read:\n" << all;
    }
}

TEST_F(StandardTest, AskingTwiceFindsTheLayerAndWithoutDefinitionNothingIsMade)
{
    // The definition is found in spite of the capitals, and the layer takes the definition's
    // spelling behind the prefix, not the spelling asked for.
    std::wstring nazev = L"VC_KÓTY";
    cad::ObjectId prvni = ZajistiHladinu(nazev);
    EXPECT_EQ(nazev, L"VC_VC_kóty");
    std::wstring znovu = L"vc_kóty";
    // The second request differs in letter case and must return the first layer's id instead of
    // making another layer.
    EXPECT_EQ(ZajistiHladinu(znovu), prvni);

    // A name without a definition gives a null id, and the unchanged count shows that no layer was
    // left behind.
    const std::size_t pocet = layerNames().size();
    std::wstring nic = L"neznámá";
    EXPECT_TRUE(ZajistiHladinu(nic).isNull());
    EXPECT_EQ(layerNames().size(), pocet);

    std::wstring vlastni = L"moje";
    // Here the properties come from the caller, so no definition is needed. The values not given
    // take the defaults of a short record: group 4 in the description and the default line weight.
    cad::ObjectId id = ZajistiHladinuSVlastnostmi(vlastni, 5, L"*CONT*");
    EXPECT_EQ(vlastni, L"VC_moje");
    const cad::LayerRecord* r = layer(L"VC_moje");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id(), id);
    EXPECT_EQ(r->color(), cad::Color::fromIndex(5));
    EXPECT_EQ(r->lineWeight(), cad::LineWeight::Default);
    EXPECT_EQ(r->description(), L"VYXU_4_moje");
}

TEST_F(StandardTest, AnnotativeStateAndScales)
{
    cad::ObjectId idStylu = ZajistiTextovyStyl(L"VX_TXT_MALY");
    EXPECT_TRUE(NastavAnotativniId(idStylu));  // already annotative: true, unchanged
    cad::ObjectId text = addText();
    cad::Entity* e = nullptr;
    ASSERT_EQ(db().open(text, cad::OpenMode::Write, e), cad::Status::Success);
    // The first call adds the current scale and makes the text annotative; the second returns
    // false because the text already has that scale.
    EXPECT_TRUE(PridejAktualniMeritko(e, &db()));
    EXPECT_FALSE(PridejAktualniMeritko(e, &db()));
    EXPECT_TRUE(e->isAnnotative());
    e->close();

    SeznamMeritek seznam;
    ZalozMeritka(seznam, 4);
    EXPECT_EQ(seznam.Meritka.size(), 9u);
    ZalozMeritka(seznam, 6);
    // Repeated on purpose: creating the same set of scales again must not add a second 1:500m.
    ZalozMeritka(seznam, 6);
    int metrovych = 0;
    auto* d = static_cast<const cad::Dictionary*>(db().peek(db().scaleListDictionary()));
    // Counts by the name inside each record, because dictionary keys are unique and could not show
    // a scale stored twice under different keys.
    for (const auto& [klic, id] : d->entries())
        if (static_cast<const cad::AnnotationScale*>(db().peek(id))->name() == L"1:500m")
            ++metrovych;
    EXPECT_EQ(metrovych, 1);
}

// Every scale of the drawing added to an object at once; unused scales removed from the
// drawing; a reference following its block's annotative state.
TEST_F(StandardTest, AllScalesOfAnObjectUnusedScalesAndAReferenceByItsBlock)
{
    EXPECT_EQ(vxtest::messageUpToLine([] { OdeberMeritka(nullptr); }), "Předaný ukazatel na databazi (pDb) je null");
    SeznamMeritek seznam;
    ZalozMeritka(seznam, 4);  // the nine millimetre scales beside "1:1"
    const std::size_t meritek = cad::annotationScales(db()).size();
    // Nine created scales and the 1:1 that was already there.
    ASSERT_EQ(meritek, 10u);

    cad::Entity* e = nullptr;
    ASSERT_EQ(db().open(addText(), cad::OpenMode::Write, e), cad::Status::Success);
    // The result is the number of scales newly added to the object, so the repeated call returns
    // 0.
    EXPECT_EQ(PridejVsechnaMeritka(e), 10);
    EXPECT_EQ(PridejVsechnaMeritka(e, &db()), 0) << "nothing new the second time";
    EXPECT_TRUE(e->isAnnotative());
    // This text carries all ten scales. It has to be erased, or OdeberMeritka would find each of
    // them in use and remove none.
    e->erase();
    e->close();
    EXPECT_EQ(PridejVsechnaMeritka(nullptr), 0);

    // Only the current scale and one that a live object uses stay.
    ASSERT_EQ(db().open(addText(), cad::OpenMode::Write, e), cad::Status::Success);
    EXPECT_TRUE(PridejMeritko(e, cad::findAnnotationScale(db(), L"1:50")));
    e->close();
    OdeberMeritka(&db());
    std::vector<std::wstring> zbyla;
    for (cad::ObjectId id : cad::annotationScales(db()))
        zbyla.push_back(static_cast<const cad::AnnotationScale*>(db().peek(id))->name());
    // Sorted so that the comparison does not depend on the order in which the drawing lists its
    // scales.
    std::sort(zbyla.begin(), zbyla.end());
    // 1:1 stays as the current scale and 1:50 because the live text uses it; the other eight are
    // gone.
    EXPECT_EQ(zbyla, (std::vector<std::wstring>{L"1:1", L"1:50"}));

    // The reference takes the state of the out flag (false) only when its block is annotative.
    bool priznak = true;
    // A null reference is answered with the code 20, not with an exception.
    EXPECT_EQ(NastavAnotativniPodleBloku(nullptr, priznak), 20);
    for (bool anotativniBlok : {false, true}) {
        cad::BlockTableRecord* blok = nullptr;
        const std::wstring nazev = anotativniBlok ? L"ANO" : L"NE";
        const cad::ObjectId idBloku = VytvorBlok(blok, nazev);
        if (anotativniBlok)
            NastavAnotativni(blok, true);
        blok->close();
        cad::BlockTableRecord* ms = nullptr;
        ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        auto ref = std::make_unique<cad::BlockReference>();
        ref->setBlockRecord(idBloku);
        // The reference starts annotative so that a change to false can be seen.
        ref->setAnnotative(true);
        // Taken before the move, since ref is empty once the model space owns the reference. The
        // object stays open until it is closed at the end of the pass.
        cad::BlockReference* r = ref.get();
        ASSERT_EQ(ms->appendEntity(std::move(ref)), cad::Status::Success);
        ms->close();
        // Set again in each pass, because the call before left it false.
        priznak = true;
        // With the block NE the result is 2 and the reference stays annotative. With ANO it is 0
        // and the reference takes over the false from the flag. The flag itself ends as false in
        // both cases.
        EXPECT_EQ(NastavAnotativniPodleBloku(r, priznak), anotativniBlok ? 0 : 2) << nazev;
        EXPECT_FALSE(priznak);
        EXPECT_EQ(r->isAnnotative(), !anotativniBlok) << nazev;
        r->close();
    }
}

// An object that cannot be annotative (a line, a layer) is refused and closed, by the id
// too: made annotative, a line was written to the file with annotation data it cannot have.
TEST_F(StandardTest, AnObjectThatCannotBeAnnotativeIsRefused)
{
    // One entity and one table record, so that the refusal is checked for both kinds of object.
    const cad::ObjectId ids[] = {addLine(db().layerZero()), db().layerZero()};
    for (cad::ObjectId id : ids) {
        cad::Object* o = nullptr;
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, o), cad::Status::Success);
        // Called on an object that is open for writing. The call has to close it before the
        // exception leaves, since the caller gets no further chance in the normal flow.
        EXPECT_EQ(vxtest::messageUpToLine([&] { NastavAnotativni(o, true); }),
                  "Nepodařilo se otevřít AcDbAnnotativeObjectPE");
        EXPECT_EQ(vxtest::messageUpToLine([&] { NastavAnotativniId(id); }),
                  "Nepodařilo se otevřít AcDbAnnotativeObjectPE");
        // Opening for writing again succeeds only if both refused calls left the object closed.
        ASSERT_EQ(db().open(id, cad::OpenMode::Write, o), cad::Status::Success) << "left closed";
        EXPECT_FALSE(o->isAnnotative());
        o->close();
    }
    // The counterpart: a text accepts the same call by id, so the refusals above come from the
    // kind of object and not from the way of calling.
    EXPECT_TRUE(NastavAnotativniId(addText()));
}

} // namespace
} // namespace stdtest
