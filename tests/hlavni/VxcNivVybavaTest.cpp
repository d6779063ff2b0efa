// The equipment commands of the grade-line page and their dialogs, driven as a person drives
// them (clicks, keys, typed values on the real widgets): material and size of sections and a
// network through the bulk dialog, a manhole, fittings, an object, the height dialog and the
// automatic grade line; the model is checked afterwards and a picture of each dialog kept.
#include "ComboKeys.h"
#include "EditorMaterialu.h"
#include "HeadlessDialogs.h"
#include "NoveSiteFixture.h"
#include "SnimekDialogu.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Dialogs/VxCDlgSachty.h"
#include "_Dialogs/VxcDlgArmatury.h"
#include "_Dialogs/VxcDlgDefinujObjekt.h"
#include "_Dialogs/VxcDlgNivAuto.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcDlgZmenaMat.h"
#include "_Dialogs/VxcNivPravidla.h"
#include "_Dialogs/VxcNivVybava.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxObrazky.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "host/Script.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>

using namespace novesitetest;

namespace {

class NivVybavaTest : public NoveSiteTest {
protected:
    NivVybavaTest()
    {
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Čedič", kamenina));
        for (int32_t dn : {15, 17})
            kamenina->PridejProfil(dn);
        projekt->GetMaterialy().NajdiMaterial(L"PVC SN 8", pvc);
        // Every material of the catalogue is offered.
        nastaveni.Glob_prepinace &= ~PREP_FILTRUJ_MATERIALY;
    }

    // A route through points along x, numbered, with its sections.
    CVyxTrasa* trasa(CVyxSit* s, const std::wstring& nazev, std::initializer_list<double> x, double y = 0.0)
    {
        auto* t = new CVyxTrasa(s, nazev, L"Š");
        s->PridejTrasu(t);
        for (double v : x)
            t->PridejLom(cad::Point2d(v, y));
        t->PrepocitejStaniceni();
        t->PrecislujAutomaticky();
        for (CVyxLomBod* l : t->GetLomy())
            l->AktualizujVazby();
        return t;
    }
    CVyxPripojka* pripojka(CVyxSit* s, const std::wstring& nazev, CVyxLomBod* napojeni, double delka)
    {
        auto* p = new CVyxPripojka(s, nazev, L"p");
        s->PridejTrasu(p);
        napojeni->PridejPripojku(p);
        const cad::Point2d a = napojeni->GetPoloha();
        p->PridejLom(a);
        p->PridejLom(cad::Point2d(a.x, a.y + delka));
        p->PrepocitejStaniceni();
        p->PrecislujAutomaticky();
        for (CVyxLomBod* l : p->GetLomy())
            l->AktualizujVazby();
        return p;
    }
    static CVyxLomBod* lom(CVyxTrasa* t, std::size_t i)
    {
        auto it = t->GetLomy().begin();
        std::advance(it, static_cast<std::ptrdiff_t>(i));
        return *it;
    }
    static std::vector<std::wstring> useky(CVyxTrasa* t)
    {
        std::vector<std::wstring> v;
        for (CVyxLomBod* b : t->GetLomy())
            if (const CVyxUsek* u = b->GetVlastniUsek())
                v.push_back((u->GetMaterial() ? u->GetMaterial()->GetName() : L"-") + L"/" +
                            (u->GetProfil() ? std::to_wstring(u->GetProfil()->GetDN()) : L"-"));
        return v;
    }

    // Runs a command; each dialog it opens is shown, made active and handed to `akce`.
    template <class F>
    auto spust(F&& prikaz, const std::function<void(ui::Dialog&)>& akce)
    {
        ui::setModalDriver([&](ui::Dialog& d) {
            ukaz(d);
            akce(d);
        });
        auto vysledek = prikaz();
        ui::setModalDriver({});
        return vysledek;
    }

    // Chooses an item of a combo by its text with the arrow keys, as a person does.
    static void zvol(const ui::Dialog& d, int id, const QString& text)
    {
        vxtest::chooseWithArrows(NivVybavaTest::c<QComboBox>(d, id), text);
    }
    // Types into an edit and commits with Enter.
    static void zadej(const ui::Dialog& d, int id, const QString& text)
    {
        prepis(d, id, text);
        QTest::keyClick(c<QWidget>(d, id), Qt::Key_Return);
        QApplication::processEvents();
    }
    static void snimek(ui::Dialog& d, const char* nazev)
    {
        snimekdialogu::vyfot(static_cast<CVxAcDialog&>(d), "pages", nazev);
    }
    bool zmeneno() const { return projekt->IsModified(); }

    // A sewer in metres with levels of more decimals than shown, an object made with OK on
    // its second section.
    void objektNaStoce(CVyxTrasa*& t, CVyxObjekt*& o)
    {
        nastaveni.TypJednotek = 1;   // " m"
        t = trasa(sit(L"Kanalizace", SIT_KAN_SPL), L"Stoka A", {0, 30, 60, 90, 120});
        for (CVyxLomBod* b : t->GetLomy())
            b->NastavNiveletu(240.01234 - b->GetStaniceni() / 100.0, false, false, true);
        ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                          [&](ui::Dialog& d) { klik(d, ui::ResultOk); }));
        o = lom(t, 1)->GetVlastniUsek()->GetObjekt();
        ASSERT_NE(o, nullptr);
    }

    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pvc = nullptr;
};

// ---------------------------------------------------------------------------------------
// Bulk material change

TEST_F(NivVybavaTest, SectionMaterialAndSizeChosenAndCopiedAlongTheRoute)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70, 110});
    lom(t, 2)->GetVlastniUsek()->PriradProfil(pvc->NajdiProfil(19));
    projekt->ClearModified(0xFFFFFFFF);
    const int vysledek = spust([&] { return vybava::HromadnaZmena(nullptr, lom(t, 1), lom(t, 1)); }, [&](ui::Dialog& d) {
        EXPECT_EQ(d.templateId(), 127u);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Hromadná změna materilálu"));
        EXPECT_EQ(static_cast<CVxAcDialog&>(d).Zahlavi(), L"Hromadné nastavení materiálu a dimenze");
        EXPECT_EQ(c<QComboBox>(d, 1065)->currentText(), QStringLiteral("PVC SN 8"));
        EXPECT_TRUE(c<QWidget>(d, 1067)->isEnabled());
        // The second section takes stoneware: 16 is not made in it, the next larger 17 is.
        zvol(d, 1065, QStringLiteral("Čedič"));
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"PVC SN 8/16", L"Čedič/17", L"PVC SN 8/19"}));
        EXPECT_TRUE(zmeneno());
        zvol(d, 1066, c<QComboBox>(d, 1066)->itemText(0));
        EXPECT_EQ(useky(t)[1], L"Čedič/15");
        snimek(d, "niveleta_hromadna_zmena.png");
        // "Vybr. trasu": every section of the route, each as close to its size as can be.
        klik(d, 1067);
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/17", L"Čedič/15", L"Čedič/17"}));
        // The size for the whole route.
        klik(d, 1068);
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/15", L"Čedič/15", L"Čedič/15"}));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
}

// A section whose size is not one of its material's: the combos settle on the material's
// nearest size and the section takes it; opening the dialog offers nothing for saving.
TEST_F(NivVybavaTest, BulkChangeOpenedTakesTheSizeTheCombosSettleOnUnmarked)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    CVyxUsek* usek = lom(t, 1)->GetVlastniUsek();
    ASSERT_EQ(usek->GetMaterial(), pvc);
    usek->PriradProfil(kamenina->NajdiNejblizsiProfil(17));
    projekt->ClearModified(0xFFFFFFFF);
    spust([&] { return vybava::HromadnaZmena(nullptr, lom(t, 1), lom(t, 1)); }, [&](ui::Dialog& d) {
        ASSERT_NE(usek->GetProfil(), nullptr);
        EXPECT_EQ(usek->GetProfil()->GetMaterial(), pvc);
        EXPECT_FALSE(zmeneno());
        klik(d, ui::ResultOk);
    });
    EXPECT_FALSE(zmeneno());
}

// A target without a material: opening the dialog and OK leave it as it was, without the
// size of whatever material the combo shows first.
TEST_F(NivVybavaTest, BulkChangeOpenedOnATargetWithoutMaterialLeavesIt)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    CVyxUsek* usek = lom(t, 1)->GetVlastniUsek();
    usek->PriradMaterial(nullptr);
    usek->PriradProfil(nullptr);
    t->PriradMaterial(nullptr);
    t->PriradProfil(nullptr);
    struct Pripad {
        const char* nazev;
        CVyxBaseUsek* cil;
        CVyxLomBod* lom;
    };
    const Pripad pripady[] = {{"a section", usek, lom(t, 1)}, {"a route", t, nullptr}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        projekt->ClearModified(0xFFFFFFFF);
        spust([&] { return vybava::HromadnaZmena(nullptr, p.lom ? static_cast<CVyxObj*>(p.lom) : t, p.lom); },
              [&](ui::Dialog& d) { klik(d, ui::ResultOk); });
        EXPECT_EQ(p.cil->GetMaterial(), nullptr);
        EXPECT_EQ(p.cil->GetProfil(), nullptr);
        EXPECT_FALSE(zmeneno());
    }
}

// Every button of the bulk change pressed where the links are already as it would set them
// (one material and size over the network, its routes, connections and sections) moves no
// link and leaves nothing to save.
TEST_F(NivVybavaTest, BulkChangeWhereTheLinksAreAlreadySetMarksNothing)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1", lom(t, 1), 12);
    ASSERT_EQ(useky(t), (std::vector<std::wstring>{L"PVC SN 8/16", L"PVC SN 8/16"}));
    ASSERT_EQ(useky(p), (std::vector<std::wstring>{L"PVC SN 8/16"}));
    ASSERT_EQ(s->GetMaterial(), pvc);
    ASSERT_EQ(t->GetMaterial(), pvc);
    ASSERT_EQ(t->GetProfil(), lom(t, 1)->GetVlastniUsek()->GetProfil());
    struct Pripad {
        const char* co;
        CVyxObj* objekt;
        CVyxLomBod* lom;
    };
    const Pripad pripady[] = {{"a section", lom(t, 1), lom(t, 1)}, {"the route", t, nullptr}};
    for (const Pripad& pr : pripady) {
        SCOPED_TRACE(pr.co);
        projekt->ClearModified(0xFFFFFFFF);
        spust([&] { return vybava::HromadnaZmena(nullptr, pr.objekt, pr.lom); }, [&](ui::Dialog& d) {
            for (int id : {1067, 1068, 1072, 1073, 1082, 1083}) {
                SCOPED_TRACE(id);
                ASSERT_TRUE(c<QWidget>(d, id)->isEnabled());
                klik(d, id);
                EXPECT_FALSE(zmeneno());
            }
            klik(d, ui::ResultOk);
        });
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"PVC SN 8/16", L"PVC SN 8/16"}));
        EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"PVC SN 8/16"}));
        EXPECT_FALSE(zmeneno());
    }
}

TEST_F(NivVybavaTest, NetworkTargetChangesOnlyTheConnections)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1", lom(t, 1), 12);
    spust([&] { return vybava::HromadnaZmena(nullptr, s, nullptr); }, [&](ui::Dialog& d) {
        EXPECT_FALSE(c<QWidget>(d, 1067)->isEnabled());
        EXPECT_FALSE(c<QWidget>(d, 1068)->isEnabled());
        zvol(d, 1065, QStringLiteral("Čedič"));
        klik(d, 1073);
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"Čedič/17"}));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"PVC SN 8/16", L"PVC SN 8/16"}));
    EXPECT_EQ(s->GetMaterial(), kamenina);
}

