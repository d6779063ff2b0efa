/*
 * Checks that the settings object reads its values from the registry when it is built, falls back
 * to defaults for what it cannot use, and writes everything back through Uloz or its destructor.
 * Tests seed a private registry with user(), build the object and look at its fields, or change
 * fields and look at what was stored. Since a second live instance throws, a test of a new start
 * puts the first object in an inner scope, whose closing brace stores the values before the next
 * object reads them. The last part of the path, the hive file, is also compared as text. Object
 * snap and the working locale, which the settings control from outside the registry, are covered
 * too.
 */
#include "FrameFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Spolecny/CVyxAc.h"
#include "support/TempDir.h"

#include <clocale>
#include <functional>
#include <iterator>
#include <locale>

using namespace frametest;
using os::RegValue;

namespace {

class CVyxNastavTest : public FrameTest {};

// Reads the hive file as raw text, so a test sees the value types and byte order on disk, which
// reading back through the registry functions would hide.
std::string hiveText()
{
    return vxtest::readFile(os::Registry::hiveFile(os::Hive::CurrentUser));
}

} // namespace

TEST_F(CVyxNastavTest, EmptyRegistryGivesTheDefaults)
{
    CVyxNastav s;
    EXPECT_FALSE(s.NASTAVENO);
    // 1410 is 0x0582; the module's unload test expects the same default on disk as 82,05.
    EXPECT_EQ(s.Glob_prepinace, 1410);
    EXPECT_EQ(s.CasUkladani, 5);
    EXPECT_EQ(s.TypJednotek, 0);
    EXPECT_EQ(s.TypHloubky, 0);
    EXPECT_EQ(s.m_Sklony, (std::array<float, 4>{20, 10, 3, 0}));
    EXPECT_EQ(s.PovrchyJakoRetezec(), CVyxNastav::VYCHOZI_POVRCHY);
    // ALongSurfacesListComesBackAfterANewStart counts on these six: it adds 30 of its own and
    // expects 36.
    EXPECT_EQ(s.m_Povrchy.size(), 6u);
    EXPECT_EQ(s.m_Predpony.m_strGlobalni, L"QU");
    EXPECT_EQ(s.m_Predpony.m_strVykresu, L"");
    // The fingerprint ties the prefix to the current drawing, and it is filled in even while the
    // drawing's own prefix is still empty.
    EXPECT_EQ(s.m_Predpony.m_strOtisk, doc().database().fingerprintGuid());
    EXPECT_TRUE(s.m_Predpony.m_bPouzitGlobalni);
    EXPECT_FALSE(s.m_Predpony.m_bNeptat);
    for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i) {
        EXPECT_EQ(s.m_StavyDialogu[i].hodnota, 0);
        EXPECT_EQ(s.m_StavyDialogu[i].sirky, VychoziSirkySloupcu[i]) << "page " << i;
    }
    EXPECT_EQ(s.m_ZobrazeneTereny, (std::set<int32_t>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(s.m_Tol.equalPoint, 0.04);
    EXPECT_EQ(s.m_Faktory.size(), 10u);
    EXPECT_FLOAT_EQ(s.m_Faktory.at(SIT_VODA).minimalniKryti, 1.3f);
}

// What the settings write at unload, byte for byte in the hive file.
TEST_F(CVyxNastavTest, StoredValuesHaveTheirNamesTypesAndWidths)
{
    {
        CVyxNastav s;
        s.NASTAVENO = true;
        // The low word is 0x2345, which appears below as 45,23, low byte first.
        s.Glob_prepinace = 0x12345;  // only the low 16 bits are stored
        s.TypHloubky = 2;
        s.TypJednotek = 1;
        // Four different bytes make both the full width and the byte order visible: 04,03,02,01.
        s.CasUkladani = 0x01020304;
        s.m_Sklony = {25, 12, 4, 0};
        // Given out of order on purpose: the surfaces are kept sorted, so the stored text begins
        // with Asfalt.
        s.NastavPovrchyZRetezce(L"Zeleň;Asfalt;");
        s.m_StavyDialogu[3] = {7, {}};
        // A page is stored as 16-bit units: its value, then the column widths, then a closing
        // zero. The value 0x10005 is cut to 5, and 121, 51, 122 become 79, 33, 7a in hex. Page 3
        // above has no columns, so just 7 and the closing zero remain.
        s.m_StavyDialogu[10] = {0x10005, {121, 51, 122}};
        s.m_Predpony.m_strGlobalni = L"AB";
        s.Uloz();
    }
    const std::string hive = hiveText();
    // Searched for as one piece, so the order of the values right after the key's header is part
    // of the check. The slopes are the bytes of a 32-bit float: 25 is 0x41C80000, written
    // 00,00,c8,41.
    const std::string nastaveni = "[HKEY_CURRENT_USER\\Software\\Pilverando\\VyxCut\\Nastaveni]\n"
                                  "\"NASTAVENO\"=hex:01\n"
                                  "\"Glob_prepinace\"=hex:45,23\n"
                                  "\"TypHloubky\"=hex:02\n"
                                  "\"TypJednotek\"=hex:01\n"
                                  "\"CasUkladani\"=hex:04,03,02,01\n"
                                  "\"ImplicitniPovrchy\"=\"Asfalt;Zeleň;\"\n"
                                  "\"Sklon0\"=hex:00,00,c8,41\n"
                                  "\"Sklon1\"=hex:00,00,40,41\n"
                                  "\"Sklon2\"=hex:00,00,80,40\n";
    EXPECT_NE(hive.find(nastaveni), std::string::npos) << hive;
    EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\Pilverando\\Common]\n\"PREDPONA\"=\"AB\"\n"), std::string::npos);
    EXPECT_NE(hive.find("\"3\"=hex(1):07,00,00,00\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"10\"=hex(1):05,00,79,00,33,00,7a,00,00,00\n"), std::string::npos) << hive;
    // Page 0 was left alone: its value 0 comes first, followed by the default widths 120, 50, 70,
    // 70, 50 and 125. The leading zero must not end the text.
    EXPECT_NE(hive.find("\"0\"=hex(1):00,00,78,00,32,00,46,00,46,00,32,00,7d,00,00,00\n"), std::string::npos);
}

