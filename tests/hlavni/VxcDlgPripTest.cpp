// The service-connections page in the main dialog that VC opens, driven as a person drives
// it: rows clicked in its tree-list, its buttons clicked, the renaming dialog filled in, and
// the picks in the drawing scripted; the model afterwards (connections, their levels and
// names) and the connections table written to its file, byte for byte.
#include "ComboKeys.h"
#include "StrankyFixture.h"

#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/PopisySituace.h"
#include "_Dialogs/OtevriCsv.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgFmtTblPrip.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgPrejmenujPripojky.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxTrans.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "SnimekDialogu.h"
#include "support/RunCommand.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"
#include "os/Numbers.h"
#include "ui/Controls.h"
#include "ui/Keyboard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using P = CVxcDlgPrip;
using DlgPrejmenuj = CVxcDlgPrejmenujPripojky;

namespace {

constexpr int ZALOZKA_PRIPOJEK = 4;

class ConnectionsPageTest : public StrankyTest {
protected:
    ConnectionsPageTest()
    {
        spl = sit(L"Splašková");
        // The main route with its grade line falling 5 per mille and the terrain above it.
        a = trasa(spl, L"Stoka A", {{0, 0}, {40, 0}, {80, 0}});
        const double niv[] = {250.00, 249.80, 249.60};
        int i = 0;
        for (CVyxLomBod* l : a->GetLomy()) {
            l->NastavUlozeneVysky(niv[i], NEZADANO);
            l->NastavTeren(1, niv[i] + 2.5, 4);
            ++i;
        }
        CVyxMaterial* pvc = nullptr;
        EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"PVC KG", pvc));
        pvc->PridejProfil(5, &dn150);
        dn150->NastavRozmery(150.0f, 4.0f);
        pvc->PridejProfil(9, &dn300);
        dn300->NastavRozmery(300.0f, 8.0f);
        material = pvc;
        for (CVyxLomBod* l : a->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                u->PriradMaterial(pvc);
                u->PriradProfil(dn300);
            }
        projekt().ClearModified(0xFFFFFFFF);
    }
    ~ConnectionsPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    // A connection of DN 150 joined at a point of the main route, its end's level and terrain.
    CVyxPripojka* napoj(const std::wstring& nazev, CVyxBod* bod, std::initializer_list<std::pair<double, double>> body,
                        double konecnaNiveleta = NEZADANO, double teren = NEZADANO)
    {
        auto* p = pripojkaNa(spl, nazev, body, bod);
        for (CVyxLomBod* l : p->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                u->PriradMaterial(material);
                u->PriradProfil(dn150);
            }
        p->GetPosledniBod()->NastavUlozeneVysky(konecnaNiveleta, NEZADANO);
        if (teren != NEZADANO)
            p->GetPosledniBod()->NastavTeren(1, teren, 4);
        return p;
    }
    // As the fixture's helper, for a joint that is any point.
    CVyxPripojka* pripojkaNa(CVyxSit* s, const std::wstring& nazev,
                             std::initializer_list<std::pair<double, double>> body, CVyxBod* napojeni)
    {
        auto* p = new CVyxPripojka(s, nazev, L"p");
        s->PridejTrasu(p);
        napojeni->PridejPripojku(p);
        for (const auto& [x, y] : body)
            p->PridejLom(cad::Point2d(x, y));
        p->PrepocitejStaniceni();
        p->PrecislujAutomaticky();
        for (CVyxLomBod* l : p->GetLomy())
            l->AktualizujVazby();
        p->PrvniLomBod()->SetPriznaky(p->PrvniLomBod()->GetPriznaky() | LOM_USTI_PRIPOJKY);
        return p;
    }
    // A terrain point on the section that starts at the break point.
    CVyxTerBod* terBod(CVyxLomBod* l, double x, double y)
    {
        CVyxTerBod* ter = nullptr;
        l->GetVlastniUsek()->PridejTerBod(cad::Point2d(x, y), ter, TYP_BODU_AUTOMATICKY, true);
        return ter;
    }

    static CVxcDlgPrip& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgPrip*>(d.Zalozky()->GetPage(ZALOZKA_PRIPOJEK)); }
    CVxcDlgPrip& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(ZALOZKA_PRIPOJEK).center());
        QCoreApplication::processEvents();
        klikniVeStromu(d, vMainTree);
        QCoreApplication::processEvents();
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static std::wstring pole(CVxcDlgPrip& s, int id) { return s.control<QLineEdit>(id)->text().toStdWString(); }
    static std::vector<std::wstring> nazvy(CVyxSit* s)
    {
        std::vector<std::wstring> v;
        for (const auto& [n, p] : s->GetPotomci())
            if (p->JeDruhu(ccPripojka))
                v.push_back(p->GetNazev());
        return v;
    }
    fs::path souborCsv() const { return os::joinPath(slozka, L"Přípojky_Výkres sítí_Splašková.csv"); }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* spl = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxMaterial* material = nullptr;
    CVyxProfil* dn150 = nullptr;
    CVyxProfil* dn300 = nullptr;
};

std::string bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST_F(ConnectionsPageTest, ConnectionsHangUnderTheirMainRouteInTheOrderOfTheirJoints)
{
    // Joined at the third break point, on the section from the first to the second, at the
    // second break point: listed by their joints' order along the route.
    CVyxPripojka* c3 = napoj(L"Přípojka 3", lom(a, 2), {{80, 0}, {80, -10}});
    CVyxPripojka* c1 = napoj(L"Přípojka 1", terBod(lom(a, 0), 20, 0), {{20, 0}, {20, -10}});
    CVyxPripojka* c2 = napoj(L"Přípojka 2", lom(a, 1), {{40, 0}, {40, 12}});
    (void)c1, (void)c2, (void)c3;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        EXPECT_EQ(d.FiltrDruhu() & ccPripojka, ccPripojka) << "the page shows connections";
        const std::wstring o = obrys(s);
        EXPECT_EQ(o.rfind(L"Splašková", 0), 0u) << os::toUtf8(o);
        EXPECT_NE(o.find(L"\n  Stoka A"), std::wstring::npos) << os::toUtf8(o);
        EXPECT_NE(o.find(L"\n    Přípojka 1"), std::wstring::npos) << os::toUtf8(o);
        const auto i1 = o.find(L"Přípojka 1"), i2 = o.find(L"Přípojka 2"), i3 = o.find(L"Přípojka 3");
        ASSERT_NE(i3, std::wstring::npos);
        EXPECT_LT(i1, i2);
        EXPECT_LT(i2, i3);
        // Without routes in the filter the connections stand flat under their network.
        klikni(d, CVxcDlgMain::IDC_TRASY);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.FiltrDruhu() & ccTrasa, 0u);
        EXPECT_EQ(obrys(s).find(L"Stoka A"), std::wstring::npos);
        EXPECT_NE(obrys(s).find(L"  Přípojka 1"), std::wstring::npos);
        klikni(d, CVxcDlgMain::IDC_TRASY);
        // Leaving the page keeps what was switched on meanwhile.
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(d.FiltrDruhu() & (ccTrasa | ccPripojka), ccTrasa | ccPripojka);
        zavri(d);
    });
}

