// The profile as it is seen: the drawn block rendered to a picture kept as an artefact, and
// pixel probes that find the pipe, the terrain lines and the bands where the route's levels
// and the band layout put them, each in the colour of its own layer.
#include "ProfilFixture.h"

#include "../cad/DrawingFixture.h"
#include "_Cut/CVyxKovani.h"
#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "render/Renderer.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <list>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "support/BuildPaths.h"

using namespace proftest;

namespace {

// The reference sits at (0, 1000) in model space; 5 pixels a drawing unit.
constexpr double kVlozeniY = 1000.0;
constexpr double kPixelu = 5.0;
const QColor kPozadi(255, 255, 255);

render::ViewTransform pohled()
{
    return render::ViewTransform(cad::Point2d(140.0, kVlozeniY + 140.0), kPixelu, QSize(1500, 1500));
}

bool stejnaBarva(QRgb p, const QColor& c, int tol = 40)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
           std::abs(qBlue(p) - c.blue()) <= tol;
}

// Pixels of the colour within the radius of the block point.
int pixelu(const QImage& obraz, const cad::Point2d& vBloku, const QColor& barva, int polomer = 2)
{
    const QPointF d = pohled().toDevice(cad::Point2d(vBloku.x, vBloku.y + kVlozeniY));
    int n = 0;
    for (int dy = -polomer; dy <= polomer; ++dy)
        for (int dx = -polomer; dx <= polomer; ++dx) {
            const int x = int(std::lround(d.x())) + dx, y = int(std::lround(d.y())) + dy;
            if (x >= 0 && y >= 0 && x < obraz.width() && y < obraz.height() && stejnaBarva(obraz.pixel(x, y), barva))
                ++n;
        }
    return n;
}

} // namespace

class ProfilObrazTest : public ProfilTest {
protected:
    // The colour a layer of the profile draws with on the white background.
    QColor barvaHladiny(const std::wstring& hladina)
    {
        for (const Kus& k : kusyRezu(a))
            if (k.hladina == hladina) {
                const auto* e = peek<cad::Entity>(k.id);
                int index = e->color().index();
                if (index == 256)
                    index = peek<cad::LayerRecord>(e->layer())->color().index();
                return render::drawnColor(index, kPozadi);
            }
        ADD_FAILURE() << "nothing on the layer";
        return QColor();
    }

    // The whole drawn profile of the route, placed at (0, 3000), as a picture of the pixels
    // a unit kept in the artefacts; the view it shows.
    render::ViewTransform ulozRez(CVyxTrasa* t, double pixelu, const char* nazev, QImage& obraz)
    {
        const CVyxRez& rez = t->GetRez();
        const double sirka = t->GetKonecneStaniceni() * 1000.0 / rez.m_iMeritkoX + 65.0;
        const double vyska = rez.GetVyskaFormatu();
        const render::ViewTransform v(cad::Point2d(sirka / 2.0, 3000.0 + vyska / 2.0), pixelu,
                                      QSize(int(sirka * pixelu) + 40, int(vyska * pixelu) + 40));
        render::RenderOptions volby;
        volby.background = kPozadi;
        volby.antialiasing = true;
        obraz = render::renderToImage(db(), v, volby);
        const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
        std::filesystem::create_directories(slozka);
        std::string chyba;
        EXPECT_TRUE(render::savePng(obraz, slozka / nazev, &chyba)) << chyba;
        return v;
    }

    QImage vykresli()
    {
        render::RenderOptions volby;
        volby.background = kPozadi;
        volby.antialiasing = false;
        return render::renderToImage(db(), pohled(), volby);
    }
};

