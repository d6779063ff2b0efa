// The manhole and fittings records of a point: byte layouts, older versions, refusals.
#include "ArchivTestu.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxSachta.h"

#include "os/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

using vxtest::bajty;
using vxtest::kVyssiVerze;

namespace {

// The archive string of an ASCII text: the Unicode tag, the length and UTF-16LE units.
std::string retezec(const std::string& text)
{
    // The length takes one byte, so this form fits short texts only. "HN 80" gives FF FE FF 05 and
    // then ten bytes of text; an empty text gives just FF FE FF 00.
    std::string s = bajty({0xFF, 0xFE, 0xFF, static_cast<int>(text.size())});
    for (char c : text) {
        s.push_back(c);
        s.push_back('\0');
    }
    return s;
}

// Serialize is one method for both directions and the archive's mode picks which, hence the
// non-const reference even when storing.
template <class T>
std::string zapisZaznam(T& zaznam)
{
    os::Archive ar(os::Archive::Mode::Store);
    zaznam.Serialize(ar);
    return ar.memory();
}

// Exceptions from Serialize pass through to the caller; the refusal tests rely on that.
template <class T>
void nactiZaznam(T& zaznam, const std::string& data)
{
    os::Archive ar(os::Archive::Mode::Load, data);
    zaznam.Serialize(ar);
}

} // namespace

TEST(KovaniRecord, BytesAndReadBack)
{
    CVyxKovani k;
    k.m_nArmatura = 3;
    k.m_bSoupeZa = true;
    k.m_strPopis = L"HN 80";
    const std::string data = zapisZaznam(k);
    // Version 1, then the switches m_bSoupePred, m_bSoupeZa and m_bDalsi at a byte each, the
    // fitting's byte and last the text.
    EXPECT_EQ(data, bajty({1, 0, 1, 0, 3}) + retezec("HN 80"));

    CVyxKovani zpet;
    nactiZaznam(zpet, data);
    EXPECT_EQ(zpet, k);
}

TEST(KovaniRecord, OlderVersionNonZeroBytesAndLowByteOfFitting)
{
    // Version 0 has the same layout; any non-zero byte of a switch reads as true.
    CVyxKovani k;
    nactiZaznam(k, bajty({0, 7, 0, 2, 0x85}) + retezec(""));
    EXPECT_TRUE(k.m_bSoupePred);
    EXPECT_FALSE(k.m_bSoupeZa);
    EXPECT_TRUE(k.m_bDalsi);
    EXPECT_EQ(k.m_nArmatura, 0x85u);
    EXPECT_TRUE(k.m_strPopis.empty());

    CVyxKovani velky;
    velky.m_nArmatura = 0x1203;   // only the low byte survives the file
    CVyxKovani zpet;
    // 0x1203 is stored as the byte 03, so 3 comes back.
    nactiZaznam(zpet, zapisZaznam(velky));
    EXPECT_EQ(zpet.m_nArmatura, 3u);
}

TEST(KovaniRecord, RefusesNewerAndTruncated)
{
    CVyxKovani k;
    try {
        nactiZaznam(k, bajty({2, 0, 0, 0, 0}) + retezec(""));
        FAIL() << "version 2 read";
    } catch (const std::exception& e) {
        // rfind from position 0 can match only at the start, so the message must begin with the
        // expected text and may go on after it.
        EXPECT_EQ(std::string(e.what()).rfind(kVyssiVerze, 0), 0u) << e.what();
    }
    k.m_strPopis = L"beze změny";
    // The switches and the fitting are complete and only the text is missing. The first switch is
    // 1 in the data, so finding it false afterwards shows that a failed read leaves the record as
    // it was.
    EXPECT_THROW(nactiZaznam(k, bajty({1, 1, 1, 0, 4})), os::ArchiveError);
    EXPECT_EQ(k.m_strPopis, L"beze změny");
    EXPECT_FALSE(k.m_bSoupePred);
}

TEST(KovaniRecord, EmptyMeansNothingToKeep)
{
    CVyxKovani k;
    EXPECT_TRUE(k.JePrazdny());
    k.m_strPopis = L"HN 80";
    k.m_bDalsi = true;
    // A description and m_bDalsi alone don't make a record worth keeping; m_bSoupePred does.
    EXPECT_TRUE(k.JePrazdny());
    k.m_bSoupePred = true;
    EXPECT_FALSE(k.JePrazdny());
}

TEST(SachtaRecord, DefaultsAndBytes)
{
    CVyxSachta s(nullptr);
    EXPECT_EQ(s.m_nVnitrniPrumer, 1000);
    EXPECT_EQ(s.m_nTloustkaSteny, 120);
    EXPECT_EQ(s.m_nVyskaNadTerenem, 0);
    EXPECT_FALSE(s.m_bPrepinac1);
    EXPECT_TRUE(s.m_bPrepinac2);
    EXPECT_FALSE(s.m_bPrepinac3);
    EXPECT_EQ(s.m_nKod, 3);
    EXPECT_EQ(s.m_nVrstvaTerenu, 1);
    // 18 bytes: the version, three little-endian 32-bit numbers (1000 is E8 03 00 00), three
    // switches, then the code and the layer at one byte each.
    EXPECT_EQ(zapisZaznam(s), bajty({1, 0xE8, 0x03, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 1}));
}

