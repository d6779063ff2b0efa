// The helper that holds a test to file permissions: the tests of saving into a locked folder
// rely on it both to lock and to give the rights back afterwards.
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// errno of creating a file, 0 when it was made (and removed again).
int vytvor(const fs::path& p)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(p.c_str());
    return 0;
}

TEST(OrdinaryUserTest, ALockedFolderRefusesWhileItLivesAndTheRightsComeBackAfter)
{
    if (const std::string proc = vxtest::OrdinaryUser::unavailable(); !proc.empty())
        GTEST_SKIP() << proc;
    vxtest::TempDir tmp;
    const fs::path zamcena = tmp / "zamčená";
    const fs::path skryta = tmp / "skrytá";
    fs::create_directories(zamcena);
    fs::create_directories(skryta / "uvnitř");
    fs::permissions(zamcena, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    fs::permissions(skryta, fs::perms::none, fs::perm_options::replace);
    const bool root = ::geteuid() == 0;
    {
        vxtest::OrdinaryUser uzivatel;
        ASSERT_EQ(uzivatel.failure(), "");
        EXPECT_EQ(vytvor(zamcena / "a"), EACCES);
        EXPECT_EQ(vytvor(skryta / "uvnitř" / "a"), EACCES) << "a folder that cannot be searched";
        EXPECT_EQ(vytvor(tmp / "b"), 0) << "an open folder stays open";
        {
            vxtest::OrdinaryUser znovu;
            EXPECT_EQ(znovu.failure(), "");
            EXPECT_EQ(vytvor(zamcena / "a"), EACCES);
        }
        EXPECT_EQ(vytvor(zamcena / "a"), EACCES) << "an inner helper ending gives nothing back";
    }
    if (root) {
        EXPECT_EQ(vytvor(zamcena / "a"), 0) << "root's rights are back";
        EXPECT_EQ(vytvor(skryta / "uvnitř" / "a"), 0);
    }
    fs::permissions(skryta, fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace
