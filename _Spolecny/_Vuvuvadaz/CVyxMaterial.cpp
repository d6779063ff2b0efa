#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxArchivKatalogu.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/KatalogKonstanty.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Archive.h"
#include "os/Numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VYX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYX_ASAN 1
#endif
#endif
#ifdef VYX_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Every material and profile keeps the addresses of the pointers that hold it.
template <class T>
void pridejOdkaz(SeznamOdkazu<T>& odkazy, T** odkaz, uint32_t* misto)
{
    const bool uzJe = misto ? *misto < odkazy.seznam.size() && odkazy.seznam[*misto] == odkaz
                            : std::find(odkazy.seznam.begin(), odkazy.seznam.end(), odkaz) != odkazy.seznam.end();
    if (uzJe)
        VYX_THROW("Předaný odkaz již existuje v seznamu odkazů");
    odkazy.seznam.push_back(odkaz);
    odkazy.mista.push_back(misto);
    if (misto)
        *misto = static_cast<uint32_t>(odkazy.seznam.size() - 1);
}

template <class T>
void odeberOdkaz(SeznamOdkazu<T>& odkazy, T** odkaz, const uint32_t* misto)
{
    if (odkazy.empty())
        VYX_THROW("Počet ukazatelů je 0");
    std::size_t i = misto ? *misto : odkazy.seznam.size();
    // A place that no longer holds the address (a list copied or rebuilt behind the
    // holder's back) falls back to the search.
    if (i >= odkazy.seznam.size() || odkazy.seznam[i] != odkaz) {
        const auto it = std::find(odkazy.seznam.begin(), odkazy.seznam.end(), odkaz);
        if (it == odkazy.seznam.end())
            VYX_THROW("Předaný ukazatel není v seznamu odkazů");
        i = static_cast<std::size_t>(it - odkazy.seznam.begin());
    }
    // The last one takes the removed one's place, and its holder is told.
    const std::size_t posledni = odkazy.seznam.size() - 1;
    if (i != posledni) {
        odkazy.seznam[i] = odkazy.seznam[posledni];
        odkazy.mista[i] = odkazy.mista[posledni];
        if (odkazy.mista[i])
            *odkazy.mista[i] = static_cast<uint32_t>(i);
    }
    odkazy.seznam.pop_back();
    odkazy.mista.pop_back();
}

// Points every holder at the target and gives it its place in this list again.
template <class T>
void presmerujOdkazy(SeznamOdkazu<T>& odkazy, T* cil)
{
    for (std::size_t i = 0; i < odkazy.seznam.size(); ++i) {
        *odkazy.seznam[i] = cil;
        if (odkazy.mista[i])
            *odkazy.mista[i] = static_cast<uint32_t>(i);
    }
}

std::wstring cislo(double hodnota, int desetinna)
{
    return os::formatFixed(hodnota, desetinna, L',');
}

// Copy into a buffer of `jednotek` units with its terminator, as the label settings are
// copied: a text that does not fit is an error.
std::wstring kopieOmezena(const std::wstring& text, std::size_t jednotek)
{
    if (DelkaUtf16(text) + 1 > jednotek)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return text;
}

// A text cut to the units of a fixed field's memory buffer.
std::wstring orizniNaJednotky(const std::wstring& text, std::size_t jednotek)
{
    std::wstring out;
    std::size_t n = 0;
    for (wchar_t c : text) {
        std::size_t u = static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        if (n + u > jednotek)
            break;
        out.push_back(c);
        n += u;
    }
    return out;
}

// The shared blocks of the profiles: freed profiles' places are kept for the next ones and
// never given back, so a profile never pays for an allocation of its own. A sanitizer build
// gives each profile its own allocation, so that a use after free is still caught.
#ifdef VYX_ASAN
#define VYX_PROFILY_BEZ_BLOKU 1
#endif

#ifndef VYX_PROFILY_BEZ_BLOKU
// Each thread keeps the places it freed (without a lock) in an array of their addresses, so
// that taking one reads nothing of the place itself (a list through the places would wait for
// each place's memory in turn); a place freed when the array is full goes to a list through
// the places, as freeing must not allocate. The blocks themselves are listed once for the
// whole process. The array of a thread that ends is not given back.
struct VolnyProfil {
    VolnyProfil* dalsi;
};
struct VolneProfily {
    void** mista = nullptr;
    std::size_t pocet = 0;
    std::size_t kapacita = 0;
    std::size_t vytvoreno = 0;   // places of the thread's blocks: the array has room for all
    VolnyProfil* navic = nullptr;
};
constexpr std::size_t VELIKOST_PROFILU = sizeof(CVyxProfil);
constexpr std::size_t PROFILU_V_BLOKU = 256;
static_assert(VELIKOST_PROFILU % alignof(CVyxProfil) == 0 && VELIKOST_PROFILU >= sizeof(VolnyProfil));
thread_local VolneProfily t_Volne;

void* novyBlokProfilu(VolneProfily& v)
{
    // Never destroyed: profiles of static objects may be freed after them.
    static std::mutex* zamek = new std::mutex;
    static std::vector<void*>* bloky = new std::vector<void*>;
    v.vytvoreno += PROFILU_V_BLOKU;
    if (v.kapacita < v.vytvoreno) {
        const std::size_t kapacita = std::max(2 * v.kapacita, v.vytvoreno);
        auto* mista = static_cast<void**>(::operator new(kapacita * sizeof(void*)));
        std::copy_n(v.mista, v.pocet, mista);
        ::operator delete(v.mista);
        v.mista = mista;
        v.kapacita = kapacita;
    }
    auto* blok = static_cast<unsigned char*>(::operator new(PROFILU_V_BLOKU * VELIKOST_PROFILU));
    {
        std::lock_guard<std::mutex> z(*zamek);
        bloky->push_back(blok);
    }
    // The first place of the block is given first, the next ones in the order of memory.
    for (std::size_t i = PROFILU_V_BLOKU; i-- > 1;)
        v.mista[v.pocet++] = blok + i * VELIKOST_PROFILU;
    return blok;
}

// A place back to the thread's array, or to the list when the array is full.
inline void vratMistoProfilu(void* p) noexcept
{
    VolneProfily& v = t_Volne;
    if (v.pocet < v.kapacita)
        v.mista[v.pocet++] = p;
    else
        v.navic = ::new (p) VolnyProfil{v.navic};
}
#endif

} // namespace

void* CVyxProfil::operator new(std::size_t velikost)
{
#ifndef VYX_PROFILY_BEZ_BLOKU
    if (velikost == sizeof(CVyxProfil)) {
        VolneProfily& v = t_Volne;
        if (v.pocet)
            return v.mista[--v.pocet];
        if (VolnyProfil* p = v.navic) {
            v.navic = p->dalsi;
            return p;
        }
        return novyBlokProfilu(v);
    }
#endif
    return ::operator new(velikost);
}

void CVyxProfil::operator delete(void* p, [[maybe_unused]] std::size_t velikost) noexcept
{
    if (!p)
        return;
#ifndef VYX_PROFILY_BEZ_BLOKU
    if (velikost == sizeof(CVyxProfil)) {
        vratMistoProfilu(p);
        return;
    }
#endif
    ::operator delete(p);
}

namespace {

// A profile destroyed and its place given back as delete does it, without a call per profile
// (a catalogue frees thousands at once).
void vratProfil(CVyxProfil* p) noexcept
{
    if (!p)
        return;
    p->~CVyxProfil();
#ifndef VYX_PROFILY_BEZ_BLOKU
    vratMistoProfilu(p);
#else
    CVyxProfil::operator delete(static_cast<void*>(p), sizeof(CVyxProfil));
#endif
}

// Memory of materials, of blocks of profiles and of the catalogue's map entries that a thread
// freed, kept by size for its next ones: a catalogue goes and a new one comes with every load,
// and the allocator's way for blocks of these sizes costs more than making the objects. Kinds:
// 0 a material, n a block of n profiles, the last one any other small object (of one size at a
// time: another size goes the usual way). Up to a limit; the rest and a thread's memory at its
// end go back. A sanitizer build keeps nothing, so that a use after free is still caught.
constexpr std::size_t DRUH_JINY = POCET_DN + 1;
#ifndef VYX_ASAN
class OdlozenaPamet {
public:
    static constexpr std::size_t DRUHU = POCET_DN + 2;
    static constexpr std::size_t NEJVICE_BAJTU = std::size_t(16) << 20;

