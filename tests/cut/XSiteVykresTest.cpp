// Existing networks from the drawing: drawn point by point, from picked lines and polylines
// (also nested in block references), from whole layers, from a whole block or external
// reference; the covering test and the tallies. The drawing of the main test is written by
// an independent DXF library and opened by the host.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXSiteVykres.h"
#include "../cad/DrawingFixture.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

using namespace bodytest;
using cad::Point2d;
using cad::Point3d;

namespace {

using Usecky = std::set<std::array<double, 4>>;

// The segments of a network, each from its lower end, rounded to thousandths.
Usecky useky(const CVyxXSit& sit)
{
    Usecky v;
    const auto r = [](double x) { return std::round(x * 1000.0) / 1000.0; };
    for (const CVyxXUsek* u : sit.GetUseky()) {
        Point2d a = u->GetZacatek()->GetBod(), b = u->GetKonec()->GetBod();
        if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y))
            std::swap(a, b);
        v.insert({r(a.x), r(a.y), r(b.x), r(b.y)});
    }
    return v;
}

class XSiteVykresTest : public BodyTest {
protected:
    XSiteVykresTest()
    {
        xsit = new CVyxXSit(projekt.get(), L"Stávající vodovod", SIT_VODA, 0);
        projekt->PridejXSit(xsit);
        xsit->ClearModified(0xFFFFFFFF);
    }
    cad::Database& db() { return host.documents().currentDocument().database(); }
    host::ScriptedInput& vstup() { return host.editor().script(); }
    std::wstring vystup() { return host.commandLine().takeNew(); }

    cad::ObjectId pridej(std::unique_ptr<cad::Entity> e, cad::ObjectId blok = {}, const wchar_t* hladina = nullptr)
    {
        cad::BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db().open(blok.isNull() ? db().modelSpace() : blok, cad::OpenMode::Write, ms), cad::Status::Success);
        cad::ObjectId id;
        cad::Entity* raw = e.get();
        EXPECT_EQ(ms->appendEntity(std::move(e), &id), cad::Status::Success);
        if (hladina) {
            EXPECT_EQ(raw->setLayer(std::wstring_view(hladina)), cad::Status::Success);
        }
        raw->close();
        ms->close();
        return id;
    }
    cad::ObjectId usecka(double x1, double y1, double x2, double y2, cad::ObjectId blok = {}, const wchar_t* h = nullptr)
    {
        return pridej(std::make_unique<cad::Line>(Point3d(x1, y1, 0), Point3d(x2, y2, 0)), blok, h);
    }
    // Five vertices, the third part an arc.
    cad::ObjectId polylinie(bool uzavrena, const wchar_t* h = nullptr)
    {
        auto p = std::make_unique<cad::Polyline>();
        p->addVertex({0, 10});
        p->addVertex({10, 10});
        p->addVertex({20, 10}, 0.5);
        p->addVertex({30, 10});
        p->addVertex({40, 20});
        p->setClosed(uzavrena);
        return pridej(std::move(p), {}, h);
    }
    void hladina(const wchar_t* nazev)
    {
        cad::SymbolTable* t = nullptr;
        ASSERT_EQ(db().open(db().layerTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::LayerRecord>(nazev);
        cad::SymbolTableRecord* raw = r.get();
        ASSERT_EQ(t->add(std::move(r)), cad::Status::Success);
        raw->close();
        t->close();
    }
    cad::ObjectId blok(const wchar_t* nazev, const wchar_t* xref = nullptr)
    {
        cad::SymbolTable* t = nullptr;
        EXPECT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, t), cad::Status::Success);
        auto r = std::make_unique<cad::BlockTableRecord>(nazev);
        if (xref)
            r->setExternalReference(xref);
        cad::SymbolTableRecord* raw = r.get();
        cad::ObjectId id;
        EXPECT_EQ(t->add(std::move(r), &id), cad::Status::Success);
        raw->close();
        t->close();
        return id;
    }
    cad::ObjectId reference(cad::ObjectId blok, const Point3d& kde, double meritko, double otoceni)
    {
        auto r = std::make_unique<cad::BlockReference>(kde, blok);
        r->setScaleFactors(cad::Vector3d(meritko, meritko, meritko));
        r->setRotation(otoceni);
        return pridej(std::move(r));
    }

    CVyxXSit* xsit = nullptr;
};

