// The designed network: defaults, naming of routes and connections, the record in every
// version, renaming of connections, extents and regeneration.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Archive.h"
#include "os/Text.h"

#include <gtest/gtest.h>

using namespace bodytest;

namespace {

// Three helpers carry the record tests. zapisSit turns a network into bytes, ctiSit reads bytes
// into one, and hlava builds the start of an old record by hand, since the writer makes just the
// current version. Exceptions from SerializeSit pass straight through the helpers, and the refusal
// tests rely on that.
class SitTest : public BodyTest {
protected:
    // A missing default material is added without asking (warning 14 switched off).
    SitTest() { nastaveni.ZapamatujOdpoved(14, 0x84); }

    // The network's own part of the record written to memory.
    static std::string zapisSit(CVyxSit& s)
    {
        os::Archive ar(os::Archive::Mode::Store);
        s.SerializeSit(ar);
        return ar.memory();
    }
    // Nothing is cleared before the read, so callers hand in a fresh network. One that already has
    // children makes SerializeSit throw.
    static void ctiSit(CVyxSit& s, const std::string& data)
    {
        os::Archive ar(os::Archive::Mode::Load, data);
        s.SerializeSit(ar);
    }
    // The head of a record of version v up to the children: id, kind 1, letters off,
    // prefixes "P" and "R", counters 3 and 4, no children.
    static Zaznam hlava(int v, int typ = 1)
    {
        Zaznam z;
        z.b(v);
        // Before version 5 the id takes eight bytes. The upper half is filled with 0xABCD0000, so
        // a reader that took the wrong half would not come out with 0x12345678.
        if (v < 5)
            z.qw(0xABCD000012345678ull);
        else
            z.dw(0x12345678);
        // The kind is a word from version 13 on and a single byte before. One width wrong here
        // would shift every field after it.
        if (v >= 13)
            z.w(typ);
        else
            z.b(typ);
        // The connection prefix "P" comes before the route prefix "R", but the route counter 3
        // comes before the connection counter 4. The four values differ so that a swapped read
        // shows up.
        z.b(0).s("P").s("R").dw(3).dw(4).qw(0);
        return z;
    }
};

// The label masks are given in decimal here and in hexadecimal in the record tests: 127 is 0x7F,
// 71 is 0x47 and 47 is 0x2F.
TEST_F(SitTest, NewNetworkTakesTheDefaults)
{
    CVyxSit* s = sit(SIT_KAN_DEST, 0);
    EXPECT_EQ(s->GetPopisLomu(), 127);
    EXPECT_EQ(s->GetSloupceTabulky(), 71);
    EXPECT_EQ(s->GetPopisTras(), 47);
    EXPECT_EQ(s->GetBodyTabulky(), 1);
    EXPECT_EQ(s->GetRezerva(), 255);
    EXPECT_EQ(s->GetPopisKrizeni(), 0x151);
    EXPECT_EQ(s->GetTypNivelety(), 2);
    EXPECT_EQ(s->GetCitacTras(), 1);
    EXPECT_EQ(s->GetCitacPripojek(), 1);
    EXPECT_EQ(s->GetDruhPripojek(0), L"Domovni");
    EXPECT_EQ(s->GetDruhPripojek(1), L"Vpusti");
    EXPECT_EQ(s->GetDruhPripojek(2), L"Žlabu");
    EXPECT_EQ(s->GetDruhPripojek(3), L"");
    EXPECT_EQ(s->GetTypPopisu(), 0);
    // Compared at float precision: an exact comparison could fail on rounding alone.
    EXPECT_FLOAT_EQ(float(s->GetMinimalniKryti()), DejParametrySite(SIT_KAN_DEST).minimalniKryti);

    CVyxSit* voda = sit(SIT_VODA, 0, L"Voda");
    EXPECT_EQ(voda->GetDruhPripojek(1), L"");
    EXPECT_EQ(voda->GetTypPopisu(), 1);
    // A pressure sewer takes pressure labels.
    EXPECT_EQ(sit(SIT_KAN_SPL, 1, L"Výtlak")->GetTypPopisu(), 1);

    // A network made without a kind, ready for reading, has id 0 and no route prefix, yet its
    // connection kinds are already filled in.
    CVyxSit ctena(nullptr);
    EXPECT_EQ(ctena.GetIdSite(), 0);
    EXPECT_EQ(ctena.GetDruhPripojek(0), L"Domovni");
    EXPECT_TRUE(ctena.GetPredponaTras().empty());
}

// The letters count in base 26 without a zero digit, so a carry goes from "Z" to "AA". 702 is
// 26*26 + 26, giving "ZZ", and 703 is 676 + 26 + 1, giving "AAA". The last three-letter name is
// 18278 = 17576 + 676 + 26.
TEST_F(SitTest, RouteCounterPartByDigitsAndLetters)
{
    struct Pripad {
        int32_t citac;
        const wchar_t* pismena;
    };
    // Past "ZZ" the names go on with three letters and never repeat.
    const Pripad pripady[] = {{1, L"A"},     {26, L"Z"},     {27, L"AA"},    {52, L"AZ"},   {53, L"BA"},
                              {702, L"ZZ"},  {703, L"AAA"},  {704, L"AAB"},  {728, L"AAZ"}, {729, L"ABA"},
                              {18278, L"ZZZ"}, {18279, L"AAAA"}};
    // The two networks differ only in the last argument, which chooses letters or digits. Neither
    // needs a project, because the counter part is worked out from the counter alone.
    CVyxSit pismena(nullptr, L"S", SIT_KAN_SPL, 0, L"", true);
    CVyxSit cislice(nullptr, L"S", SIT_KAN_SPL, 0, L"", false);
    for (const Pripad& p : pripady) {
        pismena.SetCitacTras(p.citac);
        cislice.SetCitacTras(p.citac);
        EXPECT_EQ(pismena.DalsiNazevTrasy(false), p.pismena) << p.citac;
        EXPECT_EQ(cislice.DalsiNazevTrasy(false), std::to_wstring(p.citac)) << p.citac;
    }
    // Asked with true, the call also moves the counter on: 1 gives "A" and leaves 2.
    pismena.SetCitacTras(1);
    EXPECT_EQ(pismena.DalsiNazevTrasy(true), L"A");
    EXPECT_EQ(pismena.GetCitacTras(), 2);

    // Every counter from 1 to 20000 gives its own name.
    std::set<std::wstring> jmena;
    // insert() reports false in second for a name already in the set. The range runs past 18278,
    // so four-letter names are checked against the shorter ones too.
    for (int32_t n = 1; n <= 20000; ++n) {
        pismena.SetCitacTras(n);
        EXPECT_TRUE(jmena.insert(pismena.DalsiNazevTrasy(false)).second) << n;
    }
}

// Counters 1 and 2 give the taken names "Stoka A" and "Stoka B", so the search stops at 3 and
// leaves the counter at 4. The break prefix is built from the same counter part in lower case,
// "c", behind the sewer "Š".
TEST_F(SitTest, NewRouteNameSkipsTakenNamesAndGivesTheBreakPrefix)
{
    CVyxSit* s = new CVyxSit(projekt.get(), L"Splašky", SIT_KAN_SPL, 0, L"", true);
    projekt->PridejSit(s);
    trasa(s, L"Stoka A");
    trasa(s, L"Stoka B");
    std::wstring nazev, predpona;
    s->NovyNazevTrasy(nazev, predpona, true);
    EXPECT_EQ(nazev, L"Stoka C");
    EXPECT_EQ(predpona, L"Šc");
    EXPECT_EQ(s->GetCitacTras(), 4);

    CVyxSit* voda = new CVyxSit(projekt.get(), L"Voda", SIT_VODA, 0, L"V", false);
    projekt->PridejSit(voda);
    // With false the name is only proposed and the counter stays at 1. The prefix "V" and the
    // number 1 follow the kind's word as " V1", and in lower case with a full stop they become the
    // break prefix "v1.".
    voda->NovyNazevTrasy(nazev, predpona, false);
    EXPECT_EQ(nazev, CVyxSit::GetSlovoTrasy(SIT_VODA) + L" V1");
    EXPECT_EQ(predpona, L"v1.");
    EXPECT_EQ(voda->GetCitacTras(), 1);

    // Every sewer kind, whatever the subtype, prefixes "Š"; other kinds end with ".".
    for (int32_t typ : {SIT_KAN_SPL, SIT_KAN_DEST, SIT_KAN_JEDN})
        for (int32_t podtyp : {0, 1, 2}) {
            CVyxSit k(nullptr, L"K", typ, podtyp, L"Č", false);
            k.NovyNazevTrasy(nazev, predpona, true);
            EXPECT_EQ(predpona, L"Šč1") << typ << " " << podtyp;
        }
    // These networks use letters, so counter 1 gives "a". The prefix "Ř" must come out as "ř":
    // lowering the case has to work beyond ASCII.
    for (int32_t typ : {SIT_VODA, SIT_PLYN, SIT_TEPLO, SIT_ELEKTRO, SIT_SLABO, SIT_OSTATNI, SIT_KOLEKTOR}) {
        CVyxSit k(nullptr, L"K", typ, 0, L"Ř", true);
        k.NovyNazevTrasy(nazev, predpona, true);
        EXPECT_EQ(predpona, L"řa.") << typ;
    }
}

// A route or connection prefix the user set ("Trasa ", "Přípojka ") with a counter past 9
// gave break prefixes such as "trasa 10." that no break name can hold: a split, or a route
// built from lines, then ended with the model's refusal half way through a command.
TEST_F(SitTest, ProposedBreakPrefixesAlwaysNameThePoints)
{
    struct Pripad {
        int32_t typ;
        const wchar_t* predponaSite;
        int32_t citac;
        bool pripojka;
        const wchar_t* ocekavana;
    };
    // Each expected prefix is eight characters long. A longer one first loses its spaces, then
    // letters from the front of the user's prefix, while "Š", the counter and the full stop stay
    // whole. "trasa 9." has eight characters and keeps its space; "trasa 10." has nine and becomes
    // "trasa10."; "vodovodní řad 123." ends as "ířad123.".
    const Pripad pripady[] = {
        {SIT_VODA, L"Trasa ", 10, false, L"trasa10."},
        {SIT_KAN_SPL, L"Trasa ", 10, false, L"Štrasa10"},
        {SIT_VODA, L"Trasa ", 9, false, L"trasa 9."},
        {SIT_VODA, L"Vodovodní řad ", 123, false, L"ířad123."},
        {SIT_KAN_DEST, L"Dešťová ", 1000, true, L"Šová1000"},
        {SIT_PLYN, L"Přípojka ", 10, true, L"pojka10."},
    };
    for (const Pripad& p : pripady) {
        // In a connection case the tested text goes in through SetPredponaPripojek and the route
        // prefix stays empty, so the result can come only from the connection's prefix and
        // counter.
        CVyxSit s(nullptr, L"S", p.typ, 0, p.pripojka ? L"" : p.predponaSite, false);
        std::wstring nazev, predpona;
        if (p.pripojka) {
            s.SetPredponaPripojek(p.predponaSite);
            s.SetCitacPripojek(p.citac);
            s.NovyNazevPripojky(nazev, predpona);
        } else {
            s.SetCitacTras(p.citac);
            s.NovyNazevTrasy(nazev, predpona, true);
        }
        // The rule itself is checked before the exact text: whatever form the shortening takes,
        // the model must accept the prefix for naming break points.
        EXPECT_TRUE(CVyxTrasa::PredponaPojmenujeLomy(predpona)) << os::toUtf8(predpona);
        EXPECT_EQ(predpona, p.ocekavana) << os::toUtf8(p.predponaSite) << p.citac;
    }
}

// Numbers that are not in the table of kinds must end in an exception, both through a network
// object and through the static lookups. The label layers are refused with a message of their own.
TEST_F(SitTest, UnknownKindIsRefused)
{
    CVyxSit s(nullptr, L"S", 3, 0);
    std::wstring nazev, predpona;
    EXPECT_EQ(zpravaVyjimky([&] { s.NovyNazevTrasy(nazev, predpona, true); }),
              "Nenalezena síť v mapě sítí, regenerujte");
    EXPECT_EQ(zpravaVyjimky([] { CVyxSit::GetSlovoTrasy(0x400); }), "Nenalezena síť v mapě sítí, regenerujte");
    EXPECT_EQ(zpravaVyjimky([] { CVyxSit::GetNetworkKindDefaults(0); }), "Nenalezena síť v mapě sítí, regenerujte");
    EXPECT_EQ(zpravaVyjimky([&] { s.DoplnHladinyPopisu(); }), "Nenalezena hladina popisů v mapě sítí");
}

// Unlike the route version, this call takes no flag and moves the counter on each time. With 1 and
// 2 taken it gives 3 and leaves 4; the network without children gives 1 and leaves 2.
TEST_F(SitTest, NewConnectionNameSkipsTakenNames)
{
    CVyxSit* s = sit(SIT_KAN_SPL);
    pripojka(s, L"Přípojka 1");
    pripojka(s, L"Přípojka 2");
    std::wstring nazev, predpona;
    s->NovyNazevPripojky(nazev, predpona);
    EXPECT_EQ(nazev, L"Přípojka 3");
    EXPECT_EQ(predpona, L"Š3");
    EXPECT_EQ(s->GetCitacPripojek(), 4);

    CVyxSit kanal(nullptr, L"K", SIT_KAN_SPL, 0, L"", false, L"D");
    kanal.NovyNazevPripojky(nazev, predpona);
    EXPECT_EQ(nazev, L"Přípojka D1");
    EXPECT_EQ(predpona, L"Šd1");
    EXPECT_EQ(kanal.GetCitacPripojek(), 2);
    CVyxSit plyn(nullptr, L"P", SIT_PLYN, 0, L"", false, L"D");
    plyn.NovyNazevPripojky(nazev, predpona);
    EXPECT_EQ(predpona, L"d1.");
}

// Name and colour are filled in separately. Layer 2 has both and keeps both; layer 4 has only a
// colour, so it takes the kind's name and keeps 33; the other four take both from the kind.
TEST_F(SitTest, EmptyLayerNamesComeFromTheKind)
{
    CVyxSit s(nullptr, L"S", SIT_VODA, 0);
    s.SetHladina(2, L"Moje");
    s.SetBarvaHladiny(2, 7);
    s.SetBarvaHladiny(4, 33);
    s.DoplnHladinyPopisu();
    const DruhSite& druh = DejDruhSite(SIT_VODA);
    for (int j : {0, 1, 3, 5}) {
        EXPECT_EQ(s.GetHladina(j), druh.NazevHladiny(j)) << j;
        EXPECT_EQ(s.GetBarvaHladiny(j), druh.barvy[std::size_t(j)]) << j;
    }
    EXPECT_EQ(s.GetHladina(2), L"Moje");
    EXPECT_EQ(s.GetBarvaHladiny(2), 7);
    EXPECT_EQ(s.GetHladina(4), druh.NazevHladiny(4));
    EXPECT_EQ(s.GetBarvaHladiny(4), 33);
}

// The expected bytes are put together by hand, so a change in field order or width fails here even
// if writer and reader change alike. Most fields hold a value other than the default, and each
// layer has its own name and colour, to expose fields that trade places.
TEST_F(SitTest, RecordOfTheCurrentVersionByteForByte)
{
    CVyxSit s(nullptr, L"S", SIT_VODA, 1, L"R", true, L"P");
    s.SetIdSite(0x01020304);
    s.SetCitacTras(5);
    s.SetCitacPripojek(6);
    s.SetPopisLomu(0x17F);       // only the low byte survives
    s.SetSloupceTabulky(0x1C7);  // "4.ter" (0x100) is lost
    s.SetPopisTras(0x2F);
    s.SetBodyTabulky(0);
    for (int j = 0; j < 6; ++j) {
        s.SetHladina(j, std::wstring(1, wchar_t(L'a' + j)));
        s.SetBarvaHladiny(j, j + 1);
    }
    s.SetTypHloubky(1);
    s.SetMinimalniKryti(1.5);
    s.SetTypNivelety(0);
    s.SetDruhPripojek(1, L"X");
    s.SetPopisKrizeni(0x1FF);
    s.SetSOTras(L"SO1");
    s.SetSOPripojek(L"SO2");

    Zaznam z;
    z.b(17).dw(0x01020304).w(SIT_VODA).b(1).s("P").s("R").dw(5).dw(6).qw(0);
    z.b(0x7F).b(0xC7).b(0x2F).dw(0).dw(1);
    for (int j = 0; j < 6; ++j)
        z.s(std::string(1, char('a' + j))).dw(j + 1);
    // In order: the last route number, the depth kind, the minimum cover, the grade line type and
    // the connection kinds. There are always ten of those, so the eight unset ones are written as
    // empty strings.
    z.w(0).b(1).d(1.5).b(0).s("Domovni").s("X");
    for (int i = 2; i < 10; ++i)
        z.s("");
    // The crossing labels take a word here, so 0x1FF is written whole, unlike the label masks
    // above that are cut to a byte.
    z.b(255).w(0x1FF).s("SO1").s("SO2");
    EXPECT_EQ(zapisSit(s), z.data());

    // Reading the bytes and writing them again must give the same bytes, which catches a field
    // that is read past but not kept.
    CVyxSit zpet(nullptr);
    ctiSit(zpet, z.data());
    EXPECT_EQ(zapisSit(zpet), z.data());
    EXPECT_EQ(zpet.GetSloupceTabulky(), 0xC7);
    EXPECT_EQ(zpet.GetIdSite(), 0x01020304);
    EXPECT_EQ(zpet.GetTypSite()[0], SIT_VODA);
    EXPECT_TRUE(zpet.IsPismena());
    EXPECT_EQ(zpet.GetPodtypSite(), 1);
    EXPECT_EQ(zpet.GetSOPripojek(), L"SO2");
    EXPECT_EQ(zpet.GetTypPopisu(), 1);
}

// Each block adds to hlava the fields its version had. The values that the version lacks must then
// come from the defaults or from the kind.
TEST_F(SitTest, OlderRecordsReadWithTheirDefaults)
{
    const DruhSite& druh = DejDruhSite(SIT_KAN_SPL);
    {   // version 9: layers 2, 3, 5 from the file, the others from the kind; crossings 0x151
        // The three layer names come first and their three colours after them, not in pairs. This
        // version has no grade line type, so 2 stays, and its record ends with the reserve byte 9,
        // before any crossing labels.
        Zaznam z = hlava(9);
        z.b(0x7F).b(0x47).b(0x2F).dw(1).dw(0);
        z.s("L2").s("L3").s("L5").dw(3).dw(300).dw(5);
        z.w(0).b(1).d(1.2);
        for (int i = 0; i < 10; ++i)
            z.s(i == 0 ? "Domovni" : "");
        z.b(9);
        CVyxSit s(nullptr);
        ctiSit(s, z.data());
        EXPECT_EQ(s.GetIdSite(), 0x12345678);
        EXPECT_EQ(s.GetHladina(2), L"L2");
        EXPECT_EQ(s.GetHladina(3), L"L3");
        EXPECT_EQ(s.GetHladina(5), L"L5");
        EXPECT_EQ(s.GetBarvaHladiny(2), 3);
        EXPECT_EQ(s.GetBarvaHladiny(3), 0);   // 300 is no colour; a named layer keeps it
        EXPECT_EQ(s.GetBarvaHladiny(5), 5);
        for (int j : {0, 1, 4})
            EXPECT_EQ(s.GetHladina(j), druh.NazevHladiny(j)) << j;
        EXPECT_EQ(s.GetPopisKrizeni(), 0x151);
        EXPECT_EQ(s.GetRezerva(), 9);
        EXPECT_EQ(s.GetTypNivelety(), 2);
        EXPECT_EQ(s.GetPosledniCisloTrasy(), 0);
        EXPECT_EQ(s.GetTypPopisu(), 0);
    }
    {   // version 12: the crossing byte 0x21 gains 0x100
        // Layer 4 comes after the older three with its name and colour together. The word 7 is the
        // last route number, and the two SO texts follow the crossing byte.
        Zaznam z = hlava(12);
        z.b(0x7F).b(0x47).b(0x2F).dw(1).dw(0);
        z.s("L2").s("L3").s("L5").dw(0).dw(0).dw(0).s("L4").dw(0);
        z.w(7).b(1).d(1.2);
        for (int i = 0; i < 10; ++i)
            z.s("");
        z.b(9).b(0x21).s("A").s("B");
        CVyxSit s(nullptr);
        ctiSit(s, z.data());
        EXPECT_EQ(s.GetPopisKrizeni(), 0x121);
        EXPECT_EQ(s.GetHladina(4), L"L4");
        EXPECT_EQ(s.GetPosledniCisloTrasy(), 7);
        EXPECT_EQ(s.GetSOTras(), L"A");
        EXPECT_EQ(s.GetSOPripojek(), L"B");
    }
    {   // version 15: the byte as it stands
        // The extra byte after the cover is the grade line type. It is 0 here because the default
        // is 2, so the check shows that it was really read.
        Zaznam z = hlava(15);
        z.b(0x7F).b(0x47).b(0x2F).dw(1).dw(0);
        z.s("L2").s("L3").s("L5").dw(0).dw(0).dw(0).s("L4").dw(0);
        z.w(7).b(1).d(1.2).b(0);
        for (int i = 0; i < 10; ++i)
            z.s("");
        z.b(9).b(0x21).s("A").s("B");
        CVyxSit s(nullptr);
        ctiSit(s, z.data());
        EXPECT_EQ(s.GetPopisKrizeni(), 0x21);
        EXPECT_EQ(s.GetTypNivelety(), 0);
    }
    {   // version 1: an 8-byte id, a one-byte kind, no route labels, no layers
        // The route labels must come out as the default 47. The table points are in the record,
        // and their 0 differs from the default 1.
        Zaznam z = hlava(1);
        z.b(0x7F).b(0x47).dw(0).dw(0);
        CVyxSit s(nullptr);
        ctiSit(s, z.data());
        EXPECT_EQ(s.GetIdSite(), 0x12345678);
        EXPECT_EQ(s.GetPopisTras(), 47);
        EXPECT_EQ(s.GetBodyTabulky(), 0);
        EXPECT_EQ(s.GetHladina(0), druh.NazevHladiny(0));
        EXPECT_EQ(s.GetCitacTras(), 3);
        EXPECT_EQ(s.GetCitacPripojek(), 4);
        EXPECT_EQ(s.GetPredponaPripojek(), L"P");
        EXPECT_EQ(s.GetPredponaTras(), L"R");
    }
}

// The kind is known only once the record has been read, so the material is null before and set
// after. The source network has no project and thus no material; the reading one needs the
// project's catalogue to find or add it.
TEST_F(SitTest, ReadNetworkTakesTheKindsDefaultMaterial)
{
    CVyxSit zdroj(nullptr, L"S", SIT_VODA, 0);
    const std::string data = zapisSit(zdroj);
    CVyxSit s(projekt.get());
    EXPECT_EQ(s.GetMaterial(), nullptr);
    ctiSit(s, data);
    ASSERT_NE(s.GetMaterial(), nullptr);
    EXPECT_EQ(std::wstring(s.GetMaterial()->GetName()), *GetVychoziMaterialSite(SIT_VODA));
    ASSERT_NE(s.GetProfil(), nullptr);
    EXPECT_EQ(s.GetProfil(), s.GetMaterial()->NajdiNejblizsiProfil(GetVychoziProfilSite(SIT_VODA)));
}

TEST_F(SitTest, BadRecordsAreRefused)
{
    struct Pripad {
        std::string data;
        std::string zprava;
    };
    // One child is announced and its type word is 8, neither a route nor a connection. The record
    // ends there, so the type has to be refused before anything more of the child is read.
    Zaznam spatnyDruh;
    spatnyDruh.b(17).dw(1).w(1).b(0).s("").s("").dw(1).dw(1).qw(1).w(8);
    // Version 18 is one above the current 17. With nothing after that byte, the version check must
    // come before any other read.
    const Pripad pripady[] = {
        {Zaznam().b(18).data(), TEXT_VYSSI_VERZE},
        {spatnyDruh.data(), "Chybné určení trasy - očekáváme ccTrasa nebo ccPripojka"},
    };
    for (const Pripad& p : pripady) {
        CVyxSit s(nullptr);
        EXPECT_EQ(zpravaVyjimky([&] { ctiSit(s, p.data); }), p.zprava);
    }
    // Truncated anywhere: an error, never a crash.
    CVyxSit plna(nullptr, L"S", SIT_VODA, 0);
    const std::string cela = zapisSit(plna);
    // Every proper beginning of a good record is tried, from no bytes to all but the last. Each
    // gets a fresh network, so that what one failed read left behind cannot affect the next.
    for (std::size_t n = 0; n < cela.size(); ++n) {
        CVyxSit s(nullptr);
        EXPECT_THROW(ctiSit(s, cela.substr(0, n)), std::exception) << n;
    }
    // A network that already has children is not read into.
    CVyxSit* s = sit(SIT_VODA);
    trasa(s, L"Řad 1");
    // The record is the complete, valid one, so only the child already present can cause the
    // refusal.
    EXPECT_EQ(zpravaVyjimky([&] { ctiSit(*s, cela); }), "Nelze serializovat do neprázdné mapy");
}

// Routes refer to their points by number through the global g_pointIds, which the project file
// normally fills. The test does that job itself: it numbers the points before the save and
// supplies new ones under the same numbers before the read.
TEST_F(SitTest, WholeNetworkWithChildrenRoundTrips)
{
    CVyxSit* s = sit(SIT_VODA, 0, L"Voda");
    CVyxTrasa* t = sLomy(trasa(s, L"Řad 1", L"a"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{10, 0}, {10, 5}});
    bod(t, 1)->PridejPripojku(p);
    // Numbering starts at 1 and follows the routes: the main route's points get 1 to 3, the
    // connection's 4 and 5. When the loop ends, index is 6, one past the last number used.
    int32_t index = 1;
    ClearPointIds();
    for (CVyxTrasa* r : {t, static_cast<CVyxTrasa*>(p)})
        for (CVyxLomBod* b : r->GetLomy()) {
            b->SetIndexUlozeni(index);
            g_pointIds[index++] = b;
        }
    os::Archive ar(os::Archive::Mode::Store);
    s->Serialize(ar);
    const std::string data = ar.memory();
    // The project file's point table comes before the networks: fresh points in their
    // loading form stand for it.
    ClearPointIds();
    for (int32_t i = 1; i < index; ++i)
        g_pointIds[i] = new CVyxLomBod();

    CVyxSit zpet(projekt.get());
    os::Archive in(os::Archive::Mode::Load, data);
    zpet.Serialize(in);
    // Number 2 is the main route's middle point, where the connection joins. It has to be picked
    // out before the table is cleared.
    CVyxBod* napojeni = g_pointIds[2];
    ClearPointIds();
    ASSERT_EQ(zpet.GetPotomci().size(), 2u);
    auto* t2 = PretypujObj<CVyxTrasa>(zpet.NajdiPotomka(L"Řad 1"));
    auto* p2 = PretypujObj<CVyxPripojka>(zpet.NajdiPotomka(L"Přípojka 1"));
    ASSERT_NE(t2, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(t2->GetLomy().size(), 3u);
    EXPECT_EQ(p2->GetLomy().size(), 2u);
    // The joint is linked both ways, connection to point and point to connection, and the read
    // must restore both sides.
    EXPECT_EQ(p2->GetBodNapojeni(), napojeni);
    EXPECT_TRUE(napojeni->GetPripojky().count(p2));
    EXPECT_TRUE(p2->IsFix());

    // The read connection leaves its joint when it goes.
    zpet.SmazPotomka(p2);
    EXPECT_TRUE(napojeni->GetPripojky().empty());
}

// The final names are D5, D6 and D7, and D6 is already in use by one of the connections being
// renamed. That must not count as a clash, so all three are renamed.
TEST_F(SitTest, RenamingConnectionsNumbersThemInNameOrder)
{
    CVyxSit* s = sit(SIT_VODA);
    pripojka(s, L"Přípojka a");
    pripojka(s, L"Přípojka D6");
    pripojka(s, L"Přípojka z");
    s->PrejmenujPripojky(-1, L"D", 5);
    std::vector<std::wstring> jmena;
    // The children are keyed by pointers to their names and come in name order, so the list can be
    // compared as it stands.
    for (const auto& [nazev, potomek] : s->GetPotomci())
        jmena.push_back(*nazev);
    EXPECT_EQ(jmena, (std::vector<std::wstring>{L"Přípojka D5", L"Přípojka D6", L"Přípojka D7"}));
    EXPECT_EQ(s->GetPrejmenovano(), 3);
    EXPECT_EQ(s->GetNeprejmenovano(), 0);
}

// "Přípojka 10" becomes D1. "Přípojka 11" should become D2, but the route has it and is not
// renamed, so the connection goes back to its old name. Three children at the end show that none
// was lost on the way.
TEST_F(SitTest, ConnectionWhoseFinalNameIsTakenKeepsItsOwnName)
{
    CVyxSit* s = sit(SIT_VODA);
    trasa(s, L"Přípojka D2");   // a route holds the second final name
    pripojka(s, L"Přípojka 10");
    pripojka(s, L"Přípojka 11");
    s->PrejmenujPripojky(-1, L"D", 1);
    EXPECT_NE(s->NajdiPotomka(L"Přípojka D1"), nullptr);
    EXPECT_NE(s->NajdiPotomka(L"Přípojka 11"), nullptr);
    EXPECT_EQ(s->GetPrejmenovano(), 1);
    EXPECT_EQ(s->GetNeprejmenovano(), 1);
    EXPECT_EQ(s->GetPotomci().size(), 3u);
}

TEST_F(SitTest, AConnectionThatKeepsItsNameKeepsItFromTheOthers)
{
    // "Přípojka 1" cannot take "Přípojka 2" (a route's) and keeps its name; "Přípojka 0"
    // would take "Přípojka 1" and leave the other one with a temporary name.
    CVyxSit* s = sit(SIT_VODA);
    trasa(s, L"Přípojka 2");
    pripojka(s, L"Přípojka 0");
    pripojka(s, L"Přípojka 1");
    pripojka(s, L"Přípojka 7");
    // The numbers are handed out as 0 to 1, 1 to 2 and 7 to 3. The route blocks 2, so "Přípojka 1"
    // stays, which in turn blocks 1 for "Přípojka 0". One refusal causes another, hence two kept
    // names and one rename.
    s->PrejmenujPripojky(-1, L"", 1);
    std::vector<std::wstring> jmena;
    for (const auto& [nazev, potomek] : s->GetPotomci())
        jmena.push_back(*nazev);
    // The third one takes its own number 3.
    EXPECT_EQ(jmena, (std::vector<std::wstring>{L"Přípojka 0", L"Přípojka 1", L"Přípojka 2", L"Přípojka 3"}));
    EXPECT_EQ(s->GetPrejmenovano(), 1);
    EXPECT_EQ(s->GetNeprejmenovano(), 2);
}

TEST_F(SitTest, RenamingShiftsNamesOntoEachOther)
{
    // Each final name is an old name of another connection: the temporary names must free them all.
    CVyxSit* s = sit(SIT_VODA);
    pripojka(s, L"Přípojka D1");
    pripojka(s, L"Přípojka D2");
    pripojka(s, L"Přípojka D3");
    // D1 goes to D2, D2 to D3 and D3 to D4. Renamed directly in that order, the first would
    // already find its new name taken.
    s->PrejmenujPripojky(-1, L"D", 2);
    EXPECT_EQ(s->GetPrejmenovano(), 3);
    EXPECT_EQ(s->GetNeprejmenovano(), 0);
    for (const wchar_t* nazev : {L"Přípojka D2", L"Přípojka D3", L"Přípojka D4"})
        EXPECT_NE(s->NajdiPotomka(nazev), nullptr) << nazev;
}

// The margin is 7 % of the longer side, the same in both directions: the box is 200 by 50, so 14
// is added all round and x runs from 86 to 314, y from 186 to 264. The empty route must not pull
// the extents anywhere.
TEST_F(SitTest, ExtentsOfTheNonEmptyChildrenWidenedBySevenPercent)
{
    CVyxSit* s = sit(SIT_VODA);
    trasa(s, L"Prázdná");
    CVyxTrasa* t = trasa(s, L"Řad 1");
    sLomy(t, {{100, 200}, {300, 250}});
    // Wrong extents are set on purpose, so the checks pass only if the network has its routes work
    // theirs out again.
    t->SetRozsah(cad::Point2d(0, 0), cad::Point2d(1, 1));
    s->PrepocitejRozsah();
    // The route's own extents, with its own margin, not the plain box.
    EXPECT_DOUBLE_EQ(t->GetLevyDolni().x, 86);
    EXPECT_DOUBLE_EQ(t->GetPravyHorni().y, 264);
    EXPECT_DOUBLE_EQ(s->GetLevyDolni().x, 86);
    EXPECT_DOUBLE_EQ(s->GetLevyDolni().y, 186);
    EXPECT_DOUBLE_EQ(s->GetPravyHorni().x, 314);
    EXPECT_DOUBLE_EQ(s->GetPravyHorni().y, 264);
}

// A coordinate of 0 is a real position, not a sign of missing extents. The margin is taken once,
// from the common box of the points: 60 * 0.07 = 4.2. Joining the routes' already widened boxes
// would give about 5 instead.
TEST_F(SitTest, ExtentsKeepGeometryOnTheAxes)
{
    CVyxSit* s = sit(SIT_VODA);
    sLomy(trasa(s, L"Řad 1"), {{0, 0}, {10, 10}});
    sLomy(trasa(s, L"Řad 2"), {{50, 50}, {60, 60}});
    s->PrepocitejRozsah();
    EXPECT_DOUBLE_EQ(s->GetLevyDolni().x, -4.2);
    EXPECT_DOUBLE_EQ(s->GetLevyDolni().y, -4.2);
    EXPECT_DOUBLE_EQ(s->GetPravyHorni().x, 64.2);
    EXPECT_DOUBLE_EQ(s->GetPravyHorni().y, 64.2);
}

// "Řad 2" starts at the very place of the one-point route and must survive its removal.
TEST_F(SitTest, RegenerationDropsRoutesOfOnePoint)
{
    CVyxSit* s = sit(SIT_VODA);
    sLomy(trasa(s, L"Řad 1"), {{0, 0}});
    sLomy(trasa(s, L"Řad 2"), {{0, 0}, {10, 0}});
    // Two points at one place: the repair leaves one, and the route goes too.
    sLomy(trasa(s, L"Řad 3"), {{5, 5}, {5, 5}});
    // 5 is neither the default nor the expected value, so the 1 at the end shows that the
    // regeneration reset it.
    s->SetBodyTabulky(5);
    s->RegenerujSit(0x4 | 0x10);
    EXPECT_EQ(s->NajdiPotomka(L"Řad 1"), nullptr);
    EXPECT_NE(s->NajdiPotomka(L"Řad 2"), nullptr);
    EXPECT_EQ(s->NajdiPotomka(L"Řad 3"), nullptr);
    EXPECT_EQ(s->GetBodyTabulky(), 1);
}

// The other two parts of the object id, 7 and 3, are the same in both checks, so only the
// network's id decides. The negative id makes sure that its sign does not spoil the comparison
// once it is packed with them.
TEST_F(SitTest, OwnIdIsTheLowWord)
{
    CVyxSit* s = sit(SIT_VODA);
    s->SetIdSite(-5);
    EXPECT_TRUE(s->IsOwnId(IdObjektu(-5, 7, 3)));
    EXPECT_FALSE(s->IsOwnId(IdObjektu(5, 7, 3)));
}

} // namespace
