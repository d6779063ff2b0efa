// Editor prompts answered from the scripted queue: parsing, Enter and Esc, refused
// input asked again, and a prompt without an answer failing instead of waiting.
#include "HostFixture.h"
#include "../cad/DrawingEdits.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <chrono>

namespace {

using hosttest::HostTest;
using host::Point3d;
using host::Result;

// A typed point and the point it must give when the prompt has the base point (10,10,1).
struct PointCase {
    const wchar_t* typed;
    Point3d expected;
};

class PointTextTest : public HostTest, public ::testing::WithParamInterface<PointCase> {};

// Absolute text ignores the base point, and a missing z becomes 0: "10,20" gives (10,20,0). Text
// with "@" is added to the base and a missing z keeps the base's, so "@5,-5" gives (10+5, 10-5, 1)
// = (15,5,1), and "@" alone gives the base itself. Blanks around the numbers and an exponent are
// accepted.
TEST_P(PointTextTest, TypedPointIsRead)
{
    input().text(GetParam().typed);
    auto r = host.editor().getPoint(Point3d(10, 10, 1), L"\nNext point: ");
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointTextTest,
                         ::testing::Values(PointCase{L"10,20", Point3d(10, 20, 0)},
                                           PointCase{L" 1.5 , -2 , 3 ", Point3d(1.5, -2, 3)},
                                           PointCase{L"@5,-5", Point3d(15, 5, 1)},
                                           PointCase{L"@1,2,3", Point3d(11, 12, 4)},
                                           PointCase{L"@", Point3d(10, 10, 1)},
                                           PointCase{L"1e2,0", Point3d(100, 0, 0)}));

class BadPointTextTest : public HostTest, public ::testing::WithParamInterface<const wchar_t*> {};

// The bad text is followed by a good point in the queue. Getting (7,8,0) from a single call shows
// that the prompt dropped the first answer, said so and asked again, instead of returning an error
// to its caller.
TEST_P(BadPointTextTest, RefusedTextAsksAgain)
{
    input().text(GetParam()).text(L"7,8");
    auto r = host.editor().getPoint(L"\nPoint: ");
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value, Point3d(7, 8, 0));
    EXPECT_NE(output().find(L"Neplatné zadání bodu."), std::wstring::npos);
}

// No number at all, too few and too many coordinates, a wrong separator, an empty coordinate, two
// decimal points in one number, and a letter after a valid number. The last one shows that the
// text has to be read to its end.
INSTANTIATE_TEST_SUITE_P(Cases, BadPointTextTest,
                         ::testing::Values(L"abc", L"1", L"1,2,3,4", L"1;2", L"1,,2", L"12,5.5.5", L"1,2x"));

// Four answers serve three prompts. Enter gives None and Esc gives Cancel, while the third prompt,
// with InputNoEmpty, refuses its Enter and takes the point within the same call. The empty queue
// at the end proves that the refused Enter was used up.
TEST_F(HostTest, PointPromptAnswersNoneCancelAndRefusesEnterWhenAsked)
{
    input().enter().cancel().enter().point(1, 2);
    EXPECT_EQ(host.editor().getPoint(L"\nA: ").status, Result::None);
    EXPECT_EQ(host.editor().getPoint(L"\nB: ").status, Result::Cancel);
    auto r = host.editor().getPoint(L"\nC: ", host::InputNoEmpty);
    EXPECT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value, Point3d(1, 2, 0));
    EXPECT_TRUE(input().empty());
}

// The queue is empty, so the prompt has to throw. The exception carries the prompt's text, which
// tells the writer of a script where an answer is missing.
TEST_F(HostTest, PromptWithoutAnAnswerFailsInsteadOfWaiting)
{
    try {
        host.editor().getPoint(L"\nVyber bod na trase: ");
        // Reached only when the prompt returned without throwing; FAIL leaves the test at once.
        FAIL() << "no exception";
    } catch (const host::NoScriptedAnswer& e) {
        EXPECT_NE(std::string(e.what()).find("Vyber bod na trase:"), std::string::npos);
    }
}

// The answer is echoed right behind the prompt, with no separator of its own, so any blank between
// them comes from the prompt's text.
TEST_F(HostTest, PromptAndTypedAnswerShowOnTheCommandLine)
{
    input().text(L"3,4");
    host.editor().getPoint(L"\nVyber bod: ");
    EXPECT_EQ(output(), L"\nVyber bod: 3,4");
}

