// What the initialiser records in the registry, and the form of its error texts.
#include "InitFixture.h"

#include "VyxInit/EvidenceInicializace.h"
#include "_Spolecny/CVyxFunkce.h"

#include <functional>

namespace {

using inittest::InitTest;

std::wstring caduValue(const wchar_t* name)
{
    std::wstring text;
    return CtiHodnotuCadu(name, text) ? text : L"<missing>";
}

std::wstring installList()
{
    std::wstring text;
    return CtiInstallList(text) ? text : L"<missing>";
}

TEST(PridejDoSeznamu, AddsAnItemThatIsNotYetAWholeElement)
{
    struct Case {
        std::wstring list, item, expected;
    } const cases[] = {
        {L"", L"A", L"A"},
        {L"A", L"B", L"A;B"},
        {L"A;B", L"B", L"A;B"},
        {L"A;B", L"A", L"A;B"},
        // A name inside a listed name is another profile.
        {L"Profil1", L"Pro", L"Profil1;Pro"},
        {L"Pro;Profil1", L"Profil", L"Pro;Profil1;Profil"},
        {L"a", L"A", L"a;A"},
        // A profile whose name holds the separator is found where it stands whole, so a
        // repeated answer does not append it again and again.
        {L"Projekce;Stavba", L"Projekce;Stavba", L"Projekce;Stavba"},
        {L"A;Projekce;Stavba;B", L"Projekce;Stavba", L"A;Projekce;Stavba;B"},
        {L"A;Projekce", L"Projekce;Stavba", L"A;Projekce;Projekce;Stavba"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PridejDoSeznamu(c.list, c.item), c.expected) << os::toUtf8(c.list) << " + " << os::toUtf8(c.item);
}

TEST_F(InitTest, InitialisationRecordsOptionsProfileAndTheCadOnce)
{
    const std::wstring root = settings().rootKey();
    EXPECT_EQ(KlicCadu(), root + L"\\");
    std::uint32_t options = 0;
    EXPECT_FALSE(CtiPriznakInstalace(options));

    ZapisInicializaci(6, L"Profil1");
    ASSERT_TRUE(CtiPriznakInstalace(options));
    EXPECT_EQ(options, 6u);
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"Profil1");
    EXPECT_EQ(installList(), root);
    // A genuine DWORD under the CAD's key.
    os::RegValue v;
    ASSERT_EQ(os::Registry::getValue(os::Hive::CurrentUser, root, L"VyxUInstalled", v), os::Registry::Ok);
    EXPECT_EQ(v.type, os::RegType::Dword);
    EXPECT_EQ(v.data, std::string("\x06\0\0\0", 4));

    // Another profile in the same CAD replaces the profile list; the CAD stays listed once.
    ZapisInicializaci(15, L"Druhý");
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"Druhý");
    EXPECT_EQ(installList(), root);

    // A second CAD installation is appended.
    settings().setRootKey(L"Software\\Jiný CAD\\R2");
    ZapisInicializaci(15, L"Druhý");
    EXPECT_EQ(installList(), root + L";Software\\Jiný CAD\\R2");
}

TEST_F(InitTest, NeverInThisCadStoresAllBitsAndListsTheCad)
{
    ZapisNikdy();
    std::uint32_t options = 0;
    ASSERT_TRUE(CtiPriznakInstalace(options));
    EXPECT_EQ(options, 0xFFFFFFFFu);
    EXPECT_EQ(installList(), settings().rootKey());
    EXPECT_EQ(output(), L"\ncsRootKeyList \ncsAcRootKey " + settings().rootKey());
    ZapisNikdy();
    EXPECT_EQ(installList(), settings().rootKey());
}

TEST_F(InitTest, ValuesOfAnotherTypeOrTooLongReadAsMissing)
{
    const std::wstring root = KlicCadu();
    ASSERT_EQ(os::Registry::setValue(os::Hive::CurrentUser, root, L"VyxUInstalled", os::RegValue::binary32(3)),
              os::Registry::Ok);
    std::uint32_t options = 99;
    EXPECT_FALSE(CtiPriznakInstalace(options));
    EXPECT_EQ(options, 99u);

    // 499 characters still read; 500 count as missing and the list starts again.
    ZapisInstallList(std::wstring(499, L'k'));
    EXPECT_EQ(installList().size(), 499u);
    ZapisInstallList(std::wstring(500, L'k'));
    EXPECT_EQ(installList(), L"<missing>");
    PridejDoInstallList(settings().rootKey());
    EXPECT_EQ(installList(), settings().rootKey());

    ZapisHodnotuCadu(L"VyxUNotInstalledProfiles", std::wstring(600, L'p'));
    PridejProfilCadu(L"VyxUNotInstalledProfiles", L"Profil1");
    EXPECT_EQ(caduValue(L"VyxUNotInstalledProfiles"), L"Profil1");
}

