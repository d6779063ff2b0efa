// The project file opened and merged while the settings object is there, as the main
// dialog's buttons run it: the shown terrain layers the file carries, and the regeneration
// and the crossings that the settings run after a read.
#include "HlavniFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"

#include "os/Archive.h"

#include <set>
#include <string>

using namespace hlavnitest;

namespace {

class SouborSNastavenim : public HlavniTest {
protected:
    ~SouborSNastavenim() override { projekt->ClearModified(0xFFFFFFFF); }
    // Two crossing routes of a water network, a branch and an existing cable across both.
    void projektSKrizenim()
    {
        CVyxSit* voda = sit(L"Voda", SIT_VODA);
        CVyxTrasa* a = trasaSBody(voda, L"A", {{0, 0}, {20, 0}, {40, 0}});
        trasaSBody(voda, L"B", {{10, -10}, {10, 10}});
        trasaSBody(voda, L"C", {{20, 0}, {20, 15}});
        a->GetLomy().front()->GetTer()->SetVyska(0, 200.0, TER_UZIVATEL);
        a->GetLomy().back()->GetTer()->SetVyska(0, 204.0, TER_UZIVATEL);
        auto* kabel = new CVyxXSit(projekt.get(), L"Kabel", SIT_VODA, 0);
        projekt->PridejXSit(kabel);
        kabel->VlozUsek(new CVyxXUsek(kabel, {30, -10}, {30, 10}));
        // The label layers named, as a network the user made has them.
        voda->DoplnHladinyPopisu();
        projekt->GenerujKrizeni(true);
    }
    std::string uloz()
    {
        os::Archive ar(os::Archive::Mode::Store);
        projekt->Serialize(ar);
        return ar.memory();
    }
    // An open (the project emptied first) or a merge of the bytes.
    void nacti(const std::string& data, bool slucovani)
    {
        if (!slucovani) {
            ui::ScriptedPrompter ne([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
            projekt->VymazProjekt();
        }
        projekt->SetRezimSlucovani(slucovani);
        os::Archive ar(os::Archive::Mode::Load, data);
        projekt->Serialize(ar);
    }
    // Every designed crossing record: none lists itself, every partner lists it back.
    int zaznamy()
    {
        int pocet = 0;
        for (const auto& [jmeno, s] : projekt->GetPotomci())
            for (const auto& [nazev, t] : s->GetPotomci())
                for (CVyxLomBod* l : static_cast<CVyxTrasa*>(t)->GetLomy()) {
                    std::vector<CVyxBod*> body{l};
                    if (l->GetVlastniUsek())
                        for (CVyxTerBod* tb : l->GetVlastniUsek()->GetBody())
                            body.push_back(tb);
                    for (CVyxBod* b : body) {
                        auto* x = dynamic_cast<CVyxXis*>(b->GetXis());
                        if (!x)
                            continue;
                        ++pocet;
                        for (CVyxXis* jiny : x->GetKrizeni()) {
                            EXPECT_NE(jiny, x);
                            EXPECT_EQ(jiny->GetKrizeni().count(x), 1u);
                        }
                    }
                }
        return pocet;
    }
};

// An open takes the file's shown terrain layers; a merge leaves the project's.
TEST_F(SouborSNastavenim, AnOpenTakesTheShownTerrainLayersOfTheFileAMergeKeepsThem)
{
    projektSKrizenim();
    nastaveni.m_ZobrazeneTereny = {0, 2, 3};
    const std::string data = uloz();

    nastaveni.m_ZobrazeneTereny = {1};
    nacti(data, true);
    EXPECT_EQ(nastaveni.m_ZobrazeneTereny, (std::set<int32_t>{1}));
    nacti(data, false);
    EXPECT_EQ(nastaveni.m_ZobrazeneTereny, (std::set<int32_t>{0, 2, 3}));
}

// A project merged with its own file, the regeneration and the crossings after the read
// on (as the settings start): saved, opened and saved again, it writes the same bytes, and
// its crossing records are linked both ways.
TEST_F(SouborSNastavenim, AProjectMergedWithItsOwnFileOpensToTheSameBytes)
{
    ASSERT_TRUE(nastaveni.JePrepinac(PREP_REGENEROVAT_PO_NACTENI));
    ASSERT_TRUE(nastaveni.JePrepinac(PREP_KRIZENI_PO_NACTENI));
    projektSKrizenim();
    const int zaznamu = zaznamy();
    ASSERT_GT(zaznamu, 0);
    const std::string vlastni = uloz();

    nacti(vlastni, true);
    ASSERT_NE(projekt->NajdiPotomka(L"Voda_1"), nullptr);
    EXPECT_EQ(projekt->GetXSite().size(), 2u);
    EXPECT_EQ(zaznamy(), 2 * zaznamu) << "the copy's routes cross as the project's do";
    const std::string slouceny = uloz();

    nacti(slouceny, false);
    EXPECT_EQ(zaznamy(), 2 * zaznamu);
    const std::string znovu = uloz();
    EXPECT_EQ(znovu.size(), slouceny.size());
    EXPECT_TRUE(znovu == slouceny) << "the opened project writes other bytes";
}

} // namespace
