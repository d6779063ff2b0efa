/*
 * Builds one drawing in memory with a wide mix of table records, entities and dictionary entries,
 * and gives tests the means to check what becomes of a drawing. The drawing is put together in
 * order of dependence: styles, linetypes, layers and a block first, then the entities that refer
 * to them by id, then dictionary entries, one of which points back to an entity. The other
 * functions stand apart from it: they run an outside checker and return its output, find where two
 * texts part, read a file's bytes, count the process's threads and list sample drawings.
 */
#include "DrawingFixture.h"
#include "DrawingEdits.h"

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include "os/Paths.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include "support/BuildPaths.h"

using namespace cad;

namespace vxtest {

// The caller owns the result. Steps are checked with EXPECT, which reports a failure and carries
// on, so a drawing comes back even when a step failed. An id returned by one step is used by later
// ones, so moving a step up can leave it with an id that does not exist yet.
std::unique_ptr<Database> makeFullDrawing()
{
    auto db = std::make_unique<Database>();
    Database& d = *db;
    d.setInsUnits(6);

    // Registers the application name under which the line further down stores its extended data.
    addRecord(d, d.regAppTable(), std::make_unique<RegAppRecord>(L"VYXUTILS"));

    auto dashed = std::make_unique<LinetypeRecord>(L"TEČKOVANÁ");
    dashed->setDescription(L"Tečkovaná . . .");
    using Dash = LinetypeRecord::Dash;
    // A positive length is drawn, a negative one is a gap and zero is a dot: a dash of 0.5, a gap,
    // a dot, a gap, repeating every 1.0.
    dashed->setDashes({Dash::plain(0.5), Dash::plain(-0.25), Dash::plain(0.0), Dash::plain(-0.25)});
    ObjectId dotted = addRecord(d, d.linetypeTable(), std::move(dashed));

    auto small = std::make_unique<TextStyleRecord>(L"VX_TXT_MALY");
    small->setFontFile(L"ArialN.ttf");
    small->setTypeface({L"Arial Narrow", false, false, 1, 0});
    small->setWidthFactor(0.8);
    small->setObliquingAngle(0.2);
    small->setAnnotative(true);
    ObjectId smallStyle = addRecord(d, d.textStyleTable(), std::move(small));

    auto shapes = std::make_unique<TextStyleRecord>(L"");
    shapes->setShapeFile(true);
    shapes->setFontFile(L"VX_IS.shx");
    ObjectId shapeStyle = addRecord(d, d.textStyleTable(), std::move(shapes));

    auto complex = std::make_unique<LinetypeRecord>(L"IZOLACE");
    LinetypeRecord::Dash textDash;
    textDash.length = -1.0;
    textDash.text = L"IZ";
    textDash.style = smallStyle;
    textDash.scale = 0.2;
    textDash.yOffset = -0.1;
    LinetypeRecord::Dash shape;
    shape.length = -0.5;
    shape.shapeNumber = 132;
    shape.style = shapeStyle;
    shape.rotation = 0.5;
    shape.ucsOriented = true;
    // A dash of 2.0, then a gap of 1.0 holding the text and a gap of 0.5 holding the shape. Both
    // of these elements refer to a text style by id, so the two styles have to be in their table
    // first.
    complex->setDashes({Dash::plain(2.0), textDash, shape});
    ObjectId izolace = addRecord(d, d.linetypeTable(), std::move(complex));

    auto layer = std::make_unique<LayerRecord>(L"VC_teren_4TER");
    layer->setColor(Color::fromIndex(3));
    layer->setLinetype(dotted);
    layer->setLineWeight(LineWeight::W035);
    layer->setDescription(L"VYXU_4_Terén");
    ObjectId terrainLayer = addRecord(d, d.layerTable(), std::move(layer));
    auto noPlot = std::make_unique<LayerRecord>(L"netisk");
    noPlot->setPlottable(false);
    noPlot->setLocked(true);
    noPlot->setColor(Color::fromRgb(242, 42, 38));
    noPlot->setLinetype(izolace);
    addRecord(d, d.layerTable(), std::move(noPlot));
    EXPECT_EQ(d.setCurrentLayer(terrainLayer), Status::Success);

    // The length factor turns the 10 units of the dimension below into 10000, and DIMPOST puts mm
    // after the number.
    auto dim = std::make_unique<DimStyleRecord>(L"VX_KOTY");
    dim->set(DimVar::DIMTXSTY, smallStyle);
    dim->set(DimVar::DIMLFAC, 1000.0);
    dim->set(DimVar::DIMPOST, std::wstring(L"<> mm"));
    dim->set(DimVar::DIMDEC, 1);
    dim->set(DimVar::DIMCLRT, 0);
    dim->set(DimVar::DIMFXLENON, 1);
    dim->setAnnotative(true);
    ObjectId dimStyle = addRecord(d, d.dimStyleTable(), std::move(dim));
    {
        auto* ds = openWrite<DimStyleRecord>(d, dimStyle);
        EXPECT_EQ(ds->setArrow(DimVar::DIMBLK, L"_OBLIQUE"), Status::Success);
        ds->close();
    }

    auto ucs = std::make_unique<UcsRecord>(L"Rez");
    ucs->set(Point3d(10, 20, 0), Vector3d(0, 1, 0), Vector3d(-1, 0, 0));
    addRecord(d, d.ucsTable(), std::move(ucs));
    auto view = std::make_unique<ViewRecord>(L"Celek");
    view->set(Point2d(50, 60), 200, 100);
    addRecord(d, d.viewTable(), std::move(view));

    // A dynamic, annotative block with attribute definitions.
    auto blockRec = std::make_unique<BlockTableRecord>(L"vyxc_popis_sachty");
    blockRec->setOrigin(Point3d(1, 2, 0));
    blockRec->setAnnotative(true);
    // The value's type has to match the property's, hence the explicit int16_t and wstring here
    // and where the reference sets its own values. The third property lists the values it offers,
    // and the one set later, Výšky, is among them.
    blockRec->setDynamicProperties({
        {L"VZDALENOST", DynamicPropertyType::Real, 10.0, {}, false},
        {L"ZRC_HORIZ", DynamicPropertyType::Short, std::int16_t(0), {}, false},
        {L"ZOBRAZENI", DynamicPropertyType::Text, std::wstring(L"Číslo,výšky"),
         {std::wstring(L"Číslo,výšky"), std::wstring(L"Číslo"), std::wstring(L"Výšky")}, true},
    });
    ObjectId block = addRecord(d, d.blockTable(), std::move(blockRec));
    append(d, block, std::make_unique<Circle>(Point3d(0, 0, 0), 1.5));
    for (const wchar_t* tag : {L"OZNS", L"POKLOP"}) {
        auto def = std::make_unique<AttributeDefinition>();
        def->setTag(tag);
        def->setPrompt(L"Označení");
        def->setTextString(L"-");
        def->setPosition(Point3d(2, tag[0] == L'O' ? 0 : -3, 0));
        def->setHeight(2.0);
        append(d, block, std::move(def));
    }

    ObjectId ms = d.modelSpace();
    auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(100, 50, 0));
    line->setColor(Color::fromIndex(1));
    line->setLineWeight(LineWeight::W025);
    ObjectId lineId = append(d, ms, std::move(line));
    {
        auto* l = openWrite<Line>(d, lineId);
        // 123456789 does not fit the 16 bits of a 1070 item and needs 1071. The 7 would fit
        // either, so it shows whether the code itself is kept and not chosen again from the value.
        EXPECT_EQ(l->setXdata(L"VYXUTILS", {Item::integer(1070, 8), Item::integer(1071, 123456789),
                                            Item::integer(1071, 7), Item::text(1000, L"Trasa č. 1")}),
                  Status::Success);
        l->close();
    }
    append(d, ms, std::make_unique<PointEntity>(Point3d(5, 5, 1)));
    auto circle = std::make_unique<Circle>(Point3d(10, 10, 0), 2.5);
    circle->setColor(Color::fromRgb(63, 255, 0));
    append(d, ms, std::move(circle));
    append(d, ms, std::make_unique<Arc>(Point3d(20, 0, 0), 4.0, 0.25, 2.5));
    append(d, ms, std::make_unique<Ellipse>(Point3d(30, 0, 0), Vector3d::zAxis(), Vector3d(5, 0, 0), 0.4));
    auto pl = std::make_unique<Polyline>();
    pl->addVertex(Point2d(0, 0));
    pl->addVertex(Point2d(10, 0), 0.5);
    pl->addVertex(Point2d(10, 10));
    pl->setClosed(true);
    pl->setElevation(3.0);
    append(d, ms, std::move(pl));
    auto p2 = std::make_unique<Polyline2d>();
    p2->setVertices({{Point3d(0, 0, 0), 0.3}, {Point3d(5, 5, 0)}, {Point3d(9, 1, 0)}});
    p2->setElevation(1.0);
    append(d, ms, std::move(p2));
    auto p3 = std::make_unique<Polyline3d>();
    p3->setVertices({{Point3d(0, 0, 1)}, {Point3d(5, 5, 2)}, {Point3d(9, 1, 3)}});
    p3->setClosed(true);
    append(d, ms, std::move(p3));
    auto grid = std::make_unique<PolygonMesh>();
    grid->setMesh(2, 3, {Point3d(0, 0, 0), Point3d(1, 0, 1), Point3d(2, 0, 0), Point3d(0, 1, 1), Point3d(1, 1, 2), Point3d(2, 1, 1)});
    append(d, ms, std::move(grid));
    auto pface = std::make_unique<PolyfaceMesh>();
    // Vertex numbers start at 1 here and the 0 in fourth place means a triangle. The faces 1-2-3
    // and 1-3-4 share the diagonal; the minus on 3 hides the edge that starts at that vertex, from
    // 3 to 4. The SubDMesh below counts its vertices from 0.
    pface->setMesh({Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 1), Point3d(0, 1, 1)}, {{1, 2, 3, 0}, {1, -3, 4, 0}});
    append(d, ms, std::move(pface));
    append(d, ms, std::make_unique<Face3d>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0.5), Point3d(0, 1, 0.5)));
    // The corners go in zigzag, with the last two swapped against a walk round the outline; in
    // outline order the fill would cross itself. The Face3d above does go round.
    auto filled = std::make_unique<Solid2d>(Point3d(0, 0, 0), Point3d(2, 0, 0), Point3d(0, 1, 0), Point3d(2, 1, 0));
    filled->setColor(Color::fromIndex(2));
    append(d, ms, std::move(filled));
    auto mesh = std::make_unique<SubDMesh>();
    mesh->setMesh({Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0)}, {{0, 1, 2, 3}}, 0);
    append(d, ms, std::move(mesh));
    std::unique_ptr<Region> region;
    Region::fromCircle(Point3d(0, 0, 0), 0.5, Vector3d::zAxis(), region);
    auto solid = std::make_unique<Solid3d>();
    // The extrusion reads the region, so it must come before the region is moved into model space,
    // after which the pointer is null.
    solid->extrude(*region, Vector3d(0, 0, 10));
    append(d, ms, std::move(region));
    append(d, ms, std::move(solid));

    auto text = std::make_unique<Text>(Point3d(1, 2, 0), L"Šachta Š1 – příčka žluťoučká", 2.5);
    text->setHorizontalMode(TextHorzMode::Center);
    text->setVerticalMode(TextVertMode::Middle);
    text->setAlignmentPoint(Point3d(4, 5, 0));
    text->setRotation(0.5);
    text->setTextStyle(smallStyle);
    append(d, ms, std::move(text));
    auto mtext = std::make_unique<MText>();
    mtext->setLocation(Point3d(7, 8, 0));
    mtext->setContents(L"{\\fArial|b1;Úsek} 12\\Pdélka 35,5 m");
    mtext->setAttachment(MText::BottomCenter);
    mtext->setWidth(40.0);
    mtext->setRotation(0.3);
    mtext->setAnnotative(true);
    ObjectId mtextId = append(d, ms, std::move(mtext));
    {
        auto* m = openWrite<MText>(d, mtextId);
        // This takes the scale that is current now. The 1:500 scale becomes current only at the
        // end, so the text is given no context for it here.
        EXPECT_EQ(m->addScaleContext(d.currentAnnotationScale()), Status::Success);
        m->close();
    }

    auto ref = std::make_unique<BlockReference>(Point3d(50, 50, 0), block);
    // Mirrored in X and in Z at once, which together is a half turn about Y: the reference looks
    // mirrored in plan, but its transform keeps its handedness.
    ref->setScaleFactors(Vector3d(-1, 1, -1));
    ref->setRotation(0.25);
    ObjectId refId = append(d, ms, std::move(ref));
    {
        auto* r = openWrite<BlockReference>(d, refId);
        // Read after the scale and rotation are set, so that the attributes land where the placed
        // block shows their definitions.
        Matrix3d m = r->blockTransform();
        auto* b = static_cast<const BlockTableRecord*>(d.peek(block));
        for (ObjectId e : b->entities()) {
            auto* def = dynamic_cast<const AttributeDefinition*>(d.peek(e));
            if (!def)
                continue;
            auto attr = std::make_unique<Attribute>();
            attr->setFromDefinition(*def, m);
            attr->setTextString(def->tag() == L"OZNS" ? L"Š12" : L"245,30");
            // appendAttribute takes over the pointer, so raw is what remains for converting and
            // closing the attribute. Only POKLOP becomes multiline, which leaves one attribute of
            // each form on the reference.
            Attribute* raw = attr.get();
            EXPECT_EQ(r->appendAttribute(std::move(attr)), Status::Success);
            if (def->tag() == L"POKLOP")
                raw->convertToMultiline();
            raw->close();
        }
        EXPECT_EQ(r->setDynamicProperty(L"VZDALENOST", 12.5), Status::Success);
        EXPECT_EQ(r->setDynamicProperty(L"ZRC_HORIZ", std::int16_t(1)), Status::Success);
        EXPECT_EQ(r->setDynamicProperty(L"ZOBRAZENI", std::wstring(L"Výšky")), Status::Success);
        r->close();
    }

    auto dimension = std::make_unique<Dimension>();
    dimension->setDimensionStyle(dimStyle);
    dimension->setTextStyleOverride(smallStyle);
    dimension->setXLine1Point(Point3d(0, 0, 0));
    dimension->setXLine2Point(Point3d(10, 0, 0));
    dimension->setDimLinePoint(Point3d(10, 5, 0));
    dimension->setTextPosition(Point3d(5, 5, 0));
    append(d, ms, std::move(dimension));

    // Styles in their dictionaries.
    auto tableStyle = std::make_unique<TableStyle>();
    tableStyle->setTextStyle(smallStyle);
    ObjectId tableStyleId = setEntry(d, d.tableStyleDictionary(), L"Vx_TblStyle", std::move(tableStyle));
    auto mls = std::make_unique<MultileaderStyle>();
    mls->textStyle = smallStyle;
    mls->textHeight = 2.0;
    mls->landingGap = 1.0;
    mls->doglegLength = 1.0;
    mls->setAnnotative(true);
    ObjectId mlsId = setEntry(d, d.multileaderStyleDictionary(), L"VX_SIPKA", std::move(mls));
    {
        auto* style = openWrite<MultileaderStyle>(d, mlsId);
        DimStyleRecord* probe = nullptr;
        (void)probe;
        style->close();
    }

    auto table = std::make_unique<Table>();
    table->setTableStyle(tableStyleId);
    table->setTextStyle(smallStyle);
    table->setPosition(Point3d(200, 0, 0));
    table->setSize(3, 2);
    table->setBackgroundColor(Color::fromRgb(255, 255, 255));
    table->setColumnWidth(0, 40.0);
    // The top row becomes one cell across both columns, for the title.
    table->mergeCells(0, 0, 0, 1);
    table->setCellText(0, 0, L"Výkaz šachet");
    Table::Cell cell;
    cell.text = L"Š1";
    cell.textHeight = 2.0;
    cell.alignment = 4;
    cell.leftMargin = 1.0;
    cell.contentColor = Color::byBlock();
    cell.backgroundColor = Color::none();
    table->setCell(1, 0, cell);
    table->setCellText(1, 1, L"245,30");
    ObjectId tableId = append(d, ms, std::move(table));
    {
        auto* t = openWrite<Table>(d, tableId);
        EXPECT_EQ(t->generateLayout(), Status::Success);
        t->close();
    }

    auto leader = std::make_unique<Multileader>();
    leader->setStyle(mlsId);
    leader->setContents(L"Š1\\Pdno 240,10");
    leader->setTextLocation(Point3d(30, 30, 0));
    leader->setTextStyle(smallStyle);
    Multileader::Leader arm;
    arm.doglegDirection = Vector3d(-1, 0, 0);
    arm.doglegLength = 1.0;
    arm.landingPoint = Point3d(29, 30, 0);
    // The line ends at x 28, the landing point is at 29 and the text at 30: one unit for the
    // dogleg and one for the style's landing gap.
    arm.lines.push_back({{Point3d(20, 20, 0), Point3d(28, 30, 0)}});
    leader->addLeader(arm);
    append(d, ms, std::move(leader));

    // Per-drawing variables, a nested dictionary, a replaced entry.
    auto vars = std::make_unique<Dictionary>();
    ObjectId varsId = setEntry(d, d.namedObjectsDictionary(), L"VYXUTILS", std::move(vars));
    setEntry(d, varsId, L"Cut_DlgNivAuto_Sklon", std::make_unique<Xrecord>(ItemList{Item::integer(90, 25)}));
    setEntry(d, varsId, L"Hladiny_NeptatSeNaStareHladiny", std::make_unique<Xrecord>(ItemList{Item::integer(70, 1)}));
    setEntry(d, varsId, L"PILVERANDO_PREDPONA", std::make_unique<Xrecord>(ItemList{Item::text(1, L"QU")}));
    // The same key again: the entry must end up holding ŽĎ and not QU.
    setEntry(d, varsId, L"PILVERANDO_PREDPONA", std::make_unique<Xrecord>(ItemList{Item::text(1, L"ŽĎ")}));
    setEntry(d, varsId, L"Cut_Real", std::make_unique<Xrecord>(ItemList{Item::real(40, 0.125), Item::point(10, Point3d(1, 2, 3))}));
    auto nested = std::make_unique<Dictionary>();
    ObjectId nestedId = setEntry(d, varsId, L"Vnoreny", std::move(nested));
    setEntry(d, nestedId, L"Odkaz", std::make_unique<Xrecord>(ItemList{Item::reference(340, lineId)}));

    // A second annotation scale, current.
    ObjectId scale = setEntry(d, d.scaleListDictionary(), L"A1", std::make_unique<AnnotationScale>(L"1:500", 1.0, 500.0));
    EXPECT_EQ(d.setCurrentAnnotationScale(scale), Status::Success);
    return db;
}

