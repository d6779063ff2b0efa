/*
 * Tries the file, folder and process helpers on real files: each file test fills a temporary
 * folder, calls a helper, then checks the disk, the returned value or the exception. Expected
 * outcomes such as a missing path come back as values, unexpected ones as exceptions that name the
 * failed step. The documents folder depends on state shared by the whole process, the environment
 * variables and a test override, so its test changes them in a fixed order and clears the override
 * at the end.
 */
#include "os/Archive.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Process.h"

#include "support/EnvVar.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using os::PathKind;

using vxtest::EnvVar;

TEST(Files, PathKinds)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "file", dir / "link-to-file");
    fs::create_symlink(dir / "missing", dir / "dangling");
    // A fifo stands for the Other kind. It has to be judged by its status alone, because opening a
    // fifo for reading waits for a writer.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    // A path below a regular file, a name of 300 bytes (over the usual limit of 255) and an empty
    // path all count as not found, although the system reports different errors for them. Links
    // are told as links whatever they point to, even nothing.
    const std::pair<fs::path, PathKind> cases[] = {
        {dir / "missing", PathKind::NotFound},
        {dir / "missing" / "deeper", PathKind::NotFound},
        {dir / "file" / "below-a-file", PathKind::NotFound},
        {dir / std::string(300, 'n'), PathKind::NotFound},
        {"", PathKind::NotFound},
        {dir / "file", PathKind::Regular},
        {dir / "folder", PathKind::Directory},
        {dir / "folder" / "", PathKind::Directory},
        {dir / "link-to-folder", PathKind::SymbolicLink},
        {dir / "link-to-file", PathKind::SymbolicLink},
        {dir / "dangling", PathKind::SymbolicLink},
        {dir / "fifo", PathKind::Other},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(os::pathKind(path), kind) << path;
}

TEST(Files, OtherStatusErrorsAreRaised)
{
    vxtest::TempDir dir;
    // The link names itself, so looking up anything below it goes round until the system gives up.
    // The "x" is needed: the last part of a path is not followed, so the link alone would just be
    // a symbolic link.
    fs::create_symlink("loop", dir / "loop");
    try {
        os::pathKind(dir / "loop" / "x");
        FAIL() << "no error for a loop of links";
    } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.code(), std::errc::too_many_symbolic_link_levels);
        EXPECT_NE(std::string(e.what()).find("status"), std::string::npos) << e.what();
    }
}

TEST(Files, CreateOneFolderLevel)
{
    vxtest::TempDir dir;
    EXPECT_TRUE(os::createFolder(dir / "_VyxCut"));
    EXPECT_FALSE(os::createFolder(dir / "_VyxCut"));
    EXPECT_EQ(os::pathKind(dir / "_VyxCut"), PathKind::Directory);
    vxtest::writeFile(dir / "file", "x");
    // Two ways to fail: the parent "a" is missing, or the name is taken by a file. Both throw,
    // while a folder that already exists gives false.
    for (const fs::path& bad : {dir / "a" / "b", dir / "file"}) {
        try {
            os::createFolder(bad);
            FAIL() << bad;
        } catch (const fs::filesystem_error& e) {
            EXPECT_NE(std::string(e.what()).find("create_directory"), std::string::npos) << e.what();
        }
    }
    // The failed call for "a/b" must not have made "a" on its way.
    EXPECT_EQ(os::pathKind(dir / "a"), PathKind::NotFound);
}

TEST(Files, RemoveAndRename)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "a.vxc", "1");
    vxtest::writeFile(dir / "b.vxc", "2");
    // The target exists and is replaced without a question, so b.vxc then holds the "1" of a.vxc.
    os::renamePath(dir / "a.vxc", dir / "b.vxc");
    EXPECT_EQ(vxtest::readFile(dir / "b.vxc"), "1");
    EXPECT_THROW(os::renamePath(dir / "a.vxc", dir / "c.vxc"), fs::filesystem_error);
    fs::create_directory(dir / "!Vxc_bak");
    os::renamePath(dir / "!Vxc_bak", dir / "BAK");
    EXPECT_EQ(os::pathKind(dir / "BAK"), PathKind::Directory);
    EXPECT_TRUE(os::removeFile(dir / "b.vxc"));
    EXPECT_FALSE(os::removeFile(dir / "b.vxc"));
}

