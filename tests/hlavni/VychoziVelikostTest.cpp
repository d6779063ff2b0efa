// Every page of the main dialog and every dialog the pages open, at the size it opens with,
// as an engineer meets it on a 1366 x 768 or a 1920 x 1080 screen: it fits the smaller
// screen, and no two shown controls overlap, none is cut by its group or squeezed below
// what it needs. A picture of each is kept as artifacts/pages/<page>_vychozi.png.
#include "NiveletaFixture.h"
#include "SnimekDialogu.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxCDlgSachty.h"
#include "_Dialogs/VxcDlgArmatury.h"
#include "_Dialogs/VxcDlgDefinujObjekt.h"
#include "_Dialogs/VxcDlgFmtTblPrip.h"
#include "_Dialogs/VxcDlgGetName.h"
#include "_Dialogs/VxcDlgHtuZTer.h"
#include "_Dialogs/VxcDlgLomySR.h"
#include "_Dialogs/VxcDlgMatDefault.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgNivAuto.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgNovaXSit.h"
#include "_Dialogs/VxcDlgNovy3DTeren.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Dialogs/VxcDlgPrejmenujPripojky.h"
#include "_Dialogs/VxcDlgRegenerace.h"
#include "_Dialogs/VxcDlgSpady.h"
#include "_Dialogs/VxcDlgTblPopisy.h"
#include "_Dialogs/VxcDlgTer3d.h"
#include "_Dialogs/VxcDlgVyberTrasu.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcDlgZmenaMat.h"
#include "_Spolecny/Dialogs/VxDlgGetDN.h"
#include "_Spolecny/Dialogs/VxDlgMatPopis.h"
#include "_Spolecny/Dialogs/VxDlgPredpony.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include <functional>
#include <memory>
#include <sstream>

using namespace hlavnitest;

namespace {

// The smaller of the two screens, less a task bar.
constexpr int kSirkaObrazovky = 1366;
// Leaves 728 pixels of height, and the comparison is inclusive: a window 728 high passes, one 729
// high fails.
constexpr int kVyskaObrazovky = 768 - 40;

// Puts each fault on an indented line of its own. The text starts with a line break, so the list
// stands below the size in the failure message; an empty list gives an empty string.
std::string vypis(const std::vector<std::string>& chyby)
{
    std::ostringstream o;
    for (const std::string& c : chyby)
        o << "\n  " << c;
    return o.str();
}

// The check shared by both tests; the dialog must already be shown. It uses only EXPECT, so a
// dialog that fails still gets its picture and the caller goes on to the next one. The name labels
// the failures and becomes the picture's file name, so two dialogs must not share one.
void zkontrolujVychozi(QWidget& d, const char* nazev)
{
    SCOPED_TRACE(nazev);
    // Lets pending show, resize and layout events run first; otherwise the geometry read below
    // could be from before the layout settled.
    QApplication::processEvents();
    // The frame geometry counts any title bar and borders too, so the size compared here can be
    // larger than the width x height printed by the layout check below.
    EXPECT_LE(d.frameGeometry().width(), kSirkaObrazovky);
    EXPECT_LE(d.frameGeometry().height(), kVyskaObrazovky);
    const std::vector<std::string> chyby = snimekdialogu::chybyRozvrzeni(d);
    EXPECT_TRUE(chyby.empty()) << d.width() << "x" << d.height() << vypis(chyby);
    // The temporary string lives until the end of this statement, so its c_str() is valid only for
    // the duration of the call.
    snimekdialogu::uloz(d, "pages", (std::string(nazev) + "_vychozi.png").c_str());
}

// Adds a gas network and a connection to the project from NiveletaTest, so the pages and dialogs
// have such data to lay out.
class VychoziVelikost : public NiveletaTest {
protected:
    VychoziVelikost()
    {
        auto* plyn = new CVyxXSit(&projekt(), L"Plynovod STL", SIT_PLYN, 0);
        projekt().PridejXSit(plyn);
        pripojka(kan, L"Přípojka SP1", lom(a, 1), {{40, 0}, {40, 15}});
        // Adding the network and the connection may flag the project as modified; the full mask
        // clears all 32 bits, so each test starts from an unmodified project.
        projekt().ClearModified(0xFFFFFFFF);
    }
};

} // namespace

TEST_F(VychoziVelikost, EveryPageAtTheSizeTheDialogOpensWith)
{
    // The order must follow the tabs: the loop runs from 0 to 10 and uses the same index for the
    // name, the tab and the page. Names in the wrong order would not fail, only label the pictures
    // wrongly, and a tab past the last name would go unchecked.
    const char* const kNazvy[] = {"trasy",         "tereny",  "niveleta", "rezy",       "pripojky", "situace",
                                  "krizeni",       "stavajici_site", "vykazy", "chranicky", "tabulky"};
    // Each page as the dialog opens on it: VC anew, the page's tab, a break point chosen.
    for (int index = 0; index < int(std::size(kNazvy)); ++index) {
        // The size it opens with, not the one the last run left.
        g_pSettings->m_RectHlavnihoDialogu.reset();
        // The settings are global and outlive a run, so the starting page is reset along with the
        // rectangle; each run then begins from the same state.
        g_pSettings->m_nAktualniStranka = 0;
        spustVC([&](CVxcDlgMain& d) {
            klikniVeStromu(d, kan);
            // Clicks the middle of the tab's rectangle, so the page changes by way of the mouse
            // handling and not by a direct call.
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(index).center());
            QCoreApplication::processEvents();
            // Proves the click reached the intended tab; without it another page could be measured
            // under this name.
            EXPECT_EQ(d.Zalozky()->GetCurrentPage(), d.Zalozky()->GetPage(index)) << kNazvy[index];
            // A break point of the sewer chosen, as the engineer works: the groups for it show.
            if (auto* s = dynamic_cast<CVyxTabsTreeDialog*>(d.Zalozky()->GetCurrentPage()))
                if (s->StromCtrl().FindItemByParam(reinterpret_cast<treelist::LParam>(lom(a, 1))) != 0)
                    klikniNaRadek(*s, lom(a, 1));
            // A page that is not a tree dialog, or whose tree has no row for this break point, is
            // checked just as it opened.
            zkontrolujVychozi(d, kNazvy[index]);
            // Clears whatever the clicks may have flagged, so the dialog closes on an unmodified
            // project.
            projekt().ClearModified(0xFFFFFFFF);
            d.close();
        });
    }
}