    void* vezmi(std::size_t druh, std::size_t velikost) noexcept
    {
        Misto* m = m_Prvni[druh];
        if (!m || m->velikost != velikost)
            return nullptr;
        m_Prvni[druh] = m->dalsi;
        m_nBajtu -= velikost;
        return m;
    }
    bool odloz(void* p, std::size_t druh, std::size_t velikost) noexcept
    {
        if (m_nBajtu + velikost > NEJVICE_BAJTU)
            return false;
        if (velikost < sizeof(Misto) || (m_Prvni[druh] && m_Prvni[druh]->velikost != velikost))
            return false;
        m_Prvni[druh] = ::new (p) Misto{m_Prvni[druh], velikost};
        m_nBajtu += velikost;
        return true;
    }
    ~OdlozenaPamet();

private:
    struct Misto {
        Misto* dalsi;
        std::size_t velikost;
    };
    Misto* m_Prvni[DRUHU] = {};
    std::size_t m_nBajtu = 0;
};
// Set when the thread's kept memory went back (a catalogue may still be freed after that).
thread_local bool t_PametVracena = false;
thread_local OdlozenaPamet t_Odlozena;

OdlozenaPamet::~OdlozenaPamet()
{
    t_PametVracena = true;
    for (Misto* prvni : m_Prvni)
        while (prvni) {
            Misto* dalsi = prvni->dalsi;
            ::operator delete(prvni);
            prvni = dalsi;
        }
}
#endif

void* vezmiPamet([[maybe_unused]] std::size_t druh, std::size_t velikost)
{
#ifndef VYX_ASAN
    if (!t_PametVracena)
        if (void* p = t_Odlozena.vezmi(druh, velikost))
            return p;
#endif
    return ::operator new(velikost);
}

void vratPamet(void* p, [[maybe_unused]] std::size_t druh, [[maybe_unused]] std::size_t velikost) noexcept
{
#ifndef VYX_ASAN
    if (!t_PametVracena && t_Odlozena.odloz(p, druh, velikost))
        return;
#endif
    ::operator delete(p);
}

// The texts of freed materials with their memory, kept by the thread for the texts of its next
// ones (a load reads a name of each material, and most names do not fit into a text itself).
// Up to a number of short texts; a sanitizer build keeps none.
#ifndef VYX_ASAN
struct OdlozeneTexty {
    static constexpr std::size_t NEJVICE = 2048;
    static constexpr std::size_t NEJDELSI = 64;
    std::vector<std::wstring> texty;
    ~OdlozeneTexty();
};
thread_local bool t_TextyVraceny = false;
thread_local OdlozeneTexty t_Texty;
OdlozeneTexty::~OdlozeneTexty() { t_TextyVraceny = true; }
#endif

// Keeps the memory of a text that goes (the text is left empty).
void odlozText([[maybe_unused]] std::wstring& text) noexcept
{
#ifndef VYX_ASAN
    static const std::size_t vlastni = std::wstring().capacity();
    if (text.capacity() <= vlastni || text.capacity() > OdlozeneTexty::NEJDELSI || t_TextyVraceny)
        return;
    // Only into room made before: freeing must not allocate.
    std::vector<std::wstring>& texty = t_Texty.texty;
    if (texty.size() < texty.capacity())
        texty.push_back(std::move(text));
#endif
}

// A text of n units to be written over: the target, given kept memory when it has too little.
void pripravText(std::wstring& cil, [[maybe_unused]] std::size_t n)
{
#ifndef VYX_ASAN
    if (n > cil.capacity() && !t_TextyVraceny) {
        std::vector<std::wstring>& texty = t_Texty.texty;
        if (!texty.empty()) {
            cil.swap(texty.back());
            texty.pop_back();
        } else if (texty.capacity() == 0) {
            texty.reserve(OdlozeneTexty::NEJVICE);
        }
    }
#endif
    cil.resize(n);
}

} // namespace

void* VezmiPametKatalogu(std::size_t velikost)
{
    return vezmiPamet(DRUH_JINY, velikost);
}

void VratPametKatalogu(void* p, std::size_t velikost) noexcept
{
    vratPamet(p, DRUH_JINY, velikost);
}

namespace {

// A block of profiles of one material: this head, then the places, each made at once.
struct BlokProfilu {
    BlokProfilu* dalsi;
    std::size_t pocet;   // places
};
constexpr std::size_t HLAVA_BLOKU = (sizeof(BlokProfilu) + alignof(CVyxProfil) - 1) / alignof(CVyxProfil) * alignof(CVyxProfil);
constexpr std::size_t velikostBloku(std::size_t pocet) { return HLAVA_BLOKU + pocet * sizeof(CVyxProfil); }

// A place of a block whose profile went: it stays the block's, and a sanitizer build catches
// a use of it.
inline void opustMistoVBloku([[maybe_unused]] CVyxProfil* p) noexcept
{
#ifdef VYX_ASAN
    ASAN_POISON_MEMORY_REGION(p, sizeof(CVyxProfil));
#endif
}

// Whether the profile lies in one of the blocks (its memory is not read).
bool vBlocich(const void* prvni, const CVyxProfil* p) noexcept
{
    const auto adresa = reinterpret_cast<std::uintptr_t>(p);
    for (auto* blok = static_cast<const BlokProfilu*>(prvni); blok; blok = blok->dalsi) {
        const auto zacatek = reinterpret_cast<std::uintptr_t>(blok) + HLAVA_BLOKU;
        if (adresa >= zacatek && adresa < zacatek + blok->pocet * sizeof(CVyxProfil))
            return true;
    }
    return false;
}

void uvolniBloky(void* prvni) noexcept
{
    for (auto* blok = static_cast<BlokProfilu*>(prvni); blok;) {
        BlokProfilu* dalsi = blok->dalsi;
#ifdef VYX_ASAN
        ASAN_UNPOISON_MEMORY_REGION(blok, velikostBloku(blok->pocet));
#endif
        vratPamet(blok, blok->pocet, velikostBloku(blok->pocet));
        blok = dalsi;
    }
}

} // namespace

void CVyxProfil::operator delete(CVyxProfil* p, std::destroying_delete_t) noexcept
{
    if (p->m_bVBloku) {
        CVyxMaterial* material = p->m_pMaterial;
        p->~CVyxProfil();
        opustMistoVBloku(p);
        if (material)
            ++material->m_nOpustenaMista;
    } else {
        vratProfil(p);
    }
}

void KodProfilu::nastav(std::wstring_view text)
{
    // Units as the fixed fields write a wide text: a character above U+FFFF as two.
    std::size_t n = 0;
    for (wchar_t c : text) {
        auto v = static_cast<uint32_t>(c);
        if (v > 0xFFFF) {
            if (n + 2 > N_KOD)
                break;
            v -= 0x10000;
            m_Jednotky[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            m_Jednotky[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            if (n + 1 > N_KOD)
                break;
            m_Jednotky[n++] = static_cast<char16_t>(v);
        }
    }
    m_nDelka = static_cast<uint8_t>(n);
}

void KodProfilu::nastavJednotky(const char16_t* jednotky, std::size_t n)
{
    n = std::min(n, N_KOD);
    std::copy_n(jednotky, n, m_Jednotky);
    m_nDelka = static_cast<uint8_t>(n);
}

// Inline where thousands are made in a row (only this file makes them so).
[[gnu::always_inline]] inline KodProfilu::KodProfilu(CelePole, const unsigned char* b, std::size_t n) noexcept
    : m_nDelka(static_cast<uint8_t>(n))
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(m_Jednotky, b, sizeof m_Jednotky);
    else
        for (std::size_t k = 0; k < N_KOD; ++k)
            m_Jednotky[k] = static_cast<char16_t>(b[2 * k] | (b[2 * k + 1] << 8));
}

std::wstring KodProfilu::text() const
{
    std::wstring text;
    text.reserve(m_nDelka);
    for (std::size_t i = 0; i < m_nDelka; ++i) {
        wchar_t c = m_Jednotky[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < m_nDelka && m_Jednotky[i + 1] >= 0xDC00 && m_Jednotky[i + 1] <= 0xDFFF) {
            c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (m_Jednotky[i + 1] - 0xDC00));
            ++i;
        }
        text.push_back(c);
    }
    return text;
}

std::size_t DelkaUtf16(const std::wstring& text)
{
    std::size_t n = 0;
    for (wchar_t c : text)
        n += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return n;
}

// ---------------------------------------------------------------------------------------
// CVyxProfil

CVyxProfil::CVyxProfil(CVyxMaterial* material, int32_t dn)
    : m_iDN(dn), m_fVnitrni(DejDN(dn)), m_pMaterial(material)
{
    VytvorPopis();
}

CVyxProfil::CVyxProfil(CVyxMaterial* material, const CVyxProfil& other)
    : m_iDN(other.m_iDN), m_fVnitrni(other.m_fVnitrni), m_fStena(other.m_fStena), m_uSirka(other.m_uSirka),
      m_pMaterial(material), m_sKodMontaz(other.m_sKodMontaz), m_sKodMaterial(other.m_sKodMaterial)
{
    if (other.JePouzivan()) {
        m_pOdkazy = std::make_unique<SeznamOdkazu<CVyxProfil>>(*other.m_pOdkazy);
        drziPamet();
    }
    VytvorPopis();
}

CVyxProfil& CVyxProfil::operator=(const CVyxProfil& other)
{
    if (this != &other) {
        prevezmiHodnoty(other);
        VytvorPopis();
    }
    return *this;
}

void CVyxProfil::prevezmiHodnoty(const CVyxProfil& other)
{
    m_iDN = other.m_iDN;
    m_fVnitrni = other.m_fVnitrni;
    m_fStena = other.m_fStena;
    m_uSirka = other.m_uSirka;
    m_sKodMontaz = other.m_sKodMontaz;
    m_sKodMaterial = other.m_sKodMaterial;
}

void CVyxProfil::OznacZmenu()
{
    if (m_pMaterial)
        m_pMaterial->OznacZmenu();
}

