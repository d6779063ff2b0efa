// What protects the project file and the files beside it from damage and from the saves
// themselves: the checksum checked before anything of a file is taken, every failure of a
// read reported as the file's damage, a name read from a file that cannot lead a save out
// of its folder, "Uložit jako" with names holding a dot and over another project's files
// (its terrains kept, the steps ordered so that a kill at any of them leaves each name a
// matching pair), a quit with only existing networks, a drawing in a folder that cannot be
// written, a touched project file where locks do not reach, and a recovery copy opened.
#include "SouborProjektuFixture.h"

#include "_Cut/CVyx3DTer.h"
#include "os/Archive.h"
#include "os/FileSave.h"
#include "os/Files.h"
#include "os/Text.h"
#include "support/LockingProcess.h"
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace souborytest;

namespace {

const std::string kZnacka = "VyxCRC32";

// The file's sum made to hold again after a change: what a fuzzer or a careless tool that
// knows the layout would write.
std::string sPlatnymSouctem(std::string s)
{
    if (s.size() < 12 || s.compare(s.size() - 12, 8, kZnacka) != 0)
        return s;
    const uint32_t soucet = os::crc32(0, std::string_view(s).substr(0, s.size() - 4));
    for (int i = 0; i < 4; ++i)
        s[s.size() - 4 + std::size_t(i)] = char(soucet >> (8 * i));
    return s;
}

// A text as the archive writes it.
std::string zakodovany(const std::wstring& text)
{
    os::Archive ar(os::Archive::Mode::Store);
    ar.writeString(text);
    return ar.memory();
}

// Puts the test hooks of the saves back when a test ends.
struct Haky {
    ~Haky()
    {
        os::setSaveTurnLockCallForTests(nullptr);
        os::setSaveTurnWaitForTests(std::nullopt);
        os::setNameOperationsForTests(nullptr);
        os::resetDocumentsFolderForTests();
    }
};

class OchranaTest : public SouborTest {
protected:
    // A terrain of its own in the project's list (made in this run, not saved).
    void pridejTeren(const std::wstring& jmeno = L"T1")
    {
        Ter3D::Tereny3d& tereny = projekt->GetTereny3d();
        std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(1, &tereny, jmeno);
        auto* t3 = static_cast<Ter3D::Teren3d*>(t.get());
        t3->SetVrstva(1);
        t3->PridejTrojuhelnik({0, 0, 100}, {10, 0, 100}, {10, 10, 100});
        ASSERT_TRUE(tereny.Vloz(t));
        tereny.SetZmeneno(true);
    }
    std::string obrazTerenu()
    {
        os::Archive ar(os::Archive::Mode::Store);
        projekt->GetTereny3d().Serialize(ar);
        return ar.memory();
    }
    // The stream the project writes under another name.
    std::string obrazPodNazvem(const std::wstring& nazev)
    {
        const std::wstring puvodni = projekt->GetNazev();
        projekt->SetName(nazev);
        const std::string s = obraz();
        projekt->SetName(puvodni);
        return s;
    }
    // The names of the project's networks, in order.
    std::vector<std::wstring> site() const
    {
        std::vector<std::wstring> v;
        for (const auto& [nazev, s] : projekt->GetPotomci())
            v.push_back(*nazev);
        return v;
    }
    // Every file under the folder with its bytes.
    static std::map<std::string, std::string> obsah(const fs::path& slozka)
    {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(slozka))
            if (e.is_regular_file())
                m[os::utf8FromPath(fs::relative(e.path(), slozka))] = cti(e.path());
        return m;
    }
    // A prompter that answers every question with its default (else its first button, or
    // Ok) and keeps them all.
    void odpovidejVychozi()
    {
        prompter.reset();
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question& q) {
            return ui::Answer{q.defaultButton ? q.defaultButton : q.buttons.empty() ? ui::IdOk : q.buttons.front().id,
                              false};
        });
    }
};

// ---------------------------------------------------------------------------------------
// The checksum

