// Entity creation over the drawing-database stand-in.
#include "EntityFixture.h"

#include "_Spolecny/CVyxEntity.h"

#include "cad/DrawingFile.h"
#include "cad/Objects.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/RunCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "support/BuildPaths.h"

namespace enttest {
namespace {

// Compared as a whole with the thrown message, so the leading newline and the exact spelling
// belong to the expectation.
constexpr const char* kUcs3d = "\nNastavené Ucs je ve 3d prostoru (není 2d), nelze vyttvořit entitu";

// A block with two attribute definitions (one centred), a constant one and a line.
void fillLabel(cad::BlockTableRecord* b)
{
    // Takes the raw pointer before the move empties e; the record owns the entity afterwards and p
    // only closes it. A failed append ends this lambda alone, without the close, and fillLabel
    // goes on with the next entity.
    auto add = [&](std::unique_ptr<cad::Entity> e) {
        cad::Entity* p = e.get();
        ASSERT_EQ(b->appendEntity(std::move(e)), cad::Status::Success);
        p->close();
    };
    add(std::make_unique<cad::Line>(P(0, 0), P(10, 0)));
    auto a = std::make_unique<cad::AttributeDefinition>();
    a->setTag(L"NAZEV");
    a->setTextString(L"výchozí");
    a->setHorizontalMode(cad::TextHorzMode::Center);
    a->setAnchorPoint(P(1, 2));
    add(std::move(a));
    auto b2 = std::make_unique<cad::AttributeDefinition>();
    b2->setTag(L"DRUHY");
    b2->setTextString(L"druhý");
    b2->setPosition(P(0, -3));
    add(std::move(b2));
    auto c = std::make_unique<cad::AttributeDefinition>();
    c->setTag(L"PEVNY");
    // Flag 2 makes this definition constant. Three definitions therefore give a reference two
    // attributes, which the creation test counts.
    c->setAttributeFlags(2);
    add(std::move(c));
}

class EntityCreation : public EntityTest {
protected:
    // Gives a valid set that a test then alters. Layer zero is filled in because a null Hladina
    // makes the creator throw, and the insertion point (100, 50) is built into the expected
    // attribute coordinates, so changing it breaks those tests.
    ParametryBloku blockParams(cad::ObjectId block)
    {
        ParametryBloku p;
        p.Blok = block;
        p.Hladina = db().layerZero();
        p.Vlozeni = P(100, 50);
        return p;
    }
    // peek() yields null for an object of another class and its first result is dereferenced at
    // once, so ref has to name a block reference.
    const cad::Attribute* attribute(cad::ObjectId ref, const std::wstring& tag)
    {
        return peek<cad::Attribute>(peek<cad::BlockReference>(ref)->attributeByTag(tag));
    }
};

// ---------------------------------------------------------------- texts

struct TextCase {
    // Mode numbers as they go into HorizontalniRezim and VertikalniRezim. atPosition says where
    // the record's point must land: in position() when true, in alignmentPoint() when false.
    int h, v;
    bool atPosition;
};

class TextAnchor : public EntityCreation, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextAnchor, ThePositionOrTheAlignmentPointTakesTheRecordsPoint)
{
    const cad::ObjectId layer = addLayer(L"T");
    ParametryTextu p;
    p.Pozice = {5, 7, 0};
    p.Hladina = layer;
    p.Text = L"12,5";
    p.Vyska = 2.5;
    p.Rotace = 0.5;
    p.SirkovyFaktor = 0.8;
    p.HorizontalniRezim = GetParam().h;
    p.VertikalniRezim = GetParam().v;
    cad::Text* t = nullptr;
    const cad::ObjectId id = VytvorText(t, p, model());
    const auto* text = peek<cad::Text>(id);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isOpen());
    EXPECT_EQ(GetParam().atPosition ? text->position() : text->alignmentPoint(), p.Pozice);
    EXPECT_EQ(text->anchorPoint(), p.Pozice);
    EXPECT_EQ(static_cast<int>(text->horizontalMode()), p.HorizontalniRezim);
    EXPECT_EQ(static_cast<int>(text->verticalMode()), p.VertikalniRezim);
    EXPECT_DOUBLE_EQ(text->widthFactor(), 0.8);
    EXPECT_DOUBLE_EQ(text->rotation(), 0.5);
    EXPECT_EQ(text->layer(), layer);
    // Colour, line weight and linetype are not among the parameters set above, so these three
    // checks pin the by-layer defaults that let layer T decide the look.
    EXPECT_TRUE(text->color().isByLayer());
    EXPECT_EQ(text->lineWeight(), cad::LineWeight::ByLayer);
    EXPECT_EQ(text->linetype(), db().byLayerLinetype());
    EXPECT_TRUE(model()->isWriteEnabled()) << "the caller's record stays open";
}

// The point is expected in position() for horizontal 0, 3 and 5 on vertical 0. The other pairs use
// the alignment point, and a vertical mode other than 0 is enough for that: {0, 0} and {0, 2}
// differ in v alone, as do {3, 0} and {3, 1}.
INSTANTIATE_TEST_SUITE_P(Modes, TextAnchor,
                         ::testing::Values(TextCase{0, 0, true}, TextCase{3, 0, true}, TextCase{5, 0, true},
                                           TextCase{1, 0, false}, TextCase{2, 0, false}, TextCase{4, 0, false},
                                           TextCase{0, 2, false}, TextCase{3, 1, false}, TextCase{1, 3, false}));

