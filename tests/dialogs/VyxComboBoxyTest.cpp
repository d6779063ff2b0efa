// Colour, material and profile combo boxes: filling from the catalogue, the placeholder of
// differing values, keeping the DN on a change of material, the material tip and the
// drawing of the items.
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "ui/Controls.h"
#include "ui/DC.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCursor>
#include <QWheelEvent>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Control id given to the material combo in the fixture. The notifications it sends must carry
// this id back, so the tests can tell which control spoke.
constexpr int ID_MAT = 1201;

// The parent dialog: records messages and notifications of its combos.
class Hostitel : public QWidget, public ui::MessageTarget {
public:
    // One raw message with its arguments. The colour combo reports a chosen colour this way, with
    // the colour number in w and 0 in l.
    struct Zprava {
        unsigned message;
        ui::WParam w;
        ui::LParam l;
    };
    // Flat copy of one notification. The two pointers refer to objects of the catalogue and own
    // nothing, so they hold good while the material and its profile still exist there.
    struct Oznameni {
        int id;
        unsigned code;
        CVyxMaterial* material;
        CVyxProfil* profil;
    };
    ui::Result onMessage(unsigned m, ui::WParam w, ui::LParam l) override
    {
        zpravy.push_back({m, w, l});
        return 0;
    }
    ui::Result onNotification(const ui::Notification& n) override
    {
        // The cast is unchecked, so a control that notifies this host must send a
        // VyxVolbaMaterialu or null. The pointers are copied out at once, so the record does not
        // depend on the sender's structure after the call returns.
        const auto* v = static_cast<const VyxVolbaMaterialu*>(n.data);
        oznameni.push_back({n.id, n.code, v ? v->material : nullptr, v ? v->profil : nullptr});
        return 0;
    }
    std::vector<Zprava> zpravy;
    std::vector<Oznameni> oznameni;
};

// Texts of the items in list order, so one comparison checks the content, the order and the number
// of items together.
std::vector<std::wstring> texty(const QComboBox& c)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < c.count(); ++i)
        v.push_back(c.itemText(i).toStdWString());
    return v;
}

// Materials over usage masks (low word) and network-kind masks (high word).
class KatalogCombo : public ::testing::Test {
public:
    KatalogCombo()
    {
        // The two masks decide which filter lets a material through. Sklolaminát has usage 3 (bits
        // 1 and 2) and network 5 (bits 1 and 4), so it passes more filters than the others. The DN
        // sets overlap little on purpose of the tests: DN index 11 is shared by Beton and
        // Sklolaminát alone, and other changes of material have to look for a neighbour.
        beton = pridej(L"Beton", 1, 4, {5, 11, 15}, L"Betonové trouby", L"Prefa");
        pe = pridej(L"PE", 2, 4, {8, 12}, L"", L"");
        pvc = pridej(L"PVC", 1, 2, {3, 7}, L"Hladké", L"");
        sklo = pridej(L"Sklolaminát", 3, 5, {11, 13}, L"", L"Hobas");
        mat.setParent(&host);
        ui::setControlId(&mat, ID_MAT);
        prof.setParent(&host);
    }
    CVyxMaterial* pridej(const std::wstring& nazev, uint32_t pouziti, uint32_t site, std::initializer_list<int> dn,
                         const std::wstring& popis, const std::wstring& vyrobce)
    {
        CVyxMaterial* m = nullptr;
        // The network mask is widened to 64 bits before the shift, because shifting a 32-bit value
        // by 32 is undefined in C++. Network 4 with usage 1 gives 0x400000001.
        EXPECT_TRUE(katalog.VytvorMaterial(nazev, (uint64_t(site) << 32) | pouziti, POPIS_DN, &m));
        // The structure is a local copy: the edited fields reach the material through
        // NastavZeStruktury, and the fields not touched here keep the values the catalogue gave
        // them.
        SMaterialData d = m->DejStrukturu();
        d.m_sPopis = popis;
        d.m_sVyrobce = vyrobce;
        d.m_iPN = 0;
        d.m_iSDR = 0;
        m->NastavZeStruktury(d);
        for (int i : dn)
            EXPECT_TRUE(m->PridejProfil(i));
        return m;
    }
    // Imitates a choice by the user. Qt does not emit activated for setCurrentIndex, so the signal
    // is emitted by hand, and after the index is set, because a handler reading the current item
    // must already find the new one.
    void zvol(QComboBox& c, int polozka)
    {
        c.setCurrentIndex(polozka);
        emit c.activated(polozka);
    }
    CVyxSezMaterialu katalog;
    CVyxMaterial* beton = nullptr;
    CVyxMaterial* pe = nullptr;
    CVyxMaterial* pvc = nullptr;
    CVyxMaterial* sklo = nullptr;
    // The order of these members matters. The host is declared before the combos, so they are
    // destroyed first and leave its list of children; otherwise the host would try to delete
    // objects that are not on the heap. The profile combo comes before the material combo, which
    // receives its address.
    Hostitel host;
    CVyxProfCombo prof{true};
    CVyxMatCombo mat{&prof, &katalog, true};
};

