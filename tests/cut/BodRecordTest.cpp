// The point records of the project file: byte layouts, every older version, refusals,
// damaged values, references between points and the numbering before a save.
#include "BodyFixture.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxSachta.h"

#include <cmath>
#include <limits>

using namespace bodytest;
using vxtest::kVyssiVerze;

namespace {

// Serializes one point into an in-memory archive and returns the raw bytes. The record names
// neighbouring points by their save indices, so points that refer to each other must be numbered
// with ocisluj first.
std::string zapisBod(CVyxBod& bod)
{
    os::Archive ar(os::Archive::Mode::Store);
    bod.Serialize(ar);
    return ar.memory();
}

// Reads one record into an existing point. References in the data are looked up in g_pointIds, so
// the map must hold each non-zero index the record names. Bytes left over after the record go
// unnoticed here.
void nactiBod(CVyxBod& bod, const std::string& data)
{
    os::Archive ar(os::Archive::Mode::Load, data);
    bod.Serialize(ar);
}

// Numbers the route's points for a save (the project's walk in miniature).
void ocisluj(std::initializer_list<CVyxBod*> body)
{
    // Entries of an earlier numbering would otherwise stay beside the new ones. The counter is
    // raised before it is assigned, so starting at 1 gives the first point index 2; 0 is left to
    // mean "no point".
    ClearPointIds();
    int32_t pocitadlo = 1;
    CVyxBod::SerializujBody fce(pocitadlo);
    for (CVyxBod* b : body)
        fce(b);
}

// The CVyxBod part of a record as written (version 4, no second terrain point, no
// fittings).
Zaznam castBodu(double x, double y, const std::string& popis = "")
{
    // With an empty description this part is 25 bytes long: version 1, text 4, coordinates 16,
    // second-terrain-point flag 1, fittings flag 1, base part 2. The tests below that patch single
    // bytes count their offsets from this layout.
    Zaznam z;
    z.b(4).s(popis).d(x).d(y).b(0).b(0).b(1).b(1);
    return z;
}

} // namespace

class BodRecord : public BodyTest {};

TEST_F(BodRecord, NumberingStartsAtTwo)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}, {20, 0}});
    // The points get 2, 3 and 4 in the order listed, and the map leads from each index back to its
    // point.
    ocisluj({bod(t, 0), bod(t, 1), bod(t, 2)});
    EXPECT_EQ(bod(t, 0)->GetIndexUlozeni(), 2);
    EXPECT_EQ(bod(t, 2)->GetIndexUlozeni(), 4);
    ASSERT_EQ(g_pointIds.size(), 3u);
    EXPECT_EQ(g_pointIds.begin()->first, 2);
    EXPECT_EQ(g_pointIds.at(3), bod(t, 1));
}

TEST_F(BodRecord, LastBreakPointBytes)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{10, 20}, {40, 20}});
    CVyxLomBod* b = bod(t, 1);
    b->SetName(L"Š1");
    b->NastavNiveletu(249.5, false, false, true);
    // Must come before the record is built: the previous point is written as its index, here 2,
    // while the point itself has 3.
    ocisluj({bod(t, 0), b});

    Zaznam z = castBodu(40, 20);
    z.b(6).w(0x160).w('1').w(0);                        // name up to its zero word
    // The index -2 marks a name given by the user, which SetName has set. The level 249.5 is
    // followed by the other level still unset (-1000.0), two flag bytes, the stationing 30.0 (from
    // x 10 to x 40) and the point's flags.
    z.dw(-2).d(249.5).d(-1000.0).b(1).b(1).d(30.0).w(0x08);
    z.dw(2).dw(0).dw(0).qw(0);                          // previous, next, recipient, no mouths
    z.b(0).w(2).b(1);                                   // no section, order 2, labelled
    // The leading 1 says that the point has a manhole of its own and that its record follows.
    z.b(1).raw(bajty({1, 0xE8, 3, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 1}));
    EXPECT_EQ(zapisBod(*b), z.data());
}

