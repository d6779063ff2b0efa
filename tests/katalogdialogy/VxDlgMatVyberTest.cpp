// The material chooser driven through its controls by id on the offscreen platform: the
// filters, the list and its order, the read-only details, the profile list, the two modes,
// OK and Cancel, the editor button and help; a screenshot under artifacts/katalogdialogy.
#include "QtTestApp.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"
#include "os/Paths.h"
#include "support/ScopedRegistry.h"
#include "ui/Help.h"
#include "ui/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

namespace {

using namespace treelist;
namespace fs = std::filesystem;
using D = CVxDlgMatVyber;

// Kinds go to the upper 32 bits and usages to the lower 32, so Filtr(2, 2) is 0x0000000200000002.
// The widening cast has to come before the shift, because shifting a 32-bit value by 32 is
// undefined.
constexpr uint64_t Filtr(uint32_t druhy, uint32_t pouziti) { return (uint64_t(druhy) << 32) | pouziti; }

// Opens the protected steps for the tests.
class Vyber : public CVxDlgMatVyber {
public:
    using CVxDlgMatVyber::CVxDlgMatVyber;
    using CVxDlgMatVyber::ShowMaterial;
    using CVxDlgMatVyber::m_Data;
};

// Runs one modal run with the given driver; restores the event loop afterwards.
struct Ridic {
    // The installed driver is also called for a dialog opened from within a modal run, so a driver
    // that opens the editor has to tell the two dialogs apart by type.
    explicit Ridic(std::function<void(ui::Dialog&)> f) { ui::setModalDriver(std::move(f)); }
    // Drivers capture locals of the test by reference. A Ridic declared after those locals is
    // destroyed before them, so the global driver is cleared while what it refers to still exists.
    ~Ridic() { ui::setModalDriver({}); }
};

// Each test gets a fresh catalogue of six materials and a dialog that has not been initialised
// yet. A test either calls Otevri and works on the controls directly, or installs a Ridic and
// calls RunModal, in which case the checks on the open dialog run inside the driver. Messages are
// scripted in prompter before the step that raises them.
class MatVyberTest : public ::testing::Test {
protected:
    MatVyberTest() : prompter(vxtest::failOnUnscripted())
    {
        // The filters are chosen so that each button cuts out a different set: dub is the only one
        // limited to ZTI, beton and Beton 2 are limited to SITE, and Prázdný has FILTR_VSE and so
        // turns up under each button.
        beton = Material(L"beton", Filtr(D::SIT_KANALIZACE, D::POUZITI_SITE));
        beton2 = Material(L"Beton 2", Filtr(D::SIT_KANALIZACE | D::SIT_TLAK_KAN, D::POUZITI_SITE));
        cedic = Material(L"čedič", Filtr(D::SIT_VODA, D::POUZITI_VSE));
        dub = Material(L"dub", Filtr(D::SIT_PLYN | D::SIT_TEPLOVOD, D::POUZITI_ZTI));
        pe = Material(L"PE 100", Filtr(D::SIT_VODA | D::SIT_PLYN, D::POUZITI_VSE));
        prazdny = Material(L"Prázdný", FILTR_VSE);
        // A copy of the record is changed and written back as a whole. The name and the network
        // and usage masks are left alone in it, so they keep what the creation with name and
        // filter gave them, and the details test relies on that.
        SMaterialData d = pe->DejStrukturu();
        d.m_sNazevVykres = L"PE100 RC";
        d.m_sVyrobce = L"Plasty Žďár";
        d.m_sPopis = L"Polyetylén tlakový";
        // The stored numbers are not the ones shown: 3 appears in the dialog as "PN 16" and the 4
        // below as "SDr 11".
        d.m_iPN = 3;
        d.m_iSDR = 4;
        d.m_dDrsnost = 0.25;
        d.m_iTypPopisu = POPIS_DN;
        d.m_iTvar = TVAR_VEJCE_PRAHA;
        pe->NastavZeStruktury(d);
        // Added out of order on purpose, so that the rows 5, 7, 9 in the details test prove
        // sorting and not mere insertion order.
        for (int32_t dn : {9, 5, 7})
            pe->PridejProfil(dn);
        beton->PridejProfil(11);
    }
    // The hook is static and shared by all choosers, and tests put lambdas into it that capture
    // their locals. Without the reset a later test would run a lambda whose captures are gone;
    // with an empty hook the editor button runs the real editor.
    ~MatVyberTest() override { CVxDlgMatVyber::s_SpustEditor = {}; }

    CVyxMaterial* Material(const wchar_t* nazev, uint64_t filtr)
    {
        // The catalogue owns the material and m only points at it. EXPECT is used because the
        // ASSERT macros cannot leave a function that returns a value.
        CVyxMaterial* m = nullptr;
        EXPECT_TRUE(katalog.VytvorMaterial(nazev, filtr, POPIS_D_X_T, &m));
        return m;
    }

    // The dialog initialised over the catalogue, as a caller sets it up before running it.
    void Otevri(uint64_t filtr = FILTR_VSE, CVyxMaterial* aktualni = nullptr, bool profil = false)
    {
        // The setters have to run before ensureInitialized, because the checked buttons, the
        // selected row and the mode of the labels are derived from these values at that moment.
        dlg.NastavKatalog(&katalog);
        dlg.NastavFiltr(filtr);
        dlg.NastavAktualniMaterial(aktualni);
        dlg.NastavVyberProfilu(profil);
        // Initialises the dialog without a modal run, so the test can work on the controls
        // straight away and needs no driver.
        dlg.ensureInitialized();
    }

    template <class T>
    T* Prvek(int id)
    {
        // A wrong id or type is recorded as a failure and null is still returned, so a caller has
        // to reckon with null, as Klikni does.
        T* w = dlg.control<T>(id);
        EXPECT_NE(w, nullptr) << "id " << id;
        return w;
    }
    void Klikni(int id)
    {
        // QAbstractButton covers both the radio buttons of the filters and the push buttons. As in
        // Qt generally, click() does nothing on a disabled button.
        if (auto* b = Prvek<QAbstractButton>(id))
            b->click();
    }
    std::vector<std::wstring> Radky()
    {
        std::vector<std::wstring> v;
        // Reads column 0 from top to bottom, so comparing the result checks the order of the rows
        // as well as which ones are there.
        QTreeWidget* s = dlg.SeznamMaterialu();
        for (int i = 0; i < s->topLevelItemCount(); ++i)
            v.push_back(s->topLevelItem(i)->text(0).toStdWString());
        return v;
    }
    void VyberRadek(const std::wstring& nazev)
    {
        QTreeWidget* s = dlg.SeznamMaterialu();
        for (int i = 0; i < s->topLevelItemCount(); ++i)
            if (s->topLevelItem(i)->text(0).toStdWString() == nazev) {
                // Changing the current item is what makes the dialog show the details and
                // profiles, so callers can check them right after this call.
                s->setCurrentItem(s->topLevelItem(i));
                return;
            }
        // With no matching row the previous selection stays, so the checks that follow would be
        // about the wrong material; the failure here tells why.
        ADD_FAILURE() << "no row";
    }
    std::wstring Text(int id)
    {
        // Asks the dialog directly and not through Prvek, because a miss on QLineEdit is normal
        // here: the id may belong to a label, and only a miss on both is a failure.
        if (auto* e = dlg.control<QLineEdit>(id))
            return e->text().toStdWString();
        if (auto* l = dlg.control<QLabel>(id))
            return l->text().toStdWString();
        ADD_FAILURE() << "id " << id;
        return {};
    }
    int Zaskrtnute(std::initializer_list<int> ids)
    {
        // Returns the id only when exactly one button is checked, 0 when none is and -1 when
        // several are. With both IDC_VODA and IDC_PLYN checked the result is -1, so a group that
        // stopped being exclusive does not pass for either of them.
        int kolik = 0, ktery = 0;
        for (int id : ids)
            if (Prvek<QAbstractButton>(id)->isChecked()) {
                ++kolik;
                ktery = id;
            }
        return kolik == 1 ? ktery : kolik == 0 ? 0 : -1;
    }
    int ZaskrtnutyDruh()
    {
        return Zaskrtnute({D::IDC_KANALIZACE, D::IDC_TLAK_KAN, D::IDC_VODA, D::IDC_PLYN, D::IDC_TEPLOVOD, D::IDC_DRUH_VSE});
    }
    int ZaskrtnutePouziti() { return Zaskrtnute({D::IDC_ZTI, D::IDC_SITE, D::IDC_POUZITI_VSE}); }