// One byte changed anywhere in a saved project (its header, the material list, the
// records, the points, the networks, the mark and the sum) is refused as the file's
// damage, naming the file, before anything of it is taken: a merge leaves the project, its
// materials and the user's catalogue file as they were, an open leaves the emptied project
// empty.
TEST_F(OchranaTest, OneByteChangedAnywhereInASavedProjectIsRefusedBeforeAnythingIsTaken)
{
    CVyxSit* s = maly();
    sLomy(trasa(s, L"B"), {{5.0, 5.0}, {30.0, 20.0}, {40.0, 10.0}});
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string dobry = cti(soubor());
    ASSERT_GT(dobry.size(), 200u);
    ASSERT_NE(s->GetMaterial(), nullptr);
    const std::wstring material = s->GetMaterial()->GetName();
    const std::size_t vMaterialu = dobry.find(zakodovany(material));
    ASSERT_NE(vMaterialu, std::string::npos);

    struct Pripad {
        const char* kde;
        std::size_t pozice;
    };
    std::vector<Pripad> pripady{{"the first record's version", 0},
                                {"a material's name", vMaterialu + 6},
                                {"the mark", dobry.size() - 10},
                                {"the sum", dobry.size() - 1}};
    for (std::size_t k = 1; k < 10; ++k)
        pripady.push_back({"a tenth of the file", dobry.size() * k / 10});

    const fs::path poskozeny = os::joinPath(slozka, L"Poškozený projekt.vxc");
    const std::wstring zprava =
        L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(poskozeny);
    const fs::path katalog = CVyxSezMaterialu::DejSouborUzivatelsky();
    const bool katalogByl = fs::exists(katalog);
    const std::string katalogPredtim = katalogByl ? cti(katalog) : "";
    const std::size_t materialu = projekt->GetMaterialy().GetPocet();

    for (const Pripad& p : pripady) {
        for (int zmena : {0x01, 0x80}) {
            SCOPED_TRACE(std::string(p.kde) + " at " + std::to_string(p.pozice) + " xor " + std::to_string(zmena));
            std::string bajty = dobry;
            bajty[p.pozice] = char(bajty[p.pozice] ^ zmena);
            zapis(poskozeny, bajty);

            prompter->chooseFile(poskozeny).answer(ui::IdOk, false, L"poškozený soubor");
            EXPECT_FALSE(projekt->LoadFromFile(true));
            EXPECT_EQ(posledni(), L"Nedefinovaná výjimka||" + zprava);
            EXPECT_EQ(site(), std::vector<std::wstring>{L"Kanalizace"});
            EXPECT_EQ(projekt->GetMaterialy().GetPocet(), materialu);
            EXPECT_EQ(fs::exists(katalog), katalogByl);
            if (katalogByl) {
                EXPECT_EQ(cti(katalog), katalogPredtim);
            }
            EXPECT_EQ(prompter->pendingAnswers(), 0u);
        }
    }

    // Opened, the damaged file leaves the project emptied and nothing of it taken.
    std::string bajty = dobry;
    bajty[dobry.size() / 2] = char(bajty[dobry.size() / 2] ^ 0x04);
    zapis(poskozeny, bajty);
    projekt->ClearModified(0xFFFFFFFF);
    prompter->chooseFile(poskozeny).answer(ui::IdOk, false, L"poškozený soubor");
    EXPECT_FALSE(projekt->LoadFromFile(false));
    EXPECT_EQ(posledni(), L"Nedefinovaná výjimka||" + zprava);
    EXPECT_TRUE(site().empty());
    EXPECT_NE(projekt->GetNazev(), L"Přerov sever");
}

