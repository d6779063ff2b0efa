// The routes' own lines of the setting-out table and of the CSV reports (route list,
// excavation areas, manholes): cells, grouping and the coordinate swap of the table, and
// the files byte for byte (code page 1250, CR LF, decimal commas), read back by Python's
// csv module. The files and the drawing with the table stay in artifacts/plan.
#include "CsvSoubory.h"
#include "FakeHlavniDialog.h"
#include "ModelFixture.h"
#include "VychoziMaterialy.h"

#include "../cad/DrawingFixture.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVystupy.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>
#include "support/BuildPaths.h"

using namespace modeltest;
using vxtest::csvBajty;

namespace {

// Keys for NajdiProfil and for the maps of SouhrnDelek, not diameters in millimetres. They rise
// with the diameter, and the size columns in the expected files stand in the same rising order.
constexpr int32_t DN150 = 13, DN200 = 14, DN300 = 17, DN400 = 19;

// The folder is made once, at the first call, and is not emptied between runs. Each export
// therefore needs a file name of its own, or it replaces the file that another test left to be
// looked at.
const std::filesystem::path& slozkaArtefaktu()
{
    static const std::filesystem::path slozka = [] {
        const auto s = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/plan");
        std::filesystem::create_directories(s);
        return s;
    }();
    return slozka;
}

// Returns the file as Python's csv module understood it: cells joined by "|" and one line per row.
// A text used in a test must not hold "|" itself, or its cell would look like two.
std::wstring radkyArtefaktu(const std::string& jmeno)
{
    return vxtest::radkyPythonem(slozkaArtefaktu() / jmeno);
}

// Gives each test a fresh project with one network and two materials, and the helpers through
// which the tests build and export: cesta makes a route, bod reaches one of its points, doSouboru
// runs an export into a file and returns its bytes. A usual test builds the geometry, sets terrain
// and levels on the points, exports, and compares the bytes first and Python's reading of the same
// file second.
class TrasaVystupyTest : public ModelTest {
protected:
    void SetUp() override
    {
        vxtest::PridejVychoziMaterialy(*projekt);
        kamenina = material(L"Keramika", {DN300, DN400});
        // Both materials have DN 300, but only Keramika has DN 400 and only PVC has DN 150 and DN
        // 200. Tests that move a section to the other material have to pick a size which that
        // material has.
        pvc = material(L"PVC", {DN150, DN200, DN300});
        kanal = sit(L"Kanalizace", SIT_KAN_SPL);
        // The filter decides which kinds of route a network exports. With both kinds the route
        // list gets a second block for connections, even an empty one; tests that want the routes
        // alone narrow it to ccTrasa.
        dialog.filtr = ccTrasa | ccPripojka;
    }

    // Break points through the plan points; section i gets (material, size) i.
    template <class T = CVyxTrasa>
    T* cesta(const std::wstring& nazev, std::initializer_list<cad::Point2d> body,
             std::initializer_list<std::pair<CVyxMaterial*, int32_t>> useky = {})
    {
        T* t = trasa<T>(kanal, nazev);
        for (const auto& p : body)
            t->PridejLom(p);
        // Break names of their own, so that the files show which point a line is.
        t->NastavNazevLomu(nazev.substr(nazev.size() - 1) + L"-");
        // Materials are handed out in the order of the points. When the list is shorter than the
        // route, the remaining sections are left as PridejLom made them, and an empty list assigns
        // nothing. A point without a section of its own takes no pair, so three points need two
        // pairs.
        auto u = useky.begin();
        for (CVyxLomBod* l : t->GetLomy())
            if (CVyxUsek* usek = l->GetVlastniUsek(); usek && u != useky.end()) {
                usek->PriradMaterial(u->first);
                // The profile is looked up in the material just assigned, so the size must be one
                // that the material was created with.
                usek->PriradProfil(u->first->NajdiProfil(u->second));
                ++u;
            }
        return t;
    }
    // Walks the points from the start and checks no range: i must be below the number of points,
    // since dereferencing the end is undefined.
    static CVyxLomBod* bod(CVyxTrasa* t, std::size_t i) { return *std::next(t->GetLomy().begin(), long(i)); }

    // The export into a CSV file of artifacts/plan; the file's bytes.
    template <class F>
    std::string doSouboru(const std::string& jmeno, F&& export_)
    {
        const std::filesystem::path soubor = slozkaArtefaktu() / jmeno;
        {
            CsvSoubor csv(os::wideFromPath(soubor));
            // EXPECT and not ASSERT, because a fatal assertion of GoogleTest can only stand in a
            // function returning void.
            EXPECT_TRUE(csv.JeOtevreny());
            export_(csv);
            // The file is closed before it is read back below; otherwise text still buffered in
            // the stream could be missing from the bytes compared.
            csv.Zavri();
        }
        return vxtest::readFile(soubor);
    }

    static std::vector<std::wstring> texty(const RadekTabulky& r)
    {
        std::vector<std::wstring> v;
        for (const BunkaTabulky& b : r.Bunky)
            v.push_back(b.Text);
        return v;
    }

    FakeHlavniDialog dialog;
    CVyxMaterial* kamenina = nullptr;
    CVyxMaterial* pvc = nullptr;
    CVyxSit* kanal = nullptr;
};

using Radky = std::vector<std::vector<std::wstring>>;

} // namespace

