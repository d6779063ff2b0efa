// The profile page in the main dialog that VC opens, driven as a person drives it: routes
// and networks clicked in the main tree, fields typed, boxes ticked, targets chosen in
// "Také pro:", points picked in the drawing; the datum-breaks dialog opened from it. The
// settings in the model afterwards, and the drawn profile read by the independent DXF
// reader and rendered to a picture.
#include "StrankyFixture.h"

#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxTer.h"
#include "_Dialogs/VxcDlgLomySR.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgRez.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "SnimekDialogu.h"

#include "../cad/DrawingFixture.h"
#include "cad/DrawingFile.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <functional>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using R = CVxcDlgRez;
using L = CVxcDlgLomySR;

namespace {

constexpr int STRANKA_REZU = 3;

class ProfilePageTest : public StrankyTest {
protected:
    ProfilePageTest()
    {
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A12", {{0, 0}, {120, 0}, {250.5, 0}});
        b = trasa(kan, L"Stoka B", {{0, 50}, {80, 50}});
        projekt().ClearModified(0xFFFFFFFF);
    }
    ~ProfilePageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* bal : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), bal) == predchozi.end())
                delete bal;
    }

    static CVxcDlgRez& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgRez*>(d.Zalozky()->GetPage(STRANKA_REZU)); }
    static void zalozka(CVxcDlgMain& d, int index)
    {
        const QRect r = d.Zalozky()->ObdelnikZalozky(index);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCoreApplication::processEvents();
    }
    // The object clicked in the main tree, then the tab "Řezy".
    CVxcDlgRez& otevri(CVxcDlgMain& d, CVyxObj* objekt)
    {
        if (d.Zalozky()->GetCurSel() != 0)
            zalozka(d, 0);
        klikniVeStromu(d, objekt);
        zalozka(d, STRANKA_REZU);
        EXPECT_EQ(d.Zalozky()->GetCurSel(), STRANKA_REZU);
        return stranka(d);
    }
    // Leaving the page saves what it shows.
    static void opust(CVxcDlgMain& d) { zalozka(d, 0); }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static std::wstring text(ui::Dialog& s, int id)
    {
        QWidget* w = s.control(id);
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text().toStdWString();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text().toStdWString();
        ADD_FAILURE() << "no text control " << id;
        return {};
    }
    static void napis(ui::Dialog& s, int id, const QString& t, bool enter = false)
    {
        auto* e = s.control<QLineEdit>(id);
        ASSERT_NE(e, nullptr) << id;
        ASSERT_TRUE(e->isEnabled() && e->isVisible()) << id;
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        vxtest::typeText(e, t);
        if (enter)
            QTest::keyClick(e, Qt::Key_Return);
    }
    static bool zaskrtnuto(ui::Dialog& s, int id) { return s.control<QAbstractButton>(id)->isChecked(); }
    static bool povoleno(ui::Dialog& s, int id) { return s.control(id)->isEnabled(); }
    // "Také pro:": the entry chosen with the mouse in the open list.
    static void vyberCil(CVxcDlgRez& s, const QString& polozka)
    {
        auto* c = s.control<QComboBox>(R::IDC_TAKE_PRO);
        const int i = c->findText(polozka);
        ASSERT_GE(i, 0) << polozka.toStdString();
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        const QRect r = v->visualRect(v->model()->index(i, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCoreApplication::processEvents();
    }
    static std::vector<std::wstring> polozky(CVxcDlgRez& s)
    {
        auto* c = s.control<QComboBox>(R::IDC_TAKE_PRO);
        std::vector<std::wstring> v;
        for (int i = 0; i < c->count(); ++i)
            v.push_back(c->itemText(i).toStdWString());
        return v;
    }

    // A click on a row of the breaks list, as a person clicks.
    static void klikniNaRadekListu(CVxcDlgLomySR& dlg, unsigned radek)
    {
        QCoreApplication::processEvents();
        if (!dlg.isActiveWindow())
            QApplication::setActiveWindow(&dlg);
        Rect r;
        r.left = static_cast<int>(radek);
        ASSERT_TRUE(dlg.SeznamWidget()->Send(TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(dlg.SeznamWidget()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 5, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }

    // Terrain 2.5 m above the invert, which falls 0.4 m a point.
    static void vysky(CVyxTrasa* t, double niveleta)
    {
        for (CVyxLomBod* l : t->GetLomy()) {
            for (int vrstva = 0; vrstva < 2; ++vrstva)
                l->GetTer()->SetVyska(vrstva, niveleta + 2.5, TER_UZIVATEL);
            l->NastavNiveletu(niveleta, false, false, false);
            niveleta -= 0.4;
        }
    }
    void pripravVykres()
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
        std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                              os::pathFromWide(catalogue.data) / "LIN", std::filesystem::copy_options::recursive);
    }

    // Where the block references of model space (the drawn profiles) stand.
    std::vector<cad::Point3d> vlozeniBloku()
    {
        std::vector<cad::Point3d> v;
        cad::Database& db = doc().database();
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities())
            if (const auto* r = dynamic_cast<const cad::BlockReference*>(db.peek(id)))
                v.push_back(r->position());
        return v;
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* b = nullptr;
};

} // namespace

// A route shows its names and lengths and its settings; a network its own without the
// route's texts; the page changes nothing it was only shown.
TEST_F(ProfilePageTest, ShowsRoutesAndNetworksAndLeavesThemSaved)
{
    CVyxTrasa* jednoslovna = trasa(kan, L"Sběrač", {{0, -50}, {40, -50}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        EXPECT_EQ(text(s, R::IDC_NAZEV), L"Stoka A12");
        EXPECT_EQ(text(s, R::IDC_SIT), L"Kanalizace");
        EXPECT_EQ(text(s, R::IDC_DELKA), L"Délka řezu skutečná: 250.50 m");
        EXPECT_EQ(text(s, R::IDC_DELKA_PAPIR), L"Délka řezu na papíru: 501 mm");
        EXPECT_EQ(text(s, R::IDC_MERITKO_X), L"500");
        EXPECT_EQ(text(s, R::IDC_MERITKO_Y), L"100");
        EXPECT_EQ(text(s, R::IDC_SR), L"0.000");
        EXPECT_TRUE(zaskrtnuto(s, R::IDC_FORMAT));
        // The default flags 0x80DD8, box by box.
        struct Volba {
            int id;
            bool zaskrtnuta;
        } volby[] = {{1069, false}, {1070, false}, {1071, false}, {1076, true},  {1073, true},  {1074, false},
                     {1692, true},  {1693, false}, {1672, true},  {1695, true},  {1694, false}, {1670, false},
                     {1671, false}, {1679, false}, {1680, false}, {1085, false}, {1683, false}, {1684, true},
                     {1685, false}};
        for (const Volba& v : volby)
            EXPECT_EQ(zaskrtnuto(s, v.id), v.zaskrtnuta) << v.id;
        // Without a description or SO text their header options cannot be ticked.
        EXPECT_FALSE(povoleno(s, 1673));
        EXPECT_FALSE(povoleno(s, 1678));
        // Not drawn: no breaks to pick on.
        EXPECT_FALSE(povoleno(s, R::IDC_LOMY_SR));
        EXPECT_EQ(polozky(s), (std::vector<std::wstring>{L"Sběrač", L"Stoka B", L"Aktuální síť...", L"Všechny sítě..."}));
        snimekdialogu::uloz(d, "pages", "rezy_trasa.png");

        // The short name is the last word, or the whole of a one-word name.
        struct Pripad {
            CVyxTrasa* t;
            const wchar_t* kratky;
        } pripady[] = {{a, L"A12"}, {b, L"B"}, {jednoslovna, L"Sběrač"}};
        for (const Pripad& p : pripady) {
            otevri(d, p.t);
            EXPECT_EQ(text(s, R::IDC_KRATKY_NAZEV), p.kratky);
        }

        // A network: its own settings, no route texts, no breaks.
        otevri(d, kan);
        EXPECT_EQ(text(s, R::IDC_NAZEV), L"Kanalizace");
        EXPECT_EQ(text(s, R::IDC_SIT), L"");
        EXPECT_EQ(text(s, R::IDC_DELKA), L"");
        EXPECT_EQ(s.AktualniRez(), &kan->GetRez());
        EXPECT_FALSE(s.control(R::IDC_POPIS)->isVisible());
        EXPECT_FALSE(s.control(R::IDC_KRATKY_NAZEV)->isVisible());
        EXPECT_FALSE(povoleno(s, R::IDC_LOMY_SR));
        EXPECT_TRUE(povoleno(s, R::IDC_AUTO_SR));
        EXPECT_EQ(polozky(s), (std::vector<std::wstring>{L"Aktuální síť...", L"Všechny sítě..."}));
        opust(d);
        EXPECT_FALSE(projekt().IsModified());
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        zavri(d);
    });
}

// Scales and the datum level are taken when the page is left; a scale below 1 is refused
// with a Czech message and the old one stays; the arrows step by 50 within the range.
// Requests 3 and 6 bring no selection record (6 the newly shown page's window): the page
// shows the project's current route.
TEST_F(ProfilePageTest, RequestsWithoutASelectionRecordShowTheCurrentRoute)
{
    CVyxTrasa* sberac = trasa(kan, L"Sběrač", {{0, -50}, {40, -50}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        ASSERT_EQ(text(s, R::IDC_NAZEV), L"Stoka A12");
        for (int druh : {int(POZADAVEK_NOVA_STRANKA), int(POZADAVEK_ZMENA_VYBERU)}) {
            projekt().SetVybranyObjekt(druh == POZADAVEK_NOVA_STRANKA ? static_cast<CVyxObj*>(sberac) : a);
            ui::send(&s, WWVC_FROM_TAB, druh == POZADAVEK_NOVA_STRANKA ? ui::handleOf(&s) : 0, druh);
            EXPECT_EQ(text(s, R::IDC_NAZEV), druh == POZADAVEK_NOVA_STRANKA ? L"Sběrač" : L"Stoka A12") << druh;
        }
        zavri(d);
    });
}

TEST_F(ProfilePageTest, ScalesAndDatumLevel)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        napis(s, R::IDC_MERITKO_X, QStringLiteral("1000"));
        napis(s, R::IDC_MERITKO_Y, QStringLiteral("200"));
        opust(d);
        EXPECT_EQ(a->GetRez().m_iMeritkoX, 1000);
        EXPECT_EQ(a->GetRez().m_iMeritkoY, 200);
        EXPECT_TRUE(projekt().IsModified());
        projekt().ClearModified(0xFFFFFFFF);

        otevri(d, a);
        EXPECT_EQ(text(s, R::IDC_DELKA_PAPIR), L"Délka řezu na papíru: 250 mm");
        struct Spatne {
            int id;
            const char* text;
            const wchar_t* zprava;
        } spatne[] = {{R::IDC_MERITKO_X, "0", L"Měřítko musí být celé číslo od 1 do 2000."},
                      {R::IDC_MERITKO_Y, "-5", L"Měřítko musí být celé číslo od 1 do 1000."},
                      {R::IDC_MERITKO_X, "2500", L"Měřítko musí být celé číslo od 1 do 2000."}};
        for (const Spatne& p : spatne) {
            napis(s, p.id, QString::fromUtf8(p.text));
            prompter.answer(ui::IdOk, false, p.zprava);
            EXPECT_FALSE(s.UlozOvladace());
            EXPECT_EQ(prompter.asked().back().title, L"Chybný vstup");
        }
        EXPECT_EQ(a->GetRez().m_iMeritkoX, 1000);
        EXPECT_EQ(a->GetRez().m_iMeritkoY, 200);
        EXPECT_EQ(text(s, R::IDC_MERITKO_X), L"1000");

        // The arrows: up to the next multiple of 50, down never below 1.
        auto* spin = s.control<CVyxUpDownCtrl>(R::IDC_SPIN_Y);
        QTest::mouseClick(spin->TlacitkoNahoru(), Qt::LeftButton);
        EXPECT_EQ(text(s, R::IDC_MERITKO_Y), L"250");
        napis(s, R::IDC_MERITKO_Y, QStringLiteral("30"));
        QTest::mouseClick(spin->TlacitkoDolu(), Qt::LeftButton);
        EXPECT_EQ(text(s, R::IDC_MERITKO_Y), L"1");
        napis(s, R::IDC_MERITKO_Y, QStringLiteral("990"));
        QTest::mouseClick(spin->TlacitkoNahoru(), Qt::LeftButton);
        EXPECT_EQ(text(s, R::IDC_MERITKO_Y), L"1000");

        // The datum level: Enter commits it at once.
        napis(s, R::IDC_SR, QStringLiteral("203.5"), true);
        EXPECT_DOUBLE_EQ(a->GetRez().m_dSR, 203.5);
        EXPECT_TRUE(projekt().IsModified());
        // With breaks a typed level is not taken over, and "Lomy SR..." is bold.
        a->GetRez().m_LomySR[40.0] = 1.5;
        otevri(d, b);
        otevri(d, a);
        EXPECT_TRUE(s.control(R::IDC_LOMY_SR)->font().bold());
        napis(s, R::IDC_SR, QStringLiteral("180"));
        opust(d);
        EXPECT_DOUBLE_EQ(a->GetRez().m_dSR, 203.5);
        otevri(d, b);
        EXPECT_FALSE(s.control(R::IDC_LOMY_SR)->font().bold());
        zavri(d);
    });
}