// A file of version 9 or later always ends with its sum: one cut before it (or whose mark
// is gone) is damaged, refused before anything of it is taken. A file of version 8 has no
// sum and still opens.
TEST_F(OchranaTest, AVersion9FileWithoutItsSumIsRefusedAndAVersion8FileOpens)
{
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string dobry = cti(soubor());
    ASSERT_EQ(dobry.compare(dobry.size() - 12, 8, kZnacka), 0);
    const fs::path jiny = os::joinPath(slozka, L"Jiný.vxc");
    projekt->SetName(L"Vlastní");
    projekt->SetModified(ZMENA_NAZVY);

    for (const std::string& bajty : {dobry.substr(0, dobry.size() - 12), dobry.substr(0, dobry.size() - 4)}) {
        SCOPED_TRACE(bajty.size());
        zapis(jiny, bajty);
        prompter->chooseFile(jiny).answer(ui::IdOk, false, L"poškozený soubor");
        EXPECT_FALSE(projekt->LoadFromFile(true));
        EXPECT_EQ(site(), std::vector<std::wstring>{L"Kanalizace"}) << "nothing of the file was merged";
        EXPECT_EQ(projekt->GetNazev(), L"Vlastní");
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }

    // Version 8: the project record's version byte 8, no mark and no sum.
    const std::string zaznam = std::string(1, '\x09') + zakodovany(L"Přerov sever");
    const std::size_t verze = dobry.find(zaznam);
    ASSERT_NE(verze, std::string::npos);
    std::string osma = dobry.substr(0, dobry.size() - 12);
    osma[verze] = '\x08';
    const fs::path starsi = os::joinPath(slozka, L"Přerov sever.vxc");
    zapis(starsi, osma);
    projekt->ClearModified(0xFFFFFFFF);
    prompter->chooseFile(starsi);
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(site(), std::vector<std::wstring>{L"Kanalizace"});
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever");
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// Whatever a changed byte (with the sum made to hold again) makes the reader meet, a
// failure is the file's damage, naming the file; no internal text with a source line
// ("Index nenalezen v mapě bodů, Line 49") is shown for bad input. Only a later program's
// file (a record version a little above the reader's, the sum holding) says what it is.
TEST_F(OchranaTest, EveryFailureWhileReadingIsTheFilesDamageNamingIt)
{
    CVyxSit* s = maly();
    sLomy(trasa(s, L"B"), {{5.0, 5.0}, {30.0, 20.0}});
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string dobry = cti(soubor());
    const fs::path jiny = os::joinPath(tmp.path(), L"Přerov sever.vxc");
    const std::wstring zprava =
        L"Nelze číst ze souboru\npoškozený soubor nebo nulová délka\nSoubor: " + os::wideFromPath(jiny);
    odpovidejVychozi();

    std::set<std::string> jinak;
    int selhalo = 0;
    for (std::size_t pozice = 0; pozice + 12 < dobry.size(); ++pozice) {
        std::string bajty = dobry;
        bajty[pozice] = char(bajty[pozice] ^ 0xFF);
        zapis(jiny, sPlatnymSouctem(bajty));
        projekt->ClearModified(0xFFFFFFFF);
        const std::size_t predtim = prompter->asked().size();
        prompter->chooseFile(jiny);
        if (projekt->LoadFromFile(false))
            continue;
        ++selhalo;
        ASSERT_GT(prompter->asked().size(), predtim) << pozice;
        const ui::Question& q = prompter->asked().back();
        // A record version a little above the reader's in a file whose sum holds may be a
        // later program's file: that is said as it is.
        if (q.text.starts_with(L"Nelze načíst, soubor byl uložen vyšší verzí programu"))
            continue;
        if (q.title != L"Nedefinovaná výjimka" || q.text != zprava)
            jinak.insert(os::toUtf8(q.title + L"|" + q.text));
    }
    EXPECT_GT(selhalo, 0);
    EXPECT_TRUE(jinak.empty()) << [&] {
        std::string s;
        for (const std::string& j : jinak)
            s += j + "\n";
        return s;
    }();
}

// ---------------------------------------------------------------------------------------
// A name read from a file

// A project file whose project is named "../Venku" (or with a separator, or empty): such a
// name would lead every save out of the data folder. The open takes the file's own name
// instead and says so; no question offers to keep the other; the saves stay in the folder.
TEST_F(OchranaTest, ANameFromAFileThatIsNoFileNameGivesWayToTheFilesOwn)
{
    const fs::path data = os::joinPath(slozka, L"Data projektů");
    fs::create_directories(data);
    maly();
    for (const std::wstring& zly : {std::wstring(L"../Venku"), std::wstring(L"Sklep/../../Venku"), std::wstring()}) {
        SCOPED_TRACE(os::toUtf8(zly));
        const fs::path vxc = os::joinPath(data, L"Venku.vxc");
        zapis(vxc, obrazPodNazvem(zly));
        projekt->ClearModified(0xFFFFFFFF);
        prompter->chooseFile(vxc).answer(ui::IdOk, false, L"nelze použít jako název souboru");
        ASSERT_TRUE(projekt->LoadFromFile(false));
        EXPECT_EQ(prompter->pendingAnswers(), 0u) << os::toUtf8(posledni());
        EXPECT_EQ(projekt->GetNazev(), L"Venku");
        EXPECT_EQ(prompter->asked().back().text,
                  L"Název projektu \"" + zly + L"\" ze souboru " + os::wideFromPath(vxc) +
                      L" nelze použít jako název souboru.\nProjekt dostal název podle souboru: Venku.");

        projekt->SetModified(ZMENA_STRUKTURA);
        ASSERT_TRUE(projekt->UlozitBezDotazu());
        projekt->SetModified(ZMENA_STRUKTURA);
        ASSERT_TRUE(projekt->SaveToFile(true));
        EXPECT_EQ(cti(vxc), obraz());
        EXPECT_FALSE(fs::exists(os::joinPath(slozka, L"Venku.vxc")));
        EXPECT_FALSE(fs::exists(os::joinPath(tmp.path(), L"Venku.vxc")));
        fs::remove_all(data / "BAK");
    }
}

// ---------------------------------------------------------------------------------------
// "Uložit jako"

// A name with a dot ("ul.", "č.", "1.5") gets ".vxc" as any other, typed or proposed, and
// the project's name is the file's name without ".vxc" only; the terrains go beside it
// under the same name. Another project's "Stoka 1.vxc" is never replaced by "Stoka 1.5".
TEST_F(OchranaTest, ANameWithADotGetsTheProjectExtensionAndKeepsItsWholeName)
{
    const fs::path jinam = os::joinPath(tmp.path(), L"Ulice");
    fs::create_directories(jinam);
    const fs::path cizi = os::joinPath(jinam, L"Stoka 1.vxc");
    zapis(cizi, "jiný projekt");
    maly();
    pridejTeren();

    struct Pripad {
        const char* jak;
        std::wstring nazev;   // the project's name before the save (a proposal)
        std::optional<fs::path> zvoleny;   // typed in the dialog; none: Enter on the proposal
        std::wstring ocekavany;
    };
    const Pripad pripady[] = {
        {"typed", L"Přerov sever", os::joinPath(jinam, L"Kanalizace ul. Husova"), L"Kanalizace ul. Husova"},
        {"typed with the extension", L"Přerov sever", os::joinPath(jinam, L"č. p. 12.vxc"), L"č. p. 12"},
        {"proposed", L"Stoka 1.5", std::nullopt, L"Stoka 1.5"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.jak);
        projekt->SetName(p.nazev);
        projekt->SetDatovyAdresar(os::wideFromPath(jinam) + L"/");
        projekt->GetTereny3d().SetZmeneno(true);
        if (p.zvoleny)
            prompter->chooseFile(*p.zvoleny);
        else
            prompter->acceptProposedFile();
        ASSERT_TRUE(projekt->SaveAs());
        EXPECT_EQ(projekt->GetNazev(), p.ocekavany);
        const fs::path ulozeny = os::joinPath(jinam, p.ocekavany + L".vxc");
        EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(os::joinPath(jinam, p.ocekavany + L".vxc")));
        EXPECT_EQ(cti(ulozeny), obraz());
        EXPECT_EQ(cti(os::joinPath(jinam, p.ocekavany + L".vxt")), obrazTerenu());
    }
    EXPECT_EQ(cti(cizi), "jiný projekt");
    EXPECT_FALSE(fs::exists(os::joinPath(jinam, L"BAK")));
    for (const auto& [jmeno, bajty] : obsah(jinam)) {
        EXPECT_TRUE(jmeno.ends_with(".vxc") || jmeno.ends_with(".vxt")) << jmeno;
        EXPECT_NE(jmeno, "Kanalizace ul.vxt");
    }
}

