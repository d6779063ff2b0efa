/*
 * Checks the registry emulation that keeps each hive in a text file laid out like a Windows .reg
 * export. Most tests write through `Registry` and look at the file's text, or put text in the file
 * and read it through `Registry`, so the two sides check each other. The fixture's scoped registry
 * gives each test its own hive files. `Registry` keeps parsed content inside the process, so a
 * test that must prove what is on disk calls `resetCaches` between writing and reading. Later
 * tests cover links, damaged or oversized files, limits, threads, a second process and the
 * environment variables that choose the folders.
 */
#include "os/Registry.h"
#include "os/Text.h"

#include "os/Paths.h"
#include "support/Bytes.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using os::Hive;
using os::RegType;
using os::Registry;
using os::RegValue;
using vxtest::bytes;

namespace {

constexpr Hive CU = Hive::CurrentUser;
constexpr Hive LM = Hive::LocalMachine;

// GoogleTest builds a new fixture object for each test, so `reg` is new each time and a test may
// count on starting without a hive file, as `MissingFileIsAnEmptyHive` does.
class RegistryTest : public ::testing::Test {
protected:
    vxtest::ScopedRegistry reg;

    // Reads the hive file directly, past `Registry`, so the result is what is on disk and not what
    // the process remembers.
    std::string fileText(Hive h = CU) const { return vxtest::readFile(reg.file(h)); }
    // Replaces the file behind the back of `Registry`, which from its side looks like an edit by
    // hand or by another process.
    void writeText(const std::string& text, Hive h = CU) const { vxtest::writeFile(reg.file(h), text); }
    // A failed read is recorded as a test failure but does not stop the test; the caller then
    // compares whatever `v` holds, so a second failure may follow the first.
    RegValue get(std::wstring_view key, std::wstring_view name, Hive h = CU) const
    {
        RegValue v;
        EXPECT_EQ(Registry::getValue(h, key, name, v), Registry::Ok) << "reading " << os::toUtf8(name);
        return v;
    }
};

} // namespace