    // The profile rows: texts of columns 0 and 1 as the list asks the dialog for them.
    std::vector<std::pair<std::wstring, std::wstring>> Profily()
    {
        std::vector<std::pair<std::wstring, std::wstring>> v;
        TreeListWidget* t = dlg.ProfilyWidget();
        // Walks the siblings from the first root row until the control returns handle 0; an empty
        // list gives 0 at once and the result is empty.
        for (unsigned h = static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)); h != 0;
             h = static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_NEXT, h)))
            v.emplace_back(TextBunky(h, -1), TextBunky(h, 1));
        return v;
    }
    // The text the dialog answers to the control's request (column -1: the item's own).
    std::wstring TextBunky(unsigned h, int sloupec, int velikost = 64)
    {
        // One zeroed element more than the dialog is told about. The returned text is therefore
        // terminated even if the dialog writes nothing or uses up all the characters it was
        // offered.
        std::vector<wchar_t> buffer(static_cast<std::size_t>(velikost) + 1, 0);
        TvItem item;
        item.hItem = h;
        // The subitem flag marks a request for a column. For column -1 it is left out, which asks
        // for the text of the item itself.
        item.mask = TVIF_TEXT | TVIF_PARAM | (sloupec >= 0 ? TLIF_SUBITEM : 0);
        // The request carries the item's own data, read back from the control.
        item.lParam = static_cast<LParam>(dlg.ProfilyWidget()->Send(TLM_GETITEMDATA, 0, h));
        NmTvDispInfo zadost;
        zadost.hdr.code = TVN_GETDISPINFOW;
        zadost.hdr.idFrom = D::IDC_PROFILY;
        zadost.item = item;
        // With the subitem flag set, the column number travels in cChildren, not in a field of its
        // own.
        zadost.item.cChildren = sloupec;
        zadost.item.pszText = buffer.data();
        zadost.item.cchTextMax = velikost;
        // The handler is called directly, without waiting for a paint. The function returns the
        // text, so the handler's answer is kept in the member; the next call overwrites it, and a
        // test has to look at it before asking for another cell.
        vysledekZadosti = dlg.ProfilyWidget()->onNotify(zadost.hdr);
        return buffer.data();
    }
    // The caret row is the selected profile; the result is 0 when the list has none.
    unsigned VybranyProfil() { return static_cast<unsigned>(dlg.ProfilyWidget()->Send(TVM_GETNEXTITEM, TVGN_CARET, 0)); }

    treelist::LResult vysledekZadosti = 0;
    // Members are destroyed in reverse order, so the catalogue, declared before dlg, outlives the
    // dialog that was given a pointer to it.
    CVyxSezMaterialu katalog;
    // Owned by katalog. They hold only as long as the catalogue keeps these objects: an editor
    // closed with OK puts new ones in their place, and after that a material has to be looked up
    // again by name.
    CVyxMaterial *beton, *beton2, *cedic, *dub, *pe, *prazdny;
    ui::ScriptedPrompter prompter;
    Vyber dlg;
};

// ---- list, order and filters ----

TEST_F(MatVyberTest, StartListsEveryMaterialWhateverFilterCameInAndAClickFilters)
{
    // The incoming filter only checks the matching buttons. The list still shows all six rows
    // until a button is clicked.
    Otevri(Filtr(D::SIT_VODA, D::POUZITI_VSE));
    EXPECT_EQ(Radky(), (std::vector<std::wstring>{L"beton", L"Beton 2", L"dub", L"PE 100", L"Prázdný", L"čedič"}));
    EXPECT_EQ(ZaskrtnutyDruh(), D::IDC_VODA);
    EXPECT_EQ(ZaskrtnutePouziti(), D::IDC_POUZITI_VSE);
    // The button is already checked, so the click does not change its state, yet the list has to
    // be filtered. A dialog that reacted only to a change of the checked state would fail here. PE
    // 100 and čedič have the water bit, Prázdný has FILTR_VSE, which leaves three rows.
    Klikni(D::IDC_VODA);
    EXPECT_EQ(Radky(), (std::vector<std::wstring>{L"PE 100", L"Prázdný", L"čedič"}));
    // The dialog's own filter word is not changed by the buttons.
    EXPECT_EQ(dlg.Filtr(), Filtr(D::SIT_VODA, D::POUZITI_VSE));
}

TEST_F(MatVyberTest, FilterWordChecksItsButtons)
{
    struct Pripad {
        uint64_t filtr;
        int druh;      // checked kind button, 0 none
        int pouziti;   // checked usage button, 0 none
    };
    // In 0x18 the bits 0x08 and 0x10 are both set and the lower one decides, so IDC_PLYN is
    // checked and not IDC_TEPLOVOD. Usage 3 is both usage bits and stands for the button for all
    // usages. 0x80 matches no kind button, so none is checked, while the usage group is still set.
    const Pripad pripady[] = {
        {FILTR_VSE, D::IDC_DRUH_VSE, D::IDC_POUZITI_VSE},
        {Filtr(1, 1), D::IDC_KANALIZACE, D::IDC_ZTI},
        {Filtr(2, 2), D::IDC_TLAK_KAN, D::IDC_SITE},
        {Filtr(0x18, 3), D::IDC_PLYN, D::IDC_POUZITI_VSE},   // lowest set bit
        {Filtr(0x10, 3), D::IDC_TEPLOVOD, D::IDC_POUZITI_VSE},
        {Filtr(0x80, 3), 0, D::IDC_POUZITI_VSE},              // no material kind
    };
    for (const Pripad& p : pripady) {
        // A new dialog for each case, because the filter word is turned into checked buttons
        // during initialisation.
        Vyber d;
        d.NastavKatalog(&katalog);
        d.NastavFiltr(p.filtr);
        d.ensureInitialized();
        int druh = 0, pouziti = 0;
        // The loops count through the ids, so those of each button group have to stay consecutive,
        // with the button for everything as the last.
        for (int id = D::IDC_KANALIZACE; id <= D::IDC_DRUH_VSE; ++id)
            if (d.control<QRadioButton>(id)->isChecked())
                druh = id;
        for (int id = D::IDC_ZTI; id <= D::IDC_POUZITI_VSE; ++id)
            if (d.control<QRadioButton>(id)->isChecked())
                pouziti = id;
        EXPECT_EQ(druh, p.druh) << std::hex << p.filtr;
        EXPECT_EQ(pouziti, p.pouziti) << std::hex << p.filtr;
        // All six rows are there even for 0x80, a kind that no material shares when the filter is
        // really applied.
        EXPECT_EQ(d.SeznamMaterialu()->topLevelItemCount(), 6);
    }
}