void CVyxProfil::NastavStenu(float stena) { zmenRozmery(m_fVnitrni + 2.0f * m_fStena - 2.0f * stena, stena); }

void CVyxProfil::NastavVnejsiPrumer(float vnejsi) { zmenRozmery(vnejsi - 2.0f * m_fStena, m_fStena); }

void CVyxProfil::NastavRozmery(float vnitrni, float stena) { zmenRozmery(vnitrni, stena); }

void CVyxProfil::NastavSirku(uint32_t sirka)
{
    m_uSirka = sirka;
    VytvorPopis();
}

void CVyxProfil::NastavKodMontaz(const std::wstring& kod)
{
    m_sKodMontaz.nastav(orizniNaJednotky(kod, N_KOD));
    VytvorPopis();
}

void CVyxProfil::NastavKodMaterial(const std::wstring& kod)
{
    m_sKodMaterial.nastav(orizniNaJednotky(kod, N_KOD));
    VytvorPopis();
}

namespace {
bool popisyRadkuSeVejdou(const CVyxMaterial* material, int32_t dn, float vnitrni, float stena);
} // namespace

bool CVyxProfil::presun(int32_t dn, bool prevzitDN)
{
    if (dn == m_iDN || dn < 0 || dn >= POCET_DN || !m_pMaterial)
        return false;
    auto& mapa = m_pMaterial->m_Profily;
    if (mapa.count(dn) || mapa.dej(m_iDN) != this)
        return false;
    // A row under which the labels would not fit is refused before the profile moves: moved,
    // it kept a label of the old row and the saved catalogue could not be read again.
    if (!popisyRadkuSeVejdou(m_pMaterial, dn, prevzitDN ? DejDN(dn) : m_fVnitrni, m_fStena))
        VYX_THROW("Nepodařilo se vytvořit popis");
    mapa.emplace(dn, mapa.extract(m_iDN));
    m_iDN = dn;
    if (prevzitDN)
        m_fVnitrni = DejDN(dn);
    return true;
}

bool CVyxProfil::NastavDN(int32_t dn, bool prevzitDNJakoVnitrni)
{
    if (!presun(dn, prevzitDNJakoVnitrni))
        return false;
    VytvorPopis();
    return true;
}

bool CVyxProfil::ZmenDN(int32_t dn, bool prevzitDNJakoVnitrni)
{
    if (!presun(dn, prevzitDNJakoVnitrni))
        return false;
    CVyxSezMaterialu* seznam = m_pMaterial->GetSeznam();
    bool ulozeno = seznam && seznam->JeUlozeno();
    VytvorPopis();
    if (seznam)
        seznam->NastavUlozeno(ulozeno);
    return true;
}

namespace {

// A number of a label (fixed decimals, the decimal comma), formatted into the object itself
// so that checking a label allocates nothing.
class CisloPopisu {
public:
    CisloPopisu() = default;
    CisloPopisu(double hodnota, int desetinna) { nastav(hodnota, desetinna); }
    void nastav(double hodnota, int desetinna)
    {
        std::to_chars_result r{};
        // Whole numbers (most labels) the short way: rounding half to even, as the fixed
        // form rounds, and the sign of a negative zero kept.
        if (desetinna == 0 && std::fabs(hodnota) < 1e15) {
            const auto cele = static_cast<long long>(std::nearbyint(hodnota));
            char* zacatek = m_Znaky;
            if (cele == 0 && std::signbit(hodnota))
                *zacatek++ = '-';
            r = std::to_chars(zacatek, m_Znaky + sizeof m_Znaky, cele);
        } else {
            r = std::to_chars(m_Znaky, m_Znaky + sizeof m_Znaky, hodnota, std::chars_format::fixed, desetinna);
        }
        if (r.ec != std::errc()) {
            m_Znaky[0] = '?';
            m_nDelka = 1;
        } else {
            m_nDelka = static_cast<std::size_t>(r.ptr - m_Znaky);
        }
    }
    // Only the length of the text (for the check of a label): a loaded catalogue checks
    // thousands of labels and shows few. Exact: a number whose rounding could reach the next
    // power of ten, or beyond the plain cases, is formatted.
    void zmer(double hodnota, int desetinna)
    {
        const double a = std::fabs(hodnota);
        if (!(a < 1e15)) {
            nastav(hodnota, desetinna);
            return;
        }
        if (desetinna == 0) {
            const auto cele = static_cast<long long>(std::nearbyint(hodnota));
            const bool znamenko = cele < 0 || (cele == 0 && std::signbit(hodnota));
            m_nDelka = (znamenko ? 1 : 0) + cislic(static_cast<unsigned long long>(cele < 0 ? -cele : cele));
            return;
        }
        if (desetinna > 6) {
            nastav(hodnota, desetinna);
            return;
        }
        const auto cela = static_cast<unsigned long long>(a);
        const std::size_t k = cislic(cela);
        double mocnina = 1.0;
        for (std::size_t i = 0; i < k; ++i)
            mocnina *= 10.0;
        double krok = 1.0;
        for (int i = 0; i < desetinna; ++i)
            krok /= 10.0;
        if (mocnina - a <= krok) {
            nastav(hodnota, desetinna);
            return;
        }
        m_nDelka = (std::signbit(hodnota) ? 1 : 0) + k + 1 + static_cast<std::size_t>(desetinna);
    }
    std::size_t delka() const { return m_nDelka; }
    void pripojDo(std::wstring& cil) const
    {
        for (std::size_t i = 0; i < m_nDelka; ++i)
            cil.push_back(m_Znaky[i] == '.' ? L',' : static_cast<wchar_t>(static_cast<unsigned char>(m_Znaky[i])));
    }

private:
    static std::size_t cislic(unsigned long long n)
    {
        std::size_t k = 1;
        for (; n >= 10; n /= 10)
            ++k;
        return k;
    }

    char m_Znaky[400];
    std::size_t m_nDelka = 0;
};

// The labels of a profile under a material's label settings: DN ("DN 160", "160"), outer
// diameter x wall ("160x9,5", "d160") or the material's own form (prefix, the inner or outer
// diameter, suffix; "d160"). Only the numbers of the form are formatted.
class PopisyProfilu {
public:
    // With `jenDelky` only the lengths are known (for vejdouSe, not for sestav).
    PopisyProfilu(const CVyxMaterial* material, int32_t dn, float vnitrni, float stena, bool jenDelky)
        : m_pMaterial(material), m_iTyp(material ? material->GetTypPopisu() : POPIS_D_X_T)
    {
        auto cislo = [jenDelky](CisloPopisu& c, double hodnota, int desetinna) {
            if (jenDelky)
                c.zmer(hodnota, desetinna);
            else
                c.nastav(hodnota, desetinna);
        };
        const float vnejsi = vnitrni + 2.0f * stena;
        if (m_iTyp == POPIS_DN) {
            cislo(m_Prvni, DejDN(dn), 0);
            return;
        }
        cislo(m_Vnejsi, vnejsi, 0);
        if (m_iTyp == POPIS_D_X_T)
            cislo(m_Stena, stena, 1);
        else
            cislo(m_Prvni, material->GetVnitrni() ? vnitrni : vnejsi, 0);
    }

    // Both labels are not empty and fit their buffers.
    bool vejdouSe() const
    {
        if (m_iTyp == POPIS_DN)
            return 3 + m_Prvni.delka() <= MAX_POPIS && m_Prvni.delka() <= MAX_POPIS_KRATKY;
        if (1 + m_Vnejsi.delka() > MAX_POPIS_KRATKY)
            return false;
        if (m_iTyp == POPIS_D_X_T)
            return m_Vnejsi.delka() + 1 + m_Stena.delka() <= MAX_POPIS;
        return DelkaUtf16(m_pMaterial->GetPredpona()) + m_Prvni.delka() + DelkaUtf16(m_pMaterial->GetPripona()) <=
               MAX_POPIS;
    }

    void sestav(std::wstring& popis, std::wstring& kratky) const
    {
        popis.clear();
        kratky.clear();
        if (m_iTyp == POPIS_DN) {
            popis = L"DN ";
            m_Prvni.pripojDo(popis);
            m_Prvni.pripojDo(kratky);
            return;
        }
        kratky = L"d";
        m_Vnejsi.pripojDo(kratky);
        if (m_iTyp == POPIS_D_X_T) {
            m_Vnejsi.pripojDo(popis);
            popis.push_back(L'x');
            m_Stena.pripojDo(popis);
        } else {
            popis = m_pMaterial->GetPredpona();
            m_Prvni.pripojDo(popis);
            popis += m_pMaterial->GetPripona();
        }
    }

private:
    const CVyxMaterial* m_pMaterial;
    int32_t m_iTyp;
    CisloPopisu m_Prvni;
    CisloPopisu m_Stena;
    CisloPopisu m_Vnejsi;
};

bool popisyRadkuSeVejdou(const CVyxMaterial* material, int32_t dn, float vnitrni, float stena)
{
    return PopisyProfilu(material, dn, vnitrni, stena, true).vejdouSe();
}

} // namespace

void CVyxProfil::VytvorPopis()
{
    OznacZmenu();
    if (!PopisSeVejde(m_pMaterial))
        VYX_THROW("Nepodařilo se vytvořit popis");
    m_bPopisPlatny = false;
}