// Each answer adds to its list; the list written must read back, or the next answer finds
// it missing and starts it again with one item, and every earlier one is gone. The oldest
// items give way instead.
TEST_F(InitTest, AListNeverGrowsPastWhatReadsBack)
{
    // Names of 40 characters: twelve fit in 499 (491 with their separators), thirteen not.
    auto name = [](int i) {
        std::wstring n = L"Profil č. " + std::to_wstring(10 + i) + L" ";
        return n + std::wstring(40 - n.size(), L'ž');
    };
    std::wstring lastTwelve;
    for (int i = 8; i < 20; ++i)
        lastTwelve += (i > 8 ? L";" : L"") + name(i);
    ASSERT_EQ(lastTwelve.size(), 491u);

    const struct {
        const char* what;
        std::function<void(const std::wstring&)> add;
        std::function<std::wstring()> read;
    } lists[] = {
        {"declined profiles", [](const std::wstring& n) { PridejProfilCadu(L"VyxUNotInstalledProfiles", n); },
         [] { return caduValue(L"VyxUNotInstalledProfiles"); }},
        {"initialised profiles", [](const std::wstring& n) { PridejProfilCadu(L"VyxUInstalledProfiles", n); },
         [] { return caduValue(L"VyxUInstalledProfiles"); }},
        {"CAD root keys", [](const std::wstring& n) { PridejDoInstallList(n); }, [] { return installList(); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        for (int i = 0; i < 20; ++i)
            l.add(name(i));
        EXPECT_EQ(l.read(), lastTwelve);
        // A listed item still leaves the list as it is.
        l.add(name(15));
        EXPECT_EQ(l.read(), lastTwelve);
    }
    // An item that alone is too long is still written alone, as before.
    PridejDoInstallList(std::wstring(600, L'k'));
    EXPECT_EQ(installList(), L"<missing>");
}

TEST_F(InitTest, RegistryWriteFailuresCarryTheErrorCodeInTheModulesForm)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> write;
        std::string start;
    } const cases[] = {
        {"key protected", [] { os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software", true); },
         [] { ZapisPriznakInstalace(1); }, "Nelze otevřít klíč,nastavení nebude uloženo, Err: 5, Line "},
        {"DWORD refused", [] { os::Registry::setValueWriteFailure(os::Hive::CurrentUser, L"Software", 1013); },
         [] { ZapisPriznakInstalace(1); }, "Nelze uložit DWORD hodnotu do klíče registru, Err: 1013, Line "},
        {"text refused", [] { os::Registry::setValueWriteFailure(os::Hive::CurrentUser, L"Software", 1013); },
         [] { ZapisHodnotuCadu(L"VyxUInstalledProfiles", L"P"); },
         "Nelze uložit TCHAR hodnotu do klíče registru, Err: 1013, Line "},
        {"list refused", [] { os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", true); },
         [] { PridejDoInstallList(L"X"); }, "Nelze otevřít klíč,nastavení nebude uloženo, Err: 5, Line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os::Registry::clearTestHooks();
        c.arrange();
        try {
            c.write();
            ADD_FAILURE() << "no error";
        } catch (const CVyxException& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
            EXPECT_NE(text.find(", \n"), std::string::npos) << text;
        }
    }
    os::Registry::clearTestHooks();
}

TEST(ExceptionText, ModuleFormsFitTheirBufferAndCutOnWholeCharacters)
{
    struct Case {
        FormatVyjimky format;
        std::size_t limit;
    } const cases[] = {{FormatVyjimky::VyxCInit, 249}, {FormatVyjimky::Vuvuvadaz, 511}};
    for (const Case& c : cases) {
        NastavFormatVyjimky(c.format);
        EXPECT_STREQ(CVyxException("Chyba", 12, "a/b.cpp").what(), "Chyba, Line 12, \na/b.cpp");
        EXPECT_STREQ(CVyxException("Chyba", 12, "a/b.cpp", 5).what(), "Chyba, Err: 5, Line 12, \na/b.cpp");
        // A long build path: the text stops at the buffer's end, on a whole character.
        const std::string longPath = "/build/" + std::string(600, 'x') + ".cpp";
        const std::string cut = CVyxException("Nelze uložit", 7, longPath.c_str()).what();
        EXPECT_EQ(cut.size(), c.limit);
        EXPECT_EQ(cut.rfind("Nelze uložit, Line 7, \n/build/xxx", 0), 0u);
        for (std::size_t shift = 0; shift < 3; ++shift) {
            // "ž" is two bytes; one of them would fall on the limit.
            const std::string message = std::string(c.limit - 1 - shift, 'a') + "žžž";
            const std::string text = CVyxException(message.c_str(), 1, "f").what();
            EXPECT_LE(text.size(), c.limit);
            EXPECT_EQ(os::toUtf8(os::fromUtf8(text)), text) << "shift " << shift;
            EXPECT_EQ(text.rfind(message.substr(0, c.limit - 1 - shift), 0), 0u);
        }
    }
    NastavFormatVyjimky(FormatVyjimky::VyxCut);
    EXPECT_STREQ(CVyxException("Chyba", 12, "a/b.cpp", 5).what(), "Chyba - 5, Line 12,\na/b.cpp");
}

} // namespace