TEST_F(MatVyberTest, FilterButtonsCombineUsageAndKind)
{
    Otevri();
    struct Pripad {
        std::vector<int> kliky;
        std::vector<std::wstring> radky;
    };
    // The cases share one dialog and build on each other, so their order matters. The first four
    // run with all usages. The fifth switches to ZTI, and that usage stays until the sixth clicks
    // SITE, where dub drops out because it is for ZTI only. The seventh leaves just Prázdný, since
    // both beton materials are for SITE.
    const Pripad pripady[] = {
        {{D::IDC_KANALIZACE}, {L"beton", L"Beton 2", L"Prázdný"}},
        {{D::IDC_TLAK_KAN}, {L"Beton 2", L"Prázdný"}},
        {{D::IDC_PLYN}, {L"dub", L"PE 100", L"Prázdný"}},
        {{D::IDC_TEPLOVOD}, {L"dub", L"Prázdný"}},
        {{D::IDC_ZTI, D::IDC_DRUH_VSE}, {L"dub", L"PE 100", L"Prázdný", L"čedič"}},
        {{D::IDC_SITE, D::IDC_PLYN}, {L"PE 100", L"Prázdný"}},
        {{D::IDC_ZTI, D::IDC_KANALIZACE}, {L"Prázdný"}},
        {{D::IDC_POUZITI_VSE, D::IDC_DRUH_VSE}, {L"beton", L"Beton 2", L"dub", L"PE 100", L"Prázdný", L"čedič"}},
    };
    for (const Pripad& p : pripady) {
        // Rows are compared only after the last click of a case; the state between two clicks is
        // not checked.
        for (int id : p.kliky)
            Klikni(id);
        EXPECT_EQ(Radky(), p.radky) << "after clicking " << p.kliky.back();
    }
}

TEST(MatVyberRazeni, NamesIgnoreCaseAndDiacriticsSortByCode)
{
    std::vector<std::wstring> nazvy = {L"čedič", L"dub", L"Beton 2", L"beton", L"Čedič A", L"Zinek", L"ábel"};
    std::sort(nazvy.begin(), nazvy.end(), CVxDlgMatVyber::NazevPred);
    // Letters are compared by code after case is ignored: "Zinek" counts as z and comes before á
    // (U+00E1), which comes before č (U+010D). Where one name is the beginning of the other, the
    // shorter goes first, as with "beton" and "Beton 2".
    EXPECT_EQ(nazvy, (std::vector<std::wstring>{L"beton", L"Beton 2", L"dub", L"Zinek", L"ábel", L"čedič", L"Čedič A"}));
    // Names that differ only in case must be false in both directions. std::sort needs a strict
    // ordering, and a predicate that said true both ways would make its behaviour undefined.
    EXPECT_FALSE(CVxDlgMatVyber::NazevPred(L"PE", L"pe"));
    EXPECT_FALSE(CVxDlgMatVyber::NazevPred(L"pe", L"PE"));
}

TEST(MatVyberFiltr, MaterialPassesWhenItSharesAUsageAndAKindBit)
{
    CVyxSezMaterialu k;
    CVyxMaterial* m = nullptr;
    // M has two kinds but one usage, so the checks below can fail one half of the filter at a
    // time: ZTI misses the usage although the gas bit matches, and KANALIZACE misses the kind
    // although the usage matches.
    ASSERT_TRUE(k.VytvorMaterial(L"M", Filtr(D::SIT_VODA | D::SIT_PLYN, D::POUZITI_SITE), POPIS_DN, &m));
    EXPECT_TRUE(D::ProjdeFiltrem(*m, FILTR_VSE));
    EXPECT_TRUE(D::ProjdeFiltrem(*m, Filtr(D::SIT_PLYN, D::POUZITI_SITE)));
    EXPECT_FALSE(D::ProjdeFiltrem(*m, Filtr(D::SIT_PLYN, D::POUZITI_ZTI)));
    EXPECT_FALSE(D::ProjdeFiltrem(*m, Filtr(D::SIT_KANALIZACE, D::POUZITI_VSE)));
    EXPECT_FALSE(D::ProjdeFiltrem(*m, Filtr(0x80, D::POUZITI_VSE)));
}

// ---- details and profiles ----

TEST_F(MatVyberTest, SelectedMaterialFillsTheReadOnlyDetailsAndItsProfilesInDnOrder)
{
    Otevri();
    // Everything checked below has to follow from this one change of the selected row.
    VyberRadek(L"PE 100");
    EXPECT_EQ(dlg.AktualniMaterial(), pe);
    EXPECT_EQ(Text(D::IDC_NAZEV), L"PE 100");
    EXPECT_EQ(Text(D::IDC_NAZEV_VYKRES), L"PE100 RC");
    EXPECT_EQ(Text(D::IDC_VYROBCE), L"Plasty Žďár");
    EXPECT_EQ(Text(D::IDC_POPIS), L"Polyetylén tlakový");
    // The roughness 0.25 of the material is shown with five decimals.
    EXPECT_EQ(Text(D::IDC_DRSNOST), L"0.25000");
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_PN)->currentText(), QStringLiteral("PN 16"));
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_SDR)->currentText(), QStringLiteral("SDr 11"));
    // The combo boxes hold the full tables and not just the value of this material.
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_PN)->count(), POCET_PN);
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_SDR)->count(), POCET_SDR);
    EXPECT_EQ(Zaskrtnute({D::IDC_POPIS_DN, D::IDC_POPIS_DXT, D::IDC_POPIS_JINY}), D::IDC_POPIS_DN);
    EXPECT_EQ(Zaskrtnute({D::IDC_KRUH, D::IDC_VEJCE, D::IDC_VEJCE_PRAHA, D::IDC_TLAMA, D::IDC_OBDELNIK}),
              D::IDC_VEJCE_PRAHA);
    // Only water and gas are set, which are the kinds of the filter PE 100 was created with.
    const std::pair<int, bool> site[] = {{D::IDC_MA_VODA, true},
                                         {D::IDC_MA_PLYN, true},
                                         {D::IDC_MA_KANALIZACE, false},
                                         {D::IDC_MA_TLAK_KAN, false},
                                         {D::IDC_MA_TEPLOVOD, false}};
    for (const auto& [id, zaskrtnuto] : site)
        EXPECT_EQ(Prvek<QCheckBox>(id)->isChecked(), zaskrtnuto) << id;
    // Nothing of it can be changed here.
    for (int id : {D::IDC_NAZEV, D::IDC_NAZEV_VYKRES, D::IDC_VYROBCE, D::IDC_POPIS, D::IDC_PN, D::IDC_SDR,
                   D::IDC_DRSNOST, D::IDC_MA_VODA, D::IDC_MA_TEPLOVOD, D::IDC_POPIS_DN, D::IDC_KRUH, D::IDC_OBDELNIK})
        EXPECT_FALSE(Prvek<QWidget>(id)->isEnabled()) << id;

    const auto profily = Profily();
    ASSERT_EQ(profily.size(), 3u);
    // Each number serves twice: as the key of the profile in the material and as the index of its
    // row in TabulkaDN, whose popis is the text expected in column 1.
    const int32_t dn[] = {5, 7, 9};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(profily[i].first, pe->NajdiProfil(dn[i])->GetPopis());
        EXPECT_EQ(profily[i].second, TabulkaDN[static_cast<std::size_t>(dn[i])].popis);
    }
    // The first row is selected and every profile knows its row.
    EXPECT_EQ(VybranyProfil(), reinterpret_cast<std::uintptr_t>(pe->NajdiProfil(5)->m_hPolozka));
    EXPECT_NE(pe->NajdiProfil(9)->m_hPolozka, nullptr);
    // A text that does not fit the control's buffer is reported and the cell stays empty.
    prompter.answer(ui::IdOk, false, L"Nepodařilo se zkopírovat C type řetězec");
    // Three characters are too few for the text, so the copy fails. The message is scripted before
    // the call because it appears while the request is being answered.
    EXPECT_EQ(TextBunky(VybranyProfil(), 1, 3), L"");
    // The request still counts as answered, even though the text could not be delivered.
    EXPECT_EQ(vysledekZadosti, 1);
    // Exactly one message also shows that the earlier reads, with room for 64 characters, raised
    // none.
    EXPECT_EQ(prompter.asked().size(), 1u);

    // Another material replaces the rows.
    VyberRadek(L"Prázdný");
    EXPECT_TRUE(Profily().empty());
    EXPECT_EQ(VybranyProfil(), 0u);
    EXPECT_EQ(Text(D::IDC_NAZEV), L"Prázdný");
    // Prázdný still has the description type it was created with, so the radio buttons must not
    // keep the one of PE 100.
    EXPECT_EQ(Zaskrtnute({D::IDC_POPIS_DN, D::IDC_POPIS_DXT, D::IDC_POPIS_JINY}), D::IDC_POPIS_DXT);
}