// Prompts that bring no line break of their own still start a line: after an echoed
// answer, after a message; the very first one, and one that brings its break, get no
// extra empty line.
TEST_F(HostTest, EachPromptStartsALineOfItsOwn)
{
    // Empties the command line so that the first prompt really is the first text on it. Otherwise
    // it would get a line break in front and the expected text would not match.
    host.commandLine().clear();
    // One answer for each of the five prompts below, in order: three points, a free text for the
    // keyword prompt and an Enter for the empty prompt.
    input().text(L"0,0").text(L"10,0").text(L"20,5").text(L"x").enter();
    host.editor().getPoint(L"Zadej první bod trasy: ");
    host.editor().getPoint(L"Zadej další bod trasy: <Enter - konec>");
    host.editor().getPoint(L"\nZadej další bod trasy: <Enter - konec>");
    host.commandLine().print(L"\nHotovo.");
    // With no keywords listed any text is an answer, so "x" is taken and not refused.
    host.editor().getKeyword(L"Pokračovat? ", {});
    // An empty prompt answered by Enter prints nothing, not even a line break, so the expected
    // output ends with the "x" before it.
    host.editor().getPoint(L"");
    EXPECT_EQ(output(), L"Zadej první bod trasy: 0,0"
                        L"\nZadej další bod trasy: <Enter - konec>10,0"
                        L"\nZadej další bod trasy: <Enter - konec>20,5"
                        L"\nHotovo."
                        L"\nPokračovat? x");
}

// The two commands add different amounts, so the sum tells which of them ran: 1 means LOOK alone,
// 100 MODAL alone and 101 both.
TEST_F(HostTest, TransparentCommandRunsInsideAPrompt)
{
    int runs = 0;
    host.commands().add(L"T", L"LOOK", L"LOOK", host::CommandTransparent, [&] { ++runs; });
    host.commands().add(L"T", L"MODAL", L"MODAL", host::CommandModal, [&] { runs += 100; });
    input().text(L"'LOOK").text(L"'MODAL").text(L"1,1");
    auto r = host.editor().getPoint(L"\nBod: ");
    EXPECT_EQ(runs, 1);
    // A modal command is no answer and no command inside a prompt.
    EXPECT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value, Point3d(1, 1, 0));
    // After the transparent command the prompt is shown again without a complaint. The modal one
    // is treated as a bad point: its text is echoed, the refusal printed and the prompt repeated.
    EXPECT_EQ(output(), L"\nBod: 'LOOK\nBod: 'MODAL\nNeplatné zadání bodu.\nBod: 1,1");
}

// The z is dropped both from a ready-made point and from typed text, so (1,2,3) gives (1,2,0) and
// "4,5,6" gives (4,5,0).
TEST_F(HostTest, PlanFlagDropsTheElevation)
{
    input().point(1, 2, 3).text(L"4,5,6");
    EXPECT_EQ(host.editor().getPoint(L"\nP: ", 0x840).value, Point3d(1, 2, 0));
    EXPECT_EQ(host.editor().getPoint(L"\nP: ", host::InputPlan).value, Point3d(4, 5, 0));
}

// The first corner serves as the base for "@": (1+10, 1+5) = (11,6).
TEST_F(HostTest, CornerIsRelativeToTheFirstCorner)
{
    input().text(L"@10,5");
    auto r = host.editor().getCorner(Point3d(1, 1, 0), L"\nOther corner: ");
    EXPECT_EQ(r.value, Point3d(11, 6, 0));
}

// What is typed and what must come back. The text "<enter>" is a marker of this test and stands
// for the Enter key, not for typed characters.
struct KeywordCase {
    const wchar_t* typed;
    Result status;
    const wchar_t* keyword;
};

class KeywordTest : public HostTest, public ::testing::WithParamInterface<KeywordCase> {};

// Case is ignored and a beginning is enough if it fits one keyword only: "NAP" fits just Napoveda,
// while "N" fits both Ne and Napoveda. The value comes back spelled as in the list, not as typed.
TEST_P(KeywordTest, AnswerIsOneOfTheKeywords)
{
    input().push(std::wstring(GetParam().typed) == L"<enter>" ? host::Answer::enter() : host::Answer::typed(GetParam().typed));
    // When the first answer is taken, this one stays unread, so the test does not check that the
    // queue is empty. A refused answer therefore always shows up as Ne.
    input().text(L"Ne"); // for answers that are refused and asked again
    auto r = host.editor().getKeyword(L"\nPokračovat? [Ano/Ne/Napoveda]: ", {L"Ano", L"Ne", L"Napoveda"});
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.value, GetParam().keyword);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordTest,
                         ::testing::Values(KeywordCase{L"ano", Result::Normal, L"Ano"},
                                           KeywordCase{L"A", Result::Normal, L"Ano"},
                                           KeywordCase{L"NAP", Result::Normal, L"Napoveda"},
                                           KeywordCase{L"N", Result::Normal, L"Ne"},     // ambiguous: asked again
                                           KeywordCase{L"xyz", Result::Normal, L"Ne"},   // unknown: asked again
                                           KeywordCase{L"<enter>", Result::None, L""}));