TEST_F(KatalogCombo, FillingPassesMaterialsWithBothBitsAndTheCurrentOne)
{
    struct Pripad {
        uint64_t filtr;
        // Pointer to a member of the fixture, so the table can name a material without holding its
        // address. Null means there is no current material.
        CVyxMaterial* KatalogCombo::*aktualni;
        std::vector<std::wstring> seznam;
        std::wstring vybrany;
    };
    // A material is listed when it shares a bit with the filter in both halves. For 0x400000001,
    // Beton (usage 1, network 4) passes, PE fails on usage (2 & 1 = 0) and PVC fails on network (2
    // & 4 = 0). The current material is listed in its alphabetical place even when it fails, as
    // Sklolaminát does for 0x200000001 (5 & 2 = 0). Without a current material the first item is
    // selected.
    const std::vector<Pripad> pripady = {
        {0x400000001ull, nullptr, {L"Beton", L"Sklolaminát"}, L"Beton"},
        {0x400000001ull, &KatalogCombo::pe, {L"Beton", L"PE", L"Sklolaminát"}, L"PE"},
        {0x400000001ull, &KatalogCombo::pvc, {L"Beton", L"PVC", L"Sklolaminát"}, L"PVC"},
        {0x200000001ull, &KatalogCombo::sklo, {L"PVC", L"Sklolaminát"}, L"Sklolaminát"},
        {FILTR_VSE, nullptr, {L"Beton", L"PE", L"PVC", L"Sklolaminát"}, L"Beton"},
    };
    for (const auto& p : pripady) {
        // The trace prints the filter in decimal: 0x400000001 appears as 17179869185.
        SCOPED_TRACE(std::to_string(p.filtr));
        CVyxMaterial* aktualni = p.aktualni ? this->*p.aktualni : nullptr;
        // Null on each round, so no DN is asked for and the profile combo has to start at its
        // first item.
        CVyxProfil* profil = nullptr;
        mat.FillMaterials(aktualni, &profil, p.filtr);
        EXPECT_EQ(texty(mat), p.seznam);
        EXPECT_EQ(mat.currentText().toStdWString(), p.vybrany);
        // The profile combo lists the profiles of the selected material.
        ASSERT_NE(mat.VybranyMaterial(), nullptr);
        EXPECT_EQ(prof.count(), static_cast<int>(mat.VybranyMaterial()->GetProfily().size()));
        EXPECT_EQ(prof.currentIndex(), 0);
    }
}

TEST_F(KatalogCombo, FillingKeepsTheCurrentProfileByItsDN)
{
    // The profile goes in and comes out through the same pointer. It enters as one of
    // Sklolaminát's, from which just the DN index 13 can be carried over, and must leave as one of
    // Beton's, the same one the profile combo shows.
    CVyxProfil* profil = sklo->NajdiProfil(13);
    mat.FillMaterials(beton, &profil, FILTR_VSE);
    // Beton has no DN index 13: the next larger one.
    EXPECT_EQ(profil, beton->NajdiProfil(15));
    EXPECT_EQ(prof.VybranyProfil(), profil);
    EXPECT_EQ(prof.currentText().toStdWString(), profil->GetPopis());
}