TEST_F(MatVyberTest, CurrentMaterialIsSelectedAtStartElseTheFirstRow)
{
    Otevri(FILTR_VSE, cedic);
    EXPECT_EQ(dlg.SeznamMaterialu()->selectedItems().size(), 1);
    EXPECT_EQ(dlg.SeznamMaterialu()->selectedItems().front()->text(0), QStringLiteral("čedič"));
    EXPECT_EQ(Text(D::IDC_NAZEV), L"čedič");

    // A second dialog without a current material and without NastavFiltr. It falls back to the
    // first row in sorted order, which is "beton".
    Vyber druhy;
    druhy.NastavKatalog(&katalog);
    druhy.ensureInitialized();
    EXPECT_EQ(druhy.AktualniMaterial(), beton);
    EXPECT_EQ(druhy.SeznamMaterialu()->selectedItems().front()->text(0), QStringLiteral("beton"));
}

TEST_F(MatVyberTest, ShowMaterialWithoutMaterialShowsTheDefaultsOfANewOne)
{
    Otevri(FILTR_VSE, pe);
    // PE 100 was shown before, so each value checked below proves that the old one was replaced.
    // The description type comes from the second argument.
    dlg.ShowMaterial(nullptr, POPIS_JINY);
    EXPECT_EQ(Text(D::IDC_NAZEV), L"");
    // The default appears as "0.01", not padded to five decimals like the value of a material.
    EXPECT_EQ(Text(D::IDC_DRSNOST), L"0.01");
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_PN)->currentIndex(), 0);
    EXPECT_EQ(Prvek<QComboBox>(D::IDC_SDR)->currentIndex(), 0);
    EXPECT_EQ(Zaskrtnute({D::IDC_POPIS_DN, D::IDC_POPIS_DXT, D::IDC_POPIS_JINY}), D::IDC_POPIS_JINY);
    EXPECT_EQ(Zaskrtnute({D::IDC_KRUH, D::IDC_VEJCE, D::IDC_VEJCE_PRAHA, D::IDC_TLAMA, D::IDC_OBDELNIK}), D::IDC_KRUH);
    for (int id : {D::IDC_MA_VODA, D::IDC_MA_PLYN, D::IDC_MA_KANALIZACE, D::IDC_MA_TLAK_KAN, D::IDC_MA_TEPLOVOD})
        EXPECT_TRUE(Prvek<QCheckBox>(id)->isChecked()) << id;
    // Both usage bits give 1 + 2 = 3, and the five network bits give 1 + 2 + 4 + 8 + 16 = 31.
    EXPECT_EQ(dlg.m_Data.m_iMaskaPouziti, 3);
    EXPECT_EQ(dlg.m_Data.m_iMaskaSiti, 31);
    // Reading the controls back gives the same record.
    dlg.m_Data.m_iMaskaSiti = 0;
    // The mask was set to 0 just before, so the 31 expected next can only come from the check
    // boxes being read back.
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(dlg.m_Data.m_iMaskaSiti, 31);
    EXPECT_EQ(dlg.m_Data.m_iTypPopisu, POPIS_JINY);
}

// ---- labels, modes, title ----

TEST_F(MatVyberTest, LabelOfTheListToPickFromIsRedAndTellsWhatToDo)
{
    const QColor cervena(255, 0, 0);
    for (bool profil : {false, true}) {
        Vyber d;
        d.NastavKatalog(&katalog);
        d.NastavVyberProfilu(profil);
        d.ensureInitialized();
        auto* seznam = d.control<QLabel>(D::IDC_POPIS_SEZNAMU);
        auto* profily = d.control<QLabel>(D::IDC_POPIS_PROFILU);
        EXPECT_EQ(seznam->text(), profil ? QStringLiteral("Viroriviz potrubí") : QStringLiteral("Vyber materiál potrubí"));
        EXPECT_EQ(profily->text(), profil ? QStringLiteral("Vyber profil potrubí") : QStringLiteral("Profily"));
        // Compared as a truth value, so the test also fails when the label that is not to be
        // picked from turns red.
        EXPECT_EQ(seznam->palette().color(QPalette::WindowText) == cervena, !profil);
        EXPECT_EQ(profily->palette().color(QPalette::WindowText) == cervena, profil);
        EXPECT_TRUE(seznam->font().bold());
        // Two fixed columns over the client width of the list.
        TreeListWidget* t = d.ProfilyWidget();
        ASSERT_NE(t, nullptr);
        // The second column is the client width less 100, so a narrower list would leave it no
        // width at all.
        EXPECT_GT(d.SirkaKlientaProfilu(), 100);
        EXPECT_EQ(t->Send(TLM_GETCOLUMNWIDTH, 0, 0), 80);
        // With a client width of 300 the columns take 80 and 200, which leaves 20 of the width
        // uncovered.
        EXPECT_EQ(t->Send(TLM_GETCOLUMNWIDTH, 1, 0), d.SirkaKlientaProfilu() - 100);
        // The list sits inside the frame control of the dialog and is not a direct child of the
        // dialog.
        EXPECT_EQ(t->parentWidget(), d.control(D::IDC_PROFILY_RAMEC));
        // The profile list can be used only when a profile is to be chosen.
        EXPECT_EQ(d.ProfilyWidget()->isEnabled(), profil);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("VyxCut pro BricsCad"));
    }
}

