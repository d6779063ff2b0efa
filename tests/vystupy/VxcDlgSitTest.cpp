// The plan page in the main dialog that VC opens, driven as a person drives it: rows
// clicked in its tree, options ticked, labels placed and erased with its buttons, the
// coordinate table placed with a pick in the drawing, the route list and the coordinate
// table written to CSV (checked byte for byte in code page 1250); the drawing read by the
// independent DXF reader and rendered to a picture.
#include "StrankyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPopisy.h"
#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxTer.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgSit.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "CsvSoubory.h"
#include "SnimekDialogu.h"

#include "../cad/DrawingFixture.h"
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>
#include "support/BuildPaths.h"

using namespace hlavnitest;
using namespace treelist;
using S = CVxcDlgSit;

namespace {

constexpr int STRANKA_SITUACE = 5;

class PlanPageTest : public StrankyTest {
protected:
    PlanPageTest()
    {
        projekt().SetName(L"Projekt");
        kan = sit(L"Kanalizace");
        a = trasa(kan, L"Stoka A", {{1000, 2000}, {1030, 2000}, {1030, 2040}, {1060, 2040}});
        vod = sit(L"Vodovod", SIT_VODA);
        v = trasa(vod, L"Řad V1", {{1000, 2060}, {1050, 2060}, {1080, 2090}}, L"V");
        for (CVyxTrasa* t : {a, v}) {
            double niveleta = 250.0;
            for (CVyxLomBod* l : t->GetLomy()) {
                l->GetTer()->SetVyska(0, niveleta + 2.1, TER_UZIVATEL);
                l->GetTer()->SetVyska(1, niveleta + 2.5, TER_UZIVATEL);
                l->NastavNiveletu(niveleta, false, false, false);
                niveleta -= 0.35;
            }
        }
        projekt().ClearModified(0xFFFFFFFF);
    }
    ~PlanPageTest() override
    {
        const std::vector<CBalloonMsgWnd*> vsechny = CBalloonMsgWnd::Vsechny();
        for (CBalloonMsgWnd* b : vsechny)
            if (std::find(predchozi.begin(), predchozi.end(), b) == predchozi.end())
                delete b;
    }

    static CVxcDlgSit& stranka(CVxcDlgMain& d) { return *static_cast<CVxcDlgSit*>(d.Zalozky()->GetPage(STRANKA_SITUACE)); }
    CVxcDlgSit& otevri(CVxcDlgMain& d, CVyxObj* vMainTree)
    {
        if (d.Zalozky()->GetCurSel() != 0) {
            QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier, d.Zalozky()->ObdelnikZalozky(0).center());
            QCoreApplication::processEvents();
        }
        klikniVeStromu(d, vMainTree);
        QTest::mouseClick(d.Zalozky(), Qt::LeftButton, Qt::NoModifier,
                          d.Zalozky()->ObdelnikZalozky(STRANKA_SITUACE).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Zalozky()->GetCurSel(), STRANKA_SITUACE);
        return stranka(d);
    }
    void zavri(CVxcDlgMain& d)
    {
        projekt().ClearModified(0xFFFFFFFF);
        d.close();
    }
    static bool zaskrtnuto(ui::Dialog& s, int id) { return s.control<QAbstractButton>(id)->isChecked(); }
    // A command of a split button's drop-down, chosen with the mouse.
    static void rozbal(CVxcDlgSit& s, int idTlacitka, int prikaz)
    {
        auto* b = s.control<QToolButton>(idTlacitka);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QMenu* menu = b->menu();
        ASSERT_NE(menu, nullptr);
        for (QAction* akce : menu->actions())
            if (akce->data().toInt() == prikaz) {
                akce->trigger();
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no command " << prikaz;
    }
    // The labels in model space with their tag: kind and key.
    std::vector<std::pair<int16_t, uint64_t>> stitky()
    {
        std::vector<std::pair<int16_t, uint64_t>> v;
        cad::Database& db = doc().database();
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities()) {
            int16_t druh = 0;
            uint64_t klic = 0;
            if (CtiOznaceniPopisu(db.peek(id), druh, klic))
                v.emplace_back(druh, klic);
        }
        return v;
    }
    std::size_t pocetStitku(int16_t druh, const CVyxSit* s)
    {
        std::size_t n = 0;
        for (const auto& [d, k] : stitky())
            n += d == druh && uint32_t(k) == uint32_t(s->GetIdSite());
        return n;
    }
    void pripravVykres()
    {
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data")) + L"/"));
        std::filesystem::copy(std::filesystem::path(VX_SOURCE_DIR) / "data" / "LIN",
                              os::pathFromWide(catalogue.data) / "LIN", std::filesystem::copy_options::recursive);
    }
    static std::string bajty(const std::filesystem::path& soubor)
    {
        std::ifstream f(soubor, std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        return o.str();
    }

    static unsigned radek(CVxcDlgSit& s, const CVyxObj* o)
    {
        return s.StromCtrl().FindItemByParam(reinterpret_cast<LParam>(o));
    }
    // A click into a cell, as a person clicks into a column of a row.
    static void klikniNaBunku(CVxcDlgSit& s, const CVyxObj* o, int sloupec)
    {
        QCoreApplication::processEvents();
        if (!s.window()->isActiveWindow())
            QApplication::setActiveWindow(s.window());
        const unsigned p = radek(s, o);
        ASSERT_NE(p, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
        Rect r;
        r.left = static_cast<int>(p);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 0x80u | (unsigned(sloupec) << 24), &r));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // The check box left of the row's text.
    static void klikniNaZaskrtavatko(CVxcDlgSit& s, const CVyxObj* o)
    {
        const unsigned r = radek(s, o);
        ASSERT_NE(r, 0u);
        s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(r));
        QCoreApplication::processEvents();
        Rect obdelnik;
        obdelnik.left = static_cast<int>(r);
        ASSERT_TRUE(s.Strom()->Send(TVM_GETITEMRECT, 1, &obdelnik));
        QTest::mouseClick(s.Strom()->Viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(obdelnik.left - 8, (obdelnik.top + obdelnik.bottom) / 2));
        QCoreApplication::processEvents();
    }
    // The check box drawn in the first column's header.
    static void klikniNaHlavicku(CVxcDlgSit& s)
    {
        auto* hlavicka = reinterpret_cast<QWidget*>(s.StromCtrl().GetHeader());
        ASSERT_NE(hlavicka, nullptr);
        QTest::mouseClick(hlavicka, Qt::LeftButton, Qt::NoModifier, QPoint(10, hlavicka->height() / 2));
        QCoreApplication::processEvents();
    }
    uint32_t zaskrtavatko(CVxcDlgSit& s, const CVyxObj* o)
    {
        return s.StromCtrl().GetItemState(radek(s, o), TVIS_STATEIMAGEMASK);
    }

