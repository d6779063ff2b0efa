// Bedding and surround records and their lists: lookups, renaming and the list record.
#include "ArchivTestu.h"

#include "_Cut/CVyxPodobjekty.h"

#include "_Spolecny/CVyxFunkce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vxtest::kVyssiVerze;

namespace {

// Little-endian helpers for fixtures built by hand.
struct BajtyUlozeni {
    std::string b;
    BajtyUlozeni& u8(uint8_t v) { b.push_back(static_cast<char>(v)); return *this; }
    BajtyUlozeni& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    BajtyUlozeni& u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // The archive's wide string, written by the archive itself so the fixture follows it.
    BajtyUlozeni& str(const std::wstring& s)
    {
        os::Archive ar(os::Archive::Mode::Store);
        ar.writeString(s);
        b += ar.memory();
        return *this;
    }
    // One list entry: kind, version, id, thickness, name, class version.
    BajtyUlozeni& zaznam(uint8_t druh, int32_t id, int32_t tloustka, const std::wstring& jmeno, uint8_t verze = 1,
                  uint8_t verzeTridy = 1)
    {
        return u8(druh).u8(verze).i32(id).i32(tloustka).str(jmeno).u8(verzeTridy);
    }
};

std::string zapisUlozeni(CVyxSeznamUlozeni& s)
{
    os::Archive ar(os::Archive::Mode::Store);
    SerializujUlozeni(s, ar);
    return ar.memory();
}

void nactiUlozeni(CVyxSeznamUlozeni& s, const std::string& data)
{
    os::Archive ar(os::Archive::Mode::Load, data);
    SerializujUlozeni(s, ar);
}

std::vector<std::wstring> jmenaUlozeni(const CVyxSeznamUlozeni& s)
{
    std::vector<std::wstring> v;
    for (const auto& [k, z] : s.GetZaznamy())
        v.push_back(z->GetJmeno());
    return v;
}

template <class F>
std::string chyba(F&& f)
{
    try {
        f();
    } catch (const CVyxException& e) {
        return e.what();
    }
    return {};
}

bool obsahuje(const std::string& text, const char* cast) { return text.find(cast) != std::string::npos; }

} // namespace

TEST(Bedding, CreateByKind)
{
    CVyxSeznamUlozeni s(0);
    auto loze = VytvorUlozeni(&s, 0, L"a");
    auto obsyp = VytvorUlozeni(&s, 1, L"b");
    EXPECT_NE(dynamic_cast<CVyxLoze*>(loze.get()), nullptr);
    EXPECT_NE(dynamic_cast<CVyxObsyp*>(obsyp.get()), nullptr);
    EXPECT_EQ(obsyp->GetDruh(), 1);
    EXPECT_EQ(loze->GetTloustka(), 0);
    EXPECT_EQ(loze->GetId(), 0);
    EXPECT_EQ(loze->GetSeznam(), &s);
    EXPECT_EQ(s.GetPocet(), 0u);   // not inserted
    for (int druh : {-1, 2, 7})
        EXPECT_TRUE(obsahuje(chyba([&] { VytvorUlozeni(&s, druh, L"x"); }), "Chybné určení obsypu, podsypu")) << druh;
}

TEST(Bedding, AddKeepsExistingRecordAndItsThickness)
{
    CVyxSeznamUlozeni s(0);
    CVyxUlozeni* lozeA = PridejUlozeni(s, L"Pískové lože", 100);
    CVyxUlozeni* lozeB = PridejUlozeni(s, L"pískové lože", 250);
    EXPECT_EQ(lozeA, lozeB);
    EXPECT_EQ(lozeA->GetTloustka(), 100);
    EXPECT_EQ(lozeA->GetJmeno(), L"Pískové lože");
    EXPECT_EQ(s.GetPocet(), 1u);
    CVyxUlozeni* beton = PridejUlozeni(s, L"Betonová deska", 150);
    EXPECT_NE(beton, lozeA);
    EXPECT_EQ(beton->GetDruh(), 0);
    CVyxSeznamUlozeni o(1);
    EXPECT_NE(dynamic_cast<CVyxObsyp*>(PridejUlozeni(o, L"Písek", 200)), nullptr);
}

