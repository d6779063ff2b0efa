/*
 * Checks the functions that keep paths, settings and prefixes in the registry, and the rules they
 * apply to value types and widths. Each fixture test works on a ScopedRegistry, where values are
 * planted or inspected directly through Registry, so that readers and writers are tested apart
 * before one test joins them. Reader tests start the output variable at a marker value to show
 * that a refused read leaves it alone. Failures are provoked through test hooks or by damaging the
 * hive file, and the exact message is compared, system code included.
 */
#include "_Spolecny/CVyxRegistry.h"

#include "_Spolecny/CVyxFunkce.h"
#include "common/VyxExceptionMessage.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/ScopedRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using os::Hive;
using os::RegType;
using os::Registry;
using os::RegValue;
using vxtest::messageOf;

namespace {

// The trailing backslash lets a subkey name be appended directly: kVyxCut + L"Nastaveni" is the
// same key as kNastaveni.
const std::wstring kVyxCut = L"Software\\Pilverando\\VyxCut\\";
const std::wstring kNastaveni = L"Software\\Pilverando\\VyxCut\\Nastaveni";
const std::wstring kCommon = L"Software\\Pilverando\\Common";

// GoogleTest builds a new fixture object for each test, so each one gets its own ScopedRegistry
// and no test depends on what another has written.
class CVyxRegistryTest : public ::testing::Test {
protected:
    vxtest::ScopedRegistry reg;

    void user(std::wstring_view key, std::wstring_view name, const RegValue& v)
    {
        // A failed ASSERT here returns from this helper alone; the calling test is marked as
        // failed but runs on.
        ASSERT_EQ(Registry::setValue(Hive::CurrentUser, key, name, v), Registry::Ok);
    }
    RegValue userValue(std::wstring_view key, std::wstring_view name)
    {
        RegValue v;
        // EXPECT is used because ASSERT needs a function returning void. After a failed read the
        // caller gets a default RegValue.
        EXPECT_EQ(Registry::getValue(Hive::CurrentUser, key, name, v), Registry::Ok) << os::toUtf8(name);
        return v;
    }
};

const std::string kChybaCesty =
    "Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), chyba instalace programu";

} // namespace

TEST_F(CVyxRegistryTest, PathFromMachineThenUserWithSeparator)
{
    reg.setMachineValue(kVyxCut, L"InstallPath", RegValue::string(L"/opt/vyx"));
    user(kVyxCut, L"InstallPath", RegValue::string(L"/home/u/vyx/"));
    user(kVyxCut, L"DataPath", RegValue::string(L"/home/u/data/"));
    reg.setMachineValue(L"Software\\Pilverando", L"CommonDataPath", RegValue::binary(""));   // wrong type: missing
    user(L"Software\\Pilverando", L"CommonDataPath", RegValue::string(L"/srv/common"));

    // The machine value wins over the user's. A separator is added just where it is missing:
    // "/opt/vyx" gains one, "/home/u/data/" keeps its own.
    EXPECT_EQ(DejCestuZRegistru(kVyxCut, CESTA_INSTALL), L"/opt/vyx/");
    EXPECT_EQ(DejCestuZRegistru(kVyxCut, CESTA_DATA), L"/home/u/data/");
    EXPECT_EQ(DejCestuZRegistru(L"Software\\Pilverando\\", CESTA_COMMON_DATA), L"/srv/common/");
    // With false the path comes back as stored, without the added separator.
    EXPECT_EQ(DejCestuZRegistru(kVyxCut, CESTA_INSTALL, false), L"/opt/vyx");
}