// A network target: its material and size for all routes (the connections keep theirs),
// its size for all connections; "Viroriviz...." opens the catalogue editor, cancelled and
// confirmed, and the combos still show the target's material afterwards.
TEST_F(NivVybavaTest, NetworkButtonsForRoutesSizesAndTheCatalogueEditor)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1", lom(t, 1), 12);
    int editor = 0;
    spust([&] { return vybava::HromadnaZmena(nullptr, s, nullptr); }, [&](ui::Dialog& d) {
        if (d.templateId() != 127u) {
            // The catalogue editor: "Zruš" the first time, OK the second.
            klik(d, ++editor == 1 ? ui::ResultCancel : ui::ResultOk);
            return;
        }
        zvol(d, 1065, QStringLiteral("Čedič"));
        klik(d, 1072);
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/17", L"Čedič/17"}));
        EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"PVC SN 8/16"}));
        zvol(d, 1066, c<QComboBox>(d, 1066)->itemText(0));
        klik(d, 1082);
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/15", L"Čedič/15"}));
        EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"PVC SN 8/16"}));
        klik(d, 1083);
        const auto& pvcProfily = pvc->GetProfily();
        auto it = pvcProfily.lower_bound(15);
        const int32_t dn = (it != pvcProfily.end() ? it->second : pvcProfily.rbegin()->second)->GetDN();
        EXPECT_EQ(useky(p), (std::vector<std::wstring>{L"PVC SN 8/" + std::to_wstring(dn)}));
        EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/15", L"Čedič/15"}));
        // The project's catalogue holds a material never saved to its file: "Zruš" asks.
        prompter.answer(ui::IdNo, false, L"Uložit provedené změny do souboru?");
        klik(d, 1091);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        // OK hands the edited catalogue over: the network keeps its material by name.
        klik(d, 1091);
        EXPECT_EQ(editor, 2);
        EXPECT_EQ(c<QComboBox>(d, 1065)->currentText(), QStringLiteral("Čedič"));
        ASSERT_NE(s->GetMaterial(), nullptr);
        EXPECT_EQ(s->GetMaterial()->GetName(), L"Čedič");
        klik(d, ui::ResultOk);
    });
    EXPECT_TRUE(zmeneno());
}

// The catalogue editor opened from the section group ("Viroriviz....") and from the bulk
// change: OK after the maker of the material the routes use was changed marks the project
// (its file holds that material); OK without a change, or after a change of a material no
// section uses, marks nothing.
TEST_F(NivVybavaTest, TheCatalogueEditorsOkMarksAChangedUsedMaterial)
{
    struct Pripad {
        const char* nazev;
        bool hromadna;          // through the bulk change's button, else the page's
        const wchar_t* material; // whose maker is typed over, none: OK at once
        bool zmeneno;
    };
    const Pripad pripady[] = {
        {"page, used material", false, L"PVC SN 8", true},
        {"page, no change", false, nullptr, false},
        {"page, unused material", false, L"PE 100, RC 11", false},
        {"bulk, used material", true, L"PVC SN 8", true},
        {"bulk, no change", true, nullptr, false},
    };
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    ASSERT_EQ(lom(t, 0)->GetVlastniUsek()->GetMaterial(), pvc);
    int pokus = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        projekt->ClearModified(0xFFFFFFFF);
        const std::wstring vyrobce = L"Výrobce " + std::to_wstring(++pokus);
        int editor = 0;
        const auto vEditoru = [&](ui::Dialog& d) {
            ++editor;
            editormaterialu::ZmenVyrobceAPotvrd(d, p.material ? p.material : L"", vyrobce);
        };
        if (p.hromadna) {
            spust([&] { return vybava::HromadnaZmena(nullptr, lom(t, 1), lom(t, 1)); }, [&](ui::Dialog& d) {
                if (d.templateId() != 127u) {
                    vEditoru(d);
                    return;
                }
                klik(d, 1091);
                klik(d, ui::ResultOk);
            });
        } else {
            EXPECT_TRUE(spust([&] { return vybava::Vuvuvadaz(nullptr, lom(t, 1)); }, vEditoru));
        }
        EXPECT_EQ(editor, 1);
        EXPECT_EQ(zmeneno(), p.zmeneno);
        if (p.material) {
            CVyxMaterial* m = projekt->GetMaterialy().NajdiMaterial(p.material);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->GetVyrobce(), vyrobce);
        }
        // The sections keep the project's material.
        EXPECT_EQ(lom(t, 0)->GetVlastniUsek()->GetMaterial(), projekt->GetMaterialy().NajdiMaterial(L"PVC SN 8"));
    }
}

// A route without a material: the route buttons do nothing.
TEST_F(NivVybavaTest, RouteButtonsOfARouteWithoutMaterialDoNothing)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 35, 70});
    t->PriradMaterial(nullptr);
    for (CVyxLomBod* b : t->GetLomy())
        if (CVyxUsek* u = b->GetVlastniUsek())
            u->PriradMaterial(nullptr);
    spust([&] { return vybava::HromadnaZmena(nullptr, lom(t, 1), lom(t, 1)); }, [&](ui::Dialog& d) {
        klik(d, 1067);
        klik(d, 1068);
        klik(d, ui::ResultOk);
    });
    for (CVyxLomBod* b : t->GetLomy()) {
        if (CVyxUsek* u = b->GetVlastniUsek()) {
            EXPECT_EQ(u->GetMaterial(), nullptr);
        }
    }
    EXPECT_EQ(t->GetMaterial(), nullptr);
}

TEST_F(NivVybavaTest, CopyButtonsOfThePageAndTheNoMaterialMark)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 20, 40, 60, 80});
    // The combo of the page chose stoneware for the second section.
    EXPECT_TRUE(vybava::ZmenaMaterialu(lom(t, 1), nullptr, kamenina, kamenina->NajdiProfil(17)));
    EXPECT_TRUE(vybava::MaterialDoZacatku(lom(t, 1)));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/17", L"Čedič/17", L"PVC SN 8/16", L"PVC SN 8/16"}));
    EXPECT_TRUE(vybava::DimenzeDoKonce(lom(t, 1), lom(t, 2)));
    EXPECT_EQ(useky(t), (std::vector<std::wstring>{L"Čedič/17", L"Čedič/17", L"PVC SN 8/17", L"PVC SN 8/17"}));
    EXPECT_FALSE(vybava::ZmenaProfilu(nullptr, nullptr, pvc->NajdiProfil(19))) << "no pair, no point";
    EXPECT_TRUE(vybava::ZmenaProfilu(lom(t, 3), nullptr, pvc->NajdiProfil(19)));
    EXPECT_EQ(useky(t)[3], L"PVC SN 8/19");
    vybava::BezMaterialu(lom(t, 0), true);
    EXPECT_TRUE(lom(t, 0)->GetVlastniUsek()->IsVlastniMaterial());
    vybava::BezMaterialu(lom(t, 0), false);
    EXPECT_FALSE(lom(t, 0)->GetVlastniUsek()->IsVlastniMaterial());
}

// ---------------------------------------------------------------------------------------
// Manhole

TEST_F(NivVybavaTest, ManholeSetThroughItsDialog)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 40, 80});
    CVyxLomBod* b = lom(t, 1);
    EXPECT_EQ(vybava::SachtaDialog(nullptr, b), 0) << "no manhole, no dialog";
    ASSERT_TRUE(vybava::Sachta(b, true));
    projekt->ClearModified(0xFFFFFFFF);
    {
        // The header of a dialog being built; it names the break point once it is set up.
        CVxCDlgSachty stavena(*b->GetSachta(), nullptr);
        EXPECT_EQ(stavena.Zahlavi(), L"Zadej parametry pro šachtu");
        CVyxSachta bezBodu(nullptr);
        CVxCDlgSachty bezNositele(bezBodu, nullptr);
        bezNositele.ensureInitialized();
        EXPECT_EQ(bezNositele.Zahlavi(), L"Zadej parametry pro šachtu");
    }
    const int vysledek = spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
        auto& dlg = static_cast<CVxCDlgSachty&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Parametry revizní šachty"));
        EXPECT_EQ(dlg.Zahlavi(), L"Nastavení šachty pro lomový bod " + std::wstring(b->GetName()));
        EXPECT_EQ(text(d, 1976), QStringLiteral("1000"));
        EXPECT_EQ(text(d, 1975), QStringLiteral("120"));
        EXPECT_EQ(text(d, 1977), QStringLiteral("0"));
        EXPECT_TRUE(zaskrtnuto(d, 1601));
        EXPECT_FALSE(zaskrtnuto(d, 1981));
        EXPECT_FALSE(zaskrtnuto(d, 1982));
        // Below the minimum: the message, 400 back in the edit, the focus too.
        prompter.answer(ui::IdOk, false, L"Minimální vnitřní průměr šachty je 400 mm.");
        prepis(d, 1976, QStringLiteral("350"));
        QTest::keyClick(c<QWidget>(d, 1976), Qt::Key_Tab);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(text(d, 1976), QStringLiteral("400"));
        EXPECT_TRUE(c<QWidget>(d, 1976)->hasFocus());
        // The spin keeps the minimum.
        c<CVyxDblSpinBtnCtrl>(d, 1978)->PosunPozice(100);
        EXPECT_EQ(text(d, 1976), QStringLiteral("400"));
        c<CVyxDblSpinBtnCtrl>(d, 1978)->PosunPozice(-100);
        EXPECT_EQ(text(d, 1976), QStringLiteral("500"));
        prepis(d, 1976, QStringLiteral("1200"));
        prepis(d, 1975, QStringLiteral("150"));
        prepis(d, 1977, QStringLiteral("80"));
        klik(d, 1602);
        klik(d, 1981);
        snimek(d, "niveleta_sachta.png");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    const CVyxSachta* sachta = b->GetSachta();
    ASSERT_NE(sachta, nullptr);
    EXPECT_EQ(sachta->m_nVnitrniPrumer, 1200);
    EXPECT_EQ(sachta->m_nTloustkaSteny, 150);
    EXPECT_EQ(sachta->m_nVyskaNadTerenem, 80);
    EXPECT_EQ(sachta->m_nVrstvaTerenu, 2);
    EXPECT_EQ(sachta->m_nKod, 3);
    EXPECT_TRUE(zmeneno());

    // Cancel keeps the record; the two boxes open unticked again.
    spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
        EXPECT_FALSE(zaskrtnuto(d, 1981));
        EXPECT_TRUE(zaskrtnuto(d, 1602));
        prepis(d, 1975, QStringLiteral("300"));
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(b->GetSachta()->m_nTloustkaSteny, 150);
    EXPECT_TRUE(vybava::Sachta(b, false));
    EXPECT_FALSE(b->MaSachtu());
}

// The fittings, automatic grade-line and bulk material dialogs share the grade-line page's
// help: "?" and F1 open it at the dialog's own section, and the help window is scrolled to
// that section's heading (at its top, or as far as the page goes).
TEST_F(NivVybavaTest, DialogsSharingThePagesHelpOpenItAtTheirOwnSection)
{
    napovedaZBuildu();
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 40, 80});
    struct Pripad {
        const char* sekce;
        const char* nadpis;
        std::function<void()> prikaz;
    };
    const Pripad pripady[] = {
        {"automaticke-generovani-nivelety", "Automatické generování nivelety", [&] { vybava::AutoNiveleta(nullptr, t); }},
        {"armatury", "Armatury", [&] { vybava::Armatury(nullptr, lom(t, 1)); }},
        {"hromadna-zmena-materialu", "Hromadná změna materiálu",
         [&] { vybava::HromadnaZmena(nullptr, lom(t, 1), lom(t, 1)); }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.sekce);
        const std::wstring stranka = L"14.html#" + os::fromUtf8(p.sekce);
        auto konec = [](const std::wstring& url) { return url.substr(url.find_last_of(L'/') + 1); };
        bool videt = false, nahoreNeboNaKonci = false, posunuto = false;
        spust([&] { p.prikaz(); return 0; }, [&](ui::Dialog& d) {
            otevreneStranky.clear();
            klik(d, 1135);
            QApplication::setActiveWindow(&d);
            QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
            ASSERT_EQ(otevreneStranky.size(), 2u);
            EXPECT_EQ(konec(otevreneStranky[0]), stranka) << "?";
            EXPECT_EQ(konec(otevreneStranky[1]), stranka) << "F1";
            // The program's own help window, as a person gets it.
            ui::setUrlOpener({});
            klik(d, 1135);
            QApplication::processEvents();
            if (ui::help::HelpWindow* w = ui::help::window()) {
                QTextBrowser* b = w->browser();
                QApplication::processEvents();
                for (QTextBlock blok = b->document()->begin(); blok.isValid(); blok = blok.next())
                    if (blok.text() == QString::fromUtf8(p.nadpis)) {
                        QTextCursor kurzor(blok);
                        const QRect r = b->cursorRect(kurzor);
                        const QScrollBar* posuvnik = b->verticalScrollBar();
                        videt = b->viewport()->rect().contains(r);
                        nahoreNeboNaKonci = r.top() < r.height() || posuvnik->value() == posuvnik->maximum();
                        posunuto = posuvnik->value() > 0;
                    }
                w->close();
            }
            ui::setUrlOpener([this](const std::wstring& url) {
                otevreneStranky.push_back(url);
                return true;
            });
            d.reject();
        });
        EXPECT_TRUE(videt) << "the section's heading is not in view";
        EXPECT_TRUE(nahoreNeboNaKonci) << "the section's heading is neither at the top nor the page at its end";
        EXPECT_TRUE(posunuto) << "the page opened at its top";
    }
}