// The connection's values at its joint and its end are shown only: a click into one, a
// height typed and Enter leave it as it was, so nothing typed is silently dropped.
TEST_F(ConnectionsPageTest, TheShownValuesOfTheConnectionTakeNoTyping)
{
    CVyxPripojka* c = napoj(L"Přípojka 7", lom(a, 1), {{40, 0}, {40, -6}, {46, -14}}, 249.95, 252.40);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c);
        for (int id : {int(P::IDC_SPAD), int(P::IDC_TEREN_NAPOJENI), int(P::IDC_KRYTI_NAPOJENI),
                       int(P::IDC_NIVELETA_NAPOJENI), int(P::IDC_PREVYSENI), int(P::IDC_TEREN_KONCE),
                       int(P::IDC_KRYTI_KONCE), int(P::IDC_NIVELETA_KONCE)}) {
            SCOPED_TRACE(id);
            auto* e = s.control<QLineEdit>(id);
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->isEnabled() && e->isVisible());
            const QString pred = e->text();
            QTest::mouseClick(e, Qt::LeftButton);
            ASSERT_TRUE(e->hasFocus());
            QTest::keyClick(e, Qt::Key_End);
            vxtest::typeText(e, QStringLiteral("255"));
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(e->text(), pred);
        }
        EXPECT_FALSE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, TheSelectedConnectionsHeightsAtItsJointAndItsEnd)
{
    CVyxPripojka* c = napoj(L"Přípojka 7", lom(a, 1), {{40, 0}, {40, -6}, {46, -14}}, 249.95, 252.40);
    // The mouth's drop 0.125 above the main invert.
    c->PrvniLomBod()->NastavUlozeneVysky(NEZADANO, 249.925);
    c->PrvniLomBod()->SetPriznaky(c->PrvniLomBod()->GetPriznaky() | LOM_SPADISTE);
    c->GetLomy().front()->GetDalsi()->NastavUlozeneVysky(249.98, NEZADANO);
    // Halfway along the first section of the main route, whose invert falls from 250.00 to 249.80.
    CVyxPripojka* naTerBodu = napoj(L"Přípojka 8", terBod(lom(a, 0), 20, 0), {{20, 0}, {20, -10}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c);
        EXPECT_EQ(s.control<QGroupBox>(P::IDC_SKUPINA)->title(), QStringLiteral("Přípojka: Přípojka 7"));
        EXPECT_EQ(pole(s, P::IDC_DELKA), L"16.00");
        EXPECT_EQ(pole(s, P::IDC_SIT), L"Splašková");
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_STOKY), L"249.80");
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_NAPOJENI), L"249.93");
        EXPECT_EQ(pole(s, P::IDC_PREVYSENI), L"125");
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_KONCE), L"249.95");
        EXPECT_EQ(pole(s, P::IDC_TEREN_KONCE), L"252.40");
        EXPECT_EQ(s.control<QLabel>(P::IDC_POPISEK_TERENU_KONCE)->text(), QStringLiteral("Terén (UT):"));
        // The NIV column: a mouth shows the main sewer's invert at the joint (a break point of
        // the main route, or on its line at a terrain point), the other points their own.
        struct NivBodu {
            const char* bod;
            CVyxBod* objekt;
            const wchar_t* text;
        } niv[] = {
            {"mouth at a break point", lom(c, 0), L"249.80"},
            {"inner point", lom(c, 1), L"249.98"},
            {"end", lom(c, 2), L"249.95"},
            {"mouth at a terrain point", lom(naTerBodu, 0), L"249.90"},
        };
        for (const NivBodu& n : niv) {
            const unsigned polozka = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(n.objekt));
            ASSERT_NE(polozka, 0u) << n.bod;
            EXPECT_EQ(textBunky(s, polozka, 4), n.text) << n.bod;
        }
        EXPECT_TRUE(s.control(P::IDC_VYMAZ)->isEnabled());
        // "Auto" has no action: shown, disabled also for a connection, and a click does nothing.
        EXPECT_TRUE(s.control(P::IDC_AUTO)->isVisible());
        EXPECT_FALSE(s.control(P::IDC_AUTO)->isEnabled());
        projekt().ClearModified(0xFFFFFFFF);
        QTest::mouseClick(s.control<QPushButton>(P::IDC_AUTO), Qt::LeftButton);
        EXPECT_FALSE(projekt().IsModified());
        // The second break point: the section that ends there.
        klikniNaRadek(s, lom(c, 1));
        EXPECT_EQ(s.control<QGroupBox>(P::IDC_SKUPINA)->title(),
                  QString::fromStdWString(L"Úsek: " + std::wstring(lom(c, 0)->GetName()) + L" - " + lom(c, 1)->GetName()));
        EXPECT_EQ(pole(s, P::IDC_DELKA), L"6.00");
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_KONCE), L"249.98");
        // A network shows no connection: the fields are empty, the caption "----".
        klikniNaRadek(s, spl);
        EXPECT_EQ(s.control<QGroupBox>(P::IDC_SKUPINA)->title(), QStringLiteral("----"));
        EXPECT_EQ(pole(s, P::IDC_PREVYSENI), L"");
        EXPECT_FALSE(s.control(P::IDC_VYMAZ)->isEnabled());
        EXPECT_TRUE(s.control(P::IDC_VYBER)->isEnabled());
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, ConnectionsFromPickedPointsTakeTheMainGradeLine)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        // The network's row: the joint is picked (a main route's row would give its start).
        klikniNaRadek(s, spl);
        // A joint inside the first section, two further points, Enter; then Esc.
        vstup().point(20, 0.1).point(20, -8).point(26, -14).enter().cancel();
        klikni(s, P::IDC_ZADEJ_BODY);
        ASSERT_EQ(nazvy(spl).size(), 1u);
        auto* c = static_cast<CVyxPripojka*>(spl->GetPotomci().begin()->second);
        ASSERT_EQ(c->GetLomy().size(), 3u);
        ASSERT_NE(c->GetBodNapojeni(), nullptr);
        EXPECT_TRUE(c->GetBodNapojeni()->GetPoloha().isEqualTo(cad::Point2d(20, 0)));
        EXPECT_TRUE(d.isVisible()) << "back from the drawing";
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(c)), 0u);

        // The grade line from the main route, the end too ("Ano").
        klikniNaRadek(s, c);
        prompter.answer(0x2, false, L"Upravit i koncovou niveletu?");
        klikni(s, P::IDC_GENERUJ);
        EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
        // The joint lies where the main invert is 249.90; the connection rises from its
        // mouth to the house by the kind's slope.
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_STOKY), L"249.90");
        const double f = c->PrvniLomBod()->MaPriznak(LOM_SPADISTE) ? c->PrvniLomBod()->GetSpadiste(true)
                                                                   : c->PrvniLomBod()->GetNiveleta(true);
        EXPECT_GT(f, 249.90);
        const double konec = c->GetPosledniBod()->GetNiveleta(true);
        ASSERT_NE(konec, NEZADANO);
        EXPECT_LT(f, konec);
        EXPECT_NEAR(c->GetSklon(), (konec - f) / c->GetKonecneStaniceni() * 1000.0, 0.05);
        EXPECT_NEAR(c->GetSklon(), g_pSettings->VychoziSklonPripojky(SIT_KAN_SPL, 0), 0.05);
        EXPECT_EQ(pole(s, P::IDC_SPAD), os::formatFixed(c->GetSklon(), 1));
        EXPECT_EQ(pole(s, P::IDC_NIVELETA_KONCE), std::wstring(TextNivelety(*c->GetPosledniBod(), true)));
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, ConnectionsFromDrawnLines)
{
    cad::Database& db = doc().database();
    auto pridej = [&](std::unique_ptr<cad::Entity> e) {
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
        cad::ObjectId id;
        cad::Entity* p = e.get();
        EXPECT_EQ(ms->appendEntity(std::move(e), &id), cad::Status::Success);
        p->close();
        ms->close();
        return id;
    };
    const cad::ObjectId usecka = pridej(std::make_unique<cad::Line>(cad::Point3d(60, 0, 0), cad::Point3d(60, -9, 0)));
    auto pl = std::make_unique<cad::Polyline>();
    pl->addVertex({40, 0});
    pl->addVertex({40, 7});
    pl->addVertex({45, 12});
    const cad::ObjectId polylinie = pridej(std::move(pl));
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, a);
        vstup().pick(usecka).pick(polylinie).enter();
        klikni(s, P::IDC_VYBER);
        ASSERT_EQ(nazvy(spl).size(), 2u);
        for (const auto& [n, p] : spl->GetPotomci())
            if (auto* c = PretypujObj<CVyxPripojka>(p)) {
                ASSERT_NE(c->GetBodNapojeni(), nullptr);
                EXPECT_EQ(c->GetBodNapojeni()->GetTrasa(), a);
                EXPECT_NE(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(c)), 0u) << os::toUtf8(c->GetNazev());
            }
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, TheProjectRowIsRefusedByTheCommandsThatNeedANetwork)
{
    spustVC([&](CVxcDlgMain& d) {
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(ZALOZKA_PRIPOJEK).center());
        klikniVeStromu(d, &projekt());
        QCoreApplication::processEvents();
        CVxcDlgPrip& s = stranka(d);
        klikniNaRadek(s, &projekt());
        for (int id : {int(P::IDC_VYBER), int(P::IDC_ZADEJ_BODY), int(P::IDC_PREJMENUJ), int(P::IDC_PRECISLUJ),
                       int(P::IDC_EXPORT), int(P::IDC_VYBER_VE_VYKRESE)})
            EXPECT_FALSE(s.control(id)->isEnabled()) << id;
        EXPECT_TRUE(s.control(P::IDC_ZTI)->isEnabled());
        // The ±0.00 level is kept by the project when it is typed.
        auto* zti = s.control<QLineEdit>(P::IDC_ZTI);
        QTest::mouseClick(zti, Qt::LeftButton);
        zti->selectAll();
        vxtest::typeText(zti, QStringLiteral("251.35"));
        QTest::keyClick(zti, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(projekt().GetVyskaZTI(), 251.35);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, DeletingAConnectionLeavesTheMainRoute)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -8}});
    napoj(L"Přípojka 2", lom(a, 2), {{80, 0}, {80, -8}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        // A main route is not deleted from here.
        klikniNaRadek(s, a);
        EXPECT_FALSE(s.control(P::IDC_VYMAZ)->isEnabled());
        klikniNaRadek(s, lom(c, 1));
        klikni(s, P::IDC_VYMAZ);
        EXPECT_EQ(nazvy(spl), (std::vector<std::wstring>{L"Přípojka 2"}));
        EXPECT_TRUE(lom(a, 1)->GetPripojky().empty());
        EXPECT_EQ(a->GetLomy().size(), 3u);
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(obrys(s).find(L"Přípojka 1"), std::wstring::npos);
        zavri(d);
    });
}

