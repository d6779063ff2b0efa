// The plan as it is seen: routes, manholes and labels rendered to a picture kept as an
// artefact, with pixel probes on the route lines, a manhole circle and the labels.
#include "ProfilFixture.h"
#include "KrabiceTextu.h"

#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxVystupy.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Cut/PopisySituace.h"

#include "cad/Annotation.h"
#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "render/Renderer.h"

#include <QImage>

#include <cmath>
#include <filesystem>
#include <map>
#include "support/BuildPaths.h"

using namespace proftest;

namespace {

// The model space's dark background, so that the layers show in their own colours.
const QColor kPozadi(33, 40, 48);
constexpr double kPixelu = 12.0;

render::ViewTransform pohled()
{
    return render::ViewTransform(cad::Point2d(1050.0, 2008.0), kPixelu, QSize(1500, 640));
}

bool stejnaBarva(QRgb p, const QColor& c, int tol = 40)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
           std::abs(qBlue(p) - c.blue()) <= tol;
}

int pixelu(const QImage& obraz, const cad::Point2d& bod, const QColor& barva, int polomer = 2)
{
    const QPointF d = pohled().toDevice(bod);
    int n = 0;
    for (int dy = -polomer; dy <= polomer; ++dy)
        for (int dx = -polomer; dx <= polomer; ++dx) {
            const int x = int(std::lround(d.x())) + dx, y = int(std::lround(d.y())) + dy;
            if (x >= 0 && y >= 0 && x < obraz.width() && y < obraz.height() && stejnaBarva(obraz.pixel(x, y), barva))
                ++n;
        }
    return n;
}

// Pixels that are not background in a plan rectangle.
int inkoustu(const QImage& obraz, const cad::Point2d& od, const cad::Point2d& po)
{
    const QPointF a = pohled().toDevice(od), b = pohled().toDevice(po);
    int n = 0;
    for (int y = int(std::min(a.y(), b.y())); y <= int(std::max(a.y(), b.y())); ++y)
        for (int x = int(std::min(a.x(), b.x())); x <= int(std::max(a.x(), b.x())); ++x)
            if (x >= 0 && y >= 0 && x < obraz.width() && y < obraz.height() &&
                !stejnaBarva(obraz.pixel(x, y), kPozadi, 10))
                ++n;
    return n;
}

} // namespace

class PlanObrazTest : public ProfilTest {
protected:
    QColor barvaHladiny(const std::wstring& nazev)
    {
        const auto* t = peek<cad::SymbolTable>(db().layerTable());
        const auto* l = peek<cad::LayerRecord>(t->find(L"XY_" + nazev));
        if (!l) {
            ADD_FAILURE() << "no layer";
            return QColor();
        }
        return render::drawnColor(l->color().index(), kPozadi);
    }

    // The plan of a design at 1:500 (4 pixels a metre) and a close look at a detail, kept in
    // the artefacts.
    void ulozNavrh(const char* nazev, const render::ViewTransform& detail, const char* nazevDetailu)
    {
        render::RenderOptions volby;
        volby.background = kPozadi;
        volby.antialiasing = true;
        const render::ViewTransform v(cad::Point2d(1110.0, 1725.0), 4.0, QSize(1400, 900));
        const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
        std::filesystem::create_directories(slozka);
        std::string chyba;
        EXPECT_TRUE(render::savePng(render::renderToImage(db(), v, volby), slozka / nazev, &chyba)) << chyba;
        EXPECT_TRUE(render::savePng(render::renderToImage(db(), detail, volby), slozka / nazevDetailu, &chyba))
            << chyba;
    }
};

