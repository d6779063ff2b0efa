// The main dialog's tab control, hosted in a small dialog of the test that
// stands for the main dialog: a tree part on the left, the tab control on the right, and a
// record of the WWVC_FROM_TAB messages it receives. Tabs are clicked with the mouse as a
// person clicks them; the settings object is the test's own.
#include "FrameFixture.h"
#include "MissingGlyphs.h"
#include "QtTestApp.h"
#include "SnimekDialogu.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcZpravy.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "ui/DC.h"
#include "ui/Dialog.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kPopisTras = L"Základní definice geometrie trasy";
const wchar_t* const kPopisNivelety = L"Návrh nivelety potrubí, materiálu a dimenze";
const wchar_t* const kPopisPripojek = L"Přidání přípojek pro jednotlivé sítě";

// A page that can refuse to be left, and counts what reaches it.
class Stranka : public CVyxTabsDialog {
public:
    using CVyxTabsDialog::CVyxTabsDialog;

    ui::Result onMessage(unsigned zprava, ui::WParam w, ui::LParam l) override
    {
        if (zprava == WWVC_CAN_SWITCH_TAB) {
            ++dotazy;
            return odpoved;
        }
        return CVyxTabsDialog::onMessage(zprava, w, l);
    }
    void ApplyColumnWidths(const SirkySloupcu& sirky) override { nastaveneSirky.push_back(sirky); }

    ui::Result odpoved = 0;
    int dotazy = 0;
    int skryti = 0;
    std::vector<SirkySloupcu> nastaveneSirky;

protected:
    void hideEvent(QHideEvent* e) override
    {
        ++skryti;
        CVyxTabsDialog::hideEvent(e);
    }
};

// Every page of the table as a Stranka with the table's dialog id, caption and colour.
std::unique_ptr<CVyxTabsDialog> testovaciStranka(int index)
{
    const auto vzor = CVyxTabCtrl::VytvorStranku(index);
    return std::make_unique<Stranka>(vzor->templateId(), vzor->Titulek(), vzor->BarvaPozadi());
}

// The main dialog as the tab control sees it.
class TestovaciDialog : public ui::Dialog {
public:
    explicit TestovaciDialog(CVyxTabCtrl::TovarnaStranek tovarna = testovaciStranka) : ui::Dialog(114)
    {
        auto* radek = new QHBoxLayout(this);
        radek->setContentsMargins(8, 8, 8, 8);
        strom = new QWidget;
        strom->setMinimumWidth(180);
        radek->addWidget(strom);
        zalozky = new CVyxTabCtrl(nullptr, std::move(tovarna));
        radek->addWidget(zalozky, 1);
        resize(900, 480);
    }

    ui::Result onMessage(unsigned zprava, ui::WParam w, ui::LParam l) override
    {
        if (zprava == WWVC_FROM_TAB)
            prijate.emplace_back(w, l);
        return 0;
    }

    Stranka& stranka(int index) const { return dynamic_cast<Stranka&>(*zalozky->GetPage(index)); }

    QWidget* strom = nullptr;
    CVyxTabCtrl* zalozky = nullptr;
    std::vector<std::pair<ui::WParam, ui::LParam>> prijate;
};

// The model's view of the main dialog: visible while the test dialog is, with pane 1.
class ZaznamHlavnihoDialogu : public CVyxHlavniDialog {
public:
    bool JeViditelny() const override { return okno && okno->isVisible(); }
    void NastavTextStavu(const std::wstring& text) override { texty.push_back(text); }
    std::wstring Posledni() const { return texty.empty() ? std::wstring() : texty.back(); }

    QWidget* okno = nullptr;
    std::vector<std::wstring> texty;
};

QColor qc(ui::Color c) { return QColor(c.r, c.g, c.b); }

class TabCtrlTest : public frametest::FrameTest {
protected:
    TabCtrlTest()
    {
        g_pSettings = &s;
        NastavHlavniDialog(&hlavni);
    }
    ~TabCtrlTest() override
    {
        NastavHlavniDialog(nullptr);
        g_pSettings = nullptr;
    }