TEST_F(KatalogCombo, EmptyListWarnsAndEmptiesTheProfiles)
{
    // The profiles listed before belong to a material that is no longer there (here it left
    // the catalogue, as an editor's emptying does): no item may keep pointing at them.
    CVyxProfil* profil = nullptr;
    mat.FillMaterials(beton, &profil, FILTR_VSE);
    // Makes sure the profile combo really held items before, so finding it empty at the end proves
    // that the refill emptied it.
    ASSERT_GT(prof.count(), 0);
    ASSERT_TRUE(katalog.VymazMaterial(L"Beton"));
    // The name was removed from the catalogue, so the fixture's pointer is dropped and cannot be
    // passed on by mistake.
    beton = nullptr;
    ui::ScriptedPrompter prompter;
    // The answer is scripted before the fill, because the warning is asked from inside
    // FillMaterials and the fill does not go on until it is answered.
    prompter.answer(ui::IdOk, false, L"Nejsou definovány materiály pro tuto síť\neditujte materiály nebo změňte filtr");
    profil = nullptr;
    // Network bit 8 is in no material's mask (4, 2 and 5 all give 0 with it), and with no current
    // material to let in as an exception the list stays empty.
    mat.FillMaterials(nullptr, &profil, 0x800000001ull);
    EXPECT_EQ(mat.count(), 0);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(prof.count(), 0);
    EXPECT_EQ(prof.VybranyProfil(), nullptr);
}

TEST_F(KatalogCombo, ChangingTheMaterialKeepsTheDNAsFarAsPossible)
{
    CVyxMaterial* prazdny = nullptr;
    // Created without profiles and with the full mask, so it is listed under FILTR_VSE but offers
    // no DN to move to.
    ASSERT_TRUE(katalog.VytvorMaterial(L"Ocel", FILTR_VSE, POPIS_DN, &prazdny));
    struct Pripad {
        CVyxMaterial* KatalogCombo::*novy;
        int dn;
    };
    // Each change starts from Beton at DN index 11. Sklolaminát has {11, 13} and keeps 11, PE has
    // {8, 12} and moves up to 12, PVC has {3, 7} and falls back to 7.
    const std::vector<Pripad> pripady = {
        {&KatalogCombo::sklo, 11}, // the same DN index
        {&KatalogCombo::pe, 12},   // the next larger one
        {&KatalogCombo::pvc, 7},   // all below: the largest
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.dn);
        CVyxProfil* profil = beton->NajdiProfil(11);
        // Refilled on each round, since the choice made in the round before left another material
        // and DN selected.
        mat.FillMaterials(beton, &profil, FILTR_VSE);
        host.oznameni.clear();
        // Created after the filling, so its count covers the choice alone.
        QSignalSpy dal(&mat, &CVyxMatCombo::zmenaVyberu);
        CVyxMaterial* novy = this->*p.novy;
        // The items carry their material as a void pointer, so the item is looked up by identity
        // and not by its text or position. The value must be wrapped as void* too, or findData
        // would not match it.
        zvol(mat, mat.findData(QVariant::fromValue(static_cast<void*>(novy))));
        ASSERT_EQ(host.oznameni.size(), 1u);
        const auto& o = host.oznameni[0];
        EXPECT_EQ(o.id, ID_MAT);
        EXPECT_EQ(o.code, WM_VX_HODNOTA);
        EXPECT_EQ(o.material, novy);
        ASSERT_NE(o.profil, nullptr);
        EXPECT_EQ(o.profil->GetDN(), p.dn);
        EXPECT_EQ(prof.VybranyProfil(), o.profil);
        EXPECT_EQ(dal.count(), 1);
    }
    // A material without profiles gets one for the DN index.
    CVyxProfil* profil = beton->NajdiProfil(11);
    mat.FillMaterials(beton, &profil, FILTR_VSE);
    host.oznameni.clear();
    zvol(mat, mat.findText(QStringLiteral("Ocel")));
    ASSERT_EQ(host.oznameni.size(), 1u);
    ASSERT_NE(host.oznameni[0].profil, nullptr);
    EXPECT_EQ(host.oznameni[0].profil->GetDN(), 11);
    // The new profile is stored in the material itself, not just shown in the combo: a choice in
    // the dialog can therefore add to the catalogue.
    EXPECT_EQ(prazdny->GetProfily().size(), 1u);
}