bool CVyxProfil::PopisSeVejde(const CVyxMaterial* nastaveni) const
{
    // The usual sizes of the outer diameter x wall form fit without a look at the digits:
    // "9999x99999,0" at most (a negative zero "-0x-0,0").
    if ((!nastaveni || nastaveni->GetTypPopisu() == POPIS_D_X_T) && m_fStena >= 0.0f && m_fStena < 99999.0f) {
        const float vnejsi = m_fVnitrni + 2.0f * m_fStena;
        if (vnejsi >= 0.0f && vnejsi < 9999.0f)
            return true;
    }
    return PopisyProfilu(nastaveni, m_iDN, m_fVnitrni, m_fStena, true).vejdouSe();
}

void CVyxProfil::zmenRozmery(float vnitrni, float stena)
{
    // Sizes whose labels would not fit are refused before anything changes: kept, they
    // would give labels longer than their limits the next time the labels are made.
    if (!PopisyProfilu(m_pMaterial, m_iDN, vnitrni, stena, true).vejdouSe())
        VYX_THROW("Nepodařilo se vytvořit popis");
    m_fVnitrni = vnitrni;
    m_fStena = stena;
    VytvorPopis();
}

void CVyxProfil::sestavPopisy() const
{
    if (!m_pPopisy) {
        m_pPopisy = std::make_unique<Popisy>();
        drziPamet();
    }
    PopisyProfilu(m_pMaterial, m_iDN, m_fVnitrni, m_fStena, false).sestav(m_pPopisy->popis, m_pPopisy->kratky);
    m_bPopisPlatny = true;
}

bool CVyxProfil::ZkontrolujHodnoty()
{
    bool opraveno = false;
    if (!std::isfinite(m_fVnitrni) || !(m_fVnitrni > 0.0f)) {
        m_fVnitrni = DejDN(m_iDN);
        opraveno = true;
    }
    if (!std::isfinite(m_fStena) || m_fStena < 0.0f) {
        m_fStena = 3.0f;
        opraveno = true;
    }
    if (!opraveno)
        return false;
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (!(nastaveni && nastaveni->JeOdpoved(ZPRAVA_CHYBNA_HODNOTA))) {
        ZpravaKatalogu z;
        z.instrukce = L"Nalezena chybná hodnota při načítání materiálu";
        z.text = L"U materiálu " + (m_pMaterial ? m_pMaterial->GetName() : std::wstring()) +
                 L" byly načteny chybné hodnoty u profilu DN " + cislo(DejDN(m_iDN), 0) +
                 L", \nbudou nastaveny implicitní hodnoty - po načtení zkontrolujte.";
        z.tlacitka = TL_OK;
        z.nezobrazovat = true;
        z.ikona = KAT_IKONA_VAROVANI;
        uint32_t odpoved = ZobrazZpravuKatalogu(z);
        if ((odpoved & ODP_NEZOBRAZOVAT) && nastaveni)
            nastaveni->ZapamatujOdpoved(ZPRAVA_CHYBNA_HODNOTA, static_cast<int32_t>(odpoved));
    }
    return opraveno;
}

bool CVyxProfil::Vymaz()
{
    if (JePouzivan()) {
        ZobrazHlaseniKatalogu(L"Profil je používán, nelze jej vymazat", TitulekKatalogu(), KAT_IKONA_VAROVANI);
        return false;
    }
    CVyxMaterial* material = m_pMaterial;
    if (!material)
        return false;
    return material->VymazProfil(this);   // frees this profile
}

CVyxProfil* CVyxProfil::PridejOdkaz(CVyxProfil** odkaz, uint32_t* misto)
{
    pridejOdkaz(odkazy(), odkaz, misto);
    return this;
}

void CVyxProfil::OdeberOdkaz(CVyxProfil** odkaz, const uint32_t* misto)
{
    odeberOdkaz(odkazy(), odkaz, misto);
}

void CVyxProfil::PresmerujOdkazy()
{
    if (m_pOdkazy)
        presmerujOdkazy(*m_pOdkazy, this);
}

void CVyxProfil::drziPamet() const
{
    if (m_pMaterial)
        m_pMaterial->m_bProfilySPameti = true;
}

SeznamOdkazu<CVyxProfil>& CVyxProfil::odkazy()
{
    if (!m_pOdkazy) {
        m_pOdkazy = std::make_unique<SeznamOdkazu<CVyxProfil>>();
        drziPamet();
    }
    return *m_pOdkazy;
}

const std::vector<CVyxProfil**>& CVyxProfil::DejOdkazy() const
{
    static const std::vector<CVyxProfil**> zadne;
    return m_pOdkazy ? m_pOdkazy->seznam : zadne;
}

namespace {

// A code field read straight into the profile, without a string in between. The terminated
// form holds at most N units and the zero; the older form always N+1 units.
void ctiKod(os::Archive& ar, KodProfilu& kod, bool ukonceny)
{
    if (!ukonceny) {
        wchar_t buffer[N_KOD + 2];
        SerializujPevnyRetezec(ar, buffer, static_cast<int>(N_KOD), false);
        kod.nastav(buffer);
        return;
    }
    char16_t jednotky[N_KOD + 1];
    for (std::size_t n = 0; n <= N_KOD; ++n) {
        jednotky[n] = static_cast<char16_t>(ar.readWordUnsigned());
        if (jednotky[n] == 0) {
            kod.nastavJednotky(jednotky, n);
            return;
        }
    }
    VYX_THROW("Načítaný řetězec není ukončen nulou");
}

// A code field as a fixed field is written: at most N-1 units up to a zero unit, a surrogate
// pair not split, then the zero.
void zapisKod(os::Archive& ar, const KodProfilu& kod)
{
    const std::u16string_view u = kod.jednotky();
    char16_t pole[N_KOD];
    std::size_t n = 0;
    for (std::size_t i = 0; i < u.size() && u[i] != 0;) {
        const bool par =
            u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF;
        const std::size_t m = par ? 2 : 1;
        if (n + m > N_KOD - 1)
            break;
        for (std::size_t k = 0; k < m; ++k)
            pole[n++] = u[i++];
    }
    pole[n] = 0;
    ar.writeUnits({pole, n + 1});
}

} // namespace

namespace {

constexpr uint8_t VERZE_PROFILU = 7;

uint32_t dwordZ(const unsigned char* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

} // namespace

namespace {

// The n units of a string (UTF-16LE) into a wide text of n characters; false (the text written
// in part) at a surrogate, which the archive's way joins into its character.
inline bool jednotkyDoTextu(const unsigned char* b, std::size_t n, wchar_t* cil)
{
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4 && std::endian::native == std::endian::little) {
        if (n >= 8) {
            // Eight units at a time, the last eight overlapping those before.
            const __m128i maska = _mm_set1_epi16(static_cast<short>(0xF800));
            const __m128i nahradni = _mm_set1_epi16(static_cast<short>(0xD800));
            const __m128i nula = _mm_setzero_si128();
            auto osm = [&](std::size_t i) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, maska), nahradni)) != 0)
                    return false;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cil + i), _mm_unpacklo_epi16(v, nula));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cil + i + 4), _mm_unpackhi_epi16(v, nula));
                return true;
            };
            std::size_t i = 0;
            for (; i + 8 < n; i += 8)
                if (!osm(i))
                    return false;
            return osm(n - 8);
        }
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned u = b[2 * i] | (unsigned(b[2 * i + 1]) << 8);
        if (u >= 0xD800 && u <= 0xDFFF)
            return false;
        cil[i] = static_cast<wchar_t>(u);
    }
    return true;
}

// A string of the archive into a text of a material, in the memory of a freed material's text
// where it can. The usual one (the Unicode form of a short length, its units at hand, no
// surrogate) is decoded straight into the text; any other goes the archive's way.
void ctiText(os::Archive& ar, std::wstring& cil)
{
    const std::string_view bajty = ar.available();
    const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
    if (bajty.size() < 4 || b[0] != 0xFF || b[1] != 0xFE || b[2] != 0xFF || b[3] == 0xFF ||
        bajty.size() < 4 + 2 * std::size_t(b[3])) {
        cil = ar.readString();
        return;
    }
    const std::size_t n = b[3];
    pripravText(cil, n);
    if (!jednotkyDoTextu(b + 4, n, cil.data())) {
        cil = ar.readString();
        return;
    }
    ar.consume(4 + 2 * n);
}

// A fixed field into a text of a material: the usual one (terminated, its bytes at hand, no
// surrogate) straight into the text, any other the general way, which also raises the errors.
void ctiPevnyText(os::Archive& ar, std::wstring& cil, std::size_t n, bool ukonceny)
{
    if (ukonceny) {
        const std::string_view bajty = ar.available();
        const std::size_t i = DelkaBeznehoPevnehoTextu(bajty, n);
        if (i != std::string_view::npos) {
            pripravText(cil, i);
            jednotkyDoTextu(reinterpret_cast<const unsigned char*>(bajty.data()), i, cil.data());
            ar.consume(2 * (i + 1));
            return;
        }
    }
    cil = CtiPevnyText(ar, n, ukonceny);
}

