// The kind's default material and profile given to a new network and to new routes, and
// the question asked when the project's material list lacks that material.
#include "FakeHlavniDialog.h"
#include "ModelFixture.h"

#include "_Cut/CVyxPripojka.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"
#include "ui/Prompter.h"

#include <array>

namespace {

using namespace modeltest;

constexpr int32_t kDruhy[] = {SIT_KAN_SPL, SIT_KAN_DEST, SIT_KAN_JEDN, SIT_VODA,    SIT_PLYN,
                              SIT_TEPLO,   SIT_ELEKTRO,  SIT_SLABO,    SIT_OSTATNI, SIT_KOLEKTOR};

const wchar_t* const kChybi = L"Chybějící materiál XY";

// The kind-default table is global: every test leaves it as it found it.
class VychoziMaterialTest : public ModelTest {
protected:
    VychoziMaterialTest()
    {
        for (std::size_t i = 0; i < std::size(kDruhy); ++i)
            puvodni[i] = *GetVychoziMaterialSite(kDruhy[i]);
    }
    ~VychoziMaterialTest() override
    {
        for (std::size_t i = 0; i < std::size(kDruhy); ++i)
            NastavVychoziMaterialSite(kDruhy[i], puvodni[i]);
    }

    // What a new network or route of the kind and subtype should hold.
    static CVyxProfil* ocekavanyProfil(CVyxMaterial* m, int32_t druh, int32_t podtyp)
    {
        return m->NajdiNejblizsiProfil(GetVychoziProfilPodtypu(druh, podtyp));
    }

    std::array<std::wstring, std::size(kDruhy)> puvodni;
    FakeHlavniDialog dialog;
};

TEST_F(VychoziMaterialTest, NewNetworkAndItsRoutesTakeTheKindsDefaults)
{
    ui::ScriptedPrompter zadnaOtazka;   // the installed catalogue holds every default: nothing is asked
    struct Pripad {
        int32_t druh, podtyp;
    };
    std::vector<Pripad> pripady;
    for (int32_t druh : kDruhy)
        pripady.push_back({druh, 0});
    // Pressure and vacuum sewers take the water kind's defaults.
    for (int32_t druh : {SIT_KAN_SPL, SIT_KAN_DEST, SIT_KAN_JEDN})
        for (int32_t podtyp : {1, 2})
            pripady.push_back({druh, podtyp});

    int cislo = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << "kind " << p.druh << " subtype " << p.podtyp);
        CVyxSit* s = sit(L"S" + std::to_wstring(++cislo), p.druh, p.podtyp);
        const std::wstring nazev = *GetVychoziMaterialSite(DruhProVychoziHodnoty(p.druh, p.podtyp));
        CVyxMaterial* m = projekt->GetMaterialy().NajdiMaterial(nazev);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(s->GetMaterial(), m);
        ASSERT_NE(s->GetProfil(), nullptr);
        EXPECT_EQ(s->GetProfil(), ocekavanyProfil(m, p.druh, p.podtyp));

        auto* t = new CVyxTrasa(s, L"T", L"t.");
        s->PridejTrasu(t);
        auto* pr = new CVyxPripojka(s, L"P", L"p.");
        s->PridejTrasu(pr);
        for (CVyxTrasa* x : {t, static_cast<CVyxTrasa*>(pr)}) {
            EXPECT_EQ(x->GetMaterial(), m);
            EXPECT_EQ(x->GetProfil(), ocekavanyProfil(m, p.druh, p.podtyp));
        }
    }
    EXPECT_TRUE(zadnaOtazka.asked().empty());
}

TEST_F(VychoziMaterialTest, RouteBeingReadAsksNothingAndTakesNoInventedMaterial)
{
    CVyxSit* s = sit(L"S", SIT_PLYN);
    NastavVychoziMaterialSite(SIT_PLYN, kChybi);
    ui::ScriptedPrompter zadnaOtazka;   // throws on any question
    CVyxTrasa cteni(s, ccTrasa);
    EXPECT_EQ(cteni.GetMaterial(), nullptr);
    EXPECT_EQ(projekt->GetMaterialy().NajdiMaterial(kChybi), nullptr);
    EXPECT_TRUE(zadnaOtazka.asked().empty());
}