TEST_F(KatalogCombo, NoProfileChosenBeforeStartsAtTheSmallestDN)
{
    mat.FillMaterials(beton, nullptr, FILTR_VSE);
    // With the profile combo emptied, the material combo finds no previous DN to keep. PE has {8,
    // 12}, so the choice has to report 8. The records are not cleared after the filling, so the
    // size of 1 also shows that filling sends no notification.
    prof.clear();
    zvol(mat, mat.findText(QStringLiteral("PE")));
    ASSERT_EQ(host.oznameni.size(), 1u);
    EXPECT_EQ(host.oznameni[0].profil, pe->NajdiProfil(8));
}

TEST_F(KatalogCombo, PlaceholderOfTheMaterialIsAddedOnceAndNeverReachesTheParent)
{
    CVyxProfil* profil = nullptr;
    mat.FillMaterials(beton, &profil, FILTR_VSE);
    // Selecting null asks for the placeholder. Asked twice, it must still be one item: four
    // materials and the placeholder make five, with the placeholder last at index 4.
    EXPECT_EQ(mat.SelectMaterial(nullptr, nullptr), nullptr);
    EXPECT_EQ(mat.SelectMaterial(nullptr, nullptr), nullptr);
    EXPECT_EQ(mat.count(), 5);
    EXPECT_EQ(mat.currentText().toStdWString(), L"*******");
    EXPECT_EQ(mat.IndexSmisene(), 4);

    QSignalSpy dal(&mat, &CVyxMatCombo::zmenaVyberu);
    // The user may click the placeholder itself. It stands for no material, so neither the parent
    // nor the signal may report it.
    zvol(mat, mat.IndexSmisene());
    EXPECT_TRUE(host.oznameni.empty());
    EXPECT_EQ(dal.count(), 0);

    // Choosing a real item removes the placeholder. It was last, so the removal does not shift
    // index 1, which remains PE.
    zvol(mat, 1);
    EXPECT_EQ(mat.count(), 4);
    EXPECT_EQ(mat.IndexSmisene(), -1);
    EXPECT_EQ(mat.VybranyMaterial(), pe);
    EXPECT_EQ(host.oznameni.size(), 1u);
    EXPECT_EQ(dal.count(), 1);
}

TEST_F(KatalogCombo, RefillingForgetsThePlaceholder)
{
    // A placeholder index kept across a refill would point at a real material.
    mat.FillMaterials(beton, nullptr, 0x400000001ull);
    // With this filter the list is Beton and Sklolaminát, so the placeholder gets index 2. After
    // the refill with all four, index 2 is PVC, and a remembered index would make the next
    // selection remove PVC from the list.
    mat.SelectMaterial(nullptr, nullptr);
    mat.FillMaterials(beton, nullptr, FILTR_VSE);
    EXPECT_EQ(mat.IndexSmisene(), -1);
    mat.SelectMaterial(pe, nullptr);
    EXPECT_EQ(texty(mat), (std::vector<std::wstring>{L"Beton", L"PE", L"PVC", L"Sklolaminát"}));
    mat.SelectMaterial(nullptr, nullptr);
    EXPECT_EQ(mat.count(), 5);
    EXPECT_EQ(mat.currentText().toStdWString(), L"*******");

    prof.FillProfiles(beton, nullptr);
    // The same for profiles: Beton has three, so the placeholder sits at index 3, past the end of
    // Sklolaminát's two.
    prof.SelectProfile(nullptr);
    prof.FillProfiles(sklo, nullptr);
    EXPECT_EQ(prof.IndexSmisene(), -1);
    prof.SelectProfile(sklo->NajdiProfil(13));
    EXPECT_EQ(prof.count(), 2);
    EXPECT_EQ(prof.VybranyProfil(), sklo->NajdiProfil(13));
}