// Whether the next string of the archive is the text in the usual form (as ctiText takes it
// straight); it is then read. Any other form is left to ctiText.
bool stejnyText(os::Archive& ar, const std::wstring& text)
{
    const std::string_view bajty = ar.available();
    const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
    const std::size_t n = text.size();
    if (n >= 0xFF || bajty.size() < 4 + 2 * n || b[0] != 0xFF || b[1] != 0xFE || b[2] != 0xFF || b[3] != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned u = b[4 + 2 * i] | (unsigned(b[5 + 2 * i]) << 8);
        if (u >= 0xD800 && u <= 0xDFFF)
            return false;
        if (static_cast<uint32_t>(text[i]) != u)
            return false;
    }
    ar.consume(4 + 2 * n);
    return true;
}

} // namespace

// A profile record of the current version as it lies in the bytes at hand: its fields are
// taken from there when its profile is made.
struct ZaznamProfilu {
    const unsigned char* b;   // the record
    uint32_t delka;           // its bytes
    uint8_t nMontaz;          // units of the codes
    uint8_t nMaterial;
    bool celaPole;            // the bytes of N_KOD units at hand from each code field
};

namespace {

constexpr std::size_t PEVNE_PROFILU = 1 + 2 + 4 + 4 + 4;
// A record with both code fields in their longest form (N_KOD units and the zero).
constexpr std::size_t NEJDELSI_ZAZNAM = PEVNE_PROFILU + 4 * (N_KOD + 1);

inline bool nulovaJednotka(const unsigned char* b)
{
    uint16_t u;
    std::memcpy(&u, b, 2);
    return u == 0;
}

// The units of a terminated code field whose longest form is at hand: their count, -1 when the
// zero is not there. Unit by unit, each one compare of its two bytes: the branches are
// foreseen, so the next record's place need not wait for these bytes (a search of many units
// at once would make it wait).
[[gnu::always_inline]] inline int jednotkyCelehoKodu(const unsigned char* b)
{
#pragma GCC unroll 11
    for (int k = 0; k <= static_cast<int>(N_KOD); ++k)
        if (nulovaJednotka(b + 2 * k))
            return k;
    return -1;
}

// The same for a field that may run past `velikost` bytes from b[pozice]; the position moves
// past the zero.
inline int jednotkyKodu(const unsigned char* b, std::size_t velikost, std::size_t& pozice)
{
    const std::size_t konec = std::min(pozice + 2 * (N_KOD + 1), velikost);
    for (std::size_t i = pozice; i + 2 <= konec; i += 2)
        if (nulovaJednotka(b + i)) {
            const auto n = static_cast<int>((i - pozice) / 2);
            pozice = i + 2;
            return n;
        }
    return -1;
}

// A record of the current version whose bytes are all at hand: its length; 0 for any other (an
// older version, the end marker, a record across the end of the bytes, a damaged one).
[[gnu::always_inline]] inline std::size_t dekodujZaznam(const unsigned char* b, std::size_t velikost, ZaznamProfilu& z)
{
    if (velikost < PEVNE_PROFILU + 4 || b[0] != VERZE_PROFILU)
        return 0;
    const int32_t dn = static_cast<int16_t>(b[1] | (b[2] << 8));
    if (dn < 0 || dn >= POCET_DN)
        return 0;
    if (velikost >= NEJDELSI_ZAZNAM) {
        // Every field's longest form at hand: no bound to check.
        const int nMontaz = jednotkyCelehoKodu(b + PEVNE_PROFILU);
        if (nMontaz < 0)
            return 0;
        const std::size_t kod = PEVNE_PROFILU + 2 * static_cast<std::size_t>(nMontaz + 1);
        const int nMaterial = jednotkyCelehoKodu(b + kod);
        if (nMaterial < 0)
            return 0;
        const std::size_t delka = kod + 2 * static_cast<std::size_t>(nMaterial + 1);
        z.b = b;
        z.delka = static_cast<uint32_t>(delka);
        z.nMontaz = static_cast<uint8_t>(nMontaz);
        z.nMaterial = static_cast<uint8_t>(nMaterial);
        z.celaPole = true;
        return delka;
    }
    std::size_t pozice = PEVNE_PROFILU;
    const int nMontaz = jednotkyKodu(b, velikost, pozice);
    if (nMontaz < 0)
        return 0;
    z.celaPole = pozice + 2 * N_KOD <= velikost;
    const int nMaterial = jednotkyKodu(b, velikost, pozice);
    if (nMaterial < 0)
        return 0;
    z.b = b;
    z.delka = static_cast<uint32_t>(pozice);
    z.nMontaz = static_cast<uint8_t>(nMontaz);
    z.nMaterial = static_cast<uint8_t>(nMaterial);
    return pozice;
}

inline std::size_t dekodujZaznam(std::string_view bajty, ZaznamProfilu& z)
{
    return dekodujZaznam(reinterpret_cast<const unsigned char*>(bajty.data()), bajty.size(), z);
}

// Sound values whose outer diameter x wall label of the usual sizes fits without a look at
// its digits (under that label form): nothing to repair or check further. The wall's bound
// follows from the others: a positive inner diameter makes the outer one at least twice the
// wall, exactly.
inline bool hodnotyDxTBezKontroly(float vnitrni, float stena)
{
    return vnitrni > 0.0f && stena >= 0.0f && vnitrni + 2.0f * stena < 9999.0f;
}

// A code of a record: copied whole where the field's bytes are all at hand.
[[gnu::always_inline]] inline KodProfilu kodZaznamu(const unsigned char* b, std::size_t n, bool celePole)
{
    if (celePole)
        return KodProfilu(KodProfilu::CelePole{}, b, n);
    KodProfilu kod;
    kod.nastavBajty(b, n);
    return kod;
}

} // namespace

// Inline where thousands are made in a row.
[[gnu::always_inline]] inline CVyxProfil::CVyxProfil(CVyxMaterial* material, const ZaznamProfilu& z, bool vBloku) noexcept
    : m_iDN(static_cast<int16_t>(z.b[1] | (z.b[2] << 8))), m_fVnitrni(std::bit_cast<float>(dwordZ(z.b + 3))),
      m_fStena(std::bit_cast<float>(dwordZ(z.b + 7))), m_uSirka(dwordZ(z.b + 11)), m_pMaterial(material),
      m_sKodMontaz(kodZaznamu(z.b + PEVNE_PROFILU, z.nMontaz, z.celaPole)),
      m_sKodMaterial(kodZaznamu(z.b + PEVNE_PROFILU + 2 * (z.nMontaz + 1), z.nMaterial, z.celaPole)),
      m_bVBloku(vBloku)
{
}

inline bool CVyxProfil::nactiVCelku(os::Archive& ar)
{
    ZaznamProfilu z;
    if (!dekodujZaznam(ar.available(), z))
        return false;
    prevezmiHodnoty(CVyxProfil(m_pMaterial, z, false));
    ar.consume(z.delka);
    return true;
}

inline void CVyxProfil::zkontrolujNactene()
{
    // Sound values pass without a repair; the outer diameter x wall label of the usual sizes
    // fits without a look at its digits.
    constexpr float NEJVETSI = std::numeric_limits<float>::max();
    if (m_fVnitrni > 0.0f && m_fVnitrni <= NEJVETSI && m_fStena >= 0.0f && m_fStena <= NEJVETSI) {
        const float vnejsi = m_fVnitrni + 2.0f * m_fStena;
        if ((!m_pMaterial || m_pMaterial->m_iTypPopisu == POPIS_D_X_T) && m_fStena < 99999.0f && vnejsi < 9999.0f)
            return;
        // The material marks itself changed when it takes the profile.
        if (PopisSeVejde(m_pMaterial))
            return;
    } else {
        ZkontrolujHodnoty();
    }
    VytvorPopis();
}

void CVyxProfil::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE_PROFILU;
        ar.writeWord(static_cast<uint32_t>(m_iDN));
        ar << m_fVnitrni << m_fStena << m_uSirka;
        zapisKod(ar, m_sKodMontaz);
        zapisKod(ar, m_sKodMaterial);
        return;
    }
    nacti(ar);
}

inline void CVyxProfil::nacti(os::Archive& ar)
{
    if (nactiVCelku(ar))
        zkontrolujNactene();
    else
        nactiPoPolozkach(ar);
}

void CVyxProfil::nactiPoPolozkach(os::Archive& ar)
{
    const uint8_t verze = ar.readByte();
    if (verze == KONEC_SEZNAMU) {
        m_iDN = -1;
        return;
    }
    if (JeVyssiVerze(verze, VERZE_PROFILU))
        VYX_THROW(VYSSI_VERZE);
    m_iDN = ar.readWord();
    if (verze <= 2 && m_iDN >= DN_VLOZENY_RADEK)
        ++m_iDN;
    // Only a damaged file holds an index outside the table.
    if (m_iDN < 0 || m_iDN >= POCET_DN)
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "DN index out of the table");
    m_fVnitrni = ar.readFloat();
    m_fStena = ar.readFloat();
    if (verze <= 6)
        ar.readDword();
    if (verze >= 5)
        m_uSirka = ar.readDword();
    ctiKod(ar, m_sKodMontaz, verze >= 4);
    if (verze >= 5)
        ctiKod(ar, m_sKodMaterial, true);
    if (verze <= 5)
        CtiPevnyText(ar, verze <= 1 ? 10 : 14, verze >= 4);   // old label, rebuilt below
    ZkontrolujHodnoty();
    VytvorPopis();
}