    // Tabs and pages made, the dialog shown.
    void otevri(TestovaciDialog& d)
    {
        hlavni.okno = &d;
        d.zalozky->VytvorZalozky();
        d.show();
    }
    // The middle of a tab, clicked as a person clicks.
    static void klikni(CVyxTabCtrl& z, int index)
    {
        const QRect r = z.ObdelnikZalozky(index);
        ASSERT_FALSE(r.isEmpty()) << "tab " << index;
        QTest::mouseClick(&z, Qt::LeftButton, Qt::NoModifier, r.center());
    }

    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    CVyxNastav s;
    ZaznamHlavnihoDialogu hlavni;
};

TEST_F(TabCtrlTest, TheTableHoldsTheTwelvePagesInTabOrder)
{
    struct Radek {
        unsigned id;
        const wchar_t* titulek;
        int sirka;
        int kontext;
    };
    const Radek ocekavane[] = {
        {102, L"Trasy", 450, 12},    {109, L"Terény", 450, 13},          {108, L"Niveleta", 540, 14},
        {106, L"Řezy", 450, 15},     {105, L"Přípojky", 540, 16},        {107, L"Situace", 450, 17},
        {103, L"Křížení", 450, 18},  {104, L"Stávající sítě", 450, 19}, {110, L"Výkazy", 450, 20},
        {1324, L"Chráničky", 450, 21}, {1323, L"Tabulky", 450, 22},     {111, L"Průtoky a výpočty", 450, 0},
    };
    CVyxTabCtrl z;
    for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i) {
        const Radek& r = ocekavane[i];
        CVyxTabsDialog* stranka = z.GetPage(i);
        EXPECT_EQ(stranka->templateId(), r.id) << i;
        EXPECT_EQ(stranka->Titulek(), r.titulek) << i;
        const CVyxTabCtrl::Stranka* polozka = z.NajdiStranku(stranka);
        ASSERT_NE(polozka, nullptr) << i;
        EXPECT_EQ(polozka->sirkaSablony, r.sirka) << i;
        EXPECT_EQ(polozka->kontextNapovedy, r.kontext) << i;
        EXPECT_FALSE(polozka->popis.empty()) << i;
        // Tree pages and the profile page 0xF5EEE4; the existing networks their own.
        EXPECT_EQ(stranka->BarvaPozadi(), i == 7 ? ui::rgb(231, 253, 233) : ui::rgb(0xE4, 0xEE, 0xF5)) << i;
    }
    EXPECT_EQ(z.NajdiStranku(z.GetPage(2))->popis, kPopisNivelety);
    EXPECT_EQ(z.NajdiStranku(&z), nullptr);
    EXPECT_EQ(z.GetCurrentPage(), nullptr);
    EXPECT_EQ(z.GetCurSel(), -1);
}