// Route A drawn with the station and the three height bands (datum 245.50, level h at
// y = 30 + (h - 245.5) x 10, station s at x = 65 + 2 s); the picture stays in the build
// tree beside the drawing file.
TEST_F(ProfilObrazTest, PipeTerrainAndBandsShowWhereTheModelPutsThem)
{
    a->GetRez().m_uPriznaky = 0x8 | 0x10;
    a->GetRez().m_dSR = 245.5;
    nakresli(a);
    const QImage obraz = vykresli();
    ASSERT_FALSE(obraz.isNull());
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
    std::filesystem::create_directories(slozka);
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "profil.png", &chyba)) << chyba;

    auto X = [](double staniceni) { return 65.0 + 2.0 * staniceni; };
    auto Y = [](double h) { return 30.0 + (h - 245.5) * 10.0; };
    const QColor dno = barvaHladiny(L"VC_niveleta_dno");
    const QColor pt = barvaHladiny(L"VC_teren_PT");
    const QColor ut = barvaHladiny(L"VC_teren_UT");
    const QColor tabulky = barvaHladiny(L"VC_tabulky");
    const QColor popisy = barvaHladiny(L"VC_tabulky_popisy");
    ASSERT_NE(dno, pt) << "the probes could not tell the pipe from the terrain";

    struct Sonda {
        const char* co;
        cad::Point2d kde;
        QColor barva;
    };
    // The invert between the drop at 30 m (247.50) and the interpolated level at 60 m, and
    // from there to 246.50 at 100 m; the terrain between the break points.
    const double l2 = 247.85 + (246.5 - 247.85) * 30.0 / 70.0;
    const Sonda sondy[] = {
        {"invert 30-60 m", {X(45), Y((247.5 + l2) / 2)}, dno},
        {"invert 60-100 m", {X(80), Y((l2 + 246.5) / 2)}, dno},
        {"PT 0-15 m (terrain point)", {X(7.5), Y((250.5 + 250.8) / 2)}, pt},
        {"PT 60-100 m", {X(80), Y((249.5 + 249.0) / 2)}, pt},
        {"UT 60-100 m", {X(80), Y((250.0 + 249.5) / 2)}, ut},
        {"datum line", {X(50), 30.0}, dno},
    };
    for (const Sonda& s : sondy)
        EXPECT_GT(pixelu(obraz, s.kde, s.barva), 0) << s.co;

    // Bands: every horizontal rule of the band table shows along its length, and every
    // band title shows at its place at the left.
    int pravidel = 0;
    for (const Kus& k : naHladine(kusyRezu(a), L"VC_tabulky", L"LINE"))
        if (blizko(k.a.y, k.b.y) && std::fabs(k.b.x - k.a.x) > 100.0) {
            ++pravidel;
            for (double f : {0.1, 0.5, 0.9})
                EXPECT_GT(pixelu(obraz, {k.a.x + (k.b.x - k.a.x) * f, k.a.y}, tabulky), 0) << "rule at y " << k.a.y;
        }
    EXPECT_GE(pravidel, 3);
    for (double y : {22.0, 42.0, 54.0, 66.0}) {
        int n = 0;
        for (double x = 1.0; x < 40.0; x += 1.0)
            n += pixelu(obraz, {x, y + 1.0}, popisy, 1) + pixelu(obraz, {x, y + 1.0}, barvaHladiny(L"VC_kóty"), 1) +
                 pixelu(obraz, {x, y + 1.0}, barvaHladiny(L"VC_kóty_NIV"), 1);
        EXPECT_GT(n, 10) << "band title at y " << y;
    }
    // Nothing above the terrain but labels: the sky over the middle of the last section is
    // empty, so the probes above are not found by chance.
    EXPECT_EQ(pixelu(obraz, {X(80), Y(251.5)}, dno, 3), 0);
    EXPECT_EQ(pixelu(obraz, {X(80), Y(251.5)}, pt, 3), 0);
}

