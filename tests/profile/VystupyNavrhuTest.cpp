// Everything the system writes of a design, from the CSV reports to the drawn profiles,
// plan labels, manhole diagrams and the setting-out table:
// - of a complete design, the same as the files kept under zlate/uplny_navrh (the bytes of
//   the CSV files, and a text listing of every drawn entity);
// - of a design half done (levels, slopes and terrain heights missing here and there), no
//   -1000 and no quantity computed from it, while the values that are set come out as in
//   the complete design; the excavation report is the same before and after the project
//   is saved and opened again.
// VX_ZAPSAT_ZLATE=1 in the environment writes the files of the complete design anew.
#include "ProfilFixture.h"
#include "../cut/CsvSoubory.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxVystupy.h"
#include "_Cut/PopisySituace.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"

#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <regex>
#include <sstream>
#include <variant>

using namespace proftest;

namespace {

namespace fs = std::filesystem;

constexpr int32_t SLOUPCE_VSE = SOUR_NAZEV | SOUR_XY | SOUR_STANICENI | SOUR_PT | SOUR_UT | SOUR_HTU | SOUR_NIVELETA |
                                SOUR_VSECHNY_BODY;
constexpr int32_t TRASY_VSE = CSV_DLOUHY_NAZEV | CSV_DELKA | CSV_MATERIAL | CSV_DIMENZE | CSV_POPIS | CSV_SUMY | CSV_SO;
// Break labels: name, heights, drop; section labels: material, profile, length, slope.
constexpr int32_t POPISY_VSE = 0x7F;

std::string c4(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

std::string u8(const std::wstring& s) { return os::toUtf8(s); }

// A printed text on one line of a listing: its line breaks written as "\n".
std::string jednaRadka(const std::wstring& s)
{
    std::wstring v;
    for (wchar_t z : s)
        v += z == L'\n' ? std::wstring(L"\\n") : z == L'\r' ? std::wstring(L"\\r") : std::wstring(1, z);
    return u8(v);
}

fs::path slozkaZlatych() { return os::pathFromUtf8(VX_SOURCE_DIR + "/tests/profile/zlate/uplny_navrh"); }

// Numbers that can only come from a value that is not set: -1000 itself, a depth or a
// cover measured down to it (about 1250 here), a slope or an area computed from it
// (thousands). The design's coordinates (x 1000 to 1100, y about 2000), levels, depths,
// stations, capacities and areas stay clear of these.
std::vector<std::wstring> podezrelaCisla(const std::wstring& text)
{
    std::vector<std::wstring> nalezena;
    static const std::wregex cislo(LR"([-+]?\d+(?:[.,]\d+)?)");
    for (std::wsregex_iterator it(text.begin(), text.end(), cislo), konec; it != konec; ++it) {
        std::wstring s = it->str();
        std::replace(s.begin(), s.end(), L',', L'.');
        const double v = std::wcstod(s.c_str(), nullptr);
        const double a = std::fabs(v);
        if ((v <= -999.0 && v > -1001.0) || (a >= 1200.0 && a <= 1400.0) || a >= 5000.0)
            nalezena.push_back(it->str());
    }
    return nalezena;
}

// The cells of a CSV text (code page 1250, CR LF), row by row.
std::vector<std::vector<std::wstring>> bunky(const std::string& bajty)
{
    std::vector<std::vector<std::wstring>> radky;
    std::wstringstream text(os::fromCp1250(bajty));
    std::wstring radek;
    while (std::getline(text, radek)) {
        if (!radek.empty() && radek.back() == L'\r')
            radek.pop_back();
        std::vector<std::wstring> r;
        std::wstring::size_type od = 0;
        for (;;) {
            const auto sep = radek.find(L';', od);
            r.push_back(radek.substr(od, sep == std::wstring::npos ? std::wstring::npos : sep - od));
            if (sep == std::wstring::npos)
                break;
            od = sep + 1;
        }
        radky.push_back(r);
    }
    return radky;
}

// The cells that show -1000, as "first cell: cell".
std::vector<std::wstring> sNezadanou(const std::vector<std::vector<std::wstring>>& radky)
{
    std::vector<std::wstring> nalezene;
    for (const auto& r : radky)
        for (const std::wstring& b : r)
            if (b.find(L"-1000") != std::wstring::npos)
                nalezene.push_back(r[0] + L": " + b);
    return nalezene;
}

// The row whose first cell is the text; empty when none.
std::vector<std::wstring> radekSJmenem(const std::vector<std::vector<std::wstring>>& radky, const std::wstring& jmeno)
{
    for (const auto& r : radky)
        if (!r.empty() && r[0] == jmeno)
            return r;
    return {};
}

} // namespace

class VystupyNavrhuTest : public ProfilTest {
protected:
    VystupyNavrhuTest()
    {
        // Network ids of their own, so that the drawing's block names and tags repeat.
        stoka->SetIdSite(0x5A3C1);
        voda->SetIdSite(0x5A3C2);
        // A service connection from A's third point, twelve metres to the south.
        std::list<cad::Point2d> body{{1060, 2000}, {1060, 1988}};
        p = stoka->PridejPripojku(bod(a, 2), body);
        p->GetRez().m_bUmisteniZname = 1;
        p->GetRez().m_ZakladniBod = cad::Point2d(0, 1800);
        vysky(bod(p, 1), 247.84, NEZADANO, 249.6, 250.1);
        // Of the fixture's PVC, whose roughness is known.
        p->NastavMaterialUseku(bod(p, 0), bod(p, 0), pvc);
        p->NastavDimenziUseku(bod(p, 0), bod(p, 0), 14);
        // Break names of their own route's letter, so that a line names its point.
        a->NastavNazevLomu(L"A");
        b->NastavNazevLomu(L"B");
        r->NastavNazevLomu(L"R");
        p->NastavNazevLomu(L"P");
    }

