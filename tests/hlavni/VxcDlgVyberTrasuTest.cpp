// The route picker (dialog 119) and the break-point name dialog (dialog 136) driven
// through their controls: the list with and without a network, red rows of another
// network, choosing by mouse and keyboard, OK without a selection, "Ukaž...", help; the
// name dialog's texts, OK, "Číslovat automaticky" and the do-not-ask box; and both run by
// the model through the main dialog's seams (joining routes, inserting a break point).
#include "MaleDialogy.h"
#include "SnimekDialogu.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/VxcDlgGetName.h"
#include "_Dialogs/VxcDlgVyberTrasu.h"

#include "host/Host.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace hlavnitest;
using V = CVxcDlgVyberTrasu;
using G = CVxcDlgGetName;

namespace {

// Each test gets a newly built fixture: network a with Stoka S1 and Stoka S2, network b with Stoka
// D1. A picker opened for a with s2 and d1 therefore has one row of its own network and one of
// another. The modal tests set a driver first and then start the dialog, because the driver acts
// while the modal call is still running.
class VyberTrasuTest : public MalyDialogTest {
protected:
    VyberTrasuTest()
    {
        a = sit(L"Splašková kanalizace", SIT_KAN_SPL);
        b = sit(L"Dešťová kanalizace", SIT_KAN_DEST);
        // The three routes meet at (40, 0): S1 ends there, S2 and D1 start there. The joining test
        // depends on this geometry, since D1 touches S2 as S1 does and yet must not be offered,
        // being in network b.
        s1 = trasaSBody(a, L"Stoka S1", {{0, 0}, {40, 0}});
        s2 = trasaSBody(a, L"Stoka S2", {{40, 0}, {40, 30}});
        d1 = trasaSBody(b, L"Stoka D1", {{40, 0}, {80, 10}});
        for (CVyxTrasa* t : {s1, s2, d1})
            t->PrepocitejRozsah();
    }

