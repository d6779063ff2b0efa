// Host settings: environment of the current profile, profiles, partial menus, and the
// registry store that keeps them across runs.
#include "host/Settings.h"

#include "os/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Names are matched without regard to case: the value stored under ACAD is read back as acad.
// Results are wide strings held in an optional, so an unset name differs from one set to an empty
// text.
TEST(Settings, EnvironmentBelongsToTheCurrentProfile)
{
    host::Settings s;
    EXPECT_FALSE(s.environment(L"ACAD").has_value());
    EXPECT_EQ(s.setEnvironment(L"ACAD", L"C:\\a;C:\\b"), host::Result::Normal);
    EXPECT_EQ(s.environment(L"acad"), L"C:\\a;C:\\b");
    // Naming a profile not used before creates it. It starts without the ACAD value of Default and
    // is listed in profiles() from then on.
    s.setCurrentProfile(L"Second");
    EXPECT_EQ(s.currentProfile(), L"Second");
    EXPECT_FALSE(s.environment(L"ACAD").has_value());
    s.setCurrentProfile(L"Default");
    EXPECT_EQ(s.environment(L"ACAD"), L"C:\\a;C:\\b");
    EXPECT_EQ(s.profiles(), (std::vector<std::wstring>{L"Default", L"Second"}));
}

TEST(Settings, RefusedWritesFailAndChangeNothing)
{
    host::Settings s;
    s.setEnvironment(L"ACAD", L"old");
    // The refusal holds for one name and stays until it is lifted with false. The old value must
    // survive the failed write, so a caller that gets Error can go on with what it read before.
    s.refuseWrites(L"ACAD");
    EXPECT_EQ(s.setEnvironment(L"ACAD", L"new"), host::Result::Error);
    EXPECT_EQ(s.environment(L"ACAD"), L"old");
    s.refuseWrites(L"ACAD", false);
    EXPECT_EQ(s.setEnvironment(L"ACAD", L"new"), host::Result::Normal);
}

TEST(Settings, PartialMenuLoadsOnlyAnExistingFileAndUnloadsByName)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "VyxCut.mns", "***MENUGROUP=VYXCUT\n");
    host::Settings s;
    EXPECT_EQ(s.loadPartialMenu(dir / "missing.mns"), host::Result::Error);
    EXPECT_EQ(s.loadPartialMenu(dir.path()), host::Result::Error); // a folder is no menu
    EXPECT_EQ(s.unloadPartialMenu(L"VyxCut.mns"), host::Result::Error);
    // ASSERT stops the test here, because the lines below index the list of loaded menus and need
    // its one entry.
    ASSERT_EQ(s.loadPartialMenu(dir / "VyxCut.mns"), host::Result::Normal);
    EXPECT_EQ(s.loadPartialMenu(dir / "VyxCut.mns"), host::Result::Error); // loaded already
    ASSERT_EQ(s.partialMenus().size(), 1u);
    EXPECT_EQ(s.partialMenus()[0].name, L"VyxCut.mns");
    // A menu is unloaded by its file name without the folder, and in any case of letters.
    EXPECT_EQ(s.unloadPartialMenu(L"vyxcut.MNS"), host::Result::Normal);
    EXPECT_TRUE(s.partialMenus().empty());
}

TEST(Settings, RegistryStoreKeepsSettingsForTheNextRun)
{
    vxtest::TempDir dir;
    os::Registry::useFolder(dir.path());
    {
        // The inner block destroys the first object before the second is built, so what the second
        // one knows can have come only from the registry store.
        host::Settings s(std::make_unique<host::RegistrySettingsStore>());
        s.setCurrentProfile(L"Projekty");
        s.setEnvironment(L"ACAD", L"/opt/a");
        s.setProfileValue(L"TRUSTEDPATHS", L"/opt/a;/opt/b");
    }
    host::Settings again(std::make_unique<host::RegistrySettingsStore>());
    EXPECT_EQ(again.currentProfile(), L"Projekty");
    EXPECT_EQ(again.environment(L"ACAD"), L"/opt/a");
    EXPECT_EQ(again.profileValue(L"TRUSTEDPATHS"), L"/opt/a;/opt/b");
    // Reading the registry directly pins the key layout, root key, Profiles, profile name,
    // Environment, which a round trip through Settings alone would not notice.
    os::RegValue v;
    EXPECT_EQ(os::Registry::getValue(os::Hive::CurrentUser, again.rootKey() + L"\\Profiles\\Projekty\\Environment",
                                     L"ACAD", v),
              os::Registry::Ok);
    // The redirection is shared by the whole process, so it is taken back before the temporary
    // folder goes out of scope.
    os::Registry::useFolder(std::nullopt);
}

} // namespace
