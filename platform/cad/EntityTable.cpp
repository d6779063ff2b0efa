/*
 * Stores a table as row heights, column widths and one list of cells, and a multileader as a text
 * with a list of leaders, and carries both to and from DXF groups. Merges run through all of the
 * table code: mergeCells records them, generateLayout turns them into grid lines and texts in a
 * block, and readFields rebuilds the covered cells from the merge sizes in the record. What the
 * plain table groups do not hold goes through writeCadSections and readCadSection, which match
 * values to cells purely by position, so readFields must have sized the cells first. The
 * multileader's reader depends on the nesting its writer produces, because the same group codes
 * mean different things at different depths.
 */
#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "cad/TextMetrics.h"
#include "cad/WriteOrReturn.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace cad {

// ---------------------------------------------------------------- table

Status Table::setSize(int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    // A resize starts the table afresh: sizes return to 7 and 25, and texts, formats and merges
    // are all dropped. The three vectors change together because the cell count must stay equal to
    // rows times columns; the index arithmetic elsewhere relies on it.
    rowHeights_.assign(std::size_t(rows), 7.0);
    columnWidths_.assign(std::size_t(columns), 25.0);
    cells_.assign(std::size_t(rows) * std::size_t(columns), Cell());
    return Status::Success;
}
Status Table::setRowHeight(int row, double h)
{
    if (row < 0 || row >= rowCount())
        return Status::OutOfRange;
    // Zero and negative heights are refused, so the row boundaries that generateLayout sums up
    // keep descending in strict order.
    if (h <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    rowHeights_[std::size_t(row)] = h;
    return Status::Success;
}
Status Table::setColumnWidth(int column, double w)
{
    if (column < 0 || column >= columnCount())
        return Status::OutOfRange;
    if (w <= 0.0)
        return Status::InvalidInput;
    WRITE_OR_RETURN;
    columnWidths_[std::size_t(column)] = w;
    return Status::Success;
}
const Table::Cell& Table::cell(int row, int column) const
{
    // Cells lie row by row: with 4 columns, cell (1, 2) is at 1 * 4 + 2 = 6. Only the final index
    // is checked by at(), so row and column must each be in range already; column 5 of row 0 would
    // land on column 1 of row 1.
    return cells_.at(std::size_t(row) * columnWidths_.size() + std::size_t(column));
}
Status Table::setCell(int row, int column, const Cell& c)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return Status::OutOfRange;
    WRITE_OR_RETURN;
    Cell& target = cells_[std::size_t(row) * columnWidths_.size() + std::size_t(column)];
    // Merge state belongs to mergeCells.
    Cell copy = c;
    // The caller's three merge fields are ignored in favour of the target's. A cell copied from
    // elsewhere can therefore neither start a merge nor uncover a covered cell, and the counts
    // stay in step with the neighbours.
    copy.mergeWidth = target.mergeWidth;
    copy.mergeHeight = target.mergeHeight;
    copy.merged = target.merged;
    target = copy;
    return Status::Success;
}
Status Table::setCellText(int row, int column, const std::wstring& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return Status::OutOfRange;
    // Works on a copy so that everything but the text is kept, and leaves the write check and the
    // storing to setCell.
    Cell c = cell(row, column);
    c.text = text;
    return setCell(row, column, c);
}
bool Table::isMergedCell(int row, int column) const
{
    const Cell& c = cell(row, column);
    // True for both kinds of cell in a merge: the covered ones carry the flag, the top-left one
    // carries a size above 1.
    return c.merged || c.mergeWidth > 1 || c.mergeHeight > 1;
}
Status Table::mergeCells(int top, int left, int bottom, int right)
{
    if (top < 0 || left < 0 || bottom >= rowCount() || right >= columnCount() || top > bottom || left > right)
        return Status::OutOfRange;
    // The whole range is examined before anything is written, so a refused merge leaves no
    // half-marked cells. Refusing any cell that already takes part in a merge is what keeps merges
    // from overlapping.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (isMergedCell(r, c))
                return Status::InvalidInput;
    WRITE_OR_RETURN;
    std::size_t cols = columnWidths_.size();
    // Every cell of the range except the top-left one becomes covered. Merging (0, 0) to (1, 2)
    // flags five cells and gives the first a width of 3 and a height of 2. Texts of covered cells
    // stay stored, but generateLayout skips them. A range of one cell is accepted and leaves it
    // unmerged.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            cells_[std::size_t(r) * cols + std::size_t(c)].merged = !(r == top && c == left);
    Cell& first = cells_[std::size_t(top) * cols + std::size_t(left)];
    first.mergeWidth = right - left + 1;
    first.mergeHeight = bottom - top + 1;
    return Status::Success;
}