    static QTreeWidget* seznam(const ui::Dialog& d) { return c<QTreeWidget>(d, V::IDC_SEZNAM); }
    // Reads the rows from top to bottom as the list holds them, so comparing the result with a
    // list of names checks the order of the rows as well as their texts.
    static QStringList sloupec(const ui::Dialog& d, int i)
    {
        QStringList texty;
        for (int r = 0; r < seznam(d)->topLevelItemCount(); ++r)
            texty << seznam(d)->topLevelItem(r)->text(i);
        return texty;
    }
    // A click on a row of the list.
    static void klikNaRadek(const ui::Dialog& d, int radek)
    {
        QTreeWidget* s = seznam(d);
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the list itself. The row must be laid out already, which is why the drivers call ukaz
        // before they click a row.
        const QRect r = s->visualItemRect(s->topLevelItem(radek));
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Plain pointers filled by the constructor; the fixture itself deletes none of them.
    CVyxSit* a = nullptr;
    CVyxSit* b = nullptr;
    CVyxTrasa* s1 = nullptr;
    CVyxTrasa* s2 = nullptr;
    CVyxTrasa* d1 = nullptr;
};

TEST_F(VyberTrasuTest, AnEmptyListIsRefused)
{
    EXPECT_EQ(frametest::messageOf([&] { V d(a, {}); }), "Předaný vektor tras je NULL neb prázdný");
    // Starts as a real route, so that the check after the refused call tells an untouched output
    // argument from one reset to null.
    CVyxTrasa* vybrana = s1;
    EXPECT_EQ(frametest::messageOf([&] { V::Vyber(nullptr, nullptr, {}, vybrana); }),
              "Předaný vektor tras je NULL neb prázdný");
    EXPECT_EQ(vybrana, s1);
}

TEST_F(VyberTrasuTest, WithoutANetworkOneColumnInTheWindowTextColour)
{
    // d1 belongs to another network than s1 and s2, but with no network to compare with no row may
    // be marked. The order is neither by name nor by network, so sorting would show.
    V dlg(nullptr, {s2, d1, s1});
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        EXPECT_EQ(d.templateId(), 119u);
        EXPECT_EQ(dlg.Zahlavi(), L"Vyber trasu");
        EXPECT_EQ(seznam(d)->columnCount(), 1);
        EXPECT_EQ(seznam(d)->headerItem()->text(0), QStringLiteral("Trasa"));
        // List order, not name order.
        EXPECT_EQ(sloupec(d, 0), (QStringList{"Stoka S2", "Stoka D1", "Stoka S1"}));
        for (int r = 0; r < 3; ++r) {
            QTreeWidgetItem* radek = seznam(d)->topLevelItem(r);
            // An invalid foreground value means the row carries no colour of its own and the list
            // paints it in its normal text colour.
            EXPECT_FALSE(radek->data(0, Qt::ForegroundRole).isValid()) << r;
        }
        // A row leads back to its route: row 1 must give the second route passed in, whatever text
        // it shows.
        EXPECT_EQ(V::TrasaRadku(seznam(d)->topLevelItem(1)), d1);
        // The legend and the route column of 70 pixels, with a network or without.
        EXPECT_TRUE(c<QLabel>(d, V::IDC_LEGENDA)->isVisible());
        EXPECT_TRUE(c<QLabel>(d, V::IDC_LEGENDA2)->isVisible());
        EXPECT_EQ(seznam(d)->columnWidth(0), V::SIRKA_SLOUPCE_TRASY);
        EXPECT_TRUE(seznam(d)->selectedItems().isEmpty());
        // The list has the focus from the start, so the arrow keys work without a click first.
        EXPECT_EQ(QApplication::focusWidget(), seznam(d));
        EXPECT_EQ(c<QPushButton>(d, ui::ResultOk)->text(), QStringLiteral("Vyber"));
        EXPECT_EQ(dlg.ToolTipy().size(), 4u);
        EXPECT_EQ(dlg.ToolTipy().at(ui::ResultCancel).m_strText, L"Zrušit a vrátit se do hlavního dialogu");
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(dlg.runModal(), ui::ResultCancel);
    EXPECT_EQ(dlg.VybranaTrasa(), nullptr);
}

TEST_F(VyberTrasuTest, RoutesOfAnotherNetworkAreRedWithTheirNetworksName)
{
    // s2 is in network a, so its row stays plain with an empty network cell; d1 is in b, so its
    // row is red and names that network.
    V dlg(a, {s2, d1});
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        EXPECT_EQ(seznam(d)->columnCount(), 2);
        EXPECT_EQ(seznam(d)->headerItem()->text(1), QStringLiteral("Síť"));
        EXPECT_EQ(sloupec(d, 0), (QStringList{"Stoka S2", "Stoka D1"}));
        EXPECT_EQ(sloupec(d, 1), (QStringList{"", "Dešťová kanalizace"}));
        EXPECT_FALSE(seznam(d)->topLevelItem(0)->data(0, Qt::ForegroundRole).isValid());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(seznam(d)->topLevelItem(1)->foreground(i).color(), QColor(255, 0, 0));
        EXPECT_EQ(seznam(d)->columnWidth(0), V::SIRKA_SLOUPCE_TRASY);
        EXPECT_TRUE(c<QLabel>(d, V::IDC_LEGENDA)->isVisible());
        // The legend is one sentence split over two labels, so the texts are joined with a space
        // before comparing.
        EXPECT_EQ(c<QLabel>(d, V::IDC_LEGENDA)->text() + " " + c<QLabel>(d, V::IDC_LEGENDA2)->text(),
                  QStringLiteral("Červeně jsou označeny trasy z jiné sítě"));
        // The red row is painted red: some pixel of its name has the red of the row.
        const QRect r = seznam(d)->visualItemRect(seznam(d)->topLevelItem(1));
        // The colour stored in the item does not prove what is drawn, so the row is rendered and
        // searched pixel by pixel until the first match.
        const QImage obraz = seznam(d)->viewport()->grab(r).toImage();
        bool cervena = false;
        for (int y = 0; y < obraz.height() && !cervena; ++y)
            for (int x = 0; x < obraz.width() && !cervena; ++x) {
                // The limits leave room for smoothed glyph edges: (255, 0, 0) passes, while a
                // white background of (255, 255, 255) fails on green and blue.
                const QColor p = obraz.pixelColor(x, y);
                cervena = p.red() > 200 && p.green() < 90 && p.blue() < 90;
            }
        EXPECT_TRUE(cervena);
        klik(d, ui::ResultCancel);
    });
    dlg.runModal();
}

