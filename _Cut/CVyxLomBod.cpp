/*
 * Implements a route's break point: its file record, its automatic name, the level and manhole it
 * shows, and the links that let one route start at a point of another. A mouth (LOM_USTI) reads
 * these values through m_pRecipient, a connection's first point (LOM_USTI_PRIPOJKY) through the
 * connection's joint; the look-ups follow such links, up to MAX_RETEZ steps, to the point that
 * holds the value. A mouth link is stored twice, as the recipient's list entry and the mouth's
 * pointer, with a flag on each side, so an edit has to keep all four in step. Level changes pass
 * through NastavNiveletu and NastavSpadiste, which call each other and then shift what is joined
 * to the neighbouring sections. AktualizujVazby derives flags, links and the outgoing section
 * again from the point's place in its route.
 */
#include "_Cut/CVyxLomBod.h"
#include "_Cut/BajtyZaznamu.h"
#include "_Cut/PametBloku.h"

#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Archive.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Links of mouths and recipients come from files: a cycle among them must not hang or
// overflow the stack, so every chain is followed at most this far.
constexpr int MAX_RETEZ = 1000;

// A task dialog with the box "Již více nezobrazovat" for a numbered warning, unless the
// user switched that number off; a ticked box switches it off.
void VarovaniSPameti(int32_t cislo, const wchar_t* hlavni, const std::wstring& obsah)
{
    // Without a settings object the warning is shown each time and no answer is remembered.
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (nastaveni && nastaveni->JeOdpoved(cislo))
        return;
    const uint32_t odpoved = ZpravaTaskDialog(nullptr, hlavni, obsah.c_str(), 0x1, true, IKONA_VAROVANI, nullptr,
                                              L"VyxCut pro BricsCad", L"Již více nezobrazovat");
    // Bit 0x80 of the answer carries the ticked box; without it nothing is stored, so the same
    // number warns again next time.
    if ((odpoved & 0x80) && nastaveni)
        nastaveni->ZapamatujOdpoved(cislo, int32_t(odpoved));
}

// Hands three strings to the format whatever it uses; a message with one or two %ls leaves the
// trailing empty defaults unread.
std::wstring FormatujZpravuBodu(const wchar_t* format, const std::wstring& a, const std::wstring& b = {},
                      const std::wstring& c = {})
{
    return FormatujZpravu(format, a.c_str(), b.c_str(), c.c_str());
}

bool JeKonecnaHodnota(double hodnota) { return std::isfinite(hodnota); }