// The connection chosen in the project tree and deleted on the page leaves the main
// dialog's selection too: the tree and the pages rebuilt from it find no pointer to it.
TEST_F(ConnectionsPageTest, AConnectionChosenInTheProjectTreeAndDeletedLeavesItsSelection)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -8}});
    CVyxPripojka* druha = napoj(L"Přípojka 2", lom(a, 2), {{80, 0}, {80, -8}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, c);
        ASSERT_EQ(d.Vyber().Aktualni(), c);
        klikniVeStromu(d, druha, Qt::ControlModifier);
        ASSERT_EQ(d.Vyber().m_Vybrane.size(), 2u);
        klikniNaRadek(s, c);
        klikni(s, P::IDC_VYMAZ);
        QCoreApplication::processEvents();
        ASSERT_EQ(nazvy(spl), (std::vector<std::wstring>{L"Přípojka 2"}));
        EXPECT_NE(d.Vyber().m_pAktualni[CVxcVyberObjektu::NAVRHOVANE], static_cast<CVyxObj*>(c));
        EXPECT_EQ(d.Vyber().m_Vybrane.count(c), 0u);
        EXPECT_EQ(d.Vyber().m_Vybrane.count(druha), 1u);
        EXPECT_EQ(obrysStromu(d).find(L"Přípojka 1"), std::wstring::npos);
        // The tree goes on working from what is left.
        klikniVeStromu(d, spl);
        EXPECT_EQ(d.Vyber().Aktualni(), spl);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, RenumberingFollowsTheJointsAlongEachRoute)
{
    spl->SetPredponaPripojek(L"S");
    napoj(L"Přípojka Z", lom(a, 2), {{80, 0}, {80, -8}});
    napoj(L"Přípojka Y", terBod(lom(a, 1), 60, 0), {{60, 0}, {60, -8}});
    napoj(L"Přípojka X", lom(a, 0), {{0, 0}, {0, -8}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, a);
        klikni(s, P::IDC_PRECISLUJ);
        EXPECT_EQ(std::wstring(*lom(a, 0)->GetPripojky().begin() ? (*lom(a, 0)->GetPripojky().begin())->GetName() : L""),
                  L"Přípojka S1");
        EXPECT_EQ(std::wstring((*lom(a, 2)->GetPripojky().begin())->GetName()), L"Přípojka S3");
        EXPECT_EQ(nazvy(spl), (std::vector<std::wstring>{L"Přípojka S1", L"Přípojka S2", L"Přípojka S3"}));
        EXPECT_EQ(spl->GetCitacPripojek(), 3);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// A connection deleted on the page, then the renumbering and the table: the ones left are
// numbered along the route from 1 with no gap where the deleted one was, the counter ends
// at the last number, and the table lists them under their new names.
TEST_F(ConnectionsPageTest, AfterADeletionTheRenumberingAndTheTableHoldWhatIsLeft)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 7", lom(a, 2), {{80, 0}, {80, -9}});
    CVyxPripojka* c2 = napoj(L"Přípojka 8", terBod(lom(a, 0), 20, 0), {{20, 0}, {20, -5}});
    CVyxPripojka* c3 = napoj(L"Přípojka 9", lom(a, 0), {{0, 0}, {0, -4}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c2);
        klikni(s, P::IDC_VYMAZ);
        ASSERT_EQ(nazvy(spl), (std::vector<std::wstring>{L"Přípojka 7", L"Přípojka 9"}));
        projekt().ClearModified(0xFFFFFFFF);
        klikniNaRadek(s, a);
        klikni(s, P::IDC_PRECISLUJ);
        EXPECT_EQ(c3->GetNazev(), L"Přípojka 1");
        EXPECT_EQ(c1->GetNazev(), L"Přípojka 2");
        EXPECT_EQ(spl->GetCitacPripojek(), 2);
        EXPECT_TRUE(projekt().IsModified());
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_EXPORT);
        const std::string profil = os::toUtf8(dn150->GetPopis());
        EXPECT_EQ(bajty(souborCsv()),
                  std::string("N\xE1zev p\xF8\xEDpojky;Materi\xE1l;Dimenze;Popis;D\xE9lka;UT;Dno;Hloubka\r\n") +
                      "P\xF8\xEDpojka 1;PVC KG;" + profil + ";;4;;;\r\n" + "P\xF8\xEDpojka 2;PVC KG;" + profil +
                      ";;9;;;\r\n");
        zavri(d);
    });
}

// A route of the network holds the name the count gives the second connection ("přípojka
// s2" is the same key as "Přípojka S2"): that connection keeps the name it had, not the
// temporary one the renumbering gave it on the way.
TEST_F(ConnectionsPageTest, RenumberingAConnectionToATakenNameKeepsItsOwnName)
{
    spl->SetPredponaPripojek(L"S");
    trasa(spl, L"přípojka s2", {{0, 50}, {40, 50}});
    napoj(L"Přípojka Z", lom(a, 2), {{80, 0}, {80, -8}});
    napoj(L"Přípojka Y", terBod(lom(a, 1), 60, 0), {{60, 0}, {60, -8}});
    napoj(L"Přípojka X", lom(a, 0), {{0, 0}, {0, -8}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, a);
        klikni(s, P::IDC_PRECISLUJ);
        EXPECT_EQ(nazvy(spl), (std::vector<std::wstring>{L"Přípojka S1", L"Přípojka S3", L"Přípojka Y"}));
        zavri(d);
    });
}

// The renaming dialog as a person fills it: the target, the group, the prefix and the
// first number (by the arrows), then "Přejmenovat" or Cancel.
TEST_F(ConnectionsPageTest, RenamingInBulkTakesWhatTheUserEntered)
{
    spl->SetDruhPripojek(0, L"Dešťová");
    spl->SetDruhPripojek(1, L"Splašková");
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 0), {{0, 0}, {0, -8}});
    CVyxPripojka* c2 = napoj(L"Přípojka 2", lom(a, 1), {{40, 0}, {40, -8}});
    CVyxPripojka* c3 = napoj(L"Přípojka 3", lom(a, 2), {{80, 0}, {80, -8}});
    c1->SetTypPopisu(1);
    c2->SetTypPopisu(0);
    c3->SetTypPopisu(1);
    // A second route: its connection stays when only "Stoka A" is renamed.
    CVyxTrasa* b = trasa(spl, L"Stoka B", {{0, 50}, {40, 50}});
    CVyxPripojka* c4 = napoj(L"Přípojka 4", lom(b, 1), {{40, 50}, {40, 60}});
    c4->SetTypPopisu(1);
    struct Pripad {
        const char* jak;
        bool celaSit;
        bool skupina;
        const wchar_t* predpona;
        int sipkyNahoru;
        std::vector<std::wstring> ocekavane;
    } pripady[] = {
        // Cancel renames nothing.
        {"cancel", true, false, L"X", 0, {L"Přípojka 1", L"Přípojka 2", L"Přípojka 3", L"Přípojka 4"}},
        // The whole network, only the group "Splašková", numbered from 3.
        {"group", true, true, L"SP", 2, {L"Přípojka 2", L"Přípojka SP3", L"Přípojka SP4", L"Přípojka SP5"}},
        // The selected route only, every connection, from 1.
        {"route", false, false, L"A-", 0, {L"Přípojka A-1", L"Přípojka A-2", L"Přípojka A-3", L"Přípojka SP5"}},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.jak);
            klikniNaRadek(s, a);
            bool otevren = false;
            dialogy[DlgPrejmenuj::IDD] = [&](ui::Dialog& dlg) {
                otevren = true;
                EXPECT_EQ(dlg.control<QRadioButton>(DlgPrejmenuj::IDC_PRO_TRASU)->text(),
                          QStringLiteral("Pro vybranou trasu (Stoka A)"));
                EXPECT_EQ(dlg.control<QRadioButton>(DlgPrejmenuj::IDC_PRO_SIT)->text(),
                          QStringLiteral("Pro celou síť (Splašková)"));
                klikni(dlg, p.celaSit ? DlgPrejmenuj::IDC_PRO_SIT : DlgPrejmenuj::IDC_PRO_TRASU);
                if (p.skupina) {
                    klikni(dlg, DlgPrejmenuj::IDC_PRO_SKUPINU);
                    auto* typ = dlg.control<QComboBox>(DlgPrejmenuj::IDC_TYP);
                    EXPECT_EQ(typ->count(), 2);
                    vxtest::chooseWithArrows(typ, QStringLiteral("Splašková"));
                } else {
                    klikni(dlg, DlgPrejmenuj::IDC_PRO_VSECHNY);
                    EXPECT_FALSE(dlg.control(DlgPrejmenuj::IDC_TYP)->isEnabled());
                }
                auto* predpona = dlg.control<QLineEdit>(DlgPrejmenuj::IDC_PREDPONA);
                QTest::mouseClick(predpona, Qt::LeftButton);
                vxtest::typeText(predpona, QString::fromStdWString(p.predpona));
                auto* cislo = dlg.control<QLineEdit>(DlgPrejmenuj::IDC_PRVNI_CISLO);
                EXPECT_EQ(cislo->text(), QStringLiteral("1"));
                QTest::mouseClick(cislo, Qt::LeftButton);
                for (int i = 0; i < p.sipkyNahoru; ++i)
                    QTest::keyClick(cislo, Qt::Key_Up);
                klikni(dlg, std::string(p.jak) == "cancel" ? ui::ResultCancel : ui::ResultOk);
            };
            klikni(s, P::IDC_PREJMENUJ);
            EXPECT_TRUE(otevren);
            EXPECT_EQ(nazvy(spl), p.ocekavane);
        }
        EXPECT_NE(host.commandLine().text().find(L"Bylo přejmenováno 3 přípojek, 0 se nepodařilo přejmenovat"),
                  std::wstring::npos);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, TheRenamingDialogsNumberStaysFrom1To650)
{
    CVxcDlgPrejmenujPripojky dlg;
    dlg.m_nPrvniCislo = 649;
    ui::setModalDriver([&](ui::Dialog& d) {
        d.show();
        auto* cislo = d.control<QLineEdit>(DlgPrejmenuj::IDC_PRVNI_CISLO);
        EXPECT_EQ(cislo->text(), QStringLiteral("649"));
        // Without a route only the network is offered.
        EXPECT_FALSE(d.control(DlgPrejmenuj::IDC_PRO_TRASU)->isEnabled());
        EXPECT_TRUE(d.control<QRadioButton>(DlgPrejmenuj::IDC_PRO_SIT)->isChecked());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(cislo, Qt::Key_Up);
        EXPECT_EQ(cislo->text(), QStringLiteral("650"));
        cislo->selectAll();
        vxtest::typeText(cislo, QStringLiteral("2"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(cislo, Qt::Key_Down);
        EXPECT_EQ(cislo->text(), QStringLiteral("1"));
        // A number out of the range is refused with a Czech message; the dialog stays.
        cislo->setText(QStringLiteral("0"));
        prompter.answer(ui::IdOk, false, L"Číslo první přípojky musí být celé číslo od 1 do 650.");
        klikni(d, ui::ResultOk);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompter.asked().back().title, L"Chybný vstup");
        cislo->setText(QStringLiteral("12"));
        klikni(d, ui::ResultOk);
    });
    EXPECT_EQ(dlg.DoModal(spl), ui::ResultOk);
    ui::setModalDriver({});
    EXPECT_EQ(dlg.m_nPrvniCislo, 12);
    EXPECT_EQ(dlg.m_pCil, spl);
    EXPECT_EQ(dlg.m_nDruh, -1);
}

// The connections table: the file beside the drawing, in code page 1250 with CR LF, numbers
// with a decimal comma, empty cells for values that are not set.
TEST_F(ConnectionsPageTest, TheConnectionsTableGoesToItsFileByteForByte)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -12.5}}, 249.875, 252.3);
    c1->NastavPopis(L"Rodinný dům č. 12");
    napoj(L"Přípojka 2", lom(a, 2), {{80, 0}, {80, -7}});
    const std::string predLocale = JmenoPracovnihoLocale();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_EXPORT);
        ASSERT_TRUE(fs::exists(souborCsv()));
        const std::string profil = os::toUtf8(dn150->GetPopis());
        const std::string ocekavane = std::string("N\xE1zev p\xF8\xEDpojky;Materi\xE1l;Dimenze;Popis;D\xE9lka;UT;Dno;Hloubka\r\n") +
                                      "P\xF8\xEDpojka 1;PVC KG;" + profil + ";Rodinn\xFD d\xF9m \xE8. 12;12,5;252,3;249,875;2,425\r\n" +
                                      "P\xF8\xEDpojka 2;PVC KG;" + profil + ";;7;;;\r\n";
        EXPECT_EQ(bajty(souborCsv()), ocekavane);
        EXPECT_EQ(JmenoPracovnihoLocale(), predLocale) << "the locale is back";
        EXPECT_EQ(d.TextPanelu(1), L"Tabulka přípojek byla uložena do: " + os::wideFromPath(souborCsv()));
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Tabulka přípojek byla uložena do souboru:");
        EXPECT_EQ(prompter.balloons().back().text, os::wideFromPath(souborCsv()));
        // "Tabulka do výkresu" only says it is not there yet.
        const auto pred = bajty(souborCsv());
        auto* export_ = s.control<ui::SplitButton>(P::IDC_EXPORT);
        for (QAction* akce : export_->menu()->actions())
            if (akce->text() == QStringLiteral("Tabulka do výkresu"))
                akce->trigger();
        EXPECT_EQ(export_->text(), QStringLiteral("Do DWG"));
        EXPECT_EQ(prompter.balloons().back().title, L"Funkce zatím není definována");
        EXPECT_EQ(bajty(souborCsv()), pred);
        zavri(d);
    });
}

