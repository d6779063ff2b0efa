// Annotation tables, their items and the interval lists of a route: boundaries within
// 5 cm, stretch ends, item texts in the project's tables, and the records byte for byte.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"

#include <cmath>
#include <limits>

using namespace bodytest;

namespace {

// Straight routes along the x axis make a station equal to its x coordinate, so expected
// boundaries can be read straight off the numbers. The tests build interval lists and table items
// on the fixture's project, then check them directly or through a store and load of an archive.
// Warnings are answered in advance: cekejVarovani() must be called before the step that shows the
// box.
class TabulkyTest : public BodyTest {
protected:
    // A route of the given length along the x axis.
    CVyxTrasa* trasaDelky(double delka, const std::wstring& nazev = L"A")
    {
        // The network is created on first use and then shared, so routes made by repeated calls
        // lie in one network in the order of creation. NajdiTrasyAndJmenaTras relies on this for
        // the expected order of its routes.
        if (!siti)
            siti = sit();
        return sLomy(trasa(siti, nazev), {{0, 0}, {delka, 0}});
    }
    // Fills the boundaries directly instead of through PridejUsek, so no distance check runs and
    // no warning has to be answered. All items are null; a test that needs one sets it afterwards.
    std::unique_ptr<CVyxSeznamUseku> seznam(CVyxTrasa* t, std::initializer_list<double> hranice)
    {
        auto s = std::make_unique<CVyxSeznamUseku>(t);
        for (double h : hranice)
            s->GetHranice().emplace(h, nullptr);
        return s;
    }
    // Expects one warning box "Nelze přidat úsek kratší než 5 cm".
    void cekejVarovani() { prompter->answer(ui::IdOk, false, L"Nelze přidat úsek kratší než 5 cm"); }

    CVyxTabulkyPopisu& tabulky() { return projekt->GetTabulkyPopisu(); }
    CVyxSit* siti = nullptr;
};

// Stations in the order of iteration, without their items, so a test can compare the whole list at
// once.
std::vector<double> stanice(const CVyxSeznamUseku& s)
{
    std::vector<double> v;
    for (const auto& [x, polozka] : s)
        v.push_back(x);
    return v;
}

} // namespace

// A station closer than 5 cm to an existing boundary gives back that boundary and adds nothing:
// 10.00 and 10.06 are both 3 cm from 10.03, so the count stays 2. 10.09 is 6 cm away and becomes a
// third boundary. Closeness to the route's end only warns: 49.97 is 3 cm from 50 and is still
// added.
TEST_F(TabulkyTest, PridejUsekKeepsBoundariesFiveCentimetresApart)
{
    CVyxTrasa* t = trasaDelky(50.0);
    STblItem polozka(L"asfalt");
    struct Pripad {
        double x;
        bool varuje;
        double odpoved;
        std::size_t pocet;
    };
    // Boundaries at 0 and 10.03 (with an item) before every case.
    const Pripad pripady[] = {
        {10.00, true, 10.03, 2}, {10.06, true, 10.03, 2}, {10.09, false, 10.09, 3},
        {49.97, true, 49.97, 3},  // too close to the end: warned, still added
        {0.04, true, 0.0, 2},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.x);
        // A new list for each case keeps the boundary added by one case from influencing the next
        // one.
        CVyxSeznamUseku s(t);
        s.GetHranice().emplace(0.0, nullptr);
        s.GetHranice().emplace(10.03, &polozka);
        if (p.varuje)
            cekejVarovani();
        auto it = s.PridejUsek(p.x, nullptr);
        // An answer still waiting here would mean that the expected warning was never shown.
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_DOUBLE_EQ(it->first, p.odpoved);
        EXPECT_EQ(s.size(), p.pocet);
        // The call passed a null item, so this shows that hitting an existing boundary does not
        // overwrite the item it already carries. The exact comparison of doubles works because
        // both sides come from the same literal.
        if (p.odpoved == 10.03) {
            EXPECT_EQ(it->second, &polozka);
        }
    }
    // Four of the five cases warn. The total also proves that 10.09 passed silently, which the
    // count of pending answers alone could not show.
    EXPECT_EQ(prompter->asked().size(), 4u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].icon, ui::Icon::Warning);
}