// A page never widened stores 0 first: its column widths come back all the same, from one
// start to the next.
TEST_F(CVyxNastavTest, ColumnWidthsOfAPageNeverWidenedComeBack)
{
    {
        CVyxNastav s;
        // Two widths are 0 as well, so the end of the list cannot be found by looking for a zero
        // unit.
        s.m_StavyDialogu[2] = {0, {150, 60, 0, 0, 55, 55, 50, 50, 90}};
    }
    CVyxNastav s;
    EXPECT_EQ(s.m_StavyDialogu[2].hodnota, 0);
    EXPECT_EQ(s.m_StavyDialogu[2].sirky, (SirkySloupcu{150, 60, 0, 0, 55, 55, 50, 50, 90}));
}

TEST_F(CVyxNastavTest, ValuesComeBackAfterUnloadAndANewStart)
{
    {
        CVyxNastav s;
        s.m_Sklony = {25, 12, 4, 0};
        s.NASTAVENO = true;
        s.Glob_prepinace = 0;
        s.CasUkladani = 11;
        s.TypJednotek = 2;
        s.m_StavyDialogu[0] = {3, {1, 2, 3, 4, 5, 6}};
    } // the destructor stores what nobody stored
    CVyxNastav s;
    EXPECT_EQ(s.m_Sklony, (std::array<float, 4>{25, 12, 4, 0}));
    EXPECT_TRUE(s.NASTAVENO);
    EXPECT_EQ(s.Glob_prepinace, 0) << "a stored 0 switches everything off";
    EXPECT_EQ(s.CasUkladani, 11);
    EXPECT_EQ(s.TypJednotek, 2);
    EXPECT_EQ(s.m_StavyDialogu[0].hodnota, 3);
    EXPECT_EQ(s.m_StavyDialogu[0].sirky, (SirkySloupcu{1, 2, 3, 4, 5, 6}));
}