TEST(RegValue, BytesAsWindowsStoresThem)
{
    // Text is kept as UTF-16 with the low byte first and a two-byte zero at the end: č is U+010D
    // and gives 0D 01. The empty string therefore still has two bytes.
    EXPECT_EQ(RegValue::string(L"Ač").data, bytes({'A', 0, 0x0D, 0x01, 0, 0}));
    EXPECT_EQ(RegValue::string(L"").data, bytes({0, 0}));
    EXPECT_EQ(RegValue::string(L"\U0001F600").data.size(), 6u);   // a surrogate pair and the terminator
    // `units` takes raw 16-bit units, even ones that are not characters, and adds the zero unit
    // just as `string` does.
    EXPECT_EQ(RegValue::units(u"\x0005\xFFFF").data, bytes({5, 0, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(RegValue::binary8(0x82).data, bytes({0x82}));
    // Numbers stored as binary are laid out low byte first too: 0x0582 becomes 82 05.
    EXPECT_EQ(RegValue::binary16(0x0582).data, bytes({0x82, 0x05}));
    EXPECT_EQ(RegValue::binary32(0x01020304).data, bytes({4, 3, 2, 1}));
    EXPECT_EQ(RegValue::dword(20).type, RegType::Dword);
    EXPECT_EQ(RegValue::dword(20).data, bytes({20, 0, 0, 0}));
    // Units up to the first zero; whatever follows it is not text.
    RegValue v{RegType::String, bytes({'a', 0, 0, 0, 'b', 0})};
    EXPECT_EQ(v.text(), L"a");
}

TEST_F(RegistryTest, MissingFileIsAnEmptyHive)
{
    RegValue v;
    EXPECT_EQ(Registry::getValue(CU, L"Software\\Pilverando", L"X", v), Registry::NotFound);
    EXPECT_EQ(Registry::openKey(CU, L"Software"), Registry::NotFound);
    // The empty path names the hive's root, which opens even without a file, while a key below it
    // is not found.
    EXPECT_EQ(Registry::openKey(CU, L""), Registry::Ok);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(reg.file(CU)));
}

TEST_F(RegistryTest, WrittenHiveReadsBackIdentically)
{
    // The list mixes values that fit quoted text with ones that do not: strings without the
    // terminator, with an odd byte count or a lone surrogate, a dword of two bytes and a type
    // number outside the named ones. They must come back with the same type and bytes, so the
    // writer may not tidy them up.
    const std::vector<std::pair<std::wstring, RegValue>> values = {
        {L"InstallPath", RegValue::string(L"/opt/vyx/")},
        {L"Czech \"quoted\" \\ name", RegValue::string(L"Chodník - dlažba;Zeleň;")},
        {L"Empty", RegValue::string(L"")},
        {L"", RegValue::string(L"unnamed")},
        {L"Units", RegValue::units(u"\x0005\x0064\xD800\x0001")},     // numbers kept as units, a lone surrogate
        {L"NoTerminator", RegValue{RegType::String, bytes({'a', 0, 'b', 0})}},
        {L"OddString", RegValue{RegType::String, bytes({'a', 0, 'b'})}},
        {L"Control", RegValue::string(L"a\tb\nc")},
        {L"Astral", RegValue::string(L"\U0001F600")},
        {L"Byte", RegValue::binary8(1)},
        {L"Word", RegValue::binary16(0xFFFF)},
        {L"Float", RegValue::binary32(0x41A00000)},
        {L"EmptyBinary", RegValue::binary("")},
        {L"LongBinary", RegValue::binary(std::string(300, '\x5A'))},
        {L"Dword", RegValue::dword(0xFFFFFFFF)},
        {L"ShortDword", RegValue{RegType::Dword, bytes({1, 2})}},
        {L"Qword", RegValue{RegType::Qword, bytes({1, 2, 3, 4, 5, 6, 7, 8})}},
        {L"OddType", RegValue{static_cast<RegType>(0x1234), bytes({9})}},
    };
    const std::wstring key = L"Software\\Pilverando\\VyxCut\\Nastaveni";
    for (const auto& [name, value] : values)
        ASSERT_EQ(Registry::setValue(CU, key, name, value), Registry::Ok) << os::toUtf8(name);
    // A key without values must survive the round trip as well, so it needs a section of its own
    // in the file.
    ASSERT_EQ(Registry::createKey(CU, L"Software\\Pilverando\\Common"), Registry::Ok);
    const std::string written = fileText();

    // Without this the reads below could be answered from memory and would prove nothing about the
    // file.
    Registry::resetCaches();
    for (const auto& [name, value] : values)
        EXPECT_EQ(get(key, name), value) << os::toUtf8(name);
    EXPECT_EQ(Registry::openKey(CU, L"Software\\Pilverando\\Common"), Registry::Ok);
    std::vector<std::wstring> names;
    ASSERT_EQ(Registry::listValues(CU, key, names), Registry::Ok);
    ASSERT_EQ(names.size(), values.size());
    // Values are listed in the order in which they were created, not sorted.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], values[i].first);

    // The re-read tree writes the same text again.
    ASSERT_EQ(Registry::setValue(CU, key, L"Extra", RegValue::binary8(0)), Registry::Ok);
    // Adding and deleting a value forces two writes from the tree that was just parsed and leaves
    // the same set of values. Any detail lost in parsing would show as a difference from the first
    // text.
    ASSERT_EQ(Registry::deleteValue(CU, key, L"Extra"), Registry::Ok);
    EXPECT_EQ(fileText(), written);
}

TEST_F(RegistryTest, FileIsReadableRegExport)
{
    const std::wstring key = L"Software\\Pilverando\\VyxCut\\Nastaveni";
    ASSERT_EQ(Registry::setValue(CU, key, L"ImplicitniPovrchy", RegValue::string(L"Zeleň;")), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, key, L"NASTAVENO", RegValue::binary8(1)), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, key, L"Main_DispStatus", RegValue::dword(20)), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, key, L"0", RegValue::units(u"\x0005\x0064")), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, key, L"Path", RegValue::string(L"C:\\x \"y\"")), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, L"Software\\Pilverando\\Common", L"", RegValue::string(L"QU")), Registry::Ok);
    // `Common` was created last but stands before `VyxCut`, so subkeys do not follow creation
    // order, while the values of `Nastaveni` do. Parent keys without values get their own
    // sections. The dword 20 is written as 00000014, and the string holding the control unit 5
    // becomes hex(1) with its terminator, because quoted text would not carry it readably.
    EXPECT_EQ(fileText(),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Pilverando]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Pilverando\\Common]\n"
              "@=\"QU\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Pilverando\\VyxCut]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Pilverando\\VyxCut\\Nastaveni]\n"
              "\"ImplicitniPovrchy\"=\"Zeleň;\"\n"
              "\"NASTAVENO\"=hex:01\n"
              "\"Main_DispStatus\"=dword:00000014\n"
              "\"0\"=hex(1):05,00,64,00,00,00\n"
              "\"Path\"=\"C:\\\\x \\\"y\\\"\"\n"
              "\n");
}

TEST_F(RegistryTest, LongHexValuesWrapAndReadBack)
{
    // 200 bytes at about three characters each take some 600 characters, which cannot fit on one
    // line of 80, so the writer has to break the value with continuation lines.
    std::string data;
    for (int i = 0; i < 200; ++i)
        data.push_back(static_cast<char>(i));
    ASSERT_EQ(Registry::setValue(CU, L"K", L"Long", RegValue::binary(data)), Registry::Ok);
    const std::string text = fileText();
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The length is in bytes without the newline, and the text of a line that is too long is
        // printed with the failure.
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
        ++lines;
    }
    // Left unwrapped, the file would have only five lines: header, blank, key, value, blank.
    EXPECT_GT(lines, 8);
    Registry::resetCaches();
    EXPECT_EQ(get(L"K", L"Long").data, data);
}