Status Table::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    // Only the placement changes. The generated block is drawn in its own coordinates with the
    // table's position as origin, so its lines and texts do not depend on these two fields. The
    // direction is normalised again because a scaling matrix would change its length.
    position_ = m * position_;
    direction_ = (m * direction_).normal();
    return Status::Success;
}

namespace {

// The width of a text in the style at the height; 0 when no font can be measured.
double sirkaTextu(Database& db, ObjectId stylId, const std::wstring& text, double vyska)
{
    // A null id or a record of another type leaves styl null, and the text is then measured in
    // Arial without slant.
    const auto* styl = dynamic_cast<const TextStyleRecord*>(db.peek(stylId));
    TextFont pismo = styl ? TextFont(styl->fontFile(), styl->typeface().name, styl->typeface().bold,
                                     styl->typeface().italic)
                          : TextFont(L"arial.ttf", L"Arial");
    // The text entity's own width factor (1) is what is drawn, not the style's.
    try {
        return TextMetrics::shared().measure(text, pismo, vyska, 1.0, styl ? styl->obliquingAngle() : 0.0).fullWidth();
    } catch (const std::exception&) {
        // Measuring is only a refinement of the layout, so a failure must not stop it: a width of
        // 0 never exceeds the room in the cell, and the text keeps its normal width.
        return 0.0;
    }
}

} // namespace

