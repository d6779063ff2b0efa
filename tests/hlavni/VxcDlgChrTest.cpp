// The casings page in the main dialog that VC opens, driven as a person drives it: a route
// chosen in its tree, casings placed by two picks on the route, chosen in their list, given
// a material, a size, a name and label parts, checked against the pipes they cover, shown
// and deleted; the model afterwards.
#include "StrankyFixture.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "SnimekDialogu.h"

#include "ui/Keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>

using namespace hlavnitest;
using namespace treelist;
using DlgChr = CVxcDlgChr;

namespace {

// Position of the casings page among the dialog's tabs. It picks both the tab rectangle to click
// and the page object that is cast, so it must follow the tab order.
constexpr int ZALOZKA_CHRANICEK = 9;

// Each test starts from one water network with one route whose sections carry the same pipe, plus
// two casing sizes. The test body adds its casings, runs the dialog through spustVC with a
// callback, and checks the model through the pointers kept here.
class CasingsPageTest : public StrankyTest {
protected:
    CasingsPageTest()
    {
        voda = sit(L"Vodovod", SIT_VODA);
        // The corners lie at stations 0, 30, 70 and 110 m, the running sum of the section lengths
        // 30, 40 and 40. The stations expected in the tests follow from these.
        a = trasa(voda, L"Řad V1", {{0, 0}, {30, 0}, {30, 40}, {70, 40}}, L"V");
        CVyxMaterial* pe = nullptr;
        CVyxMaterial* ocel = nullptr;
        EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"PE 100", pe));
        EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"Ocel chránička", ocel));
        pe->PridejProfil(9, &potrubi);
        potrubi->NastavRozmery(180.0f, 10.0f);
        ocel->PridejProfil(10, &mala);
        // This size is the one the check reports as too small for the 180 pipe; the 300 one below
        // passes it.
        mala->NastavRozmery(190.0f, 5.0f);
        ocel->PridejProfil(12, &velka);
        velka->NastavRozmery(300.0f, 8.0f);
        // The local variable hides the member of the same name, hence the explicit this.
        this->ocel = ocel;
        // Points without a section of their own are skipped; the pipe belongs to the section, not
        // to the point.
        for (CVyxLomBod* l : a->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                u->PriradMaterial(pe);
                u->PriradProfil(potrubi);
            }
        // Building the project counts as a change, so the flags are cleared last. Casings placed
        // later by a test body come after this, which is why some tests clear the flags again just
        // before the action they measure.
        projekt().ClearModified(0xFFFFFFFF);
    }

    // A casing between two points of the route, as the route registers one.
    CVyxChranicka* chranicka(CVyxBod* od, CVyxBod* po, CVyxProfil* profil, const std::wstring& nazev = L"chr.")
    {
        auto* c = a->VytvorChranicku(od, po);
        c->PriradMaterial(ocel);
        c->PriradProfil(profil);
        c->SetName(nazev);
        return c;
    }
    // Adds a terrain point on the section that starts at l. The coordinates are those of the
    // drawing, not a station, and l must own a section, as the pointer is used without a check.
    CVyxTerBod* terBod(CVyxLomBod* l, double x, double y)
    {
        CVyxTerBod* ter = nullptr;
        l->GetVlastniUsek()->PridejTerBod(cad::Point2d(x, y), ter, TYP_BODU_AUTOMATICKY, true);
        return ter;
    }

    // The cast is not checked at run time; it holds only while the index above names this page.
    static CVxcDlgChr& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgChr*>(d.Zalozky()->GetPage(ZALOZKA_CHRANICEK)); }
    // Shows the page first and lets its events run, then selects the object in the main tree, so
    // the selection reaches a page that is already visible. Tests then choose a row in the page's
    // own tree.
    CVxcDlgChr& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(ZALOZKA_CHRANICEK).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        // The flags go first so that closing finds no changes to ask about; a question here would
        // need an answer queued in the prompter.
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    // A click on the casing's row in the list.
    static void klikniNaChranicku(CVxcDlgChr& s, const CVyxChranicka* c)
    {
        QCoreApplication::processEvents();
        // Rows carry the address of their object as parameter, so the object itself is the search
        // key; 0 means no row. A failed ASSERT here leaves only this helper, not the test that
        // called it.
        const unsigned p = s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c));
        ASSERT_NE(p, 0u);
        Rect r;
        // The message takes the row's handle in through the left member of the rectangle and then
        // overwrites the rectangle with the result.
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Seznam()->Send(TVM_GETITEMRECT, 1, &r));
        // The click lands 3 pixels inside the left edge at half the height, so it hits the row
        // whatever its height is.
        QTest::mouseClick(s.Seznam()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 3, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // Gets a cell's text by sending the page the same display request that the list control sends
    // when it needs a text. The answer is thus what the page would show now, not what was last
    // painted.
    static std::wstring bunka(const CVxcDlgChr& s, const CVyxChranicka* c, int sloupec)
    {
        const unsigned p = s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c));
        wchar_t buffer[TL_TEXT_BUFFER] = {};
        NmTvDispInfo info;
        info.hdr.code = TVN_GETDISPINFOW;
        info.hdr.idFrom = DlgChr::IDC_SEZNAM;
        // Column 0 is the row's own text; for the others the subitem flag says that cChildren
        // holds the column number.
        info.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM | (sloupec > 0 ? TLIF_SUBITEM : 0);
        info.item.hItem = p;
        info.item.lParam = reinterpret_cast<LParam>(c);
        info.item.pszText = buffer;
        // One character less than the buffer holds, so the last one stays zero and the text is
        // terminated. A request left unanswered gives an empty string.
        info.item.cchTextMax = TL_TEXT_BUFFER - 1;
        info.item.cChildren = sloupec;
        s.Seznam()->onNotify(info.hdr);
        return buffer;
    }
    // An entry chosen in a combo as a person does: the focus on it, the arrow keys.
    static void zvolKlavesami(QComboBox* combo, int i)
    {
        // The keys below go to whichever widget has the focus, so the combo must get it first.
        combo->setFocus();
        QCoreApplication::processEvents();
        // One key moves one entry, down or up towards i. The limit of count + 1 steps ends the
        // loop when the combo does not follow the keys; callers check the result in the model.
        for (int krok = 0; combo->currentIndex() != i && krok < combo->count() + 1; ++krok)
            QTest::keyClick(QApplication::focusWidget(), combo->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    static Colour barva(const CVxcDlgChr& s, const CVyxChranicka* c)
    {
        const unsigned p = s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c));
        // Only the low 24 bits of the row's handle are passed. The colour comes back with red in
        // the lowest byte: 0x0000FF is red, 0x000000 black.
        return static_cast<Colour>(s.SeznamCtrl().SendMessage(TLM_GETTEXTCOLOR, (p & 0xFFFFFF), 0));
    }

    CVyxSit* voda = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxMaterial* ocel = nullptr;
    // The pipe laid in the route; the two below are sizes for the casings around it.
    CVyxProfil* potrubi = nullptr;
    CVyxProfil* mala = nullptr;
    CVyxProfil* velka = nullptr;
};

} // namespace