TEST_F(TabCtrlTest, ClickingATabShowsItsPageAnnouncesItAndSizesTheDialog)
{
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    ASSERT_EQ(z.GetCurSel(), 0);
    EXPECT_TRUE(z.GetPage(0)->isVisible());
    // The first page's description reaches the status bar when the dialog shows.
    EXPECT_EQ(hlavni.Posledni(), kPopisTras);
    EXPECT_EQ(z.GetPage(0)->width(), z.NaPixely(450));
    EXPECT_EQ(z.GetPage(0)->geometry(), z.ZobrazovaciOblast());
    EXPECT_EQ(z.width(), z.NaPixely(450) + 2);
    const int sirka450 = d.width();
    EXPECT_TRUE(d.prijate.empty());

    klikni(z, 2);
    EXPECT_EQ(z.GetCurSel(), 2);
    EXPECT_EQ(z.GetCurrentPage(), z.GetPage(2));
    // Asked before it was left, and it ran its hiding code.
    EXPECT_EQ(d.stranka(0).dotazy, 1);
    EXPECT_GE(d.stranka(0).skryti, 1);
    ASSERT_EQ(d.prijate.size(), 1u);
    EXPECT_EQ(d.prijate[0].first, ui::handleOf(z.GetPage(2)));
    EXPECT_EQ(d.prijate[0].second, POZADAVEK_NOVA_STRANKA);
    EXPECT_TRUE(z.GetPage(2)->isVisible());
    EXPECT_FALSE(z.GetPage(0)->isVisible());
    EXPECT_EQ(hlavni.Posledni(), kPopisNivelety);
    // The grade-line page is 540 dialog units wide: the dialog grows by the difference.
    EXPECT_EQ(z.GetPage(2)->width(), z.NaPixely(540));
    EXPECT_EQ(z.GetPage(2)->geometry(), z.ZobrazovaciOblast());
    EXPECT_EQ(d.width() - sirka450, z.NaPixely(540) - z.NaPixely(450));
    EXPECT_LE(d.minimumWidth(), d.width());
    EXPECT_GT(d.minimumWidth(), d.strom->minimumWidth());

    // Back to the routes page (450): the dialog narrows again.
    klikni(z, 0);
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_EQ(d.width(), sirka450);
    EXPECT_EQ(z.GetPage(0)->width(), z.NaPixely(450));
    ASSERT_EQ(d.prijate.size(), 2u);
    EXPECT_EQ(d.prijate[1].first, ui::handleOf(z.GetPage(0)));
    EXPECT_EQ(hlavni.Posledni(), kPopisTras);

    // A page switched to in code is announced as well.
    EXPECT_EQ(z.PrepniZalozku(4), 4);
    ASSERT_EQ(d.prijate.size(), 3u);
    EXPECT_EQ(d.prijate[2].first, ui::handleOf(z.GetPage(4)));
    EXPECT_EQ(hlavni.Posledni(), kPopisPripojek);
    EXPECT_EQ(d.width() - sirka450, z.NaPixely(540) - z.NaPixely(450));
}

TEST_F(TabCtrlTest, TheCalculationsTabIsGreyAndCannotBeChosen)
{
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    EXPECT_FALSE(z.GetPage(11)->JePovolena());
    const std::size_t texty = hlavni.texty.size();
    klikni(z, 11);
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_FALSE(z.GetPage(11)->isVisible());
    EXPECT_TRUE(d.prijate.empty());
    // Not even asked: the click is ignored entirely.
    EXPECT_EQ(d.stranka(0).dotazy, 0);
    EXPECT_EQ(hlavni.texty.size(), texty);

    // Painted: the calculations tab's text in the grey-text colour, the others in the
    // window-text colour; the current tab filled with its page's colour.
    ui::RecordingDC dc;
    z.Kresli(dc);
    const auto& volani = dc.calls();
    auto barvaTextu = [&](const std::wstring& titulek) {
        const auto it = std::find_if(volani.begin(), volani.end(), [&](const std::wstring& c) {
            return c.rfind(L"drawText ", 0) == 0 && c.find(L"\"" + titulek + L"\"") != std::wstring::npos;
        });
        return it == volani.end() ? std::wstring(L"(not drawn)") : it->substr(it->size() - 7);
    };
    EXPECT_EQ(barvaTextu(L"Průtoky a výpočty"), L"#6D6D6D");
    EXPECT_EQ(barvaTextu(L"Trasy"), L"#000000");
    EXPECT_EQ(barvaTextu(L"Tabulky"), L"#000000");
    EXPECT_EQ(dc.callsOf(L"drawText").size(), 12u);

    const QImage obraz = z.grab().toImage();
    const QRect trasy = z.ObdelnikZalozky(0);
    const QRect vypocty = z.ObdelnikZalozky(11);
    EXPECT_EQ(obraz.pixelColor(trasy.left() + 2, trasy.top() + 2), qc(z.GetPage(0)->BarvaPozadi()));
    EXPECT_EQ(obraz.pixelColor(vypocty.left() + 2, vypocty.top() + 2), qc(ui::sysColor(ui::SysColor::ButtonFace)));
    // The current tab joins its page: no outline along its bottom edge.
    EXPECT_EQ(obraz.pixelColor(trasy.center().x(), trasy.bottom()), qc(z.GetPage(0)->BarvaPozadi()));
    EXPECT_EQ(obraz.pixelColor(vypocty.center().x(), vypocty.top()), qc(ui::sysColor(ui::SysColor::ActiveBorder)));
}