// Another project's terrain file under the new name goes to that name's backups, where it
// takes the chain as the project files do ("_bak1.vxt" of an earlier save becomes
// "_bak2.vxt"), also when the project has no terrains of its own: then no terrain file
// stays under the new name. Where the backups cannot take it ("BAK" is a file), it is kept
// beside under a free name and the user is told; it is never removed.
TEST_F(OchranaTest, AnotherProjectsTerrainsAreKeptNeverRemoved)
{
    const fs::path jinam = os::joinPath(tmp.path(), L"Cizí složka");
    const fs::path vxc = os::joinPath(jinam, L"Cíl.vxc");
    const fs::path vxt = os::joinPath(jinam, L"Cíl.vxt");
    const fs::path bak = os::joinPath(jinam, L"BAK");
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));

    struct Pripad {
        const char* popis;
        bool tereny;   // the project has terrains of its own
        bool ciziProjekt;   // another project's "Cíl.vxc" stands there too
        bool bakSoubor;   // "BAK" is a file
    };
    for (const Pripad& p : {Pripad{"with terrains, over a project", true, true, false},
                            Pripad{"without terrains, over a project", false, true, false},
                            Pripad{"without terrains, a stray terrain file", false, false, false},
                            Pripad{"with terrains, BAK a file", true, false, true},
                            Pripad{"without terrains, BAK a file", false, false, true}}) {
        SCOPED_TRACE(p.popis);
        fs::remove_all(jinam);
        fs::create_directories(jinam);
        zapis(vxt, "terény jiného projektu");
        if (p.ciziProjekt)
            zapis(vxc, "jiný projekt");
        if (p.bakSoubor) {
            zapis(bak, "soubor BAK");
        } else {
            fs::create_directories(bak);
            zapis(os::joinPath(bak, L"Cíl_bak1.vxt"), "starší terény");
        }
        projekt->GetTereny3d().Vymaz();
        if (p.tereny)
            pridejTeren();
        projekt->SetName(L"Přerov sever");
        projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
        prompter->chooseFile(vxc);
        if (p.bakSoubor)
            prompter->answer(ui::IdOk, false, L"ponechán pod názvem");
        ASSERT_TRUE(projekt->SaveAs());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(cti(vxc), obraz());
        if (p.tereny) {
            EXPECT_EQ(cti(vxt), obrazTerenu());
        } else {
            EXPECT_FALSE(fs::exists(vxt)) << "the next open would offer another project's terrains";
        }
        const auto soubory = obsah(jinam);
        if (p.bakSoubor) {
            const fs::path ponechany = os::joinPath(jinam, L"Cíl (2).vxt");
            EXPECT_EQ(cti(ponechany), "terény jiného projektu");
            EXPECT_EQ(prompter->asked().back().text,
                      L"Soubor 3D terénů " + os::wideFromPath(vxt) +
                          L" jiného projektu nelze přesunout mezi zálohy.\nDůvod: " +
                          os::fromUtf8(os::whyFolderRefusesNames(bak)) + L"\nSoubor je ponechán pod názvem " +
                          os::wideFromPath(ponechany) + L".");
            EXPECT_EQ(cti(bak), "soubor BAK");
        } else {
            EXPECT_EQ(cti(os::joinPath(bak, L"Cíl_bak1.vxt")), "terény jiného projektu");
            EXPECT_EQ(cti(os::joinPath(bak, L"Cíl_bak2.vxt")), "starší terény");
            if (p.ciziProjekt) {
                EXPECT_EQ(cti(os::joinPath(bak, L"Cíl_bak1.vxc")), "jiný projekt");
            }
        }
        EXPECT_TRUE(docasne().empty());
        projekt->GetTereny3d().Vymaz();
    }
}