// Names an object for a message about broken links, where the object may be null or its GetName
// may throw; both give an empty name, so the warning itself still gets out.
std::wstring NazevObjektu(const CVyxObj* objekt)
{
    if (!objekt)
        return {};
    try {
        return objekt->GetName();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// ---------------------------------------------------------------- names

std::wstring FormatujJmenoLomu(const std::wstring& predpona, int cislo)
{
    const std::wstring jmeno = predpona + std::to_wstring(cislo);
    // The length is counted in UTF-16 units because the record stores those; the count of wchar_t
    // can be lower where a character needs a surrogate pair.
    if (os::toUtf16(jmeno).size() > MAX_JMENO_LOMU)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return jmeno;
}

// Reads the digits at the end of the name, after taking off the prefix, or gives -1 when there are
// none. The prefix goes first because it may itself end in digits: with prefix "A1" the name
// "A112" gives 12, not 112. A name equal to the prefix is not shortened, so "A1" alone gives 1.
int CisloZeJmena(const std::wstring& jmeno, const std::wstring& predpona)
{
    std::wstring zbytek = jmeno;
    if (predpona.size() < jmeno.size() && jmeno.compare(0, predpona.size(), predpona) == 0)
        zbytek = jmeno.substr(predpona.size());
    std::size_t zacatek = zbytek.size();
    while (zacatek > 0 && zbytek[zacatek - 1] >= L'0' && zbytek[zacatek - 1] <= L'9')
        --zacatek;
    if (zacatek == zbytek.size())
        return -1;
    // A run too long for an int saturates: the caller treats numbers above 999 as nonsense.
    long long hodnota = 0;
    for (std::size_t i = zacatek; i < zbytek.size(); ++i) {
        hodnota = hodnota * 10 + (zbytek[i] - L'0');
        // Checked after each digit, so the value before the next multiplication is at most
        // 2147483647 and the long long cannot overflow however long the run is.
        if (hodnota > 2147483647LL)
            return 2147483647;
    }
    return int(hodnota);
}

// Numbers the route's points again from `start`, or from the first when it is null; a start that
// is not on the route changes nothing. The first number comes from the start's present name, the
// names that must stay are gathered, all new names are tried, and then they are given. With prefix
// "A" and a second point the user named "A2", four points become A0, A2, A3, A4: the user's point
// uses up 1, and 2 is skipped because its name is held.
void PrecislujLomy(CVyxTrasa& trasa, CVyxLomBod* start)
{
    auto& lomy = trasa.GetLomy();
    if (lomy.empty())
        return;
    auto it = lomy.begin();
    int pozice = 0;
    if (start) {
        while (it != lomy.end() && *it != start) {
            ++it;
            ++pozice;
        }
        if (it == lomy.end())
            return;
    }
    CVyxLomBod* prvni = *it;
    int cislo = prvni->CisloZeJmena();
    if (cislo > 999) {
        VarovaniSPameti(
            10, L"Zřejmá chyba dat - bude nastavena automatická hodnota",
            FormatujZpravuBodu(L"Index lomu trasy %ls je nastaven na nesmyslné číslo - zřejmě chyba dat\nbude "
                               L"nastaven na automatické číslování",
                               trasa.GetNazev()));
        cislo = -1;
    }
    // A start without a usable number counts from its position in the route, beginning at 0: the
    // third point gets 2.
    if (cislo < 0)
        cislo = pozice;
    const std::wstring& predpona = trasa.GetNazevLomu();
    // Only this renumbering's start keeps a fixed number: one fixed by an earlier
    // renumbering's start stayed through every later one, and the count ran into it
    // (Ša0 Ša2 Ša2). An automatic name skips the names that stay (the user's, and those
    // before the start), so that no two points of the route share one.
    std::set<std::wstring> zustavaji;
    for (auto j = lomy.begin(); j != it; ++j)
        zustavaji.insert((*j)->GetJmeno());
    for (auto j = it; j != lomy.end(); ++j)
        if ((*j)->GetIndex() == INDEX_UZIVATELSKY)
            zustavaji.insert((*j)->GetJmeno());
    // The number an automatic point takes from the count: the next one whose name no point
    // that keeps its name holds. Throws when a name does not fit.
    auto volneCislo = [&](int n) {
        // Numbers past 999 go on from 100. The bound of 1000 tries covers the whole cycle from 100
        // to 999 and ends the search when every name in it is held. Forming the name may throw,
        // which the trial run below relies on.
        for (int krok = 0; krok < 1000; ++krok, ++n) {
            if (n > 999)
                n = 100;
            if (!zustavaji.count(FormatujJmenoLomu(predpona, n)))
                return n;
        }
        return n;
    };
    // Every automatic name is formed before the first is given: a prefix too long for one of
    // them leaves all names as they were, not half of the route renamed.
    {
        // The trial counts as the naming loop below does: a user's name takes one number, and the
        // count wraps from 1000 to 100. The two loops have to change together, or a name could
        // throw after some points were already renamed.
        int zkouska = cislo;
        for (auto j = it; j != lomy.end(); ++j, ++zkouska) {
            if (zkouska > 999)
                zkouska = 100;
            if ((*j)->GetIndex() != INDEX_UZIVATELSKY)
                zkouska = volneCislo(zkouska);
        }
    }
    for (; it != lomy.end(); ++it) {
        CVyxLomBod* bod = *it;
        // Ocisluj leaves this point's name alone; it is called for the wrap of the count and for
        // marking the change.
        if (bod->GetIndex() == INDEX_UZIVATELSKY) {
            // A name the user gave stays his, also at the start; it uses up its number.
            bod->Ocisluj(cislo);
            ++cislo;
            continue;
        }
        cislo = volneCislo(cislo);
        // Named anew from its number, the start too (under a prefix changed since); a
        // nonsense index after the start is repaired with its warning.
        if (bod == prvni || bod->GetIndex() <= 999)
            bod->SetIndex(INDEX_AUTOMATICKY);
        // Ocisluj forms a name only for an index of INDEX_AUTOMATICKY or 0, hence the reset before
        // it; an index above 999 is left for it to report and reset. It may also write 100 back
        // into `cislo`, so the increment below continues from the number really used.
        bod->Ocisluj(cislo);
        // Set after the naming, since a fixed index such as 5 would have made Ocisluj keep the old
        // name.
        if (bod == prvni)
            bod->SetIndex(cislo);
        ++cislo;
    }
}

// ---------------------------------------------------------------- construction

CVyxLomBod::CVyxLomBod() : CVyxBod(ccLomBod) {}

// Without a route the point gets neither an order number nor a default manhole.
CVyxLomBod::CVyxLomBod(const cad::Point2d& poloha, CVyxTrasa* trasa) : CVyxBod(poloha, trasa, ccLomBod)
{
    if (!trasa)
        return;
    // The order number keys the point's plan labels: after the 8-bit counter wraps it must
    // still not repeat the number of another point of the route.
    m_nPoradi = trasa->VolnePoradi();

    // The default manhole depends on the network: its type must have one of the low three bits set
    // and its subtype must be 0. A null type gives none.
    const int32_t* typ = trasa->GetTypSite();
    if (typ && (*typ & 0x7) && trasa->GetPodtypSite() == 0)
        m_pSachta = new CVyxSachta(this);
}

// Storage comes from the block store behind DejMistoObjektu and has to return through
// VratMistoObjektu, so this operator and the delete below belong together.
void* CVyxLomBod::operator new(std::size_t velikost) { return DejMistoObjektu<CVyxLomBod>(velikost); }

void CVyxLomBod::operator delete(void* p, std::size_t velikost) noexcept { VratMistoObjektu<CVyxLomBod>(p, velikost); }

// Releases what the point owns and cuts its links on both sides. The order matters: the mouths
// copy the manhole this point shows, so its holder is looked up while m_pRecipient is still set,
// and the point's own manhole is deleted last.
CVyxLomBod::~CVyxLomBod()
{
    delete m_pUsek;
    m_pUsek = nullptr;
    if (m_pVazby) {
        // A damaged chain of links shows no manhole; a destructor throws nothing.
        CVyxLomBod* nositel = nullptr;
        try {
            nositel = m_pVazby->odbocky.empty() ? nullptr : GetNositelSachty();
        } catch (...) {
            nositel = nullptr;
        }
        // An entry whose m_pRecipient names another point is passed over: that mouth reads its
        // level there and must keep it.
        for (CVyxLomBod* usti : m_pVazby->odbocky) {
            if (!usti || usti->m_pRecipient != this)
                continue;
            // The mouth read this point's level and manhole; its route stays (a main route
            // deleted under it) and its first pipe starts where it started. Nothing is marked
            // here: the deletion marks its container, and the mouth's network may be going too.
            usti->m_pRecipient = nullptr;
            // The mouth flag has to be gone before KopirujSachtu below: that call looks for the
            // manhole's holder from the mouth, and a mouth flagged LOM_USTI without a recipient
            // has none, so nothing would be copied.
            usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_USTI) | LOM_VOLNY_ZACATEK;
            // The first pipe left the mouth at its drop if it had one, otherwise at this point's
            // level. With this point at 200.00 and a drop at 201.50, the freed point gets the
            // level 201.50 and no drop.
            if ((usti->m_uPriznaky & LOM_SPADISTE) && usti->m_dSpadiste != NEZADANO)
                usti->m_dNiveleta = usti->m_dSpadiste;
            else
                usti->m_dNiveleta = m_dNiveleta;
            usti->m_uPriznaky &= ~LOM_SPADISTE;
            usti->m_dSpadiste = NEZADANO;
            if (nositel && nositel->m_pSachta)
                usti->KopirujSachtu(*nositel->m_pSachta);
        }
        m_pVazby->odbocky.clear();
    }
    // A mouth also leaves its recipient's list, which would otherwise keep a pointer to a deleted
    // point; when it was the last one there, the recipient stops being a branching point.
    if (m_pRecipient) {
        if (m_pRecipient->m_pVazby) {
            auto& seznam = m_pRecipient->m_pVazby->odbocky;
            seznam.erase(std::remove(seznam.begin(), seznam.end(), this), seznam.end());
        }
        if (m_pRecipient->GetOdbocky().empty())
            m_pRecipient->m_uPriznaky &= ~LOM_ODBOCKA;
        m_pRecipient = nullptr;
    }
    delete m_pSachta;
    m_pSachta = nullptr;
}

// ---------------------------------------------------------------- record

void CVyxLomBod::CtiJmeno(os::Archive& ar, uint8_t verze)
{
    // At most eleven units: they gather on the stack, not in a string of their own.
    char16_t jednotky[MAX_JMENO_LOMU + 1];
    // The name has three layouts. From version 4 it is a run of units ended by a zero; version 3
    // has a fixed field of 13 units and older ones a field of 9, where whatever follows the zero
    // is ignored.
    std::size_t delka = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A current name whose end lies in the bytes at hand and that has no surrogate (whose
        // units are then its characters) goes straight into the member.
        const std::string_view bajty = ar.available();
        // The bytes at hand must hold the longest name with its zero, so the loop cannot read past
        // them. A surrogate, or no zero found, leaves the loop with nothing consumed, and the
        // unit-by-unit way below starts at the same byte.
        if (verze >= 4 && bajty.size() >= 2 * (MAX_JMENO_LOMU + 1)) {
            wchar_t znaky[MAX_JMENO_LOMU + 1];
            for (std::size_t i = 0; i <= MAX_JMENO_LOMU; ++i) {
                char16_t j = 0;
                std::memcpy(&j, bajty.data() + 2 * i, 2);
                if (j >= 0xD800 && j <= 0xDFFF)
                    break;
                if (j == 0) {
                    m_strJmeno.assign(znaky, i);
                    ar.consume(2 * (i + 1));
                    return;
                }
                znaky[i] = static_cast<wchar_t>(j);
            }
        }
    }
    if (verze >= 4) {
        for (int i = 0;; ++i) {
            // Reached after MAX_JMENO_LOMU + 1 units without a zero. The buffer has exactly that
            // many places, so the check also keeps the writes inside it.
            if (i == int(MAX_JMENO_LOMU) + 1)
                VYX_THROW("Načítaný řetězec není ukončen nulou");
            const char16_t j = ar.readUnit();
            if (j == 0)
                break;
            jednotky[delka++] = j;
        }
    } else {
        const int pole = verze == 3 ? 13 : 9;
        bool konec = false;
        // The whole field is read even after its zero, because the next value of the record starts
        // behind the field. Units beyond MAX_JMENO_LOMU are dropped.
        for (int i = 0; i < pole; ++i) {
            const char16_t j = ar.readUnit();
            if (j == 0)
                konec = true;
            if (!konec && delka < MAX_JMENO_LOMU)
                jednotky[delka++] = j;
        }
    }
    m_strJmeno = os::fromUtf16(std::u16string_view(jednotky, delka));
}

// Writes the current layout and reads it and the older ones. The base part comes first, then this
// record's own version byte. The sequence of the writes is the file format: a new value goes to
// the end under a higher VERZE, with a version test on reading, as the order number (from 2), the
// index (from 3), the label switch (from 5) and the manhole (from 6) have.
void CVyxLomBod::Serialize(os::Archive& ar)
{
    CVyxBod::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        // A name that is too long is cut here, not refused: CtiJmeno would throw on it and the
        // file could not be read back.
        std::u16string jednotky = os::toUtf16(m_strJmeno);
        if (jednotky.size() > MAX_JMENO_LOMU)
            jednotky.resize(MAX_JMENO_LOMU);
        ar.writeUnits(jednotky);
        // The zero that ends the name for CtiJmeno.
        ar.writeWord(0);
        ar.writeDword(static_cast<uint32_t>(m_nIndex));
        ar.writeDouble(m_dNiveleta);
        ar.writeDouble(m_dSpadiste);
        ar.writeBool(m_bFixNiveleta);
        ar.writeBool(m_bDrzetSpadiste);
        ar.writeDouble(m_dStaniceni);
        // The file has 16 bits for the flags, and both ways of reading replace the whole word with
        // them; a flag above bit 15 does not survive saving and loading.
        ar.writeWord(m_uPriznaky & 0xFFFF);
        WritePointRef(ar, m_pPredchozi);
        WritePointRef(ar, m_pDalsi);
        WritePointRef(ar, m_pRecipient);
        ar.writeCount(GetOdbocky().size());
        for (const CVyxLomBod* usti : GetOdbocky())
            WritePointRef(ar, usti);
        // An optional part is a bool and, if that is true, the part's own record; the manhole
        // below follows the same pattern.
        ar.writeBool(m_pUsek != nullptr);
        if (m_pUsek)
            m_pUsek->Serialize(ar);
        ar.writeWord(static_cast<uint16_t>(m_nPoradi));
        ar.writeBool(m_bPopisovat);
        ar.writeBool(m_pSachta != nullptr);
        if (m_pSachta)
            m_pSachta->Serialize(ar);
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    CtiJmeno(ar, verze);
    // A reference to a point of another kind becomes null; the cast is made only after the kind is
    // checked.
    auto jakoLom = [](CVyxBod* bod) -> CVyxLomBod* {
        return bod && bod->JeDruhu(ccLomBod) ? static_cast<CVyxLomBod*>(bod) : nullptr;
    };
    // The fixed part of a current record (index to the recipient) is decoded where its
    // bytes lie when its values are sound and its links known; any other goes the way
    // below, which repairs, warns and reports.
    constexpr std::size_t DELKA_STREDU = 4 + 8 + 8 + 1 + 1 + 8 + 2 + 3 * 4;
    // Decodes the 44 bytes from the index to the recipient in one go. False means that nothing was
    // consumed and no member was changed, so the slower way can start at the same byte.
    auto ctiStred = [&]() {
        if constexpr (std::endian::native != std::endian::little)
            return false;
        const std::string_view bajty = ar.available();
        // Before version 3 the record has no index, so the fixed length does not apply.
        if (verze < 3 || bajty.size() < DELKA_STREDU)
            return false;
        BajtyZaznamu z(bajty.data());
        int32_t index = 0;
        double niveleta = 0.0, spadiste = 0.0, staniceni = 0.0;
        uint8_t fix = 0, drzet = 0;
        uint16_t priznaky = 0;
        int32_t odkazy[3] = {};
        z.cti(index);
        z.cti(niveleta);
        z.cti(spadiste);
        z.cti(fix);
        z.cti(drzet);
        z.cti(staniceni);
        z.cti(priznaky);
        for (int32_t& odkaz : odkazy)
            z.cti(odkaz);
        if (!JeKonecnaHodnota(niveleta) || !JeKonecnaHodnota(spadiste))
            return false;
        CVyxBod* body[3] = {};
        // Reference 0 means no link. A number that g_pointIds does not know yet sends the record
        // to ReadPointRef below.
        for (int i = 0; i < 3; ++i)
            if (odkazy[i] != 0 && !(body[i] = g_pointIds.najdi(odkazy[i])))
                return false;
        // The bytes are taken only now, after the last test that can fail; the members are set
        // after that.
        ar.consume(DELKA_STREDU);
        m_nIndex = index;
        m_dNiveleta = niveleta;
        m_dSpadiste = spadiste;
        m_bFixNiveleta = fix != 0;
        m_bDrzetSpadiste = drzet != 0;
        m_dStaniceni = staniceni;
        m_uPriznaky = priznaky;
        m_pPredchozi = jakoLom(body[0]);
        m_pDalsi = jakoLom(body[1]);
        m_pRecipient = jakoLom(body[2]);
        return true;
    };
    if (!ctiStred()) {
        if (verze >= 3)
            m_nIndex = static_cast<int32_t>(ar.readDword());
        m_dNiveleta = ar.readDouble();
        m_dSpadiste = ar.readDouble();
        bool chyba = false;
        // A level that is not finite becomes NEZADANO so that it cannot spread into sums and
        // comparisons. One warning covers both values, and it can name the point because the name
        // has been read already.
        if (!JeKonecnaHodnota(m_dNiveleta)) {
            m_dNiveleta = NEZADANO;
            chyba = true;
        }
        if (!JeKonecnaHodnota(m_dSpadiste)) {
            m_dSpadiste = NEZADANO;
            chyba = true;
        }
        if (chyba)
            VarovaniSPameti(
                21, L"Nalezena chybná hodnota při načítání lomových bodů",
                FormatujZpravuBodu(L"Pro lomový bod %ls byla nalezena nesmyslná hodnota nivelety nebo spadiště - "
                                   L"hodnota byla vymazána",
                                   m_strJmeno));
        m_bFixNiveleta = ar.readBool();
        m_bDrzetSpadiste = ar.readBool();
        m_dStaniceni = ar.readDouble();
        m_uPriznaky = ar.readWordUnsigned();

        m_pPredchozi = jakoLom(ReadPointRef(ar));
        m_pDalsi = jakoLom(ReadPointRef(ar));
        m_pRecipient = jakoLom(ReadPointRef(ar));
    }
    // The list in the record replaces whatever the point had.
    if (m_pVazby)
        m_pVazby->odbocky.clear();
    const uint64_t pocet = ar.readCount();
    // Entries are read one by one, so a damaged count ends at the end of the file.
    for (uint64_t i = 0; i < pocet; ++i) {
        CVyxLomBod* usti = jakoLom(ReadPointRef(ar));
        auto& odbocky = Vazby().odbocky;
        // A mouth listed twice is taken once. Null entries are kept here; AktualizujVazby leaves
        // them out when it builds the list again.
        if (!usti || std::find(odbocky.begin(), odbocky.end(), usti) == odbocky.end())
            odbocky.push_back(usti);
    }

    if (ar.readBool()) {
        delete m_pUsek;
        // The section is built with its defaults put off, since its own record is read straight
        // after.
        m_pUsek = new CVyxUsek(this, CVyxUsek::VychoziPozdeji{});
        m_pUsek->Serialize(ar);
    }
    if (verze >= 2)
        m_nPoradi = static_cast<int16_t>(ar.readWord());
    if (verze >= 5)
        m_bPopisovat = ar.readBool();
    // From version 6 the record decides about the manhole, so the default one made by the
    // constructor is dropped when the file says there is none.
    if (verze >= 6) {
        if (ar.readBool()) {
            if (!m_pSachta)
                m_pSachta = new CVyxSachta(this);
            m_pSachta->Serialize(ar);
        } else {
            delete m_pSachta;
            m_pSachta = nullptr;
        }
    } else {
        // Older files mark a manhole with a flag. A mouth gets none from it, because it shows the
        // manhole of the point it joins. The flag is cleared in either case, as m_pSachta now
        // carries that information.
        if ((m_uPriznaky & LOM_SACHTA_STARA) && !(m_uPriznaky & (LOM_USTI | LOM_USTI_PRIPOJKY)) && !m_pSachta)
            m_pSachta = new CVyxSachta(this);
        m_uPriznaky &= ~LOM_SACHTA_STARA;
    }
}

// ---------------------------------------------------------------- owner and names

CVyxTrasa* CVyxLomBod::GetTrasa()
{
    // Null for a point without an owner or with an owner that is neither a route nor a connection;
    // callers have to test for it.
    if (!m_pParent || !m_pParent->JeDruhu(ccTrasa | ccPripojka))
        return nullptr;
    return static_cast<CVyxTrasa*>(m_pParent);
}

CVyxBaseCont* CVyxLomBod::GetTrasaBodu()
{
    CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetBaseCont() : nullptr;
}

CVyxPripojka* CVyxLomBod::GetPripojka() const
{
    if (!m_pParent || !m_pParent->JeDruhu(ccPripojka))
        return nullptr;
    return static_cast<CVyxPripojka*>(m_pParent);
}

void CVyxLomBod::GetName(wchar_t* buffer, std::size_t velikost) const { KopirujNazev(GetName(), buffer, velikost); }

// Gives the name of the point at the end of the links: a mouth shows its recipient's name, a
// connection's first point that of its joint when the joint is a break point. A chain longer than
// MAX_RETEZ gives the point's own name. The pointer leads into the m_strJmeno of the point found
// and is good only until that point is renamed or deleted.
const wchar_t* CVyxLomBod::GetName() const
{
    const CVyxLomBod* bod = this;
    for (int krok = 0; krok < MAX_RETEZ; ++krok) {
        const CVyxPripojka* pripojka = bod->GetPripojka();
        if (pripojka && (bod->m_uPriznaky & LOM_USTI_PRIPOJKY)) {
            CVyxBod* napojeni = pripojka->GetBodNapojeni();
            if (napojeni && napojeni->JeDruhu(ccLomBod)) {
                bod = static_cast<CVyxLomBod*>(napojeni);
                continue;
            }
        }
        if (bod->m_pRecipient) {
            bod = bod->m_pRecipient;
            continue;
        }
        return bod->m_strJmeno.c_str();
    }
    return m_strJmeno.c_str();
}

// Gives the point a name of the user's, which later numbering keeps. An empty name has to be
// confirmed; anything but "yes" returns the point to automatic naming and numbers the whole route
// again.
void CVyxLomBod::SetName(const std::wstring& jmeno)
{
    if (jmeno.empty()) {
        const int odpoved = ui::messageBox(nullptr, L"Zadat lomový bod beze jména?", L"VyxCut pro BricsCad",
                                           ui::Buttons::YesNo, ui::Icon::Question);
        if (odpoved != ui::IdYes) {
            m_nIndex = INDEX_AUTOMATICKY;
            if (CVyxTrasa* trasa = GetTrasa())
                PrecislujLomy(*trasa, nullptr);
            return;
        }
    }
    if (os::toUtf16(jmeno).size() > MAX_JMENO_LOMU)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    // Kept for the way back, in case the renumbering below throws.
    const std::wstring predtim = m_strJmeno;
    const int32_t indexPredtim = m_nIndex;
    m_strJmeno = jmeno;
    m_nIndex = INDEX_UZIVATELSKY;
    // Another point named so automatically gives way: the route is numbered again from it,
    // and the numbering skips the names the user gave. Both points kept the name.
    CVyxTrasa* trasa = GetTrasa();
    // Several points may be left without a name, so an empty one is not compared with the others.
    if (!trasa || jmeno.empty())
        return;
    for (CVyxLomBod* jiny : trasa->GetLomy()) {
        if (jiny == this || jiny->m_nIndex == INDEX_UZIVATELSKY || jiny->m_strJmeno != jmeno)
            continue;
        try {
            // This point already holds the name as a user's, so the numbering skips it. In a route
            // Ša0, Ša1, Ša2 where the last is renamed Ša1, the middle one starts at 1, finds it
            // held and becomes Ša2.
            PrecislujLomy(*trasa, jiny);
        } catch (...) {
            // A prefix too long to name the points: the point keeps what it had.
            m_strJmeno = predtim;
            // Restoring this one point is enough: PrecislujLomy tries all names before it gives
            // the first.
            m_nIndex = indexPredtim;
            throw;
        }
        break;
    }
}

// Names the point from the count when its index is INDEX_AUTOMATICKY or 0; otherwise the name
// stays and the point is just marked as changed. The count belongs to the caller, who raises it
// after each point; a count of 1000 is written back as 100.
int& CVyxLomBod::Ocisluj(int& cislo)
{
    if (m_nIndex > 999) {
        const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
        VarovaniSPameti(
            10, L"Zřejmá chyba dat - bude nastavena automatická hodnota",
            FormatujZpravuBodu(L"Index lomu trasy %ls je nastaven na nesmyslné číslo - zřejmě chyba dat\nbude "
                               L"nastaven na automatické číslování",
                               trasa ? trasa->GetNazev() : std::wstring()));
        m_nIndex = INDEX_AUTOMATICKY;
    }
    if (cislo > 999)
        cislo = 100;
    if (m_nIndex == INDEX_AUTOMATICKY || m_nIndex == 0) {
        const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
        m_strJmeno = FormatujJmenoLomu(trasa ? trasa->GetNazevLomu() : std::wstring(), cislo);
    }
    SetModified(ZMENA_BODU_JMENO);
    return cislo;
}

int CVyxLomBod::CisloZeJmena() const
{
    const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
    // The :: picks the free function, which the member of the same name hides here.
    return ::CisloZeJmena(m_strJmeno, trasa ? trasa->GetNazevLomu() : std::wstring());
}

// Gives the point's number in the row even if its own name has none: it walks back to the nearest
// point numbered 0 to 999 and adds the points passed. For the names "5", "x", "y" the third point
// gets 5 + 2 = 7. With no number anywhere the row starts at 0, so a third point gets 2.
int CVyxLomBod::CisloVRade() const
{
    // Tells whether the section leaving or entering the point belongs to an object; such points
    // take no number and are not counted in the walk.
    auto koncemObjektu = [](const CVyxLomBod* b) {
        const CVyxLomBod* p = b->m_pPredchozi;
        return (b->m_pUsek && b->m_pUsek->GetObjekt()) || (p && p->m_pUsek && p->m_pUsek->GetObjekt());
    };
    int mezi = 0;
    for (const CVyxLomBod* b = this; b; b = b->m_pPredchozi) {
        if (koncemObjektu(b))
            continue;
        if (const int cislo = b->CisloZeJmena(); cislo >= 0 && cislo <= 999)
            return cislo + mezi;
        ++mezi;
    }
    return mezi - 1;
}

// ---------------------------------------------------------------- slots

bool CVyxLomBod::SetModified(uint32_t zmeny)
{
    // The change is recorded by the owner; a point without one just reports whether there was
    // anything to record.
    if (m_pParent)
        return m_pParent->SetModified(zmeny);
    return zmeny != 0;
}

namespace {

// The next point of a level look-up: a mouth's recipient, a connection's joint when it is a
// break point (nullptr at a point with a level of its own, or at a connection joined
// elsewhere; `jinde` then holds that joint). A connection without a joint of its own sets
// `vada`.
const CVyxLomBod* DalsiVNivelete(const CVyxLomBod& bod, CVyxBod*& jinde, bool& vada)
{
    jinde = nullptr;
    vada = false;
    if (bod.MaPriznak(LOM_USTI))
        return bod.GetRecipient();
    if (!bod.MaPriznak(LOM_USTI_PRIPOJKY))
        return nullptr;
    const auto* pripojka = dynamic_cast<const CVyxPripojka*>(const_cast<CVyxLomBod&>(bod).GetTrasa());
    CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
    // A joint that is the point itself counts as a defect too, since following it would lead
    // nowhere.
    if (!napojeni || napojeni == &bod) {
        vada = true;
        return nullptr;
    }
    if (napojeni->JeDruhu(ccLomBod))
        return static_cast<const CVyxLomBod*>(napojeni);
    jinde = napojeni;
    return nullptr;
}

} // namespace

// The level the point shows, in the network's level reference, or the stored invert when `surova`
// is set. For a mouth the conversion uses the pipe of the point that holds the level, not the
// mouth's own.
double CVyxLomBod::GetNiveleta(bool surova) const
{
    if ((m_uPriznaky & LOM_USTI) && !m_pRecipient) {
        // ZkontrolujOdbocky shows the warning about a mouth without a recipient; the caller just
        // gets no level.
        const_cast<CVyxLomBod*>(this)->ZkontrolujOdbocky();
        return NEZADANO;
    }
    // Follow the recipients and joints to a point that stores its own level. One bound over
    // both kinds of step: a chain that comes back to itself gives no level, not a look-up
    // without end.
    const CVyxLomBod* bod = this;
    for (int krok = 0; krok < MAX_RETEZ; ++krok) {
        if (!(bod->m_uPriznaky & (LOM_USTI | LOM_USTI_PRIPOJKY)))
            return bod->VlastniNiveleta(surova);
        CVyxBod* jinde = nullptr;
        bool vada = false;
        const CVyxLomBod* dalsi = DalsiVNivelete(*bod, jinde, vada);
        if (vada)
            VYX_THROW("Nalezena chyba v integritě odbočení přípojek - spusťte regeneraci!!");
        // A connection joined inside a section reads the level from the joint, which is not a
        // break point.
        if (jinde)
            return jinde->GetNiveleta(surova);
        if (!dalsi)
            return NEZADANO;
        bod = dalsi;
    }
    return NEZADANO;
}

// Turns the stored invert into the network's reference. With an invert of 100.00 and an outer
// diameter of 0.30, NIVELETA_VRCH gives 100.30, NIVELETA_OSA 100.15 and NIVELETA_DNO 100.00.
// NEZADANO passes through unshifted, because callers compare with it exactly.
double CVyxLomBod::VlastniNiveleta(bool surova) const
{
    if (surova || m_dNiveleta == NEZADANO)
        return m_dNiveleta;
    const CVyxBaseSit* sit = const_cast<CVyxLomBod*>(this)->GetSit();
    const int32_t typ = sit ? sit->GetTypNivelety() : NIVELETA_DNO;
    if (typ == NIVELETA_VRCH)
        return m_dNiveleta + GetVnejsiPrumer();
    if (typ == NIVELETA_OSA)
        return m_dNiveleta + 0.5 * GetVnejsiPrumer();
    return m_dNiveleta;
}

// Tells whether this point's level look-up passes through or ends at `cil`; the point itself
// counts. A connection without a joint ends the walk with false here, where GetNiveleta throws.
bool CVyxLomBod::CteNiveletuPres(const CVyxLomBod& cil) const
{
    const CVyxLomBod* bod = this;
    for (int krok = 0; krok < MAX_RETEZ && bod; ++krok) {
        if (bod == &cil)
            return true;
        CVyxBod* jinde = nullptr;
        bool vada = false;
        bod = DalsiVNivelete(*bod, jinde, vada);
    }
    return false;
}

bool CVyxLomBod::HasNiveleta() const { return GetNiveleta(true) != NEZADANO; }

// The outgoing pipe decides; the last point of a route has none and takes the incoming one.
// Without either the diameter is 0 and the level conversions change nothing.
double CVyxLomBod::GetVnejsiPrumer() const
{
    if (m_pUsek)
        return VnejsiPrumer(m_pUsek->GetProfil());
    if (m_pPredchozi && m_pPredchozi->m_pUsek)
        return VnejsiPrumer(m_pPredchozi->m_pUsek->GetProfil());
    return 0.0;
}

double CVyxLomBod::GetMaxVnejsiPrumer() const
{
    const double odtok = m_pUsek ? VnejsiPrumer(m_pUsek->GetProfil()) : 0.0;
    const double pritok = m_pPredchozi && m_pPredchozi->m_pUsek ? VnejsiPrumer(m_pPredchozi->m_pUsek->GetProfil()) : 0.0;
    return std::max(odtok, pritok);
}

// With `predchozi` set, a point without an outgoing section answers with the incoming one. No
// section at all is an error, so the result needs no null test.
CVyxUsek* CVyxLomBod::GetUsek(bool predchozi) const
{
    if (m_pUsek)
        return m_pUsek;
    if (predchozi && m_pPredchozi && m_pPredchozi->m_pUsek)
        return m_pPredchozi->m_pUsek;
    VYX_THROW("Lomový bod nemá úsek");
}

void CVyxLomBod::SetParent(CVyxBaseUsek* parent)
{
    CVyxBod::SetParent(parent);
    // The section holds an owner of its own and has to move with the point.
    if (m_pUsek)
        m_pUsek->SetParent(parent);
}

// Lists the routes linked here, separated by commas: the mouths of a branching point, or the route
// a mouth or a connection flows into. Connections joined at this point follow. The colour becomes
// BARVA_VAZBY when the point itself flows into another route.
std::wstring CVyxLomBod::GetPopisVazeb(uint32_t& barva)
{
    barva = BARVA_TEXTU_OKNA;
    std::wstring text;
    if (m_uPriznaky & LOM_ODBOCKA) {
        for (CVyxLomBod* usti : GetOdbocky()) {
            if (!usti)
                continue;
            text += NazevObjektu(usti->GetTrasa());
            text += L", ";
        }
    } else if (m_uPriznaky & LOM_USTI) {
        if (m_pRecipient) {
            text += NazevObjektu(m_pRecipient->GetTrasa());
            text += L", ";
            barva = BARVA_VAZBY;
        } else {
            ZkontrolujOdbocky();
        }
    } else if (m_uPriznaky & LOM_USTI_PRIPOJKY) {
        const CVyxPripojka* pripojka = GetPripojka();
        CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
        if (!napojeni)
            VYX_THROW("Nekonzistentní data přípojky - regeneruj projekt");
        text += NazevObjektu(napojeni->GetTrasa());
        text += L", ";
        barva = BARVA_VAZBY;
    }
    for (const CVyxPripojka* pripojka : GetPripojky()) {
        if (!pripojka)
            continue;
        text += pripojka->GetName();
        text += L", ";
    }
    // Each entry ends with a comma and a space, so the last two characters go; the test leaves an
    // empty text alone.
    if (text.size() > 1)
        text.resize(text.size() - 2);
    return text;
}

// Calls `fce` on the points from here to the end of the route until it returns true, and puts that
// point in `nalezeny`. At each break point the order is the point, its second terrain point, then
// the points of the outgoing section. The step bound, 1 << 20 or 1048576, ends a walk through
// links that form a loop.
bool CVyxLomBod::ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    CVyxLomBod* bod = this;
    for (int krok = 0; bod && krok < (1 << 20); ++krok) {
        if ((priznaky & PROJDI_BOD) && fce(bod)) {
            nalezeny = bod;
            return true;
        }
        if ((priznaky & PROJDI_DRUHY) && bod->m_pDruhyTerBod && fce(bod->m_pDruhyTerBod)) {
            nalezeny = bod->m_pDruhyTerBod;
            return true;
        }
        if (!bod->m_pDalsi || !bod->m_pUsek)
            return false;
        if (bod->m_pUsek->NajdiBodVpred(nalezeny, fce, nullptr, PROJDI_OBA))
            return true;
        bod = bod->m_pDalsi;
        // `priznaky` restricts the starting point alone; from the next one on, both the point and
        // its second terrain point are visited.
        priznaky = PROJDI_OBA;
    }
    return false;
}