TEST_F(TabulkyTest, KonecUsekuAndSmazUsek)
{
    CVyxTrasa* t = trasaDelky(50.0);
    auto ps = seznam(t, {0.0, 20.0, 35.0});
    CVyxSeznamUseku& s = *ps;
    // The given station is matched within 5 cm: 20.04 finds the boundary at 20.0, and its stretch
    // ends at the next boundary, 35.0. The last stretch has no next boundary and ends at the
    // route's length, 50.0. 27.0 is near no boundary, so the call throws.
    EXPECT_DOUBLE_EQ(s.KonecUseku(20.04), 35.0);
    EXPECT_DOUBLE_EQ(s.KonecUseku(35.0), 50.0);
    EXPECT_EQ(zpravaVyjimky([&] { s.KonecUseku(27.0); }), "Předané staničení nebylo nalezeno");
    // The same tolerance on the other side of the boundary: 19.96 is 4 cm from 20.0 and is found,
    // 19.94 is 6 cm away and is not.
    EXPECT_NE(s.NajdiHranici(19.96), s.end());
    EXPECT_EQ(s.NajdiHranici(19.94), s.end());

    auto pj = seznam(t, {0.0});
    CVyxSeznamUseku& jedna = *pj;
    // A list must keep at least one boundary. The refusal is an exception, not a message box, and
    // the list stays as it was.
    EXPECT_EQ(zpravaVyjimky([&] { jedna.SmazUsek(jedna.begin()); }),
              "Nelze smazat všechny položky, jedna musí zůstat!!");
    EXPECT_EQ(jedna.size(), 1u);
    // With the boundary at 20.0 gone, the stretch that starts at 0.0 reaches to 35.0; the other
    // boundaries do not move.
    s.SmazUsek(s.NajdiHranici(20.0));
    EXPECT_EQ(stanice(s), (std::vector<double>{0.0, 35.0}));
}

TEST_F(TabulkyTest, StartBoundaries)
{
    CVyxTrasa* t = trasaDelky(50.0);
    // The flag decides whether each of the three lists starts with a boundary at 0 that has no
    // item, or is empty.
    SeznamyUseku se = VytvorSeznamyUseku(t, true);
    SeznamyUseku bez = VytvorSeznamyUseku(t, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stanice(*se[i]), std::vector<double>{0.0});
        EXPECT_EQ(se[i]->begin()->second, nullptr);
        EXPECT_EQ(bez[i]->size(), 0u);
        EXPECT_EQ(se[i]->GetTrasa(), t);
    }
    // No warning on empty lists of a long route; a warning per list that has one at 0.
    PridejPocatecniRozhrani(bez);
    EXPECT_TRUE(prompter->asked().empty());
    // One answer for each of the three lists, because every one already has its boundary at 0. The
    // sizes checked below show that the warned call added no second one.
    cekejVarovani();
    cekejVarovani();
    cekejVarovani();
    PridejPocatecniRozhrani(se);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(se[i]->size(), 1u);
}