TEST_F(CVyxNastavTest, SwitchesAreReadBackWithTheirSign)
{
    // As a signed 16-bit number 0x8001 is -32767; widened without its sign it would be 32769 and
    // fail the comparison.
    user(kNastaveni, L"Glob_prepinace", RegValue::binary16(0x8001));
    CVyxNastav s;
    EXPECT_EQ(s.Glob_prepinace, static_cast<int16_t>(0x8001));
}

// Values of another type or width count as missing and keep the default.
TEST_F(CVyxNastavTest, MistypedOrOversizedValuesKeepTheDefaults)
{
    user(kNastaveni, L"NASTAVENO", RegValue::binary16(1));
    // The number 0 would be a valid setting here; it is refused for its type, since the switches
    // are stored as two binary bytes and not as a DWORD.
    user(kNastaveni, L"Glob_prepinace", RegValue::dword(0));
    user(kNastaveni, L"TypHloubky", RegValue::string(L"1"));
    user(kNastaveni, L"CasUkladani", RegValue::binary16(9));
    user(kNastaveni, L"Sklon0", RegValue::binary8(1));
    user(kNastaveni, L"ImplicitniPovrchy", RegValue::binary32(1));
    // Read as units, every space would be the number 32: one page value and 499 widths, far more
    // than a page has columns.
    user(kDialogy, L"1", RegValue::string(std::wstring(500, L'\x20')));
    CVyxNastav s;
    EXPECT_FALSE(s.NASTAVENO);
    EXPECT_EQ(s.Glob_prepinace, 1410);
    EXPECT_EQ(s.TypHloubky, 0);
    EXPECT_EQ(s.CasUkladani, 5);
    EXPECT_EQ(s.m_Sklony[0], 20.0f);
    EXPECT_EQ(s.PovrchyJakoRetezec(), CVyxNastav::VYCHOZI_POVRCHY);
    EXPECT_EQ(s.m_StavyDialogu[1].sirky, VychoziSirkySloupcu[1]);
}

TEST_F(CVyxNastavTest, DialogListOfAnotherLengthIsReplacedByTheDefault)
{
    struct Case {
        int page;
        std::u16string stored;
        int32_t value;
        SirkySloupcu widths;
    };
    // The first unit is the page's value and the rest are widths, accepted only when their count
    // matches the page's columns. The value is kept even when the widths are refused: page 1
    // stores 5, 1, 2 and gives value 5 with the default widths. Texts containing a zero unit are
    // built with an explicit length of 8, because a plain literal would end at the first zero.
    const Case cases[] = {
        {0, u"\x0005\x0001\x0002\x0003\x0004\x0005\x0006", 5, {1, 2, 3, 4, 5, 6}},
        {1, u"\x0005\x0001\x0002", 5, VychoziSirkySloupcu[1]},                               // too few
        {2, u"\x0009\x0001\x0002\x0003\x0004\x0005\x0006\x0007\x0008\x0009\x000A", 9, VychoziSirkySloupcu[2]}, // one more
        {3, u"\x0004", 4, {}},                                                             // a page without columns
        {4, u"", 0, VychoziSirkySloupcu[4]},                                               // nothing stored
        {5, std::u16string(u"\0\x008D\x0032\x0037\x0037\x0037\x0037\x0079", 8), 0, {141, 50, 55, 55, 55, 55, 121}}, // never widened
        {6, std::u16string(u"\x0009\x0078\x0032\0\x0037\x0037\x0078\x0032", 8), 9, {120, 50, 0, 55, 55, 120, 50}}, // a hidden column
    };
    for (const Case& c : cases)
        user(kDialogy, std::to_wstring(c.page), RegValue::units(c.stored));
    // One object can serve the whole table because each case has a page of its own, stored before
    // the object is built.
    CVyxNastav s;
    for (const Case& c : cases) {
        EXPECT_EQ(s.m_StavyDialogu[c.page].hodnota, c.value) << "page " << c.page;
        EXPECT_EQ(s.m_StavyDialogu[c.page].sirky, c.widths) << "page " << c.page;
    }
}