TEST_F(TabCtrlTest, APageThatAnswersOneKeepsItsTab)
{
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    klikni(z, 2);
    ASSERT_EQ(z.GetCurSel(), 2);
    d.prijate.clear();
    const std::size_t texty = hlavni.texty.size();
    const int sirka = d.width();

    d.stranka(2).odpoved = 1;
    klikni(z, 0);
    EXPECT_EQ(d.stranka(2).dotazy, 1);
    EXPECT_EQ(z.GetCurSel(), 2);
    EXPECT_TRUE(z.GetPage(2)->isVisible());
    EXPECT_FALSE(z.GetPage(0)->isVisible());
    EXPECT_TRUE(d.prijate.empty());
    EXPECT_EQ(hlavni.texty.size(), texty);
    EXPECT_EQ(d.width(), sirka);

    // Any other answer lets it go.
    d.stranka(2).odpoved = 2;
    klikni(z, 0);
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_EQ(d.prijate.size(), 1u);
}

TEST_F(TabCtrlTest, ClickingTheCurrentTabAgainAnnouncesNothing)
{
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    klikni(z, 5);
    ASSERT_EQ(d.prijate.size(), 1u);
    const std::size_t texty = hlavni.texty.size();
    const int skryti = d.stranka(5).skryti;

    klikni(z, 5);
    EXPECT_EQ(z.GetCurSel(), 5);
    EXPECT_EQ(d.prijate.size(), 1u);
    EXPECT_EQ(hlavni.texty.size(), texty);
    EXPECT_EQ(d.stranka(5).skryti, skryti);
    EXPECT_TRUE(z.GetPage(5)->isVisible());
    // The page was still asked, as for any click on a tab.
    EXPECT_EQ(d.stranka(5).dotazy, 1);
    EXPECT_EQ(z.PrepniZalozku(5), 5);
    EXPECT_EQ(d.prijate.size(), 1u);
}

TEST_F(TabCtrlTest, AWidenedPageKeepsItsWidthUntilTheSizesAreRestored)
{
    const int navic = 64;
    int sirkaTras = 0;
    {
        TestovaciDialog d;
        otevri(d);
        CVyxTabCtrl& z = *d.zalozky;
        sirkaTras = z.NaPixely(450) + navic;
        // The user drags the dialog wider.
        d.resize(d.width() + navic, d.height());
        EXPECT_EQ(z.GetPage(0)->width(), sirkaTras);
        EXPECT_EQ(z.GetPage(0)->UlozenaSirka(), sirkaTras);
        const int sirkaDialogu = d.width();
        klikni(z, 2);
        EXPECT_EQ(z.GetPage(2)->width(), z.NaPixely(540));
        EXPECT_EQ(z.GetPage(2)->UlozenaSirka(), 0);
        klikni(z, 0);
        EXPECT_EQ(z.GetPage(0)->width(), sirkaTras);
        EXPECT_EQ(d.width(), sirkaDialogu);
        z.UlozSirky();
        EXPECT_EQ(s.m_StavyDialogu[0].hodnota, sirkaTras);
        for (int i = 1; i < CVyxTabCtrl::POCET_STRANEK; ++i)
            EXPECT_EQ(s.m_StavyDialogu[static_cast<std::size_t>(i)].hodnota, 0) << i;
    }
    // The dialog's destruction keeps the widths as well.
    EXPECT_EQ(s.m_StavyDialogu[0].hodnota, sirkaTras);

    // Next time the page comes back widened and takes its stored column widths.
    s.m_StavyDialogu[0].sirky = {111, 52, 73, 74, 55};
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    EXPECT_EQ(z.GetPage(0)->width(), sirkaTras);
    EXPECT_EQ(z.width(), sirkaTras + 2);
    ASSERT_EQ(d.stranka(0).nastaveneSirky.size(), 1u);
    EXPECT_EQ(d.stranka(0).nastaveneSirky[0], (SirkySloupcu{111, 52, 73, 74, 55}));
    EXPECT_TRUE(d.stranka(2).nastaveneSirky.empty());
    const int sirkaDialogu = d.width();

    // "Obnovit velikost dialogů": every page at its template width, its columns again.
    z.ObnovVelikosti();
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_TRUE(z.GetPage(0)->isVisible());
    EXPECT_EQ(z.GetPage(0)->width(), z.NaPixely(450));
    EXPECT_EQ(z.GetPage(0)->UlozenaSirka(), 0);
    EXPECT_EQ(z.GetPage(2)->width(), z.NaPixely(540));
    EXPECT_EQ(d.width(), sirkaDialogu - navic);
    for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i)
        EXPECT_FALSE(d.stranka(i).nastaveneSirky.empty()) << i;
    z.UlozSirky();
    EXPECT_EQ(s.m_StavyDialogu[0].hodnota, 0);
}