// The length on paper follows the length scale as soon as the scale is taken: typed and
// confirmed with Enter, or stepped with the arrows.
TEST_F(ProfilePageTest, ThePaperLengthFollowsTheScale)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        ASSERT_EQ(text(s, R::IDC_DELKA_PAPIR), L"Délka řezu na papíru: 501 mm");
        napis(s, R::IDC_MERITKO_X, QStringLiteral("1000"), true);
        EXPECT_EQ(text(s, R::IDC_DELKA_PAPIR), L"Délka řezu na papíru: 250 mm");
        QTest::mouseClick(s.control<CVyxUpDownCtrl>(R::IDC_SPIN_X)->TlacitkoNahoru(), Qt::LeftButton);
        EXPECT_EQ(text(s, R::IDC_MERITKO_X), L"1050");
        EXPECT_EQ(text(s, R::IDC_DELKA_PAPIR), L"Délka řezu na papíru: 238 mm");
        zavri(d);
    });
}

// The scales take whole numbers only and refuse other text at once, as every other number
// field does: a letter typed is refused with the edit's balloon, a text set into the edit
// is judged wrong there (a script line then fails), not first when the page is left.
TEST_F(ProfilePageTest, ScalesRefuseTextThatIsNoWholeNumberAtOnce)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        for (int id : {int(R::IDC_MERITKO_X), int(R::IDC_MERITKO_Y)}) {
            SCOPED_TRACE(id);
            auto* e = s.control<QLineEdit>(id);
            const std::size_t balloons = prompter.balloons().size();
            QTest::mouseClick(e, Qt::LeftButton);
            QTest::keyClick(e, Qt::Key_End);
            QTest::keyClick(e, Qt::Key_A);
            EXPECT_EQ(e->text(), id == R::IDC_MERITKO_X ? QStringLiteral("500") : QStringLiteral("100"));
            ASSERT_GT(prompter.balloons().size(), balloons) << "the letter went in without a word";
            EXPECT_EQ(prompter.balloons().back().text, L"Zadejte celé číslo");

            e->setText(QStringLiteral("abc"));
            auto* checked = dynamic_cast<ui::CheckedInput*>(e);
            ASSERT_NE(checked, nullptr) << "the edit does not judge what is set into it";
            EXPECT_EQ(checked->inputRefusal(), L"Chybný vstup: Zadejte celé číslo");
            e->setText(id == R::IDC_MERITKO_X ? QStringLiteral("500") : QStringLiteral("100"));
            EXPECT_EQ(checked->inputRefusal(), L"");
        }
        opust(d);
        EXPECT_EQ(a->GetRez().m_iMeritkoX, 500);
        EXPECT_EQ(a->GetRez().m_iMeritkoY, 100);
        zavri(d);
    });
}