    // The complete design: every level and the shown terrain heights set.
    void uplny()
    {
        vysky(bod(a, 2), 247.3, NEZADANO, 249.5, 250.0);
        bod(a, 1)->GetTer()->SetVyska(1, 250.5, TER_UZIVATEL);   // shared with B's mouth
        if (terA)
            terA->GetTer()->SetVyska(1, 251.1, TER_UZIVATEL);
        bod(p, 0)->NastavUlozeneVysky(NEZADANO, 247.6);   // the connection's own invert at the joint
        // The building level (HTU) that the setting-out table lists, at every point.
        for (CVyxTrasa* t : {a, b, r, static_cast<CVyxTrasa*>(p)})
            for (CVyxLomBod* l : t->GetLomy())
                l->GetTer()->SetVyska(2, l->GetTer()->GetVyska(0) - 0.3, TER_UZIVATEL);
        if (terA)
            terA->GetTer()->SetVyska(2, 250.5, TER_UZIVATEL);
    }

    // The design half done: A's third point without a level (so both sections at it have
    // no slope and the connection's joint no level), A's second point and the terrain
    // point without UT, and a route C whose far end has terrain but no level, whose middle
    // point has nothing at all and whose first point is marked with a drop that has no
    // level.
    void nedokonceny()
    {
        c = trasa(stoka, L"Stoka C", {{0, -40}, {40, -40}, {80, -40}});
        c->GetRez().m_bUmisteniZname = 1;
        c->GetRez().m_ZakladniBod = cad::Point2d(0, 2200);
        vysky(bod(c, 0), 249.0, NEZADANO, 251.0, 251.5);
        vysky(bod(c, 2), NEZADANO, NEZADANO, 250.0, 250.5);
        bod(c, 0)->SetPriznaky(bod(c, 0)->GetPriznaky() | LOM_SPADISTE);
        c->NastavNazevLomu(L"C");
    }