// ---------------------------------------------------------------- reading entities

TEST_F(XSiteVykresTest, ReadingLinesAndPolylineParts)
{
    struct Pripad {
        const char* co;
        cad::ObjectId id;
        std::size_t car;
    };
    const std::vector<Pripad> pripady = {
        {"a line", usecka(0, 0, 10, 0), 1},
        {"a line shorter than 20 mm", usecka(0, 0, 0.015, 0), 0},
        // Upright in plan: no section of length 0.
        {"a line that only rises", pridej(std::make_unique<cad::Line>(Point3d(5, 5, 0), Point3d(5, 5, 3))), 0},
        {"an open polyline of five vertices with one arc part", polylinie(false), 3},
        {"the same closed", polylinie(true), 4},
        {"a circle", pridej(std::make_unique<cad::Circle>(Point3d(0, 0, 0), 2.0)), 0},
    };
    for (const Pripad& p : pripady) {
        VyberCar zaznam;
        NactiCaryZEntity(p.id, zaznam);
        EXPECT_EQ(zaznam.m_Cary.size(), p.car) << p.co;
        for (const CVyxLine& c : zaznam.m_Cary)
            EXPECT_EQ(c.GetId(), p.id) << p.co;
    }
    EXPECT_NE(vystup().find(L"\n Vybraná entita není an polyline (2Dkřivka), ani úsečka ani reference bloku / Xref"),
              std::wstring::npos);
}

// ---------------------------------------------------------------- the covering test

TEST_F(XSiteVykresTest, ASegmentCoversOnlyLinesThatShareAStretchWithIt)
{
    ASSERT_TRUE(xsit->PridejUsek(CVyxLine({0, 0}, {10, 0})));
    const CVyxXUsek* u = *xsit->GetUseky().begin();
    struct Pripad {
        const char* co;
        CVyxLine cara;
        bool pohlti;
    };
    const std::vector<Pripad> pripady = {
        {"inside", CVyxLine({2, 0}, {5, 0}), true},
        {"over the end", CVyxLine({5, 0}, {15, 0}), true},
        {"over the start, drawn backwards", CVyxLine({3, 0}, {-4, 0}), true},
        {"the same segment", CVyxLine({10, 0}, {0, 0}), true},
        {"longer on both sides", CVyxLine({-5, 0}, {15, 0}), true},
        // A line wholly before the start is a segment of its own.
        {"before the start", CVyxLine({-8, 0}, {-2, 0}), false},
        {"touching the start from before", CVyxLine({-8, 0}, {0, 0}), false},
        {"continuing from the end", CVyxLine({10, 0}, {20, 0}), false},
        {"behind the end", CVyxLine({12, 0}, {20, 0}), false},
        {"parallel 1 m beside", CVyxLine({2, 1}, {5, 1}), false},
        {"across", CVyxLine({5, -1}, {5, 1}), false},
    };
    for (const Pripad& p : pripady)
        EXPECT_EQ(u->PohltiCaru(p.cara), p.pohlti) << p.co;
}