// The scale arrows speed up as a person holds them: 50 a step at first, 100 once an arrow
// has been held for a second; the first repeat comes after half a second, then one every
// tenth of a second. The steps go to the multiples of the step and stay within the range.
TEST_F(ProfilePageTest, ScaleArrowsSpeedUpWhileHeld)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        struct Pripad {
            int spin;
            int edit;
            const char* pred;
            bool nahoru;
            int drzenoMs;   // -1: a click
            const wchar_t* po;
        } pripady[] = {
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "500", true, -1, L"550"},
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "520", true, -1, L"550"},
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "500", true, 400, L"550"},    // no repeat yet
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "500", true, 600, L"650"},    // repeats at 0.5 and 0.6 s
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "500", true, 1000, L"900"},   // 0.5-0.9 s by 50, 1.0 s by 100
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "500", true, 1200, L"1100"},
            {R::IDC_SPIN_X, R::IDC_MERITKO_X, "1900", true, 1500, L"2000"}, // the range ends at 2000
            {R::IDC_SPIN_Y, R::IDC_MERITKO_Y, "900", false, 1000, L"500"},  // down the same way
            {R::IDC_SPIN_Y, R::IDC_MERITKO_Y, "130", false, 1500, L"1"},    // never below 1
            {R::IDC_SPIN_Y, R::IDC_MERITKO_Y, "950", true, 1200, L"1000"},
        };
        for (const Pripad& p : pripady) {
            napis(s, p.edit, QString::fromUtf8(p.pred));
            auto* spin = s.control<CVyxUpDownCtrl>(p.spin);
            ASSERT_NE(spin, nullptr);
            QToolButton* sipka = p.nahoru ? spin->TlacitkoNahoru() : spin->TlacitkoDolu();
            if (p.drzenoMs < 0) {
                QTest::mouseClick(sipka, Qt::LeftButton);
            } else {
                QTest::mousePress(sipka, Qt::LeftButton);
                hodiny.advance(p.drzenoMs);
                QTest::mouseRelease(sipka, Qt::LeftButton);
            }
            EXPECT_EQ(text(s, p.edit), p.po) << p.pred << " held " << p.drzenoMs;
            // Released: nothing moves any more.
            hodiny.advance(2000);
            EXPECT_EQ(text(s, p.edit), p.po) << p.pred << " after release";
            EXPECT_FALSE(spin->Drzeno());
        }
        // The keys step by 50 from the buddy.
        napis(s, R::IDC_MERITKO_X, QStringLiteral("1000"));
        QTest::keyClick(s.control(R::IDC_MERITKO_X), Qt::Key_Up);
        EXPECT_EQ(text(s, R::IDC_MERITKO_X), L"1050");
        QTest::keyClick(s.control(R::IDC_MERITKO_X), Qt::Key_Down);
        QTest::keyClick(s.control(R::IDC_MERITKO_X), Qt::Key_Down);
        EXPECT_EQ(text(s, R::IDC_MERITKO_X), L"950");
        // The scales the arrows left reach the route.
        opust(d);
        EXPECT_EQ(a->GetRez().m_iMeritkoX, 950);
        EXPECT_EQ(a->GetRez().m_iMeritkoY, 1000);
        zavri(d);
    });
}

// Typing a description ticks and enables "Popis trasy", erasing it clears and disables
// it; the same for SO. The texts and the options reach the route, which is marked.
TEST_F(ProfilePageTest, DescriptionAndBuildingObjectDriveTheirHeaderOptions)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        struct Pripad {
            int edit;
            int volba;
        } pripady[] = {{R::IDC_POPIS, 1673}, {R::IDC_SO, 1678}};
        for (const Pripad& p : pripady) {
            napis(s, p.edit, QStringLiteral("Dešťová"));
            EXPECT_TRUE(povoleno(s, p.volba)) << p.volba;
            EXPECT_TRUE(zaskrtnuto(s, p.volba)) << p.volba;
            auto* e = s.control<QLineEdit>(p.edit);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            EXPECT_FALSE(povoleno(s, p.volba)) << p.volba;
            EXPECT_FALSE(zaskrtnuto(s, p.volba)) << p.volba;
        }
        napis(s, R::IDC_POPIS, QStringLiteral("Dešťová stoka"));
        napis(s, R::IDC_SO, QStringLiteral("SO 301"));
        opust(d);
        EXPECT_EQ(a->GetPopis(), L"Dešťová stoka");
        EXPECT_EQ(a->GetSO(), L"SO 301");
        EXPECT_EQ(a->GetRez().m_uPriznaky & (0x40 | 0x100), 0x40u | 0x100u);
        EXPECT_TRUE(a->IsModified());
        zavri(d);
    });
}

// A ticked option marks the route; the copy boxes choose what "Také pro:" copies to
// another route, to a network (asked whether for its routes too) and to all networks; the
// kind "Ostatní" takes no capacity, flow or bedding band.
TEST_F(ProfilePageTest, OptionsAndCopyingToOtherRoutesAndNetworks)
{
    CVyxSit* ost = sit(L"Ostatní vedení", SIT_OSTATNI);
    CVyxTrasa* c = trasa(ost, L"Chránička", {{0, 100}, {30, 100}});
    c->GetRez().m_uPriznaky = 0;
    projekt().ClearModified(0xFFFFFFFF);
    const uint32_t puvodni = a->GetRez().m_uPriznaky;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        for (int id : {1069, 1074, 1085})
            klikni(s, id);
        opust(d);
        const uint32_t priznaky = puvodni | 0x1 | 0x20 | 0x20000;
        EXPECT_EQ(a->GetRez().m_uPriznaky, priznaky);
        EXPECT_TRUE(projekt().IsModified());

        otevri(d, a);
        napis(s, R::IDC_MERITKO_X, QStringLiteral("1000"));
        const uint32_t zobrazeniB = b->GetRez().m_uPriznaky & CVyxRez::MASKA_ZOBRAZENI;
        klikni(s, 1083);  // Měřítko
        klikni(s, 1174);  // Tabulky
        vyberCil(s, QStringLiteral("Stoka B"));
        EXPECT_EQ(b->GetRez().m_iMeritkoX, 1000);
        EXPECT_EQ(b->GetRez().m_uPriznaky & CVyxRez::MASKA_TABULKY, priznaky & CVyxRez::MASKA_TABULKY);
        // Display bits are not in the mask.
        EXPECT_EQ(b->GetRez().m_uPriznaky & CVyxRez::MASKA_ZOBRAZENI, zobrazeniB);

        // Another network: asked for its routes; "Ostatní" drops the bits it cannot draw.
        prompter.answer(ui::IdYes, false, L"Přenastavit vybrané hodnoty řezu po všechny trasy sítě?");
        vyberCil(s, QStringLiteral("Ostatní vedení"));
        for (CVyxRez* rez : {&ost->GetRez(), &c->GetRez()}) {
            EXPECT_EQ(rez->m_iMeritkoX, 1000);
            EXPECT_EQ(rez->m_uPriznaky & CVyxRez::MASKA_OSTATNI, 0u);
            EXPECT_EQ(rez->m_uPriznaky & 0x1, 0x1u);
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);

        // The network of the kind "Ostatní" shows its three bands disabled.
        otevri(d, ost);
        for (int id : {1073, 1074, 1085})
            EXPECT_FALSE(povoleno(s, id)) << id;
        EXPECT_TRUE(povoleno(s, 1076));
        snimekdialogu::uloz(d, "pages", "rezy_sit_ostatni.png");
        zavri(d);
    });
}