TEST_F(KatalogCombo, SelectingAMaterial)
{
    CVyxProfil* profil = nullptr;
    mat.FillMaterials(beton, &profil, 0x400000001ull);
    mat.SelectMaterial(nullptr, nullptr);
    // A material outside the filter is appended; the placeholder goes.
    CVyxProfil* vysledek = mat.SelectMaterial(pvc, pvc->NajdiProfil(3));
    EXPECT_EQ(texty(mat), (std::vector<std::wstring>{L"Beton", L"Sklolaminát", L"PVC"}));
    EXPECT_EQ(mat.VybranyMaterial(), pvc);
    EXPECT_EQ(vysledek, pvc->NajdiProfil(3));
    EXPECT_EQ(prof.VybranyProfil(), vysledek);
    // A profile of another material is replaced by this one's of its DN index.
    EXPECT_EQ(mat.SelectMaterial(sklo, beton->NajdiProfil(5)), sklo->NajdiProfil(11));
    // Selecting from code is silent. Notifications come from a choice by the user, so a dialog can
    // set its combos without hearing its own changes back.
    EXPECT_TRUE(host.oznameni.empty());

    CVyxProfCombo p2(false);
    // Built without the placeholder of differing values. Selecting null then changes nothing: the
    // four items and the selected Beton stay.
    CVyxMatCombo bezSmisenych(&p2, &katalog, false);
    bezSmisenych.FillMaterials(beton, nullptr, FILTR_VSE);
    EXPECT_EQ(bezSmisenych.SelectMaterial(nullptr, nullptr), nullptr);
    EXPECT_EQ(bezSmisenych.count(), 4);
    EXPECT_EQ(bezSmisenych.VybranyMaterial(), beton);
}

TEST_F(KatalogCombo, ProfileComboFillingAndPlaceholder)
{
    CVyxProfil* profil = pvc->NajdiProfil(3);
    // FillProfiles returns the index it selected. PVC's DN index 3 is below all of Beton's {5, 11,
    // 15}, so the next larger one is 5 at index 0; Sklolaminát's 13 further down leads to 15 at
    // index 2.
    EXPECT_EQ(prof.FillProfiles(beton, &profil), 0);
    EXPECT_EQ(profil, beton->NajdiProfil(5));
    EXPECT_EQ(texty(prof), (std::vector<std::wstring>{beton->NajdiProfil(5)->GetPopis(),
                                                       beton->NajdiProfil(11)->GetPopis(),
                                                       beton->NajdiProfil(15)->GetPopis()}));
    profil = sklo->NajdiProfil(13);
    EXPECT_EQ(prof.FillProfiles(beton, &profil), 2);

    // No profile given and none in the material: empty, the profile stays null.
    CVyxMaterial* prazdny = nullptr;
    ASSERT_TRUE(katalog.VytvorMaterial(L"Ocel", FILTR_VSE, POPIS_DN, &prazdny));
    profil = nullptr;
    // Nothing is created here, unlike a change of material from a known DN: without a profile to
    // start from there is no DN index to create one for. The index -1 means no selection.
    EXPECT_EQ(prof.FillProfiles(prazdny, &profil), -1);
    EXPECT_EQ(prof.count(), 0);
    EXPECT_EQ(profil, nullptr);

    prof.FillProfiles(beton, nullptr);
    QSignalSpy dal(&prof, &CVyxProfCombo::zmenaVyberu);
    prof.SelectProfile(nullptr);
    prof.SelectProfile(nullptr);
    EXPECT_EQ(prof.count(), 4);
    EXPECT_EQ(prof.currentText().toStdWString(), L"*******");
    zvol(prof, prof.IndexSmisene());
    EXPECT_EQ(dal.count(), 0);
    // A profile that is not listed is not added.
    prof.SelectProfile(sklo->NajdiProfil(13));
    EXPECT_EQ(prof.count(), 3);
    EXPECT_EQ(prof.IndexSmisene(), -1);
    prof.SelectProfile(beton->NajdiProfil(11));
    EXPECT_EQ(prof.VybranyProfil(), beton->NajdiProfil(11));
    prof.SelectProfile(nullptr);
    zvol(prof, 0);
    EXPECT_EQ(prof.count(), 3);
    // One signal for the whole sequence: the calls of SelectProfile and the click on the
    // placeholder sent none, the choice of item 0 sent one.
    EXPECT_EQ(dal.count(), 1);
}