TEST_F(VyberTrasuTest, OkWithoutASelectedRowStaysOpenAClickedRowIsChosen)
{
    CVyxTrasa* vybrana = nullptr;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        klikNaRadek(d, 1);
        klik(d, ui::ResultOk);
    });
    EXPECT_TRUE(V::Vyber(nullptr, a, {s2, d1}, vybrana));
    // The chosen route is the red one: belonging to another network marks a route but does not
    // stop it from being taken.
    EXPECT_EQ(vybrana, d1);
    // OK without a selected row is refused silently, with no message box.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(VyberTrasuTest, TheKeyboardChoosesARowAndEnterTakesIt)
{
    V dlg(a, {s1, s2, d1});
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        // Enter without a row does nothing.
        QTest::keyClick(seznam(d), Qt::Key_Return);
        EXPECT_TRUE(otevreny(d));
        // The first row is current (not selected) since the list has the focus; Down
        // selects the next one.
        QTest::keyClick(seznam(d), Qt::Key_Down);
        // value(0) gives null when nothing is selected, where indexing an empty list would be out
        // of range.
        EXPECT_EQ(V::TrasaRadku(seznam(d)->selectedItems().value(0)), s2);
        QTest::keyClick(seznam(d), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.runModal(), ui::ResultOk);
    EXPECT_EQ(dlg.VybranaTrasa(), s2);
}

TEST_F(VyberTrasuTest, CancelChoosesNothing)
{
    // s1 is not among the routes offered below, so finding it unchanged rules out both a reset to
    // null and the clicked row s2.
    CVyxTrasa* vybrana = s1;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        klikNaRadek(d, 0);
        QTest::keyClick(seznam(d), Qt::Key_Escape);
    });
    EXPECT_FALSE(V::Vyber(nullptr, a, {s2, d1}, vybrana));
    EXPECT_EQ(vybrana, s1);
}

TEST_F(VyberTrasuTest, UkazShowsTheSelectedRouteInThePlan)
{
    // The status text is filled in advance, so the empty text checked after "Ukaž..." shows that
    // it was cleared and not merely never set.
    host.editor().setStatusText(-5, L"Stoka S2");
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        // Nothing selected: nothing shown.
        klik(d, V::IDC_UKAZ);
        EXPECT_TRUE(DocasnePolylinie.empty());
        klikNaRadek(d, 0);
        klik(d, V::IDC_UKAZ);
        ASSERT_EQ(DocasnePolylinie.size(), 1u);
        EXPECT_EQ(DocasnePolylinie[0].Body.size(), 2u);
        // S2 runs from (40, 0) to (40, 30), so its second point is the end of the route, drawn at
        // height 0.
        EXPECT_EQ(DocasnePolylinie[0].Body[1], cad::Point3d(40, 30, 0));
        EXPECT_EQ(host.editor().statusText(-5), L"");
        // Showing a route gives the focus back to the list and leaves the dialog open, so the user
        // can go on to another row.
        EXPECT_EQ(QApplication::focusWidget(), seznam(d));
        EXPECT_TRUE(otevreny(d));
        klik(d, ui::ResultCancel);
    });
    V dlg(a, {s2, d1});
    EXPECT_EQ(dlg.runModal(), ui::ResultCancel);
}

TEST_F(VyberTrasuTest, HelpOpensTheMainDialogsPage)
{
    napovedaZBuildu();
    ui::setModalDriver([&](ui::Dialog& d) {
        klik(d, V::IDC_NAPOVEDA);
        klik(d, ui::ResultCancel);
    });
    V dlg(a, {s2, d1});
    dlg.runModal();
    // ASSERT and not EXPECT, because the next line dereferences the request.
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 10);
    ASSERT_EQ(otevreneStranky.size(), 1u);
    EXPECT_NE(otevreneStranky[0].find(L"/10.html"), std::wstring::npos) << os::toUtf8(otevreneStranky[0]);
}

// ---- the name dialog ----