    const std::vector<CBalloonMsgWnd*> predchozi = CBalloonMsgWnd::Vsechny();
    CVyxSit* kan = nullptr;
    CVyxSit* vod = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxTrasa* v = nullptr;
};

} // namespace

// The options of the selected row's network are shown and kept in it; the interlocks
// keep the label and table options consistent.
TEST_F(PlanPageTest, OptionsOfTheNetworkAndTheirInterlocks)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        EXPECT_EQ(s.AktualniSit(), kan);
        // Defaults: all label options, table 0x47, route list 0x2F, all points.
        for (int id : {1529, 1320, 1530, 1329, 1328, 1542, 1545, 1194, 1198, 1195, 1528, 1553, 1555, 1556, 1557, 1558})
            EXPECT_TRUE(zaskrtnuto(s, id)) << id;
        for (int id : {1040, 1041, 1042, 1197, 1043, 1554, 1678})
            EXPECT_FALSE(zaskrtnuto(s, id)) << id;
        EXPECT_TRUE(zaskrtnuto(s, S::IDC_VSECHNY_BODY));
        EXPECT_TRUE(zaskrtnuto(s, S::IDC_GRAVITACNI));
        snimekdialogu::uloz(d, "pages", "situace.png");

        // The interlocks, each a click and what it leaves.
        struct Pripad {
            int klik;
            std::vector<std::pair<int, bool>> potom;
        } pripady[] = {
            {1328, {{1328, false}, {1329, false}}},   // clearing DN clears Materiál
            {1329, {{1329, true}, {1328, true}}},     // ticking Materiál ticks DN
            {1320, {{1320, false}, {1530, false}}},   // clearing Terén clears Spadiště
            {1530, {{1530, true}, {1320, true}}},     // ticking Spadiště ticks Terén
            {1198, {{1198, false}, {1195, true}}},
            {1195, {{1195, false}, {1198, true}}},    // never both cleared
        };
        for (const Pripad& p : pripady) {
            klikni(s, p.klik);
            for (const auto& [id, stav] : p.potom)
                EXPECT_EQ(zaskrtnuto(s, id), stav) << p.klik << " -> " << id;
        }
        EXPECT_EQ(kan->GetSloupceTabulky() & 0x6, 0x2);
        klikni(s, 1197);
        klikni(s, S::IDC_KONCOVE_BODY);
        EXPECT_EQ(kan->GetSloupceTabulky() & 0x80, 0x80);
        EXPECT_EQ(kan->GetBodyTabulky(), 0);
        EXPECT_TRUE(projekt().IsModified());

        // Another network shows its own options.
        otevri(d, vod);
        klikniNaRadek(s, v);
        klikni(s, 1556);
        EXPECT_EQ(vod->GetPopisTras() & 0x4, 0);
        EXPECT_EQ(kan->GetPopisTras() & 0x4, 0x4);
        zavri(d);
    });
}

// Break and section labels placed for a route of each network and erased per network:
// the same route number in another network keeps its labels; a break point without its
// label mark gets none. The drawing passes the DXF audit and is rendered.
TEST_F(PlanPageTest, LabelsPlacedAndErasedPerNetwork)
{
    pripravVykres();
    ASSERT_EQ(a->GetCisloTrasy(), v->GetCisloTrasy());
    lom(a, 2)->SetPopisovat(false);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, S::IDC_POPIS_LOMY);
        klikni(s, S::IDC_POPIS_USEKY);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 3u);
        EXPECT_EQ(pocetStitku(POPIS_USEKU, kan), 3u);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Úseky byly popsány pro:");

        otevri(d, vod);
        klikniNaRadek(s, v);
        // A pressure network asks nothing: its label type is pressure already.
        klikni(s, S::IDC_POPIS_LOMY);
        klikni(s, S::IDC_POPIS_USEKY);
        const std::size_t lomyVody = pocetStitku(POPIS_LOMU_MLEADER, vod);
        EXPECT_EQ(lomyVody, 3u);
        // The route list's drawing table is announced only; its caption is the short one.
        rozbal(s, S::IDC_TRASY, S::ID_TRASY_DO_VYKRESU);
        EXPECT_EQ(s.control<QToolButton>(S::IDC_TRASY)->text().toStdWString(), L"Tab. do výkr.");
        EXPECT_EQ(prompter.balloons().back().title, L"Funkce zatím není definována");
        EXPECT_EQ(pocetStitku(POPIS_TRASY, vod), 0u);
        // Route labels of the water network's route, with its route-list options.
        rozbal(s, S::IDC_TRASY, S::ID_K_TRASAM);
        EXPECT_EQ(prompter.balloons().back().title, L"Trasy / přípojky byly popsány");
        EXPECT_EQ(prompter.balloons().back().text, L"pro: Řad V1");
        EXPECT_EQ(s.control<QToolButton>(S::IDC_TRASY)->text().toStdWString(), L"K trasám");
        EXPECT_EQ(pocetStitku(POPIS_TRASY, vod), 1u);
        EXPECT_EQ(pocetStitku(POPIS_TRASY, kan), 0u);
        // Again: the label is updated, not doubled.
        klikni(s, S::IDC_TRASY);
        EXPECT_EQ(pocetStitku(POPIS_TRASY, vod), 1u);

        const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
        std::filesystem::create_directories(slozka);
        ASSERT_EQ(cad::writeDrawing(doc().database(), slozka / "situace_popisy.dxf"), cad::Status::Success);

        // Erasing the sewer's break labels leaves the water main's.
        otevri(d, kan);
        klikniNaRadek(s, a);
        host.commandLine().takeNew();
        klikni(s, S::IDC_VYMAZ_LOMY);
        EXPECT_NE(host.commandLine().takeNew().find(L"Bylo vymazáno 3 popisů"), std::wstring::npos);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 0u);
        EXPECT_EQ(pocetStitku(POPIS_USEKU, kan), 3u);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_MLEADER, vod), lomyVody);
        klikni(s, S::IDC_VYMAZ_USEKY);
        EXPECT_EQ(pocetStitku(POPIS_USEKU, kan), 0u);
        EXPECT_EQ(pocetStitku(POPIS_USEKU, vod), 2u);
        zavri(d);
    });
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
    const std::string zprava = vxtest::ezdxfCheck(slozka / "situace_popisy.dxf");
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    render::ImageRequest obraz;
    obraz.size = QSize(1600, 1200);
    std::string chyba;
    EXPECT_TRUE(render::renderDrawingFile(slozka / "situace_popisy.dxf", slozka / "situace_popisy.png", obraz, &chyba))
        << chyba;
}