// A diameter below 400 is reported once, whichever key leaves the edit: the real box takes
// the focus from the edit as it shows, and that focus loss must not report it again.
TEST_F(NivVybavaTest, ASmallManholeDiameterIsReportedOnceWhateverKeyLeavesTheEdit)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxLomBod* b = lom(trasa(s, L"Řad 1", {0, 40, 80}), 1);
    ASSERT_TRUE(vybava::Sachta(b, true));
    struct Pripad {
        const char* text;
        Qt::Key klavesa;
    };
    const Pripad pripady[] = {
        {"350", Qt::Key_Return}, {"-5", Qt::Key_Return}, {"350", Qt::Key_Enter}, {"350", Qt::Key_Tab},
        {"-5", Qt::Key_Backtab},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(std::string(p.text) + " " + QKeySequence(p.klavesa).toString().toStdString());
        QStringList boxy;
        spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
            QApplication::setActiveWindow(&d);
            prepis(d, 1976, QString::fromUtf8(p.text));
            ASSERT_TRUE(c<QWidget>(d, 1976)->hasFocus());
            std::set<QWidget*> videne;
            QTimer zavirac;
            QObject::connect(&zavirac, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && !videne.count(box)) {
                    videne.insert(box);
                    boxy << box->text();
                    box->done(QMessageBox::Ok);
                }
            });
            zavirac.start(20);
            // The system's own boxes for this key.
            ui::setPrompter(nullptr);
            QTest::keyClick(c<QWidget>(d, 1976), p.klavesa, p.klavesa == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::processEvents();
            ui::setPrompter(&prompter);
            zavirac.stop();
            EXPECT_EQ(text(d, 1976), QStringLiteral("400"));
            EXPECT_EQ(d.focusWidget(), c<QWidget>(d, 1976)) << "the focus goes back to the diameter";
            EXPECT_TRUE(otevreny(d)) << "the dialog stays open";
            klik(d, ui::ResultCancel);
        });
        EXPECT_EQ(boxy, QStringList{QStringLiteral("Minimální vnitřní průměr šachty je 400 mm.")}) << boxy.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(b->GetSachta()->m_nVnitrniPrumer, 1000);
}

// Numbers at the record's limits: a value beyond its whole millimetres is refused on OK with
// the conversion error, the dialog stays open and the record keeps its values; Esc leaves it
// as it was; the largest value that fits is kept.
TEST_F(NivVybavaTest, ManholeValuesBeyondTheRecordAreRefused)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 40, 80});
    CVyxLomBod* b = lom(t, 1);
    ASSERT_TRUE(vybava::Sachta(b, true));
    projekt->ClearModified(0xFFFFFFFF);
    struct Pripad {
        int edit;
        const char* text;
    };
    for (const Pripad& p : {Pripad{1975, "3000000000"}, Pripad{1977, "-3000000000"}, Pripad{1976, "99999999999"}}) {
        spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
            prepis(d, p.edit, QString::fromLatin1(p.text));
            prompter.answer(ui::IdOk, false, L"Nelze převést hodnotu z editboxu na číslo");
            klik(d, ui::ResultOk);
            EXPECT_EQ(prompter.pendingAnswers(), 0u) << p.text;
            EXPECT_TRUE(d.isVisible()) << p.text;
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        const CVyxSachta* sachta = b->GetSachta();
        EXPECT_EQ(sachta->m_nVnitrniPrumer, 1000) << p.text;
        EXPECT_EQ(sachta->m_nTloustkaSteny, 120) << p.text;
        EXPECT_EQ(sachta->m_nVyskaNadTerenem, 0) << p.text;
        EXPECT_FALSE(zmeneno()) << p.text;
    }
    spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
        prepis(d, 1976, QStringLiteral("2147483647"));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(b->GetSachta()->m_nVnitrniPrumer, 2147483647);
    EXPECT_TRUE(zmeneno());
}

// A diameter below the minimum typed and then given up (Esc, Cancel clicked): the dialog
// closes without the message and the record keeps its values.
TEST_F(NivVybavaTest, ASmallManholeDiameterGivenUpClosesWithoutAWord)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxLomBod* b = lom(trasa(s, L"Řad 1", {0, 40, 80}), 1);
    ASSERT_TRUE(vybava::Sachta(b, true));
    projekt->ClearModified(0xFFFFFFFF);
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        const std::size_t otazek = prompter.asked().size();
        const int vysledek = spust([&] { return vybava::SachtaDialog(nullptr, b); }, [&](ui::Dialog& d) {
            prepis(d, 1976, QStringLiteral("350"));
            ASSERT_TRUE(c<QWidget>(d, 1976)->hasFocus());
            if (esc)
                QTest::keyClick(c<QWidget>(d, 1976), Qt::Key_Escape);
            else
                klik(d, ui::ResultCancel);
            QCoreApplication::processEvents();
            if (otevreny(d) && d.isVisible())
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(vysledek, ui::ResultCancel);
        EXPECT_EQ(prompter.asked().size(), otazek) << "no message for a value given up";
        EXPECT_EQ(b->GetSachta()->m_nVnitrniPrumer, 1000);
        EXPECT_FALSE(zmeneno());
    }
}

// Two routes joined end to start, the manhole at the second one's start only: the joint
// takes it, and the dialog on it names the joint and writes into the record it carries.
TEST_F(NivVybavaTest, TheManholeOfAJointMadeByAJoinIsTheJointsOwn)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* a = trasa(s, L"Stoka A", {0, 40});
    CVyxTrasa* b = trasa(s, L"Stoka B", {40, 80});
    // A's end without one, B's start with its own.
    vybava::Sachta(lom(a, 1), false);
    ASSERT_FALSE(lom(a, 1)->MaSachtu());
    ASSERT_NE(lom(b, 0)->VytvorSachtu(), nullptr);
    lom(b, 0)->GetSachta()->m_nVnitrniPrumer = 1500;
    CVyxTrasa* zbyla = nullptr;
    ASSERT_TRUE(SpojTrasy(a, b, &zbyla));
    ASSERT_NE(zbyla, nullptr);
    CVyxLomBod* spoj = lom(zbyla, 1);
    ASSERT_TRUE(spoj->MaSachtu());
    EXPECT_EQ(spoj->GetSachta()->m_pBod, spoj->GetNositelSachty());
    projekt->ClearModified(0xFFFFFFFF);
    spust([&] { return vybava::SachtaDialog(nullptr, spoj); }, [&](ui::Dialog& d) {
        EXPECT_EQ(static_cast<CVxCDlgSachty&>(d).Zahlavi(),
                  L"Nastavení šachty pro lomový bod " + std::wstring(spoj->GetNositelSachty()->GetName()));
        EXPECT_EQ(text(d, 1976), QStringLiteral("1500"));
        prepis(d, 1975, QStringLiteral("200"));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(spoj->GetSachta()->m_nTloustkaSteny, 200);
    EXPECT_TRUE(zmeneno());
}

// ---------------------------------------------------------------------------------------
// Fittings

TEST_F(NivVybavaTest, FittingsOfAPointWithConnectionsAndOfTheRouteEnds)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 40, 80});
    pripojka(s, L"Přípojka 1", lom(t, 1), 10);
    lom(t, 1)->VytvorKovani()->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    projekt->ClearModified(0xFFFFFFFF);
    const bool ma = spust([&] { return vybava::Armatury(nullptr, lom(t, 1)); }, [&](ui::Dialog& d) {
        auto& dlg = static_cast<CVxcDlgArmatury&>(d);
        EXPECT_EQ(dlg.Zahlavi(), L"Zadej armatury ve vybraném bodě");
        // Joined connections: nothing chosen, no hydrant or valve offered.
        EXPECT_TRUE(zaskrtnuto(d, 1782));
        for (int id = 1783; id <= 1786; ++id)
            EXPECT_FALSE(c<QWidget>(d, id)->isEnabled()) << id;
        for (int id : {1787, 1788, 1789, 1780, 1781})
            EXPECT_TRUE(c<QWidget>(d, id)->isEnabled()) << id;
        klik(d, 1787);
        EXPECT_EQ(text(d, 1767), QStringLiteral("Trasírka"));
        klik(d, 1781);
        // Both pipes, terrain, riser, the joint's circle, five strokes of the post, a valve.
        EXPECT_EQ(dlg.Obrazek()->m_Entity.size(), 6u + 1u + 1u + 5u + 1u);
        prepis(d, 1767, QStringLiteral("T 12 - hranice"));
        EXPECT_EQ(text(d, 1767), QStringLiteral("T 12 - hranice"));
        snimek(d, "niveleta_armatury.png");
        klik(d, ui::ResultOk);
    });
    EXPECT_TRUE(ma);
    const CVyxKovani* k = lom(t, 1)->GetKovani();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_nArmatura, uint32_t(ARMATURA_TRASIRKA));
    EXPECT_FALSE(k->m_bSoupePred);
    EXPECT_TRUE(k->m_bSoupeZa);
    EXPECT_EQ(k->m_strPopis, L"T 12 - hranice");
    EXPECT_TRUE(zmeneno());

    struct Pripad {
        std::size_t bod;
        bool predPovoleno, zaPovoleno;
        std::size_t entit;   // pipe with terrain per side: 3 lines
    };
    const Pripad pripady[] = {{0, false, true, 3 + 1}, {2, true, false, 3 + 1}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.bod);
        spust([&] { return vybava::Armatury(nullptr, lom(t, p.bod)); }, [&](ui::Dialog& d) {
            EXPECT_EQ(c<QWidget>(d, 1780)->isEnabled(), p.predPovoleno);
            EXPECT_EQ(c<QWidget>(d, 1781)->isEnabled(), p.zaPovoleno);
            EXPECT_TRUE(c<QWidget>(d, 1783)->isEnabled());
            EXPECT_EQ(static_cast<CVxcDlgArmatury&>(d).Obrazek()->m_Entity.size(), p.entit);
            klik(d, ui::ResultCancel);
        });
        EXPECT_EQ(lom(t, p.bod)->GetKovani(), nullptr);
    }

    // "Nic" with no valves and OK drops the record.
    spust([&] { return vybava::Armatury(nullptr, lom(t, 1)); }, [&](ui::Dialog& d) {
        klik(d, 1782);
        klik(d, 1781);
        EXPECT_FALSE(zaskrtnuto(d, 1781));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(lom(t, 1)->GetKovani(), nullptr);

    // A terrain point: everything offered; unticking "Armatura" deletes without asking.
    CVyxTerBod* tb = nullptr;
    lom(t, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), tb, TYP_BODU_UZIVATEL, false);
    ASSERT_NE(tb, nullptr);
    spust([&] { return vybava::Armatura(nullptr, tb, true); }, [&](ui::Dialog& d) {
        for (int id = 1780; id <= 1789; ++id)
            EXPECT_TRUE(c<QWidget>(d, id)->isEnabled()) << id;
        klik(d, 1784);
        EXPECT_EQ(text(d, 1767), QStringLiteral("HN 80"));
        klik(d, ui::ResultOk);
    });
    ASSERT_NE(tb->GetKovani(), nullptr);
    EXPECT_EQ(tb->GetKovani()->m_strPopis, L"HN 80");
    EXPECT_FALSE(vybava::Armatura(nullptr, tb, false));
    EXPECT_EQ(tb->GetKovani(), nullptr);
}