TEST_F(CVyxRegistryTest, MissingOrEmptyPathThrows)
{
    // An empty path counts as a missing one and raises the same error, so callers never build file
    // names from an empty root.
    user(kVyxCut, L"DataPath", RegValue::string(L""));
    user(kVyxCut, L"NULL", RegValue::string(L"/x/"));
    EXPECT_EQ(messageOf([] { DejCestuZRegistru(kVyxCut, CESTA_INSTALL); }), kChybaCesty);
    EXPECT_EQ(messageOf([] { DejCestuZRegistru(kVyxCut, CESTA_DATA); }), kChybaCesty);
    EXPECT_EQ(messageOf([] { DejCestuZRegistru(kVyxCut, 5); }), kChybaCesty);
    EXPECT_EQ(messageOf([] { DejCestuZRegistru(kVyxCut, -1); }), kChybaCesty);
    // Kind 0 reads the value literally named "NULL" planted above, whereas 5 and -1 lie outside
    // the known kinds and fail like a missing path.
    EXPECT_EQ(DejCestuZRegistru(kVyxCut, 0), L"/x/");
}

TEST_F(CVyxRegistryTest, SubfolderIsAppendedAndCreatedOneLevel)
{
    const std::filesystem::path root = reg.folder() / "install";
    std::filesystem::create_directory(root);
    user(kVyxCut, L"InstallPath", RegValue::string(os::wideFromPath(root)));
    const std::wstring expected = os::wideFromPath(root) + L"/BLOKY/";

    // Without the create flag the path is just composed, and the folder need not exist.
    EXPECT_EQ(DejPodadresarZRegistru(kVyxCut, L"BLOKY", CESTA_INSTALL, false), expected);
    EXPECT_FALSE(std::filesystem::exists(root / "BLOKY"));
    EXPECT_EQ(DejPodadresarZRegistru(kVyxCut, L"BLOKY", CESTA_INSTALL, true), expected);
    EXPECT_TRUE(std::filesystem::is_directory(root / "BLOKY"));
    // The folder exists by now, which is no error, and a separator already given with the name is
    // not doubled.
    EXPECT_EQ(DejPodadresarZRegistru(kVyxCut, L"BLOKY/", CESTA_INSTALL, true), expected);
    // Folder "a" does not exist, and since one level is created at a time, "a/b" cannot be.
    EXPECT_EQ(messageOf([] { DejPodadresarZRegistru(kVyxCut, L"a/b", CESTA_INSTALL, true); }),
              "Adresář nelze založit");
}

TEST_F(CVyxRegistryTest, GenericReaderAcceptsStringsAndTheExpectedType)
{
    // A stored string is accepted whatever type is expected. The dword 0x41 lies in memory as 41
    // 00 00 00, the unit A and a zero unit, so it reads as "A" when a dword is expected. The
    // two-byte binary holds one unit with no zero after it and is refused even where binary is
    // expected.
    struct Case {
        RegValue stored;
        RegType expected;
        bool accepted;
        // Compared just for accepted rows; in refused ones the output must still be "kept". The
        // last two rows give raw bytes to show that text ends at the first zero unit: a, 0, b
        // reads as "a".
        std::wstring text;
    };
    const Case cases[] = {
        {RegValue::string(L"abc"), RegType::String, true, L"abc"},
        {RegValue::string(L"abc"), RegType::Binary, true, L"abc"},
        {RegValue::string(L"abc"), RegType::Dword, true, L"abc"},
        {RegValue::binary(std::string_view("a\0", 2)), RegType::Binary, false, L""},
        {RegValue::binary(std::string_view("a\0", 2)), RegType::String, false, L""},
        {RegValue::dword(0x41), RegType::String, false, L""},
        {RegValue::dword(0x41), RegType::Dword, true, L"A"},
        {RegValue{RegType::String, std::string("a\0b\0\0\0", 6)}, RegType::String, true, L"ab"},
        {RegValue{RegType::String, std::string("a\0\0\0b\0", 6)}, RegType::String, true, L"a"},
    };
    for (const auto& c : cases) {
        user(L"K", L"v", c.stored);
        std::wstring out = L"kept";
        EXPECT_EQ(CtiHodnotuRegistru(Hive::CurrentUser, L"K", L"v", out, c.expected), c.accepted)
            << os::toUtf8(c.text);
        EXPECT_EQ(out, c.accepted ? c.text : L"kept");
    }
    std::wstring out;
    EXPECT_FALSE(CtiHodnotuRegistru(Hive::CurrentUser, L"K", L"missing", out, RegType::String));
    EXPECT_FALSE(CtiHodnotuRegistru(Hive::CurrentUser, L"NoKey", L"v", out, RegType::String));
    // The value exists under the user hive, and the reader does not fall back from the hive it was
    // given to another.
    EXPECT_FALSE(CtiHodnotuRegistru(Hive::LocalMachine, L"K", L"v", out, RegType::String));
}