// "Také pro:" into another route, the route's network and all networks: every copy is a
// change of its target, so the status leaves "Uloženo" and "Konec" offers the save.
TEST_F(ProfilePageTest, CopiesMarkTheirTargetsChanged)
{
    CVyxSit* vod = sit(L"Vodovod", SIT_VODA);
    struct Pripad {
        const char* cil;
        CVyxRez* rez;
        bool otazka;  // a network with routes asks whether they take it too ("Ne" here)
    } pripady[] = {{"Stoka B", &b->GetRez(), false},
                   {"Aktuální síť...", &kan->GetRez(), true},
                   {"Všechny sítě...", &vod->GetRez(), true}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.cil);
        for (CVyxRez* rez : {&b->GetRez(), &kan->GetRez(), &vod->GetRez()})
            rez->m_iMeritkoX = 1000;
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgRez& s = otevri(d, a);
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
            klikni(s, 1083);  // Měřítko
            if (p.otazka)
                prompter.answer(ui::IdNo, false, L"Přenastavit vybrané hodnoty řezu po všechny trasy sítě?");
            vyberCil(s, QString::fromUtf8(p.cil));
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            EXPECT_EQ(p.rez->m_iMeritkoX, 500);
            EXPECT_TRUE(projekt().IsModified());
            EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
            // "Konec" asks; "Ne" closes without saving.
            prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
            klikni(d, CVxcDlgMain::IDC_KONEC);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.pendingAnswers(), 0u);
            if (d.isVisible())
                zavri(d);
        });
        projekt().ClearModified(0xFFFFFFFF);
    }
}

// What the page shows goes into the route as it is changed: an option ticked, a height
// format chosen, a scale or a description typed. "Konec" right after
// finds the change, so it asks about saving (the page would take it in only as the dialog
// closes, when nothing asks any more).
TEST_F(ProfilePageTest, AChangeIsTakenBeforeKonecAsks)
{
    struct Pripad {
        const char* nazev;
        std::function<void(CVxcDlgRez&)> zmen;
        std::function<bool()> vModelu;
    } pripady[] = {
        {"volba", [](CVxcDlgRez& s) { klikni(s, 1069); }, [&] { return (a->GetRez().m_uPriznaky & 0x1) != 0; }},
        {"formát", [](CVxcDlgRez& s) { klikni(s, R::IDC_FORMAT + 2); }, [&] { return a->GetRez().m_iFormat == 2; }},
        {"měřítko", [](CVxcDlgRez& s) { napis(s, R::IDC_MERITKO_X, QStringLiteral("1000")); },
         [&] { return a->GetRez().m_iMeritkoX == 1000; }},
        {"popis", [](CVxcDlgRez& s) { napis(s, R::IDC_POPIS, QStringLiteral("Hlavní stoka")); },
         [&] { return a->GetPopis() == L"Hlavní stoka"; }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgRez& s = otevri(d, a);
            EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
            p.zmen(s);
            prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
            klikni(d, CVxcDlgMain::IDC_KONEC);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.pendingAnswers(), 0u) << "Konec asked nothing";
            EXPECT_TRUE(p.vModelu());
            if (d.isVisible())
                zavri(d);
        });
        projekt().ClearModified(0xFFFFFFFF);
    }
}

// A value typed into an edit of the page and not left counts when the main dialog is closed
// by a way that takes no focus (Ctrl+Enter or Esc in the edit, the close box): it is the
// route's before the question about saving, so "Ano" saves it and nothing is left unsaved
// for the next close.
TEST_F(ProfilePageTest, AValueTypedAndNotLeftIsSavedWhenTheDialogIsClosed)
{
    struct Pole {
        const char* nazev;
        int id;
        QString text;
        std::function<bool()> vModelu;
    } pole[] = {
        {"měřítko", R::IDC_MERITKO_X, QStringLiteral("1000"), [&] { return a->GetRez().m_iMeritkoX == 1000; }},
        {"popis", R::IDC_POPIS, QStringLiteral("Hlavní stoka"), [&] { return a->GetPopis() == L"Hlavní stoka"; }},
        {"SO", R::IDC_SO, QStringLiteral("SO 301"), [&] { return a->GetSO() == L"SO 301"; }},
        {"srovnávací rovina", R::IDC_SR, QStringLiteral("203.5"), [&] { return a->GetRez().m_dSR == 203.5; }},
        {"X", R::IDC_X, QStringLiteral("-750.25"), [&] { return a->GetRez().m_ZakladniBod.x == -750.25; }},
    };
    struct Zpusob {
        const char* nazev;
        std::function<void(CVxcDlgMain&, QWidget*)> zavri;
    } zpusoby[] = {
        {"Ctrl+Enter", [](CVxcDlgMain&, QWidget* e) { QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier); }},
        {"zavírací tlačítko", [](CVxcDlgMain& d, QWidget*) { d.close(); }},
        {"Esc", [](CVxcDlgMain&, QWidget* e) { QTest::keyClick(e, Qt::Key_Escape); }},
        {"Ctrl+Esc", [](CVxcDlgMain&, QWidget* e) { QTest::keyClick(e, Qt::Key_Escape, Qt::ControlModifier); }},
    };
    for (const Zpusob& z : zpusoby)
        for (const Pole& p : pole) {
            SCOPED_TRACE(std::string(z.nazev) + ", " + p.nazev);
            a->GetRez().m_iMeritkoX = 500;
            a->GetRez().m_dSR = 0;
            a->GetRez().m_ZakladniBod = cad::Point2d(0, 0);
            a->NastavPopis(L"");
            a->NastavSO(L"");
            projekt().ClearModified(0xFFFFFFFF);
            spustVC([&](CVxcDlgMain& d) {
                CVxcDlgRez& s = otevri(d, a);
                napis(s, p.id, p.text);
                QWidget* e = s.control(p.id);
                ASSERT_TRUE(e->hasFocus());
                zavriSUlozenim(d, [&] { z.zavri(d, e); });
            });
            EXPECT_TRUE(p.vModelu());
        }
}

// The insertion point: picked in the drawing (the automatic placement goes off and its
// generated point is remembered), ticking "Automatické umístění" puts the generated point
// back; "Generuj umístění.." lays out every profile from a picked base point; "Auto" sets
// the datum from the heights or says why it cannot.
TEST_F(ProfilePageTest, PlacementAndAutomaticDatum)
{
    CVyxRez& rez = a->GetRez();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        EXPECT_FALSE(zaskrtnuto(s, R::IDC_AUTOMATICKY));
        ASSERT_TRUE(povoleno(s, R::IDC_PICK));
        // Picked with no generated point: ticking the automatic placement keeps the pick.
        vstup().point(500, 800);
        klikni(s, R::IDC_PICK);
        EXPECT_EQ(vstup().requests().back().prompt, L"\nZadej umístění řezu: ");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(rez.m_ZakladniBod.x, 500);
        EXPECT_EQ(rez.m_ZakladniBod.y, 800);
        EXPECT_EQ(rez.m_bUmisteniZname, 1);
        EXPECT_EQ(text(s, R::IDC_X), L"500.000");
        klikni(s, R::IDC_AUTOMATICKY);
        EXPECT_EQ(rez.m_bAutomatickeUmisteni, 1);
        EXPECT_FALSE(povoleno(s, R::IDC_X));
        EXPECT_FALSE(povoleno(s, R::IDC_PICK));
        EXPECT_EQ(rez.m_ZakladniBod.y, 800);

        // Every profile laid out from the picked base point, automatically.
        vstup().point(1000, -3000);
        klikni(s, R::IDC_GENERUJ);
        EXPECT_EQ(projekt().GetBodRezu().x, 1000);
        EXPECT_EQ(projekt().GetBodRezu().y, -3000);
        for (CVyxTrasa* t : {a, b})
            EXPECT_EQ(t->GetRez().m_bAutomatickeUmisteni, 1) << os::toUtf8(t->GetNazev());
        const cad::Point2d vygenerovany = rez.m_ZakladniBod;
        EXPECT_EQ(vygenerovany.x, 1000);
        EXPECT_GT(b->GetRez().m_ZakladniBod.x, 1000);
        EXPECT_TRUE(zaskrtnuto(s, R::IDC_AUTOMATICKY));
        EXPECT_EQ(text(s, R::IDC_X), L"1000.000");

        // A pick clears the automatic placement; ticking it again puts the generated point back.
        klikni(s, R::IDC_AUTOMATICKY);
        vstup().point(-20, 40);
        klikni(s, R::IDC_PICK);
        EXPECT_EQ(rez.m_ZakladniBod.x, -20);
        EXPECT_FALSE(zaskrtnuto(s, R::IDC_AUTOMATICKY));
        klikni(s, R::IDC_AUTOMATICKY);
        EXPECT_EQ(rez.m_ZakladniBod.x, vygenerovany.x);
        EXPECT_EQ(rez.m_ZakladniBod.y, vygenerovany.y);
        // A cancelled pick changes nothing.
        klikni(s, R::IDC_AUTOMATICKY);
        vstup().cancel();
        klikni(s, R::IDC_PICK);
        EXPECT_EQ(rez.m_ZakladniBod.y, vygenerovany.y);

        // "Auto" without heights: why not; with them, a datum below the lowest invert.
        klikni(s, R::IDC_AUTO_SR);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"S.R. nelze generovat pro všechny trasy / přípojky");
        vysky(a, 250.0);
        klikni(s, R::IDC_AUTO_SR);
        EXPECT_GT(rez.m_dSR, 200.0);
        EXPECT_LT(rez.m_dSR, 249.2);
        EXPECT_EQ(std::stod(text(s, R::IDC_SR)), std::round(rez.m_dSR * 1000) / 1000);

        // The project row: everything off but "Generuj umístění..", which a click runs.
        klikniVeStromu(d, &projekt());
        QCoreApplication::processEvents();
        ASSERT_EQ(s.AktualniRez(), nullptr);
        for (int id : {int(R::IDC_AUTO_SR), int(R::IDC_VYKRESLI), int(R::IDC_PICK), int(R::IDC_RESETUJ),
                       int(R::IDC_AUTOMATICKY), int(R::IDC_X)})
            EXPECT_FALSE(povoleno(s, id)) << id;
        EXPECT_TRUE(povoleno(s, R::IDC_GENERUJ));
        vstup().point(2000, -4000);
        klikni(s, R::IDC_GENERUJ);
        EXPECT_EQ(projekt().GetBodRezu().x, 2000);
        EXPECT_EQ(projekt().GetBodRezu().y, -4000);
        zavri(d);
    });
}

