// Control ids, synchronous messages, parent notifications and queued messages.
#include "ui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Target : public QWidget, public ui::MessageTarget {
public:
    ui::Result onMessage(unsigned m, ui::WParam w, ui::LParam l) override
    {
        messages.push_back({m, w, l});
        return answer;
    }
    ui::Result onNotification(const ui::Notification& n) override
    {
        notes.push_back(n);
        return refuse;
    }
    struct Msg {
        unsigned m;
        ui::WParam w;
        ui::LParam l;
    };
    std::vector<Msg> messages;
    std::vector<ui::Notification> notes;
    // The two handlers return different values, so a result of 7 or of refuse tells which channel
    // was used.
    ui::Result answer = 7;
    ui::Result refuse = 0;
};

TEST(Window, ControlsAreFoundByTheirIds)
{
    QWidget root;
    auto* inner = new QWidget(&root);
    auto* edit = new QLineEdit(inner);
    ui::setControlId(edit, 1135);
    EXPECT_EQ(ui::controlId(edit), 1135);
    EXPECT_EQ(ui::findControl(&root, 1135), edit);
    EXPECT_EQ(ui::findControl<QLineEdit>(&root, 1135), edit);
    EXPECT_EQ(ui::findControl(&root, 1136), nullptr);
    // A widget that was given no id reports 0.
    EXPECT_EQ(ui::controlId(inner), 0);
}

TEST(Window, TheNearestControlOfAnIdWinsOverAnInnerPartWithTheSameId)
{
    // A list created before the OK button has a header child with id 1.
    QWidget root;
    // The order matters: header comes before ok in a depth-first walk, yet ok must win because it
    // is a direct child of root. Searching from list finds header.
    auto* list = new QWidget(&root);
    auto* header = new QWidget(list);
    ui::setControlId(header, 1);
    auto* ok = new QLineEdit(&root);
    ui::setControlId(ok, 1);
    EXPECT_EQ(ui::findControl(&root, 1), ok);
    EXPECT_EQ(ui::findControl(list, 1), header);
}

TEST(Window, SendRunsTheHandlerAtOnceAndReturnsItsResult)
{
    Target t;
    EXPECT_EQ(ui::send(&t, 0x83FB, 5, -3), 7);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].m, 0x83FBu);
    EXPECT_EQ(t.messages[0].w, 5u);
    EXPECT_EQ(t.messages[0].l, -3);
    QWidget plain;
    // A plain widget is no MessageTarget, so the send yields 0, as it does for a null target.
    EXPECT_EQ(ui::send(&plain, 1), 0);
    EXPECT_EQ(ui::send(nullptr, 1), 0);
}

TEST(Window, NotificationsGoToTheNearestHandlingAncestorOnTheirOwnChannel)
{
    Target dialog;
    // The group handles no messages, so the search for a handler has to pass over it and go on to
    // dialog.
    auto* group = new QWidget(&dialog);
    auto* edit = new QLineEdit(group);
    ui::setControlId(edit, 42);
    // Set apart from its default 0, so that the 1 returned below can only come from
    // onNotification.
    dialog.refuse = 1;
    int data = 9;
    EXPECT_EQ(ui::notifyParent(edit, 0x83FC, &data), 1);
    ASSERT_EQ(dialog.notes.size(), 1u);
    EXPECT_EQ(dialog.notes[0].id, 42);
    EXPECT_EQ(dialog.notes[0].code, 0x83FCu);
    EXPECT_EQ(dialog.notes[0].from, edit);
    EXPECT_EQ(dialog.notes[0].data, &data);
    EXPECT_TRUE(dialog.messages.empty()); // the same number as a message is another channel
    // The sender travels as a handle in the first parameter, and widgetOf turns it back into the
    // widget. The result is 7, the answer of onMessage.
    EXPECT_EQ(ui::sendToParent(edit, 0x83FC, ui::handleOf(edit)), 7);
    EXPECT_EQ(ui::widgetOf(dialog.messages.at(0).w), edit);
}

TEST(Window, PostedMessagesRunFromTheEventLoopAndNotAfterTheTargetIsGone)
{
    // Created on the heap so that it can be deleted while a message is still queued for it.
    auto* t = new Target;
    ui::post(t, 3, 1, 2);
    // Posting only queues: the handler runs once events are processed, unlike with send.
    EXPECT_TRUE(t->messages.empty());
    QApplication::processEvents();
    EXPECT_EQ(t->messages.size(), 1u);
    ui::post(t, 4);
    delete t;
    QApplication::processEvents(); // must not touch the deleted target
}

} // namespace