// A description holding ";" or quotes stays one cell, between quotes with its quotes
// doubled, as CSV readers take it: every line keeps the header's eight columns.
TEST_F(ConnectionsPageTest, ATextHoldingTheSeparatorStaysOneCell)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -12.5}}, 249.875, 252.3);
    c1->NastavPopis(L"RD č. 12; garáž");
    CVyxPripojka* c2 = napoj(L"Přípojka 2", lom(a, 2), {{80, 0}, {80, -7}});
    c2->NastavPopis(L"Dům \"U lípy\"");
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_EXPORT);
        const std::string profil = os::toUtf8(dn150->GetPopis());
        EXPECT_EQ(bajty(souborCsv()),
                  std::string("N\xE1zev p\xF8\xEDpojky;Materi\xE1l;Dimenze;Popis;D\xE9lka;UT;Dno;Hloubka\r\n") +
                      "P\xF8\xEDpojka 1;PVC KG;" + profil + ";\"RD \xE8. 12; gar\xE1\x9E\";12,5;252,3;249,875;2,425\r\n" +
                      "P\xF8\xEDpojka 2;PVC KG;" + profil + ";\"D\xF9m \"\"U l\xEDpy\"\"\";7;;;\r\n");
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, TheTableFormatDialogChoosesTheColumns)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85, 252.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        using F = CVxcDlgFmtTblPrip;
        dialogy[F::IDD] = [&](ui::Dialog& dlg) {
            // The table's columns at first.
            for (int id : {int(F::IDC_POPIS), int(F::IDC_DELKA), int(F::IDC_NIVELETA_KONCE), int(F::IDC_MATERIAL),
                           int(F::IDC_DIMENZE)})
                EXPECT_TRUE(dlg.control<QCheckBox>(id)->isChecked()) << id;
            klikni(dlg, F::IDC_MATERIAL);
            klikni(dlg, F::IDC_DIMENZE);
            klikni(dlg, F::IDC_POPIS);
            klikni(dlg, F::IDC_SPAD);
            klikni(dlg, F::IDC_NIVELETA_HLAVNI);
            klikni(dlg, ui::ResultOk);
        };
        klikni(s, P::IDC_FORMAT);
        klikni(s, P::IDC_EXPORT);
        EXPECT_EQ(bajty(souborCsv()), std::string("N\xE1zev p\xF8\xEDpojky;D\xE9lka;Sp\xE1" "d;Niveleta stoky;UT;Dno;Hloubka\r\n"
                                                  "P\xF8\xEDpojka 1;10;5;249,8;252;249,85;2,15\r\n"));
        zavri(d);
    });
    // The choice holds while the program runs: the next VC writes the same columns, and
    // "Formát..." opens on them.
    fs::remove(souborCsv());
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_EXPORT);
        EXPECT_EQ(bajty(souborCsv()), std::string("N\xE1zev p\xF8\xEDpojky;D\xE9lka;Sp\xE1" "d;Niveleta stoky;UT;Dno;Hloubka\r\n"
                                                  "P\xF8\xEDpojka 1;10;5;249,8;252;249,85;2,15\r\n"));
        using F = CVxcDlgFmtTblPrip;
        dialogy[F::IDD] = [&](ui::Dialog& dlg) {
            EXPECT_FALSE(dlg.control<QCheckBox>(F::IDC_MATERIAL)->isChecked());
            EXPECT_TRUE(dlg.control<QCheckBox>(F::IDC_SPAD)->isChecked());
            klikni(dlg, ui::ResultCancel);
        };
        klikni(s, P::IDC_FORMAT);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, AFailedWriteIsReportedAndTheLocaleComesBack)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85, 252.0);
    const std::string predLocale = JmenoPracovnihoLocale();
    struct Pripad {
        const char* jak;
        std::function<void()> priprav;
    } pripady[] = {
        // A folder where the file should be: it cannot be opened.
        {"open", [&] { fs::create_directories(souborCsv()); }},
        // A character code page 1250 has no place for: the write fails half way.
        {"write", [&] { c1->NastavPopis(L"Dům 中"); }},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.jak);
            p.priprav();
            klikniNaRadek(s, c1);
            const std::size_t balonky = prompter.balloons().size();
            prompter.answer(0x1, false, L"Nelze zapsat do souboru");
            klikni(s, P::IDC_EXPORT);
            EXPECT_EQ(prompter.asked().back().text,
                      L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen");
            // The box names no cause: the exception's own text is not the user's business.
            EXPECT_TRUE(prompter.asked().back().expandedInfo.empty())
                << os::toUtf8(prompter.asked().back().expandedInfo);
            EXPECT_EQ(JmenoPracovnihoLocale(), predLocale);
            EXPECT_EQ(prompter.balloons().size(), balonky) << "no success is reported";
            fs::remove_all(souborCsv());
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, TheFileNameIsMadeSafe)
{
    EXPECT_EQ(BezpecnaCastNazvu(L"Splašková"), L"Splašková");
    EXPECT_EQ(BezpecnaCastNazvu(L"../A/B\\C:D*?"), L".._A_B_C_D__");
    EXPECT_EQ(BezpecnaCastNazvu(L".."), L"_");
}

TEST_F(ConnectionsPageTest, CellEditsSetTerrainLevelsAndNotes)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85, 252.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        CVyxLomBod* l = c->GetPosledniBod();
        auto uprav = [&](int sloupec, const QString& text) {
            klikniNaRadek(s, l);
            const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
            Rect r;
            r.left = static_cast<int>(p);
            ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
            QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
            auto* editor = qobject_cast<QLineEdit*>(s.Strom()->Editor());
            ASSERT_NE(editor, nullptr) << sloupec;
            editor->selectAll();
            vxtest::typeText(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        uprav(3, QStringLiteral("252.75"));
        EXPECT_DOUBLE_EQ(l->GetVyskaTerenu(1), 252.75);
        EXPECT_TRUE(projekt().IsModified());
        uprav(4, QStringLiteral("249.70"));
        EXPECT_NEAR(l->GetNiveleta(true), 249.70, 1e-9);
        uprav(6, QStringLiteral("Revizní šachta"));
        EXPECT_EQ(l->GetPopis(), L"Revizní šachta");
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
        EXPECT_EQ(textBunky(s, p, 3), L"252.75");
        EXPECT_EQ(textBunky(s, p, 4), L"249.70");
        zavri(d);
    });
}