// Saves two joined routes and loads them into fresh points, in the same two passes a project load
// needs: first every point exists under its index, then the records are read. One point carries a
// branch, fittings, a manhole and a second terrain point, so that each optional part of the record
// is present at least once.
TEST_F(BodRecord, RouteReadsBackEveryField)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {30, 0}, {60, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B"), {{30, 0}, {30, 25}});
    CVyxLomBod* odbocka = bod(hlavni, 1);
    CVyxLomBod* usti = bod(vedlejsi, 0);
    odbocka->PridejOdbocku(usti);
    odbocka->NastavNiveletu(250.0, false, false, true);
    odbocka->NastavSpadiste(249.0, false, true, true);
    odbocka->NastavPopis(L"poznámka");
    odbocka->VytvorKovani()->m_strPopis = L"HN 80";
    odbocka->VytvorSachtu()->m_nVyskaNadTerenem = 150;
    CVyxDruhyTerBod* druhy = odbocka->VytvorDruhyTerBod();
    druhy->GetTer()->SetVyska(0, 251.25, TER_UZIVATEL);
    CVyxTerBod* ter = terBod(bod(hlavni, 0), 12, 0, TYP_BODU_AUTOMATICKY);
    ter->SetVPasech(false);
    bod(hlavni, 0)->SetName(L"Š0");

    // The position in this list decides everything later: body[k] gets index k + 2 and is read
    // back into nove[k]. So nove[2] is the branching point (index 4) and nove[4] the mouth that
    // joins it (index 6).
    std::vector<CVyxBod*> body{bod(hlavni, 0), ter, odbocka, bod(hlavni, 2), usti, bod(vedlejsi, 1)};
    ClearPointIds();
    int32_t pocitadlo = 1;
    CVyxBod::SerializujBody cislovani(pocitadlo);
    for (CVyxBod* b : body)
        cislovani(b);
    // Writing starts only after every point is numbered, because records also refer forward: the
    // branching point, index 4, names its mouth, index 6, which is written later.
    os::Archive zapis(os::Archive::Mode::Store);
    for (CVyxBod* b : body)
        b->Serialize(zapis);

    // The load creates every point first, then reads the records in index order.
    std::vector<std::unique_ptr<CVyxBod>> nove;
    // The map still leads to the points that were saved. It is emptied and refilled with the new
    // ones, otherwise the loaded links would point into the old routes.
    ClearPointIds();
    for (CVyxBod* b : body) {
        if (b->JeDruhu(ccLomBod))
            nove.emplace_back(new CVyxLomBod);
        else
            nove.emplace_back(new CVyxTerBod);
        // The new point is entered under the index its counterpart was saved with, since that is
        // the number the other records use for it.
        g_pointIds[b->GetIndexUlozeni()] = nove.back().get();
    }
    os::Archive cteni(os::Archive::Mode::Load, zapis.memory());
    for (auto& b : nove)
        b->Serialize(cteni);
    // The records follow one another without lengths, so a field read too short or too long would
    // shift all that come after. Ending exactly at the last byte shows that each one took what was
    // written.
    EXPECT_EQ(cteni.position(), zapis.memory().size());

    auto* l = static_cast<CVyxLomBod*>(nove[2].get());
    EXPECT_EQ(l->GetPopis(), L"poznámka");
    EXPECT_EQ(l->GetTer(), odbocka->GetTer());            // the shared record at the position
    EXPECT_EQ(l->GetNiveleta(true), 250.0);
    EXPECT_EQ(l->GetSpadiste(true), 249.0);
    EXPECT_EQ(l->GetPriznaky(), odbocka->GetPriznaky());
    // Links are compared with the new objects, not the saved ones: previous is body[0], next is
    // body[3], as the terrain point in between is not part of the chain of break points.
    EXPECT_EQ(l->GetPredchozi(), nove[0].get());
    EXPECT_EQ(l->GetDalsi(), nove[3].get());
    ASSERT_EQ(l->GetOdbocky().size(), 1u);
    EXPECT_EQ(l->GetOdbocky()[0], nove[4].get());
    EXPECT_EQ(l->GetPoradi(), odbocka->GetPoradi());
    EXPECT_EQ(l->GetIndex(), odbocka->GetIndex());
    EXPECT_EQ(l->GetStaniceni(), 30.0);
    ASSERT_NE(l->GetKovani(), nullptr);
    EXPECT_EQ(*l->GetKovani(), *odbocka->GetKovani());
    ASSERT_NE(l->GetVlastniSachta(), nullptr);
    EXPECT_EQ(l->GetVlastniSachta()->m_nVyskaNadTerenem, 150);
    // The back pointers of the manhole, the second terrain point and the section must lead to the
    // loaded point, not to the one that was saved.
    EXPECT_EQ(l->GetVlastniSachta()->m_pBod, l);
    ASSERT_NE(l->GetDruhyTerBod(), nullptr);
    EXPECT_NE(l->GetDruhyTerBod()->GetTer(), l->GetTer()); // a private record
    EXPECT_EQ(l->GetDruhyTerBod()->GetTer()->GetVyska(0), 251.25);
    EXPECT_EQ(l->GetDruhyTerBod()->GetVlastnik(), l);
    EXPECT_TRUE(l->MaUsek());
    EXPECT_EQ(l->GetVlastniUsek()->GetLomBod(), l);

    auto* prvni = static_cast<CVyxLomBod*>(nove[0].get());
    EXPECT_EQ(prvni->GetJmeno(), L"Š0");
    ASSERT_TRUE(prvni->MaUsek());
    // The section of the first point took over the terrain point through its saved index, so the
    // very object created above is in it.
    ASSERT_EQ(prvni->GetVlastniUsek()->GetPocetBodu(), 1u);
    auto* t = static_cast<CVyxTerBod*>(nove[1].get());
    EXPECT_EQ(*prvni->GetVlastniUsek()->GetBody().begin(), t);
    EXPECT_EQ(t->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    EXPECT_FALSE(t->IsVPasech());

    auto* posledni = static_cast<CVyxLomBod*>(nove[3].get());
    EXPECT_FALSE(posledni->MaUsek());
    EXPECT_TRUE(posledni->GetOdbocky().empty());
    auto* noveUsti = static_cast<CVyxLomBod*>(nove[4].get());
    EXPECT_EQ(noveUsti->GetRecipient(), l);
    // The terrain point belongs to its section now.
    nove[1].release();
    // The map is global and holds plain pointers, so it is emptied before nove destroys the points
    // it leads to.
    ClearPointIds();
}

// Up to version 5 a manhole was only the bit 0x40 in the flags. On load the bit is taken out and
// becomes a manhole object, except at a mouth: 0x48 gives 0x08 and a manhole, while 0x42 and 0x44
// give 0x02 and 0x04 without one.
TEST_F(BodRecord, OlderBreakPointVersions)
{
    struct Pripad {
        const char* nazev;
        int verze;
        int priznaky;
        bool maSachtu;
        int ocekavanePriznaky;
    };
    const Pripad pripady[] = {
        {"v2 manhole flag", 2, 0x48, true, 0x08},
        {"v2 no manhole flag", 2, 0x08, false, 0x08},
        {"v5 mouth with manhole flag", 5, 0x42, false, 0x02},
        {"v5 connection mouth", 5, 0x44, false, 0x04},
        {"v5 manhole flag", 5, 0x41, true, 0x01},
    };
    sit(8);
    // The terrain record at the position must exist beforehand; without it the load would report a
    // missing one through the prompter.
    projekt->GetTer(cad::Point2d(5, 6));
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        Zaznam z;
        // The CVyxBod part of version 2: kind byte, no fittings field.
        z.b(2).s("").b(0).d(5).d(6).b(0).b(1).b(1);
        // The break-point part has a version byte of its own, independent of the CVyxBod part
        // before it, which stays at version 2 in all these cases.
        z.b(p.verze);
        if (p.verze <= 2)
            z.jmeno(u"K7", 9);
        else
            z.w('K').w('7').w(0);
        // The index was added in version 3. Older records leave the point at its initial -1, the
        // automatic value.
        if (p.verze >= 3)
            z.dw(12);
        z.d(248.0).d(-1000.0).b(0).b(1).d(7.5).w(p.priznaky);
        // No previous, next or recipient, no mouths and no section, so the map of indices is not
        // needed; the order number is 5.
        z.dw(0).dw(0).dw(0).qw(0).b(0).w(5);
        if (p.verze >= 5)
            z.b(0);
        CVyxLomBod b;
        nactiBod(b, z.data());
        EXPECT_EQ(b.GetJmeno(), L"K7");
        EXPECT_EQ(b.GetIndex(), p.verze >= 3 ? 12 : -1);
        EXPECT_EQ(b.GetPriznaky(), uint32_t(p.ocekavanePriznaky));
        EXPECT_EQ(b.GetVlastniSachta() != nullptr, p.maSachtu);
        EXPECT_EQ(b.GetPoradi(), 5);
        // The byte for labelling exists from version 5, where the record holds 0. Older records
        // have none and the point stays labelled.
        EXPECT_EQ(b.IsPopisovat(), p.verze < 5);
        EXPECT_FALSE(b.IsFixNiveleta());
        EXPECT_EQ(b.GetStaniceni(), 7.5);
    }
}