Status Table::generateLayout()
{
    Database* db = database();
    if (!db)
        return Status::NotInDatabase;
    WRITE_OR_RETURN;
    // From here on the block is open, and it has to be closed once the drawing is done. A failure
    // to open it is passed on before anything is drawn.
    BlockTableRecord* block = nullptr;
    if (Status s = openGeneratedBlock(*db, block_, L"*T", block); s != Status::Success)
        return s;
    // Grid lines and cell texts, in block coordinates (the table's position is the origin).
    auto add = [&](std::unique_ptr<Entity> e, Color color = Color::byBlock()) {
        e->setLayer(db->layerZero());
        e->setColor(color);
        // Ownership moves into the block with appendEntity, so the plain pointer is taken first;
        // it is needed to close the entity afterwards.
        Entity* raw = e.get();
        block->appendEntity(std::move(e));
        raw->close();
    };
    const int rows = rowCount(), cols = columnCount();
    // Each cell's owner: the top-left cell of the merge that covers it, else itself. A
    // grid line runs only between cells of different owners, so merged rows show none.
    std::vector<int> owner(std::size_t(rows) * std::size_t(cols));
    // Example: 2 rows by 3 columns with (0, 0) to (1, 1) merged gives the owners 0 0 2 / 0 0 5.
    // The line between the rows is then drawn only under column 2, where 2 meets 5, and the line
    // between columns 0 and 1 not at all.
    for (int i = 0; i < rows * cols; ++i)
        owner[std::size_t(i)] = i;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Cell& cl = cell(r, c);
            if (cl.merged)
                continue;
            // The merge is cut off at the table's edge, so the owner index cannot run past the
            // vector.
            for (int rr = r; rr < std::min(rows, r + cl.mergeHeight); ++rr)
                for (int cc = c; cc < std::min(cols, c + cl.mergeWidth); ++cc)
                    owner[std::size_t(rr * cols + cc)] = r * cols + c;
        }
    auto ownerAt = [&](int r, int c) { return owner[std::size_t(r * cols + c)]; };
    // Boundaries, not cells: there is one more entry than there are columns or rows. Rows run
    // downwards, so ys descends; two rows of 7 give 0, -7, -14.
    std::vector<double> xs{0.0}, ys{0.0};
    for (double w : columnWidths_)
        xs.push_back(xs.back() + w);
    for (double h : rowHeights_)
        ys.push_back(ys.back() - h);
    // Runs of drawn segments along one boundary become one line each.
    auto lines = [&](int count, const std::function<bool(int)>& drawn, const std::function<void(int, int)>& emit) {
        int from = -1;
        // The loop goes one step past the last segment, where on is false without calling drawn,
        // so that a run reaching the edge is also emitted. Segments drawn at 0, 1 and 3 of 4 give
        // the runs (0, 2) and (3, 4), whose ends are boundary indices into xs or ys.
        for (int i = 0; i <= count; ++i) {
            const bool on = i < count && drawn(i);
            if (on && from < 0)
                from = i;
            if (!on && from >= 0) {
                emit(from, i);
                from = -1;
            }
        }
    };
    for (int k = 0; k <= rows; ++k)
        lines(
            cols, [&](int c) { return k == 0 || k == rows || ownerAt(k - 1, c) != ownerAt(k, c); },
            [&](int a, int b) {
                add(std::make_unique<Line>(Point3d(xs[std::size_t(a)], ys[std::size_t(k)], 0),
                                           Point3d(xs[std::size_t(b)], ys[std::size_t(k)], 0)));
            });
    for (int j = 0; j <= cols; ++j)
        lines(
            rows, [&](int r) { return j == 0 || j == cols || ownerAt(r, j - 1) != ownerAt(r, j); },
            [&](int a, int b) {
                add(std::make_unique<Line>(Point3d(xs[std::size_t(j)], ys[std::size_t(a)], 0),
                                           Point3d(xs[std::size_t(j)], ys[std::size_t(b)], 0)));
            });

    // Texts by the cell's alignment (1-9: top, middle, bottom rows of left, centre,
    // right; 0 the style's middle-left), kept a margin away from the cell's borders.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Cell& cl = cell(r, c);
            if (cl.merged || cl.text.empty())
                continue;
            const double left = xs[std::size_t(c)];
            // A merged cell reaches to the far boundary of its last column: one starting at column
            // 1 with width 2 ends at xs[3].
            const double right = xs[std::size_t(std::min(cols, c + cl.mergeWidth))];
            const double top = ys[std::size_t(r)];
            const double bottom = ys[std::size_t(std::min(rows, r + cl.mergeHeight))];
            const double h = cl.textHeight > 0.0 ? cl.textHeight : 2.5;
            // A negative cell margin means the cell has none of its own and takes the table's;
            // zero is a real margin.
            const double margin = cl.leftMargin >= 0.0 ? cl.leftMargin : horizontalMargin_;
            // Alignment 8 gives a = 7, hence column 1 and row 2: bottom centre. Values outside 1
            // to 9 fall to a = 3, which is column 0 and row 1.
            const int a = cl.alignment >= 1 && cl.alignment <= 9 ? cl.alignment - 1 : 3;
            const int column = a % 3, row = a / 3;
            const double x = column == 0 ? left + margin : column == 1 ? (left + right) / 2.0 : right - margin;
            // The vertical margin shrinks to half the free height when the row is tight, so a top
            // or bottom text is not pushed across the opposite border. A row of 4 with a text of
            // 2.5 leaves at most 0.75; a row lower than the text leaves 0.
            const double vmargin = std::min(verticalMargin_, std::max(0.0, (top - bottom - h) / 2.0));
            const double y = row == 0 ? top - vmargin : row == 1 ? (top + bottom) / 2.0 : bottom + vmargin;
            // The style is looked for in the cell, then in the table, then in the database's
            // current style.
            const ObjectId styl =
                cl.textStyle.isNull() ? (textStyle_.isNull() ? db->currentTextStyle() : textStyle_) : cl.textStyle;
            auto text = std::make_unique<Text>(Point3d(x, y, 0), cl.text, h);
            text->setHorizontalMode(column == 0 ? TextHorzMode::Left : column == 1 ? TextHorzMode::Center : TextHorzMode::Right);
            text->setVerticalMode(row == 0 ? TextVertMode::Top : row == 1 ? TextVertMode::Middle : TextVertMode::Bottom);
            // Justified text is placed by its alignment point, so it gets the same point as the
            // position.
            text->setAlignmentPoint(text->position());
            text->setTextStyle(styl);
            // A text wider than its cell is narrowed rather than run over the grid.
            const double sirka = sirkaTextu(*db, styl, cl.text, h);
            // With a cell 25 wide and margins of 1.5 there is room for 22, so a text 44 wide gets
            // the factor 0.5. The factor stops at 0.3 to stay legible, so a very long text can
            // still run over the grid. Where the margins use up the whole width, no factor is set.
            const double misto = right - left - 2.0 * margin;
            if (sirka > misto && misto > 0.0)
                text->setWidthFactor(std::max(0.3, misto / sirka));
            // The cell's content colour (ByBlock unless set), as the table shows it.
            add(std::move(text), cl.contentColor);
        }
    block->close();
    return Status::Success;
}

