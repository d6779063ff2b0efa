// The CSV exports of networks and the project: the framing lines, the choice and order of
// children, the route list's headers, size columns and sum blocks, and the file itself
// (code page 1250 bytes, decimal commas, ";" cells, CR LF line ends), checked byte for
// byte and read back by Python's csv module.
//
// The routes' own lines belong to the routes; here a route writes a small line of its
// own (name and its lengths under the size columns it is given), so that what the
// network and the project add around it shows plainly.
#include "CsvSoubory.h"
#include "FakeHlavniDialog.h"
#include "ModelFixture.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>
#include "support/BuildPaths.h"

using namespace modeltest;
using vxtest::csvBajty;

namespace {

// A route or connection whose own export lines are small and fixed.
template <class Zaklad>
class Zapisujici : public Zaklad {
public:
    using Zaklad::Zaklad;

    // Adds one row with the route's name in its first cell. That is all the table test needs to
    // see which routes the network asked for and in what order.
    void SouradniceDoAcadu(const VolbyVystupu&, CVyxTabulka& t) override
    {
        // The resize only guarantees that cell 0 exists. A row that already comes with more cells
        // keeps its width.
        RadekTabulky& r = t.PridejRadek();
        r.Bunky.resize(std::max<std::size_t>(1, r.Bunky.size()));
        r.Bunky[0] = {this->GetNazev(), 4};
    }
    // Writes only the "bod" lines, x before y. The line with the name, the length and "m" in the
    // expected texts is not written here, so it shows the network's own part.
    void SouradniceDoCsv(const VolbyVystupu&, std::wostream& s) override
    {
        for (CVyxLomBod* l : this->GetLomy())
            s << L"bod;" << CsvCislo(l->GetPoloha().x) << L";" << CsvCislo(l->GetPoloha().y) << std::endl;
    }
    // The summary's size keys decide the cells, so they must be filled in before a route is asked
    // to write. With the keys 11 and 13, Stoka A gives "Stoka A;30,000000;20,000000;". Stoka B has
    // no section of size 11 and gives "Stoka B;;12,500000;", which keeps its length under the
    // right column.
    void TrasyDoCsv(const VolbyVystupu&, std::wostream& s, SouhrnDelek& souhrn, bool) override
    {
        DelkyPodleDN vlastni;
        // Points without a section of their own are skipped. Each section that is there must
        // already have both a material and a profile, because both are dereferenced without a
        // check. Sections of equal size add up in one entry.
        for (CVyxLomBod* l : this->GetLomy())
            if (CVyxUsek* u = l->GetVlastniUsek()) {
                vlastni[u->GetProfil()->GetDN()] += u->GetDelka();
                souhrn.Pridej(u->GetMaterial()->GetName(), u->GetProfil()->GetDN(), u->GetDelka());
            }
        s << this->GetNazev() << L";";
        for (const auto& [dn, nic] : souhrn.dimenze) {
            // Asking count first keeps the cell empty for a size the route does not use. Reading
            // the map directly would insert the size with 0 and print "0,000000".
            if (vlastni.count(dn))
                s << CsvCislo(vlastni[dn]);
            s << L";";
        }
        s << std::endl;
    }
    // Echoes the two values it is given, so the expected text shows what the caller handed down:
    // the flags as a number, and a mark if the route was asked for a header of its own.
    void VykopyDoCsv(const VolbyVystupu& v, std::wostream& s, bool hlavicka) override
    {
        s << this->GetNazev() << L";vrstva " << v.priznaky << (hlavicka ? L";s hlavičkou" : L"") << std::endl;
    }
    // The leading "Š" puts a character outside ASCII on each line, so the byte checks also cover
    // the routes' lines and not just the header.
    void SachtyDoCsv(const VolbyVystupu&, std::wostream& s, bool hlavicka) override
    {
        s << L"Š " << this->GetNazev() << (hlavicka ? L";s hlavičkou" : L"") << std::endl;
    }
};
using Trasa = Zapisujici<CVyxTrasa>;
using Pripojka = Zapisujici<CVyxPripojka>;

class CsvExportTest : public ModelTest {
protected:
    void SetUp() override
    {
        kamenina = material(L"Keramika", {11, 13});
        pvc = material(L"PVC", {13, 14});
        kanal = sit(L"Kanalizace", SIT_KAN_SPL);
        // Stoka B is entered first: the exports go by name.
        stokaB = cesta(trasa<Trasa>(kanal, L"Stoka B"), {{0, 10}, {12.5, 10}}, {{pvc, 13}});
        // Three points make two sections, of lengths 30 and 20, so this route fills two size
        // columns while the others fill one.
        stokaA = cesta(trasa<Trasa>(kanal, L"Stoka A"), {{0, 0}, {30, 0}, {30, 20}}, {{kamenina, 11}, {kamenina, 13}});
        pripojka = cesta(trasa<Pripojka>(kanal, L"Přípojka 1"), {{30, 0}, {30, -4}}, {{pvc, 14}});
    }