TEST_F(CasingsPageTest, ANetworkEmptiesTheListAndARoutePointListsItsCasings)
{
    // Point (12, 0) lies on the first section, so this casing runs from station 0 to 12.
    CVyxTerBod* konec = terBod(lom(a, 0), 12, 0);
    CVyxChranicka* c1 = chranicka(lom(a, 0), konec, velka);
    CVyxChranicka* c2 = chranicka(lom(a, 1), lom(a, 2), velka);
    // A terrain point that carries no casing end is not listed.
    CVyxTerBod* bezChranicky = terBod(lom(a, 2), 50, 40);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(konec)), 0u);
        EXPECT_EQ(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(bezChranicky)), 0u);
        klikniNaRadek(s, voda);
        // A network is not a route, so there is nothing to list or to add a casing to.
        EXPECT_FALSE(s.control(DlgChr::IDC_SEZNAM)->isEnabled());
        EXPECT_FALSE(s.control(DlgChr::IDC_PRIDEJ)->isEnabled());
        EXPECT_EQ(s.SeznamCtrl().GetRootItem(), 0u);
        // Neither casing touches this last point, yet both must be listed: the list covers the
        // whole route of the chosen point.
        klikniNaRadek(s, lom(a, 3));
        EXPECT_TRUE(s.control(DlgChr::IDC_SEZNAM)->isEnabled());
        EXPECT_TRUE(s.control(DlgChr::IDC_PRIDEJ)->isEnabled());
        EXPECT_NE(s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c1)), 0u);
        EXPECT_NE(s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c2)), 0u);
        // The casing spans the second section: from 30 m to 70 m, 40 m long, then its material.
        EXPECT_EQ(bunka(s, c2, 0), L"30.00");
        EXPECT_EQ(bunka(s, c2, 1), L"70.00");
        EXPECT_EQ(bunka(s, c2, 2), L"40.00");
        EXPECT_EQ(bunka(s, c2, 3), L"Ocel chránička");
        // A point without terrain has no cover: its cell stays empty.
        const unsigned radek = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(a, 1)));
        EXPECT_EQ(textBunky(s, radek, 2), L"");
        EXPECT_EQ(textBunky(s, radek, 3), L"PE 100");
        // No casing chosen yet: its controls are closed and the combos say "--".
        EXPECT_FALSE(s.control(DlgChr::IDC_MATERIAL)->isEnabled());
        for (int id : {int(DlgChr::IDC_MATERIAL), int(DlgChr::IDC_DIMENZE)}) {
            // Index -1 means no entry is current; only then does a combo show its placeholder.
            EXPECT_EQ(s.control<QComboBox>(id)->currentIndex(), -1);
            EXPECT_EQ(s.control<QComboBox>(id)->placeholderText(), QStringLiteral("--"));
        }
        zavri(d);
    });
}