// ---------------------------------------------------------------------------------------
// CVyxMaterial

CVyxMaterial::CVyxMaterial(CVyxSezMaterialu* seznam) : m_pSeznam(seznam) {}

CVyxMaterial::CVyxMaterial(CVyxSezMaterialu* seznam, const std::wstring& nazev, uint64_t filtr, int32_t typPopisu)
    : m_iTypPopisu(typPopisu), m_sNazev(nazev), m_fDrsnost(1e-5f), m_pSeznam(seznam)
{
    const uint32_t pouziti = static_cast<uint32_t>(filtr & 0xFFFFFFFFu);
    const uint32_t site = static_cast<uint32_t>(filtr >> 32);
    if (pouziti)
        m_uMaskaPouziti = pouziti;
    if (site)
        m_uMaskaSiti = site;
}

CVyxMaterial::CVyxMaterial(CVyxSezMaterialu* seznam, const CVyxMaterial& other)
    : m_iTypPopisu(other.m_iTypPopisu), m_sPredpona(kopieOmezena(other.m_sPredpona, N_PREDPONA + 1)),
      m_sPripona(kopieOmezena(other.m_sPripona, N_PREDPONA + 1)), m_bVnitrni(other.m_bVnitrni),
      m_sNazev(other.m_sNazev), m_sNazevVykres(other.m_sNazevVykres),
      m_bVykresJakoNazev(other.m_bVykresJakoNazev), m_sPopis(other.m_sPopis),
      m_sVyrobce(other.m_sVyrobce), m_fDrsnost(other.m_fDrsnost), m_uMaskaPouziti(other.m_uMaskaPouziti),
      m_uMaskaSiti(other.m_uMaskaSiti), m_pSeznam(seznam), m_iPN(other.m_iPN), m_iSDR(other.m_iSDR),
      m_uTvar(other.m_uTvar), m_Odkazy(other.m_Odkazy)
{
    for (const auto& [dn, profil] : other.m_Profily)
        m_Profily.emplace(dn, std::make_unique<CVyxProfil>(this, *profil));
}

void* CVyxMaterial::operator new(std::size_t velikost)
{
    return velikost == sizeof(CVyxMaterial) ? vezmiPamet(0, velikost) : ::operator new(velikost);
}

void CVyxMaterial::operator delete(void* p, std::size_t velikost) noexcept
{
    if (velikost == sizeof(CVyxMaterial))
        vratPamet(p, 0, velikost);
    else
        ::operator delete(p);
}

CVyxMaterial::~CVyxMaterial()
{
    // While no profile made memory of its own, those of the blocks go with them unread; when
    // every place of the blocks still holds its profile and the material holds no other, the
    // profiles are not even looked at.
    const bool bezPameti = !m_bProfilySPameti && m_pBlokyProfilu;
    std::size_t mist = 0;
    if (bezPameti && m_nOpustenaMista == 0)
        for (auto* blok = static_cast<const BlokProfilu*>(m_pBlokyProfilu); blok; blok = blok->dalsi)
            mist += blok->pocet;
    if (bezPameti && m_nOpustenaMista == 0 && mist == m_Profily.size()) {
        m_Profily.zapomen();
    } else {
        for (auto& [dn, profil] : m_Profily) {
            CVyxProfil* p = profil.release();
            if (bezPameti && vBlocich(m_pBlokyProfilu, p))
                continue;
            if (p->m_bVBloku)
                p->~CVyxProfil();
            else
                vratProfil(p);
        }
    }
    uvolniBloky(m_pBlokyProfilu);
    odlozText(m_sNazev);
    odlozText(m_sNazevVykres);
    odlozText(m_sPopis);
    odlozText(m_sVyrobce);
}

void CVyxMaterial::OznacZmenu()
{
    if (m_pSeznam)
        m_pSeznam->NastavUlozeno(false);
}

float CVyxMaterial::GetHodnotaSDR() const
{
    return DejSDR(m_iSDR);
}

SMaterialData CVyxMaterial::DejStrukturu() const
{
    SMaterialData d;
    d.m_sNazev = m_sNazev;
    d.m_sVyrobce = m_sVyrobce;
    d.m_sPopis = m_sPopis;
    d.m_iPN = m_iPN;
    d.m_iSDR = m_iSDR;
    d.m_dDrsnost = m_fDrsnost;
    d.m_sDrsnost = os::formatFixed(m_fDrsnost, 5);
    d.m_iMaskaPouziti = static_cast<int32_t>(m_uMaskaPouziti);
    d.m_iMaskaSiti = static_cast<int32_t>(m_uMaskaSiti);
    d.m_iTypPopisu = m_iTypPopisu;
    d.m_iTvar = m_uTvar;
    d.m_sPredpona = m_sPredpona;
    d.m_sPripona = m_sPripona;
    d.m_bVnitrni = m_bVnitrni ? 1 : 0;
    d.m_sNazevVykres = GetNazevVykres();
    return d;
}

void CVyxMaterial::vlozProfil(std::unique_ptr<CVyxProfil> profil)
{
    const int32_t dn = profil->GetDN();
    if (!m_Profily.emplace(dn, std::move(profil)).second)
        VYX_THROW("Nelze vložit profil");
    OznacZmenu();
}

bool CVyxMaterial::PridejProfil(int32_t dn, CVyxProfil** novy)
{
    if (novy)
        *novy = nullptr;
    // An index outside the table would have no row to size or label it by.
    if (dn < 0 || dn >= POCET_DN || m_Profily.count(dn))
        return false;
    auto vlozeny = m_Profily.emplace(dn, std::make_unique<CVyxProfil>(this, dn));
    CVyxProfil* profil = vlozeny.first->second.get();
    const float stena = dn < 19 ? 3.0f : 5.0f;
    try {
        if (m_iTypPopisu == POPIS_DN) {
            profil->m_fStena = stena;
            profil->m_fVnitrni = DejDN(dn);
        } else {
            const float vnejsi = DejVychoziVnejsiPrumer(dn);
            profil->m_fVnitrni = vnejsi;
            profil->m_fStena = 0.0f;
            // A material whose SDR is unset (-1) or none sizes its wall like one without SDR.
            const float sdr = DejSDR(m_iSDR);
            profil->NastavStenu(sdr > 0.0f ? vnejsi / sdr : stena);
        }
        profil->VytvorPopis();
    } catch (...) {
        // A profile whose label does not fit is not left half made.
        m_Profily.extract(dn);
        throw;
    }
    OznacZmenu();
    if (novy)
        *novy = profil;
    return true;
}

CVyxProfil* CVyxMaterial::PridejPrazdnyProfil(int32_t dn)
{
    auto vlozeny = m_Profily.emplace(dn, std::make_unique<CVyxProfil>(this, dn));
    if (!vlozeny.second)
        return nullptr;
    OznacZmenu();
    return vlozeny.first->second.get();
}

void CVyxMaterial::VytvorRaduProfilu(int32_t od, int32_t po)
{
    // A row reaching outside the table is refused before anything goes.
    if (od <= po && (!MapaProfilu::platny(od) || !MapaProfilu::platny(po)))
        VYX_THROW("Nelze přidat profil");
    // Used profiles are not freed: those inside the range hand their users to the new
    // profile of their DN index, the others stay.
    MapaProfilu pouzite;
    for (int32_t dn = 0; dn < POCET_DN; ++dn)
        if (auto profil = m_Profily.extract(dn); profil && profil->JePouzivan())
            pouzite.emplace(dn, std::move(profil));
    OznacZmenu();
    // Whatever stops the row, a used profile not yet handed over goes back to its slot
    // (before a new one there): freed with the local map, its holders would point at nothing.
    auto vratPouzite = [&] {
        for (int32_t dn = 0; dn < POCET_DN; ++dn)
            if (auto profil = pouzite.extract(dn)) {
                m_Profily.extract(dn);
                m_Profily.emplace(dn, std::move(profil));
            }
    };
    try {
        for (int32_t dn = od; dn <= po; ++dn) {
            CVyxProfil* novy = nullptr;
            if (!PridejProfil(dn, &novy))
                VYX_THROW("Nelze přidat profil");
            auto stary = pouzite.find(dn);
            if (stary == pouzite.end())
                continue;
            for (CVyxProfil** odkaz : stary->second->DejOdkazy())
                if (*odkaz == stary->second.get())
                    *odkaz = novy;
            novy->m_pOdkazy = std::move(stary->second->m_pOdkazy);
            novy->drziPamet();
            pouzite.erase(stary);
        }
    } catch (...) {
        vratPouzite();
        throw;
    }
    vratPouzite();
}

int32_t CVyxMaterial::DejVolneDN(int32_t dn) const
{
    int32_t i = std::max(dn, 0);
    while (i < POCET_DN && m_Profily.count(i))
        ++i;
    return i < POCET_DN ? i : -1;
}

bool CVyxMaterial::VymazProfil(CVyxProfil* profil)
{
    if (!profil || profil->JePouzivan())
        return false;
    auto it = m_Profily.find(profil->GetDN());
    if (it == m_Profily.end() || it->second.get() != profil)
        return false;
    m_Profily.erase(it);
    OznacZmenu();
    return true;
}

