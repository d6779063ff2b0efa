// The new-network dialog (dialog 115) and its layers dialog (dialog 527) driven through
// their controls: the kind's defaults with and without a typed name, the checks of OK for a
// new, a modelled and an edited network, "Všem...", numbering, the crossing-label button,
// the layers dialog with its default names and colours, the help page, and the helpers
// with which the main dialog fills the dialog and builds or updates the network.
#include "NoveSiteFixture.h"
#include "SnimekDialogu.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPripojka.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <deque>
#include <map>

using namespace novesitetest;
using DlgNovaSit = CVxcDlgNovaSit;
using H = CVxcDlgNovaSitHladiny;

namespace {

// OK answers an empty name and a taken one with this same text, so the tests tell the cases apart
// by what was typed, not by the message.
const wchar_t* const kOdmitnutiSite = L"Název je prázdný nebo síť se zadaným názvem již existuje!!";

// The order is the index order of the layers: 0 and 1 are the geometry of routes and of
// connections, 2 to 4 the labels of routes, 5 the labels of connections. It matches the edits
// IDC_HLADINA0 + i and the colour arrays. For L"KS", index 0 is "KS_trasy_geometrie" and index 5
// "KS_přípojky_popis".
std::array<std::wstring, 6> hladinyDruhu(const wchar_t* zkratka)
{
    // The copy is needed for the joins below: two wchar_t pointers cannot be added, a wstring and
    // a literal can.
    const std::wstring z = zkratka;
    return {z + L"_trasy_geometrie", z + L"_přípojky_geometrie", z + L"_trasy_popis_lomy",
            z + L"_trasy_popis_úseky", z + L"_trasy_popis", z + L"_přípojky_popis"};
}

// Scripts modal dialogs: a step is queued before the dialog runs, and the modal driver hands each
// run the next step from the front of the queue. Tests of a new network use the member dlg through
// spust; tests of an edited one build their own dialog and call ridic and Run.
class NovaSitDialogTest : public NoveSiteTest {
protected:
    using Krok = std::function<void(ui::Dialog&)>;

    // A step left in the queue means that an expected dialog never opened, which the checks inside
    // that step could not report themselves.
    ~NovaSitDialogTest() override { EXPECT_TRUE(kroky.empty()) << "steps left for dialogs that never ran"; }

    // Each modal run (the dialog's and those it opens) takes the next step, shown and active.
    void ridic(std::vector<Krok> akce)
    {
        // Assigning replaces the queue, so a test may script a second run after the first one has
        // used up its steps.
        kroky.assign(akce.begin(), akce.end());
        ui::setModalDriver([this](ui::Dialog& d) {
            // A dialog nobody expected is recorded as a failure here. Without the early return,
            // front() would be called on an empty deque, which is undefined.
            if (kroky.empty()) {
                ADD_FAILURE() << "no step for dialog " << d.templateId();
                return;
            }
            // The step leaves the queue before it runs, because it may click a button that opens
            // another dialog. That dialog enters this driver again while k is still running and
            // must find its own step at the front.
            Krok k = std::move(kroky.front());
            kroky.pop_front();
            ukaz(d);
            k(d);
        });
    }
    // Runs the dialog with one step for it and the steps for the dialogs it opens.
    int spust(std::function<void(DlgNovaSit&)> akce, std::vector<Krok> dalsi = {})
    {
        // The cast holds because the first modal run is that of dlg itself. The steps in dalsi
        // follow in the order in which the dialogs are opened, since they are matched by position
        // and not by template.
        std::vector<Krok> vse{[akce](ui::Dialog& d) { akce(static_cast<DlgNovaSit&>(d)); }};
        vse.insert(vse.end(), dalsi.begin(), dalsi.end());
        ridic(std::move(vse));
        return dlg.runModal();
    }

    // A separate sewer network of a street: two routes and a connection, its own names,
    // prefixes, SO texts, layers and settings.
    CVyxSit* horniUlice()
    {
        // The name, the prefixes H and HP and the letters differ from what the sewer kind offers
        // (S and SP), so a check can tell the network's values from the defaults.
        auto* s = new CVyxSit(projekt.get(), L"Splašková kanalizace - Horní ulice", SIT_KAN_SPL, 0, L"H", true, L"HP");
        s->SetSOTras(L"SO 301");
        s->SetSOPripojek(L"SO 302");
        s->DoplnHladinyPopisu();
        // The sewer's own values at index 3 are KS_trasy_popis_úseky and colour 41, so this name
        // and colour 30 show whether a layer came from the network or from the kind.
        s->SetHladina(3, L"KS_úseky_Horní");
        s->SetBarvaHladiny(3, 30);
        s->SetTypHloubky(1);
        // Bit 0x100 is left out on purpose of the checks: a network modelled on this one gets it
        // added (0x151), an edited one keeps 0x51.
        s->SetPopisKrizeni(0x51);
        // The project takes the pointer over; s stays usable as a plain pointer while the project
        // holds the network.
        projekt->PridejSit(s);
        trasa(s, L"Stoka HA")->SetSO(L"SO 301");
        // Differs from the network's "SO 301", while Stoka HA has the same text. Setting "SO 301"
        // for the routes therefore changes this one and leaves HA alone.
        trasa(s, L"Stoka HB")->SetSO(L"SO 399");
        trasa<CVyxPripojka>(s, L"Přípojka HP1")->SetSO(L"");
        projekt->ClearModified(0xFFFFFFFF);
        // The building above may leave change flags. They are cleared on the project, on the
        // children and on the network, so that flags found later come from the step under test.
        for (const auto& [nazev, potomek] : s->GetPotomci())
            potomek->ClearModified(0xFFFFFFFF);
        s->ClearModified(0xFFFFFFFF);
        return s;
    }
    // Gives null for a child that is not a CVyxTrasa, and the callers use the result unchecked, so
    // pass names created in horniUlice. A connection passes the cast too.
    static CVyxTrasa* dite(CVyxSit* s, const wchar_t* nazev) { return dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(nazev)); }

    // Built without a heading argument, which gives the heading for a new network. Tests that edit
    // pass ZAHLAVI_UPRAVA to a dialog of their own.
    DlgNovaSit dlg;
    // Filled by ridic and emptied from the front by the driver; the destructor expects it empty.
    std::deque<Krok> kroky;
};