TEST(Bedding, LookupByNameAndId)
{
    CVyxSeznamUlozeni s(1);
    EXPECT_TRUE(obsahuje(chyba([&] { s.NajdiPodleJmena(L"Písek"); }), "Nenalezen žádný záznam v seznamu loží nebo obsypů"));
    CVyxUlozeni* pisek = PridejUlozeni(s, L"Písek", 200);
    CVyxUlozeni* beton = PridejUlozeni(s, L"Obetonování", 200);
    CVyxUlozeni* bez = PridejUlozeni(s, L"Bez obsypu", 0);
    EXPECT_EQ(s.NajdiPodleJmena(L"PÍSEK"), pisek);
    EXPECT_EQ(s.NajdiPodleJmena(L"Neznámý"), bez);   // first in name order
    // All created since the last save: every id is 0, and 0 finds the first in name order.
    EXPECT_EQ(s.NajdiPodleId(0), bez);
    EXPECT_EQ(s.NajdiPodleId(5), nullptr);
    beton->SetId(5);
    EXPECT_EQ(s.NajdiPodleId(5), beton);
}

// The look-up by id remembers its last answer: an id given to a record earlier in name
// order, a record taken away from the id, a new record and a rename are each seen at once.
TEST(Bedding, LookupByIdFollowsChanges)
{
    CVyxSeznamUlozeni s(0);
    CVyxUlozeni* sterk = PridejUlozeni(s, L"Štěrk", 300);
    CVyxUlozeni* pisek = PridejUlozeni(s, L"Písek", 100);
    sterk->SetId(7);
    EXPECT_EQ(s.NajdiPodleId(7), sterk);
    pisek->SetId(7);   // "Písek" comes first in name order
    EXPECT_EQ(s.NajdiPodleId(7), pisek);
    pisek->SetId(1);
    EXPECT_EQ(s.NajdiPodleId(7), sterk);
    sterk->SetId(2);
    EXPECT_EQ(s.NajdiPodleId(7), nullptr);
    EXPECT_EQ(s.NajdiPodleId(2), sterk);
    CVyxUlozeni* beton = PridejUlozeni(s, L"Beton", 150);
    beton->SetId(2);
    EXPECT_EQ(s.NajdiPodleId(2), beton);
    ASSERT_TRUE(s.Prejmenuj(L"Žula", beton));   // now last in name order
    EXPECT_EQ(s.NajdiPodleId(2), sterk);
    s.Vymaz();
    EXPECT_EQ(s.NajdiPodleId(2), nullptr);
}

TEST(Bedding, Rename)
{
    CVyxSeznamUlozeni s(0);
    CVyxUlozeni* a = PridejUlozeni(s, L"Štěrk", 300);
    CVyxUlozeni* b = PridejUlozeni(s, L"Beton", 150);
    EXPECT_FALSE(a->SetJmeno(L"Štěrk"));             // same text: nothing to do
    EXPECT_TRUE(s.Prejmenuj(L"Štěrk", a));           // the list answers true for the same text
    EXPECT_FALSE(a->SetJmeno(L"beton"));             // another record's name in other case
    EXPECT_EQ(a->GetJmeno(), L"Štěrk");
    EXPECT_EQ(jmenaUlozeni(s), (std::vector<std::wstring>{L"Beton", L"Štěrk"}));
    EXPECT_TRUE(a->SetJmeno(L"ŠTĚRK"));              // own name in other case: re-keyed
    EXPECT_EQ(a->GetJmeno(), L"ŠTĚRK");
    EXPECT_TRUE(a->SetJmeno(L"Asfalt"));
    EXPECT_EQ(jmenaUlozeni(s), (std::vector<std::wstring>{L"Asfalt", L"Beton"}));
    EXPECT_EQ(s.NajdiPodleJmena(L"asfalt"), a);
    EXPECT_EQ(s.NajdiPodleJmena(L"beton"), b);
    EXPECT_EQ(s.NajdiPodleJmena(L"Štěrk"), a);   // gone: the first record answers
}