// A design as an engineer draws it: a sewer of 330 m at 1:500 / 1:100 falling from its
// upper end about 3 m under the terrain, manholes Š0 to Š6 at every break point, the
// datum left to the program. The picture shows what a user gets; the probes find the
// pipe, the terrain and the datum on the sheet.
TEST_F(ProfilObrazTest, APlausibleSewerDesign)
{
    CVyxTrasa* t = trasa(stoka, L"Stoka AB", {{0, -300}, {52, -300}, {104, -300}, {160, -289}, {214, -271},
                                              {268, -271}, {330, -260}});
    t->PrepocitejStaniceni();
    t->PrecislujLomy();
    t->NastavMaterialUseku(bod(t, 0), bod(t, 5), kamenina);
    t->NastavDimenziUseku(bod(t, 0), bod(t, 5), 17);
    const double pt[] = {254.20, 253.85, 253.30, 252.75, 252.10, 251.55, 251.05};
    const double dno[] = {251.20, 250.78, 250.36, 249.90, 249.42, 248.98, 248.48};
    for (std::size_t i = 0; i < 7; ++i)
        vysky(bod(t, i), dno[i], NEZADANO, pt[i], pt[i] + 0.10);
    CVyxRez& rez = t->GetRez();
    rez.m_uPriznaky = 0x8 | 0x10;
    rez.m_dSR = 0.0;
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, 3000);
    nakresli(t);
    ASSERT_TRUE(t->IsRezVykreslen());
    EXPECT_GT(rez.m_dSR, 240.0);
    EXPECT_LT(rez.m_dSR, dno[6]);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bod(t, i)->GetName(), L"Š" + std::to_wstring(i));

    QImage obraz;
    const render::ViewTransform v = ulozRez(t, 2.0, "profil_navrh.png", obraz);
    ASSERT_FALSE(obraz.isNull());
    const double vyska = rez.GetVyskaFormatu();

    // Ink at the invert and at the terrain in the middle of the third section.
    const double s = (bod(t, 2)->GetStaniceni() + bod(t, 3)->GetStaniceni()) / 2.0;
    auto inkoust = [&](double staniceni, double uroven) {
        const QPointF d = v.toDevice(cad::Point2d(rez.XStaniceni(staniceni, true), rez.YVysky(uroven, staniceni, true)));
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (!stejnaBarva(obraz.pixel(int(d.x()) + dx, int(d.y()) + dy), kPozadi, 30))
                    ++n;
        return n;
    };
    EXPECT_GT(inkoust(s, (dno[2] + dno[3]) / 2.0), 0) << "invert";
    EXPECT_GT(inkoust(s, (pt[2] + pt[3]) / 2.0), 0) << "terrain";
    // The picture lies on its sheet above the bands, not far above it.
    EXPECT_LT(rez.YVysky(pt[0], 0.0, false), vyska);
}

// A water main as an engineer draws it, with what hangs over its points: a meter shaft (a
// note, a service connection and a valve after it, no fitting of its own) 3 m before an
// underground hydrant, and the sewer it crosses labelled with its pipe section only. The
// hydrant's labels stand after the shaft's, none over another; the picture is kept.
TEST_F(ProfilObrazTest, LabelsOverTheTerrainOfAWaterMain)
{
    CVyxTrasa* t = trasa(voda, L"Řad V3", {{0, -400}, {40, -400}, {43, -400}, {80, -400}, {120, -400}});
    t->PrepocitejStaniceni();
    t->PrecislujLomy();
    const double pt[] = {252.10, 251.90, 251.88, 251.60, 251.20};
    for (std::size_t i = 0; i < 5; ++i)
        vysky(bod(t, i), pt[i] - 1.6, NEZADANO, pt[i], pt[i] + 0.05);
    CVyxLomBod* sachta = bod(t, 1);
    sachta->NastavPopis(L"vodoměrná šachta");
    std::list<cad::Point2d> body{{1040, 1600}, {1040, 1612}};
    CVyxPripojka* p = voda->PridejPripojku(sachta, body);
    ASSERT_NE(p, nullptr);
    sachta->VytvorKovani()->m_bSoupeZa = true;
    CVyxKovani* hydrant = bod(t, 2)->VytvorKovani();
    hydrant->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
    hydrant->m_strPopis = L"H1 DN 80";
    bod(t, 2)->NastavPopis(L"hydrant");
    // A sewer crossing at 60 m, labelled with its pipe section.
    CVyxTrasa* k = trasa(stoka, L"Stoka K9", {{60, -410}, {60, -390}});
    vysky(bod(k, 0), 248.0, NEZADANO, 251.7, 251.7);
    vysky(bod(k, 1), 247.9, NEZADANO, 251.7, 251.7);
    stoka->SetPopisKrizeni(0x100 | 0x1);
    projekt->GenerujKrizeni(true);

    CVyxRez& rez = t->GetRez();
    rez.m_uPriznaky = 0x400 | 0x2000;
    rez.m_dSR = 0.0;
    rez.m_bUmisteniZname = 1;
    rez.m_ZakladniBod = cad::Point2d(0, 3000);
    nakresli(t);
    ASSERT_TRUE(t->IsRezVykreslen());

    QImage obraz;
    ulozRez(t, 4.0, "profil_vodovod.png", obraz);

    // The vertical labels over the two points, left to right, at least 3.3 apart.
    std::vector<double> x;
    for (const Kus& kus : kusyRezu(t))
        if (kus.druh == L"TEXT" && kus.hladina == L"VC_popisy_malé" && blizko(kus.rotace, M_PI / 2.0) &&
            (kus.text == L"vodoměrná šachta" || kus.text == L"hydrant" || kus.text == L"H1 DN 80" ||
             kus.text.rfind(p->GetNazev(), 0) == 0))
            x.push_back(kus.a.x);
    std::sort(x.begin(), x.end());
    ASSERT_EQ(x.size(), 4u);
    for (std::size_t i = 1; i < x.size(); ++i)
        EXPECT_GE(x[i] - x[i - 1], 3.3 - 1e-9) << i;
}