// The coordinate table placed at a picked point; the coordinates and the route list
// written next to the drawing, byte for byte in code page 1250.
// Without the label blocks the break and section labels are refused at once with the
// exception box, before the question about connections and before anything is drawn;
// mirrored text keeps its setting.
TEST_F(PlanPageTest, LabelsAreRefusedWithoutTheirBlocks)
{
    pripravVykres();
    // An install folder without the blocks.
    const auto prazdna = os::joinPath(os::pathFromWide(catalogue.data), L"instalace bez bloků");
    std::filesystem::create_directories(prazdna / "BLOKY");
    reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                        os::RegValue::string(os::wideFromPath(prazdna) + L"/"));
    pripojka(kan, L"Přípojka 1", lom(a, 1), {{1030, 2000}, {1030, 1990}});
    doc().database().setMirrorText(true);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        for (int tlacitko : {int(S::IDC_POPIS_LOMY), int(S::IDC_POPIS_USEKY)}) {
            SCOPED_TRACE(tlacitko);
            klikniNaRadek(s, kan);
            const std::size_t pred = prompter.asked().size();
            prompter.answer(ui::IdOk, false, L"Nelze načíst standardní bloky popisů tras");
            klikni(s, tlacitko);
            ASSERT_EQ(prompter.asked().size(), pred + 1) << "only the exception box";
            EXPECT_EQ(prompter.asked().back().title, L"Program vyvolal výjimku");
            EXPECT_TRUE(stitky().empty());
            EXPECT_TRUE(doc().database().mirrorText());
        }
        zavri(d);
    });
}

TEST_F(PlanPageTest, CoordinateTableAndCsvFiles)
{
    pripravVykres();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        klikni(s, 1197);  // Staničení
        klikni(s, 1041);  // UT
        vstup().point(1100, 2100);
        klikni(s, S::IDC_SOURADNICE);
        std::size_t tabulek = 0;
        cad::Database& db = doc().database();
        const cad::Table* tabulka = nullptr;
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities())
            if (const auto* t = dynamic_cast<const cad::Table*>(db.peek(id))) {
                ++tabulek;
                tabulka = t;
            }
        ASSERT_EQ(tabulek, 1u);
        // The title and the header read in their own colour on the grey, the data ByBlock.
        std::map<std::wstring, cad::Color> barvy;
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(tabulka->graphicsBlock()))->entities())
            if (const auto* t = dynamic_cast<const cad::Text*>(db.peek(id)))
                barvy.emplace(t->textString(), t->color());
        for (const wchar_t* hlavicka : {L"Tabulka souřadnic", L"Lom", L"X", L"Staničení"})
            EXPECT_EQ(barvy[hlavicka], cad::Color::fromIndex(193)) << hlavicka;
        EXPECT_EQ(barvy[L"Š1"], cad::Color::byBlock());

        rozbal(s, S::IDC_SOURADNICE, S::ID_TABULKA_DO_CSV);
        EXPECT_EQ(s.control<QToolButton>(S::IDC_SOURADNICE)->text().toStdWString(), L"Tabulka do CSV");
        const auto souradnice = os::joinPath(slozka, L"Souřadnice_Projekt_Stoka A.csv");
        ASSERT_TRUE(std::filesystem::exists(souradnice));
        // X and Y swapped into the national grid's quadrant (the default option).
        EXPECT_EQ(bajty(souradnice),
                  vxtest::csvBajty(L"OznLomu;X;Y;Staničení;UT;Niveleta;\n"
                                   L"Š0;2000,000000;1000,000000;0,000000;252,500000;250,000000\n"
                                   L"Š1;2000,000000;1030,000000;30,000000;252,150000;249,650000\n"
                                   L"Š2;2040,000000;1030,000000;70,000000;251,800000;249,300000\n"
                                   L"Š3;2040,000000;1060,000000;100,000000;251,450000;248,950000\n"));
        EXPECT_EQ(d.TextPanelu(1), L"Souřadnice byly uloženy do: " + os::wideFromPath(souradnice));
        // The end points only.
        klikni(s, S::IDC_KONCOVE_BODY);
        klikni(s, S::IDC_SOURADNICE);
        EXPECT_EQ(bajty(souradnice),
                  vxtest::csvBajty(L"OznLomu;X;Y;Staničení;UT;Niveleta;\n"
                                   L"Š0;2000,000000;1000,000000;0,000000;252,500000;250,000000\n"
                                   L"Š3;2040,000000;1060,000000;100,000000;251,450000;248,950000\n"));

        rozbal(s, S::IDC_TRASY, S::ID_TRASY_DO_CSV);
        const auto trasyA = os::joinPath(slozka, L"Trasy_Projekt_Stoka A.csv");
        ASSERT_TRUE(std::filesystem::exists(trasyA));
        // Long name, length, material and DN with a column per DN of the route.
        EXPECT_EQ(bajty(trasyA), vxtest::csvBajty(L"Název trasy;Materiál;Dimenze;Délka trasy;DN 250;\n"
                                                  L"Stoka A;PVC SN 8;DN 250;100,000000;100,000000;\n"));
        EXPECT_EQ(prompter.balloons().back().title, L"Parametry trasy byly uloženy do souboru:");
        zavri(d);
    });
    const auto kam = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/pages");
    std::filesystem::create_directories(kam);
    ASSERT_EQ(cad::writeDrawing(doc().database(), kam / "tabulka_souradnic.dxf"), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(kam / "tabulka_souradnic.dxf");
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
    render::ImageRequest obraz;
    obraz.size = QSize(1400, 1000);
    std::string chyba;
    EXPECT_TRUE(render::renderDrawingFile(kam / "tabulka_souradnic.dxf", kam / "tabulka_souradnic.png", obraz, &chyba))
        << chyba;
}