void Table::writeFields(DxfOut& out) const
{
    writeEntityHead(out);
    out.text(100, "AcDbBlockReference");
    if (out.holds(block_))
        out.recordName(2, block_);
    out.point(10, position_);
    out.text(100, "AcDbTable");
    out.integer(280, 0);
    if (out.holds(tableStyle_))
        out.reference(342, tableStyle_);
    if (out.holds(block_))
        out.reference(343, block_);
    out.point(11, direction_);
    out.integer(90, 22);
    // These counts come ahead of the cells, each of which writes a 91 of its own with another
    // meaning.
    out.integer(91, rowCount());
    out.integer(92, columnCount());
    out.integer(93, 0);
    out.integer(94, 0);
    out.integer(95, 0);
    out.integer(96, 0);
    for (double h : rowHeights_)
        out.real(141, h);
    for (double w : columnWidths_)
        out.real(142, w);
    for (const Cell& c : cells_) {
        // Group 171 must open each cell: readFields moves to the next cell when it meets one and
        // gives the groups after it to that cell.
        out.integer(171, 1);
        out.integer(172, 0);
        out.integer(173, c.merged || c.mergeWidth > 1 || c.mergeHeight > 1 ? 1 : 0);
        out.integer(174, 0);
        out.integer(175, c.mergeWidth);
        out.integer(176, c.mergeHeight);
        out.integer(91, 0);
        out.integer(178, 0);
        out.real(145, 0.0);
        out.integer(170, c.alignment);
        out.real(140, c.textHeight);
        out.recordName(7, c.textStyle);
        out.text(1, c.text);
    }
}

