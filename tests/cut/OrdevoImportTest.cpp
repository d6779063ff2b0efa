// The import of the other profile program's *.cut files: the line parser, the values,
// every section the import reads (routes, detail points, terrain, grade lines), the names
// of the new networks, and the errors, after which the project is as it was before,
// terrain records included.
#include "ModelFixture.h"
#include "BodyFixture.h"
#include "VychoziMaterialy.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/OrdevoImport.h"
#include "_Spolecny/CVyxFunkce.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/ExceptionMessage.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>
#include "support/BuildPaths.h"

using namespace modeltest;

namespace {

// The tree of a parsed node as text: a list in parentheses (its own text first, after
// "#"), a string in quotes, nil as "nil".
std::wstring strom(const CutSeznam* uzel)
{
    if (!uzel)
        return L"nil";
    if (!uzel->m_bSeznam)
        return L"\"" + uzel->m_strText + L"\"";
    std::wstring text = L"(";
    if (!uzel->m_strText.empty())
        text += L"#" + uzel->m_strText;
    for (std::size_t i = 0; i < uzel->m_Prvky.size(); ++i)
        text += (i || !uzel->m_strText.empty() ? L" " : L"") + strom(uzel->m_Prvky[i]);
    return text + L")";
}

// The exception's message without its source line; "(žádná chyba)" when none is thrown.
std::string zpravaChyby(const std::function<void()>& f)
{
    return vxtest::messageUpToLine<CVyxException>(f, "(žádná chyba)");
}

class OrdevoImportTest : public ModelTest {
protected:
    OrdevoImportTest()
    {
        host.commandLine().clear();
    }

    // Imports the text (UTF-8 here, code page 1250 in the file); the error's text or "".
    std::string importuj(const std::string& text)
    {
        const RadkyCut radky = RozeberCut(os::toCp1250(os::fromUtf8(text)));
        return zpravaChyby([&] { ImportujCutSVyjimkou(*projekt, radky); });
    }
    // Reads and imports the file's bytes as they are; the error's text or "(žádná chyba)".
    std::string importujBajty(const std::string& bajty)
    {
        return zpravaChyby([&] { ImportujCutSVyjimkou(*projekt, RozeberCut(bajty)); });
    }

    CVyxSit* siti(const std::wstring& nazev) { return PretypujObj<CVyxSit>(projekt->NajdiPotomka(nazev)); }
    static CVyxTrasa* trasaSite(CVyxSit* s, const std::wstring& nazev)
    {
        return s ? PretypujObj<CVyxTrasa>(s->NajdiPotomka(nazev)) : nullptr;
    }
    static CVyxLomBod* bod(CVyxTrasa* t, std::size_t i)
    {
        auto it = t->GetLomy().begin();
        std::advance(it, i);
        return *it;
    }
    // The terrain records: position -> heights and flags of PT, UT, HTU.
    std::map<std::pair<double, double>, std::vector<double>> tereny() const
    {
        std::map<std::pair<double, double>, std::vector<double>> vysledek;
        for (const auto& [poloha, ter] : projekt->GetTereny()) {
            auto& v = vysledek[{poloha.x, poloha.y}];
            for (int i = 0; i < 3; ++i) {
                v.push_back(ter->GetVyska(i));
                v.push_back(ter->GetPriznak(i));
            }
        }
        return vysledek;
    }

    // Answers every question with its first button and keeps what was asked.
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
    }};
};

std::filesystem::path fixture(const wchar_t* nazev)
{
    return os::joinPath(os::pathFromUtf8(VX_SOURCE_DIR + "/tests/cut/ordevo"), nazev);
}

} // namespace

