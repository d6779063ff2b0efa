// A dialog or page left with OK, Enter or "Konec" and no change changes nothing: the project
// is saved with "Ulož" first, then each case opens one dialog (or shows one page) as a
// person does and leaves it without touching a value; afterwards nothing is marked changed,
// the status pane still reads "Uloženo", the project written to memory is the same byte for
// byte, and "Konec" asks nothing and leaves the saved file as it was.
#include "NiveletaFixture.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxCDlgSachty.h"
#include "_Dialogs/VxcDlgArmatury.h"
#include "_Dialogs/VxcDlgFmtTblPrip.h"
#include "_Dialogs/VxcDlgMatDefault.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgRegenerace.h"
#include "_Dialogs/VxcDlgTbl.h"
#include "_Dialogs/VxcDlgTblPopisy.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Dialogs/VxcNivPravidla.h"
#include "os/Archive.h"

#include <QAbstractButton>
#include <QApplication>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace hlavnitest;
using namespace treelist;

namespace {

// How a dialog is left.
enum class Odchod { Ok, Enter };

struct Pripad {
    const char* nazev;
    // Pending work that another change brings; the case is skipped until it is merged.
    const char* ceka;
};

// The case's name, so that the test's name stays the same from run to run.
[[maybe_unused]] void PrintTo(const Pripad& p, std::ostream* os) { *os << p.nazev; }

class NoChangeTest : public NiveletaTest, public ::testing::WithParamInterface<Pripad> {
protected:
    NoChangeTest()
    {
        // Levels and heights with more decimals than the dialogs show.
        lom(a, 1)->NastavUlozeneVysky(249.6347, NEZADANO);
        if (!lom(a, 1)->MaSachtu())
            lom(a, 1)->VytvorSachtu();
        p = pripojka(kan, L"Přípojka 1", lom(a, 2), {{80, 0}, {80, -12}});
        for (CVyxLomBod* l : p->GetLomy())
            teren(l, 252.1234, 252.3456);
        lom(p, 1)->NastavUlozeneVysky(250.1234, NEZADANO);
        auto* plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        auto* usek = new CVyxXUsek(plyn, {60, -10}, {60, 10});
        plyn->VlozUsek(usek);
        usek->GetZacatek()->SetVyska(248.8);
        usek->GetKonec()->SetVyska(248.8);
        projekt().GenerujKrizeni(true);
        // A water main with fittings at its middle point (pressure networks have them).
        voda = sit(L"Vodovod", SIT_VODA);
        v1 = trasa(voda, L"Řad V1", {{0, 100}, {50, 100}, {100, 100}}, L"v");
        for (CVyxLomBod* l : v1->GetLomy()) {
            l->NastavUlozeneVysky(249.0, NEZADANO);
            teren(l, 251.0, 251.2);
        }
        lom(v1, 1)->VytvorKovani()->m_bSoupePred = true;
        // Each pair's fixations as the grade-line page leaves them once it has shown the pair
        // (at most three of the four fixed): the project of a user who has worked with it.
        for (CVyxTrasa* t : {a, static_cast<CVyxTrasa*>(p), v1})
            for (std::size_t i = 0; i + 1 < t->GetLomy().size(); ++i) {
                niv::Fixace f = niv::CtiFixace(*lom(t, i), *lom(t, i + 1));
                if (niv::NormalizujFixace(f))
                    niv::ZapisFixace(*lom(t, i), *lom(t, i + 1), f);
            }
        // Numbered as the program numbers the routes it makes: the first point's number is
        // taken from its name (the fixture's routes leave it automatic, which only a test does).
        for (const auto& [nazev, s] : projekt().GetPotomci())
            for (const auto& [jmeno, t] : s->GetPotomci())
                if (auto* trasa = dynamic_cast<CVyxTrasa*>(t))
                    trasa->PrecislujLomy();
        projekt().ClearModified(0xFFFFFFFF);
    }