TEST_F(CasingsPageTest, ACasingAddedByTwoPicksOnTheRoute)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 1));
        // 10 m from the start to 45 m (15 m up the second section); then Esc.
        vstup().point(10, 0.1).point(30.1, 15).cancel();
        // The two picks and the Esc are queued beforehand, because the click runs the whole
        // placing before it returns.
        klikni(s, DlgChr::IDC_PRIDEJ);
        // Asserted, not just expected, because front() on an empty list is undefined.
        ASSERT_EQ(a->GetChranicky().size(), 1u);
        CVyxChranicka* c = a->GetChranicky().front();
        // Both picks lie 0.1 m beside the route, yet the stations must be exact, so the ends have
        // to be brought onto it: (10, 0.1) gives 10, and (30.1, 15) gives 30 + 15 = 45.
        EXPECT_NEAR(c->GetStaniceniOd(), 10.0, 1e-6);
        EXPECT_NEAR(c->GetStaniceniDo(), 45.0, 1e-6);
        // Both ends are placed onto the route where the user points: the host's object snap
        // (a kerb line's midpoint nearby) must not move the pick first.
        int picky = 0;
        // The requests are recognised by their prompt text; each one that asks for a casing point
        // must carry the flag.
        for (const host::InputRequest& r : vstup().requests())
            if (r.kind == host::InputRequest::Kind::Point && r.prompt.find(L"bod chráničky") != std::wstring::npos) {
                ++picky;
                EXPECT_EQ(r.flags & host::InputNoObjectSnap, host::InputNoObjectSnap) << QString::fromStdWString(r.prompt).toStdString();
            }
        // At least one request for each end; the one ended by Esc may add a third.
        EXPECT_GE(picky, 2);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_TRUE(d.isVisible()) << "back from the drawing";
        // The rebuilt tree keeps the row, and the list shows the new casing, red until checked.
        EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
        ASSERT_NE(s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c)), 0u);
        EXPECT_EQ(barva(s, c), 0x0000FFu);
        zavri(d);
    });
}