// Nothing is set on dlg before the run, so the values seen in the controls and left in the members
// come from the opening alone.
TEST_F(NovaSitDialogTest, ANewNetworkOpensWithTheDefaultsOfTheFirstKind)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zadání parametrů sítě"));
        EXPECT_EQ(d.templateId(), 115u);
        EXPECT_EQ(d.Zahlavi(), L"Zadej parametry nové sítě");
        EXPECT_FALSE(d.Ikona().isNull());
        EXPECT_EQ(d.IdNapovedy(), DlgNovaSit::IDC_NAPOVEDA);
        EXPECT_TRUE(zaskrtnuto(d, 1010));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Kanalizace splašková"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_TRAS), QStringLiteral("S"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK), QStringLiteral("SP"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_SO_TRASY), QString());
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_PISMENA)) << "sewers are named by letters";
        EXPECT_TRUE(zaskrtnuto(d, 1004));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_KRYTI));
        // 0x151: "Kresli kačenu" on, "Kresli kóty" off.
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_KACENA));
        EXPECT_FALSE(zaskrtnuto(d, DlgNovaSit::IDC_KOTY));
        // The route kinds of a sewer.
        auto* skupina = c<QGroupBox>(d, DlgNovaSit::IDC_SKUPINA_PODTYPU);
        EXPECT_TRUE(skupina->isVisible());
        EXPECT_EQ(skupina->title(), QStringLiteral("Typ kanalizace"));
        EXPECT_EQ(c<QRadioButton>(d, 1005)->text(), QStringLiteral("Tlaková"));
        // Kolektor is not offered.
        EXPECT_EQ(d.control(1019), nullptr);
        EXPECT_EQ(c<QRadioButton>(d, 1013)->text(), QStringLiteral("&Vodovod"));
        // "Všem..." only for an edited network.
        EXPECT_FALSE(c<QPushButton>(d, DlgNovaSit::IDC_SO_TRASY_VSEM)->isEnabled());
        EXPECT_FALSE(c<QPushButton>(d, DlgNovaSit::IDC_SO_PRIPOJKY_VSEM)->isEnabled());
        EXPECT_TRUE(c<QLabel>(d, DlgNovaSit::IDC_POPISEK_NAZVU)->font().bold());
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgNovaSit::IDC_NAZEV));
        EXPECT_TRUE(c<QPushButton>(d, ui::ResultOk)->isDefault());

        // The edit itself lets an empty text through; the refusal of an empty name comes with OK.
        auto* nazev = static_cast<CCheckedEdit*>(d.control(DlgNovaSit::IDC_NAZEV));
        EXPECT_EQ(nazev->MaxDelka(), 40);
        EXPECT_TRUE(nazev->PrazdnyPovolen());
        EXPECT_EQ(nazev->TitulekBalonku(), L"Není platný název");
        EXPECT_EQ(nazev->TextBalonku(), L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)");
        EXPECT_EQ(c<QLineEdit>(d, DlgNovaSit::IDC_PREDPONA_TRAS)->maxLength(), 2);
        EXPECT_EQ(c<QLineEdit>(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK)->maxLength(), 3);
        EXPECT_EQ(c<QLineEdit>(d, DlgNovaSit::IDC_SO_TRASY)->maxLength(), 10);
        EXPECT_EQ(c<QLineEdit>(d, DlgNovaSit::IDC_SO_PRIPOJKY)->maxLength(), 10);

        EXPECT_EQ(d.ToolTipy().size(), 18u);
        EXPECT_EQ(d.ToolTipy().at(DlgNovaSit::IDC_NAZEV).m_strText, L"Název sítě (musí být unikátní)");
        EXPECT_EQ(d.ToolTipy().at(1006).m_strText, L"Podrobnější specifikace trasy (implicitní pro síť)");
        EXPECT_EQ(d.ToolTipy().at(DlgNovaSit::IDC_SO_PRIPOJKY_VSEM).m_strText,
                  L"Nastaví defaultní stavební objekt všem zadaým přípojkám sítě");
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(vysledek, ui::ResultCancel);
    // The members hold the kind's defaults.
    EXPECT_EQ(dlg.m_Hladiny, hladinyDruhu(L"KS"));
    // By layer index: 40 for the geometry of routes, 30 for that of connections, 41 for the three
    // label layers of routes and 31 for the labels of connections. They are there although the
    // dialog was cancelled, because opening it has already filled them.
    EXPECT_EQ(dlg.m_BarvyHladin, (std::array<int32_t, 6>{40, 30, 41, 41, 41, 31}));
    // 1 stands for letters, 0 for digits.
    EXPECT_EQ(dlg.m_iCislovani, 1);
    // While this is false, choosing a kind replaces the name and both prefixes. Opening the dialog
    // must not set it.
    EXPECT_FALSE(dlg.m_bNazevUpraven);
    EXPECT_TRUE(prompter.asked().empty());
}

// Typing into an SO edit does not count as editing the name, so the kinds clicked afterwards still
// fill in name and prefixes, each replacing what the one before it put there.
TEST_F(NovaSitDialogTest, AKindChosenBeforeTypingANameFillsNameAndPrefixes)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        prepis(d, DlgNovaSit::IDC_SO_TRASY, "SO 101");
        klik(d, 1013);
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Vodovod"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_TRAS), QStringLiteral("V"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK), QStringLiteral("VP"));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_CISLICE));
        // A text typed into the SO edit since the last save goes back to the member.
        EXPECT_EQ(text(d, DlgNovaSit::IDC_SO_TRASY), QString());
        // The water kind's route kinds.
        EXPECT_EQ(c<QGroupBox>(d, DlgNovaSit::IDC_SKUPINA_PODTYPU)->title(), QStringLiteral("Typ vodovodu"));
        EXPECT_EQ(c<QRadioButton>(d, 1005)->text(), QStringLiteral("Požární"));
        // A kind without route kinds hides the group and leaves the layout as it is.
        const QRect ok = c<QPushButton>(d, ui::ResultOk)->geometry();
        // The position of OK is taken before this click and compared after it, to show that hiding
        // the group moves nothing.
        klik(d, 1017);
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Slaboproud"));
        EXPECT_FALSE(c<QGroupBox>(d, DlgNovaSit::IDC_SKUPINA_PODTYPU)->isVisible());
        EXPECT_EQ(c<QPushButton>(d, ui::ResultOk)->geometry(), ok);
        klik(d, 1014);
        EXPECT_TRUE(c<QGroupBox>(d, DlgNovaSit::IDC_SKUPINA_PODTYPU)->isVisible());
        EXPECT_EQ(c<QRadioButton>(d, 1004)->text(), QStringLiteral("NTL"));
        // The route kinds 1004, 1005 and 1006 are stored as 0, 1 and 2, so this click gives
        // m_iPodtyp 1. It comes after the last kind click and is what OK takes.
        klik(d, 1005);
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_iTypSite, SIT_PLYN);
    EXPECT_EQ(dlg.m_strNazev, L"Plynovod");
    EXPECT_EQ(dlg.m_strPredponaTras, L"P");
    EXPECT_EQ(dlg.m_strPredponaPripojek, L"PP");
    EXPECT_EQ(dlg.m_iPodtyp, 1);
    EXPECT_EQ(dlg.m_iCislovani, 0);
    EXPECT_EQ(dlg.m_Hladiny, hladinyDruhu(L"PLYN"));
    // The colours follow the kind chosen last, gas; nothing remains of the kinds clicked on the
    // way.
    EXPECT_EQ(dlg.m_BarvyHladin, (std::array<int32_t, 6>{90, 80, 91, 91, 91, 81}));
    EXPECT_TRUE(prompter.asked().empty());
}