    static void zalozka(CVxcDlgMain& d, int index)
    {
        CVyxTabCtrl* z = d.Zalozky();
        QTest::mouseClick(z, Qt::LeftButton, Qt::NoModifier, z->ObdelnikZalozky(index).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(z->GetCurSel(), index);
    }
    template <class T = CVyxTabsTreeDialog>
    static T& stranka(CVxcDlgMain& d, int index)
    {
        return static_cast<T&>(*d.Zalozky()->GetPage(index));
    }
    // A dialog left as the case says: its OK clicked, or Enter pressed where the focus is.
    void opust(int idd, Odchod jak)
    {
        dialogy[unsigned(idd)] = [this, idd, jak](ui::Dialog& dlg) {
            ++otevreno;
            if (jak == Odchod::Ok) {
                klikni(dlg, ui::IdOk);
            } else {
                QWidget* fokus = QApplication::focusWidget();
                ASSERT_NE(fokus, nullptr) << idd;
                QTest::keyClick(fokus, Qt::Key_Return);
            }
            QCoreApplication::processEvents();
            EXPECT_FALSE(dlg.isVisible()) << idd << " stayed open";
        };
    }
    // The project as the file holds it, written to memory. Which rows of the trees are
    // unfolded travels with the containers, but it is no change (the pages unfold the rows
    // they select): written as folded here, and restored.
    std::string obraz()
    {
        std::vector<std::pair<CVyxBaseCont*, bool>> rozbalene;
        std::function<void(CVyxBaseCont*)> sloz = [&](CVyxBaseCont* k) {
            rozbalene.emplace_back(k, k->IsRozbaleny());
            k->SetRozbaleny(false);
            for (const auto& [nazev, potomek] : k->GetPotomci())
                sloz(potomek);
        };
        sloz(&projekt());
        os::Archive ar(os::Archive::Mode::Store);
        projekt().Serialize(ar);
        for (const auto& [k, r] : rozbalene)
            k->SetRozbaleny(r);
        return ar.memory();
    }
    // Where two images part: the offset and the bytes from there.
    static std::string prvniRozdil(const std::string& a, const std::string& b)
    {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        std::string t = "offset " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                        std::to_string(b.size()) + ":";
        for (const std::string* s : {&a, &b}) {
            t += "\n ";
            for (std::size_t j = i; j < s->size() && j < i + 24; ++j) {
                char h[4];
                std::snprintf(h, sizeof h, "%02X ", static_cast<unsigned char>((*s)[j]));
                t += h;
            }
        }
        return t;
    }
    static std::string obsah(const fs::path& soubor)
    {
        std::ifstream f(soubor, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    CVyxPripojka* p = nullptr;
    CVyxSit* voda = nullptr;
    CVyxTrasa* v1 = nullptr;
    int otevreno = 0;
};

const Pripad kPripady[] = {
    {"hlavni_konec", nullptr},
    {"stranky_ukazane", nullptr},
    {"nastaveni_ok", nullptr},
    {"nastaveni_enter", nullptr},
    {"vychozi_materialy_ok", nullptr},
    {"editor_materialu_ok", nullptr},
    {"uprav_sit_ok", nullptr},
    {"uprav_sit_enter", nullptr},
    {"regenerace_ok", nullptr},
    {"trasy_edituj_ulozit", nullptr},
    {"sachta_ok", nullptr},
    {"sachta_enter", nullptr},
    {"armatury_ok", nullptr},
    {"vyska_nivelety_ok", nullptr},
    {"vyska_terenu_ok", nullptr},
    {"pripojky_vyska_ok", nullptr},
    {"format_tabulky_ok", nullptr},
    {"popisy_tabulek_ok", nullptr},
    {"popis_krizeni_ok", nullptr},
    // A join that finds nothing to join, the crossings still stale after the save.
    {"spojit_neni_s_cim", nullptr},
};

} // namespace

TEST_P(NoChangeTest, LeavingWithoutAChangeChangesNothing)
{
    const std::string co = GetParam().nazev;
    if (GetParam().ceka)
        GTEST_SKIP() << "pending: " << GetParam().ceka;
    const fs::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    std::string ulozeny;
    std::string predtim;
    // A route added since the last save: the save leaves its crossings stale.
    if (co == "spojit_neni_s_cim")
        projekt().SetModified(ZMENA_STRUKTURA);
    spustVC([&](CVxcDlgMain& d) {
        klikni(d, CVxcDlgMain::IDC_ULOZ);
        QCoreApplication::processEvents();
        ASSERT_TRUE(fs::exists(soubor));
        ASSERT_FALSE(projekt().MaNeulozeneZmeny());
        ulozeny = obsah(soubor);
        predtim = obraz();
        klikniVeStromu(d, kan);

        if (co == "hlavni_konec") {
            // Below: "Konec" of every case.
        } else if (co == "stranky_ukazane") {
            // Every page shown, its first rows clicked, and left by the next tab.
            for (int i = 0; i < 11; ++i) {
                SCOPED_TRACE(i);
                zalozka(d, i);
                if (auto* t = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetPage(i)))
                    for (const CVyxObj* o : {static_cast<const CVyxObj*>(a), static_cast<const CVyxObj*>(lom(a, 1))})
                        if (t->StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o)))
                            klikniNaRadek(*t, o);
            }
            zalozka(d, 0);
        } else if (co == "nastaveni_ok" || co == "nastaveni_enter") {
            opust(CVxcDlgNastaveni::IDD, co == "nastaveni_ok" ? Odchod::Ok : Odchod::Enter);
            klikni(d, CVxcDlgMain::IDC_NASTAVENI);
        } else if (co == "vychozi_materialy_ok") {
            opust(CVxcDlgMatDefault::IDD, Odchod::Ok);
            dialogy[CVxcDlgNastaveni::IDD] = [](ui::Dialog& dlg) {
                klikni(dlg, 1092);
                QCoreApplication::processEvents();
                klikni(dlg, ui::IdOk);
            };
            klikni(d, CVxcDlgMain::IDC_NASTAVENI);
        } else if (co == "editor_materialu_ok") {
            opust(CVxDlgMatVyber::IDD_EDITOR, Odchod::Ok);
            dialogy[CVxcDlgNastaveni::IDD] = [](ui::Dialog& dlg) {
                klikni(dlg, CVxcDlgNastaveni::IDC_EDITUJ_MATERIALY);
                QCoreApplication::processEvents();
                klikni(dlg, ui::IdOk);
            };
            klikni(d, CVxcDlgMain::IDC_NASTAVENI);
        } else if (co == "uprav_sit_ok" || co == "uprav_sit_enter") {
            opust(CVxcDlgNovaSit::IDD, co == "uprav_sit_ok" ? Odchod::Ok : Odchod::Enter);
            klikni(d, CVxcDlgMain::IDC_UPRAV);
        } else if (co == "regenerace_ok") {
            opust(VxcDlgRegenerace::IDD, Odchod::Ok);
            klikni(d, CVxcDlgMain::IDC_REGENERUJ);
        } else if (co == "trasy_edituj_ulozit") {
            auto& s = stranka(d, 0);
            klikniNaRadek(s, a);
            klikni(s, CVxcDlgTrs::IDC_EDIT); // "Edituj..."
            klikni(s, CVxcDlgTrs::IDC_EDIT); // "Uložit"
            ++otevreno;
        } else if (co == "sachta_ok" || co == "sachta_enter" || co == "armatury_ok") {
            const bool armatury = co == "armatury_ok";
            klikniVeStromu(d, armatury ? voda : kan);
            zalozka(d, 2);
            auto& s = stranka(d, 2);
            klikniNaRadek(s, armatury ? lom(v1, 1) : lom(a, 1));
            if (armatury) {
                opust(CVxcDlgArmatury::IDD, Odchod::Ok);
                klikni(s, CVxcDlgNiv::IDC_ARMATURY2);
            } else {
                opust(CVxCDlgSachty::IDD, co == "sachta_ok" ? Odchod::Ok : Odchod::Enter);
                klikni(s, CVxcDlgNiv::IDC_SACHTA_DLG2);
            }
        } else if (co == "vyska_nivelety_ok" || co == "vyska_terenu_ok") {
            zalozka(d, 2);
            auto& s = stranka(d, 2);
            opust(CVxcDlgVyska::IDD, Odchod::Ok);
            // The level of a break point; the interpolated terrain of the crossing's point at 60.
            CVyxBod* bod = lom(a, 1);
            if (co == "vyska_terenu_ok")
                bod = *lom(a, 1)->GetVlastniUsek()->GetBody().begin();
            ASSERT_NE(bod, nullptr);
            klikniNaRadek(s, bod);
            menuBunky(s, bod, co == "vyska_nivelety_ok" ? 4 : 2, CVxcDlgNiv::ID_RELATIVNI_VYSKA);
        } else if (co == "pripojky_vyska_ok") {
            zalozka(d, 4);
            auto& s = stranka(d, 4);
            opust(CVxcDlgVyska::IDD, Odchod::Ok);
            menuBunky(s, lom(p, 1), 4, CVxcDlgPrip::ID_RELATIVNI_VYSKA);
        } else if (co == "format_tabulky_ok") {
            zalozka(d, 4);
            auto& s = stranka(d, 4);
            klikniNaRadek(s, p);
            opust(CVxcDlgFmtTblPrip::IDD, Odchod::Ok);
            klikni(s, CVxcDlgPrip::IDC_FORMAT);
        } else if (co == "popisy_tabulek_ok") {
            zalozka(d, 10);
            auto& s = stranka(d, 10);
            klikniNaRadek(s, a);
            opust(CVxcDlgTblPopisy::IDD, Odchod::Ok);
            klikni(s, CVxcDlgTbl::IDC_EDIT);
        } else if (co == "popis_krizeni_ok") {
            zalozka(d, 7);
            klikniVeStromu(d, projekt().GetXSite().begin()->second);
            auto& s = stranka<CVxcDlgXisEx>(d, 7);
            ASSERT_NE(s.AktualniSit(), nullptr);
            opust(CVxcDlgPopisXis::IDD, Odchod::Ok);
            klikni(s, CVxcDlgXisEx::IDC_POPIS_KRIZENI);
            zalozka(d, 0);
        } else if (co == "spojit_neni_s_cim") {
            // The sections page puts its fields back as the join empties the trees.
            zalozka(d, 3);
            klikniVeStromu(d, a);
            prompter.answer(ui::IdOk, false, L"Trasa nemá společný koncový bod s jinou trasou této sítě");
            klikni(d, CVxcDlgMain::IDC_SPOJ);
        } else {
            FAIL() << "no case " << co;
        }
        QCoreApplication::processEvents();
        if (co != "hlavni_konec" && co != "stranky_ukazane" && co != "spojit_neni_s_cim") {
            EXPECT_EQ(otevreno, 1) << "the dialog was opened and left";
        }
        EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << "marked changed";
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        const std::string potom = obraz();
        EXPECT_TRUE(potom == predtim) << "the project is not what it was: " << prvniRozdil(predtim, potom);
        // "Konec" asks nothing (the prompter fails on a question) and closes.
        klikni(d, CVxcDlgMain::IDC_KONEC);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_TRUE(obsah(soubor) == ulozeny) << "the saved file changed";
}

INSTANTIATE_TEST_SUITE_P(Dialogy, NoChangeTest, ::testing::ValuesIn(kPripady),
                         [](const ::testing::TestParamInfo<Pripad>& i) { return std::string(i.param.nazev); });