TEST_F(TabulkyTest, ItemsAndTables)
{
    // The valid table indexes are 0 to 2, so 3 is the first one refused. Only index 1 gives a
    // parcel item (STblPozItem); the cast of the item made for index 2 fails.
    EXPECT_EQ(zpravaVyjimky([] { VytvorPolozkuTabulky(3, L"x"); }), "Index tabulky je mimo rozsah");
    // A null text is accepted and becomes an empty one. A new parcel starts with land kind 2 and
    // area 0, the kind that OlderTableRecords expects where a file holds only the parcel's text.
    auto pozemek = VytvorPolozkuTabulky(1, nullptr);
    auto* p = dynamic_cast<STblPozItem*>(pozemek.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetText(), L"");
    EXPECT_EQ(p->GetDruhPozemku(), 2);
    EXPECT_EQ(p->GetVymera(), 0);
    EXPECT_EQ(dynamic_cast<STblPozItem*>(VytvorPolozkuTabulky(2, L"x").get()), nullptr);

    CVyxTabulkaPopisu& povrchy = tabulky()[0];
    povrchy.Vymaz();
    // Returns the item and whether it was inserted. For a text already in the table it is the
    // existing item with false, so callers can use the pointer in both cases.
    auto [asfalt, vlozena] = PridejPolozkuTabulky(povrchy, L"Asfalt");
    EXPECT_TRUE(vlozena);
    // Letter case is ignored by the table, not by JeStejnyText.
    auto [znovu, podruhe] = PridejPolozkuTabulky(povrchy, L"asfalt");
    EXPECT_FALSE(podruhe);
    EXPECT_EQ(znovu, asfalt);
    EXPECT_FALSE(asfalt->JeStejnyText(STblItem(L"asfalt")));
    EXPECT_TRUE(asfalt->JeStejnyText(STblItem(L"Asfalt")));

    // Re-keyed to capitals; refused when another item has the text.
    STblItem* dlazba = PridejPolozkuTabulky(povrchy, L"dlažba").first;
    // The new text differs from the old one only in letter case, so the table's search finds the
    // item itself. That must not count as a clash with another item. The item keeps its address,
    // so pointers to it stay valid.
    asfalt->ZmenText(povrchy, STblItem(L"ASFALT"));
    EXPECT_EQ(asfalt->GetText(), L"ASFALT");
    EXPECT_EQ(povrchy.Najdi(L"asfalt"), asfalt);
    prompter->answer(ui::IdOk, false, L"Nelze změnit text popisu");
    // The first item now reads "ASFALT", which equals "Asfalt" for the table. The change is
    // refused with an error box, and the second item keeps both its text and its place in the
    // table.
    dlazba->ZmenText(povrchy, STblItem(L"Asfalt"));
    EXPECT_EQ(prompter->asked().back().icon, ui::Icon::Error);
    EXPECT_EQ(dlazba->GetText(), L"dlažba");
    EXPECT_EQ(povrchy.Najdi(L"dlažba"), dlazba);
    EXPECT_EQ(povrchy.GetPocet(), 2u);
}

TEST_F(TabulkyTest, ParcelTextChangeCopiesDataAndKeepsMunicipality)
{
    CVyxTabulkaPopisu& pozemky = tabulky()[1];
    STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
    auto* p = static_cast<STblPozItem*>(PridejPolozkuTabulky(pozemky, L"123/4").first);
    p->SetObec(obec);
    STblPozItem jina(L"123/4");
    jina.SetVymera(500);
    jina.SetDruhPozemku(5);
    jina.SetDalsiText(L"LV 7");
    jina.SetDalsiCislo(9);
    EXPECT_FALSE(p->JeStejny(jina));
    // The text is the same on both sides, yet the area, land kind, further text and further number
    // are still copied. The municipality is left out: jina has none, and p keeps its own.
    p->ZmenText(pozemky, jina);
    EXPECT_EQ(p->GetVymera(), 500);
    EXPECT_EQ(p->GetDruhPozemku(), 5);
    EXPECT_EQ(p->GetDalsiText(), L"LV 7");
    EXPECT_EQ(p->GetDalsiCislo(), 9);
    EXPECT_EQ(p->GetObec(), obec);
    EXPECT_FALSE(p->JeStejny(jina));  // municipalities differ
    jina.SetObec(obec);
    EXPECT_TRUE(p->JeStejny(jina));
    // Numbers without a name, such as 12 and 1, give an empty string and not a null pointer;
    // EXPECT_STREQ would tell the two apart.
    EXPECT_STREQ(NazevDruhuPozemku(13), L"zastavěná plocha a nádvoří");
    EXPECT_STREQ(NazevDruhuPozemku(12), L"");
    EXPECT_STREQ(NazevDruhuPozemku(1), L"");
}