TEST_F(XSiteVykresTest, AddingLinesCountsWhatWasCoveredOrThereAlready)
{
    ASSERT_TRUE(xsit->PridejUsek(CVyxLine({0, 0}, {10, 0})));
    vystup();
    const std::vector<CVyxLine> cary = {CVyxLine({10, 0}, {10, 10}), CVyxLine({2, 0}, {8, 0}),
                                        CVyxLine({10, 10}, {0, 10})};
    EXPECT_EQ(xsit->PridejUseky(cary), 2);
    EXPECT_EQ(vystup(), L"\nPřidáno 2 úseků, 1 úseků nebylo možno přidat");
    // An equal segment the other way round is there already; a line before the start is not.
    EXPECT_EQ(xsit->PridejUseky({CVyxLine({10, 10}, {10, 0}), CVyxLine({-8, 0}, {-2, 0})}), 1);
    EXPECT_EQ(useky(*xsit), (Usecky{{-8, 0, -2, 0}, {0, 0, 10, 0}, {0, 10, 10, 10}, {10, 0, 10, 10}}));
    // Both ends in one node make no segment.
    EXPECT_FALSE(xsit->PridejUsek(CVyxLine({3, 3}, {3.0001, 3})));
}

// ---------------------------------------------------------------- point by point

TEST_F(XSiteVykresTest, DrawingPointByPoint)
{
    // Two points and Enter: one segment, true.
    vstup().point(0, 0).point(10, 0).enter();
    EXPECT_TRUE(PickXSitPoints(*xsit));
    EXPECT_EQ(useky(*xsit), (Usecky{{0, 0, 10, 0}}));
    EXPECT_TRUE((xsit->GetZmeny() & ZMENA_XSITE) != 0);
    const std::wstring text = vystup();
    for (const wchar_t* vyzva : {L"\nZadej první bod stávající sítě: ", L"\nZadej druhý bod sítě: ",
                                 L"Zadej další bod sítě: <Enter - konec>"})
        EXPECT_NE(text.find(vyzva), std::wstring::npos) << os::toUtf8(vyzva);

    // A point on the existing segment repeats part of it and adds nothing; the next segment
    // starts from it.
    vstup().point(2, 0).point(6, 0).point(6, 5).cancel();
    EXPECT_TRUE(PickXSitPoints(*xsit));
    EXPECT_EQ(useky(*xsit), (Usecky{{0, 0, 10, 0}, {6, 0, 6, 5}}));

    // Cancelled at the first or the second point: false, nothing added.
    xsit->ClearModified(0xFFFFFFFF);
    vstup().cancel();
    EXPECT_FALSE(PickXSitPoints(*xsit));
    vstup().point(50, 50).cancel();
    EXPECT_FALSE(PickXSitPoints(*xsit));
    EXPECT_EQ(xsit->GetUseky().size(), 2u);
    EXPECT_FALSE(xsit->GetZmeny() != 0);
}

// ---------------------------------------------------------------- selected lines

TEST_F(XSiteVykresTest, SelectedLinesAndPolylinesAreMergedAndAdded)
{
    const cad::ObjectId a = usecka(0, 0, 10, 0);
    const cad::ObjectId b = usecka(5, 0, 20, 0);   // overlaps a: merged into one
    const cad::ObjectId kratka = usecka(50, 50, 50.01, 50);
    const cad::ObjectId p = polylinie(false);
    vstup().pick(a).pick(b).pick(kratka).pick(p).enter();
    EXPECT_TRUE(AddSelectedLinesToXSit(*xsit));
    // The polyline's two straight parts before its arc meet: merged as well.
    EXPECT_EQ(useky(*xsit), (Usecky{{0, 0, 20, 0}, {0, 10, 20, 10}, {30, 10, 40, 20}}));
    const std::wstring text = vystup();
    EXPECT_NE(text.find(L"\nPřidáno 3 úseků, 0 úseků nebylo možno přidat"), std::wstring::npos) << os::toUtf8(text);
    EXPECT_NE(text.find(L"\nBylo přidáno 3 úseků"), std::wstring::npos);
    EXPECT_TRUE((xsit->GetZmeny() & ZMENA_XSITE) != 0);

    // The same lines again: nothing could be added.
    vstup().pick(a).pick(p).enter();
    EXPECT_FALSE(AddSelectedLinesToXSit(*xsit));
    EXPECT_NE(vystup().find(L"\nNebylo nožné přidat úseky"), std::wstring::npos);

    // A cancelled selection: false, no message.
    vstup().cancel();
    EXPECT_FALSE(AddSelectedLinesToXSit(*xsit));
    EXPECT_EQ(vystup().find(L"úsek"), std::wstring::npos);
    EXPECT_EQ(xsit->GetUseky().size(), 3u);
}