// ---------------------------------------------------------------------------------------
// Setting-out table

TEST_F(TrasaVystupyTest, TableRowsChooseThePointsAndFillTheColumnsInOrder)
{
    // The sections measure 25.902, 22.361, 14.142 and 27.754, which gives the stations 25.90,
    // 48.26, 62.40 and 90.16 expected in the last case. The sums are rounded only when written:
    // adding the rounded lengths would give 90.15.
    CVyxTrasa* t = cesta(L"Stoka A1", {{-745123.456, -1043210.987}, {-745100, -1043200}, {-745090, -1043180},
                                       {-745080, -1043170}, {-745060.5, -1043150.25}});
    // Terrain layer 0 fills the column PT and layer 1 the column UT. The first point gets only
    // layer 1 and the last point both, so an empty cell that shifted its neighbours would show.
    bod(t, 0)->NastavTeren(1, 251.4, 4);
    bod(t, 4)->NastavTeren(0, 250.0, 4);
    bod(t, 4)->NastavTeren(1, 250.5, 4);
    // The first value is the grade level and the second the drop, left unset here. 248.456 comes
    // out as 248.46, since heights and stations have two decimals in the table while coordinates
    // have three.
    bod(t, 0)->NastavUlozeneVysky(248.456, NEZADANO);

    // One choice of columns with all the rows it must give. The route's own name comes first in
    // every case, also without SOUR_NAZEV, followed by empty cells up to the width of the table.
    struct Pripad {
        int32_t sloupce;
        Radky radky;
    } pripady[] = {
        // Without 0x10000 the first and the last point only; the swap takes |y|, |x|.
        {SOUR_XY | SOUR_PROHODIT,
         {{L"Stoka A1", L""}, {L"1 043 210.987", L"745 123.456"}, {L"1 043 150.250", L"745 060.500"}}},
        {SOUR_XY,
         {{L"Stoka A1", L""}, {L"-745 123.456", L"-1 043 210.987"}, {L"-745 060.500", L"-1 043 150.250"}}},
        // PT not set at the first point: its cell stays empty, UT keeps its column.
        {SOUR_PT | SOUR_UT | SOUR_NIVELETA,
         {{L"Stoka A1", L"", L""}, {L"", L"251.40", L"248.46"}, {L"250.00", L"250.50", L""}}},
        {SOUR_STANICENI | SOUR_VSECHNY_BODY,
         {{L"Stoka A1"}, {L"0.00"}, {L"25.90"}, {L"48.26"}, {L"62.40"}, {L"90.16"}}},
    };
    for (const Pripad& p : pripady) {
        CVyxTabulka tabulka;
        // The columns must be laid out with the same flags as the rows filled on the next line,
        // because the row width is checked against them below. A new table for each case keeps the
        // rows of one case out of the next.
        PripravTabulkuSouradnic(tabulka, p.sloupce);
        t->SouradniceDoAcadu({p.sloupce}, tabulka);
        Radky radky;
        for (const RadekTabulky* r : tabulka.Radky) {
            radky.push_back(texty(*r));
            EXPECT_EQ(r->Bunky.size(), tabulka.Sloupce.size()) << "a row fills the table: " << p.sloupce;
            for (const BunkaTabulky& b : r->Bunky)
                EXPECT_EQ(b.Zarovnani, 4);
        }
        EXPECT_EQ(radky, p.radky) << p.sloupce;
        ASSERT_FALSE(tabulka.Radky.empty());
        // Only the row with the route's name is merged across the columns; the rows of points keep
        // separate cells.
        EXPECT_TRUE(tabulka.Radky[0]->Sloucen);
        EXPECT_FALSE(tabulka.Radky.back()->Sloucen);
    }
}

TEST_F(TrasaVystupyTest, ThePageSetsUpTitleColumnsAndHeader)
{
    CVyxTabulka t;
    // 0xFF switches on every column and leaves out the flag 0x10000, which chooses rows and so has
    // no part in the heading.
    PripravTabulkuSouradnic(t, 0xFF);
    EXPECT_EQ(t.Titulek, L"Tabulka souřadnic");
    std::vector<std::pair<std::wstring, double>> sloupce;
    for (const SloupecTabulky& s : t.Sloupce)
        sloupce.emplace_back(s.Hlavicka, s.Sirka);
    // Heading and width are compared as pairs in one list, so a column that is missing, added or
    // out of order fails as well as a wrong width.
    EXPECT_EQ(sloupce, (std::vector<std::pair<std::wstring, double>>{{L"Lom", 12},
                                                                      {L"X", 25},
                                                                      {L"Y", 25},
                                                                      {L"Staničení", 20},
                                                                      {L"PT", 18},
                                                                      {L"UT", 18},
                                                                      {L"HTU", 18},
                                                                      {L"Niveleta", 18}}));
    std::wostringstream s;
    HlavickaSouradnicDoCsv(SOUR_XY | SOUR_PROHODIT | SOUR_NIVELETA, s);
    EXPECT_EQ(s.str(), L"X;Y;Niveleta;\n") << "the header keeps X;Y; when the coordinates are swapped";
    std::wostringstream v;
    // The drawn table and the file head the point names differently, "Lom" and "OznLomu". The
    // header ends with ";" after its last column too, although a line of data closing with the
    // grade level does not.
    HlavickaSouradnicDoCsv(0xFF, v);
    EXPECT_EQ(v.str(), L"OznLomu;X;Y;Staničení;PT;UT;HTU;Niveleta;\n");
}