// "Auto" that cannot make a datum (no levels) changes nothing and marks nothing: the status
// stays "Uloženo" and "Konec" asks nothing. One that makes it marks the route.
TEST_F(ProfilePageTest, AFailedAutomaticDatumLeavesTheProjectSaved)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        projekt().ClearModified(0xFFFFFFFF);
        const double sr = a->GetRez().m_dSR;
        klikni(s, R::IDC_AUTO_SR);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"S.R. nelze generovat pro všechny trasy / přípojky");
        EXPECT_EQ(a->GetRez().m_dSR, sr);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");
        // A network whose route has no levels: the same.
        otevri(d, kan);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(s, R::IDC_AUTO_SR);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Uloženo");

        vysky(a, 250.0);
        otevri(d, a);
        projekt().ClearModified(0xFFFFFFFF);
        klikni(s, R::IDC_AUTO_SR);
        EXPECT_LT(a->GetRez().m_dSR, 249.2);
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        EXPECT_EQ(d.TextPanelu(2), L"Neuloženo");
        zavri(d);
    });
}

// "Auto" a second time finds the datum and the format it set the first time: nothing changes,
// the project stays saved, for a route as for a network of routes.
TEST_F(ProfilePageTest, AnAutomaticDatumMadeAgainMarksNothing)
{
    vysky(a, 250.0);
    vysky(b, 246.0);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        for (CVyxObj* o : std::initializer_list<CVyxObj*>{a, kan}) {
            CVxcDlgRez& s = otevri(d, o);
            klikni(s, R::IDC_AUTO_SR);
            const double sr = s.AktualniRez()->m_dSR;
            const int format = s.AktualniRez()->m_iFormat;
            ASSERT_LT(sr, 245.0) << std::wstring(o->GetName());
            projekt().ClearModified(0xFFFFFFFF);
            klikni(s, R::IDC_AUTO_SR);
            EXPECT_EQ(s.AktualniRez()->m_dSR, sr);
            EXPECT_EQ(s.AktualniRez()->m_iFormat, format);
            EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << std::wstring(o->GetName());
        }
        zavri(d);
    });
}

// The profile drawn from the page; the breaks dialog opened on it: a break picked on the
// drawn profile (a second pick at the same station refused), its jump and its level typed
// in the list, the base level changed; Cancel puts everything back, OK keeps it; the
// profile drawn again with the breaks passes the DXF audit and is rendered to a picture.
TEST_F(ProfilePageTest, DatumBreaksOnTheDrawnProfile)
{
    pripravVykres();
    vysky(a, 250.0);
    CVyxRez& rez = a->GetRez();
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, 1000);
    rez.m_dSR = 240.0;
    rez.m_uPriznaky |= 0x40000 | 0x100000;
    a->SetPopis(L"Dešťová kanalizace");
    projekt().ClearModified(0xFFFFFFFF);

    auto bodProfilu = [&](double staniceni) {
        return std::pair<double, double>(rez.XStaniceni(staniceni, true), rez.YVysky(rez.GetSR(0.0), 0.0, true));
    };
    auto radky = [](CVxcDlgLomySR& dlg) {
        std::vector<unsigned> v;
        for (unsigned p = dlg.Seznam().GetRootItem(); p != 0; p = dlg.Seznam().GetNextSiblingItem(p))
            v.push_back(p);
        return v;
    };
    // The cell edited in place: the editor opened on it, the text typed, Enter.
    auto uprav = [](CVxcDlgLomySR& dlg, unsigned radek, int sloupec, const QString& t) {
        dlg.SeznamWidget()->Send(TVM_EDITLABELW, static_cast<WParam>(sloupec), static_cast<LParam>(radek));
        auto* e = qobject_cast<QLineEdit*>(dlg.SeznamWidget()->Editor());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        vxtest::typeText(e, t);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        klikni(s, R::IDC_VYKRESLI);
        ASSERT_TRUE(a->IsRezVykreslen());
        ASSERT_TRUE(povoleno(s, R::IDC_LOMY_SR));

        // First run: a break added, edited, the base changed, then Cancel.
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgLomySR&>(u);
            EXPECT_EQ(text(dlg, L::IDC_TRASA), L"Stoka A12");
            EXPECT_EQ(text(dlg, L::IDC_ZAKLADNI_SR), L"240.0");
            EXPECT_TRUE(radky(dlg).empty());
            const auto [x1, y1] = bodProfilu(120.0);
            vstup().point(x1, y1);
            klikni(dlg, L::IDC_PRIDEJ);
            ASSERT_EQ(rez.m_LomySR.size(), 1u);
            EXPECT_DOUBLE_EQ(rez.m_LomySR.begin()->first, 120.0);
            EXPECT_DOUBLE_EQ(rez.m_LomySR.begin()->second, 5.0);
            EXPECT_TRUE(dlg.isVisible());
            // The same station again: refused, picked anew.
            const auto [x2, y2] = bodProfilu(200.0);
            vstup().point(x1, y1).point(x2, y2);
            prompter.answer(ui::IdOk, false, L"V tomto staničení již lom srovnávací roviny existuje");
            klikni(dlg, L::IDC_PRIDEJ);
            ASSERT_EQ(rez.m_LomySR.size(), 2u);
            EXPECT_EQ(prompter.asked().back().title, L"Quinzův řez");
            auto r = radky(dlg);
            ASSERT_EQ(r.size(), 2u);
            EXPECT_EQ(dlg.TextBunky(r[0], 0), L"120.00");
            EXPECT_EQ(dlg.TextBunky(r[1], 2), L"250.00");
            // The jump typed, then the level of the second break.
            uprav(dlg, r[0], 1, QStringLiteral("2.5"));
            EXPECT_DOUBLE_EQ(rez.m_LomySR.at(120.0), 2.5);
            uprav(dlg, r[1], 2, QStringLiteral("241.75"));
            EXPECT_DOUBLE_EQ(rez.m_LomySR.at(200.0), -0.75);
            EXPECT_EQ(dlg.TextBunky(r[1], 2), L"241.75");
            napis(dlg, L::IDC_ZAKLADNI_SR, QStringLiteral("238"), true);
            EXPECT_DOUBLE_EQ(rez.m_dSR, 238.0);
            EXPECT_EQ(dlg.TextBunky(r[1], 2), L"239.75");
            snimekdialogu::vyfot(dlg, "pages", "lomy_sr.png");
            klikni(dlg, ui::ResultCancel);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_TRUE(rez.m_LomySR.empty());
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
        EXPECT_FALSE(s.control(R::IDC_LOMY_SR)->font().bold());

        // Second run: two breaks kept, one deleted on the way.
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgLomySR&>(u);
            for (double st : {60.0, 120.0, 200.0}) {
                const auto [x, y] = bodProfilu(st);
                vstup().point(x, y);
                klikni(dlg, L::IDC_PRIDEJ);
            }
            auto r = radky(dlg);
            ASSERT_EQ(r.size(), 3u);
            klikniNaRadekListu(dlg, r[1]);
            EXPECT_EQ(dlg.Seznam().GetSelectedItem(), r[1]);
            klikni(dlg, L::IDC_VYMAZ);
            ASSERT_EQ(rez.m_LomySR.size(), 2u);
            EXPECT_EQ(rez.m_LomySR.count(120.0), 0u);
            r = radky(dlg);
            uprav(dlg, r[1], 1, QStringLiteral("-3"));
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{60.0, 5.0}, {200.0, -3.0}}));
        EXPECT_TRUE(s.control(R::IDC_LOMY_SR)->font().bold());
        EXPECT_TRUE(projekt().IsModified());

        // Third run: a break added, a row clicked, Escape where the keyboard is (the list):
        // the dialog ends as Cancel ends it.
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgLomySR&>(u);
            bool skoncil = false;
            QObject::connect(&dlg, &QDialog::finished, [&] { skoncil = true; });
            const auto [x, y] = bodProfilu(120.0);
            vstup().point(x, y);
            klikni(dlg, L::IDC_PRIDEJ);
            ASSERT_EQ(rez.m_LomySR.size(), 3u);
            klikniNaRadekListu(dlg, radky(dlg)[0]);
            ASSERT_EQ(QApplication::focusWidget(), dlg.SeznamWidget()->Viewport());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(skoncil) << "Escape in the list did not close the dialog";
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{60.0, 5.0}, {200.0, -3.0}}));

        // Drawn again with the breaks.
        klikni(s, R::IDC_VYKRESLI);
        zavri(d);
    });
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
    std::filesystem::create_directories(slozka);
    const auto soubor = slozka / "rez_lomy_sr.dxf";
    ASSERT_EQ(cad::writeDrawing(doc().database(), soubor), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    render::ImageRequest obraz;
    obraz.size = QSize(1800, 1000);
    std::string chyba;
    EXPECT_TRUE(render::renderDrawingFile(soubor, slozka / "rez_lomy_sr.png", obraz, &chyba)) << chyba;
}

