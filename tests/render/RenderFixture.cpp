/*
 * Builds one database holding an example of each entity kind, together with the places where a
 * picture of it must or must not show a colour, and supplies the pixel checks that compare the
 * two. Each entity is appended next to the probes computed from its own coordinates, so geometry
 * and expectations have to change together. The finished database is written to drawing text, raw
 * records are spliced into that text, and the result is read back, so the tests work on a drawing
 * that has passed through the file code. The same splice serves other tests, which assemble their
 * records group by group with a chained text builder.
 */
#include "RenderFixture.h"

#include "../cad/DrawingEdits.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include "support/BuildPaths.h"

using namespace cad;

namespace rendertest {

namespace {

using vxtest::addRecord;
using vxtest::openWrite;

// A null layer is passed on as it is; the callers that fill block definitions name layer 0
// explicitly, because there the layer decides which colour a nested entity takes.
ObjectId append(Database& db, ObjectId block, std::unique_ptr<Entity> e, Color color = Color::byLayer(),
                ObjectId layer = {})
{
    // Set before the move, since the next call takes the entity over and `e` is empty afterwards.
    e->setColor(color);
    return vxtest::append(db, block, std::move(e), layer);
}

ObjectId layer(Database& db, const wchar_t* name, int color, bool off = false, bool frozen = false)
{
    auto l = std::make_unique<LayerRecord>(name);
    l->setColor(Color::fromIndex(color));
    l->setOff(off);
    l->setFrozen(frozen);
    return addRecord(db, db.layerTable(), std::move(l));
}

Point3d P(double x, double y, double z = 0.0)
{
    return Point3d(x, y, z);
}

// Kinds the database keeps as read, in the drawing's file text: a solid hatch, a pattern
// hatch with edge boundaries, a spline, and a viewport of the paper-space layout.
const char* kReadKinds =
    "0\nHATCH\n5\n7FF01\n100\nAcDbEntity\n8\n0\n62\n50\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n"
    "210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n1\n"
    "92\n2\n72\n0\n73\n1\n93\n4\n10\n110\n20\n310\n10\n190\n20\n310\n10\n190\n20\n390\n10\n110\n20\n390\n97\n0\n"
    "75\n0\n76\n1\n98\n0\n"
    "0\nHATCH\n5\n7FF02\n100\nAcDbEntity\n8\n0\n62\n170\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n"
    "210\n0\n220\n0\n230\n1\n2\nANSI31\n70\n0\n71\n0\n91\n1\n"
    "92\n1\n93\n4\n"
    "72\n1\n10\n210\n20\n310\n11\n290\n21\n310\n"
    "72\n1\n10\n290\n20\n310\n11\n290\n21\n390\n"
    "72\n1\n10\n290\n20\n390\n11\n210\n21\n390\n"
    "72\n1\n10\n210\n20\n390\n11\n210\n21\n310\n97\n0\n"
    "75\n0\n76\n1\n52\n45\n41\n1\n77\n0\n78\n1\n53\n45\n43\n0\n44\n0\n45\n-7.0710678\n46\n7.0710678\n79\n0\n98\n0\n"
    "0\nSPLINE\n5\n7FF03\n100\nAcDbEntity\n8\n0\n62\n6\n100\nAcDbSpline\n210\n0\n220\n0\n230\n1\n"
    "70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n"
    "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
    "10\n110\n20\n110\n30\n0\n10\n130\n20\n190\n30\n0\n10\n170\n20\n110\n30\n0\n10\n190\n20\n190\n30\n0\n"
    "0\nVIEWPORT\n5\n7FF04\n100\nAcDbEntity\n67\n1\n8\n0\n100\nAcDbViewport\n"
    "10\n150\n20\n100\n30\n0\n40\n200\n41\n150\n68\n1\n69\n2\n12\n50\n22\n50\n45\n100\n";

} // namespace

// 900 pixels at 2 a unit show 450 units, 225 to each side of x 200; 1300 pixels show 325 units
// above and below y 300. All grid cells therefore fit with a margin, and one drawing unit is two
// pixels in every probe tolerance.
render::ViewTransform fixtureView()
{
    return render::ViewTransform(Point2d(200, 300), 2.0, QSize(900, 1300));
}

// Without antialiasing, edge pixels are not blended with the background, which the exact blank
// probes and the narrow colour tolerances depend on. The background must stay the one the probe
// colours are computed for.
render::RenderOptions fixtureOptions(bool antialiasing)
{
    render::RenderOptions o;
    o.background = kBackground;
    o.antialiasing = antialiasing;
    return o;
}

// Runs in three stages: fill a temporary database and record the probes, send it through the
// drawing text with kReadKinds added, then translate the kept ids to the database that was read.
// Checks here use EXPECT, because ASSERT macros work only in functions returning void; a failed
// check is recorded and building goes on.
Fixture makeEveryKindDrawing()
{
    Fixture f;
    auto db = std::make_unique<Database>();
    Database& d = *db;
    const ObjectId ms = d.modelSpace();
    // Expected colours come from the renderer's own mapping for this background, so a probe checks
    // that the right colour index was used, not how an index turns into RGB.
    auto aci = [](int i) { return render::drawnColor(i, kBackground); };

    // Colour 150 differs from the 210 given to the outer reference itself, so a probe can tell a
    // colour inherited from the reference's layer from one inherited by block.
    const ObjectId blocks = layer(d, L"BLOKY", 150);
    f.offLayer = layer(d, L"VYPNUTÁ", 1, true);
    f.frozenLayer = layer(d, L"ZMRAZENÁ", 1, false, true);
    auto dashes = std::make_unique<LinetypeRecord>(L"ČÁRKOVANÁ");
    // Positive lengths draw and negative ones skip: 10 units on, 10 units off.
    dashes->setDashes({LinetypeRecord::Dash::plain(10.0), LinetypeRecord::Dash::plain(-10.0)});
    const ObjectId dashed = addRecord(d, d.linetypeTable(), std::move(dashes));
    auto style = std::make_unique<TextStyleRecord>(L"PISMO");
    style->setFontFile(L"arial.ttf");
    style->setTypeface({L"Arial", false, false, 0, 0});
    const ObjectId textStyle = addRecord(d, d.textStyleTable(), std::move(style));
    EXPECT_EQ(d.setCurrentTextStyle(textStyle), Status::Success);

    // Row 0: line, wide polyline with an arc, arc, circle.
    append(d, ms, std::make_unique<Line>(P(10, 50), P(90, 50)), Color::fromIndex(1));
    f.drawn.push_back({"line", {50, 50}, aci(1)});
    {
        auto pl = std::make_unique<Polyline>();
        pl->addVertex(Point2d(110, 30));
        // Bulge 0.5: a 106-degree arc of radius 25 bulging 10 to the right of its chord.
        pl->addVertex(Point2d(170, 30), 0.5);
        // With bulge 0.5 on the 40-unit chord, the arc's furthest point is 0.5 * 40 / 2 = 10 from
        // it, at (180, 50).
        pl->addVertex(Point2d(170, 70));
        pl->setConstantWidth(6.0);
        append(d, ms, std::move(pl), Color::fromIndex(2));
        // The band of width 6 about y 30 reaches y 33, so this point is inked only when the width
        // is applied.
        f.drawn.push_back({"wide polyline", {140, 32.5}, aci(2)});
        f.drawn.push_back({"polyline arc", {180, 50}, aci(2)});
        // At y 50 the arc's band runs from x 177 to 183. The two blank points, 172 and 186, lie on
        // either side of it and catch a filled bulge or too wide a stroke.
        f.blank.push_back({"inside the polyline arc", {172, 50}, kBackground});
        f.blank.push_back({"outside the polyline arc", {186, 50}, kBackground});
    }
    // Angles 0 to pi run counterclockwise through the top, so (250, 80) is on the arc and its
    // mirror point (250, 20) is not.
    append(d, ms, std::make_unique<Arc>(P(250, 50), 30.0, 0.0, kPi), Color::fromIndex(3));
    f.drawn.push_back({"arc", {250, 80}, aci(3)});
    f.blank.push_back({"arc's missing half", {250, 20}, kBackground});
    f.circle = append(d, ms, std::make_unique<Circle>(P(350, 50), 30.0), Color::fromIndex(4));
    f.drawn.push_back({"circle", {380, 50}, aci(4)});
    f.blank.push_back({"circle's centre", {350, 50}, kBackground});

    // Row 1: ellipse, spline (read), text, mtext.
    append(d, ms, std::make_unique<Ellipse>(P(50, 150), Vector3d::zAxis(), Vector3d(40, 0, 0), 0.5),
           Color::fromIndex(5));
    // The major axis vector gives a half-length of 40 and the ratio 0.5 makes the minor one 20,
    // hence the points (90, 150) and (50, 170).
    f.drawn.push_back({"ellipse major", {90, 150}, aci(5)});
    f.drawn.push_back({"ellipse minor", {50, 170}, aci(5)});
    // The entity comes from kReadKinds. Its knots make it a single cubic Bezier, and halfway x is
    // (110 + 3 * 130 + 3 * 170 + 190) / 8 = 150; y comes to 150 the same way.
    f.drawn.push_back({"spline", {150, 150}, aci(6)});
    {
        // A closed polyline 4 wide: a square ring with mitred corners.
        auto ring = std::make_unique<Polyline>();
        for (const auto& [x, y] : {std::pair{215.0, 110.0}, {245.0, 110.0}, {245.0, 130.0}, {215.0, 130.0}})
            ring->addVertex(Point2d(x, y));
        // Adds the side from the last vertex back to the first; without it the left side and two
        // of the corners are missing.
        ring->setClosed(true);
        ring->setConstantWidth(4.0);
        append(d, ms, std::move(ring), Color::fromIndex(190));
        f.drawn.push_back({"closed wide polyline", {230, 111.5}, aci(190)});
        // The outer corner of the mitre is (213, 108). A bevel would cut from (213, 110) to (215,
        // 108) and leave this point outside.
        f.drawn.push_back({"closed wide polyline's mitred corner", {213.5, 108.5}, aci(190)});
        f.blank.push_back({"inside the closed wide polyline", {230, 120}, kBackground});
    }
    {
        // No probe is recorded for this text or the mtext below; their ink is measured by colour,
        // 30 and 40, so no other entity may use those two indexes near them.
        auto t = std::make_unique<Text>(P(210, 140), L"HHH", 20.0);
        t->setTextStyle(textStyle);
        f.text = append(d, ms, std::move(t), Color::fromIndex(30));
    }
    {
        auto m = std::make_unique<MText>();
        m->setLocation(P(310, 190));
        // The \P code starts a new paragraph, giving the two lines "AB" and "CD".
        m->setContents(L"AB\\PCD");
        m->setTextHeight(10.0);
        m->setTextStyle(textStyle);
        append(d, ms, std::move(m), Color::fromIndex(40));
    }

    // Row 2: nested block reference with an attribute, dimension, table, multileader.
    {
        // The inner block must exist before the outer one can refer to it, and the outer one
        // before model space can. The reference at (50, 250) doubles everything, so a block point
        // (x, y) lands at (50 + 2x, 250 + 2y).
        auto inner = std::make_unique<BlockTableRecord>(L"VNITRNI");
        const ObjectId innerBlock = addRecord(d, d.blockTable(), std::move(inner));
        // Layer 0 with colour by layer takes the layer of the reference. The inner reference is
        // set up the same way, so the line must look through two levels to the layer with colour
        // 150.
        f.nestedLine = append(d, innerBlock, std::make_unique<Line>(P(-5, 0), P(5, 0)), Color::byLayer(), d.layerZero());
        auto outer = std::make_unique<BlockTableRecord>(L"VNEJSI");
        const ObjectId outerBlock = addRecord(d, d.blockTable(), std::move(outer));
        append(d, outerBlock, std::make_unique<Circle>(P(0, 0), 10.0), Color::byBlock(), d.layerZero());
        // A definition shows in a reference only through its attribute; a constant one shows itself.
        auto def = std::make_unique<AttributeDefinition>();
        def->setTag(L"DEFINICE");
        def->setTextString(L"XXXX");
        def->setPosition(P(-8, -8));
        def->setHeight(3.0);
        append(d, outerBlock, std::move(def), Color::fromIndex(200), d.layerZero());
        auto constant = std::make_unique<AttributeDefinition>();
        constant->setTag(L"STALA");
        constant->setTextString(L"KK");
        // Flag 2 marks the definition as constant, which is what makes it show in the reference.
        constant->setAttributeFlags(2);
        constant->setPosition(P(12, -8));
        constant->setHeight(3.0);
        append(d, outerBlock, std::move(constant), Color::fromIndex(230), d.layerZero());
        f.innerRef = append(d, outerBlock, std::make_unique<BlockReference>(P(0, 0), innerBlock), Color::byLayer(),
                            d.layerZero());
        auto ref = std::make_unique<BlockReference>(P(50, 250), outerBlock);
        ref->setScaleFactors(Vector3d(2, 2, 2));
        f.outerRef = append(d, ms, std::move(ref), Color::fromIndex(210), blocks);
        // The attribute is added once the reference is in the database. Its position is in drawing
        // coordinates and its height is final: the reference's scale of 2 applies to neither.
        auto* r = openWrite<BlockReference>(d, f.outerRef);
        auto att = std::make_unique<Attribute>();
        att->setTag(L"CISLO");
        att->setTextString(L"88");
        att->setPosition(P(40, 275));
        att->setHeight(8.0);
        att->setTextStyle(textStyle);
        att->setColor(Color::fromIndex(94));
        // Kept because the move hands over ownership, while the attribute still has to be closed,
        // before its reference is.
        Attribute* raw = att.get();
        EXPECT_EQ(r->appendAttribute(std::move(att)), Status::Success);
        raw->close();
        r->close();
        // The circle of radius 10 is doubled to 20, so its right point is (70, 250). Being by
        // block, it takes the reference's own 210.
        f.drawn.push_back({"circle of a reference (by block)", {70, 250}, aci(210)});
        f.areas.push_back({"attribute", Extents2d(Point2d(40, 275), Point2d(50, 283)), aci(94), true});
        // The definition at (-8, -8) would start at (34, 234) and stand 6 high, inside this area,
        // if it were drawn.
        f.areas.push_back({"attribute definition in a reference", Extents2d(Point2d(30, 230), Point2d(50, 240)),
                           aci(200), false});
        f.areas.push_back({"constant attribute definition in a reference", Extents2d(Point2d(74, 234), Point2d(90, 240)),
                           aci(230), true});
        f.drawn.push_back({"nested line on layer 0 (reference's layer)", {55, 250}, aci(150)});
    }
    {
        auto dim = std::make_unique<Dimension>();
        dim->setXLine1Point(P(110, 210));
        dim->setXLine2Point(P(190, 210));
        dim->setDimLinePoint(P(150, 240));
        dim->setTextPosition(P(140, 243));
        append(d, ms, std::move(dim), Color::fromIndex(140));
        // Probed at x 130, on the dimension line at y 240 and below the text placed at y 243. The
        // extension line is probed halfway between the measured point at y 210 and the dimension
        // line.
        f.drawn.push_back({"dimension line", {130, 240}, aci(140)});
        f.drawn.push_back({"extension line", {110, 225}, aci(140)});
    }
    {
        auto table = std::make_unique<Table>();
        table->setPosition(P(210, 290));
        table->setSize(2, 2);
        for (int i = 0; i < 2; ++i) {
            table->setColumnWidth(i, 35.0);
            table->setRowHeight(i, 15.0);
        }
        table->setCellText(0, 0, L"A");
        const ObjectId id = append(d, ms, std::move(table), Color::fromIndex(12));
        auto* t = openWrite<Table>(d, id);
        // The layout is generated after the sizes and the cell text are set, with the table
        // already in the database.
        EXPECT_EQ(t->generateLayout(), Status::Success);
        t->close();
        // Two columns of 35 from x 210 meet at x 245, and rows of 15 going down from y 290 put y
        // 270 in the second row, so this is the inner vertical line, clear of the text in the
        // first cell.
        f.drawn.push_back({"table grid", {245, 270}, aci(12)});
    }
    {
        auto ml = std::make_unique<Multileader>();
        Multileader::Leader leader;
        // The leader line rises from (310, 210) to this point, with its middle at (325, 225). The
        // dogleg of 10 goes on to x 350, and the text starts 2 further.
        leader.landingPoint = P(340, 240);
        leader.doglegLength = 10.0;
        leader.lines.push_back({{P(310, 210)}});
        ml->addLeader(leader);
        ml->setContents(L"ML");
        ml->setTextLocation(P(352, 244));
        ml->setTextStyle(textStyle);
        ml->setTextHeight(5.0);
        append(d, ms, std::move(ml), Color::fromIndex(160));
        f.drawn.push_back({"multileader line", {325, 225}, aci(160)});
        f.drawn.push_back({"multileader dogleg", {345, 240}, aci(160)});
    }

    // Row 3: solid, solid hatch (read), pattern hatch (read), 3D face.
    append(d, ms, std::make_unique<Solid2d>(P(10, 310), P(90, 310), P(10, 390), P(90, 390)), Color::fromIndex(20));
    // The solid's corners go in zigzag order, the upper pair from left to right like the lower.
    // Listed around the outline instead, they would give a bow tie pinched at this centre.
    f.drawn.push_back({"solid", {50, 350}, aci(20)});
    f.drawn.push_back({"solid hatch", {150, 350}, aci(50)});
    // The nearest pattern line meets y 310 at about x 253.4, some 7 pixels away, so colour here
    // has to come from the boundary itself.
    f.drawn.push_back({"pattern hatch boundary", {250, 310}, aci(170)});
    // Its lines run at 45 degrees through the origin, 10 apart: y = x + k * 10 * sqrt(2).
    f.drawn.push_back({"pattern hatch line", {270, 270 + 5 * 14.1421356}, aci(170)});
    // With k = 4.5 the point is midway between two lines, 5 units from each measured across them.
    f.blank.push_back({"between pattern hatch lines", {270, 270 + 4.5 * 14.1421356}, kBackground});
    {
        auto face = std::make_unique<Face3d>(P(310, 310, 0), P(390, 310, 10), P(390, 390, 0), P(310, 390, 5));
        // Each edge has a bit, 1, 2, 4 and 8 in order; 8 hides the fourth, from (310, 390) back to
        // (310, 310). The face is drawn as edges only, so its middle stays blank as well.
        face->setInvisibleEdges(8);
        append(d, ms, std::move(face), Color::fromIndex(70));
        f.drawn.push_back({"3D face edge", {350, 310}, aci(70)});
        f.blank.push_back({"3D face inside", {350, 350}, kBackground});
        f.blank.push_back({"3D face hidden edge", {310, 350}, kBackground});
    }

    // Row 4: dashed line, heavy line, lines on an off and a frozen layer, point.
    {
        auto l = std::make_unique<Line>(P(10, 450), P(90, 450));
        l->setLinetype(dashed);
        append(d, ms, std::move(l), Color::fromIndex(90));
        // The pattern starts with a full dash at the line's start: ink from x 10 to 20, a gap to
        // 30, ink to 40. The probes sit in the middle of each stretch.
        f.drawn.push_back({"dash", {15, 450}, aci(90)});
        f.blank.push_back({"gap", {25, 450}, kBackground});
        f.drawn.push_back({"second dash", {35, 450}, aci(90)});
    }
    {
        // Half the linetype scale: dashes and gaps of 5.
        auto l = std::make_unique<Line>(P(10, 480), P(90, 480));
        l->setLinetype(dashed);
        l->setLinetypeScale(0.5);
        append(d, ms, std::move(l), Color::fromIndex(90));
        // Halved, the stretches are 10 to 15, 15 to 20 and 20 to 25.
        f.drawn.push_back({"short dash", {12, 480}, aci(90)});
        f.blank.push_back({"short gap", {17, 480}, kBackground});
        f.drawn.push_back({"second short dash", {22, 480}, aci(90)});
    }
    {
        // A linetype with a text: a dash of 20, then "G" 4 high in a gap of 8.
        auto gas = std::make_unique<LinetypeRecord>(L"PLYN");
        LinetypeRecord::Dash letter;
        // The negative length makes the gap the letter stands in. The dash ends at x 30, so the
        // offsets put the letter's origin at (31, 492), and with a height of 4 it reaches y 496.
        letter.length = -8.0;
        letter.text = L"G";
        letter.style = textStyle;
        letter.scale = 4.0;
        letter.xOffset = 1.0;
        letter.yOffset = -2.0;
        gas->setDashes({LinetypeRecord::Dash::plain(20.0), letter});
        const ObjectId gasType = addRecord(d, d.linetypeTable(), std::move(gas));
        auto l = std::make_unique<Line>(P(10, 494), P(90, 494));
        l->setLinetype(gasType);
        append(d, ms, std::move(l), Color::fromIndex(60));
        f.areas.push_back({"linetype text", Extents2d(Point2d(30.5, 491.5), Point2d(35, 496.5)), aci(60), true});
        // The gap ends at x 38. This strip after the letter must hold no ink, which shows that the
        // line does not run on under the text; the next dash covers 38 to 58.
        f.areas.push_back({"linetype text's gap", Extents2d(Point2d(35.5, 490), Point2d(37.5, 498)), aci(60), false});
        f.drawn.push_back({"dash after the linetype text", {45, 494}, aci(60)});
    }
    {
        auto l = std::make_unique<Line>(P(110, 450), P(190, 450));
        l->setLineWeight(LineWeight::W200);
        append(d, ms, std::move(l), Color::fromIndex(100));
        f.drawn.push_back({"lineweight 2 mm", {150, 450}, aci(100)});
        // 1.5 units at 2 pixels a unit is 3 pixels from the centre line, reached only by a stroke
        // drawn with its weight.
        f.drawn.push_back({"lineweight 2 mm, 3 px off", {150, 448.5}, aci(100)});
    }
    // This line and the next take colour 1 from their layers, so a test that turns a layer on
    // knows which colour to expect.
    append(d, ms, std::make_unique<Line>(P(210, 450), P(290, 450)), Color::byLayer(), f.offLayer);
    f.blank.push_back({"line on an off layer", {250, 450}, kBackground});
    append(d, ms, std::make_unique<Line>(P(210, 470), P(290, 470)), Color::byLayer(), f.frozenLayer);
    f.blank.push_back({"line on a frozen layer", {250, 470}, kBackground});
    append(d, ms, std::make_unique<PointEntity>(P(350, 450)), Color::fromIndex(110));
    f.drawn.push_back({"point", {350, 450}, aci(110)});

    // Row 5: 3D polyline, polyface mesh, region, true colour circle.
    {
        auto pl = std::make_unique<Polyline3d>();
        pl->setVertices({{P(10, 510, 0)}, {P(90, 590, 30)}});
        append(d, ms, std::move(pl), Color::fromIndex(120));
        f.drawn.push_back({"3D polyline", {50, 550}, aci(120)});
    }
    {
        auto mesh = std::make_unique<PolyfaceMesh>();
        // Face entries count vertices from 1, so 1 to 4 name all four corners.
        mesh->setMesh({P(110, 510), P(190, 510), P(190, 590), P(110, 590)}, {PolyfaceFace{1, 2, 3, 4}});
        append(d, ms, std::move(mesh), Color::fromIndex(130));
        f.drawn.push_back({"polyface mesh edge", {150, 510}, aci(130)});
    }
    {
        std::unique_ptr<Region> region;
        EXPECT_EQ(Region::fromCircle(P(250, 550), 30.0, Vector3d::zAxis(), region), Status::Success);
        append(d, ms, std::move(region), Color::fromIndex(180));
        f.drawn.push_back({"region", {280, 550}, aci(180)});
    }
    append(d, ms, std::make_unique<Circle>(P(350, 550), 30.0), Color::fromRgb(10, 120, 60));
    // A true colour is expected exactly as given, without the index mapping the other probes use.
    f.drawn.push_back({"true colour circle", {350, 520}, QColor(10, 120, 60)});

    // Paper space: a line of the sheet.
    f.paperLine = append(d, d.paperSpace(), std::make_unique<Line>(P(0, 0), P(297, 0)), Color::fromIndex(1));
    {
        // The sheet's layout is found by the block it shows rather than by its name, then given
        // the name the layout tests ask for. Every layout opened is closed again, renamed or not.
        auto* dict = cad::objectCast<Dictionary>(d.peek(d.layoutDictionary()));
        for (const auto& [key, id] : dict->entries()) {
            auto* l = openWrite<Layout>(d, id);
            if (l->blockRecord() == d.paperSpace()) {
                EXPECT_EQ(l->setName(L"Výkres"), Status::Success);
            }
            l->close();
        }
    }

    // Through the file, with the read kinds added to the entities.
    std::string text = writeDrawingToString(d);
    // The line breaks on both sides limit the match to a whole section-name line. Records inserted
    // right after it come first in the section, so they must begin with a 0 group and end with a
    // line break.
    const std::string marker = "\n2\nENTITIES\n";
    const auto at = text.find(marker);
    EXPECT_NE(at, std::string::npos);
    text.insert(at + marker.size(), kReadKinds);
    std::string error;
    EXPECT_EQ(readDrawingFromString(text, f.db, &error), Status::Success) << error;
    // Ids of the read drawing.
    auto byHandle = [&](ObjectId id) { return f.db->idFromHandle(id.handle()); };
    f.offLayer = byHandle(f.offLayer);
    f.frozenLayer = byHandle(f.frozenLayer);
    f.circle = byHandle(f.circle);
    f.nestedLine = byHandle(f.nestedLine);
    f.innerRef = byHandle(f.innerRef);
    f.outerRef = byHandle(f.outerRef);
    f.text = byHandle(f.text);
    f.paperLine = byHandle(f.paperLine);
    return f;
}

// Searches a square of 2 * radius + 1 pixels a side and stops at the first match. The tolerance
// limits the sum of the three channel differences, so 40 accepts 10 + 10 + 20 but not 20 in each.
// Radius 0 with tolerance 0 asks for one exact pixel.
bool colorNear(const QImage& image, QPointF device, const QColor& color, int radius, int tolerance)
{
    // Rounding down, not towards zero, keeps a point at -0.5 in pixel -1, outside the picture,
    // instead of moving it to pixel 0.
    const int cx = int(std::floor(device.x())), cy = int(std::floor(device.y()));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            // Pixels beyond the edge are skipped, so a point far outside the picture gives false.
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <=
                tolerance)
                return true;
        }
    return false;
}