// Opening the dialog and pressing OK keeps what was stored: the description typed earlier,
// and a marker post at a point where connections join (only hydrants and valves go there).
TEST_F(NivVybavaTest, FittingsOpenedAndConfirmedKeepTheStoredRecord)
{
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 40, 80});
    pripojka(s, L"Přípojka 1", lom(t, 1), 10);
    struct Pripad {
        std::size_t bod;
        uint32_t druh;
        const wchar_t* popis;
        int tlacitko;
    };
    const Pripad pripady[] = {
        {1, ARMATURA_TRASIRKA, L"T 12 - hranice", 1787},   // joined connection
        {1, ARMATURA_POCH, L"P 3", 1789},
        {0, ARMATURA_HYDRANT_NADZEMNI, L"HN 100", 1784},   // free start point
        {2, ARMATURA_VZDUSNIK, L"", 1785},                 // end point, description emptied
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.tlacitko);
        CVyxKovani* k = lom(t, p.bod)->VytvorKovani();
        k->m_nArmatura = p.druh;
        k->m_bSoupePred = false;
        k->m_bSoupeZa = p.bod != 2;
        k->m_strPopis = p.popis;
        const CVyxKovani ulozeny = *k;
        projekt->ClearModified(0xFFFFFFFF);
        spust([&] { return vybava::Armatury(nullptr, lom(t, p.bod)); }, [&](ui::Dialog& d) {
            EXPECT_TRUE(zaskrtnuto(d, p.tlacitko));
            EXPECT_EQ(text(d, 1767), QString::fromWCharArray(p.popis));
            klik(d, ui::ResultOk);
        });
        ASSERT_NE(lom(t, p.bod)->GetKovani(), nullptr);
        EXPECT_EQ(*lom(t, p.bod)->GetKovani(), ulozeny);
        EXPECT_FALSE(zmeneno());
    }

    // A click still puts the kind's default in, so does an arrow key in the group; text
    // typed after it is kept.
    spust([&] { return vybava::Armatury(nullptr, lom(t, 0)); }, [&](ui::Dialog& d) {
        klik(d, 1781);
        EXPECT_EQ(text(d, 1767), QStringLiteral("HN 80"));
        c<QWidget>(d, 1784)->setFocus();
        QTest::keyClick(c<QWidget>(d, 1784), Qt::Key_Down);
        EXPECT_TRUE(zaskrtnuto(d, 1785));
        EXPECT_EQ(text(d, 1767), QStringLiteral("Vzdušník"));
        QTest::keyClick(c<QWidget>(d, 1785), Qt::Key_Up);
        EXPECT_TRUE(zaskrtnuto(d, 1784));
        EXPECT_EQ(text(d, 1767), QStringLiteral("HN 80"));
        prepis(d, 1767, QStringLiteral("HN 150"));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(lom(t, 0)->GetKovani()->m_strPopis, L"HN 150");
    EXPECT_FALSE(lom(t, 0)->GetKovani()->m_bSoupeZa);

    // A hydrant stored where connections join gives way to "Nic" with an empty description.
    CVyxKovani* k = lom(t, 1)->VytvorKovani();
    k->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    k->m_strPopis = L"HP 100";
    k->m_bSoupeZa = true;
    spust([&] { return vybava::Armatury(nullptr, lom(t, 1)); }, [&](ui::Dialog& d) {
        EXPECT_TRUE(zaskrtnuto(d, 1782));
        EXPECT_EQ(text(d, 1767), QString());
        klik(d, ui::ResultOk);
    });
    ASSERT_NE(lom(t, 1)->GetKovani(), nullptr);
    EXPECT_EQ(lom(t, 1)->GetKovani()->m_nArmatura, uint32_t(ARMATURA_NIC));
    EXPECT_EQ(lom(t, 1)->GetKovani()->m_strPopis, L"");
}

// ---------------------------------------------------------------------------------------
// Object

TEST_F(NivVybavaTest, ObjectSetThroughItsDialogAndItsEndPointsNamed)
{
    nastaveni.TypJednotek = 1;   // " m"
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90, 120});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    const std::wstring pred = lom(t, 1)->GetName(), za = lom(t, 2)->GetName();
    const bool objekt = spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        auto& dlg = static_cast<CVxcDlgDefinujObjekt&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nastav parametry objektu"));
        EXPECT_EQ(dlg.Zahlavi(), L"Objekt mezi lomy " + pred + L" - " + za);
        // Inflow at the end point 239.4, outflow at the start 239.7.
        EXPECT_EQ(text(d, 1792), QStringLiteral("239.400"));
        EXPECT_EQ(text(d, 1793), QStringLiteral("239.700"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("1.500"));
        // Only "Vrch" is kept: its edit alone of the heights is open.
        EXPECT_TRUE(c<QWidget>(d, 1796)->isEnabled());
        EXPECT_FALSE(c<QWidget>(d, 1794)->isEnabled());
        EXPECT_FALSE(c<QWidget>(d, 1795)->isEnabled());
        // "Výška" kept: with "Dno" free the top stays and the bottom follows a new height.
        klik(d, 1807);
        EXPECT_TRUE(zaskrtnuto(d, 1806));
        EXPECT_TRUE(c<QWidget>(d, 1794)->isEnabled());
        const double vrch = dlg.m_Kopie.m_dVrch;
        zadej(d, 1794, QStringLiteral("2"));
        EXPECT_TRUE(otevreny(d)) << "Enter never closes the dialog";
        EXPECT_NEAR(dlg.m_Kopie.m_dDno, vrch - 2.0, 1e-9);
        // The height in millimetres: the unit list converts what is shown and typed.
        zvol(d, 1810, QStringLiteral("mm"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("2000"));
        zadej(d, 1794, QStringLiteral("2500"));
        EXPECT_NEAR(dlg.m_Kopie.m_dVrch - dlg.m_Kopie.m_dDno, 2.5, 1e-9);
        // "Vtok" and "Odtok" kept (rise free): the rise edit is closed, the levels move alone.
        klik(d, 1804);   // unticked: the other two are ticked
        EXPECT_FALSE(c<QWidget>(d, 1521)->isEnabled());
        zadej(d, 1792, QStringLiteral("239.250"));
        EXPECT_EQ(text(d, 1793), QStringLiteral("239.700"));
        EXPECT_EQ(text(d, 1521), QStringLiteral("-0.450"));
        // "Odtok" and "Převýšení": the inflow follows the outflow.
        klik(d, 1804);
        EXPECT_FALSE(zaskrtnuto(d, 1802) && zaskrtnuto(d, 1803));
        klik(d, 1802);
        klik(d, 1802);
        prepis(d, 1767, QStringLiteral("Spadiště ŠS1"));
        QTest::keyClick(c<QWidget>(d, 1767), Qt::Key_Escape);
        EXPECT_TRUE(otevreny(d)) << "Esc never closes the dialog";
        snimek(d, "niveleta_objekt.png");
        klik(d, ui::ResultOk);
    });
    EXPECT_TRUE(objekt);
    CVyxObjekt* o = lom(t, 1)->GetVlastniUsek()->GetObjekt();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_strNazev, L"Spadiště ŠS1");
    EXPECT_NEAR(o->m_dVrch - o->m_dDno, 2.5, 1e-9);
    EXPECT_EQ(std::wstring(lom(t, 1)->GetName()), L"O1");
    EXPECT_EQ(std::wstring(lom(t, 2)->GetName()), L"O2");
    EXPECT_NEAR(lom(t, 2)->GetNiveleta(true), 239.25, 1e-9);
    EXPECT_FALSE(lom(t, 1)->MaSachtu());

    // "Vymaž objekt" removes it and numbers the end points again.
    spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1767), QStringLiteral("Spadiště ŠS1"));
        klik(d, CVxcDlgDefinujObjekt::IDC_VYMAZ);
    });
    EXPECT_EQ(lom(t, 1)->GetVlastniUsek()->GetObjekt(), nullptr);
    EXPECT_EQ(std::wstring(lom(t, 1)->GetName()), pred);
    EXPECT_EQ(std::wstring(lom(t, 2)->GetName()), za);
}

// The object's "Terén" and "Krytí" boxes at both ends are shown only: typing and Enter
// leave them as they were, so nothing typed is silently dropped at OK.
TEST_F(NivVybavaTest, TheObjectsTerrainAndCoverBoxesTakeNoTyping)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        for (int id : {int(CVxcDlgDefinujObjekt::IDC_TEREN1), int(CVxcDlgDefinujObjekt::IDC_KRYTI1),
                       int(CVxcDlgDefinujObjekt::IDC_TEREN2), int(CVxcDlgDefinujObjekt::IDC_KRYTI2)}) {
            SCOPED_TRACE(id);
            const QString pred = text(d, id);
            zadej(d, id, QStringLiteral("255"));
            EXPECT_EQ(text(d, id), pred);
            EXPECT_TRUE(otevreny(d));
        }
        klik(d, ui::ResultCancel);
    });
}

// A new object whose start point has a drop: the point gives the drop up at OK, so the
// dialog's outflow is the start's level (as the drop was gone before the dialog); OK leaves
// that level and no drop.
TEST_F(NivVybavaTest, ANewObjectAtADropShowsAndKeepsTheStartsLevel)
{
    nastaveni.TypJednotek = 1;
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    lom(t, 1)->NastavSpadiste(238.5, false, true, true);
    ASSERT_TRUE(lom(t, 1)->MaPriznak(LOM_SPADISTE));
    const double uroven = lom(t, 1)->GetNiveleta(true);
    EXPECT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, CVxcDlgDefinujObjekt::IDC_ODTOK), QString::number(uroven, 'f', 3));
        klik(d, ui::ResultOk);
    }));
    EXPECT_FALSE(lom(t, 1)->MaPriznak(LOM_SPADISTE));
    EXPECT_NEAR(lom(t, 1)->GetNiveleta(true), uroven, 1e-9);
    EXPECT_FALSE(lom(t, 1)->MaSachtu());
}

TEST_F(NivVybavaTest, ObjectRefusedOrCancelledLeavesNoObject)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    const std::wstring jmeno = lom(t, 1)->GetName();
    // The first section: refused in a warning box.
    prompter.answer(ui::IdOk, false, L"Objekt nelze umístit na první ani na poslední úsek trasy");
    EXPECT_FALSE(vybava::Objekt(nullptr, lom(t, 0), nullptr));
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_TRUE(lom(t, 1)->MaSachtu());
    // Cancelled: nothing changed. The end points keep their manholes and drops, the point
    // after the object keeps its automatic number, and nothing is marked to save.
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    lom(t, 2)->NastavSpadiste(238.5, false, true, true);
    ASSERT_TRUE(lom(t, 2)->MaPriznak(LOM_SPADISTE));
    ASSERT_TRUE(lom(t, 2)->MaSachtu());
    const int32_t index = lom(t, 3)->GetIndex();
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_FALSE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                       [&](ui::Dialog& d) { klik(d, ui::ResultCancel); }));
    EXPECT_EQ(lom(t, 1)->GetVlastniUsek()->GetObjekt(), nullptr);
    EXPECT_EQ(std::wstring(lom(t, 1)->GetName()), jmeno);
    EXPECT_TRUE(lom(t, 1)->MaSachtu());
    EXPECT_TRUE(lom(t, 2)->MaSachtu());
    EXPECT_TRUE(lom(t, 2)->MaPriznak(LOM_SPADISTE));
    EXPECT_DOUBLE_EQ(lom(t, 2)->GetSpadiste(true), 238.5);
    EXPECT_EQ(lom(t, 3)->GetIndex(), index);
    EXPECT_FALSE(projekt->IsModified());
    // A connection at an end point: the mouth warning and nothing more.
    pripojka(s, L"Přípojka 1", lom(t, 2), 10);
    prompter.answer(ui::IdOk, false, L"NEJPRVE ZRUŠTĚ ODBOČKY A PŘÍPOJKY!");
    EXPECT_FALSE(vybava::Objekt(nullptr, lom(t, 1), nullptr));
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// Where an object may go on a route of seven sections with an object on the fifth: the
// first and last sections, the sections just before and after the object and the one two
// before it are refused, each with its own text, and nothing changes. A section that may
// take one loses the drops and manholes of its end points; after OK the point after the
// object is numbered on from the point before it.
TEST_F(NivVybavaTest, ObjectPlacesRefusedAndTheEndPointsPrepared)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 20, 40, 60, 80, 100, 120, 140});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    ASSERT_NE(VytvorObjektUseku(*lom(t, 4)->GetVlastniUsek()), nullptr);
    PojmenujKrajeObjektu(*lom(t, 4)->GetVlastniUsek());
    const wchar_t* kPrvni = L"Objekt nelze umístit na první ani na poslední úsek trasy";
    const wchar_t* kPred = L"Objekt nelze umístit bezprostředně před jiný objekt.\n(následující úsek je objekt)";
    const wchar_t* kZa = L"Objekt nelze umístit bezprostředně za jiný objekt.\n(předchozí úsek je objekt)";
    struct Pripad {
        int usek;
        const wchar_t* text;
    };
    projekt->ClearModified(0xFFFFFFFF);
    for (const Pripad& p : {Pripad{0, kPrvni}, Pripad{6, kPrvni}, Pripad{3, kPred}, Pripad{5, kZa}, Pripad{2, kPred}}) {
        prompter.answer(ui::IdOk, false, p.text);
        EXPECT_FALSE(vybava::Objekt(nullptr, lom(t, std::size_t(p.usek)), nullptr)) << p.usek;
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << p.usek;
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().back().text, p.text) << p.usek;
        EXPECT_EQ(prompter.asked().back().title, CVxAcDialog::s_strTitulekZprav) << p.usek;
        EXPECT_EQ(prompter.asked().back().icon, ui::Icon::Warning) << p.usek;
        EXPECT_EQ(lom(t, std::size_t(p.usek))->GetVlastniUsek()->GetObjekt(), nullptr) << p.usek;
    }
    EXPECT_FALSE(projekt->IsModified());

    // Section 1: its end points have a drop and a manhole.
    lom(t, 1)->NastavSpadiste(240.5, false, false, true);
    lom(t, 1)->SetPriznaky(lom(t, 1)->GetPriznaky() | LOM_SPADISTE);
    ASSERT_TRUE(lom(t, 2)->MaSachtu() || vybava::Sachta(lom(t, 2), true));
    const std::wstring predObjektem = lom(t, 0)->GetName();
    projekt->ClearModified(0xFFFFFFFF);
    EXPECT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                      [&](ui::Dialog& d) { klik(d, ui::ResultOk); }));
    EXPECT_FALSE(lom(t, 1)->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(lom(t, 1)->GetSpadiste(true), NEZADANO);
    EXPECT_FALSE(lom(t, 1)->MaSachtu());
    EXPECT_FALSE(lom(t, 2)->MaSachtu());
    EXPECT_EQ(std::wstring(lom(t, 1)->GetName()), L"O1");
    EXPECT_EQ(std::wstring(lom(t, 2)->GetName()), L"O2");
    EXPECT_EQ(lom(t, 3)->CisloZeJmena(), lom(t, 0)->CisloZeJmena() + 1) << os::toUtf8(predObjektem);
    EXPECT_TRUE(projekt->IsModified());
}