TEST_F(CVyxNastavTest, SurfacesEndAtEverySemicolonAndAnEmptySetKeepsTheStoredText)
{
    user(kNastaveni, L"ImplicitniPovrchy", RegValue::string(L"B;A;;C"));
    {
        CVyxNastav s;
        EXPECT_EQ(s.PovrchyJakoRetezec(), L";A;B;") << "text after the last \";\" is dropped, \"\" is one surface";
        EXPECT_EQ(s.m_Povrchy.count(L""), 1u);
        // An empty set writes nothing when the destructor runs, so the stored text stays exactly
        // as it was, including the C that reading had dropped.
        s.m_Povrchy.clear();
    }
    EXPECT_EQ(userValue(kNastaveni, L"ImplicitniPovrchy").text(), L"B;A;;C");
}

// The surfaces are the settings' only text that grows with the user's list: one of more
// than 499 units, as the settings write it, comes back whole.
TEST_F(CVyxNastavTest, ALongSurfacesListComesBackAfterANewStart)
{
    std::wstring ulozeno;
    {
        CVyxNastav s;
        // Each name has 21 letters and spaces, a number of one or two digits and a semicolon: 10
        // times 23 plus 20 times 24 is 710 units, well past 499 even before the defaults are
        // counted.
        for (int i = 0; i < 30; ++i)
            s.m_Povrchy.insert(L"Dlažba žulová kostka " + std::to_wstring(i));
        ulozeno = s.PovrchyJakoRetezec();
        ASSERT_GT(ulozeno.size(), 600u);
    }
    CVyxNastav s;
    EXPECT_EQ(s.PovrchyJakoRetezec(), ulozeno);
    EXPECT_EQ(s.m_Povrchy.size(), 36u);
}

TEST_F(CVyxNastavTest, GlobalPrefixComesFromCommonThenFromTheProductKey)
{
    user(kNastaveni, L"PREDPONA", RegValue::string(L"NS"));
    EXPECT_EQ(CVyxNastav().m_Predpony.m_strGlobalni, L"NS");
    // The temporary object above was destroyed at the end of its statement and has already stored
    // NS under Common, so this line replaces that value. Both keys now hold a prefix and Common
    // must win.
    user(kCommon, L"PREDPONA", RegValue::string(L"CM"));
    EXPECT_EQ(CVyxNastav().m_Predpony.m_strGlobalni, L"CM");
    // Written back only under Common; the product key stays a source that is read.
    EXPECT_EQ(userValue(kNastaveni, L"PREDPONA").text(), L"NS");
}

TEST_F(CVyxNastavTest, SecondInstanceThrowsAndLeavesTheFirstIntact)
{
    CVyxNastav first;
    // The remembered answer is a mark: finding it again at the end shows that the failed
    // construction did not touch the first object's state.
    first.ZapamatujOdpoved(12, 1);
    EXPECT_EQ(messageOf([] { CVyxNastav second; }), "CVyxBaseNastav: Pouze jedna instance třídy je povolena.");
    // The constructor that threw must not have replaced or cleared the registered instance.
    EXPECT_EQ(CVyxBaseNastav::Instance(), &first);
    EXPECT_TRUE(first.JeOdpoved(12));
}

TEST_F(CVyxNastavTest, FailedWriteIsThrownAfterEveryOtherValueWasTried)
{
    // Only writes to this one key fail, with code 5, which then ends the message. Common and the
    // dialog key stay writable, so the two checks after the throw can show that saving went on
    // past the failure.
    os::Registry::setValueWriteFailure(os::Hive::CurrentUser, kNastaveni, 5);
    CVyxNastav s;
    s.m_Predpony.m_strGlobalni = L"ZZ";
    EXPECT_EQ(messageOf([&] { s.Uloz(); }), "Nelze uložit DWORD hodnotu do klíče registru - 5");
    EXPECT_EQ(userValue(kCommon, L"PREDPONA").text(), L"ZZ");
    EXPECT_EQ(userValue(kDialogy, L"0").type, os::RegType::String);
}