// The typed name decides for name and prefixes together, while numbering, layers and colours
// belong to the kind and are taken anew at each click.
TEST_F(NovaSitDialogTest, AKindChosenAfterTypingKeepsNameAndPrefixesButResetsNumberingAndLayers)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        prepis(d, DlgNovaSit::IDC_NAZEV, "Přípojky Dolní Lhota");
        prepis(d, DlgNovaSit::IDC_PREDPONA_TRAS, "DL");
        // Digits are chosen by hand to show that the choice does not survive: water sets digits
        // itself, and the rain-water sewer clicked later switches back to letters.
        klik(d, DlgNovaSit::IDC_CISLICE);
        klik(d, 1013);
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Přípojky Dolní Lhota"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_TRAS), QStringLiteral("DL"));
        // This prefix was not typed, yet it stays at the first kind's SP instead of the water
        // kind's VP: one flag guards the name and both prefixes.
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK), QStringLiteral("SP"));
        klik(d, 1011);
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Přípojky Dolní Lhota"));
        // The rain-water sewer names its routes by letters again.
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_PISMENA));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_TRUE(dlg.m_bNazevUpraven);
    EXPECT_EQ(dlg.m_iTypSite, SIT_KAN_DEST);
    EXPECT_EQ(dlg.m_strNazev, L"Přípojky Dolní Lhota");
    EXPECT_EQ(dlg.m_strPredponaTras, L"DL");
    EXPECT_EQ(dlg.m_strPredponaPripojek, L"SP");
    EXPECT_EQ(dlg.m_iCislovani, 1);
    EXPECT_EQ(dlg.m_Hladiny, hladinyDruhu(L"KD"));
}

TEST_F(NovaSitDialogTest, TheKeyboardReachesTheKindsAndEndsTheDialog)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        // From the name, Tab goes to the checked kind; the arrows choose another one.
        QTest::keyClick(d.control(DlgNovaSit::IDC_NAZEV), Qt::Key_Tab);
        // A failed ASSERT in a step leaves the step's lambda and not the test, so the checks after
        // the run are still carried out.
        ASSERT_EQ(QApplication::focusWidget(), d.control(1010));
        QTest::keyClick(d.control(1010), Qt::Key_Down);
        EXPECT_TRUE(zaskrtnuto(d, 1011));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Kanalizace dešťová"));
        // The focus moves along with the choice, so the next key goes to whatever has the focus
        // now. Two more steps down from 1011 pass 1012 and reach 1013.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(zaskrtnuto(d, 1013));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Vodovod"));
        // Enter is OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_iTypSite, SIT_VODA);
    EXPECT_EQ(dlg.m_strNazev, L"Vodovod");
}

// The kind is clicked first, because before a name is typed it would overwrite name and prefixes,
// and at any time it resets the numbering. Water numbers by digits, so the letters are chosen
// after it.
TEST_F(NovaSitDialogTest, OkBuildsTheNetworkThatTheMainDialogAdds)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        klik(d, 1013);
        prepis(d, DlgNovaSit::IDC_NAZEV, "Vodovod Nová čtvrť  ");
        prepis(d, DlgNovaSit::IDC_PREDPONA_TRAS, "NČ");
        prepis(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK, "NČP");
        prepis(d, DlgNovaSit::IDC_SO_TRASY, "SO 401");
        prepis(d, DlgNovaSit::IDC_SO_PRIPOJKY, "SO 402");
        klik(d, 1006);
        klik(d, DlgNovaSit::IDC_PISMENA);
        klik(d, DlgNovaSit::IDC_K_OSE);
        klik(d, DlgNovaSit::IDC_KACENA);
        klik(d, DlgNovaSit::IDC_KOTY);
        klik(d, ui::ResultOk);
    });
    ASSERT_EQ(vysledek, ui::ResultOk);
    // The two blanks typed after the name are cut off by OK.
    EXPECT_EQ(dlg.m_strNazev, L"Vodovod Nová čtvrť");
    // The flags start at 0x151. Switching "Kresli kačenu" off clears bit 0x1 and gives 0x150,
    // switching "Kresli kóty" on sets bit 0x2 and gives 0x152.
    EXPECT_EQ(dlg.m_iPopisKrizeni, 0x152);

    // VytvorSit hands the new network to the caller and does not add it to the project; adding it
    // is a separate step.
    std::unique_ptr<CVyxSit> nova = dlg.VytvorSit(*projekt);
    // The plain pointer is taken before release() empties the unique_ptr, so that the checks below
    // can still reach the network.
    CVyxSit* s = nova.get();
    projekt->PridejSit(nova.release());
    EXPECT_EQ(projekt->NajdiPotomka(L"Vodovod Nová čtvrť"), s);
    EXPECT_EQ(*s->GetTypSite(), SIT_VODA);
    EXPECT_EQ(s->GetPodtypSite(), 2);
    EXPECT_EQ(s->GetPredponaTras(), L"NČ");
    EXPECT_EQ(s->GetPredponaPripojek(), L"NČP");
    EXPECT_TRUE(s->IsPismena());
    // The first free route name is the prefix NČ followed by the first letter.
    EXPECT_EQ(s->DalsiNazevTrasy(false), L"NČA");
    EXPECT_EQ(s->GetSOTras(), L"SO 401");
    EXPECT_EQ(s->GetSOPripojek(), L"SO 402");
    EXPECT_EQ(s->GetTypHloubky(), 1);
    EXPECT_EQ(s->GetPopisKrizeni(), 0x152);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s->GetHladina(i), hladinyDruhu(L"VODA")[std::size_t(i)]) << i;
        // No layer dialog was opened, so the colours must equal the kind's row, which is read here
        // from the same table instead of being repeated as numbers.
        EXPECT_EQ(s->GetBarvaHladiny(i), DejDruhSite(SIT_VODA).barvy[std::size_t(i)]) << i;
    }
    EXPECT_NE(s->GetIdSite(), 0);
    EXPECT_TRUE(prompter.asked().empty());
}

// Drives the dialog without a modal run and so without queued steps: it is initialised, shown and
// clicked directly, and its outcome is read from result().
TEST_F(NovaSitDialogTest, NumberingByDigitsOrLetters)
{
    for (int id : {int(DlgNovaSit::IDC_CISLICE), int(DlgNovaSit::IDC_PISMENA)}) {
        SCOPED_TRACE(id);
        DlgNovaSit d;
        d.ensureInitialized();
        ukaz(d);
        prepis(d, DlgNovaSit::IDC_NAZEV, id == DlgNovaSit::IDC_CISLICE ? "Stoky číslicemi" : "Stoky písmeny");
        klik(d, id);
        klik(d, ui::ResultOk);
        ASSERT_EQ(d.result(), ui::ResultOk);
        // The network is not added to the project and ends with this pass, so it cannot take a
        // name from the next one.
        std::unique_ptr<CVyxSit> s = d.VytvorSit(*projekt);
        EXPECT_EQ(s->IsPismena(), id == DlgNovaSit::IDC_PISMENA);
        // S is the sewer's default prefix, which typing the name leaves in place: letters give SA,
        // digits S1.
        EXPECT_EQ(s->DalsiNazevTrasy(false), id == DlgNovaSit::IDC_PISMENA ? L"SA" : L"S1");
    }
}