TEST_F(TabCtrlTest, TheFirstPageIsTheLastShownAndTheHeightIsRestoredOnce)
{
    s.m_nAktualniStranka = 4;
    TestovaciDialog d;
    hlavni.okno = &d;
    const QRect pred = d.geometry();
    const int spodek = pred.y() + 555;
    s.m_RectHlavnihoDialogu = ObdelnikOkna{pred.x(), pred.y(), pred.x() + 900, spodek};
    d.zalozky->VytvorZalozky();
    CVyxTabCtrl& z = *d.zalozky;
    EXPECT_EQ(z.GetCurSel(), 4);
    EXPECT_FALSE(s.m_RectHlavnihoDialogu.has_value());
    EXPECT_EQ(d.frameGeometry().y() + d.frameGeometry().height(), spodek);
    // Nothing is announced and nothing shown in the status bar before the dialog shows.
    EXPECT_TRUE(d.prijate.empty());
    EXPECT_TRUE(hlavni.texty.empty());
    d.show();
    EXPECT_TRUE(z.GetPage(4)->isVisible());
    EXPECT_EQ(z.GetPage(4)->width(), z.NaPixely(540));
    EXPECT_EQ(hlavni.Posledni(), kPopisPripojek);
    const int vyska = d.height();
    d.resize(d.width(), vyska + 40);
    klikni(z, 0);
    EXPECT_EQ(d.height(), vyska + 40);
}

// A dialog made anew has no frame before it shows: the frame kept with the rectangle
// stands in for it, so that the client area comes back as it was and does not grow by the
// frame at every opening.
TEST_F(TabCtrlTest, TheKeptHeightTakesOffTheFrameTheDialogHadWhenItWasKept)
{
    struct Pripad {
        int ramNahore, ramDole;
    };
    for (const Pripad p : {Pripad{0, 0}, Pripad{30, 8}}) {
        SCOPED_TRACE(p.ramNahore);
        TestovaciDialog d;
        hlavni.okno = &d;
        const QRect pred = d.geometry();
        ASSERT_EQ(d.frameGeometry(), pred);  // no frame yet
        s.m_RectHlavnihoDialogu = ObdelnikOkna{pred.x(), pred.y(), pred.x() + 900, pred.y() + 600, p.ramNahore, p.ramDole};
        d.zalozky->VytvorZalozky();
        EXPECT_EQ(d.height(), 600 - p.ramNahore - p.ramDole);
        EXPECT_EQ(d.geometry().y(), pred.y());
    }
}

TEST_F(TabCtrlTest, AStoredTabThatCannotBeShownGivesTheFirstTab)
{
    for (int posledni : {11, 12, -1}) {
        s.m_nAktualniStranka = posledni;
        TestovaciDialog d;
        otevri(d);
        EXPECT_EQ(d.zalozky->GetCurSel(), 0) << posledni;
    }
}

