// The 3D-terrain file "<project>.vxt" and the project's terrain list: the layout byte for
// byte, older versions, damaged files, the messages of saving and loading, and what the
// project does with its terrains (the offer to load them, heights of new terrain records,
// saving with the project, the questions to save, terrain points of sections).
#include "FakeHlavniDialog.h"
#include "SouborProjektuFixture.h"

#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxGenerovani3D.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include "support/BuildPaths.h"

using namespace souborytest;
using bodytest::Zaznam;
using cad::Point2d;
using cad::Point3d;
using Ter3D::BEZ_VYSKY;
using Ter3D::Teren3d;

namespace {

// The archive's Unicode form of a short name.
Zaznam& nazev(Zaznam& z, const std::u16string& t)
{
    z.b(0xFF).b(0xFE).b(0xFF).b(int(t.size()));
    for (char16_t c : t)
        z.w(c);
    return z;
}

// A list record of version 2 as the file ends: the mark and the CRC-32 of every byte before
// the sum.
std::string sSouctem(const std::string& data)
{
    const std::string s = data + "VyxCRC32";
    return s + Zaznam().dw(os::crc32(0, s)).data();
}

class Teren3DSouborTest : public SouborTest {
protected:
    Ter3D::Tereny3d& tereny() { return projekt->GetTereny3d(); }
    fs::path vxt() const { return os::joinPath(slozka, projekt->GetNazev() + L".vxt"); }