TEST_F(RegistryTest, HandWrittenFileIsAccepted)
{
    // Gathers what an editor or a person may leave in the file: a byte order mark, CRLF line ends,
    // a comment, spaces around the name, the equals sign and the value, a continued hex value that
    // ends in a comma, and a short dword. The second section names the same key in other case, so
    // it must add to the first one and not make a second key.
    writeText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
              "\r\n"
              "; install paths, written by hand\r\n"
              "[HKEY_CURRENT_USER\\Software\\Pilverando\\VyxCut]\r\n"
              "  \"DataPath\" = \"/srv/vyx/data/\"  \r\n"
              "\"Bytes\"=hex:01,02,\\\r\n"
              "    03,04,\r\n"
              "\"Number\"=dword:1A\r\n"
              "\"Typed\"=hex(b):01,00,00,00,00,00,00,00\r\n"
              "\r\n"
              "[hkey_current_user\\SOFTWARE\\pilverando\\vyxcut]\r\n"
              "\"datapath\"=\"/srv/other/\"\r\n");
    // The later definition wins, and a single backslash at the end of the path is accepted.
    EXPECT_EQ(get(L"Software\\Pilverando\\VyxCut\\", L"DataPath").text(), L"/srv/other/");
    EXPECT_EQ(get(L"Software\\Pilverando\\VyxCut", L"Bytes").data, bytes({1, 2, 3, 4}));
    // dword:1A has fewer than eight digits and is read as hexadecimal, 1 * 16 + 10 = 26.
    EXPECT_EQ(get(L"Software\\Pilverando\\VyxCut", L"Number"), RegValue::dword(26));
    // The number in hex(b) is the type itself, also in hexadecimal, and here it gives `Qword`.
    EXPECT_EQ(get(L"Software\\Pilverando\\VyxCut", L"Typed").type, RegType::Qword);
    // The spelling of the first definition stays.
    std::vector<std::wstring> names;
    // `Software` and `Pilverando` have no sections of their own in this file; they exist because
    // the path of a deeper key runs through them.
    ASSERT_EQ(Registry::listSubkeys(CU, L"software", names), Registry::Ok);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Pilverando"});
    ASSERT_EQ(Registry::listValues(CU, L"Software\\Pilverando\\VyxCut", names), Registry::Ok);
    // `names` still held the subkeys from the call above, so this also shows that a listing
    // replaces the vector's content instead of adding to it.
    EXPECT_EQ(names.front(), L"DataPath");
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirSpelling)
{
    ASSERT_EQ(Registry::setValue(CU, L"Software\\Pilverando\\Žluť", L"Hodnota", RegValue::binary8(1)), Registry::Ok);
    // Case folding has to cover letters outside ASCII: Ž and Ť must match ž and ť, not only A to
    // Z.
    EXPECT_EQ(get(L"SOFTWARE\\pilverando\\ŽLUŤ\\", L"HODNOTA"), RegValue::binary8(1));
    ASSERT_EQ(Registry::setValue(CU, L"software\\PILVERANDO\\žluť", L"hodnota", RegValue::binary8(2)), Registry::Ok);
    std::vector<std::wstring> names;
    ASSERT_EQ(Registry::listValues(CU, L"Software\\Pilverando\\Žluť", names), Registry::Ok);
    // The second write changed the value found under the other spelling. One name remains, spelled
    // as at its first write.
    EXPECT_EQ(names, std::vector<std::wstring>{L"Hodnota"});
    EXPECT_NE(fileText().find("[HKEY_CURRENT_USER\\Software\\Pilverando\\Žluť]"), std::string::npos);
}

TEST_F(RegistryTest, BadNamesAreRefused)
{
    // A leading backslash and a doubled one both make an empty part in the path, and a control
    // character would break the line layout of the file. Reads and writes refuse them alike.
    for (std::wstring_view key : {L"\\Software", L"Software\\\\Pilverando", L"A\nB"}) {
        RegValue v;
        EXPECT_EQ(Registry::getValue(CU, key, L"x", v), Registry::BadName) << os::toUtf8(key);
        EXPECT_EQ(Registry::setValue(CU, key, L"x", RegValue::binary8(1)), Registry::BadName) << os::toUtf8(key);
    }
    EXPECT_EQ(Registry::setValue(CU, L"K", L"line\nbreak", RegValue::binary8(1)), Registry::BadName);
    // The names are checked before anything is written, so not even an empty hive file appears.
    EXPECT_FALSE(std::filesystem::exists(reg.file(CU)));
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    ASSERT_EQ(Registry::setValue(CU, L"A\\B\\C", L"v", RegValue::binary8(1)), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, L"A", L"w", RegValue::binary8(1)), Registry::Ok);
    EXPECT_EQ(Registry::deleteValue(CU, L"A\\B\\C", L"V"), Registry::Ok);
    EXPECT_EQ(Registry::deleteValue(CU, L"A\\B\\C", L"v"), Registry::NotFound);
    EXPECT_EQ(Registry::deleteValue(CU, L"A\\X", L"v"), Registry::NotFound);
    // Deleting a key takes its subkeys along, so `A\B\C` is gone too, while the parent `A` and its
    // value `w` stay.
    EXPECT_EQ(Registry::deleteKey(CU, L"a\\b"), Registry::Ok);
    EXPECT_EQ(Registry::openKey(CU, L"A\\B\\C"), Registry::NotFound);
    EXPECT_EQ(Registry::openKey(CU, L"A"), Registry::Ok);
    EXPECT_EQ(Registry::deleteKey(CU, L"A\\B"), Registry::NotFound);
    // The root cannot be deleted; the answer is `AccessDenied`, not `NotFound`, since the root
    // does exist.
    EXPECT_EQ(Registry::deleteKey(CU, L""), Registry::AccessDenied);
    // The same results must hold when the hive is parsed again from the file, so the deletion
    // reached the disk.
    Registry::resetCaches();
    EXPECT_EQ(Registry::openKey(CU, L"A\\B"), Registry::NotFound);
    EXPECT_EQ(get(L"A", L"w"), RegValue::binary8(1));
}

