// Layer filters, annotation scales and unit factors.
#include "cad/Annotation.h"
#include "cad/DrawingFile.h"
#include "cad/LayerFilters.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

using namespace cad;

TEST(LayerFilters, TreeWithCurrentFilterSurvivesTheFile)
{
    Database db;
    LayerFilterTree tree;
    // A database without stored filters is no error: it reads as a root without children.
    ASSERT_EQ(readLayerFilters(db, tree), Status::Success);
    EXPECT_TRUE(tree.root.children.empty());

    LayerFilter& vyx = tree.root.addChild(L"VYXCUT", L"NAME==\"VC_*\"");
    vyx.addChild(L"Profil", L"NAME==\"VC_teren*\" or NAME==\"VC_profil*\"");
    vyx.addChild(L"Půdorys", L"NAME==\"VC_P?_*\"");
    tree.root.addChild(L"Jiné", L"");
    // The current filter is held as a path of names from below the root, so it can still be
    // resolved after the tree is rebuilt from a file.
    tree.current = {L"VYXCUT", L"Půdorys"};
    ASSERT_EQ(writeLayerFilters(db, tree), Status::Success);
    // Changing the tree between the writes makes the final comparison fail if the first version
    // survives or the second is added beside it.
    tree.root.findChild(L"VYXCUT")->findChild(L"Profil")->expression = L"NAME==\"X*\"";
    ASSERT_EQ(writeLayerFilters(db, tree), Status::Success);  // writing again replaces

    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), back), Status::Success);
    LayerFilterTree read;
    ASSERT_EQ(readLayerFilters(*back, read), Status::Success);
    EXPECT_EQ(read, tree);
    EXPECT_EQ(read.currentFilter().name, L"Půdorys");
    EXPECT_EQ(read.root.findChild(L"vyxcut"), nullptr);  // children are found by exact name
}

TEST(LayerFilters, DamagedTreesAreRefusedNotFollowed)
{
    // The tree as a drawing file may bring it: depth, name and expression per filter.
    auto treeOf = [](const std::vector<int>& depths) {
        // The tree is flattened parent first, with the depth telling where each filter belongs.
        // Name and expression share code 1, so only their order tells them apart.
        ItemList items;
        for (int d : depths) {
            items.push_back(Item::integer(90, d));
            items.push_back(Item::text(1, L"F" + std::to_wstring(d)));
            items.push_back(Item::text(1, L""));
        }
        return items;
    };
    // Each filter is the child of the one before it, so no level is skipped and only the sheer
    // depth can be the reason for refusal.
    std::vector<int> chain(100000);
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i] = int(i);
    struct Case {
        const char* what;
        std::vector<int> depths;
        Status expected;
    };
    const Case cases[] = {
        {"two levels", {0, 1, 2, 1}, Status::Success},
        {"negative level", {0, 1, -1}, Status::InvalidInput},
        {"level skipped", {0, 2}, Status::InvalidInput},
        {"a hundred thousand levels", chain, Status::InvalidInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        Dictionary* nod = nullptr;
        ASSERT_EQ(db.open(db.namedObjectsDictionary(), OpenMode::Write, nod), Status::Success);
        auto xr = std::make_unique<Xrecord>(treeOf(c.depths));
        // The pointer is taken before the move, which leaves xr empty. It is needed to close the
        // record once the dictionary has it.
        Xrecord* raw = xr.get();
        // The key must be the one readLayerFilters looks up. Under another name it would find no
        // filters and report Success for the damaged trees too.
        ASSERT_EQ(nod->setAt(L"VX_LAYER_FILTERS", std::move(xr)), Status::Success);
        raw->close();
        nod->close();
        LayerFilterTree tree;
        EXPECT_EQ(readLayerFilters(db, tree), c.expected);
    }
}