// An empty keyword list turns the prompt into a free one: the text comes back as typed, and Enter
// gives None.
TEST_F(HostTest, KeywordPromptWithoutKeywordsTakesAnyTextOrEnter)
{
    input().text(L"cokoli").enter();
    EXPECT_EQ(host.editor().getKeyword(L"\nEnter - návrat do dial logu...").value, L"cokoli");
    EXPECT_EQ(host.editor().getKeyword(L"\nEnter - návrat do dial logu...").status, Result::None);
}

// The same text is queued twice. The first prompt stops at the blank and returns "Nová"; the
// second returns its own answer whole, so the cut-off rest is not carried over. Enter counts as an
// empty string with status Normal here, unlike at the point and keyword prompts, where it gives
// None.
TEST_F(HostTest, StringPromptEndsAtABlankUnlessSpacesAreAllowed)
{
    input().text(L"Nová trasa 1").text(L"Nová trasa 1").enter();
    EXPECT_EQ(host.editor().getString(L"\nNázev: ").value, L"Nová");
    EXPECT_EQ(host.editor().getString(L"\nNázev: ", true).value, L"Nová trasa 1");
    auto empty = host.editor().getString(L"\nNázev: ", true);
    EXPECT_EQ(empty.status, Result::Normal);
    EXPECT_EQ(empty.value, L"");
}

// Shared by the real and integer tests. When accepted is false, the prompt has to refuse the text
// and ask again.
struct NumberCase {
    const wchar_t* typed;
    int flags;
    bool accepted;
};

class RealTest : public HostTest, public ::testing::WithParamInterface<NumberCase> {};

// The 99 queued second marks a refusal: it is returned only if the first text was turned down. For
// "12,5" the result is 99, which matches accepted being false; for "12.5" it is 12.5. No case may
// therefore type 99 itself.
TEST_P(RealTest, RefusedNumbersAreAskedAgain)
{
    input().text(GetParam().typed).text(L"99");
    auto r = host.editor().getReal(L"\nVýška: ", GetParam().flags);
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value == 99.0, !GetParam().accepted) << r.value;
}

// The decimal sign is a point, so the comma in "12,5" is refused. Zero, a negative number and
// empty text are refused here under the flag that forbids each of them.
INSTANTIATE_TEST_SUITE_P(Cases, RealTest,
                         ::testing::Values(NumberCase{L"12.5", 0, true}, NumberCase{L"-0.25", 0, true},
                                           NumberCase{L"12,5", 0, false}, NumberCase{L"abc", 0, false},
                                           NumberCase{L"0", host::InputNoZero, false},
                                           NumberCase{L"-1", host::InputNoNegative, false},
                                           NumberCase{L"", host::InputNoEmpty, false}));

class IntegerTest : public HostTest, public ::testing::WithParamInterface<NumberCase> {};

// Works with the same 99 marker as the real numbers. The limits are those of a signed 16-bit
// integer: 32767 and -32768 pass, while 32768 is one too many and is asked again, not wrapped
// round to a negative value.
TEST_P(IntegerTest, SixteenBitWholeNumbersOnly)
{
    input().text(GetParam().typed).text(L"99");
    auto r = host.editor().getInteger(L"\nPočet: ", GetParam().flags);
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.value == 99, !GetParam().accepted) << r.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerTest,
                         ::testing::Values(NumberCase{L"32767", 0, true}, NumberCase{L"-32768", 0, true},
                                           NumberCase{L"32768", 0, false}, NumberCase{L"2.5", 0, false},
                                           NumberCase{L"-3", host::InputNoNegative, false},
                                           NumberCase{L"0", host::InputNoZero, false}));