TEST_F(RegistryTest, MachineHiveIsReadOnlyUnlessAllowed)
{
    EXPECT_EQ(Registry::setValue(LM, L"Software\\Pilverando", L"CommonDataPath", RegValue::string(L"/x/")),
              Registry::AccessDenied);
    // Creating a key is refused like setting a value, and neither attempt leaves a file behind.
    EXPECT_EQ(Registry::createKey(LM, L"Software"), Registry::AccessDenied);
    EXPECT_FALSE(std::filesystem::exists(reg.file(LM)));
    // The helper is the way for a test to put a value into the machine hive, which an ordinary
    // `setValue` may not change.
    reg.setMachineValue(L"Software\\Pilverando", L"CommonDataPath", RegValue::string(L"/x/"));
    EXPECT_EQ(get(L"Software\\Pilverando", L"CommonDataPath", LM).text(), L"/x/");
    EXPECT_NE(fileText(LM).find("[HKEY_LOCAL_MACHINE\\Software\\Pilverando]"), std::string::npos);
    RegValue v;
    // The hives are separate: a value in the machine hive is not offered as a fallback for the
    // user's.
    EXPECT_EQ(Registry::getValue(CU, L"Software\\Pilverando", L"CommonDataPath", v), Registry::NotFound);
}

TEST_F(RegistryTest, WriteProtectedKeysAndTheirSubkeys)
{
    ASSERT_EQ(Registry::setValue(CU, L"Software\\A", L"v", RegValue::binary8(1)), Registry::Ok);
    // The protected path is given in lower case and must still match `Software\A`.
    Registry::setWriteProtected(CU, L"software\\a", true);
    // `createKey` is refused even though the key already exists and nothing would change; under
    // protection it counts as opening for writing.
    EXPECT_EQ(Registry::createKey(CU, L"Software\\A"), Registry::AccessDenied);
    EXPECT_EQ(Registry::createKey(CU, L"Software\\A\\New"), Registry::AccessDenied);
    EXPECT_EQ(Registry::setValue(CU, L"Software\\A", L"v", RegValue::binary8(2)), Registry::AccessDenied);
    EXPECT_EQ(Registry::deleteValue(CU, L"Software\\A", L"v"), Registry::AccessDenied);
    EXPECT_EQ(Registry::deleteKey(CU, L"Software\\A"), Registry::AccessDenied);
    // Reads still work; a sibling whose name only starts alike is not protected.
    EXPECT_EQ(get(L"Software\\A", L"v"), RegValue::binary8(1));
    // The path is compared by whole parts, not as a string prefix. The write also creates a new
    // key under `Software`, so protection does not spread to the parent.
    EXPECT_EQ(Registry::setValue(CU, L"Software\\AB", L"v", RegValue::binary8(2)), Registry::Ok);
    Registry::setWriteProtected(CU, L"Software\\A", false);
    EXPECT_EQ(Registry::setValue(CU, L"Software\\A", L"v", RegValue::binary8(2)), Registry::Ok);
}

TEST_F(RegistryTest, ValueWriteFailureLetsTheKeyOpen)
{
    // This hook differs from write protection: the key can still be created or opened, and only
    // setting a value fails. The given code comes back unchanged as the result of `setValue`.
    Registry::setValueWriteFailure(CU, L"Software\\A", 1013);
    EXPECT_EQ(Registry::createKey(CU, L"Software\\A"), Registry::Ok);
    EXPECT_EQ(Registry::setValue(CU, L"Software\\A", L"v", RegValue::binary8(1)), 1013);
    Registry::clearTestHooks();
    EXPECT_EQ(Registry::setValue(CU, L"Software\\A", L"v", RegValue::binary8(1)), Registry::Ok);
}

TEST_F(RegistryTest, ChangesByAnotherProcessAreSeen)
{
    ASSERT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::string(L"aaaa")), Registry::Ok);
    std::string text = fileText();
    // Same size, same moment: only the content tells the change.
    text.replace(text.find("aaaa"), 4, "bbbb");
    writeText(text);
    // There is no `resetCaches` here on purpose: `Registry` must notice by itself that the file no
    // longer matches what it remembers.
    EXPECT_EQ(get(L"K", L"v").text(), L"bbbb");
    // A write starts from the changed file, so the other process's change is kept.
    text += "[HKEY_CURRENT_USER\\Other]\n\"x\"=hex:07\n";
    writeText(text);
    ASSERT_EQ(Registry::setValue(CU, L"K", L"w", RegValue::binary8(1)), Registry::Ok);
    Registry::resetCaches();
    EXPECT_EQ(get(L"Other", L"x"), RegValue::binary8(7));
    EXPECT_EQ(get(L"K", L"v").text(), L"bbbb");
    // A file that disappears turns the hive back into an empty one, and the remembered values must
    // not outlive it.
    std::filesystem::remove(reg.file(CU));
    RegValue v;
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::NotFound);
}

TEST_F(RegistryTest, WriteLeavesNoTemporaryFiles)
{
    ASSERT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::Ok);
    // The second write replaces an existing file, which is a different case from creating the
    // first one.
    ASSERT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(2)), Registry::Ok);
    // The lock file is allowed to stay beside the hive; anything else would be left over from a
    // write.
    for (const auto& entry : std::filesystem::directory_iterator(reg.folder()))
        EXPECT_TRUE(entry.path().filename() == "HKCU.reg" || entry.path().filename() == ".HKCU.reg.lock")
            << entry.path();
}