TEST_F(TrasaVystupyTest, ANumberTooLongForItsCellIsRefused)
{
    // Longer than the grouping's buffer, and longer than any buffer the number might be
    // printed into first.
    for (const double x : {1e25, 1e70}) {
        // Both passes add to the same network, so each route gets a name of its own. Doubles near
        // 1e25 lie about 2e9 apart, so adding 1e10 still moves the second point; near 1e70 the sum
        // rounds back to x and both points coincide. The same message is expected in both cases.
        CVyxTrasa* t = cesta(x < 1e30 ? L"Daleko" : L"Dále", {{x, 0}, {x + 1e10, 0}});
        CVyxTabulka tabulka;
        PripravTabulkuSouradnic(tabulka, SOUR_XY);
        EXPECT_EQ(messageOf([&] { t->SouradniceDoAcadu({SOUR_XY}, tabulka); }), "Překročena velikost předaného bufferu")
            << x;
    }
}

TEST_F(TrasaVystupyTest, CoordinateFileOfTheProjectByteForByte)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{-745123.456, -1043210.987}, {-745103.456, -1043210.987}});
    bod(a, 0)->NastavTeren(1, 251.4, 4);
    bod(a, 0)->NastavUlozeneVysky(248.5, NEZADANO);
    bod(a, 1)->NastavTeren(1, 251.0, 4);
    CVyxTrasa* b = cesta(L"Stoka B", {{0, 0}, {10, 0}, {10, 10}});
    // SOUR_VSECHNY_BODY is missing, so only the ends of a route are written: Stoka B has three
    // points, but its lines below are those of points 0 and 2. Its length of 20 is still measured
    // through the middle point.
    const int32_t f = SOUR_NAZEV | SOUR_XY | SOUR_PROHODIT | SOUR_PT | SOUR_UT | SOUR_NIVELETA;
    // The names are taken from the points themselves, so the expected text does not depend on how
    // the model numbers them.
    const auto jmeno = [&](CVyxTrasa* t, std::size_t i) { return std::wstring(bod(t, i)->GetName()); };

    const std::string bajty = doSouboru("souradnice.csv", [&](std::wostream& s) {
        // The header is written by a separate call before the project's export, which starts with
        // the name of the network. The same flags go to both, or headings and cells would not
        // match.
        HlavickaSouradnicDoCsv(f, s);
        projekt->SouradniceDoCsv({f}, s);
    });
    // Unlike the drawn table, unset heights and levels are written as the number -1000 that
    // programs reading the file know; the grade level closes the line without ";".
    const std::wstring text =
        L"OznLomu;X;Y;PT;UT;Niveleta;\n"
        L"Kanalizace\n"
        L"Stoka A1;20,000000;m\n" +
        jmeno(a, 0) + L";1043210,987000;745123,456000;-1000,000000;251,400000;248,500000\n" + jmeno(a, 1) +
        L";1043210,987000;745103,456000;-1000,000000;251,000000;-1000,000000\n"
        L"Stoka B;20,000000;m\n" +
        jmeno(b, 0) + L";0,000000;0,000000;-1000,000000;-1000,000000;-1000,000000\n" + jmeno(b, 2) +
        L";10,000000;10,000000;-1000,000000;-1000,000000;-1000,000000\n";
    EXPECT_EQ(bajty, csvBajty(text));
    // Swapping every ";" for "|" gives Python's reading only because no cell here holds a
    // semicolon. Texts with the separator inside need their expected cells written out, as in the
    // next test.
    std::wstring python = text;
    for (wchar_t& z : python)
        if (z == L';')
            z = L'|';
    EXPECT_EQ(radkyArtefaktu("souradnice.csv"), python);

    // The grade level alone: a bare number per line.
    std::wostringstream s;
    b->SouradniceDoCsv({SOUR_NIVELETA | SOUR_VSECHNY_BODY}, s);
    EXPECT_EQ(s.str(), L"-1000,000000\n-1000,000000\n-1000,000000\n");
    // Only the middle point gets a level, so its number must appear on the second of the three
    // lines: lines follow the order of the points, and unset ones keep their place.
    bod(b, 1)->NastavUlozeneVysky(250.25, NEZADANO);
    std::wostringstream jedna;
    b->SouradniceDoCsv({SOUR_NIVELETA | SOUR_VSECHNY_BODY}, jedna);
    EXPECT_EQ(jedna.str(), L"-1000,000000\n250,250000\n-1000,000000\n");
    std::wostringstream chybny;
    // A string stream cannot fail to open, so badbit stands in for a file that could not be
    // opened. The export has to throw before it writes.
    chybny.setstate(std::ios::badbit);
    EXPECT_EQ(messageOf([&] { b->SouradniceDoCsv({SOUR_NIVELETA}, chybny); }), "Není otevřen soubor pro zápis");
}