TEST_F(VyberTrasuTest, TheNameDialogShowsTheTextsItIsGiven)
{
    // Only the name is passed, so the title, the label and the text of the box checked below are
    // the ones the dialog has by default.
    G dlg(L"Šs1.3");
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        EXPECT_EQ(d.templateId(), 136u);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Jméno přidaného lomového bodu:"));
        EXPECT_EQ(c<QLabel>(d, G::IDC_POPISEK)->text(), QStringLiteral("Zadej vlastní jméno lomového bodu"));
        EXPECT_EQ(c<QCheckBox>(d, G::IDC_NEPTAT)->text(), QStringLiteral("U tohoto projektu se již neptat"));
        EXPECT_FALSE(c<QCheckBox>(d, G::IDC_NEPTAT)->isChecked());
        EXPECT_EQ(text(d, G::IDC_JMENO), QStringLiteral("Šs1.3"));
        EXPECT_EQ(c<QPushButton>(d, ui::ResultCancel)->text(), QStringLiteral("Číslovat automaticky"));
        EXPECT_EQ(d.control(1135), nullptr);
        EXPECT_TRUE(dlg.Zahlavi().empty());
        EXPECT_EQ(QApplication::focusWidget(), d.control(G::IDC_JMENO));
        // The automatic name is selected: typing replaces it.
        vxtest::typeText(d.control(G::IDC_JMENO), QStringLiteral("ŠV1"));
        // Enter in the edit confirms the dialog like a click on OK, hence ResultOk below.
        QTest::keyClick(d.control(G::IDC_JMENO), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.runModal(), ui::ResultOk);
    EXPECT_EQ(dlg.Jmeno(), L"ŠV1");
    EXPECT_FALSE(dlg.Neptat());
}

TEST_F(VyberTrasuTest, CislovatAutomatickyDropsTheTypedNameAndKeepsTheBox)
{
    std::wstring jmeno = L"Šs1.3";
    bool neptat = false;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Titulek"));
        EXPECT_EQ(c<QLabel>(d, G::IDC_POPISEK)->text(), QStringLiteral("Popisek"));
        EXPECT_EQ(c<QCheckBox>(d, G::IDC_NEPTAT)->text(), QStringLiteral("Zaškrtnutí"));
        prepis(d, G::IDC_JMENO, "ŠV1");
        zaskrtni(d, G::IDC_NEPTAT);
        klik(d, ui::ResultCancel);
    });
    // The label text comes before the window title in the arguments, as the checks in the driver
    // show. On false the name keeps its old value, but the state of the box is handed back all the
    // same.
    EXPECT_FALSE(G::Zadej(nullptr, jmeno, L"Popisek", L"Titulek", L"Zaškrtnutí", neptat));
    EXPECT_EQ(jmeno, L"Šs1.3");
    EXPECT_TRUE(neptat);

    // OK with the box ticked: both taken.
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        prepis(d, G::IDC_JMENO, "ŠV1");
        QTest::keyClick(d.control(G::IDC_JMENO), Qt::Key_Tab);
        QTest::keyClick(d.control(G::IDC_NEPTAT), Qt::Key_Space);
        klik(d, ui::ResultOk);
    });
    // The first call left this true; without the reset the check below would pass even if the
    // second call never wrote it.
    neptat = false;
    EXPECT_TRUE(G::Zadej(nullptr, jmeno, L"Popisek", L"Titulek", L"Zaškrtnutí", neptat));
    EXPECT_EQ(jmeno, L"ŠV1");
    EXPECT_TRUE(neptat);
}

// ---- both dialogs behind the main dialog's seams, as the model runs them ----

// What the main dialog's two seams do with these dialogs.
class SeamyDialogu : public CVyxHlavniDialog {
public:
    bool ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring& popisek,
                    const std::wstring& textZaskrtnuti, bool& zaskrtnuto) override
    {
        // The texts go on in the order they arrive: the second argument of the seam ends up as the
        // label and the third as the window title. The break-point test checks both texts, so
        // swapping them here makes it fail.
        return CVxcDlgGetName::Zadej(nullptr, jmeno, titulek, popisek, textZaskrtnuti, zaskrtnuto);
    }