// Three ways to give a distance: the number 7 itself; the point (3,4) measured from the base
// (0,0), which is the root of 9+16, so 5; and two points when there is no base. In the last one
// "@0,2" is relative to the first point just given, hence 2.
TEST_F(HostTest, DistanceIsANumberOrThePointsDistance)
{
    input().text(L"7").text(L"3,4").point(0, 0).text(L"@0,2");
    EXPECT_DOUBLE_EQ(host.editor().getDistance(Point3d(0, 0, 0), L"\nD: ").value, 7);
    EXPECT_DOUBLE_EQ(host.editor().getDistance(Point3d(0, 0, 0), L"\nD: ").value, 5);
    // Without a base point the second point is asked.
    EXPECT_DOUBLE_EQ(host.editor().getDistance(std::nullopt, L"\nD: ").value, 2);
}

// ---- selection

class SelectionTest : public HostTest {
protected:
    // Puts the entity into the given block, or into model space when the id is null, and returns
    // its id. Ownership passes to the database, so tests keep the id and not a pointer.
    cad::ObjectId add(std::unique_ptr<cad::Entity> e, cad::ObjectId blockId = {})
    {
        cad::Database& db = doc().database();
        return vxtest::append(db, blockId.isNull() ? db.modelSpace() : blockId, std::move(e));
    }

    // Creates an empty block, to be filled through add() with the id returned here.
    cad::ObjectId addBlock(const std::wstring& name)
    {
        cad::Database& db = doc().database();
        cad::SymbolTable* table = nullptr;
        EXPECT_EQ(db.open(db.blockTable(), cad::OpenMode::Write, table), cad::Status::Success);
        cad::ObjectId id;
        auto record = std::make_unique<cad::BlockTableRecord>(name);
        // The record is moved into the table on the next line, so this pointer is the only way
        // left to close it. Both the record and the table are closed before the id is handed out,
        // so neither stays open for writing.
        cad::BlockTableRecord* raw = record.get();
        EXPECT_EQ(table->add(std::move(record), &id), cad::Status::Success);
        raw->close();
        table->close();
        return id;
    }
};