// Free texts holding ";" or quotes (the names of networks, routes and points, descriptions,
// SO texts, materials) stay one cell in every export: Python's csv module reads each back
// whole, and the lines keep their columns.
TEST_F(TrasaVystupyTest, TextsHoldingTheSeparatorStayOneCellInEveryExport)
{
    const std::wstring sit = L"Kanalizace; sever", stoka = L"Stoka \"A\"; 1", popis = L"RD č. 12; garáž",
                       so = L"SO 1; 2", nazevMaterialu = L"PVC; KG \"SN8\"";
    ASSERT_TRUE(kanal->SetName(sit));
    // A material of its own, so that quotes and a semicolon reach the material column without
    // renaming the materials shared by the fixture.
    CVyxMaterial* zvlastni = material(nazevMaterialu, {DN200});
    CVyxTrasa* a = cesta(stoka, {{0, 0}, {10, 0}}, {{zvlastni, DN200}});
    a->NastavPopis(popis);
    a->NastavSO(so);
    // Replaces the point names that cesta gave, so the separator gets into them as well. The names
    // are read only after this, into copies, for the expected rows.
    a->NastavNazevLomu(L"Š;");
    // One set of values serves all four exports: the manhole list needs manholes, the excavation
    // export needs terrain of layer 1 at both ends, and both need the levels.
    for (CVyxLomBod* l : a->GetLomy()) {
        l->VytvorSachtu();
        l->NastavTeren(1, 252.0, 4);
        l->NastavUlozeneVysky(250.0, NEZADANO);
    }
    const std::wstring bod0 = bod(a, 0)->GetName(), bod1 = bod(a, 1)->GetName();
    // Makes sure that the point names really hold the separator; without it the test could pass
    // and prove nothing about them.
    ASSERT_NE(bod0.find(L';'), std::wstring::npos);

    // The rows as Python reads them, each a list of its cells.
    const auto radky = [](const std::string& jmeno) {
        std::vector<std::vector<std::wstring>> v;
        std::wistringstream text(radkyArtefaktu(jmeno));
        for (std::wstring radek; std::getline(text, radek);) {
            std::vector<std::wstring> bunky;
            std::size_t zacatek = 0;
            // Cuts at each "|" and keeps what follows the last one, so a line ending with the
            // separator yields a final empty cell: "a|b|" gives a, b and an empty text. An empty
            // line gives one empty cell, which is how blank lines appear in the expected rows.
            for (std::size_t konec; (konec = radek.find(L'|', zacatek)) != std::wstring::npos; zacatek = konec + 1)
                bunky.push_back(radek.substr(zacatek, konec - zacatek));
            bunky.push_back(radek.substr(zacatek));
            v.push_back(bunky);
        }
        return v;
    };
    // One export with its file and the cells expected from it. The writers capture the test's
    // variables by reference, so they may run only while the test does.
    struct Vystup {
        const char* soubor;
        std::function<void(std::wostream&)> zapis;
        std::vector<std::vector<std::wstring>> ocekavane;
    };
    const Vystup vystupy[] = {
        {"texty_souradnice.csv",
         [&](std::wostream& f) {
             // The header is asked for without SOUR_VSECHNY_BODY, because that flag adds points
             // and no column.
             HlavickaSouradnicDoCsv(SOUR_NAZEV | SOUR_STANICENI, f);
             projekt->SouradniceDoCsv({SOUR_NAZEV | SOUR_STANICENI | SOUR_VSECHNY_BODY}, f);
         },
         {{L"OznLomu", L"Staničení", L""},
          {sit},
          {stoka, L"10,000000", L"m"},
          {bod0, L"0,000000", L""},
          {bod1, L"10,000000", L""}}},
        {"texty_trasy.csv",
         [&](std::wostream& f) {
             SouhrnDelek souhrn;
             projekt->TrasyDoCsv({CSV_DLOUHY_NAZEV | CSV_POPIS | CSV_SO | CSV_MATERIAL | CSV_DELKA}, f, souhrn, false);
         },
         {{sit, L""},
          {L"Název trasy", L"Popis", L"SO", L"Materiál", L"Délka trasy", L""},
          {stoka, popis, so, nazevMaterialu, L"10,000000", L""},
          {L""},
          {L"Přípojka", L"Popis", L"SO", L"Materiál", L"Délka trasy", L""},
          {L""}}},
        {"texty_vykopy.csv", [&](std::wostream& f) { projekt->VykopyDoCsv({1}, f, false); },
         {{L"Název trasy / přípojky", L"Plocha výkopu [m2]", L"Podsyp [m2]", L"Obsyp[m2]"},
          {sit},
          {stoka, L"21", L"1", L"5"}}},
        {"texty_sachty.csv", [&](std::wostream& f) { projekt->SachtyDoCsv({}, f, false); },
         {{L"Šachta", L"UT", L"Dno", L"Spadiště"},
          {sit},
          {bod0, L"252,000000", L"250,000000"},
          {bod1, L"252,000000", L"250,000000"}}},
    };
    for (const Vystup& v : vystupy) {
        SCOPED_TRACE(v.soubor);
        // The returned bytes are dropped on purpose: quoting is judged here by what a csv reader
        // gets back and not by how it is written.
        doSouboru(v.soubor, v.zapis);
        EXPECT_EQ(radky(v.soubor), v.ocekavane);
    }
}