TEST_F(CVyxNastavTest, UnwritableKeyInTheDestructorGoesToTheCommandLine)
{
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", true);
    // Empties the command line first, so that the text taken below comes from the destructor
    // alone.
    host.commandLine().takeNew();
    // The object is created and destroyed inside the checked statement. A destructor does not let
    // exceptions out by default, and one that escaped would end the program, so a failed save has
    // to be reported as text.
    EXPECT_NO_THROW({ CVyxNastav s; });
    EXPECT_NE(host.commandLine().takeNew().find(L"Nelze otevřít klíč,nastavení nebude uloženo - 5"), std::wstring::npos);
}

TEST_F(CVyxNastavTest, ConnectionSlopeOfAPressureSewerIsThatOfWater)
{
    CVyxNastav s;
    // The expected numbers are the default slopes 20, 10, 3 and 0. With 1 as the second argument
    // the same sewer moves from the first slope, 20, to the third, 3.
    EXPECT_EQ(s.VychoziSklonPripojky(SIT_KAN_SPL, 0), 20.0f);
    EXPECT_EQ(s.VychoziSklonPripojky(SIT_KAN_SPL, 1), 3.0f);
    EXPECT_EQ(s.VychoziSklonPripojky(SIT_KAN_DEST, 0), 10.0f);
    EXPECT_EQ(s.VychoziSklonPripojky(SIT_ELEKTRO, 0), 0.0f);
}

TEST_F(CVyxNastavTest, ObjectSnapIsSetOnlyWhileItsSwitchIsOn)
{
    CVyxNastav s;
    // NastavOsmode and ObnovOsmode take no settings argument and reach the switch through this
    // global pointer, so it must be set before they are called.
    g_pSettings = &s;
    s.Glob_prepinace = 0;
    EXPECT_FALSE(NastavOsmode(33));
    EXPECT_EQ(host.variables().get(L"OSMODE")->asInteger(), 0);
    s.Glob_prepinace = PREP_UCHOPENI;
    EXPECT_TRUE(NastavOsmode(33));
    EXPECT_EQ(host.variables().get(L"OSMODE")->asInteger(), 33);
    // Restoring brings back the 0 that was in force before 33 was set.
    EXPECT_TRUE(ObnovOsmode());
    EXPECT_EQ(host.variables().get(L"OSMODE")->asInteger(), 0);
    // Cleared before s goes out of scope, or the pointer would be left aimed at a dead object. The
    // checks above are EXPECT, which carry on after a failure, so this line is still reached.
    g_pSettings = nullptr;
}

// The guard keeps its contract on the working locale; the process locale never moves.
TEST_F(CVyxNastavTest, LocaleGuardRestoresTheLocaleOfTheLastSave)
{
    // A null argument only asks for the current name. It is copied into a string because later
    // setlocale calls may overwrite the returned text.
    const std::string processC = std::setlocale(LC_ALL, nullptr);
    const std::string processCpp = std::locale().name();
    CVyxNastav s;
    s.ObnovLocale();
    EXPECT_EQ(JmenoPracovnihoLocale(), "C") << "a restore without a save changes nothing";

    s.UlozLocale();
    NastavPracovniLocale("Czech_Czechia.1250");
    // This second save replaces the first, so the restore below gives the Czech locale and not the
    // C locale saved before it.
    s.UlozLocale();
    NastavPracovniLocale("en_us.utf8");
    s.ObnovLocale();
    EXPECT_EQ(JmenoPracovnihoLocale(), "Czech_Czechia.1250");
    // The name alone would not prove that number formatting follows, so the decimal comma is
    // checked as well.
    EXPECT_EQ(std::use_facet<std::numpunct<wchar_t>>(PracovniLocale()).decimal_point(), L',');
    s.ObnovLocale();
    EXPECT_EQ(JmenoPracovnihoLocale(), "Czech_Czechia.1250") << "one level only";
    // The working locale is set through a free function, not through s, so the test itself puts
    // back the C it started with.
    NastavPracovniLocale("C");

    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processC);
    EXPECT_EQ(std::locale().name(), processCpp);
}