// The dialog stays open after each refusal, so one run goes through the whole series: the taken
// default name, blanks, another letter case, another spelling of the number, and at last a free
// name.
TEST_F(NovaSitDialogTest, AnEmptyOrTakenNameIsRefusedInAnyLetterCase)
{
    sit(L"Kanalizace splašková", SIT_KAN_SPL);
    // The leading zero is there for "vodovod 1" below: 01 and 1 have the same value, so both names
    // count as one.
    sit(L"Vodovod 01", SIT_VODA);
    // One answer for each of the four refusals, queued before the run because the message appears
    // inside the click on OK.
    for (int i = 0; i < 4; ++i)
        prompter.answer(ui::IdOk, false, kOdmitnutiSite);
    const int vysledek = spust([&](DlgNovaSit& d) {
        // The kind's default name is taken.
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaSit::IDC_NAZEV, "   ");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaSit::IDC_NAZEV, "KANALIZACE SPLAŠKOVÁ");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // Digit runs compare by value.
        prepis(d, DlgNovaSit::IDC_NAZEV, "vodovod 1");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // A refusal puts the focus back on the name, ready for another try.
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgNovaSit::IDC_NAZEV));
        prepis(d, DlgNovaSit::IDC_NAZEV, "Kanalizace splašková 2");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_strNazev, L"Kanalizace splašková 2");
    ASSERT_EQ(prompter.asked().size(), 4u);
    for (const ui::Question& q : prompter.asked()) {
        EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
        EXPECT_EQ(q.icon, ui::Icon::Warning);
        // The message must belong to the dialog it came from, not to some other window.
        EXPECT_EQ(q.owner, &dlg);
    }
}

// The refused character is dropped while typing and the rest of the text is kept, so "Stoka A/B"
// becomes "Stoka AB", which OK then accepts.
TEST_F(NovaSitDialogTest, TheNameEditRefusesCharactersOfNoFileName)
{
    const int vysledek = spust([&](DlgNovaSit& d) {
        prepis(d, DlgNovaSit::IDC_NAZEV, "Stoka A/B");
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Stoka AB"));
        // Checked with ASSERT because back() on an empty list is undefined.
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Není platný název");
        EXPECT_EQ(prompter.balloons().back().text, L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka AB");
}

TEST_F(NovaSitDialogTest, ANetworkModelledOnTheSelectedOneMustGetANewName)
{
    CVyxSit* vzor = horniUlice();
    // With true the network serves as a model for a new one; with false it is itself the one being
    // edited.
    dlg.NaplnZeSite(*vzor, true);
    EXPECT_EQ(dlg.m_pSit, vzor);
    EXPECT_TRUE(dlg.m_bNova);
    EXPECT_FALSE(dlg.m_bNazevUpraven);
    // 0x51 with bit 0x100 added gives 0x151.
    EXPECT_EQ(dlg.m_iPopisKrizeni, 0x151) << "the pipe's cross-section is added";
    EXPECT_EQ(dlg.m_strSOTras, L"") << "the SO texts are the model's own";
    // For the first OK below: the name is still that of the model, which is in the project, so it
    // counts as taken.
    prompter.answer(ui::IdOk, false, kOdmitnutiSite);
    const int vysledek = spust([&](DlgNovaSit& d) {
        // The model's values, not the kind's defaults.
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Splašková kanalizace - Horní ulice"));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_K_OSE));
        // Not the model's prefixes and letters: the new network's own are to be given.
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_TRAS), QString());
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK), QString());
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_CISLICE));
        EXPECT_FALSE(c<QPushButton>(d, DlgNovaSit::IDC_SO_TRASY_VSEM)->isEnabled());
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaSit::IDC_NAZEV, "Splašková kanalizace - Dolní ulice");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(prompter.asked().size(), 1u);
    std::unique_ptr<CVyxSit> s = dlg.VytvorSit(*projekt);
    // Layers and colours come from the model because no kind was clicked. A click on a kind would
    // have replaced them with the kind's own.
    EXPECT_EQ(s->GetHladina(3), L"KS_úseky_Horní");
    EXPECT_EQ(s->GetBarvaHladiny(3), 30);
    EXPECT_EQ(s->GetTypHloubky(), 1);
    EXPECT_EQ(s->GetPopisKrizeni(), 0x151);
    // Empty prefixes do not stop OK and reach the new network as they are.
    EXPECT_EQ(s->GetPredponaTras(), L"");
    EXPECT_EQ(s->GetPredponaPripojek(), L"");
    EXPECT_FALSE(s->IsPismena());
}

// The kind changes while name and prefixes stay, as they do after typing in a new network. The new
// kind still brings its own layers, and nothing reaches the network before ZapisDoSite.
TEST_F(NovaSitDialogTest, EditingKeepsNameAndPrefixesWhenTheKindChanges)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    // The step ignores its argument and uses d, which is the same dialog; this saves the cast from
    // ui::Dialog.
    ridic({[&](ui::Dialog&) {
        EXPECT_EQ(d.Zahlavi(), L"Oprav parametry stávající sítě");
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Splašková kanalizace - Horní ulice"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_SO_TRASY), QStringLiteral("SO 301"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_SO_PRIPOJKY), QStringLiteral("SO 302"));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_PISMENA));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_K_OSE));
        EXPECT_TRUE(c<QPushButton>(d, DlgNovaSit::IDC_SO_TRASY_VSEM)->isEnabled());
        klik(d, 1012);
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Splašková kanalizace - Horní ulice"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_TRAS), QStringLiteral("H"));
        EXPECT_EQ(text(d, DlgNovaSit::IDC_PREDPONA_PRIPOJEK), QStringLiteral("HP"));
        klik(d, 1005);
        prepis(d, DlgNovaSit::IDC_SO_PRIPOJKY, "SO 303");
        // The unchanged name is the network's own.
        klik(d, ui::ResultOk);
    }});
    ASSERT_EQ(d.Run(s, false), ui::ResultOk);
    // No name was typed in this run, yet the flag is set: for an edited network the name counts as
    // given from the start, which keeps the click on kind 1012 from replacing it.
    EXPECT_TRUE(d.m_bNazevUpraven);
    EXPECT_EQ(d.m_Hladiny, hladinyDruhu(L"KJ")) << "a kind click takes the kind's layers";

    // OK leaves the values in the dialog's members; this call is what changes the network. It
    // returns false if the project refuses the name.
    EXPECT_TRUE(d.ZapisDoSite(*s));
    EXPECT_EQ(s->GetNazev(), L"Splašková kanalizace - Horní ulice");
    EXPECT_EQ(*s->GetTypSite(), SIT_KAN_JEDN);
    EXPECT_EQ(s->GetPodtypSite(), 1);
    EXPECT_EQ(s->GetSOTras(), L"SO 301");
    EXPECT_EQ(s->GetSOPripojek(), L"SO 303");
    EXPECT_EQ(s->GetPredponaTras(), L"H");
    EXPECT_TRUE(s->IsPismena());
    EXPECT_EQ(s->GetHladina(0), L"KJ_trasy_geometrie");
    EXPECT_EQ(s->GetTypHloubky(), 1);
    // An edited network keeps its flags as they were; 0x100 is added just for one modelled on it.
    EXPECT_EQ(s->GetPopisKrizeni(), 0x51);
    // Both bits must be set. The comparison with the full mask checks that, whereas a plain test
    // for non-zero would pass with one of them.
    EXPECT_EQ(s->GetZmeny() & (ZMENA_STRUKTURA | ZMENA_NAZVY), ZMENA_STRUKTURA | ZMENA_NAZVY);
    EXPECT_TRUE(projekt->IsModified());
    EXPECT_TRUE(prompter.asked().empty());
}