// The table of a network drawn as a table entity: the drawing passes the audit untouched.
TEST_F(TrasaVystupyTest, TheDrawnTablePassesTheAudit)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{-745123.456, -1043210.987}, {-745103.456, -1043210.987}, {-745090, -1043200}});
    bod(a, 0)->NastavTeren(0, 251.9, 4);
    bod(a, 0)->NastavTeren(1, 251.4, 4);
    bod(a, 0)->NastavUlozeneVysky(248.5, NEZADANO);
    cesta(L"Stoka B", {{-745000, -1043000}, {-745010, -1043000}});
    const int32_t f = SOUR_NAZEV | SOUR_XY | SOUR_PROHODIT | SOUR_STANICENI | SOUR_PT | SOUR_UT | SOUR_NIVELETA |
                      SOUR_VSECHNY_BODY;
    CVyxTabulka t;
    PripravTabulkuSouradnic(t, f);
    kanal->SouradniceDoAcadu({f}, t);
    // The network's name, Stoka A1 with three points, Stoka B with two: 1 + 1 + 3 + 1 + 2 rows. It
    // is fatal because the rows are indexed right after it.
    ASSERT_EQ(t.Radky.size(), 8u);
    EXPECT_EQ(texty(*t.Radky[0])[0], L"Kanalizace");
    EXPECT_TRUE(t.Radky[0]->Sloucen);
    EXPECT_EQ(texty(*t.Radky[1])[0], L"Stoka A1");
    EXPECT_EQ(texty(*t.Radky[2]), (std::vector<std::wstring>{bod(a, 0)->GetName(), L"1 043 210.987", L"745 123.456",
                                                             L"0.00", L"251.90", L"251.40", L"248.50"}));

    cad::Database& db = doc().database();
    cad::BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    cad::Table* tabulka = nullptr;
    const cad::ObjectId id = VytvorTabulku(tabulka, t, ms);
    // Model space is open for writing only while the table is added. The table is then looked up
    // by its id, which shows that it really became part of the database.
    ms->close();
    ASSERT_FALSE(id.isNull());
    const auto* table = dynamic_cast<const cad::Table*>(db.peek(id));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 10) << "title, header and eight rows";
    EXPECT_EQ(table->cell(0, 0).text, L"Tabulka souřadnic");
    EXPECT_EQ(table->cell(1, 3).text, L"Staničení");
    // The drawn table puts title and header above the rows, so row n of the source is row n + 2
    // here. Cell (4, 1) is thus the X of the first point, and the merged row 2 is the network's
    // name, which spans up to the seventh and last column.
    EXPECT_EQ(table->cell(4, 1).text, L"1 043 210.987");
    EXPECT_TRUE(table->isMergedCell(2, 6));

    const auto soubor = slozkaArtefaktu() / "souradnice.dxf";
    ASSERT_EQ(cad::writeDrawing(db, soubor), cad::Status::Success);
    const std::string zprava = vxtest::ezdxfCheck(soubor);
    // Tests that the report begins with this line. Zero fixes matter as much as zero errors: a
    // drawing that the audit had to repair would also count as faulty. Only the start of the
    // report is printed on failure.
    EXPECT_EQ(zprava.rfind("audit errors=0 fixes=0\n", 0), 0u) << zprava.substr(0, 2000);
}

// ---------------------------------------------------------------------------------------
// Route list

TEST_F(TrasaVystupyTest, RouteListOfOneRouteByteForByte)
{
    // Sections of 40 and 30 metres give the total of 70 and the two lengths under DN 300 and DN
    // 400. With a single material, everything fits on the route's own line.
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {40, 0}, {40, 30}}, {{kamenina, DN300}, {kamenina, DN400}});
    const VolbyVystupu f{CSV_DLOUHY_NAZEV | CSV_MATERIAL | CSV_DIMENZE | CSV_DELKA};
    SouhrnDelek souhrn;
    const std::string jeden = doSouboru("trasa_jeden_material.csv", [&](std::wostream& s) { a->TrasyDoCsv(f, s, souhrn, true); });
    EXPECT_EQ(jeden, csvBajty(L"Název trasy;Materiál;Dimenze;Délka trasy;DN 300;DN 400;\n"
                            L"Stoka A1;Keramika;DN 300,DN 400;70,000000;40,000000;30,000000;\n"));
    EXPECT_EQ(radkyArtefaktu("trasa_jeden_material.csv"),
              L"Název trasy|Materiál|Dimenze|Délka trasy|DN 300|DN 400|\n"
              L"Stoka A1|Keramika|DN 300,DN 400|70,000000|40,000000|30,000000|\n");

    // Two materials: no material and no lengths on the route line; one line per material
    // with its lengths under the columns in the stream's own form.
    bod(a, 1)->GetVlastniUsek()->PriradMaterial(pvc);
    // PVC has no DN 400, so the size changes together with the material. With the next line the
    // sizes trade places: Keramika now has 40 metres of DN 400 and PVC 30 metres of DN 300, so
    // each material line fills a different column.
    bod(a, 1)->GetVlastniUsek()->PriradProfil(pvc->NajdiProfil(DN300));
    bod(a, 0)->GetVlastniUsek()->PriradProfil(kamenina->NajdiProfil(DN400));
    // The summary collects lengths during an export. A new one is used so that the lengths of the
    // first export cannot enter the second.
    SouhrnDelek dva;
    const std::string dvaMat = doSouboru("trasa_dva_materialy.csv", [&](std::wostream& s) { a->TrasyDoCsv(f, s, dva, true); });
    EXPECT_EQ(dvaMat, csvBajty(L"Název trasy;Materiál;Dimenze;Délka trasy;DN 300;DN 400;\n"
                             L"Stoka A1;;DN 300,DN 400;70,000000;\n"
                             L";Keramika;;40,000000;;40;\n"
                             L";PVC;;30,000000;30;\n"));
    EXPECT_EQ(radkyArtefaktu("trasa_dva_materialy.csv"), L"Název trasy|Materiál|Dimenze|Délka trasy|DN 300|DN 400|\n"
                                                         L"Stoka A1||DN 300,DN 400|70,000000|\n"
                                                         L"|Keramika||40,000000||40|\n"
                                                         L"|PVC||30,000000|30|\n");
}