    fs::path slozka()
    {
        const fs::path s = os::pathFromUtf8(VX_BINARY_DIR + "/artifacts/vystupy/" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(s);
        return s;
    }

    // One CSV export into a file of the test's artefact folder; the file's bytes.
    std::string csv(const std::string& jmeno, const std::function<void(std::wostream&)>& zapis)
    {
        const fs::path soubor = slozka() / jmeno;
        {
            CsvSoubor s(os::wideFromPath(soubor));
            EXPECT_TRUE(s.JeOtevreny());
            zapis(s);
            s.Zavri();
        }
        return vxtest::readFile(soubor);
    }

    // Every CSV report of the project and of route A.
    std::map<std::string, std::string> csvSoubory()
    {
        std::map<std::string, std::string> v;
        v["souradnice.csv"] = csv("souradnice.csv", [&](std::wostream& s) {
            HlavickaSouradnicDoCsv(SLOUPCE_VSE, s);
            projekt->SouradniceDoCsv({SLOUPCE_VSE}, s);
        });
        v["souradnice_A.csv"] = csv("souradnice_A.csv", [&](std::wostream& s) {
            HlavickaSouradnicDoCsv(SLOUPCE_VSE, s);
            a->SouradniceDoCsv({SLOUPCE_VSE}, s);
        });
        v["trasy.csv"] = csv("trasy.csv", [&](std::wostream& s) {
            SouhrnDelek souhrn;
            projekt->TrasyDoCsv({TRASY_VSE}, s, souhrn, true);
        });
        v["trasy_A.csv"] = csv("trasy_A.csv", [&](std::wostream& s) {
            SouhrnDelek souhrn;
            a->TrasyDoCsv({TRASY_VSE}, s, souhrn, true);
        });
        for (int vrstva : {0, 1})
            v["vykopy_" + std::to_string(vrstva) + ".csv"] =
                csv("vykopy_" + std::to_string(vrstva) + ".csv",
                    [&](std::wostream& s) { projekt->VykopyDoCsv({vrstva}, s, true); });
        v["vykopy_A.csv"] = csv("vykopy_A.csv", [&](std::wostream& s) { a->VykopyDoCsv({1}, s, true); });
        v["sachty.csv"] = csv("sachty.csv", [&](std::wostream& s) { projekt->SachtyDoCsv({0}, s, true); });
        v["sachty_A.csv"] = csv("sachty_A.csv", [&](std::wostream& s) { a->SachtyDoCsv({0}, s, true); });
        return v;
    }

    // The setting-out table of the project with every column, one line per row.
    std::wstring tabulkaSouradnic()
    {
        CVyxTabulka tabulka;
        PripravTabulkuSouradnic(tabulka, SLOUPCE_VSE);
        projekt->SouradniceDoAcadu({SLOUPCE_VSE}, tabulka);
        std::wstring text;
        for (const RadekTabulky* r : tabulka.Radky) {
            text += r->Sloucen ? L"=" : L"";
            for (const BunkaTabulky& b : r->Bunky)
                text += b.Text + L"|";
            text += L"\n";
        }
        return text;
    }

    // The break, section and route labels of both networks in plan, then the manhole
    // diagrams of its sewers at (0, -500).
    void popisyAHodiny()
    {
        for (CVyxSit* s : {stoka, voda}) {
            closeModel();
            PopisSituaci(*s, POPISY_VSE, TRASY_VSE, ccTrasa | ccPripojka);
        }
        cad::Point3d bod(0.0, -500.0, 0.0);
        projekt->VykresliSachtoveHodiny(model(), bod);
        closeModel();
    }

    // One entity as a line: kind, layer, texts, attributes, dynamic values and places.
    std::string radekEntity(cad::ObjectId id)
    {
        const auto* e = peek<cad::Entity>(id);
        if (!e)
            return "?\n";
        std::string hladina;
        if (const auto* l = peek<cad::LayerRecord>(e->layer()))
            hladina = u8(l->name());
        std::string r;
        if (const auto* t = dynamic_cast<const cad::Text*>(e))
            r = "TEXT|" + hladina + "|" + jednaRadka(t->textString()) + "|" + c4(t->anchorPoint().x) + "|" +
                c4(t->anchorPoint().y) + "|" + c4(t->height()) + "|" + c4(t->rotation()) + "|" +
                std::to_string(int(t->horizontalMode())) + std::to_string(int(t->verticalMode()));
        else if (const auto* l = dynamic_cast<const cad::Line*>(e))
            r = "LINE|" + hladina + "|" + c4(l->startPoint().x) + "|" + c4(l->startPoint().y) + "|" +
                c4(l->endPoint().x) + "|" + c4(l->endPoint().y);
        else if (const auto* k = dynamic_cast<const cad::Circle*>(e))
            r = "CIRCLE|" + hladina + "|" + c4(k->center().x) + "|" + c4(k->center().y) + "|" + c4(k->radius());
        else if (const auto* el = dynamic_cast<const cad::Ellipse*>(e))
            r = "ELLIPSE|" + hladina + "|" + c4(el->center().x) + "|" + c4(el->center().y);
        else if (const auto* m = dynamic_cast<const cad::MText*>(e))
            r = "MTEXT|" + hladina + "|" + jednaRadka(m->contents()) + "|" + c4(m->location().x) + "|" + c4(m->location().y) +
                "|" + c4(m->rotation());
        else if (const auto* ml = dynamic_cast<const cad::Multileader*>(e))
            r = "MLEADER|" + hladina + "|" + jednaRadka(ml->contents()) + "|" + c4(ml->textLocation().x) + "|" +
                c4(ml->textLocation().y);
        else if (const auto* ref = dynamic_cast<const cad::BlockReference*>(e)) {
            std::string blok;
            if (const auto* d = peek<cad::BlockTableRecord>(ref->dynamicBlockRecord()))
                blok = u8(d->name());
            r = "INSERT|" + hladina + "|" + blok + "|" + c4(ref->position().x) + "|" + c4(ref->position().y) + "|" +
                c4(ref->rotation()) + "|" + c4(ref->scaleFactors().x);
            for (cad::ObjectId at : ref->attributes())
                if (const auto* a = peek<cad::Attribute>(at))
                    r += "|" + u8(a->tag()) + "=" +
                         jednaRadka(a->isMultiline() ? a->multilineText().contents : a->textString());
            for (const cad::DynamicPropertyValue& d : ref->dynamicProperties()) {
                r += "|" + u8(d.name) + ":";
                if (const double* x = std::get_if<double>(&d.value))
                    r += c4(*x);
                else if (const int16_t* i = std::get_if<int16_t>(&d.value))
                    r += std::to_string(*i);
                else
                    r += jednaRadka(std::get<std::wstring>(d.value));
            }
        } else
            r = "?|" + hladina;
        return r + "\n";
    }

    std::string vypisBloku(cad::ObjectId blok)
    {
        std::string v;
        if (const auto* b = peek<cad::BlockTableRecord>(blok))
            for (cad::ObjectId id : b->entities())
                v += radekEntity(id);
        return v;
    }

    // What the drawing holds: the setting-out table, the labels and diagrams of model space
    // and each route's profile block, drawn route by route (the drawing fills the levels
    // it interpolates, so it comes last).
    std::string vykres()
    {
        std::string v = "# Tabulka souřadnic\n" + u8(tabulkaSouradnic());
        popisyAHodiny();
        v += "# Model\n" + vypisBloku(db().modelSpace());
        std::vector<CVyxTrasa*> trasy{a, b, r, p};
        if (c)
            trasy.push_back(c);
        for (CVyxTrasa* t : trasy) {
            nakresli(t, false);
            v += "# Řez " + u8(t->GetNazev()) + "\n" + vypisBloku(blokRezu(t));
        }
        return v;
    }

    // Every output: the CSV files, then the drawing's listing.
    std::map<std::string, std::string> vystupy()
    {
        std::map<std::string, std::string> v = csvSoubory();
        v["vykres.txt"] = vykres();
        return v;
    }

    // Every text of an output that shows a value that is not set, or one computed from it.
    static std::vector<std::wstring> podezrele(const std::map<std::string, std::string>& v)
    {
        std::vector<std::wstring> nalezene;
        for (const auto& [jmeno, bajty] : v) {
            const std::wstring text = jmeno == "vykres.txt" ? os::fromUtf8(bajty) : os::fromCp1250(bajty);
            std::wstringstream radky(text);
            std::wstring radek;
            while (std::getline(radky, radek)) {
                // Coordinates of drawn entities are places, not printed values.
                std::wstring tisk = radek;
                if (jmeno == "vykres.txt") {
                    const auto prvni = radek.find(L'|');
                    const auto druha = prvni == std::wstring::npos ? prvni : radek.find(L'|', prvni + 1);
                    if (radek.rfind(L"LINE|", 0) == 0 || radek.rfind(L"CIRCLE|", 0) == 0 ||
                        radek.rfind(L"ELLIPSE|", 0) == 0 || druha == std::wstring::npos)
                        continue;
                    // The printed part: text, contents or attributes; the places after it.
                    tisk = radek.substr(druha + 1);
                    if (radek.rfind(L"INSERT|", 0) == 0) {
                        const auto atributy = tisk.find(L'|', tisk.find(L'|', tisk.find(L'|', tisk.find(L'|') + 1) + 1) + 1);
                        tisk = atributy == std::wstring::npos ? L"" : tisk.substr(atributy);
                    } else {
                        tisk = tisk.substr(0, tisk.find(L'|'));
                    }
                }
                for (const std::wstring& c : podezrelaCisla(tisk))
                    nalezene.push_back(os::fromUtf8(jmeno) + L": " + c + L" in " + radek);
            }
        }
        return nalezene;
    }

    CVyxPripojka* p = nullptr;
    CVyxTrasa* c = nullptr;
};

// ---------------------------------------------------------------------------------------
// The complete design

TEST_F(VystupyNavrhuTest, EveryOutputOfACompleteDesignIsAsBefore)
{
    uplny();
    const std::map<std::string, std::string> v = vystupy();
    for (const std::wstring& s : podezrele(v))
        ADD_FAILURE() << u8(s);
    // The drawing itself, for a person to look at.
    EXPECT_EQ(cad::writeDrawing(db(), slozka() / "uplny_navrh.dxf"), cad::Status::Success);
    const bool zapsat = std::getenv("VX_ZAPSAT_ZLATE") != nullptr;
    if (zapsat)
        fs::create_directories(slozkaZlatych());
    for (const auto& [jmeno, bajty] : v) {
        const fs::path zlaty = slozkaZlatych() / jmeno;
        if (zapsat)
            vxtest::writeFile(zlaty, bajty);
        ASSERT_TRUE(fs::exists(zlaty)) << jmeno;
        const std::string drive = vxtest::readFile(zlaty);
        if (drive == bajty)
            continue;
        // The first line that differs, for the reader of the failure.
        std::istringstream d(drive), n(bajty);
        std::string rd, rn;
        int cislo = 0;
        while (true) {
            ++cislo;
            const bool md = bool(std::getline(d, rd)), mn = bool(std::getline(n, rn));
            if (!md && !mn)
                break;
            if (rd != rn || md != mn) {
                ADD_FAILURE() << jmeno << " line " << cislo << "\nbefore: " << rd << "\nnow:    " << rn;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The design half done

namespace {

// Answers every question with OK and keeps them, "instruction|text" each.
struct Otazky {
    ui::ScriptedPrompter prompter{[this](const ui::Question& q) {
        texty.push_back(q.instruction + L"|" + q.text);
        return ui::Answer{ui::IdOk, false};
    }};
    std::vector<std::wstring> texty;
};

// The lines of the complete design's file (kept under zlate/uplny_navrh).
std::vector<std::vector<std::wstring>> zlaty(const std::string& jmeno)
{
    return bunky(vxtest::readFile(slozkaZlatych() / jmeno));
}

} // namespace

// Nothing anywhere shows -1000 or a number computed from it (but the coordinate file,
// which writes -1000 for the programs that read it), and the drawn profiles of the routes
// with levels at their ends are there; the route without one is refused.
TEST_F(VystupyNavrhuTest, NoOutputOfAHalfDoneDesignShowsAValueThatIsNotSet)
{
    nedokonceny();
    Otazky otazky;
    std::map<std::string, std::string> v = vystupy();
    v.erase("souradnice.csv");
    v.erase("souradnice_A.csv");
    const std::vector<std::wstring> nalezene = podezrele(v);
    EXPECT_TRUE(nalezene.empty()) << u8(nalezene.empty() ? L"" : nalezene.front()) << " and "
                                  << (nalezene.empty() ? 0 : nalezene.size() - 1) << " more";
    for (CVyxTrasa* t : {a, b, r, static_cast<CVyxTrasa*>(p)})
        EXPECT_FALSE(blokRezu(t).isNull()) << u8(t->GetNazev());
    EXPECT_TRUE(blokRezu(c).isNull());
    EXPECT_NE(std::find(otazky.texty.begin(), otazky.texty.end(),
                        L"Nelze vykreslit řez Stoka C|Řez musí mít definovánu niveletu alespoň na počátku a konci řezu"),
              otazky.texty.end());
}

// The excavation report takes the levels a route lacks from its grade line, as the model
// fills them before it draws a profile and after it reads a project: the report is the
// same before and after the project is saved and opened again. A route without a level at
// an end is refused with a warning naming the route and the point; the next route goes on.
TEST_F(VystupyNavrhuTest, TheExcavationReportIsTheSameBeforeAndAfterTheProjectIsOpenedAgain)
{
    nedokonceny();
    ASSERT_TRUE(g_pSettings && g_pSettings->JePrepinac(PREP_REGENEROVAT_PO_NACTENI));
    std::map<int, std::string> pred, po;
    {
        Otazky otazky;
        for (int vrstva : {0, 1})
            pred[vrstva] = csv("vykopy_pred_" + std::to_string(vrstva) + ".csv",
                               [&](std::wostream& s) { projekt->VykopyDoCsv({vrstva}, s, true); });
        // C lacks the level at its end; B (by UT) the terrain at its start, as before.
        const std::wstring niveleta = L"|Niveleta, od které počítáme výkopy,\nmusí být zadána alespoň v koncových "
                                      L"bodech trasy\ntrasa Stoka C ji v bodě C2 zadanou nemá";
        const std::wstring teren = L"|Terén, od kterého počítáme výkopy (UPRAVENÝ TERÉN (UT)),\nmusí být zadán "
                                   L"alespoň v koncových bodech trasy\ntrasa Stoka B jej zadaný nemá";
        EXPECT_EQ(otazky.texty, (std::vector<std::wstring>{niveleta, teren, niveleta}));
        ASSERT_FALSE(otazky.prompter.asked().empty());
        EXPECT_EQ(otazky.prompter.asked().front().title, L"VyxCut pro BricsCad");
        EXPECT_EQ(otazky.prompter.asked().front().icon, ui::Icon::Warning);
    }
    for (int vrstva : {0, 1}) {
        const auto radky = bunky(pred[vrstva]);
        // Every route but C (and B by UT), each with its three quantities, in name order.
        std::vector<std::wstring> trasy;
        for (const auto& r : radky)
            if (r.size() == 4 && r[0] != L"Název trasy / přípojky")
                trasy.push_back(r[0]);
        const std::vector<std::wstring> vsechny{L"Přípojka 1", L"Stoka A", L"Stoka B", L"Řad 1"};
        const std::vector<std::wstring> bezB{L"Přípojka 1", L"Stoka A", L"Řad 1"};
        EXPECT_EQ(trasy, vrstva == 0 ? vsechny : bezB);
        // The routes whose values are all set are as in the complete design.
        const auto uplne = zlaty("vykopy_" + std::to_string(vrstva) + ".csv");
        EXPECT_EQ(radekSJmenem(radky, L"Řad 1"), radekSJmenem(uplne, L"Řad 1"));
        if (vrstva == 0) {
            EXPECT_EQ(radekSJmenem(radky, L"Stoka B"), radekSJmenem(uplne, L"Stoka B"));
        }
    }
    EXPECT_TRUE(podezrele({{"vykopy_0.csv", pred[0]}, {"vykopy_1.csv", pred[1]}}).empty());
    // The fill puts 247.85 + (246.50 - 247.85) x 30 / 70 at A's third point.
    const double n2 = (246.5 - 247.85) / 70.0 * 30.0 + 247.85;

    // Saved, opened again (the project's grade lines filled by the read), reported again.
    projekt->SetName(L"Nedokončený návrh");
    const fs::path data = slozka() / "data";
    fs::create_directories(data);
    projekt->SetDatovyAdresar(os::wideFromPath(data) + L"/");
    projekt->SetModified(ZMENA_STRUKTURA);
    ASSERT_TRUE(projekt->SaveToFile(false));
    {
        Otazky otazky;
        otazky.prompter.chooseFile(data / "Nedokončený návrh.vxc");
        ASSERT_TRUE(projekt->LoadFromFile(false));
        auto* stoka2 = projekt->NajdiPotomka(L"Stoka");
        ASSERT_NE(stoka2, nullptr);
        auto* a2 = dynamic_cast<CVyxTrasa*>(stoka2->NajdiPotomka(L"Stoka A"));
        ASSERT_NE(a2, nullptr);
        EXPECT_EQ(bod(a2, 2)->GetNiveleta(true), n2) << "the read fills the level the report took";
        for (int vrstva : {0, 1})
            po[vrstva] = csv("vykopy_po_" + std::to_string(vrstva) + ".csv",
                             [&](std::wostream& s) { projekt->VykopyDoCsv({vrstva}, s, true); });
    }
    EXPECT_EQ(po[0], pred[0]);
    EXPECT_EQ(po[1], pred[1]);
}

// The setting-out file writes a height or level that is not set as the number -1000,
// which the programs reading the file know, where the drawn table leaves the cell empty;
// the values that are set stay where they were, and none is computed from -1000.
TEST_F(VystupyNavrhuTest, TheSettingOutFileWritesValuesNotSetAsMinus1000)
{
    nedokonceny();
    Otazky otazky;
    const auto soubor = bunky(csvSoubory()["souradnice.csv"]);
    const auto uplne = zlaty("souradnice.csv");
    const std::wstring nezadano = L"-1000,000000";
    // Header: OznLomu;X;Y;Staničení;PT;UT;HTU;Niveleta; each point line has eight cells.
    const std::vector<std::wstring> nalezene = sNezadanou(soubor);
    EXPECT_FALSE(nalezene.empty());
    for (const std::wstring& b : nalezene)
        EXPECT_EQ(b.substr(b.find(L": ") + 2), nezadano) << u8(b);
    std::size_t bodu = 0;
    for (const auto& r : soubor)
        if (r.size() == 8 && r[0] != L"OznLomu")
            ++bodu;
    EXPECT_EQ(bodu, 4u + 2u + 2u + 2u + 3u);
    auto radekBodu = [](const std::vector<std::vector<std::wstring>>& radky, const std::wstring& trasa, std::size_t i) {
        // The point lines follow the route's line "name;length;m".
        for (std::size_t k = 0; k < radky.size(); ++k)
            if (radky[k].size() == 3 && radky[k][0] == trasa && radky[k][2] == L"m")
                return k + 1 + i < radky.size() ? radky[k + 1 + i] : std::vector<std::wstring>{};
        return std::vector<std::wstring>{};
    };
    // A's third point: no level (the stored one is what the file shows); the second: no UT.
    const auto a2 = radekBodu(soubor, L"Stoka A", 2);
    const auto a2Uplny = radekBodu(uplne, L"Stoka A", 2);
    ASSERT_EQ(a2.size(), 8u);
    ASSERT_EQ(a2Uplny.size(), 8u);
    EXPECT_EQ(a2[7], nezadano);
    // HTU is set in the complete design only.
    EXPECT_EQ(std::vector<std::wstring>(a2.begin(), a2.begin() + 6),
              std::vector<std::wstring>(a2Uplny.begin(), a2Uplny.begin() + 6));
    EXPECT_EQ(radekBodu(soubor, L"Stoka A", 1)[5], nezadano);
    auto bezHtu = [](std::vector<std::wstring> r) {
        if (r.size() == 8)
            r.erase(r.begin() + 6);
        return r;
    };
    EXPECT_EQ(bezHtu(radekBodu(soubor, L"Stoka A", 0)), bezHtu(radekBodu(uplne, L"Stoka A", 0)));
    EXPECT_EQ(bezHtu(radekBodu(soubor, L"Stoka A", 3)), bezHtu(radekBodu(uplne, L"Stoka A", 3)));
    // C: the middle point has no height and no level; every HTU is -1000.
    const auto c1 = radekBodu(soubor, L"Stoka C", 1);
    ASSERT_EQ(c1.size(), 8u);
    EXPECT_EQ(std::vector<std::wstring>(c1.begin() + 4, c1.end()), std::vector<std::wstring>(4, nezadano));
    EXPECT_EQ(radekBodu(soubor, L"Stoka C", 0)[7], L"249,000000");

    // The drawn table: those cells empty.
    const std::wstring tabulka = tabulkaSouradnic();
    EXPECT_EQ(tabulka.find(L"-1000"), std::wstring::npos);
    EXPECT_NE(tabulka.find(L"C1|1 040.000|1 960.000|40.00|||||\n"), std::wstring::npos) << u8(tabulka);
}

// The manhole report lists a manhole whose drop mark has no drop level with an empty drop
// cell; manholes without a grade level or cover height stay out, as before.
TEST_F(VystupyNavrhuTest, TheManholeReportLeavesADropNotSetEmpty)
{
    nedokonceny();
    Otazky otazky;
    const auto radky = bunky(csvSoubory()["sachty.csv"]);
    EXPECT_EQ(sNezadanou(radky), std::vector<std::wstring>{});
    // C's first point: UT, invert and the empty drop cell; its other points have no level.
    EXPECT_NE(std::find(radky.begin(), radky.end(), std::vector<std::wstring>{L"C0", L"251,500000", L"249,000000", L""}),
              radky.end());
    // A's third point has no level yet: no line, as the report has always done; the
    // manholes whose values are all set are as in the complete design.
    const auto uplne = zlaty("sachty.csv");
    for (const auto& r : uplne)
        if (r.size() >= 3 && r[0] != L"Šachta" && r[0] != L"A1" && r[0] != L"A2") {
            EXPECT_NE(std::find(radky.begin(), radky.end(), r), radky.end()) << u8(r[0]);
        }
}

// Labels in plan: a section without a slope shows the rest of its label, a break point
// without a level or a terrain height shows an empty cell, a drop mark without a drop
// level no brackets.
TEST_F(VystupyNavrhuTest, PlanLabelsLeaveOutWhatIsNotSet)
{
    nedokonceny();
    popisyAHodiny();
    std::vector<std::wstring> useky, lomy;
    for (cad::ObjectId id : peek<cad::BlockTableRecord>(db().modelSpace())->entities()) {
        const auto* ref = peek<cad::BlockReference>(id);
        const auto* d = ref ? peek<cad::BlockTableRecord>(ref->dynamicBlockRecord()) : nullptr;
        if (!d)
            continue;
        std::wstring text;
        for (cad::ObjectId at : ref->attributes())
            if (const auto* atribut = peek<cad::Attribute>(at))
                text += atribut->tag() + L"=" +
                        (atribut->isMultiline() ? atribut->multilineText().contents : atribut->textString()) + L";";
        (d->name() == L"vyxc_popis_useku" ? useky : lomy).push_back(text);
    }
    ASSERT_FALSE(useky.empty());
    int bezSpadu = 0;
    for (const std::wstring& u : useky) {
        EXPECT_EQ(u.find(L"-1000"), std::wstring::npos) << u8(u);
        if (u.find(L"‰") == std::wstring::npos)
            ++bezSpadu;
    }
    // A's two sections at its third point, C's two sections and the connection's.
    EXPECT_EQ(bezSpadu, 5);
    for (const std::wstring& l : lomy)
        EXPECT_TRUE(podezrelaCisla(l).empty()) << u8(l);
    EXPECT_NE(std::find(lomy.begin(), lomy.end(), L"OZNS=C0;POKLOP=251.50;DNO=249.00;"), lomy.end());
    EXPECT_NE(std::find(lomy.begin(), lomy.end(), L"OZNS=C1;POKLOP=;DNO=;"), lomy.end());
}

// The profile of A takes its third point's level from the grade line and prints the
// values that are set as before; C's manhole diagrams leave out the slopes and inverts
// that are not set.
TEST_F(VystupyNavrhuTest, ProfilesAndManholeDiagramsShowOnlyTheValuesThatAreSet)
{
    nedokonceny();
    nakresli(a, false);
    const std::vector<Kus> rez = kusyRezu(a);
    ASSERT_FALSE(rez.empty());
    std::vector<std::wstring> dna;
    for (const Kus& k : naHladine(rez, L"VC_kóty_NIV", L"TEXT"))
        dna.push_back(k.text);
    // The terrain point at 15 m and the points of the two crossings (45 m, 80 m) between.
    EXPECT_EQ(dna, (std::vector<std::wstring>{L"DNO POTRUBÍ (NIV) [m n.m.]", L"248.00", L"247.93", L"247.85",
                                              L"(247.50)", L"247.39", L"247.27", L"246.89", L"246.50"}));
    for (const Kus& k : rez)
        if (k.druh == L"TEXT") {
            EXPECT_TRUE(podezrelaCisla(k.text).empty()) << u8(k.text);
        }

    // C's diagrams: the first point's outgoing pipe from its level, without a slope; the
    // middle and last points without a level have no invert to print.
    cad::Point3d stred(0.0, -600.0, 0.0);
    const cad::ObjectId blok = makeBlock(L"HODINY_C", [&](cad::BlockTableRecord* z) { c->VykresliSachtoveHodiny(z, stred); });
    std::vector<std::wstring> texty;
    for (const Kus& k : kusy(blok))
        if (k.druh == L"TEXT" && k.hladina == L"VC_popisy_malé")
            texty.push_back(k.text);
    const CVyxUsek* prvni = bod(c, 0)->GetVlastniUsek();
    ASSERT_TRUE(prvni && prvni->GetMaterial() && prvni->GetProfil());
    const std::wstring potrubi = L" C - " + prvni->GetMaterial()->GetName() + L", " + prvni->GetProfil()->GetPopis();
    EXPECT_EQ(texty, (std::vector<std::wstring>{potrubi, L"249.000", potrubi, potrubi, potrubi}));
}

// A drop mark whose drop level is not set (a damaged record) is no drop: the excavation,
// the casing in the profile, the manhole diagram and the label go by the point's level, as
// the pipe is drawn; the manhole report keeps the drop's cell, empty.
TEST_F(VystupyNavrhuTest, ADropMarkWithoutADropLevelIsNoDrop)
{
    uplny();
    CVyxLomBod* a2 = bod(a, 2);   // the casing over A's last section starts here
    a2->SetPriznaky(a2->GetPriznaky() | LOM_SPADISTE);
    ASSERT_EQ(a2->GetSpadiste(true), NEZADANO);
    Otazky otazky;

    const std::map<std::string, std::string> csvs = csvSoubory();
    for (int vrstva : {0, 1}) {
        const std::string jmeno = "vykopy_" + std::to_string(vrstva) + ".csv";
        EXPECT_EQ(radekSJmenem(bunky(csvs.at(jmeno)), L"Stoka A"), radekSJmenem(zlaty(jmeno), L"Stoka A")) << jmeno;
    }
    const auto sachty = bunky(csvs.at("sachty.csv"));
    EXPECT_NE(std::find(sachty.begin(), sachty.end(),
                        std::vector<std::wstring>{L"A2", L"250,000000", L"247,300000", L"", L"247,600000"}),
              sachty.end());

    // The label: the level alone, no empty brackets.
    popisyAHodiny();
    bool stitek = false;
    for (cad::ObjectId id : peek<cad::BlockTableRecord>(db().modelSpace())->entities())
        if (const auto* ref = peek<cad::BlockReference>(id))
            if (const auto* dno = peek<cad::Attribute>(ref->attributeByTag(L"DNO")))
                if (const auto* jmeno = peek<cad::Attribute>(ref->attributeByTag(L"OZNS"));
                    jmeno && jmeno->textString() == L"A2") {
                    EXPECT_EQ(dno->textString(), L"247.30");
                    stitek = true;
                }
    EXPECT_TRUE(stitek);

    // The diagram: the outgoing pipe's invert is the level.
    cad::Point3d stred(0.0, -700.0, 0.0);
    const cad::ObjectId hodiny =
        makeBlock(L"HODINY_A", [&](cad::BlockTableRecord* z) { a->VykresliSachtoveHodiny(z, stred); });
    int inverty = 0;
    for (const Kus& k : kusy(hodiny))
        if (k.druh == L"TEXT" && k.text == L"247.300")
            ++inverty;
    EXPECT_EQ(inverty, 2) << "incoming and outgoing pipe at A's third point";

    // The profile: every line of the casing within the sheet.
    nakresli(a, false);
    const double H = a->GetRez().GetVyskaFormatu();
    for (const Kus& k : naHladine(kusyRezu(a), L"VC_niveleta_vrch", L"LINE"))
        EXPECT_TRUE(k.a.y > -50.0 && k.a.y < H + 50.0 && k.b.y > -50.0 && k.b.y < H + 50.0)
            << k.a.x << ", " << k.a.y << " - " << k.b.x << ", " << k.b.y;
}
