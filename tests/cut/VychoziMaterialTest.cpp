// The kind's default material and profile given to a new network and to new routes, and
// the question asked when the project's material list lacks that material.
#include "FakeHlavniDialog.h"
#include "ModelFixture.h"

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

// A default material that the project's list lacks: the question, then "Ne" adds it,
// "Ano" opens the chooser (confirmed: the kinds that defaulted to the missing name take the
// chosen one; cancelled: added as for "Ne").
TEST_F(VychoziMaterialTest, MissingDefaultMaterialIsAskedFor)
{
    CVyxMaterial* jiny = material(L"Jiný materiál", {100, 150});
    struct Pripad {
        const wchar_t* chybi;
        int odpoved;
        CVyxMaterial* zvoleny;
        std::vector<std::wstring> volani;   // of the main dialog
    };
    const Pripad pripady[] = {
        {L"Chybí A", int(TL_NE), nullptr, {}},
        {L"Chybí B", int(TL_ANO), jiny, {L"material 3 4"}},
        {L"Chybí C", int(TL_ANO), nullptr, {L"material 3 4"}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << p.odpoved);
        // Water and gas both default to the missing material.
        NastavVychoziMaterialSite(SIT_VODA, p.chybi);
        NastavVychoziMaterialSite(SIT_PLYN, p.chybi);
        dialog.volani.clear();
        dialog.odpovedMaterial = p.zvoleny;
        ui::ScriptedPrompter prompter;
        prompter.answer(p.odpoved, false, L"Nenalezen defaultní materiál pro síť, vybrat jiný?");

        // A pressure sewer looks for the water kind's default.
        CVyxMaterial* m = projekt->DefaultMaterial(SIT_KAN_SPL, 1);
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text, L"V databázi materiálů nebyl nalezen předdefinovaný defaultní materiál - " +
                                                std::wstring(p.chybi) + L"\npro síť " +
                                                DejDruhSite(SIT_VODA).nazev + L"\nNE - materiál bude přidán");
        EXPECT_EQ(dialog.volani, p.volani);
        CVyxMaterial* pridany = projekt->GetMaterialy().NajdiMaterial(p.chybi);
        ASSERT_NE(m, nullptr);
        if (!p.zvoleny) {
            EXPECT_EQ(m, pridany);
            EXPECT_EQ(m->GetMaskaPouziti(), 3u);
            EXPECT_EQ(m->GetMaskaSiti(), 31u);
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_PLYN), p.chybi);
        } else {
            EXPECT_EQ(pridany, nullptr);
            EXPECT_EQ(m, jiny);
            // Every kind that named the missing material now names the chosen one.
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_VODA), L"Jiný materiál");
            EXPECT_EQ(*GetVychoziMaterialSite(SIT_PLYN), L"Jiný materiál");
        }
    }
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
