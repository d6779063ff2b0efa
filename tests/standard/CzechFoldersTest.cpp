// The standard's linetype files and the linetype conversion table under install and data
// folders with Czech names, and a folder where one of those files is expected.
#include "StandardFixture.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLTStyl.h"
#include "_Spolecny/CVyxRegistry.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "support/ExceptionMessage.h"
#include "support/BuildPaths.h"

namespace stdtest {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own copy of the standard's files in folders with Czech names. A
// test may therefore delete or replace a file without touching the source tree.
class CzechFolders : public StandardTest {
protected:
    CzechFolders()
    {
        // The members root, data and install are already set here, since their initializers run
        // before the constructor body.
        const fs::path source = os::pathFromUtf8(VX_SOURCE_DIR + "/data");
        fs::create_directories(data / "LIN");
        fs::create_directories(install);
        for (const char* f : {"VX_IS.lin", "VX_IS.shp", "VX_zakladni_cary.lin"})
            fs::copy_file(source / "LIN" / f, data / "LIN" / f);
        fs::copy_file(source / "VX_prevodLT.vxu", install / "VX_prevodLT.vxu");
        // Both registry paths end with a slash, and AdresarTypuCar() is expected to return the LIN
        // folder in the same form.
        registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath",
                                 os::RegValue::string(os::wideFromPath(data) + L"/"));
        registry.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath",
                                 os::RegValue::string(os::wideFromPath(install) + L"/"));
    }

    // What f throws, up to ", Line "; "(nothing thrown)".
    static std::string messageOf(const std::function<void()>& f)
    {
        return vxtest::messageUpToLine(f);
    }

    // Declaration order matters: data and install are built from root, so root has to stay first.
    fs::path root = vxtest::czechFolder(temp.path());
    fs::path data = os::joinPath(root, L"Společná data");
    fs::path install = os::joinPath(root, L"Instalace programů");
};

TEST_F(CzechFolders, LinetypesAndTheirShapeStyleComeFromTheLinFolder)
{
    EXPECT_EQ(AdresarTypuCar(), os::wideFromPath(data / "LIN") + L"/");
    NactiStandardniTypyCar(L"_KRIZKY", &db());
    CVyxLTStyl krizky(DejIdTypuCary(L"_KRIZKY"));
    // An ASSERT, because the lines below index the dash at position 1.
    ASSERT_EQ(krizky.m_Carky.size(), 3u);
    EXPECT_EQ(krizky.m_Carky[1].cisloTvaru, 1);
    EXPECT_EQ(DejSouborPismaStylu(krizky.m_Carky[1].styl), L"VX_IS.shx");
    // Registering the shape file again must find the style the loaded dash already uses, not add a
    // second one.
    EXPECT_EQ(ZaregistrujTvarovySoubor(AdresarTypuCar()), krizky.m_Carky[1].styl);
    // Nothing above has loaded IZOLACE by name, and it is defined in the other .lin file than
    // _KRIZKY.
    EXPECT_FALSE(ZajistiTypCary(L"IZOLACE").isNull());
}

TEST_F(CzechFolders, ConversionTableAndLinetypeNamesAreRead)
{
    PrevodniTabulkaStylu tabulka;
    tabulka.Napln();
    EXPECT_TRUE(tabulka.StandardniTypyCar.count(L"IZOLACE"));
    EXPECT_TRUE(tabulka.StandardniTypyCar.count(L"_KRIZKY"));
    // The ASSERT comes before operator[], which would insert an empty entry for a missing key.
    ASSERT_TRUE(tabulka.TypyCar.count(L"TEP_IZOLACE"));
    EXPECT_EQ(tabulka.TypyCar[L"TEP_IZOLACE"], L"IZOLACE");
}

// A folder or nothing where a file of the standard is expected: the system's message for
// an unreadable file, and a printed line that names the path (and says it is a folder).
struct MissingFileCase {
    const char* what;
    const char* file;   // under the Czech folders
    bool folder;        // a folder in its place, else the file is missing
    const char* thrown;
    const wchar_t* printed; // after the path; nullptr: nothing is printed
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const MissingFileCase& c, std::ostream* os) { *os << c.what; }
};

class MissingFile : public CzechFolders, public ::testing::WithParamInterface<MissingFileCase> {};

TEST_P(MissingFile, StopsTheConversionWithTheSystemsMessage)
{
    const MissingFileCase& c = GetParam();
    // The table lies directly in the install folder, the linetype files in LIN under the data
    // folder. The std::string makes this a comparison of text, not of pointers.
    const bool tabulkaPrevodu = std::string(c.file) == "VX_prevodLT.vxu";
    const fs::path file = tabulkaPrevodu ? install / c.file : data / "LIN" / c.file;
    // The copied file has to go first, as a folder cannot be created under a name a file still
    // holds.
    fs::remove(file);
    if (c.folder)
        fs::create_directories(file / "obsah");
    // Takes away what was printed so far, so that the next output() holds only the text from
    // Napln().
    output();
    // Declared outside the lambda so that its contents can still be examined after Napln() has
    // thrown.
    PrevodniTabulkaStylu tabulka;
    EXPECT_EQ(messageOf([&] { tabulka.Napln(); }), c.thrown);
    const std::wstring printed = output();
    // An empty string still demands the printed line with the path; only nullptr demands that
    // there is none.
    if (c.printed) {
        EXPECT_NE(printed.find(L"\nNepodařilo se otevřít soubor <" + os::wideFromPath(file) + L"> pro čtení" + c.printed),
                  std::wstring::npos)
            << os::toUtf8(printed);
    } else {
        EXPECT_EQ(printed.find(L"Nepodařilo se otevřít soubor"), std::wstring::npos) << os::toUtf8(printed);
    }
    // Napln() fails here at the table, so the names from the .lin files must already be in place.
    if (tabulkaPrevodu && c.folder) {
        EXPECT_FALSE(tabulka.StandardniTypyCar.empty()) << "the linetype files were read first";
    }
}

// The last argument names each test after its "what", so these must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFile,
    ::testing::Values(
        MissingFileCase{"table_missing", "VX_prevodLT.vxu", false,
                        "Nelze otevřít soubor s definicí převodní tabulky, opravte instalaci", L""},
        MissingFileCase{"table_is_a_folder", "VX_prevodLT.vxu", true,
                        "Nelze otevřít soubor s definicí převodní tabulky, opravte instalaci", L", je to adresář"},
        MissingFileCase{"lin_missing", "VX_IS.lin", false, "Nelze otevřít .lin soubor", nullptr},
        MissingFileCase{"lin_is_a_folder", "VX_IS.lin", true, "Nelze otevřít .lin soubor", L", je to adresář"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CzechFolders, LinFileThatIsAFolderLoadsNoLinetype)
{
    fs::remove(data / "LIN" / "VX_zakladni_cary.lin");
    fs::create_directory(data / "LIN" / "VX_zakladni_cary.lin");
    // Loading by name reports this general message, unlike Napln(), which says that the .lin file
    // cannot be opened.
    EXPECT_EQ(messageOf([&] { NactiStandardniTypyCar(L"IZOLACE", &db()); }),
              "Nelze načíst standardní typy čar ze souboru, možná jen není nastavena správná vyhlednávací cesta nebo "
              "je otevřene LineTypeTable");
}

} // namespace
} // namespace stdtest
