// The graphics a table generates for itself (and that other programs show): grid lines
// only between cells that are not one merge, texts placed by their alignment inside the
// margins of their cell.
#include "DrawingFixture.h"

#include "cad/Entities.h"
#include "cad/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cad;
using vxtest::get;

namespace {

struct Usecka {
    double x1, y1, x2, y2;
};

// A table of three columns (10, 20, 30) and four rows of 5: a title merged over the
// whole width, a header, a merged group row and a data row.
class TableLayout : public ::testing::Test {
protected:
    TableLayout()
    {
        BlockTableRecord* ms = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
        auto t = std::make_unique<Table>();
        t->setSize(4, 3);
        const double sirky[] = {10, 20, 30};
        for (int c = 0; c < 3; ++c)
            t->setColumnWidth(c, sirky[c]);
        for (int r = 0; r < 4; ++r)
            t->setRowHeight(r, 5);
        EXPECT_EQ(t->mergeCells(0, 0, 0, 2), Status::Success);
        EXPECT_EQ(t->mergeCells(2, 0, 2, 2), Status::Success);
        Table::Cell titulek;
        titulek.text = L"Tabulka souřadnic";
        titulek.textHeight = 2.5;
        titulek.alignment = 5;   // middle centre
        titulek.leftMargin = 1.0;
        titulek.contentColor = Color::fromIndex(193);
        titulek.backgroundColor = Color::fromRgb(180, 180, 180);
        t->setCell(0, 0, titulek);
        Table::Cell x;
        x.text = L"X";
        x.textHeight = 2.0;
        x.alignment = 6;   // middle right
        x.leftMargin = 1.0;
        t->setCell(1, 2, x);
        Table::Cell lom;
        lom.text = L"Š1";
        lom.textHeight = 2.0;
        lom.alignment = 1;   // top left
        lom.leftMargin = 1.0;
        t->setCell(3, 0, lom);
        t->setCellText(2, 0, L"Kanalizace");
        Table::Cell siroky;
        siroky.text = L"Staničení";
        siroky.textHeight = 3.0;
        siroky.leftMargin = 1.0;
        t->setCell(1, 0, siroky);   // wider than its 10 units
        Table* raw = t.get();
        EXPECT_EQ(ms->appendEntity(std::move(t), &id), Status::Success);
        EXPECT_EQ(raw->generateLayout(), Status::Success);
        raw->close();
        ms->close();
        const auto* tab = get<Table>(db, id);
        const auto* blok = get<BlockTableRecord>(db, tab->graphicsBlock());
        for (ObjectId e : blok->entities()) {
            if (const auto* l = get<Line>(db, e))
                usecky.push_back({l->startPoint().x, l->startPoint().y, l->endPoint().x, l->endPoint().y});
            if (const auto* tx = get<Text>(db, e))
                texty.push_back(tx);
        }
    }
    // The total drawn length of the grid on the vertical x between y1 and y2 (y1 > y2).
    double svisle(double x, double y1, double y2) const
    {
        double delka = 0.0;
        for (const Usecka& u : usecky)
            if (u.x1 == x && u.x2 == x) {
                const double hore = std::min(y1, std::max(u.y1, u.y2));
                const double dole = std::max(y2, std::min(u.y1, u.y2));
                if (hore > dole)
                    delka += hore - dole;
            }
        return delka;
    }
    double vodorovne(double y, double x1, double x2) const
    {
        double delka = 0.0;
        for (const Usecka& u : usecky)
            if (u.y1 == y && u.y2 == y) {
                const double vpravo = std::min(x2, std::max(u.x1, u.x2));
                const double vlevo = std::max(x1, std::min(u.x1, u.x2));
                if (vpravo > vlevo)
                    delka += vpravo - vlevo;
            }
        return delka;
    }
    const Text* text(const std::wstring& s) const
    {
        for (const Text* t : texty)
            if (t->textString() == s)
                return t;
        return nullptr;
    }

    Database db;
    ObjectId id;
    std::vector<Usecka> usecky;
    std::vector<const Text*> texty;
};

} // namespace

TEST_F(TableLayout, MergedRowsHaveNoInnerLines)
{
    // The outer frame whole.
    EXPECT_DOUBLE_EQ(vodorovne(0, 0, 60), 60);
    EXPECT_DOUBLE_EQ(vodorovne(-20, 0, 60), 60);
    EXPECT_DOUBLE_EQ(svisle(0, 0, -20), 20);
    EXPECT_DOUBLE_EQ(svisle(60, 0, -20), 20);
    // The column lines stop at the title and the group row, and run through the others.
    for (double x : {10.0, 30.0}) {
        EXPECT_DOUBLE_EQ(svisle(x, 0, -5), 0) << x;
        EXPECT_DOUBLE_EQ(svisle(x, -5, -10), 5) << x;
        EXPECT_DOUBLE_EQ(svisle(x, -10, -15), 0) << x;
        EXPECT_DOUBLE_EQ(svisle(x, -15, -20), 5) << x;
    }
    // Every row boundary runs across.
    for (double y : {-5.0, -10.0, -15.0})
        EXPECT_DOUBLE_EQ(vodorovne(y, 0, 60), 60) << y;
    // No segment is drawn twice.
    double celkem = 0.0;
    for (const Usecka& u : usecky)
        celkem += std::hypot(u.x2 - u.x1, u.y2 - u.y1);
    EXPECT_DOUBLE_EQ(celkem, 5 * 60 + 2 * 20 + 2 * 2 * 5);
}

TEST_F(TableLayout, TextsFollowTheirAlignmentInsideTheMargins)
{
    struct Pripad {
        std::wstring text;
        TextHorzMode vodorovne;
        TextVertMode svisle;
        double x, y;
    } pripady[] = {
        {L"Tabulka souřadnic", TextHorzMode::Center, TextVertMode::Middle, 30, -2.5},   // across the merge
        {L"X", TextHorzMode::Right, TextVertMode::Middle, 59, -7.5},
        {L"Kanalizace", TextHorzMode::Left, TextVertMode::Middle, 1.5, -12.5},          // the table's margin
        {L"Š1", TextHorzMode::Left, TextVertMode::Top, 1, -15 - 1.5},
    };
    for (const Pripad& p : pripady) {
        const Text* t = text(p.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->horizontalMode(), p.vodorovne);
        EXPECT_EQ(t->verticalMode(), p.svisle);
        EXPECT_NEAR(t->alignmentPoint().x, p.x, 1e-9);
        EXPECT_NEAR(t->alignmentPoint().y, p.y, 1e-9);
    }
}

TEST_F(TableLayout, ATextWiderThanItsCellIsNarrowedToFit)
{
    const Text* siroky = text(L"Staničení");
    ASSERT_NE(siroky, nullptr);
    EXPECT_LT(siroky->widthFactor(), 1.0);
    EXPECT_EQ(siroky->height(), 3.0);
    const double sirka = TextMetrics::shared()
                             .measure(L"Staničení", TextFont(L"arial.ttf", L"Arial"), 3.0, siroky->widthFactor())
                             .fullWidth();
    EXPECT_LE(sirka, 10.0 - 2 * 1.0 + 1e-6);
    EXPECT_EQ(text(L"X")->widthFactor(), 1.0);
}

// A cell's content colour is its text's colour in the graphics; a cell without one keeps
// its text ByBlock.
TEST_F(TableLayout, TextsTakeTheirCellsContentColour)
{
    EXPECT_EQ(text(L"Tabulka souřadnic")->color(), Color::fromIndex(193));
    EXPECT_EQ(text(L"X")->color(), Color::byBlock());
}
