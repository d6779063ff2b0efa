// A tree with several columns, levels, check boxes, colours and a cell being edited, painted
// by the widget on the offscreen platform and saved as a PNG artefact (build folder:
// artifacts/treelist/TreeListWidget.png). Every Czech text must have its glyphs in the font
// that paints it.
#include "TreeListWidgetFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "os/Paths.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

#include <filesystem>

#include "MissingGlyphs.h"
#include "support/BuildPaths.h"

namespace treelistwidgettest {
using vxtest::missingGlyphs;

namespace {

constexpr Colour Rgb(int r, int g, int b) { return static_cast<Colour>(r | (g << 8) | (b << 16)); }

TEST_F(TreeListWidgetTest, ScreenshotOfATreeWithColumnsCheckBoxesColoursAndAnEditedCell)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_EDITLABELS,
         QSize(560, 250));
    AddColumn(L"Síť / trasa / šachta", 210);
    AddColumn(L"Hloubka [m]", 90, LVCF_FMT, LVCFMT_RIGHT);
    AddColumn(L"Materiál", 110);
    AddColumn(L"Poznámka", 130);
    SetExStyle(TLX_ALTROWS | TLX_CELLSELECT | TLX_GRIDLINES);

    const std::vector<std::wstring> texts = {
        L"Kanalizace splašková", L"Stoka A – hlavní řad", L"Šachta Š1",  L"Šachta Š2",
        L"Vodovod",              L"Řad V1 (přípojky)",   L"Plynovod – středotlaký", L"Úsek č. 3"};
    const unsigned network = AddItem(texts[0].c_str());
    const unsigned route = AddItem(texts[1].c_str(), network);
    const unsigned manhole1 = AddItem(texts[2].c_str(), route);
    const unsigned manhole2 = AddItem(texts[3].c_str(), route);
    const unsigned water = AddItem(texts[4].c_str());
    const unsigned main = AddItem(texts[5].c_str(), water);
    const unsigned gas = AddItem(texts[6].c_str());
    AddItem(texts[7].c_str(), gas);
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(network));
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(route));
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(water));

    const std::vector<std::tuple<unsigned, const wchar_t*, const wchar_t*, const wchar_t*>> cells = {
        {route, L"", L"Kamenina DN 300", L"spád 12 ‰"},
        {manhole1, L"2,35", L"Beton", L"dno v úrovni terénu − 2,35 m"},
        {manhole2, L"1,80", L"Beton", L"ďábelsky dlouhá poznámka, která se nevejde"},
        {main, L"1,20", L"PE 100 RC", L"žluťoučký kůň"},
    };
    for (const auto& [h, depth, material, note] : cells) {
        SetCellText(h, 1, depth);
        SetCellText(h, 2, material);
        SetCellText(h, 3, note);
    }
    // Check boxes: checked and unchecked items.
    for (unsigned h : {network, route, manhole1, water}) {
        TvItem item;
        item.mask = TVIF_STATE;
        item.hItem = h;
        item.state = 0x2000;
        item.stateMask = TVIS_STATEIMAGEMASK;
        tree->Send(TVM_SETITEMW, 0, &item);
    }
    // Colours: a red text, a yellow cell, a blue item.
    tree->Send(TLM_SETTEXTCOLOR, manhole2 | (3u << 24), static_cast<LParam>(Rgb(200, 0, 0)));
    tree->Send(TLM_SETBKCOLOR, manhole1 | (2u << 24), static_cast<LParam>(Rgb(255, 244, 170)));
    tree->Send(TLM_SETTEXTCOLOR, gas, static_cast<LParam>(Rgb(0, 70, 170)));

    // The depth of manhole 2 is being edited.
    const LResult editor = tree->Send(TVM_EDITLABELW, 1u | 0x80000000u, static_cast<LParam>(manhole2));
    ASSERT_NE(0, editor);
    QApplication::processEvents();
    auto* line = qobject_cast<QLineEdit*>(tree->Editor());
    ASSERT_NE(nullptr, line);
    line->setText(QStringLiteral("1,95"));
    QApplication::processEvents();
    ASSERT_TRUE(line->isVisible());

    const QImage shot = tree->grab().toImage();
    const auto folder = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "treelist";
    std::filesystem::create_directories(folder);
    const auto file = folder / "TreeListWidget.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(os::utf8FromPath(file)), "PNG"));

    // Every Czech glyph is in the fonts that paint the rows, the header and the editor.
    for (const std::wstring& text : texts)
        EXPECT_EQ(missingGlyphs(tree->Viewport()->font(), QString::fromStdWString(text)), QString());
    for (const auto& [h, depth, material, note] : cells) {
        (void)h;
        EXPECT_EQ(missingGlyphs(tree->Viewport()->font(), QString::fromWCharArray(note)), QString());
        EXPECT_EQ(missingGlyphs(tree->Viewport()->font(), QString::fromWCharArray(material)), QString());
    }
    EXPECT_EQ(missingGlyphs(line->font(), line->text()), QString());

    // The editor lies over the depth cell of its row.
    Rect cell;
    cell.left = static_cast<int>(manhole2);
    tree->Send(TVM_GETITEMRECT, 0x80u | (1u << 24), &cell);
    const QRect shown(tree->Viewport()->mapTo(tree, line->geometry().topLeft()), line->size());
    EXPECT_TRUE(shown.intersects(QRect(tree->Viewport()->mapTo(tree, QPoint(cell.left, cell.top)),
                                       QSize(cell.right - cell.left, cell.bottom - cell.top))));
    // The yellow cell is painted yellow.
    Rect yellow;
    yellow.left = static_cast<int>(manhole1);
    tree->Send(TVM_GETITEMRECT, 0x80u | (2u << 24), &yellow);
    const QPoint probe = tree->Viewport()->mapTo(tree, QPoint(yellow.right - 4, yellow.top + 3));
    EXPECT_EQ(QColor(255, 244, 170), shot.pixelColor(probe));
}

} // namespace
} // namespace treelistwidgettest