// The mirror of ProjdiVpred: the second terrain point comes before the break point, and then the
// previous section is walked backwards. A previous point without a section does not end this walk;
// it goes on at that point.
bool CVyxLomBod::ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    CVyxLomBod* bod = this;
    for (int krok = 0; bod && krok < (1 << 20); ++krok) {
        if ((priznaky & PROJDI_DRUHY) && bod->m_pDruhyTerBod && fce(bod->m_pDruhyTerBod)) {
            nalezeny = bod->m_pDruhyTerBod;
            return true;
        }
        if ((priznaky & PROJDI_BOD) && fce(bod)) {
            nalezeny = bod;
            return true;
        }
        CVyxLomBod* predchozi = bod->m_pPredchozi;
        if (!predchozi)
            return false;
        if (predchozi->m_pUsek && ProjdiUsekVzad(predchozi->m_pUsek, nullptr, nalezeny, fce, PROJDI_OBA))
            return true;
        bod = predchozi;
        priznaky = PROJDI_OBA;
    }
    return false;
}

// ---------------------------------------------------------------- structure

void CVyxLomBod::SetUsek(CVyxUsek* usek)
{
    // Setting the same section again has to stop here, or the delete below would destroy the
    // section about to be kept. The point owns the section it is given.
    if (usek == m_pUsek)
        return;
    delete m_pUsek;
    m_pUsek = usek;
    if (m_pUsek) {
        m_pUsek->SetLomBod(this);
        m_pUsek->SetParent(m_pParent);
    }
}