    // Break points through the plan points; section i gets (material, size) i.
    template <class T>
    static T* cesta(T* t, std::initializer_list<cad::Point2d> body,
                    std::initializer_list<std::pair<CVyxMaterial*, int32_t>> useky)
    {
        // All points go in first, because the sections exist only between them; the second loop
        // then walks the finished route.
        for (const auto& p : body)
            t->PridejLom(p);
        auto u = useky.begin();
        // The pairs are used up in route order. A point without its own section consumes no pair,
        // surplus pairs are ignored, and surplus sections stay as they were created.
        for (CVyxLomBod* l : t->GetLomy())
            if (CVyxUsek* usek = l->GetVlastniUsek(); usek && u != useky.end()) {
                usek->PriradMaterial(u->first);
                // The profile is looked up in the same material the section has just received, so
                // the size must be one that material offers.
                usek->PriradProfil(u->first->NajdiProfil(u->second));
                ++u;
            }
        return t;
    }

    // The export into a CSV file; the file's bytes. The file is kept as an artefact.
    template <class F>
    std::string doSouboru(const std::string& jmeno, F&& export_)
    {
        const std::filesystem::path slozka = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/exports");
        std::filesystem::create_directories(slozka);
        const std::filesystem::path soubor = slozka / jmeno;
        {
            // The inner block ends the stream's life before the file is read. Text still held in
            // the stream's buffer could otherwise be missing from the returned bytes.
            CsvSoubor csv(os::wideFromPath(soubor));
            EXPECT_TRUE(csv.JeOtevreny());
            export_(csv);
            csv.Zavri();
        }
        return vxtest::readFile(soubor);
    }