// Labels of a network with connections: the drawing is made ready before the question about
// the connections, so a refused layer asks nothing more. The project row erases the labels
// of every network. A route list that cannot be written says the export was cancelled.
TEST_F(PlanPageTest, TheDrawingIsReadyFirstAndTheProjectRowErasesEveryLabel)
{
    pripravVykres();
    pripojka(kan, L"Přípojka 1", lom(a, 1), {{1030, 2000}, {1030, 1990}});
    projekt().ClearModified(0xFFFFFFFF);
    auto zamkni0 = [&](bool zamknout) {
        cad::Database& db = doc().database();
        cad::LayerRecord* h = nullptr;
        ASSERT_EQ(db.open(db.layerZero(), cad::OpenMode::Write, h), cad::Status::Success);
        h->setLocked(zamknout);
        h->close();
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, kan);
        zamkni0(true);
        prompter.answer(4, false, L"Hladina 0 je zamčená, ODEMKNOUT?");
        prompter.answer(ui::IdOk, false, L"Hladina 0 je zamčená");
        klikni(s, S::IDC_POPIS_LOMY);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 0u);

        zamkni0(false);
        prompter.answer(ui::IdNo, false, L"Popsat lomy / úseky i pro přípojky?");
        klikni(s, S::IDC_POPIS_LOMY);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 4u);
        otevri(d, vod);
        klikniNaRadek(s, v);
        klikni(s, S::IDC_POPIS_LOMY);
        ASSERT_EQ(pocetStitku(POPIS_LOMU_MLEADER, vod), 3u);

        // The project row: its "Vymaž" erases the break labels of every network.
        otevri(d, &projekt());
        klikniNaRadek(s, &projekt());
        EXPECT_FALSE(s.control(S::IDC_POPIS_LOMY)->isEnabled());
        klikni(s, S::IDC_VYMAZ_LOMY);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 0u);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_MLEADER, vod), 0u);

        // A file that cannot be written.
        std::filesystem::create_directories(os::joinPath(slozka, L"Trasy_Projekt_Stoka A.csv"));
        otevri(d, kan);
        klikniNaRadek(s, a);
        prompter.answer(ui::IdOk, false, L"Nelze zapsat do souboru");
        rozbal(s, S::IDC_TRASY, S::ID_TRASY_DO_CSV);
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(prompter.asked().back().text,
                  L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen");
        zavri(d);
    });
}