void CVyxLomBod::SmazUsek()
{
    delete m_pUsek;
    m_pUsek = nullptr;
}

// Replaces the section with a new one modelled on `vzor`. The old section is deleted first, so
// `vzor` must be another point's section or null.
CVyxUsek* CVyxLomBod::VytvorUsek(const CVyxUsek* vzor)
{
    delete m_pUsek;
    m_pUsek = nullptr;
    m_pUsek = new CVyxUsek(GetTrasa(), this, vzor);
    return m_pUsek;
}

// The route's list decides; the neighbour link answers only for a point without a route or while
// the list is empty. IsPosledni works the same way.
bool CVyxLomBod::IsPrvni() const
{
    const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
    if (trasa && !trasa->GetLomy().empty())
        return trasa->GetLomy().front() == this;
    return m_pPredchozi == nullptr;
}

bool CVyxLomBod::IsPosledni() const
{
    const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
    if (trasa && !trasa->GetLomy().empty())
        return trasa->GetLomy().back() == this;
    return m_pDalsi == nullptr;
}

bool CVyxLomBod::IsUsekBezBodu() const { return !m_pUsek || m_pUsek->GetBody().empty(); }

// Adds the distance from this point to its own station, so the result holds for a point on the
// section that starts here.
double CVyxLomBod::GetStaniceniBodu(const CVyxBod* bod) const
{
    if (!bod)
        VYX_THROW("pBod je NULL");
    return m_dStaniceni + VzdalenostBodu(this, bod);
}