// An entity outside the filter ends a single pick with an error; the prompt does not ask again.
// That is why the line, queued second, is still there for the second call.
TEST_F(SelectionTest, SinglePickKeepsOnlyEntitiesOfTheFilter)
{
    cad::ObjectId line = add(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    cad::ObjectId circle = add(std::make_unique<cad::Circle>(Point3d(50, 50, 0), 5));
    input().pick(circle).pick(line);
    auto refused = host.editor().select(host::SelectionMode::Single, {L"LINE", L"LWPOLYLINE"});
    EXPECT_EQ(refused.status, Result::Error);
    auto taken = host.editor().select(host::SelectionMode::Single, {L"LINE", L"LWPOLYLINE"});
    ASSERT_EQ(taken.status, Result::Normal);
    ASSERT_EQ(taken.set.length(), 1u);
    EXPECT_EQ(taken.set.name(0), line);
}

// Three ways to answer with text: a point close to an entity, a handle, and a point where nothing
// lies. The last only prints a message, and the selection goes on until Enter. The set keeps the
// order of picking.
TEST_F(SelectionTest, PointsAndHandlesPickWhatLiesThere)
{
    cad::ObjectId line = add(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    cad::ObjectId circle = add(std::make_unique<cad::Circle>(Point3d(50, 50, 0), 5));
    wchar_t handle[32];
    // The form is "#" followed by the handle in hexadecimal. The cast makes the argument match
    // %llX whatever integer type the handle has.
    std::swprintf(handle, 32, L"#%llX", static_cast<unsigned long long>(circle.handle()));
    // The first point lies 0.01 off the line, so the pick works with a tolerance and not only for
    // an exact hit.
    input().text(L"5,0.01").text(handle).text(L"500,500").enter();
    auto r = host.editor().select(host::SelectionMode::Ordinary);
    ASSERT_EQ(r.status, Result::Normal);
    ASSERT_EQ(r.set.length(), 2u);
    EXPECT_EQ(r.set.name(0), line);
    EXPECT_EQ(r.set.name(1), circle);
    EXPECT_NE(output().find(L"Nic nenalezeno."), std::wstring::npos);
}

// Enter on an empty selection is an error here, not None as at a point prompt, so callers can tell
// it from Esc by the status alone.
TEST_F(SelectionTest, NothingSelectedIsAnErrorAndEscCancels)
{
    input().enter().cancel();
    EXPECT_EQ(host.editor().select(host::SelectionMode::Ordinary).status, Result::Error);
    EXPECT_EQ(host.editor().select(host::SelectionMode::Ordinary).status, Result::Cancel);
}

// The text stands at (1,2) in the block and the block is inserted at (100,50), so in the drawing
// the text begins at (101,52) and the pick at (101.5,52.5) falls on it. The same pick is queued
// twice, once for each mode.
TEST_F(SelectionTest, NestedPickGivesTheInnermostEntityAndItsContainers)
{
    cad::ObjectId block = addBlock(L"ZNACKA");
    cad::ObjectId text = add(std::make_unique<cad::Text>(Point3d(1, 2, 0), L"245.3", 1.0), block);
    auto ref = std::make_unique<cad::BlockReference>(Point3d(100, 50, 0), block);
    cad::ObjectId refId = add(std::move(ref));
    input().text(L"101.5,52.5").text(L"101.5,52.5");
    auto nested = host.editor().select(host::SelectionMode::NestedSingle, {L"ATTRIB", L"INSERT", L"MULTILEADER", L"TEXT", L"MTEXT"});
    ASSERT_EQ(nested.status, Result::Normal);
    const host::PickedEntity& p = nested.set.at(0);
    // The top-level entity is the reference, the innermost one the text, and the containers name
    // the references passed on the way down.
    EXPECT_EQ(p.entity, refId);
    EXPECT_EQ(p.innermost, text);
    EXPECT_EQ(p.containers, std::vector<cad::ObjectId>{refId});
    auto flat = host.editor().select(host::SelectionMode::Single);
    ASSERT_EQ(flat.status, Result::Normal);
    // Without nesting the pick stops at the reference: it is its own innermost entity and has no
    // containers.
    EXPECT_EQ(flat.set.at(0).innermost, refId);
    EXPECT_TRUE(flat.set.at(0).containers.empty());
}

TEST_F(SelectionTest, PickThroughBlocksNestedManyTimesOverEnds)
{
    // Sixteen levels of blocks, each holding ten references to the next: 10^15 paths down
    // to the one line, which a drawing file of a few kilobytes can hold.
    cad::ObjectId inner = addBlock(L"UROVEN16");
    cad::ObjectId line = add(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(1, 0, 0)), inner);
    // Built from the inside out, because a reference needs the id of a block that already exists.
    // After each round, inner is the block just made, so it ends as UROVEN1, the outermost level.
    for (int level = 15; level >= 1; --level) {
        cad::ObjectId outer = addBlock(L"UROVEN" + std::to_wstring(level));
        for (int i = 0; i < 10; ++i)
            add(std::make_unique<cad::BlockReference>(Point3d(0, 0, 0), inner), outer);
        inner = outer;
    }
    cad::ObjectId top = add(std::make_unique<cad::BlockReference>(Point3d(0, 0, 0), inner));
    // Every reference is inserted at the origin, so the line stays between (0,0) and (1,0) on each
    // path and the point hits it whichever path is followed. The expected result does not depend
    // on which one is found first.
    input().text(L"0.5,0");
    // The clock starts after the blocks are built, so only the selection is measured.
    auto start = std::chrono::steady_clock::now();
    auto r = host.editor().select(host::SelectionMode::NestedSingle);
    // Generous for a loaded machine and the sanitizer build: an unbounded walk takes ages.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.set.at(0).entity, top);
    EXPECT_EQ(r.set.at(0).innermost, line);
}

// With nothing preselected this mode gives an error and does not fall back to a prompt. With a
// preselection the filter still applies, so the line is dropped.
TEST_F(SelectionTest, PickFirstTakesThePreselectedEntitiesWithoutAsking)
{
    cad::ObjectId line = add(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    cad::ObjectId circle = add(std::make_unique<cad::Circle>(Point3d(50, 50, 0), 5));
    EXPECT_EQ(host.editor().select(host::SelectionMode::PickFirst).status, Result::Error);
    doc().pickFirst() = {{line, line, {}, {}, 0}, {circle, circle, {}, {}, 0}};
    auto r = host.editor().select(host::SelectionMode::PickFirst, {L"CIRCLE"});
    ASSERT_EQ(r.status, Result::Normal);
    EXPECT_EQ(r.set.length(), 1u);
    EXPECT_EQ(r.set.name(0), circle);
    // No answer was queued and none was asked for: the set came from the document alone.
    EXPECT_TRUE(input().requests().empty());
}

} // namespace

namespace {

// An entity caught directly in the drawing: it is its own innermost entity and has no containers.
host::PickedEntity flat(cad::ObjectId id) { return host::PickedEntity{id, id, {}, Point3d(), 0}; }

} // namespace

TEST_F(SelectionTest, WindowAddsWhatItCaughtOnceAndKeepsToTheFilter)
{
    cad::ObjectId line = add(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    cad::ObjectId circle = add(std::make_unique<cad::Circle>(Point3d(50, 50, 0), 5));
    cad::ObjectId other = add(std::make_unique<cad::Line>(Point3d(0, 5, 0), Point3d(10, 5, 0)));
    // Each inner list in windows is what one window caught, in order; selected is the whole set
    // expected afterwards, order included.
    struct Case {
        const char* name;
        host::SelectionMode mode;
        std::vector<std::wstring> filter;
        std::vector<std::vector<host::PickedEntity>> windows;
        Result status;
        std::vector<cad::ObjectId> selected;
    };
    // In the first case the windows catch line and circle, then circle and other. The circle keeps
    // its first place and is not added again, which gives line, circle, other.
    const std::vector<Case> cases = {
        {"two windows, one entity in both", host::SelectionMode::Ordinary, {},
         {{flat(line), flat(circle)}, {flat(circle), flat(other)}}, Result::Normal, {line, circle, other}},
        {"the filter drops the circle", host::SelectionMode::Ordinary, {L"LINE"},
         {{flat(circle), flat(line)}}, Result::Normal, {line}},
        {"an empty window selects nothing", host::SelectionMode::Ordinary, {}, {{}}, Result::Error, {}},
        {"a single pick takes the first that passes", host::SelectionMode::Single, {L"CIRCLE"},
         {{flat(line), flat(circle), flat(other)}}, Result::Normal, {circle}},
        {"a single pick of nothing is an error at once", host::SelectionMode::Single, {L"CIRCLE"},
         {{flat(line)}}, Result::Error, {}},
    };
    for (const Case& c : cases) {
        // Drops answers that a failed case may have left, so that they are not taken by the next
        // one.
        input().clear();
        // The corners are the same in every case and would enclose all three entities, yet the
        // empty window selects nothing: what counts is the list given with the answer, not the
        // geometry.
        for (const auto& w : c.windows)
            input().push(host::Answer::window(Point3d(-1, -1, 0), Point3d(60, 60, 0), false, w));
        // An ordinary selection goes on until Enter. A single one ends with its first window, so
        // an Enter queued for it would stay behind and fail the check for an empty queue.
        if (c.mode != host::SelectionMode::Single)
            input().enter();
        auto r = host.editor().select(c.mode, c.filter);
        EXPECT_EQ(r.status, c.status) << c.name;
        std::vector<cad::ObjectId> got;
        for (std::size_t i = 0; i < r.set.length(); ++i)
            got.push_back(r.set.name(i));
        EXPECT_EQ(got, c.selected) << c.name;
        EXPECT_TRUE(input().empty()) << c.name; // a single pick does not wait for Enter
    }
}

// A refusal is reported in three ways: through the hook, in a counter and as the last message. The
// call itself still succeeds with the next answer, so its status alone would not show that
// anything was refused.
TEST_F(HostTest, RefusedAnswersAndCancelsAreCountedForScripts)
{
    std::vector<std::wstring> seen;
    // The hook refers to a local list, so no prompt may run through this editor after the test
    // body has ended.
    host.editor().onRefusal = [&](const std::wstring& m) { seen.push_back(m); };
    input().text(L"nonsense").point(1, 2);
    ASSERT_TRUE(host.editor().getPoint(L"\nPoint: ").ok());
    EXPECT_EQ(host.editor().refusals(), 1);
    EXPECT_EQ(host.editor().lastRefusal(), L"Neplatné zadání bodu.");
    EXPECT_EQ(seen, std::vector<std::wstring>{L"Neplatné zadání bodu."});

    // A cancel not marked as requested. Its status is the same as that of a real Esc, and only the
    // separate counter tells the two apart.
    host::Answer madeUp = host::Answer::cancel();
    madeUp.requested = false;
    // The requested cancel comes first, so the counter is seen to stay at 0 for it and to rise to
    // 1 only for the second.
    input().cancel().push(madeUp);
    EXPECT_EQ(host.editor().getPoint(L"\nPoint: ").status, Result::Cancel);
    EXPECT_EQ(host.editor().unrequestedCancels(), 0);
    EXPECT_EQ(host.editor().getPoint(L"\nPoint: ").status, Result::Cancel);
    EXPECT_EQ(host.editor().unrequestedCancels(), 1);
}