TEST_F(EntityCreation, CreatorsRefuseARecordNotOpenForWrite)
{
    // Opened here for read instead of through model(), which would open it for write. The record
    // open for read and the null record in the table call have to give the same message.
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db().open(db().modelSpace(), cad::OpenMode::Read, ms), cad::Status::Success);
    cad::Text* t = nullptr;
    cad::Table* tab = nullptr;
    CVyxTabulka table;
    EXPECT_EQ(messageOf([&] { VytvorText(t, ParametryTextu{}, ms); }), "AcDbBlockTableRecord není otevřen pro zápis");
    EXPECT_EQ(messageOf([&] { VytvorTabulku(tab, table, nullptr); }), "AcDbBlockTableRecord není otevřen pro zápis");
    ms->close();
}

// ---------------------------------------------------------------- block references

TEST_F(EntityCreation, ATiltedUcsRefusesBlockReferencesAndTablesBeforeAnythingIsMade)
{
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    cad::UcsFrame ucs;
    // An x axis with a z part of 0.2 leaves the drawing plane, which is enough for both creators
    // to refuse the frame.
    ucs.xAxis = cad::Vector3d(1, 0, 0.2);
    db().setModelSpaceUcs(ucs);
    const std::size_t before = model()->entityCount();
    cad::BlockReference* r = nullptr;
    cad::Table* t = nullptr;
    CVyxTabulka table;
    table.Sloupce.push_back({10, L"A", 4});
    EXPECT_EQ(messageOf([&] { VytvorReferenciBloku(r, blockParams(block), model(), true, false); }), kUcs3d);
    EXPECT_EQ(messageOf([&] { VytvorTabulku(t, table, model()); }), kUcs3d);
    EXPECT_EQ(model()->entityCount(), before);
}

TEST_F(EntityCreation, AttributesTakeTheirValuesAndKeepTheDefinitionsModesAtMinusOne)
{
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    ParametryBloku p = blockParams(block);
    // The point (1, 2) of the block is scaled, turned and moved in that order: (2, 6), then (-6,
    // 2), then (94, 52). Unequal factors make a wrong order visible, since turning first would end
    // at (96, 53).
    p.Rotace = cad::kPi / 2;
    p.MeritkoX = 2;
    p.MeritkoY = 3;
    p.Atributy[L"NAZEV"] = {L"Š12", false, -1, -1};
    // The key differs from DRUHY in case, so neither its text nor its modes 2 and 1 may arrive:
    // the attribute keeps its default text and Left.
    p.Atributy[L"druhy"] = {L"malými", false, 2, 1};  // tags compare exactly
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, p, model(), true, false);
    const auto* ref = peek<cad::BlockReference>(id);
    ASSERT_NE(ref, nullptr);
    EXPECT_FALSE(ref->isOpen());
    EXPECT_EQ(ref->position(), P(100, 50));
    // Only X and Y are given above; the third factor is expected to equal X, hence 2.
    EXPECT_EQ(ref->scaleFactors(), cad::Vector3d(2, 3, 2));
    EXPECT_EQ(ref->attributes().size(), 2u) << "the constant definition gives no attribute";

    const cad::Attribute* nazev = attribute(id, L"NAZEV");
    ASSERT_NE(nazev, nullptr);
    EXPECT_EQ(nazev->textString(), L"Š12");
    EXPECT_EQ(nazev->horizontalMode(), cad::TextHorzMode::Center);
    EXPECT_EQ(nazev->verticalMode(), cad::TextVertMode::Base);
    // (1, 2) in the block, scaled (2, 3), turned by 90 degrees, moved to (100, 50).
    EXPECT_NEAR(nazev->alignmentPoint().x, 94, 1e-9);
    EXPECT_NEAR(nazev->alignmentPoint().y, 52, 1e-9);
    // Unlike the free texts, which follow their layer, attributes are expected by block, so they
    // take colour, line weight and linetype from the reference that owns them.
    EXPECT_TRUE(nazev->color().isByBlock());
    EXPECT_EQ(nazev->lineWeight(), cad::LineWeight::ByBlock);
    EXPECT_EQ(nazev->linetype(), db().byBlockLinetype());
    EXPECT_EQ(nazev->layer(), db().layerZero());

    const cad::Attribute* druhy = attribute(id, L"DRUHY");
    ASSERT_NE(druhy, nullptr);
    EXPECT_EQ(druhy->textString(), L"druhý") << "a tag missing from the values keeps the default";
    EXPECT_EQ(druhy->horizontalMode(), cad::TextHorzMode::Left);
}

