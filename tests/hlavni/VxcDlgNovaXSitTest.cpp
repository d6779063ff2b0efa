// The new existing-network dialog (dialog 122) driven through its controls: the default
// kind and names at opening and after clicks, a typed name that clicks leave alone, the
// refusal of empty and taken names in any letter case, a network modelled on a selected
// one, ExistujeXSit, the network the main dialog builds from it, help and a screenshot.
#include "NoveSiteFixture.h"
#include "SnimekDialogu.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgNovaXSit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>


using namespace novesitetest;
using DlgNovaXSit = CVxcDlgNovaXSit;

namespace {

// Serves both an empty and a taken name. A name that is too long has a message of its own.
const wchar_t* const kOdmitnutiXSite = L"Název je prázdný nebo stávající síť se zadaným názvem již existuje!!";

// Each test gets a fresh dialog, filled before the run and read after it. The model network is
// optional, and without one the dialog starts from its own values.
class NovaXSitDialogTest : public NoveSiteTest {
protected:
    // Runs the dialog with the driver's actions; the dialog's result.
    int spust(const std::function<void(DlgNovaXSit&)>& akce, CVyxXSit* vzor = nullptr)
    {
        // Set before Run, which returns only once the actions have closed the dialog. The cast is
        // unchecked, so only a DlgNovaXSit may be run with this driver.
        ui::setModalDriver([&](ui::Dialog& d) {
            ukaz(d);
            akce(static_cast<DlgNovaXSit&>(d));
        });
        return dlg.Run(vzor);
    }
    // An existing network inserted into the project as the main dialog does it.
    CVyxXSit* xsit(const std::wstring& nazev, int32_t druh, int32_t podtyp = 0)
    {
        // Goes past the dialog and its checks, so a test can also put in a name that the dialog
        // itself would refuse, such as one over 40 characters.
        auto* x = new CVyxXSit(projekt.get(), nazev, druh, podtyp);
        projekt->PridejXSit(x);
        return x;
    }