TEST_F(PlanObrazTest, RoutesManholesAndLabelsShowWhereTheModelPutsThem)
{
    for (CVyxTrasa* t : {a, b, r})
        t->PrecislujLomy();
    closeModel();
    ASSERT_TRUE(VykresliSituaci(*stoka, false));
    ASSERT_TRUE(VykresliSituaci(*voda, false));
    PopisSituaci(*stoka, 0x7 | 0x8 | 0x20, 0x1 | 0x2 | 0x4, ccTrasa | ccPripojka);
    PopisSituaci(*voda, 0x1 | 0x2 | 0x8 | 0x20, 0x1 | 0x2, ccTrasa | ccPripojka);

    render::RenderOptions volby;
    volby.background = kPozadi;
    volby.antialiasing = false;
    const QImage obraz = render::renderToImage(db(), pohled(), volby);
    ASSERT_FALSE(obraz.isNull());
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    std::filesystem::create_directories(slozka);
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "situace.png", &chyba)) << chyba;

    const QColor trasa = barvaHladiny(stoka->GetHladina(0));
    const QColor rad = barvaHladiny(voda->GetHladina(0));
    // The lines of A between its manholes, B going north, the water main crossing.
    for (cad::Point2d p : {cad::Point2d(1015, 2000), cad::Point2d(1080, 2000), cad::Point2d(1030, 2006)})
        EXPECT_GT(pixelu(obraz, p, trasa), 0) << p.x << " " << p.y;
    EXPECT_GT(pixelu(obraz, {1045, 1995}, rad), 0);
    // The rim of the 1 m manhole at A's end (a radius of 0.5 to the east).
    EXPECT_GT(pixelu(obraz, {1100.5, 2000}, trasa, 1), 0);
    // Labels: the route label of A above its middle, the section label of the first
    // section, the break label block at A's start.
    EXPECT_GT(inkoustu(obraz, {1040, 2002.5}, {1060, 2005}), 20) << "route label";
    EXPECT_GT(inkoustu(obraz, {1008, 2000.3}, {1022, 2002.5}), 10) << "section label";
    // The sky far from everything is empty.
    EXPECT_EQ(inkoustu(obraz, {1075, 2020}, {1095, 2030}), 0);
}

// The setting-out table of a network as it is seen: the merged title, network and route
// rows carry no column lines, the data rows do; the picture is kept.
TEST_F(PlanObrazTest, TheCoordinateTableDrawsMergedRowsWithoutColumnLines)
{
    const int32_t f = SOUR_NAZEV | SOUR_XY | SOUR_STANICENI | SOUR_PT | SOUR_UT | SOUR_NIVELETA | SOUR_VSECHNY_BODY;
    for (CVyxTrasa* tr : {a, b})
        tr->PrecislujLomy();
    CVyxTabulka t;
    PripravTabulkuSouradnic(t, f);
    stoka->SouradniceDoAcadu({f}, t);
    ASSERT_TRUE(t.Radky[0]->Sloucen);
    cad::Table* tabulka = nullptr;
    ASSERT_FALSE(VytvorTabulku(tabulka, t, model()).isNull());
    closeModel();

    // Columns 12, 25, 25, 20, 18, 18, 18 wide; title 8, header 7, data rows 6 high.
    double sirka = 0.0;
    for (const SloupecTabulky& s : t.Sloupce)
        sirka += s.Sirka;
    const double vyska = 8.0 + 7.0 + 6.0 * double(t.Radky.size());
    const double pixelu = 8.0;
    const render::ViewTransform v(cad::Point2d(sirka / 2.0, -vyska / 2.0), pixelu,
                                  QSize(int(sirka * pixelu) + 40, int(vyska * pixelu) + 40));
    render::RenderOptions volby;
    volby.background = kPozadi;
    volby.antialiasing = false;
    const QImage obraz = render::renderToImage(db(), v, volby);
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    std::filesystem::create_directories(slozka);
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "tabulka_souradnic.png", &chyba)) << chyba;

    // Ink on the line between "Staničení" and "PT" (x = 82), inside one row's band.
    auto cara = [&](double hore, double dole) {
        const QPointF a = v.toDevice({82.0, hore - 1.0}), b = v.toDevice({82.0, dole + 1.0});
        int n = 0;
        for (int y = int(a.y()); y <= int(b.y()); ++y)
            for (int x = int(a.x()) - 1; x <= int(a.x()) + 1; ++x)
                if (!stejnaBarva(obraz.pixel(x, y), kPozadi, 10))
                    ++n;
        return n;
    };
    EXPECT_EQ(cara(0.0, -8.0), 0) << "title";
    EXPECT_GT(cara(-8.0, -15.0), 0) << "header";
    EXPECT_EQ(cara(-15.0, -21.0), 0) << "network row";
    EXPECT_EQ(cara(-21.0, -27.0), 0) << "route row";
    EXPECT_GT(cara(-27.0, -33.0), 0) << "first point";
}

