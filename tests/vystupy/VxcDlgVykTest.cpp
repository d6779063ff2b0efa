// The quantity-report page in the main dialog that VC opens, driven as a person drives it:
// rows clicked, the terrain layer chosen, the reports written next to the drawing (checked
// byte for byte in code page 1250), bedding and surround chosen for a section and carried
// along the sewer, the manhole depth scales drawn at a picked point (DXF audit, picture).
#include "StrankyFixture.h"

#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcDlgVyk.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "CsvSoubory.h"
#include "SnimekDialogu.h"

#include "../cad/DrawingFixture.h"
#include "cad/DrawingFile.h"
#include "os/Archive.h"
#include "render/Renderer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using V = CVxcDlgVyk;

namespace {

constexpr int STRANKA_VYKAZU = 8;

class ReportsPageTest : public StrankyTest {
protected:
    ReportsPageTest()
    {
        projekt().SetName(L"Projekt");
        projekt().DoplnVychoziUlozeni();
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{0, 0}, {30, 0}, {30, 40}, {60, 40}});
        double niveleta = 250.0;
        for (CVyxLomBod* l : a->GetLomy()) {
            l->GetTer()->SetVyska(0, niveleta + 2.0, TER_UZIVATEL);
            l->GetTer()->SetVyska(1, niveleta + 2.6, TER_UZIVATEL);
            l->GetTer()->SetVyska(2, niveleta + 2.3, TER_UZIVATEL);
            l->NastavNiveletu(niveleta, false, false, false);
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                u->SetLoze(projekt().GetSeznamLozi().NajdiPodleJmena(L"Pískové lože"));
                u->SetObsyp(projekt().GetSeznamObsypu().NajdiPodleJmena(L"Písek"));
            }
            niveleta -= 0.3;
        }
        projekt().ClearModified(0xFFFFFFFF);
    }
    ~ReportsPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }
    CVxcDlgVyk& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        klikniVeStromu(d, vMainTree);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                          d.Zalozky()->ObdelnikZalozky(STRANKA_VYKAZU).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Zalozky()->GetCurSel(), STRANKA_VYKAZU);
        return *static_cast<CVxcDlgVyk*>(d.Zalozky()->GetPage(STRANKA_VYKAZU));
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static void vyber(QComboBox* c, const QString& text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(i, 0)).center());
        QCoreApplication::processEvents();
    }
    std::vector<std::wstring> loze()
    {
        std::vector<std::wstring> v;
        for (CVyxLomBod* l : a->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek())
                v.push_back(u->GetLoze() ? u->GetLoze()->GetJmeno() : L"-");
        return v;
    }
    static std::string bajty(const std::filesystem::path& soubor)
    {
        std::ifstream f(soubor, std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        return o.str();
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxTrasa* a = nullptr;
};

} // namespace

// The excavation report from the chosen terrain layer and the manhole report of a network,
// written next to the drawing under the names of the project and the network.
TEST_F(ReportsPageTest, ExcavationAndManholeReportsToCsv)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgVyk& s = otevri(d, kan);
        klikniNaRadek(s, kan);
        klikni(s, V::IDC_PT + 2);  // HTU
        klikni(s, V::IDC_VYKOPY_CSV);
        const auto vykopy = os::joinPath(slozka, L"Výkopy_Projekt_Kanalizace.csv");
        ASSERT_TRUE(std::filesystem::exists(vykopy));
        EXPECT_EQ(bajty(vykopy), vxtest::csvBajty(L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\n"
                                                  L"Kanalizace\n"
                                                  L"Stoka A;240;10;55\n"));
        EXPECT_EQ(prompter.balloons().back().title, L"Výkopy byly uloženy do souboru:");
        EXPECT_EQ(d.TextPanelu(1), L"Výkopy, podsypy, obsypy byly uloženy do: " + os::wideFromPath(vykopy));

        klikni(s, V::IDC_SACHTY_CSV);
        const auto sachty = os::joinPath(slozka, L"Šachty_Projekt_Kanalizace.csv");
        ASSERT_TRUE(std::filesystem::exists(sachty));
        EXPECT_EQ(bajty(sachty), vxtest::csvBajty(L"Šachta;UT;Dno;Spadiště\n"
                                                  L"Kanalizace\n"
                                                  L"Š0;252,600000;250,000000\n"
                                                  L"Š1;252,300000;249,700000\n"
                                                  L"Š2;252,000000;249,400000\n"
                                                  L"Š3;251,700000;249,100000\n"));
        // One route from the original terrain, 0.3 m shallower than HTU all along.
        klikniNaRadek(s, a);
        klikni(s, V::IDC_PT);
        klikni(s, V::IDC_VYKOPY_CSV);
        EXPECT_EQ(bajty(os::joinPath(slozka, L"Výkopy_Projekt_Stoka A.csv")),
                  vxtest::csvBajty(L"Od terénu:;PŮVODNÍ TERÉN (PT)\n"
                                   L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\n"
                                   L"Stoka A;210;10;55\n"));
        snimekdialogu::uloz(d, "pages", "vykazy.png");
        zavri(d);
    });
}