// A section without a profile has no size column, but its length is its material's: the
// route's and the network's material lines and sums keep it.
TEST_F(TrasaVystupyTest, ASectionWithoutASizeCountsForItsMaterialOnly)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {40, 0}, {40, 30}}, {{kamenina, DN300}, {pvc, DN150}});
    // Takes the size away and leaves the material. DN 150 then has no column at all, and the 30
    // metres of PVC stand only in the length column, so the route's total still agrees with its
    // material lines.
    bod(a, 1)->GetVlastniUsek()->PriradProfil(nullptr);
    std::wostringstream s;
    SouhrnDelek souhrn;
    a->TrasyDoCsv({CSV_DLOUHY_NAZEV | CSV_MATERIAL | CSV_DIMENZE | CSV_DELKA}, s, souhrn, true);
    EXPECT_EQ(s.str(), L"Název trasy;Materiál;Dimenze;Délka trasy;DN 300;\n"
                       L"Stoka A1;;DN 300;70,000000;\n"
                       L";Keramika;;40,000000;40;\n"
                       L";PVC;;30,000000;\n");

    dialog.filtr = ccTrasa;
    std::wostringstream n;
    SouhrnDelek k;
    kanal->TrasyDoCsv({CSV_MATERIAL | CSV_DELKA | CSV_SUMY}, n, k, false);
    // Only the material sums matter here, so they are searched for within the output instead of
    // comparing the whole list.
    EXPECT_NE(n.str().find(L"\n;Keramika;;40,000000;\n;PVC;;30,000000;\n"), std::wstring::npos) << n.str();
}

TEST_F(TrasaVystupyTest, RouteListFieldsFollowTheFlags)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {12.5, 0}, {20, 0}}, {{pvc, DN150}, {pvc, DN200}});
    a->SetPopis(L"Podél silnice");
    a->SetSO(L"SO 301");
    // An object sits on the second section: out of the materials and lengths, but its
    // size stays in the size list.
    CVyxUsek* objekt = bod(a, 1)->GetVlastniUsek();
    // The object takes the second section, 7.5 metres, out of the material sums. The route's total
    // stays 20, while DN 150 and PVC get 12.5 each.
    objekt->SetObjekt(new CVyxObjekt(objekt));
    // The flags and the whole output expected for them. With no flag only the short name is
    // written, which keeps its leading space. In the last case DN 200 has a column but no length,
    // and the line simply ends after its last filled cell.
    struct {
        int32_t f;
        const wchar_t* radky;
    } pripady[] = {
        {0, L"Název;\n A1;\n"},
        {CSV_DLOUHY_NAZEV | CSV_DELKA, L"Název trasy;Délka trasy;\nStoka A1;20,000000;\n"},
        {CSV_POPIS | CSV_SO | CSV_MATERIAL, L"Název;Popis;SO;Materiál;\n A1;Podél silnice;SO 301;PVC;\n"},
        {CSV_DIMENZE, L"Název;Dimenze;DN 150;DN 200;\n A1;DN 150,DN 200;12,500000;\n"},
    };
    for (const auto& p : pripady) {
        std::wostringstream s;
        SouhrnDelek souhrn;
        a->TrasyDoCsv({p.f}, s, souhrn, true);
        EXPECT_EQ(s.str(), p.radky) << p.f;
        // The material lengths are collected whichever columns are asked for, even with no flags
        // at all, since a network needs them for its sums.
        EXPECT_EQ(souhrn.materialy, (std::map<std::wstring, DelkyPodleDN>{{L"PVC", {{DN150, 12.5}}}}));
    }
    // A network's route gets the network's columns and writes no header.
    std::wostringstream s;
    SouhrnDelek souhrn;
    // Stands in for a network whose routes use three sizes. The route has to place its lengths by
    // these columns instead of finding its own, and it leaves out the empty cells at the end.
    souhrn.dimenze = {{DN150, 0}, {DN200, 0}, {DN300, 0}};
    a->TrasyDoCsv({CSV_DIMENZE}, s, souhrn, false);
    EXPECT_EQ(s.str(), L" A1;DN 150,DN 200;12,500000;\n");
    EXPECT_EQ(KratkyNazev(L"Stoka"), L"Stoka");
    // The short name runs from the last space, the space included; a name without a space is
    // returned whole, as the line above shows.
    EXPECT_EQ(KratkyNazev(L"Stoka A 12"), L" 12");
}