int countColor(const QImage& image, const QRect& rect, const QColor& color, int tolerance)
{
    int n = 0;
    // Clipping keeps pixelColor within the picture. QRect's right and bottom are the last pixels
    // inside, hence the <= in the loops; an empty intersection runs no iteration and gives 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison is evaluated before +=, so each pixel adds 1 or 0.
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                     std::abs(c.blue() - color.blue()) <=
                 tolerance;
        }
    return n;
}

std::filesystem::path artifactFolder(const char* area)
{
    const auto dir = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / area;
    // A folder that already exists is no error; one that cannot be made throws.
    std::filesystem::create_directories(dir);
    return dir;
}

// The source database is left as it is and a new one is returned, so ids taken from `db` must be
// looked up by handle in the result.
std::unique_ptr<cad::Database> withRecords(const cad::Database& db, const std::string& entityRecords)
{
    std::string text = writeDrawingToString(db);
    const std::string marker = "\n2\nENTITIES\n";
    const auto at = text.find(marker);
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE only records the failure and execution continues. The return is needed because
    // npos plus the marker's 12 characters would wrap round to offset 11.
    if (at == std::string::npos)
        return nullptr;
    text.insert(at + marker.size(), entityRecords);
    std::unique_ptr<cad::Database> read;
    std::string error;
    EXPECT_EQ(readDrawingFromString(text, read, &error), Status::Success) << error;
    return read;
}