TEST_F(CVyxRegistryTest, StringsUpTo499UnitsAreRead)
{
    // With its terminator, 499 units fill 500 * 2 = 1000 bytes exactly, while 500 units need 1002.
    // The letter ř has a nonzero high byte, so treating units as single bytes would show.
    const std::wstring s499(499, L'ř'), s500(500, L'x');
    user(kVyxCut + L"Nastaveni", L"ImplicitniPovrchy", RegValue::string(s499));
    user(kVyxCut + L"Nastaveni", L"Dlouhy", RegValue::string(s500));
    // 500 units without a terminator fit the 1000 bytes, but are no string of the buffer.
    user(kVyxCut + L"Nastaveni", L"Bez", RegValue{RegType::String, std::string(1000, 'a')});
    std::wstring out = L"kept";
    EXPECT_TRUE(CtiRetezecZRegistru(L"ImplicitniPovrchy", out, L"Nastaveni"));
    EXPECT_EQ(out, s499);
    out = L"kept";
    EXPECT_FALSE(CtiRetezecZRegistru(L"Dlouhy", out, L"Nastaveni"));
    EXPECT_FALSE(CtiRetezecZRegistru(L"Bez", out, L"Nastaveni"));
    EXPECT_EQ(out, L"kept");
}

TEST_F(CVyxRegistryTest, WritersStoreTheirWidths)
{
    // The expected value includes its type and size, not just the number, since the readers refuse
    // a value of another width.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::wstring key, name;
        RegValue expected;
    };
    // Numbers are stored as binary of a fixed width. Glob_prepinace keeps the low 16 bits,
    // 0x12345582 becoming 0x5582; a float is stored as its bit pattern, 20.0 being 0x41A00000; the
    // boolean writer keeps the byte 3 instead of reducing it to 1.
    const Case cases[] = {
        {"string", [] { ZapisRetezecDoRegistru(kVyxCut + L"Dialogy", L"3", L"Zeleň"); }, kVyxCut + L"Dialogy", L"3",
         RegValue::string(L"Zeleň")},
        {"NASTAVENO", [] { UlozNastaveno(true); }, kNastaveni, L"NASTAVENO", RegValue::binary8(1)},
        {"Glob_prepinace", [] { UlozGlobPrepinace(0x12345582); }, kNastaveni, L"Glob_prepinace",
         RegValue::binary16(0x5582)},
        {"CasUkladani", [] { UlozCasUkladani(5); }, kNastaveni, L"CasUkladani", RegValue::binary32(5)},
        {"Sklon0", [] { UlozSklon(L"Sklon0", 20.0f); }, kNastaveni, L"Sklon0", RegValue::binary32(0x41A00000)},
        {"dword of the settings", [] { ZapisDwordDoNastaveni(L"DefDN_Vodovod", 7); }, kNastaveni, L"DefDN_Vodovod",
         RegValue::binary32(7)},
        {"dword", [] { ZapisDwordDoRegistru(L"Software\\Jinde", L"X", 0xA1B2C3D4); }, L"Software\\Jinde", L"X",
         RegValue::binary32(0xA1B2C3D4)},
        {"bool", [] { UlozBoolDoRegistru(L"Regen_Chcks", 3, L"Dialogy"); }, kVyxCut + L"Dialogy", L"Regen_Chcks",
         RegValue::binary8(3)},
        {"global prefix", [] { UlozGlobalniPredponu(L"QU"); }, kCommon, L"PREDPONA", RegValue::string(L"QU")},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(userValue(c.key, c.name), c.expected) << c.what;
    }
    RegValue v;
    // Settings belong to the user: the machine hive must show no trace of the writes above.
    EXPECT_EQ(Registry::getValue(Hive::LocalMachine, kNastaveni, L"NASTAVENO", v), Registry::NotFound);
}