// The start point of the object's section has a drop: the dialog shows the drop level as the
// outflow level, and OK puts it back there; the invert below it and the drop stay. A changed
// fixation of an end point marks the project changed.
TEST_F(NivVybavaTest, ObjectAtADropKeepsTheDropAndMarksAChangedFixation)
{
    nastaveni.TypJednotek = 1;   // " m"
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90, 120});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    // The object first (it takes no drop at its ends), then a drop set at its start.
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                      [&](ui::Dialog& d) { klik(d, ui::ResultOk); }));
    lom(t, 1)->NastavSpadiste(240.10, false, true, true);
    ASSERT_TRUE(lom(t, 1)->MaPriznak(LOM_SPADISTE));
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1793), QStringLiteral("240.100"));
        klik(d, ui::ResultOk);
    }));
    EXPECT_NEAR(lom(t, 1)->GetNiveleta(true), 239.70, 1e-9);
    EXPECT_TRUE(lom(t, 1)->MaPriznak(LOM_SPADISTE));
    EXPECT_NEAR(lom(t, 1)->GetSpadiste(true), 240.10, 1e-9);

    // A new outflow level moves the drop level; the invert stays.
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        if (!zaskrtnuto(d, 1803))
            klik(d, 1803);
        ASSERT_TRUE(c<QWidget>(d, 1793)->isEnabled());
        zadej(d, 1793, QStringLiteral("240.25"));
        klik(d, ui::ResultOk);
    }));
    EXPECT_NEAR(lom(t, 1)->GetNiveleta(true), 239.70, 1e-9);
    EXPECT_NEAR(lom(t, 1)->GetSpadiste(true), 240.25, 1e-9);

    // Only the fixation of the inflow changed: the project offers saving.
    projekt->ClearModified(0xFFFFFFFF);
    const bool fixPred = lom(t, 2)->IsFixNiveleta();
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        klik(d, 1802);
        klik(d, ui::ResultOk);
    }));
    EXPECT_NE(lom(t, 2)->IsFixNiveleta(), fixPred);
    EXPECT_TRUE(zmeneno());
}

// The three pairs of kept levels, each as the points' and the section's flags open the
// dialog: the free edit is closed, and the levels follow as the kept pair says.
TEST_F(NivVybavaTest, ObjectLevelsFollowTheKeptPair)
{
    nastaveni.TypJednotek = 1;   // " m"
    struct Pripad {
        const char* co;
        bool vtok, odtok, prevyseni;
        int zavreny;
        std::vector<std::pair<int, const char*>> zadani;
        const char *pritok, *odtok2, *rozdil;
    } pripady[] = {
        {"Vtok a Odtok", true, true, false, 1521, {{1792, "239.5"}, {1793, "239.9"}}, "239.500", "239.900", "-0.400"},
        {"Odtok a Převýšení", false, true, true, 1792, {{1793, "239.9"}}, "239.600", "239.900", "-0.300"},
        {"Odtok a Převýšení, převýšení", false, true, true, 1792, {{1521, "0.5"}}, "240.200", "239.700", "0.500"},
        {"Vtok a Převýšení", true, false, true, 1793, {{1792, "239.5"}}, "239.500", "239.800", "-0.300"},
        {"Vtok a Převýšení, převýšení", true, false, true, 1793, {{1521, "0.5"}}, "239.400", "238.900", "0.500"},
    };
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90, 120});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        lom(t, 2)->SetFixNiveleta(p.vtok);
        lom(t, 1)->SetFixNiveleta(p.odtok);
        lom(t, 1)->GetVlastniUsek()->SetDrzetSpad(p.prevyseni);
        spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
            EXPECT_EQ(zaskrtnuto(d, 1802), p.vtok);
            EXPECT_EQ(zaskrtnuto(d, 1803), p.odtok);
            EXPECT_EQ(zaskrtnuto(d, 1804), p.prevyseni);
            EXPECT_FALSE(c<QWidget>(d, p.zavreny)->isEnabled());
            for (const auto& [id, text] : p.zadani)
                zadej(d, id, QString::fromUtf8(text));
            EXPECT_EQ(text(d, 1792), QString::fromUtf8(p.pritok));
            EXPECT_EQ(text(d, 1793), QString::fromUtf8(p.odtok2));
            EXPECT_EQ(text(d, 1521), QString::fromUtf8(p.rozdil));
            klik(d, ui::ResultCancel);
        });
        // Cancelled: the levels as they were.
        EXPECT_NEAR(lom(t, 1)->GetNiveleta(true), 239.7, 1e-9);
        EXPECT_NEAR(lom(t, 2)->GetNiveleta(true), 239.4, 1e-9);
    }
}

// The settings' unit "mm": the sizes open in millimetres with three decimals; a unit chosen
// in a list gives its edit that unit's decimals.
TEST_F(NivVybavaTest, ObjectSizesOpenInTheSettingsUnit)
{
    nastaveni.TypJednotek = 0;   // "mm"
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        EXPECT_EQ(c<QComboBox>(d, 1810)->currentText(), QStringLiteral("mm"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("1500.000"));
        zvol(d, 1810, QStringLiteral(" m"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("1.500"));
        zvol(d, 1810, QStringLiteral(" cm"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("150"));
        klik(d, ui::ResultCancel);
    });
}

// The description typed first stays while numbers are confirmed and units chosen after it,
// and OK, which confirms a number still open, takes it too.
TEST_F(NivVybavaTest, ObjectDescriptionSurvivesTheNumbersAndUnitsAfterIt)
{
    nastaveni.TypJednotek = 1;   // " m"
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        prepis(d, 1767, QStringLiteral("Spadiště ŠS1"));
        zadej(d, 1792, QStringLiteral("239.45"));
        EXPECT_EQ(text(d, 1767), QStringLiteral("Spadiště ŠS1"));
        zvol(d, 1810, QStringLiteral("mm"));
        EXPECT_EQ(text(d, 1767), QStringLiteral("Spadiště ŠS1"));
        EXPECT_EQ(text(d, 1794), QStringLiteral("1500"));
        klik(d, ui::ResultOk);
    }));
    CVyxObjekt* o = lom(t, 1)->GetVlastniUsek()->GetObjekt();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_strNazev, L"Spadiště ŠS1");

    // Typed, a level typed and not left, OK.
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        prepis(d, 1767, QStringLiteral("Retenční nádrž"));
        prepis(d, 1792, QStringLiteral("239.3"));
        klik(d, ui::ResultOk);
    }));
    EXPECT_EQ(o->m_strNazev, L"Retenční nádrž");
    EXPECT_NEAR(lom(t, 2)->GetNiveleta(true), 239.3, 1e-9);
}

// A level that is not set shows empty and takes no part in a sum: the inflow typed at an end
// without a level leaves the outflow where it is; a rise or height measured from a level that
// is not set is refused, and emptying a level that is set is refused.
TEST_F(NivVybavaTest, ObjectLevelsNotSetAreShownEmptyAndNotAdded)
{
    nastaveni.TypJednotek = 1;   // " m"
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
    for (CVyxLomBod* b : t->GetLomy())
        b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
    lom(t, 2)->NastavNiveletu(NEZADANO, false, false, true);
    ASSERT_FALSE(lom(t, 2)->HasNiveleta());
    lom(t, 2)->SetFixNiveleta(true);
    lom(t, 1)->SetFixNiveleta(false);
    lom(t, 1)->GetVlastniUsek()->SetDrzetSpad(true);
    ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1792), QString());
        EXPECT_EQ(text(d, 1793), QStringLiteral("239.700"));
        EXPECT_EQ(text(d, 1521), QString());
        EXPECT_EQ(text(d, 1795), QString()) << "the object's bottom";
        EXPECT_EQ(text(d, 1794), QString()) << "a height from a bottom not set";
        EXPECT_EQ(text(d, 1797), QString());
        // "Vtok" and "Převýšení" kept: a rise from an inflow not set is refused.
        ASSERT_TRUE(c<QWidget>(d, 1521)->isEnabled());
        zadej(d, 1521, QStringLiteral("0.3"));
        EXPECT_EQ(text(d, 1521), QString());
        EXPECT_EQ(text(d, 1793), QStringLiteral("239.700"));
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().text, L"Hodnotu nelze použít, není zadána kóta, od které se počítá.");
        // The inflow typed: the outflow stays, the rise shows.
        zadej(d, 1792, QStringLiteral("239.4"));
        EXPECT_EQ(text(d, 1792), QStringLiteral("239.400"));
        EXPECT_EQ(text(d, 1793), QStringLiteral("239.700"));
        EXPECT_EQ(text(d, 1521), QStringLiteral("-0.300"));
        // A level that is set cannot be emptied.
        zadej(d, 1792, QString());
        EXPECT_EQ(text(d, 1792), QStringLiteral("239.400"));
        EXPECT_EQ(prompter.balloons().back().text, L"Musíte zadat desetinné číslo!!");
        klik(d, ui::ResultOk);
    }));
    EXPECT_NEAR(lom(t, 2)->GetNiveleta(true), 239.4, 1e-9);
    EXPECT_NEAR(lom(t, 1)->GetNiveleta(true), 239.7, 1e-9);
}

// An object opened and left with OK without a change: nothing is marked to save, neither the
// object nor its end points (levels of more decimals than shown, a drop at its start).
TEST_F(NivVybavaTest, ObjectLeftWithOkUntouchedChangesNothing)
{
    CVyxTrasa* t = nullptr;
    CVyxObjekt* o = nullptr;
    ASSERT_NO_FATAL_FAILURE(objektNaStoce(t, o));
    struct Pripad {
        const char* co;
        bool spadiste;
    } pripady[] = {{"plain ends", false}, {"a drop at the start", true}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        if (p.spadiste)
            lom(t, 1)->NastavSpadiste(240.23456, false, true, true);
        ASSERT_EQ(lom(t, 1)->MaPriznak(LOM_SPADISTE), p.spadiste);
        const CVyxObjekt pred = *o;
        const double odtok = lom(t, 1)->GetNiveletaOdtoku(true), pritok = lom(t, 2)->GetNiveleta(true);
        projekt->ClearModified(0xFFFFFFFF);
        ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                          [&](ui::Dialog& d) { klik(d, ui::ResultOk); }));
        EXPECT_FALSE(projekt->IsModified());
        EXPECT_EQ(lom(t, 1)->GetNiveletaOdtoku(true), odtok);
        EXPECT_EQ(lom(t, 2)->GetNiveleta(true), pritok);
        EXPECT_EQ(o->m_dVrch, pred.m_dVrch);
        EXPECT_EQ(o->m_dDno, pred.m_dDno);
        EXPECT_EQ(o->m_nPevne, pred.m_nPevne);
    }
}