protected:
    bool OtevriVyberTrasy(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana) override
    {
        // Vyber takes the network before the candidates, the other way round than the seam. Its
        // result and the chosen route go back to the model unchanged.
        return CVxcDlgVyberTrasu::Vyber(nullptr, sit, kandidati, vybrana);
    }
};

TEST_F(VyberTrasuTest, JoiningRoutesOffersTheCandidatesInThePicker)
{
    SeamyDialogu seamy;
    // The model calls the dialog through this address, so seamy must live as long as the test
    // works with the model.
    NastavHlavniDialog(&seamy);
    // S3 starts at (40, 30), where S2 ends, so S2 now has a neighbour of its own network at either
    // end: S1 and S3.
    trasaSBody(a, L"Stoka S3", {{40, 30}, {70, 30}});
    QStringList nabidnuto;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        // A failed ASSERT inside the driver leaves only the driver, not the whole test.
        ASSERT_EQ(d.templateId(), 119u);
        nabidnuto = sloupec(d, 0);
        // The candidates are all of the route's own network: no "Síť" column left empty.
        EXPECT_EQ(seznam(d)->columnCount(), 1);
        // The row is looked up by name, so the click does not depend on the order of the
        // candidates. A missing name gives -1, which the next check stops before it is used as a
        // row.
        const int radek = static_cast<int>(nabidnuto.indexOf(QStringLiteral("Stoka S1")));
        ASSERT_GE(radek, 0);
        klikNaRadek(d, radek);
        klik(d, ui::ResultOk);
    });
    ASSERT_TRUE(s2->VyberASpojTrasy());
    EXPECT_EQ(nabidnuto, (QStringList{"Stoka S1", "Stoka S3"}));
    // One of the two routes took the other's points.
    EXPECT_EQ(a->GetPocet(), 2);
    EXPECT_EQ(b->GetPocet(), 1);
}

TEST_F(VyberTrasuTest, InsertingABreakPointAsksForItsNameUntilTheBoxIsTicked)
{
    SeamyDialogu seamy;
    NastavHlavniDialog(&seamy);
    int otevreno = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        ++otevreno;
        ukaz(d);
        ASSERT_EQ(d.templateId(), 136u);
        EXPECT_EQ(c<QLabel>(d, G::IDC_POPISEK)->text(), QStringLiteral("Zadej vlastní jméno lomového bodu"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Jméno přidaného lomového bodu:"));
        prepis(d, G::IDC_JMENO, "ČS1");
        zaskrtni(d, G::IDC_NEPTAT);
        klik(d, ui::ResultOk);
    });
    // S1 runs from (0, 0) to (40, 0), so station 15 here and station 5 below both fall inside it,
    // and neither insertion is at an end of the route.
    CVyxLomBod* novy = s1->VlozLomNaStaniceni(s1->PrvniLomBod(), 15.0);
    ASSERT_NE(novy, nullptr);
    EXPECT_EQ(novy->GetJmeno(), L"ČS1");
    EXPECT_EQ(otevreno, 1);
    // The ticked box: not asked again in this project.
    s1->VlozLomNaStaniceni(s1->PrvniLomBod(), 5.0);
    // The driver is still set and would count another opening, so the unchanged 1 means that no
    // dialog came up for the second point.
    EXPECT_EQ(otevreno, 1);
}

// "Číslovat automaticky" with the box ticked: the point keeps its automatic name and the
// question is not asked again in this project.
TEST_F(VyberTrasuTest, TheBoxTickedBeforeCislovatAutomatickyStopsTheQuestionToo)
{
    SeamyDialogu seamy;
    NastavHlavniDialog(&seamy);
    int otevreno = 0;
    std::wstring automaticke;
    ui::setModalDriver([&](ui::Dialog& d) {
        ++otevreno;
        ukaz(d);
        // The offered name has to be read before the next line overwrites it; it is what the new
        // point is compared with after the dialog closes.
        automaticke = text(d, G::IDC_JMENO).toStdWString();
        prepis(d, G::IDC_JMENO, "ČS1");
        zaskrtni(d, G::IDC_NEPTAT);
        klik(d, ui::ResultCancel);
    });
    CVyxLomBod* novy = s1->VlozLomNaStaniceni(s1->PrvniLomBod(), 15.0);
    ASSERT_NE(novy, nullptr);
    EXPECT_EQ(otevreno, 1);
    EXPECT_EQ(novy->GetJmeno(), automaticke);
    s1->VlozLomNaStaniceni(s1->PrvniLomBod(), 5.0);
    EXPECT_EQ(otevreno, 1);
}