void CVyxMaterial::VymazProfily()
{
    // A used profile stays: freeing it would leave its holders pointing at nothing.
    for (auto it = m_Profily.begin(); it != m_Profily.end();)
        it = it->second->JePouzivan() ? std::next(it) : m_Profily.erase(it);
    OznacZmenu();
}

CVyxProfil* CVyxMaterial::NajdiProfil(int32_t dn) const
{
    return m_Profily.dej(dn);
}

CVyxProfil* CVyxMaterial::NajdiNejblizsiProfil(int32_t dn)
{
    if (dn == -1)
        return nullptr;
    if (m_Profily.empty())
        VytvorRaduProfilu(dn, dn);
    auto it = m_Profily.lower_bound(dn);
    if (it == m_Profily.end())
        return std::prev(it)->second.get();
    return it->second.get();
}

void CVyxMaterial::KopirujProfily(const CVyxMaterial& other)
{
    for (const auto& [dn, profil] : other.m_Profily) {
        if (m_Profily.count(dn))
            continue;
        auto kopie = std::make_unique<CVyxProfil>(this, *profil);
        kopie->m_pOdkazy.reset();
        m_Profily.emplace(dn, std::move(kopie));
    }
    OznacZmenu();
}

void CVyxMaterial::OverSlouceni(const CVyxMaterial& other) const
{
    kopieOmezena(m_sPredpona, N_PREDPONA + 1);
    kopieOmezena(m_sPripona, N_PREDPONA + 1);
    for (const auto& [dn, profil] : other.m_Profily)
        if (!profil->PopisSeVejde(this))
            VYX_THROW("Nepodařilo se vytvořit popis");
}

void CVyxMaterial::SlucProfily(const CVyxMaterial& other, bool prepsat)
{
    for (const auto& [dn, profil] : other.m_Profily) {
        auto it = m_Profily.find(dn);
        if (it == m_Profily.end()) {
            vlozProfil(std::make_unique<CVyxProfil>(this, *profil));
        } else if (prepsat) {
            *it->second = *profil;
            OznacZmenu();
        }
    }
}

bool CVyxMaterial::Vymaz()
{
    if (MaUzivatele()) {
        ZobrazHlaseniKatalogu(L"Materiál je používán, nelze jej vymazat", TitulekKatalogu(), KAT_IKONA_VAROVANI);
        return false;
    }
    return m_pSeznam && m_pSeznam->VymazMaterial(m_sNazev);   // frees this material
}

bool CVyxMaterial::Prejmenuj(const std::wstring& nazev)
{
    if (DelkaUtf16(nazev) > MAX_NAZEV_MATERIALU)
        VYX_THROW("Příliš dlouhý název");
    if (!m_pSeznam) {
        nastavNazev(nazev);
        return true;
    }
    return m_pSeznam->PrejmenujMaterial(nazev, this);
}

void CVyxMaterial::NastavZeStruktury(const SMaterialData& d)
{
    if (d.m_sNazev != m_sNazev)
        VYX_THROW("Jméno materiálu v předané struktuře nesouhlasí");
    if (DelkaUtf16(d.m_sVyrobce) > MAX_VYROBCE)
        VYX_THROW("Příliš dlouhý výrobce");
    // Label settings under which a profile's label would not fit are refused before any
    // value changes: the material would keep them, and its labels run past their limits.
    overPopisy(d.m_iTypPopisu, d.m_bVnitrni != 0, d.m_sPredpona, d.m_sPripona);
    // Refused before any value changes: a refused edit would leave the typed maker and
    // roughness in the material, unmarked, and OK would hand them on.
    if (d.m_iPN == -1 || d.m_iSDR == -1)
        VYX_THROW("SDR nebo PN nenalezeno v seznamu ");
    if (d.m_dDrsnost == -1000.0) {
        double hodnota = 0.0;
        os::parseLeadingDouble(d.m_sDrsnost, hodnota);
        m_fDrsnost = static_cast<float>(hodnota);
    } else {
        m_fDrsnost = static_cast<float>(d.m_dDrsnost);
    }
    nastavNazevVykres(d.m_sNazevVykres);
    m_sVyrobce = d.m_sVyrobce;
    m_sPopis = d.m_sPopis;
    m_iPN = d.m_iPN;
    m_iSDR = d.m_iSDR;
    m_uTvar = static_cast<uint8_t>(d.m_iTvar);
    m_uMaskaPouziti = static_cast<uint32_t>(d.m_iMaskaPouziti);
    m_uMaskaSiti = static_cast<uint32_t>(d.m_iMaskaSiti);
    const bool zmenaPopisu = d.m_iTypPopisu != m_iTypPopisu || (d.m_bVnitrni != 0) != m_bVnitrni ||
                             d.m_sPredpona != m_sPredpona || d.m_sPripona != m_sPripona;
    m_iTypPopisu = d.m_iTypPopisu;
    m_bVnitrni = d.m_bVnitrni != 0;
    m_sPredpona = kopieOmezena(d.m_sPredpona, N_PREDPONA + 1);
    m_sPripona = kopieOmezena(d.m_sPripona, N_PREDPONA + 1);
    if (zmenaPopisu)
        for (auto& [dn, profil] : m_Profily)
            profil->VytvorPopis();
    OznacZmenu();
}

void CVyxMaterial::overPopisy(int32_t typ, bool vnitrni, const std::wstring& predpona,
                              const std::wstring& pripona) const
{
    CVyxMaterial nastaveni(nullptr);
    nastaveni.m_iTypPopisu = typ;
    nastaveni.m_bVnitrni = vnitrni;
    nastaveni.m_sPredpona = kopieOmezena(predpona, N_PREDPONA + 1);
    nastaveni.m_sPripona = kopieOmezena(pripona, N_PREDPONA + 1);
    for (const auto& [dn, profil] : m_Profily)
        if (!profil->PopisSeVejde(&nastaveni))
            VYX_THROW("Nepodařilo se vytvořit popis");
}

void CVyxMaterial::NastavTypPopisu(int32_t typ)
{
    overPopisy(typ, m_bVnitrni, m_sPredpona, m_sPripona);
    m_iTypPopisu = typ;
    for (auto& [dn, profil] : m_Profily)
        profil->VytvorPopis();
    OznacZmenu();
}

void CVyxMaterial::prevezmiPopisAMasky(const CVyxMaterial& o)
{
    overPopisy(o.m_iTypPopisu, o.m_bVnitrni, o.m_sPredpona, o.m_sPripona);
    m_iTypPopisu = o.m_iTypPopisu;
    m_sPredpona = kopieOmezena(o.m_sPredpona, N_PREDPONA + 1);
    m_sPripona = kopieOmezena(o.m_sPripona, N_PREDPONA + 1);
    m_bVnitrni = o.m_bVnitrni;
    nastavNazevVykres(o.GetNazevVykres());
    m_sPopis = o.m_sPopis;
    m_sVyrobce = o.m_sVyrobce;
    m_fDrsnost = o.m_fDrsnost;
    m_uMaskaPouziti = o.m_uMaskaPouziti;
    m_uMaskaSiti = o.m_uMaskaSiti;
    m_iPN = o.m_iPN;
    m_iSDR = o.m_iSDR;
    m_uTvar = o.m_uTvar;
    for (auto& [dn, profil] : m_Profily)
        profil->VytvorPopis();
    OznacZmenu();
}

void CVyxMaterial::nastavNazev(const std::wstring& nazev)
{
    if (m_bVykresJakoNazev) {
        m_sNazevVykres = m_sNazev;
        m_bVykresJakoNazev = false;
    }
    m_sNazev = nazev;
}

void CVyxMaterial::nastavNazevVykres(const std::wstring& nazev)
{
    // The text may be this material's own name (as the drawing name).
    if (nazev == m_sNazev) {
        m_bVykresJakoNazev = true;
        m_sNazevVykres.clear();
    } else {
        m_sNazevVykres = nazev;
        m_bVykresJakoNazev = false;
    }
}

void CVyxMaterial::PrevezmiVlastnosti(const CVyxMaterial& other)
{
    prevezmiPopisAMasky(other);
}

namespace {

bool shodneProfily(const CVyxProfil& a, const CVyxProfil& b)
{
    return a.GetDN() == b.GetDN() && std::fabs(a.GetVnitrni() - b.GetVnitrni()) <= 0.001f &&
           std::fabs(a.GetStena() - b.GetStena()) <= 0.0001f && a.MaStejnyKodMontaz(b);
}

} // namespace

bool CVyxMaterial::JeShodny(const CVyxMaterial& o) const
{
    if (m_sNazev != o.m_sNazev || GetNazevVykres() != o.GetNazevVykres() || m_sPopis != o.m_sPopis ||
        m_sVyrobce != o.m_sVyrobce || m_Profily.size() != o.m_Profily.size())
        return false;
    for (auto a = m_Profily.begin(), b = o.m_Profily.begin(); a != m_Profily.end(); ++a, ++b)
        if (!shodneProfily(*a->second, *b->second))
            return false;
    return true;
}