    DlgNovaXSit dlg;
};

// With nothing preset the dialog still offers a complete network, so a bare OK is enough as long
// as no other network has the name "Slaboproud".
TEST_F(NovaXSitDialogTest, OpensWithSlaboproudAndItsNameWhenNothingIsPreset)
{
    const int vysledek = spust([&](DlgNovaXSit& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zadej novou stávající síť"));
        EXPECT_EQ(d.templateId(), 122u);
        EXPECT_EQ(d.Zahlavi(), L"Zadej parametry pro stávající síť");
        EXPECT_FALSE(d.Ikona().isNull());
        EXPECT_EQ(d.parentWidget(), nullptr);
        EXPECT_TRUE(zaskrtnuto(d, 1017));
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Slaboproud"));
        EXPECT_TRUE(zaskrtnuto(d, DlgNovaXSit::IDC_KRYTI));
        // Slaboproud has no route kinds.
        EXPECT_FALSE(c<QGroupBox>(d, DlgNovaXSit::IDC_SKUPINA_PODTYPU)->isVisible());
        EXPECT_EQ(c<QRadioButton>(d, 1019)->text(), QStringLiteral("Kolektor"));
        // The ampersand is part of the caption and marks the shortcut letter, so it has to stay in
        // the compared text.
        EXPECT_EQ(c<QRadioButton>(d, 1010)->text(), QStringLiteral("Kanalizace &splašková"));
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgNovaXSit::IDC_NAZEV));
        EXPECT_EQ(c<QLineEdit>(d, DlgNovaXSit::IDC_NAZEV)->maxLength(), 40);
        EXPECT_EQ(d.ToolTipy().size(), 4u);
        EXPECT_EQ(d.ToolTipy().at(DlgNovaXSit::IDC_NAZEV).m_strText, L"Název sítě (musí být unikátní)");
        EXPECT_EQ(d.ToolTipy().at(1005).m_strText, L"Podrobnější specifikace sítě");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_iTypSite, SIT_SLABO);
    EXPECT_EQ(dlg.m_strNazev, L"Slaboproud");
    EXPECT_EQ(dlg.m_iPodtyp, 0);
    EXPECT_EQ(dlg.m_iTypHloubky, 0);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(NovaXSitDialogTest, AKindWithSubKindsCarriesTheCaptionAtOpeningEvenForTheFirst)
{
    // A kind set before the run is kept at opening. The first sub-kind is then named in the
    // proposal, "Voda Pitná", which a later click on that same sub-kind does not do.
    dlg.m_iTypSite = SIT_VODA;
    const int vysledek = spust([&](DlgNovaXSit& d) {
        EXPECT_TRUE(zaskrtnuto(d, 1013));
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Voda Pitná"));
        EXPECT_EQ(c<QGroupBox>(d, DlgNovaXSit::IDC_SKUPINA_PODTYPU)->title(), QStringLiteral("Typ vodovodu"));
        // After a click only the second and third sub-kinds name themselves.
        klik(d, 1005);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Voda Požární"));
        // Going back to the first sub-kind gives the kind's plain name "Vodovod" and not the "Voda
        // Pitná" of the opening.
        klik(d, 1004);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Vodovod"));
        klik(d, 1006);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Voda Užitková"));
        // The kind click keeps the checked sub-kind.
        klik(d, 1010);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Kan.spl. Podtlaková"));
        EXPECT_EQ(c<QRadioButton>(d, 1006)->text(), QStringLiteral("Podtlaková"));
        klik(d, 1004);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Kanalizace splašková"));
        // Gas and power ask for the first sub-kind's caption too.
        klik(d, 1014);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Plyn NTL"));
        klik(d, 1016);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Elektro NN"));
        // Kinds without sub-kinds take their full name.
        klik(d, 1019);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Kolektor"));
        EXPECT_FALSE(c<QGroupBox>(d, DlgNovaXSit::IDC_SKUPINA_PODTYPU)->isVisible());
        // Gas is chosen again after a kind without sub-kinds, so the group has to come back for
        // the next click. The buttons 1004 to 1006 stand for sub-kinds 0 to 2, and 1006 therefore
        // saves 2.
        klik(d, 1014);
        klik(d, 1006);
        klik(d, DlgNovaXSit::IDC_KE_DNU);
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_iTypSite, SIT_PLYN);
    EXPECT_EQ(dlg.m_iPodtyp, 2);
    EXPECT_EQ(dlg.m_strNazev, L"Plyn VTL");
    EXPECT_EQ(dlg.m_iTypHloubky, 2);
}

// The proposal follows the clicks only until the user types a name. From then on m_bNazevUpraven
// is set and kind and sub-kind change without touching the text.
TEST_F(NovaXSitDialogTest, ClicksLeaveATypedNameAlone)
{
    const int vysledek = spust([&](DlgNovaXSit& d) {
        klik(d, 1013);
        prepis(d, DlgNovaXSit::IDC_NAZEV, "Vodovod - Lipová");
        klik(d, 1005);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Vodovod - Lipová"));
        klik(d, 1014);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Vodovod - Lipová"));
        // The captions of the sub-kinds still follow the kind, here from water to gas. Only the
        // name stands still.
        EXPECT_EQ(c<QRadioButton>(d, 1005)->text(), QStringLiteral("STL"));
        klik(d, 1006);
        EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Vodovod - Lipová"));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_TRUE(dlg.m_bNazevUpraven);
    EXPECT_EQ(dlg.m_strNazev, L"Vodovod - Lipová");
    EXPECT_EQ(dlg.m_iTypSite, SIT_PLYN);
    EXPECT_EQ(dlg.m_iPodtyp, 2) << "the checked sub-kind is saved by OK";
}

TEST_F(NovaXSitDialogTest, EmptyAndTakenNamesAreRefusedInAnyLetterCase)
{
    xsit(L"Slaboproud", SIT_SLABO);
    xsit(L"Plyn STL 2", SIT_PLYN, 1);
    // Four refusals are expected: the untouched proposal, a lone blank, the name in capitals and
    // the name with its number written differently.
    for (int i = 0; i < 4; ++i)
        prompter.answer(ui::IdOk, false, kOdmitnutiXSite);
    const int vysledek = spust([&](DlgNovaXSit& d) {
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaXSit::IDC_NAZEV, " ");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaXSit::IDC_NAZEV, "SLABOPROUD");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // Numbers inside a name are compared by value and letters without regard to case, so "plyn
        // stl 02" is the same name as "Plyn STL 2".
        prepis(d, DlgNovaXSit::IDC_NAZEV, "plyn stl 02");
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        // A name that merely begins with a taken one is free. The blank at its end is trimmed
        // before saving.
        prepis(d, DlgNovaXSit::IDC_NAZEV, "Slaboproud - O2 ");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_strNazev, L"Slaboproud - O2");
    ASSERT_EQ(prompter.asked().size(), 4u);
    for (const ui::Question& q : prompter.asked()) {
        EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
        EXPECT_EQ(q.icon, ui::Icon::Warning);
        EXPECT_EQ(q.owner, &dlg);
    }
}

TEST_F(NovaXSitDialogTest, ExistujeXSitUsesTheNameOrder)
{
    xsit(L"Plyn STL 2", SIT_PLYN, 1);
    EXPECT_TRUE(ExistujeXSit(L"Plyn STL 2"));
    EXPECT_TRUE(ExistujeXSit(L"plyn stl 02"));
    // The number is compared as a whole, so 20 is not taken for 2 with something after it.
    EXPECT_FALSE(ExistujeXSit(L"Plyn STL 20"));
    EXPECT_FALSE(ExistujeXSit(L""));
    // Designed networks are not existing ones.
    sit(L"Vodovod", SIT_VODA);
    EXPECT_FALSE(ExistujeXSit(L"Vodovod"));
    CVyxCut* projektBez = g_pProject;
    // Without a project there is nothing to search and the answer is false. The pointer is shared
    // by other code, so it has to be put back before the test ends; EXPECT_FALSE lets the test go
    // on to that line even when it fails.
    g_pProject = nullptr;
    EXPECT_FALSE(ExistujeXSit(L"Plyn STL 2"));
    g_pProject = projektBez;
}

TEST_F(NovaXSitDialogTest, ANetworkModelledOnASelectedOneIsRefusedUntilRenamed)
{
    CVyxXSit* vzor = xsit(L"Plyn STL - Nádražní", SIT_PLYN, 1);
    vzor->SetTypHloubky(2);
    // Copies name, kind, sub-kind and depth type from the model before the run. The copied name is
    // the model's own, so an immediate OK has to be refused as taken.
    dlg.NaplnZeSite(*vzor);
    prompter.answer(ui::IdOk, false, kOdmitnutiXSite);
    const int vysledek = spust(
        [&](DlgNovaXSit& d) {
            EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Plyn STL - Nádražní"));
            EXPECT_TRUE(zaskrtnuto(d, 1014));
            EXPECT_TRUE(zaskrtnuto(d, 1005));
            EXPECT_TRUE(zaskrtnuto(d, DlgNovaXSit::IDC_KE_DNU));
            klik(d, ui::ResultOk);
            EXPECT_TRUE(otevreny(d));
            // Not typed yet: a sub-kind click names the network after it.
            klik(d, 1006);
            EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV), QStringLiteral("Plyn VTL"));
            klik(d, ui::ResultOk);
        },
        vzor);
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(dlg.m_pVzor, vzor);
    EXPECT_EQ(dlg.m_strNazev, L"Plyn VTL");
    EXPECT_EQ(dlg.m_iPodtyp, 2);
    // The depth type 2 came from the model and no click touched it, so it passes into the new
    // network.
    EXPECT_EQ(dlg.m_iTypHloubky, 2);
}

// A model whose name is longer than a typed name may be: the name is shown whole and OK
// refuses it as taken until it is changed; a new name keeps the limit of 40 characters.
TEST_F(NovaXSitDialogTest, AModelsLongNameIsShownWholeAndRefusedUntilChanged)
{
    const std::wstring dlouhy = L"Plynovod STL - Nádražní a Komenského, úsek 2026";
    // Makes sure that the sample really is over the limit of 40, as the test would otherwise prove
    // nothing.
    ASSERT_EQ(dlouhy.size(), 47u);
    CVyxXSit* vzor = xsit(dlouhy, SIT_PLYN, 1);
    dlg.NaplnZeSite(*vzor);
    prompter.answer(ui::IdOk, false, kOdmitnutiXSite);
    // The second refusal has its own text, so the order of these two answers follows the order of
    // the clicks: taken first, then too long.
    prompter.answer(ui::IdOk, false, L"Zadejte nejvýše 40 znaků.");
    const int vysledek = spust(
        [&](DlgNovaXSit& d) {
            EXPECT_EQ(text(d, DlgNovaXSit::IDC_NAZEV).toStdWString(), dlouhy);
            klik(d, ui::ResultOk);
            EXPECT_TRUE(otevreny(d));
            // This name is free but has 44 characters, so it gets past the check for taken names
            // and fails on the length. The next one has 31 and passes.
            prepis(d, DlgNovaXSit::IDC_NAZEV, "Plynovod STL - Nádražní a Komenského, úsek 3");
            klik(d, ui::ResultOk);
            EXPECT_TRUE(otevreny(d));
            prepis(d, DlgNovaXSit::IDC_NAZEV, "Plynovod STL - Nádražní, úsek 3");
            klik(d, ui::ResultOk);
        },
        vzor);
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(dlg.m_strNazev, L"Plynovod STL - Nádražní, úsek 3");
}

TEST_F(NovaXSitDialogTest, TheMainDialogBuildsTheNetworkFromTheValues)
{
    const int vysledek = spust([&](DlgNovaXSit& d) {
        klik(d, 1013);
        klik(d, 1005);
        prepis(d, DlgNovaXSit::IDC_NAZEV, "Požární vodovod areálu  ");
        klik(d, DlgNovaXSit::IDC_K_OSE);
        klik(d, ui::ResultOk);
    });
    ASSERT_EQ(vysledek, ui::ResultOk);
    // Clears the marks left by earlier steps, so the ZMENA_XSITE found at the end can come only
    // from building and inserting the network.
    projekt->ClearModified(0xFFFFFFFF);
    std::unique_ptr<CVyxXSit> nova = dlg.VytvorXSit(*projekt);
    // The plain pointer is taken before release empties the smart one. From the insertion on, the
    // project holds the network and x is only used to look at it.
    CVyxXSit* x = nova.get();
    projekt->PridejXSit(nova.release());
    EXPECT_TRUE(ExistujeXSit(L"Požární vodovod areálu"));
    EXPECT_EQ(x->GetDruh(), uint32_t(ccXSit));
    EXPECT_EQ(x->GetParent(), projekt.get());
    EXPECT_EQ(x->GetNazev(), L"Požární vodovod areálu");
    EXPECT_EQ(*x->GetTypSite(), SIT_VODA);
    EXPECT_EQ(x->GetPodtypSite(), 1);
    EXPECT_EQ(x->GetPriznaky(), 0x131);
    EXPECT_EQ(x->GetTypHloubky(), 1);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_XSITE, 0u);
    EXPECT_TRUE(prompter.asked().empty());
}