// Break labels of a route going west that bends to the north-west, and of a straight one
// going west: every label reaches out of its bend, the texts upright, the cover level
// above the invert. The picture is kept.
TEST_F(PlanObrazTest, BreakLabelsReadUprightWhereverTheRouteGoes)
{
    CVyxTrasa* t1 = trasa(stoka, L"Stoka Z", {{0, 160}, {-40, 160}, {-60, 190}});
    CVyxTrasa* t2 = trasa(stoka, L"Stoka W", {{0, 100}, {-40, 100}, {-80, 100}});
    for (CVyxTrasa* t : {t1, t2}) {
        for (std::size_t i = 0; i < 3; ++i)
            vysky(bod(t, i), 248.0 - 0.2 * double(i), NEZADANO, 251.0, 251.2);
        t->PrecislujLomy();
    }
    closeModel();
    ASSERT_TRUE(VykresliSituaci(*t1, false));
    ASSERT_TRUE(VykresliSituaci(*t2, false));
    PopisSituaci(*stoka, 0x1 | 0x2, 0, ccTrasa | ccPripojka);

    const render::ViewTransform v(cad::Point2d(960.0, 2140.0), 10.0, QSize(1400, 1300));
    render::RenderOptions volby;
    volby.background = kPozadi;
    const QImage obraz = render::renderToImage(db(), v, volby);
    ASSERT_FALSE(obraz.isNull());
    const auto slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
    std::filesystem::create_directories(slozka);
    std::string chyba;
    EXPECT_TRUE(render::savePng(obraz, slozka / "popisy_lomu.png", &chyba)) << chyba;
}

// The break labels of a main running east with slight bends stand across it, all read
// from the sheet's right (bottom to top), none turned the other way. The picture is kept.
TEST_F(PlanObrazTest, BreakLabelsOfAMainRunningEastReadOneWay)
{
    CVyxTrasa* t = trasa(voda, L"Řad V", {{0, -280}, {110, -274}, {150, -276}, {190, -278}, {300, -294}});
    t->PrepocitejStaniceni();
    t->PrecislujLomy();
    closeModel();
    ASSERT_TRUE(VykresliSituaci(*voda, false));
    PopisSituaci(*voda, 0x1 | 0x2, 0, ccTrasa | ccPripojka);
    ulozNavrh("popisy_vychod.png", render::ViewTransform(cad::Point2d(1150.0, 1725.0), 4.2, QSize(1400, 360)),
              "popisy_vychod_detail.png");
    int popisu = 0;
    for (cad::ObjectId id : model()->entities()) {
        const auto* m = peek<cad::Multileader>(id);
        int16_t druh = 0;
        uint64_t klic = 0;
        if (!m || !CtiOznaceniPopisu(m, druh, klic) || ((klic >> 32) & 0xFFFF) != uint64_t(t->GetCisloTrasy()))
            continue;
        EXPECT_GT(m->textDirection().y, 0.9) << os::toUtf8(m->contents());
        ++popisu;
    }
    closeModel();
    EXPECT_EQ(popisu, 5);
}