// OK with a name no break point may have (empty, twelve characters, a forbidden character)
// shows the routes page's box and keeps the dialog open; eleven characters pass.
TEST_F(VyberTrasuTest, TheNameDialogRefusesANameNoBreakPointMayHave)
{
    G dlg(L"Šs1.3");
    // Collects what the edit holds after each refusal. It must equal the list of bad names
    // exactly: the dialog neither clears nor trims a refused text, so the three spaces stay.
    QStringList zustalo;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        // The first two are empty once trimmed, "Šachta12345X" has 6 + 5 + 1 = 12 characters, and
        // the last two contain * and /.
        for (const char* spatny : {"", "   ", "Šachta12345X", "Š*1", "Š/2"}) {
            // The answer must be queued before the click, because the box opens and is answered
            // within it.
            prompter.answer(ui::IdOk, false, L"Název lomového bodu může mít nejvýše 11 znaků");
            prepis(d, G::IDC_JMENO, spatny);
            klik(d, ui::ResultOk);
            EXPECT_EQ(prompter.asked().back().title, L"Chybný vstup") << spatny;
            EXPECT_TRUE(d.isVisible()) << spatny;
            zustalo << text(d, G::IDC_JMENO);
        }
        // With its two spaces this is 13 characters, without them 6 + 4 + 1 = 11. It passes, so
        // the length is counted after trimming, and Jmeno() returns the trimmed name.
        prepis(d, G::IDC_JMENO, " Šachta1234X ");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(dlg.runModal(), ui::ResultOk);
    EXPECT_EQ(dlg.Jmeno(), L"Šachta1234X");
    EXPECT_EQ(zustalo, (QStringList{"", "   ", "Šachta12345X", "Š*1", "Š/2"}));
    // Each of the five queued answers was used, so every bad name did bring up its box.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(VyberTrasuTest, ScreenshotOfThePicker)
{
    CVyxTrasa* s3 = trasaSBody(a, L"Stoka S3 - Nádražní", {{40, 30}, {70, 30}});
    V dlg(a, {s1, s3, d1});
    // Shown without runModal, so the test goes on with the dialog open and needs no driver. The
    // pending events are handled next, before a row is chosen and the picture taken.
    dlg.show();
    QApplication::processEvents();
    seznam(dlg)->setCurrentItem(seznam(dlg)->topLevelItem(1));
    snimekdialogu::vyfot(dlg, "hlavni", "VxcDlgVyberTrasu.png");
    // Every network name shows whole in its column (the route column is 70 pixels wide),
    // and every text with the glyphs of its font.
    QTreeWidget* t = seznam(dlg);
    EXPECT_EQ(t->columnWidth(0), V::SIRKA_SLOUPCE_TRASY);
    for (int r = 0; r < t->topLevelItemCount(); ++r)
        for (int i = 0; i < t->columnCount(); ++i) {
            const QString s = t->topLevelItem(r)->text(i);
            // Only the network column has to fit its texts. The route column has a fixed width, so
            // a long name such as "Stoka S3 - Nádražní" may be cut there.
            if (i == 1) {
                EXPECT_GE(t->columnWidth(i), t->fontMetrics().horizontalAdvance(s)) << s.toStdString();
            }
            // An empty result means that the font of the list has a glyph for every character of
            // the text, the accented Czech letters included.
            EXPECT_EQ(vxtest::missingGlyphs(t->font(), s), QString());
        }
}

TEST_F(VyberTrasuTest, ScreenshotOfTheNameDialog)
{
    G dlg(L"Šs1.3");
    // No row has to be chosen for this picture, so the dialog is passed on as constructed, without
    // the show() of the picker test.
    snimekdialogu::vyfot(dlg, "hlavni", "VxcDlgGetName.png");
}

} // namespace