// The file operations of one save, with a kill of the program right after the n-th.
class ZabitiPoOperaci : public os::NameOperations {
public:
    int link(const fs::path& z, const fs::path& na) override { return po(os::NameOperations::link(z, na)); }
    int rename(const fs::path& z, const fs::path& na) override { return po(os::NameOperations::rename(z, na)); }
    int unlink(const fs::path& soubor) override { return po(os::NameOperations::unlink(soubor)); }
    int zabitPo = 0;

private:
    int po(int vysledek)
    {
        if (++m_Pocet == zabitPo)
            ::_exit(0);
        return vysledek;
    }
    int m_Pocet = 0;
};

// "Uložit jako" over another project's file and terrain file, killed right after each of
// its file operations (a child process that ends there, as a killed program does): at every
// moment the name holds a matching pair (the other project with its terrains or without
// them, this project with its terrains, or for the time of one rename without them), and
// the other project's two files are each under their name or among their backups. The
// terrains come from memory and, in a second run, from the file of the project's old name.
TEST_F(OchranaTest, AKillAtEveryStepOfSaveAsLeavesEachNameAMatchingPair)
{
    Haky haky;
    const fs::path jinam = os::joinPath(tmp.path(), L"Cizí složka");
    const fs::path vxc = os::joinPath(jinam, L"Cíl.vxc");
    const fs::path vxt = os::joinPath(jinam, L"Cíl.vxt");
    const std::string ciziProjekt = "jiný projekt", ciziTereny = "terény jiného projektu";
    maly();
    pridejTeren();
    ASSERT_TRUE(projekt->SaveToFile(false));
    const std::string novyProjekt = obrazPodNazvem(L"Cíl");
    const std::string noveTereny = obrazTerenu();

    for (bool zPameti : {true, false}) {
        SCOPED_TRACE(zPameti ? "terrains in memory" : "terrains from the old file");
        if (!zPameti) {
            // As after "Ne" to the offer of the terrain file at the open.
            projekt->GetTereny3d().Vymaz();
        }
        int bezTerenu = 0;
        int zabiti = 0;
        for (int n = 1; n < 40; ++n) {
            SCOPED_TRACE(n);
            fs::remove_all(jinam);
            fs::create_directories(jinam);
            zapis(vxc, ciziProjekt);
            zapis(vxt, ciziTereny);
            auto operace = std::make_shared<ZabitiPoOperaci>();
            operace->zabitPo = n;
            os::setNameOperationsForTests(operace);
            const pid_t pid = ::fork();
            if (pid == 0) {
                prompter->chooseFile(vxc);
                int kod = 3;
                try {
                    kod = projekt->SaveAs() ? 1 : 2;
                } catch (...) {
                    kod = 4;
                }
                ::_exit(kod);
            }
            os::setNameOperationsForTests(nullptr);
            ASSERT_GT(pid, 0);
            int stav = 0;
            while (::waitpid(pid, &stav, 0) < 0 && errno == EINTR) {
            }
            ASSERT_TRUE(WIFEXITED(stav));
            if (WEXITSTATUS(stav) == 1)
                break; // saved whole before the n-th operation
            ASSERT_EQ(WEXITSTATUS(stav), 0) << "the save failed before it was killed";
            ++zabiti;
            const std::string p = fs::exists(vxc) ? cti(vxc) : "(žádný)";
            const std::string t = fs::exists(vxt) ? cti(vxt) : "(žádné)";
            const bool cizi = p == ciziProjekt, novy = p == novyProjekt;
            ASSERT_TRUE(cizi || novy) << "the project file: " << p.substr(0, 40);
            if (cizi) {
                EXPECT_TRUE(t == ciziTereny || t == "(žádné)") << "the other project beside these terrains: " << t.substr(0, 40);
            } else {
                EXPECT_TRUE(t == noveTereny || t == "(žádné)") << "this project beside these terrains: " << t.substr(0, 40);
                bezTerenu += t == "(žádné)";
            }
            const fs::path bak = os::joinPath(jinam, L"BAK");
            EXPECT_TRUE(cizi || cti(os::joinPath(bak, L"Cíl_bak1.vxc")) == ciziProjekt);
            EXPECT_TRUE(t == ciziTereny ||
                        (fs::exists(os::joinPath(bak, L"Cíl_bak1.vxt")) &&
                         cti(os::joinPath(bak, L"Cíl_bak1.vxt")) == ciziTereny))
                << "the other project's terrains are in no file";
        }
        EXPECT_GE(zabiti, 3);
        EXPECT_LE(bezTerenu, 1) << "this project stood without its terrains longer than one rename";
        // Unkilled, the save ends with the pair of this project.
        fs::remove_all(jinam);
        fs::create_directories(jinam);
        zapis(vxc, ciziProjekt);
        zapis(vxt, ciziTereny);
        prompter->chooseFile(vxc);
        ASSERT_TRUE(projekt->SaveAs());
        EXPECT_EQ(cti(vxc), obraz());
        EXPECT_EQ(cti(vxt), noveTereny);
        // Back under the old name for the second run.
        projekt->SetName(L"Přerov sever");
        projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
    }
}