// A stored number the settings cannot hold (a depth reference or a unit past the three
// choices, an interval outside what the dialog offers, a slope that is no number) comes
// from a damaged or foreign value: it counts as missing, and the limits themselves stay.
TEST_F(CVyxNastavTest, NumbersOutsideTheirChoicesKeepTheDefaults)
{
    // Each reader turns its field into a float, so that bytes, integers and slopes fit one table;
    // the small whole numbers used here convert exactly.
    struct Case {
        const wchar_t* name;
        RegValue stored;
        std::function<float(const CVyxNastav&)> read;
        float expected;
    };
    const auto hloubka = [](const CVyxNastav& s) { return float(s.TypHloubky); };
    const auto jednotky = [](const CVyxNastav& s) { return float(s.TypJednotek); };
    const auto cas = [](const CVyxNastav& s) { return float(s.CasUkladani); };
    // The intervals 1 and 90 are the accepted limits, while 0 and 91 fall back to 5. The slopes
    // are given as float bits: 0x40100000 is 2.25, 0x7FC00000 is not a number, and 0x7F800000 and
    // 0xFF800000 are plus and minus infinity, which fall back to 20, 10 and 3.
    const Case cases[] = {
        {L"TypHloubky", RegValue::binary8(2), hloubka, 2},
        {L"TypHloubky", RegValue::binary8(3), hloubka, 0},
        {L"TypHloubky", RegValue::binary8(0xFF), hloubka, 0},
        {L"TypJednotek", RegValue::binary8(2), jednotky, 2},
        {L"TypJednotek", RegValue::binary8(3), jednotky, 0},
        {L"TypJednotek", RegValue::binary8(0xFF), jednotky, 0},
        {L"CasUkladani", RegValue::binary32(1), cas, 1},
        {L"CasUkladani", RegValue::binary32(90), cas, 90},
        {L"CasUkladani", RegValue::binary32(0), cas, 5},
        {L"CasUkladani", RegValue::binary32(91), cas, 5},
        {L"CasUkladani", RegValue::binary32(0xFFFFFFFF), cas, 5},
        {L"Sklon0", RegValue::binary32(0x40100000), [](const CVyxNastav& s) { return s.m_Sklony[0]; }, 2.25f},
        {L"Sklon0", RegValue::binary32(0x7FC00000), [](const CVyxNastav& s) { return s.m_Sklony[0]; }, 20},
        {L"Sklon1", RegValue::binary32(0x7F800000), [](const CVyxNastav& s) { return s.m_Sklony[1]; }, 10},
        {L"Sklon2", RegValue::binary32(0xFF800000), [](const CVyxNastav& s) { return s.m_Sklony[2]; }, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Only this case's value: the settings of the case before stored all of theirs.
        os::Registry::deleteKey(os::Hive::CurrentUser, kNastaveni);
        user(kNastaveni, c.name, c.stored);
        CVyxNastav s;
        EXPECT_EQ(c.read(s), c.expected) << "case " << i;
    }
}

// What the end of the program tells of a failed save is the message a user reads, not the
// place in the sources it was thrown from.
TEST_F(CVyxNastavTest, TheDestructorTellsAFailedSaveWithoutThePlaceOfTheThrow)
{
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", true);
    host.commandLine().takeNew();
    { CVyxNastav s; }
    // Compares the whole output, not a part of it: anything after the code 5, or a second message
    // for another key that could not be opened, would fail here.
    EXPECT_EQ(host.commandLine().takeNew(), L"\nNelze otevřít klíč,nastavení nebude uloženo - 5");
}