// Works on the members without showing the dialog. Each part changes one value and looks at which
// flags ZapisDoSite raises.
TEST_F(NovaSitDialogTest, WritingBackMarksNamesOnlyForAChangedSOTextOrSubtype)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    // Written back unchanged: nothing is marked (the crossings stay current).
    EXPECT_TRUE(d.ZapisDoSite(*s));
    EXPECT_EQ(s->GetZmeny(), 0u);
    // A value that differs marks the structure.
    d.m_strPredponaTras = L"ŠX";
    EXPECT_TRUE(d.ZapisDoSite(*s));
    // A changed prefix marks the structure but not the names.
    EXPECT_EQ(s->GetZmeny() & ZMENA_NAZVY, 0u);
    EXPECT_NE(s->GetZmeny() & ZMENA_STRUKTURA, 0u);
    // Cleared between the parts, as flags left from the prefix would otherwise blur what the
    // subtype marks.
    s->ClearModified(0xFFFFFFFF);
    d.m_iPodtyp = 2;
    EXPECT_TRUE(d.ZapisDoSite(*s));
    EXPECT_EQ(s->GetPodtypSite(), 2);
    EXPECT_NE(s->GetZmeny() & ZMENA_NAZVY, 0u);
    // A name taken meanwhile is refused by the project; the rest is written.
    sit(L"Jiná síť", SIT_VODA);
    d.m_strNazev = L"Jiná síť";
    d.m_strSOTras = L"SO 309";
    // The refused name shows in the result, but it does not stop the other values: the SO text set
    // along with it arrives in the network.
    EXPECT_FALSE(d.ZapisDoSite(*s));
    EXPECT_EQ(s->GetNazev(), L"Splašková kanalizace - Horní ulice");
    EXPECT_EQ(s->GetSOTras(), L"SO 309");
}

// The network's own name passes OK only exactly as it is. In another letter case it is treated
// like a taken name, the same as the name of a neighbouring network.
TEST_F(NovaSitDialogTest, EditingRefusesAnotherNetworksNameAndACaseChangeOfItsOwn)
{
    CVyxSit* s = horniUlice();
    sit(L"Vodovod Horní ulice", SIT_VODA);
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    // Two refusals are expected, first for the neighbour's name and then for the own name in
    // capitals.
    prompter.answer(ui::IdOk, false, kOdmitnutiSite).answer(ui::IdOk, false, kOdmitnutiSite);
    ridic({[&](ui::Dialog&) {
        prepis(d, DlgNovaSit::IDC_NAZEV, "vodovod horní ulice");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaSit::IDC_NAZEV, "SPLAŠKOVÁ KANALIZACE - HORNÍ ULICE");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaSit::IDC_NAZEV, "Splašková kanalizace - Horní ulice II");
        klik(d, ui::ResultOk);
    }});
    ASSERT_EQ(d.Run(s, false), ui::ResultOk);
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_TRUE(d.ZapisDoSite(*s));
    EXPECT_EQ(s->GetNazev(), L"Splašková kanalizace - Horní ulice II");
    // The project must find the network under the new name as well; a changed name in the network
    // alone would not be enough.
    EXPECT_EQ(projekt->NajdiPotomka(L"Splašková kanalizace - Horní ulice II"), s);
}

// A network whose name and SO texts are longer than typed ones may be (a rename in the
// project tree, a file of another program): editing shows them whole and OK without a
// change writes them back as they were; a network modelled on it is refused under that
// name; a name typed keeps the limit of 40 characters.
TEST_F(NovaSitDialogTest, ALongNameAndLongSOTextsAreShownWholeAndKept)
{
    const std::wstring dlouhy = L"Splašková kanalizace - Horní ulice a Nádražní, etapa 2";
    // Guards the sample itself, which has 54 characters. Shortened to 40 or fewer, it would no
    // longer reach the case tested here.
    ASSERT_GT(dlouhy.size(), 40u);
    CVyxSit* s = horniUlice();
    ASSERT_TRUE(s->SetName(dlouhy));
    // 14 characters, where the SO edits take 10 typed ones.
    s->SetSOTras(L"SO 301 - stoky");
    s->SetSOPripojek(L"SO 302 - přípojky");
    // Cleared after the long texts are set, so that the zero expected after the write-back speaks
    // for the dialog alone.
    s->ClearModified(0xFFFFFFFF);
    projekt->ClearModified(0xFFFFFFFF);

    DlgNovaSit uprava(DlgNovaSit::ZAHLAVI_UPRAVA);
    uprava.NaplnZeSite(*s, false);
    ridic({[&](ui::Dialog&) {
        EXPECT_EQ(text(uprava, DlgNovaSit::IDC_NAZEV).toStdWString(), dlouhy);
        EXPECT_EQ(text(uprava, DlgNovaSit::IDC_SO_TRASY), QStringLiteral("SO 301 - stoky"));
        EXPECT_EQ(text(uprava, DlgNovaSit::IDC_SO_PRIPOJKY), QStringLiteral("SO 302 - přípojky"));
        klik(uprava, ui::ResultOk);
    }});
    ASSERT_EQ(uprava.Run(s, false), ui::ResultOk);
    EXPECT_TRUE(uprava.ZapisDoSite(*s));
    EXPECT_EQ(s->GetNazev(), dlouhy);
    EXPECT_EQ(s->GetSOTras(), L"SO 301 - stoky");
    EXPECT_EQ(s->GetSOPripojek(), L"SO 302 - přípojky");
    // A text cut to the edit's limit would differ from the network's and leave a flag here.
    EXPECT_EQ(s->GetZmeny(), 0u);
    EXPECT_TRUE(prompter.asked().empty());

    dlg.NaplnZeSite(*s, true);
    // The answers are used in the order in which they are queued: first the taken name, then the
    // length.
    prompter.answer(ui::IdOk, false, kOdmitnutiSite);
    prompter.answer(ui::IdOk, false, L"Zadejte nejvýše 40 znaků.");
    const int vysledek = spust([&](DlgNovaSit& d) {
        EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV).toStdWString(), dlouhy);
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // 43 characters, three over the limit. The name is free, so the length is the reason for
        // this refusal.
        prepis(d, DlgNovaSit::IDC_NAZEV, "Splašková kanalizace - Horní ulice, etapa 3");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // 30 characters and not taken, so OK closes the dialog.
        prepis(d, DlgNovaSit::IDC_NAZEV, "Splašková kanalizace - etapa 3");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    // Shows that both messages really came; an unused answer would still be waiting.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(dlg.m_strNazev, L"Splašková kanalizace - etapa 3");
}