// The manholes of route A stand on the invert and reach up to the terrain their depth
// names, in the picture and in the file: the independent reader follows each reference to
// its anonymous block, finds the manhole block behind it and measures the shaft there.
TEST_F(ProfilObrazTest, ManholesReachFromTheInvertToTheTerrain)
{
    a->GetRez().m_uPriznaky = 0x8 | 0x10;
    a->GetRez().m_dSR = 245.5;
    nakresli(a);
    const QImage obraz = vykresli();
    ASSERT_FALSE(obraz.isNull());
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/profile");
    std::filesystem::create_directories(slozka);
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "profil_sachty.png", &chyba)) << chyba;
    // The pipe and its manholes close up, for the eye.
    render::RenderOptions volby;
    volby.background = kPozadi;
    const QImage detail = render::renderToImage(
        db(), render::ViewTransform(cad::Point2d(165.0, kVlozeniY + 62.0), 8.0, QSize(1720, 560)), volby);
    EXPECT_TRUE(render::savePng(detail, slozka / "profil_sachty_detail.png", &chyba)) << chyba;

    const QColor sachta = barvaHladiny(L"VC_šachty");
    const auto sachty = naHladine(kusyRezu(a), L"VC_šachty", L"INSERT");
    ASSERT_EQ(sachty.size(), 4u);
    std::vector<std::string> cekane;
    double nejhlubsi = 0.0;
    for (const Kus& k : sachty) {
        const auto* r = peek<cad::BlockReference>(k.id);
        ASSERT_EQ(k.text, L"vyxc_sachta");
        const double hloubka = std::get<double>(r->dynamicProperties()[0].value);
        nejhlubsi = std::max(nejhlubsi, hloubka);
        SCOPED_TRACE(::testing::Message() << "manhole at x " << k.a.x << ", depth " << hloubka);
        // Both walls, one unit each side of the axis (1 m at 1:500), from the invert up.
        for (double stena : {-1.0, 1.0}) {
            for (double f : {0.25, 0.5, 0.75})
                EXPECT_GT(pixelu(obraz, {k.a.x + stena, k.a.y + hloubka * f}, sachta, 1), 0) << "wall at " << f;
            EXPECT_GT(pixelu(obraz, {k.a.x + stena, k.a.y + hloubka - 0.5}, sachta, 1), 0) << "wall at the top";
            EXPECT_EQ(pixelu(obraz, {k.a.x + stena, k.a.y + hloubka + 2.0}, sachta, 1), 0) << "nothing above";
        }
        if (r->blockRecord() != r->dynamicBlockRecord()) {
            char radek[160];
            std::snprintf(radek, sizeof radek, "dynamic=vyxc_sachta at=%g,%g height=%.3f", k.a.x, k.a.y, hloubka);
            cekane.emplace_back(radek);
        }
    }
    EXPECT_GT(nejhlubsi, 25.0) << "a manhole deeper than the block's own 2 m";
    EXPECT_EQ(cekane.size(), 4u);

    const auto soubor = slozka / "profil_sachty.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), soubor), cad::Status::Success);
    const std::string zprava = vxtest::runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_dynblock.py '" +
                                                  os::utf8FromPath(soubor) + "' 2>&1");
    EXPECT_EQ(zprava.rfind("audit errors=0\n", 0), 0u) << zprava;
    for (const std::string& c : cekane)
        EXPECT_NE(zprava.find(c), std::string::npos) << c << "\n" << zprava;
}