// A hive file that is a symbolic link (settings kept on another disk, shared by links) is
// written through it: the link stays, the file it names holds the new settings and keeps
// its permissions.
TEST_F(RegistryTest, AHiveThatIsALinkIsWrittenThroughIt)
{
    vxtest::TempDir other;
    const std::filesystem::path real = vxtest::czechFolder(other.path()) / "nastavení.reg";
    writeText("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=hex:01\r\n");
    // The file is first written in the registry's own folder and then moved out, which frees its
    // old name for the link. A rename works only within one file system, so both temporary folders
    // have to be on the same one.
    std::filesystem::rename(reg.file(CU), real);
    // The mode is set explicitly so that the check below does not depend on the umask; a write
    // that puts a new file in place has to carry the mode over.
    std::filesystem::permissions(real, std::filesystem::perms(0600), std::filesystem::perm_options::replace);
    // A relative link, as a user makes one beside the file.
    std::filesystem::create_symlink(std::filesystem::relative(real, reg.folder()), reg.file(CU));
    EXPECT_EQ(get(L"K", L"v"), RegValue::binary8(1));
    ASSERT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(2)), Registry::Ok);
    // Replacing the hive by renaming a new file over `reg.file(CU)` would turn the link into a
    // plain file and leave the real one with the old settings.
    EXPECT_TRUE(std::filesystem::is_symlink(reg.file(CU)));
    EXPECT_NE(vxtest::readFile(real).find("\"v\"=hex:02"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0600));
    Registry::resetCaches();
    EXPECT_EQ(get(L"K", L"v"), RegValue::binary8(2));
    // No temporary file stays; the lock of the writes lies beside the file written.
    for (const auto& entry : std::filesystem::directory_iterator(real.parent_path()))
        EXPECT_TRUE(entry.path() == real || entry.path().filename() == ".nastavení.reg.lock") << entry.path();
}

TEST_F(RegistryTest, UnwritableFolderGivesAnErrorAndKeepsTheOldFile)
{
    ASSERT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::Ok);
    // A folder where the temporary file should go makes the write fail like a full disk.
    vxtest::TempDir other;
    // `file` is a plain file here, so the hive path below it can be neither created nor opened,
    // whatever rights the user running the test has.
    Registry::useFolder(other.path() / "file");
    vxtest::writeFile(other.path() / "file", "not a folder");
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(2)), Registry::HiveUnwritable);
    // Back in the first folder, the value stored there before the failed write must still be
    // found.
    Registry::useFolder(reg.folder());
    EXPECT_EQ(get(L"K", L"v"), RegValue::binary8(1));
}

// A hive linked into a folder that does not exist: the write fails and says why.
TEST_F(RegistryTest, AHiveLinkedIntoAMissingFolderSaysWhyItCannotBeWritten)
{
    vxtest::TempDir other;
    const std::filesystem::path missing = vxtest::czechFolder(other.path()) / "není" / "HKCU.reg";
    std::filesystem::create_symlink(missing, reg.file(CU));
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveUnwritable);
    // The message names the link, its target and the missing folder, in that order, so that a user
    // can see which of them to mend.
    EXPECT_EQ(Registry::problem(CU), os::displayPath(reg.file(CU)) + " (odkaz na " + os::displayPath(missing) +
                                         "): soubor registru nelze zapsat: složka " +
                                         os::displayPath(missing.parent_path()) + " neexistuje");
    EXPECT_TRUE(std::filesystem::is_symlink(reg.file(CU)));
    // Once the folder is there the write goes through and the reason is gone.
    std::filesystem::create_directories(missing.parent_path());
    // The link now leads to an existing folder with no file in it yet, so this write creates the
    // target. A successful write also clears the remembered problem.
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::Ok);
    EXPECT_EQ(Registry::problem(CU), "");
}

// One kind of damage with the place and the reason that must be reported for it.
struct DamagedCase {
    // Used as the suffix of the test name, so it has to be unique and made of letters and digits.
    const char* name;
    // The part of the file after the header and the blank line that the test puts in front.
    const char* text;
    int line;
    // The start of the message after the line number; the check does not require it to be the
    // whole of it.
    const char* reason;
};

// Joins the registry fixture with the parameter, so each damaged case runs in a scoped registry of
// its own.
class DamagedHive : public RegistryTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged hive must not be taken for an empty one: a write would then replace the user's
// settings with a single value. Hence writes fail with the same code as reads, and the file has to
// stay byte for byte as it was.
TEST_P(DamagedHive, ReadsFailWritesAreRefusedFileStays)
{
    const DamagedCase& c = GetParam();
    const std::string text = std::string("Windows Registry Editor Version 5.00\n\n") + c.text;
    writeText(text);
    // The capture covers all four calls so that the test can count how often the damage is
    // reported.
    testing::internal::CaptureStderr();
    RegValue v;
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveDamaged);
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveDamaged);
    EXPECT_EQ(Registry::createKey(CU, L"New"), Registry::HiveDamaged);
    EXPECT_EQ(Registry::deleteValue(CU, L"K", L"v"), Registry::HiveDamaged);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vxtest::readFile(reg.file(CU)), text);

    const std::string where = os::displayPath(reg.file(CU)) + ":" + std::to_string(c.line) + ":";
    EXPECT_NE(err.find("registr: " + where + " soubor registru je poškozený: " + c.reason), std::string::npos) << err;
    // The first and the last occurrence are the same one, so four failing calls gave a single
    // report.
    EXPECT_EQ(err.find(where), err.rfind(where)) << "reported more than once: " << err;
    EXPECT_NE(Registry::problem(CU).find(where), std::string::npos);
    // The same text held in memory: its line and reason.
    std::string rewritten, problem;
    // `parseHiveText` knows no file name, so its message starts directly with the line number, as
    // in "4: ...".
    EXPECT_FALSE(Registry::parseHiveText(CU, text, rewritten, problem));
    // `rfind` with position 0 can match only at the start, so the result 0 means that `problem`
    // begins with this text.
    EXPECT_EQ(problem.rfind(std::to_string(c.line) + ": " + c.reason, 0), 0u) << problem;

    // Mended by hand, the hive works again.
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=hex:05\n");
    // No cache reset comes before this read: the remembered damage has to give way as soon as the
    // file's content changes.
    EXPECT_EQ(get(L"K", L"v"), RegValue::binary8(5));
    EXPECT_EQ(Registry::problem(CU), "");
}