// The number edits show levels and sizes rounded. Clicked into and left as they show
// (another edit clicked, Tab, Enter), they give the object and its end points nothing: the
// levels keep every decimal, nothing is marked, and OK writes what was there.
TEST_F(NivVybavaTest, ObjectEditsLeftUntouchedKeepTheValuesTheyRound)
{
    CVyxTrasa* t = nullptr;
    CVyxObjekt* o = nullptr;
    ASSERT_NO_FATAL_FAILURE(objektNaStoce(t, o));
    o->m_dSirka = 1.23456;
    // Every box ticked, so that every edit is open.
    o->m_nPevne = CVyxObjekt::PEVNY_PRITOK | CVyxObjekt::PEVNA_VYSKA | CVyxObjekt::PEVNE_DNO | CVyxObjekt::PEVNY_VRCH;
    lom(t, 1)->SetFixNiveleta(true);
    lom(t, 2)->SetFixNiveleta(true);
    lom(t, 1)->GetVlastniUsek()->SetDrzetSpad(true);
    const CVyxObjekt pred = *o;
    const double odtok = lom(t, 1)->GetNiveleta(true), pritok = lom(t, 2)->GetNiveleta(true);
    const int edity[] = {1796, 1795, 1794, 1797, 1792, 1793, 1521, 1813};
    const Qt::Key konce[] = {Qt::Key_unknown, Qt::Key_Tab, Qt::Key_Return};
    for (Qt::Key konec : konce) {
        SCOPED_TRACE(konec);
        projekt->ClearModified(0xFFFFFFFF);
        ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); }, [&](ui::Dialog& d) {
            auto& dlg = static_cast<CVxcDlgDefinujObjekt&>(d);
            for (int id : edity) {
                SCOPED_TRACE(id);
                ASSERT_TRUE(c<QWidget>(d, id)->isEnabled());
                auto* e = c<QLineEdit>(d, id);
                QTest::mouseClick(e, Qt::LeftButton);
                if (konec == Qt::Key_unknown)
                    QTest::mouseClick(c<QWidget>(d, 1767), Qt::LeftButton);
                else
                    QTest::keyClick(e, konec);
                QApplication::processEvents();
                EXPECT_EQ(dlg.m_dPritok, pritok);
                EXPECT_EQ(dlg.m_dOdtok, odtok);
                EXPECT_EQ(dlg.m_Kopie.m_dVrch, pred.m_dVrch);
                EXPECT_EQ(dlg.m_Kopie.m_dDno, pred.m_dDno);
                EXPECT_EQ(dlg.m_Kopie.m_dSirka, pred.m_dSirka);
            }
            klik(d, ui::ResultOk);
        }));
        EXPECT_EQ(lom(t, 1)->GetNiveleta(true), odtok);
        EXPECT_EQ(lom(t, 2)->GetNiveleta(true), pritok);
        EXPECT_EQ(o->m_dVrch, pred.m_dVrch);
        EXPECT_EQ(o->m_dDno, pred.m_dDno);
        EXPECT_EQ(o->m_dSirka, pred.m_dSirka);
        EXPECT_FALSE(projekt->IsModified());
    }
}

// A split at one end of an object, or a deletion of its end point, leaves the object on
// the first or the last section of a route, where no object may be placed. "Objekt..." still
// opens the dialog of the object that is there, so the user can change or delete it: refused
// like a new one, it could never be removed again.
TEST_F(NivVybavaTest, AnObjectLeftOnAnEndSectionCanStillBeDeleted)
{
    nastaveni.TypJednotek = 1;   // " m"
    enum class Zmena { RozdelitNaKonci, RozdelitNaZacatku, SmazatKonec };
    struct Pripad {
        const char* co;
        Zmena zmena;
    } pripady[] = {{"split at the object's end", Zmena::RozdelitNaKonci},
                   {"split at the object's start", Zmena::RozdelitNaZacatku},
                   {"the object's end point deleted", Zmena::SmazatKonec}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxSit* s = sit(std::wstring(L"Kanalizace ") + os::fromUtf8(p.co), SIT_KAN_SPL);
        CVyxTrasa* t = trasa(s, L"Stoka A", {0, 30, 60, 90});
        for (CVyxLomBod* b : t->GetLomy())
            b->NastavNiveletu(240.0 - b->GetStaniceni() / 100.0, false, false, true);
        ASSERT_TRUE(spust([&] { return vybava::Objekt(nullptr, lom(t, 1), nullptr); },
                          [&](ui::Dialog& d) { klik(d, ui::ResultOk); }));
        CVyxLomBod* start = lom(t, 1);
        CVyxUsek* usek = start->GetVlastniUsek();
        ASSERT_NE(usek->GetObjekt(), nullptr);
        switch (p.zmena) {
        case Zmena::RozdelitNaKonci:
            ASSERT_NE(t->RozdelTrasu(lom(t, 2), true), nullptr);
            break;
        case Zmena::RozdelitNaZacatku: {
            CVyxTrasa* nova = t->RozdelTrasu(start, true);
            ASSERT_NE(nova, nullptr);
            start = lom(nova, 0);
            usek = start->GetVlastniUsek();
            break;
        }
        case Zmena::SmazatKonec:
            ASSERT_TRUE(t->OdstranLom(lom(t, 2)));
            break;
        }
        ASSERT_NE(usek, nullptr);
        ASSERT_EQ(start->GetVlastniUsek(), usek);
        ASSERT_NE(usek->GetObjekt(), nullptr);
        ASSERT_NE(ProcNelzeObjekt(*usek), nullptr) << "the object now lies where none may be placed";
        int otevreno = 0;
        EXPECT_FALSE(spust([&] { return vybava::Objekt(nullptr, start, nullptr); }, [&](ui::Dialog& d) {
            ++otevreno;
            klik(d, CVxcDlgDefinujObjekt::IDC_VYMAZ);
        }));
        EXPECT_EQ(otevreno, 1);
        EXPECT_EQ(usek->GetObjekt(), nullptr);
        EXPECT_TRUE(prompter.asked().empty() || prompter.asked().back().text.find(L"Objekt nelze") == std::wstring::npos);
    }
}

// ---------------------------------------------------------------------------------------
// Height dialog

TEST_F(NivVybavaTest, RelativeHeightConvertsWhileTyping)
{
    // Typed and left with Tab: the other fields follow at once.
    auto napis = [](ui::Dialog& d, int id, const QString& text) {
        prepis(d, id, text);
        QTest::keyClick(c<QWidget>(d, id), Qt::Key_Tab);
        QApplication::processEvents();
    };
    projekt->SetVyskaZTI(250.0);
    projekt->ClearModified(0xFFFFFFFF);
    double vyska = 251.35;
    const bool ok = spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Niveleta Š3:", true); },
                          [&](ui::Dialog& d) {
                              EXPECT_EQ(d.windowTitle(), QStringLiteral("Převod výšky na relativní"));
                              EXPECT_EQ(c<QLabel>(d, 11046)->text(), QStringLiteral("Niveleta Š3:"));
                              EXPECT_TRUE(c<QLabel>(d, 11046)->font().bold());
                              EXPECT_EQ(text(d, 1966), QStringLiteral("250.00"));
                              EXPECT_EQ(text(d, 1968), QStringLiteral("251.35"));
                              EXPECT_EQ(text(d, 1967), QStringLiteral("1.350"));
                              napis(d, 1967, QStringLiteral("0.5"));
                              EXPECT_EQ(text(d, 1968), QStringLiteral("250.50"));
                              // A new reference keeps the absolute height.
                              napis(d, 1966, QStringLiteral("249.8"));
                              EXPECT_EQ(text(d, 1968), QStringLiteral("250.50"));
                              EXPECT_EQ(text(d, 1967), QStringLiteral("0.700"));
                              // The spin steps the reference by 0.5 m.
                              c<CVyxDblSpinBtnCtrl>(d, 1972)->PosunPozice(-500);
                              EXPECT_EQ(text(d, 1966), QStringLiteral("250.00"));
                              EXPECT_EQ(text(d, 1967), QStringLiteral("0.500"));
                              snimek(d, "niveleta_vyska.png");
                              klik(d, ui::ResultOk);
                          });
    EXPECT_TRUE(ok);
    EXPECT_NEAR(vyska, 250.5, 1e-9);
    EXPECT_NEAR(projekt->GetVyskaZTI(), 250.0, 1e-9);
    EXPECT_FALSE(zmeneno()) << "the reference came back to where it was";

    // Enter commits the typed value before the dialog ends with OK.
    spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Niveleta Š3:", true); }, [&](ui::Dialog& d) {
        zadej(d, 1967, QStringLiteral("1.25"));
    });
    EXPECT_NEAR(vyska, 251.25, 1e-9);

    // Not editable: only the reference; OK still hands it back.
    vyska = 251.0;
    spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Terén:", false); }, [&](ui::Dialog& d) {
        for (int id : {1967, 1968, 1973, 1974})
            EXPECT_FALSE(c<QWidget>(d, id)->isEnabled()) << id;
        napis(d, 1966, QStringLiteral("249"));
        EXPECT_EQ(text(d, 1967), QStringLiteral("2.000"));
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vyska, 251.0);
    EXPECT_EQ(projekt->GetVyskaZTI(), 249.0);
    EXPECT_TRUE(zmeneno());
}

// OK hands back the height the dialog holds, not the two decimals it shows: left alone, or
// with only the reference changed, a level of 249.6347 stays 249.6347; a height typed over
// is what was typed.
TEST_F(NivVybavaTest, RelativeHeightKeepsItsDecimalsUnlessTyped)
{
    auto napis = [](ui::Dialog& d, int id, const QString& text) {
        prepis(d, id, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    struct Pripad {
        const char* jmeno;
        std::function<void(ui::Dialog&)> zmena;
        double vysledek;
    };
    const Pripad pripady[] = {
        {"beze změny", [](ui::Dialog&) {}, 249.6347},
        {"jen reference", [&](ui::Dialog& d) { napis(d, 1966, QStringLiteral("249.8")); }, 249.6347},
        {"reference tlačítkem", [](ui::Dialog& d) { c<CVyxDblSpinBtnCtrl>(d, 1972)->PosunPozice(-500); }, 249.6347},
        {"napsaná absolutní", [&](ui::Dialog& d) { napis(d, 1968, QStringLiteral("249.7")); }, 249.7},
        {"napsaná relativní", [&](ui::Dialog& d) { napis(d, 1967, QStringLiteral("-0.25")); }, 249.75},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jmeno);
        projekt->SetVyskaZTI(250.0);
        double vyska = 249.6347;
        ASSERT_TRUE(spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Niveleta Š3:", true); },
                          [&](ui::Dialog& d) {
                              EXPECT_EQ(text(d, 1968), QStringLiteral("249.63"));
                              p.zmena(d);
                              klik(d, ui::ResultOk);
                          }));
        EXPECT_EQ(vyska, p.vysledek);
    }
}

// A height without a value (-1000) opens with both its fields empty and stays without one
// when its relative field is emptied again; it never passes for a level 1000 m below the
// reference.
TEST_F(NivVybavaTest, RelativeHeightWithoutAValueStaysWithoutOne)
{
    auto napis = [](ui::Dialog& d, int id, const QString& text) {
        prepis(d, id, text);
        QTest::keyClick(c<QWidget>(d, id), Qt::Key_Tab);
        QApplication::processEvents();
    };
    projekt->SetVyskaZTI(250.0);
    double vyska = NEZADANO;
    ASSERT_TRUE(spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Terén PT:", true); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1968), QString());
        EXPECT_EQ(text(d, 1967), QString());
        napis(d, 1967, QStringLiteral("1.2"));
        EXPECT_EQ(text(d, 1968), QStringLiteral("251.20"));
        napis(d, 1967, QString());
        EXPECT_EQ(text(d, 1968), QString());
        // A new reference leaves it without a value.
        napis(d, 1966, QStringLiteral("249"));
        EXPECT_EQ(text(d, 1967), QString());
        klik(d, ui::ResultOk);
    }));
    EXPECT_EQ(vyska, NEZADANO);
    // The absolute field emptied: the relative one follows.
    vyska = 251.0;
    ASSERT_TRUE(spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Terén PT:", true); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1967), QStringLiteral("2.000"));
        napis(d, 1968, QString());
        EXPECT_EQ(text(d, 1967), QString());
        klik(d, ui::ResultOk);
    }));
    EXPECT_EQ(vyska, NEZADANO);
}

// Values typed (one committed with Tab, one still in its edit) and Esc pressed in the
// edit: the dialog goes, the height and the project's reference stay, nothing to save.
TEST_F(NivVybavaTest, RelativeHeightTypedAndLeftWithEscChangesNothing)
{
    projekt->SetVyskaZTI(250.0);
    projekt->ClearModified(0xFFFFFFFF);
    double vyska = 251.35;
    bool otevreny = true;
    const bool ok = spust([&] { return vybava::RelativniVyska(nullptr, vyska, L"Niveleta Š3:", true); },
                          [&](ui::Dialog& d) {
                              prepis(d, 1966, QStringLiteral("249"));
                              QTest::keyClick(c<QWidget>(d, 1966), Qt::Key_Tab);
                              QApplication::processEvents();
                              ASSERT_EQ(text(d, 1967), QStringLiteral("2.350"));
                              prepis(d, 1968, QStringLiteral("255"));
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                              QApplication::processEvents();
                              otevreny = d.isVisible();
                          });
    EXPECT_FALSE(otevreny);
    EXPECT_FALSE(ok);
    EXPECT_EQ(vyska, 251.35);
    EXPECT_EQ(projekt->GetVyskaZTI(), 250.0);
    EXPECT_FALSE(zmeneno());
}