// ---------------------------------------------------------------------------------------
// The quit

// "Ano" at the quit for a project that the file cannot take (existing networks alone, or
// no network at all) forgets the marks, as "Ne" does, so that the unload that follows asks
// nothing; the existing networks, which the user loses, are named.
TEST_F(OchranaTest, YesAtTheQuitForWhatCannotBeSavedSaysWhyAndAsksNoMore)
{
    struct Pripad {
        const char* co;
        bool xsit;
        const wchar_t* zprava; // nullptr: nothing is lost, nothing is said
    };
    for (const Pripad& p : {Pripad{"existing networks alone", true,
                                   L"Projekt obsahuje jen stávající sítě, bez navržené sítě jej nelze uložit.\n"
                                   L"Stávající sítě nebudou uloženy."},
                            Pripad{"nothing", false, nullptr}}) {
        SCOPED_TRACE(p.co);
        projekt->VymazProjekt();
        if (p.xsit) {
            auto* x = new CVyxXSit(projekt.get(), L"Plyn", SIT_PLYN, 0);
            projekt->PridejXSit(x);
            x->VlozUsek(new CVyxXUsek(x, cad::Point2d(0, 0), cad::Point2d(10, 0)));
        }
        projekt->SetModified(ZMENA_STRUKTURA);
        ASSERT_TRUE(projekt->MaNeulozeneZmeny());
        prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?");
        if (p.zprava)
            prompter->answer(ui::IdOk, false, p.zprava);
        projekt->NabidniUlozeni(false);
        EXPECT_EQ(prompter->pendingAnswers(), 0u) << os::toUtf8(posledni());
        // The last question is the message, or without one the quit question itself.
        ASSERT_FALSE(prompter->asked().empty());
        EXPECT_NE(prompter->asked().back().text.find(p.zprava ? p.zprava : L"Uložit rozpracovaný projekt do souboru?"),
                  std::wstring::npos);
        EXPECT_FALSE(projekt->MaNeulozeneZmeny()) << "the unload would ask again";
        EXPECT_TRUE(fs::is_empty(slozka));
    }
}