// A placement and a datum with more decimals than the page shows (a picked point, an
// automatic datum) stay as they are when the page is only looked at and left, and when
// an option is ticked: the rounded texts of the edits are not taken as typed.
TEST_F(ProfilePageTest, ValuesShownRoundedAreNotTakenBack)
{
    CVyxRez& rez = a->GetRez();
    rez.m_ZakladniBod = cad::Point2d(500.12345, 800.6789);
    rez.m_bUmisteniZname = 1;
    rez.m_bAutomatickeUmisteni = 0;
    rez.m_dSR = 241.23456;
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        EXPECT_EQ(text(s, R::IDC_X), L"500.123");
        EXPECT_EQ(text(s, R::IDC_SR), L"241.235");
        // Looked at, clicked into and left: nothing to ask about.
        for (int id : {int(R::IDC_SR), int(R::IDC_X)})
            QTest::mouseClick(s.control<QLineEdit>(id), Qt::LeftButton);
        opust(d);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        // An option ticked: the option changes, the rounded values do not.
        otevri(d, a);
        klikni(s, 1069);
        EXPECT_NE(rez.m_uPriznaky & 0x1, 0u);
        opust(d);
        zavri(d);
    });
    EXPECT_EQ(rez.m_ZakladniBod.x, 500.12345);
    EXPECT_EQ(rez.m_ZakladniBod.y, 800.6789);
    EXPECT_EQ(rez.m_dSR, 241.23456);
}

// A description and SO text longer than the edits take (a file of another program) are
// shown whole, and the page only looked at and left, or left after an option ticked,
// writes them back as they were; nothing is marked for them.
TEST_F(ProfilePageTest, ALongDescriptionAndSOTextAreKeptWhenLeftAlone)
{
    const std::wstring popis = L"Dešťová stoka v ulici Nádražní od Komenského až k výusti do Bečvy";
    const std::wstring so = L"SO 302 - Dešťová kanalizace";
    a->NastavPopis(popis);
    a->NastavSO(so);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        EXPECT_EQ(text(s, R::IDC_POPIS), popis);
        EXPECT_EQ(text(s, R::IDC_SO), so);
        opust(d);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        otevri(d, a);
        klikni(s, 1069);
        opust(d);
        zavri(d);
    });
    EXPECT_EQ(a->GetPopis(), popis);
    EXPECT_EQ(a->GetSO(), so);
}

// The breaks dialog over values with more decimals than it shows: a cell of the list
// opened and left as it was, and the base level's edit clicked into and left by OK,
// change nothing (the shown texts are rounded), and nothing is marked changed.
TEST_F(ProfilePageTest, DatumBreaksLeftUnchangedKeepTheirValues)
{
    CVyxRez& rez = a->GetRez();
    rez.m_dSR = 240.125;
    rez.m_LomySR = {{100.0, 1.234}};
    a->SetRezVykreslen(true);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgLomySR&>(u);
            const unsigned radek = dlg.Seznam().GetRootItem();
            ASSERT_NE(radek, 0u);
            for (int sloupec : {1, 2}) {
                SCOPED_TRACE(sloupec);
                klikniNaRadekListu(dlg, radek);
                Rect r;
                r.left = static_cast<int>(radek);
                ASSERT_TRUE(dlg.SeznamWidget()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
                QTest::mouseClick(dlg.SeznamWidget()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                QTest::keyClick(dlg.SeznamWidget()->Viewport(), Qt::Key_Return);
                QCoreApplication::processEvents();
                auto* e = qobject_cast<QLineEdit*>(dlg.SeznamWidget()->Editor());
                ASSERT_TRUE(e && e->isVisible()) << "no edit opened";
                QTest::keyClick(e, Qt::Key_Return);
                QCoreApplication::processEvents();
                EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{100.0, 1.234}}));
            }
            auto* zakladni = dlg.control<QLineEdit>(L::IDC_ZAKLADNI_SR);
            EXPECT_EQ(zakladni->text(), QStringLiteral("240.1"));
            QTest::mouseClick(zakladni, Qt::LeftButton);
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.125);
        EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{100.0, 1.234}}));
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        d.close();
        QCoreApplication::processEvents();
        if (d.isVisible())
            zavri(d);
    });
}