TEST(LayerFilters, ExpressionsSelectLayerNames)
{
    // Patterns ignore case and must cover the whole name, and "?" stands for exactly one
    // character. "and" binds tighter than "or": layer "q" passes the mixed expression only when it
    // is read as (A* and *Z) or Q. An empty expression lets everything through.
    struct Case {
        const wchar_t* expression;
        const wchar_t* layer;
        bool passes;
    } cases[] = {
        {L"NAME==\"VC_*\"", L"VC_teren_4TER", true},
        {L"NAME==\"VC_*\"", L"vc_teren", true},
        {L"NAME==\"VC_*\"", L"XVC_teren", false},
        {L"NAME==\"VC_P?_*\"", L"VC_P1_osa", true},
        {L"NAME==\"VC_P?_*\"", L"VC_P12_osa", false},
        {L"NAME==\"A*\" or NAME==\"B*\"", L"Bod", true},
        {L"NAME==\"A*\" and NAME==\"*Z\"", L"AxZ", true},
        {L"NAME==\"A*\" and NAME==\"*Z\"", L"Ax", false},
        {L"NAME==\"A*\" and NAME==\"*Z\" or NAME==\"Q\"", L"q", true},
        {L"", L"cokoli", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerFilterMatches(c.expression, c.layer), c.passes) << c.expression << " / " << c.layer;
    // Starts as true so that the false afterwards must come from the call. It separates an
    // expression that is not understood from a layer that does not match.
    bool ok = true;
    EXPECT_FALSE(layerFilterMatches(L"COLOR==1", L"A", &ok));
    EXPECT_FALSE(ok);
}

TEST(AnnotationScales, AddFindRemove)
{
    Database db;
    ObjectId scale;
    ASSERT_EQ(addAnnotationScale(db, L"1:500", 1.0, 500.0, &scale), Status::Success);
    EXPECT_EQ(addAnnotationScale(db, L"1:500", 1.0, 500.0), Status::DuplicateKey);
    EXPECT_EQ(addAnnotationScale(db, L"1:0", 1.0, 0.0), Status::InvalidInput);
    EXPECT_EQ(findAnnotationScale(db, L"1:500"), scale);
    // A new database already holds the scale 1:1, which together with 1:500 makes two.
    EXPECT_EQ(annotationScales(db).size(), 2u);
    ASSERT_EQ(db.setCurrentAnnotationScale(scale), Status::Success);
    // The current scale is protected from removal, while 1:1 can go because 1:500 is current by
    // now.
    EXPECT_EQ(removeAnnotationScale(db, L"1:500"), Status::CannotErase);
    EXPECT_EQ(removeAnnotationScale(db, L"1:1"), Status::Success);
    EXPECT_EQ(removeAnnotationScale(db, L"1:1"), Status::KeyNotFound);
    EXPECT_EQ(annotationScales(db), std::vector<ObjectId>{scale});
}

TEST(Units, MillimetresToDrawingUnits)
{
    // The factor is one divided by the millimetres in a unit: code 5 gives 0.1, so 250 mm become
    // 25 units.
    struct Case {
        int units;
        double perMillimetre;
    } cases[] = {{1, 1 / 25.4}, {2, 1 / 304.8}, {4, 1.0}, {5, 0.1}, {6, 0.001}, {7, 1e-6}, {10, 1 / 914.4}, {14, 0.01}};
    for (const auto& c : cases) {
        double f = 0.0;
        ASSERT_EQ(unitsPerMillimetre(c.units, f), Status::Success) << c.units;
        EXPECT_DOUBLE_EQ(f, c.perMillimetre) << c.units;
    }
    // Unsupported codes must leave the output as it was. The odd starting value would reveal a
    // write of 0 or 1.
    double untouched = 42.0;
    EXPECT_EQ(unitsPerMillimetre(0, untouched), Status::InvalidInput);
    EXPECT_EQ(unitsPerMillimetre(3, untouched), Status::InvalidInput);
    EXPECT_EQ(untouched, 42.0);
}