TEST_F(EntityCreation, AMultilineValueMakesAMultilineAttribute)
{
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    ParametryBloku p = blockParams(block);
    // Modes 0 and 2 replace the definition's own, where -1 would keep them: the centred NAZEV
    // becomes Left and Middle.
    p.Atributy[L"NAZEV"] = {L"PVC - DN 300", true, 0, 2};
    cad::BlockReference* r = nullptr;
    // The last two arguments are the close flag and the annotative flag. Without the first, the
    // reference comes back open for write and closing it is up to the caller.
    const cad::ObjectId id = VytvorReferenciBloku(r, p, model(), false, true);
    EXPECT_TRUE(r->isWriteEnabled()) << "left open without the close flag";
    r->close();
    const cad::Attribute* a = attribute(id, L"NAZEV");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isMultiline());
    EXPECT_EQ(a->displayText(), L"PVC - DN 300");
    EXPECT_EQ(a->horizontalMode(), cad::TextHorzMode::Left);
    EXPECT_EQ(a->verticalMode(), cad::TextVertMode::Middle);
    EXPECT_TRUE(peek<cad::BlockReference>(id)->isAnnotative());
    EXPECT_TRUE(a->isAnnotative());
}

// An annotative reference gives the current scale to the reference, its attributes and
// the mtext of a multiline attribute; the scales survive the drawing file.
TEST_F(EntityCreation, TheMtextOfAnAnnotativeMultilineAttributeGetsTheCurrentScale)
{
    const cad::ObjectId scale = db().currentAnnotationScale();
    ASSERT_FALSE(scale.isNull());
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    struct Case {
        bool annotative;
        bool multiline;
    };
    std::vector<cad::ObjectId> refs;
    // The order matters, since refs keeps it: refs[0], annotative and multiline, and refs[2],
    // multiline alone, are looked up again after the file has been read.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        ParametryBloku p = blockParams(block);
        p.Atributy[L"NAZEV"] = {L"PVC - DN 300", c.multiline, -1, -1};
        cad::BlockReference* r = nullptr;
        refs.push_back(VytvorReferenciBloku(r, p, model(), true, c.annotative));
        const cad::Attribute* a = attribute(refs.back(), L"NAZEV");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isMultiline(), c.multiline);
        EXPECT_EQ(a->hasScaleContext(scale), c.annotative);
        // The mtext holds the scale only when both flags are set. The annotative single-line case
        // has the scale on the attribute but an empty list in its mtext, so the two places are
        // checked apart.
        const std::vector<cad::ObjectId> expected =
            c.annotative && c.multiline ? std::vector<cad::ObjectId>{scale} : std::vector<cad::ObjectId>{};
        EXPECT_EQ(a->multilineText().scales, expected) << c.annotative << c.multiline;
        EXPECT_EQ(a->multilineText().annotative, c.annotative && c.multiline);
        EXPECT_EQ(a->displayText(), L"PVC - DN 300");
    }
    closeModel();

    const std::filesystem::path file = temp.path() / "mtext.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), file), cad::Status::Success);
    std::unique_ptr<cad::Database> back;
    std::string error;
    ASSERT_EQ(cad::readDrawing(file, back, &error), cad::Status::Success) << error;
    // An id belongs to the database it came from, so the reference is found in the new one by its
    // handle, which the file carries over.
    const auto* ref = dynamic_cast<const cad::BlockReference*>(back->peek(back->idFromHandle(refs[0].handle())));
    ASSERT_NE(ref, nullptr);
    const auto* a = dynamic_cast<const cad::Attribute*>(back->peek(ref->attributeByTag(L"NAZEV")));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->multilineText().scales.size(), 1u);
    EXPECT_EQ(a->multilineText().scales[0].handle(), scale.handle());
    EXPECT_TRUE(a->multilineText().annotative);
    const auto* plain = dynamic_cast<const cad::BlockReference*>(back->peek(back->idFromHandle(refs[2].handle())));
    ASSERT_NE(plain, nullptr);
    const auto* b = dynamic_cast<const cad::Attribute*>(back->peek(plain->attributeByTag(L"NAZEV")));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isMultiline());
    EXPECT_TRUE(b->multilineText().scales.empty());
    EXPECT_FALSE(b->multilineText().annotative);
}

TEST_F(EntityCreation, AFailedReferenceLeavesTheCallersRecordOpenAndAddsNothing)
{
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    ParametryBloku p = blockParams(block);
    // A null layer fails while the parameters are being set, a null block already when the
    // reference is created, so the two calls end in different messages. In both cases model space
    // must stay open for write, as the caller goes on using it.
    p.Hladina = cad::ObjectId();
    const std::size_t before = model()->entityCount();
    cad::BlockReference* r = nullptr;
    EXPECT_EQ(messageOf([&] { VytvorReferenciBloku(r, p, model(), true, false); }),
              "Nelze správně nastavit parametry Block Reference - 2");
    EXPECT_TRUE(model()->isWriteEnabled());
    EXPECT_EQ(model()->entityCount(), before);
    p = blockParams(cad::ObjectId());
    EXPECT_EQ(messageOf([&] { VytvorReferenciBloku(r, p, model(), true, false); }), "Nelze vytvořit referenci bloku");
    EXPECT_TRUE(model()->isWriteEnabled());
}

// ---------------------------------------------------------------- dynamic properties