TEST_F(CasingsPageTest, TheCheckPaintsConflictsRedAndReportsThem)
{
    // From 0 to 20 m in the small size, which must collide with the pipe.
    CVyxChranicka* tesna = chranicka(lom(a, 0), terBod(lom(a, 0), 20, 0), mala, L"CH1");
    // Point (40, 40) is 10 m into the third section, so this one runs from 80 m to 110 m, in the
    // large size.
    CVyxChranicka* volna = chranicka(terBod(lom(a, 2), 40, 40), lom(a, 3), velka, L"CH2");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, a);
        klikni(s, DlgChr::IDC_PROVER);
        EXPECT_TRUE(tesna->IsChybna());
        EXPECT_FALSE(volna->IsChybna());
        EXPECT_EQ(barva(s, tesna), 0x0000FFu);
        EXPECT_EQ(barva(s, volna), 0x000000u);
        // Without conflicts "Kolize..." stays closed; with them it reports them.
        klikniNaChranicku(s, volna);
        EXPECT_FALSE(s.control(DlgChr::IDC_KOLIZE)->isEnabled());
        klikniNaChranicku(s, tesna);
        ASSERT_TRUE(s.control(DlgChr::IDC_KOLIZE)->isEnabled());
        // The answer is queued before the click, since the message is shown and answered while the
        // click is being handled.
        prompter.answer(0x1, false, L"Chránička: CH1 na trase Řad V1");
        klikni(s, DlgChr::IDC_KOLIZE);
        const std::wstring zprava = prompter.asked().back().instruction;
        EXPECT_NE(zprava.find(L"ve staničení 0.0 m - 20.0 m má následující kolize:"), std::wstring::npos);
        EXPECT_NE(zprava.find(L"- Má příliš malou dimenzi pro úsek mezi lomy"), std::wstring::npos)
            << os::toUtf8(zprava);
        // A larger size chosen in its combo takes it out of the conflict after the next check.
        auto* dimenze = s.control<QComboBox>(DlgChr::IDC_DIMENZE);
        const int i = dimenze->findText(QString::fromStdWString(velka->GetPopis()));
        // findText returns -1 when the size is not offered; without this stop the key helper would
        // be aiming at no entry.
        ASSERT_GE(i, 0);
        // Cleared here so that the flag seen below can only come from the choice in the combo.
        projekt().ClearModified(0xFFFFFFFF);
        zvolKlavesami(dimenze, i);
        EXPECT_EQ(tesna->GetProfil(), velka);
        EXPECT_TRUE(projekt().IsModified());
        klikni(s, DlgChr::IDC_PROVER);
        EXPECT_FALSE(tesna->IsChybna());
        EXPECT_EQ(barva(s, tesna), 0x000000u);
        zavri(d);
    });
}

TEST_F(CasingsPageTest, NameAndLabelPartsGoIntoTheCasingAsTheyAreTypedAndTicked)
{
    CVyxChranicka* c1 = chranicka(lom(a, 0), lom(a, 1), velka, L"CH1");
    CVyxChranicka* c2 = chranicka(lom(a, 2), lom(a, 3), velka, L"CH2");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 0));
        klikniNaChranicku(s, c1);
        EXPECT_EQ(s.control<QLineEdit>(DlgChr::IDC_EDIT_NAZVU)->text(), QStringLiteral("CH1"));
        EXPECT_TRUE(s.control<QCheckBox>(DlgChr::IDC_NAZEV)->isChecked());
        EXPECT_TRUE(s.control<QCheckBox>(DlgChr::IDC_POPIS_DN)->isChecked());
        EXPECT_FALSE(s.control<QCheckBox>(DlgChr::IDC_POPIS_MATERIAL)->isChecked());
        auto* nazev = s.control<QLineEdit>(DlgChr::IDC_EDIT_NAZVU);
        QTest::mouseClick(nazev, Qt::LeftButton);
        // Selected after the click, as a click in the edit drops a selection; the typed text then
        // replaces the old name instead of adding to it.
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Chránička pod silnicí"));
        // Checked with the focus still in the edit: the name must arrive with the typing, not on
        // leaving the field.
        EXPECT_STREQ(c1->GetName(), L"Chránička pod silnicí");
        EXPECT_TRUE(projekt().IsModified());
        klikni(s, DlgChr::IDC_POPIS_MATERIAL);
        klikni(s, DlgChr::IDC_POPIS_DELKA);
        // Moving to the other casing must neither undo what c1 was given nor write c1's values
        // into c2.
        klikniNaChranicku(s, c2);
        EXPECT_STREQ(c1->GetName(), L"Chránička pod silnicí");
        EXPECT_STREQ(c2->GetName(), L"CH2");
        // Each click flips one part. The material was off and is now on; the length is missing
        // from the result, so it was on before and the click took it out.
        EXPECT_EQ(c1->GetFormatPopisu(), CVyxChranicka::POPIS_NAZEV | CVyxChranicka::POPIS_PROFIL |
                                             CVyxChranicka::POPIS_MATERIAL);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(bunka(s, c1, 0), L"0.00") << "the row keeps its stations";
        // "Název" unticked closes the name's edit.
        klikni(s, DlgChr::IDC_NAZEV);
        EXPECT_FALSE(s.control(DlgChr::IDC_EDIT_NAZVU)->isEnabled());
        zavri(d);
    });
}