// The label marks: every break point's row carries its mark as a check box, the header's
// box sums them up; a cleared mark takes the row away unless all points are shown; the
// header's box sets every listed break point. A break point without its mark gets no label.
TEST_F(PlanPageTest, LabelMarksOfBreakPointsInTheTreeAndItsHeader)
{
    pripravVykres();
    g_pSettings->Glob_prepinace &= ~PREP_VSECHNY_BODY;
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(zaskrtavatko(s, lom(a, i)), 0x2000u) << i;
        EXPECT_EQ(zaskrtavatko(s, a), 0u) << "a route has no check box";
        EXPECT_EQ(zaskrtavatko(s, kan), 0u);
        EXPECT_EQ(s.StavHlavicky(), 1);

        struct Pripad {
            std::size_t bod;
            bool vsechnyBody;   // the settings' switch to show all points
            bool znacka;        // the mark afterwards
            bool radekZustal;
            int hlavicka;
        } pripady[] = {
            {1, false, false, false, 2},  // cleared: the row goes at once
            {2, true, false, true, 2},    // with all points shown it stays, unchecked
            {2, true, true, true, 2},     // checked again
        };
        for (const Pripad& p : pripady) {
            if (p.vsechnyBody)
                g_pSettings->Glob_prepinace |= PREP_VSECHNY_BODY;
            else
                g_pSettings->Glob_prepinace &= ~PREP_VSECHNY_BODY;
            klikniNaZaskrtavatko(s, lom(a, p.bod));
            EXPECT_EQ(lom(a, p.bod)->IsPopisovat(), p.znacka) << p.bod;
            EXPECT_EQ(radek(s, lom(a, p.bod)) != 0, p.radekZustal) << p.bod;
            if (p.radekZustal) {
                EXPECT_EQ(zaskrtavatko(s, lom(a, p.bod)), p.znacka ? 0x2000u : 0x1000u);
            }
            EXPECT_EQ(s.StavHlavicky(), p.hlavicka) << p.bod;
        }
        EXPECT_TRUE(projekt().IsModified()) << "the marks are saved with the project";
        // With all points shown a cleared mark keeps its row, unchecked.
        klikniNaZaskrtavatko(s, lom(a, 3));
        EXPECT_FALSE(lom(a, 3)->IsPopisovat());
        EXPECT_EQ(zaskrtavatko(s, lom(a, 3)), 0x1000u);
        d.resize(1140, 600);
        snimekdialogu::uloz(d, "pages", "situace_znacky.png");

        // The header's box while mixed marks every break point; the row comes back.
        klikniNaHlavicku(s);
        EXPECT_EQ(s.StavHlavicky(), 1);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(lom(a, i)->IsPopisovat()) << i;
        ASSERT_NE(radek(s, lom(a, 1)), 0u);
        EXPECT_EQ(zaskrtavatko(s, lom(a, 1)), 0x2000u);
        EXPECT_TRUE(lom(v, 0)->IsPopisovat()) << "a route of another network is not listed";
        // Again: none is marked, and "Popiš lomy" labels none of them.
        klikniNaHlavicku(s);
        EXPECT_EQ(s.StavHlavicky(), 0);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FALSE(lom(a, i)->IsPopisovat()) << i;
        klikniNaRadek(s, a);
        klikni(s, S::IDC_POPIS_LOMY);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 0u);
        // One mark back: that break point alone gets its label.
        klikniNaZaskrtavatko(s, lom(a, 2));
        EXPECT_EQ(s.StavHlavicky(), 2);
        klikniNaRadek(s, a);
        klikni(s, S::IDC_POPIS_LOMY);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 1u);
        // The marks shown after the tree is built again.
        otevri(d, vod);
        otevri(d, kan);
        EXPECT_EQ(zaskrtavatko(s, lom(a, 2)), 0x2000u);
        EXPECT_EQ(zaskrtavatko(s, lom(a, 0)), 0x1000u);
        EXPECT_EQ(s.StavHlavicky(), 2);
        zavri(d);
    });
    g_pSettings->Glob_prepinace &= ~PREP_VSECHNY_BODY;
}

// Space in a height column takes the height of that layer from a drawing text, in "NIV"
// the grade level; the caret stays in the cell. In another column Space does nothing.
TEST_F(PlanPageTest, SpaceTakesHeightsAndTheLevelFromDrawingTexts)
{
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        struct Pripad {
            int sloupec;
            const wchar_t* text;
            int vrstva;   // -1: the grade level
            const wchar_t* bunka;
        } pripady[] = {
            {2, L"251.34", 0, L"251.34"},
            {3, L"252.06", 1, L"252.06"},
            {4, L"251.10", 2, L"251.10"},
            {5, L"249.48", -1, L"249.48"},
        };
        double x = 40;
        for (const Pripad& p : pripady) {
            klikniNaBunku(s, lom(a, 1), p.sloupec);
            vstup().pick(text(p.text, 1030 + x, 2001));
            x += 5;
            {
                // Ctrl held: one text is read.
                ui::HeldModifiers ctrl(Qt::ControlModifier);
                QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space, Qt::ControlModifier);
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(vstup().empty()) << p.sloupec;
            vstup().clear();
            if (p.vrstva >= 0) {
                EXPECT_DOUBLE_EQ(lom(a, 1)->GetVyskaTerenu(p.vrstva), std::wcstod(p.text, nullptr)) << p.sloupec;
                EXPECT_EQ(lom(a, 1)->GetPriznakTerenu(p.vrstva), TER_UZIVATEL);
            }
            EXPECT_EQ(textBunky(s, radek(s, lom(a, 1)), p.sloupec), p.bunka);
            EXPECT_EQ(s.VybranyObjekt(), lom(a, 1));
            EXPECT_EQ(static_cast<int>(s.StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN)), p.sloupec);
        }
        // The station column: no pick, nothing changes.
        klikniNaBunku(s, lom(a, 2), 1);
        const double pt = lom(a, 2)->GetVyskaTerenu(0);
        const std::size_t dotazu = vstup().requests().size();
        QTest::keyClick(s.Strom()->Viewport(), Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(lom(a, 2)->GetVyskaTerenu(0), pt);
        EXPECT_EQ(vstup().requests().size(), dotazu) << "nothing is picked";
        zavri(d);
    });
}