// ---------------------------------------------------------------------------------------
// The drawing's folder

// The drawing lies in a folder that is gone (a removed stick) and the project has no data
// folder: "Uložit jako" and "Otevřít" still show their dialogs, starting in Documents, and
// the project saved elsewhere is saved from then on.
TEST_F(OchranaTest, ADrawingFolderThatCannotBeWrittenStartsTheDialogsInDocuments)
{
    Haky haky;
    const fs::path dokumenty = os::joinPath(tmp.path(), L"Dokumenty");
    fs::create_directories(dokumenty);
    os::setDocumentsFolderForTests(dokumenty);
    host.documents().currentDocument().setPath(os::joinPath(tmp.path(), L"Odpojený disk/Výkres sítí.dxf"), true);
    projekt->SetDatovyAdresar(L"");
    maly();

    const fs::path zvoleny = os::joinPath(slozka, L"Zachráněný.vxc");
    prompter->chooseFile(zvoleny);
    ASSERT_TRUE(projekt->SaveAs()) << os::toUtf8(posledni());
    ASSERT_EQ(prompter->fileRequests().size(), 1u);
    EXPECT_EQ(prompter->fileRequests()[0].folder, dokumenty / "");
    EXPECT_EQ(cti(zvoleny), obraz());
    projekt->SetModified(ZMENA_STRUKTURA);
    EXPECT_TRUE(projekt->SaveToFile(true));

    projekt->SetDatovyAdresar(L"");
    projekt->ClearModified(0xFFFFFFFF);
    prompter->chooseFile(zvoleny);
    ASSERT_TRUE(projekt->LoadFromFile(false)) << os::toUtf8(posledni());
    ASSERT_EQ(prompter->fileRequests().size(), 2u);
    EXPECT_EQ(prompter->fileRequests()[1].folder, dokumenty / "");
    EXPECT_EQ(projekt->GetNazev(), L"Zachráněný");
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// Only the creation of the test file decides the drawing folder's test: on a full disk a
// save whose data folder is beside the drawing gives the write's own reason.
TEST_F(OchranaTest, AFullDiskBesideTheDrawingGivesItsOwnReason)
{
    const fs::path vykresy = os::joinPath(slozka, L"Výkresy");
    fs::create_directories(vykresy);
    host.documents().currentDocument().setPath(os::joinPath(vykresy, L"Výkres sítí.dxf"), true);
    projekt->SetDatovyAdresar(L"");
    maly();
    const std::string r = vxtest::answerOnASmallFileSystem(vykresy, "size=64k", [&] {
        {
            // The disk is filled up to its last block.
            const std::string blok(4096, 'x');
            const int fd = ::open(os::joinPath(vykresy, L"výplň").c_str(), O_WRONLY | O_CREAT, 0600);
            while (fd >= 0 && ::write(fd, blok.data(), blok.size()) > 0) {
            }
            ::close(fd);
        }
        prompter->answer(ui::IdOk, false, L"Nelze zapsat soubor");
        const bool ulozeno = projekt->SaveToFile(true);
        return std::string(ulozeno ? "uloženo" : "neuloženo") + "|" + os::toUtf8(posledni());
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, "neuloženo|Neočekávaná výjimka||Nelze zapsat soubor " +
                     os::utf8FromPath(os::joinPath(vykresy, L"_VyxCut/Přerov sever.vxc")) + "\nDůvod: disk je plný");
}

// ---------------------------------------------------------------------------------------
// Without locks

// Where locks do not reach, a change of the project file's time alone, or the same bytes
// under a new identity (a sync tool, a remount), is no other program's save: the save
// goes on. Other bytes of the same size are another program's version.
TEST_F(OchranaTest, WithoutLocksATouchIsNoSaveOfAnotherProgram)
{
    Haky haky;
    os::setSaveTurnLockCallForTests([](int) { return ENOLCK; });
    maly();
    ASSERT_TRUE(projekt->SaveToFile(false));
    struct Pripad {
        const char* co;
        std::function<void()> zmena;
        bool ulozeno;
    };
    const Pripad pripady[] = {
        {"a new time",
         [&] {
             const struct timespec casy[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, soubor().c_str(), casy, 0), 0);
         },
         true},
        {"the same bytes in a new file",
         [&] {
             const fs::path kopie = os::joinPath(slozka, L"kopie");
             zapis(kopie, cti(soubor()));
             fs::rename(kopie, soubor());
         },
         true},
        {"other bytes of the same size",
         [&] {
             std::string s = cti(soubor());
             s[s.size() / 2] = char(s[s.size() / 2] ^ 1);
             zapis(soubor(), s);
         },
         false},
    };
    prompter->answer(ui::IdYes, false, L"úložiště zámky nepodporuje.\nUkládá");
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        p.zmena();
        const std::string predtim = cti(soubor());
        projekt->SetModified(ZMENA_STRUKTURA);
        if (!p.ulozeno)
            prompter->answer(ui::IdCancel, false, L" mezitím uložil jiný program");
        EXPECT_EQ(projekt->SaveToFile(false), p.ulozeno) << os::toUtf8(posledni());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        if (p.ulozeno) {
            EXPECT_EQ(cti(soubor()), obraz());
            EXPECT_EQ(cti(zaloha(1)), predtim);
        } else {
            EXPECT_EQ(cti(soubor()), predtim);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The recovery copy

// The copy the quit wrote because the project file was locked, opened later: the user
// learns what it is and is offered, as the default, to save it back over the project's own
// file, which then becomes its backup 1. Declined, the copy stays a project of its own.
TEST_F(OchranaTest, ARecoveryCopyOpenedOffersToGoBackToTheProjectsOwnFile)
{
    Haky haky;
    os::setSaveTurnWaitForTests(std::chrono::milliseconds(30));
    maly();
    zapis(soubor(), "předchozí");
    const fs::path vlastni = soubor();
    const fs::path obnova = os::joinPath(slozka, L"Přerov sever (2).vxc");
    {
        vxtest::LockingProcess drzitel(vlastni, F_OFD_SETLK, F_WRLCK);
        ASSERT_TRUE(drzitel.locked());
        prompter->answer(ui::IdYes, false, L"Uložit rozpracovaný projekt do souboru?")
            .answer(ui::IdCancel, false, L"je zamčen jiným programem")
            .answer(ui::IdOk, false, L"Rozpracovaný projekt je uložen do souboru");
        projekt->NabidniUlozeni(false);
        ASSERT_TRUE(fs::exists(obnova));
    }
    const std::string kopie = cti(obnova);

    // Declined: the copy is a project of its own, named by its file.
    projekt->VymazProjekt();
    prompter->chooseFile(obnova)
        .answer(ui::IdNo, false, L"kopie rozpracovaného projektu")
        .answer(0x2, false, L"neodpovídá názvu projektu");
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(prompter->pendingAnswers(), 0u) << os::toUtf8(posledni());
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever (2)");
    EXPECT_EQ(cti(vlastni), "předchozí");
    EXPECT_TRUE(projekt->IsModified()) << "renamed after its file, the copy's name is a change to save";

    // Taken back: saved over the project's own file with its backups.
    projekt->ClearModified(0xFFFFFFFF);
    projekt->VymazProjekt();
    prompter->chooseFile(obnova).answer(ui::IdYes, false, L"kopie rozpracovaného projektu");
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(prompter->pendingAnswers(), 0u) << os::toUtf8(posledni());
    const ui::Question& q = prompter->asked()[prompter->asked().size() - 1];
    EXPECT_EQ(q.defaultButton, ui::IdYes);
    EXPECT_EQ(q.text, L"Soubor " + os::wideFromPath(obnova) +
                          L" je kopie rozpracovaného projektu Přerov sever, kterou program uložil, když projekt "
                          L"nešlo uložit do jeho souboru " +
                          os::wideFromPath(vlastni) + L".\nUložit projekt zpět do souboru " +
                          os::wideFromPath(vlastni) + L"? Dosavadní obsah souboru zůstane mezi zálohami.");
    EXPECT_EQ(projekt->GetNazev(), L"Přerov sever");
    EXPECT_EQ(projekt->DejSouborProjektu(), os::wideFromPath(vlastni));
    EXPECT_FALSE(projekt->IsModified());
    EXPECT_EQ(cti(vlastni), obraz());
    EXPECT_EQ(site(), std::vector<std::wstring>{L"Kanalizace"});
    EXPECT_EQ(cti(zaloha(1)), "předchozí");
    EXPECT_EQ(cti(obnova), kopie) << "the copy stays until the user removes it";
    // The project's own file is no recovery copy: opened, it asks nothing.
    projekt->ClearModified(0xFFFFFFFF);
    prompter->chooseFile(vlastni);
    ASSERT_TRUE(projekt->LoadFromFile(false));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

} // namespace