class DynamicProperties : public EntityCreation {
protected:
    cad::ObjectId dynamicBlock()
    {
        return makeBlock(L"DYN", [](cad::BlockTableRecord* b) {
            cad::DynamicPropertyDefinition h;
            h.name = L"Hloubka";  // the reference's names are upper-cased before the look-up
            // The C++ type of each default value fixes what the DynamicValue holds, so
            // std::int16_t and std::wstring are spelled out below; the tests read the values back
            // with std::get of the same types.
            h.defaultValue = 1.0;
            cad::DynamicPropertyDefinition z;
            z.name = L"ZRC_HORIZ";
            z.type = cad::DynamicPropertyType::Short;
            z.defaultValue = std::int16_t(0);
            cad::DynamicPropertyDefinition v;
            v.name = L"ZOBRAZENI";
            v.type = cad::DynamicPropertyType::Text;
            v.isVisibility = true;
            v.defaultValue = std::wstring(L"Číslo");
            v.allowedValues = {std::wstring(L"Číslo"), std::wstring(L"Výšky")};
            b->setDynamicProperties({h, z, v});
        });
    }
    // The match is exact, so tests ask for Hloubka in the spelling of its definition, although the
    // key that sets it is HLOUBKA. A name not found gives a default-made value.
    cad::DynamicValue value(cad::ObjectId ref, const std::wstring& name)
    {
        for (const auto& v : peek<cad::BlockReference>(ref)->dynamicProperties())
            if (v.name == name)
                return v.value;
        return {};
    }
};

TEST_F(DynamicProperties, UpperCaseKeysSetTheirPropertiesAndLowerCaseKeysNeverMatch)
{
    ParametryBloku p = blockParams(dynamicBlock());
    p.DynVlastnosti.PridejRealne(L"HLOUBKA", 25.0);
    // This key stays in lower case in the map. The reference's name is searched for as ZRC_HORIZ,
    // so the two do not meet; the property keeps its default 0 and the unmatched key raises no
    // error.
    p.DynVlastnosti.PridejCele(L"zrc_horiz", 1);
    p.DynVlastnosti.PridejText(L"ZOBRAZENI", L"Výšky");
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, p, model(), true, false);
    NastavDynamickeVlastnosti(id, p);
    EXPECT_EQ(std::get<double>(value(id, L"Hloubka")), 25.0);
    EXPECT_EQ(std::get<std::int16_t>(value(id, L"ZRC_HORIZ")), 0);
    EXPECT_EQ(std::get<std::wstring>(value(id, L"ZOBRAZENI")), L"Výšky");

    cad::DynamicValue v;
    // DejHodnotu() upper-cases the name it is asked for, not the stored keys: hloubka finds
    // HLOUBKA, while ZRC_HORIZ misses the key zrc_horiz.
    EXPECT_TRUE(p.DynVlastnosti.DejHodnotu(L"hloubka", v));
    EXPECT_EQ(std::get<double>(v), 25.0);
    EXPECT_FALSE(p.DynVlastnosti.DejHodnotu(L"ZRC_HORIZ", v));
}

TEST_F(DynamicProperties, AReferenceLeftOpenByItsCreatorIsSetToo)
{
    ParametryBloku p = blockParams(dynamicBlock());
    p.DynVlastnosti.PridejRealne(L"HLOUBKA", 3.5);
    cad::BlockReference* r = nullptr;
    // With the close flag off, r still holds the reference open for write when the values are set
    // by id. The setter has to cope with that and leave it open, which is why the test closes r
    // itself.
    const cad::ObjectId id = VytvorReferenciBloku(r, p, model(), false, false);
    NastavDynamickeVlastnosti(id, p);
    EXPECT_TRUE(r->isWriteEnabled());
    r->close();
    EXPECT_EQ(std::get<double>(value(id, L"Hloubka")), 3.5);
}

TEST_F(DynamicProperties, WrongKindsAndPlainBlocksThrow)
{
    ParametryBloku p = blockParams(dynamicBlock());
    // Written straight into the map, past the Pridej methods, to get a kind number of 7 that the
    // setter rejects. The throw must not leave the reference open.
    p.DynVlastnosti.Vlastnosti[L"HLOUBKA"] = HodnotaDynVlastnosti{7, 0.0, 0, L""};
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, p, model(), true, false);
    EXPECT_EQ(messageOf([&] { NastavDynamickeVlastnosti(id, p); }), "Špatné nastavení třídy CVyxDynProp");
    EXPECT_FALSE(peek<cad::BlockReference>(id)->isOpen());

    ParametryBloku plain = blockParams(makeBlock(L"PLAIN", fillLabel));
    plain.DynVlastnosti.PridejRealne(L"HLOUBKA", 1.0);
    const cad::ObjectId pid = VytvorReferenciBloku(r, plain, model(), true, false);
    EXPECT_EQ(messageOf([&] { NastavDynamickeVlastnosti(pid, plain); }),
              "\nStandardní blok utilit není dynamický blok - porušená instalace utilit");
    // With the map cleared the same plain block passes, so whether there is anything to set is
    // decided before the block is required to be dynamic.
    plain.DynVlastnosti.Vlastnosti.clear();
    EXPECT_NO_THROW(NastavDynamickeVlastnosti(pid, plain)) << "an empty map does nothing";
}