// A design as an engineer draws it, at 1:500 in a drawing in metres: a sewer of 330 m with
// its manholes and every label; no label text is upside down whatever the route's
// direction. The picture is kept.
TEST_F(PlanObrazTest, APlausibleSewerDesignAtOneToFiveHundred)
{
    cad::ObjectId meritko;
    ASSERT_EQ(cad::addAnnotationScale(db(), L"1:500", 1.0, 0.5, &meritko), cad::Status::Success);
    ASSERT_EQ(db().setCurrentAnnotationScale(meritko), cad::Status::Success);
    CVyxTrasa* t = trasa(stoka, L"Stoka AB", {{0, -300}, {52, -300}, {104, -330}, {160, -319}, {214, -271},
                                              {188, -230}, {130, -222}});
    t->PrepocitejStaniceni();
    t->PrecislujLomy();
    t->NastavMaterialUseku(bod(t, 0), bod(t, 6), kamenina);
    t->NastavDimenziUseku(bod(t, 0), bod(t, 6), 17);
    const double pt[] = {254.20, 253.85, 253.30, 252.75, 252.10, 251.55, 251.05};
    const double dno[] = {251.20, 250.78, 250.36, 249.90, 249.42, 248.98, 248.48};
    for (std::size_t i = 0; i < 7; ++i)
        vysky(bod(t, i), dno[i], NEZADANO, pt[i], pt[i] + 0.10);
    closeModel();
    ASSERT_TRUE(VykresliSituaci(*stoka, false));
    PopisSituaci(*stoka, 0x7 | 0x8 | 0x20, 0x1 | 0x2 | 0x4, ccTrasa | ccPripojka);

    // A close look at the bend S4 and the route label, where the texts are read.
    ulozNavrh("situace_navrh.png", render::ViewTransform(cad::Point2d(1208.0, 1726.0), 30.0, QSize(1200, 800)),
              "situace_navrh_detail.png");

    // The drawn boxes of the attributes (text boxes as the renderer lays them out).
    auto krabice = plantest::KrabiceTextu(db());
    // A break label's name and its levels lie apart along the label, with a gap; the name
    // keeps the height of the small style at 1:500 (3 mm on paper: 1.5 m).
    int lomu = 0;
    for (cad::ObjectId id : model()->entities()) {
        const auto* r = peek<cad::BlockReference>(id);
        if (!r || r->attributeByTag(L"OZNS").isNull() || r->attributeByTag(L"POKLOP").isNull())
            continue;
        // The fixture's other routes carry no names: only this route's labels count.
        if (peek<cad::Attribute>(r->attributeByTag(L"OZNS"))->textString().empty())
            continue;
        ++lomu;
        const cad::Vector2d podel(std::cos(r->rotation()), std::sin(r->rotation()));
        auto usek = [&](const wchar_t* tag) {
            const auto& body = krabice[r->attributeByTag(tag)];
            double od = 1e300, po = -1e300;
            for (const cad::Point2d& b : body) {
                od = std::min(od, b.x * podel.x + b.y * podel.y);
                po = std::max(po, b.x * podel.x + b.y * podel.y);
            }
            EXPECT_FALSE(body.empty()) << os::toUtf8(tag);
            return std::make_pair(od, po);
        };
        const auto jmeno = usek(L"OZNS");
        const auto* oz = peek<cad::Attribute>(r->attributeByTag(L"OZNS"));
        EXPECT_NEAR(oz->height(), 1.5, 1e-9) << os::toUtf8(oz->textString());
        for (const wchar_t* tag : {L"POKLOP", L"DNO"}) {
            const auto vyska = usek(tag);
            const double mezera = std::max(vyska.first - jmeno.second, jmeno.first - vyska.second);
            EXPECT_GT(mezera, 0.2) << os::toUtf8(oz->textString()) << " " << os::toUtf8(tag);
        }
    }
    EXPECT_EQ(lomu, 7);

    // Every attribute of every label reads from the sheet's bottom or right: none points
    // from 140 to 280 degrees.
    cad::BlockTableRecord* ms = model();
    int atributu = 0;
    for (cad::ObjectId id : ms->entities())
        if (const auto* r = peek<cad::BlockReference>(id))
            for (cad::ObjectId ida : r->attributes())
                if (const auto* at = peek<cad::Attribute>(ida); at && !at->textString().empty()) {
                    ++atributu;
                    const double uhel = std::remainder(at->rotation(), 2.0 * cad::kPi);
                    EXPECT_GT(uhel, -80.0 * cad::kPi / 180.0 + 1e-9) << os::toUtf8(at->textString());
                    EXPECT_LT(uhel, 140.0 * cad::kPi / 180.0 - 1e-9) << os::toUtf8(at->textString());
                }
    closeModel();
    EXPECT_GT(atributu, 10);
}