TEST_F(TabulkyTest, NajdiTrasyAndJmenaTras)
{
    STblItem* asfalt = PridejPolozkuTabulky(tabulky()[0], L"asfalt").first;
    STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
    EXPECT_EQ(asfalt->JmenaTras(), L"");
    CVyxTrasa* a = trasaDelky(50.0, L"A");
    CVyxTrasa* b = trasaDelky(50.0, L"B");
    CVyxPripojka* p = pripojka(siti, L"P");
    sLomy(p, {{0, 0}, {0, 20}});
    CVyxSit* z = sit(SIT_VODA, 0, L"Z");
    CVyxTrasa* c = sLomy(trasa(z, L"C"), {{0, 0}, {0, 30}});
    // Assignment through the index sets the item whether or not the route already has a boundary
    // at that station; emplace would leave an existing one unchanged.
    a->GetSeznamyUseku()[0]->GetHranice()[0.0] = asfalt;
    a->GetSeznamyUseku()[0]->GetHranice()[20.0] = asfalt;
    b->GetSeznamyUseku()[2]->GetHranice()[0.0] = asfalt;   // another band
    p->GetSeznamyUseku()[0]->GetHranice()[0.0] = asfalt;
    c->GetSeznamyUseku()[0]->GetHranice()[3.0] = asfalt;
    c->GetSeznamyUseku()[2]->GetHranice()[0.0] = obec;

    // Searches one band over all networks and adds a route once for each boundary with the item,
    // so A with boundaries at 0 and 20 appears twice. B is missing because it has the item only in
    // band 2. The connection P follows the routes of its network, and C comes from the second
    // network.
    asfalt->NajdiTrasy(*projekt, 0);
    EXPECT_EQ(asfalt->GetTrasy(), (std::vector<CVyxTrasa*>{a, a, p, c}));
    EXPECT_EQ(asfalt->JmenaTras(), L"A, A, P, C");
    // A new search replaces the earlier result; the routes of band 0 do not stay in the list.
    asfalt->NajdiTrasy(*projekt, 2);
    EXPECT_EQ(asfalt->GetTrasy(), std::vector<CVyxTrasa*>{b});
    obec->NajdiTrasy(*projekt, 2);
    EXPECT_EQ(obec->JmenaTras(), L"C");
    EXPECT_EQ(zpravaVyjimky([&] { obec->NajdiTrasy(*projekt, 3); }), "Index tabulky je mimo rozsah");
}

// --- records -----------------------------------------------------------------------------

TEST_F(TabulkyTest, IntervalListsRecordByteForByte)
{
    CVyxTrasa* t = trasaDelky(50.0);
    STblItem* asfalt = PridejPolozkuTabulky(tabulky()[0], L"asfalt").first;
    STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
    SeznamyUseku s = VytvorSeznamyUseku(t, true);
    s[0]->GetHranice().emplace(12.5, asfalt);
    s[2]->GetHranice().begin()->second = obec;
    os::Archive ar(os::Archive::Mode::Store);
    SerializujSeznamyUseku(s, ar);
    // A version byte for the whole, then for each list its own version byte, an 8-byte count and
    // pairs of station and item text. A boundary without an item is written as "---". Items are
    // stored by text, not by position in their table.
    const std::string ocekavane = Zaznam()
                                      .b(1)
                                      .b(1).qw(2).d(0.0).s("---").d(12.5).s("asfalt")
                                      .b(1).qw(1).d(0.0).s("---")
                                      .b(1).qw(1).d(0.0).s("Brno")
                                      .data();
    EXPECT_EQ(ar.memory(), ocekavane);

    SeznamyUseku zpet = VytvorSeznamyUseku(t, false);
    os::Archive cti(os::Archive::Mode::Load, ar.memory());
    SerializujSeznamyUseku(zpet, cti);
    // The pairs hold item pointers, so equality means that each text was resolved to the very same
    // item of the project's tables.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector(s[i]->begin(), s[i]->end()), std::vector(zpet[i]->begin(), zpet[i]->end()));
}

TEST_F(TabulkyTest, IntervalListReadingResolvesTexts)
{
    CVyxTrasa* t = trasaDelky(50.0);
    STblItem* pomlcky = PridejPolozkuTabulky(tabulky()[0], L"---").first;
    STblItem* asfalt = PridejPolozkuTabulky(tabulky()[0], L"Asfalt").first;
    ASSERT_NE(pomlcky, nullptr);
    // Five boundaries are recorded and four remain. 5.03 is 3 cm from 5.0 and is dropped with its
    // text. "nic" is in no table and gives a null item. "---" means no item even though the table
    // holds an item with that text. "asfalt" finds "Asfalt" regardless of letter case.
    const std::string zaznam = Zaznam()
                                   .b(1)
                                   .b(1).qw(5).d(0.0).s("---").d(5.0).s("asfalt").d(5.03).s("x")
                                   .d(8.0).s("nic").d(9.0).s("---")
                                   .b(1).qw(0)
                                   .b(0).qw(0)
                                   .data();
    SeznamyUseku s = VytvorSeznamyUseku(t, false);
    os::Archive ar(os::Archive::Mode::Load, zaznam);
    SerializujSeznamyUseku(s, ar);
    std::vector<std::pair<const double, STblItem*>> ocekavane{
        {0.0, nullptr}, {5.0, asfalt}, {8.0, nullptr}, {9.0, nullptr}};
    EXPECT_EQ(std::vector(s[0]->begin(), s[0]->end()), ocekavane);
    EXPECT_EQ(s[1]->size(), 0u);
}