// ---------------------------------------------------------------------------------------
// Automatic grade line

TEST_F(NivVybavaTest, AutomaticGradeLineBySlopeForARouteRemembersItsChoices)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 50, 100, 150});
    lom(t, 0)->NastavNiveletu(240.0, false, false, true);
    const int v = spust([&] { return vybava::AutoNiveleta(nullptr, t); }, [&](ui::Dialog& d) {
        auto& dlg = static_cast<CVxcDlgNivAuto&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Automatické generování nivelety"));
        EXPECT_EQ(dlg.Zahlavi(), L"Pro trasu: Stoka A");
        // First use in the drawing: a constant slope of 20 per mille for the whole route.
        EXPECT_TRUE(zaskrtnuto(d, 1593));
        EXPECT_TRUE(zaskrtnuto(d, 1590));
        EXPECT_EQ(text(d, 1106), QStringLiteral("20.0"));
        EXPECT_FALSE(c<QWidget>(d, 1588)->isVisible());
        EXPECT_TRUE(c<QWidget>(d, 1106)->isEnabled());
        EXPECT_FALSE(c<QWidget>(d, 1584)->isEnabled());
        EXPECT_EQ(dlg.Rezim(), CVxcDlgNivAuto::REZIM_TRASA | CVxcDlgNivAuto::REZIM_SKLON);
        prepis(d, 1106, QStringLiteral("-12.5"));
        snimek(d, "niveleta_auto_spad.png");
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(v, ui::ResultOk);
    std::vector<double> urovne;
    for (CVyxLomBod* b : t->GetLomy())
        urovne.push_back(std::round(b->GetNiveleta(true) * 1000) / 1000);
    EXPECT_EQ(urovne, (std::vector<double>{240.0, 239.375, 238.75, 238.125}));
    double sklon = 0;
    EXPECT_TRUE(CtiXRecordDouble(L"Sklon", sklon, L"Cut_DlgNivAuto"));
    EXPECT_EQ(sklon, -12.5);

    // Reopened: the slope typed last time; Cancel changes nothing but is remembered too.
    spust([&] { return vybava::AutoNiveleta(nullptr, lom(t, 2)); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1106), QStringLiteral("-12.5"));
        EXPECT_EQ(c<QComboBox>(d, 1588)->currentIndex(), 2) << "from the selected point";
        klik(d, 1597);
        EXPECT_TRUE(zaskrtnuto(d, 1597));
        klik(d, 1594);
        klik(d, ui::ResultCancel);
    });
    int32_t nastavit = 0;
    EXPECT_TRUE(CtiXRecordInt(L"Nastavit", nastavit, L"Cut_DlgNivAuto"));
    EXPECT_EQ(nastavit, 1594);
    EXPECT_NEAR(lom(t, 3)->GetNiveleta(true), 238.125, 1e-9);
    // The direction is read from the drawing, never stored: "Od konce" of the last run is
    // not kept.
    int32_t smer = 0;
    EXPECT_FALSE(CtiXRecordInt(L"Smer", smer, L"Cut_DlgNivAuto"));
    spust([&] { return vybava::AutoNiveleta(nullptr, t); }, [&](ui::Dialog& d) {
        EXPECT_TRUE(zaskrtnuto(d, 1594));
        EXPECT_TRUE(zaskrtnuto(d, 1596));
        EXPECT_FALSE(zaskrtnuto(d, 1597));
        klik(d, ui::ResultCancel);
    });
}

TEST_F(NivVybavaTest, AutomaticGradeLineByDepthForAStretchAndANetwork)
{
    nastaveni.m_ZobrazeneTereny = {0, 1, 2};
    CVyxSit* s = sit(L"Vodovod", SIT_VODA);
    s->SetTypHloubky(1);
    CVyxTrasa* t = trasa(s, L"Řad 1", {0, 50, 100, 150, 200});
    CVyxTrasa* t2 = trasa(s, L"Řad 2", {0, 60}, 30);
    for (CVyxTrasa* r : {t, t2})
        for (CVyxLomBod* b : r->GetLomy()) {
            b->NastavTeren(1, 245.0, TER_UZIVATEL);
            b->NastavNiveletu(230.0, false, false, true);
        }
    spust([&] { return vybava::AutoNiveleta(nullptr, t); }, [&](ui::Dialog& d) {
        // A stretch: the break-point lists appear.
        klik(d, 1590);
        EXPECT_TRUE(c<QWidget>(d, 1588)->isVisible());
        EXPECT_TRUE(c<QWidget>(d, 1589)->isVisible());
        zvol(d, 1588, QString::fromStdWString(lom(t, 3)->GetName()));
        zvol(d, 1589, QString::fromStdWString(lom(t, 1)->GetName()));
        klik(d, 1594);
        EXPECT_TRUE(c<QWidget>(d, 1584)->isEnabled());
        EXPECT_FALSE(c<QWidget>(d, 1106)->isEnabled());
        EXPECT_TRUE(zaskrtnuto(d, 1601)) << "UT is used";
        EXPECT_TRUE(zaskrtnuto(d, 1609)) << "the network's depth to the axis";
        klik(d, 1610);
        prepis(d, 1584, QStringLiteral("1.8"));
        snimek(d, "niveleta_auto_hloubka.png");
        klik(d, ui::ResultOk);
    });
    std::vector<double> urovne;
    for (CVyxLomBod* b : t->GetLomy())
        urovne.push_back(std::round(b->GetNiveleta(true) * 1000) / 1000);
    // The stretch between the two chosen points, whichever came first: 1.80 to the invert.
    EXPECT_EQ(urovne, (std::vector<double>{230.0, 243.2, 243.2, 243.2, 230.0}));
    EXPECT_EQ(s->GetTypHloubky(), 2);

    // The network: every route, the whole of it; no stretch offered.
    spust([&] { return vybava::AutoNiveleta(nullptr, s); }, [&](ui::Dialog& d) {
        EXPECT_EQ(static_cast<CVxAcDialog&>(d).Zahlavi(), L"Pro síť: Vodovod");
        EXPECT_FALSE(c<QWidget>(d, 1590)->isVisible());
        EXPECT_FALSE(c<QWidget>(d, 1588)->isVisible());
        EXPECT_TRUE(zaskrtnuto(d, 1594));
        EXPECT_EQ(text(d, 1584), QStringLiteral("1.800"));
        EXPECT_TRUE(zaskrtnuto(d, 1610));
        prepis(d, 1584, QStringLiteral("2"));
        klik(d, ui::ResultOk);
    });
    for (CVyxTrasa* r : {t, t2})
        for (CVyxLomBod* b : r->GetLomy())
            EXPECT_NEAR(b->GetNiveleta(true), 243.0, 1e-9);

    // A network of another kind computes its default depth afresh: gas 1.00 to the axis.
    CVyxSit* plyn = sit(L"Plynovod", SIT_PLYN);
    trasa(plyn, L"Trasa 1", {0, 40}, 60);
    spust([&] { return vybava::AutoNiveleta(nullptr, plyn); }, [&](ui::Dialog& d) {
        const double ocekavana = 1.0 + (plyn->GetProfil() ? plyn->GetProfil()->GetVnejsi() / 2000.0 : 0.0);
        EXPECT_EQ(text(d, 1584), QString::number(ocekavana, 'f', 3));
        klik(d, ui::ResultCancel);
    });
}

// A depth that makes no sense (the pipe above the ground, or deeper than any network) and
// a text that is no number are refused where they are typed: the edit says why and shows
// the depth the dialog holds again; OK then keeps the dialog open rather than use another
// depth. The route's grade line changes only with a depth the dialog took.
TEST_F(NivVybavaTest, AutomaticGradeLineRefusesDepthsThatMakeNoSense)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 50, 100});
    for (CVyxLomBod* b : t->GetLomy()) {
        b->NastavTeren(1, 245.0, TER_UZIVATEL);
        b->NastavNiveletu(240.0, false, false, true);
    }
    const auto urovne = [&] {
        std::vector<double> v;
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(std::round(b->GetNiveleta(true) * 1000) / 1000);
        return v;
    };
    const std::vector<double> puvodni = urovne();
    projekt->ClearModified(0xFFFFFFFF);
    const int v = spust([&] { return vybava::AutoNiveleta(nullptr, t); }, [&](ui::Dialog& d) {
        klik(d, 1594);
        klik(d, 1610);
        prepis(d, 1584, QStringLiteral("1.5"));
        QTest::keyClick(c<QWidget>(d, 1584), Qt::Key_Tab);
        // Typed and committed with Enter.
        for (const QString& spatna : {QStringLiteral("-5"), QStringLiteral("1000"), QStringLiteral("10.001")}) {
            const std::size_t balonku = prompter.balloons().size();
            zadej(d, 1584, spatna);
            EXPECT_TRUE(otevreny(d)) << spatna.toStdString() << ": Enter did not press OK";
            EXPECT_EQ(text(d, 1584), QStringLiteral("1.5")) << spatna.toStdString();
            ASSERT_EQ(prompter.balloons().size(), balonku + 1) << spatna.toStdString();
            EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
            EXPECT_EQ(prompter.balloons().back().text, L"Zadejte hloubku od 0 do 10 m");
        }
        // Pasted text that is no number, then OK: refused (when the click takes the focus
        // from the edit, as it leaves it), and this OK does not go on with another depth.
        for (const QString& spatna : {QStringLiteral("abc"), QStringLiteral("1,5"), QStringLiteral("1e400"), QString()}) {
            auto* e = c<QLineEdit>(d, 1584);
            e->setFocus();
            e->selectAll();
            e->insert(spatna);
            const std::size_t balonku = prompter.balloons().size();
            klik(d, ui::ResultOk);
            EXPECT_TRUE(otevreny(d)) << spatna.toStdString();
            EXPECT_EQ(text(d, 1584), QStringLiteral("1.5")) << spatna.toStdString();
            ASSERT_EQ(prompter.balloons().size(), balonku + 1) << spatna.toStdString();
            EXPECT_EQ(prompter.balloons().back().text, L"Musíte zadat desetinné číslo!!");
        }
        EXPECT_EQ(urovne(), puvodni);
        EXPECT_FALSE(projekt->IsModified());
        // The bounds themselves are depths.
        prepis(d, 1584, QStringLiteral("10"));
        QTest::keyClick(c<QWidget>(d, 1584), Qt::Key_Tab);
        EXPECT_EQ(text(d, 1584), QStringLiteral("10"));
        prepis(d, 1584, QStringLiteral("0"));
        klik(d, ui::ResultOk);
        EXPECT_FALSE(otevreny(d));
    });
    EXPECT_EQ(v, ui::ResultOk);
    EXPECT_EQ(urovne(), (std::vector<double>{245.0, 245.0, 245.0})) << "0 m to the invert: at the ground";

    // A depth beyond the range that a drawing remembers from before is refused on OK.
    ZapisXRecordDouble(L"Kryti", -5.0, L"Cut_DlgNivAuto");
    spust([&] { return vybava::AutoNiveleta(nullptr, t); }, [&](ui::Dialog& d) {
        EXPECT_EQ(text(d, 1584), QStringLiteral("-5.000"));
        klik(d, ui::ResultOk);
        EXPECT_TRUE(otevreny(d));
        EXPECT_EQ(prompter.balloons().back().text, L"Zadejte hloubku od 0 do 10 m");
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(urovne(), (std::vector<double>{245.0, 245.0, 245.0}));
}

// The terrain measured from is UT when the settings use it, else PT, whatever was chosen
// last; the fourth terrain is shown, not offered. A connection and a terrain point work on
// their whole route, not on a stretch of points.
TEST_F(NivVybavaTest, AutomaticGradeLineTerrainAndWhatItWorksOn)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 50, 100});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1", lom(t, 1), 12.0);
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(t, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(20, 0), ter, TYP_BODU_UZIVATEL, true));
    ZapisXRecordInt(L"TypTerenu", 2, L"Cut_DlgNivAuto");
    ZapisXRecordInt(L"Tereny", 2, L"Cut_DlgNivAuto");
    struct Pripad {
        const char* nazev;
        std::set<int32_t> tereny;
        CVyxObj* objekt;
        int zaskrtnuty;
        bool trasa;
        const wchar_t* zahlavi;
    };
    const Pripad pripady[] = {
        {"UT used, a route", {0, 1, 2}, t, 1601, true, L"Pro trasu: Stoka A"},
        {"UT not used, a route's point", {0, 2}, lom(t, 1), 1600, true, L"Pro trasu: Stoka A"},
        {"a connection", {0, 1}, p, 1601, false, L"Pro síť: Přípojka 1"},
        {"a terrain point", {0, 1}, ter, 1601, false, L"Pro síť: Stoka A"},
    };
    for (const Pripad& pr : pripady) {
        SCOPED_TRACE(pr.nazev);
        nastaveni.m_ZobrazeneTereny = pr.tereny;
        spust([&] { return vybava::AutoNiveleta(nullptr, pr.objekt); }, [&](ui::Dialog& d) {
            auto& dlg = static_cast<CVxcDlgNivAuto&>(d);
            klik(d, 1594);
            EXPECT_TRUE(zaskrtnuto(d, pr.zaskrtnuty));
            EXPECT_FALSE(c<QWidget>(d, 1603)->isEnabled());
            EXPECT_TRUE(c<QWidget>(d, 1602)->isEnabled());
            EXPECT_EQ(dlg.Zahlavi(), pr.zahlavi);
            EXPECT_EQ((dlg.Rezim() & CVxcDlgNivAuto::REZIM_TRASA) != 0, pr.trasa);
            EXPECT_EQ(c<QWidget>(d, 1590)->isVisible(), pr.trasa);
            klik(d, ui::ResultCancel);
        });
    }
}