TEST_F(KatalogCombo, TipShowsDescriptionAndMakerOfTheItemUnderTheMouse)
{
    host.resize(300, 200);
    host.show();
    mat.FillMaterials(beton, nullptr, FILTR_VSE);
    // The tip works on the open list, so the popup is shown before its view is asked for and
    // before the item rectangles are measured.
    mat.showPopup();
    CTooltipListBox& tip = mat.Seznam();
    ASSERT_NE(tip.Seznam(), nullptr);
    QAbstractItemView* seznam = tip.Seznam();
    // Centre of a row in coordinates of the viewport, the same ones UpdateTip takes for the mouse.
    auto stred = [&](int radek) {
        const QPoint p = seznam->visualRect(seznam->model()->index(radek, 0)).center();
        return ui::Point{p.x(), p.y()};
    };
    struct Pripad {
        int radek;
        bool aktivni;
        std::wstring text;
    };
    // Beton, PE (nothing), PVC (description only), Sklolaminát (maker only).
    const std::vector<Pripad> pripady = {
        {0, true, L"Betonové trouby (Prefa)"},
        {1, false, L""},
        {2, true, L"Hladké ()"},
        {3, true, L" (Hobas)"},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.radek);
        // Forgets the last item, so each row is treated as newly entered.
        tip.HideTip();
        tip.UpdateTip(true, stred(p.radek));
        EXPECT_EQ(tip.TipAktivni(), p.aktivni);
        // A row without a text counts as no item, so the last item is -1 there and not the row
        // number.
        EXPECT_EQ(tip.PosledniPolozka(), p.aktivni ? p.radek : -1);
        if (p.aktivni) {
            EXPECT_EQ(tip.TextTipu(), p.text);
            // The tip stands 16 to the right of the mouse and 20 below it, in screen coordinates.
            const QPoint g = seznam->viewport()->mapToGlobal(QPoint(stred(p.radek).x, stred(p.radek).y)) + QPoint(16, 20);
            EXPECT_EQ(tip.PoziceTipu(), (ui::Point{g.x(), g.y()}));
        }
    }
    // The same item again does not update the text.
    tip.HideTip();
    tip.UpdateTip(true, stred(0));
    // UpdateTip runs on mouse movement, so staying over one item must leave the text alone; the
    // counter makes that visible.
    const int zmen = tip.PocetZmenTextu();
    tip.UpdateTip(true, stred(0));
    EXPECT_EQ(tip.PocetZmenTextu(), zmen);
    // Outside the items the tip goes.
    tip.UpdateTip(true, ui::Point{5, seznam->viewport()->height() + 50});
    EXPECT_FALSE(tip.TipAktivni());
    EXPECT_EQ(tip.PosledniPolozka(), -1);

    // From the keyboard: below the selected item, without the mouse offset.
    seznam->setCurrentIndex(seznam->model()->index(2, 0));
    // With false the point is not used and the current item of the view decides. The tip then
    // starts 8 from the row's left edge and right under it; y plus height is used because
    // QRect::bottom() is one less.
    tip.UpdateTip(false, {});
    const QRect r = seznam->visualRect(seznam->model()->index(2, 0));
    const QPoint g = seznam->viewport()->mapToGlobal(QPoint(r.x() + 8, r.y() + r.height()));
    EXPECT_EQ(tip.PoziceTipu(), (ui::Point{g.x(), g.y()}));
    EXPECT_EQ(tip.PosledniPolozka(), 2);

    // Arrow keys move the tip with the selection; closing the list hides it.
    QTest::keyClick(seznam, Qt::Key_Home);
    EXPECT_EQ(tip.PosledniPolozka(), 0);
    EXPECT_EQ(tip.TextTipu(), L"Betonové trouby (Prefa)");
    mat.hidePopup();
    EXPECT_FALSE(tip.TipAktivni());
    EXPECT_EQ(tip.PosledniPolozka(), -1);
}