// Expected lines start at 3, after the header and the blank line, so a fault in a value below its
// key line is at 4. A hex value whose continuation is missing is reported at the line where the
// value starts. In `NotUtf8` the byte C8 opens a two-byte sequence, but E1 cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Registry, DamagedHive,
    ::testing::Values(
        DamagedCase{"ValueOutsideKey", "\"v\"=hex:01\n", 3, "hodnota musí následovat za řádkem klíče"},
        DamagedCase{"ShortHexByte", "[HKEY_CURRENT_USER\\K]\n\"v\"=hex:1\n", 4, "\"1\" není bajt ze dvou šestnáctkových číslic"},
        DamagedCase{"UnknownEscape", "[HKEY_CURRENT_USER\\K]\n\"v\"=\"C:\\temp\"\n", 4, "neznámá sekvence \\t v textu v uvozovkách"},
        DamagedCase{"UnclosedQuote", "[HKEY_CURRENT_USER\\K]\n\"v\"=\"open\n", 4, "text v uvozovkách nemá koncovou uvozovku"},
        DamagedCase{"LongDword", "[HKEY_CURRENT_USER\\K]\n\"v\"=dword:123456789\n", 4, "dword musí mít jednu až osm šestnáctkových číslic"},
        DamagedCase{"UnquotedName", "[HKEY_CURRENT_USER\\K]\nv=hex:01\n", 4, "řádek hodnoty musí začínat názvem v uvozovkách nebo znakem @"},
        DamagedCase{"MissingEquals", "[HKEY_CURRENT_USER\\K]\n\"v\" hex:01\n", 4, "za názvem hodnoty chybí \"=\""},
        DamagedCase{"ValueDeletion", "[HKEY_CURRENT_USER\\K]\n\"v\"=-\n", 4, "smazání hodnoty (\"=-\") do souboru registru nepatří"},
        DamagedCase{"KeyDeletion", "[-HKEY_CURRENT_USER\\K]\n", 3, "smazání klíče (\"[-...]\") do souboru registru nepatří"},
        DamagedCase{"OtherHive", "[HKEY_LOCAL_MACHINE\\K]\n", 3, "klíč musí ležet pod HKEY_CURRENT_USER"},
        DamagedCase{"UnclosedKey", "[HKEY_CURRENT_USER\\K\n", 3, "řádek klíče musí končit znakem \"]\""},
        DamagedCase{"EmptyKeyPart", "[HKEY_CURRENT_USER\\K\\\\L]\n", 3, "název klíče má prázdnou část nebo řídicí znak"},
        DamagedCase{"ContinuationAtEnd", "[HKEY_CURRENT_USER\\K]\n\"v\"=hex:01,\\\n", 4, "pokračující hodnota hex nemá další řádek"},
        DamagedCase{"NotUtf8", "[HKEY_CURRENT_USER\\K]\n\"v\"=\"\xC8\xE1st\"\n", 4, "řádek není text v UTF-8"},
        DamagedCase{"UnknownValueForm", "[HKEY_CURRENT_USER\\K]\n\"v\"=text\n", 4, "hodnota musí být text v uvozovkách, dword:, hex: nebo hex(N):"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, WrongHeaderIsDamage)
{
    writeText("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n");
    testing::internal::CaptureStderr();
    RegValue v;
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveDamaged);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  ":1: soubor registru je poškozený: první řádek musí být \"Windows Registry Editor Version 5.00\""),
              std::string::npos);
}

TEST_F(RegistryTest, HiveThatIsAFolderCannotBeRead)
{
    std::filesystem::create_directory(reg.file(CU));
    testing::internal::CaptureStderr();
    RegValue v;
    // Something that exists but cannot be read is kept apart from a missing file, which would
    // count as an empty hive, and from damage, which concerns the content.
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveUnreadable);
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveUnreadable);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("soubor registru nelze číst (je to složka)"), std::string::npos);
}

namespace {

// Joins `depth` copies of `part` with single backslashes: depth 3 gives a\a\a, and depth 0 gives
// an empty string.
std::string keyPath(std::size_t depth, const std::string& part = "a")
{
    std::string k;
    for (std::size_t i = 0; i < depth; ++i)
        k += (i ? "\\" : "") + part;
    return k;
}

} // namespace