TEST_F(TabCtrlTest, WithoutSettingsTheDefaultsServe)
{
    g_pSettings = nullptr;
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_EQ(z.GetPage(0)->width(), z.NaPixely(450));
    klikni(z, 1);
    EXPECT_EQ(z.GetCurSel(), 1);
    z.ObnovVelikosti();
    z.UlozSirky();
    EXPECT_EQ(s.m_StavyDialogu[1].hodnota, 0);
}

TEST_F(TabCtrlTest, AnIndexOutsideTheTableIsAnError)
{
    CVyxTabCtrl z;
    for (int index : {-1, 12, 100})
        EXPECT_EQ(frametest::messageOf([&] { z.GetPage(index); }), "Index záložky je mimo rozsah") << index;
    EXPECT_EQ(frametest::messageOf([] { CVyxTabCtrl::VytvorStranku(12); }), "Index záložky je mimo rozsah");
    EXPECT_EQ(frametest::messageOf([&] { z.ZobrazZalozku(12); }), "Index záložky je mimo rozsah");
    EXPECT_EQ(frametest::messageOf([&] { z.GetPage(11); }), "(nothing thrown)");
}

TEST_F(TabCtrlTest, AScriptChoosesATabByIndexOrCaptionAsAClick)
{
    TestovaciDialog d;
    EXPECT_EQ(d.zalozky->setScriptValue(L"2"), L"The tabs are not created yet.");
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;

    EXPECT_EQ(z.setScriptValue(L"2"), L"");
    EXPECT_EQ(z.GetCurSel(), 2);
    ASSERT_EQ(d.prijate.size(), 1u);
    EXPECT_EQ(d.prijate[0].first, ui::handleOf(z.GetPage(2)));
    EXPECT_EQ(z.setScriptValue(L"Stávající sítě"), L"");
    EXPECT_EQ(z.GetCurSel(), 7);
    EXPECT_EQ(z.setScriptValue(L" trasy "), L"");
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_EQ(d.prijate.size(), 3u);

    const std::wstring popis = z.scriptDescription();
    EXPECT_NE(popis.find(L"\n  0 Trasy (current)"), std::wstring::npos) << os::toUtf8(popis);
    EXPECT_NE(popis.find(L"\n  2 Niveleta\n"), std::wstring::npos);
    EXPECT_NE(popis.find(L"\n  11 Průtoky a výpočty (disabled)"), std::wstring::npos);

    // Refusals: a disabled tab, no such tab, a page that keeps its tab.
    EXPECT_EQ(z.setScriptValue(L"11"), L"Tab 11 \"Průtoky a výpočty\" is disabled.");
    EXPECT_EQ(z.setScriptValue(L"Průtoky a výpočty"), L"Tab 11 \"Průtoky a výpočty\" is disabled.");
    EXPECT_EQ(z.setScriptValue(L"12"), L"No tab \"12\".");
    EXPECT_EQ(z.setScriptValue(L"Trasa"), L"No tab \"Trasa\".");
    EXPECT_EQ(z.setScriptValue(L""), L"No tab \"\".");
    d.stranka(0).odpoved = 1;
    EXPECT_EQ(z.setScriptValue(L"Niveleta"), L"The page \"Trasy\" does not let its tab go.");
    EXPECT_EQ(z.GetCurSel(), 0);
    EXPECT_EQ(d.prijate.size(), 3u);
    // The current tab is taken and announces nothing.
    d.stranka(0).odpoved = 0;
    EXPECT_EQ(z.setScriptValue(L"0"), L"");
    EXPECT_EQ(d.prijate.size(), 3u);
}