// The same name asked again after the list changed: every change is seen (the answer of
// the previous look-up is not kept past an insertion, a rename or emptying).
TEST(Bedding, LookupByNameFollowsEveryChange)
{
    CVyxSeznamUlozeni s(0);
    CVyxUlozeni* beton = PridejUlozeni(s, L"Beton", 150);
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože"), beton);   // not there: the first record
    CVyxUlozeni* pisek = PridejUlozeni(s, L"Pískové lože", 100);
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože"), pisek);
    CVyxUlozeni* asfalt = PridejUlozeni(s, L"Asfalt", 50);
    EXPECT_EQ(s.NajdiPodleJmena(L"Neznámé"), asfalt);        // a new first record
    EXPECT_TRUE(pisek->SetJmeno(L"Štěrk"));
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože"), asfalt);
    EXPECT_TRUE(beton->SetJmeno(L"Pískové lože"));
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože"), beton);
    EXPECT_EQ(s.NajdiPodleJmena(L"pískové lože"), beton);   // equal in the list's order
    s.Vymaz();
    EXPECT_TRUE(obsahuje(chyba([&] { s.NajdiPodleJmena(L"Pískové lože"); }),
                         "Nenalezen žádný záznam v seznamu loží nebo obsypů"));
    CVyxUlozeni* nove = PridejUlozeni(s, L"Pískové lože", 100);
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože"), nove);
}

// Ids are given anew in name order at every save, whatever they were.
TEST(BeddingRecord, WriteByteForByte)
{
    CVyxSeznamUlozeni s(0);
    PridejUlozeni(s, L"Štěrk, geot., písek", 300);
    PridejUlozeni(s, L"Pískové lože", 100)->SetId(7);
    PridejUlozeni(s, L"Betonová deska", 150);
    const std::string ocekavano = BajtyUlozeni()
                                      .u8(1)
                                      .u64(3)
                                      .zaznam(0, 1, 150, L"Betonová deska")
                                      .zaznam(0, 2, 100, L"Pískové lože")
                                      .zaznam(0, 3, 300, L"Štěrk, geot., písek")
                                      .b;
    EXPECT_EQ(zapisUlozeni(s), ocekavano);
    EXPECT_EQ(s.NajdiPodleJmena(L"Pískové lože")->GetId(), 2);

    CVyxSeznamUlozeni prazdny(1);
    EXPECT_EQ(zapisUlozeni(prazdny), BajtyUlozeni().u8(1).u64(0).b);
}

TEST(BeddingRecord, RoundTrip)
{
    CVyxSeznamUlozeni s(1);
    PridejUlozeni(s, L"Písek", 200);
    PridejUlozeni(s, L"Obetonování", 200);
    PridejUlozeni(s, L"Bez obsypu", 0);
    const std::string data = zapisUlozeni(s);

    CVyxSeznamUlozeni t(1);
    nactiUlozeni(t, data);
    ASSERT_EQ(jmenaUlozeni(t), jmenaUlozeni(s));
    for (const auto& [k, z] : s.GetZaznamy()) {
        CVyxUlozeni* u = t.NajdiPodleJmena(z->GetJmeno());
        EXPECT_EQ(u->GetTloustka(), z->GetTloustka());
        EXPECT_EQ(u->GetId(), z->GetId());
        EXPECT_EQ(u->GetDruh(), 1);
        EXPECT_EQ(u->GetSeznam(), &t);
        EXPECT_NE(dynamic_cast<CVyxObsyp*>(u), nullptr);
    }
    EXPECT_EQ(zapisUlozeni(t), data);
}

// Reading joins the records of the file to those of the list; names already there win.
TEST(BeddingRecord, ReadMergesAndDropsEqualNames)
{
    CVyxSeznamUlozeni s(1);
    CVyxUlozeni* vlastni = PridejUlozeni(s, L"Obetonování", 250);
    nactiUlozeni(s, BajtyUlozeni()
                 .u8(1)
                 .u64(3)
                 .zaznam(1, 1, 200, L"Písek")
                 .zaznam(1, 2, 999, L"písek")
                 .zaznam(1, 3, 200, L"OBETONOVÁNÍ")
                 .b);
    EXPECT_EQ(jmenaUlozeni(s), (std::vector<std::wstring>{L"Obetonování", L"Písek"}));
    EXPECT_EQ(s.NajdiPodleJmena(L"Písek")->GetTloustka(), 200);
    EXPECT_EQ(s.NajdiPodleJmena(L"Písek")->GetId(), 1);
    EXPECT_EQ(s.NajdiPodleJmena(L"Obetonování"), vlastni);
    EXPECT_EQ(vlastni->GetTloustka(), 250);
    // The record kept for a name of the file answers to the file's id, so that the
    // sections read with the file find a record of the name they had.
    EXPECT_EQ(vlastni->GetId(), 3);
    EXPECT_EQ(s.NajdiPodleId(3), vlastni);
    EXPECT_EQ(s.NajdiPodleId(2), nullptr);   // the dropped "písek"
}