// What was typed or ticked for the selected casing is in the model for the way out the user
// takes next: "Uložit" saves the name shown, "Konec" asks about the changes.
TEST_F(CasingsPageTest, SaveAndKonecFindTheNameAndLabelPartsJustGiven)
{
    CVyxChranicka* c1 = chranicka(lom(a, 0), lom(a, 1), velka, L"CH1");
    // Kept as the base for the comparisons below: one click on a box flips exactly its bit,
    // whichever state it started in.
    const int32_t format = c1->GetFormatPopisu();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 0));
        klikniNaChranicku(s, c1);
        auto* nazev = s.control<QLineEdit>(DlgChr::IDC_EDIT_NAZVU);
        QTest::mouseClick(nazev, Qt::LeftButton);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Pod silnicí"));
        klikni(d, CVxcDlgMain::IDC_ULOZ);
        EXPECT_STREQ(c1->GetName(), L"Pod silnicí");
        // Saving clears the change flags, so the tick made next is the only unsaved change when
        // Konec is pressed.
        EXPECT_FALSE(projekt().IsModified()) << "saved with the name shown";

        klikni(s, DlgChr::IDC_POPIS_DELKA);
        EXPECT_EQ(c1->GetFormatPopisu(), format ^ CVyxChranicka::POPIS_DELKA);
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
        klikni(d, CVxcDlgMain::IDC_KONEC);
        // The queued answer is used up only if the question was really asked. Konec closes the
        // dialog itself, so zavri is not called here.
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << "Konec asked nothing";
    });
    // Checked once the dialog is gone: closing must not bring back the former name or label parts.
    EXPECT_STREQ(c1->GetName(), L"Pod silnicí");
    EXPECT_EQ(c1->GetFormatPopisu(), format ^ CVyxChranicka::POPIS_DELKA);
}

TEST_F(CasingsPageTest, DeletingACasingAsksNothing)
{
    CVyxChranicka* c1 = chranicka(lom(a, 0), lom(a, 1), velka);
    CVyxChranicka* c2 = chranicka(lom(a, 2), lom(a, 3), velka);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 0));
        klikniNaChranicku(s, c1);
        klikni(s, DlgChr::IDC_VYMAZ);
        ASSERT_EQ(a->GetChranicky().size(), 1u);
        EXPECT_EQ(a->GetChranicky().front(), c2);
        // The casing has to leave the point where it started as well as the route's list, or the
        // point would keep a pointer to a deleted casing.
        EXPECT_TRUE(lom(a, 0)->GetChranicky().empty());
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(prompter.asked().size(), 0u);
        EXPECT_NE(s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c2)), 0u);
        zavri(d);
    });
}

// Makes a picture of a filled page and checks nothing itself. The casings lie at 0 to 14 m, 38 to
// 55 m and 85 to 100 m.
TEST_F(CasingsPageTest, Screenshot)
{
    chranicka(lom(a, 0), terBod(lom(a, 0), 14, 0), mala, L"CH1");
    CVyxChranicka* c2 = chranicka(terBod(lom(a, 1), 30, 8), terBod(lom(a, 1), 30, 25), velka, L"Pod silnicí");
    chranicka(terBod(lom(a, 2), 45, 40), terBod(lom(a, 2), 60, 40), velka, L"CH3");
    lom(a, 1)->NastavPopis(L"Křížení se silnicí III/4352");
    // The grade line 1.6 m below the terrain.
    const double teren[] = {262.40, 262.10, 261.55, 261.20};
    int i = 0;
    for (CVyxLomBod* l : a->GetLomy()) {
        l->NastavTeren(1, teren[i], 4);
        // The first point gets 262.40 - 1.6 = 260.80.
        l->NastavUlozeneVysky(teren[i] - 1.6, NEZADANO);
        l->SetRozbaleny(true);
        ++i;
    }
    // Comes after the loop, because the terrain points between the corners take their heights from
    // those just set.
    a->InterpolujVsechnyTereny();
    // A casing not yet checked is red, so the check runs before the dialog opens and the picture
    // shows the real result.
    a->ZkontrolujChranicky();
    spustVC([&](CVxcDlgMain& d) {
        d.resize(d.width(), 820);
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 1));
        klikniNaChranicku(s, c2);
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "chranicky.png");
        zavri(d);
    });
}