TEST(SachtaRecord, ReadBackKeepsOwnerAndValues)
{
    CVyxSachta s(nullptr);
    s.m_nVnitrniPrumer = 800;
    s.m_nTloustkaSteny = -5;
    s.m_nVyskaNadTerenem = 150;
    s.m_bPrepinac1 = true;
    s.m_bPrepinac2 = false;
    s.m_bPrepinac3 = true;
    s.m_nKod = 3;
    s.m_nVrstvaTerenu = 3;
    const std::string data = zapisZaznam(s);

    // An invented address that serves only for comparison. Neither the constructor nor Serialize
    // may reach through it, and the owner isn't part of the stored bytes.
    auto* vlastnik = reinterpret_cast<CVyxLomBod*>(0x1000);
    CVyxSachta zpet(vlastnik);
    nactiZaznam(zpet, data);
    EXPECT_EQ(zpet.m_pBod, vlastnik);
    EXPECT_EQ(zpet.m_nVnitrniPrumer, 800);
    EXPECT_EQ(zpet.m_nTloustkaSteny, -5);
    EXPECT_EQ(zpet.m_nVyskaNadTerenem, 150);
    EXPECT_TRUE(zpet.m_bPrepinac1);
    EXPECT_FALSE(zpet.m_bPrepinac2);
    EXPECT_TRUE(zpet.m_bPrepinac3);
    EXPECT_EQ(zpet.m_nKod, 3);
    EXPECT_EQ(zpet.m_nVrstvaTerenu, 3);
}

TEST(SachtaRecord, CodeAndLayerAreBytesReadZeroExtended)
{
    CVyxSachta s(nullptr);
    s.m_nKod = 0x1FF;
    s.m_nVrstvaTerenu = -1;
    CVyxSachta zpet(nullptr);
    // 0x1FF is cut to FF and reads as 255. The layer -1 is also stored as FF and comes back as
    // 255, not -1.
    nactiZaznam(zpet, zapisZaznam(s));
    EXPECT_EQ(zpet.m_nKod, 0xFF);
    EXPECT_EQ(zpet.m_nVrstvaTerenu, 255);
}

TEST(SachtaRecord, RefusesNewerAndTruncated)
{
    CVyxSachta s(nullptr);
    std::string data = zapisZaznam(s);
    // Only the version byte changes; the rest stays a valid record, so nothing but the version can
    // cause the refusal.
    data[0] = 2;
    try {
        nactiZaznam(s, data);
        FAIL() << "version 2 read";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(kVyssiVerze, 0), 0u) << e.what();
    }
    CVyxSachta zkracena(nullptr);
    zkracena.m_nVnitrniPrumer = 600;
    // The diameter's four bytes are all here and the data ends one byte into the wall thickness.
    // The 600 must still survive.
    EXPECT_THROW(nactiZaznam(zkracena, bajty({1, 1, 2, 3, 4, 5})), os::ArchiveError);
    EXPECT_EQ(zkracena.m_nVnitrniPrumer, 600);
}

TEST(SachtaRecord, CopyKeepsOwner)
{
    auto* a = reinterpret_cast<CVyxLomBod*>(0x10);
    auto* b = reinterpret_cast<CVyxLomBod*>(0x20);
    CVyxSachta zdroj(a);
    zdroj.m_nVnitrniPrumer = 1200;
    // Differs from the default layer 1, so the check below can't pass without a copy.
    zdroj.m_nVrstvaTerenu = 0;
    CVyxSachta cil(b);
    cil.KopirujHodnoty(zdroj);
    EXPECT_EQ(cil.m_pBod, b);
    EXPECT_EQ(cil.m_nVnitrniPrumer, 1200);
    EXPECT_EQ(cil.m_nVrstvaTerenu, 0);
}

// Manholes come from shared blocks: thousands alive at once (more than one block) each have
// their own place that no other one overwrites, a freed place serves the next one, and the
// records still read and write as before.
TEST(SachtaMemory, ManyAliveKeepTheirOwnValues)
{
    struct Case {
        const char* popis;
        int pocet;
        int krok;   // every krok-th one is freed and made again in between
    };
    for (const Case& c : {Case{"one block", 50, 3}, Case{"several blocks", 6000, 7}}) {
        SCOPED_TRACE(c.popis);
        // The vector holds pointers, so its growth never moves the manholes themselves.
        std::vector<std::unique_ptr<CVyxSachta>> sachty;
        for (int i = 0; i < c.pocet; ++i) {
            sachty.push_back(std::make_unique<CVyxSachta>(nullptr));
            sachty.back()->m_nVnitrniPrumer = i;
            // Each manhole gets its own pair of values, such as 5 and -6, so a neighbour's write
            // would show. The code is cut to a byte only in the file, not in memory.
            sachty.back()->m_nKod = ~i;
        }
        for (int i = 0; i < c.pocet; i += c.krok) {
            // Freed before the new one is made, so that its place is available for reuse;
            // assigning directly would build the new manhole while the old one still held it.
            sachty[std::size_t(i)].reset();
            sachty[std::size_t(i)] = std::make_unique<CVyxSachta>(nullptr);
            sachty[std::size_t(i)]->m_nVnitrniPrumer = i;
            sachty[std::size_t(i)]->m_nKod = ~i;
        }
        std::set<const void*> mista;
        for (int i = 0; i < c.pocet; ++i) {
            const CVyxSachta& s = *sachty[std::size_t(i)];
            ASSERT_EQ(s.m_nVnitrniPrumer, i);
            ASSERT_EQ(s.m_nKod, ~i);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(&s) % alignof(CVyxSachta), 0u);
            mista.insert(&s);
        }
        // The set drops repeated addresses, so a smaller size would mean two living manholes share
        // a place.
        EXPECT_EQ(mista.size(), std::size_t(c.pocet));
        CVyxSachta vychozi(nullptr);
        // The first manhole holds diameter 0 and code -1 here; copying the defaults over them must
        // give the same bytes as a fresh record.
        sachty.front()->KopirujHodnoty(vychozi);
        EXPECT_EQ(zapisZaznam(*sachty.front()), zapisZaznam(vychozi));
    }
}