// The helpers of safe saves: syncing names its failure, quiet removal touches only files.
TEST(Files, SyncAndQuietRemoval)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "Žluťoučký.tmp", "data");
    EXPECT_NO_THROW(os::syncFile(dir / "Žluťoučký.tmp"));
    try {
        // The error has to name the step that failed, here the opening.
        os::syncFile(dir / "chybí.tmp");
        ADD_FAILURE() << "a missing file was synced";
    } catch (const os::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("open"), std::string::npos) << e.what();
    }

    fs::create_directory(dir / "složka");
    fs::create_symlink(dir / "Žluťoučký.tmp", dir / "odkaz.tmp");
    // A folder, a link and a missing name are passed over without an exception; the link is judged
    // itself, not by the file it leads to.
    os::removeFileQuietly(dir / "složka");
    os::removeFileQuietly(dir / "odkaz.tmp");
    os::removeFileQuietly(dir / "chybí.tmp");
    EXPECT_EQ(os::pathKind(dir / "složka"), PathKind::Directory);
    EXPECT_EQ(os::pathKind(dir / "odkaz.tmp"), PathKind::SymbolicLink);
    os::removeFileQuietly(dir / "Žluťoučký.tmp");
    EXPECT_EQ(os::pathKind(dir / "Žluťoučký.tmp"), PathKind::NotFound);
}

TEST(Files, DocumentsFolder)
{
    vxtest::TempDir home;
    // HOME points into the temporary folder, so the lookup neither reads nor creates anything in
    // the real account. With XDG_CONFIG_HOME unset, the settings are sought in .config under it.
    EnvVar h("HOME", home.path().c_str());
    EnvVar x("XDG_CONFIG_HOME", nullptr);
    {
        EnvVar d("XDG_DOCUMENTS_DIR", os::utf8FromPath(home / "Moje dokumenty"));
        // The empty last part gives the expected path a trailing slash. Path comparison counts it,
        // so the result must end with one too.
        EXPECT_EQ(os::documentsFolder(), home / "Moje dokumenty" / "");
    }
    // A fresh account has no Documents folder yet: it is made, as a desktop login would.
    EnvVar d("XDG_DOCUMENTS_DIR", nullptr);
    ASSERT_FALSE(fs::exists(home / "Documents"));
    EXPECT_EQ(os::documentsFolder(), home / "Documents" / "");
    EXPECT_TRUE(fs::is_directory(home / "Documents"));
    {
        // One that cannot be made is no folder at all.
        vxtest::writeFile(home / "soubor", "x");
        // The parent is a regular file, so the folder cannot be made. The answer is no folder, not
        // a fallback to Documents, which exists by now.
        EnvVar n("XDG_DOCUMENTS_DIR", os::utf8FromPath(home / "soubor" / "Dokumenty"));
        EXPECT_EQ(os::documentsFolder(), std::nullopt);
    }

    fs::create_directory(home / ".config");
    vxtest::writeFile(home / ".config" / "user-dirs.dirs",
                      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    EXPECT_EQ(os::documentsFolder(), home / "Dokumenty" / "");

    // The override goes before the environment and the settings file. Setting nullopt means that
    // there is no documents folder; the reset is what brings the normal lookup back.
    os::setDocumentsFolderForTests(fs::path("/tmp/docs"));
    EXPECT_EQ(os::documentsFolder(), fs::path("/tmp/docs/"));
    os::setDocumentsFolderForTests(std::nullopt);
    EXPECT_EQ(os::documentsFolder(), std::nullopt);
    os::resetDocumentsFolderForTests();
    EXPECT_EQ(os::documentsFolder(), home / "Dokumenty" / "");
}

TEST(Process, RunningProcessByExecutableName)
{
    // Relies on the running test program being called test_os. Letter case is ignored, and an
    // empty name matches no process.
    EXPECT_TRUE(os::isProcessRunning(L"test_os"));
    EXPECT_TRUE(os::isProcessRunning(L"TEST_OS"));
    EXPECT_FALSE(os::isProcessRunning(L"no-such-program-7f3a"));
    EXPECT_FALSE(os::isProcessRunning(L""));
}