// The name was stored as nine words up to version 2, as thirteen in version 3, and later only up
// to its zero word. A fixed field may be completely full with no zero at the end. Of thirteen
// characters the first eleven are kept, the longest name a point can hold.
TEST_F(BodRecord, NameFieldsOfEveryVersion)
{
    sit(8);
    struct Pripad {
        const char* nazev;
        int verze;
        std::u16string pole;     // the whole field as stored
        std::wstring jmeno;
    };
    const Pripad pripady[] = {
        {"v0 nine words", 0, std::u16string(u"AB") + std::u16string(7, u'\0'), L"AB"},
        {"v2 nine full words", 2, u"ABCDEFGHI", L"ABCDEFGHI"},
        {"v3 thirteen words", 3, std::u16string(u"Šachta12345") + std::u16string(2, u'\0'), L"Šachta12345"},
        {"v3 thirteen full words, eleven kept", 3, u"ABCDEFGHIJKLM", L"ABCDEFGHIJK"},
        {"v6 eleven and zero", 6, std::u16string(u"ABCDEFGHIJK") + u'\0', L"ABCDEFGHIJK"},
        {"v6 empty", 6, std::u16string(1, u'\0'), L""},
    };
    projekt->GetTer(cad::Point2d(1, 2));
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        Zaznam z = castBodu(1, 2);
        // castBodu writes version 4. For the older cases the part is rebuilt with the kind byte
        // after the description; the fittings flag comes with version 3 and the two base bytes
        // with version 2.
        if (p.verze < 4)
            z = Zaznam().b(p.verze).s("").b(0).d(1).d(2).b(0);
        if (p.verze == 3)
            z.b(0);
        if (p.verze == 2 || p.verze == 3)
            z.b(1).b(1);
        z.b(p.verze);
        for (char16_t j : p.pole)
            z.w(j);
        // The fields after the name grew with the versions: index from 3, order number from 2,
        // labelling from 5, manhole flag from 6. A field written for the wrong version would shift
        // the rest of the record.
        if (p.verze >= 3)
            z.dw(-1);
        z.d(-1000).d(-1000).b(1).b(1).d(0).w(1).dw(0).dw(0).dw(0).qw(0).b(0);
        if (p.verze >= 2)
            z.w(1);
        if (p.verze >= 5)
            z.b(1);
        if (p.verze >= 6)
            z.b(0);
        CVyxLomBod b;
        nactiBod(b, z.data());
        EXPECT_EQ(b.GetJmeno(), p.jmeno);
    }
}