// Casings deleted elsewhere while the page is hidden must not stay in its list.
TEST_F(CasingsPageTest, LeavingThePageStoresTheNameAndKeepsNoCasing)
{
    CVyxChranicka* c1 = chranicka(lom(a, 0), lom(a, 1), velka, L"CH1");
    CVyxChranicka* c2 = chranicka(lom(a, 2), lom(a, 3), velka, L"CH2");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, lom(a, 0));
        klikniNaChranicku(s, c2);
        auto* nazev = s.control<QLineEdit>(DlgChr::IDC_EDIT_NAZVU);
        QTest::mouseClick(nazev, Qt::LeftButton);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("U mostu"));
        // Any other page will do; what matters is that this one is left while the name's edit
        // still has the focus.
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
        QCoreApplication::processEvents();
        EXPECT_STREQ(c2->GetName(), L"U mostu");
        // The rows hold bare pointers to casings, so the list must be empty before c1 is deleted
        // behind the page's back in the next step.
        EXPECT_EQ(s.SeznamCtrl().GetRootItem(), 0u);
        a->VymazChranicku(c1);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                          d.Zalozky()->ObdelnikZalozky(ZALOZKA_CHRANICEK).center());
        QCoreApplication::processEvents();
        // The list was emptied on leaving, so a point is chosen again to have it filled from the
        // model.
        klikniNaRadek(s, lom(a, 2));
        EXPECT_NE(s.SeznamCtrl().FindItemByParam(reinterpret_cast<LParam>(c2)), 0u);
        // The first row has no sibling after it; with c2 found above, c2 is the only row.
        EXPECT_EQ(s.SeznamCtrl().GetNextSiblingItem(s.SeznamCtrl().GetRootItem()), 0u) << "one casing left";
        zavri(d);
    });
}

// A casing's material or size chosen in its combos marks the route with the change flag of
// materials and profiles.
TEST_F(CasingsPageTest, AChosenSizeMarksTheMaterialChange)
{
    CVyxChranicka* c = chranicka(lom(a, 0), lom(a, 1), mala, L"CH1");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, a);
        klikniNaChranicku(s, c);
        // The project and the route keep flags of their own, and both are checked below, so both
        // are cleared.
        projekt().ClearModified(0xFFFFFFFF);
        a->ClearModified(0xFFFFFFFF);
        auto* dimenze = s.control<QComboBox>(DlgChr::IDC_DIMENZE);
        const int i = dimenze->findText(QString::fromStdWString(velka->GetPopis()));
        ASSERT_GE(i, 0);
        zvolKlavesami(dimenze, i);
        EXPECT_EQ(c->GetProfil(), velka);
        // Only the bits under 0x0C are compared: within them the value must be exactly
        // ZMENA_MATERIAL, while other flags may be set freely.
        EXPECT_EQ(a->GetZmeny() & 0x0Cu, ZMENA_MATERIAL);
        EXPECT_EQ(projekt().GetZmeny() & 0x0Cu, ZMENA_MATERIAL);
        zavri(d);
    });
}

// A material chosen for the selected casing shows in its row at once: the list as the window
// shows it then is the list drawn anew.
TEST_F(CasingsPageTest, AChosenMaterialShowsInTheRowAtOnce)
{
    CVyxMaterial* pvc = nullptr;
    ASSERT_TRUE(projekt().GetMaterialy().PridejMaterial(L"PVC chránička", pvc));
    CVyxProfil* p = nullptr;
    // The new material gets a size too, so that the casing has one to take when the material is
    // chosen.
    pvc->PridejProfil(11, &p);
    p->NastavRozmery(250.0f, 6.0f);
    CVyxChranicka* c = chranicka(lom(a, 0), lom(a, 1), mala, L"CH1");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, a);
        klikniNaChranicku(s, c);
        QWidget* seznam = s.Seznam()->Viewport();
        // Reads the pixels the window has on the screen now. Rendering the widget into a picture
        // would paint it anew and hide a row that was not refreshed. The offset places the list
        // within its top-level window.
        auto naObrazovce = [&] {
            QCoreApplication::processEvents();
            const QPoint o = seznam->mapTo(seznam->window(), QPoint(0, 0));
            return seznam->screen()
                ->grabWindow(seznam->window()->winId(), o.x(), o.y(), seznam->width(), seznam->height())
                .toImage();
        };
        auto* material = s.control<QComboBox>(DlgChr::IDC_MATERIAL);
        const int i = material->findText(QStringLiteral("PVC chránička"));
        ASSERT_GE(i, 0);
        material->setFocus();
        while (material->currentIndex() != i)
            QTest::keyClick(material, material->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(c->GetMaterial(), pvc);
        EXPECT_EQ(bunka(s, c, 3), L"PVC chránička");
        // This order is the test: first the screen as the choice left it, then a forced repaint,
        // then the screen again. A difference means that the row had not been redrawn.
        const QImage hned = naObrazovce();
        seznam->repaint();
        EXPECT_TRUE(hned == naObrazovce()) << "the row still shows the former material";
        zavri(d);
    });
}