// Merging a file into a list whose ids overlap the file's: every file id leads to the
// record of the name the file gave it, and the list's own ids no longer answer.
TEST(BeddingRecord, MergedIdsLeadToTheFileNames)
{
    CVyxSeznamUlozeni s(0);
    PridejUlozeni(s, L"A", 1)->SetId(1);
    CVyxUlozeni* b = PridejUlozeni(s, L"B", 2);
    b->SetId(2);
    nactiUlozeni(s, BajtyUlozeni().u8(1).u64(2).zaznam(0, 1, 5, L"B").zaznam(0, 2, 5, L"C").b);
    EXPECT_EQ(s.NajdiPodleId(1), b);
    EXPECT_EQ(s.NajdiPodleId(2)->GetJmeno(), L"C");
    EXPECT_EQ(s.NajdiPodleJmena(L"A")->GetId(), -1);
    EXPECT_EQ(b->GetTloustka(), 2);
}

TEST(BeddingRecord, ReadFailures)
{
    struct Case {
        const char* popis;
        std::string data;
        const char* zprava;          // CVyxException text, or null for the archive's end of file
        std::size_t zustane;         // records in the list afterwards
    };
    const std::wstring j = L"Písek";
    const Case cases[] = {
        {"list version 2", BajtyUlozeni().u8(2).u64(0).b, kVyssiVerze, 0},
        {"entry version 2", BajtyUlozeni().u8(1).u64(2).zaznam(1, 1, 5, L"A").zaznam(1, 2, 5, L"B", 2).b, kVyssiVerze, 1},
        {"class version 2", BajtyUlozeni().u8(1).u64(1).zaznam(1, 1, 5, L"A", 1, 2).b, kVyssiVerze, 0},
        {"kind 2 after one good entry", BajtyUlozeni().u8(1).u64(2).zaznam(0, 1, 5, L"A").zaznam(2, 2, 5, L"B").b,
         "Chybné určení obsypu, podsypu", 1},
        {"count beyond the data", BajtyUlozeni().u8(1).u64(1000000000000ull).zaznam(1, 1, 5, j).b, nullptr, 1},
        {"truncated in the name", BajtyUlozeni().u8(1).u64(1).zaznam(1, 1, 5, j).b.substr(0, 20), nullptr, 0},
        {"empty", std::string(), nullptr, 0},
    };
    for (const Case& c : cases) {
        CVyxSeznamUlozeni s(1);
        if (c.zprava) {
            EXPECT_TRUE(obsahuje(chyba([&] { nactiUlozeni(s, c.data); }), c.zprava)) << c.popis;
        } else {
            try {
                nactiUlozeni(s, c.data);
                ADD_FAILURE() << c.popis << ": no error";
            } catch (const os::ArchiveError& e) {
                EXPECT_EQ(e.cause(), os::ArchiveError::Cause::EndOfFile) << c.popis;
            }
        }
        EXPECT_EQ(s.GetPocet(), c.zustane) << c.popis;
    }
}

// A version-0 entry is still read (the reader accepts every version up to its own).
TEST(BeddingRecord, OlderVersionZero)
{
    CVyxSeznamUlozeni s(0);
    nactiUlozeni(s, BajtyUlozeni().u8(0).u64(1).zaznam(0, 4, 120, L"Lože", 0, 0).b);
    ASSERT_EQ(s.GetPocet(), 1u);
    EXPECT_EQ(s.NajdiPodleId(4)->GetTloustka(), 120);
}