// Puts the order number in the top 16 bits and the route's id in the low 48: order 3 on route 0x25
// gives 0x0003000000000025. The cast through uint16_t keeps a negative order number from spreading
// ones over the route's bits.
uint64_t CVyxLomBod::GetId() const
{
    const CVyxTrasa* trasa = const_cast<CVyxLomBod*>(this)->GetTrasa();
    const uint64_t trasy = trasa ? trasa->GetId() & 0x0000FFFFFFFFFFFFull : 0;
    return trasy | (uint64_t(uint16_t(m_nPoradi)) << 48);
}

// ---------------------------------------------------------------- levels

namespace {

// A level entered in the network's level reference, as the stored invert.
double NaDno(const CVyxLomBod& bod, double hodnota, bool surova)
{
    // The reverse of VlastniNiveleta: with NIVELETA_VRCH and an outer diameter of 0.30, an entered
    // 100.30 is stored as 100.00. NEZADANO has to stay exact, as it means clearing the value.
    if (surova || hodnota == NEZADANO)
        return hodnota;
    const CVyxBaseSit* sit = const_cast<CVyxLomBod&>(bod).GetSit();
    const int32_t typ = sit ? sit->GetTypNivelety() : NIVELETA_DNO;
    if (typ == NIVELETA_VRCH)
        return hodnota - bod.GetVnejsiPrumer();
    if (typ == NIVELETA_OSA)
        return hodnota - 0.5 * bod.GetVnejsiPrumer();
    return hodnota;
}

// The point whose level a mouth reads (along its recipients, and to a connection's joint
// when that is a break point); the point itself otherwise. A level typed at the mouth is
// converted by that point's pipe, as the level the mouth shows is.
const CVyxLomBod& BodNivelety(const CVyxLomBod& bod)
{
    const CVyxLomBod* b = &bod;
    for (int krok = 0; krok < MAX_RETEZ; ++krok) {
        const CVyxLomBod* dalsi = nullptr;
        if (b->MaPriznak(LOM_USTI)) {
            dalsi = b->GetRecipient();
        } else if (b->MaPriznak(LOM_USTI_PRIPOJKY)) {
            const auto* pripojka = dynamic_cast<const CVyxPripojka*>(const_cast<CVyxLomBod*>(b)->GetTrasa());
            CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
            if (napojeni && napojeni->JeDruhu(ccLomBod))
                dalsi = static_cast<const CVyxLomBod*>(napojeni);
        }
        // A missing link or one back to the same point ends the walk at the point reached; a chain
        // longer than MAX_RETEZ falls back to the starting point.
        if (!dalsi || dalsi == b)
            return *b;
        b = dalsi;
    }
    return bod;
}

} // namespace

// Unlike the level, the drop belongs to the mouth itself, so its conversion uses this point's own
// pipe.
double CVyxLomBod::GetSpadiste(bool surova) const
{
    if (surova || m_dSpadiste == NEZADANO)
        return m_dSpadiste;
    const CVyxBaseSit* sit = const_cast<CVyxLomBod*>(this)->GetSit();
    const int32_t typ = sit ? sit->GetTypNivelety() : NIVELETA_DNO;
    if (typ == NIVELETA_VRCH)
        return m_dSpadiste + GetVnejsiPrumer();
    if (typ == NIVELETA_OSA)
        return m_dSpadiste + 0.5 * GetVnejsiPrumer();
    return m_dSpadiste;
}

// The level at which the outgoing section starts: the drop where the point has one, otherwise the
// level the point reads.
double CVyxLomBod::GetNiveletaOdtoku(bool surova) const
{
    return (m_uPriznaky & LOM_SPADISTE) ? GetSpadiste(surova) : GetNiveleta(surova);
}

double CVyxLomBod::GetNejnizsiNiveleta() const
{
    const double niveleta = GetNiveleta(true);
    if (!(m_uPriznaky & LOM_SPADISTE))
        return niveleta;
    return std::min(niveleta, m_dSpadiste);
}

void CVyxLomBod::ZrusSpadiste()
{
    // Marked before the value is erased, since whether there was a drop to remove is read from it.
    SetModified(m_dSpadiste != NEZADANO ? uint32_t(ZMENA_BODU_NIVELETA) : 0u);
    m_uPriznaky &= ~LOM_SPADISTE;
    m_dSpadiste = NEZADANO;
}