    // The exports take their choice of kinds from this dialog's filter, so a test sets it before
    // it exports.
    FakeHlavniDialog dialog;
    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pvc = nullptr;
    CVyxSit* kanal = nullptr;
    Trasa* stokaA = nullptr;
    Trasa* stokaB = nullptr;
    Pripojka* pripojka = nullptr;
};

// Call this only after doSouboru has written the same name in the same test. The folder outlives
// the run, so a wrong name could quietly read the file of an earlier one.
std::wstring radkyExportu(const std::string& jmeno)
{
    return vxtest::radkyPythonem(os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/exports/" + jmeno));
}

} // namespace

TEST_F(CsvExportTest, SummaryAddsAndCompletesKeys)
{
    SouhrnDelek a;
    a.Pridej(L"PVC", 13, 2.0);
    a.Pridej(L"PVC", 13, 0.5);
    // Assigning the whole map replaces whatever the sizes held before, so the sums checked below
    // start from known values.
    a.dimenze = {{11, 1.0}};
    SouhrnDelek b;
    b.Pridej(L"PVC", 14, 3.0);
    b.Pridej(L"Beton", 11, 4.0);
    b.dimenze = {{11, 2.0}, {14, 3.0}};

    SouhrnDelek k;
    k.dimenze = {{14, 7.0}};
    // Only the size keys of b are taken over: 11 is added with 0, 14 keeps its 7 instead of
    // becoming 10, and the materials stay out.
    k.DoplnKlice(b);
    EXPECT_EQ(k.dimenze, (DelkyPodleDN{{11, 0.0}, {14, 7.0}})) << "missing sizes come with 0, present ones stay";
    EXPECT_TRUE(k.materialy.empty());

    // Adding works key by key in both maps. PVC 13 stays at 2 + 0.5 = 2.5 and gains 14 from b,
    // Beton is new, and size 11 becomes 1 + 2 = 3.
    a.Pricti(b);
    EXPECT_EQ(a.materialy.at(L"PVC"), (DelkyPodleDN{{13, 2.5}, {14, 3.0}}));
    EXPECT_EQ(a.materialy.at(L"Beton"), (DelkyPodleDN{{11, 4.0}}));
    EXPECT_EQ(a.dimenze, (DelkyPodleDN{{11, 3.0}, {14, 3.0}}));
    // Plain code-unit order: upper case before lower, "Š" after every ASCII letter.
    a.Pridej(L"beton", 11, 1.0);
    a.Pridej(L"Štěrk", 11, 1.0);
    std::vector<std::wstring> poradi;
    for (const auto& [m, d] : a.materialy)
        poradi.push_back(m);
    EXPECT_EQ(poradi, (std::vector<std::wstring>{L"Beton", L"PVC", L"beton", L"Štěrk"}));
}

TEST_F(CsvExportTest, NumbersAndSizeLabels)
{
    // Six decimals with a comma and no grouping of thousands. The last two values check the
    // rounding: 0.0000004 falls to zero, 2.0000005 goes up in the sixth place.
    struct {
        double hodnota;
        const wchar_t* text;
    } cisla[] = {
        {152.34, L"152,340000"}, {0.0, L"0,000000"}, {-3.5, L"-3,500000"},
        {1234567.125, L"1234567,125000"}, {0.0000004, L"0,000000"}, {2.0000005, L"2,000001"},
    };
    for (const auto& c : cisla)
        EXPECT_EQ(CsvCislo(c.hodnota), c.text) << c.hodnota;
    // The argument is a position in the size list, not a diameter. The positions 0 and 27 are the
    // ends that still have a label; one step beyond either gives an empty text.
    EXPECT_EQ(PopisDN(11), L"DN 100");
    EXPECT_EQ(PopisDN(13), L"DN 150");
    EXPECT_EQ(PopisDN(0), L"DN 8");
    EXPECT_EQ(PopisDN(27), L"DN 1200");
    EXPECT_EQ(PopisDN(-1), L"");
    EXPECT_EQ(PopisDN(28), L"");
}

TEST_F(CsvExportTest, WithoutAnOpenStreamNothingIsWritten)
{
    CsvSoubor zavreny(L"/nonexistent-folder/x.csv");
    EXPECT_FALSE(zavreny.JeOtevreny());
    // The second case is a stream that has no file at all and is merely in a failed state, so the
    // exports must look at the state of the stream and not at its type.
    std::wostringstream chybny;
    chybny.setstate(std::ios::badbit);
    // One summary serves all the calls, so the check after the loops shows that none of them
    // collected sizes before it failed.
    SouhrnDelek k;
    for (std::wostream* proud : {static_cast<std::wostream*>(&zavreny), static_cast<std::wostream*>(&chybny)}) {
        struct {
            const char* co;
            std::function<void()> volani;
        } pripady[] = {
            {"network coordinates", [&] { kanal->SouradniceDoCsv({}, *proud); }},
            {"network route list", [&] { kanal->TrasyDoCsv({}, *proud, k, false); }},
            {"project coordinates", [&] { projekt->SouradniceDoCsv({}, *proud); }},
            {"project route list", [&] { projekt->TrasyDoCsv({}, *proud, k, false); }},
        };
        for (auto& p : pripady) {
            EXPECT_EQ(messageOf(p.volani), "Není otevřen soubor pro zápis") << p.co;
        }
    }
    EXPECT_TRUE(k.dimenze.empty());
}

TEST_F(CsvExportTest, CoordinatesOfTheProjectByteForByte)
{
    dialog.filtr = ccTrasa;
    const std::string bajty = doSouboru("souradnice.csv", [&](std::wostream& s) { projekt->SouradniceDoCsv({}, s); });
    // The connection is left out by the kind filter; Stoka A comes before Stoka B.
    // The project writes each network's name on a line of its own, without a cell mark.
    EXPECT_EQ(bajty, "Kanalizace\r\n"
                     "Stoka A;50,000000;m\r\n"
                     "bod;0,000000;0,000000\r\n"
                     "bod;30,000000;0,000000\r\n"
                     "bod;30,000000;20,000000\r\n"
                     "Stoka B;12,500000;m\r\n"
                     "bod;0,000000;10,000000\r\n"
                     "bod;12,500000;10,000000\r\n");
    EXPECT_EQ(radkyExportu("souradnice.csv"), L"Kanalizace\nStoka A|50,000000|m\nbod|0,000000|0,000000\n"
                                               L"bod|30,000000|0,000000\nbod|30,000000|20,000000\n"
                                               L"Stoka B|12,500000|m\nbod|0,000000|10,000000\n"
                                               L"bod|12,500000|10,000000\n");

    // Writing to a string stream leaves out the file's code page and line ends, so here the text
    // has plain "\n".
    dialog.filtr = ccTrasa | ccPripojka;
    std::wostringstream s;
    kanal->SouradniceDoCsv({}, s);
    // The first 77 characters end right after "Stoka A;": 22 for the title line, 23 and 24 for the
    // two points, 8 for the start of the next route. They show that coordinates mix both kinds in
    // one order by name, with the connection first.
    EXPECT_EQ(s.str().substr(0, 77), L"Přípojka 1;4,000000;m\nbod;30,000000;0,000000\nbod;30,000000;-4,000000\nStoka A;")
        << "the network writes no line of its own";
}

TEST_F(CsvExportTest, RouteListWithSizeColumnsAndSums)
{
    dialog.filtr = ccTrasa;
    // The sum line follows the header: nothing under "Dimenze", the total under "Délka trasy",
    // then one cell per size. The routes' lines do not line up with it, because the small test
    // routes write only their name and the size cells.
    const VolbyVystupu f{CSV_DELKA | CSV_DIMENZE | CSV_SUMY};
    SouhrnDelek k;
    const std::string bajty = doSouboru("trasy.csv", [&](std::wostream& s) { kanal->TrasyDoCsv(f, s, k, true); });
    // Two materials: after the sums an empty line and one line per material in name order.
    // Only the routes are exported: DN 200, which only the connection uses, has no column.
    EXPECT_EQ(bajty, csvBajty(L"Kanalizace;\n"
                            L"Název;Dimenze;Délka trasy;DN 100;DN 150;\n"
                            L"Stoka A;30,000000;20,000000;\n"
                            L"Stoka B;;12,500000;\n"
                            L"SUMA;;62,500000;30,000000;32,500000;\n"
                            L"\n"
                            L";Keramika;50,000000;30,000000;20,000000;\n"
                            L";PVC;12,500000;;12,500000;\n"
                            L"\n"));
    // The caller's summary receives the sizes as keys with 0. The lengths behind the sum lines are
    // not passed back.
    EXPECT_EQ(k.dimenze, (DelkyPodleDN{{11, 0.0}, {13, 0.0}}))
        << "only the routes' sizes: the filter left the connections out";
    // A line that ends with ";" reads back with one more, empty cell, hence the "|" at the end of
    // these rows.
    EXPECT_EQ(radkyExportu("trasy.csv"), L"Kanalizace|\nNázev|Dimenze|Délka trasy|DN 100|DN 150|\n"
                                          L"Stoka A|30,000000|20,000000|\nStoka B||12,500000|\n"
                                          L"SUMA||62,500000|30,000000|32,500000|\n\n"
                                          L"|Keramika|50,000000|30,000000|20,000000|\n"
                                          L"|PVC|12,500000||12,500000|\n\n")
        << "an empty line is an empty row";
}

TEST_F(CsvExportTest, RouteListOfBothKinds)
{
    dialog.filtr = ccTrasa | ccPripojka;
    // Without CSV_DELKA there is no length column, so the total moves to the last column before
    // the sizes, here "Dimenze". The material lines leave that cell empty. The connections use a
    // single material and so get a sum but no material lines.
    const VolbyVystupu f{CSV_DLOUHY_NAZEV | CSV_DIMENZE | CSV_SUMY | CSV_POPIS};
    SouhrnDelek k;
    const std::string bajty = doSouboru("trasy_pripojky.csv", [&](std::wostream& s) { kanal->TrasyDoCsv(f, s, k, false); });
    // DN 200 is used only by the connection: its column stands among the routes too,
    // with a sum of 0 that leaves the cell empty. No empty line after the connections.
    EXPECT_EQ(bajty, csvBajty(L"Kanalizace;\n"
                            L"Název trasy;Popis;Dimenze;DN 100;DN 150;DN 200;\n"
                            L"Stoka A;30,000000;20,000000;;\n"
                            L"Stoka B;;12,500000;;\n"
                            L"SUMA;;62,500000;30,000000;32,500000;;\n"
                            L"\n"
                            L";Keramika;;30,000000;20,000000;\n"
                            L";PVC;;;12,500000;\n"
                            L"\n"
                            L"Přípojka;Popis;Dimenze;DN 100;DN 150;DN 200;\n"
                            L"Přípojka 1;;;4,000000;\n"
                            L"SUMA;;4,000000;;;4,000000;\n"));
    EXPECT_EQ(k.dimenze, (DelkyPodleDN{{11, 0.0}, {13, 0.0}, {14, 0.0}}));
    EXPECT_EQ(radkyExportu("trasy_pripojky.csv").substr(0, 12), L"Kanalizace|\n");
}

TEST_F(CsvExportTest, RouteListHeadersFollowTheFlags)
{
    dialog.filtr = ccTrasa;
    // The columns keep a fixed order whatever flags are set: "SO" stands before "Materiál" in the
    // last case. Size columns appear only with CSV_DIMENZE, and a null sum means that no sum line
    // is expected.
    struct {
        int32_t f;
        const wchar_t* hlavicka;
        const wchar_t* suma;
    } pripady[] = {
        {0, L"Název;", nullptr},
        {CSV_DLOUHY_NAZEV, L"Název trasy;", nullptr},
        {CSV_POPIS | CSV_SO | CSV_MATERIAL | CSV_DIMENZE | CSV_DELKA,
         L"Název;Popis;SO;Materiál;Dimenze;Délka trasy;DN 100;DN 150;", nullptr},
        {CSV_DELKA | CSV_SUMY, L"Název;Délka trasy;", L"SUMA;62,500000;"},
        {CSV_MATERIAL | CSV_SO | CSV_SUMY, L"Název;SO;Materiál;", L"SUMA;;62,500000;"},
    };
    for (const auto& p : pripady) {
        std::wostringstream s;
        SouhrnDelek k;
        kanal->TrasyDoCsv({p.f}, s, k, false);
        std::wistringstream radky(s.str());
        std::wstring radek;
        std::getline(radky, radek);
        EXPECT_EQ(radek, L"Kanalizace;");
        std::getline(radky, radek);
        EXPECT_EQ(radek, p.hlavicka) << p.f;
        // Three reads in a row: the first two pass over the lines of Stoka A and Stoka B, the
        // third takes the line after them. Another route in the fixture would shift this count.
        std::getline(radky, radek);
        std::getline(radky, radek);
        std::getline(radky, radek);
        if (p.suma)
            EXPECT_EQ(radek, p.suma) << p.f;
        else
            EXPECT_EQ(radek, L"") << "one empty line ends the routes; no connections header: " << p.f;
        EXPECT_EQ(s.str().find(L"Příp"), std::wstring::npos);
    }
}

TEST_F(CsvExportTest, SumsOfOneMaterialHaveNoMaterialLines)
{
    // Stoka B moves to the material of Stoka A but keeps size 13, so the totals stay at 30 and
    // 32.5 and only the number of materials changes.
    for (CVyxLomBod* l : stokaB->GetLomy())
        if (CVyxUsek* u = l->GetVlastniUsek())
            u->PriradMaterial(kamenina), u->PriradProfil(kamenina->NajdiProfil(13));
    dialog.filtr = ccTrasa;
    std::wostringstream s;
    SouhrnDelek k;
    kanal->TrasyDoCsv({CSV_DIMENZE | CSV_SUMY}, s, k, false);
    EXPECT_EQ(s.str(), L"Kanalizace;\n"
                       L"Název;Dimenze;DN 100;DN 150;\n"
                       L"Stoka A;30,000000;20,000000;\n"
                       L"Stoka B;;12,500000;\n"
                       L"SUMA;62,500000;30,000000;32,500000;\n"
                       L"\n");
}

TEST_F(CsvExportTest, ProjectRouteListGathersTheSizesOfEveryNetwork)
{
    // The second network uses only size 14, which no route of the first one has. A column carried
    // over from one network to the next would show up in the text.
    CVyxSit* voda = sit(L"Voda", SIT_VODA);
    cesta(trasa<Trasa>(voda, L"Řad 1"), {{0, 50}, {10, 50}}, {{pvc, 14}});
    dialog.filtr = ccTrasa;
    SouhrnDelek k;
    std::wostringstream s;
    // Two empty lines end each network: the first closes its block of routes, the second comes
    // from the project.
    projekt->TrasyDoCsv({CSV_DIMENZE}, s, k, false);
    // Each network gets its own size columns; an empty line follows each network.
    EXPECT_EQ(s.str(), L"Kanalizace;\n"
                       L"Název;Dimenze;DN 100;DN 150;\n"
                       L"Stoka A;30,000000;20,000000;\n"
                       L"Stoka B;;12,500000;\n"
                       L"\n"
                       L"\n"
                       L"Voda;\n"
                       L"Název;Dimenze;DN 200;\n"
                       L"Řad 1;10,000000;\n"
                       L"\n"
                       L"\n");
    // The union over both networks: 11 and 13 from Kanalizace, 14 from Voda, again without
    // lengths.
    EXPECT_EQ(k.dimenze, (DelkyPodleDN{{11, 0.0}, {13, 0.0}, {14, 0.0}}));
}

TEST_F(CsvExportTest, ExcavationsAndManholesByteForByte)
{
    dialog.filtr = ccTrasa | ccPripojka;
    // The 2 must arrive at each route unchanged, as "vrstva 2". The project writes its header line
    // although it is called with false, and no route is asked for another one.
    const std::string vykopy = doSouboru("vykopy.csv", [&](std::wostream& s) { projekt->VykopyDoCsv({2}, s, false); });
    EXPECT_EQ(vykopy, csvBajty(L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\n"
                             L"Kanalizace\n"
                             L"Přípojka 1;vrstva 2\n"
                             L"Stoka A;vrstva 2\n"
                             L"Stoka B;vrstva 2\n"));
    // Ten bytes for ten characters: "á" takes the single byte E1 here, where UTF-8 would need two.
    EXPECT_EQ(vykopy.substr(0, 10), "N\xE1zev tras");
    const std::string sachty = doSouboru("sachty.csv", [&](std::wostream& s) { projekt->SachtyDoCsv({}, s, false); });
    // The literal is split after \x8A because a hex escape runs on as long as hex digits follow;
    // the "a" and "c" of "achta" would become part of it.
    EXPECT_EQ(sachty, "\x8A" "achta;UT;Dno;Spadi\x9At\xEC\r\nKanalizace\r\n"
                      "\x8A P\xF8\xEDpojka 1\r\n\x8A Stoka A\r\n\x8A Stoka B\r\n");
    EXPECT_EQ(radkyExportu("sachty.csv"), L"Šachta|UT|Dno|Spadiště\nKanalizace\nŠ Přípojka 1\nŠ Stoka A\nŠ Stoka B\n");

    // A network asked with the header writes it first; without, it begins with its name.
    dialog.filtr = ccTrasa;
    std::wostringstream s;
    // With true the network writes the header itself but does not pass the request on, so the
    // routes' lines carry no "s hlavičkou".
    kanal->VykopyDoCsv({0}, s, true);
    EXPECT_EQ(s.str(), L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\nKanalizace\n"
                       L"Stoka A;vrstva 0\nStoka B;vrstva 0\n");
    std::wostringstream bez;
    kanal->SachtyDoCsv({0}, bez, false);
    EXPECT_EQ(bez.str(), L"Kanalizace\nŠ Stoka A\nŠ Stoka B\n");
}

TEST_F(CsvExportTest, AFailingRouteLeavesWhatWasWritten)
{
    // A plain route whose manhole has a joined connection without break points fails;
    // the network's line and what came before stay in the file.
    CVyxTrasa* c = trasa(kanal, L"Stoka C");
    CVyxLomBod* s = c->PridejLom({0, 30});
    c->PridejLom({10, 30});
    s->VytvorSachtu();
    // These heights are what the failing line manages to print: 252 as the terrain and 250 as the
    // bottom.
    s->NastavTeren(0, 252.0, 4);
    s->NastavTeren(1, 252.0, 4);
    s->NastavUlozeneVysky(250.0, NEZADANO);
    // The filter leaves connections out, so this one is reached only through the manhole it is
    // joined to. Having no points, it makes the export fail after the first three cells of the
    // line.
    CVyxPripojka* prazdna = trasa<CVyxPripojka>(kanal, L"Přípojka 9");
    s->PridejPripojku(prazdna);
    dialog.filtr = ccTrasa;
    const std::filesystem::path soubor = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/exports/selhani.csv");
    std::filesystem::create_directories(soubor.parent_path());
    {
        CsvSoubor csv(os::wideFromPath(soubor));
        // The file is read only after this block, when the stream has been destroyed and its text
        // has reached the disk.
        EXPECT_EQ(messageOf([&] { projekt->SachtyDoCsv({}, csv, false); }), "Vector je prázdný, nelze vrátit prvek");
    }
    // The failing line's start stays too: the file holds what was written.
    EXPECT_EQ(vxtest::readFile(soubor), "\x8A" "achta;UT;Dno;Spadi\x9At\xEC\r\nKanalizace\r\n\x8A Stoka A\r\n\x8A "
                                        "Stoka B\r\n;252,000000;250,000000");
}

TEST_F(CsvExportTest, TheFileRefusesCharactersOutsideTheCodePage)
{
    // This character does not exist in code page 1250. It also sorts after "B", so Stoka B is
    // written first and the file has a complete line before the failure.
    stokaA->SetName(L"Stoka \x4E2D");
    dialog.filtr = ccTrasa;
    vxtest::TempDir dir;
    const std::filesystem::path soubor = os::joinPath(vxtest::czechFolder(dir.path()), L"výpis.csv");
    {
        CsvSoubor csv(os::wideFromPath(soubor));
        ASSERT_TRUE(csv.JeOtevreny());
        EXPECT_THROW(projekt->SachtyDoCsv({}, csv, false), os::EncodingError);
    }
    // Unlike a route that fails halfway through its line, a line that cannot be converted leaves
    // nothing of itself, not even its "Š".
    EXPECT_EQ(vxtest::readFile(soubor), "\x8A" "achta;UT;Dno;Spadi\x9At\xEC\r\nKanalizace\r\n\x8A Stoka B\r\n");
}

TEST_F(CsvExportTest, SettingOutTableRows)
{
    CVyxSit* voda = sit(L"Voda", SIT_VODA);
    cesta(trasa<Trasa>(voda, L"Řad 1"), {{0, 50}, {10, 50}}, {{pvc, 14}});
    dialog.filtr = ccTrasa;
    CVyxTabulka t;
    // Three columns are set before the export because the title row takes its width from them, as
    // the last check shows.
    t.Sloupce.resize(3);
    projekt->SouradniceDoAcadu({}, t);
    // Per network a title row with its name across the table, then its routes' rows.
    std::vector<std::pair<std::wstring, bool>> radky;
    // The pair holds the first cell's text and the merged mark, which is what tells a network's
    // title row from a route's row.
    for (const RadekTabulky* r : t.Radky)
        radky.emplace_back(r->Bunky.at(0).Text, r->Sloucen);
    EXPECT_EQ(radky, (std::vector<std::pair<std::wstring, bool>>{
                         {L"Kanalizace", true}, {L"Stoka A", false}, {L"Stoka B", false},
                         {L"Voda", true}, {L"Řad 1", false}}));
    EXPECT_EQ(t.Radky[0]->Bunky.size(), 3u);
}