TEST_F(BodRecord, UnterminatedNameIsRefused)
{
    sit(8);
    projekt->GetTer(cad::Point2d(1, 2));
    Zaznam z = castBodu(1, 2);
    // Twelve words without a zero are one more than the eleven characters allowed, so the reader
    // must stop here. The record ends at this place too, and the message shows that the name was
    // refused and not the missing rest.
    z.b(6).jmeno(u"ABCDEFGHIJKL", 12);
    CVyxLomBod b;
    EXPECT_EQ(zpravaVyjimky([&] { nactiBod(b, z.data()); }), "Načítaný řetězec není ukončen nulou");
}

// Each class in the hierarchy writes its own version byte. The test raises one of them at a time
// by one in an otherwise valid record, and the reader of that very part has to refuse it.
TEST_F(BodRecord, NewerVersionsAreRefused)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0);
    ter->VytvorDruhyTerBod();
    ocisluj({bod(t, 0), ter, bod(t, 1)});
    const std::string lomu = zapisBod(*bod(t, 1));
    const std::string teren = zapisBod(*ter);

    struct Pripad {
        const char* nazev;
        std::string data;
        std::size_t pozice;   // of the version byte to raise
        bool lom;
    };
    // Also the offset of the break-point version: the point at (10, 0) has no description, second
    // terrain point or fittings, so its CVyxBod part is exactly as long as this one, 25 bytes.
    const std::size_t zaBodem = castBodu(10, 0).data().size();
    // The second terrain point's own version follows its whole CVyxTerBod part inside the
    // owner's record: bod part (4 ... flag 1), its own bod part, its TerBod part.
    const std::size_t druhyBod = 1 + 4 + 16 + 1;
    // 22 bytes of the owner up to and including the flag, 25 of the second point's CVyxBod part
    // and 3 of its CVyxTerBod part put the version at offset 50. The owner's own CVyxTerBod part
    // is the last three bytes of the record, hence size() - 3 in the table.
    const std::size_t druhyVerze = druhyBod + zaBodem + 3;
    const Pripad pripady[] = {
        {"CVyxBod", lomu, 0, true},
        {"CVyxLomBod", lomu, zaBodem, true},
        {"CVyxTerBod", teren, teren.size() - 3, false},
        {"CVyxDruhyTerBod", teren, druhyVerze, false},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        std::string data = p.data;
        ASSERT_LT(p.pozice, data.size());
        data[p.pozice] = char(data[p.pozice] + 1);
        std::unique_ptr<CVyxBod> b;
        if (p.lom)
            b = std::make_unique<CVyxLomBod>();
        else
            b = std::make_unique<CVyxTerBod>();
        EXPECT_EQ(zpravaVyjimky([&] { nactiBod(*b, data); }), kVyssiVerze);
    }
}