// The drop cell shows the stored invert, as the level cell does, and a drop typed there is
// that invert also in a network whose levels are the pipe's top. Taken as a top, the value
// the cell showed, left with Enter, lowered the drop by the pipe's outer diameter.
TEST_F(ConnectionsPageTest, ADropTypedIntoItsCellIsTheInvertTheCellShows)
{
    spl->SetTypNivelety(NIVELETA_VRCH);
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}, {40, -20}}, 249.70, 252.0);
    CVyxLomBod* l = lom(c, 1);
    l->NastavUlozeneVysky(249.90, 249.80);
    ASSERT_GT(l->GetVnejsiPrumer(), 0.1);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
        ASSERT_EQ(textBunky(s, p, 5), L"249.80");
        // The text as the cell shows it, then a new one; the held drop takes the level along.
        ASSERT_TRUE(l->IsDrzetSpadiste());
        for (const auto& [text, spadiste, niveleta] : {std::tuple{QStringLiteral("249.80"), 249.80, 249.90},
                                                       std::tuple{QStringLiteral("249.85"), 249.85, 249.95}}) {
            SCOPED_TRACE(text.toStdString());
            klikniNaRadek(s, l);
            Rect r;
            r.left = static_cast<int>(p);
            ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (5u << 24), &r));
            QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
            auto* editor = qobject_cast<QLineEdit*>(s.Strom()->Editor());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            vxtest::typeText(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_NEAR(l->GetSpadiste(true), spadiste, 1e-9);
            EXPECT_NEAR(l->GetUlozenaNiveleta(), niveleta, 1e-9);
            EXPECT_EQ(textBunky(s, p, 5), text.toStdWString());
        }
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, Screenshots)
{
    spl->SetDruhPripojek(0, L"Dešťová");
    spl->SetDruhPripojek(1, L"Splašková");
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 0), {{0, 0}, {0, -9}}, 250.20, 252.6);
    CVyxPripojka* c2 = napoj(L"Přípojka 2", terBod(lom(a, 0), 22, 0), {{22, 0}, {22, -6}, {28, -11}}, 250.05, 252.9);
    napoj(L"Přípojka 3", lom(a, 1), {{40, 0}, {40, 12}}, 250.0, 252.4);
    c2->PrvniLomBod()->SetPriznaky(c2->PrvniLomBod()->GetPriznaky() | LOM_SPADISTE);
    c2->PrvniLomBod()->NastavUlozeneVysky(NEZADANO, 250.01);
    lom(c2, 1)->NastavUlozeneVysky(250.03, NEZADANO);
    lom(c2, 1)->NastavTeren(1, 252.75, 4);
    c1->NastavPopis(L"RD č.p. 145");
    spustVC([&](CVxcDlgMain& d) {
        d.resize(d.width(), 860);
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c2);
        QCoreApplication::processEvents();
        snimekdialogu::uloz(d, "pages", "pripojky.png");
        dialogy[DlgPrejmenuj::IDD] = [&](ui::Dialog& dlg) {
            dlg.control<QLineEdit>(DlgPrejmenuj::IDC_PREDPONA)->setText(QStringLiteral("SP"));
            snimekdialogu::vyfot(static_cast<CVxAcDialog&>(dlg), "pages", "prejmenuj_pripojky.png");
            klikni(dlg, ui::ResultCancel);
        };
        klikni(s, P::IDC_PREJMENUJ);
        dialogy[CVxcDlgFmtTblPrip::IDD] = [&](ui::Dialog& dlg) {
            snimekdialogu::vyfot(static_cast<CVxAcDialog&>(dlg), "pages", "format_tabulky_pripojek.png");
            klikni(dlg, ui::ResultCancel);
        };
        klikni(s, P::IDC_FORMAT);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, AConnectionPickedInTheDrawingIsSelected)
{
    napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}});
    CVyxPripojka* c2 = napoj(L"Přípojka 2", lom(a, 2), {{80, 0}, {80, -10}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, spl);
        vstup().point(80.3, -6);
        klikni(s, P::IDC_VYBER_VE_VYKRESE);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.VybranyObjekt(), c2);
        EXPECT_EQ(s.control<QGroupBox>(P::IDC_SKUPINA)->title(), QStringLiteral("Přípojka: Přípojka 2"));
        EXPECT_EQ(host.editor().statusText(-5), L"");
        EXPECT_TRUE(d.isVisible());
        zavri(d);
    });
}

// "Relativní výška" from the context menu on a cell: the height dialog registered for it
// gets the cell's value and caption, and what it answers goes into the point.
TEST_F(ConnectionsPageTest, RelativeHeightThroughTheRegisteredHeightDialog)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85, 252.0);
    std::wstring titulek;
    double nabidnuto = 0;
    bool upravitelna = false;
    const CVxcDlgPrip::DialogVysky vlastni = CVxcDlgPrip::DejDialogVysky();
    CVxcDlgPrip::DejDialogVysky() = [&](QWidget*, double& hodnota, double& nula, const std::wstring& t, bool u) {
        titulek = t;
        nabidnuto = hodnota;
        upravitelna = u;
        hodnota = 252.45;
        nula = 252.60;
        return true;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        CVyxLomBod* l = c->GetPosledniBod();
        klikniNaRadek(s, l);
        ASSERT_NO_FATAL_FAILURE(menuBunky(s, l, 3, P::ID_RELATIVNI_VYSKA));
        EXPECT_EQ(titulek, L"Výška terénu UT:");
        EXPECT_DOUBLE_EQ(nabidnuto, 252.0);
        EXPECT_TRUE(upravitelna);
        EXPECT_DOUBLE_EQ(l->GetVyskaTerenu(1), 252.45);
        EXPECT_EQ(l->GetPriznakTerenu(1), 4);
        EXPECT_DOUBLE_EQ(projekt().GetVyskaZTI(), 252.60);
        EXPECT_EQ(pole(s, P::IDC_ZTI), L"252.60");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
    CVxcDlgPrip::DejDialogVysky() = vlastni;
}

// "Relativní výška" on a level or a drop in a network whose levels are the pipe's top: the
// dialog, captioned with that reference, offers the value in it, and what it answers is
// taken in it. Offered as the stored invert and taken as a top, 10 cm added to a level
// lowered the pipe by its outer diameter less those 10 cm.
TEST_F(ConnectionsPageTest, RelativeHeightOfALevelIsInTheNetworksReference)
{
    spl->SetTypNivelety(NIVELETA_VRCH);
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}, {40, -20}}, 249.70, 252.0);
    CVyxLomBod* stredni = lom(c, 1);
    stredni->NastavUlozeneVysky(249.90, 249.80);
    const double D = stredni->GetVnejsiPrumer();
    ASSERT_GT(D, 0.1);
    struct Pripad {
        int sloupec;
        const wchar_t* titulek;
        double nabidnuto;   // top of the pipe
        double dno;         // the stored invert after 5 cm more
    };
    const Pripad pripady[] = {
        {4, L"Výška nivelety (vrch):", 249.90 + D, 249.95},
        {5, L"Výška spadiště (vrch):", 249.80 + D, 249.85},
    };
    std::wstring titulek;
    double nabidnuto = 0;
    const CVxcDlgPrip::DialogVysky vlastni = CVxcDlgPrip::DejDialogVysky();
    CVxcDlgPrip::DejDialogVysky() = [&](QWidget*, double& hodnota, double&, const std::wstring& t, bool) {
        titulek = t;
        nabidnuto = hodnota;
        hodnota += 0.05;
        return true;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.sloupec);
            klikniNaRadek(s, stredni);
            ASSERT_NO_FATAL_FAILURE(menuBunky(s, stredni, p.sloupec, P::ID_RELATIVNI_VYSKA));
            EXPECT_EQ(titulek, p.titulek);
            EXPECT_NEAR(nabidnuto, p.nabidnuto, 1e-6);
            EXPECT_NEAR(p.sloupec == 4 ? stredni->GetUlozenaNiveleta() : stredni->GetSpadiste(true), p.dno, 1e-6);
        }
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
    CVxcDlgPrip::DejDialogVysky() = vlastni;
}

// "Relativní výška" on the level of a point that keeps none of its own, in a network whose
// levels are the pipe's top: a terrain point of a connection and the mouth of a connection
// joined at a terrain point of the main route offer their level in that reference too, as
// a break point does. Offered as the invert under the caption "(vrch)", the dialog showed
// a level the pipe's top does not have, and the relative height from it.
TEST_F(ConnectionsPageTest, RelativeHeightOfALevelKeptByNoPointIsInTheNetworksReferenceToo)
{
    spl->SetTypNivelety(NIVELETA_VRCH);
    CVyxTerBod* j = terBod(lom(a, 0), 20, 0);
    CVyxPripojka* c = napoj(L"Přípojka 1", j, {{20, 0}, {20, -10}}, 249.70, 252.0);
    CVyxTerBod* t = terBod(lom(c, 0), 20, -5);
    ASSERT_NEAR(j->GetNiveleta(true), 249.90, 1e-9);
    ASSERT_NEAR(t->GetNiveleta(true), 249.80, 1e-9);
    ASSERT_GT(j->GetVnejsiPrumer(), 0.1);
    ASSERT_GT(t->GetVnejsiPrumer(), 0.1);
    ASSERT_NE(j->GetVnejsiPrumer(), t->GetVnejsiPrumer());
    struct Pripad {
        const char* radek;
        const CVyxBod* bod;
        double nabidnuto;   // top of the pipe
    };
    const Pripad pripady[] = {
        {"terrain point", t, 249.80 + t->GetVnejsiPrumer()},
        {"mouth at a terrain point", lom(c, 0), 249.90 + j->GetVnejsiPrumer()},
    };
    std::wstring titulek;
    double nabidnuto = 0;
    bool upravitelna = true;
    const CVxcDlgPrip::DialogVysky vlastni = CVxcDlgPrip::DejDialogVysky();
    CVxcDlgPrip::DejDialogVysky() = [&](QWidget*, double& hodnota, double&, const std::wstring& tt, bool u) {
        titulek = tt;
        nabidnuto = hodnota;
        upravitelna = u;
        return true;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.radek);
            titulek.clear();
            klikniNaRadek(s, p.bod);
            ASSERT_NO_FATAL_FAILURE(menuBunky(s, p.bod, 4, P::ID_RELATIVNI_VYSKA));
            EXPECT_EQ(titulek, L"Výška nivelety (vrch):");
            EXPECT_NEAR(nabidnuto, p.nabidnuto, 1e-6);
            EXPECT_FALSE(upravitelna);
        }
        EXPECT_NEAR(t->GetNiveleta(true), 249.80, 1e-9);
        zavri(d);
    });
    CVxcDlgPrip::DejDialogVysky() = vlastni;
}