// ---------------------------------------------------------------- block definitions

TEST_F(EntityCreation, NactiBlokTakesAnExistingBlockWithoutReadingItsFile)
{
    // The drawing's own empty block bears the name of a library file. Getting its id back, still
    // without dynamic properties, shows that the library's dynamic block did not replace it.
    const cad::ObjectId own = makeBlock(L"vyxc_kacena", [](cad::BlockTableRecord*) {});
    EXPECT_EQ(NactiBlok(L"vyxc_kacena", false), own);
    EXPECT_FALSE(peek<cad::BlockTableRecord>(own)->isDynamic());
}

TEST_F(EntityCreation, NactiBlokLoadsTheLibraryFileAndMakesItAnnotativeWhenAsked)
{
    closeModel();
    const cad::ObjectId id = NactiBlok(L"vyxc_kacena", true);
    const auto* b = peek<cad::BlockTableRecord>(id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), L"vyxc_kacena");
    EXPECT_TRUE(b->isAnnotative());
    EXPECT_TRUE(b->hasAttributeDefinitions());
    ASSERT_TRUE(b->isDynamic());
    EXPECT_NE(b->dynamicProperty(L"DL_ODKAZU"), nullptr);
    EXPECT_NE(b->dynamicProperty(L"VYS_KACENY"), nullptr);
    EXPECT_NE(b->dynamicProperty(L"ODKAZ"), nullptr);
    EXPECT_EQ(NactiBlok(L"vyxc_kacena", false), id);
}

TEST_F(EntityCreation, NactiBlokOfAMissingFileGivesTheNullIdAndThrowsNothing)
{
    cad::ObjectId id = cad::ObjectId();
    // A missing library file is reported through the null id alone, so a caller has to test for
    // it.
    EXPECT_NO_THROW(id = NactiBlok(L"vyxc_neni", true));
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(EntityCreation, BlockTableOperations)
{
    closeModel();
    cad::BlockTableRecord* b = nullptr;
    const cad::ObjectId id = VytvorBlok(b, L"VYXC_1F-2");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isWriteEnabled());
    EXPECT_EQ(b->origin(), cad::Point3d());
    b->close();
    EXPECT_EQ(DejIdBloku(L"vyxc_1f-2"), id);
    EXPECT_TRUE(DejIdBloku(L"NIC").isNull());
    cad::BlockTableRecord* w = nullptr;
    EXPECT_EQ(OtevriBlokProZapis(w, L"VYXC_1F-2"), id);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWriteEnabled());
    w->close();
    // The name is taken by now, so a second creation throws instead of handing back the existing
    // block.
    EXPECT_EQ(messageOf([&] { VytvorBlok(b, L"VYXC_1F-2"); }), "Nelze vytvořit pBlockRecord - 5");
}

struct FreeNameCase {
    std::vector<std::wstring> existing;
    int counter;
    std::wstring expected;
    // The number used in the returned name, not the next one to try: Blok_3 leaves 3.
    int counterAfter;
    std::size_t containing;   // blocks whose name holds the base in any letter case
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const FreeNameCase& c, std::ostream* os)
{
    *os << os::toUtf8(c.expected);
}

class FreeName : public EntityCreation, public ::testing::WithParamInterface<FreeNameCase> {};

TEST_P(FreeName, TheFirstNameNotTaken)
{
    for (const auto& n : GetParam().existing)
        makeBlock(n, [](cad::BlockTableRecord*) {});
    cad::SymbolTable* t = nullptr;
    ASSERT_EQ(db().open(db().blockTable(), cad::OpenMode::Read, t), cad::Status::Success);
    // A copy, because the function writes the number it settled on back through this argument and
    // the test parameters are constant.
    int counter = GetParam().counter;
    std::vector<cad::ObjectId> found;
    EXPECT_EQ(NajdiVolneJmenoBloku(t, L"Blok", counter, &found), GetParam().expected);
    EXPECT_EQ(counter, GetParam().counterAfter);
    EXPECT_EQ(found.size(), GetParam().containing);
    t->close();
}

// Numbers above 9 go on as letters: counter 10 means a, and with Blok_a taken the answer is Blok_b
// with counter 11. The list of found blocks is wider than the names in the way: xblok_1 contains
// the base and is counted, yet leaves Blok_1 free, while B_1 is not counted.
INSTANTIATE_TEST_SUITE_P(Cases, FreeName,
                         ::testing::Values(FreeNameCase{{L"Blok_1", L"Blok_2"}, -1, L"Blok_3", 3, 2},
                                           FreeNameCase{{L"Blok_a"}, 10, L"Blok_b", 11, 1},
                                           // Another letter case is the same name.
                                           FreeNameCase{{L"BLOK_1", L"B_1"}, -1, L"Blok_2", 2, 1},
                                           FreeNameCase{{L"xblok_1"}, 1, L"Blok_1", 1, 1},
                                           FreeNameCase{{}, 5, L"Blok_5", 5, 0}));