TEST_F(MatVyberTest, TitleIsTheCatalogueProgramsInItsBuild)
{
    // The variant is a static setting shared by all dialogs. It is set before the dialog is
    // created and put back at the end, or later tests would see the wrong title.
    CVxAcDialog::NastavVariantu(VariantaZakladu::Vuvuvadaz);
    {
        Vyber d;
        // No catalogue is set, so nothing can be selected and OK has to answer with the warning.
        // The test uses that message to check that its title follows the variant too.
        d.ensureInitialized();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Viroriviz potrubí"));
        // A prompter of its own for this scope: the message is expected here and not in the one of
        // the fixture.
        ui::ScriptedPrompter p{vxtest::failOnUnscripted()};
        p.answer(ui::IdOk, false, L"Není vybrána žádný materiál");
        d.control<QPushButton>(ui::ResultOk)->click();
        ASSERT_EQ(p.asked().size(), 1u);
        EXPECT_EQ(p.asked()[0].title, L"Viroriviz potrubí");
    }
    CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut);
}

TEST_F(MatVyberTest, ToolTipsAndButtonTexts)
{
    const std::pair<int, const wchar_t*> tipy[] = {
        {D::IDC_KANALIZACE, L"Zobrazit materály vhodné pro kanalizaci"},
        {D::IDC_TLAK_KAN, L"Zobrazit materály vhodné pro tlakovou kanalizaci"},
        {D::IDC_VODA, L"Zobrazit materály vhodné pro vodovod"},
        {D::IDC_PLYN, L"Zobrazit materiály vhodné pro plynovod"},
        {D::IDC_TEPLOVOD, L"Zobrazit materály vhodné pro tepelné sítě / vytápění"},
        {D::IDC_DRUH_VSE, L"Zobrazit všechny materiály"},
        {D::IDC_ZTI, L"Zobrazit skuinu materálů pro vnitřní instalace (ZTI, UT)"},
        {D::IDC_SITE, L"Zobrazit materály vhodné pro inženýské sítě"},
        {D::IDC_POUZITI_VSE, L"Zobrazit kompletní materály"},
        {D::IDC_SEZNAM, L"Seznam materiálů"},
        {ui::ResultOk, L"Vyber aktivní materiál"},
        {D::IDC_EDITACE, L"Otevře dialog pro editaci materiálové databáze"},
    };
    // The count is compared first, so a tooltip added to the dialog without an entry in this table
    // is noticed. The texts are compared letter for letter, so a changed wording has to be changed
    // in both places.
    ASSERT_EQ(dlg.ToolTipy().size(), std::size(tipy));
    for (const auto& [id, text] : tipy)
        EXPECT_EQ(dlg.ToolTipy().at(id).m_strText, text) << id;
    EXPECT_EQ(Prvek<QPushButton>(ui::ResultOk)->text(), QStringLiteral("Vyber"));
    // Enter in the material list depends on this button being the default one.
    EXPECT_TRUE(Prvek<QPushButton>(ui::ResultOk)->isDefault());
    EXPECT_EQ(Prvek<QPushButton>(ui::ResultCancel)->text(), QStringLiteral("Zruš"));
    EXPECT_EQ(Prvek<QPushButton>(D::IDC_EDITACE)->text(), QStringLiteral("Editace materiálů..."));
    EXPECT_EQ(dlg.Zahlavi(), L"Dialog pro výběr materiálů");
    EXPECT_EQ(dlg.templateId(), 613u);
    EXPECT_EQ(dlg.IdNapovedy(), D::IDC_NAPOVEDA);
}

TEST_F(MatVyberTest, TabGoesThroughFiltersListProfilesAndTheFootInReadingOrder)
{
    // Opened for choosing a profile, the mode in which the profile list is enabled.
    Otevri(FILTR_VSE, nullptr, true);
    std::vector<QWidget*> retez;
    QWidget* w = &dlg;
    // The focus chain is a ring, so the walk ends when it is back at the dialog. The limit of 500
    // stops it if it ever runs in a loop that misses the dialog.
    do {
        retez.push_back(w);
        w = w->nextInFocusChain();
    } while (w != &dlg && retez.size() < 500);
    // A widget that is not in the chain gets the position retez.size(), which is past all real
    // ones.
    auto poradi = [&](QWidget* hledany) {
        return static_cast<int>(std::find(retez.begin(), retez.end(), hledany) - retez.begin());
    };
    // Only the order of these stops is fixed, other widgets may lie between them. For the profile
    // list it is the viewport that takes the keyboard, so that is what is looked up.
    const std::vector<QWidget*> ocekavane = {Prvek<QWidget>(D::IDC_ZTI),     Prvek<QWidget>(D::IDC_KANALIZACE),
                                             Prvek<QWidget>(D::IDC_SEZNAM),  dlg.ProfilyWidget()->Viewport(),
                                             Prvek<QWidget>(D::IDC_EDITACE), Prvek<QWidget>(D::IDC_NAPOVEDA),
                                             Prvek<QWidget>(ui::ResultOk),   Prvek<QWidget>(ui::ResultCancel)};
    for (std::size_t i = 1; i < ocekavane.size(); ++i)
        EXPECT_LT(poradi(ocekavane[i - 1]), poradi(ocekavane[i])) << i;
    // Only the last one needs this check. The positions rise strictly, so when the last lies
    // inside the chain, the ones before it do as well.
    EXPECT_LT(poradi(ocekavane.back()), static_cast<int>(retez.size()));
}

// ---- ending the dialog ----