// Every proper prefix of a valid record must end in an exception, from no bytes at all to just the
// last one missing. The second terrain point and the fittings are there so that some cuts fall
// inside nested objects, when the point is only partly built.
TEST_F(BodRecord, TruncatedRecordsFailCleanly)
{
    CVyxTrasa* t = sLomy(trasa(sit(1), L"A"), {{0, 0}, {10, 0}});
    bod(t, 0)->VytvorDruhyTerBod();
    bod(t, 0)->VytvorKovani();
    // The map stays filled through the loop, so a reference that lies before the cut still finds
    // its point.
    ocisluj({bod(t, 0), bod(t, 1)});
    const std::string data = zapisBod(*bod(t, 0));
    for (std::size_t delka = 0; delka < data.size(); ++delka) {
        CVyxLomBod b;
        EXPECT_THROW(nactiBod(b, data.substr(0, delka)), std::exception) << delka;
    }
    ClearPointIds();
}

TEST_F(BodRecord, OldTerrainPointRecords)
{
    sit(8);
    projekt->GetTer(cad::Point2d(3, 4));
    // CVyxBod version 1 ends after the second-terrain-point flag: no base part. Its kind
    // byte is the terrain point's origin.
    Zaznam z;
    // The kind byte 4 is the only place the origin is stored, because the CVyxTerBod part of
    // version 1 has just its version and the bands flag.
    z.b(1).s("x").b(4).d(3).d(4).b(0);
    z.b(1).b(0);                                       // CVyxTerBod version 1: in bands
    CVyxTerBod b;
    nactiBod(b, z.data());
    EXPECT_EQ(b.GetTypBodu(), 4);
    EXPECT_FALSE(b.IsVPasech());
    EXPECT_EQ(b.GetPopis(), L"x");
    // With no base part in the record the flag keeps its initial value, true. The version 3 record
    // below stores 0 there and reads as false.
    EXPECT_TRUE(b.GetPriznak());

    // Version 3 has the fittings flag and the base part but still the kind byte.
    Zaznam v3;
    v3.b(3).s("").b(0x78).d(3).d(4).b(0).b(1).raw(bajty({1, 1, 0, 0, 2})).s("HN 80").b(1).b(0);
    // From version 2 this part carries the origin itself. Here it agrees with the kind byte above,
    // 0x78 in both.
    v3.b(2).b(1).b(0x78);
    CVyxTerBod c;
    nactiBod(c, v3.data());
    EXPECT_EQ(c.GetTypBodu(), 0x78);
    ASSERT_NE(c.GetKovani(), nullptr);
    EXPECT_EQ(c.GetKovani()->m_strPopis, L"HN 80");
    EXPECT_TRUE(c.GetKovani()->m_bSoupePred);
    EXPECT_FALSE(c.GetPriznak());
}

TEST_F(BodRecord, MissingTerrainRecordIsReportedAndCreated)
{
    sit(8);
    // Counted before the load, so that the one record added by it can be told from those already
    // in the project.
    const std::size_t pred = projekt->GetTereny().size();
    Zaznam z = castBodu(123.4567, 89.1);
    z.b(2).b(1).b(1);
    // The message rounds to three decimals, 123.4567 to 123.457. The new terrain record keeps the
    // full coordinates, by which it is looked up at the end.
    prompter->answer(ui::IdOk, false, L"x: 123.457, y: 89.100");
    CVyxTerBod b;
    nactiBod(b, z.data());
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].text,
              L"Nenalezen terén v terénním seznamu při serializaci\nx: 123.457, y: 89.100\nBude vytvořen nový - "
              L"zkontrolujte a proveďte regeneraci");
    EXPECT_EQ(projekt->GetTereny().size(), pred + 1);
    EXPECT_EQ(b.GetTer(), projekt->NajdiTer(cad::Point2d(123.4567, 89.1)));
}