TEST(OrdevoParser, LinesBecomeTrees)
{
    struct {
        const wchar_t* radek;
        const wchar_t* strom;
    } pripady[] = {
        {L"TRASASEZ", L"(#TRASASEZ)"},
        {L"  NIV SEZ\t", L"(#NIVSEZ)"},
        {L"(\"a b\" nil (\"(x)\"))", L"((\"a b\" nil (\"(x)\")))"},
        {L"( \"1\"\t\"2\" )", L"((\"1\" \"2\"))"},
        // "n" is nil and takes the next two characters with it, whatever they are.
        {L"(nix \"a\")", L"((nil \"a\"))"},
        {L"(n\"ab\")", L"((#b nil \")\"))"},
        {L"(n", L"((nil))"},
        // Open strings and lists end with the line; a quote always ends a string.
        {L"(\"nedokončený", L"((\"nedokončený\"))"},
        {L"(((\"a\"", L"((((\"a\"))))"},
        {L"\"a\"\"b\"", L"(\"a\" \"b\")"},
        {L"\"x\"y\"z\"", L"(#y \"x\" \"z\")"},
        // Characters outside strings inside a list are that list's own text.
        {L"(12,5 \"q\")", L"((#12,5 \"q\"))"},
        {L"", L"()"},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(strom(RozeberRadekCut(p.radek).get()), p.strom) << os::toUtf8(p.radek);

    for (const wchar_t* zlomeny : {L")", L"(\"a\"))", L"()())"})
        EXPECT_EQ(zpravaChyby([&] { RozeberRadekCut(zlomeny); }), "Porušená struktura seznamu") << os::toUtf8(zlomeny);
}

TEST(OrdevoParser, FileLinesInCodePage1250)
{
    // CR LF and LF both end a line; a CR elsewhere stays; the last line needs no line end.
    const RadkyCut radky = RozeberCut("A\r\n(\"\xD8\x8A\xE8\")\nB\rC");
    ASSERT_EQ(radky.size(), 3u);
    EXPECT_EQ(strom(radky[0].get()), L"(#A)");
    EXPECT_EQ(strom(radky[1].get()), L"((\"ŘŠč\"))");
    EXPECT_EQ(strom(radky[2].get()), L"(#B\rC)");
    EXPECT_TRUE(RozeberCut("").empty());
    EXPECT_EQ(RozeberCut("\r\n\r\n").size(), 2u);
}

// A line still inside a list or a string ends with the line; but when it is the last line
// and no line feed follows, the file was cut short there.
TEST(OrdevoParser, AFileThatEndsInsideARecordIsDamaged)
{
    const std::string zaznam = "TRASASEZ\r\n(((\"A\" \"a\") ((\"0\" \"0\") (\"10\" \"0\"))))";
    struct {
        const char* co;
        std::string bajty;
        const char* chyba;
    } pripady[] = {
        {"whole, without a line end", zaznam, "(žádná chyba)"},
        {"whole", zaznam + "\r\n", "(žádná chyba)"},
        {"inside a point", zaznam.substr(0, zaznam.size() - 6), "Chyba v datech Ordevo"},
        {"inside a string", zaznam.substr(0, zaznam.size() - 7), "Chyba v datech Ordevo"},
        {"before the last parenthesis", zaznam.substr(0, zaznam.size() - 1), "Chyba v datech Ordevo"},
        {"after the first parenthesis", "TRASASEZ\r\n(", "Chyba v datech Ordevo"},
        {"an open line that ends with its line feed", "TRASASEZ\r\n(((\"A\"\r\nKRIZSEZ\r\nnil", "(žádná chyba)"},
        {"a keyword line", "TRASA", "(žádná chyba)"},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(zpravaChyby([&] { RozeberCut(p.bajty); }), p.chyba) << p.co;
}

TEST(OrdevoParser, DeepNestingIsParsedAndFreedWithoutRecursion)
{
    std::wstring radek(300000, L'(');
    radek += L"\"dno\"";
    auto koren = RozeberRadekCut(radek);
    const CutSeznam* uzel = koren.get();
    std::size_t hloubka = 0;
    while (uzel->m_bSeznam && !uzel->m_Prvky.empty()) {
        uzel = uzel->m_Prvky.back();
        ++hloubka;
    }
    EXPECT_EQ(hloubka, 300001u);
    EXPECT_EQ(uzel->m_strText, L"dno");
    koren.reset();
}

TEST(OrdevoParser, ValuesOfElements)
{
    auto seznam = RozeberRadekCut(
        L"(\"12.5\" \" -3e2x\" \"12,5\" \"+.5\" nil \"abc\" \"\" \"nan\" \"inf\" \"1e999\" (\"x\") \"-1e13\" \"1e12\")");
    const CutSeznam& s = seznam->GetSeznam(0);
    struct {
        std::size_t i;
        double cislo;
    } cisla[] = {{0, 12.5}, {1, -300.0}, {2, 12.0}, {3, 0.5}, {4, -7.0}, {12, 1e12}};
    for (const auto& c : cisla)
        EXPECT_EQ(s.GetCislo(c.i, -7.0), c.cislo) << c.i;
    // No number, not finite, beyond any drawing, a list, or no such element.
    for (std::size_t i : {5u, 6u, 7u, 8u, 9u, 10u, 11u, 13u})
        EXPECT_EQ(zpravaChyby([&] { s.GetCislo(i, 0.0); }), "Chyba v datech Ordevo") << i;

    EXPECT_EQ(s.GetText(0), L"12.5");
    EXPECT_EQ(s.GetText(4), L"");
    EXPECT_EQ(zpravaChyby([&] { s.GetText(10); }), "Chyba v datech Ordevo");
    EXPECT_EQ(zpravaChyby([&] { s.GetText(99); }), "Chyba v datech Ordevo");
    EXPECT_EQ(s.GetBod(0), cad::Point2d(12.5, -300.0));
    EXPECT_EQ(zpravaChyby([&] { s.GetBod(12); }), "Chyba v datech Ordevo") << "needs two elements";
    EXPECT_EQ(zpravaChyby([&] { s.GetBod(3); }), "Chyba v datech Ordevo") << "a coordinate is never nil";
    EXPECT_EQ(zpravaChyby([&] { s.GetSeznam(0); }), "Chyba v datech Ordevo");
    EXPECT_EQ(zpravaChyby([&] { s.GetSeznam(4); }), "Chyba v datech Ordevo");
    EXPECT_EQ(zpravaChyby([&] { s.GetSeznam(10).GetSeznam(0); }), "Chyba v datech Ordevo");
    // A string node is no list: nothing can be taken from it.
    EXPECT_EQ(zpravaChyby([&] { s.GetSeznam(10).GetSeznam(0); }), "Chyba v datech Ordevo");
}

TEST_F(OrdevoImportTest, AProjectFromAFile)
{
    CVyxSit* puvodni = new CVyxSit(projekt.get(), L"Ordevo_Vodovod", SIT_VODA, 0);
    projekt->PridejSit(puvodni);
    ASSERT_TRUE(NactiCutSoubor(*projekt, os::wideFromPath(fixture(L"projekt.cut")))) << prompter.asked().size();

    CVyxSit* voda = siti(L"Ordevo_Vodovod_0");
    CVyxSit* kanal = siti(L"Ordevo_Kanalizace");
    ASSERT_TRUE(voda && kanal);
    EXPECT_EQ(siti(L"Ordevo_Vodovod"), puvodni);
    EXPECT_EQ(*voda->GetTypSite(), SIT_VODA);
    EXPECT_EQ(*kanal->GetTypSite(), DruhSiteKanalizaceOrdevo());
    EXPECT_TRUE(kanal->IsGravitacni());
    EXPECT_EQ(voda->GetPodtypSite(), 0);
    EXPECT_EQ(voda->GetPredponaTras(), L"");
    EXPECT_FALSE(voda->IsPismena());

    // The sewer route moved; the one-point route went with the regeneration.
    EXPECT_EQ(kanal->GetPocet(), 1);
    EXPECT_EQ(voda->GetPocet(), 2);
    EXPECT_EQ(trasaSite(voda, L"Krátká"), nullptr);
    CVyxTrasa* t1 = trasaSite(kanal, L"1");
    CVyxTrasa* t2 = trasaSite(voda, L"2");
    CVyxTrasa* tR = trasaSite(voda, L"Stoka Ř");
    ASSERT_TRUE(t1 && t2 && tR);
    EXPECT_EQ(t1->GetParent(), kanal);
    EXPECT_EQ(tR->GetNazevLomu(), L"Š");
    EXPECT_EQ(t2->GetNazevLomu(), L"");

    ASSERT_EQ(t1->GetPocet(), 3);
    EXPECT_EQ(bod(t1, 2)->GetPoloha(), cad::Point2d(30, 40));
    EXPECT_DOUBLE_EQ(bod(t1, 1)->GetStaniceni(), 30.0);
    EXPECT_DOUBLE_EQ(bod(t1, 2)->GetStaniceni(), 70.0);
    EXPECT_DOUBLE_EQ(tR->GetKonecneStaniceni(), 50.5);

    // Profile settings: scales truncated, datum; bad scales keep the route's own.
    const int32_t vychoziX = voda->GetRez().m_iMeritkoX;
    const int32_t vychoziY = voda->GetRez().m_iMeritkoY;
    EXPECT_EQ(t1->GetRez().m_iMeritkoX, 1000);
    EXPECT_EQ(t1->GetRez().m_iMeritkoY, 200);
    EXPECT_EQ(t1->GetRez().m_dSR, 180.5);
    EXPECT_EQ(tR->GetRez().m_iMeritkoX, 250);
    EXPECT_EQ(tR->GetRez().m_iMeritkoY, vychoziY);
    EXPECT_EQ(tR->GetRez().m_dSR, 190.0);
    EXPECT_EQ(t2->GetRez().m_iMeritkoX, vychoziX);
    EXPECT_EQ(t2->GetRez().m_iMeritkoY, vychoziY);
    EXPECT_EQ(t2->GetRez().m_dSR, 0.0);

    // Grade and drop levels.
    EXPECT_DOUBLE_EQ(bod(t1, 0)->GetNiveleta(true), 198.2);
    EXPECT_DOUBLE_EQ(bod(t1, 1)->GetNiveleta(true), 198.0);
    EXPECT_DOUBLE_EQ(bod(t1, 1)->GetSpadiste(true), 197.6);
    EXPECT_TRUE(bod(t1, 1)->MaPriznak(0x80));
    EXPECT_DOUBLE_EQ(bod(t1, 2)->GetNiveleta(true), 197.5);
    EXPECT_DOUBLE_EQ(bod(tR, 0)->GetNiveleta(true), 195.0);
    EXPECT_EQ(bod(tR, 1)->GetNiveleta(true), NEZADANO) << "a record elsewhere changes nothing";

    // Terrain: detail points, the route's terrain records (the record between the break
    // points is passed over), nil clears a layer; a point left without a height between
    // typed ones of its route takes the height between them.
    const auto t = tereny();
    using V = std::vector<double>;
    EXPECT_EQ(t.at({0, 0}), (V{202, 4, 201.5, 4, 200, 4}));
    EXPECT_EQ(t.at({30, 0}), (V{203, 4, NEZADANO, 0, 199.5, 4}));
    EXPECT_EQ(t.at({15, 0}), (V{201.5, 4, 200.75, 4, 199.75, 1}));
    EXPECT_EQ(t.at({500, 500}), (V{100, 4, NEZADANO, 0, NEZADANO, 0}));
    EXPECT_EQ(t.count({10, 0.5}), 0u);
    // The detail point on the route's first section became its terrain point.
    bool naUseku = false;
    for (CVyxTerBod* tb : bod(t1, 0)->GetVlastniUsek()->GetBody())
        naUseku = naUseku || tb->GetPoloha() == cad::Point2d(15, 0);
    EXPECT_TRUE(naUseku);

    const std::wstring radky = host.commandLine().text();
    for (const wchar_t* radek :
         {L"\nNeplatné měřítko délek v datech Ordevo - trasa 2, ponecháno 1:",
          L"\nNeplatné měřítko výšek v datech Ordevo - trasa 2, ponecháno 1:",
          L"\nNeplatné měřítko výšek v datech Ordevo - trasa Stoka Ř, ponecháno 1:",
          L"\nNesoulad v lomu při načítání nivelety - trasa Stoka Ř, lom "})
        EXPECT_NE(radky.find(radek), std::wstring::npos) << os::toUtf8(radek);
    EXPECT_EQ(radky.find(L"měřítko délek v datech Ordevo - trasa Stoka"), std::wstring::npos);
    EXPECT_TRUE(prompter.asked().empty()) << prompter.asked().front().describe();
}

TEST_F(OrdevoImportTest, UnreadSectionsGiveTwoEmptyNetworks)
{
    ASSERT_TRUE(NactiCutSoubor(*projekt, os::wideFromPath(fixture(L"nectene.cut"))));
    ASSERT_TRUE(siti(L"Ordevo_Vodovod") && siti(L"Ordevo_Kanalizace"));
    EXPECT_EQ(siti(L"Ordevo_Vodovod")->GetPocet(), 0);
    EXPECT_EQ(siti(L"Ordevo_Kanalizace")->GetPocet(), 0);
    EXPECT_TRUE(projekt->GetTereny().empty());
}

TEST_F(OrdevoImportTest, FreeNetworkNames)
{
    EXPECT_EQ(VolnyNazevSite(*projekt, L"Ordevo_Vodovod"), L"Ordevo_Vodovod");
    projekt->PridejSit(new CVyxSit(projekt.get(), L"Ordevo_Vodovod", SIT_VODA, 0));
    EXPECT_EQ(VolnyNazevSite(*projekt, L"Ordevo_Vodovod"), L"Ordevo_Vodovod_0");
    projekt->PridejSit(new CVyxSit(projekt.get(), L"ordevo_vodovod_0", SIT_VODA, 0));
    EXPECT_EQ(VolnyNazevSite(*projekt, L"Ordevo_Vodovod"), L"Ordevo_Vodovod_1") << "names compare as the tree does";
    EXPECT_EQ(importuj("KRIZSEZ\nnil"), "(žádná chyba)");
    EXPECT_TRUE(siti(L"Ordevo_Vodovod_1") && siti(L"Ordevo_Kanalizace"));
}

TEST_F(OrdevoImportTest, BrokenFilesFailAndLeaveTheProjectAsItWas)
{
    // A route of the project's own, with heights on the terrain record it shares with
    // the file's detail point.
    CVyxSit* vlastni = sit(L"Vlastní");
    CVyxTrasa* t = trasa(vlastni, L"R");
    t->PridejLom({0, 0});
    t->PridejLom({40, 0});
    bod(t, 0)->GetTer()->SetVyska(0, 300.0, TER_UZIVATEL);
    bod(t, 0)->GetTer()->SetVyska(1, 299.0, TER_3D);
    const auto predtim = tereny();

    const std::string trasy = "TRASASEZ\n((( \"A\" \"a\") ((\"0\" \"0\") (\"10\" \"0\"))))\n";
    const std::string podrobne = "PODROBSEZ\n(((\"0\" \"0\") nil \"5\" nil) ((\"7\" \"7\") \"1\" nil nil))\n";
    struct {
        const char* co;
        std::string soubor;
        const char* chyba;
    } pripady[] = {
        {"route twice", "TRASASEZ\n(((\"A\" \"a\") ((\"0\" \"0\") (\"1\" \"0\"))) ((\"A\" \"b\") ((\"0\" \"5\"))))",
         "Duplicitní prvek - nelze přidat - neočekávaná chyba programu"},
        {"empty keyword line", "\nTRASASEZ\n()", "Nesoulad v datech Ordevo"},
        {"unknown keyword", trasy + "TRASA\n()", "Nesoulad v datech Ordevo"},
        {"keyword case", "trasasez\n()", "Nesoulad v datech Ordevo"},
        {"keyword without data line", trasy + "KRIZSEZ", "Chyba v datech Ordevo"},
        {"data line without element", "TRASASEZ\n\n", "Chyba v datech Ordevo"},
        {"data list nil", "TRASASEZ\nnil", "Chyba v datech Ordevo"},
        {"route header a string", "TRASASEZ\n((\"A\" ()))", "Chyba v datech Ordevo"},
        {"route without points", "TRASASEZ\n(((\"A\" \"a\")))", "Chyba v datech Ordevo"},
        {"point with one coordinate", "TRASASEZ\n(((\"A\" \"a\") ((\"0\"))))", "Chyba v datech Ordevo"},
        {"coordinate no number", "TRASASEZ\n(((\"A\" \"a\") ((\"x\" \"0\"))))", "Chyba v datech Ordevo"},
        {"coordinate not finite", "TRASASEZ\n(((\"A\" \"a\") ((\"nan\" \"0\"))))", "Chyba v datech Ordevo"},
        {"coordinate overflows", "TRASASEZ\n(((\"A\" \"a\") ((\"0\" \"-1e400\"))))", "Chyba v datech Ordevo"},
        {"name a list", "TRASASEZ\n((((\"A\") \"a\") ((\"0\" \"0\"))))", "Chyba v datech Ordevo"},
        {"detail point short", podrobne + "PODROBSEZ\n(((\"1\" \"1\") \"1\" nil))", "Chyba v datech Ordevo"},
        {"detail height infinite", podrobne + "PODROBSEZ\n(((\"1\" \"1\") \"inf\" nil nil))",
         "Chyba v datech Ordevo"},
        {"terrain of an unknown route", trasy + podrobne + "TERSEZ\n(((\"B\") ()))", "Chyba v datech TERBODY"},
        {"terrain records nil", trasy + "TERSEZ\n(((\"A\") nil))", "Chyba v datech Ordevo"},
        {"terrain record short", trasy + "TERSEZ\n(((\"A\") ((nil \"0\" \"0\" \"1\" \"2\"))))",
         "Chyba v datech Ordevo"},
        {"grade line of an unknown route", trasy + podrobne + "NIVSEZ\n((\"B\" nil nil nil nil nil nil nil))",
         "Chyba v datech NIVSEZ"},
        {"scale beyond the integer range", trasy + "NIVSEZ\n((\"A\" nil nil \"3e9\" nil nil nil nil))",
         "Chyba v datech Ordevo"},
        {"scale not finite", trasy + "NIVSEZ\n((\"A\" nil nil \"100\" \"-inf\" nil nil nil))", "Chyba v datech Ordevo"},
        {"grade record short", trasy + "NIVSEZ\n((\"A\" nil nil nil nil nil nil (((\"0\" \"0\") \"1\"))))",
         "Chyba v datech Ordevo"},
        {"grade line without records element", trasy + "NIVSEZ\n((\"A\" nil nil nil nil nil nil))",
         "Chyba v datech Ordevo"},
        // Both readers look into the water network only.
        {"sewer route named again", trasy + "NIVSEZ\n((\"A\" nil nil nil nil nil \"dd5_radio_kan\" nil))\n" + podrobne +
                                        "NIVSEZ\n((\"A\" nil nil nil nil nil nil nil))",
         "Chyba v datech NIVSEZ"},
        {"terrain of a sewer route", trasy + "NIVSEZ\n((\"A\" nil nil nil nil nil \"dd5_radio_kan\" nil))\n" +
                                         "TERSEZ\n(((\"A\") ()))",
         "Chyba v datech TERBODY"},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(importuj(p.soubor), p.chyba) << p.co;
        EXPECT_EQ(projekt->GetPocet(), 1) << p.co;
        EXPECT_EQ(tereny(), predtim) << p.co;
        EXPECT_EQ(bod(t, 0)->GetTer()->GetVyska(0), 300.0) << p.co;
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// The file cut at every length: a cut inside a record (a data line's outer list) is always
// refused, and whatever is refused leaves the project and its terrain records as they were.
TEST_F(OrdevoImportTest, AFileCutShortAnywhereInsideARecordIsRefusedAndChangesNothing)
{
    const std::string cely = vxtest::readFile(fixture(L"projekt.cut"));
    // Where each data line's outer list opens and closes.
    std::vector<std::pair<std::size_t, std::size_t>> zaznamy;
    for (std::size_t zacatek = 0, radek = 0; zacatek < cely.size(); ++radek) {
        std::size_t konec = cely.find('\n', zacatek);
        if (konec == std::string::npos)
            konec = cely.size();
        const std::size_t otevira = cely.find('(', zacatek);
        const std::size_t zavira = cely.rfind(')', konec);
        if (radek % 2 == 1 && otevira < konec && zavira != std::string::npos && zavira > otevira)
            zaznamy.emplace_back(otevira, zavira);
        zacatek = konec + 1;
    }
    ASSERT_EQ(zaznamy.size(), 6u) << "routes, detail points, unread points, terrain, grade lines, contours";
    int vZaznamu = 0;
    for (std::size_t delka = 1; delka < cely.size(); ++delka) {
        const std::size_t posledni = delka - 1;
        const bool uvnitr = std::any_of(zaznamy.begin(), zaznamy.end(),
                                        [&](const auto& z) { return z.first <= posledni && posledni < z.second; });
        const auto predtim = tereny();
        const int64_t siti = projekt->GetPocet();
        const std::string chyba = importujBajty(cely.substr(0, delka));
        if (uvnitr) {
            ++vZaznamu;
            EXPECT_EQ(chyba, "Chyba v datech Ordevo") << delka;
        }
        if (chyba == "(žádná chyba)")
            continue;
        EXPECT_EQ(projekt->GetPocet(), siti) << delka;
        EXPECT_EQ(tereny(), predtim) << delka;
    }
    EXPECT_GT(vZaznamu, 500);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(OrdevoImportTest, TheCommandShowsWhatWentWrong)
{
    const auto polovina = [] {
        const std::string cely = vxtest::readFile(fixture(L"projekt.cut"));
        return cely.substr(0, cely.size() / 2);
    };
    vxtest::TempDir dir;
    const std::filesystem::path slozka = vxtest::czechFolder(dir.path());
    const auto soubor = [&](const wchar_t* nazev, const std::string& obsah) {
        const std::filesystem::path p = os::joinPath(slozka, nazev);
        vxtest::writeFile(p, obsah);
        return os::wideFromPath(p);
    };
    struct {
        const char* co;
        std::wstring cesta;
        const wchar_t* text;
    } pripady[] = {
        {"missing file", os::wideFromPath(os::joinPath(slozka, L"není.cut")), L"Vybraný soubor *.cut nelze otevřít"},
        {"a folder", os::wideFromPath(slozka), L"Vybraný soubor *.cut nelze otevřít"},
        {"broken list", soubor(L"rozbitý.cut", "TRASASEZ\r\n())\r\n"), L"Porušená struktura seznamu"},
        {"broken data", soubor(L"data.cut", "TRASASEZ\r\n((\"A\"))\r\n"), L"Chyba v datech Ordevo"},
        {"cut to half its length", soubor(L"polovina.cut", polovina()), L"Chyba v datech Ordevo"},
        {"empty", soubor(L"prázdný.cut", ""), L"Chyba v datech Ordevo"},
    };
    for (const auto& p : pripady) {
        const std::size_t pred = prompter.asked().size();
        EXPECT_FALSE(NactiCutSoubor(*projekt, p.cesta)) << p.co;
        ASSERT_EQ(prompter.asked().size(), pred + 1) << p.co;
        const ui::Question& q = prompter.asked().back();
        EXPECT_EQ(q.title, L"Program vyvolal výjimku") << p.co;
        EXPECT_EQ(q.text.substr(0, q.text.find(L", Line ")), p.text) << p.co;
        EXPECT_EQ(q.icon, ui::Icon::Error) << p.co;
        EXPECT_EQ(projekt->GetPocet(), 0) << p.co;
    }
}

TEST_F(OrdevoImportTest, TheCommandAsksForTheFileInTheDataFolder)
{
    vxtest::TempDir dir;
    os::setDocumentsFolderForTests(dir.path());
    const std::filesystem::path p = os::joinPath(vxtest::czechFolder(dir.path()), L"síť.cut");
    vxtest::writeFile(p, "TRASASEZ\r\n(((\"A\" \"a\") ((\"0\" \"0\") (\"10\" \"0\"))))\r\n");
    prompter.cancelFile();
    EXPECT_FALSE(NactiCutSoubor(*projekt));
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    const ui::FileRequest& dotaz = prompter.fileRequests().front();
    EXPECT_EQ(dotaz.pattern, L"*.cut");
    EXPECT_EQ(dotaz.typeName, L"Datový soubor programu Ordevo");
    std::wstring datovy;
    DejDatovyAdresar(*projekt, datovy, true, false);
    EXPECT_EQ(os::wideFromPath(dotaz.folder), datovy) << "starts in the data folder";
    EXPECT_TRUE(std::filesystem::is_directory(dotaz.folder)) << "made when missing";
    EXPECT_EQ(projekt->GetPocet(), 0);
    prompter.chooseFile(p);
    EXPECT_TRUE(NactiCutSoubor(*projekt));
    ASSERT_NE(siti(L"Ordevo_Vodovod"), nullptr);
    EXPECT_EQ(siti(L"Ordevo_Vodovod")->GetPocet(), 1);
    os::resetDocumentsFolderForTests();
}

TEST_F(OrdevoImportTest, AFailedImportRestoresTheTerrainRecordsItTouched)
{
    CVyxSit* vlastni = sit(L"Vlastní");
    CVyxTrasa* t = trasa(vlastni, L"R");
    t->PridejLom({0, 0});
    t->PridejLom({20, 0});
    CVyxTer* ter = bod(t, 0)->GetTer();
    ter->SetVyska(0, 300.0, TER_UZIVATEL);
    ter->SetVyska(1, 299.5, TER_3D);
    const std::size_t zaznamu = projekt->GetTereny().size();

    // Detail points clear PT at (0, 0) and set UT; the route's terrain sets PT at (20, 0)
    // and makes records of its own; then the file breaks.
    EXPECT_EQ(importuj("TRASASEZ\n(((\"N\" \"n\") ((\"20\" \"0\") (\"50\" \"0\") (\"60\" \"5\"))))\n"
                       "PODROBSEZ\n(((\"0\" \"0\") nil \"1\" nil) ((\"33\" \"33\") \"2\" nil nil))\n"
                       "TERSEZ\n(((\"N\") ((nil \"20\" \"0\" \"150\" nil nil))))\n"
                       "NIVSEZ\n((\"X\" nil nil nil nil nil nil nil))\n"),
              "Chyba v datech NIVSEZ");
    EXPECT_EQ(projekt->GetTereny().size(), zaznamu);
    EXPECT_EQ(ter->GetVyska(0), 300.0);
    EXPECT_EQ(ter->GetPriznak(0), TER_UZIVATEL);
    EXPECT_EQ(ter->GetVyska(1), 299.5);
    EXPECT_EQ(ter->GetPriznak(1), TER_3D);
    EXPECT_EQ(bod(t, 1)->GetTer()->GetVyska(0), NEZADANO);
    EXPECT_EQ(projekt->NajdiTer({33, 33}), nullptr);
    EXPECT_EQ(projekt->NajdiTer({50, 0}), nullptr);

    // The same file without the broken section keeps its changes.
    EXPECT_EQ(importuj("TRASASEZ\n(((\"N\" \"n\") ((\"20\" \"0\") (\"50\" \"0\"))))\n"
                       "PODROBSEZ\n(((\"0\" \"0\") nil \"1\" nil))\n"),
              "(žádná chyba)");
    EXPECT_EQ(ter->GetVyska(0), NEZADANO);
    EXPECT_EQ(ter->GetPriznak(0), TER_ZADNA);
    EXPECT_EQ(ter->GetVyska(1), 1.0);
}

// The file's heights written onto a record a route of the project stands on: that route
// derives its heights again from what its anchors hold now. It kept the height derived from
// the one the file cleared or changed.
TEST_F(OrdevoImportTest, AProjectsRouteOnARecordTheFileChangesDerivesItsHeightsAgain)
{
    struct Pripad {
        const char* pt;     // the file's "PT" at the route's end: a number or nil
        double ocekavana;   // PT at the route's middle afterwards
    };
    const Pripad pripady[] = {
        {"nil", NEZADANO},   // past the last typed height nothing is derived
        {"\"240\"", 220.0},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.pt);
        const double y = 100.0 * ++n;
        CVyxTrasa* t = trasa(sit(L"Vlastní " + std::to_wstring(n)), L"R");
        for (double x : {0.0, 10.0, 20.0})
            t->PridejLom({x, y});
        bod(t, 0)->GetTer()->SetVyska(0, 200.0, TER_UZIVATEL);
        bod(t, 2)->GetTer()->SetVyska(0, 220.0, TER_UZIVATEL);
        t->PrepocitejTereny(0);
        ASSERT_EQ(bod(t, 1)->GetVyskaTerenu(0), 210.0);

        const std::string y_ = std::to_string(int(y));
        EXPECT_EQ(importuj("PODROBSEZ\n(((\"20\" \"" + y_ + "\") " + p.pt + " nil nil))\n"), "(žádná chyba)");

        EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), p.ocekavana);
    }
}

TEST_F(OrdevoImportTest, BadScalesKeepTheRoutesOwn)
{
    struct {
        const char* hodnota;
        int32_t meritko;  // 0: the route's own, with a line
    } pripady[] = {
        {"nil", 0}, {"\"0\"", 0}, {"\"-50\"", 0}, {"\"0.9\"", 0}, {"\"-2147483649\"", -1},
        {"\"250.9\"", 250}, {"\"1\"", 1}, {"\"2147483647\"", 2147483647}, {"\"7e2 m\"", 700},
    };
    int n = 0;
    for (const auto& p : pripady) {
        const std::string nazev = "T" + std::to_string(n++);
        host.commandLine().clear();
        const std::string chyba = importuj("TRASASEZ\n(((\"" + nazev + "\" \"a\") ((\"0\" \"0\") (\"10\" \"" +
                                           std::to_string(n) + "\"))))\nNIVSEZ\n((\"" + nazev + "\" nil nil " +
                                           p.hodnota + " \"100\" nil nil nil))\n");
        if (p.meritko < 0) {
            EXPECT_EQ(chyba, "Chyba v datech Ordevo") << p.hodnota;
            continue;
        }
        ASSERT_EQ(chyba, "(žádná chyba)") << p.hodnota;
        CVyxSit* voda = nullptr;
        for (const auto& [jmeno, s] : projekt->GetPotomci())
            if (PretypujObj<CVyxSit>(s)->NajdiPotomka(os::fromUtf8(nazev)))
                voda = PretypujObj<CVyxSit>(s);
        ASSERT_NE(voda, nullptr) << p.hodnota;
        CVyxTrasa* t = trasaSite(voda, os::fromUtf8(nazev));
        const std::wstring radky = host.commandLine().text();
        if (p.meritko == 0) {
            EXPECT_EQ(t->GetRez().m_iMeritkoX, voda->GetRez().m_iMeritkoX) << p.hodnota;
            EXPECT_EQ(radky, L"\nNeplatné měřítko délek v datech Ordevo - trasa " + os::fromUtf8(nazev) +
                                 L", ponecháno 1:" + std::to_wstring(voda->GetRez().m_iMeritkoX))
                << p.hodnota;
        } else {
            EXPECT_EQ(t->GetRez().m_iMeritkoX, p.meritko) << p.hodnota;
            EXPECT_EQ(radky, L"") << p.hodnota;
        }
        EXPECT_EQ(t->GetRez().m_iMeritkoY, 100) << p.hodnota;
    }
}

TEST_F(OrdevoImportTest, ASewerRouteTakesTheSewerNetworksLabelsAndMaterial)
{
    vxtest::PridejVychoziMaterialy(*projekt);
    ASSERT_EQ(importuj("TRASASEZ\n"
                       "(((\"K\" \"k\") ((\"0\" \"0\") (\"10\" \"0\"))) ((\"V\" \"v\") ((\"0\" \"10\") (\"10\" \"10\"))))\n"
                       "NIVSEZ\n"
                       "((\"K\" nil nil \"500\" \"100\" nil \"dd5_radio_kan\" nil))\n"),
              "(žádná chyba)");
    CVyxSit* voda = siti(L"Ordevo_Vodovod");
    CVyxSit* kanal = siti(L"Ordevo_Kanalizace");
    ASSERT_TRUE(voda && kanal);
    CVyxTrasa* k = trasaSite(kanal, L"K");
    CVyxTrasa* v = trasaSite(voda, L"V");
    ASSERT_TRUE(k && v);
    ASSERT_TRUE(kanal->GetMaterial() && voda->GetMaterial());
    ASSERT_NE(kanal->GetMaterial(), voda->GetMaterial());

    // The sewer route is labelled as the sewer's routes are (manhole blocks, not the
    // water main's leaders) and is a pipe of the sewer's material, in every section.
    EXPECT_EQ(k->GetTypPopisu(), kanal->GetTypPopisu());
    EXPECT_EQ(k->GetTypPopisu(), 0);
    EXPECT_EQ(v->GetTypPopisu(), 1);
    EXPECT_EQ(k->GetMaterial(), kanal->GetMaterial());
    EXPECT_EQ(v->GetMaterial(), voda->GetMaterial());
    CVyxUsek* usek = bod(k, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    EXPECT_EQ(usek->GetMaterial(), kanal->GetMaterial());
    EXPECT_EQ(usek->GetProfil(), k->GetProfil());
}

namespace {

class OrdevoUlozeniTest : public bodytest::BodyTest {};

// The state of every route of the project as text: network, name, label type, material,
// points with their levels and drops.
std::vector<std::wstring> stavTras(const CVyxCut& projekt)
{
    std::vector<std::wstring> v;
    for (const auto& [nazevSite, s] : projekt.GetPotomci())
        for (const auto& [nazev, p] : s->GetPotomci()) {
            const auto* t = dynamic_cast<const CVyxTrasa*>(p);
            std::wstring r = s->GetNazev() + L"|" + p->GetNazev() + L"|" + std::to_wstring(t->GetTypPopisu()) + L"|" +
                             (t->GetMaterial() ? t->GetMaterial()->GetName() : L"-") + L"|" +
                             std::to_wstring(t->GetRez().m_iMeritkoX);
            for (const CVyxLomBod* b : t->GetLomy())
                r += L"|" + std::to_wstring(b->GetNiveleta(true)) + L"/" + std::to_wstring(b->GetSpadiste(true));
            v.push_back(r);
        }
    return v;
}

} // namespace

// An import is a change to save, and what it made opens as it was saved, twice over.
TEST_F(OrdevoUlozeniTest, AnImportedProjectIsSavedAndOpensAsItWas)
{
    projekt->ClearModified(0xFFFFFFFF);
    const RadkyCut radky = RozeberCut(os::toCp1250(os::fromUtf8(
        "TRASASEZ\n"
        "(((\"Stoka Ř\" \"š\") ((\"0\" \"0\") (\"30\" \"0\") (\"30\" \"40\"))) ((nil nil) ((\"0\" \"10\") (\"10\" "
        "\"10\"))))\n"
        "NIVSEZ\n"
        "((\"Stoka Ř\" nil nil \"500\" \"100\" \"190\" \"dd5_radio_kan\" (((\"0\" \"0\") \"198.2\" nil) "
        "((\"30\" \"0\") \"198.0\" \"197.6\") ((\"30\" \"40\") nil nil))))\n")));
    ImportujCutSVyjimkou(*projekt, radky);
    EXPECT_TRUE(projekt->MaNeulozeneZmeny());
    const auto predtim = stavTras(*projekt);
    ASSERT_EQ(predtim.size(), 2u);

    os::Archive prvni(os::Archive::Mode::Store);
    projekt->Serialize(prvni);
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    EXPECT_EQ(stavTras(*projekt), predtim);
    os::Archive druhy(os::Archive::Mode::Store);
    projekt->Serialize(druhy);
    EXPECT_EQ(druhy.memory(), prvni.memory());
}

// The project remembers a data folder on a disk that is gone: the folder cannot be made,
// and the file dialog starts in the Documents folder instead, as the terrain file's does;
// the file the user picks is imported.
TEST_F(OrdevoImportTest, ADataFolderThatCannotBeMadeLetsTheDialogStartInDocuments)
{
    vxtest::TempDir dir;
    const std::filesystem::path dokumenty = os::joinPath(dir.path(), L"Dokumenty");
    std::filesystem::create_directory(dokumenty);
    os::setDocumentsFolderForTests(dokumenty);
    projekt->SetDatovyAdresar(os::wideFromPath(os::joinPath(dir.path(), L"Odpojený disk/Data")) + L"/");
    const std::filesystem::path p = os::joinPath(dokumenty, L"síť.cut");
    vxtest::writeFile(p, "TRASASEZ\r\n(((\"A\" \"a\") ((\"0\" \"0\") (\"10\" \"0\"))))\r\n");
    prompter.chooseFile(p);
    EXPECT_TRUE(NactiCutSoubor(*projekt));
    EXPECT_TRUE(prompter.asked().empty()) << prompter.asked().front().describe();
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    EXPECT_EQ(os::wideFromPath(prompter.fileRequests()[0].folder), os::wideFromPath(dokumenty) + L"/");
    ASSERT_NE(siti(L"Ordevo_Vodovod"), nullptr);
    EXPECT_EQ(siti(L"Ordevo_Vodovod")->GetPocet(), 1);
    os::resetDocumentsFolderForTests();
}