// The two buttons act on the network's children directly, inside the click. The dialog's own OK or
// Cancel has no say in it, unlike with the network's own SO texts.
TEST_F(NovaSitDialogTest, VsemSetsTheSOTextOfRoutesOrConnectionsAtOnceEvenWhenCancelled)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    ridic({[&](ui::Dialog&) {
        prepis(d, DlgNovaSit::IDC_SO_TRASY, "SO 305");
        klik(d, DlgNovaSit::IDC_SO_TRASY_VSEM);
        // Read while the dialog is still open, to show that the text arrives with the click and
        // does not wait for OK.
        EXPECT_EQ(dite(s, L"Stoka HA")->GetSO(), L"SO 305");
        EXPECT_EQ(dite(s, L"Stoka HB")->GetSO(), L"SO 305");
        EXPECT_EQ(dite(s, L"Přípojka HP1")->GetSO(), L"") << "connections are not routes";
        prepis(d, DlgNovaSit::IDC_SO_PRIPOJKY, "SO 306");
        klik(d, DlgNovaSit::IDC_SO_PRIPOJKY_VSEM);
        EXPECT_EQ(dite(s, L"Přípojka HP1")->GetSO(), L"SO 306");
        // The counterpart of the check for the connection above: the connections' button leaves
        // the routes with the text they were given before.
        EXPECT_EQ(dite(s, L"Stoka HA")->GetSO(), L"SO 305");
        klik(d, ui::ResultCancel);
    }});
    EXPECT_EQ(d.Run(s, false), ui::ResultCancel);
    EXPECT_EQ(dite(s, L"Stoka HA")->GetSO(), L"SO 305");
    EXPECT_EQ(dite(s, L"Přípojka HP1")->GetSO(), L"SO 306");
    // The flags are looked at after Cancel, since the changed children must stay marked although
    // the dialog was left that way.
    for (const wchar_t* n : {L"Stoka HA", L"Stoka HB", L"Přípojka HP1"})
        EXPECT_NE(dite(s, n)->GetZmeny() & ZMENA_NAZVY, 0u) << n;
    EXPECT_TRUE(projekt->IsModified());
    // The network's own texts change only with OK and the main dialog's write-back.
    EXPECT_EQ(s->GetSOTras(), L"SO 301");
    EXPECT_EQ(s->GetSOPripojek(), L"SO 302");
}

// As a person does it by the keyboard: a text typed into "Pro trasy:", Tab onto its
// "Všem...", Enter. Enter presses the focused button, not OK: the routes take the text and the
// dialog stays open; Esc then leaves it without taking the text back.
TEST_F(NovaSitDialogTest, EnterOnAFocusedVsemPressesItAndTheDialogStaysOpen)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    ridic({[&](ui::Dialog&) {
        QWidget* so = d.control(DlgNovaSit::IDC_SO_TRASY);
        so->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), so);
        // Selects the old "SO 301" first, so that the typed text replaces it instead of being
        // added to it.
        QTest::keyClick(so, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(so, "SO 307");
        QTest::keyClick(so, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.control(DlgNovaSit::IDC_SO_TRASY_VSEM));
        // Sent to the widget that has the focus. Were Enter to go to the default button, the
        // dialog would end with OK and the next check would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(otevreny(d));
        EXPECT_EQ(dite(s, L"Stoka HA")->GetSO(), L"SO 307");
        EXPECT_EQ(dite(s, L"Stoka HB")->GetSO(), L"SO 307");
        EXPECT_EQ(dite(s, L"Přípojka HP1")->GetSO(), L"");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }});
    EXPECT_EQ(d.Run(s, false), ui::ResultCancel);
    EXPECT_EQ(dite(s, L"Stoka HA")->GetSO(), L"SO 307");
    // The routes have the new text, but the network's own one comes with ZapisDoSite, which is not
    // called after Esc.
    EXPECT_EQ(s->GetSOTras(), L"SO 301");
}

// Stoka HA already has "SO 301" and must stay unmarked; Stoka HB has "SO 399", so it is changed
// and marked.
TEST_F(NovaSitDialogTest, VsemMarksOnlyRoutesWhoseTextDiffers)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    d.ensureInitialized();
    ukaz(d);
    prepis(d, DlgNovaSit::IDC_SO_TRASY, "SO 301");
    klik(d, DlgNovaSit::IDC_SO_TRASY_VSEM);
    EXPECT_EQ(dite(s, L"Stoka HA")->GetZmeny() & ZMENA_NAZVY, 0u);
    EXPECT_NE(dite(s, L"Stoka HB")->GetZmeny() & ZMENA_NAZVY, 0u);
    EXPECT_EQ(dite(s, L"Stoka HB")->GetSO(), L"SO 301");
}

// The crossing dialog is opened twice, once confirmed and once cancelled, and both of its steps
// run inside the clicks of the outer step. The name typed before must survive both.
TEST_F(NovaSitDialogTest, TheCrossingButtonEditsTheFlagsAndKeepsWhatWasTyped)
{
    const int vysledek = spust(
        [&](DlgNovaSit& d) {
            prepis(d, DlgNovaSit::IDC_NAZEV, "Kanalizace Dolní");
            klik(d, DlgNovaSit::IDC_POPIS_XIS);
            // The click returns when the crossing dialog has closed, so its result can already be
            // read from the boxes here.
            EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_KOTY));
            EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_KACENA));
            EXPECT_EQ(text(d, DlgNovaSit::IDC_NAZEV), QStringLiteral("Kanalizace Dolní"));
            // Cancelled: nothing changes.
            klik(d, DlgNovaSit::IDC_POPIS_XIS);
            EXPECT_TRUE(zaskrtnuto(d, DlgNovaSit::IDC_KOTY));
            // The inner dialog was the active one, so this dialog is shown and activated again
            // before OK is clicked.
            ukaz(d);
            klik(d, ui::ResultOk);
        },
        {[&](ui::Dialog& x) {
             EXPECT_EQ(x.templateId(), 128u);
             // The route options are shown for a designed network.
             EXPECT_TRUE(x.control(CVxcDlgPopisXis::IDC_NAZEV_TRASY)->isVisible());
             EXPECT_TRUE(zaskrtnuto(x, CVxcDlgPopisXis::IDC_KRATKA_DIMENZE));
             klik(x, CVxcDlgPopisXis::IDC_KOTY);
             klik(x, CVxcDlgPopisXis::IDC_DIMENZE);
             klik(x, ui::ResultOk);
         },
         [&](ui::Dialog& x) {
             // Both boxes are on at this point and are switched off, so a Cancel that let the
             // changes through would show in the outer dialog.
             klik(x, CVxcDlgPopisXis::IDC_KOTY);
             klik(x, CVxcDlgPopisXis::IDC_KACENA);
             klik(x, ui::ResultCancel);
         }});
    EXPECT_EQ(vysledek, ui::ResultOk);
    // From 0x151, "kóty" adds 0x2 and gives 0x153; choosing the full dimension instead of the
    // short one exchanges 0x10 for 0x8 and gives 0x14B. The cancelled second run adds nothing.
    EXPECT_EQ(dlg.m_iPopisKrizeni, 0x14B);
    EXPECT_EQ(dlg.m_strNazev, L"Kanalizace Dolní");
}

