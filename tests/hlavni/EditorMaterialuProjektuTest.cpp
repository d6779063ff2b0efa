// The catalogue editor opened on the project's catalogue from the settings dialog and from
// the casings page: OK after a change of a material the project uses marks the project, so
// that the change is saved; OK without a change marks nothing.
#include "EditorMaterialu.h"
#include "StrankyFixture.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include <QCoreApplication>

#include <string>

using namespace hlavnitest;

namespace {

// The index serves both the tab's rectangle and GetPage, so the two must count pages alike.
constexpr int kEmpZalozkaChranicek = 9;

class ProjectMaterialEditorTest : public StrankyTest {
protected:
    // Builds one route whose pipes use one material and whose casing uses the other, so each way
    // into the editor has a used material of its own to change.
    ProjectMaterialEditorTest()
    {
        voda = sit(L"Vodovod", SIT_VODA);
        a = trasa(voda, L"Řad V1", {{0, 0}, {30, 0}, {70, 0}}, L"V");
        CVyxMaterial* pe = nullptr;
        EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"PE 100", pe));
        EXPECT_TRUE(projekt().GetMaterialy().PridejMaterial(L"Ocel chránička", ocel));
        // Values the editor takes back unchanged (a roughness in its range).
        for (CVyxMaterial* m : {pe, ocel}) {
            SMaterialData data;
            data.m_sNazev = m->GetName();
            data.m_iPN = 0;
            data.m_iSDR = 0;
            data.m_dDrsnost = 0.010f;
            data.m_iTypPopisu = 0;
            m->NastavZeStruktury(data);
        }
        CVyxProfil* potrubi = nullptr;
        pe->PridejProfil(9, &potrubi);
        potrubi->NastavRozmery(180.0f, 10.0f);
        CVyxProfil* mala = nullptr;
        ocel->PridejProfil(10, &mala);
        mala->NastavRozmery(190.0f, 5.0f);
        // A point can come without a segment of its own, hence the null test.
        for (CVyxLomBod* l : a->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                u->PriradMaterial(pe);
                u->PriradProfil(potrubi);
            }
        // The casing spans the first two points only, 0 to 30 of a route 70 long.
        chranicka = a->VytvorChranicku(lom(a, 0), lom(a, 1));
        chranicka->PriradMaterial(ocel);
        chranicka->PriradProfil(mala);
        chranicka->SetName(L"CH1");
        // Drops whatever marks the building above left, so the tests start from an unmodified
        // project.
        projekt().ClearModified(0xFFFFFFFF);
    }

    // The casing's row clicked in the page's list.
    static void klikniNaChranicku(CVxcDlgChr& s, const CVyxChranicka* c)
    {
        // Lets pending events run first, so the row is looked up in the list as it stands after
        // earlier clicks.
        QCoreApplication::processEvents();
        const unsigned p = s.SeznamCtrl().FindItemByParam(reinterpret_cast<treelist::LParam>(c));
        ASSERT_NE(p, 0u);
        treelist::Rect r;
        // The rectangle carries the item's handle in through its left field and is overwritten
        // with the coordinates, so the handle must be set right before the call.
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Seznam()->Send(treelist::TVM_GETITEMRECT, 1, &r));
        QTest::mouseClick(s.Seznam()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 3, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }

    CVyxSit* voda = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxMaterial* ocel = nullptr;
    CVyxChranicka* chranicka = nullptr;
};

} // namespace

TEST_F(ProjectMaterialEditorTest, OkMarksTheProjectOnlyWhenAUsedMaterialChanged)
{
    struct Pripad {
        const char* nazev;
        bool zNastaveni; // the settings dialog's "Editace materiálů...", else the casings page's
        const wchar_t* material; // whose maker is typed over; empty: OK at once
        bool zmeneno;
    };
    const Pripad pripady[] = {
        {"settings, the pipes' material", true, L"PE 100", true},
        {"settings, no change", true, L"", false},
        {"casings, the casing's material", false, L"Ocel chránička", true},
        {"casings, no change", false, L"", false},
    };
    // Handlers are registered before the click that opens their dialog, and each row replaces the
    // editor's handler because it captures that row's locals.
    spustVC([&](CVxcDlgMain& d) {
        int pokus = 0;
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(p.nazev);
            // A number per row keeps the typed maker new: the first row types "Výrobce 1", the
            // third "Výrobce 3", so neither can match a value left earlier.
            const std::wstring vyrobce = L"Výrobce " + std::to_wstring(++pokus);
            int editor = 0;
            dialogy[CVxDlgMatVyber::IDD_EDITOR] = [&](ui::Dialog& dlg) {
                ++editor;
                editormaterialu::ZmenVyrobceAPotvrd(dlg, p.material, vyrobce);
            };
            // Rows share one project; without this the mark from the first row would make the
            // second, which expects none, fail.
            projekt().ClearModified(0xFFFFFFFF);
            if (p.zNastaveni) {
                // Two dialogs nest here: the button opens the editor, which its own handler ends,
                // and then OK closes the settings. The second row thus also checks that this OK
                // alone marks nothing.
                dialogy[CVxcDlgNastaveni::IDD] = [&](ui::Dialog& dlg) {
                    klikni(dlg, CVxcDlgNastaveni::IDC_EDITUJ_MATERIALY);
                    QCoreApplication::processEvents();
                    klikni(dlg, ui::IdOk);
                };
                klikni(d, CVxcDlgMain::IDC_NASTAVENI);
            } else {
                // Goes from the tab to the network, then the route, then the casing, so that the
                // casing is the selected row when the materials button is pressed.
                QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                                  d.Zalozky()->ObdelnikZalozky(kEmpZalozkaChranicek).center());
                QCoreApplication::processEvents();
                klikniVeStromu(d, voda);
                auto& s = *static_cast<CVxcDlgChr*>(d.Zalozky()->GetPage(kEmpZalozkaChranicek));
                klikniNaRadek(s, a);
                klikniNaChranicku(s, chranicka);
                klikni(s, CVxcDlgChr::IDC_MATERIALY);
            }
            QCoreApplication::processEvents();
            // Without this count a "no change" row would pass even if the editor had never opened.
            EXPECT_EQ(editor, 1);
            EXPECT_EQ(projekt().MaNeulozeneZmeny(), p.zmeneno);
            // An empty name starts with the terminating zero, so rows without a change skip the
            // check. For the others the maker is read from the project's own catalogue, which
            // proves the edit arrived there.
            if (*p.material) {
                const CVyxMaterial* m = projekt().GetMaterialy().NajdiMaterial(p.material);
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(m->GetVyrobce(), vyrobce);
            }
        }
        // Leaves the project unmarked before the main dialog closes, even when the last row
        // failed.
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    });
}
