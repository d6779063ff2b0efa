// The command stack: groups, global and local names, which group wins.
#include "host/Commands.h"

#include <gtest/gtest.h>

namespace {

// Names are added in upper case and looked up in lower, so the passes show that lookup ignores
// case. The handler writes to a local string, which proves that the command found is the one that
// was added.
TEST(CommandStack, FindsByLocalNameAndByGlobalNameWithUnderscore)
{
    host::CommandStack stack;
    std::string ran;
    ASSERT_TRUE(stack.add(L"G", L"OPENFILE", L"OTEVRI", host::CommandModal, [&] { ran = "open"; }));
    ASSERT_NE(stack.find(L"otevri"), nullptr);
    EXPECT_EQ(stack.find(L"OPENFILE"), nullptr); // the global name needs "_"
    ASSERT_NE(stack.find(L"_openfile"), nullptr);
    // A dot before the underscore is accepted as well and leads to the same global name.
    ASSERT_NE(stack.find(L"._OPENFILE"), nullptr);
    stack.find(L"_OPENFILE")->handler();
    EXPECT_EQ(ran, "open");
}

TEST(CommandStack, RefusesADuplicateInOneGroupButNotAcrossGroups)
{
    host::CommandStack stack;
    auto nothing = [] {};
    EXPECT_TRUE(stack.add(L"A", L"VC", L"VC", host::CommandModal, nothing));
    // Group and names differ from the first command only in case, so the refusal shows that
    // duplicates are compared without regard to case.
    EXPECT_FALSE(stack.add(L"a", L"vc", L"vc", host::CommandModal, nothing));
    EXPECT_TRUE(stack.add(L"B", L"VC", L"VC", host::CommandModal, nothing));
    // An empty global name and a null handler are each refused. Neither can be a duplicate,
    // because nothing was added to group C before.
    EXPECT_FALSE(stack.add(L"C", L"", L"X", host::CommandModal, nothing));
    EXPECT_FALSE(stack.add(L"C", L"X", L"X", host::CommandModal, nullptr));
}

// Both handlers write to the same string, so its value tells which group answered. Removing the
// later group uncovers the earlier command, which was hidden and not replaced.
TEST(CommandStack, TheGroupAddedLastWinsUntilItIsRemoved)
{
    host::CommandStack stack;
    std::string ran;
    stack.add(L"FIRST", L"VC", L"VC", host::CommandModal, [&] { ran = "first"; });
    stack.add(L"SECOND", L"VC", L"VC", host::CommandModal, [&] { ran = "second"; });
    stack.find(L"VC")->handler();
    EXPECT_EQ(ran, "second");
    EXPECT_TRUE(stack.removeGroup(L"second"));
    stack.find(L"VC")->handler();
    EXPECT_EQ(ran, "first");
    // The group went with the lower-case call above, so a second removal finds nothing and returns
    // false.
    EXPECT_FALSE(stack.removeGroup(L"SECOND"));
}

TEST(CommandStack, RemovingAGroupTakesAllItsCommands)
{
    host::CommandStack stack;
    stack.add(L"VYXCUT", L"VC", L"VC", host::CommandModal, [] {});
    stack.add(L"VYXCUT", L"VFI", L"VFI", host::CommandModal, [] {});
    stack.add(L"OTHER", L"X", L"X", host::CommandModal, [] {});
    EXPECT_TRUE(stack.removeGroup(L"VYXCUT"));
    EXPECT_EQ(stack.find(L"VC"), nullptr);
    EXPECT_EQ(stack.find(L"VFI"), nullptr);
    EXPECT_NE(stack.find(L"X"), nullptr);
    // The removed group also leaves the list of groups, not only its commands.
    EXPECT_EQ(stack.groups(), std::vector<std::wstring>{L"OTHER"});
}

} // namespace