TEST_F(VychoziVelikost, EveryDialogThePagesOpenAtItsFirstSize)
{
    // These locals are declared ahead of the table because the lambdas capture them by reference
    // and dialogs are built from them; they must outlive every dialog made in the loop.
    int32_t popisXis = 3;
    Ter3D::Base3dTer* teren3d = nullptr;
    VolbyDialoguPredpony predpony;
    CVyxSachta sachta(lom(a, 1));
    CVyxObjekt objekt(lom(a, 1)->GetVlastniUsek());
    // Holds factories, not dialogs, so each dialog is built only when its turn comes. The names
    // share the pages folder with those of the other test and must differ from them as well:
    // "spady" gives spady_vychozi.png.
    const std::pair<const char*, std::function<std::unique_ptr<CVxAcDialog>()>> kDialogy[] = {
        {"nova_sit", [] { return std::make_unique<CVxcDlgNovaSit>(); }},
        {"nova_sit_hladiny", [] { return std::make_unique<CVxcDlgNovaSitHladiny>(SIT_KAN_SPL); }},
        {"nova_trasa", [] { return std::make_unique<CVxcDlgNovaTrasa>(); }},
        {"nova_stavajici_sit", [] { return std::make_unique<CVxcDlgNovaXSit>(); }},
        {"popis_krizeni", [&] { return std::make_unique<CVxcDlgPopisXis>(3, &popisXis, false); }},
        {"prejmenuj_pripojky", [] { return std::make_unique<CVxcDlgPrejmenujPripojky>(); }},
        {"spady", [] { return std::make_unique<CVxcDlgSpady>(nullptr); }},
        {"vychozi_materialy", [] { return std::make_unique<CVxcDlgMatDefault>(); }},
        {"nastaveni", [] { return std::make_unique<CVxcDlgNastaveni>(*g_pSettings); }},
        {"o_programu", [] { return std::make_unique<CVxcDlgAboutBox>(); }},
        {"zmena_spadu", [] { return std::make_unique<CVxcDlgNivSklon>(); }},
        {"info_o_trase", [] { return std::make_unique<CVxcDlgNivInfo>(); }},
        {"auto_niveleta", [&] { return std::make_unique<CVxcDlgNivAuto>(a); }},
        {"armatury", [&] { return std::make_unique<CVxcDlgArmatury>(0u, *lom(a, 1)); }},
        {"sachta", [&] { return std::make_unique<CVxCDlgSachty>(sachta); }},
        {"objekt", [&] { return std::make_unique<CVxcDlgDefinujObjekt>(objekt); }},
        {"format_tabulky_pripojek", [] { return std::make_unique<CVxcDlgFmtTblPrip>(0xFFu); }},
        {"htu_z_terenu", [] { return std::make_unique<CVxcDlgHtuZTer>(L"Nastavit pro aktuální stoku: Stoka A"); }},
        {"lomy_sr", [&] { return std::make_unique<CVxcDlgLomySR>(a, nullptr); }},
        {"vyber_trasu", [&] { return std::make_unique<CVxcDlgVyberTrasu>(kan, std::vector<CVyxTrasa*>{a}); }},
        {"vyska", [] { return std::make_unique<CVxcDlgVyska>(249.6, L"Poklop šachty Š2", true); }},
        {"zmena_materialu", [&] { return std::make_unique<CVxcDlgZmenaMat>(*a); }},
        {"popisy_tabulek", [&] { return std::make_unique<CVxcDlgTblPopisy>(projekt(), nullptr); }},
        {"regenerace", [] { return std::make_unique<VxcDlgRegenerace>(); }},
        {"teren_3d", [&] { return std::make_unique<CVxcDlgTer3d>(projekt().GetTereny3d()); }},
        {"novy_teren_3d", [&] { return std::make_unique<CVxcDlgNovy3DTeren>(teren3d, projekt().GetTereny3d()); }},
        {"nazev", [] { return std::make_unique<CVxcDlgGetName>(L"Stoka A"); }},
        {"vyber_dn", [] { return std::make_unique<CVxDlgGetDN>(nullptr, std::vector<std::wstring>{L"DN 150", L"DN 300"}); }},
        {"popis_materialu", [] { return std::make_unique<CVxDlgMatPopis>(); }},
        {"predpony_hladin", [&] { return std::make_unique<CVxDlgPredpony>(predpony); }},
        {"vyber_materialu", [] { return std::make_unique<CVxDlgMatVyber>(); }},
        {"editor_materialu", [] { return std::make_unique<CVxDlgMatEdituj>(); }},
    };
    for (const auto& [nazev, vytvor] : kDialogy) {
        // The pointer belongs to one pass of the loop, so a dialog is destroyed before the next is
        // built.
        std::unique_ptr<CVxAcDialog> d = vytvor();
        // Uses show(), which returns at once, so no one has to answer the dialog before it can be
        // measured.
        d->show();
        QApplication::processEvents();
        zkontrolujVychozi(*d, nazev);
        d->hide();
    }
}
