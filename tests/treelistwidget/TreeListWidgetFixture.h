// A tree-list widget on the offscreen platform inside a host window, with a manual clock
// (declared first, so that it outlives the widget's timers) and the notices it sent.
#pragma once

#include "_Spolecny/Dialogs/TreeListWidget/TreeListEditors.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListHeader.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInternal.h"
#include "_Spolecny/Dialogs/TreeList/TreeListLayout.h"
#include "ui/Clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace treelistwidgettest {

using namespace treelist;

class TreeListWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT); }
    void TearDown() override
    {
        // A test's answer may capture its own locals: the widget's last notices go unanswered.
        answer = nullptr;
        tree = nullptr;
        codes.clear();
        host.reset();
    }

    // A new widget of 300 x 200 in a shown host window.
    void Make(Dword style, QSize size = QSize(300, 200))
    {
        tree = nullptr;
        host = std::make_unique<QWidget>();
        host->resize(size.width() + 40, size.height() + 40);
        tree = new TreeListWidget(host.get(), style, 100);
        tree->setGeometry(10, 10, size.width(), size.height());
        tree->onNotify = [this](NmHdr& record) {
            codes.push_back(record.code);
            if (record.code == TLN_COLUMNCHANGED)
                columnChanges.push_back(reinterpret_cast<NmTreeListColumn&>(record));
            else if (record.code == HDN_ITEMCLICKW || record.code == HDN_ITEMDBLCLICKW || record.code == HDN_DROPDOWN)
                headerNotices.push_back(reinterpret_cast<NmHeader&>(record));
            else if (record.code == TLN_HEADERRCLICK)
                headerClicks.push_back(reinterpret_cast<NmHeaderRClick&>(record));
            return answer ? answer(record) : 0;
        };
        host->show();
        // The control takes the focus on a click only in the active window.
        QApplication::setActiveWindow(host.get());
        QCoreApplication::processEvents();
    }

    unsigned AddColumn(const wchar_t* text, int width, Dword extraMask = 0, int fmt = 0)
    {
        LvColumn column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | extraMask;
        column.pszText = const_cast<wchar_t*>(text);
        column.cx = width;
        column.fmt = fmt;
        return static_cast<unsigned>(tree->Send(TLM_INSERTCOLUMN, tree->Data()->uColumnCount, &column));
    }

    unsigned AddItem(const wchar_t* text, unsigned parent = TVI_ROOT)
    {
        TvInsert insert;
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<wchar_t*>(text);
        return static_cast<unsigned>(tree->Send(TVM_INSERTITEMW, 0, &insert));
    }

    void SetCellText(unsigned h, unsigned column, const wchar_t* text)
    {
        TvItem item;
        item.mask = TVIF_TEXT | TLIF_SUBITEM;
        item.hItem = h;
        item.cChildren = static_cast<int>(column);
        item.pszText = const_cast<wchar_t*>(text);
        tree->Send(TVM_SETITEMW, 0, &item);
    }

    void SetExStyle(Dword bits) { tree->Send(TVM_SETEXTENDEDSTYLE, bits, static_cast<LParam>(bits)); }

    // A mouse event with the buttons held given explicitly (QTest's moves carry none).
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    // Press, move in steps, release: a drag with the left button.
    static void Drag(QWidget* widget, QPoint from, QPoint to)
    {
        Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i)
            Mouse(widget, QEvent::MouseMove, from + step * i, Qt::NoButton, Qt::LeftButton);
        Mouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    TreeListData* Data() const { return tree->Data(); }
    QPoint Global(QPoint client) const { return tree->Viewport()->mapToGlobal(client); }
    int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }

    ui::ManualClock clock;
    std::unique_ptr<QWidget> host;
    TreeListWidget* tree = nullptr;
    std::vector<int> codes;
    std::vector<NmTreeListColumn> columnChanges;
    std::vector<NmHeader> headerNotices;
    std::vector<NmHeaderRClick> headerClicks;
    std::function<LResult(NmHdr&)> answer;
};

} // namespace treelistwidgettest