// Three lines read, one between the ends of an existing segment.
TEST_F(XSiteVykresTest, TheTallyCountsALineOnAnExistingSegment)
{
    ASSERT_TRUE(xsit->PridejUsek(CVyxLine({100, 0}, {110, 0})));
    vystup();
    vstup().pick(usecka(0, 0, 0, 10)).pick(usecka(102, 0, 108, 0)).pick(usecka(0, 10, 10, 10)).enter();
    EXPECT_TRUE(AddSelectedLinesToXSit(*xsit));
    const std::wstring text = vystup();
    EXPECT_NE(text.find(L"\nPřidáno 2 úseků, 1 úseků nebylo možno přidat"), std::wstring::npos);
    EXPECT_NE(text.find(L"\nBylo přidáno 2 úseků"), std::wstring::npos);
    // The segment is not extended.
    EXPECT_TRUE(useky(*xsit).count({100, 0, 110, 0}));
}

// A line picked inside a block reference lands where the reference shows it.
TEST_F(XSiteVykresTest, ANestedPickIsPlacedByItsReferences)
{
    const cad::ObjectId armatura = blok(L"ARMATURA");
    const cad::ObjectId uvnitr = usecka(0, 0, 5, 0, armatura);
    const cad::ObjectId ref = reference(armatura, Point3d(100, 100, 0), 2.0, cad::kPi / 2);
    vstup().pick(host::PickedEntity{ref, uvnitr, {ref}, Point3d(100, 105, 0), 0}).enter();
    EXPECT_TRUE(AddSelectedLinesToXSit(*xsit));
    EXPECT_EQ(useky(*xsit), (Usecky{{100, 100, 100, 110}}));
}

// ---------------------------------------------------------------- whole layers

TEST_F(XSiteVykresTest, WholeLayersAfterTheQuestion)
{
    hladina(L"VODA_ST");
    hladina(L"PLYN");
    const cad::ObjectId a = usecka(0, 0, 10, 0, {}, L"VODA_ST");
    usecka(0, 5, 0.01, 5, {}, L"VODA_ST");          // short: the walk takes it
    polylinie(false, L"VODA_ST");
    usecka(0, 50, 10, 50, {}, L"PLYN");
    usecka(0, 60, 10, 60);                            // layer 0

    // "Ne": nothing.
    vstup().pick(a).enter();
    prompter->answer(4 /* Ne */, false, L"Přidat čáry z vybraných hladin?");
    EXPECT_FALSE(AddLayerLinesToXSit(*xsit));
    EXPECT_TRUE(xsit->GetUseky().empty());
    ASSERT_EQ(prompter->asked().size(), 1u);
    const ui::Question& q = prompter->asked()[0];
    EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(q.icon, ui::Icon::Information);
    EXPECT_EQ(q.text, L"Z vybraných hladin (viz níže) budou do aktuální stávající sítě přidány všechny úsečky a polyline");
    EXPECT_EQ(q.expandedInfo, L"\nVODA_ST");
    EXPECT_TRUE(q.expandedInFooter);
    ASSERT_EQ(q.buttons.size(), 2u);
    EXPECT_EQ(q.buttons[0].caption, L"Ano");
    EXPECT_EQ(q.buttons[1].caption, L"Ne");
    EXPECT_NE(vystup().find(L"\nPřidávám entity na hladinách:\nVODA_ST"), std::wstring::npos);

    // "Ano": every line and polyline of the layer, the short line too.
    vstup().pick(a).enter();
    prompter->answer(2 /* Ano */);
    EXPECT_TRUE(AddLayerLinesToXSit(*xsit));
    EXPECT_EQ(useky(*xsit), (Usecky{{0, 0, 10, 0}, {0, 5, 0.01, 5}, {0, 10, 20, 10}, {30, 10, 40, 20}}));
    EXPECT_NE(vystup().find(L"\nBylo přidáno 4 úseků"), std::wstring::npos);

    vstup().cancel();
    EXPECT_FALSE(AddLayerLinesToXSit(*xsit));
}