TEST_F(TabulkyTest, IntervalListSkipsAStationThatIsNoNumber)
{
    // A damaged file: a station that is no number compares with none, so kept first it
    // would stand for every other station and the boundaries after it would be lost.
    CVyxTrasa* t = trasaDelky(50.0);
    STblItem* asfalt = PridejPolozkuTabulky(tabulky()[0], L"Asfalt").first;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // The count of 4 includes the two stations that are skipped. Their texts must still be read,
    // or the boundary at 5.0 would be taken from the wrong bytes.
    const std::string zaznam = Zaznam()
                                   .b(1)
                                   .b(1).qw(4).d(nan).s("Asfalt").d(0.0).s("---").d(inf).s("---").d(5.0).s("Asfalt")
                                   .b(1).qw(0)
                                   .b(1).qw(0)
                                   .data();
    SeznamyUseku s = VytvorSeznamyUseku(t, false);
    os::Archive ar(os::Archive::Mode::Load, zaznam);
    SerializujSeznamyUseku(s, ar);
    std::vector<std::pair<const double, STblItem*>> ocekavane{{0.0, nullptr}, {5.0, asfalt}};
    EXPECT_EQ(std::vector(s[0]->begin(), s[0]->end()), ocekavane);
}

TEST_F(TabulkyTest, IntervalListRecordsRefuseNewerVersionsAndTruncation)
{
    CVyxTrasa* t = trasaDelky(50.0);
    const std::string vyssi = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
    // The first record has too high a version for the whole, the second a valid one there but too
    // high for the first list. Both levels must refuse with the same message.
    for (const std::string& zaznam : {Zaznam().b(2).data(), Zaznam().b(1).b(2).data()}) {
        SeznamyUseku s = VytvorSeznamyUseku(t, false);
        os::Archive ar(os::Archive::Mode::Load, zaznam);
        EXPECT_EQ(zpravaVyjimky([&] { SerializujSeznamyUseku(s, ar); }), vyssi);
    }
    // A count far beyond the bytes ends in the archive's error, not a large allocation.
    SeznamyUseku s = VytvorSeznamyUseku(t, false);
    os::Archive ar(os::Archive::Mode::Load, Zaznam().b(1).b(1).qw(~0ull).d(1.0).data());
    EXPECT_THROW(SerializujSeznamyUseku(s, ar), os::ArchiveError);
}