// A failing command shows in the text itself: output "x" with exit code 3 comes back as "x", a
// line break and "exit status 3". For a status of 0 or -1 the output is returned as it is.
std::string runCommand(const std::string& command)
{
    const CommandRun run = runCapturing(command);
    std::string out = run.output;
    if (run.status != -1 && run.status != 0)
        out += "\nexit status " + std::to_string(run.status);
    return out;
}

std::string ezdxfCheck(const std::filesystem::path& file)
{
    return runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_check.py '" + os::utf8FromPath(file) + "' 2>&1");
}

std::string firstDifference(const std::string& a, const std::string& b)
{
    std::size_t line = 1, i = 0;
    for (; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        line += a[i] == '\n' ? 1 : 0;
    if (i == a.size() && i == b.size())
        return {};
    auto rest = [&](const std::string& s) {
        // The search back starts before i, because a line break at i itself ends the line and does
        // not begin it. With no line break after i the length is huge, and substr cuts it at the
        // end of the text.
        std::size_t start = s.rfind('\n', i == 0 ? 0 : i - 1);
        start = start == std::string::npos ? 0 : start + 1;
        return s.substr(start, s.find('\n', i) - start);
    };
    return "line " + std::to_string(line) + ": \"" + rest(a) + "\" / \"" + rest(b) + "\"";
}

// Binary mode keeps the bytes as they are, line ends included. A file that can't be opened gives
// an empty string.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// On Linux /proc/self/task has one entry for each thread, and a thread can still be listed for a
// moment after it was joined. The count is therefore repeated, 1 ms apart and up to 2000 times,
// until it falls to the expected number. The last count is returned either way, so the caller has
// to compare it.
std::size_t threadsAfterJoin(std::size_t expected)
{
    std::size_t n = 0;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
            ++n;
        if (n <= expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return n;
}

std::filesystem::path librecadCorpus() { return VX_BINARY_DIR + "/librecad-data/usr/share/librecad"; }

std::vector<std::filesystem::path> librecadDrawings()
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code keeps a missing directory from throwing: the list is then empty. An error on
    // the way ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(librecadCorpus(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".dxf")
            files.push_back(it->path());
    // Directory order is unspecified, so sorting gives the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace vxtest