// The datum level's arrows: each step is the level at once (0.5 m), in the page and in the
// breaks dialog, whose SR column follows; with breaks the page's level is the dialog's, and
// neither its arrows nor Enter in its edit change it. Cancel in the dialog leaves nothing
// changed or marked; a typed -1000 is a level like any other.
TEST_F(ProfilePageTest, TheDatumArrowsStepTheLevelAtOnce)
{
    CVyxRez& rez = a->GetRez();
    rez.m_dSR = 240.0;
    projekt().ClearModified(0xFFFFFFFF);
    auto sipka = [](ui::Dialog& d, int id, bool nahoru) {
        auto* spin = d.control<CVyxDblSpinBtnCtrl>(id);
        ASSERT_NE(spin, nullptr);
        QTest::mouseClick(nahoru ? spin->TlacitkoNahoru() : spin->TlacitkoDolu(), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        ASSERT_EQ(text(s, R::IDC_SR), L"240.000");
        sipka(s, R::IDC_SPIN_SR, true);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.5);
        EXPECT_EQ(text(s, R::IDC_SR), L"240.500");
        EXPECT_TRUE(projekt().IsModified());
        sipka(s, R::IDC_SPIN_SR, false);
        sipka(s, R::IDC_SPIN_SR, false);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 239.5);

        // The breaks dialog: its base level's arrows, the SR column beside them.
        rez.m_dSR = 240.0;
        rez.m_LomySR = {{120.0, 5.0}};
        a->SetRezVykreslen(true);
        otevri(d, b);
        otevri(d, a);
        projekt().ClearModified(0xFFFFFFFF);
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            auto& dlg = static_cast<CVxcDlgLomySR&>(u);
            const unsigned radek = dlg.Seznam().GetRootItem();
            ASSERT_NE(radek, 0u);
            sipka(dlg, L::IDC_SPIN, true);
            EXPECT_DOUBLE_EQ(rez.m_dSR, 240.5);
            EXPECT_EQ(text(dlg, L::IDC_ZAKLADNI_SR), L"240.5");
            EXPECT_EQ(dlg.TextBunky(radek, 2), L"245.50");
            sipka(dlg, L::IDC_SPIN, false);
            sipka(dlg, L::IDC_SPIN, false);
            EXPECT_DOUBLE_EQ(rez.m_dSR, 239.5);
            EXPECT_EQ(dlg.TextBunky(radek, 2), L"244.50");
            klikni(dlg, ui::ResultCancel);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
        EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{120.0, 5.0}}));
        EXPECT_FALSE(projekt().IsModified());

        // With breaks the page's arrows and Enter leave the level alone.
        sipka(s, R::IDC_SPIN_SR, true);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
        napis(s, R::IDC_SR, QStringLiteral("230"), true);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
        EXPECT_EQ(text(s, R::IDC_SR), L"240.000");
        EXPECT_FALSE(projekt().IsModified());

        // OK keeps an edit and marks the route; -1000 typed and Enter (which is OK too) is
        // the base level.
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            sipka(u, L::IDC_SPIN, true);
            klikni(u, ui::ResultOk);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_DOUBLE_EQ(rez.m_dSR, 240.5);
        EXPECT_TRUE(projekt().IsModified());
        dialogy[L::IDD] = [&](ui::Dialog& u) {
            napis(u, L::IDC_ZAKLADNI_SR, QStringLiteral("-1000"), true);
            QCoreApplication::processEvents();
            EXPECT_FALSE(u.isVisible()) << "Enter in the edit ends the dialog with OK";
            if (u.isVisible())   // not to wait for ever on a dialog still open
                klikni(u, ui::ResultOk);
        };
        klikni(s, R::IDC_LOMY_SR);
        EXPECT_DOUBLE_EQ(rez.m_dSR, -1000.0);
        zavri(d);
    });
}

// The breaks dialog left without OK while the base level's edit still holds a typed level
// (not confirmed): Escape in that edit, the Cancel button and the close box give back the level
// and breaks the route had, and mark nothing. The edit commits what it holds when it loses
// the focus, which the closing takes from it.
TEST_F(ProfilePageTest, DatumBreaksLeftByCancelWithATypedBaseLevelKeepTheRoute)
{
    CVyxRez& rez = a->GetRez();
    rez.m_dSR = 240.0;
    rez.m_LomySR = {{120.0, 5.0}};
    a->SetRezVykreslen(true);
    projekt().ClearModified(0xFFFFFFFF);
    enum class Jak { Esc, Cancel, Krizek };
    struct Pripad {
        const char* nazev;
        Jak jak;
    };
    const Pripad pripady[] = {
        {"Escape in the edit", Jak::Esc}, {"Cancel clicked", Jak::Cancel}, {"the close box", Jak::Krizek}};
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            rez.m_dSR = 240.0;
            projekt().ClearModified(0xFFFFFFFF);
            bool skoncil = false;
            dialogy[L::IDD] = [&](ui::Dialog& u) {
                auto& dlg = static_cast<CVxcDlgLomySR&>(u);
                QObject::connect(&dlg, &QDialog::finished, [&] { skoncil = true; });
                napis(dlg, L::IDC_ZAKLADNI_SR, QStringLiteral("230"));
                ASSERT_EQ(QApplication::focusWidget(), dlg.control(L::IDC_ZAKLADNI_SR));
                switch (p.jak) {
                case Jak::Esc: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
                case Jak::Cancel: klikni(dlg, ui::ResultCancel); break;
                case Jak::Krizek: dlg.close(); break;
                }
                QCoreApplication::processEvents();
            };
            klikni(s, R::IDC_LOMY_SR);
            EXPECT_TRUE(skoncil);
            EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
            EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{120.0, 5.0}}));
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        }
        zavri(d);
    });
}

// A base level that is no number, refused on Enter in its edit, and then OK or Cancel: the
// dialog ends either way and the route keeps the level and breaks it had, unmarked.
TEST_F(ProfilePageTest, DatumBreaksLeftAfterARefusedBaseLevelKeepTheRoute)
{
    CVyxRez& rez = a->GetRez();
    rez.m_LomySR = {{120.0, 5.0}};
    a->SetRezVykreslen(true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        for (int tlacitko : {int(ui::ResultOk), int(ui::ResultCancel)}) {
            SCOPED_TRACE(tlacitko);
            rez.m_dSR = 240.0;
            projekt().ClearModified(0xFFFFFFFF);
            int vysledek = -1;
            dialogy[L::IDD] = [&](ui::Dialog& u) {
                auto& dlg = static_cast<CVxcDlgLomySR&>(u);
                QObject::connect(&dlg, &QDialog::finished, [&](int r) { vysledek = r; });
                napis(dlg, L::IDC_ZAKLADNI_SR, QStringLiteral("-"), true);
                QCoreApplication::processEvents();
                EXPECT_TRUE(dlg.isVisible()) << "a refused value does not press OK";
                EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
                klikni(dlg, tlacitko);
                QCoreApplication::processEvents();
            };
            klikni(s, R::IDC_LOMY_SR);
            EXPECT_EQ(vysledek, tlacitko);
            EXPECT_DOUBLE_EQ(rez.m_dSR, 240.0);
            EXPECT_EQ(rez.m_LomySR, (std::map<double, double>{{120.0, 5.0}}));
            EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        }
        zavri(d);
    });
}

// X and Y typed into "Umístění řezu" place the profile as a picked point does: the drawing
// asks for no insertion point and the profile's block stands at the typed point.
TEST_F(ProfilePageTest, ATypedPlacementIsWhereTheProfileIsDrawn)
{
    pripravVykres();
    vysky(a, 250.0);
    CVyxRez& rez = a->GetRez();
    rez.m_dSR = 240.0;
    ASSERT_EQ(rez.m_bUmisteniZname, 0);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, a);
        ASSERT_FALSE(zaskrtnuto(s, R::IDC_AUTOMATICKY));
        napis(s, R::IDC_X, QStringLiteral("300"));
        napis(s, R::IDC_Y, QStringLiteral("-500"), true);
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_TRUE(prompter.asked().empty());
        ASSERT_TRUE(a->IsRezVykreslen());
        EXPECT_EQ(rez.m_bUmisteniZname, 1);
        EXPECT_EQ(rez.m_bAutomatickeUmisteni, 0);
        const std::vector<cad::Point3d> bloky = vlozeniBloku();
        ASSERT_EQ(bloky.size(), 1u);
        EXPECT_DOUBLE_EQ(bloky[0].x, 300.0);
        EXPECT_DOUBLE_EQ(bloky[0].y, -500.0);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// "Již více nezobrazovat" ticked on "Nelze vykreslit řez …" holds for the whole drawing of