TEST_F(EntityCreation, AttributesAreFoundByTagAndTurnedWithTheirReference)
{
    const cad::ObjectId block = makeBlock(L"B", fillLabel);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, blockParams(block), model(), false, false);
    cad::Attribute* a = nullptr;
    // Tags are matched here without regard to case, so nazev opens NAZEV; the value map of the
    // parameters compares exactly.
    ASSERT_TRUE(OtevriAtributProZapis(r, a, L"nazev"));
    EXPECT_EQ(a->tag(), L"NAZEV");
    a->close();
    EXPECT_FALSE(OtevriAtributProZapis(r, a, L"NENI"));

    r->setRotation(cad::kPi / 2);
    // The attributes end up turned although false comes back, so false is no sign of failure here.
    // Seen from the insertion point, (1, 2) becomes (-2, 1), hence (98, 51).
    EXPECT_FALSE(OtocAtributy(r, 0.0));
    r->close();
    const cad::Attribute* nazev = attribute(id, L"NAZEV");
    EXPECT_DOUBLE_EQ(nazev->rotation(), cad::kPi / 2);
    EXPECT_NEAR(nazev->alignmentPoint().x, 98, 1e-9);  // (101, 52) about (100, 50)
    EXPECT_NEAR(nazev->alignmentPoint().y, 51, 1e-9);
}

// ---------------------------------------------------------------- tables

TEST_F(EntityCreation, TableRowsAndTheirRangeChecks)
{
    CVyxTabulka t;
    t.Sloupce = {{20, L"Bod", 4}, {30, L"X", 6}};
    t.PridejRadek().Bunky = {{L"1", 4}, {L"100.00", 6}};
    // The title and header rows are counted by their height, not by their text: no Titulek is set,
    // yet three rows come out, and setting both heights to 0 leaves the data row alone.
    EXPECT_EQ(t.PocetRadku(), 3);
    t.VyskaTitulku = 0;
    t.VyskaHlavicky = 0;
    EXPECT_EQ(t.PocetRadku(), 1);
    // With two columns and one row, the indexes 2 and 1 are the first ones past the end; -1 tests
    // the lower bound.
    EXPECT_EQ(messageOf([&] { t.Sloupec(2); }), "Index sloupce tabulky je mimo rozsah");
    EXPECT_EQ(messageOf([&] { t.Radek(1); }), "Index (číslo řádku) při definici tabulky mimo rozsah");
    EXPECT_EQ(messageOf([&] { t.Bunka(0, -1); }), "Neplatný index sloupce tabulky");

    cad::Table* tab = nullptr;
    const cad::ObjectId id = VytvorTabulku(tab, t, model());
    const auto* table = peek<cad::Table>(id);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->cell(0, 1).text, L"100.00") << "data start at row 0";
    EXPECT_DOUBLE_EQ(table->rowHeight(0), 6.0);
}

TEST_F(EntityCreation, ATableWithTitleHeaderAndAMergedRowSharesOneTableStyle)
{
    CVyxTabulka t;
    t.Titulek = L"Souřadnice lomových bodů";
    t.BilePozadi = true;
    t.Sloupce = {{20, L"Bod", 4}, {30, L"X", 6}, {30, L"Y", 6}};
    t.PridejRadek().Bunky = {{L"1", 4}, {L"100.00", 6}, {L"200.00", 6}};
    // A single cell in a table of three columns. Sloucen joins the others to it, which is checked
    // at column 1 of row 3, after title, header and the first data row.
    RadekTabulky& merged = t.PridejRadek();
    merged.Bunky = {{L"Stoka A", 4}};
    merged.Sloucen = true;
    cad::Table* tab = nullptr;
    const cad::ObjectId id = VytvorTabulku(tab, t, model());
    const auto* table = peek<cad::Table>(id);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->cell(0, 0).text, L"Souřadnice lomových bodů");
    EXPECT_TRUE(table->isMergedCell(0, 2));
    EXPECT_DOUBLE_EQ(table->rowHeight(0), 8.0);
    EXPECT_EQ(table->cell(1, 1).text, L"X");
    EXPECT_DOUBLE_EQ(table->cell(1, 1).textHeight, 3.0);
    EXPECT_DOUBLE_EQ(table->rowHeight(1), 7.0);
    EXPECT_EQ(table->cell(2, 2).text, L"200.00");
    EXPECT_DOUBLE_EQ(table->cell(2, 2).leftMargin, 2.0);
    EXPECT_TRUE(table->isMergedCell(3, 1));
    EXPECT_EQ(table->backgroundColor(), cad::Color::fromRgb(255, 255, 255));
    EXPECT_EQ(table->columnWidth(2), 30.0);

    const cad::ObjectId style = table->tableStyle();
    // The second table must reuse the style that the first one stored under Vx_TblStyle. A creator
    // that made a new style each time would return a different id here.
    cad::Table* second = nullptr;
    EXPECT_EQ(peek<cad::Table>(VytvorTabulku(second, t, model()))->tableStyle(), style);
    const auto* dict = peek<cad::Dictionary>(db().tableStyleDictionary());
    EXPECT_EQ(dict->get(L"Vx_TblStyle"), style);
}