TEST_F(BodRecord, BadLevelsBecomeUnsetWithASuppressibleWarning)
{
    sit(8);
    projekt->GetTer(cad::Point2d(1, 2));
    // A version 6 record that differs only in its two levels. The name N comes before them in the
    // data, so the warning can already quote it.
    auto zaznam = [](double niveleta, double spadiste) {
        Zaznam z = castBodu(1, 2);
        z.b(6).w('N').w(0).dw(-1).d(niveleta).d(spadiste).b(1).b(1).d(0).w(0);
        z.dw(0).dw(0).dw(0).qw(0).b(0).w(1).b(1).b(0);
        return z.data();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The true ticks the box that switches the warning off. It is remembered under answer 21,
    // which is why the second load asks nothing.
    prompter->answer(ui::IdOk, true, L"Pro lomový bod N byla nalezena nesmyslná hodnota nivelety nebo spadiště");
    CVyxLomBod a;
    nactiBod(a, zaznam(nan, 248.0));
    EXPECT_EQ(a.GetNiveleta(true), -1000.0);
    // Only the damaged level is unset; the good one beside it is kept.
    EXPECT_EQ(a.GetSpadiste(true), 248.0);
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].instruction, L"Nalezena chybná hodnota při načítání lomových bodů");
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].verificationText, L"Již více nezobrazovat");
    EXPECT_EQ(prompter->asked()[0].kind, ui::Question::Kind::TaskDialog);
    EXPECT_TRUE(nastaveni.JeOdpoved(21));

    // Switched off: silent (the strict prompter would fail on a question).
    CVyxLomBod b;
    // Switching the warning off silences the message only: the infinite level still becomes
    // -1000.0.
    nactiBod(b, zaznam(250.0, -inf));
    EXPECT_EQ(b.GetNiveleta(true), 250.0);
    EXPECT_EQ(b.GetSpadiste(true), -1000.0);
    EXPECT_EQ(prompter->asked().size(), 1u);
}

TEST_F(BodRecord, PointReferences)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0);
    // Indices: 2 and 4 are the break points, 3 the terrain point between them.
    ocisluj({bod(t, 0), ter, bod(t, 1)});

    auto reference = [](int32_t index) {
        os::Archive ar(os::Archive::Mode::Load, Zaznam().dw(index).data());
        return ReadPointRef(ar);
    };
    // Zero means no point and is not looked up. Any other index must be in the map; 1 is refused
    // like 9, as numbering begins at 2.
    EXPECT_EQ(reference(0), nullptr);
    EXPECT_EQ(reference(3), ter);
    EXPECT_EQ(zpravaVyjimky([&] { reference(9); }), "Index nenalezen v mapě bodů");
    EXPECT_EQ(zpravaVyjimky([&] { reference(1); }), "Index nenalezen v mapě bodů");

    // A break point's links that name a terrain point read as none; such a mouth entry
    // stays empty until the links are derived again.
    Zaznam z = castBodu(10, 0);
    z.b(6).w(0).dw(-1).d(-1000).d(-1000).b(1).b(1).d(10).w(8);
    // Previous and recipient name the terrain point 3, next is none, and two mouths follow: 3 and
    // 2. The wrong kind becomes null without an exception, and the list keeps its length, so the
    // break point 2 stays at position 1.
    z.dw(3).dw(0).dw(3).qw(2).dw(3).dw(2).b(0).w(1).b(1).b(0);
    CVyxLomBod b;
    nactiBod(b, z.data());
    EXPECT_EQ(b.GetPredchozi(), nullptr);
    EXPECT_EQ(b.GetRecipient(), nullptr);
    ASSERT_EQ(b.GetOdbocky().size(), 2u);
    EXPECT_EQ(b.GetOdbocky()[0], nullptr);
    EXPECT_EQ(b.GetOdbocky()[1], bod(t, 0));
    // b lists a point of the route as its mouth although the two were never joined, so the list is
    // emptied before b goes out of scope.
    b.ZrusOdbocky();
    ClearPointIds();
}