// The height dialog itself, left with OK and no change on a terrain height or on a level of
// a connection's point: nothing is written, the project is not marked.
TEST_F(ConnectionsPageTest, TheHeightDialogLeftAloneWritesNothing)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.8537, 252.0);
    CVyxLomBod* l = c->GetPosledniBod();
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[CVxcDlgVyska::IDD] = [&](ui::Dialog& v) {
        QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    const uint32_t priznaky = l->GetPriznaky();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        for (int sloupec : {3, 4}) {
            SCOPED_TRACE(sloupec);
            klikniNaRadek(s, l);
            ASSERT_NO_FATAL_FAILURE(menuBunky(s, l, sloupec, P::ID_RELATIVNI_VYSKA));
            EXPECT_FALSE(projekt().IsModified());
            EXPECT_EQ(l->GetUlozenaNiveleta(), 249.8537);
            EXPECT_EQ(l->GetVyskaTerenu(1), 252.0);
            EXPECT_EQ(l->GetPriznaky(), priznaky);
        }
        zavri(d);
    });
}

// A terrain height given through the height dialog is taken as the same height typed into
// the cell: the interpolated point beside it follows.
TEST_F(ConnectionsPageTest, AHeightFromTheDialogMovesTheInterpolatedNeighbours)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}, {40, -20}}, 249.85, 252.0);
    CVyxLomBod* prvni = c->PrvniLomBod();
    CVyxLomBod* stredni = lom(c, 1);
    CVyxLomBod* posledni = c->GetPosledniBod();
    prvni->NastavTeren(1, 252.0, 4);
    c->InterpolujTereny(1);
    ASSERT_EQ(stredni->GetPriznakTerenu(1), TER_INTERPOLACE);
    ASSERT_DOUBLE_EQ(stredni->GetVyskaTerenu(1), 252.0);
    projekt().ClearModified(0xFFFFFFFF);
    dialogy[CVxcDlgVyska::IDD] = [](ui::Dialog& v) {
        auto* e = v.control<QLineEdit>(CVxcDlgVyska::IDC_ABSOLUTNI);
        e->setFocus();
        e->selectAll();
        vxtest::typeText(e, QStringLiteral("254"));
        QTest::mouseClick(v.control<QAbstractButton>(ui::ResultOk), Qt::LeftButton);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, posledni);
        ASSERT_NO_FATAL_FAILURE(menuBunky(s, posledni, 3, P::ID_RELATIVNI_VYSKA));
        EXPECT_DOUBLE_EQ(posledni->GetVyskaTerenu(1), 254.0);
        EXPECT_EQ(posledni->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_NEAR(stredni->GetVyskaTerenu(1), 253.0, 1e-9);
        EXPECT_EQ(stredni->GetPriznakTerenu(1), TER_INTERPOLACE);
        EXPECT_EQ(textBunky(s, s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(stredni)), 3), L"253.00");
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// A size chosen for a connection goes to all its sections in their own material, also
// when the connection has no material of its own (the sections have); the project is marked
// changed only when a section took it. "Relativní výška" on a mouth's level offers the
// level its cell shows (the main route's at the joint), read only.
TEST_F(ConnectionsPageTest, ASizeChosenReachesEverySectionOfTheConnection)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -6}, {46, -14}}, 249.85, 252.0);
    // The materials are the sections' only.
    c->PriradMaterial(nullptr);
    c->PriradProfil(nullptr);
    lom(c, 0)->NastavUlozeneVysky(249.95, NEZADANO);
    double nabidnuto = 0;
    bool upravitelna = true;
    const CVxcDlgPrip::DialogVysky vlastni = CVxcDlgPrip::DejDialogVysky();
    CVxcDlgPrip::DejDialogVysky() = [&](QWidget*, double& hodnota, double&, const std::wstring&, bool u) {
        nabidnuto = hodnota;
        upravitelna = u;
        return true;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c);
        auto* dimenze = s.control<QComboBox>(P::IDC_DIMENZE);
        ASSERT_NE(dimenze, nullptr);
        EXPECT_EQ(dimenze->currentText(), QString::fromStdWString(dn150->GetPopis()));
        vxtest::chooseWithArrows(dimenze, QString::fromStdWString(dn300->GetPopis()));
        for (CVyxLomBod* l : c->GetLomy()) {
            if (const CVyxUsek* u = l->GetVlastniUsek()) {
                EXPECT_EQ(u->GetProfil(), dn300) << os::toUtf8(l->GetName());
            }
        }
        EXPECT_TRUE(projekt().IsModified());
        EXPECT_EQ(dimenze->currentText(), QString::fromStdWString(dn300->GetPopis()));

        // The mouth: its cell and the height dialog show the main route's invert.
        const unsigned usti = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(lom(c, 0)));
        EXPECT_EQ(textBunky(s, usti, 4), L"249.80");
        klikniNaRadek(s, lom(c, 0));
        ASSERT_NO_FATAL_FAILURE(menuBunky(s, lom(c, 0), 4, P::ID_RELATIVNI_VYSKA));
        EXPECT_DOUBLE_EQ(nabidnuto, 249.80);
        EXPECT_FALSE(upravitelna);
        zavri(d);
    });
    CVxcDlgPrip::DejDialogVysky() = vlastni;
}

// The ±0.00 level typed and not left counts when the dialog is closed with its close box,
// which takes no focus: the level is the project's before closing asks about the changes.
TEST_F(ConnectionsPageTest, ALevelTypedAndNotLeftCountsWhenTheDialogIsClosed)
{
    napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}});
    projekt().ClearModified(0xFFFFFFFF);
    const double predtim = projekt().GetVyskaZTI();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        auto* zti = s.control<QLineEdit>(P::IDC_ZTI);
        ASSERT_TRUE(zti->isEnabled());
        QTest::mouseClick(zti, Qt::LeftButton);
        zti->selectAll();
        QTest::keyClick(zti, Qt::Key_Delete);
        vxtest::typeText(zti, QStringLiteral("251.25"));
        ASSERT_TRUE(zti->hasFocus());
        EXPECT_EQ(projekt().GetVyskaZTI(), predtim);
        prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
        d.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_DOUBLE_EQ(projekt().GetVyskaZTI(), 251.25);
}

