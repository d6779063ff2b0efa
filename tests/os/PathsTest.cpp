// Paths and text: Czech names both ways, names on disk that are not UTF-8, and the pieces
// the system takes from a path.
#include "os/Archive.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Registry.h"

#include "support/EnvVar.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// One path in its three forms. In the wide text a byte that is not part of valid UTF-8 becomes
// 0xDC00 plus the byte, which keeps it recoverable; in the display text it becomes the replacement
// character, which does not. PrintTo makes a failure show the short name of the case.
struct ConversionCase {
    const char* what;
    std::string bytes;   // the path on disk
    std::wstring wide;   // its system text
    std::string display; // as messages show it
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }
};

class PathConversion : public ::testing::TestWithParam<ConversionCase> {};

// Goes from bytes to path to wide text and back to the same bytes. The display text is checked one
// way, since different bad bytes look alike in it.
TEST_P(PathConversion, BytesAndTextGoBothWaysWithoutLoss)
{
    const ConversionCase& c = GetParam();
    const fs::path p = os::pathFromUtf8(c.bytes);
    EXPECT_EQ(p.native(), c.bytes);
    EXPECT_EQ(os::utf8FromPath(p), c.bytes);
    EXPECT_EQ(os::wideFromPath(p), c.wide);
    EXPECT_EQ(os::pathFromWide(c.wide).native(), c.bytes);
    EXPECT_EQ(os::displayPath(p), c.display);
}

// U+FFFD in UTF-8, expected once for each bad byte, not once for a bad sequence.
const std::string kFffd = "\xEF\xBF\xBD";