// A parcel's municipality is written and read back whatever "K.ú. podle pozemku" says (it
// only locks the municipality list on the tables page): the record's byte says whether the
// municipality's text follows.
TEST_F(TabulkyTest, TablesRecordByteForByteAndBack)
{
    struct Pripad {
        bool prepinac;
        bool sObci;
    };
    for (const Pripad p : {Pripad{false, true}, Pripad{true, true}, Pripad{false, false}, Pripad{true, false}}) {
        SCOPED_TRACE(testing::Message() << "switch " << p.prepinac << ", municipality " << p.sObci);
        tabulky().Vymaz();
        tabulky().bObecPodlePozemku = p.prepinac;
        // The tables were emptied for this case, so items are created anew and no pointer from an
        // earlier case may be used.
        STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
        auto* pozemek = static_cast<STblPozItem*>(PridejPolozkuTabulky(tabulky()[1], L"12").first);
        pozemek->SetObec(p.sObci ? obec : nullptr);
        pozemek->SetVymera(0x01020304);
        pozemek->SetDalsiText(L"d");
        pozemek->SetDruhPozemku(0x10E);   // only the low byte is kept
        pozemek->SetDalsiCislo(-1);
        PridejPolozkuTabulky(tabulky()[0], L"tráva");

        os::Archive ar(os::Archive::Mode::Store);
        SerializujTabulkyPopisu(tabulky(), ar);
        Zaznam z;
        // Tables are written in the order 2, 1, 0 and the switch last. Municipalities must come
        // before parcels, because a parcel names its municipality by text and the reader looks it
        // up in the table already loaded.
        z.b(2);
        z.b(2).qw(1).s("Brno").b(1);
        // The parcel's record: version 2, whether a municipality follows, then the fields.
        z.b(2).qw(1).s("12").b(2).b(p.sObci ? 1 : 0);
        if (p.sObci)
            z.s("Brno");
        z.dw(0x01020304).s("d").b(0x0E).dw(-1);
        // The text "tráva" spelled out: the tag FF FE FF, the length 5, then 16-bit characters,
        // with E1 for the accented letter. The closing 1 is the version of the item's record.
        z.b(2).qw(1).b(0xFF).b(0xFE).b(0xFF).b(5).w('t').w('r').w(0xE1).w('v').w('a').b(1);
        z.b(p.prepinac ? 1 : 0);
        EXPECT_EQ(ar.memory(), z.data());

        tabulky().Vymaz();
        tabulky().bObecPodlePozemku = p.prepinac;
        os::Archive cti(os::Archive::Mode::Load, ar.memory());
        SerializujTabulkyPopisu(tabulky(), cti);
        EXPECT_EQ(tabulky().bObecPodlePozemku, p.prepinac);
        auto* zpet = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"12"));
        ASSERT_NE(zpet, nullptr);
        EXPECT_EQ(zpet->GetObec(), p.sObci ? tabulky()[2].Najdi(L"Brno") : nullptr);
        EXPECT_EQ(zpet->GetVymera(), 0x01020304);
        EXPECT_EQ(zpet->GetDruhPozemku(), 0x0E);
        EXPECT_EQ(zpet->GetDalsiCislo(), -1);
        EXPECT_NE(tabulky()[0].Najdi(L"tráva"), nullptr);
    }
}

TEST_F(TabulkyTest, OlderTableRecords)
{
    tabulky().Vymaz();
    // Tables of version 1 (texts only, no item records) inside a version 1 record with its
    // older block after the switch; then the next byte must still be in place.
    Zaznam z;
    // Versions 0 and 1 of a table are both covered; after the texts they have no item records, so
    // parcels keep their default values.
    z.b(1);
    z.b(0).qw(1).s("Brno");
    z.b(1).qw(1).s("12");
    z.b(1).qw(2).s("a").s("b");
    z.b(1);
    z.qw(1).s("x").s("y").s("z").qw(0).b(0).dw(0);
    // A marker byte after the record. Reading it back as 0x5A proves that the older block was
    // consumed exactly, neither short nor too far.
    z.b(0x5A);
    os::Archive ar(os::Archive::Mode::Load, z.data());
    SerializujTabulkyPopisu(tabulky(), ar);
    EXPECT_TRUE(tabulky().bObecPodlePozemku);
    EXPECT_EQ(ar.readByte(), 0x5A);
    auto* p = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"12"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetObec(), nullptr);
    EXPECT_EQ(p->GetDruhPozemku(), 2);
    EXPECT_EQ(tabulky()[0].GetPocet(), 2u);
}