// A route row offers no section; a break point its own section's records (the last point
// the last section's); a record chosen for a section, then carried along the sewer.
TEST_F(ReportsPageTest, BeddingAndSurroundAlongTheSewer)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgVyk& s = otevri(d, kan);
        auto* l = s.control<QComboBox>(V::IDC_LOZE);
        auto* o = s.control<QComboBox>(V::IDC_OBSYP);
        klikniNaRadek(s, a);
        EXPECT_FALSE(l->isEnabled());
        EXPECT_EQ(l->currentIndex(), -1);
        EXPECT_FALSE(s.control(V::IDC_LOZE_VPRED)->isEnabled());

        klikniNaRadek(s, lom(a, 3));
        EXPECT_EQ(s.GetVybranyUsek(), lom(a, 2)->GetVlastniUsek());
        EXPECT_TRUE(l->isEnabled());
        EXPECT_EQ(l->currentText(), QStringLiteral("Pískové lože"));
        EXPECT_EQ(s.control<QLabel>(V::IDC_TLOUSTKA)->text(), QStringLiteral("Tloušťka: 100 mm"));

        klikniNaRadek(s, lom(a, 1));
        vyber(l, QStringLiteral("Štěrk, bet. deska"));
        EXPECT_EQ(s.control<QLabel>(V::IDC_TLOUSTKA)->text(), QStringLiteral("Tloušťka: 350 mm"));
        EXPECT_EQ(loze(), (std::vector<std::wstring>{L"Pískové lože", L"Štěrk, bet. deska", L"Pískové lože"}));
        EXPECT_TRUE(projekt().IsModified());
        klikni(s, V::IDC_LOZE_VPRED);
        EXPECT_EQ(loze(), (std::vector<std::wstring>{L"Pískové lože", L"Štěrk, bet. deska", L"Štěrk, bet. deska"}));
        // "<<" on the first section changes that section only.
        klikniNaRadek(s, lom(a, 0));
        vyber(l, QStringLiteral("Betonová deska"));
        klikni(s, V::IDC_LOZE_ZPET);
        EXPECT_EQ(loze(), (std::vector<std::wstring>{L"Betonová deska", L"Štěrk, bet. deska", L"Štěrk, bet. deska"}));
        // The surround carried backwards from the last section.
        klikniNaRadek(s, lom(a, 2));
        vyber(o, QStringLiteral("Obetonování"));
        klikni(s, V::IDC_OBSYP_ZPET);
        int useku = 0;
        for (CVyxLomBod* b : a->GetLomy())
            if (CVyxUsek* u = b->GetVlastniUsek()) {
                ++useku;
                EXPECT_EQ(u->GetObsyp()->GetJmeno(), L"Obetonování");
            }
        EXPECT_EQ(useku, 3);
        zavri(d);
    });
}

// A record chosen again for a section, or carried along the sewer over sections that already
// have it, changes nothing: the project stays saved.
TEST_F(ReportsPageTest, BeddingAndSurroundAlreadySetMarkNothing)
{
    struct Pripad {
        const char* co;
        int bod;   // the break point row clicked
        int combo; // 0 none, else the combo whose record is chosen again
        int tlacitko;
    };
    const Pripad pripady[] = {
        {"the same bedding chosen", 1, V::IDC_LOZE, 0},
        {"the same surround chosen", 3, V::IDC_OBSYP, 0},
        {"bedding << on the first section", 0, 0, V::IDC_LOZE_ZPET},
        {"bedding >> on the last section", 2, 0, V::IDC_LOZE_VPRED},
        {"surround << over sections that have it", 2, 0, V::IDC_OBSYP_ZPET},
        {"surround >> over sections that have it", 0, 0, V::IDC_OBSYP_VPRED},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgVyk& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            projekt().ClearModified(0xFFFFFFFF);
            klikniNaRadek(s, lom(a, p.bod));
            ASSERT_NE(s.GetVybranyUsek(), nullptr) << p.co;
            if (p.combo != 0) {
                auto* c = s.control<QComboBox>(p.combo);
                vyber(c, c->currentText());
            } else {
                klikni(s, p.tlacitko);
            }
            EXPECT_EQ(loze(), (std::vector<std::wstring>(3, L"Pískové lože"))) << p.co;
            EXPECT_FALSE(projekt().IsModified()) << p.co;
        }
        // A record that differs is a change.
        klikniNaRadek(s, lom(a, 2));
        vyber(s.control<QComboBox>(V::IDC_OBSYP), QStringLiteral("Obetonování"));
        EXPECT_TRUE(projekt().IsModified());
        projekt().ClearModified(0xFFFFFFFF);
        klikni(s, V::IDC_OBSYP_ZPET);
        EXPECT_TRUE(projekt().IsModified());
        zavri(d);
    });
}