// The byte FF becomes DCFF, and the three bytes of an encoded surrogate become three escapes, DCED
// DCA0 DC80. Overlong and too high forms are escaped as well, because decoding them would give
// other bytes on the way back. Literals are split after some escapes, as in "\xFF" "b", since a
// hex escape would take the following b or e as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathConversion,
    ::testing::Values(
        ConversionCase{"ascii", "/opt/vyx/BLOKY/", L"/opt/vyx/BLOKY/", "/opt/vyx/BLOKY/"},
        ConversionCase{"czech", "Projekty/Kanalizace P\xC5\x99" "erov/v\xC3\xBDkres \xC4\x8D. 1.dxf",
                       L"Projekty/Kanalizace Přerov/výkres č. 1.dxf",
                       "Projekty/Kanalizace P\xC5\x99" "erov/v\xC3\xBDkres \xC4\x8D. 1.dxf"},
        ConversionCase{"outside the basic plane", "a\xF0\x9F\x93\x90", std::wstring(L"a") + wchar_t(0x1F4D0),
                       "a\xF0\x9F\x93\x90"},
        ConversionCase{"stray byte", "a\xFF" "b", L"a\xDCFF" L"b", "a" + kFffd + "b"},
        ConversionCase{"code page 1250", "P\xF8" "erov", L"P\xDCF8" L"erov", "P" + kFffd + "erov"},
        ConversionCase{"cut sequence at the end", "x\xC5", L"x\xDCC5", "x" + kFffd},
        ConversionCase{"overlong form", "\xC0\xAF", L"\xDCC0\xDCAF", kFffd + kFffd},
        ConversionCase{"encoded surrogate", "\xED\xA0\x80", L"\xDCED\xDCA0\xDC80", kFffd + kFffd + kFffd},
        ConversionCase{"above U+10FFFF", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80",
                       kFffd + kFffd + kFffd + kFffd}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so "stray byte" becomes
        // stray_byte. The names must still differ after this change.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(Paths, TextThatUtf8CannotHoldBecomesTheReplacementCharacter)
{
    // Here the way back is lossy: a lone surrogate outside the escape range has no UTF-8 form.
    EXPECT_EQ(os::pathFromWide(L"a\xD800" L"b").native(), "a" + kFffd + "b");
    // Escapes stand for bytes from 80 up, thus from DC80; DC7F is one below, as a byte 7F is plain
    // ASCII and needs no escape.
    EXPECT_EQ(os::pathFromWide(L"\xDC7F").native(), kFffd); // below the escaped bytes
    // One past the last code point, U+10FFFF.
    EXPECT_EQ(os::pathFromWide(std::wstring(1, wchar_t(0x110000))).native(), kFffd);
}

TEST(Paths, PiecesOfACzechPath)
{
    const fs::path folder = os::pathFromWide(L"/home/jana/Projekty/Kanalizace Přerov");
    const fs::path file = os::joinPath(folder, L"výkres č. 1.dxf");
    EXPECT_EQ(file, folder / os::pathFromUtf8("v\xC3\xBDkres \xC4\x8D. 1.dxf"));
    EXPECT_EQ(os::fileNameOf(file), L"výkres č. 1.dxf");
    // The name has two dots; the stem loses just the part from the last one, ".dxf".
    EXPECT_EQ(os::stemOf(file), L"výkres č. 1");
    EXPECT_EQ(os::wideFromPath(file.parent_path()), L"/home/jana/Projekty/Kanalizace Přerov");
}

TEST(Paths, NamesOnDiskComeBackAsTheSameFiles)
{
    vxtest::TempDir dir;
    const fs::path czech = os::joinPath(dir.path(), L"výkres č. 1.dxf");
    // FD and E1 are followed here by ASCII, so neither can be part of a valid UTF-8 sequence.
    const fs::path invalid = dir / os::pathFromUtf8("star\xFD n\xE1zev.dxf"); // cp1250 bytes
    vxtest::writeFile(czech, "1");
    vxtest::writeFile(invalid, "2");
    std::vector<std::wstring> names;
    for (const auto& item : fs::directory_iterator(dir.path())) {
        const std::wstring name = os::fileNameOf(item.path());
        names.push_back(name);
        // The text of a listed name leads back to the same file.
        EXPECT_EQ(vxtest::readFile(os::joinPath(dir.path(), name)), vxtest::readFile(item.path()));
    }
    // A folder is listed in no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"star\xDCFD n\xDCE1zev.dxf", L"výkres č. 1.dxf"}));
}

// Unlike pathKind, which tells a link as a link, isFolder answers for what the link leads to. A
// missing path or one below a file gives false.
TEST(Files, IsFolderFollowsLinksAndNeverThrows)
{
    vxtest::TempDir dir;
    const fs::path folder = vxtest::czechFolder(dir.path());
    vxtest::writeFile(folder / "soubor", "x");
    fs::create_directory_symlink(folder, dir / "odkaz");
    EXPECT_TRUE(os::isFolder(folder));
    EXPECT_TRUE(os::isFolder(dir / "odkaz"));
    EXPECT_FALSE(os::isFolder(folder / "soubor"));
    EXPECT_FALSE(os::isFolder(folder / "chybí"));
    EXPECT_FALSE(os::isFolder(folder / "soubor" / "pod"));
}

// ---- the os services in a folder with Czech letters

TEST(CzechFolders, RegistryFolderFromTheEnvironment)
{
    vxtest::ScopedRegistry scoped;
    vxtest::TempDir dir;
    const fs::path folder = vxtest::czechFolder(dir.path());
    // Clears a folder set in code, so that the one in VYX_REGISTRY is used.
    os::Registry::useFolder(std::nullopt);
    vxtest::EnvVar env("VYX_REGISTRY", os::utf8FromPath(folder));
    ASSERT_EQ(os::Registry::setValue(os::Hive::CurrentUser, L"Software\\Pilverando", L"Složka",
                                     os::RegValue::string(L"Kanalizace Přerov")),
              os::Registry::Ok);
    EXPECT_EQ(os::Registry::hiveFile(os::Hive::CurrentUser).parent_path(), folder);
    EXPECT_TRUE(fs::is_regular_file(os::Registry::hiveFile(os::Hive::CurrentUser)));
    // Drops what is held in memory, so the value read next has to come from the hive file in the
    // Czech folder.
    os::Registry::resetCaches();
    os::RegValue v;
    ASSERT_EQ(os::Registry::getValue(os::Hive::CurrentUser, L"Software\\Pilverando", L"Složka", v), os::Registry::Ok);
    EXPECT_EQ(v, os::RegValue::string(L"Kanalizace Přerov"));
}

TEST(CzechFolders, DocumentsFolderFromTheEnvironmentAndUserDirs)
{
    vxtest::TempDir dir;
    const fs::path home = vxtest::czechFolder(dir.path());
    // An override left by another test would win over the environment set below.
    os::resetDocumentsFolderForTests();
    vxtest::EnvVar h("HOME", os::utf8FromPath(home));
    vxtest::EnvVar x("XDG_CONFIG_HOME", nullptr);
    {
        vxtest::EnvVar d("XDG_DOCUMENTS_DIR", os::utf8FromPath(home / "Dokumenty"));
        EXPECT_EQ(os::documentsFolder(), home / "Dokumenty" / "");
    }
    vxtest::EnvVar d("XDG_DOCUMENTS_DIR", nullptr);
    fs::create_directory(home / ".config");
    vxtest::writeFile(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Moje dokumenty\"\n");
    ASSERT_TRUE(os::documentsFolder().has_value());
    // $HOME in the settings file must expand to the Czech folder, and the space in the value must
    // stay.
    EXPECT_EQ(os::wideFromPath(*os::documentsFolder()), os::wideFromPath(home) + L"/Moje dokumenty/");
}

TEST(CzechFolders, ArchiveReadsAndWritesAndRefusesAFolder)
{
    vxtest::TempDir dir;
    const fs::path file = os::joinPath(vxtest::czechFolder(dir.path()), L"katalog č. 1.vxp");
    {
        // The block ends the writing archive before the same file is opened for loading.
        os::Archive out(file, os::Archive::Mode::Store);
        out.writeDword(7);
        out.close();
    }
    os::Archive in(file, os::Archive::Mode::Load);
    EXPECT_EQ(in.readDword(), 7u);
    try {
        // Linux lets a folder be opened for reading and refuses only the read itself, so the
        // failure has to show already in the constructor, with the folder's name readable in the
        // message.
        os::Archive folder(file.parent_path(), os::Archive::Mode::Load);
        FAIL() << "a folder was opened";
    } catch (const os::FileError& e) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory);
        EXPECT_NE(std::string(e.what()).find("Kanalizace P\xC5\x99" "erov"), std::string::npos) << e.what();
    }
}

} // namespace