TEST_F(RegistryTest, KeysNestedBeyondTheLimitAreDamage)
{
    // 100,000 levels once overflowed the stack when the hive was written or freed.
    for (std::size_t depth : {Registry::MaxKeyDepth + 1, std::size_t{100000}}) {
        const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + keyPath(depth) +
                                 "]\n\"v\"=dword:00000001\n";
        writeText(text);
        testing::internal::CaptureStderr();
        RegValue v;
        EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveDamaged) << depth;
        EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveDamaged) << depth;
        // The text is not needed, but the call ends the capture, and GoogleTest allows only one at
        // a time, so it must come before the next `CaptureStderr`.
        testing::internal::GetCapturedStderr();
        EXPECT_NE(Registry::problem(CU).find(":3: soubor registru je poškozený: klíč je vnořen hlouběji než 512 úrovní"),
                  std::string::npos)
            << Registry::problem(CU).substr(0, 300);
        EXPECT_EQ(fileText(), text);
    }
    // A part longer than 255 characters.
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K\\" + std::string(256, 'x') + "]\n");
    testing::internal::CaptureStderr();
    // `K` itself is a valid key. It fails to open because the whole file is parsed first, and one
    // bad line makes the entire hive damaged.
    EXPECT_EQ(Registry::openKey(CU, L"K"), Registry::HiveDamaged);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Registry::problem(CU).find("část názvu klíče je delší než 255 znaků"), std::string::npos);
    // A value name longer than 16383 characters.
    writeText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"" + std::string(16384, 'n') +
              "\"=hex:01\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Registry::openKey(CU, L"K"), Registry::HiveDamaged);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Registry::problem(CU).find("název hodnoty je delší než 16383 znaků"), std::string::npos);
}

TEST_F(RegistryTest, KeysAtTheLimitsWorkAndBeyondAreBadNames)
{
    // č takes two bytes in UTF-8, as does ž below, so names at the limit pass only if characters
    // are counted and not bytes.
    const std::wstring deepest = os::fromUtf8(keyPath(Registry::MaxKeyDepth, "č"));
    const std::wstring longest(Registry::MaxKeyNameLength, L'ž');
    const std::wstring longName(Registry::MaxValueNameLength, L'n');
    ASSERT_EQ(Registry::setValue(CU, deepest, L"v", RegValue::dword(7)), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, L"K\\" + longest, longName, RegValue::dword(8)), Registry::Ok);
    // Read back from the file, not from what the process keeps.
    Registry::resetCaches();
    EXPECT_EQ(get(deepest, L"v"), RegValue::dword(7));
    EXPECT_EQ(get(L"K\\" + longest, longName), RegValue::dword(8));
    // A character beyond the basic plane counts as two units, as Windows counts it.
    EXPECT_EQ(Registry::createKey(CU, std::wstring(127, L'a') + L"\U0001F600"), Registry::Ok);
    // 254 letters and one surrogate pair make 256 units, one over the limit of 255, although the
    // wide string itself has only 255 elements on Linux.
    EXPECT_EQ(Registry::createKey(CU, std::wstring(254, L'a') + L"\U0001F600"), Registry::BadName);

    const std::string before = fileText();
    // The same limits that make a file damaged give `BadName` when a caller passes such a name,
    // since the hive itself is in order.
    const std::wstring tooDeep = deepest + L"\\x";
    RegValue v;
    EXPECT_EQ(Registry::createKey(CU, tooDeep), Registry::BadName);
    EXPECT_EQ(Registry::setValue(CU, tooDeep, L"v", RegValue::dword(1)), Registry::BadName);
    EXPECT_EQ(Registry::getValue(CU, tooDeep, L"v", v), Registry::BadName);
    EXPECT_EQ(Registry::createKey(CU, L"K\\" + longest + L"ž"), Registry::BadName);
    EXPECT_EQ(Registry::setValue(CU, L"K", longName + L"n", RegValue::dword(1)), Registry::BadName);
    EXPECT_EQ(Registry::createKey(CU, os::fromUtf8(keyPath(100000))), Registry::BadName);
    // None of the refused calls may have touched the file.
    EXPECT_EQ(fileText(), before);
}