// Sets the level and moves what depends on it: a held drop, the joints on both neighbouring
// sections and, on request, the interpolated levels. False means nothing was changed: the value
// was the same, the user declined, or the joint lies inside a section. At a mouth the value goes
// to the main point, after a question.
bool CVyxLomBod::NastavNiveletu(double hodnota, bool interpolovat, bool drzetSpadisteNaMiste, bool surova)
{
    const double nova = NaDno(BodNivelety(*this), hodnota, surova);
    CVyxLomBod* materska = nullptr;
    bool napojeniVUseku = false;
    if ((m_uPriznaky & LOM_USTI) && m_pRecipient) {
        materska = m_pRecipient;
    } else if (m_uPriznaky & LOM_USTI_PRIPOJKY) {
        const CVyxPripojka* pripojka = GetPripojka();
        CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
        if (napojeni && napojeni->JeDruhu(ccLomBod))
            materska = static_cast<CVyxLomBod*>(napojeni);
        else if (napojeni)
            napojeniVUseku = true;
    }
    // A mouth's own stored level is a stale copy: the level it reads is its main point's,
    // and a value equal to the copy may still differ from that.
    if (materska && nova != NEZADANO) {
        // A tolerance is used here because the value may have come through the diameter conversion
        // and back, which need not return the same bits.
        if (std::fabs(nova - materska->GetNiveleta(true)) < 0.00001)
            return false;
    } else if (nova == m_dNiveleta) {
        return false;
    }
    if (napojeniVUseku && nova != NEZADANO) {
        ui::messageBox(nullptr, L"Nelze editovat výšku napojení přípojky v trase !!!", L"VyxCut pro BricsCad",
                       ui::Buttons::Ok, ui::Icon::Question);
        return false;
    }
    if (materska && nova != NEZADANO) {
        const int odpoved = ui::messageBox(nullptr,
                                           L"Upravit výšku mateřské trasy?\n(v opačném případě bude založeno "
                                           L"spadiště nebo upraveno převýšení odbočky)",
                                           L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Question);
        // "Ne" leaves everything as it was: nothing to mark.
        if (odpoved != ui::IdYes)
            return false;
    }
    SetModified(ZMENA_BODU_NIVELETA);
    // Clearing goes in two steps: with a level of 200.00 and a drop at 201.50 the first call makes
    // 201.50 the level and removes the drop, and the next one clears the level. At a mouth this
    // touches its own stored value and not the main point.
    if (nova == NEZADANO) {
        if (m_dSpadiste != NEZADANO) {
            m_dNiveleta = m_dSpadiste;
            ZrusSpadiste();
        } else {
            m_dNiveleta = NEZADANO;
        }
        m_bDrzetSpadiste = false;
        return true;
    }

    // Measured from the level the point reads: a mouth's own stored level may never have
    // been set (-1000), and the drop's height is not its distance from that.
    const double stara = GetNiveleta(true);
    double stareSpadiste = m_dSpadiste;
    const double horni = m_dSpadiste != NEZADANO ? m_dSpadiste : stara;
    // The height of the drop above the level, taken before either changes: 201.50 over 200.00 is
    // 1.50. Without a drop it is 0.
    const double vyskaSpadu = (horni != NEZADANO && stara != NEZADANO) ? horni - stara : 0.0;

    if (materska) {
        // `nova` is an invert already, hence the raw flag. The call goes through the main point's
        // PosunNapojeni, which shifts the held drops of all its mouths.
        materska->NastavNiveletu(nova, false, false, true);
        // The main point moved a held drop here already, with the joints along this point's
        // section: they are on the line from the drop as it is now.
        stareSpadiste = m_dSpadiste;
    } else {
        m_dNiveleta = nova;
    }

    // A drop that the new level has reached is no drop any more, and the last point of a route has
    // no outgoing section that could start at one.
    if (nova == m_dSpadiste || m_dSpadiste == NEZADANO || (m_uPriznaky & LOM_KONEC)) {
        m_uPriznaky &= ~LOM_SPADISTE;
        m_dSpadiste = NEZADANO;
    } else if (m_bDrzetSpadiste && (m_uPriznaky & LOM_SPADISTE) && !drzetSpadisteNaMiste) {
        // Computed afresh from the new level: 200.20 + 1.50 = 201.70. If the main point has moved
        // this drop already, the result is the same and it is not shifted twice.
        m_dSpadiste = GetNiveleta(true) + vyskaSpadu;
    }
    if (interpolovat)
        if (CVyxTrasa* trasa = GetTrasa())
            trasa->InterpolujNiveletu();
    // Runs last because it reads the new level and drop from the members and compares them with
    // the old values passed in.
    PrepocitejNiveletuUseku(stara, stareSpadiste);
    return true;
}

// Sets the level at which the outgoing section starts. A held drop takes the point's level along,
// keeping its height, unless `drzetNiveletuNaMiste` is set. With no level yet the value becomes
// the level; at the end of a route, or for NEZADANO, the drop is removed.
void CVyxLomBod::NastavSpadiste(double hodnota, bool interpolovat, bool drzetNiveletuNaMiste, bool surova)
{
    const double nova = NaDno(*this, hodnota, surova);
    if (nova == m_dSpadiste)
        return;
    SetModified(ZMENA_BODU_NIVELETA);
    const double niveleta = GetNiveleta(true);
    const double staryStart = ((m_uPriznaky & LOM_SPADISTE) && m_dSpadiste != NEZADANO) ? m_dSpadiste : niveleta;
    if ((m_uPriznaky & LOM_KONEC) || nova == NEZADANO) {
        m_dSpadiste = NEZADANO;
        m_uPriznaky &= ~LOM_SPADISTE;
        return;
    }
    if (niveleta == NEZADANO) {
        m_bDrzetSpadiste = false;
        NastavNiveletu(nova, interpolovat, true, true);
        return;
    }
    // From the level the point reads (a mouth's own may be unset).
    const double vyskaSpadu = staryStart - niveleta;
    // With the level at 200.00, the drop at 201.50 and a new drop of 202.00, the level is asked to
    // go to 200.50. If NastavNiveletu changes nothing, for example because the user declined, the
    // hold is switched off and the drop moves alone.
    if (m_bDrzetSpadiste && !drzetNiveletuNaMiste) {
        if (!NastavNiveletu(nova - vyskaSpadu, false, false, true))
            m_bDrzetSpadiste = false;
    }
    // The level that followed moved the joints of the outgoing section with the drop: they
    // are moved from where they are now, not once more from where they were.
    const double start =
        ((m_uPriznaky & LOM_SPADISTE) && m_dSpadiste != NEZADANO) ? m_dSpadiste : GetNiveleta(true);
    // A drop at the stored level would have no height, so the flag and the value are cleared.
    if (nova != m_dNiveleta) {
        m_uPriznaky |= LOM_SPADISTE;
        m_dSpadiste = nova;
    } else {
        m_uPriznaky &= ~LOM_SPADISTE;
        m_dSpadiste = NEZADANO;
    }
    // Only the start of the section moves; the same end level is passed for the old and the new
    // line, so joints near the end shift less.
    if (m_pUsek && start != nova && m_pDalsi) {
        const double konec = m_pDalsi->GetNiveleta(true);
        m_pUsek->PosunNapojeniPripojek(start, konec, nova, konec);
    }
    if (interpolovat)
        if (CVyxTrasa* trasa = GetTrasa())
            trasa->InterpolujNiveletu();
}

void CVyxLomBod::PosunNapojeni(double novaNiveleta, double staraNiveleta)
{
    if (novaNiveleta == NEZADANO || staraNiveleta == NEZADANO)
        return;
    // The mouths and the first points of connections are gathered before any is moved, so that
    // changes made by NastavSpadiste cannot disturb the lists being walked.
    std::vector<CVyxLomBod*> napojene;
    for (CVyxLomBod* usti : GetOdbocky())
        if (usti)
            napojene.push_back(usti);
    for (CVyxPripojka* pripojka : GetPripojky())
        if (pripojka)
            napojene.push_back(pripojka->PrvniLomBod());
    for (CVyxLomBod* bod : napojene) {
        // Just the held drops follow, by the same difference. The level is told to stay: otherwise
        // each mouth would ask to move this main point again, and the two would call each other.
        // The value is a stored one, hence the raw flag.
        if (bod->m_bDrzetSpadiste && (bod->m_uPriznaky & LOM_SPADISTE))
            bod->NastavSpadiste(bod->m_dSpadiste + novaNiveleta - staraNiveleta, true, true, true);
    }
}

// Moves what hangs on the point after its level or drop has changed: first the held drops of the
// mouths and connections joined here, then the joints along the outgoing section, then those along
// the incoming one.
void CVyxLomBod::PrepocitejNiveletuUseku(double staraNiveleta, double stareSpadiste)
{
    const double niveleta = GetNiveleta(true);
    if (staraNiveleta != NEZADANO)
        PosunNapojeni(niveleta, staraNiveleta);
    // With neither an old level nor an old drop there was no old line from which joints could be
    // moved.
    if (staraNiveleta == NEZADANO && stareSpadiste == NEZADANO)
        return;
    if (m_pUsek && m_pDalsi) {
        const double novyStart = (m_uPriznaky & LOM_SPADISTE) ? m_dSpadiste : niveleta;
        if (novyStart != stareSpadiste) {
            const double konec = m_pDalsi->GetNiveleta(true);
            const double staryStart = stareSpadiste != NEZADANO ? stareSpadiste : staraNiveleta;
            m_pUsek->PosunNapojeniPripojek(staryStart, konec, novyStart, konec);
        }
    }
    // The incoming section ends at the point's level, not at its drop, so a change of the drop
    // alone moves nothing there.
    if (m_pPredchozi && m_pPredchozi->m_pUsek) {
        if (staraNiveleta == niveleta)
            return;
        const double start = m_pPredchozi->GetNiveletaOdtoku(true);
        m_pPredchozi->m_pUsek->PosunNapojeniPripojek(start, staraNiveleta, start, niveleta);
    }
}

double CVyxLomBod::GetNiveletaSpadiste(const CVyxBod* jiny) const
{
    if (!jiny || !m_pDalsi)
        return NEZADANO;
    const double start = GetNiveletaOdtoku(true);
    const double konec = m_pDalsi->GetNiveleta(true);
    const double delka = VzdalenostBodu(this, m_pDalsi);
    if (start == NEZADANO || konec == NEZADANO || !(delka > 0.0))
        return NEZADANO;
    // A straight line from the outflow to the next point's level: from 100.00 to 99.00 over 50 m,
    // a point 20 m along gets 100 - 1 * 20 / 50 = 99.60.
    return start + (konec - start) * VzdalenostBodu(this, jiny) / delka;
}

// The slope is in thousandths and positive when the level rises along the route. With 10 over 50
// m, a previous outflow at 100.00 gives 100.50 here; a next point at 100.00 gives 99.50.
double CVyxLomBod::GetNiveletaZeSklonu(double sklon, bool odPredchoziho) const
{
    if (odPredchoziho) {
        if (!m_pPredchozi)
            return NEZADANO;
        const double start = m_pPredchozi->GetNiveletaOdtoku(true);
        if (start == NEZADANO)
            return NEZADANO;
        return start + VzdalenostBodu(m_pPredchozi, this) * sklon / 1000.0;
    }
    if (!m_pDalsi)
        return NEZADANO;
    const double konec = m_pDalsi->GetNiveleta(true);
    if (konec == NEZADANO)
        return NEZADANO;
    return konec - VzdalenostBodu(this, m_pDalsi) * sklon / 1000.0;
}

// ---------------------------------------------------------------- manhole