TEST_F(TrasaVystupyTest, NetworkRouteListWithTheRoutesOwnLines)
{
    cesta(L"Stoka A1", {{0, 0}, {40, 0}, {40, 30}}, {{kamenina, DN300}, {kamenina, DN400}});
    cesta(L"Stoka B", {{0, 50}, {10, 50}}, {{pvc, DN150}});
    // Without this a second block with the heading of the connections would follow the routes.
    dialog.filtr = ccTrasa;
    SouhrnDelek k;
    const std::string bajty = doSouboru("trasy_site.csv", [&](std::wostream& s) {
        kanal->TrasyDoCsv({CSV_DLOUHY_NAZEV | CSV_MATERIAL | CSV_DIMENZE | CSV_DELKA | CSV_SUMY}, s, k, false);
    });
    // The columns are all the sizes used by any route of the network. Stoka A1 therefore has an
    // empty cell under DN 150, while the line of Stoka B ends after it. The sum line adds 70 and
    // 10 to 80, and the material lines after the blank line split the same lengths again.
    EXPECT_EQ(bajty, csvBajty(L"Kanalizace;\n"
                            L"Název trasy;Materiál;Dimenze;Délka trasy;DN 150;DN 300;DN 400;\n"
                            L"Stoka A1;Keramika;DN 300,DN 400;70,000000;;40,000000;30,000000;\n"
                            L"Stoka B;PVC;DN 150;10,000000;10,000000;\n"
                            L"SUMA;;;80,000000;10,000000;40,000000;30,000000;\n"
                            L"\n"
                            L";Keramika;;70,000000;;40,000000;30,000000;\n"
                            L";PVC;;10,000000;10,000000;\n"
                            L"\n"));
    EXPECT_NE(radkyArtefaktu("trasy_site.csv").find(L"Stoka B|PVC|DN 150|10,000000|10,000000|\n"), std::wstring::npos);
}

// ---------------------------------------------------------------------------------------
// Excavation areas

TEST_F(TrasaVystupyTest, ExcavationAreasOfTrapezoids)
{
    // Flat terrain 2.0 m above a horizontal invert: 10 x 2.1; a pipe 0.2 m outside:
    // bedding 10 x 0.1, surround 10 x 0.5.
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {10, 0}}, {{pvc, DN200}});
    // Given in millimetres: 200 is the pipe of 0.2 m in the calculation. The depth of 2.1 is the
    // 2.0 between terrain and invert plus the 0.1 of bedding.
    pvc->NajdiProfil(DN200)->NastavVnejsiPrumer(200.0f);
    for (CVyxLomBod* l : a->GetLomy()) {
        l->NastavTeren(1, 252.0, 4);
        l->NastavUlozeneVysky(250.0, NEZADANO);
    }
    std::wostringstream s;
    // The argument is the terrain layer from which the depth is measured. Layer 1 also gives the
    // name in the first header line; the last argument turns both header lines on.
    a->VykopyDoCsv({1}, s, true);
    EXPECT_EQ(s.str(), L"Od terénu:;UPRAVENÝ TERÉN (UT)\n"
                       L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\n"
                       L"Stoka A1;21;1;5\n");

    // An object between stations 10 and 20: no bedding or surround there, and one
    // trapezoid from station 20 back to station 0 spans it.
    CVyxTrasa* b = cesta(L"Stoka B", {{0, 10}, {10, 10}, {20, 10}, {30, 10}}, {{pvc, DN200}, {pvc, DN200}, {pvc, DN200}});
    // With 0.1 of bedding the depths are 3.1, 3.1, 4.1 and 4.1. The step lies within the object's
    // section, so a trapezoid that stopped at the object would give a different area.
    const double teren[] = {253.0, 253.0, 254.0, 254.0};
    const double dno[] = {250.0, 250.0, 250.0, 250.0};
    for (std::size_t i = 0; i < 4; ++i) {
        bod(b, i)->NastavTeren(0, teren[i], 4);
        bod(b, i)->NastavUlozeneVysky(dno[i], NEZADANO);
    }
    CVyxUsek* objekt = bod(b, 1)->GetVlastniUsek();
    objekt->SetObjekt(new CVyxObjekt(objekt));
    std::wostringstream t;
    b->VykopyDoCsv({0}, t, false);
    // 10 x 4.1 from 30 to 20, then 20 x (4.1 + 3.1) / 2 from 20 to 0.
    EXPECT_EQ(t.str(), L"Stoka B;113;2;10\n");

    // Both routes into a file, in code page 1250, and read back by Python's csv module.
    const std::string bajty = doSouboru("vykopy.csv", [&](std::wostream& f) {
        // Only the first call writes the header, so the two routes form one table under it.
        a->VykopyDoCsv({1}, f, true);
        b->VykopyDoCsv({0}, f, false);
    });
    const std::wstring text = L"Od terénu:;UPRAVENÝ TERÉN (UT)\n"
                              L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]\n"
                              L"Stoka A1;21;1;5\n"
                              L"Stoka B;113;2;10\n";
    EXPECT_EQ(bajty, csvBajty(text));
    EXPECT_EQ(radkyArtefaktu("vykopy.csv"), L"Od terénu:|UPRAVENÝ TERÉN (UT)\n"
                                           L"Název trasy / přípojky|Plocha výkopu [m2]|Podsyp [m2]|Obsyp[m2]\n"
                                           L"Stoka A1|21|1|5\n"
                                           L"Stoka B|113|2|10\n");
}