TEST_F(CVyxRegistryTest, NumberReadersNeedBinaryOfTheirWidth)
{
    // Any of these values that is refused must leave its variable alone, while accepted ones are
    // converted: the byte 2 counts as true, and the 16-bit 0xFFFF is widened with its sign to -1.
    user(kNastaveni, L"NASTAVENO", RegValue::binary8(2));
    user(kNastaveni, L"Glob_prepinace", RegValue::binary16(0xFFFF));
    user(kNastaveni, L"CasUkladani", RegValue::dword(10));            // REG_DWORD: missing
    user(kNastaveni, L"Sklon1", RegValue::binary32(0x41200000));
    user(kNastaveni, L"Kratka", RegValue::binary8(7));                // too short for 4 bytes
    user(kVyxCut + L"Dialogy", L"Regen_Chcks", RegValue::binary16(1)); // too long for one byte

    bool nastaveno = false;
    EXPECT_TRUE(CtiNastaveno(nastaveno));
    EXPECT_TRUE(nastaveno);
    int prepinace = 1410;
    EXPECT_TRUE(CtiGlobPrepinace(prepinace));
    EXPECT_EQ(prepinace, -1);
    int cas = 5;
    EXPECT_FALSE(CtiCasUkladani(cas));
    EXPECT_EQ(cas, 5);
    float sklon = 0;
    EXPECT_TRUE(CtiHodnotuNastaveni(L"Sklon1", sklon));
    // 0x41200000 is the bit pattern of 10.0f: the four bytes are reinterpreted, not converted from
    // an integer.
    EXPECT_EQ(sklon, 10.0f);
    int kratka = 99;
    EXPECT_FALSE(CtiHodnotuNastaveni(L"Kratka", kratka));
    EXPECT_EQ(kratka, 99);
    std::uint8_t regen = 1;
    EXPECT_FALSE(NactiBoolZRegistru(L"Regen_Chcks", regen, L"Dialogy"));
    // Refused for another reason than the line before: this value does not exist, while
    // Regen_Chcks has two bytes. In both cases the caller's default of 1 stays.
    EXPECT_FALSE(NactiBoolZRegistru(L"DontShowMetry", regen, L"Nastaveni"));
    EXPECT_EQ(regen, 1);
}

TEST_F(CVyxRegistryTest, ValuesWrittenAreReadBack)
{
    UlozNastaveno(true);
    UlozGlobPrepinace(1410);
    UlozCasUkladani(12);
    UlozSklon(L"Sklon2", 4.0f);
    UlozBoolDoRegistru(L"DontShowMetry", 2, L"Nastaveni");
    // With the caches reset, the reads below cannot be satisfied by what the writers left there.
    Registry::resetCaches();
    bool nastaveno = false;
    int prepinace = 0, cas = 0;
    float sklon = 0;
    std::uint8_t metry = 0;
    EXPECT_TRUE(CtiNastaveno(nastaveno) && nastaveno);
    EXPECT_TRUE(CtiGlobPrepinace(prepinace));
    EXPECT_EQ(prepinace, 1410);
    EXPECT_TRUE(CtiCasUkladani(cas));
    EXPECT_EQ(cas, 12);
    EXPECT_TRUE(CtiHodnotuNastaveni(L"Sklon2", sklon));
    EXPECT_EQ(sklon, 4.0f);
    EXPECT_TRUE(NactiBoolZRegistru(L"DontShowMetry", metry, L"Nastaveni"));
    // The byte comes back as 2, so callers can keep more than two states in it.
    EXPECT_EQ(metry, 2);
}