    // Terrain "T1" of layer 1: the square [0,10]^2 at height 100 as two triangles.
    Teren3d* pridejTeren(const std::wstring& jmeno = L"T1", int vrstva = 1, double vyska = 100.0)
    {
        std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(1, &tereny(), jmeno);
        auto* t3 = static_cast<Teren3d*>(t.get());
        t3->SetVrstva(vrstva);
        t3->PridejTrojuhelnik({0, 0, vyska}, {10, 0, vyska}, {10, 10, vyska});
        t3->PridejTrojuhelnik({0, 0, vyska}, {10, 10, vyska}, {0, 10, vyska});
        EXPECT_TRUE(tereny().Vloz(t));
        tereny().SetZmeneno(true);
        return t3;
    }
    std::string obrazSeznamu()
    {
        os::Archive ar(os::Archive::Mode::Store);
        tereny().Serialize(ar);
        return ar.memory();
    }
    // The bytes loaded into the list from the project's file.
    bool nactiBajty(const std::string& bajty)
    {
        zapis(vxt(), bajty);
        return tereny().NactiSoubor(true);
    }
};

// ---------------------------------------------------------------------------------------
// Layout

TEST_F(Teren3DSouborTest, TheFileHoldsTheListRecordByteForByte)
{
    Teren3d* t = pridejTeren(L"T1", 1);
    t->OdeberEntity(nullptr);
    t->PridejTrojuhelnik({5, 1, 2}, {1, 2, 3}, {3, 4, 5});  // stored sorted: (1,2,3) (3,4,5) (5,1,2)
    std::unique_ptr<Ter3D::Base3dTer> v = Ter3D::VytvorTeren(0, &tereny(), L"V");
    v->SetVrstva(2);
    v->SetParametry(0.5, 0.25);
    ASSERT_TRUE(tereny().Vloz(v));

    Zaznam z;
    z.b(2).qw(2);
    // "T1": kind 1, base record version 2 with the second parameter first, triangle part.
    z.b(1).b(2);
    nazev(z, u"T1").b(1).d(0.1).d(0.04);
    z.b(1).qw(1).b(1).d(1).d(2).d(3).d(3).d(4).d(5).d(5).d(1).d(2);
    // "V": kind 0, base record, contour part.
    z.b(0).b(2);
    nazev(z, u"V").b(2).d(0.25).d(0.5);
    z.b(1);
    // Version 2 ends with the mark "VyxCRC32" and the CRC-32 of every byte before the sum.
    const std::string bajty = sSouctem(z.data());
    EXPECT_EQ(obrazSeznamu(), bajty);

    tereny().UlozSoubor(true);
    EXPECT_EQ(cti(vxt()), bajty);
    EXPECT_FALSE(tereny().IsZmeneno());
    EXPECT_TRUE(docasne().empty());

    // A triangle terrain of n triangles: 1 + 8 + 73 n bytes after its base part.
    os::Archive ar(os::Archive::Mode::Store);
    t->PridejTrojuhelnik({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    t->Serialize(ar);
    const std::size_t zaklad = 1 + 4 + 2 * 2 + 1 + 8 + 8;
    EXPECT_EQ(ar.memory().size(), zaklad + 1 + 8 + 2 * 73);
}

TEST_F(Teren3DSouborTest, WrittenAndReadBackTheTerrainsAnswerTheSame)
{
    Teren3d* t = pridejTeren(L"Terén 10", 3, 250.5);
    t->PridejTrojuhelnik({20, 0, 1}, {30, 0, 2}, {20, 10, 3});
    t->SetParametry(0.7, 1.5);
    pridejTeren(L"Terén 9", 0, 7.0);
    const std::string obraz = obrazSeznamu();
    tereny().UlozSoubor(true);

    tereny().Vymaz();
    EXPECT_EQ(tereny().GetPocet(), 0u);
    EXPECT_FALSE(tereny().IsNacteno());
    ASSERT_TRUE(tereny().NactiSoubor(true));
    EXPECT_TRUE(tereny().IsNacteno());
    EXPECT_FALSE(tereny().IsZmeneno());
    EXPECT_EQ(obrazSeznamu(), obraz);
    // Natural order of names: 9 before 10.
    ASSERT_EQ(tereny().GetPocet(), 2u);
    EXPECT_EQ(tereny().GetTereny().begin()->first, L"Terén 9");
    auto* nacteny = Ter3D::PretypujNaTeren3d(tereny().Najdi(L"Terén 10"));
    ASSERT_NE(nacteny, nullptr);
    EXPECT_EQ(nacteny->GetVrstva(), 3);
    EXPECT_EQ(nacteny->GetParametr1(), 0.7);
    EXPECT_EQ(nacteny->GetParametr2(), 1.5);
    EXPECT_EQ(nacteny->VyskaVBode({5, 5}), 250.5);
    EXPECT_NEAR(nacteny->VyskaVBode({21, 1}), 1.0 + 0.1 + 0.2, 1e-9);
    EXPECT_EQ(tereny().VyskaVrstvy(0, {5, 5}), 7.0);
    EXPECT_EQ(tereny().VyskaVrstvy(1, {5, 5}), BEZ_VYSKY);

    // A copy of the file is kept for a person to look at.
    const fs::path artefakty = fs::path(VX_BINARY_DIR) / "artifacts" / "terrain";
    fs::create_directories(artefakty);
    fs::copy_file(vxt(), artefakty / "dva_tereny.vxt", fs::copy_options::overwrite_existing);
}

TEST_F(Teren3DSouborTest, OlderVersionsLoadWithDefaults)
{
    Zaznam z;
    z.b(0).qw(3);
    // Base version 0 and 1 have no parameters; triangle part and triangle of version 0.
    z.b(1).b(0);
    nazev(z, u"A").b(0);
    z.b(0).qw(1).b(0).d(0).d(0).d(5).d(10).d(0).d(5).d(0).d(10).d(5);
    z.b(1).b(1);
    nazev(z, u"B").b(2);
    z.b(1).qw(0);
    z.b(0).b(1);
    nazev(z, u"C").b(3);
    z.b(0);
    ASSERT_TRUE(nactiBajty(z.data()));
    ASSERT_EQ(tereny().GetPocet(), 3u);
    for (const auto& [jmeno, t] : tereny().GetTereny()) {
        EXPECT_EQ(t->GetParametr1(), 0.04) << os::toUtf8(jmeno);
        EXPECT_EQ(t->GetParametr2(), 0.1) << os::toUtf8(jmeno);
    }
    EXPECT_EQ(tereny().Najdi(L"B")->GetVrstva(), 2);
    EXPECT_EQ(tereny().Najdi(L"C")->GetDruh(), 0);
    // The stored vertex order is kept (not sorted again).
    auto* a = Ter3D::PretypujNaTeren3d(tereny().Najdi(L"A"));
    EXPECT_EQ(a->GetTrojuhelniky()[0]->Vrchol(1), Point3d(10, 0, 5));
    EXPECT_EQ(a->VyskaVBode({1, 1}), 5.0);
}

// Damaged files: the reader's message, and the terrains in memory stay as they were.
TEST_F(Teren3DSouborTest, DamagedOrNewerFilesAreRefusedAndTheListStays)
{
    pridejTeren(L"Původní", 0, 42.0);
    tereny().SetNacteno(true);
    tereny().SetZmeneno(true);
    const std::string puvodni = obrazSeznamu();

    Zaznam dobry;
    dobry.b(1).qw(1).b(1).b(2);
    nazev(dobry, u"X").b(0).d(0.1).d(0.04);
    dobry.b(1).qw(1).b(1);
    for (int i = 0; i < 9; ++i)
        dobry.d(i);
    // A file of version 1 (no sum), and the same list as version 2 with its sum.
    const std::string d = dobry.data();
    auto zmen = [&](std::size_t pozice, int bajt) {
        std::string s = d;
        s[pozice] = char(bajt);
        return s;
    };
    // A later program's file: the list of version 2 whole, its sum holding.
    auto vyssi = [&](std::size_t pozice, int bajt) {
        std::string s = d;
        s[0] = 2;
        s[pozice] = char(bajt);
        return sSouctem(s);
    };
    const std::size_t zakladTerenu = 1 + 8 + 1;          // the terrain's base version
    const std::size_t castTrojuhelniku = zakladTerenu + 1 + 4 + 2 + 1 + 16;
    const std::size_t vrcholy = castTrojuhelniku + 1 + 8 + 1;   // the nine doubles
    auto souradnice = [&](int kolikata, double hodnota) {
        std::string s = d;
        std::memcpy(s.data() + vrcholy + 8 * std::size_t(kolikata), &hodnota, 8);
        return s;
    };
    struct Pripad {
        const char* popis;
        std::string bajty;
        std::wstring zprava;
    };
    const std::wstring poskozeny =
        L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(vxt());
    const Pripad pripady[] = {
        // A version above the reader's in a file whose sum holds: a later program wrote it.
        {"list of version 3", vyssi(0, 3),
         L"Nelze načíst, soubor terénů byl uložen vyšší verzí programu, aktualizujte program"},
        {"list of version 18", vyssi(0, 18),
         L"Nelze načíst, soubor terénů byl uložen vyšší verzí programu, aktualizujte program"},
        {"base record of version 3", vyssi(zakladTerenu, 3),
         L"Nelze načíst, soubor terénů byl uložen vyšší verzí programu, aktualizujte program"},
        {"triangle part of version 2", vyssi(castTrojuhelniku, 2),
         L"Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program"},
        {"triangle of version 2", vyssi(castTrojuhelniku + 9, 2),
         L"Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program"},
        // In a file without a sum (or whose sum fails) no later program wrote it: damage.
        {"list of version 2 without its sum", zmen(0, 2), poskozeny},
        {"list of version 3 without a sum", zmen(0, 3), poskozeny},
        {"base record of version 3 without a sum", zmen(zakladTerenu, 3), poskozeny},
        {"triangle of version 2 without a sum", zmen(castTrojuhelniku + 9, 2), poskozeny},
        {"list of version 3 whose sum fails",
         [&] {
             std::string s = vyssi(0, 3);
             s[s.size() - 1] = char(s[s.size() - 1] ^ 1);
             return s;
         }(),
         poskozeny},
        // A failure inside the file is its damage, whatever the reader met there.
        {"kind byte 2", zmen(9, 2), poskozeny},
        {"kind byte 2 in a file whose sum holds", vyssi(9, 2), poskozeny},
        // Versions no program writes: junk, not a newer file.
        {"list of version 19", vyssi(0, 19), poskozeny},
        {"bytes 0xFF", std::string(4096, '\xFF'), poskozeny},
        {"random bytes", std::string("\xC3\x17\x8A\x05\xF0\x41\x9E\x22\x6B\xD4\x5D\x90", 12), poskozeny},
        {"triangle of version 0xFF", zmen(castTrojuhelniku + 9, 0xFF), poskozeny},
        {"cut inside a triangle", d.substr(0, d.size() - 5), poskozeny},
        {"empty file", "", poskozeny},
        {"count far beyond the file", zmen(castTrojuhelniku + 8, 0x7F), poskozeny},
        {"zeros", std::string(4096, '\0'), poskozeny},
        {"a byte after the last terrain", d + '\0', poskozeny},
        {"a second copy after the list", d + d, poskozeny},
        // Coordinates that no terrain has: no number, or beyond the reach of the plan grid
        // and of the point tests' arithmetic.
        {"x of no number", souradnice(0, std::nan("")), poskozeny},
        {"an infinite y", souradnice(4, -std::numeric_limits<double>::infinity()), poskozeny},
        {"a height of no number", souradnice(8, std::nan("")), poskozeny},
        {"x near 1e303", souradnice(3, 1e303), poskozeny},
        {"y beyond the grid", souradnice(7, -2e15), poskozeny},
        // There are four terrain layers: a layer byte beyond them is no save's.
        {"layer byte 4", zmen(zakladTerenu + 7, 4), poskozeny},
        {"layer byte 0xFF in a file whose sum holds", vyssi(zakladTerenu + 7, 0xFF), poskozeny},
    };
    for (const Pripad& p : pripady) {
        prompter->answer(ui::IdOk, false, p.zprava);
        EXPECT_FALSE(nactiBajty(p.bajty)) << p.popis;
        EXPECT_EQ(prompter->pendingAnswers(), 0u) << p.popis << ": " << os::toUtf8(posledni());
        if (p.zprava == poskozeny) {
            EXPECT_EQ(posledni(), L"Nedefinovaná výjimka||" + poskozeny) << p.popis;
        }
        EXPECT_EQ(obrazSeznamu(), puvodni) << p.popis;
        EXPECT_TRUE(tereny().IsNacteno()) << p.popis;
        EXPECT_TRUE(tereny().IsZmeneno()) << p.popis;
    }
    // The good file replaces the list, of version 1 and of version 2 with its sum.
    for (const std::string& dobre : {d, vyssi(0, 2)}) {
        ASSERT_TRUE(nactiBajty(dobre));
        EXPECT_EQ(tereny().GetPocet(), 1u);
        EXPECT_NE(tereny().Najdi(L"X"), nullptr);
    }
}

// One byte changed anywhere in a saved terrain file (the list, a terrain's record, a vertex,
// the mark, the sum) is damage: the load is refused and the terrains in memory stay.
TEST_F(Teren3DSouborTest, OneByteChangedAnywhereInASavedFileIsRefused)
{
    pridejTeren(L"Svah", 1, 100.0);
    pridejTeren(L"Údolí", 2, 80.0);
    tereny().UlozSoubor(true);
    const std::string dobry = cti(vxt());
    const std::string vPameti = obrazSeznamu();
    const std::wstring poskozeny =
        L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(vxt());
    for (std::size_t pozice : {std::size_t(0), std::size_t(9), std::size_t(11), dobry.size() / 3, dobry.size() / 2,
                               dobry.size() - 20, dobry.size() - 12, dobry.size() - 1}) {
        SCOPED_TRACE(pozice);
        std::string s = dobry;
        s[pozice] = char(s[pozice] ^ 0x10);
        prompter->answer(ui::IdOk, false, L"poškozený soubor");
        EXPECT_FALSE(nactiBajty(s));
        EXPECT_EQ(posledni(), L"Nedefinovaná výjimka||" + poskozeny);
        EXPECT_EQ(obrazSeznamu(), vPameti);
    }
    ASSERT_TRUE(nactiBajty(dobry));
    EXPECT_EQ(obrazSeznamu(), vPameti);
}

TEST_F(Teren3DSouborTest, TwoTerrainsOfOneNameLoadTheFirstAndWarnOnce)
{
    Zaznam z;
    z.b(1).qw(3);
    for (int i = 0; i < 3; ++i) {
        z.b(1).b(2);
        nazev(z, i == 2 ? u"T2" : u"T1").b(0).d(0.1).d(0.04);
        z.b(1).qw(1).b(1).d(0).d(0).d(i).d(10).d(0).d(i).d(0).d(10).d(i);
    }
    prompter->answer(ui::IdOk, false, L"Nelze načíst 3D terén - identické terény, proveďte regeneraci dat");
    ASSERT_TRUE(nactiBajty(z.data()));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked().back().title, L"VyxCut pro BricsCad");
    EXPECT_EQ(tereny().GetPocet(), 2u);
    EXPECT_EQ(tereny().Najdi(L"T1")->VyskaVBode({1, 1}), 0.0);
}

TEST_F(Teren3DSouborTest, SavingAndLoadingMessages)
{
    // Nothing to save: quiet says nothing and writes nothing.
    tereny().UlozSoubor(true);
    EXPECT_FALSE(fs::exists(vxt()));
    EXPECT_TRUE(prompter->asked().empty());
    prompter->answer(ui::IdOk, false, L"Není co ukládat, není vytvořen žádný 3d terén");
    tereny().UlozSoubor(false);
    EXPECT_FALSE(fs::exists(vxt()));
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad||Není co ukládat, není vytvořen žádný 3d terén");

    // The project's file missing: false without a word.
    const std::size_t otazek = prompter->asked().size();
    EXPECT_FALSE(ExistujeSoubor3dTerenu(*projekt));
    EXPECT_FALSE(tereny().NactiSoubor(true));
    EXPECT_EQ(prompter->asked().size(), otazek);

    // A read-only file is not replaced.
    pridejTeren();
    zapis(vxt(), "staré");
    fs::permissions(vxt(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    prompter->answer(ui::IdOk);
    tereny().UlozSoubor(true);
    const std::wstring bezPripony = os::wideFromPath(slozka) + L"/Přerov sever";
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad|Nelze otevřít soubor 3d terénů pro zápis|Soubor 3d terénů je otevřen "
                          L"jiným uživatelem nebo umístění neumožňuje zápis\nSoubor: " +
                              bezPripony + L".vxt\nDůvod: soubor je jen pro čtení (chybí oprávnění k zápisu)");
    EXPECT_EQ(cti(vxt()), "staré");
    EXPECT_TRUE(tereny().IsZmeneno());
    EXPECT_TRUE(ExistujeSoubor3dTerenu(*projekt));

    // A folder in the file's place cannot be read.
    fs::permissions(vxt(), fs::perms::owner_all);
    fs::remove(vxt());
    fs::create_directory(vxt());
    EXPECT_TRUE(ExistujeSoubor3dTerenu(*projekt));
    prompter->answer(ui::IdOk);
    EXPECT_FALSE(tereny().NactiSoubor(true));
    EXPECT_EQ(posledni(), L"VyxCut pro BricsCad|Nelze otevřít soubor 3d terénů pro čtení|Soubor:" +
                              os::wideFromPath(vxt()));
    EXPECT_EQ(tereny().GetPocet(), 1u);
}

// A save that cannot finish (the folder does not let the temporary file be made) keeps
// the old file whole.
TEST_F(Teren3DSouborTest, AFailedSaveKeepsTheOldFile)
{
    if (!nelzeZamknout().empty())
        GTEST_SKIP() << nelzeZamknout();
    pridejTeren();
    tereny().UlozSoubor(true);
    const std::string stary = cti(vxt());
    pridejTeren(L"T2", 2, 5.0);
    {
        JenProCteni zamek(slozka);
        prompter->answer(ui::IdOk, false, L"Nelze otevřít soubor 3d terénů pro zápis");
        tereny().UlozSoubor(true);
    }
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(cti(vxt()), stary);
    EXPECT_TRUE(tereny().IsZmeneno());
    EXPECT_TRUE(docasne().empty());
}

// A terrain file that is a symbolic link (kept on another disk, shared) is saved through it:
// the link stays and the file it names holds the new terrains, with its permissions.
TEST_F(Teren3DSouborTest, ATerrainFileThatIsALinkIsSavedThroughIt)
{
    pridejTeren();
    const fs::path jinde = os::joinPath(tmp.path(), L"Sdílené terény/terény.vxt");
    fs::create_directories(jinde.parent_path());
    zapis(jinde, "staré terény");
    fs::permissions(jinde, fs::perms(0640), fs::perm_options::replace);
    fs::create_symlink(jinde, vxt());
    tereny().UlozSoubor(true);
    EXPECT_TRUE(prompter->asked().empty()) << os::toUtf8(posledni());
    EXPECT_TRUE(fs::is_symlink(vxt()));
    EXPECT_EQ(fs::read_symlink(vxt()), jinde);
    EXPECT_EQ(cti(jinde), obrazSeznamu());
    EXPECT_EQ(fs::status(jinde).permissions(), fs::perms(0640));
    EXPECT_FALSE(tereny().IsZmeneno());
    EXPECT_TRUE(docasne().empty());
}

// The disk fills up while the terrains are written: the old file stays and the message
// says why.
TEST_F(Teren3DSouborTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    Teren3d* t = pridejTeren();
    for (int i = 0; i < 400; ++i)
        t->PridejTrojuhelnik({0, 0, 1.0 * i}, {10, 0, 1.0 * i}, {10, 10, 1.0 * i});
    const std::string r = vxtest::answerOnASmallFileSystem(slozka, "size=16k", [&] {
        zapis(vxt(), "staré");
        prompter->answer(ui::IdOk);
        tereny().UlozSoubor(true);
        return os::toUtf8(posledni()) + "|" + cti(vxt()) + "|" + (tereny().IsZmeneno() ? "změněný" : "uložený") + "|" +
               std::to_string(docasne().size());
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "Neočekávaná výjimka||Nelze zapsat soubor " + os::utf8FromPath(vxt()) +
                     "\nDůvod: disk je plný|staré|změněný|0");
}

// Another container on a shared folder may run a save of the same terrains under this
// process's number: its temporary file is neither written into nor taken for ours.
TEST_F(Teren3DSouborTest, ASaveOfAnotherProcessOfTheSameNumberKeepsItsTemporaryFile)
{
    pridejTeren();
    fs::path cizi = vxt();
    cizi += "." + std::to_string(::getpid()) + ".tmp";
    zapis(cizi, "cizí ukládání");
    tereny().UlozSoubor(true);
    EXPECT_FALSE(tereny().IsZmeneno());
    EXPECT_EQ(cti(cizi), "cizí ukládání");
    Ter3D::Tereny3d nactene(projekt.get());
    ASSERT_TRUE(nactene.NactiSoubor(true));
    EXPECT_EQ(nactene.GetPocet(), 1u);
    EXPECT_EQ(docasne(), std::vector<fs::path>{cizi});
}

TEST_F(Teren3DSouborTest, ATerrainFileTheUserPicks)
{
    pridejTeren(L"Z", 2, 3.0);
    tereny().UlozSoubor(true);
    const fs::path jiny = slozka / "jiný terén.vxt";
    fs::rename(vxt(), jiny);
    tereny().Vymaz();
    prompter->cancelFile();
    EXPECT_FALSE(tereny().NactiSoubor(false));
    prompter->chooseFile(jiny);
    ASSERT_TRUE(tereny().NactiSoubor(false));
    EXPECT_EQ(tereny().VyskaVrstvy(2, {1, 1}), 3.0);
    ASSERT_GE(prompter->fileRequests().size(), 2u);
    EXPECT_TRUE(fs::equivalent(prompter->fileRequests().back().folder, slozka));
}

TEST_F(Teren3DSouborTest, RenamingAndDeletingKeepTheListKeyed)
{
    Teren3d* a = pridejTeren(L"A");
    pridejTeren(L"B");
    EXPECT_FALSE(a->Prejmenuj(L"B"));
    EXPECT_TRUE(a->Prejmenuj(L"C"));
    EXPECT_EQ(tereny().Najdi(L"C"), a);
    EXPECT_EQ(tereny().Najdi(L"A"), nullptr);
    EXPECT_EQ(bodytest::zpravaVyjimky([&] { tereny().PrekliceNazev(L"nic", a); }), "Nesoulad v datech 3dTerénů");
    EXPECT_TRUE(a->Smaz());
    EXPECT_EQ(tereny().GetPocet(), 1u);
    // The busy switch of a layer hides its terrains from the height query.
    EXPECT_EQ(tereny().VyskaVrstvy(1, {5, 5}), 100.0);
    tereny().SetObsazeno(1, true);
    EXPECT_EQ(tereny().VyskaVrstvy(1, {5, 5}), BEZ_VYSKY);
    tereny().Vymaz();
    EXPECT_EQ(tereny().GetObsazeno(1), 1) << "clearing leaves the switches";
}

// Names are keyed without letter case: a rename that changes only the case (or the zeros
// before a number) finds the terrain itself under the new name, and that is no other
// terrain's name.
TEST_F(Teren3DSouborTest, ARenameToItsOwnNameInOtherLettersIsMade)
{
    Teren3d* a = pridejTeren(L"zaměření t1");
    Teren3d* b = pridejTeren(L"Návrh");
    EXPECT_TRUE(a->Prejmenuj(L"Zaměření T01"));
    EXPECT_EQ(a->GetNazev(), L"Zaměření T01");
    ASSERT_EQ(tereny().GetPocet(), 2u);
    EXPECT_EQ(tereny().GetTereny().rbegin()->first, L"Zaměření T01");
    EXPECT_EQ(tereny().Najdi(L"zaměření t1"), a);
    // Another terrain's name in other letters stays taken.
    EXPECT_FALSE(a->Prejmenuj(L"NÁVRH"));
    EXPECT_EQ(a->GetNazev(), L"Zaměření T01");
    EXPECT_EQ(b->GetNazev(), L"Návrh");
}

// Overlapping terrains of one layer: the first in the list's (natural) name order that
// covers the point gives the height; other layers' terrains are not asked.
TEST_F(Teren3DSouborTest, WhereTerrainsOverlapTheFirstByNameGivesTheHeight)
{
    pridejTeren(L"Terén 10", 1, 10.0);
    pridejTeren(L"Terén 9", 1, 9.0);
    pridejTeren(L"Terén 1", 2, 1.0);
    Teren3d* maly = pridejTeren(L"Terén 2", 1, 2.0);
    maly->OdeberEntity(nullptr);
    maly->PridejTrojuhelnik({20, 0, 2}, {30, 0, 2}, {20, 10, 2});
    EXPECT_EQ(tereny().VyskaVrstvy(1, {5, 5}), 9.0);
    EXPECT_EQ(tereny().VyskaVrstvy(1, {21, 1}), 2.0);
    EXPECT_EQ(tereny().VyskaVrstvy(2, {5, 5}), 1.0);
    EXPECT_EQ(tereny().VyskaVrstvy(1, {50, 50}), BEZ_VYSKY);
    EXPECT_EQ(tereny().VyskaVrstvy(0, {5, 5}), BEZ_VYSKY);
    EXPECT_EQ(tereny().VyskaVrstvy(7, {5, 5}), BEZ_VYSKY);
}

// ---------------------------------------------------------------------------------------
// The project

TEST_F(Teren3DSouborTest, TheProjectSaveWritesChangedTerrainsBesideTheProjectFile)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_FALSE(fs::exists(vxt())) << "no terrains, nothing written";
    pridejTeren();
    projekt->SetModified(1);
    ASSERT_TRUE(projekt->SaveToFile(false));
    ASSERT_TRUE(fs::exists(vxt()));
    EXPECT_EQ(cti(vxt()), obrazSeznamu());
    EXPECT_FALSE(tereny().IsZmeneno());
    // Unchanged terrains are not written again.
    zapis(vxt(), "beze změny");
    projekt->SetModified(1);
    ASSERT_TRUE(projekt->SaveToFile(false));
    EXPECT_EQ(cti(vxt()), "beze změny");
}

// What the user left in the list is what the next open gives: an empty terrain he made
// and named, and no terrain at all after he deleted the last one (the file of the old
// terrains is written over with an empty list, not kept to bring them back).
TEST_F(Teren3DSouborTest, EmptyTerrainsAndAnEmptiedListSurviveASaveAndAnOpen)
{
    maly();
    pridejTeren(L"T1", 1);
    ASSERT_TRUE(projekt->SaveToFile(false));
    ASSERT_TRUE(fs::exists(vxt()));

    struct Pripad {
        const char* co;
        std::function<void(Ter3D::Tereny3d&)> zmena;
        std::string bajty;  // of the list record, before its sum
        std::size_t pocet;
    };
    Zaznam prazdny;
    prazdny.b(2).qw(1).b(1).b(2);
    nazev(prazdny, u"Nový").b(3).d(0.1).d(0.04);
    prazdny.b(1).qw(0);
    const Pripad pripady[] = {
        {"an empty terrain made beside T1, T1 deleted",
         [](Ter3D::Tereny3d& t) {
             std::unique_ptr<Ter3D::Base3dTer> novy = Ter3D::VytvorTeren(1, &t, L"Nový");
             novy->SetVrstva(3);
             ASSERT_TRUE(t.Vloz(novy));
             t.Vyjmi(L"T1");
         },
         prazdny.data(), 1},
        {"the last terrain deleted", [](Ter3D::Tereny3d& t) { t.Vyjmi(L"Nový"); }, Zaznam().b(2).qw(0).data(), 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        p.zmena(tereny());
        tereny().SetZmeneno(true);
        projekt->SetModified(1);
        ASSERT_TRUE(projekt->SaveToFile(false));
        EXPECT_EQ(cti(vxt()), sSouctem(p.bajty));
        EXPECT_FALSE(tereny().IsZmeneno());
        // The open: the list as the file gives it.
        tereny().Vymaz();
        ASSERT_TRUE(tereny().NactiSoubor(true));
        EXPECT_EQ(tereny().GetPocet(), p.pocet);
    }

    // Saved under its own name again, the same.
    pridejTeren(L"T2", 0);
    ASSERT_TRUE(projekt->SaveToFile(false));
    tereny().Vyjmi(L"T2");
    tereny().SetZmeneno(true);
    prompter->chooseFile(os::joinPath(slozka, projekt->GetNazev() + L".vxc"));
    ASSERT_TRUE(projekt->SaveAs());
    EXPECT_EQ(cti(vxt()), sSouctem(Zaznam().b(2).qw(0).data()));
    EXPECT_FALSE(tereny().IsZmeneno());

    // A list not loaded in this run (its terrains wait in the file) never empties the file.
    zapis(vxt(), "terény");
    tereny().Vymaz();
    projekt->SetModified(1);
    ASSERT_TRUE(projekt->SaveToFile(false));
    tereny().UlozSoubor(true);
    EXPECT_EQ(cti(vxt()), "terény");
}

// Saved under a new name, the project takes its terrains along: the file of its old name
// when they were not loaded in this run ("Ne" to the offer), those in memory when they
// were. A terrain file of another project found under the new name is not taken for the
// project's own: it goes to the backups beside that project's file, which was saved over.
TEST_F(Teren3DSouborTest, SavedUnderANewNameTheProjectTakesItsTerrainsAlong)
{
    maly();
    pridejTeren();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string svoje = cti(vxt());
    // As after opening the project again and answering "Ne" to its terrain file.
    tereny().Vymaz();
    ASSERT_FALSE(tereny().IsNacteno());

    const fs::path jinam = os::joinPath(tmp.path(), L"Jiná složka");
    fs::create_directories(jinam);
    const fs::path cizi = os::joinPath(jinam, L"Nový název.vxt");
    zapis(cizi, "terény jiného projektu");
    zapis(os::joinPath(jinam, L"Nový název.vxc"), "jiný projekt");
    prompter->chooseFile(os::joinPath(jinam, L"Nový název.vxc"));
    ASSERT_TRUE(projekt->SaveAs());
    ASSERT_EQ(tereny().DejSoubor(false), cizi);
    EXPECT_EQ(cti(cizi), svoje) << "the terrains were left behind";
    EXPECT_EQ(cti(os::joinPath(jinam, L"BAK/Nový název_bak1.vxt")), "terény jiného projektu");
    EXPECT_EQ(cti(os::joinPath(jinam, L"BAK/Nový název_bak1.vxc")), "jiný projekt");
    EXPECT_FALSE(tereny().IsNacteno());
    ASSERT_TRUE(tereny().NactiSoubor(true));
    EXPECT_NE(tereny().Najdi(L"T1"), nullptr);

    // Loaded and changed in this run: the terrains in memory go.
    pridejTeren(L"T2", 0, 50.0);
    const fs::path treti = os::joinPath(jinam, L"Třetí.vxc");
    prompter->chooseFile(treti);
    ASSERT_TRUE(projekt->SaveAs());
    EXPECT_EQ(cti(os::joinPath(jinam, L"Třetí.vxt")), obrazSeznamu());
    EXPECT_EQ(tereny().GetPocet(), 2u);

    // A project without terrains leaves no terrain file under its new name.
    tereny().Vymaz();
    tereny().SetNacteno(true);
    const fs::path ctvrty = os::joinPath(jinam, L"Čtvrtý.vxt");
    zapis(ctvrty, "terény čtvrtého");
    prompter->chooseFile(os::joinPath(jinam, L"Čtvrtý.vxc"));
    ASSERT_TRUE(projekt->SaveAs());
    EXPECT_FALSE(fs::exists(ctvrty));
    EXPECT_EQ(cti(os::joinPath(jinam, L"BAK/Čtvrtý_bak1.vxt")), "terény čtvrtého");
}

// Only the terrains changed: closing and quitting still ask, and Yes saves them.
TEST_F(Teren3DSouborTest, UnsavedTerrainChangesAreOfferedOnQuit)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    pridejTeren();
    ASSERT_FALSE(projekt->IsModified());
    prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?");
    projekt->NabidniUlozeni(false);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(cti(vxt()), obrazSeznamu());
    EXPECT_FALSE(projekt->MaNeulozeneZmeny());

    // An empty project with changed terrains: the project is not written, the terrains are.
    projekt->VymazProjekt();
    projekt->SetName(L"Přerov sever");
    projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    const fs::path soubor = vxt();
    fs::remove(soubor);
    pridejTeren(L"Jen terén", 0, 1.0);
    prompter->answer(ui::IdYes);
    projekt->VymazProjekt();
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(fs::exists(soubor));
    EXPECT_EQ(tereny().GetPocet(), 0u) << "emptying the project empties its terrains";
}

// The project going with the module asks as emptying it does: changed terrains alone are
// offered, and Yes writes their file beside the project file.
TEST_F(Teren3DSouborTest, AProjectGoingWithOnlyItsTerrainsChangedOffersThem)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    pridejTeren();
    ASSERT_FALSE(projekt->IsModified());
    const fs::path soubor = vxt();
    ASSERT_FALSE(fs::exists(soubor));
    prompter->answer(ui::IdYes, false, L"Kritická chyba,\nprogram AutoCAD bude ukončen.\nUložit rozpracovaný projekt "
                                       L"do souboru?");
    projekt.reset();
    g_pProject = nullptr;
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(fs::exists(soubor));
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        projekt = std::make_unique<CVyxCut>();
    }
    g_pProject = projekt.get();
}

// A new terrain record offers the terrain file once; Yes loads it and the record takes
// the terrains' heights with flag 2.
TEST_F(Teren3DSouborTest, ANewTerrainRecordOffersTheTerrainFileAndTakesItsHeights)
{
    pridejTeren(L"T1", 1, 100.0);
    tereny().UlozSoubor(true);
    tereny().Vymaz();
    prompter->answer(2, false, L"načíst a automaticky generovat terény v nově přidaných bodech?");
    CVyxTer* ter = projekt->GetTer({5, 2});
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(prompter->asked().back().instruction, L"Nalezen soubor 3D terénů");
    EXPECT_EQ(prompter->asked().back().verificationText, L"Již více nezobrazovat");
    ASSERT_TRUE(tereny().IsNacteno());
    EXPECT_EQ(ter->GetVyska(1), 100.0);
    EXPECT_EQ(ter->GetPriznak(1), 2);
    EXPECT_EQ(ter->GetVyska(0), BEZ_VYSKY);
    EXPECT_EQ(ter->GetPriznak(0), 0);
    // Loaded: no more questions; outside the terrain nothing.
    CVyxTer* venku = projekt->GetTer({50, 2});
    EXPECT_EQ(venku->GetVyska(1), BEZ_VYSKY);
    // A busy layer gives no height.
    tereny().SetObsazeno(1, true);
    EXPECT_EQ(projekt->GetTer({3, 1})->GetVyska(1), BEZ_VYSKY);
}

TEST_F(Teren3DSouborTest, NoAndATickedBoxOrNoFileStopTheOffer)
{
    pridejTeren();
    tereny().UlozSoubor(true);
    tereny().Vymaz();
    prompter->answer(4, true);
    projekt->GetTer({1, 1});
    EXPECT_FALSE(tereny().IsNacteno());
    const std::size_t otazek = prompter->asked().size();
    projekt->GetTer({2, 2});
    EXPECT_EQ(prompter->asked().size(), otazek) << "switched off";

    // Without a file no question, and the offer is switched off.
    nastaveni.ZapomenOdpoved(22);
    fs::remove(vxt());
    projekt->GetTer({3, 3});
    EXPECT_EQ(prompter->asked().size(), otazek);
    EXPECT_TRUE(nastaveni.JeOdpoved(22));

    // A file that cannot be read: the message, and the offer is switched off.
    nastaveni.ZapomenOdpoved(22);
    zapis(vxt(), std::string("\x01\x05", 2));
    prompter->answer(2).answer(ui::IdOk, false, L"poškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(vxt()))
        .answer(ui::IdOk, false, L"Nepodařilo se načíst 3D terény ze souboru, zkontrolujte jeho formát a umístění\nBude "
                                 L"nastaveno, aby se již nenahledával");
    projekt->GetTer({4, 4});
    EXPECT_EQ(prompter->pendingAnswers(), 0u) << os::toUtf8(posledni());
    EXPECT_TRUE(nastaveni.JeOdpoved(22));
}

// Points take heights from the loaded terrains: a cleared height, and the terrain points
// a section gets when they are generated anew.
TEST_F(Teren3DSouborTest, PointsAndSectionsTakeHeightsFromTheLoadedTerrains)
{
    Teren3d* t = pridejTeren(L"T1", 0, 0.0);
    t->OdeberEntity(nullptr);
    // z = x over [0,20] x [-5,5], in two triangles: the section along y = 0 crosses the diagonal.
    t->PridejTrojuhelnik({0, -5, 0}, {20, -5, 20}, {20, 5, 20});
    t->PridejTrojuhelnik({0, -5, 0}, {20, 5, 20}, {0, 5, 0});
    tereny().SetNacteno(true);
    CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
    CVyxTrasa* tr = sLomy(trasa(s, L"A"), {{2.0, 0.0}, {18.0, 0.0}});
    CVyxUsek* u = bod(tr, 0)->GetVlastniUsek();
    ASSERT_NE(u, nullptr);
    u->PregenerujTerenniBody();
    ASSERT_EQ(u->GetPocetBodu(), 1u);
    CVyxTerBod* b = *u->GetBody().begin();
    EXPECT_NEAR(b->GetPoloha().x, 10.0, 1e-9);
    EXPECT_EQ(b->GetTypBodu(), TYP_BODU_3D);
    EXPECT_FALSE(b->IsVPasech());
    EXPECT_NEAR(b->GetTer()->GetVyska(0), 10.0, 1e-9);
    EXPECT_EQ(b->GetTer()->GetPriznak(0), 2);

    // A cleared height of a break point comes from the terrain.
    CVyxLomBod* l = bod(tr, 0);
    l->NastavTerenZTextu(0, L"55", 4, 0);
    EXPECT_EQ(l->GetTer()->GetVyska(0), 55.0);
    l->NastavTerenZTextu(0, L"", 4, 0);
    EXPECT_NEAR(l->GetTer()->GetVyska(0), 2.0, 1e-9);
    EXPECT_EQ(l->GetTer()->GetPriznak(0), 2);
}

// A section's terrain points from a 3D terrain may land where another route already stands:
// the new point shares that place's record, and a height typed there stays, whether the
// points come from a generation or from a section made anew (a moved break point).
TEST_F(Teren3DSouborTest, TerrainPointsOfASectionKeepAHeightTypedWhereTheyLand)
{
    Teren3d* t = pridejTeren(L"T1", 0, 0.0);
    t->OdeberEntity(nullptr);
    // z = x over [0,20] x [-5,5]: the section along y = 0 crosses the diagonal at (10,0).
    t->PridejTrojuhelnik({0, -5, 0}, {20, -5, 20}, {20, 5, 20});
    t->PridejTrojuhelnik({0, -5, 0}, {20, 5, 20}, {0, 5, 0});
    tereny().SetNacteno(true);
    CVyxSit* s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10.0, -4.0}, {10.0, 0.0}, {10.0, 4.0}});
    CVyxTer* typovany = bod(b, 1)->GetTer();
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{2.0, 0.0}, {18.0, 0.0}});
    CVyxUsek* u = bod(a, 0)->GetVlastniUsek();
    ASSERT_NE(u, nullptr);
    const std::pair<const char*, std::function<void()>> cesty[] = {
        {"section made anew", [&] { u->PregenerujTerenniBody(); }},
        {"generation", [&] {
             FceGeneruj3dTereny generuj(*t, false);
             generuj(u);
         }},
    };
    for (const auto& [co, proved] : cesty) {
        SCOPED_TRACE(co);
        for (CVyxTerBod* tb : std::vector<CVyxTerBod*>(u->GetBody().begin(), u->GetBody().end()))
            u->SmazBod(tb);
        typovany->SetVyska(0, 300.0, TER_UZIVATEL);
        proved();
        ASSERT_EQ(u->GetPocetBodu(), 1u);
        EXPECT_EQ((*u->GetBody().begin())->GetTer(), typovany);
        EXPECT_EQ(typovany->GetVyska(0), 300.0);
        EXPECT_EQ(typovany->GetPriznak(0), TER_UZIVATEL);
    }
    // Where nothing was typed, the terrain's height comes.
    for (CVyxTerBod* tb : std::vector<CVyxTerBod*>(u->GetBody().begin(), u->GetBody().end()))
        u->SmazBod(tb);
    typovany->SetVyska(0, BEZ_VYSKY, 0);
    u->PregenerujTerenniBody();
    EXPECT_NEAR(typovany->GetVyska(0), 10.0, 1e-9);
    EXPECT_EQ(typovany->GetPriznak(0), TER_3D);
}