// The grey of interpolated heights and the links' colour go with each text the tree asks
// for: a change behind the rows (a height fixed or interpolated, a branch joined or
// cancelled) shows the next time the cells are drawn, without a rebuild.
TEST_F(PlanPageTest, CellColoursFollowTheModelWheneverTheCellsAreDrawn)
{
    CVyxTrasa* b = trasa(kan, L"Stoka B", {{1100, 2100}, {1100, 2080}, {1120, 2070}});
    lom(a, 2)->GetTer()->SetVyska(0, 250.0, TER_INTERPOLACE);
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        // The colour of a cell after the window has drawn it.
        auto barva = [&](const CVyxObj* o, int sloupec) {
            const unsigned p = radek(s, o);
            EXPECT_NE(p, 0u);
            s.Strom()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(p));
            QCoreApplication::processEvents();
            (void)s.Strom()->Viewport()->grab();
            return static_cast<Colour>(s.StromCtrl().SendMessage(TLM_GETTEXTCOLOR, p, sloupec));
        };
        constexpr Colour vlastni = 0xFFFFFFFF;  // the tree's own text colour
        EXPECT_EQ(barva(lom(a, 2), 2), barvy::kSeda);
        EXPECT_EQ(barva(lom(a, 1), 2), vlastni);
        EXPECT_EQ(barva(lom(a, 1), 3), vlastni);

        // Heights changed behind the rows: the grey follows them.
        lom(a, 1)->GetTer()->SetVyska(0, 251.9, TER_INTERPOLACE);
        lom(a, 2)->GetTer()->SetVyska(0, 251.0, TER_UZIVATEL);
        EXPECT_EQ(barva(lom(a, 1), 2), barvy::kSeda);
        EXPECT_EQ(barva(lom(a, 2), 2), vlastni);
        EXPECT_EQ(barva(lom(a, 1), 3), vlastni) << "another layer keeps its colour";

        // A branch joined: the mouth's links show the recipient in the links' colour; and
        // cancelled: the colour goes with the text.
        EXPECT_EQ(barva(lom(b, 0), 7), vlastni);
        ASSERT_TRUE(lom(a, 1)->PridejOdbocku(lom(b, 0)));
        EXPECT_EQ(barva(lom(b, 0), 7), static_cast<Colour>(BARVA_VAZBY));
        EXPECT_EQ(textBunky(s, radek(s, lom(b, 0)), 7), L"Stoka A");
        EXPECT_EQ(barva(lom(a, 1), 7), vlastni) << "the recipient names its branch in the text colour";
        lom(a, 1)->ZrusOdbocku(lom(b, 0));
        EXPECT_EQ(barva(lom(b, 0), 7), vlastni);
        zavri(d);
    });
}

// Labelling makes the network's layers of the labels it draws, one kind at a time: the
// break labels theirs, the section labels theirs, the route labels their two; never the
// geometry layers or the layers of labels not drawn.
TEST_F(PlanPageTest, LabelsMakeOnlyTheLayersOfTheLabelsDrawn)
{
    pripravVykres();
    kan->DoplnHladinyPopisu();
    auto ma = [&](int i) {
        cad::Database& db = doc().database();
        const auto* t = dynamic_cast<const cad::SymbolTable*>(db.peek(db.layerTable()));
        for (cad::ObjectId id : t->records()) {
            const auto* r = dynamic_cast<const cad::SymbolTableRecord*>(db.peek(id));
            const std::wstring& n = r->name();
            const std::wstring& h = kan->GetHladina(i);
            if (n.size() >= h.size() && n.compare(n.size() - h.size(), h.size(), h) == 0)
                return true;
        }
        return false;
    };
    auto hladiny = [&] {
        std::wstring v;
        for (int i = 0; i < 6; ++i)
            v += ma(i) ? L'x' : L'-';
        return v;
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        EXPECT_EQ(hladiny(), L"------");
        klikni(s, S::IDC_POPIS_LOMY);
        ASSERT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 4u);
        EXPECT_EQ(hladiny(), L"--x---");
        klikni(s, S::IDC_POPIS_USEKY);
        EXPECT_EQ(hladiny(), L"--xx--");
        rozbal(s, S::IDC_TRASY, S::ID_K_TRASAM);
        EXPECT_EQ(pocetStitku(POPIS_TRASY, kan), 1u);
        EXPECT_EQ(hladiny(), L"--xxxx");
        zavri(d);
    });
}

// Both "Vymaž" are icon buttons of the erase icon. On a connection's row they stay enabled and do
// nothing, and so do the label-type radios (a connection keeps its label type).
TEST_F(PlanPageTest, EraseButtonsAndLabelTypesOnAConnectionsRow)
{
    pripravVykres();
    CVyxPripojka* p = pripojka(kan, L"Přípojka 1", lom(a, 1), {{1030, 2000}, {1030, 1990}, {1040, 1985}});
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        for (int id : {int(S::IDC_VYMAZ_LOMY), int(S::IDC_VYMAZ_USEKY)}) {
            auto* b = s.control<QAbstractButton>(id);
            EXPECT_FALSE(b->icon().isNull()) << id;
            EXPECT_EQ(b->iconSize(), QSize(16, 16)) << id;
            EXPECT_EQ(b->accessibleName(), QStringLiteral("Vymaž")) << id;
        }
        klikniNaRadek(s, a);
        prompter.answer(ui::IdNo, false, L"Popsat lomy / úseky i pro přípojky?");
        klikniNaRadek(s, kan);
        klikni(s, S::IDC_POPIS_LOMY);
        const std::size_t popisu = stitky().size();
        ASSERT_GT(popisu, 0u);

        klikniNaRadek(s, p);
        const int8_t typ = p->GetTypPopisu();
        for (int id : {int(S::IDC_GRAVITACNI), int(S::IDC_TLAKOVE), int(S::IDC_VYMAZ_LOMY), int(S::IDC_VYMAZ_USEKY)})
            EXPECT_TRUE(s.control(id)->isEnabled()) << id;
        host.commandLine().takeNew();
        klikni(s, S::IDC_VYMAZ_LOMY);
        klikni(s, S::IDC_VYMAZ_USEKY);
        EXPECT_EQ(stitky().size(), popisu);
        EXPECT_EQ(host.commandLine().takeNew().find(L"Bylo vymazáno"), std::wstring::npos);
        klikni(s, typ == 1 ? S::IDC_GRAVITACNI : S::IDC_TLAKOVE);
        EXPECT_EQ(p->GetTypPopisu(), typ);
        zavri(d);
    });
}