// The kind of a point in the table comes from three bits, tested in the order 0x20, 0x40, 0x80;
// the first one set decides. So 0xE0 with all three is a break point and 0xC0 a terrain point.
// Other bits do not matter: 0x8080 is read as 0x80, and 0xFF1F, which has none of the three, is
// refused.
TEST_F(BodRecord, PointsOfTheTableByKind)
{
    struct Pripad {
        uint16_t druh;
        uint32_t trida;   // 0: refused
    };
    const Pripad pripady[] = {
        {0x20, ccLomBod},        {0x60, ccLomBod},      {0xE0, ccLomBod},  {0x40, ccTerBod},
        {0xC0, ccTerBod},        {0x80, ccDruhyTerBod}, {0x8080, ccDruhyTerBod},
        {0x00, 0},               {0x01, 0},             {0x08, 0},         {0xFF1F, 0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.druh);
        if (p.trida == 0) {
            // The exception is expected before delete runs; delete only frees the point if one is
            // returned after all.
            EXPECT_EQ(zpravaVyjimky([&] { delete VytvorBodProNacteni(p.druh); }), "Neočekávaný typ objektu");
            continue;
        }
        std::unique_ptr<CVyxBod> b(VytvorBodProNacteni(p.druh));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetDruh(), p.trida);
        EXPECT_EQ(b->GetParent(), nullptr);
        EXPECT_EQ(b->GetIndexUlozeni(), 0);
        if (p.trida == ccLomBod) {
            // Break and terrain points share the terrain record at their position, which is known
            // only once their own record is read. Until then they have none.
            EXPECT_EQ(b->GetTer(), nullptr);
            EXPECT_EQ(static_cast<CVyxLomBod*>(b.get())->GetIndex(), INDEX_AUTOMATICKY);
        } else if (p.trida == ccTerBod) {
            EXPECT_EQ(b->GetTer(), nullptr);
            EXPECT_EQ(static_cast<CVyxTerBod*>(b.get())->GetTypBodu(), 0);
        } else {
            // Its own terrain record, no heights, not in the project's list.
            ASSERT_NE(b->GetTer(), nullptr);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(b->GetTer()->GetVyska(i), -1000.0);
                EXPECT_EQ(b->GetTer()->GetPriznak(i), 0);
            }
            EXPECT_EQ(projekt->NajdiTer(b->GetTer()->GetPoloha()), nullptr);
        }
    }
}

TEST_F(BodRecord, DeletedPointLeavesTheMapOfSaveIndices)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0);
    ocisluj({bod(t, 0), ter, bod(t, 1)});
    ASSERT_EQ(g_pointIds.count(3), 1u);

    // The terrain point goes (with its section): a reference to it may not find a freed
    // point any more.
    bod(t, 0)->SmazUsek();
    // Destroying a point also removes its entry from the map, so the reference below fails with an
    // exception.
    EXPECT_EQ(g_pointIds.count(3), 0u);
    os::Archive ar(os::Archive::Mode::Load, Zaznam().dw(3).data());
    EXPECT_EQ(zpravaVyjimky([&] { ReadPointRef(ar); }), "Index nenalezen v mapě bodů");
    EXPECT_EQ(g_pointIds.at(2), bod(t, 0));

    // A point whose index now belongs to another point leaves that entry alone.
    {
        CVyxLomBod docasny;
        // The temporary point claims index 2 without being entered in the map. Its destructor must
        // compare the pointer and not just the index, otherwise it would remove the entry of the
        // route's first point.
        docasny.SetIndexUlozeni(2);
    }
    EXPECT_EQ(g_pointIds.at(2), bod(t, 0));
    ClearPointIds();
}

TEST_F(BodRecord, DamagedNestingOfSecondTerrainPointsIsRefused)
{
    sit(8);
    projekt->GetTer(cad::Point2d(1, 2));
    // A second terrain point whose own record claims another second terrain point.
    Zaznam druhy = castBodu(1, 2);
    std::string d = druhy.data();
    // Offset 21, after the version, the empty text and both coordinates, is the flag for a second
    // terrain point.
    d[1 + 4 + 16] = 1;
    Zaznam z = castBodu(1, 2);
    std::string data = z.data();
    data[1 + 4 + 16] = 1;
    // The owner's 22 bytes up to the flag are followed by the nested point's part, whose flag is
    // set as well. Refusing at that inner flag keeps the reader from descending once more for
    // every further flag in a damaged file.
    data = data.substr(0, 1 + 4 + 16 + 1) + d + std::string("\x02\x01\x01", 3);
    CVyxTerBod b;
    EXPECT_EQ(zpravaVyjimky([&] { nactiBod(b, data); }),
              "Druhý terénní bod nemůže mít vlastní druhý terénní bod - poškozený soubor");
}