// "Popiš do situace" labels connections in the plan with their network's route-list
// options: a connection's row (or one of its points) labels that connection, a main
// route's row the connections joined along it (not the route), the network's row all its
// connections. Labels are updated, never doubled. The plan is written, read by the
// independent DXF reader and rendered.
TEST_F(ConnectionsPageTest, ConnectionsAreLabelledInThePlan)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    fs::copy(fs::path(VX_SOURCE_DIR) / "data" / "LIN", os::pathFromWide(catalogue.data) / "LIN",
             fs::copy_options::recursive);
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -12}});
    CVyxPripojka* c2 = napoj(L"Přípojka 2", terBod(lom(a, 0), 20, 0), {{20, 0}, {20, -10}, {28, -16}});
    CVyxPripojka* c3 = napoj(L"Přípojka 3", lom(a, 2), {{80, 0}, {80, 14}});
    // Their pipes are DN 150 by the table of nominal diameters.
    CVyxProfil* dn = nullptr;
    ASSERT_TRUE(material->PridejProfil(13, &dn));
    dn->NastavRozmery(150.0f, 4.0f);
    for (CVyxPripojka* c : {c1, c2, c3})
        for (CVyxLomBod* l : c->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek())
                u->PriradProfil(dn);
    // Long name, length and DN.
    spl->SetPopisTras(0x1 | 0x2 | 0x8);
    ASSERT_TRUE(VykresliSituaci(*spl, false));

    // The route labels in model space: key -> text, height, layer.
    struct Popis {
        std::wstring text;
        double vyska = 0;
        cad::ObjectId hladina;
        cad::Point3d misto;
    };
    auto popisy = [this] {
        std::map<uint64_t, Popis> v;
        cad::Database& db = doc().database();
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities()) {
            int16_t druh = 0;
            uint64_t klic = 0;
            const auto* m = dynamic_cast<const cad::MText*>(db.peek(id));
            if (m && CtiOznaceniPopisu(m, druh, klic) && druh == POPIS_TRASY) {
                EXPECT_EQ(v.count(klic), 0u) << "a label doubled";
                v[klic] = {m->contents(), m->textHeight(), m->layer(), m->location()};
            }
        }
        return v;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_POPIS_SITUACE);
        auto v = popisy();
        ASSERT_EQ(v.size(), 1u);
        ASSERT_EQ(v.count(c1->KlicPopisuTrasy()), 1u);
        EXPECT_EQ(v[c1->KlicPopisuTrasy()].text, L"Přípojka 1 - DN 150 - 12.0 m");
        EXPECT_DOUBLE_EQ(v[c1->KlicPopisuTrasy()].vyska, 2.0);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Trasy / přípojky byly popsány");
        EXPECT_EQ(prompter.balloons().back().text, L"pro: Přípojka 1");

        // A point of the connection stands for it; the new options reach its label.
        spl->SetPopisTras(0x1 | 0x2);
        klikniNaRadek(s, lom(c1, 1));
        klikni(s, P::IDC_POPIS_SITUACE);
        v = popisy();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[c1->KlicPopisuTrasy()].text, L"Přípojka 1 - 12.0 m");

        // The main route: the connections joined along it, the route keeps no label.
        spl->SetPopisTras(0x1 | 0x2 | 0x8);
        klikniNaRadek(s, a);
        klikni(s, P::IDC_POPIS_SITUACE);
        v = popisy();
        EXPECT_EQ(v.size(), 3u);
        EXPECT_EQ(v.count(a->KlicPopisuTrasy()), 0u);
        for (CVyxPripojka* c : {c1, c2, c3})
            EXPECT_EQ(v.count(c->KlicPopisuTrasy()), 1u) << os::toUtf8(c->GetNazev());
        EXPECT_EQ(v[c2->KlicPopisuTrasy()].text, L"Přípojka 2 - DN 150 - 20.0 m");
        EXPECT_EQ(prompter.balloons().back().text, L"pro: Stoka A");
        // All on the layer of the connections' labels.
        for (const auto& [klic, p] : v)
            EXPECT_EQ(p.hladina, v[c1->KlicPopisuTrasy()].hladina);
        const auto* vrstva = dynamic_cast<const cad::LayerRecord*>(doc().database().peek(v.begin()->second.hladina));
        ASSERT_NE(vrstva, nullptr);
        EXPECT_TRUE(vrstva->name().ends_with(L"_" + spl->GetHladina(5))) << os::toUtf8(vrstva->name());

        // The network: its connections again, updated in place.
        klikniNaRadek(s, spl);
        klikni(s, P::IDC_POPIS_SITUACE);
        EXPECT_EQ(popisy().size(), 3u);
        EXPECT_EQ(prompter.balloons().back().text, L"pro: Splašková");

        const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
        fs::create_directories(slozka);
        ASSERT_EQ(cad::writeDrawing(doc().database(), slozka / "pripojky_popisy.dxf"), cad::Status::Success);
        zavri(d);
    });

    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    const std::string zprava = vxtest::runCapturing("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_check.py '" +
                                                 os::utf8FromPath(slozka / "pripojky_popisy.dxf") + "' 2>&1")
                                   .output;
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    render::RenderOptions volby;
    volby.background = QColor(33, 40, 48);
    const render::ViewTransform pohled(cad::Point2d(45.0, 0.0), 12.0, QSize(1300, 660));
    const QImage obraz = render::renderToImage(doc().database(), pohled, volby);
    ASSERT_FALSE(obraz.isNull());
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "pripojky_popisy.png", &chyba)) << chyba;
    // Each label is drawn where the model put it: ink around its anchor, 2 left of its line.
    for (const auto& [klic, p] : popisy()) {
        const QPointF bod = pohled.toDevice(cad::Point2d(p.misto.x, p.misto.y));
        int inkoust = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                const QPoint q(int(bod.x()) + dx, int(bod.y()) + dy);
                if (obraz.rect().contains(q) && obraz.pixelColor(q) != volby.background)
                    ++inkoust;
            }
        EXPECT_GT(inkoust, 10) << os::toUtf8(p.text);
    }
}

// "Zadej body" on a main route's row joins the first connection at the route's first break
// point without asking for the joint; the next one's joint is picked.
TEST_F(ConnectionsPageTest, PointsEnteredFromTheSelectedMainRoute)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, a);
        host.commandLine().takeNew();
        // A further point and Enter make the connection; Esc at the next joint ends.
        vstup().point(0, -10).enter().cancel();
        klikni(s, P::IDC_ZADEJ_BODY);
        EXPECT_TRUE(vstup().empty());
        ASSERT_EQ(nazvy(spl).size(), 1u);
        auto* nova = static_cast<CVyxPripojka*>(spl->GetPotomci().begin()->second);
        EXPECT_EQ(nova->GetBodNapojeni(), lom(a, 0));
        EXPECT_EQ(nova->GetLomy().size(), 2u);
        const std::wstring radky = host.commandLine().takeNew();
        const std::wstring vyzva = L"Vyber bod na trase pro připojení přípojky:";
        std::size_t kolik = 0;
        for (std::size_t i = radky.find(vyzva); i != std::wstring::npos; i = radky.find(vyzva, i + 1))
            ++kolik;
        EXPECT_EQ(kolik, 1u) << "only the second connection's joint is asked for";
        zavri(d);
    });
}

// Space in an open cell edit of a terrain column takes the height from the drawing, as in
// the cell; a closed "Generuj nivelety" question regenerates as "Ne" does.
// A height typed into a terrain cell is the height typed; the added constant is for heights
// taken from drawing texts (Space), which still get it.
TEST_F(ConnectionsPageTest, ATypedTerrainHeightGetsNoAddedConstant)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85, 252.0);
    projekt().SetPricitani(true, 200);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        CVyxLomBod* l = c->GetPosledniBod();
        auto editor = [&](int sloupec) -> QLineEdit* {
            klikniNaRadek(s, l);
            const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
            Rect r;
            r.left = static_cast<int>(p);
            if (!s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r))
                return nullptr;
            QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
            auto* e = qobject_cast<QLineEdit*>(s.Strom()->Editor());
            if (e)
                e->selectAll();
            return e;
        };
        for (const auto& [sloupec, text, vyska] : {std::tuple{2, QStringLiteral("12"), 12.0},
                                                   std::tuple{3, QStringLiteral("80.5"), 80.5}}) {
            QLineEdit* e = editor(sloupec);
            ASSERT_NE(e, nullptr) << sloupec;
            vxtest::typeText(e, text);
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_DOUBLE_EQ(l->GetVyskaTerenu(sloupec - 2), vyska) << sloupec;
        }
        // "12" picked from the drawing with Space (Ctrl: the text's own place, no interpolation).
        QLineEdit* e = editor(3);
        ASSERT_NE(e, nullptr);
        vstup().pick(text(L"12", 41, -9));
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Space, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_DOUBLE_EQ(l->GetVyskaTerenu(1), 212.0);
        zavri(d);
    });
}

TEST_F(ConnectionsPageTest, SpaceInACellEditAndAClosedQuestionOfTheGrade)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 250.50, 252.0);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        CVyxLomBod* l = c->GetPosledniBod();
        klikniNaRadek(s, l);
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (3u << 24), &r));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Return);
        auto* editor = qobject_cast<QLineEdit*>(s.Strom()->Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        vxtest::typeText(editor, QStringLiteral("7"));
        vstup().pick(text(L"253.15", 41, -9));
        {
            ui::HeldModifiers ctrl(Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(vstup().empty());
        EXPECT_DOUBLE_EQ(l->GetVyskaTerenu(1), 253.15);
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

        // The question closed: the joint's height is regenerated as after "Ne", the end
        // level that was entered stays.
        CVyxLomBod* f = c->PrvniLomBod();
        ASSERT_FALSE(f->MaPriznak(LOM_SPADISTE));
        klikniNaRadek(s, c);
        prompter.answer(0, false, L"Upravit i koncovou niveletu?");
        klikni(s, P::IDC_GENERUJ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(f->MaPriznak(LOM_SPADISTE));
        EXPECT_GT(f->GetSpadiste(true), 249.80);
        EXPECT_DOUBLE_EQ(l->GetNiveleta(true), 250.50);
        zavri(d);
    });
}

// A command that fails half way is shown, the page stays, and the next VC checks the data.
TEST_F(ConnectionsPageTest, AFailedCommandFlagsTheDataCheck)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -8}});
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, lom(c, 1));
        {
            // The drawing is busy with a transaction of its own: drawing the profile fails.
            CVyxTrans jina;
            prompter.answer(ui::IdOk);
            klikni(s, P::IDC_VYKRESLI_REZ);
        }
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().back().title, L"Program vyvolal výjimku");
        EXPECT_EQ(projekt().GetKontrolaIntegrity(), 1);
        EXPECT_TRUE(d.isVisible());
        projekt().SetKontrolaIntegrity(0);
        zavri(d);
    });
}

// "Vykresli řez" on a connection: the question about the insertion point answered "Ano", the
// profile goes to the automatic point right of the main route's, and the view shows it there
// (the plan lies far from it). The picture is kept to be looked at.
TEST_F(ConnectionsPageTest, AConnectionsProfileIsDrawnWhereTheViewThenShows)
{
    constexpr int ANO_PROFILU = 2;
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -6}, {46, -14}}, 250.30, 252.60);
    lom(c, 0)->NastavTeren(1, 252.30, 4);
    lom(c, 1)->NastavTeren(1, 252.45, 4);
    c->RegenerujNiveletuPripojky(false);
    // The support files that a profile needs, as the installation gives them.
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN", os::pathFromWide(catalogue.data) / "LIN",
                          std::filesystem::copy_options::recursive);
    host.editor().setCurrentView({2040, 1000}, 120, 200);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c);
        prompter.answer(ANO_PROFILU, false, L"Není definován vkládací bod pro řez Přípojka 1");
        klikni(s, P::IDC_VYKRESLI_REZ);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        zavri(d);
    });
    ASSERT_TRUE(c->IsRezVykreslen());
    const CVyxRez& rez = c->GetRez();
    const cad::Point2d p0 = rez.m_ZakladniBod;
    const cad::Point2d p1(p0.x + c->GetKonecneStaniceni() * 1000.0 / rez.m_iMeritkoX + 65.0, p0.y + rez.GetVyskaFormatu());
    const host::View& v = doc().view();
    EXPECT_GT(v.centre().x, p0.x);
    EXPECT_LT(v.centre().x, p1.x);
    EXPECT_GT(v.centre().y, p0.y);
    EXPECT_LT(v.centre().y, p1.y);
    EXPECT_GE(v.height(), p1.y - p0.y);

    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
    std::filesystem::create_directories(slozka);
    render::RenderOptions volby;
    volby.background = QColor(33, 40, 48);
    const render::ViewTransform pohled(cad::Point2d(v.centre().x, v.centre().y), 900.0 / v.height(), QSize(1400, 900));
    const QImage obraz = render::renderToImage(doc().database(), pohled, volby);
    ASSERT_FALSE(obraz.isNull());
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "rez_pripojky.png", &chyba)) << chyba;
    // The pipe at the inner break point, close up: its top line stops at the manhole's walls.
    const double st = lom(c, 1)->GetStaniceni();
    const render::ViewTransform detail(
        cad::Point2d(rez.XStaniceni(st, true), rez.YVysky(lom(c, 1)->GetNiveleta(true), st, true)),
        pohled.pixelsPerUnit() * 10, QSize(1400, 900));
    EXPECT_TRUE(render::savePng(render::renderToImage(doc().database(), detail, volby), slozka / "rez_pripojky_lom.png", &chyba)) << chyba;
}