TEST_F(MatVyberTest, RunModalStoresItsArgumentsAndOkGivesTheSelectedMaterial)
{
    // This runs inside RunModal below, so the first two checks see the arguments already stored in
    // the dialog.
    Ridic r([&](ui::Dialog&) {
        EXPECT_EQ(dlg.Filtr(), Filtr(D::SIT_PLYN, D::POUZITI_VSE));
        EXPECT_EQ(dlg.AktualniMaterial(), dub);
        // Enter goes to the default button of the shown dialog.
        dlg.show();
        // Lets the showing of the window take effect before the key is sent.
        QApplication::processEvents();
        VyberRadek(L"PE 100");
        QTest::keyClick(dlg.SeznamMaterialu(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.RunModal(&katalog, Filtr(D::SIT_PLYN, D::POUZITI_VSE), dub, false), ui::ResultOk);
    EXPECT_EQ(dlg.VybranyMaterial(), pe);
    // PE 100 has profiles, but outside the profile mode none is handed back.
    EXPECT_EQ(dlg.VybranyProfil(), nullptr);
}

TEST_F(MatVyberTest, DoubleClickOnAMaterialChoosesItInMaterialMode)
{
    Ridic r([&](ui::Dialog&) {
        VyberRadek(L"dub");
        QTreeWidget* s = dlg.SeznamMaterialu();
        // The signal is emitted directly, so the test does not depend on where the row is on the
        // screen. The driver closes nothing itself; OK has to come from the dialog's reaction.
        emit s->itemDoubleClicked(s->currentItem(), 0);
    });
    EXPECT_EQ(dlg.RunModal(&katalog, FILTR_VSE, nullptr, false), ui::ResultOk);
    EXPECT_EQ(dlg.VybranyMaterial(), dub);
}

TEST_F(MatVyberTest, MissingSelectionsAreReportedAndTheDialogStaysOpen)
{
    CVyxSezMaterialu prazdnyKatalog;
    bool skoncil = true;
    {
        Ridic r([&](ui::Dialog& d) {
            QObject::connect(&d, &QDialog::finished, [&] { skoncil = true; });
            skoncil = false;
            // The answer has to be ready before the click, because the message is raised and
            // answered within it.
            prompter.answer(ui::IdOk, false, L"Není vybrána žádný materiál");
            Klikni(ui::ResultOk);
            EXPECT_FALSE(skoncil);
        });
        // The driver returns with the dialog still open, and such a run ends as Cancel.
        EXPECT_EQ(dlg.RunModal(&prazdnyKatalog, FILTR_VSE, nullptr, false), ui::ResultCancel);
    }
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, L"Není vybrána žádný materiál");
    EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(dlg.VybranyMaterial(), nullptr);
}

TEST_F(MatVyberTest, ProfileModeWantsAProfile)
{
    Ridic r([&](ui::Dialog& d) {
        bool skoncil = false;
        QObject::connect(&d, &QDialog::finished, [&] { skoncil = true; });
        // A double click on a material only says where to pick.
        VyberRadek(L"PE 100");
        prompter.answer(ui::IdOk, false, L"Je třeba vybrat profil z vedlejšího seznamu");
        // The warning must not end the dialog: the driver goes on using it and expects skoncil to
        // be still false after the next step.
        emit dlg.SeznamMaterialu()->itemDoubleClicked(dlg.SeznamMaterialu()->currentItem(), 0);
        // A material without profiles has none to choose.
        VyberRadek(L"Prázdný");
        prompter.answer(ui::IdOk, false, L"Není vybrána žádný profil");
        Klikni(ui::ResultOk);
        EXPECT_FALSE(skoncil);
        // OK takes the selected profile.
        VyberRadek(L"PE 100");
        // Showing PE 100 selects its first row, the profile 5, so the next row is 7. Taking the
        // second one proves that OK uses the selection and not simply the first profile.
        const unsigned druhy = static_cast<unsigned>(dlg.ProfilyWidget()->Send(TVM_GETNEXTITEM, TVGN_NEXT, VybranyProfil()));
        dlg.ProfilyWidget()->Send(TLM_SELECTCELL, 0, static_cast<LParam>(druhy));
        Klikni(ui::ResultOk);
        EXPECT_TRUE(skoncil);
    });
    EXPECT_EQ(dlg.RunModal(&katalog, FILTR_VSE, nullptr, true), ui::ResultOk);
    // One message for the double click and one for the missing profile; the final OK asks nothing.
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(dlg.VybranyMaterial(), pe);
    EXPECT_EQ(dlg.VybranyProfil(), pe->NajdiProfil(7));
}

TEST_F(MatVyberTest, DoubleClickOnAProfileChoosesIt)
{
    Ridic r([&](ui::Dialog& d) {
        d.resize(760, 620);
        d.show();
        // The control takes a click only in the active window.
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        VyberRadek(L"PE 100");
        TreeListWidget* t = dlg.ProfilyWidget();
        // The last row is the profile 9, while 5 is selected from the start, so the result shows
        // that the click itself made the choice.
        const unsigned posledni = static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0));
        Rect r;
        // The message takes its input in the output rectangle: the row handle goes into left
        // before the call, and the coordinates overwrite it.
        r.left = static_cast<int>(posledni);
        // ASSERT leaves only the lambda. The dialog then stays open, RunModal gives Cancel, and
        // the check of its result fails as well.
        ASSERT_NE(t->Send(TVM_GETITEMRECT, 0, &r), 0);
        const QPoint bod((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The simulated mouse events do not move the real cursor, so the control is told the
        // position separately, at the same point as the click.
        t->SetCursorPosition(bod);
        // A plain click on the row first, then the double click, as with a real mouse.
        QTest::mouseClick(t->Viewport(), Qt::LeftButton, {}, bod);
        QTest::mouseDClick(t->Viewport(), Qt::LeftButton, {}, bod);
    });
    EXPECT_EQ(dlg.RunModal(&katalog, FILTR_VSE, nullptr, true), ui::ResultOk);
    EXPECT_EQ(dlg.VybranyMaterial(), pe);
    EXPECT_EQ(dlg.VybranyProfil(), pe->NajdiProfil(9));
}

// Enter in the profile list is the dialog's Enter: the profile clicked is chosen and the
// dialog ends with OK, as a double click does. The key goes where the click left the keyboard.
TEST_F(MatVyberTest, EnterInTheProfileListChoosesTheProfile)
{
    Ridic r([&](ui::Dialog& d) {
        d.resize(760, 620);
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        VyberRadek(L"PE 100");
        TreeListWidget* t = dlg.ProfilyWidget();
        const unsigned posledni = static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0));
        Rect r;
        r.left = static_cast<int>(posledni);
        ASSERT_NE(t->Send(TVM_GETITEMRECT, 0, &r), 0);
        const QPoint bod((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        t->SetCursorPosition(bod);
        QTest::mouseClick(t->Viewport(), Qt::LeftButton, {}, bod);
        // Makes sure the click gave the keyboard to the profile list. With the focus elsewhere the
        // key would test another way to OK.
        ASSERT_EQ(QApplication::focusWidget(), t->Viewport());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Names the cause on the spot; otherwise only the result of RunModal would show that the
        // key had no effect.
        if (d.isVisible())
            ADD_FAILURE() << "Enter did not end the dialog";
    });
    EXPECT_EQ(dlg.RunModal(&katalog, FILTR_VSE, nullptr, true), ui::ResultOk);
    EXPECT_EQ(dlg.VybranyMaterial(), pe);
    EXPECT_EQ(dlg.VybranyProfil(), pe->NajdiProfil(9));
}

TEST_F(MatVyberTest, CancelEndsWithoutResults)
{
    // Way 0 presses the Cancel button, way 1 sends Escape from the list. Each has its own dialog,
    // so no result of the first can show in the second.
    for (int cesta = 0; cesta < 2; ++cesta) {
        Vyber d;
        Ridic r([&](ui::Dialog& dd) {
            QTreeWidget* s = dd.control<QTreeWidget>(D::IDC_SEZNAM);
            // Row 2 is "dub". Something is clearly selected, so the null results below show that
            // Cancel drops the selection.
            s->setCurrentItem(s->topLevelItem(2));
            if (cesta == 0)
                dd.control<QPushButton>(ui::ResultCancel)->click();
            else
                QTest::keyClick(s, Qt::Key_Escape);
        });
        EXPECT_EQ(d.RunModal(&katalog, FILTR_VSE, nullptr, false), ui::ResultCancel);
        EXPECT_EQ(d.VybranyMaterial(), nullptr);
        EXPECT_EQ(d.VybranyProfil(), nullptr);
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// ---- the editor button ----

TEST_F(MatVyberTest, EditorOkRefillsWithEveryMaterialAndSelectsTheEditorsCurrentOne)
{
    Otevri(Filtr(D::SIT_VODA, D::POUZITI_ZTI), pe);
    Klikni(D::IDC_VODA);
    // PE 100, Prázdný and čedič. The list has to be narrowed first, or the refill with all
    // materials would prove nothing.
    ASSERT_EQ(Radky().size(), 3u);
    CVyxMaterial* novy = nullptr;
    // The hook takes the place of the editor: it gets the parent, the catalogue, the filter of the
    // dialog and the current material. The last is a reference, through which the editor tells the
    // chooser what to select.
    CVxDlgMatVyber::s_SpustEditor = [&](QWidget* rodic, CVyxSezMaterialu* k, uint64_t filtr, CVyxMaterial*& aktualni) {
        EXPECT_EQ(rodic, &dlg);
        EXPECT_EQ(k, &katalog);
        EXPECT_EQ(filtr, Filtr(D::SIT_VODA, D::POUZITI_ZTI));
        EXPECT_EQ(aktualni, pe);
        // A sewer material for SITE would pass neither half of the incoming filter (water, ZTI),
        // so its row can be seen only if the chooser goes back to showing everything.
        novy = Material(L"Litina", Filtr(D::SIT_KANALIZACE, D::POUZITI_SITE));
        aktualni = novy;
        return 1;
    };
    Klikni(D::IDC_EDITACE);
    // The six materials of the fixture and the one just added.
    EXPECT_EQ(Radky().size(), 7u);
    EXPECT_EQ(dlg.AktualniMaterial(), novy);
    EXPECT_EQ(Text(D::IDC_NAZEV), L"Litina");
    EXPECT_EQ(ZaskrtnutyDruh(), D::IDC_DRUH_VSE);
    EXPECT_EQ(ZaskrtnutePouziti(), D::IDC_POUZITI_VSE);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MatVyberTest, EditorThatCannotBeShownIsReportedAndCancelChangesNothing)
{
    Otevri(FILTR_VSE, cedic);
    int vysledek = -1;
    // vysledek is captured by reference, so changing the variable between the two clicks changes
    // what the same hook returns: first -1 for an editor that could not be shown, then Cancel.
    CVxDlgMatVyber::s_SpustEditor = [&](QWidget*, CVyxSezMaterialu*, uint64_t, CVyxMaterial*&) { return vysledek; };
    prompter.answer(ui::IdOk, false, L"Nelze otevřít dialog editace materiálů - neznámá chyba");
    Klikni(D::IDC_EDITACE);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Error);
    vysledek = ui::ResultCancel;
    Klikni(D::IDC_EDITACE);
    // Still the one message from before: Cancel is an ordinary end and asks nothing.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(dlg.AktualniMaterial(), cedic);
}

TEST_F(MatVyberTest, EditorButtonRunsTheEditorOnTheCatalogueAndShowsItsNewMaterials)
{
    // The editor renames the pre-selected material and ends with OK: the caller's catalogue
    // then holds new material objects, which the chooser lists and selects.
    bool editorBezel = false;
    // One driver serves both dialogs. It is called for the chooser first; the click on the editor
    // button starts a nested modal run that calls it again for the editor, and only when that has
    // ended does the click return.
    Ridic r([&](ui::Dialog& d) {
        auto* editor = dynamic_cast<CVxDlgMatEdituj*>(&d);
        if (editor == nullptr) {
            VyberRadek(L"čedič");
            Klikni(D::IDC_EDITACE);
            EXPECT_TRUE(editorBezel);
            Klikni(ui::ResultOk);
            return;
        }
        editorBezel = true;
        EXPECT_EQ(editor->templateId(), 612u);
        // The editor works on a catalogue of its own, so the material is looked up there by name;
        // the pointer cedic belongs to the catalogue of the caller.
        CVyxMaterial* kopie = editor->PracovniKatalog().NajdiMaterial(L"čedič");
        ASSERT_NE(kopie, nullptr);
        EXPECT_EQ(editor->AktualniMaterial(), kopie);
        EXPECT_TRUE(editor->PracovniKatalog().PrejmenujMaterial(L"Čedič tavený", kopie));
        // The working catalogue is marked as saved before OK; the run is expected to end without a
        // single question.
        editor->PracovniKatalog().NastavUlozeno(true);
        editor->control<QPushButton>(ui::ResultOk)->click();
    });
    EXPECT_EQ(dlg.RunModal(&katalog, Filtr(D::SIT_VODA, D::POUZITI_VSE), nullptr, false), ui::ResultOk);
    EXPECT_TRUE(editorBezel);
    CVyxMaterial* novy = katalog.NajdiMaterial(L"Čedič tavený");
    ASSERT_NE(novy, nullptr);
    EXPECT_EQ(dlg.VybranyMaterial(), novy);
    // The renamed material stays last, because Č is compared as č, whose code is above that of z.
    EXPECT_EQ(Radky(), (std::vector<std::wstring>{L"beton", L"Beton 2", L"dub", L"PE 100", L"Prázdný", L"Čedič tavený"}));
    for (int i = 0; i < dlg.SeznamMaterialu()->topLevelItemCount(); ++i) {
        auto* radek = dynamic_cast<CVyxRadekMaterialu*>(dlg.SeznamMaterialu()->topLevelItem(i));
        ASSERT_NE(radek, nullptr);
        // Looking the name up must give the very object the row points at, which shows that no row
        // kept a material from before the exchange.
        EXPECT_EQ(katalog.NajdiMaterial(radek->m_pMaterial->GetName()), radek->m_pMaterial);
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// The editor opened from the chooser deletes every material with its "X" and ends with OK:
// the caller's catalogue then holds no material, the profiles the chooser listed are gone,
// and the chooser's profile list is empty before it paints again.
TEST_F(MatVyberTest, EditorOkThatLeavesNoMaterialEmptiesTheProfileList)
{
    vxtest::ScopedRegistry registr;
    const fs::path data = registr.folder() / "Data";
    // Leads the common data path to a folder under the one of the scoped registry, so that files
    // of this run do not mix with real data.
    registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(os::wideFromPath(data)));
    fs::create_directories(data / "Vuvuvadaz");
    // A real mouse click in the middle of the button, unlike Klikni, which calls click(). The
    // ASSERT inside leaves only this helper.
    auto klikniMysi = [](QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    };
    // Needed because an ASSERT in the driver leaves it early with the dialog open, and RunModal
    // then returns Cancel, which is also the result expected below. Only hotovo shows that the
    // driver got to its end.
    bool editorBezel = false, hotovo = false;
    Ridic r([&](ui::Dialog& d) {
        d.resize(760, 620);
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        if (auto* editor = dynamic_cast<CVxDlgMatEdituj*>(&d)) {
            editorBezel = true;
            // Six materials need six clicks. The limit of 10 ends the loop if a click deletes
            // nothing.
            for (int i = 0; i < 10 && editor->PracovniKatalog().GetPocet() > 0; ++i)
                klikniMysi(editor->control<QPushButton>(CVxDlgMatEdituj::IDC_VYMAZ_MAT));
            EXPECT_EQ(editor->PracovniKatalog().GetPocet(), 0u);
            klikniMysi(editor->control<QPushButton>(ui::ResultOk));
            return;
        }
        // The chooser: a click on "PE 100" lists its three profiles.
        QTreeWidget* seznam = dlg.SeznamMaterialu();
        const auto nalezene = seznam->findItems(QStringLiteral("PE 100"), Qt::MatchExactly, 0);
        ASSERT_EQ(nalezene.size(), 1);
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the tree itself.
        const QRect radek = seznam->visualItemRect(nalezene.front());
        QTest::mouseClick(seznam->viewport(), Qt::LeftButton, {}, radek.center());
        ASSERT_EQ(dlg.AktualniMaterial(), pe);
        // The list must hold rows before the editor runs, or finding it empty afterwards would say
        // nothing.
        ASSERT_EQ(Profily().size(), 3u);
        klikniMysi(Prvek<QPushButton>(D::IDC_EDITACE));
        ASSERT_TRUE(editorBezel);
        // From here on pe and the other pointers of the fixture refer to materials that are gone,
        // so the checks below compare texts, counts and null only.
        EXPECT_EQ(katalog.GetPocet(), 0u);
        EXPECT_EQ(Radky(), std::vector<std::wstring>{});
        // No row is left to point at a profile that went with its material.
        EXPECT_EQ(dlg.ProfilyWidget()->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0), 0);
        EXPECT_EQ(dlg.AktualniMaterial(), nullptr);
        EXPECT_EQ(Text(D::IDC_NAZEV), L"");
        dlg.grab(); // the next paint
        hotovo = true;
        QTest::keyClick(seznam, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.RunModal(&katalog, FILTR_VSE, nullptr, true), ui::ResultCancel);
    EXPECT_TRUE(hotovo);
    EXPECT_TRUE(prompter.asked().empty());
}

// ---- help ----

TEST_F(MatVyberTest, HelpOpensThePageOfTheDialogsContextUnderTheInstallPath)
{
    vxtest::ScopedRegistry registr;
    // The folder name has Czech letters, so the way from the registry value to the opened page is
    // tested with characters outside ASCII.
    const fs::path instalace = registr.folder() / "Společné";
    registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath",
                            os::RegValue::string(os::wideFromPath(instalace) + L"/"));
    const fs::path soubor = instalace / "Vuvuvadaz" / "Viroriviz - help.chm";
    // Only the page is created, not the .chm itself. pageOf turns the name of the help file into a
    // folder beside it with one page for each context, here "Viroriviz - help/4.html".
    fs::create_directories(ui::help::pageOf(soubor, 4).parent_path());
    // The temporary stream is closed at the end of the statement, so the page is complete before
    // help is asked for.
    std::ofstream(ui::help::pageOf(soubor, 4)) << "<html></html>";
    std::vector<std::wstring> otevrene;
    // Keeps a browser from starting and records the address instead. The lambda refers to a local
    // vector and the opener is global, so it is cleared before the test ends.
    ui::setUrlOpener([&](const std::wstring& url) {
        otevrene.push_back(url);
        return true;
    });
    EXPECT_EQ(CVxDlgMatVyber::DejSouborNapovedy(), soubor);
    Otevri();
    Klikni(D::IDC_NAPOVEDA);
    ASSERT_EQ(otevrene.size(), 1u);
    EXPECT_NE(otevrene[0].find(L"4.html"), std::wstring::npos);
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 4);
    EXPECT_EQ(ui::help::lastRequest()->file, soubor);

    // No page for a context: the user is told, nothing opens.
    fs::remove(ui::help::pageOf(soubor, 4));
    prompter.answer(ui::IdOk, false, L"Nápovědu nelze otevřít");
    Klikni(D::IDC_NAPOVEDA);
    // Still the one address from the first click.
    EXPECT_EQ(otevrene.size(), 1u);
    EXPECT_EQ(prompter.asked().size(), 1u);
    ui::setUrlOpener({});
    // The help context follows from the template id: 613 is the chooser and 612 the editor.
    EXPECT_EQ(CVxDlgMatVyber::KontextNapovedy(613), 4);
    EXPECT_EQ(CVxDlgMatVyber::KontextNapovedy(612), 5);
}

TEST(MatVyberNapoveda, BuildShipsCzechPagesForBothMaterialDialogs)
{
    // The pages are read from the build folder, so the step that puts the data there has to run
    // before this test.
    const fs::path slozka = fs::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Viroriviz - help";
    const std::pair<int, std::string> stranky[] = {{4, "Výběr materiálu potrubí"}, {5, "Editace materiálů"}};
    for (const auto& [kontext, nadpis] : stranky) {
        const fs::path stranka = ui::help::pageOf(slozka.parent_path() / "Viroriviz - help.chm", kontext);
        EXPECT_EQ(stranka, slozka / (std::to_string(kontext) + ".html"));
        std::ifstream f(stranka);
        ASSERT_TRUE(f) << stranka;
        // Read as raw bytes without conversion. The heading is found only if the page and this
        // source are both in UTF-8.
        const std::string obsah((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_NE(obsah.find("lang=\"cs\""), std::string::npos);
        EXPECT_NE(obsah.find("charset=\"utf-8\""), std::string::npos);
        EXPECT_NE(obsah.find("<h1>" + nadpis + "</h1>"), std::string::npos) << kontext;
    }
}

// ---- the text copy of the list answers ----

TEST(KopirujCRetezecTest, CopiesWhatFitsAndThrowsOtherwise)
{
    // "DN 80" is five characters and the terminator makes six, so the buffer fits exactly; a
    // capacity of 5 below is one too few.
    wchar_t buffer[6];
    KopirujCRetezec(buffer, 6, L"DN 80");
    EXPECT_STREQ(buffer, L"DN 80");
    try {
        KopirujCRetezec(buffer, 5, L"DN 80");
        ADD_FAILURE() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string(e.what()).find("Nepodařilo se zkopírovat C type řetězec - chyba: 34"), std::string::npos);
        // The buffer held "DN 80" from the first copy, so an empty text proves that a failed copy
        // clears the target. That is what leaves a cell empty when its text does not fit.
        EXPECT_STREQ(buffer, L"");
    }
    EXPECT_THROW(KopirujCRetezec(nullptr, 5, L"x"), CVyxException);
    // Even an empty text needs room for its terminator, so a capacity of 0 fails.
    EXPECT_THROW(KopirujCRetezec(buffer, 0, L""), CVyxException);
}

// ---- screenshot ----

QString ChybejiciZnaky(const QWidget* w, const QString& text)
{
    // The font of the widget itself is asked, because a bold label may use another font than the
    // rest of the dialog. An empty result means that no glyph is missing.
    const QFontMetrics metriky(w->font());
    QString chybi;
    for (const QChar c : text)
        if (!c.isSpace() && !metriky.inFont(c))
            chybi += c;
    return chybi;
}

TEST_F(MatVyberTest, ScreenshotInProfileModeWithEveryCzechGlyph)
{
    Otevri(Filtr(D::SIT_VODA, D::POUZITI_VSE), pe, true);
    // The dialog has to be really shown: the widths checked below need a finished layout, and only
    // visible controls are measured.
    dlg.show();
    QApplication::processEvents();
    VyberRadek(L"PE 100");
    QApplication::processEvents();

    // Goes through all child widgets. One that is none of the four types leaves the text empty and
    // passes the glyph check.
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        EXPECT_EQ(ChybejiciZnaky(w, text), QString()) << text.toStdString();
        // Nothing is cut off: every text fits its control.
        if (!text.isEmpty() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) && w->isVisible()) {
            // Compares the width of the text alone, without the margins or the indicator of a
            // radio button, so this is the least a control needs.
            EXPECT_GE(w->width(), QFontMetrics(w->font()).horizontalAdvance(text)) << text.toStdString();
        }
    }
    QTreeWidget* s = dlg.SeznamMaterialu();
    // The rows and the header are not child widgets with a text of their own, so their three
    // columns are checked separately.
    for (int i = 0; i < s->topLevelItemCount(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(ChybejiciZnaky(s, s->topLevelItem(i)->text(c)), QString());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(ChybejiciZnaky(s->header(), s->headerItem()->text(c)), QString());
    EXPECT_EQ(ChybejiciZnaky(&dlg, QString::fromStdWString(dlg.Zahlavi())), QString());

    const fs::path slozka = fs::path(VX_BINARY_DIR) / "artifacts" / "katalogdialogy";
    fs::create_directories(slozka);
    const QImage obraz = dlg.grab().toImage();
    // The path goes to Qt as UTF-8, so a build folder with accented letters works too.
    EXPECT_TRUE(obraz.save(QString::fromStdString(os::utf8FromPath(slozka / "VxDlgMatVyber.png")), "PNG"));
    dlg.hide();
}

} // namespace