bool CVyxMaterial::PorovnejSProjektem(CVyxMaterial& prichozi, uint32_t& odpoved)
{
    odpoved = 0;
    // A project never changes these texts in the catalogue.
    prichozi.nastavNazevVykres(GetNazevVykres());
    prichozi.m_sPopis = m_sPopis;
    prichozi.m_sVyrobce = m_sVyrobce;

    std::wstring rozdily;
    bool lisiSe = false;
    bool chybi = false;
    for (const auto& [dn, profil] : prichozi.m_Profily) {
        const CVyxProfil* nas = NajdiProfil(dn);
        if (!nas) {
            chybi = true;
            rozdily += L"\n - Chybějící profil: " + profil->GetPopis();
        } else if (!shodneProfily(*nas, *profil)) {
            lisiSe = true;
            rozdily += L"\n - Odlišný profil (obecný: " + nas->GetPopis() + L" - projekt: " + profil->GetPopis() + L")";
        }
    }
    if (!lisiSe && !chybi)
        return true;
    if (!lisiSe) {
        odpoved = TL_ANO;
        return false;
    }
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (nastaveni && nastaveni->DejOdpoved(ZPRAVA_PREPSAT_MATERIAL) != 0) {
        odpoved = static_cast<uint32_t>(nastaveni->DejOdpoved(ZPRAVA_PREPSAT_MATERIAL));
        return false;
    }
    ZpravaKatalogu z;
    z.instrukce = L"Přepsat materiál <" + m_sNazev + L"> v obecnémseznamu materiálem z projektu?";
    z.text = L"Materiál, který je obsažen v projektu se liší od materiálu v obecném seznamu\n"
             L"Pokud odpovíte NE bude materiál v projektu upraven na parametry obecného materiálu";
    z.rozsireni = L"\n\nRozdílné profily:" + rozdily;
    z.tlacitka = TL_ANO | TL_NE | TL_ANO_VSEM | TL_NE_VSEM;
    z.ikona = KAT_IKONA_ZADNA;
    odpoved = ZobrazZpravuKatalogu(z);
    if ((odpoved & ODP_VSEM) && nastaveni)
        nastaveni->ZapamatujOdpoved(ZPRAVA_PREPSAT_MATERIAL, static_cast<int32_t>(odpoved));
    return false;
}

CVyxMaterial* CVyxMaterial::PridejOdkaz(CVyxMaterial** odkaz, uint32_t* misto)
{
    pridejOdkaz(m_Odkazy, odkaz, misto);
    return this;
}

void CVyxMaterial::OdeberOdkaz(CVyxMaterial** odkaz, const uint32_t* misto)
{
    odeberOdkaz(m_Odkazy, odkaz, misto);
}

void CVyxMaterial::PresmerujOdkazy() { presmerujOdkazy(m_Odkazy, this); }

bool CVyxMaterial::MaUzivatele() const
{
    if (JePouzivan())
        return true;
    for (const auto& [dn, profil] : m_Profily)
        if (profil->JePouzivan())
            return true;
    return false;
}

void CVyxMaterial::VymazOdkazy()
{
    m_Odkazy.clear();
    for (auto& [dn, profil] : m_Profily)
        profil->VymazOdkazy();
}

bool CVyxMaterial::nactiProfilyVBloku(os::Archive& ar, bool& oznaceno)
{
    // The records' ends first; their fields then go straight from the bytes into the block.
    // More records than rows hold a DN twice: the surplus goes one by one and is refused there.
    const std::string_view bajty = ar.available();
    const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
    ZaznamProfilu z[POCET_DN];
    std::size_t n = 0;
    std::size_t pozice = 0;
    for (; n < POCET_DN; ++n) {
        const std::size_t delka = dekodujZaznam(b + pozice, bajty.size() - pozice, z[n]);
        if (delka == 0)
            break;
        pozice += delka;
    }
    if (n == 0)
        return false;
    ar.consume(pozice);
    auto* blok = static_cast<BlokProfilu*>(vezmiPamet(n, velikostBloku(n)));
    blok->dalsi = static_cast<BlokProfilu*>(m_pBlokyProfilu);
    blok->pocet = n;
    m_pBlokyProfilu = blok;
    unsigned char* mista = reinterpret_cast<unsigned char*>(blok) + HLAVA_BLOKU;
    const bool dxt = m_iTypPopisu == POPIS_D_X_T;
    for (std::size_t i = 0; i < n; ++i) {
        auto* profil = ::new (mista + i * sizeof(CVyxProfil)) CVyxProfil(this, z[i], true);
        if (!dxt || !hodnotyDxTBezKontroly(profil->m_fVnitrni, profil->m_fStena)) {
            // A profile whose label does not fit leaves its place to the block as it goes.
            std::unique_ptr<CVyxProfil> hlidany(profil);
            profil->zkontrolujNactene();
            (void)hlidany.release();
        }
        if (!m_Profily.vloz(profil->m_iDN, profil)) {
            delete profil;
            VYX_THROW("Nelze vložit nový profil");
        }
        if (!oznaceno) {
            OznacZmenu();
            oznaceno = true;
        }
    }
    return true;
}

void CVyxMaterial::Serialize(os::Archive& ar, bool jenPouzite)
{
    if (ar.isStoring()) {
        ar << VERZE;
        ar << static_cast<uint8_t>(m_iTypPopisu);
        ar << m_bVnitrni;
        ZapisPevnyText(ar, m_sPredpona, N_PREDPONA);
        ZapisPevnyText(ar, m_sPripona, N_PREDPONA);
        ar << m_sNazev << m_sPopis << m_sVyrobce << m_fDrsnost;
        ar.writeWord(m_uMaskaSiti);
        ar.writeWord(m_uMaskaPouziti);
        ar.writeWord(static_cast<uint32_t>(m_iPN));
        ar.writeWord(static_cast<uint32_t>(m_iSDR));
        ar << m_uTvar;
        for (auto& [dn, profil] : m_Profily)
            if (!jenPouzite || profil->JePouzivan())
                profil->Serialize(ar);
        ar << KONEC_SEZNAMU;
        ar << GetNazevVykres();
        return;
    }
    const uint8_t verze = ar.readByte();
    if (verze == KONEC_SEZNAMU) {
        m_iId = -1;
        return;
    }
    if (JeVyssiVerze(verze, VERZE))
        VYX_THROW(VYSSI_VERZE);
    if (verze <= 2) {
        m_iTypPopisu = ar.readBool() ? POPIS_DN : POPIS_D_X_T;
    } else {
        m_iTypPopisu = ar.readByte();
        m_bVnitrni = ar.readBool();
        ctiPevnyText(ar, m_sPredpona, N_PREDPONA, verze >= 4);
        ctiPevnyText(ar, m_sPripona, N_PREDPONA, verze >= 4);
    }
    ctiText(ar, m_sNazev);
    ctiText(ar, m_sPopis);
    ctiText(ar, m_sVyrobce);
    m_fDrsnost = ar.readFloat();
    m_uMaskaSiti = static_cast<uint32_t>(ar.readWord());
    if (m_uMaskaSiti == 0)
        m_uMaskaSiti = 31;
    m_uMaskaPouziti = static_cast<uint32_t>(ar.readWord());
    if (m_uMaskaPouziti == 0)
        m_uMaskaPouziti = 3;
    m_iPN = ar.readWord();
    m_iSDR = ar.readWord();
    if (verze >= 5)
        m_uTvar = ar.readByte();
    uint64_t pocet = verze <= 1 ? ar.readCount() : 0;
    bool oznaceno = false;
    for (uint64_t i = 0; verze >= 2 || i < pocet; ++i) {
        // The end marker at hand ends the list without a profile made for it; a record of
        // the current version at hand is made into its profile at once.
        const std::string_view dalsi = ar.available();
        if (!dalsi.empty() && static_cast<uint8_t>(dalsi[0]) == KONEC_SEZNAMU) {
            ar.consume(1);
            break;
        }
        // A list ended by its marker: the records at hand at once, in a block of their own.
        if (verze >= 2 && nactiProfilyVBloku(ar, oznaceno))
            continue;
        std::unique_ptr<CVyxProfil> profil;
        ZaznamProfilu z;
        if (dekodujZaznam(dalsi, z)) {
            profil.reset(new CVyxProfil(this, z, false));
            ar.consume(z.delka);
            if (m_iTypPopisu != POPIS_D_X_T || !hodnotyDxTBezKontroly(profil->m_fVnitrni, profil->m_fStena))
                profil->zkontrolujNactene();
        } else {
            profil.reset(new CVyxProfil(this, CVyxProfil::ProNacteni{}));
            profil->nactiPoPolozkach(ar);
            if (profil->GetDN() == -1)   // the end marker, also before the count is reached
                break;
        }
        const int32_t dn = profil->GetDN();
        if (!m_Profily.emplace(dn, std::move(profil)).second)
            VYX_THROW("Nelze vložit nový profil");
        // Once is enough: nothing marks the catalogue saved while the record is read.
        if (!oznaceno) {
            OznacZmenu();
            oznaceno = true;
        }
    }
    // The drawing name, mostly the name again, is then not held twice.
    if (verze < 6 || stejnyText(ar, m_sNazev)) {
        m_sNazevVykres.clear();
        m_bVykresJakoNazev = true;
    } else {
        ctiText(ar, m_sNazevVykres);
        m_bVykresJakoNazev = false;
    }
}