// the network, also after the placement question of another route came between; the next
// drawing asks again.
TEST_F(ProfilePageTest, ATickedWarningHoldsForTheWholeNetworkDrawing)
{
    constexpr int OK = 1, ANO = 2;
    pripravVykres();
    trasa(kan, L"Stoka C", {{0, 100}, {60, 100}});
    vysky(b, 250.0);
    b->GetRez().m_dSR = 240.0;
    ASSERT_EQ(b->GetRez().m_bUmisteniZname, 0);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, kan);
        prompter.answer(OK, true, L"Nelze vykreslit řez Stoka A12");
        prompter.answer(ANO, false, L"Není definován vkládací bod pro řez Stoka B");
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_EQ(prompter.asked().size(), 2u) << "Stoka C asked about again";
        EXPECT_TRUE(b->IsRezVykreslen());
        // The next drawing asks again.
        prompter.answer(OK, false, L"Nelze vykreslit řez Stoka A12");
        prompter.answer(OK, false, L"Nelze vykreslit řez Stoka C");
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(prompter.asked().size(), 4u);
        zavri(d);
    });
}

// The placement that drawing or "Resetuj" made is what the page shows afterwards, so that
// leaving the tab keeps it: a route without an insertion point, drawn with "Ano", stands
// beside the route before it and stays there when the tab is left and it is drawn again;
// "Resetuj" (switch 0x400) lays the profiles out anew and leaving the tab keeps that too.
TEST_F(ProfilePageTest, ThePlacementMadeByDrawingOrResettingStaysWhenTheTabIsLeft)
{
    constexpr int ANO = 2;
    pripravVykres();
    vysky(b, 250.0);
    CVyxRez& rez = b->GetRez();
    rez.m_dSR = 240.0;
    ASSERT_EQ(rez.m_bUmisteniZname, 0);
    // Beside Stoka A12, 250.5 m at 1:500 from the origin.
    const double vedleA = 250.5 * 1000.0 / 500.0 + 65.0;
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, b);
        prompter.answer(ANO, false, L"Není definován vkládací bod pro řez Stoka B");
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_TRUE(b->IsRezVykreslen());
        EXPECT_DOUBLE_EQ(rez.m_ZakladniBod.x, vedleA);
        EXPECT_EQ(text(s, R::IDC_X), QString::number(vedleA, 'f', 3).toStdWString());
        EXPECT_TRUE(zaskrtnuto(s, R::IDC_AUTOMATICKY));

        // Away and back: the place stays, and drawing again asks nothing and keeps it.
        opust(d);
        zalozka(d, STRANKA_REZU);
        EXPECT_DOUBLE_EQ(rez.m_ZakladniBod.x, vedleA);
        EXPECT_DOUBLE_EQ(rez.m_ZakladniBod.y, 0.0);
        EXPECT_EQ(rez.m_bAutomatickeUmisteni, 1);
        const std::size_t otazek = prompter.asked().size();
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_EQ(prompter.asked().size(), otazek);
        const std::vector<cad::Point3d> bloky = vlozeniBloku();
        ASSERT_EQ(bloky.size(), 1u);
        EXPECT_DOUBLE_EQ(bloky[0].x, vedleA);
        EXPECT_DOUBLE_EQ(bloky[0].y, 0.0);

        // A typed place, then "Resetuj" with the profiles laid out in rows from (1000, 2000).
        g_pSettings->Glob_prepinace |= 0x400;
        projekt().SetBodRezu(cad::Point2d(1000, 2000));
        if (zaskrtnuto(s, R::IDC_AUTOMATICKY))
            klikni(s, R::IDC_AUTOMATICKY);
        napis(s, R::IDC_X, QStringLiteral("300"));
        napis(s, R::IDC_Y, QStringLiteral("-500"), true);
        opust(d);
        zalozka(d, STRANKA_REZU);
        ASSERT_DOUBLE_EQ(rez.m_ZakladniBod.x, 300.0);
        klikni(s, R::IDC_RESETUJ);
        const cad::Point2d rozmisteny = rez.m_ZakladniBod;
        EXPECT_DOUBLE_EQ(rozmisteny.x, 1000.0 + vedleA + 10.0);
        EXPECT_DOUBLE_EQ(rozmisteny.y, 2000.0);
        EXPECT_EQ(text(s, R::IDC_X), QString::number(rozmisteny.x, 'f', 3).toStdWString());
        EXPECT_TRUE(zaskrtnuto(s, R::IDC_AUTOMATICKY));
        opust(d);
        EXPECT_DOUBLE_EQ(rez.m_ZakladniBod.x, rozmisteny.x);
        EXPECT_DOUBLE_EQ(rez.m_ZakladniBod.y, rozmisteny.y);
        EXPECT_EQ(rez.m_bAutomatickeUmisteni, 1);
        zavri(d);
    });
}

// "Resetuj", and "Generuj umístění.." answered with Enter, a second time lay the profiles out
// where the first time did: nothing changes and the project stays saved.
TEST_F(ProfilePageTest, ALayoutMadeAgainMarksNothing)
{
    g_pSettings->Glob_prepinace |= 0x400;
    projekt().SetBodRezu(cad::Point2d(1000, 2000));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, b);
        klikni(s, R::IDC_RESETUJ);
        const cad::Point2d rozmisteny = b->GetRez().m_ZakladniBod;
        ASSERT_DOUBLE_EQ(rozmisteny.y, 2000.0);
        ASSERT_EQ(b->GetRez().m_bAutomatickeUmisteni, 1);
        ASSERT_TRUE(projekt().MaNeulozeneZmeny());
        for (int id : {int(R::IDC_RESETUJ), int(R::IDC_GENERUJ)}) {
            projekt().ClearModified(0xFFFFFFFF);
            if (id == R::IDC_GENERUJ)
                vstup().enter();
            klikni(s, id);
            EXPECT_TRUE(vstup().empty()) << id;
            EXPECT_EQ(b->GetRez().m_ZakladniBod.x, rozmisteny.x) << id;
            EXPECT_EQ(b->GetRez().m_ZakladniBod.y, rozmisteny.y) << id;
            EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << id;
        }
        zavri(d);
    });
}

// The drawn profile erased in the drawing between two runs of VC: "Vykreslit řez..." draws it
// again, one profile at its insertion point, and the breaks dialog's button follows.
TEST_F(ProfilePageTest, AProfileErasedInTheDrawingIsDrawnAgain)
{
    constexpr int ANO = 2;
    pripravVykres();
    vysky(b, 250.0);
    b->GetRez().m_dSR = 240.0;
    auto reference = [&] {
        std::vector<cad::ObjectId> v;
        cad::Database& db = doc().database();
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities())
            if (const auto* r = dynamic_cast<const cad::BlockReference*>(db.peek(id)); r && !r->isErased())
                v.push_back(id);
        return v;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, b);
        prompter.answer(ANO, false, L"Není definován vkládací bod pro řez Stoka B");
        klikni(s, R::IDC_VYKRESLI);
        ASSERT_TRUE(b->IsRezVykreslen());
        zavri(d);
    });
    const std::vector<cad::ObjectId> prvni = reference();
    ASSERT_EQ(prvni.size(), 1u);
    const cad::Point2d vlozeni = b->GetRez().m_ZakladniBod;
    {
        cad::Database& db = doc().database();
        cad::BlockReference* r = nullptr;
        ASSERT_EQ(db.open(prvni[0], cad::OpenMode::Write, r), cad::Status::Success);
        ASSERT_EQ(r->erase(), cad::Status::Success);
        r->close();
    }
    ASSERT_TRUE(reference().empty());
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgRez& s = otevri(d, b);
        klikni(s, R::IDC_VYKRESLI);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(b->IsRezVykreslen());
        EXPECT_TRUE(povoleno(s, R::IDC_LOMY_SR));
        zavri(d);
    });
    const std::vector<cad::ObjectId> druha = reference();
    ASSERT_EQ(druha.size(), 1u);
    const auto* r = dynamic_cast<const cad::BlockReference*>(doc().database().peek(druha[0]));
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->position().x, vlozeni.x);
    EXPECT_DOUBLE_EQ(r->position().y, vlozeni.y);
}