CVyxLomBod* CVyxLomBod::GetNositelSachty()
{
    // Follows the same links as the level does, to the point whose m_pSachta is shown. Null means
    // there is no holder: a mouth without a recipient, a connection joined inside a section, or a
    // chain that does not end.
    CVyxLomBod* bod = this;
    for (int krok = 0; krok < MAX_RETEZ; ++krok) {
        if (bod->m_uPriznaky & LOM_USTI) {
            if (!bod->m_pRecipient)
                return nullptr;
            bod = bod->m_pRecipient;
            continue;
        }
        if (bod->m_uPriznaky & LOM_USTI_PRIPOJKY) {
            const CVyxPripojka* pripojka = bod->GetPripojka();
            if (!pripojka)
                VYX_THROW("Lomový bod typu ústí přípojky není na přípojce");
            CVyxBod* napojeni = pripojka->GetBodNapojeni();
            if (!napojeni || !napojeni->JeDruhu(ccLomBod))
                return nullptr;
            bod = static_cast<CVyxLomBod*>(napojeni);
            continue;
        }
        return bod;
    }
    return nullptr;
}

CVyxSachta* CVyxLomBod::GetSachta()
{
    CVyxLomBod* nositel = GetNositelSachty();
    return nositel ? nositel->m_pSachta : nullptr;
}

bool CVyxLomBod::MaSachtu() { return GetSachta() != nullptr; }

CVyxSachta* CVyxLomBod::VytvorSachtu()
{
    CVyxLomBod* nositel = GetNositelSachty();
    if (!nositel)
        return nullptr;
    // The manhole is created at the holder, so the main point and all its mouths show the same
    // one; an existing one is returned as it is.
    if (!nositel->m_pSachta)
        nositel->m_pSachta = new CVyxSachta(nositel);
    return nositel->m_pSachta;
}

bool CVyxLomBod::SmazSachtu()
{
    CVyxLomBod* nositel = GetNositelSachty();
    if (!nositel || !nositel->m_pSachta)
        return false;
    // Deleting through a mouth removes the holder's manhole, and with it the one that every point
    // linked there shows.
    delete nositel->m_pSachta;
    nositel->m_pSachta = nullptr;
    return true;
}

// Takes over the manhole of a point that is about to go. If both have one, this point's stays, and
// a differing one is noted in `zahozene` so that the caller can report the loss.
void CVyxLomBod::PrevezmiSachtu(CVyxLomBod& jiny, std::vector<std::wstring>& zahozene)
{
    if (&jiny == this || !jiny.m_pSachta)
        return;
    // A mouth shows its recipient's manhole: the record of its own (a new point's default
    // one) was never the user's.
    if (jiny.m_uPriznaky & (LOM_USTI | LOM_USTI_PRIPOJKY))
        return;
    if (m_pSachta) {
        if (!m_pSachta->StejneHodnoty(*jiny.m_pSachta))
            zahozene.push_back(L"šachta");
        return;
    }
    // Ownership moves: the other point is left with null so that its destructor does not delete
    // the manhole, and the manhole's back pointer has to follow.
    m_pSachta = std::exchange(jiny.m_pSachta, nullptr);
    m_pSachta->m_pBod = this;
}

void CVyxLomBod::KopirujSachtu(const CVyxSachta& zdroj)
{
    // The values go to the holder found from this point. A mouth being dissolved must have lost
    // its LOM_USTI flag before the call; otherwise the copy would not reach its own manhole.
    if (CVyxSachta* sachta = VytvorSachtu())
        sachta->KopirujHodnoty(zdroj);
}

double CVyxLomBod::GetVyskaPoklopu()
{
    const CVyxSachta* sachta = GetSachta();
    if (!sachta)
        VYX_THROW("Lomový bod nemá šachtu");
    return sachta->GetVyskaPoklopu();
}

double CVyxLomBod::GetPrumerSachty()
{
    const CVyxSachta* sachta = GetSachta();
    return sachta ? sachta->GetPrumer() : 0.0;
}

// ---------------------------------------------------------------- links

bool CVyxLomBod::PridejOdbocku(CVyxLomBod* usti)
{
    if (!usti || std::find(GetOdbocky().begin(), GetOdbocky().end(), usti) != GetOdbocky().end())
        return false;
    // Both ends are set together: the flag and the list here, the pointer and the flag at the
    // mouth. For a null or already listed mouth the method has returned by now and touched none of
    // them.
    m_uPriznaky |= LOM_ODBOCKA;
    Vazby().odbocky.push_back(usti);
    usti->m_pRecipient = this;
    usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_VOLNY_ZACATEK) | LOM_USTI;
    return true;
}

void CVyxLomBod::ZrusOdbocku(CVyxLomBod* usti)
{
    const auto& odbocky = GetOdbocky();
    const auto it = std::find(odbocky.begin(), odbocky.end(), usti);
    if (it != odbocky.end() && usti) {
        // Found: the point has its rare part.
        m_pVazby->odbocky.erase(it);
        // The freed mouth keeps what it showed: its drop, or this point's level, becomes its own
        // level. The flag is dropped first so that KopirujSachtu below finds the mouth itself as
        // the holder.
        usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_USTI) | LOM_VOLNY_ZACATEK;
        if (usti->m_uPriznaky & LOM_SPADISTE) {
            usti->m_dNiveleta = usti->m_dSpadiste;
            usti->ZrusSpadiste();
        } else {
            usti->m_dNiveleta = m_dNiveleta;
        }
        usti->m_pRecipient = nullptr;
        if (CVyxLomBod* nositel = GetNositelSachty(); nositel && nositel->m_pSachta)
            usti->KopirujSachtu(*nositel->m_pSachta);
    } else {
        ZkontrolujOdbocky();
    }
    if (GetOdbocky().empty())
        m_uPriznaky &= ~LOM_ODBOCKA;
}

void CVyxLomBod::PredejOdbocky(CVyxLomBod& recipient)
{
    if (!m_pVazby || m_pVazby->odbocky.empty())
        return;
    // A copy is walked because the point's own list is filled again with the mouths that stay.
    const std::vector<CVyxLomBod*> odbocky = m_pVazby->odbocky;
    m_pVazby->odbocky.clear();
    m_uPriznaky &= ~LOM_ODBOCKA;
    const CVyxTrasa* cil = recipient.GetTrasa();
    for (CVyxLomBod* usti : odbocky) {
        if (!usti || usti == &recipient)
            continue;
        // A mouth of the recipient's own route stays here: moved, that route would flow into
        // itself.
        if (cil && usti->GetTrasa() == cil) {
            m_pVazby->odbocky.push_back(usti);
            m_uPriznaky |= LOM_ODBOCKA;
            continue;
        }
        recipient.PridejOdbocku(usti);
        // Set here as well because PridejOdbocku returns early, without touching the mouth, when
        // the recipient lists it already.
        usti->m_pRecipient = &recipient;
        usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_VOLNY_ZACATEK) | LOM_USTI;
    }
}

void CVyxLomBod::ZrusOdbocky()
{
    for (CVyxLomBod* usti : GetOdbocky()) {
        if (!usti)
            continue;
        // The flag and the pointer go first, for KopirujSachtu as in ZrusOdbocku. The list itself
        // is left alone during the loop and emptied after it.
        usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_USTI) | LOM_VOLNY_ZACATEK;
        usti->m_pRecipient = nullptr;
        if (usti->m_uPriznaky & LOM_SPADISTE) {
            usti->m_dNiveleta = usti->m_dSpadiste;
            usti->ZrusSpadiste();
        } else {
            usti->m_dNiveleta = m_dNiveleta;
        }
        // The manhole it showed stays its own, as for one mouth dissolved.
        if (CVyxLomBod* nositel = GetNositelSachty(); nositel && nositel->m_pSachta)
            usti->KopirujSachtu(*nositel->m_pSachta);
    }
    m_uPriznaky &= ~LOM_ODBOCKA;
    if (m_pVazby)
        m_pVazby->odbocky.clear();
}

// Cuts the pointers in both directions and nothing else: flags, levels and manholes stay as they
// are, so unlike ZrusOdbocky it does not turn the mouths into free starts.
void CVyxLomBod::OdpojOdbocky()
{
    for (CVyxLomBod* usti : GetOdbocky())
        if (usti && usti->m_pRecipient == this)
            usti->m_pRecipient = nullptr;
    if (m_pVazby)
        m_pVazby->odbocky.clear();
    if (m_pRecipient) {
        if (m_pRecipient->m_pVazby) {
            auto& seznam = m_pRecipient->m_pVazby->odbocky;
            seznam.erase(std::remove(seznam.begin(), seznam.end(), this), seznam.end());
        }
        m_pRecipient = nullptr;
    }
}

// Compares the flags with the links and warns about a mismatch; it changes nothing. Each test
// overwrites the message of the one before, so of several mismatches the last is shown.
bool CVyxLomBod::ZkontrolujOdbocky()
{
    std::wstring zprava;
    const std::wstring jmeno = NazevObjektu(this);
    const std::wstring trasa = NazevObjektu(GetTrasa());
    if ((m_uPriznaky & LOM_USTI) && !m_pRecipient)
        zprava = FormatujZpravuBodu(L"Bod %ls na trase %ls je označen jako ústí trasy nemá recipient.", jmeno, trasa);
    if (m_pRecipient && !(m_uPriznaky & LOM_USTI))
        zprava = FormatujZpravuBodu(L"Bod %ls na trase %ls má recipient (trasu %ls) a není označen jako ústí trasy.",
                                    jmeno, trasa, NazevObjektu(m_pRecipient->GetTrasa()));
    if (!GetOdbocky().empty() && !(m_uPriznaky & LOM_ODBOCKA))
        zprava = FormatujZpravuBodu(L"Bod %ls na trase %ls má odbočky a není označen jako odbočka.", jmeno, trasa);
    if ((m_uPriznaky & LOM_ODBOCKA) && GetOdbocky().empty())
        zprava =
            FormatujZpravuBodu(L"Bod %ls na trase %ls je označen jako odbočka, ale nemá žádné obočky.", jmeno, trasa);
    if (zprava.empty())
        return true;
    VarovaniSPameti(12, L"Nalezena chyba v integritě odboček - SPUSŤTE REGENERACI!!", zprava);
    return false;
}