// A constant slope laid from the end of a branch route reaches its mouth last. The mouth's
// level is its main route's: "Ne" to moving the main route leaves the main route where it
// is and the branch starts from a drop at the level the slope gives (as the question
// promises), so every section keeps the slope asked; "Ano" moves the main route's point.
TEST_F(NivVybavaTest, AutomaticSlopeFromTheEndKeepsTheSlopeAtABranchsMouth)
{
    struct Pripad {
        const char* nazev;
        int odpoved;
        double hlavni;      // the main route's point afterwards
        double spadiste;    // the mouth's drop level afterwards (-1000: none)
    };
    const Pripad pripady[] = {
        {"Ne", ui::IdNo, 238.0, 239.2},
        {"Ano", ui::IdYes, 239.2, NEZADANO},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxSit* s = sit(std::wstring(L"Kanalizace ") + (p.odpoved == ui::IdNo ? L"N" : L"A"), SIT_KAN_SPL);
        CVyxTrasa* hlavni = trasa(s, L"Stoka A", {0, 50, 100});
        CVyxTrasa* vetev = new CVyxTrasa(s, L"Stoka B", L"Š");
        s->PridejTrasu(vetev);
        for (double y : {0.0, -40.0, -80.0})
            vetev->PridejLom(cad::Point2d(50, y));
        vetev->PrepocitejStaniceni();
        vetev->PrecislujAutomaticky();
        ASSERT_TRUE(lom(hlavni, 1)->PridejOdbocku(lom(vetev, 0)));
        for (CVyxLomBod* l : hlavni->GetLomy())
            l->NastavNiveletu(238.0, false, false, true);
        lom(vetev, 2)->NastavNiveletu(240.0, false, false, true);
        ASSERT_EQ(lom(vetev, 0)->GetNiveleta(true), 238.0);
        prompter.answer(p.odpoved, false, L"Upravit výšku mateřské trasy?");
        const int v = spust([&] { return vybava::AutoNiveleta(nullptr, vetev); }, [&](ui::Dialog& d) {
            klik(d, 1593);
            prepis(d, 1106, QStringLiteral("10"));
            klik(d, 1597);
            klik(d, ui::ResultOk);
        });
        EXPECT_EQ(v, ui::ResultOk);
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << "the question was not asked";
        EXPECT_NEAR(lom(vetev, 1)->GetNiveleta(true), 239.6, 1e-9);
        EXPECT_NEAR(lom(hlavni, 1)->GetNiveleta(true), p.hlavni, 1e-9);
        EXPECT_NEAR(lom(vetev, 0)->GetNiveleta(true), p.hlavni, 1e-9);
        EXPECT_NEAR(lom(vetev, 0)->GetSpadiste(true), p.spadiste, 1e-9);
        EXPECT_NEAR(niv::SpadUseku(*lom(vetev, 0)), 10.0, 1e-6) << "the first section's slope";
    }
}

// The same slope laid from the end of a connection joined inside a section of the main route:
// the joint's level is the section's and cannot be edited (the refusal says so); the
// connection rises from it with a drop at the level the slope gives, not from the joint
// with the drop it had taken away.
TEST_F(NivVybavaTest, AutomaticSlopeFromTheEndOfAConnectionJoinedInASection)
{
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* hlavni = trasa(s, L"Stoka A", {0, 50, 100});
    CVyxTerBod* ter = nullptr;
    ASSERT_TRUE(lom(hlavni, 0)->GetVlastniUsek()->PridejTerBod(cad::Point2d(25, 0), ter, TYP_BODU_UZIVATEL, true));
    auto* p = new CVyxPripojka(s, L"Přípojka 1", L"p");
    s->PridejTrasu(p);
    ter->PridejPripojku(p);
    for (double y : {0.0, -40.0, -80.0})
        p->PridejLom(cad::Point2d(25, y));
    p->PrepocitejStaniceni();
    p->PrecislujAutomaticky();
    for (CVyxLomBod* l : p->GetLomy())
        l->AktualizujVazby();
    for (CVyxLomBod* l : hlavni->GetLomy())
        l->NastavNiveletu(238.0, false, false, true);
    lom(p, 0)->NastavSpadiste(238.5, false, true, true);
    lom(p, 2)->NastavNiveletu(240.0, false, false, true);
    ASSERT_TRUE(lom(p, 0)->MaPriznak(LOM_USTI_PRIPOJKY));
    ASSERT_NEAR(lom(p, 0)->GetNiveleta(true), 238.0, 1e-9);
    prompter.answer(ui::IdOk, false, L"Nelze editovat výšku napojení přípojky v trase !!!");
    spust([&] { return vybava::AutoNiveleta(nullptr, p); }, [&](ui::Dialog& d) {
        klik(d, 1593);
        prepis(d, 1106, QStringLiteral("10"));
        klik(d, 1597);
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(prompter.pendingAnswers(), 0u) << "the refusal was not shown";
    EXPECT_NEAR(ter->GetNiveleta(true), 238.0, 1e-9);
    EXPECT_NEAR(lom(p, 1)->GetNiveleta(true), 239.6, 1e-9);
    EXPECT_NEAR(lom(p, 0)->GetNiveleta(true), 238.0, 1e-9);
    EXPECT_TRUE(lom(p, 0)->MaPriznak(LOM_SPADISTE));
    EXPECT_NEAR(lom(p, 0)->GetSpadiste(true), 239.2, 1e-9);
    EXPECT_NEAR(niv::SpadUseku(*lom(p, 0)), 10.0, 1e-6) << "the first section's slope";
}

// ---------------------------------------------------------------------------------------
// Script lines of a headless run

TEST_F(NivVybavaTest, DialogsAnsweredByScriptLines)
{
    cadhost::HeadlessDialogs skript(host);
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 40, 80});
    lom(t, 0)->NastavNiveletu(240.0, false, false, true);
    double vyska = 251.0;
    projekt->SetVyskaZTI(250.0);
    host.commands().add(L"SACHTA", L"SACHTA", L"SACHTA", host::CommandModal,
                        [&] { vybava::SachtaDialog(nullptr, lom(t, 1)); });
    host.commands().add(L"AUTONIV", L"AUTONIV", L"AUTONIV", host::CommandModal,
                        [&] { vybava::AutoNiveleta(nullptr, t); });
    host.commands().add(L"VYSKA", L"VYSKA", L"VYSKA", host::CommandModal,
                        [&] { vybava::RelativniVyska(nullptr, vyska, L"Niveleta:", true); });
    host.commands().add(L"ARMATURY", L"ARMATURY", L"ARMATURY", host::CommandModal,
                        [&] { vybava::Armatury(nullptr, lom(t, 1)); });
    host::ScriptRunner(host, true)
        .run({L"SACHTA", L"1976=1500", L"1975=100", L"1602=1", L"1", L"AUTONIV", L"1106=-8", L"1", L"VYSKA",
              L"1967=0.75", L"1", L"ARMATURY", L"1788=1", L"1780=1", L"1767=Odfuk K1", L"1"});
    const std::wstring vystup = host.commandLine().takeNew();
    EXPECT_NE(vystup.find(L"1976"), std::wstring::npos) << "controls are printed with their ids";
    ASSERT_NE(lom(t, 1)->GetSachta(), nullptr);
    EXPECT_EQ(lom(t, 1)->GetSachta()->m_nVnitrniPrumer, 1500);
    EXPECT_EQ(lom(t, 1)->GetSachta()->m_nTloustkaSteny, 100);
    EXPECT_EQ(lom(t, 1)->GetSachta()->m_nVrstvaTerenu, 2);
    EXPECT_NEAR(lom(t, 2)->GetNiveleta(true), 240.0 - 0.64, 1e-9);
    EXPECT_NEAR(vyska, 250.75, 1e-9);
    ASSERT_NE(lom(t, 1)->GetKovani(), nullptr);
    EXPECT_EQ(lom(t, 1)->GetKovani()->m_nArmatura, uint32_t(ARMATURA_ODFUK));
    EXPECT_TRUE(lom(t, 1)->GetKovani()->m_bSoupePred);
    EXPECT_EQ(lom(t, 1)->GetKovani()->m_strPopis, L"Odfuk K1");
}

// A script line that types what the automatic grade line refuses fails a strict run at that
// line (the edit's balloon says why); the route keeps its grade line.
TEST_F(NivVybavaTest, RefusedDepthsFailAScriptAtTheirLine)
{
    cadhost::HeadlessDialogs skript(host);
    CVyxSit* s = sit(L"Kanalizace", SIT_KAN_SPL);
    CVyxTrasa* t = trasa(s, L"Stoka A", {0, 40, 80});
    for (CVyxLomBod* b : t->GetLomy()) {
        b->NastavTeren(1, 245.0, TER_UZIVATEL);
        b->NastavNiveletu(240.0, false, false, true);
    }
    host.commands().add(L"AUTONIV", L"AUTONIV", L"AUTONIV", host::CommandModal,
                        [&] { vybava::AutoNiveleta(nullptr, t); });
    const struct {
        const wchar_t* radek;
        const wchar_t* proc;
    } pripady[] = {
        {L"1584:=-5", L"Prvek 1584 odmítl \"-5\": Chybný vstup: Zadejte hloubku od 0 do 10 m."},
        {L"1584:=1000", L"Prvek 1584 odmítl \"1000\": Chybný vstup: Zadejte hloubku od 0 do 10 m."},
        {L"1584:=abc", L"Prvek 1584 odmítl \"abc\": Chybný vstup: Musíte zadat desetinné číslo!!"},
        {L"1584=abc", L"Prvek 1584 odmítl \"abc\": Chybný vstup: Musíte zadat desetinné číslo!!"},
        {L"1584=1,5", L"Prvek 1584 odmítl \"1,5\": Chybný vstup: Musíte zadat desetinné číslo!!"},
        {L"1584:=1e400", L"Prvek 1584 odmítl \"1e400\": Chybný vstup: Musíte zadat desetinné číslo!!"},
    };
    for (const auto& p : pripady) {
        const std::string radek = QString::fromStdWString(p.radek).toStdString();
        try {
            host::ScriptRunner(host, true).run({L"AUTONIV", L"1594=1", p.radek, L"1"});
            ADD_FAILURE() << radek << " passed";
        } catch (const host::ScriptError& e) {
            EXPECT_EQ(e.line(), 3) << radek;
            EXPECT_NE(QString::fromUtf8(e.what()).toStdWString().find(p.proc), std::wstring::npos) << e.what();
        }
        host.commandLine().takeNew();
        for (CVyxLomBod* b : t->GetLomy())
            EXPECT_EQ(b->GetNiveleta(true), 240.0) << radek;
    }
    // A depth it takes passes, and is applied.
    host::ScriptRunner(host, true).run({L"AUTONIV", L"1594=1", L"1610=1", L"1584:=2", L"1"});
    for (CVyxLomBod* b : t->GetLomy())
        EXPECT_NEAR(b->GetNiveleta(true), 243.0, 1e-9);
}

} // namespace
