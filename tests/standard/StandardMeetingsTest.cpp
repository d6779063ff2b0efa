// The standard meeting what the drawing already holds and what happens to the drawing
// afterwards: layers the user changed, old layers renamed with linetypes from the files, a
// save and an open between two runs, a second drawing, linetype files that lack a linetype.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLTStyl.h"
#include "_Spolecny/CVyxXRecord.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <filesystem>
#include <fstream>

#include "support/BuildPaths.h"
#include "support/ExceptionMessage.h"

namespace stdtest {
namespace {

namespace fs = std::filesystem;

constexpr int TLACITKO_ANO = 2;

class StandardMeetings : public StandardTest {
protected:
    std::size_t live(cad::ObjectId table)
    {
        return static_cast<const cad::SymbolTable*>(db().peek(table))->records().size();
    }
    std::wstring linetypeOf(const std::wstring& layerName)
    {
        const cad::LayerRecord* l = layer(layerName);
        return l ? DejNazevZaznamu(l->linetype()) : L"(žádná hladina)";
    }
    // The drawing saved and opened again as the current document.
    void saveAndOpen(const char* name)
    {
        const fs::path file = temp.path() / name;
        host.documents().save(host.documents().currentDocument(), file);
        host.documents().close(host.documents().currentDocument());
        host.documents().open(file);
    }
};

// Old plan layers renamed to the standard take linetypes that the files bring (SV, and
// IZOLACE whose text dash needs VX_TXT_MALY, which the drawing lacks); what the run made
// survives a save and an open, and a second run there converts and creates nothing.
TEST_F(StandardMeetings, OldLayersConvertedWithLinetypesFromTheFilesStayConvertedAfterAnOpen)
{
    const cad::ObjectId osy = addLayer(L"zti-OSY");
    const cad::ObjectId izolace = addLayer(L"zti-IZOL-TEP", true);
    addLine(osy);
    addLine(izolace);
    ASSERT_TRUE(DejIdTextovehoStylu(L"VX_TXT_MALY").isNull());

    DefiniceHladiny prazdna;
    EXPECT_EQ(PrevedStareHladiny(prazdna), 2);
    EXPECT_EQ(linetypeOf(L"VC_osy"), L"SV");
    EXPECT_EQ(linetypeOf(L"VC_tepelná_izolace"), L"IZOLACE");
    EXPECT_TRUE(layer(L"VC_tepelná_izolace")->isLocked()) << "the conversion does not unlock";
    const cad::ObjectId malyPred = DejIdTextovehoStylu(L"VX_TXT_MALY");
    ASSERT_FALSE(malyPred.isNull());
    CVyxLTStyl iz(DejIdTypuCary(L"IZOLACE"));
    ASSERT_EQ(iz.m_Carky.size(), 3u);
    EXPECT_EQ(iz.m_Carky[1].text, L"IZ");
    EXPECT_EQ(iz.m_Carky[1].styl, malyPred);

    saveAndOpen("prevedeno.dxf");
    EXPECT_EQ(linetypeOf(L"VC_osy"), L"SV");
    EXPECT_EQ(linetypeOf(L"VC_tepelná_izolace"), L"IZOLACE");
    EXPECT_EQ(layer(L"VC_osy")->description(), L"VYXU_2_osy");
    EXPECT_EQ(layer(L"VC_tepelná_izolace")->description(), L"VYXU_2_tepelná_izolace");
    CVyxLTStyl izZnovu(DejIdTypuCary(L"IZOLACE"));
    ASSERT_EQ(izZnovu.m_Carky.size(), 3u);
    EXPECT_EQ(izZnovu.m_Carky[1].styl, DejIdTextovehoStylu(L"VX_TXT_MALY"));

    const std::size_t objektu = db().objectCount();
    DefiniceHladiny znovu;
    EXPECT_EQ(PrevedStareHladiny(znovu), 0);
    std::wstring n = L"osy";
    EXPECT_EQ(ZajistiHladinu(n), layer(L"VC_osy")->id());
    EXPECT_EQ(db().objectCount(), objektu);
    EXPECT_TRUE(prompter.asked().empty());
}

// A standard layer that the user changed (other colour and linetype, frozen, locked) is only
// unlocked when asked for: its other properties are the user's, and no linetype is loaded.
TEST_F(StandardMeetings, AStandardLayerTheUserChangedIsOnlyUnlocked)
{
    const cad::ObjectId ctvrty = addLayer(L"VC_VC_teren_4TER", true);
    cad::LayerRecord* l = nullptr;
    ASSERT_EQ(db().open(ctvrty, cad::OpenMode::Write, l), cad::Status::Success);
    l->setColor(cad::Color::fromIndex(1));
    l->setFrozen(true);
    l->setLineWeight(cad::LineWeight::W050);
    l->close();
    const std::size_t typu = live(db().linetypeTable());

    prompter.answer(TLACITKO_ANO, false, L"Hladina VC_VC_teren_4TER je zamčená, ODEMKNOUT?");
    std::wstring n = L"VC_teren_4TER";
    EXPECT_EQ(ZajistiHladinu(n), ctvrty);
    const cad::LayerRecord* r = layer(L"VC_VC_teren_4TER");
    EXPECT_FALSE(r->isLocked());
    EXPECT_TRUE(r->isFrozen());
    EXPECT_EQ(r->color(), cad::Color::fromIndex(1));
    EXPECT_EQ(r->lineWeight(), cad::LineWeight::W050);
    EXPECT_EQ(DejNazevZaznamu(r->linetype()), L"Continuous");
    EXPECT_EQ(live(db().linetypeTable()), typu);
    EXPECT_TRUE(DejIdTypuCary(L"TEČKOVANÁ").isNull());
}

// "Cancel - již se neptat" belongs to the drawing where it was answered: it survives a save
// and an open there, and a second drawing with an old layer is asked.
TEST_F(StandardMeetings, NotAskingAgainAboutOldLayersHoldsForItsDrawingOnly)
{
    addLayer(L"zti-KOTY");
    prompter.answer(ui::IdCancel, false, L"Nalezena hladina se starým názvem, převést?");
    std::wstring n = L"kóty";
    EXPECT_FALSE(ZajistiHladinu(n).isNull());
    saveAndOpen("neptat.dxf");
    ASSERT_NE(layer(L"zti-KOTY"), nullptr);
    n = L"kóty_výškové";
    addLayer(L"zti-KOTY-VYSKOVE");
    EXPECT_FALSE(ZajistiHladinu(n).isNull());
    EXPECT_EQ(prompter.asked().size(), 1u) << "not asked again in that drawing";
    ASSERT_NE(layer(L"zti-KOTY-VYSKOVE"), nullptr) << "and not converted";

    host.documents().newDocument();
    addLayer(L"zti-KOTY");
    prompter.answer(ui::IdNo, false, L"Nalezena hladina se starým názvem, převést?");
    n = L"kóty";
    EXPECT_FALSE(ZajistiHladinu(n).isNull());
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Linetype files that lack a linetype of the standard, or hold it damaged: the layer that
// needs it is not made, the error says why, and the drawing stays usable for the next layer.
TEST_F(StandardMeetings, ALinetypeMissingOrDamagedInItsFileLeavesNoHalfMadeLayer)
{
    struct Pripad {
        const char* co;
        const char* obsah;  // VX_zakladni_cary.lin
    };
    const Pripad pripady[] = {
        {"missing", "*TEČKOVANÁ,Tečkovaná\nA,0,-1.5\n"},
        {"no pattern", "*SV,Osa\n"},
        {"pattern not a number", "*SV,Osa\nA,dvanáct,-2\n"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        host.documents().newDocument();
        const fs::path data = temp.path() / (std::string("lin ") + p.co);
        fs::create_directories(data / "LIN");
        std::ofstream(data / "LIN" / "VX_zakladni_cary.lin", std::ios::binary) << p.obsah;
        registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                                 os::RegValue::string(os::wideFromPath(data) + L"/"));
        const std::size_t hladin = live(db().layerTable());
        std::wstring n = L"osy";
        EXPECT_EQ(vxtest::messageUpToLine([&] { ZajistiHladinu(n); }),
                  "Nelze načíst standardní typy čar ze souboru, možná jen není nastavena správná vyhlednávací "
                  "cesta nebo je otevřene LineTypeTable");
        EXPECT_EQ(live(db().layerTable()), hladin);
        EXPECT_EQ(layer(L"VC_osy"), nullptr);
        EXPECT_TRUE(DejIdTypuCary(L"SV").isNull());
        n = L"kóty";
        EXPECT_FALSE(ZajistiHladinu(n).isNull()) << "the layer table was left closed";
    }
}

// Old standards converted twice: the second run finds nothing old, erases nothing and makes
// no second copy of anything.
TEST_F(StandardMeetings, OldStandardsConvertedTwiceChangeNothingTheSecondTime)
{
    addLayer(L"zti-OSY");
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().textStyleTable(), cad::OpenMode::Write, t), cad::Status::Success);
    for (const wchar_t* n : {L"TEXT-020", L"TEXT-050"}) {
        auto r = std::make_unique<cad::TextStyleRecord>(n);
        cad::TextStyleRecord* p = r.get();
        ASSERT_EQ(t->add(std::move(r)), cad::Status::Success);
        p->close();
    }
    t->close();
    ASSERT_EQ(db().open(db().linetypeTable(), cad::OpenMode::Write, t), cad::Status::Success);
    for (const wchar_t* n : {L"OSA", L"TEČKOVANÁ"}) {
        auto r = std::make_unique<cad::LinetypeRecord>(n);
        cad::LinetypeRecord* p = r.get();
        p->setDashes({cad::LinetypeRecord::Dash::plain(3.0)});
        ASSERT_EQ(t->add(std::move(r)), cad::Status::Success);
        p->close();
    }
    t->close();
    PrevedStareStandardy(PREVOD_STYLY | PREVOD_HLADINY | PREVOD_TYPY_CAR);
    EXPECT_FALSE(DejIdTextovehoStylu(L"VX_TXT_MALY").isNull());
    EXPECT_FALSE(DejIdTextovehoStylu(L"VX_TXT_VELKY").isNull());
    EXPECT_TRUE(DejIdTypuCary(L"OSA").isNull());
    EXPECT_EQ(linetypeOf(L"VC_osy"), L"SV");

    saveAndOpen("dvakrat.dxf");
    const std::size_t hladin = live(db().layerTable()), stylu = live(db().textStyleTable()),
                      typu = live(db().linetypeTable());
    const cad::ObjectId tecky = DejIdTypuCary(L"TEČKOVANÁ");
    output();
    PrevedStareStandardy(PREVOD_STYLY | PREVOD_HLADINY | PREVOD_TYPY_CAR);
    const std::wstring vypis = output();
    EXPECT_EQ(live(db().layerTable()), hladin);
    EXPECT_EQ(live(db().textStyleTable()), stylu);
    EXPECT_EQ(live(db().linetypeTable()), typu);
    EXPECT_EQ(DejIdTypuCary(L"TEČKOVANÁ"), tecky);
    for (const wchar_t* radek : {L"\nBylo převedeno 0 hladin",
                                 L"\nNalezeno: 0 a přejmenováno 0 starých textových stylů. 0 bude sloučeno"})
        EXPECT_NE(vypis.find(radek), std::wstring::npos) << os::toUtf8(vypis);
    EXPECT_EQ(vypis.find(L"Nepodařilo se"), std::wstring::npos) << os::toUtf8(vypis);
}

} // namespace
} // namespace stdtest