// "Vykresli řez" starts a drawing of its own: with "Překreslovat křížení" a connection's
// profile redraws the drawn routes its own crossings meet, not those an earlier drawing met.
// Přípojka 1 crosses the water main drawn on the grade-line page: drawing it redraws the
// main; drawing Přípojka 2, which crosses nothing, then leaves the main alone; the main
// deleted in the project tree, drawing Přípojka 1 again draws it alone (the page called the
// deleted main).
TEST_F(ConnectionsPageTest, DrawingAProfileRedrawsOnlyTheRoutesItsOwnCrossingsMeet)
{
    CVyxPripojka* c1 = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -20}}, 249.90, 252.40);
    CVyxPripojka* c2 = napoj(L"Přípojka 2", lom(a, 0), {{0, 0}, {0, -8}}, 249.95, 252.50);
    auto* voda = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* rad = trasa(voda, L"Řad 1", {{30, -10}, {50, -10}});
    for (CVyxLomBod* l : rad->GetLomy()) {
        l->NastavUlozeneVysky(251.0, NEZADANO);
        l->NastavTeren(1, 252.5, 4);
        if (CVyxUsek* u = l->GetVlastniUsek()) {
            u->PriradMaterial(material);
            u->PriradProfil(dn150);
        }
    }
    umistiRez(*a);
    double y = 1500;
    for (CVyxTrasa* t : {static_cast<CVyxTrasa*>(c1), static_cast<CVyxTrasa*>(c2), rad}) {
        if (t != rad) {
            lom(t, 0)->NastavTeren(1, 252.30, 4);
            static_cast<CVyxPripojka*>(t)->RegenerujNiveletuPripojky(false);
            t->GetRez().m_uPriznaky |= 0x200;
        }
        CVyxRez& rez = t->GetRez();
        rez.m_bUmisteniZname = 1;
        rez.m_ZakladniBod = cad::Point2d(0, y);
        rez.m_iMeritkoX = 500;
        rez.m_iMeritkoY = 100;
        rez.m_dSR = 245.0;
        y += 500;
    }
    constexpr int ZALOZKA_NIVELETY = 2;
    spustVC([&](CVxcDlgMain& d) {
        klikniVeStromu(d, rad);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                          d.Zalozky()->ObdelnikZalozky(ZALOZKA_NIVELETY).center());
        QCoreApplication::processEvents();
        auto& niveleta = static_cast<CVyxTabsTreeDialog&>(*d.Zalozky()->GetPage(ZALOZKA_NIVELETY));
        klikniNaRadek(niveleta, rad);
        klikni(niveleta, CVxcDlgNiv::IDC_VYKRESLI);
        ASSERT_TRUE(rad->IsRezVykreslen());
        const int radPoprve = rad->GetPriponaBloku();

        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_VYKRESLI_REZ);
        ASSERT_TRUE(c1->IsRezVykreslen());
        EXPECT_EQ(rad->GetPriponaBloku(), radPoprve + 1) << "the main Přípojka 1 crosses was redrawn";

        klikniNaRadek(s, c2);
        klikni(s, P::IDC_VYKRESLI_REZ);
        ASSERT_TRUE(c2->IsRezVykreslen());
        EXPECT_EQ(rad->GetPriponaBloku(), radPoprve + 1) << "Přípojka 2 crosses nothing: the main stays as it was";

        klikniVeStromu(d, rad);
        prompter.answer(ui::IdYes, false, L"Opravdu smazat celou trasu");
        klikni(d, CVxcDlgMain::IDC_VYMAZ);
        ASSERT_EQ(voda->NajdiPotomka(L"Řad 1"), nullptr);

        klikniVeStromu(d, spl);
        const int predtim = c1->GetPriponaBloku();
        klikniNaRadek(s, c1);
        klikni(s, P::IDC_VYKRESLI_REZ);
        EXPECT_EQ(c1->GetPriponaBloku(), predtim + 1);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_TRUE(d.isVisible());
        zavri(d);
    });
}

// After "Přejmenovat" both trees paint the new names at once: what they show then is what
// they show after the tab was changed away and back (which builds them anew).
TEST_F(ConnectionsPageTest, RenamedConnectionsShowAtOnceInBothTrees)
{
    napoj(L"Přípojka 1", lom(a, 0), {{0, 0}, {0, -8}});
    napoj(L"Přípojka 2", lom(a, 1), {{40, 0}, {40, -8}});
    struct Pripad {
        const char* jak;
        bool celaSit;
        const wchar_t* predpona;
    } pripady[] = {{"the selected route", false, L"NOVÁ-"}, {"the whole network", true, L"S"}};
    spustVC([&](CVxcDlgMain& d) {
        d.resize(d.width(), 860);
        CVxcDlgPrip& s = otevri(d, spl);
        // What the window shows (its backing store), not a fresh rendering of the widgets.
        auto naObrazovce = [&](QWidget* w) {
            QCoreApplication::processEvents();
            const QPoint p = w->mapTo(w->window(), QPoint(0, 0));
            return w->screen()->grabWindow(w->window()->winId(), p.x(), p.y(), w->width(), w->height()).toImage();
        };
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.jak);
            klikniNaRadek(s, a);
            dialogy[DlgPrejmenuj::IDD] = [&](ui::Dialog& dlg) {
                klikni(dlg, p.celaSit ? DlgPrejmenuj::IDC_PRO_SIT : DlgPrejmenuj::IDC_PRO_TRASU);
                auto* predpona = dlg.control<QLineEdit>(DlgPrejmenuj::IDC_PREDPONA);
                QTest::mouseClick(predpona, Qt::LeftButton);
                vxtest::typeText(predpona, QString::fromStdWString(p.predpona));
                klikni(dlg, ui::ResultOk);
            };
            klikni(s, P::IDC_PREJMENUJ);
            ASSERT_EQ(nazvy(spl), (std::vector<std::wstring>{std::wstring(L"Přípojka ") + p.predpona + L"1",
                                                             std::wstring(L"Přípojka ") + p.predpona + L"2"}));
            const QImage stranaHned = naObrazovce(s.Strom()->Viewport());
            const QImage hlavniHned = naObrazovce(d.Strom()->Viewport());
            // The tab away and back.
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
            QCoreApplication::processEvents();
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                              d.Zalozky()->ObdelnikZalozky(ZALOZKA_PRIPOJEK).center());
            EXPECT_TRUE(stranaHned == naObrazovce(s.Strom()->Viewport())) << "the page's tree";
            EXPECT_TRUE(hlavniHned == naObrazovce(d.Strom()->Viewport())) << "the main tree";
            const std::string jmeno = p.celaSit ? "sit" : "trasa";
            stranaHned.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/pages/prejmenovane_" + jmeno + "_strana.png"));
            hlavniHned.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/pages/prejmenovane_" + jmeno + "_hlavni.png"));
        }
        zavri(d);
    });
}

// The PT and UT cells take their colour as they are painted: an interpolated height is grey,
// and the same height entered through "Relativní výška" is black at once, though the tree is
// only redrawn.
TEST_F(ConnectionsPageTest, AnEnteredTerrainHeightIsNoLongerGrey)
{
    CVyxPripojka* c = napoj(L"Přípojka 1", lom(a, 1), {{40, 0}, {40, -10}}, 249.85);
    CVyxLomBod* l = c->GetPosledniBod();
    l->NastavTeren(1, 252.0, 1);
    projekt().ClearModified(0xFFFFFFFF);
    const CVxcDlgPrip::DialogVysky vlastni = CVxcDlgPrip::DejDialogVysky();
    CVxcDlgPrip::DejDialogVysky() = [&](QWidget*, double& hodnota, double&, const std::wstring&, bool) {
        hodnota = 252.45;
        return true;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgPrip& s = otevri(d, spl);
        klikniNaRadek(s, l);
        const unsigned p = s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l));
        auto barva = [&] {
            s.Strom()->Viewport()->repaint();
            return static_cast<uint32_t>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, p, 3));
        };
        EXPECT_EQ(barva(), 0xC8C8C8u);
        ASSERT_NO_FATAL_FAILURE(menuBunky(s, l, 3, P::ID_RELATIVNI_VYSKA));
        ASSERT_EQ(l->GetPriznakTerenu(1), 4);
        ASSERT_EQ(s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(l)), p);
        EXPECT_EQ(barva(), 0x000000u);
        zavri(d);
    });
    CVxcDlgPrip::DejDialogVysky() = vlastni;
}