TEST_F(TabCtrlTest, ATabsToolTipIsItsPagesDescription)
{
    TestovaciDialog d;
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    EXPECT_EQ(z.TextTipu(z.ObdelnikZalozky(2).center()), kPopisNivelety);
    EXPECT_EQ(z.TextTipu(z.ObdelnikZalozky(11).center()), L"Výpočty průtoků a kapacit, návrh a posouzení dimenzí potrubí");
    EXPECT_EQ(z.TextTipu(z.ZobrazovaciOblast().center()), L"");
}

TEST_F(TabCtrlTest, CtrlTabGoesToTheNextEnabledTab)
{
    TestovaciDialog d;
    otevri(d);
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    CVyxTabCtrl& z = *d.zalozky;
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(z.GetCurSel(), 1);
    EXPECT_EQ(d.prijate.size(), 1u);
    z.PrepniZalozku(10);
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(z.GetCurSel(), 0);
    QTest::keyClick(&d, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(z.GetCurSel(), 10);
    // As a click: the page may keep its tab.
    d.stranka(10).odpoved = 1;
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(z.GetCurSel(), 10);
}

// Every tab inside the strip, none over another, each found where it lies, and the
// current tab next to the page.
void kontrolujPas(const CVyxTabCtrl& z)
{
    EXPECT_EQ(z.ObdelnikZalozky(z.GetCurSel()).bottom() + 1, z.ZobrazovaciOblast().top());
    for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i) {
        const CVyxTabsDialog* stranka = z.GetPage(i);
        const QString titulek = QString::fromStdWString(stranka->Titulek());
        EXPECT_EQ(vxtest::missingGlyphs(z.font(), titulek), QString()) << i;
        const QRect r = z.ObdelnikZalozky(i);
        EXPECT_GE(r.width(), z.fontMetrics().horizontalAdvance(titulek)) << i;
        EXPECT_TRUE(z.rect().contains(r)) << i;
        EXPECT_LE(r.bottom(), z.ZobrazovaciOblast().top()) << i;
        EXPECT_EQ(z.HitTest(r.center()), i);
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(z.ObdelnikZalozky(j))) << i << " " << j;
    }
}

// The tab control with the grade-line page shown, in the test's main dialog.
TEST_F(TabCtrlTest, Screenshot)
{
    TestovaciDialog d(&CVyxTabCtrl::VytvorStranku);
    otevri(d);
    CVyxTabCtrl& z = *d.zalozky;
    z.PrepniZalozku(2);
    kontrolujPas(z);
    snimekdialogu::uloz(z, "hlavni", "CVyxTabCtrl.png");
}

// Tabs that do not fit one row wrap into rows that fill the width, and the row of the
// current tab lies next to the page.
TEST_F(TabCtrlTest, TabsThatDoNotFitWrapAndTheCurrentRowLiesNextToThePage)
{
    CVyxTabCtrl z;
    z.resize(360, 300);
    z.VytvorZalozky();
    z.show();
    ASSERT_EQ(z.GetCurSel(), 0);
    const int radek = z.ObdelnikZalozky(0).height();
    EXPECT_GE(z.ZobrazovaciOblast().top(), 3 * radek);
    EXPECT_EQ(z.GetPage(0)->geometry(), z.ZobrazovaciOblast());
    kontrolujPas(z);
    // Each row reaches the right edge.
    for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i) {
        const QRect r = z.ObdelnikZalozky(i);
        const bool posledniVRadku = i + 1 == CVyxTabCtrl::POCET_STRANEK || z.ObdelnikZalozky(i + 1).top() != r.top();
        if (posledniVRadku) {
            EXPECT_EQ(r.right(), z.width() - 1) << i;
        }
    }
    const int horniRadek = z.ObdelnikZalozky(0).top();
    EXPECT_NE(z.ObdelnikZalozky(10).top(), horniRadek);

    z.PrepniZalozku(10);
    kontrolujPas(z);
    // The rows turned: the first tab's row lies above the current one now.
    EXPECT_LT(z.ObdelnikZalozky(0).top(), z.ObdelnikZalozky(10).top());
    snimekdialogu::uloz(z, "hlavni", "CVyxTabCtrl_radky.png");
}

} // namespace