void Table::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    // The position comes from the block reference part, the rest from the table part; both parts
    // are cut out separately so that their groups do not mix.
    DxfRecord b = record.subclass("AcDbBlockReference");
    position_ = b.point(10);
    DxfRecord r = record.subclass("AcDbTable");
    tableStyle_ = r.reference(342);
    block_ = r.reference(343);
    direction_ = r.vector(11, Vector3d::xAxis());
    // Each row, column and cell has groups of its own, so the record bounds the sizes.
    const DxfTag* rowsTag = r.find(91);
    const DxfTag* colsTag = r.find(92);
    const std::size_t limit = r.size();
    int rows = rowsTag ? int(DxfRecord::toCount(*rowsTag, limit)) : 0;
    int cols = colsTag ? int(DxfRecord::toCount(*colsTag, limit)) : 0;
    // The product is checked as well as the two counts: in a record of 100 groups, 20 rows and 20
    // columns each pass, but 400 cells do not. This comes before any vector is sized. rowsTag
    // cannot be null in the throw, since without it rows is 0 and the product cannot exceed the
    // limit.
    if (std::size_t(rows) * std::size_t(cols) > limit)
        throw DxfReadError(rowsTag->line, "tabulka " + std::to_string(rows) + " × " + std::to_string(cols) +
                                              " buněk se do svého záznamu nevejde");
    rowHeights_.clear();
    columnWidths_.clear();
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        if (t->code == 141)
            rowHeights_.push_back(DxfRecord::toReal(*t));
        else if (t->code == 142)
            columnWidths_.push_back(DxfRecord::toReal(*t));
    }
    // The declared counts win over the number of sizes found: missing sizes get the same defaults
    // as in setSize, surplus ones are dropped.
    rowHeights_.resize(std::size_t(std::max(rows, 0)), 7.0);
    columnWidths_.resize(std::size_t(std::max(cols, 0)), 25.0);
    cells_.assign(rowHeights_.size() * columnWidths_.size(), Cell());
    std::size_t index = 0;
    Cell* c = nullptr;
    // A merge starts at its cell and stays inside the table.
    auto mergeSize = [&](const DxfTag& t, int room) {
        // A size of 0 counts as 1, an unmerged cell. Negative sizes and sizes beyond the remaining
        // room are an error, which lets the covering loop below index cells without a check of its
        // own.
        int n = DxfRecord::toInteger<int>(t);
        if (n < 0 || n > room)
            throw DxfReadError(t.line, "buňka sloučená přes " + std::to_string(n) + " buněk sahá mimo tabulku");
        return std::max(n, 1);
    };
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        if (t->code == 171) {
            // index is already one ahead of the current cell, hence the index - 1 below. Groups
            // before the first 171, and those of cells beyond the declared count, find c null and
            // are skipped. A non-null c also means there is at least one column, so the divisions
            // by cols are sound.
            c = index < cells_.size() ? &cells_[index++] : nullptr;
            continue;
        }
        if (!c)
            continue;
        switch (t->code) {
        // Room is counted from the cell to the table's edge. In 3 columns, cell 4 is at row 1,
        // column 1, so it may span at most 2 columns.
        case 175: c->mergeWidth = mergeSize(*t, cols - int((index - 1) % std::size_t(cols))); break;
        case 176: c->mergeHeight = mergeSize(*t, rows - int((index - 1) / std::size_t(cols))); break;
        case 170: c->alignment = DxfRecord::toInteger<int>(*t); break;
        case 140: c->textHeight = DxfRecord::toReal(*t); break;
        // A record of just this one group is made so that the lookup by code 7 finds this cell's
        // style and not that of another cell.
        case 7: c->textStyle = DxfRecord(record.database(), t, t + 1, record.handleMap()).textStyleByName(7); break;
        case 1: c->text = DxfRecord::decodeText(t->value); break;
        default: break;
        }
    }
    // Covered cells follow from the merges that start elsewhere. Merges may not overlap,
    // so every cell is covered at most once.
    auto at = [&](int row, int col) -> Cell& { return cells_[std::size_t(row) * std::size_t(cols) + std::size_t(col)]; };
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const Cell& m = at(row, col);
            if (m.mergeWidth == 1 && m.mergeHeight == 1)
                continue;
            for (int dr = 0; dr < m.mergeHeight; ++dr)
                for (int dc = 0; dc < m.mergeWidth; ++dc) {
                    if (!dr && !dc)
                        continue;
                    Cell& covered = at(row + dr, col + dc);
                    // A clash shows either as a cell that is already covered or as one that starts
                    // a merge itself. If (0, 0) spans 2 by 2 and (1, 1) spans 2 columns, covering
                    // (1, 1) finds its width of 2 and throws. The message counts rows and columns
                    // from 1.
                    if (covered.merged || covered.mergeWidth > 1 || covered.mergeHeight > 1 || m.merged)
                        throw DxfReadError(rowsTag ? rowsTag->line : 0,
                                           "sloučené buňky se překrývají v řádku " + std::to_string(row + dr + 1) +
                                               ", sloupci " + std::to_string(col + dc + 1));
                    covered.merged = true;
                }
        }
}