// A casing without a material (its section had none) chosen in the list: the combos show
// no pipe, as the casing has none, and selecting it changes nothing; a material then
// chosen with the keys gives the casing that material and a size of it.
TEST_F(CasingsPageTest, ACasingWithoutAMaterialShowsNoneUntilOneIsChosen)
{
    CVyxChranicka* c = chranicka(lom(a, 0), lom(a, 1), nullptr, L"CH1");
    // The helper has just assigned the steel material, so it is taken away here; the asserts
    // confirm that both material and size are empty.
    c->PriradMaterial(nullptr);
    ASSERT_EQ(c->GetMaterial(), nullptr);
    ASSERT_EQ(c->GetProfil(), nullptr);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, a);
        // Cleared before the click on the casing, so that the check below shows whether merely
        // selecting it changes the project.
        projekt().ClearModified(0xFFFFFFFF);
        klikniNaChranicku(s, c);
        auto* material = s.control<QComboBox>(DlgChr::IDC_MATERIAL);
        auto* dimenze = s.control<QComboBox>(DlgChr::IDC_DIMENZE);
        ASSERT_TRUE(material->isEnabled());
        EXPECT_EQ(material->currentIndex(), -1) << material->currentText().toStdString();
        EXPECT_EQ(dimenze->currentIndex(), -1) << dimenze->currentText().toStdString();
        EXPECT_EQ(c->GetMaterial(), nullptr);
        EXPECT_EQ(c->GetProfil(), nullptr);
        EXPECT_FALSE(projekt().IsModified());

        material->setFocus();
        // From no entry, one Down must reach an entry, and that alone has to assign it to the
        // casing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCoreApplication::processEvents();
        ASSERT_GE(material->currentIndex(), 0);
        ASSERT_NE(c->GetMaterial(), nullptr);
        EXPECT_EQ(material->currentText(), QString::fromStdWString(c->GetMaterial()->GetName()));
        ASSERT_NE(c->GetProfil(), nullptr);
        // The size must belong to the material just chosen, and the size combo must show that same
        // one.
        EXPECT_EQ(c->GetProfil()->GetMaterial(), c->GetMaterial());
        EXPECT_EQ(dimenze->currentText(), QString::fromStdWString(c->GetProfil()->GetPopis()));
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// Enter in the name's edit, where the focus is: the name stays the casing's, and the dialog
// stays open on the page.
TEST_F(CasingsPageTest, EnterInTheNameKeepsTheNameAndThePage)
{
    CVyxChranicka* c = chranicka(lom(a, 0), lom(a, 1), velka, L"CH1");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgChr& s = otevri(d, voda);
        klikniNaRadek(s, a);
        klikniNaChranicku(s, c);
        auto* nazev = s.control<QLineEdit>(DlgChr::IDC_EDIT_NAZVU);
        QTest::mouseClick(nazev, Qt::LeftButton);
        nazev->selectAll();
        vxtest::typeText(nazev, QStringLiteral("Pod tratí"));
        // Makes sure that the Return below really goes to the name's edit, otherwise the test
        // would prove nothing about it.
        ASSERT_EQ(QApplication::focusWidget(), nazev);
        // In a dialog Return can also trigger a default button, so the dialog, its page, the name
        // and the selected casing are all checked afterwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Zalozky()->GetCurSel(), ZALOZKA_CHRANICEK);
        EXPECT_STREQ(c->GetName(), L"Pod tratí");
        EXPECT_EQ(s.VybranaChranicka(), c);
        zavri(d);
    });
}