TEST_F(BodRecord, MissingTerrainMessageWithHugeCoordinates)
{
    sit(8);
    Zaznam z = castBodu(1e300, -5);
    z.b(2).b(1).b(1);
    // The expected fragment begins after x: the digits of 1e300 are not all zeros, as the double
    // is only close to that number. For the same reason the checks below compare the first ten
    // digits, the length and the ending.
    prompter->answer(ui::IdOk, false, L", y: -5.000\nBude vytvořen nový");
    CVyxTerBod b;
    nactiBod(b, z.data());
    ASSERT_EQ(prompter->asked().size(), 1u);
    const std::wstring& text = prompter->asked()[0].text;
    // The whole number is there (301 digits), not a text cut at a fixed buffer.
    EXPECT_EQ(text.rfind(L"Nenalezen terén v terénním seznamu při serializaci\nx: 1000000000", 0), 0u) << text;
    const std::wstring konec = L".000, y: -5.000\nBude vytvořen nový - zkontrolujte a proveďte regeneraci";
    ASSERT_GT(text.size(), konec.size() + 300);
    EXPECT_EQ(text.substr(text.size() - konec.size()), konec);
}

TEST_F(BodRecord, TerrainPointWithSecondTerrainPointAndFittingsBytes)
{
    CVyxTrasa* t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 5, 0, TYP_BODU_AUTOMATICKY);
    ter->SetVPasech(false);
    ter->NastavPopis(L"t");
    CVyxKovani* kovani = ter->VytvorKovani();
    kovani->m_nArmatura = 3;
    kovani->m_bSoupeZa = true;
    kovani->m_strPopis = L"HN 80";
    ter->VytvorDruhyTerBod()->GetTer()->SetVyska(0, 251.25, TER_UZIVATEL);
    // The terrain point gets index 3, yet no index appears in the expected bytes: its record
    // refers to no other point.
    ocisluj({bod(t, 0), ter, bod(t, 1)});

    Zaznam z;
    z.b(4).s("t").d(5).d(0).b(1);                      // CVyxBod part up to the second point
    // The second terrain point: its CVyxBod part, its CVyxTerBod part (in bands, origin 1),
    // its version and its private terrain record.
    z.b(4).s("").d(5).d(0).b(0).b(0).b(1).b(1);
    z.b(2).b(1).b(1);
    z.b(1);
    // The private record holds the position, the number of heights (4) and then a value and an
    // origin byte for each. Only the first is set, 251.25 with origin 4 for the user; the others
    // are -1000 with 0.
    z.b(1).d(5).d(0).dw(4).d(251.25).b(4).d(-1000).b(0).d(-1000).b(0).d(-1000).b(0);
    z.b(1).raw(bajty({1, 0, 1, 0, 3})).s("HN 80");   // fittings
    z.b(1).b(1);                                       // base part
    // The CVyxTerBod part comes last, after the whole second point, the fittings and the base
    // part, so the owner's origin 4 stands far from the second point's origin 1 above.
    z.b(2).b(0).b(4);                                  // CVyxTerBod part: not in bands, origin 4
    const std::string data = zapisBod(*ter);
    EXPECT_EQ(data, z.data());

    // Read back into a loading form: every field again, the second point with a record of
    // its own.
    CVyxTerBod b;
    nactiBod(b, data);
    EXPECT_EQ(b.GetPopis(), L"t");
    EXPECT_EQ(b.GetTer(), ter->GetTer());
    EXPECT_EQ(b.GetTypBodu(), TYP_BODU_AUTOMATICKY);
    EXPECT_FALSE(b.IsVPasech());
    ASSERT_NE(b.GetKovani(), nullptr);
    EXPECT_EQ(*b.GetKovani(), *kovani);
    ASSERT_NE(b.GetDruhyTerBod(), nullptr);
    EXPECT_NE(b.GetDruhyTerBod()->GetTer(), b.GetTer());
    EXPECT_EQ(b.GetDruhyTerBod()->GetTer()->GetVyska(0), 251.25);
    EXPECT_EQ(b.GetDruhyTerBod()->GetTer()->GetPriznak(0), TER_UZIVATEL);
    EXPECT_EQ(b.GetDruhyTerBod()->GetTypBodu(), TYP_BODU_UZIVATEL);
    // Writing the loaded point again must give the same bytes, which also covers fields not
    // compared one by one.
    EXPECT_EQ(zapisBod(b), data);
    ClearPointIds();
}