// Colours of the table and cells and margins at full fidelity.
void Table::writeCadSections(DxfOut& out) const
{
    out.text(1000, "TABLE");
    out.text(1002, "{");
    // The order is the format here: four values for the table, then three for each cell in storage
    // order. readCadSection takes them by position, so a change on one side needs the same change
    // on the other.
    out.reference(1005, textStyle_);
    out.integer(1071, encodeColorWord(backgroundColor_));
    out.real(1040, horizontalMargin_);
    out.real(1040, verticalMargin_);
    for (const Cell& c : cells_) {
        out.integer(1071, encodeColorWord(c.contentColor));
        out.integer(1071, encodeColorWord(c.backgroundColor));
        out.real(1040, c.leftMargin);
    }
    out.text(1002, "}");
}

void Table::readCadSection(std::string_view key, const DxfRecord& items)
{
    if (key != "TABLE")
        return;
    const DxfTag* t = items.begin();
    const DxfTag* e = items.end();
    // With fewer than the four table values nothing is taken over, so the fields keep what they
    // had.
    if (e - t < 4)
        return;
    textStyle_ = items.referenceAt(t[0]);
    backgroundColor_ = decodeColorWord(DxfRecord::toInteger<std::int32_t>(t[1]));
    horizontalMargin_ = DxfRecord::toReal(t[2]);
    verticalMargin_ = DxfRecord::toReal(t[3]);
    t += 4;
    for (Cell& c : cells_) {
        // A section that ends early leaves the remaining cells with the values they already have.
        if (e - t < 3)
            break;
        c.contentColor = decodeColorWord(DxfRecord::toInteger<std::int32_t>(t[0]));
        c.backgroundColor = decodeColorWord(DxfRecord::toInteger<std::int32_t>(t[1]));
        c.leftMargin = DxfRecord::toReal(t[2]);
        t += 3;
    }
}

// ---------------------------------------------------------------- multileader

Status Multileader::addLeader(const Leader& leader, int* index)
{
    WRITE_OR_RETURN;
    leaders_.push_back(leader);
    if (index)
        *index = int(leaders_.size()) - 1;
    return Status::Success;
}
Status Multileader::setLeaders(std::vector<Leader> l)
{
    WRITE_OR_RETURN;
    leaders_ = std::move(l);
    return Status::Success;
}
Status Multileader::firstVertex(Point3d& p) const
{
    // Each level is checked before it is indexed, and p stays untouched when there is no vertex.
    if (leaders_.empty() || leaders_[0].lines.empty() || leaders_[0].lines[0].points.empty())
        return Status::InvalidInput;
    p = leaders_[0].lines[0].points[0];
    return Status::Success;
}
std::wstring Multileader::plainText() const
{
    // A temporary MText does the work of stripping the formatting from the contents.
    MText m;
    m.setContents(contents_);
    return m.plainText();
}
Status Multileader::transformBy(const Matrix3d& m)
{
    WRITE_OR_RETURN;
    textLocation_ = m * textLocation_;
    // Directions are normalised after the transform so that scaling does not change their length;
    // the points take the matrix as it is.
    textDirection_ = (m * textDirection_).normal();
    for (auto& l : leaders_) {
        l.landingPoint = m * l.landingPoint;
        l.doglegDirection = (m * l.doglegDirection).normal();
        for (auto& line : l.lines)
            for (auto& p : line.points)
                p = m * p;
    }
    return Status::Success;
}