TEST_F(CVyxRegistryTest, ValuesOfTheNetworkKinds)
{
    EXPECT_TRUE(ZapisDoRegistru(L"DefMat_Vodovod", L"PE 100", L"Nastaveni"));
    EXPECT_EQ(userValue(kNastaveni, L"DefMat_Vodovod"), RegValue::string(L"PE 100"));
    user(kNastaveni, L"DefDN_Vodovod", RegValue::binary32(12));
    user(kNastaveni, L"DefDN_Plynovod", RegValue::dword(13));
    user(kNastaveni, L"DefDN_Teplovod", RegValue::binary16(14));
    std::uint32_t dn = 99;
    // The expected type has to match and the value has to be four bytes long. The three refusals
    // that follow are a dword where binary is expected, a binary of two bytes, and a missing
    // value; dn stays 99 through all of them.
    EXPECT_TRUE(NactiZRegistru(L"DefDN_Vodovod", dn, L"Nastaveni", RegType::Binary));
    EXPECT_EQ(dn, 12u);
    dn = 99;
    EXPECT_FALSE(NactiZRegistru(L"DefDN_Plynovod", dn, L"Nastaveni", RegType::Binary));
    EXPECT_FALSE(NactiZRegistru(L"DefDN_Teplovod", dn, L"Nastaveni", RegType::Binary));
    EXPECT_FALSE(NactiZRegistru(L"DefDN_Elektro", dn, L"Nastaveni", RegType::Binary));
    EXPECT_EQ(dn, 99u);
    // The same value that was refused as binary is read once the dword type is asked for.
    EXPECT_TRUE(NactiZRegistru(L"DefDN_Plynovod", dn, L"Nastaveni", RegType::Dword));
    EXPECT_EQ(dn, 13u);
}

TEST_F(CVyxRegistryTest, PrefixSources)
{
    std::wstring p = L"kept";
    EXPECT_FALSE(NactiGlobalniPredponu(p));
    EXPECT_FALSE(NactiPredponuZNastaveni(p));
    EXPECT_EQ(p, L"kept");
    // Different texts under the two keys prove that each reader looks in its own place; equal ones
    // would hide a mix-up.
    user(kNastaveni, L"PREDPONA", RegValue::string(L"N_"));
    UlozGlobalniPredponu(L"G_");
    EXPECT_TRUE(NactiGlobalniPredponu(p));
    EXPECT_EQ(p, L"G_");
    EXPECT_TRUE(NactiPredponuZNastaveni(p));
    EXPECT_EQ(p, L"N_");
    EXPECT_TRUE(NactiPredponu(kCommon, p));
    EXPECT_EQ(p, L"G_");
}

TEST_F(CVyxRegistryTest, FailedWritesCarryTheSystemErrorCode)
{
    // Each writer can fail in two places: when the key is opened, with one message common to all,
    // and when the value is set, with a message that differs for text and numbers.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::wstring key;
        std::string valueMessage;
    };
    const std::string text = "Nelze uložit TCHAR hodnotu do klíče registru";
    const std::string number = "Nelze uložit DWORD hodnotu do klíče registru";
    const Case cases[] = {
        {"string", [] { ZapisRetezecDoRegistru(kVyxCut + L"Dialogy", L"0", L"x"); }, kVyxCut + L"Dialogy", text},
        {"global prefix", [] { UlozGlobalniPredponu(L"QU"); }, kCommon, text},
        {"NASTAVENO", [] { UlozNastaveno(true); }, kNastaveni, number},
        {"Glob_prepinace", [] { UlozGlobPrepinace(1); }, kNastaveni, number},
        {"CasUkladani", [] { UlozCasUkladani(1); }, kNastaveni, number},
        {"Sklon", [] { UlozSklon(L"Sklon0", 1); }, kNastaveni, number},
        {"dword of the settings", [] { ZapisDwordDoNastaveni(L"X", 1); }, kNastaveni, number},
        {"dword", [] { ZapisDwordDoRegistru(L"Software\\Jinde", L"X", 1); }, L"Software\\Jinde", number},
        {"bool", [] { UlozBoolDoRegistru(L"Regen_Chcks", 1, L"Dialogy"); }, kVyxCut + L"Dialogy", number},
    };
    for (const auto& c : cases) {
        // A protected key fails at opening, and the message ends with system code 5.
        Registry::setWriteProtected(Hive::CurrentUser, c.key, true);
        EXPECT_EQ(messageOf(c.write), "Nelze otevřít klíč,nastavení nebude uloženo - 5") << c.what;
        // The hook has to go before the second half, or opening would fail again and the value
        // write would never be reached.
        Registry::clearTestHooks();

        // Now the key opens and the value write fails; HiveUnwritable shows up in the message as
        // 1013.
        Registry::setValueWriteFailure(Hive::CurrentUser, c.key, Registry::HiveUnwritable);
        EXPECT_EQ(messageOf(c.write), c.valueMessage + " - 1013") << c.what;
        Registry::clearTestHooks();
    }
}