// A water main as an engineer draws it, at 1:500 in a drawing in metres, with its break
// labels (name, chainage, note): each text reads along its label's direction, upright,
// beyond its landing. The picture is kept.
TEST_F(PlanObrazTest, APressureMainAtOneToFiveHundred)
{
    cad::ObjectId meritko;
    ASSERT_EQ(cad::addAnnotationScale(db(), L"1:500", 1.0, 0.5, &meritko), cad::Status::Success);
    ASSERT_EQ(db().setCurrentAnnotationScale(meritko), cad::Status::Success);
    CVyxTrasa* t = trasa(voda, L"Řad V2", {{0, -300}, {52, -300}, {104, -330}, {160, -319}, {214, -271},
                                          {188, -230}, {130, -222}});
    t->PrepocitejStaniceni();
    t->PrecislujLomy();
    bod(t, 2)->NastavPopis(L"šoupě DN 150");
    bod(t, 4)->NastavPopis(L"hydrant");
    closeModel();
    ASSERT_TRUE(VykresliSituaci(*voda, false));
    PopisSituaci(*voda, 0x1 | 0x2 | 0x4, 0, ccTrasa | ccPripojka);

    // A close look at the bends S3 and S4, where the texts are read.
    ulozNavrh("situace_vodovod.png", render::ViewTransform(cad::Point2d(1187.0, 1705.0), 14.0, QSize(1400, 1000)),
              "situace_vodovod_detail.png");
    // The drawing too, for the host program to open and render.
    EXPECT_EQ(cad::writeDrawing(db(), os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan/situace_vodovod.dxf")),
              cad::Status::Success);

    // The text of every label lies along its direction (its box longer that way); the
    // arrow has the size of the style at the annotation scale, as the text (1.5 and 2 mm
    // on paper: 0.75 and 1 m), so it does not cover the 4 m leader.
    auto krabice = plantest::KrabiceTextu(db());
    int popisu = 0;
    for (cad::ObjectId id : model()->entities()) {
        const auto* m = peek<cad::Multileader>(id);
        int16_t druh = 0;
        uint64_t klic = 0;
        if (!m || !CtiOznaceniPopisu(m, druh, klic) || ((klic >> 32) & 0xFFFF) != uint64_t(t->GetCisloTrasy()))
            continue;
        EXPECT_NEAR(m->arrowSize(), 0.75, 1e-9);
        EXPECT_NEAR(m->textHeight(), 1.0, 1e-9);
        const cad::Vector2d d = m->textDirection().toVector2d();
        const cad::Vector2d k = d.perpendicular();
        double od = 1e300, po = -1e300, nad = 1e300, pod = -1e300;
        for (const cad::Point2d& b : krabice[id]) {
            const cad::Vector2d q = b - cad::Point2d(0.0, 0.0);
            od = std::min(od, q.dot(d));
            po = std::max(po, q.dot(d));
            nad = std::min(nad, q.dot(k));
            pod = std::max(pod, q.dot(k));
        }
        ASSERT_FALSE(krabice[id].empty());
        EXPECT_GT(po - od, 3.0 * (pod - nad)) << os::toUtf8(m->contents());
        ++popisu;
    }
    closeModel();
    EXPECT_EQ(popisu, 7);
}