void Multileader::writeFields(DxfOut& out) const
{
    const Database* db = out.database();
    // A text turned from the x axis keeps its own angle (174: 0 as inserted, 1 horizontal).
    const bool turned = !(textDirection_ == Vector3d::xAxis());
    writeEntityHead(out);
    out.text(100, "AcDbMLeader");
    out.integer(270, 2);
    // The context runs from this 300 to the 301 after the leaders. Inside it each leader is
    // bracketed by 302 and 303, and each of its lines by 304 and 305. Codes such as 10, 40 and 304
    // recur at several levels, so groups must not be moved across these brackets.
    out.text(300, "CONTEXT_DATA{");
    out.real(40, scale_);
    out.point(10, textLocation_);
    out.real(41, textHeight_);
    out.real(140, arrowSize_);
    out.real(145, landingGap_);
    out.integer(174, textLeftAttachment_);
    out.integer(175, textRightAttachment_);
    out.integer(176, textAlignment_);
    out.integer(177, 0);
    out.integer(290, 1);
    out.text(304, contents_);
    out.point(11, Vector3d::zAxis());
    out.reference(340, textStyle_);
    out.point(12, textLocation_);
    // Both forms of placement are written: the location as 10 and 12, the turn as a direction in
    // 13 and an angle in 42. readFields prefers 12 and 13 and uses the other two when those are
    // missing.
    out.point(13, textDirection_);
    out.real(42, turned ? textDirection_.toVector2d().angle() : 0.0);
    out.real(43, textWidth_);
    out.real(44, 0.0);
    out.real(45, 1.0);
    out.integer(170, 1);
    out.integer(90, encodeColorWord(Color::byBlock()));
    out.integer(171, textAttachment_);
    out.integer(172, 1);
    out.integer(91, -939524096);
    out.real(141, 1.5);
    out.integer(92, 0);
    out.integer(291, 0);
    out.integer(292, 0);
    out.integer(173, 0);
    out.integer(293, 0);
    out.real(142, 0.0);
    out.real(143, 0.0);
    out.integer(294, 0);
    out.integer(295, 1);
    out.integer(296, 0);
    out.point(110, Point3d());
    out.point(111, Vector3d::xAxis());
    out.point(112, Vector3d::yAxis());
    out.integer(297, 0);
    int li = 0;
    for (const auto& l : leaders_) {
        out.text(302, "LEADER{");
        out.integer(290, 1);
        out.integer(291, 1);
        out.point(10, l.landingPoint);
        out.point(11, l.doglegDirection);
        out.integer(90, li++);
        out.real(40, l.doglegLength);
        int ln = 0;
        for (const auto& line : l.lines) {
            out.text(304, "LEADER_LINE{");
            for (const auto& p : line.points)
                out.point(10, p);
            out.integer(91, ln++);
            out.integer(92, encodeColorWord(Color::byBlock()));
            out.text(305, "}");
        }
        out.text(303, "}");
    }
    out.text(301, "}");
    out.reference(340, style_);
    out.integer(90, 0);
    out.integer(170, 1);
    out.integer(91, encodeColorWord(Color::byBlock()));
    out.reference(341, db ? db->byBlockLinetype() : ObjectId());
    out.integer(171, -2);
    out.integer(290, 1);
    out.integer(291, enableDogleg_ ? 1 : 0);
    // One length stands for the whole entity here, the first leader's; on reading, each leader
    // takes its own from the 40 inside its brackets.
    out.real(41, leaders_.empty() ? 0.0 : leaders_[0].doglegLength);
    out.real(42, arrowSize_);
    out.integer(172, 2);
    out.reference(343, textStyle_);
    out.integer(173, textLeftAttachment_);
    out.integer(95, textRightAttachment_);
    out.integer(174, turned ? 0 : 1);
    out.integer(175, textAlignment_);
    out.integer(92, encodeColorWord(Color::byBlock()));
    out.integer(292, 0);
    out.integer(93, encodeColorWord(Color::byBlock()));
    out.point(10, Point3d(1, 1, 1));
    out.real(43, 0.0);
    out.integer(176, blockConnectionType_);
    out.integer(293, isAnnotative() ? 1 : 0);
    out.integer(294, 0);
    out.integer(178, 0);
    out.integer(179, 1);
    out.real(45, scale_);
}