TEST_F(CVyxRegistryTest, DamagedHiveRefusesWritesAndKeepsTheFile)
{
    // A valid write comes first, so the file has real content that a careless later write could
    // destroy.
    UlozCasUkladani(5);
    std::string text = vxtest::readFile(reg.file(Hive::CurrentUser));
    // The key line lacks its closing bracket, which makes the whole hive count as damaged, even
    // though the lines before it are well formed.
    text += "[HKEY_CURRENT_USER\\Broken\n";
    vxtest::writeFile(reg.file(Hive::CurrentUser), text);
    // Capture starts before the damaged file is first used, because the complaint on stderr is
    // checked further down.
    testing::internal::CaptureStderr();
    // The message itself says what is wrong and where, not only its code.
    const std::string zprava = messageOf([] { UlozCasUkladani(6); });
    const std::string proc = os::Registry::problem(Hive::CurrentUser);
    EXPECT_EQ(proc.rfind(os::utf8FromPath(reg.file(Hive::CurrentUser)) + ":", 0), 0u) << proc;
    EXPECT_NE(proc.find(": soubor registru je poškozený: řádek klíče musí končit znakem \"]\""), std::string::npos);
    // The message has the code 1009 and then, on a new line, the description from
    // Registry::problem, which begins with the path of the file.
    EXPECT_EQ(zprava, "Nelze otevřít klíč,nastavení nebude uloženo - 1009\n" + proc);
    int cas = 0;
    EXPECT_FALSE(CtiCasUkladani(cas));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("soubor registru je poškozený"), std::string::npos);
    // The file must be identical, broken line included: saving what could be parsed would lose the
    // rest for good.
    EXPECT_EQ(vxtest::readFile(reg.file(Hive::CurrentUser)), text);
}

TEST_F(CVyxRegistryTest, DeletingValues)
{
    ZapisRetezecDoRegistru(kVyxCut + L"Dialogy", L"0", L"x");
    Registry::setWriteProtected(Hive::CurrentUser, kVyxCut + L"Dialogy", true);
    // A refused deletion returns false instead of throwing, and the value survives it, as the
    // successful deletion after clearing the hook proves.
    EXPECT_FALSE(SmazHodnotuRegistru(kVyxCut + L"Dialogy", L"0"));
    Registry::clearTestHooks();
    EXPECT_TRUE(SmazHodnotuRegistru(kVyxCut + L"Dialogy", L"0"));
    // Deleting again finds nothing and returns false, just as for a key that does not exist.
    EXPECT_FALSE(SmazHodnotuRegistru(kVyxCut + L"Dialogy", L"0"));
    EXPECT_FALSE(SmazHodnotuRegistru(L"Software\\Nic", L"0"));
}

TEST(CVyxRegistry, RunningProcess)
{
    // True just while a process of this name is running; the test starts none itself.
    EXPECT_TRUE(BeziProces(L"Test_Common"));
    EXPECT_FALSE(BeziProces(L"no-such-program-7f3a.exe"));
}