// The label type's radio that is already checked, clicked again on a route's row or on a
// network's row with its question answered "Ne" (or "Ano", its routes having that type
// already), changes nothing: the project stays saved. Another type is a change.
TEST_F(PlanPageTest, TheLabelTypeClickedAgainLeavesTheProjectSaved)
{
    const wchar_t* otazka = L"Přenastavit i všechny trasy?\n(nastaví se pouze typ popisů, na druh trasy/sítě to nemá vliv)";
    struct Pripad {
        const char* co;
        bool sitRadek;
        int odpoved;
    };
    const Pripad pripady[] = {
        {"route row", false, 0},
        {"network row, Ne", true, ui::IdNo},
        {"network row, Ano", true, ui::IdYes},
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        for (const Pripad& p : pripady) {
            klikniNaRadek(s, p.sitRadek ? static_cast<CVyxObj*>(kan) : a);
            ASSERT_EQ(p.sitRadek ? kan->GetTypPopisu() : a->GetTypPopisu(), 0) << p.co;
            ASSERT_TRUE(zaskrtnuto(s, S::IDC_GRAVITACNI)) << p.co;
            projekt().ClearModified(0xFFFFFFFF);
            if (p.sitRadek)
                prompter.answer(p.odpoved, false, otazka);
            klikni(s, S::IDC_GRAVITACNI);
            EXPECT_EQ(prompter.pendingAnswers(), 0u) << p.co;
            EXPECT_EQ(kan->GetTypPopisu(), 0) << p.co;
            EXPECT_EQ(a->GetTypPopisu(), 0) << p.co;
            EXPECT_FALSE(projekt().MaNeulozeneZmeny()) << p.co;
        }
        // Pressure labels for the network alone are a change.
        prompter.answer(ui::IdNo, false, otazka);
        klikni(s, S::IDC_TLAKOVE);
        EXPECT_EQ(kan->GetTypPopisu(), 1);
        EXPECT_EQ(a->GetTypPopisu(), 0);
        EXPECT_TRUE(projekt().MaNeulozeneZmeny());
        zavri(d);
    });
}

// "K trasám" prepares the drawing before it draws: the route label takes the text style
// of this drawing, not the one the settings held from the drawing prepared last.
TEST_F(PlanPageTest, RouteLabelsTakeTheTextStyleOfTheirOwnDrawing)
{
    pripravVykres();
    cad::Database jiny;
    g_pSettings->m_idTextovychStylu[1] = jiny.currentTextStyle();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, vod);
        klikniNaRadek(s, v);
        rozbal(s, S::IDC_TRASY, S::ID_K_TRASAM);
        cad::Database& db = doc().database();
        const cad::MText* popis = nullptr;
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities()) {
            int16_t druh = 0;
            uint64_t klic = 0;
            if (CtiOznaceniPopisu(db.peek(id), druh, klic) && druh == POPIS_TRASY)
                popis = dynamic_cast<const cad::MText*>(db.peek(id));
        }
        ASSERT_NE(popis, nullptr);
        EXPECT_EQ(popis->textStyle().database(), &db);
        const auto* styly = dynamic_cast<const cad::SymbolTable*>(db.peek(db.textStyleTable()));
        EXPECT_EQ(popis->textStyle(), styly->find(L"VX_TXT_VELKY"));
        zavri(d);
    });
}

// A section label reads from the sheet's bottom or right: it is turned round only while it
// points from 140 to 280 degrees. A section at 120 degrees keeps its direction, one at 275
// degrees is turned to 95.
TEST_F(PlanPageTest, SectionLabelsAreTurnedBetween140And280Degrees)
{
    pripravVykres();
    const double pi = cad::kPi;
    auto bod = [](cad::Point2d od, double stupne, double delka) {
        const double u = stupne * cad::kPi / 180.0;
        return std::pair<double, double>(od.x + delka * std::cos(u), od.y + delka * std::sin(u));
    };
    const auto [x1, y1] = bod({1000, 1800}, 120.0, 60.0);
    const auto [x2, y2] = bod({x1, y1}, 275.0, 60.0);
    CVyxTrasa* c = trasa(kan, L"Stoka C", {{1000, 1800}, {x1, y1}, {x2, y2}});
    double niveleta = 250.0;
    for (CVyxLomBod* l : c->GetLomy()) {
        l->GetTer()->SetVyska(0, niveleta + 2.1, TER_UZIVATEL);
        l->NastavNiveletu(niveleta, false, false, false);
        niveleta -= 0.3;
    }
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, c);
        klikni(s, 1329);  // "Materiál" off: short labels along their sections
        ASSERT_FALSE(zaskrtnuto(s, 1329));
        klikni(s, S::IDC_POPIS_USEKY);
        cad::Database& db = doc().database();
        std::vector<double> otoceni;
        for (cad::ObjectId id : dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()))->entities()) {
            int16_t druh = 0;
            uint64_t klic = 0;
            if (CtiOznaceniPopisu(db.peek(id), druh, klic) && druh == POPIS_USEKU)
                if (const auto* r = dynamic_cast<const cad::BlockReference*>(db.peek(id))) {
                    double stupne = std::remainder(r->rotation(), 2.0 * pi) * 180.0 / pi;
                    otoceni.push_back(std::round(stupne * 1000.0) / 1000.0);
                }
        }
        std::sort(otoceni.begin(), otoceni.end());
        EXPECT_EQ(otoceni, (std::vector<double>{95.0, 120.0}));
        zavri(d);
    });
}

// A rebuild that follows the project tree's selection leaves the focus in the project tree,
// whose keys go on working: Insert after a click on a network opens the new route dialog.
// The page's own rebuild (the header's check box) gives the page's tree the focus.
TEST_F(PlanPageTest, TheProjectTreeKeepsTheFocusAndThePagesOwnRebuildTakesIt)
{
    int novychTras = 0;
    dialogy[CVxcDlgNovaTrasa::IDD] = [&](ui::Dialog& dlg) {
        ++novychTras;
        QTest::mouseClick(dlg.control<QAbstractButton>(ui::ResultCancel), Qt::LeftButton);
    };
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        QApplication::setActiveWindow(&d);
        d.Strom()->Viewport()->setFocus();
        QCoreApplication::processEvents();
        klikniVeStromu(d, vod);
        ASSERT_NE(radek(s, v), 0u) << "the page follows the selection";
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_NE(fokus, nullptr);
        EXPECT_TRUE(fokus == d.Strom() || d.Strom()->isAncestorOf(fokus));
        QTest::keyClick(fokus, Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(novychTras, 1) << "Insert of the project tree";

        QApplication::setActiveWindow(&d);
        klikniNaHlavicku(s);
        fokus = QApplication::focusWidget();
        ASSERT_NE(fokus, nullptr);
        EXPECT_TRUE(fokus == s.Strom() || s.Strom()->isAncestorOf(fokus));
        zavri(d);
    });
}