TEST_F(RegistryTest, ManyValuesOfOneKeyTakeLinearWork)
{
    // Each value was once looked up among all before it: 100,000 values took hours.
    constexpr int count = 100000;
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n";
    for (int i = 0; i < count; ++i)
        text += "\"Hodnota" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    // The value `Hodnota5` was first given 5; 0x63 is 99, which the read below expects.
    text += "\"HODNOTA5\"=dword:00000063\n";   // the same name again: the later value holds
    writeText(text);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get(L"K", L"hodnota99999"), RegValue::dword(9));
    EXPECT_EQ(get(L"K", L"Hodnota5"), RegValue::dword(99));
    // Removing the first value moves the rest forward. The lookups that follow must still find the
    // right ones, so whatever speeds up the search has to be kept in step with the list.
    ASSERT_EQ(Registry::deleteValue(CU, L"K", L"Hodnota0"), Registry::Ok);
    ASSERT_EQ(Registry::setValue(CU, L"K", L"Nova", RegValue::dword(1)), Registry::Ok);
    std::vector<std::wstring> names;
    ASSERT_EQ(Registry::listValues(CU, L"K", names), Registry::Ok);
    // The repeated name added nothing, and one deletion and one addition cancel out, so the count
    // is again 100,000.
    ASSERT_EQ(names.size(), std::size_t{count});
    EXPECT_EQ(names.front(), L"Hodnota1");
    EXPECT_EQ(names[4], L"Hodnota5");   // creation order, spelling of the first
    EXPECT_EQ(names.back(), L"Nova");
    EXPECT_EQ(get(L"K", L"hodnota6"), RegValue::dword(6));
    // The bound is generous so that a slow machine passes; it tells linear work from quadratic and
    // does not measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(RegistryTest, HiveThatIsNoRegularFileOrTooLargeCannotBeRead)
{
    // A pipe in the hive's place once blocked the first read for ever.
    ASSERT_EQ(::mkfifo(reg.file(CU).c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    RegValue v;
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveUnreadable);
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveUnreadable);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Registry::problem(CU).find("není to obyčejný soubor"), std::string::npos);
    // The pipe has to go before `writeFile`, because opening it for writing would wait for a
    // reader.
    std::filesystem::remove(reg.file(CU));

    // Above the size limit (a sparse file: nothing is written to the disk).
    vxtest::writeFile(reg.file(CU), "Windows Registry Editor Version 5.00\n\n");
    // One byte over the limit is enough. The file's size must be what refuses it, as its start is
    // a valid header.
    std::filesystem::resize_file(reg.file(CU), Registry::MaxHiveFileSize + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Registry::getValue(CU, L"K", L"v", v), Registry::HiveUnreadable);
    EXPECT_EQ(Registry::setValue(CU, L"K", L"v", RegValue::binary8(1)), Registry::HiveUnreadable);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Registry::problem(CU).find("je větší než 67108864 bajtů"), std::string::npos);
    // The refused write must not have truncated or replaced the large file.
    EXPECT_EQ(std::filesystem::file_size(reg.file(CU)), Registry::MaxHiveFileSize + 1);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // Four threads set 20 values each under different names in the same key. Each write stores the
    // hive again as a whole, so without a lock around reading, changing and writing, one thread
    // could overwrite another's value.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                Registry::setValue(CU, L"K", L"v" + std::to_wstring(t) + L"_" + std::to_wstring(i),
                                   RegValue::binary8(static_cast<std::uint8_t>(i)));
        });
    for (auto& th : threads)
        th.join();
    // The count must come from the file, where a lost update would show, and not from the state
    // the threads shared.
    Registry::resetCaches();
    std::vector<std::wstring> names;
    ASSERT_EQ(Registry::listValues(CU, L"K", names), Registry::Ok);
    // The threads do not check their own results; a failed or lost write shows up here as fewer
    // than 4 * 20 names.
    EXPECT_EQ(names.size(), 80u);
}

TEST_F(RegistryTest, WritersInTwoProcessesLoseNothing)
{
    auto writeMany = [](const wchar_t* prefix) {
        for (int i = 0; i < 25; ++i)
            if (Registry::setValue(CU, L"K", prefix + std::to_wstring(i), RegValue::binary8(1)) != Registry::Ok)
                return false;
        return true;
    };
    // The child inherits the chosen registry folder, so both processes write the same hive. From
    // here on they share no memory, and only locking through the file system can keep their writes
    // apart.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(writeMany(L"child") ? 0 : 1);
    // The result is only stored here and checked after `waitpid`, so the child is waited for even
    // when the parent's writes fail.
    const bool parentOk = writeMany(L"parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(parentOk);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::wstring> names;
    // Without a cache reset, the parent has to notice what the child wrote after the parent's own
    // last write: 25 names from each make 50.
    ASSERT_EQ(Registry::listValues(CU, L"K", names), Registry::Ok);
    EXPECT_EQ(names.size(), 50u);
}

TEST(RegistryFolders, EnvironmentChoosesTheFolders)
{
    vxtest::ScopedRegistry scoped;
    // Drops the folder set by the scoped registry; a folder chosen in code would otherwise hide
    // the environment variables tested here.
    Registry::useFolder(std::nullopt);
    // Copies the value, because `setenv` may invalidate the pointer from `getenv`, and keeps an
    // unset variable apart from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto vyx = saved("VYX_REGISTRY"), xdg = saved("XDG_CONFIG_HOME"), home = saved("HOME");

    // The variables are removed one after another to show their order: `VYX_REGISTRY` comes first
    // and holds both hives, then `XDG_CONFIG_HOME`, then `.config` under `HOME`. The last two move
    // only the user's hive, and the machine hive stays in `/etc`.
    setenv("VYX_REGISTRY", "/tmp/vx-reg", 1);
    EXPECT_EQ(Registry::hiveFile(CU), "/tmp/vx-reg/HKCU.reg");
    EXPECT_EQ(Registry::hiveFile(LM), "/tmp/vx-reg/HKLM.reg");
    unsetenv("VYX_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/vx-config", 1);
    // The path changes with no call in between, so the environment is looked at again each time
    // and not remembered from the first call.
    EXPECT_EQ(Registry::hiveFile(CU), "/tmp/vx-config/pilverando/HKCU.reg");
    EXPECT_EQ(Registry::hiveFile(LM), "/etc/pilverando/HKLM.reg");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/vx-home", 1);
    EXPECT_EQ(Registry::hiveFile(CU), "/tmp/vx-home/.config/pilverando/HKCU.reg");

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The checks above are `EXPECT`s, which go on after a failure, so this point is reached and
    // later tests in the same process see the original environment.
    restore("VYX_REGISTRY", vyx);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}