// The typed name is free, so OK would accept it. Finding no network afterwards shows that both
// ways out leave the project as it was.
TEST_F(NovaXSitDialogTest, CancelAndEscReturnCancel)
{
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        DlgNovaXSit d;
        ui::setModalDriver([&](ui::Dialog& x) {
            ukaz(x);
            prepis(x, DlgNovaXSit::IDC_NAZEV, "Nic");
            if (esc)
                QTest::keyClick(x.control(DlgNovaXSit::IDC_NAZEV), Qt::Key_Escape);
            else
                klik(x, ui::ResultCancel);
        });
        EXPECT_EQ(d.Run(nullptr), ui::ResultCancel);
        EXPECT_FALSE(ExistujeXSit(L"Nic"));
    }
    EXPECT_TRUE(projekt->GetXSite().empty());
}

// Enter in the name edit is OK: a taken name is refused there too and the edit keeps the
// focus, so a new name typed and Enter again close the dialog with it.
TEST_F(NovaXSitDialogTest, EnterInTheNameEditIsOk)
{
    // Takes the very name the dialog proposes, so the first Enter is refused without any typing.
    xsit(L"Slaboproud", SIT_SLABO);
    prompter.answer(ui::IdOk, false, kOdmitnutiXSite);
    const int vysledek = spust([&](DlgNovaXSit& d) {
        QWidget* nazev = d.control(DlgNovaXSit::IDC_NAZEV);
        ASSERT_NE(nazev, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), nazev);
        QTest::keyClick(nazev, Qt::Key_Return);
        EXPECT_TRUE(otevreny(d));
        // The focus is checked again because the user is meant to type on at once after the
        // warning. ASSERT_EQ leaves just the lambda, not the test.
        ASSERT_EQ(QApplication::focusWidget(), nazev);
        vxtest::typeText(nazev, QStringLiteral("Slaboproud - Lipová"));
        QTest::keyClick(nazev, Qt::Key_Return);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(dlg.m_strNazev, L"Slaboproud - Lipová");
    EXPECT_EQ(dlg.m_iTypSite, SIT_SLABO);
}

TEST_F(NovaXSitDialogTest, HelpOpensThePageOfContext34)
{
    napovedaZBuildu();
    // There is no modal run here: the dialog is initialised and shown by hand, so no action has to
    // close it.
    dlg.ensureInitialized();
    ukaz(dlg);
    klik(dlg, DlgNovaXSit::IDC_NAPOVEDA);
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 34);
    ASSERT_EQ(otevreneStranky.size(), 1u);
    EXPECT_NE(otevreneStranky[0].find(L"34.html"), std::wstring::npos);
}

TEST_F(NovaXSitDialogTest, ScreenshotOfAGasNetwork)
{
    CVyxXSit* vzor = xsit(L"Plyn STL - Nádražní", SIT_PLYN, 1);
    dlg.NaplnZeSite(*vzor);
    // Overwrites the name copied from the model, so the picture shows a new network that keeps the
    // model's kind and sub-kind.
    dlg.m_strNazev = L"Plyn STL - Nádražní II";
    snimekdialogu::vyfot(dlg, "hlavni", "VxcDlgNovaXSit.png");
}

} // namespace