TEST_F(TabulkyTest, TableRecordErrors)
{
    const std::string vyssi = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
    struct Pripad {
        const char* co;
        std::string zaznam;
        bool prepinac;
        std::string chyba;
    };
    // Each record is valid up to the one spot that must be refused, so the expected message comes
    // from that level. Plain items go up to version 1 and parcels up to version 2. In the last two
    // cases the municipality table is empty, so "Praha" cannot be found.
    const Pripad pripady[] = {
        {"tables v3", Zaznam().b(3).data(), false, vyssi},
        {"table v3", Zaznam().b(2).b(3).data(), false, vyssi},
        {"item v2", Zaznam().b(2).b(2).qw(1).s("Brno").b(2).data(), false, vyssi},
        {"parcel v3", Zaznam().b(2).b(2).qw(0).b(2).qw(1).s("1").b(3).data(), false, vyssi},
        {"unknown municipality", Zaznam().b(2).b(2).qw(0).b(2).qw(1).s("1").b(1).s("Praha").data(), true,
         "Chyba při načítání základních tabulek nad řez - nelze najít obec v seznamu obcí"},
        {"unknown municipality v2", Zaznam().b(2).b(2).qw(0).b(2).qw(1).s("1").b(2).b(1).s("Praha").data(), false,
         "Chyba při načítání základních tabulek nad řez - nelze najít obec v seznamu obcí"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        tabulky().Vymaz();
        tabulky().bObecPodlePozemku = p.prepinac;
        os::Archive ar(os::Archive::Mode::Load, p.zaznam);
        EXPECT_EQ(zpravaVyjimky([&] { SerializujTabulkyPopisu(tabulky(), ar); }), p.chyba);
    }
    tabulky().Vymaz();
    // The count promises 2^31 items but the bytes end after the first text, so reading must stop
    // with the archive's error.
    os::Archive ar(os::Archive::Mode::Load, Zaznam().b(2).b(2).qw(1u << 31).s("a").data());
    EXPECT_THROW(SerializujTabulkyPopisu(tabulky(), ar), os::ArchiveError);
}

// Every area, with the switch on or off, is written so that it reads back as itself: the
// record says whether a municipality follows. Before, an area whose low bytes are FF FE FF
// (-257, 16776959) written with the switch off was read as a municipality's text.
TEST_F(TabulkyTest, EveryAreaReadsBackAsItselfWithTheSwitchOnOrOff)
{
    // -257 is stored as FF FE FF FF, 16776959 as FF FE FF 00 and 0x7FFFFEFF as FF FE FF 7F. All
    // three begin like the tag of a Unicode text, so only the byte before them can tell an area
    // from a municipality. The other values cover zero, both signs and the limits of the type.
    const int32_t plochy[] = {0, 1, -1, -257, 16776959, 0x7FFFFEFF, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()};
    for (bool prepinac : {false, true})
        for (bool sObci : {false, true})
            for (int32_t vymera : plochy) {
                SCOPED_TRACE(std::to_string(vymera) + (prepinac ? " switch on" : " switch off") +
                             (sObci ? ", municipality" : ", none"));
                tabulky().Vymaz();
                tabulky().bObecPodlePozemku = prepinac;
                STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
                auto* p = static_cast<STblPozItem*>(PridejPolozkuTabulky(tabulky()[1], L"12").first);
                p->SetObec(sObci ? obec : nullptr);
                p->SetVymera(vymera);
                p->SetDalsiText(L"vlastnik");
                p->SetDalsiCislo(7);
                os::Archive ar(os::Archive::Mode::Store);
                SerializujTabulkyPopisu(tabulky(), ar);
                ar.writeByte(0x5A);
                Zaznam z;
                z.b(2);
                z.b(2).qw(1).s("Brno").b(1);
                z.b(2).qw(1).s("12").b(2).b(sObci ? 1 : 0);
                if (sObci)
                    z.s("Brno");
                z.dw(vymera).s("vlastnik").b(2).dw(7);
                z.b(2).qw(0).b(prepinac ? 1 : 0).b(0x5A);
                EXPECT_EQ(ar.memory(), z.data());

                // Read by a project whose switch is the other one.
                tabulky().Vymaz();
                // The reader's switch is deliberately wrong. The parcel must be read by its own
                // byte alone, since the writer's switch comes only after the tables.
                tabulky().bObecPodlePozemku = !prepinac;
                os::Archive cti(os::Archive::Mode::Load, ar.memory());
                SerializujTabulkyPopisu(tabulky(), cti);
                EXPECT_EQ(cti.readByte(), 0x5A) << "the record was read past its end";
                auto* zpet = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"12"));
                ASSERT_NE(zpet, nullptr);
                EXPECT_EQ(zpet->GetVymera(), vymera);
                EXPECT_EQ(zpet->GetObec(), sObci ? tabulky()[2].Najdi(L"Brno") : nullptr);
                EXPECT_EQ(zpet->GetDalsiText(), L"vlastnik");
                EXPECT_EQ(zpet->GetDalsiCislo(), 7);
            }
}