// No OK is clicked: the member follows each click. 0x151 becomes 0x153 with bit 0x2 set, then
// 0x152 with bit 0x1 cleared.
TEST_F(NovaSitDialogTest, TheCrossingBoxesSetTheirBitsAtOnce)
{
    dlg.ensureInitialized();
    ukaz(dlg);
    klik(dlg, DlgNovaSit::IDC_KOTY);
    EXPECT_EQ(dlg.m_iPopisKrizeni, 0x153);
    klik(dlg, DlgNovaSit::IDC_KACENA);
    EXPECT_EQ(dlg.m_iPopisKrizeni, 0x152);
}

// The kind is chosen first, as the layers dialog opens with the names and colours held for that
// kind. Its OK passes them back to the outer dialog, whose members are checked at the end.
TEST_F(NovaSitDialogTest, TheLayersDialogEditsNamesAndColoursOfTheKind)
{
    // Queued for the colour dialog that opens when the last entry of a colour list is chosen.
    prompter.chooseColour(45);
    const int vysledek = spust(
        [&](DlgNovaSit& d) {
            klik(d, 1013);
            klik(d, DlgNovaSit::IDC_HLADINY);
            ukaz(d);
            klik(d, ui::ResultOk);
        },
        {[&](ui::Dialog& x) {
            auto& h = static_cast<H&>(x);
            EXPECT_EQ(h.windowTitle(), QStringLiteral("Hladiny pro popisy a geometrii"));
            EXPECT_EQ(h.Zahlavi(), L"Uprav názvy a barvy hladin");
            EXPECT_EQ(h.templateId(), 527u);
            EXPECT_EQ(h.ToolTipy().size(), 13u);
            const auto nazvy = hladinyDruhu(L"VODA");
            const int barvy[6] = {160, 152, 161, 161, 161, 153};
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(text(h, H::IDC_HLADINA0 + i).toStdWString(), nazvy[std::size_t(i)]) << i;
                EXPECT_EQ(h.SeznamBarev(i)->BarvaVybrane(), barvy[i]) << i;
                // The network's colours are offered by every list.
                for (int b : {160, 152, 161, 153})
                    EXPECT_NE(h.SeznamBarev(i)->NajdiBarvu(b), CVyxColorComboBox::NENALEZENO) << i << " " << b;
            }
            // Index 3 alone gets a new name; index 0 is checked later to show that its neighbours
            // keep theirs.
            prepis(h, H::IDC_HLADINA0 + 3, "VODA_úseky_Nová");
            // Keys on a colour list: Home is the first colour (red), End "Jiná barva...".
            auto* barva0 = h.SeznamBarev(0);
            barva0->setFocus();
            QTest::keyClick(barva0, Qt::Key_Home);
            auto* barva5 = h.SeznamBarev(5);
            barva5->setFocus();
            QTest::keyClick(barva5, Qt::Key_End);
            EXPECT_EQ(barva5->BarvaVybrane(), 45);
            // A colour picked through one list is offered by the others too; list 2 stands for
            // them here.
            EXPECT_NE(h.SeznamBarev(2)->NajdiBarvu(45), CVyxColorComboBox::NENALEZENO);
            klik(h, ui::ResultOk);
        }});
    ASSERT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_Hladiny[3], L"VODA_úseky_Nová");
    EXPECT_EQ(dlg.m_Hladiny[0], L"VODA_trasy_geometrie");
    // Against the water defaults, index 0 went from 160 to 1 with Home and index 5 from 153 to 45
    // with the colour dialog; the rest is unchanged.
    EXPECT_EQ(dlg.m_BarvyHladin, (std::array<int32_t, 6>{1, 152, 161, 161, 161, 45}));
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// A colour chosen in a list, then "Jiná barva..." with its colour dialog cancelled: the
// list shows the colour chosen before, not the one it opened with, and OK takes it.
TEST_F(NovaSitDialogTest, ACancelledOtherColourKeepsTheColourChosenBefore)
{
    // An empty value plays a colour dialog that was cancelled.
    prompter.chooseColour(std::nullopt);
    const int vysledek = spust(
        [&](DlgNovaSit& d) {
            klik(d, 1013);
            klik(d, DlgNovaSit::IDC_HLADINY);
            ukaz(d);
            klik(d, ui::ResultOk);
        },
        {[&](ui::Dialog& x) {
            auto& h = static_cast<H&>(x);
            auto* barva0 = h.SeznamBarev(0);
            ASSERT_EQ(barva0->BarvaVybrane(), 160);
            barva0->setFocus();
            QTest::keyClick(barva0, Qt::Key_Home);
            // The list must have moved from 160 to 1 before End is pressed; otherwise the check
            // after it could not tell the earlier choice from the opening colour.
            ASSERT_EQ(barva0->BarvaVybrane(), 1);
            QTest::keyClick(barva0, Qt::Key_End);
            EXPECT_EQ(barva0->BarvaVybrane(), 1);
            klik(h, ui::ResultOk);
        }});
    ASSERT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_BarvyHladin[0], 1);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// The labels of the layers dialog, each beside its edit: the geometry layers of routes and
// connections read "Pro lomy tras:" and "Pro úseky tras:".
TEST_F(NovaSitDialogTest, TheLayersDialogLabelsEveryEdit)
{
    // Lives outside the steps, because it is filled while the layers dialog is open and compared
    // after both dialogs have closed.
    std::map<int, std::wstring> popisky;
    spust(
        [&](DlgNovaSit& d) {
            klik(d, DlgNovaSit::IDC_HLADINY);
            klik(d, ui::ResultCancel);
        },
        {[&](ui::Dialog& x) {
            // The buddy ties a label to its edit, so the labels are keyed by the edit's id and not
            // by their position. Labels without a buddy, such as headings, are passed over.
            for (QLabel* l : x.findChildren<QLabel*>())
                if (l->buddy())
                    popisky[ui::controlId(l->buddy())] = l->text().toStdWString();
            klik(x, ui::ResultCancel);
        }});
    const std::map<int, std::wstring> ocekavane{
        {H::IDC_HLADINA0 + 0, L"Pro lomy tras:"}, {H::IDC_HLADINA0 + 1, L"Pro úseky tras:"},
        {H::IDC_HLADINA0 + 2, L"Pro lomy tras:"}, {H::IDC_HLADINA0 + 3, L"Pro úseky tras:"},
        {H::IDC_HLADINA0 + 4, L"Pro názvy tras:"}, {H::IDC_HLADINA0 + 5, L"Pro přípojky:"},
    };
    // Comparing whole maps also catches an edit without a label and a label too many.
    EXPECT_EQ(popisky, ocekavane);
}

