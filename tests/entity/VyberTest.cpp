// Picking a height from text-like entities with scripted picks.
#include "EntityFixture.h"

#include "_Spolecny/CVyxVyber.h"

namespace enttest {
namespace {

// Fixture for the picking functions. A test builds entities, queues its picks in the editor script
// and then calls choose(); the script serves the picks in the order they were queued, and the
// result lands in point and picked.
class Picking : public EntityTest {
protected:
    // Hands the entity over to the given block, or to model space when none is given. The raw
    // pointer is taken before the move, since e is empty afterwards, and the entity is closed so
    // that the picking code can open it by its id.
    template <class T>
    cad::ObjectId add(std::unique_ptr<T> e, cad::BlockTableRecord* into = nullptr)
    {
        cad::BlockTableRecord* b = into ? into : model();
        T* p = e.get();
        cad::ObjectId id;
        EXPECT_EQ(b->appendEntity(std::move(e), &id), cad::Status::Success);
        p->close();
        return id;
    }
    cad::ObjectId text(const std::wstring& s, const cad::Point3d& at, cad::BlockTableRecord* into = nullptr)
    {
        return add(std::make_unique<cad::Text>(at, s, 2.0), into);
    }
    // With no inner entity the top one counts as picked itself. Containers go from the innermost
    // reference to the outermost. The click is put at (0, 0), so a test that expects another point
    // proves that the point came from the entity and not from the click.
    void pick(cad::ObjectId top, cad::ObjectId inner = {}, std::vector<cad::ObjectId> containers = {})
    {
        host->editor().script().pick(host::PickedEntity{top, inner.isNull() ? top : inner, containers, P(0, 0), 0});
    }
    // The picks must already be queued, because VyberText() runs through to its result within this
    // call. Model space is closed first, so no test has to remember it after adding entities.
    int choose(bool repeat = false)
    {
        closeModel();
        return VyberText(point, picked, repeat);
    }
    // An attribute definition of a block (flags 1: hidden).
    void attributeDefinition(cad::BlockTableRecord* b, const wchar_t* tag, const wchar_t* preset,
                             const cad::Point3d& at, int flags = 0)
    {
        auto a = std::make_unique<cad::AttributeDefinition>();
        a->setTag(tag);
        // A null preset leaves the definition without a default text, which differs from setting
        // an empty one.
        if (preset)
            a->setTextString(preset);
        if (flags)
            a->setAttributeFlags(flags);
        a->setPosition(at);
        a->setHeight(2.0);
        add(std::move(a), b);
    }
    // A reference of the block at (100, 50) on layer 0 with the attribute's value.
    cad::ObjectId reference(cad::ObjectId block, const wchar_t* tag, const wchar_t* value)
    {
        // Neither rotated nor scaled, so a block point (x, y) is shown at (x + 100, y + 50).
        ParametryBloku p;
        p.Blok = block;
        p.Hladina = db().layerZero();
        p.Vlozeni = P(100, 50);
        p.Atributy[tag] = {value, false, -1, -1};
        cad::BlockReference* r = nullptr;
        return VytvorReferenciBloku(r, p, model(), true, false);
    }
    cad::Point2d point;
    std::wstring picked;
};

// One case: the text as it stands in the drawing, the text VyberText() is expected to hand back,
// and whether that counts as a number.
struct Normalised {
    std::wstring text;
    std::wstring result;
    bool number;
};

class PickedText : public Picking, public ::testing::WithParamInterface<Normalised> {};

TEST_P(PickedText, IsNormalisedAndTestedAsADecimalNumber)
{
    pick(text(GetParam().text, P(3, 4)));
    const int r = choose();
    // The normalised text is handed back even when it is refused as a number, so a caller has to
    // look at the return value and not at whether picked is filled.
    EXPECT_EQ(picked, GetParam().result);
    EXPECT_EQ(r, GetParam().number ? VYBER_NORMAL : VYBER_CHYBA);
    if (!GetParam().number) {
        EXPECT_NE(output().find(L"\nVybraný text není převoditelný na číslo v desetinném formátu"), std::wstring::npos);
    }
}

// A comma and a space both turn into a dot, a letter O and a percent sign into a zero. So "1 250"
// gives 1.250 and not 1250, "1%" gives 10, and "245.3 m" gives "245.3.m", whose second dot makes
// it no number.
INSTANTIATE_TEST_SUITE_P(Texts, PickedText,
                         ::testing::Values(Normalised{L"125,40", L"125.40", true}, Normalised{L"1 250", L"1.250", true},
                                           Normalised{L"O.5", L"0.5", true}, Normalised{L"245.3 m", L"245.3.m", false},
                                           Normalised{L"+3.25", L"+3.25", true}, Normalised{L"1%", L"10", true},
                                           Normalised{L"zdi", L"zdi", false}));

TEST(DecimalNumber, WholeTextMustBeANumber)
{
    // A sign and a missing whole part are accepted, but a dot needs digits after it, a sign must
    // touch its number, and an exponent is refused. "1,5" fails here although a picked "125,40"
    // passes, because picking replaces the comma before the text is judged.
    for (const wchar_t* yes : {L"12", L"-0.5", L".5", L"+3.25"})
        EXPECT_TRUE(JeDesetinneCislo(yes)) << yes;
    for (const wchar_t* no : {L"1.", L"1e3", L"1,5", L"", L"- 1", L"1.2.3"})
        EXPECT_FALSE(JeDesetinneCislo(no)) << no;
}

TEST_F(Picking, ACentredTextGivesItsAlignmentPointALeftOneItsPosition)
{
    // Position and alignment point differ on purpose: taking the wrong one would give (0, 0) and
    // not (7, 8).
    auto centred = std::make_unique<cad::Text>(P(0, 0), L"10", 2.0);
    centred->setHorizontalMode(cad::TextHorzMode::Center);
    centred->setAlignmentPoint(P(7, 8));
    pick(add(std::move(centred)));
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(point, cad::Point2d(7, 8));

    pick(text(L"11", P(3, 4)));
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(point, cad::Point2d(3, 4));
}

TEST_F(Picking, AnMTextGivesItsFirstLineAndItsLocation)
{
    auto m = std::make_unique<cad::MText>();
    // \P is the paragraph break of MText, so the contents are two lines, and just "245,30" may
    // reach the number test. With the second line included the text would be refused.
    m->setContents(L"245,30\\Pterén");
    m->setLocation(P(20, 30));
    pick(add(std::move(m)));
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(picked, L"245.30");
    EXPECT_EQ(point, cad::Point2d(20, 30));
}

TEST_F(Picking, AMultileaderGivesItsTextAndTheFirstVertexOfItsLeader)
{
    auto ml = std::make_unique<cad::Multileader>();
    ml->setContents(L"301,5");
    cad::Multileader::Leader leader;
    // Two vertices, of which the first is the expected one; (45, 46) would mean the line was read
    // from its other end.
    leader.lines.push_back({{P(40, 41), P(45, 46)}});
    ml->addLeader(leader);
    pick(add(std::move(ml)));
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(picked, L"301.5");
    EXPECT_EQ(point, cad::Point2d(40, 41));
}

// A multileader without a leader line (its leaders removed, or so read from a file) stands
// where its text stands, in model space and inside a block; the pick was taken at (0, 0) or
// at the reference's insertion point, a place the drawing does not hold.
TEST_F(Picking, AMultileaderWithoutALeaderLineGivesItsTextLocation)
{
    // Builds a fresh multileader for each use, because add() takes ownership of the one it is
    // given.
    auto bezOdkazu = [] {
        auto ml = std::make_unique<cad::Multileader>();
        ml->setContents(L"248,25");
        ml->setTextLocation(P(1, 2));
        return ml;
    };
    pick(add(bezOdkazu()));
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(picked, L"248.25");
    EXPECT_EQ(point, cad::Point2d(1, 2));

    cad::ObjectId inner;
    const cad::ObjectId block = makeBlock(L"B", [&](cad::BlockTableRecord* b) { inner = add(bezOdkazu(), b); });
    ParametryBloku p;
    p.Blok = block;
    p.Hladina = db().layerZero();
    p.Vlozeni = P(100, 50);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    // The text location (1, 2) is in block coordinates and has to be moved by the insertion point:
    // (1 + 100, 2 + 50) = (101, 52).
    pick(ref, inner, {ref});
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(point, cad::Point2d(101, 52));
}

TEST_F(Picking, ATextInsideABlockReferenceStandsWhereTheReferenceShowsIt)
{
    cad::ObjectId inner;
    const cad::ObjectId block = makeBlock(L"B", [&](cad::BlockTableRecord* b) { inner = text(L"7", P(1, 2), b); });
    ParametryBloku p;
    p.Blok = block;
    p.Hladina = db().layerZero();
    p.Vlozeni = P(100, 50);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    // The reference is passed as the container as well; the inner text knows nothing of where its
    // block is shown, so the reference has to supply the move.
    pick(ref, inner, {ref});
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(point, cad::Point2d(101, 52));
}

TEST_F(Picking, ANestedAttributeOfARotatedScaledReference)
{
    // The definition is closed inside the builder, before any reference is made from the block.
    const cad::ObjectId innerBlock = makeBlock(L"INNER", [](cad::BlockTableRecord* b) {
        auto a = std::make_unique<cad::AttributeDefinition>();
        a->setTag(L"VYSKA");
        a->setPosition(P(1, 2));
        cad::AttributeDefinition* p = a.get();
        b->appendEntity(std::move(a));
        p->close();
    });
    ParametryBloku p;
    p.Blok = innerBlock;
    p.Hladina = db().layerZero();
    p.Atributy[L"VYSKA"] = {L"250,75", false, -1, -1};

    // Directly in model space, rotated by 90 degrees and scaled by 2.
    p.Vlozeni = P(100, 50);
    // The definition's (1, 2) is scaled to (2, 4), turned by 90 degrees to (-4, 2) and moved by
    // (100, 50), which gives (96, 52).
    p.Rotace = cad::kPi / 2;
    p.MeritkoX = p.MeritkoY = 2;
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    const cad::ObjectId att = peek<cad::BlockReference>(ref)->attributeByTag(L"VYSKA");
    // What is picked is the attribute held by the reference, not the definition in the block, so
    // its value is "250,75".
    pick(ref, att, {ref});
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_EQ(picked, L"250.75");
    EXPECT_NEAR(point.x, 96, 1e-9);
    EXPECT_NEAR(point.y, 52, 1e-9);

    // Inside another block whose reference is rotated and scaled.
    p.Vlozeni = P(5, 0);
    // p is used a second time, so turn and scale are put back to neutral. The inner reference then
    // just shifts by (5, 0), and the outer one alone rotates and scales.
    p.Rotace = 0;
    p.MeritkoX = p.MeritkoY = 1;
    cad::ObjectId innerRef;
    // The inner reference is created while the outer block is being built, since it has to live in
    // that block and not in model space.
    const cad::ObjectId outerBlock = makeBlock(L"OUTER", [&](cad::BlockTableRecord* b) {
        cad::BlockReference* ir = nullptr;
        innerRef = VytvorReferenciBloku(ir, p, b, true, false);
    });
    ParametryBloku o;
    o.Blok = outerBlock;
    o.Hladina = db().layerZero();
    o.Vlozeni = P(100, 50);
    o.Rotace = cad::kPi / 2;
    o.MeritkoX = o.MeritkoY = 2;
    const cad::ObjectId outerRef = VytvorReferenciBloku(r, o, model(), true, false);
    const cad::ObjectId nestedAtt = peek<cad::BlockReference>(innerRef)->attributeByTag(L"VYSKA");
    // Innermost container first. The inner shift must count once: (1, 2) + (5, 0) = (6, 2) in the
    // outer block; counted twice it would be (11, 2) and the result would be off.
    pick(outerRef, nestedAtt, {innerRef, outerRef});
    EXPECT_EQ(choose(), VYBER_NORMAL);
    EXPECT_NEAR(point.x, 96, 1e-9);  // (6, 2) scaled to (12, 4), turned to (-4, 12), moved
    EXPECT_NEAR(point.y, 62, 1e-9);
}

TEST_F(Picking, NothingPickedEndsAtOnceOrAsksAgainWithTheRepeatFlag)
{
    // An empty Enter picks nothing. Without the repeat flag that ends the call with VYBER_NIC;
    // with it, as below, the user is told what to pick and asked again.
    host->editor().script().enter();
    EXPECT_EQ(choose(false), VYBER_NIC);
    output();

    host->editor().script().enter();
    pick(text(L"12", P(0, 0)));
    EXPECT_EQ(choose(true), VYBER_NORMAL);
    // Kept in a variable because two messages are looked for in the same text.
    const std::wstring out = output();
    EXPECT_NE(out.find(L"\nMusíte vybrat text, mtext, multileader (i v bloku nebo v referenci), nebo atribut!!! "),
              std::wstring::npos);
    EXPECT_NE(out.find(L"\nVyber text, mtext, multileader (i v bloku nebo v referenci), nebo atribut: "),
              std::wstring::npos);
    const auto& requests = host->editor().script().requests();
    EXPECT_EQ(requests.back().flags, 0x841);
    EXPECT_EQ(requests.back().mode, host::SelectionMode::NestedSingle);
}

TEST_F(Picking, CancelEndsThePick)
{
    host->editor().script().cancel();
    // Cancel wins over the repeat flag, unlike Enter, and has its own return value so that a
    // caller can tell the two apart.
    EXPECT_EQ(choose(true), VYBER_ZRUSENO);
}

TEST_F(Picking, ALineInsideABlockIsNoText)
{
    cad::ObjectId line;
    const cad::ObjectId block = makeBlock(L"B", [&](cad::BlockTableRecord* b) {
        line = add(std::make_unique<cad::Line>(P(0, 0), P(1, 1)), b);
    });
    ParametryBloku p;
    p.Blok = block;
    p.Hladina = db().layerZero();
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    pick(ref, line, {ref});
    // A wrong entity gives VYBER_CHYBA, the same value as a text that is no number.
    EXPECT_EQ(choose(false), VYBER_CHYBA);

    // With the repeat flag the same wrong pick is reported and the next queued pick, the text, is
    // taken instead.
    pick(ref, line, {ref});
    pick(text(L"3", P(0, 0)));
    EXPECT_EQ(choose(true), VYBER_NORMAL);
    EXPECT_NE(output().find(L"\nNebyl vybrán atribut, text nebo Mtext, nebo MLeader byť jako součást bloku !!"),
              std::wstring::npos);
}

TEST_F(Picking, OtherPicksTakeThePickFirstSetOrAskAgain)
{
    const cad::ObjectId t = text(L"x", P(0, 0));
    closeModel();
    // No pick is queued in the script for this call, so the id can come from the pick-first set
    // alone. The text "x" is no number, which does not matter to VyberTextId().
    doc().pickFirst().push_back(host::PickedEntity{t, t, {}, P(0, 0), 0});
    cad::ObjectId id;
    EXPECT_EQ(VyberTextId(id, false), VYBER_OK);
    EXPECT_EQ(id, t);
    EXPECT_TRUE(doc().pickFirst().empty()) << "the pick-first set is cleared";

    host->editor().script().enter();
    host->editor().script().pick(host::PickedEntity{t, t, {}, P(0, 0), 0});
    EXPECT_EQ(VyberTextId(id, true), VYBER_OK);
    EXPECT_NE(output().find(L"\nMusíte vybrat TEXT, MTEXT nebo MultiODKAZ!!!"), std::wstring::npos);
    host->editor().script().cancel();
    // Cancel ends this function as well despite the repeat flag, but under another code than
    // VyberText() uses.
    EXPECT_EQ(VyberTextId(id, true), VYBER_NIC_NEVYBRANO);
}

TEST_F(Picking, APolylineSegmentComesBackAsALineWithItsPolyline)
{
    auto pl = std::make_unique<cad::Polyline>();
    pl->addVertex(cad::Point2d(0, 0));
    pl->addVertex(cad::Point2d(10, 0));
    pl->addVertex(cad::Point2d(10, 5));
    const cad::ObjectId id = add(std::move(pl));
    closeModel();
    // The last value, 2, names the picked segment counted from 1: it runs from (10, 0) to (10, 5).
    // Segment 1 would be the one from (0, 0) to (10, 0).
    host->editor().script().pick(host::PickedEntity{id, id, {}, P(10, 2), 2});
    cad::Entity* e = nullptr;
    std::unique_ptr<cad::Entity> segment;
    cad::ObjectId polyline;
    // The segment is a separate line owned by the caller through the unique_ptr; the polyline it
    // was taken from comes back as an id.
    EXPECT_EQ(VyberUsecku2(e, segment, polyline, false, false), VYBER_OK);
    const auto* line = dynamic_cast<const cad::Line*>(segment.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startPoint(), P(10, 0));
    EXPECT_EQ(line->endPoint(), P(10, 5));
    EXPECT_EQ(polyline, id);

    cad::ObjectId inner;
    const cad::ObjectId block = makeBlock(L"B", [&](cad::BlockTableRecord* b) { inner = text(L"7", P(1, 2), b); });
    ParametryBloku p;
    p.Blok = block;
    p.Hladina = db().layerZero();
    cad::BlockReference* r = nullptr;
    const cad::ObjectId ref = VytvorReferenciBloku(r, p, model(), true, false);
    closeModel();
    host->editor().script().pick(host::PickedEntity{ref, inner, {ref}, P(0, 0), 0});
    // segment and polyline still hold the results of the first pick here, so the return value is
    // what tells the caller that nothing usable was picked.
    EXPECT_EQ(VyberUsecku2(e, segment, polyline, false, false), VYBER_SPATNA_ENTITA);
    EXPECT_NE(output().find(L"\nNebyla vybrána úsečka, je třeba vybrat úsečku, byť jako součást bloku !!"),
              std::wstring::npos);

    const cad::ObjectId t = text(L"x", P(50, 50));
    closeModel();
    cad::Entity* te = nullptr;
    host->editor().script().pick(host::PickedEntity{t, t, {}, P(0, 0), 0});
    // The entity comes back open, so the caller has to close it.
    EXPECT_EQ(VyberTextNeboAtribut(te, false, true), VYBER_OK);
    EXPECT_TRUE(te->isOpen());
    te->close();
}

// A click on an attribute of a reference, as the user picks it: the block's attribute
// definition under it (with a default text, hidden in a reference) is not what was picked.
TEST_F(Picking, AClickOnAnAttributeOfAReferenceGivesTheAttribute)
{
    const cad::ObjectId block = makeBlock(L"KOTA", [&](cad::BlockTableRecord* b) {
        attributeDefinition(b, L"VYSKA", L"0,00", P(1, 2));
    });
    reference(block, L"VYSKA", L"250,75");
    closeModel();
    // A bare point and not a ready entity: which entity lies under it is part of what is tested.
    // The attribute stands at (1 + 100, 2 + 50) = (101, 52), and the block's definition could be
    // hit at the same place.
    host->editor().script().point(102, 53);
    EXPECT_EQ(VyberText(point, picked, false), VYBER_NORMAL) << output();
    // "0.00" here would mean that the definition's default text was taken.
    EXPECT_EQ(picked, L"250.75");
    EXPECT_EQ(point, cad::Point2d(101, 52));
}

// A hidden attribute of a reference is not shown and not picked: a click beside a height
// text, nearer to where the hidden attribute stands, gives the text.
TEST_F(Picking, AClickBesideAHiddenAttributeGivesTheTextShown)
{
    const cad::ObjectId block = makeBlock(L"STUDNA", [&](cad::BlockTableRecord* b) {
        text(L"248,5", P(1, 2), b);
        // Shown at (101, 54.3), while the height text stands at (101, 52). The click at y = 54.2
        // is therefore 0.1 from the level of the hidden attribute and 2.2 from that of the text.
        attributeDefinition(b, L"KLIC", nullptr, P(1, 4.3), 1);
    });
    const cad::ObjectId ref = reference(block, L"KLIC", L"123456789");
    closeModel();
    const auto* reference = peek<cad::BlockReference>(ref);
    ASSERT_NE(reference, nullptr);
    const auto* klic = peek<cad::Attribute>(reference->attributeByTag(L"KLIC"));
    ASSERT_NE(klic, nullptr);
    // A precondition: the hidden flag must have passed from the definition to the attribute,
    // otherwise the click would prove nothing.
    ASSERT_TRUE(klic->isInvisible());
    host->editor().script().point(106.9, 54.2);
    EXPECT_EQ(VyberText(point, picked, false), VYBER_NORMAL) << output();
    EXPECT_EQ(picked, L"248.5");
    EXPECT_EQ(point, cad::Point2d(101, 52));
}

} // namespace
} // namespace enttest