// The white background is the default of every row; the title and header rows then take
// their own colours, the data rows keep the default.
struct TableColourCase {
    bool white;
    cad::Color titleBackground, headerBackground;
    cad::Color expectedData;
};

void PrintTo(const TableColourCase& c, std::ostream* os)
{
    // None is tested first, then true colour, so an index is printed only for what is left. The
    // first case reads white_title_3_header_4.
    auto colour = [](const cad::Color& k) {
        return k.method() == cad::Color::Method::None ? std::string("none")
               : k.isTrueColor()                      ? "rgb" + std::to_string(k.rgb())
                                                      : std::to_string(k.index());
    };
    *os << (c.white ? "white" : "plain") << "_title_" << colour(c.titleBackground) << "_header_"
        << colour(c.headerBackground);
}

class TableColours : public EntityCreation, public ::testing::WithParamInterface<TableColourCase> {};

TEST_P(TableColours, TitleAndHeaderKeepTheirOwnColoursOverTheBackground)
{
    const TableColourCase& c = GetParam();
    CVyxTabulka t;
    t.Titulek = L"Výkaz";
    t.BilePozadi = c.white;
    t.PozadiTitulku = c.titleBackground;
    t.PozadiHlavicky = c.headerBackground;
    t.BarvaTitulku = cad::Color::fromIndex(1);
    t.BarvaHlavicky = cad::Color::fromIndex(5);
    t.Sloupce = {{20, L"Bod", 4}, {30, L"X", 6}};
    t.PridejRadek().Bunky = {{L"1", 4}, {L"100.00", 6}};
    cad::Table* tab = nullptr;
    const auto* table = peek<cad::Table>(VytvorTabulku(tab, t, model()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->backgroundColor(), c.white ? cad::Color::fromRgb(255, 255, 255) : cad::Color::none());
    // A background of none stays none in the title and header cells even on a white table, while
    // the data cells are expected white. The second case shows this: none in rows 0 and 1, white
    // in row 2.
    EXPECT_EQ(table->cell(0, 0).backgroundColor, c.titleBackground);
    EXPECT_EQ(table->cell(0, 0).contentColor, cad::Color::fromIndex(1));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(table->cell(1, k).backgroundColor, c.headerBackground) << k;
        EXPECT_EQ(table->cell(1, k).contentColor, cad::Color::fromIndex(5)) << k;
        EXPECT_EQ(table->cell(2, k).backgroundColor, c.expectedData) << k;
    }
}

constexpr cad::Color kWhite = cad::Color::fromRgb(255, 255, 255);
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, TableColours,
    ::testing::Values(TableColourCase{true, cad::Color::fromIndex(3), cad::Color::fromIndex(4), kWhite},
                      TableColourCase{true, cad::Color::none(), cad::Color::none(), kWhite},
                      TableColourCase{true, cad::Color::fromRgb(200, 200, 200), cad::Color::none(), kWhite},
                      TableColourCase{false, cad::Color::fromIndex(3), cad::Color::fromIndex(4), cad::Color::none()},
                      TableColourCase{false, cad::Color::none(), cad::Color::none(), cad::Color::none()}));

// ---------------------------------------------------------------- arrows

TEST_F(EntityCreation, AnArrowIsAShaftAndTwoHeadLinesFifteenDegreesAside)
{
    const std::size_t before = model()->entityCount();
    const cad::Point3d far = NakresliSipku(P(0, 0), 10, 0, model(), db().layerZero(), false, false);
    // The returned point is the tip, 3.6 beyond the start of the shaft at 10 along angle 0.
    EXPECT_NEAR(far.x, 13.6, 1e-12);
    ASSERT_EQ(model()->entityCount(), before + 3);
    // The entities are listed in the order they were appended, so index before is the shaft and
    // the next two are the head lines.
    const auto ids = model()->entities();
    const auto* shaft = peek<cad::Line>(ids[before]);
    EXPECT_EQ(shaft->startPoint(), P(10, 0));
    for (int i = 1; i <= 2; ++i) {
        const auto* head = peek<cad::Line>(ids[before + i]);
        EXPECT_EQ(head->startPoint(), far);
        const cad::Vector3d v = head->endPoint() - far;
        EXPECT_NEAR(v.length(), 2.0, 1e-12);
        // The head lines run back from the tip, so v.x is negative; negating it measures the angle
        // against the shaft, and fabs accepts either side. kPi / 12 is 15 degrees.
        EXPECT_NEAR(std::fabs(std::atan2(v.y, -v.x)), cad::kPi / 12, 1e-12);
    }

    // With both flags set the head sits at the near end, at distance 10, and its lines shrink from
    // 2 to 1. At a quarter turn the arrow lies along y, so the lines must run to y above 10, back
    // over the shaft.
    NakresliSipku(P(0, 0), 10, cad::kPi / 2, model(), db().layerZero(), true, true);
    const auto* head = peek<cad::Line>(model()->entities().back());
    EXPECT_NEAR(head->startPoint().y, 10, 1e-12) << "reversed: the head at the near end";
    EXPECT_NEAR((head->endPoint() - head->startPoint()).length(), 1.0, 1e-12);
    EXPECT_GT(head->endPoint().y, 10);
}