// ---------------------------------------------------------------- blocks and external references

TEST_F(XSiteVykresTest, AWholeBlockOrExternalReferenceWhereItIsShown)
{
    const cad::ObjectId armatura = blok(L"ARMATURA");
    usecka(0, 0, 5, 0, armatura);
    const cad::ObjectId okoli = blok(L"OKOLI", L"okoli.dxf");
    usecka(0, 0, 3, 4, okoli);
    usecka(3, 4, 3, 10, okoli);
    pridej(std::make_unique<cad::Circle>(Point3d(0, 0, 0), 1.0), okoli);
    const cad::ObjectId refBloku = reference(armatura, Point3d(100, 100, 0), 2.0, cad::kPi / 2);
    const cad::ObjectId refXrefu = reference(okoli, Point3d(200, 0, 0), 1.0, 0.0);

    // No for the block: the next pick, Yes for the external reference.
    vstup().pick(refBloku).pick(refXrefu);
    prompter->answer(ui::IdNo, false, L"Vybrat všechny entity z bloku / XRefu: ARMATURA?");
    prompter->answer(ui::IdYes, false, L"Vybrat všechny entity z bloku / XRefu: OKOLI?");
    EXPECT_TRUE(AddBlockLinesToXSit(*xsit));
    EXPECT_EQ(useky(*xsit), (Usecky{{200, 0, 203, 4}, {203, 4, 203, 10}}));
    const std::wstring text = vystup();
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n') > 0, true);
    EXPECT_NE(text.find(L"\nVyber externí referenci nebo referenci bloku: "), std::wstring::npos);
    EXPECT_NE(text.find(L"\nNalezeno celkem 3 entit (úseček a polyline), načteno 2 úseků, 0 entit nebylo možno načíst."),
              std::wstring::npos)
        << os::toUtf8(text);

    // The block, scaled twice and turned a right angle.
    vstup().pick(refBloku);
    prompter->answer(ui::IdYes);
    EXPECT_TRUE(AddBlockLinesToXSit(*xsit));
    EXPECT_TRUE(useky(*xsit).count({100, 100, 100, 110}));

    // Cancel at the pick.
    vstup().cancel();
    EXPECT_FALSE(AddBlockLinesToXSit(*xsit));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// The page's combo index chooses the way.
TEST_F(XSiteVykresTest, TheComboIndexChoosesTheWay)
{
    vstup().point(0, 0).point(1, 1).enter();
    EXPECT_TRUE(PridejXSitZVykresu(*xsit, PRIDAT_BODY));
    EXPECT_FALSE(PridejXSitZVykresu(*xsit, 4));
    vstup().cancel();
    EXPECT_FALSE(PridejXSitZVykresu(*xsit, PRIDAT_VYBRANE));
    vstup().cancel();
    EXPECT_FALSE(PridejXSitZVykresu(*xsit, PRIDAT_HLADINY));
    vstup().cancel();
    EXPECT_FALSE(PridejXSitZVykresu(*xsit, PRIDAT_BLOK));
    EXPECT_EQ(xsit->GetUseky().size(), 1u);
}

// A drawing written by an independent library: lines on layers, a polyline with an arc, a
// block inserted with an offset, a scale and a rotation. The host opens it; the network
// takes its layer, then the block, and routes are built from the remaining lines.
TEST_F(XSiteVykresTest, ADrawingWrittenByEzdxf)
{
    vxtest::TempDir dir;
    const auto skript = dir / "sit.py";
    const auto dxf = dir / "sit.dxf";
    {
        std::ofstream out(skript);
        out << "import ezdxf, sys\n"
               "doc = ezdxf.new('R2007')\n"
               "doc.header['$INSUNITS'] = 6\n"
               "doc.layers.add('VODA_ST')\n"
               "doc.layers.add('NAVRH')\n"
               "msp = doc.modelspace()\n"
               "msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'VODA_ST'})\n"
               "msp.add_line((10, 0), (25, 0), dxfattribs={'layer': 'VODA_ST'})\n"
               "msp.add_lwpolyline([(0, 10, 0), (10, 10, 0.5), (20, 10, 0), (30, 15, 0)], format='xyb',\n"
               "                   dxfattribs={'layer': 'VODA_ST'})\n"
               "blk = doc.blocks.new(name='SACHTA')\n"
               "blk.add_line((0, 0), (4, 0))\n"
               "blk.add_line((4, 0), (4, 2))\n"
               "msp.add_blockref('SACHTA', (50, 50), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 90})\n"
               "msp.add_line((0, -20), (20, -20), dxfattribs={'layer': 'NAVRH'})\n"
               "msp.add_line((10, -20), (10, -30), dxfattribs={'layer': 'NAVRH'})\n"
               "doc.saveas(sys.argv[1])\n";
    }
    const std::string chyba = vxtest::runCommand("/usr/bin/python3 '" + os::utf8FromPath(skript) + "' '" +
                                                 os::utf8FromPath(dxf) + "' 2>&1");
    if (chyba.find("No module named 'ezdxf'") != std::string::npos)
        GTEST_SKIP() << "ezdxf is not installed";
    ASSERT_EQ(chyba, "");
    host.documents().open(dxf);
    cad::Database& d = db();
    cad::ObjectId voda, reference;
    std::vector<cad::ObjectId> navrhove;
    for (cad::ObjectId id : vxtest::get<cad::BlockTableRecord>(d, d.modelSpace())->entities()) {
        const auto* e = vxtest::get<cad::Entity>(d, id);
        const auto* h = vxtest::get<cad::LayerRecord>(d, e->layer());
        if (dynamic_cast<const cad::BlockReference*>(e))
            reference = id;
        else if (h && h->name() == L"VODA_ST" && voda.isNull())
            voda = id;
        else if (h && h->name() == L"NAVRH")
            navrhove.push_back(id);
    }
    ASSERT_FALSE(voda.isNull());
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(navrhove.size(), 2u);

    vstup().pick(voda).enter();
    prompter->answer(2 /* Ano */);
    EXPECT_TRUE(AddLayerLinesToXSit(*xsit));
    // The later line starts where the earlier ends: merged into one; the arc gives none.
    EXPECT_EQ(useky(*xsit), (Usecky{{0, 0, 25, 0}, {0, 10, 10, 10}, {20, 10, 30, 15}}));

    vstup().pick(reference);
    prompter->answer(ui::IdYes, false, L"SACHTA");
    EXPECT_TRUE(AddBlockLinesToXSit(*xsit));
    EXPECT_TRUE(useky(*xsit).count({50, 50, 50, 58}));
    EXPECT_TRUE(useky(*xsit).count({46, 58, 50, 58}));

    // Routes from the drawn design lines: a T, one question at its fork.
    CVyxSit* s = sit(SIT_VODA, 0, L"Vodovod");
    CVyxAutoTrasa a;
    vstup().pick(navrhove[0]).pick(navrhove[1]).enter();
    vstup().point(0, -20).point(20, -20);
    a.RoutesFromLines(*s);
    EXPECT_TRUE(vstup().empty());
    ASSERT_EQ(s->GetPotomci().size(), 2u);
}

} // namespace