// The second end has no height in layer 1. The question must name the layer and the route and be
// asked just once, and the output stays empty although the header was requested, so the check has
// to come before any writing.
TEST_F(TrasaVystupyTest, ExcavationWithoutTheLayerAtTheEndsWarnsAndWritesNothing)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {10, 0}}, {{pvc, DN200}});
    bod(a, 0)->NastavTeren(1, 252.0, 4);
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        EXPECT_EQ(q.text, L"Terén, od kterého počítáme výkopy (UPRAVENÝ TERÉN (UT)),\nmusí být zadán alespoň v "
                          L"koncových bodech trasy\ntrasa Stoka A1 jej zadaný nemá");
        EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
        return ui::Answer{ui::IdOk};
    }};
    std::wostringstream s;
    a->VykopyDoCsv({1}, s, true);
    EXPECT_EQ(s.str(), L"");
    EXPECT_EQ(prompter.asked().size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Manholes

TEST_F(TrasaVystupyTest, ManholeLinesWithDropsOfTheJoinedConnections)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {20, 0}, {40, 0}}, {{pvc, DN300}, {pvc, DN300}});
    for (std::size_t i = 0; i < 3; ++i) {
        bod(a, i)->VytvorSachtu();
        bod(a, i)->NastavTeren(1, 253.0 - 0.5 * double(i), 4);
    }
    bod(a, 0)->NastavUlozeneVysky(250.0, NEZADANO);
    // 249.8 is the bottom and 249.5 the manhole's own drop, which is written ahead of those of the
    // connections.
    bod(a, 1)->NastavUlozeneVysky(249.8, 249.5);
    // The last point has no grade level: no line.

    // Two connections joined at the middle manhole, both with a drop at their mouth.
    CVyxPripojka* pripojky[2] = {};
    // The connections are made and joined in the reverse of the order in which their drops must
    // appear, so a list that merely followed the joining order would fail.
    const wchar_t* nazvy[2] = {L"Přípojka 2", L"Přípojka 1"};
    for (int i = 0; i < 2; ++i) {
        CVyxPripojka* p = trasa<CVyxPripojka>(kanal, nazvy[i]);
        p->PridejLom({20, 0});
        p->PridejLom({20, 10.0 + i});
        // Adds the mouth flag to the flags the point already has; assigning it alone would clear
        // them.
        bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
        bod(a, 1)->PridejPripojku(p);
        pripojky[i] = p;
    }
    dialog.filtr = ccTrasa | ccPripojka;
    // The mouth's levels are the manhole's; its own drop is stored raw.
    bod(pripojky[0], 0)->NastavUlozeneVysky(249.9, 250.6);
    bod(pripojky[1], 0)->NastavUlozeneVysky(249.9, 250.4);

    const std::string bajty = doSouboru("sachty.csv", [&](std::wostream& s) { projekt->SachtyDoCsv({}, s, false); });
    // A line grows by one cell for each drop, so it may be longer than the header: the middle
    // manhole has its own drop and two from connections, the first has none and ends after the
    // bottom. The third has a manhole and terrain but no level and is left out. The mouths' own
    // level 249.9 appears nowhere.
    EXPECT_EQ(bajty, csvBajty(L"Šachta;UT;Dno;Spadiště\n"
                            L"Kanalizace\n" +
                            std::wstring(bod(a, 0)->GetName()) + L";253,000000;250,000000\n" +
                            bod(a, 1)->GetName() + L";252,500000;249,800000;249,500000;250,400000;250,600000\n"));
    EXPECT_NE(radkyArtefaktu("sachty.csv").find(L"|252,500000|249,800000|249,500000|250,400000|250,600000\n"),
              std::wstring::npos);
}

// Terrain points along a section add their own trapezoids; one without a height in the
// layer would enter with -1000 and is passed over (the trapezoid spans it).
TEST_F(TrasaVystupyTest, ExcavationThroughTheTerrainPointsOfASection)
{
    CVyxTrasa* a = cesta(L"Stoka A1", {{0, 0}, {20, 0}}, {{pvc, DN200}});
    pvc->NajdiProfil(DN200)->NastavVnejsiPrumer(200.0f);
    for (CVyxLomBod* l : a->GetLomy()) {
        l->NastavTeren(1, 252.0, 4);
        l->NastavUlozeneVysky(250.0, NEZADANO);
    }
    CVyxUsek* u = bod(a, 0)->GetVlastniUsek();
    CVyxTerBod* vrchol = nullptr;
    // Fatal because the pointer filled in by the call is used on the next line.
    ASSERT_TRUE(u->PridejTerBod({10, 0}, vrchol, TYP_BODU_UZIVATEL, false));
    vrchol->NastavTeren(1, 254.0, 4);
    CVyxTerBod* bezVysky = nullptr;
    ASSERT_TRUE(u->PridejTerBod({15, 0}, bezVysky, TYP_BODU_UZIVATEL, false));
    // The height is cleared explicitly and then checked, since the test has a meaning only if this
    // point really lacks layer 1. It lies between the peak at station 10 and the end at 20, where
    // the second trapezoid must pass over it.
    bezVysky->NastavTeren(1, NEZADANO, 0);
    ASSERT_EQ(bezVysky->GetVyskaTerenu(1), NEZADANO);
    std::wostringstream s;
    a->VykopyDoCsv({1}, s, false);
    // 10 x (2.1 + 4.1) / 2 twice: 62; without the pass-over it would be about -5000.
    EXPECT_EQ(s.str(), L"Stoka A1;62;2;10\n");
}