// Parcel records of version 1 (no word on the municipality: a text with the Unicode tag
// where the switch was on) still read.
TEST_F(TabulkyTest, ParcelRecordsOfVersionOneStillRead)
{
    for (bool prepinac : {false, true}) {
        SCOPED_TRACE(prepinac);
        tabulky().Vymaz();
        Zaznam z;
        z.b(2).b(2).qw(1).s("Brno").b(1);
        z.b(2).qw(1).s("12").b(1);
        if (prepinac)
            z.s("Brno");
        // Without a municipality the area follows the version byte directly. 523 is stored as 0B
        // 02 00 00, which does not begin with the text tag, so these bytes must be kept and read
        // as the area.
        z.dw(523).s("d").b(5).dw(-1);
        z.b(2).qw(0).b(prepinac ? 1 : 0);
        os::Archive ar(os::Archive::Mode::Load, z.data());
        SerializujTabulkyPopisu(tabulky(), ar);
        EXPECT_TRUE(ar.atEnd());
        auto* p = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"12"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetObec(), prepinac ? tabulky()[2].Najdi(L"Brno") : nullptr);
        EXPECT_EQ(p->GetVymera(), 523);
        EXPECT_EQ(p->GetDalsiText(), L"d");
        EXPECT_EQ(p->GetDruhPozemku(), 5);
        EXPECT_EQ(p->GetDalsiCislo(), -1);
    }
}

// A parcel without municipality while the switch is on reads back without one.
TEST_F(TabulkyTest, ParcelWithoutMunicipalityRoundTrips)
{
    tabulky().Vymaz();
    tabulky().bObecPodlePozemku = true;
    // No municipality is set, so the switch being on must neither demand one when writing nor
    // invent one when reading.
    PridejPolozkuTabulky(tabulky()[1], L"7");
    os::Archive ar(os::Archive::Mode::Store);
    SerializujTabulkyPopisu(tabulky(), ar);
    tabulky().Vymaz();
    os::Archive cti(os::Archive::Mode::Load, ar.memory());
    SerializujTabulkyPopisu(tabulky(), cti);
    auto* p = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"7"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetObec(), nullptr);
}

// Reading into tables that hold items keeps those items (routes point to them) and adds
// the file's new ones.
TEST_F(TabulkyTest, ReadingJoinsTheTables)
{
    tabulky().Vymaz();
    STblItem* stary = PridejPolozkuTabulky(tabulky()[0], L"asfalt").first;
    os::Archive ar(os::Archive::Mode::Load,
                   Zaznam().b(2).b(2).qw(0).b(2).qw(0).b(2).qw(2).s("Asfalt").b(1).s("beton").b(1).b(0).data());
    SerializujTabulkyPopisu(tabulky(), ar);
    // "Asfalt" from the file meets "asfalt" in the table. The same item stays at its address with
    // its old spelling, and the file's spelling is dropped.
    EXPECT_EQ(tabulky()[0].Najdi(L"asfalt"), stary);
    EXPECT_EQ(stary->GetText(), L"asfalt");
    EXPECT_NE(tabulky()[0].Najdi(L"beton"), nullptr);
}

// The switch is stored after the tables: a reader whose own switch differs from the
// writer's still reads the parcels, and takes the writer's switch.
TEST_F(TabulkyTest, TablesReadWhateverTheReadersSwitch)
{
    for (bool prepinac : {false, true}) {
        SCOPED_TRACE(prepinac);
        tabulky().Vymaz();
        tabulky().bObecPodlePozemku = prepinac;
        STblItem* obec = PridejPolozkuTabulky(tabulky()[2], L"Brno").first;
        auto* p = static_cast<STblPozItem*>(PridejPolozkuTabulky(tabulky()[1], L"12").first);
        p->SetObec(obec);
        p->SetVymera(250);
        PridejPolozkuTabulky(tabulky()[0], L"tráva");
        os::Archive ar(os::Archive::Mode::Store);
        SerializujTabulkyPopisu(tabulky(), ar);

        tabulky().Vymaz();
        tabulky().bObecPodlePozemku = !prepinac;
        os::Archive cti(os::Archive::Mode::Load, ar.memory());
        SerializujTabulkyPopisu(tabulky(), cti);
        EXPECT_EQ(tabulky().bObecPodlePozemku, prepinac);
        auto* zpet = static_cast<STblPozItem*>(tabulky()[1].Najdi(L"12"));
        ASSERT_NE(zpet, nullptr);
        EXPECT_EQ(zpet->GetVymera(), 250);
        // Compared with the item of the reloaded table; the pointer obec belongs to the contents
        // emptied before reading and must not be used here.
        EXPECT_EQ(zpet->GetObec(), tabulky()[2].Najdi(L"Brno"));
        EXPECT_NE(tabulky()[0].Najdi(L"tráva"), nullptr);
    }
}