// The outer dialog is confirmed with OK on purpose: had the cancelled name reached its members, it
// would still be there at the end.
TEST_F(NovaSitDialogTest, CancelOfTheLayersDialogKeepsTheMembers)
{
    const int vysledek = spust(
        [&](DlgNovaSit& d) {
            klik(d, DlgNovaSit::IDC_HLADINY);
            ukaz(d);
            klik(d, ui::ResultOk);
        },
        {[&](ui::Dialog& x) {
            prepis(x, H::IDC_HLADINA0, "jiná");
            klik(x, ui::ResultCancel);
        }});
    ASSERT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_Hladiny, hladinyDruhu(L"KS"));
}

TEST_F(NovaSitDialogTest, AnEmptiedLayerNameTakesItsDefaultWhenTheEditIsLeft)
{
    H h(SIT_PLYN);
    // Set before the dialog is initialised, which is when the edits take their texts. The short
    // names cannot be mistaken for defaults.
    h.m_Hladiny = {L"a", L"b", L"c", L"d", L"e", L"f"};
    h.ensureInitialized();
    ukaz(h);
    prepis(h, H::IDC_HLADINA0 + 4, "");
    // Moves the focus to another edit; leaving the emptied one is what brings its default back.
    klik(h, H::IDC_HLADINA0 + 5);
    EXPECT_EQ(text(h, H::IDC_HLADINA0 + 4), QStringLiteral("PLYN_trasy_popis"));
    // A text that is not empty stays as typed (trimmed).
    prepis(h, H::IDC_HLADINA0 + 5, "  PLYN_moje ");
    klik(h, H::IDC_HLADINA0);
    // Just the blank at the end goes, the two in front stay.
    EXPECT_EQ(text(h, H::IDC_HLADINA0 + 5), QStringLiteral("  PLYN_moje"));
    // Emptied and confirmed with Enter: OK gives it the default too.
    prepis(h, H::IDC_HLADINA0, "");
    // Enter confirms while the emptied edit still has the focus, so this default does not depend
    // on a move to another edit.
    QTest::keyClick(h.control(H::IDC_HLADINA0), Qt::Key_Return);
    ASSERT_EQ(h.result(), ui::ResultOk);
    EXPECT_EQ(h.m_Hladiny[0], L"PLYN_trasy_geometrie");
    EXPECT_EQ(h.m_Hladiny[4], L"PLYN_trasy_popis");
    EXPECT_EQ(h.m_Hladiny[5], L"  PLYN_moje");
    EXPECT_EQ(h.m_Hladiny[1], L"b");
}

TEST_F(NovaSitDialogTest, StandardLayersRestoreAllNamesAndColours)
{
    H h(SIT_ELEKTRO);
    h.m_Hladiny = {L"a", L"b", L"c", L"d", L"e", L"f"};
    // Colour 3 is not among the electricity values checked below, so a list that was not restored
    // would be noticed.
    for (int i = 0; i < 6; ++i)
        h.NastavBarvu(i, 3);
    h.ensureInitialized();
    ukaz(h);
    EXPECT_EQ(h.SeznamBarev(0)->BarvaVybrane(), 3);
    // Changes the edits and lists straight away; the names in the members are compared after OK.
    klik(h, H::IDC_STANDARDNI);
    EXPECT_EQ(text(h, H::IDC_HLADINA0 + 2), QStringLiteral("EL_trasy_popis_lomy"));
    EXPECT_EQ(h.SeznamBarev(0)->BarvaVybrane(), 12);
    EXPECT_EQ(h.SeznamBarev(5)->BarvaVybrane(), 13);
    klik(h, ui::ResultOk);
    EXPECT_EQ(h.m_Hladiny, hladinyDruhu(L"EL"));
    EXPECT_EQ(h.Barva(0), 12);
    EXPECT_EQ(h.Barva(2), 13);
}

// Kind 0 has no row of layer names. The button then reports an error and leaves the texts as they
// are, and an emptied name stays empty.
TEST_F(NovaSitDialogTest, AKindWithoutARowHasNoStandardLayers)
{
    H h(0);
    h.m_Hladiny = {L"a", L"b", L"c", L"d", L"e", L"f"};
    h.ensureInitialized();
    ukaz(h);
    // Queued before the click, since the message is shown while the click is still being handled.
    prompter.answer(ui::IdOk, false, L"Nenalezena hladina popisů v mapě sítí");
    klik(h, H::IDC_STANDARDNI);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"Program vyvolal výjimku");
    EXPECT_EQ(text(h, H::IDC_HLADINA0), QStringLiteral("a"));
    // Nothing restores an emptied name either.
    prepis(h, H::IDC_HLADINA0, "");
    klik(h, H::IDC_HLADINA0 + 1);
    EXPECT_EQ(text(h, H::IDC_HLADINA0), QString());
}

TEST_F(NovaSitDialogTest, HelpOpensThePageOfContext25)
{
    napovedaZBuildu();
    dlg.ensureInitialized();
    ukaz(dlg);
    klik(dlg, DlgNovaSit::IDC_NAPOVEDA);
    // Must stop the test if there is no request, as the next line reads through it.
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 25);
    ASSERT_EQ(otevreneStranky.size(), 1u);
    EXPECT_NE(otevreneStranky[0].find(L"25.html"), std::wstring::npos);
    EXPECT_EQ(dlg.ToolTipy().at(DlgNovaSit::IDC_NAPOVEDA).m_strText, L"Zobrazí online nápovědu");
}

TEST_F(NovaSitDialogTest, ScreenshotOfAnEditedNetwork)
{
    CVyxSit* s = horniUlice();
    DlgNovaSit d(DlgNovaSit::ZAHLAVI_UPRAVA);
    d.NaplnZeSite(*s, false);
    snimekdialogu::vyfot(d, "hlavni", "VxcDlgNovaSit.png");
}

TEST_F(NovaSitDialogTest, ScreenshotOfTheLayersDialog)
{
    H h(SIT_VODA);
    const auto nazvy = hladinyDruhu(L"VODA");
    // Copied first; the longer name for index 3 is put in afterwards and would otherwise be
    // overwritten.
    std::copy(nazvy.begin(), nazvy.end(), h.m_Hladiny.begin());
    h.m_Hladiny[3] = L"VODA_úseky_Nová čtvrť";
    // The water kind's own colours, the same row that the layers dialog test expects, so the
    // picture shows the usual state with one changed name.
    const int barvy[6] = {160, 152, 161, 161, 161, 153};
    for (int i = 0; i < 6; ++i)
        h.NastavBarvu(i, barvy[i]);
    snimekdialogu::vyfot(h, "hlavni", "VxcDlgNovaSitHladiny.png");
}

} // namespace