// The page has no edits: what it keeps are its boxes, each in the network as it is
// clicked. A box clicked and the dialog closed at once (Ctrl+Enter with the focus on the
// box, the close box) asks about saving, and "Ano" saves the option.
TEST_F(PlanPageTest, ABoxClickedJustBeforeClosingIsAskedAboutAndSaved)
{
    struct Zpusob {
        const char* nazev;
        std::function<void(CVxcDlgMain&, QWidget*)> zavri;
    } zpusoby[] = {
        {"Ctrl+Enter", [](CVxcDlgMain&, QWidget* b) { QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier); }},
        {"zavírací tlačítko", [](CVxcDlgMain& d, QWidget*) { d.close(); }},
    };
    for (const Zpusob& z : zpusoby) {
        SCOPED_TRACE(z.nazev);
        kan->SetPopisLomu(kan->GetPopisLomu() | 0x1);
        projekt().ClearModified(0xFFFFFFFF);
        spustVC([&](CVxcDlgMain& d) {
            CVxcDlgSit& s = otevri(d, kan);
            klikniNaRadek(s, a);
            auto* box = s.control<QAbstractButton>(1529);
            ASSERT_TRUE(box->isChecked());
            klikni(s, 1529);
            box->setFocus();
            zavriSUlozenim(d, [&] { z.zavri(d, box); });
        });
        EXPECT_EQ(kan->GetPopisLomu() & 0x1, 0);
    }
}

// A name that is no file name (a project file may hold "Stoka 1/2"; the dialogs refuse such
// names): its CSV files are written beside the drawing with "_" for what a file name cannot
// hold, as the other pages' files are. Taken as it stands, "/" made a folder of the name's
// first part that does not exist, and every export of the route failed.
TEST_F(PlanPageTest, CsvFilesOfANameThatIsNoFileName)
{
    pripravVykres();
    ASSERT_TRUE(kan->PrejmenujPotomka(L"Stoka 1/2:3", a));
    projekt().ClearModified(0xFFFFFFFF);
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        rozbal(s, S::IDC_SOURADNICE, S::ID_TABULKA_DO_CSV);
        rozbal(s, S::IDC_TRASY, S::ID_TRASY_DO_CSV);
        EXPECT_TRUE(prompter.asked().empty()) << os::toUtf8(prompter.asked().back().text);
        const auto souradnice = os::joinPath(slozka, L"Souřadnice_Projekt_Stoka 1_2_3.csv");
        const auto trasy = os::joinPath(slozka, L"Trasy_Projekt_Stoka 1_2_3.csv");
        EXPECT_TRUE(std::filesystem::exists(souradnice));
        ASSERT_TRUE(std::filesystem::exists(trasy));
        // The name itself stays as it is inside the file.
        EXPECT_EQ(bajty(trasy).rfind(vxtest::csvBajty(L"Název trasy;Materiál;Dimenze;Délka trasy;DN 250;\nStoka 1/2:3;"), 0),
                  0u);
        EXPECT_EQ(d.TextPanelu(1), L"Parametry trasy byly uloženy do: " + os::wideFromPath(trasy));
        zavri(d);
    });
}

// Labels drawn and erased, route labels, the table and both CSV files change the drawing and
// the files only: the project stays saved, and a second labelling adds no label.
TEST_F(PlanPageTest, PlanOutputsLeaveTheProjectSaved)
{
    pripravVykres();
    spustVC([&](CVxcDlgMain& d) {
        CVxcDlgSit& s = otevri(d, kan);
        klikniNaRadek(s, a);
        ASSERT_FALSE(projekt().MaNeulozeneZmeny());
        klikni(s, S::IDC_POPIS_LOMY);
        klikni(s, S::IDC_POPIS_USEKY);
        rozbal(s, S::IDC_TRASY, S::ID_K_TRASAM);
        const std::size_t stitku = stitky().size();
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan), 4u);
        EXPECT_EQ(pocetStitku(POPIS_USEKU, kan), 3u);
        EXPECT_EQ(pocetStitku(POPIS_TRASY, kan), 1u);
        klikni(s, S::IDC_POPIS_LOMY);
        klikni(s, S::IDC_POPIS_USEKY);
        klikni(s, S::IDC_TRASY);
        EXPECT_EQ(stitky().size(), stitku);
        vstup().point(1100, 2100);
        rozbal(s, S::IDC_SOURADNICE, S::ID_TABULKA_DO_VYKRESU);
        rozbal(s, S::IDC_SOURADNICE, S::ID_TABULKA_DO_CSV);
        rozbal(s, S::IDC_TRASY, S::ID_TRASY_DO_CSV);
        klikni(s, S::IDC_VYMAZ_LOMY);
        klikni(s, S::IDC_VYMAZ_USEKY);
        EXPECT_EQ(pocetStitku(POPIS_LOMU_BLOK, kan) + pocetStitku(POPIS_USEKU, kan), 0u);
        EXPECT_EQ(pocetStitku(POPIS_TRASY, kan), 1u);
        EXPECT_FALSE(projekt().MaNeulozeneZmeny());
        zavri(d);
    });
}