// Brings the point in line with its place in the route: it sorts out the mouths listed here, then
// the point's own start, its end with the outgoing section, and finally the special case of a
// connection's first point.
void CVyxLomBod::AktualizujVazby()
{
    if ((m_uPriznaky & LOM_ODBOCKA) && GetOdbocky().empty())
        m_uPriznaky &= ~LOM_ODBOCKA;

    std::vector<CVyxLomBod*> ponechane;
    for (CVyxLomBod* usti : GetOdbocky()) {
        if (!usti)
            continue;
        // A mouth stays linked while it is the first point of its route and lies at this point
        // within TOLERANCE_BODU; moving either of them apart dissolves the link.
        const bool platne = usti->IsPrvni() && usti->GetPoloha().isEqualTo(GetPoloha(), cad::Tolerance(TOLERANCE_BODU));
        if (platne && std::find(ponechane.begin(), ponechane.end(), usti) == ponechane.end()) {
            ponechane.push_back(usti);
            usti->m_pRecipient = this;
            usti->m_uPriznaky = (usti->m_uPriznaky & ~LOM_VOLNY_ZACATEK) | LOM_USTI;
            // The mouth's stored level is refreshed as a copy; what it shows is still read through
            // the link.
            usti->m_dNiveleta = m_dNiveleta;
        } else if (!platne && usti->m_pRecipient == this) {
            // A first point no longer a mouth is a free start, also where its own links
            // were brought up to date before this point's.
            usti->m_uPriznaky &= ~LOM_USTI;
            if (usti->IsPrvni() && !(usti->m_uPriznaky & LOM_ZACATEK))
                usti->m_uPriznaky |= LOM_VOLNY_ZACATEK;
            usti->m_pRecipient = nullptr;
        }
    }
    if (m_pVazby)
        m_pVazby->odbocky = ponechane;
    if (ponechane.empty())
        m_uPriznaky &= ~LOM_ODBOCKA;

    const bool prvni = IsPrvni();
    CVyxPripojka* pripojka = GetPripojka();
    if (prvni) {
        // A connection's first point is marked as its mouth unless it carries LOM_ZACATEK. Any
        // other first point is a mouth when it has a recipient and a free start otherwise; the two
        // tests below repair a flag that contradicts the pointer.
        if (!(m_uPriznaky & LOM_ZACATEK) && pripojka)
            m_uPriznaky |= LOM_USTI_PRIPOJKY;
        else
            m_uPriznaky |= m_pRecipient ? LOM_USTI : LOM_VOLNY_ZACATEK;
        if ((m_uPriznaky & LOM_USTI) && !m_pRecipient)
            m_uPriznaky = (m_uPriznaky & ~LOM_USTI) | LOM_VOLNY_ZACATEK;
        if (m_pRecipient && !(m_uPriznaky & LOM_USTI))
            m_uPriznaky = (m_uPriznaky & ~LOM_VOLNY_ZACATEK) | LOM_USTI;
    } else {
        // A point that now has another one before it cannot be a mouth. ZrusOdbocku leaves it the
        // level and the manhole it showed.
        if (m_pRecipient)
            m_pRecipient->ZrusOdbocku(this);
        m_uPriznaky &= ~LOM_ZACATEK;
        m_pRecipient = nullptr;
    }

    // Puts back an entry missing from the recipient's list; for a mouth listed there PridejOdbocku
    // does nothing.
    if ((m_uPriznaky & LOM_USTI) && prvni && m_pRecipient)
        m_pRecipient->PridejOdbocku(this);

    if (IsPosledni()) {
        m_uPriznaky |= LOM_KONEC;
        m_pDalsi = nullptr;
    } else {
        m_uPriznaky &= ~LOM_KONEC;
        // A point with a successor needs an outgoing section. A new one is modelled on the
        // previous section, or on the next one, or gets no model when neither exists.
        if (!m_pUsek) {
            const CVyxUsek* vzor = nullptr;
            if (m_pPredchozi && m_pPredchozi->m_pUsek)
                vzor = m_pPredchozi->m_pUsek;
            else if (m_pDalsi && m_pDalsi->m_pUsek)
                vzor = m_pDalsi->m_pUsek;
            VytvorUsek(vzor);
        }
    }

    if (!prvni) {
        m_uPriznaky &= ~LOM_ZACATEK;
    } else if (pripojka) {
        // A connection's first point has no recipient; it must not stay listed at one.
        if (m_pRecipient) {
            if (m_pRecipient->m_pVazby) {
                auto& seznam = m_pRecipient->m_pVazby->odbocky;
                seznam.erase(std::remove(seznam.begin(), seznam.end(), this), seznam.end());
            }
            if (m_pRecipient->GetOdbocky().empty())
                m_pRecipient->m_uPriznaky &= ~LOM_ODBOCKA;
        }
        m_uPriznaky = (m_uPriznaky & ~(LOM_VOLNY_ZACATEK | LOM_USTI)) | LOM_USTI_PRIPOJKY;
        m_pRecipient = nullptr;
    } else if (m_pParent && m_pParent->JeDruhu(ccTrasa) && !m_pRecipient) {
        m_uPriznaky |= LOM_VOLNY_ZACATEK;
    }

    if (pripojka && prvni) {
        CVyxBod* napojeni = pripojka->GetBodNapojeni();
        // A connection joined inside a section has no break point there to show a manhole for, so
        // the one its first point may own is deleted.
        if (napojeni && !napojeni->JeDruhu(ccLomBod)) {
            delete m_pSachta;
            m_pSachta = nullptr;
        }
    }
}

// Returns the angle at the point in degrees and tells in `pravyUhel` whether it passes the
// right-angle test. Where no angle exists (a free start, the end, a missing neighbour) the result
// is NEZADANO and `pravyUhel` stays as the caller set it.
double CVyxLomBod::GetUhelLomu(bool& pravyUhel)
{
    // In radians, about 1.03 degrees.
    constexpr double TOL = 0.018;
    const double pravy = cad::kPi / 2.0;
    if (m_uPriznaky & (LOM_VOLNY_ZACATEK | LOM_KONEC))
        return NEZADANO;
    cad::Vector2d a, b;
    const bool usti = (m_uPriznaky & (LOM_USTI | LOM_USTI_PRIPOJKY)) != 0;
    if (m_uPriznaky & LOM_USTI) {
        if (!m_pRecipient || !m_pDalsi)
            return NEZADANO;
        // `a` points along the branch towards the mouth. `b` points from the recipient to its next
        // point, or to its previous one when the recipient ends its route.
        a = GetPoloha() - m_pDalsi->GetPoloha();
        if (m_pRecipient->m_pUsek && m_pRecipient->m_pDalsi)
            b = m_pRecipient->m_pDalsi->GetPoloha() - m_pRecipient->GetPoloha();
        else if (m_pRecipient->m_pPredchozi)
            b = m_pRecipient->m_pPredchozi->GetPoloha() - m_pRecipient->GetPoloha();
        else
            return NEZADANO;
    } else if (m_uPriznaky & LOM_USTI_PRIPOJKY) {
        const CVyxPripojka* pripojka = GetPripojka();
        CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
        if (!napojeni || !m_pDalsi)
            return NEZADANO;
        if (napojeni->JeDruhu(ccLomBod)) {
            const auto* lom = static_cast<CVyxLomBod*>(napojeni);
            a = GetPoloha() - m_pDalsi->GetPoloha();
            if (lom->m_pDalsi)
                b = lom->m_pDalsi->GetPoloha() - lom->GetPoloha();
            else if (lom->m_pPredchozi)
                b = lom->GetPoloha() - lom->m_pPredchozi->GetPoloha();
            else
                return NEZADANO;
        } else {
            // For a joint inside a section the direction comes from the break points at both ends
            // of that section.
            const CVyxLomBod* zacatek = napojeni->GetParentLomBod();
            if (!zacatek || !zacatek->m_pDalsi)
                return NEZADANO;
            a = zacatek->m_pDalsi->GetPoloha() - zacatek->GetPoloha();
            b = GetPoloha() - m_pDalsi->GetPoloha();
        }
    } else {
        if (!m_pDalsi || !m_pPredchozi)
            return NEZADANO;
        // Both vectors run along the route, so a straight passage gives 0 and the result is the
        // deflection, not the inner angle.
        a = m_pDalsi->GetPoloha() - GetPoloha();
        b = GetPoloha() - m_pPredchozi->GetPoloha();
    }
    const double uhel = a.angleTo(b);
    if (!usti) {
        // A break passes with a deflection of up to a right angle plus the tolerance: 91 degrees
        // passes, 92 does not.
        pravyUhel = uhel <= pravy + TOL;
    } else {
        const CVyxTrasa* trasa = GetTrasa();
        // A gravity route may join at a right angle or more, less the tolerance, so 89 degrees
        // passes and 88 does not. Other routes have to stay within the tolerance on either side of
        // 90.
        if (trasa && trasa->IsGravitacni())
            pravyUhel = uhel >= pravy - TOL;
        else
            pravyUhel = std::fabs(uhel - pravy) < TOL;
    }
    return uhel / cad::kPi * 180.0;
}