TEST_F(KatalogCombo, WheelAndSideKeysOfTheList)
{
    host.resize(300, 200);
    host.show();
    mat.FillMaterials(beton, nullptr, FILTR_VSE);
    mat.showPopup();
    CTooltipListBox& tip = mat.Seznam();
    QAbstractItemView* seznam = tip.Seznam();
    ASSERT_NE(seznam, nullptr);

    // The wheel is handled by the list first, then the tip follows the cursor.
    const QPoint stred = seznam->visualRect(seznam->model()->index(3, 0)).center();
    QCursor::setPos(seznam->viewport()->mapToGlobal(stred));
    // The check after the wheel depends on the real cursor position, so the test stops here if the
    // platform did not move it.
    ASSERT_EQ(seznam->viewport()->mapFromGlobal(QCursor::pos()), stred);
    {
        // An angle of -120 is one notch downwards. The event is sent synchronously, so its effect
        // can be checked on the next line.
        QWheelEvent kolecko(QPointF(stred), QPointF(seznam->viewport()->mapToGlobal(stred)), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(seznam->viewport(), &kolecko);
        EXPECT_EQ(tip.PosledniPolozka(), 3);
        EXPECT_EQ(tip.TextTipu(), L" (Hobas)");
    }

    // Left and Right do not move the tip; Down does.
    seznam->setCurrentIndex(seznam->model()->index(1, 0));
    tip.HideTip();
    QTest::keyClick(seznam, Qt::Key_Right);
    QTest::keyClick(seznam, Qt::Key_Left);
    EXPECT_EQ(tip.PosledniPolozka(), -1);
    QTest::keyClick(seznam, Qt::Key_Down);
    EXPECT_EQ(seznam->currentIndex().row(), 2);
    EXPECT_EQ(tip.PosledniPolozka(), 2);
    EXPECT_EQ(tip.TextTipu(), L"Hladké ()");
    mat.hidePopup();
}

TEST(VyxColorComboBox, StoredColourIsShownAndAMissingOneBecomesRecent)
{
    struct Pripad {
        int ulozena;
        int zobrazena;
        bool oznameni;
    };
    // Colours 3 and 7 are in the fixed list. 30 and 255 are valid but not listed, so they are
    // added to the recent ones and the parent is told. 0, 256 and -5 lie outside 1 to 255 and fall
    // back to 7 without a message.
    const std::vector<Pripad> pripady = {
        {7, 7, false}, {3, 3, false}, {30, 30, true}, {255, 255, true},
        {0, 7, false}, {256, 7, false}, {-5, 7, false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.ulozena);
        Hostitel host;
        CVyxColorComboBox combo(&host);
        EXPECT_EQ(combo.GetBarva(), 7);
        // The stored colour is set before the list is filled, because OnComboBoxInit is what
        // selects it and adds it when it is missing.
        combo.SetBarva(p.ulozena);
        combo.OnComboBoxInit();
        EXPECT_EQ(combo.BarvaVybrane(), p.zobrazena);
        EXPECT_EQ(combo.Nedavne(), p.oznameni ? std::vector<int>{p.ulozena} : std::vector<int>{});
        ASSERT_EQ(host.zpravy.size(), p.oznameni ? 1u : 0u);
        if (p.oznameni) {
            EXPECT_EQ(host.zpravy[0].message, WM_VX_BARVA);
            EXPECT_EQ(host.zpravy[0].w, static_cast<ui::WParam>(p.ulozena));
            EXPECT_EQ(host.zpravy[0].l, 0);
        }
        // No ByBlock or ByLayer entries.
        EXPECT_EQ(combo.NajdiBarvu(0), CVyxColorComboBox::NENALEZENO);
        EXPECT_EQ(combo.NajdiBarvu(256), CVyxColorComboBox::NENALEZENO);
    }
}

TEST(VyxColorComboBox, OtherColourFromTheDialog)
{
    Hostitel host;
    CVyxColorComboBox combo(&host);
    combo.SetBarva(2);
    combo.OnComboBoxInit();
    // The item that opens the colour dialog is the last one, so its index follows from the count.
    const int jina = combo.count() - 1;
    EXPECT_EQ(combo.itemText(jina).toStdWString(), L"Jiná barva...");

    ui::ScriptedPrompter prompter;
    // Answers are used up in the order given: the first dialog returns 45, the second is
    // cancelled.
    prompter.chooseColour(45).chooseColour(std::nullopt);
    combo.setCurrentIndex(jina);
    emit combo.activated(jina);
    EXPECT_EQ(combo.BarvaVybrane(), 45);
    ASSERT_EQ(host.zpravy.size(), 1u);
    EXPECT_EQ(host.zpravy[0].message, WM_VX_BARVA);
    EXPECT_EQ(host.zpravy[0].w, 45u);
    // Only taking the choice changes the stored colour.
    EXPECT_EQ(combo.GetBarva(), 2);
    combo.PrevezmiVolbu();
    EXPECT_EQ(combo.GetBarva(), 45);

    // Cancelled: no message, the stored colour shows again.
    combo.setCurrentIndex(combo.count() - 1);
    emit combo.activated(combo.count() - 1);
    EXPECT_EQ(host.zpravy.size(), 1u);
    EXPECT_EQ(combo.BarvaVybrane(), 45);
    // No answer is left over, so both choices really opened the dialog.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST(VyxComboDrawing, OpenListPaintsTheSwatchOnScreen)
{
    QWidget okno;
    okno.resize(200, 100);
    CVyxColorComboBox combo(&okno);
    combo.OnComboBoxInit();
    okno.show();
    combo.showPopup();
    QAbstractItemView* seznam = combo.view();
    const QRect r = seznam->visualRect(seznam->model()->index(combo.NajdiBarvu(1), 0));
    ASSERT_TRUE(r.isValid());
    const QImage obraz = seznam->viewport()->grab().toImage();
    // Five pixels from the left lies within the swatch, past its frame, and half the height keeps
    // clear of its upper and lower edge.
    const QColor c = obraz.pixelColor(r.x() + 5, r.y() + r.height() / 2);
    const ui::Color cervena = ui::aciColor(1);
    EXPECT_EQ(c, QColor(cervena.r, cervena.g, cervena.b));
    combo.hidePopup();
}

TEST(VyxComboDrawing, ItemsAreDrawnThroughTheDC)
{
    CVyxColorComboBox combo;
    combo.OnComboBoxInit();
    ui::RecordingDC dc;
    // The last argument marks the item as selected, which changes both the background and the text
    // colour. The background is filled first, or it would cover the swatch. The swatch is inset by
    // 2 in the 16 high row, giving 2,2,14,14, and the text starts 4 after it at 18.
    combo.KresliPolozku(dc, ui::Rect{0, 0, 100, 16}, combo.NajdiBarvu(1), true);
    const auto& c = dc.calls();
    ASSERT_EQ(dc.callsOf(L"fillRect").size(), 2u);
    EXPECT_EQ(dc.callsOf(L"fillRect")[0], L"fillRect 0,0,100,16 " + ui::toString(ui::sysColor(ui::SysColor::Highlight)));
    EXPECT_EQ(dc.callsOf(L"fillRect")[1], L"fillRect 2,2,14,14 " + ui::toString(ui::aciColor(1)));
    EXPECT_EQ(dc.callsOf(L"frameRect"), (std::vector<std::wstring>{L"frameRect 2,2,14,14 #000000"}));
    ASSERT_EQ(dc.callsOf(L"drawText").size(), 1u);
    EXPECT_NE(dc.callsOf(L"drawText")[0].find(L"18,0,100,16 \"Červená\""), std::wstring::npos);
    EXPECT_NE(dc.callsOf(L"drawText")[0].find(ui::toString(ui::sysColor(ui::SysColor::HighlightText))),
              std::wstring::npos);
    EXPECT_FALSE(c.empty());

    // "Jiná barva..." and the catalogue combos draw text only.
    dc.clear();
    // Without a swatch the text moves left to 2, and the unselected row gets a white background.
    combo.KresliPolozku(dc, ui::Rect{0, 16, 100, 32}, combo.count() - 1, false);
    EXPECT_EQ(dc.callsOf(L"fillRect"), (std::vector<std::wstring>{L"fillRect 0,16,100,32 #FFFFFF"}));
    EXPECT_TRUE(dc.callsOf(L"frameRect").empty());
    ASSERT_EQ(dc.callsOf(L"drawText").size(), 1u);
    EXPECT_NE(dc.callsOf(L"drawText")[0].find(L"2,16,100,32 \"Jiná barva...\""), std::wstring::npos);

    // Out of range: nothing.
    dc.clear();
    // The count is one past the last valid index.
    combo.KresliPolozku(dc, ui::Rect{0, 0, 10, 10}, combo.count(), false);
    EXPECT_TRUE(dc.calls().empty());
}

} // namespace