void Multileader::readFields(const DxfRecord& record)
{
    readEntityHead(record);
    DxfRecord r = record.subclass("AcDbMLeader");
    const DxfTag* ctxBegin = nullptr;
    const DxfTag* ctxEnd = nullptr;
    for (const DxfTag* t = r.begin(); t < r.end(); ++t) {
        if (t->code == 300 && t->value == "CONTEXT_DATA{" && !ctxBegin)
            ctxBegin = t + 1;
        else if (t->code == 301 && ctxBegin && !ctxEnd)
            ctxEnd = t;
    }
    // Without a complete context only the common entity part has been read, and all other fields
    // keep their values.
    if (!ctxBegin || !ctxEnd)
        return;
    const DxfTag* firstLeader = ctxBegin;
    while (firstLeader < ctxEnd && firstLeader->code != 302)
        ++firstLeader;
    // The context record stops at the first leader, so the lookups of 10, 40 and 304 cannot pick
    // up a leader's landing point, dogleg length or line bracket. With no leader it extends to the
    // end of the context.
    DxfRecord ctx(record.database(), ctxBegin, firstLeader, record.handleMap());
    scale_ = ctx.real(40, 1.0);
    textHeight_ = ctx.real(41, 2.5);
    arrowSize_ = ctx.real(140, 4.0);
    landingGap_ = ctx.real(145, 2.0);
    textLeftAttachment_ = ctx.integer<int>(174, 1);
    textRightAttachment_ = ctx.integer<int>(175, 1);
    textAlignment_ = ctx.integer<int>(176, 0);
    contents_ = ctx.text(304);
    textStyle_ = ctx.reference(340);
    textLocation_ = ctx.point(12, ctx.point(10));
    if (ctx.has(13)) {
        textDirection_ = ctx.vector(13, Vector3d::xAxis());
    } else {
        const double a = ctx.real(42, 0.0);
        textDirection_ = Vector3d(std::cos(a), std::sin(a), 0.0);
    }
    textWidth_ = ctx.real(43, 0.0);
    textAttachment_ = ctx.integer<int>(171, 1);
    leaders_.clear();
    for (const DxfTag* t = firstLeader; t < ctxEnd; ++t) {
        if (t->code == 302) {
            leaders_.emplace_back();
            continue;
        }
        if (leaders_.empty())
            continue;
        Leader& l = leaders_.back();
        if (t->code == 304) {
            l.lines.emplace_back();
            // The inner loop uses up the whole line to its closing 305, so a 10 seen here is a
            // vertex, while a 10 outside a line is the landing point.
            for (++t; t < ctxEnd && t->code != 305; ++t)
                if (t->code == 10) {
                    l.lines.back().points.push_back(DxfRecord::pointAt(t, ctxEnd));
                    // afterPoint gives the group behind the coordinates; one is taken off because
                    // the loop's own ++t follows.
                    t = DxfRecord::afterPoint(t, ctxEnd) - 1;
                }
            if (t == ctxEnd)
                break;
            continue;
        }
        if (t->code == 10) {
            l.landingPoint = DxfRecord::pointAt(t, ctxEnd);
            t = DxfRecord::afterPoint(t, ctxEnd) - 1;
        } else if (t->code == 11) {
            Point3d d = DxfRecord::pointAt(t, ctxEnd);
            l.doglegDirection = Vector3d(d.x, d.y, d.z);
            t = DxfRecord::afterPoint(t, ctxEnd) - 1;
        } else if (t->code == 40) {
            l.doglegLength = DxfRecord::toReal(*t);
        }
    }
    // The entity's own properties are looked up only behind the context, where 340 is the style
    // and 176 the connection type; inside it the same codes hold the text style and the text
    // alignment.
    DxfRecord rest(record.database(), ctxEnd + 1, r.end(), record.handleMap());
    style_ = rest.reference(340);
    enableDogleg_ = rest.integer(291, 1) != 0;
    blockConnectionType_ = rest.integer<int>(176, 0);
}

} // namespace cad