// A contour terrain first in name order on PT gives no height: a new point and a cleared PT
// cell take the triangle terrain's height where it covers them, and none where nothing does.
TEST_F(Teren3DSouborTest, AContourTerrainGivesNoHeightToPointsOrCells)
{
    std::unique_ptr<Ter3D::Base3dTer> vrstevnice = Ter3D::VytvorTeren(0, &tereny(), L"A vrstevnice");
    ASSERT_TRUE(tereny().Vloz(vrstevnice));
    pridejTeren(L"B trojúhelníky", 0, 200.0);
    tereny().SetNacteno(true);
    CVyxTrasa* tr = sLomy(trasa(sit(SIT_KAN_SPL, 0, L"Kanalizace"), L"A"), {{5.0, 2.0}, {50.0, 2.0}});
    struct Pripad {
        const char* co;
        std::size_t bod;
        double vyska;
        int32_t priznak;
    };
    const Pripad pripady[] = {
        {"under the triangles", 0, 200.0, TER_3D},
        {"under no terrain", 1, BEZ_VYSKY, 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxLomBod* l = bod(tr, p.bod);
        EXPECT_EQ(tereny().VyskaVrstvy(0, l->GetPoloha()), p.vyska);
        EXPECT_EQ(l->GetTer()->GetVyska(0), p.vyska) << "the new point";
        EXPECT_EQ(l->GetTer()->GetPriznak(0), p.priznak);
        l->NastavTerenZTextu(0, L"55", 4, 0);
        l->NastavTerenZTextu(0, L"", 4, 0);
        EXPECT_EQ(l->GetTer()->GetVyska(0), p.vyska) << "the cleared cell";
        EXPECT_EQ(l->GetTer()->GetPriznak(0), p.priznak);
    }
}

// A record that arrives with heights of its own (a merged file's) takes a loaded terrain's
// height only where its own is weaker, as records meeting at one position merge; a record
// made empty takes them all.
TEST_F(Teren3DSouborTest, ARecordArrivingUnderALoadedTerrainKeepsItsStrongerHeights)
{
    pridejTeren(L"T1", 1, 100.0);
    tereny().SetNacteno(true);
    struct Pripad {
        const char* jmeno;
        double vyska;
        int32_t priznak;
        double pak;
        int32_t priznakPak;
    };
    const Pripad pripady[] = {
        {"none: the terrain's", BEZ_VYSKY, 0, 100.0, TER_3D},
        {"interpolated: the terrain's", 205.0, TER_INTERPOLACE, 100.0, TER_3D},
        {"an earlier terrain height stays", 205.0, TER_3D, 205.0, TER_3D},
        {"entered stays", 205.0, TER_UZIVATEL, 205.0, TER_UZIVATEL},
    };
    double x = 1.0;
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.jmeno);
        auto pod = std::make_unique<CVyxTer>(nullptr, Point2d(x, 2.0));
        auto venku = std::make_unique<CVyxTer>(nullptr, Point2d(x + 20.0, 2.0));
        x += 1.0;
        pod->SetVyska(1, c.vyska, c.priznak);
        venku->SetVyska(1, c.vyska, c.priznak);
        CVyxTer* podTerenem = pod.get();
        CVyxTer* mimoTeren = venku.get();
        ASSERT_TRUE(projekt->PridejTer(pod, true));
        ASSERT_TRUE(projekt->PridejTer(venku, false));
        EXPECT_EQ(podTerenem->GetVyska(1), c.pak);
        EXPECT_EQ(podTerenem->GetPriznak(1), c.priznakPak);
        EXPECT_EQ(podTerenem->GetVyska(0), BEZ_VYSKY) << "no terrain of layer 0";
        EXPECT_EQ(mimoTeren->GetVyska(1), c.vyska) << "outside the terrain as it came";
    }

    // A whole merge: the typed UT of the file's manhole under the loaded terrain survives.
    const cad::Point2d poloha(2.0, 5.0);
    CVyxTrasa* tr = sLomy(trasa(sit(SIT_VODA, 0, L"Vodovod"), L"A"), {poloha, {25.0, 10.0}});
    bod(tr, 0)->GetTer()->SetVyska(1, 205.0, TER_UZIVATEL);
    bod(tr, 1)->GetTer()->SetVyska(1, BEZ_VYSKY, 0);
    const std::string data = obraz();
    prompter->answer(ui::IdNo, false, L"Uložit rozpracovaný projekt do souboru?");
    projekt->VymazProjekt();
    pridejTeren(L"T1", 1, 100.0);
    tereny().SetNacteno(true);
    projekt->SetRezimSlucovani(true);
    os::Archive ar(os::Archive::Mode::Load, data);
    projekt->Serialize(ar);
    CVyxTer* ter = projekt->NajdiTer(poloha);
    ASSERT_NE(ter, nullptr);
    EXPECT_EQ(ter->GetVyska(1), 205.0);
    EXPECT_EQ(ter->GetPriznak(1), TER_UZIVATEL);
}

} // namespace