// Each group takes two lines, the code and then the value. Returning the object lets calls be
// chained.
Records& Records::group(int code, const std::string& value)
{
    text_ += std::to_string(code) + "\n" + value + "\n";
    return *this;
}

// Integers such as a colour index arrive here too, and %.12g writes them without a decimal point:
// 5 gives "5". Fractions keep 12 significant digits.
Records& Records::group(int code, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", value);
    return group(code, std::string(buf));
}

// Coordinates of one point have codes 10 apart: code 10 writes x under 10, y under 20 and z under
// 30. The z group is written even when it is 0.
Records& Records::point(int code, double x, double y, double z)
{
    return group(code, x).group(code + 10, y).group(code + 20, z);
}

// Writes only the part common to all entities; the caller goes on with the kind's own subclass
// marker and groups. Handles count up from 7FF100 within one builder, so the texts of two builders
// put into the same drawing would repeat them.
Records& Records::entity(const char* name, int color)
{
    char handle[16];
    std::snprintf(handle, sizeof handle, "%X", handle_++);
    return group(0, name).group(5, handle).group(100, "AcDbEntity").group(8, "0").group(62, color);
}

Records& Records::binary(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    // 127 bytes make 254 hex digits a line. 300 bytes give three groups of 127, 127 and 46 bytes;
    // an empty vector gives none.
    for (std::size_t i = 0; i < bytes.size(); i += 127) {
        std::string chunk;
        for (std::size_t k = i; k < std::min(bytes.size(), i + 127); ++k) {
            // The high half of the byte goes first, so 0xA5 is written "A5".
            chunk += digits[bytes[k] >> 4];
            chunk += digits[bytes[k] & 15];
        }
        group(310, chunk);
    }
    return *this;
}

} // namespace rendertest
