// Painting of the tree-list through ui::DC: rows with their colours, tree lines and expand
// buttons, check boxes, images, texts cut with "...", selection rectangles, grid lines, the
// line under the frozen rows and the drop mark. Images, theme parts and the inverted checker
// of the drop mark go through the window system, which owns image lists and themes.
#include "TreeListInternal.h"
#include "TreeListLayout.h"
#include "TreeListPaint.h"
#include "ui/DC.h"

#include <algorithm>
#include <string>

namespace treelist {

namespace {

// Value of uDropItem for a drop behind the last row. No row carries that mark, so PaintBelowRows
// draws it.
constexpr unsigned DROP_AFTER_LAST = 0xFFFF0002u;
// Marks an unset colour. Real colours use the lower 24 bits, so even white, 0x00FFFFFF, differs
// from it.
constexpr Colour NO_COLOUR = 0xFFFFFFFFu;

// The lowest byte is red, then green, then blue: 0x000000FF gives (255, 0, 0).
ui::Color ToUi(Colour c)
{
    return ui::rgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

ui::Rect ToUi(const Rect& r) { return ui::Rect{r.left, r.top, r.right, r.bottom}; }

Rect Intersect(const Rect& a, const Rect& b)
{
    // Rectangles that do not meet would give a right edge left of the left one. Such a result is
    // shrunk to zero size, which Empty recognises.
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An own background colour in a shaded column: each component less an eighth of itself.
Colour DarkenEighth(Colour c)
{
    // Each byte is handled alone and rounds in favour of the component: 255 becomes 255 - 31 =
    // 224, while values below 8 stay unchanged.
    Colour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const Colour v = (c >> shift) & 0xFF;
        out |= (v - v / 8) << shift;
    }
    return out;
}

// Paints once and is then dropped. Run prepares fonts, pen and column bands, then PaintRow draws
// each row through PaintColumn0 and PaintCells. These return false when an item or cell vanished
// during a call to the parent or owner, and Run then stops drawing rows. Item and cell pointers
// must be looked up again after each such call.
class Painter {
public:
    Painter(TreeListData* pData, ui::DC& dc, const Rect& client, const Rect& update)
        : d(pData), sys(pData->pSystem), dc(dc), client(client), update(update)
    {
    }

    void Run();

private:
    struct Line {
        unsigned row = 0;      // index into pRowItems
        int y = 0;             // top of the line
        int usable = 0;        // row height without the grid line
        bool lastFrozen = false;
        bool frozenLine = false;
    };

    // previousContentStart carries the content start of the row above in and that of this row out,
    // for the grid line between rows of different depth.
    bool PaintRow(const Line& s, int& previousContentStart);
    // rightFill comes back as NO_COLOUR unless a merged column 0 reaches the area right of the
    // columns; contentStart is set even when nothing is visible.
    bool PaintColumn0(const Line& s, unsigned h, Colour rowColour, Colour& rightFill, int& contentStart);
    bool PaintCells(const Line& s, unsigned h, Colour rowColour, Colour mergedFill);
    void PaintBelowRows(int y);

    Colour RowColour(unsigned row, bool shaded, bool selectedFullRow) const;
    Colour Slot(unsigned slot) const { return d->aColors[slot]; }
    // A rectangle of no or negative size is skipped, so callers may pass computed edges without
    // testing them first.
    void Fill(int l, int t, int r, int b, Colour c) { if (r > l && b > t) dc.fillRect(ui::Rect{l, t, r, b}, ToUi(c)); }
    void DottedLine(int x0, int y0, int x1, int y1)
    {
        dc.selectPen(dottedPen);
        dc.moveTo(ui::Point{x0, y0});
        dc.lineTo(ui::Point{x1, y1});
    }
    // The rectangle is kept in a member because setClip receives its address and OwnerDraw sets
    // the same clip again after the callback.
    void ClipTo(const Rect& band)
    {
        clip = ToUi(band);
        dc.setClip(&clip);
    }
    // Changes the font only when needed. boldSelected has to agree with the font really selected,
    // which is why Run sets both together.
    void SelectFont(bool bold)
    {
        if (bold != boldSelected) {
            dc.selectFont(bold ? boldFont : font);
            boldSelected = bold;
        }
    }
    // Overwrites scratch and measures in the font now selected. Select the font first, and fill
    // scratch with the text to draw after the last measuring of another text.
    int Measure(const wchar_t* text, unsigned length)
    {
        scratch.assign(text, length);
        return dc.measureText(scratch).cx;
    }
    // The check box of a state: themed built-in boxes (list 1) or an image of a list.
    void DrawCheck(ImageListHandle list, int index, bool valid, bool checked, bool hot, int x, int y, int cx, int cy);
    // Gathers what DrawText needs for column 0 and for the cells alike, so that both share one
    // text routine.
    struct TextJob {
        unsigned h = 0;
        unsigned column = 0;
        const wchar_t* text = nullptr;
        unsigned length = 0;
        // The low 16 bits are state bits; the item's or cell's own flags are shifted up by 16 and
        // tested with the TLPF_ constants.
        std::uint32_t flags = 0;    // combined state and flags
        Colour ownText = 0;
        Colour columnText = 0;
        int left = 0;               // start of the text area
        int right = 0;              // right edge of the cell
        int y = 0;
        int usable = 0;
        // Points to the width stored in the item or cell, where 0 means not measured yet. It must
        // be set whenever length is not 0.
        int* widthCache = nullptr;
        // Both callers clear this, since they have filled the background themselves or must keep
        // the one drawn by the owner.
        bool fill = true;
        Colour back = 0;
        unsigned align = 0;
        bool caret = false;         // the caret item/cell (column 0: caret in column 0)
    };
    // Draws the text part of a cell; returns the left edge of the text.
    int DrawText(const TextJob& job);
    // Any of these flags sends DrawText down its longer path and makes it measure the text anew;
    // without them the plain path uses the stored width.
    bool FullLook(std::uint32_t flags) const
    {
        return (flags & (TVIS_SELECTED | TVIS_DROPHILITED | TVIS_FOCUSED | TLPF_HOT | TLPF_OWNTEXT | TLPF_FOCUSMARK)) != 0;
    }
    // 0 draw normally, 1 painted by the owner, 2 text without the fill.
    int OwnerDraw(unsigned h, unsigned column, const Rect& cell, const wchar_t* text, unsigned length,
                  std::uint32_t flags, unsigned row, int textTop, Colour ownText);
    void FrozenAndDrop(const Line& s, unsigned h, int left, int right, int width);

    TreeListData* d;
    TreeListWindowSystem* sys;
    ui::DC& dc;
    Rect client;
    Rect update;
    ui::Rect clip;
    bool boldSelected = false;
    ui::Font font, boldFont;
    ui::Pen dottedPen;
    std::wstring scratch;
    Rect bands[TL_MAX_COLUMNS + 1];  // by column; [uColumnCount] the area right of the columns
    // Widest content found in this paint, counted without the horizontal scroll; Run compares it
    // with iTreeWidth at the end.
    int treeWidth = 0;
};

// The first rule that fits wins: whole-row selection, then the disabled colour, then alternate
// rows, then the plain colours. A shaded column skips the disabled colour and so keeps its shade
// in a disabled control. Row numbers are zero-based, so the top row of the list is even.
Colour Painter::RowColour(unsigned row, bool shaded, bool selectedFullRow) const
{
    const bool alternate = (d->dwExStyle & TLX_ALTROWS) != 0;
    const bool even = (row & 1) == 0;
    if (selectedFullRow)
        return Slot(alternate && even ? TLC_SELROWEVEN : TLC_SELROW);
    if (!d->bEnabled && (d->dwExStyle & TLX_GRAYDISABLED) && !shaded)
        return Slot(TLC_DISABLED);
    if (alternate) {
        if (shaded)
            return Slot(even ? TLC_SHADEDEVEN : TLC_SHADEDODD);
        return Slot(even ? TLC_EVEN : TLC_ODD);
    }
    return Slot(shaded ? TLC_SHADED : TLC_BK);
}

void Painter::DrawCheck(ImageListHandle list, int index, bool valid, bool checked, bool hot, int x, int y, int /*cx*/, int cy)
{
    // The value 1 is not a real image list but stands for the built-in boxes, so it must never
    // reach DrawImage.
    if (list == 1) {
        if (!valid)
            return;
        // Unchecked boxes use states 1 to 3 and checked ones 5 to 7, for normal, hot and pressed.
        // A checked box pressed under the mouse gives 5 + 2 = 7; the pressed look needs the hot
        // flag as well.
        int state = checked ? 5 : 1;
        if (hot)
            state += d->bHotPressed ? 2 : 1;
        Size part = d->hThemeButton ? sys->ThemePartSize(d->hThemeButton, 3, 1) : Size{13, 13};
        // A theme may report no usable size; the box then falls back to the 13 by 13 used without
        // a theme.
        if (part.cx <= 0 || part.cy <= 0)
            part = Size{13, 13};
        // Centres the box in the row. A box taller than the row starts at the row's top instead of
        // reaching into the row above.
        const int top = y + std::max(0, (d->iRowHeight - part.cy) / 2);
        const Rect box{x + 1, top, x + 1 + part.cx, top + part.cy};
        if (d->hThemeButton) {
            sys->DrawThemePart(dc, d->hThemeButton, 3, state, box);
        } else {
            // No theme at all: a plain box with a tick.
            Fill(box.left, box.top, box.right, box.bottom, Slot(TLC_BK));
            dc.frameRect(ToUi(box), ToUi(Slot(TLC_TEXT)));
            if (checked) {
                dc.selectPen(ui::Pen{ToUi(Slot(TLC_TEXT)), 2, ui::PenStyle::Solid});
                dc.moveTo(ui::Point{box.left + 3, box.top + part.cy / 2});
                dc.lineTo(ui::Point{box.left + part.cx / 2 - 1, box.bottom - 4});
                dc.lineTo(ui::Point{box.right - 3, box.top + 3});
            }
        }
        return;
    }
    if (list != 0)
        sys->DrawImage(dc, list, index, x, y + std::max(0, (d->iRowHeight - cy) / 2), 0, false);
}

int Painter::OwnerDraw(unsigned h, unsigned column, const Rect& cell, const wchar_t* text, unsigned length,
                       std::uint32_t flags, unsigned row, int textTop, Colour ownText)
{
    // Returning 0 here leaves all drawing to the caller, as for a column without owner drawing.
    if (!d->pfnUserCallback || !d->aColumns[column].bOwnerDraw || cell.right <= cell.left)
        return 0;
    const TreeListItem* item = TreeListLookup(d, h);
    TlDrawRecord record;
    record.hWnd = d->hWnd;
    record.hItem = h;
    record.pRect = &cell;
    record.lParam = item ? item->lParam : 0;
    record.pText = text;
    record.uTextLength = text ? length : 0;
    record.uFlags = flags;
    record.uRow = row;
    record.bColumn = static_cast<std::uint8_t>(column);
    // The record holds the text offset in one byte, so it is limited to 0 to 255; a font taller
    // than the row would otherwise give a negative value that wraps.
    record.bTextTop = static_cast<std::uint8_t>(std::clamp(textTop, 0, 255));
    record.crText = text ? ownText : 0;
    // The owner may change the list during this call, so after it the callers must look up their
    // item and cell again.
    const LResult answer = d->pfnUserCallback(&record, &dc, d->lUserData);
    // The callback may have set its own clip; without this the rest of the cell could be drawn
    // over its neighbours.
    dc.setClip(&clip);
    // Any negative answer counts as 1, painted by the owner. Answers of 2 and more become 2, and 0
    // stays normal drawing.
    if (answer == 1 || answer < 0)
        return 1;
    return answer >= 2 ? 2 : 0;
}

int Painter::DrawText(const TextJob& j)
{
    const bool bold = (j.flags & TVIS_BOLD) != 0;
    SelectFont(bold);
    // Measured after the font is selected, since the bold dots may differ in width from the
    // regular ones.
    const int ellipsis = Measure(L"...", 3);
    // Centres the font height in the row without its grid line: usable 17 and font height 13 put
    // the text 2 pixels below the row's top.
    const int textTop = j.y + (j.usable - d->iFontHeight) / 2;
    const bool selected = (j.flags & TVIS_SELECTED) != 0;
    const bool drop = (j.flags & TVIS_DROPHILITED) != 0;
    const bool focusMark = (j.flags & TLPF_FOCUSMARK) != 0;
    const bool fullRow = (d->dwExStyle & TLX_FULLROWCOLOR) != 0;
    const Colour normalText = (j.flags & TLPF_OWNTEXT) ? j.ownText : j.columnText;
    int width = 0;
    auto measured = [&]() {
        if (j.length == 0)
            return 0;
        // The stored width is reused only for plain text; the full look refreshes it each time. An
        // empty text returned above leaves the stored value alone.
        if (*j.widthCache == 0 || FullLook(j.flags))
            *j.widthCache = Measure(j.text, j.length);
        return *j.widthCache;
    };

    if (!FullLook(j.flags)) {
        // Plain drawing: the background and the text, cut when it does not fit.
        if (j.fill)
            Fill(j.left, j.y, j.right, j.y + j.usable, j.back);
        if (j.length == 0)
            return j.left + 2;
        width = measured();
        dc.setTextColor(ToUi(normalText));
        dc.setBackground(ToUi(j.back), false);
        // The test includes the 2-pixel left margin: with left 10 and width 50 the text fits when
        // the right edge is at least 62.
        if (j.left + 2 + width <= j.right) {
            scratch.assign(j.text, j.length);
            int x = j.left + 2;
            if (j.align == 1)
                x = (j.left + j.right - width) / 2;
            else if (j.align == 2)
                x = j.right - 2 - width;
            dc.textOut(ui::Point{x, textTop + d->iTextShift}, scratch);
            return x;
        }
        // Room left for the letters once the margin and the dots are taken off: a cell from 0 to
        // 60 with dots 9 wide leaves 49. Below 3 pixels no letter is kept and the dots stand
        // alone. A cut text starts at the left whatever the alignment.
        const int room = j.right - j.left - 2 - ellipsis;
        scratch.assign(j.text, j.length);
        const int keep = room < 3 ? 0 : std::max(0, dc.fitCount(scratch, room));
        scratch.resize(static_cast<std::size_t>(keep));
        scratch += L"...";
        dc.textOut(ui::Point{j.left + 2, textTop + d->iTextShift}, scratch);
        return j.left + 2;
    }

    // Full drawing: a text rectangle with the selection look.
    if (j.fill)
        Fill(j.left, j.y, j.right, j.y + j.usable, j.back);
    // In a row coloured as a whole the text needs no selection frame, so it gets a smaller margin
    // than the usual 4 pixels. The focused caret in column 0, a drop target or a focus mark still
    // draws a frame and keeps the full margin.
    const bool narrow = selected && !drop && !focusMark && fullRow && !(j.caret && d->bFocus && j.column == 0);
    int textLeft = j.left + (narrow ? (j.column == 0 ? 3 : 2) : 4);
    Rect rect;
    scratch.assign(j.text ? j.text : L"", j.length);
    if (j.length == 0) {
        // An empty text has no width of its own, so its rectangle spans the cell; the selection or
        // focus frame then has something to surround.
        rect = Rect{j.left + (j.column == 0 ? 4 : 3), textTop - 1, j.right - 2, textTop + d->iFontHeight};
    } else {
        width = measured();
        rect = Rect{textLeft, textTop - 1, textLeft + width, textTop + d->iFontHeight + 1};
        // A text past the margin is cut as in the plain path, and its rectangle ends at the margin
        // so that the selection does not run into the next cell.
        if (rect.right > j.right - 2) {
            const int room = j.right - textLeft - ellipsis - 2;
            const int keep = room < 3 ? 0 : std::max(0, dc.fitCount(scratch, room));
            scratch.resize(static_cast<std::size_t>(keep));
            scratch += L"...";
            rect.right = j.right - 2;
        } else if (j.align != 0) {
            // The free space is split for centred text and used whole for right-aligned text. With
            // a right edge of 100 and a text from 4 to 44, 54 pixels are free: the shift is 27 or
            // 54.
            const int shift = j.align == 1 ? (j.right - 2 - rect.right) / 2 : j.right - 2 - rect.right;
            rect.left += shift;
            rect.right += shift;
        }
    }

    const Colour highlight = sys->SysColor(COLOR_HIGHLIGHT);
    Colour textColour = normalText;
    // The selection reaches 2 pixels beyond the text rectangle at each side and 1 above and below.
    Rect sel{rect.left - 2, rect.top - 1, rect.right + 2, rect.bottom + 1};
    if (j.column == 0) {
        // The order decides the look: the focused caret gets a filled frame, a drop target or
        // another focused selection a plain fill, and a selection without focus a frame or grey.
        // Changing the order would hide the caret among other selected items.
        if (selected && j.caret && d->bFocus) {
            const ui::Color hl = ToUi(highlight);
            dc.selectPen(dottedPen);
            dc.selectBrush(&hl);
            dc.rectangle(ToUi(sel));
            // The brush is taken out again at once. The focus mark and later rectangles rely on no
            // brush being selected, or they would paint over the cell.
            dc.selectBrush(nullptr);
            textColour = sys->SysColor(COLOR_HIGHLIGHTTEXT);
        } else if (drop || (selected && d->bFocus)) {
            Fill(sel.left, sel.top, sel.right, sel.bottom, highlight);
            textColour = sys->SysColor(COLOR_HIGHLIGHTTEXT);
        } else if (selected) {
            if (fullRow) {
                // The row already has the selection colour, so a dotted outline is enough here.
                dc.selectPen(dottedPen);
                dc.selectBrush(nullptr);
                dc.rectangle(ToUi(sel));
            } else {
                const Colour grey = (d->dwExStyle & TLX_ALTROWS) ? Slot(TLC_UNFOCUSED) : sys->SysColor(COLOR_BTNFACE);
                Fill(sel.left, sel.top, sel.right, sel.bottom, grey);
            }
        } else {
            // Without a selection the text moves one pixel left. sel is computed again from the
            // moved rectangle, so a focus mark still fits around the text.
            rect.left -= 1;
            rect.right -= 1;
            sel = Rect{rect.left - 2, rect.top - 1, rect.right + 2, rect.bottom + 1};
            if (j.flags & TLPF_HOT)
                textColour = Slot(TLC_HOTTEXT);
        }
    } else {
        // Of the cells only the caret cell takes the selection's look; other selected rows
        // show theirs in column 0.
        if (selected && j.caret && d->bFocus) {
            const ui::Color hl = ToUi(highlight);
            dc.selectPen(dottedPen);
            dc.selectBrush(&hl);
            dc.rectangle(ToUi(sel));
            dc.selectBrush(nullptr);
            textColour = sys->SysColor(COLOR_HIGHLIGHTTEXT);
        } else if (drop) {
            Fill(sel.left, sel.top, sel.right, sel.bottom, highlight);
            textColour = sys->SysColor(COLOR_HIGHLIGHTTEXT);
        } else if (selected && j.caret) {
            // With whole-row colouring nothing is added here, because the row's own colour already
            // shows the selection.
            if (!fullRow) {
                const Colour grey = (d->dwExStyle & TLX_ALTROWS) ? Slot(TLC_UNFOCUSED) : sys->SysColor(COLOR_BTNFACE);
                Fill(sel.left, sel.top, sel.right, sel.bottom, grey);
            }
        } else if (j.flags & TLPF_HOT) {
            textColour = Slot(TLC_HOTTEXT);
        }
    }
    // Drawn after the selection fill, which would cover it, and before the text.
    if (focusMark) {
        dc.selectPen(dottedPen);
        dc.selectBrush(nullptr);
        dc.rectangle(ToUi(sel));
    }
    if (j.length != 0) {
        dc.setTextColor(ToUi(textColour));
        dc.setBackground(ToUi(j.back), false);
        dc.textOut(ui::Point{rect.left, textTop + d->iTextShift}, scratch);
        if (j.flags & (TLPF_HOT | TVIS_FOCUSED)) {
            // The underline has the width of the whole text but stops at the rectangle's edge when
            // the text was cut.
            const int underline = std::min(rect.right, rect.left + width);
            Fill(rect.left, textTop + d->iUnderlineOffset, underline, textTop + d->iUnderlineOffset + 1, textColour);
        }
    }
    return rect.left;
}

// Runs once for each painted column part, after its content. The clip limits it to that part, so
// the pieces join into one line and one mark across the row.
void Painter::FrozenAndDrop(const Line& s, unsigned h, int left, int right, int width)
{
    // With grid lines the frozen line takes the last pixel line of the row, without them the one
    // above: for row height 18 that is offset 17 or 16.
    if (s.frozenLine) {
        if (d->dwExStyle & TLX_GRIDLINES)
            Fill(left, s.y + d->iRowHeight - 1, right, s.y + d->iRowHeight, Slot(TLC_FROZENLINE));
        else
            Fill(left, s.y + d->iRowHeight - 2, right, s.y + d->iRowHeight - 1, Slot(TLC_FROZENLINE));
    }
    // The mark inverts what is already there, so it has to come last, and drawing it twice on the
    // same pixels would remove it.
    if (d->uDropItem == h && h != 0 && d->iDropHeight > 0)
        sys->InvertChecker(dc, Rect{left, s.y + d->iDropOffset, left + width + 1, s.y + d->iDropOffset + d->iDropHeight});
}

// Draws the indentation, tree lines, button, check box, image and text from left to right, moving
// x past each part. PaintRow has already made sure that the item exists, so the first lookup is
// not tested.
bool Painter::PaintColumn0(const Line& s, unsigned h, Colour rowColour, Colour& rightFill, int& contentStart)
{
    TreeListItem* item = TreeListLookup(d, h);
    const int x0 = -d->iScrollX;
    int right = TreeListCellRight(d, item, 0) - d->iScrollX;
    // Without columns the item owns the whole width, at least up to the client's right edge.
    if (d->uColumnCount == 0)
        right = std::max(right, client.right);
    // A merged column 0 may reach over the next columns, so the band is widened beyond the
    // column's own edge, though not past the client area.
    const Rect band{bands[0].left, bands[0].top,
                    std::max(bands[0].right, std::min(right, client.right)), bands[0].bottom};
    contentStart = x0;
    // Being out of sight is no failure: true lets PaintRow go on to the other columns.
    if (Empty(band))
        return true;
    ClipTo(Intersect(band, update));

    // Display data
    const wchar_t* text = item->pText;
    unsigned length = item->uTextLength;
    bool ownText = true; // the item's own text, not the parent's answer
    if (item->bCallback & (TLCB_TEXT | TLCB_IMAGE | TLCB_SELECTEDIMAGE)) {
        // Asks the parent just for the parts that the item leaves to it, all in one call.
        Dword wanted = 0;
        if (item->bCallback & TLCB_TEXT)
            wanted |= TVIF_TEXT;
        if (item->bCallback & TLCB_IMAGE)
            wanted |= TVIF_IMAGE;
        if (item->bCallback & TLCB_SELECTEDIMAGE)
            wanted |= TVIF_SELECTEDIMAGE;
        const wchar_t* answer = nullptr;
        unsigned answerLength = 0;
        if (!TreeListCallbackItem(d, h, wanted, false, &answer, &answerLength))
            return false;
        // The call may have changed the item storage, so the old pointer is not used again.
        item = TreeListLookup(d, h);
        if (item == nullptr)
            return false;
        if (wanted & TVIF_TEXT) {
            text = answer;
            length = answerLength;
            ownText = false;
        } else {
            // The parent may have renamed the item while it gave the image, freeing the text
            // taken before.
            text = item->pText;
            length = item->uTextLength;
        }
    }
    // The state goes into the low half and four chosen item flags into the high half, giving the
    // one word that DrawText and the owner callback receive.
    std::uint32_t flags = item->uState & 0xFFFF;
    flags |= static_cast<std::uint32_t>(item->bFlags & (TLF_HIGHLIGHT | TLF_OWNTEXTCOLOUR | TLF_OWNBACKCOLOUR | TLF_FOCUSMARK)) << 16;
    // The caret item shows column 0 unselected while the caret is in another column.
    if (h == d->uFocusItem && d->uFocusColumn != 0 && !((d->dwExStyle & TLX_CELLSELECT) && d->uSelectedCount > 1))
        flags &= ~TVIS_SELECTED;
    // The button follows the has-children bit, as its click does: an item inserted with no
    // children (cChildren 0) keeps no button when children come.
    const bool hasChildren = (item->bFlags & TLF_HASCHILDREN) != 0;
    const bool expanded = (item->uState & TVIS_EXPANDED) != 0;
    const bool lines = (d->dwStyle & TVS_HASLINES) != 0;
    const bool buttons = (d->dwStyle & TVS_HASBUTTONS) != 0;
    const bool grid = (d->dwExStyle & TLX_GRIDLINES) != 0;
    const bool colourIndent = (d->dwExStyle & TLX_ROWCOLORINDENT) != 0;
    const int rowBottom = s.y + d->iRowHeight;
    const bool shaded0 = d->aColumns[0].bShaded != 0;

    Colour back = rowColour;
    // An item's own background gives way to the selection colour when whole rows are coloured,
    // otherwise a selected row would not be visible as such.
    if ((item->bFlags & TLF_OWNBACKCOLOUR) && !((item->uState & TVIS_SELECTED) && (d->dwExStyle & TLX_FULLROWCOLOR)))
        back = shaded0 ? DarkenEighth(item->crBack) : item->crBack;

    int x = x0;
    const int level = item->uLevel;
    // Only items on level 0 without root lines have no indentation at all.
    const bool indented = level + (d->bRootLines ? 1 : 0) > 0;
    int steps = 0;
    if (indented) {
        // Counts the steps left of the item's own one. With root lines and tree lines, level 2
        // gives 2 steps plus its own, 3 in all. Without lines and buttons there is no own step, so
        // the added 1 keeps the width at 3.
        steps = level - (d->bRootLines ? 0 : 1) + ((!buttons && !lines) ? 1 : 0);
        steps = std::max(0, steps);
    }
    const bool ownStep = indented && (buttons || lines);
    const int indentWidth = (steps + (ownStep ? 1 : 0)) * d->iIndent;

    // The grid line under the indentation, and the indentation's background.
    if (colourIndent && grid)
        Fill(x, rowBottom - 2, x + (level + 1) * d->iIndent + 2, rowBottom + 1, Slot(TLC_GRID));
    // Unless the row colour covers the indentation too, it takes the plain or shaded column
    // background, so a selected or coloured row begins at its content.
    const Colour indentColour = colourIndent ? back : Slot(shaded0 ? TLC_SHADED : TLC_BK);
    // Without its own grid line the indentation is background down to the row's last pixel:
    // the grid starts at the content.
    Fill(x, s.y, x + indentWidth, rowBottom - (colourIndent ? 1 : 0), indentColour);
    // Tree lines run through the last pixel line of the row when that is not covered by a grid
    // line, so that they join up with the row below.
    const int lineBottom = colourIndent ? rowBottom : rowBottom - 1 + (grid ? 0 : 1);

    // Ancestors' lines, innermost step first. A line goes on where a displayed sibling follows
    // (the row list's mark): a hidden one shows no row for it to lead to.
    if (lines && steps > 0) {
        const TreeListItem* ancestor = TreeListLookup(d, item->uParent);
        // The step next to the item belongs to its parent, the one before to the grandparent, and
        // so on. Counting stops at step 0, so without root lines the topmost ancestor gets no
        // line.
        for (int step = steps - 1; step >= 0 && ancestor; --step) {
            if (ancestor->bFlags & TLF_SIBLINGFOLLOWS) {
                const int lx = x + step * d->iIndent + d->iLineOffset;
                // Setting the lowest bit starts each vertical line on an odd pixel, from 18 to 19
                // for example, which keeps the dots in step between rows even when the row height
                // is odd.
                DottedLine(lx, s.y | 1, lx, lineBottom);
            }
            ancestor = TreeListLookup(d, ancestor->uParent);
        }
    }
    x += steps * d->iIndent;

    // Own step: lines and the expand button.
    if (ownStep) {
        const int lx = x + d->iLineOffset;
        const int cy = s.y + d->iRowHeight / 2;
        if (lines) {
            // The last displayed sibling's line ends at the row's middle, forming a corner;
            // otherwise it goes on to the next row.
            DottedLine(lx, s.y | 1, lx, (item->bFlags & TLF_SIBLINGFOLLOWS) ? lineBottom : cy);
            // The start is shifted by the parity of cy so that the horizontal dots keep the same
            // pattern as the vertical ones.
            DottedLine(lx + 1 + (cy & 1), cy, x + d->iIndent, cy);
        }
        if (buttons && hasChildren) {
            const int half = d->bButtonHalf;
            const Rect square{lx - half, cy - half, lx + half + 1, cy + half + 1};
            // A partly expanded item keeps the plus sign, although its state has the expanded bit.
            const bool opened = expanded && !(item->uState & TVIS_EXPANDPARTIAL);
            if (d->bUseTheme && d->hThemeTree) {
                sys->DrawThemePart(dc, d->hThemeTree, 2, opened ? 2 : 1, square);
            } else {
                // Two fills make the frame: the outer square in the frame colour, then the inside
                // one pixel smaller. With half 4 the square is 9 by 9.
                Fill(square.left, square.top, square.right, square.bottom, Slot(TLC_BUTTONFRAME));
                Fill(square.left + 1, square.top + 1, square.right - 1, square.bottom - 1, Slot(TLC_BUTTONBK));
                // The sign stays inside the frame, one pixel from it: a bar across the frame
                // reads as a line through the box, not as a plus or minus.
                Fill(square.left + 2, cy, square.right - 2, cy + 1, Slot(TLC_BUTTONSIGN));
                // The upright bar turns the minus drawn above into a plus.
                if (!opened)
                    Fill(lx, square.top + 2, lx + 1, square.bottom - 2, Slot(TLC_BUTTONSIGN));
            }
        }
        x += d->iIndent;
    }

    // Taken before the grid line and images move x on, as the row's bottom line and PaintRow's
    // join with the row above both start here.
    contentStart = x;
    if (grid && !colourIndent) {
        Fill(x, s.y, x + 1, s.y + s.usable, Slot(TLC_GRID));
        x += 1;
    } else if (!indented) {
        x += 1;
    }

    // Everything right of the indentation takes the row's background.
    const Rect cell{x, s.y, right, s.y + s.usable};
    const int textTop = (s.usable - d->iFontHeight) / 2;
    // The owner gets the full row height, including the grid line's pixel, but the text offset is
    // computed from the height without it.
    const int drawn = OwnerDraw(h, 0, Rect{x, s.y, right, s.y + d->iRowHeight}, text, length, flags, s.row, textTop,
                                (item->bFlags & TLF_OWNTEXTCOLOUR) ? item->crText : 0);
    item = TreeListLookup(d, h);
    if (item == nullptr)
        return false;
    if (ownText) {
        // So may the owner's drawing.
        text = item->pText;
        length = item->uTextLength;
    }
    // The owner has drawn everything, so no image or text follows. The width is still measured
    // once, as DrawText, which usually stores it, is not called.
    if (drawn == 1) {
        if (length && item->iTextWidth == 0)
            item->iTextWidth = Measure(text, length);
    } else {
        // After answer 2 the owner's background must survive, so the fill is left out and only the
        // images and text are added.
        if (drawn == 0)
            Fill(cell.left, cell.top, cell.right, cell.bottom, back);

        // State image (check box)
        if (d->hStateImages) {
            const int index = static_cast<int>((item->uState >> 12) & 0xF);
            // The lower of the two box images is 0 with TLX_CHECKZERO and 1 without it; the next
            // one is the checked box. Other numbers are not valid for the built-in boxes.
            const int low = (d->dwExStyle & TLX_CHECKZERO) ? 0 : 1;
            const bool valid = index == low || index == low + 1;
            const bool hot = h == d->uHotItem && d->uHotColumn == 0;
            // An item without a box gets a dotted line through the gap instead, so that the tree
            // line still leads to the text.
            if (d->hStateImages == 1 && !valid) {
                const int cy = s.y + d->iRowHeight / 2;
                if (!grid && lines) {
                    DottedLine(x, cy, x + d->iStateImageCx, cy);
                    if (expanded && hasChildren)
                        DottedLine(x + d->iLineOffset, cy, x + d->iLineOffset, rowBottom);
                }
            } else {
                DrawCheck(d->hStateImages, index, valid, index == low + 1, hot, x, s.y, d->iStateImageCx, d->iStateImageCy);
            }
            // The width is taken even when no box was drawn, which keeps the texts of siblings
            // aligned.
            x += d->iStateImageCx;
        }

        // Image
        int image = (flags & TVIS_SELECTED) ? item->iSelectedImage : item->iImage;
        if (d->hNormalImages && image != -2 && image != -1) {
            // Bit 0x20000000 in the image number switches off the change to the expanded image. It
            // is cleared next, as it is not part of the index.
            if (!(image & 0x20000000) && (d->dwExStyle & TLX_EXPANDEDIMAGE) && expanded && hasChildren)
                image += d->iExpandedImageOffset;
            image &= ~0x20000000;
            ImageListHandle list = d->hNormalImages;
            int cx = d->iNormalImageCx, cy = d->iNormalImageCy;
            // Numbers from 0x40000000 up refer to the second list: 0x40000003 is image 3 of
            // hSubImages. Negative numbers cannot get here as -1 and -2, which mean no image.
            if (image >= 0x40000000) {
                list = d->hSubImages;
                image -= 0x40000000;
                cx = d->iSubImageCx;
                cy = d->iSubImageCy;
            }
            const int imageTop = s.y + std::max(0, (d->iRowHeight - cy) / 2);
            sys->DrawImage(dc, list, image, x, imageTop, static_cast<int>((item->uState >> 8) & 0xF),
                           (item->uState & TVIS_CUT) != 0);
            // Records whether this paint really showed an image, so the flag must be cleared in
            // the other branch too.
            item->bFlags |= TLF_DRAWIMAGE;
            x += cx;
        } else {
            item->bFlags &= ~TLF_DRAWIMAGE;
        }

        TextJob job;
        job.h = h;
        job.column = 0;
        job.text = text;
        job.length = length;
        job.flags = flags;
        job.ownText = item->crText;
        job.columnText = d->aColumnColors[0] != NO_COLOUR && d->uColumnCount ? d->aColumnColors[0] : Slot(TLC_TEXT);
        job.left = x;
        job.right = right;
        job.y = s.y;
        job.usable = s.usable;
        job.widthCache = &item->iTextWidth;
        job.fill = false;
        job.back = back;
        job.caret = h == d->uFocusItem && d->uFocusColumn == 0;
        const int textLeft = DrawText(job);
        // The text's end is turned back into unscrolled coordinates by adding iScrollX, plus a
        // margin of 5: left 40, width 100 and scroll 20 give 165.
        treeWidth = std::max(treeWidth, textLeft + item->iTextWidth + d->iScrollX + 5);
    }

    // Grid line at the bottom of the row, from the content start.
    if (grid && !s.frozenLine)
        Fill(contentStart, rowBottom - 1, right, rowBottom, Slot(TLC_GRID));
    FrozenAndDrop(s, h, x0, right, right - x0);

    // A merged row with its own colour colours the area right of the columns too.
    rightFill = NO_COLOUR;
    // Left at NO_COLOUR when the merged part ends earlier or the selection colours the whole row;
    // PaintCells then picks the colour for the area right of the columns itself.
    if (right >= bands[d->uColumnCount].left && d->uColumnCount && (item->bFlags & TLF_OWNBACKCOLOUR) &&
        !((item->uState & TVIS_SELECTED) && (d->dwExStyle & TLX_FULLROWCOLOR)))
        rightFill = item->crBack;
    return true;
}

// Paints columns 1 and up in display order, then the area behind the last one. Column 0 is left
// out, as PaintColumn0 has drawn it.
bool Painter::PaintCells(const Line& s, unsigned h, Colour rowColourIn, Colour mergedFill)
{
    const unsigned count = d->uColumnCount;
    const bool grid = (d->dwExStyle & TLX_GRIDLINES) != 0;
    const bool fullRowSelected = [&] {
        const TreeListItem* item = TreeListLookup(d, h);
        return item && (item->uState & TVIS_SELECTED) && (d->dwExStyle & TLX_FULLROWCOLOR);
    }();
    const int rowBottom = s.y + d->iRowHeight;
    Colour rowColour = rowColourIn;
    Colour lastBack = mergedFill != NO_COLOUR ? mergedFill : rowColour;
    std::uint8_t previousShaded = d->aColumns[0].bShaded;
    // Columns lying under a merged cell. They are marked from the cell that covers them and then
    // skipped, or they would paint over its text.
    bool covered[TL_MAX_COLUMNS + 1] = {};
    if (const TreeListItem* first = TreeListLookup(d, h))
        for (unsigned k = 1; k <= TreeListSpanEnd(d, first, 0) && k < TL_MAX_COLUMNS; ++k)
            covered[k] = true;

    for (unsigned p = 0; p < count; ++p) {
        const unsigned c = d->aOrder[p];
        if (c == 0 || covered[c])
            continue;
        TreeListItem* item = TreeListLookup(d, h);
        if (item == nullptr)
            return false;
        for (unsigned k = c + 1; k <= TreeListSpanEnd(d, item, c) && k < TL_MAX_COLUMNS; ++k)
            covered[k] = true;
        const int left = d->aColumnX[c] - d->iScrollX;
        const int right = TreeListCellRight(d, item, c) - d->iScrollX;
        // A column hidden by zero width shows nothing, not even its grid line.
        if (right - left <= 0)
            continue;
        // Columns are visited from left to right, so once one starts beyond the client area the
        // following ones do as well.
        if (left > d->iClientWidth)
            break;
        const TreeListColumn& column = d->aColumns[c];
        if (column.bShaded != previousShaded && !fullRowSelected)
            rowColour = RowColour(s.row, column.bShaded != 0, false);
        previousShaded = column.bShaded;
        const Colour columnText = d->aColumnColors[c] != NO_COLOUR ? d->aColumnColors[c] : Slot(TLC_TEXT);
        const Rect band{left, client.top, right, client.bottom};
        const Rect visible = Intersect(band, update);
        // Tested before any callback, so the parent is not asked for texts of columns outside the
        // part being painted.
        if (Empty(visible))
            continue;
        ClipTo(visible);

        int x = left;
        if (grid) {
            Fill(left, s.y, left + 1, rowBottom, Slot(TLC_GRID));
            Fill(left, rowBottom - 1, right, rowBottom, s.frozenLine ? Slot(TLC_FROZENLINE) : Slot(TLC_GRID));
            x += 1;
        }
        TreeListCell* cell = TreeListFindCell(d, h, c);
        // A column without stored cell data still gets its background, owner drawing and drop
        // mark, only no text.
        if (cell == nullptr) {
            const int drawn = OwnerDraw(h, c, Rect{x, s.y, right, rowBottom}, nullptr, 0, 0, s.row, 0, 0);
            if (drawn != 1)
                Fill(x, s.y, right, s.y + s.usable, rowColour);
            lastBack = rowColour;
            FrozenAndDrop(s, h, left, right, right - left);
            continue;
        }

        const wchar_t* text = cell->pText;
        unsigned length = cell->uTextLength;
        bool ownText = true;
        if (cell->bCallback & (TLCB_TEXT | TLCB_IMAGE)) {
            Dword wanted = 0;
            if (cell->bCallback & TLCB_TEXT)
                wanted |= TVIF_TEXT;
            if (cell->bCallback & TLCB_IMAGE)
                wanted |= TVIF_IMAGE;
            const wchar_t* answer = nullptr;
            unsigned answerLength = 0;
            if (!TreeListCallbackCell(d, h, c, wanted, &answer, &answerLength))
                return false;
            item = TreeListLookup(d, h);
            cell = TreeListFindCell(d, h, c);
            // Both are needed further on; the parent may have deleted the item or just the cell
            // while answering.
            if (item == nullptr || cell == nullptr)
                return false;
            if (wanted & TVIF_TEXT) {
                text = answer;
                length = answerLength;
                ownText = false;
            } else {
                text = cell->pText;
                length = cell->uTextLength;
            }
        }
        // Read after the text: the parent may give the cell its colour while it gives the text.
        std::uint32_t flags = (static_cast<std::uint32_t>(cell->bFlags & 0x78) << 16) | (item->uState & 0xE2) | cell->uState;
        // Of a selected row just the cell in the focus column may look selected, so the bit is
        // removed from the others.
        if (c != d->uFocusColumn)
            flags &= ~TVIS_SELECTED;
        Colour back = rowColour;
        if ((cell->bFlags & TLF_OWNBACKCOLOUR) && !fullRowSelected)
            back = column.bShaded ? DarkenEighth(cell->crBack) : cell->crBack;
        lastBack = back;

        const int textTop = (s.usable - d->iFontHeight) / 2;
        const int drawn = OwnerDraw(h, c, Rect{x, s.y, right, rowBottom}, text, length, flags, s.row, textTop,
                                    (cell->bFlags & TLF_OWNTEXTCOLOUR) ? cell->crText : 0);
        item = TreeListLookup(d, h);
        cell = TreeListFindCell(d, h, c);
        if (item == nullptr || cell == nullptr)
            return false;
        // The owner may have replaced the stored text, so it is read again. A text answered by the
        // parent is kept as received.
        if (ownText) {
            text = cell->pText;
            length = cell->uTextLength;
        }
        if (drawn == 1) {
            if (length && cell->iTextWidth == 0)
                cell->iTextWidth = Measure(text, length);
        } else {
            if (drawn == 0)
                Fill(x, s.y, right, s.y + s.usable, back);
            int textRight = right;
            // Check box or image, at the left or (state 0x80) at the right edge.
            const bool checkColumn = column.bEditMode == 6 || column.bEditMode == 7;
            ImageListHandle list = 0;
            int index = -2, cx = 0, cy = 0;
            if (checkColumn) {
                list = d->hCheckImages;
                index = static_cast<int>((cell->uState >> 12) & 0xF);
                // With this edit flag, bit 8 of the box number is not part of the choice of image:
                // 9 is drawn as 1 and 10 as 2.
                if ((column.bEditFlags & 0x20) && (index & 8))
                    index %= 8;
                cx = d->iCheckImageCx;
                cy = d->iCheckImageCy;
            } else if (d->hSubImages && cell->iImage != -2 && cell->iImage != -1) {
                list = d->hSubImages;
                index = cell->iImage;
                cx = d->iSubImageCx;
                cy = d->iSubImageCy;
            }
            bool imageDrawn = false;
            if (list != 0 && index != -2) {
                const bool atRight = (cell->uState & 0x80) != 0;
                // At the left the image takes space from the start of the text, at the right from
                // its end. With cx 16 and x 51 the image starts at 52 and the text area at 68;
                // with a right edge of 150 both the image's start and the text's end are 134.
                const int ix = atRight ? right - cx : x + 1;
                if (checkColumn) {
                    const int low = (d->dwExStyle & TLX_CHECKZERO) ? 0 : 1;
                    const bool valid = index == low || index == low + 1;
                    const bool hot = h == d->uHotItem && d->uHotColumn == c;
                    int shown = index;
                    // A real image list has the pressed look as the next image. The built-in boxes
                    // show it through the hot state in DrawCheck, so their number is not changed.
                    if (list != 1 && h == d->uPressedItem && c == d->uPressedColumn)
                        shown += 1;
                    DrawCheck(list, shown, valid, index == low + 1, hot, ix, s.y, cx, cy);
                } else {
                    sys->DrawImage(dc, list, index, ix, s.y + std::max(0, (d->iRowHeight - cy) / 2), 0, false);
                }
                imageDrawn = true;
                if (atRight)
                    textRight = right - cx;
                else
                    x += cx + 1;
            }
            if (imageDrawn)
                cell->bFlags |= TLF_DRAWIMAGE;
            else
                cell->bFlags &= ~TLF_DRAWIMAGE;

            TextJob job;
            job.h = h;
            job.column = c;
            job.text = text;
            job.length = length;
            job.flags = flags;
            job.ownText = cell->crText;
            job.columnText = columnText;
            job.left = x;
            job.right = textRight;
            job.y = s.y;
            job.usable = s.usable;
            // Points into the cell, so no callback may run between the last lookup and DrawText.
            job.widthCache = &cell->iTextWidth;
            job.fill = false;
            job.back = back;
            job.align = column.bAlign;
            job.caret = h == d->uFocusItem && c == d->uFocusColumn;
            DrawText(job);
        }
        FrozenAndDrop(s, h, left, right, right - left);
    }

    // The area right of the last column.
    if (count > 0) {
        const Rect area = Intersect(bands[count], update);
        if (!Empty(area)) {
            ClipTo(area);
            Colour fill = mergedFill != NO_COLOUR ? mergedFill : lastBack;
            // The shade of the last column must not spread beyond it, so the empty area goes back
            // to the unshaded row colour. A merged row's own colour is kept.
            if (mergedFill == NO_COLOUR && (fill == Slot(TLC_SHADED) || fill == Slot(TLC_SHADEDODD) || fill == Slot(TLC_SHADEDEVEN)))
                fill = RowColour(s.row, false, fullRowSelected);
            // The owner is told the last displayed column here. It can tell this call from a cell
            // with text by the null text and zero length.
            const int drawn = OwnerDraw(h, d->aOrder[count - 1], Rect{bands[count].left, s.y, client.right, rowBottom},
                                        nullptr, 0, 0, s.row, 0, 0);
            if (drawn != 1)
                Fill(bands[count].left, s.y, client.right, rowBottom, fill);
        }
    }
    return true;
}

// Draws column 0 first, as its colour and content start are needed for the join with the row above
// and for the right-hand area. False tells Run to stop.
bool Painter::PaintRow(const Line& s, int& previousContentStart)
{
    const unsigned h = d->pRowItems[s.row];
    const TreeListItem* item = TreeListLookup(d, h);
    if (item == nullptr)
        return false;
    const bool fullRowSelected = (item->uState & TVIS_SELECTED) && (d->dwExStyle & TLX_FULLROWCOLOR);
    const Colour rowColour = RowColour(s.row, d->aColumns[0].bShaded != 0, fullRowSelected);
    const Colour rowColourPlain = RowColour(s.row, false, fullRowSelected);
    Colour merged = NO_COLOUR;
    int contentStart = 0;
    // Each row begins with the regular font, whatever the row before left selected.
    SelectFont(false);
    if (!PaintColumn0(s, h, rowColour, merged, contentStart))
        return false;
    // The row above draws its bottom line from its own content start. If this row starts further
    // left, the missing piece is added: after a start at 57, a row starting at 38 draws from 38 to
    // 57, one pixel above its top.
    if ((d->dwExStyle & TLX_GRIDLINES) && previousContentStart > contentStart && !Empty(bands[0])) {
        ClipTo(Intersect(bands[0], update));
        Fill(contentStart, s.y - 1, previousContentStart, s.y, Slot(TLC_GRID));
    }
    previousContentStart = contentStart;
    return PaintCells(s, h, d->aColumns[0].bShaded ? rowColourPlain : rowColour, merged);
}

void Painter::PaintBelowRows(int y)
{
    if (y >= client.bottom)
        return;
    // The same disabled colour as in RowColour, so the empty area matches the unshaded rows.
    const Colour back = (!d->bEnabled && (d->dwExStyle & TLX_GRAYDISABLED)) ? Slot(TLC_DISABLED) : Slot(TLC_BK);
    const Rect area = Intersect(Rect{client.left, y, client.right, client.bottom}, update);
    if (Empty(area))
        return;
    // Stored in the member for the same reason as in ClipTo, as setClip is given its address.
    dc.setClip(&(clip = ToUi(area)));
    if (d->uShadedColumns == 0 || d->uColumnCount == 0) {
        Fill(client.left, y, client.right, client.bottom, back);
    } else {
        // x is the left end of what is not painted yet. Each shaded column first fills the plain
        // gap before it, then its own strip, and the rest is filled after the loop.
        int x = client.left;
        for (unsigned p = 0; p < d->uColumnCount; ++p) {
            const unsigned c = d->aOrder[p];
            const int left = d->aColumnX[c] - d->iScrollX;
            const int right = d->aColumnX[d->aColumns[c].bNextColumn] - d->iScrollX;
            if (d->aColumns[c].bShaded && right > left) {
                Fill(x, y, left, client.bottom, back);
                Fill(left, y, right + 1, client.bottom, Slot(TLC_SHADED));
                x = right + 1;
            }
        }
        Fill(x, y, client.right, client.bottom, back);
    }
    // Covers the full width of the columns at the place where the next row would begin; drawn
    // after the fills since it inverts them.
    if (d->uDropItem == DROP_AFTER_LAST && d->uColumnCount > 0)
        sys->InvertChecker(dc, Rect{-d->iScrollX, y + d->iDropOffset, d->aColumnX[d->uColumnCount] - d->iScrollX,
                                    y + d->iDropOffset + d->iDropHeight});
}

void Painter::Run()
{
    font = sys->FontOf(d->hFont);
    // Without a separate bold font the regular one is used for bold items too.
    boldFont = sys->FontOf(d->hBoldFont ? d->hBoldFont : d->hFont);
    dc.selectFont(font);
    boldSelected = false;
    dottedPen = ui::Pen{ToUi(sys->SysColor(COLOR_BTNSHADOW)), 1, ui::PenStyle::AlternatePixels};
    dc.selectPen(dottedPen);
    dc.selectBrush(nullptr);

    // One band per column, and the area right of the columns.
    const unsigned count = d->uColumnCount;
    // Without columns, band 0 is the entire visible part, and since count is 0 it also serves as
    // the area right of the columns.
    if (count == 0) {
        bands[0] = Intersect(client, update);
    } else {
        for (unsigned p = 0; p < count; ++p) {
            const unsigned c = d->aOrder[p];
            unsigned next = d->aColumns[c].bNextColumn;
            // The entry at index count holds the right edge of all columns, so a larger number
            // must be brought down to it before it is used as an index.
            if (next > count)
                next = count;
            bands[c] = Intersect(Rect{d->aColumnX[c] - d->iScrollX, client.top, d->aColumnX[next] - d->iScrollX, client.bottom}, update);
        }
        bands[count] = Intersect(Rect{d->aColumnX[count] - d->iScrollX, client.top, client.right, client.bottom}, update);
    }
    // Without columns the tree width is the widest text end; with them it starts at the
    // right edge of column 0. A paint of some rows only measures those rows: it can widen
    // the tree, not narrow it to them.
    treeWidth = 0;
    if (count == 0 && (update.top > client.top + d->iHeaderHeight || update.bottom < client.bottom))
        treeWidth = d->iTreeWidth;
    if (count)
        treeWidth = d->aColumnX[d->aColumns[0].bNextColumn > count ? count : d->aColumns[0].bNextColumn] - 1;
    // Column 0 is not being painted, so nothing new can be learned about the width and the old
    // value stays.
    if (Empty(bands[0]))
        treeWidth = d->iTreeWidth;

    int y = client.top + d->iHeaderHeight;
    int previousContentStart = 0;
    for (unsigned line = 0;; ++line) {
        const unsigned row = line < d->uFrozenRows ? line : d->uTopRow + line;
        // uRowCount is read again for each line, because a callback in the previous row may have
        // changed the list. A row height of 0 would never advance y, so it ends the loop too.
        if (row >= d->uRowCount || y >= client.bottom || d->iRowHeight <= 0)
            break;
        Line s;
        s.row = row;
        s.y = y;
        s.usable = d->iRowHeight - ((d->dwExStyle & TLX_GRIDLINES) ? 1 : 0);
        s.lastFrozen = d->uFrozenRows > 0 && line + 1 == d->uFrozenRows;
        // The line under the frozen rows appears once the rest is scrolled away from them, or all
        // the time when bFrozenLineAlways is set.
        s.frozenLine = s.lastFrozen && (d->uTopRow != 0 || d->bFrozenLineAlways);
        // Rows outside the update area are stepped over but still advance y.
        if (y + d->iRowHeight > update.top && y < update.bottom) {
            if (!PaintRow(s, previousContentStart))
                break;
        } else if (const TreeListItem* item = TreeListLookup(d, d->pRowItems[row])) {
            previousContentStart = item->uLevel * d->iIndent;
        }
        y += d->iRowHeight;
    }
    PaintBelowRows(y);
    // Removes the clip, whose rectangle lives in this object and is about to go out of scope.
    dc.setClip(nullptr);

    // The new width is stored only if column 0 was painted. The scroll bar follows it just in a
    // list without columns, where the texts alone decide the width.
    if (treeWidth != d->iTreeWidth && !Empty(bands[0])) {
        d->iTreeWidth = treeWidth;
        if (count == 0)
            TreeListUpdateHScroll(d);
    }
}

} // namespace

LResult TreeListPaint(TreeListData* pData, WParam deviceContext)
{
    // WM_PAINT with a device context paints the whole client area; without one, the window
    // system's paint in progress gives the context and the part to paint.
    TreeListWindowSystem* system = pData->pSystem;
    const Rect client = system->ClientRect();
    Rect update = client;
    auto* dc = reinterpret_cast<ui::DC*>(deviceContext);
    const bool began = dc == nullptr;
    if (began) {
        // BeginPaint hands back the area to repaint through its argument; a null result ends the
        // call before EndPaint is due.
        dc = system->BeginPaint(update);
        if (dc == nullptr)
            return 0;
        // Keeps the painted part inside the client area, on which the bands and row tests build.
        update = Intersect(update, client);
    }
    Painter(pData, *dc, client, update).Run();
    // Pairs with the BeginPaint above, and is left out when the caller supplied the context.
    if (began)
        system->EndPaint();
    return 0;
}

} // namespace treelist