// The manhole depth scales of the route drawn at a picked point; the drawing passes the
// DXF audit and is rendered.
TEST_F(ReportsPageTest, ManholeDepthScalesAtAPickedPoint)
{
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
    std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                          os::pathFromWide(catalogue.data) / "LIN", std::filesystem::copy_options::recursive);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgVyk& s = otevri(d, kan);
        klikniNaRadek(s, a);
        cad::Database& db = doc().database();
        const std::size_t pred =
            dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities().size();
        vstup().point(200, 100);
        klikni(s, V::IDC_HODINY);
        EXPECT_EQ(vstup().requests().back().prompt, L"\nVlož pozici pro vykreslení šachtových hodin: ");
        EXPECT_GT(dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities().size(), pred);
        // A cancelled pick draws nothing.
        const std::size_t po = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities().size();
        vstup().cancel();
        klikni(s, V::IDC_HODINY);
        EXPECT_EQ(dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities().size(), po);
        zavri(d);
    });
    const auto kam = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
    std::filesystem::create_directories(kam);
    ASSERT_EQ(cad::writeDrawing(doc().database(), kam / "sachtove_hodiny.dxf"), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(kam / "sachtove_hodiny.dxf");
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    render::ImageRequest obraz;
    obraz.size = QSize(1400, 1000);
    std::string chyba;
    EXPECT_TRUE(render::renderDrawingFile(kam / "sachtove_hodiny.dxf", kam / "sachtove_hodiny.png", obraz, &chyba))
        << chyba;
}

// An open of a damaged file empties the project and reads what it can: the page's bedding
// and surround lists are the project's new ones, so a bedding chosen for a section read
// from the file is one of the project's records (the lists held the records the emptying
// freed).
TEST_F(ReportsPageTest, AfterAFailedOpenTheBeddingListsAreTheProjectsOwn)
{
    ASSERT_TRUE(projekt().SaveToFile(false));
    const std::filesystem::path soubor = os::joinPath(slozka, projekt().GetNazev() + L".vxc");
    const std::string cely = bajty(soubor);
    // Read to its end, where a byte stands before the mark of its sum, which holds: the
    // networks are read, the file is not.
    const std::size_t paticka = CVyxCut::ZNACKA_SOUCTU.size() + 4;
    std::string zkraceny = cely.substr(0, cely.size() - paticka) + '\0' + std::string(CVyxCut::ZNACKA_SOUCTU);
    const uint32_t soucet = os::crc32(0, zkraceny);
    zkraceny += std::string{char(soucet), char(soucet >> 8), char(soucet >> 16), char(soucet >> 24)};
    const std::filesystem::path poskozeny = os::joinPath(slozka, L"Poškozený.vxc");
    std::ofstream(poskozeny, std::ios::binary) << zkraceny;

    spustVC([&](CVxcDlgMain& d) {
        otevri(d, kan);
        prompter.chooseFile(poskozeny);
        prompter.answer(ui::IdOk, false, L"Nelze číst ze souboru");
        QTest::mouseClick(d.control<QAbstractButton>(CVxcDlgMain::IDC_OTEVRI), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(prompter.pendingAnswers(), 0u);
        ASSERT_TRUE(projekt().IsUkladaniPozastaveno()) << "the open failed";
        auto* precteny = dynamic_cast<CVyxSit*>(projekt().NajdiPotomka(L"Kanalizace"));
        ASSERT_NE(precteny, nullptr);
        auto* trasaA = dynamic_cast<CVyxTrasa*>(precteny->NajdiPotomka(L"Stoka A"));
        ASSERT_NE(trasaA, nullptr);
        CVxcDlgVyk& s = otevri(d, precteny);
        klikniNaRadek(s, lom(trasaA, 1));
        CVyxUsek* usek = lom(trasaA, 1)->GetVlastniUsek();
        ASSERT_EQ(s.GetVybranyUsek(), usek);
        vyber(s.control<QComboBox>(V::IDC_LOZE), QStringLiteral("Štěrk, bet. deska"));
        EXPECT_EQ(usek->GetLoze(), projekt().GetSeznamLozi().NajdiPodleJmena(L"Štěrk, bet. deska"));
        vyber(s.control<QComboBox>(V::IDC_OBSYP), QStringLiteral("Obetonování"));
        EXPECT_EQ(usek->GetObsyp(), projekt().GetSeznamObsypu().NajdiPodleJmena(L"Obetonování"));
        zavri(d);
    });
}