// A default material that the project's list lacks: the question, then "Ne" adds it,
// "Ano" opens the chooser (confirmed: the kinds that defaulted to the missing name take the
// chosen one; cancelled: added as for "Ne", or taken as it is when the chooser's editor
// added that name meanwhile).
TEST_F(VychoziMaterialTest, MissingDefaultMaterialIsAskedFor)
{
    CVyxMaterial* jiny = material(L"Jiný materiál", {100, 150});
    struct Pripad {
        const char* jmeno;
        const wchar_t* chybi;   // each case its own missing name: the networks keep what was added
        int odpoved;
        CVyxMaterial* zvoleny;
        std::vector<std::wstring> volani;   // of the main dialog
        bool pridan;
        bool editorPrida = false;   // the chooser's editor adds the missing name
    };
    const Pripad pripady[] = {
        {"Ne adds", L"Chybí A", int(TL_NE), nullptr, {}, true},
        {"Ano, chosen", L"Chybí B", int(TL_ANO), jiny, {L"material 3 4"}, false},
        {"Ano, cancelled", L"Chybí C", int(TL_ANO), nullptr, {L"material 3 4"}, true},
        {"Ano, added in the editor, cancelled", L"Chybí D", int(TL_ANO), nullptr, {L"material 3 4"}, true, true},
    };
    int cislo = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        // Water and gas both default to the missing material.
        NastavVychoziMaterialSite(SIT_VODA, p.chybi);
        NastavVychoziMaterialSite(SIT_PLYN, p.chybi);
        dialog.volani.clear();
        dialog.odpovedMaterial = p.zvoleny;
        CVyxMaterial* zEditoru = nullptr;
        dialog.vChooseru = [&](CVyxSezMaterialu& seznam) {
            if (p.editorPrida) {
                ASSERT_TRUE(seznam.PridejMaterial(p.chybi, zEditoru));
            }
        };
        ui::ScriptedPrompter prompter;
        prompter.answer(p.odpoved, false, L"Nenalezen defaultní materiál pro síť, vybrat jiný?");

        // A pressure sewer looks for the water kind's default.
        CVyxSit* s = sit(L"S" + std::to_wstring(++cislo), SIT_KAN_SPL, 1);
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text, L"V databázi materiálů nebyl nalezen předdefinovaný defaultní materiál - " +
                                                std::wstring(p.chybi) + L"\npro síť " +
                                                std::wstring(DejDruhSite(SIT_VODA).nazev) +
                                                L"\nNE - materiál bude přidán");
        EXPECT_EQ(dialog.volani, p.volani);

        CVyxMaterial* pridany = projekt->GetMaterialy().NajdiMaterial(p.chybi);
        ASSERT_NE(s->GetMaterial(), nullptr);
        if (p.pridan) {
            ASSERT_NE(pridany, nullptr);
            EXPECT_EQ(s->GetMaterial(), pridany);
            EXPECT_EQ(pridany->GetMaskaPouziti(), 3u);
            EXPECT_EQ(pridany->GetMaskaSiti(), 31u);
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_PLYN), p.chybi);
            if (p.editorPrida) {
                EXPECT_EQ(pridany, zEditoru) << "the editor's material, not a second one";
            }
        } else {
            EXPECT_EQ(pridany, nullptr);
            EXPECT_EQ(s->GetMaterial(), jiny);
            EXPECT_EQ(s->GetProfil(), jiny->NajdiNejblizsiProfil(GetVychoziProfilSite(SIT_VODA)));
            // Every kind that named the missing material now names the chosen one.
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_VODA), L"Jiný materiál");
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_PLYN), L"Jiný materiál");
        }
        // The network asked once; its new routes find the material and ask nothing more.
        auto* t = new CVyxTrasa(s, L"T", L"t.");
        s->PridejTrasu(t);
        EXPECT_EQ(t->GetMaterial(), s->GetMaterial());
        EXPECT_EQ(prompter.asked().size(), 1u);
    }
}

TEST_F(VychoziMaterialTest, MissingDefaultAskedForByANewRoute)
{
    CVyxSit* s = sit(L"S", SIT_TEPLO);
    NastavVychoziMaterialSite(SIT_TEPLO, kChybi);
    ui::ScriptedPrompter prompter;
    prompter.answer(int(TL_NE), false, L"Nenalezen defaultní materiál pro síť, vybrat jiný?");
    auto* t = new CVyxTrasa(s, L"T", L"t.");
    s->PridejTrasu(t);
    EXPECT_EQ(prompter.asked().size(), 1u);
    ASSERT_NE(t->GetMaterial(), nullptr);
    EXPECT_EQ(t->GetMaterial(), projekt->GetMaterialy().NajdiMaterial(kChybi));
}

// With warning 14 switched off the chooser opens without a question, offering the
// materials of the kind's mask.
TEST_F(VychoziMaterialTest, ChooserOffersTheKindsMaterials)
{
    CVyxBaseNastav nastaveni;
    nastaveni.ZapamatujOdpoved(14, 0x84);
    ui::ScriptedPrompter zadnaOtazka;
    struct Pripad {
        int32_t druh, podtyp;
        uint32_t maska;
    };
    const Pripad pripady[] = {
        {SIT_KAN_SPL, 0, 1},  {SIT_KAN_DEST, 0, 1},  {SIT_KAN_JEDN, 0, 1}, {SIT_KAN_SPL, 2, 4},
        {SIT_VODA, 0, 4},     {SIT_PLYN, 0, 8},      {SIT_TEPLO, 0, 16},   {SIT_ELEKTRO, 0, 31},
        {SIT_SLABO, 0, 31},   {SIT_OSTATNI, 0, 128}, {SIT_KOLEKTOR, 0, 31},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << "kind " << p.druh << " subtype " << p.podtyp);
        NastavVychoziMaterialSite(DruhProVychoziHodnoty(p.druh, p.podtyp), kChybi);
        dialog.volani.clear();
        CVyxMaterial* m = projekt->DefaultMaterial(p.druh, p.podtyp);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetName(), kChybi);
        EXPECT_EQ(dialog.volani, std::vector<std::wstring>{L"material 3 " + std::to_wstring(p.maska)});
        projekt->GetMaterialy().VymazMaterial(kChybi);
    }
    EXPECT_TRUE(zadnaOtazka.asked().empty());
}

} // namespace