// ---------------------------------------------------------------- the drawing as a file

std::string run(const std::string& command)
{
    // Only the output is kept, so a command that fails is noticed through the text missing from
    // it.
    return vxtest::runCapturing(command).output;
}

TEST_F(EntityCreation, ADrawingOfEveryKindPassesTheIndependentAuditAndReadsBack)
{
    closeModel();
    const cad::ObjectId kacena = NactiBlok(L"vyxc_kacena", false);
    ASSERT_FALSE(kacena.isNull());
    ParametryBloku p = blockParams(kacena);
    p.Atributy[L"VYSKA"] = {L"245.30", false, -1, -1};
    p.Atributy[L"POPIS"] = {L"", false, -1, -1};
    p.DynVlastnosti.PridejCele(L"ODKAZ", 1);
    p.DynVlastnosti.PridejRealne(L"DL_ODKAZU", 12.5);
    p.DynVlastnosti.PridejRealne(L"VYS_KACENY", 5.0);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    NastavDynamickeVlastnosti(ref, p);

    for (int h = 0; h <= 5; ++h)
        for (int v = 0; v <= 3; ++v) {
            if ((h == 3 || h == 5) && v != 0)
                continue;  // aligned and fit exist on the baseline only
            ParametryTextu t;
            t.Pozice = P(h * 20.0, v * 10.0);
            t.Text = L"T" + std::to_wstring(h) + L"_" + std::to_wstring(v);
            t.HorizontalniRezim = h;
            t.VertikalniRezim = v;
            cad::Text* text = nullptr;
            VytvorText(text, t, model());
        }
    CVyxTabulka table;
    table.Titulek = L"Tabulka";
    table.Sloupce = {{20, L"Bod", 4}, {30, L"Výška", 6}};
    table.PridejRadek().Bunky = {{L"1", 4}, {L"245.30", 6}};
    cad::Table* tab = nullptr;
    VytvorTabulku(tab, table, model());
    NakresliSipku(P(0, -20), 5, 0.3, model(), db().layerZero(), false, false);
    closeModel();

    const std::filesystem::path file = temp.path() / "vse.dxf";
    ASSERT_EQ(cad::writeDrawing(db(), file), cad::Status::Success);
    // 2>&1 brings the script's error output into report, so it is shown when a check below fails.
    // The quotes keep a path with spaces in one argument.
    const std::string report = run("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_check.py '" + os::utf8FromPath(file) +
                                   "' 2>&1");
    // Fixes must be 0 as well, since a drawing that the audit had to repair would otherwise pass.
    EXPECT_NE(report.find("audit errors=0 fixes=0"), std::string::npos) << report;
    EXPECT_NE(report.find("insert vyxc_kacena VYSKA=245.30 POPIS="), std::string::npos) << report;
    EXPECT_NE(report.find("text T4_0"), std::string::npos) << report;

    std::unique_ptr<cad::Database> back;
    std::string error;
    ASSERT_EQ(cad::readDrawing(file, back, &error), cad::Status::Success) << error;
    int texts = 0, tables = 0, lines = 0, references = 0;
    // The entities are told apart by class and counted instead of being looked up one by one, and
    // the totals at the end catch one that is lost or doubled.
    const auto* ms = dynamic_cast<const cad::BlockTableRecord*>(back->peek(back->modelSpace()));
    for (cad::ObjectId id : ms->entities()) {
        const cad::Object* o = back->peek(id);
        if (const auto* t = dynamic_cast<const cad::Text*>(o)) {
            ++texts;
            // Characters 1 and 3 of a name such as T4_2 are its mode digits, giving h 4, v 2 and
            // the point (80, 20) where it was written. This needs both modes to stay below 10.
            const int h = t->textString()[1] - L'0', v = t->textString()[3] - L'0';
            EXPECT_EQ(t->anchorPoint(), P(h * 20.0, v * 10.0)) << os::toUtf8(t->textString());
        } else if (const auto* tb = dynamic_cast<const cad::Table*>(o)) {
            ++tables;
            EXPECT_EQ(tb->cell(2, 1).text, L"245.30");
        } else if (const auto* br = dynamic_cast<const cad::BlockReference*>(o)) {
            ++references;
            const auto props = br->dynamicProperties();
            const auto d = std::find_if(props.begin(), props.end(), [](const auto& p) { return p.name == L"DL_ODKAZU"; });
            // Has to end the test on failure, because d is dereferenced next.
            ASSERT_NE(d, props.end());
            EXPECT_EQ(std::get<double>(d->value), 12.5);
            const auto* a = dynamic_cast<const cad::Attribute*>(back->peek(br->attributeByTag(L"VYSKA")));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->textString(), L"245.30");
        } else if (dynamic_cast<const cad::Line*>(o)) {
            ++lines;
        }
    }
    // Six horizontal times four vertical modes make 24, less three vertical modes each for 3 and
    // 5, which leaves 18. The three lines counted below are the arrow's shaft and head; lines
    // inside a block belong to its definition, not to model space.
    EXPECT_EQ(texts, 18);
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(references, 1);
}

} // namespace
} // namespace enttest
