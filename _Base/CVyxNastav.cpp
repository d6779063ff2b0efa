/*
 * Keeps the plug-in's settings in one object that fills itself from the registry in its
 * constructor and writes itself back through Uloz, in the destructor if nobody called it before. A
 * value that is missing or rejected leaves the built-in default standing, so loading ends with a
 * complete object. The settings dialog is called through a registered function pointer and gets
 * copies of the slopes and the interval. The snap functions at the end reach the object through
 * g_pSettings and act only while its switch is on.
 */
#include "_Base/CVyxNastav.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/ProgressWindow.h"

#include "host/Host.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <cmath>
#include <exception>
#include <functional>

namespace {

const std::wstring kKlicNastaveni = std::wstring(REG_KLIC_VYXCUT) + L"Nastaveni";
const std::wstring kDialogy = std::wstring(REG_KLIC_VYXCUT) + L"Dialogy";

// The depth reference (cover, axis, invert) and the unit (mm, m, cm) have three choices each.
constexpr int32_t POSLEDNI_VOLBA = 2;
constexpr int32_t MIN_CAS_UKLADANI = 1;
constexpr int32_t MAX_CAS_UKLADANI = 90;

// A dialog state is read through a buffer of 1000 bytes like every string.
constexpr std::size_t kBufferBytes = 1000;

// On failure the output keeps its old value, so it may be used only after true. The byte widens to
// 0 to 255 and is never negative.
bool CtiBajt(const wchar_t* nazev, int32_t& vystup)
{
    uint8_t b = 0;
    if (!CtiBinarniHodnotu(kKlicNastaveni, nazev, &b, 1))
        return false;
    vystup = b;
    return true;
}

bool CtiStavDialogu(int stranka, std::u16string& jednotky)
{
    os::RegValue v;
    if (os::Registry::getValue(os::Hive::CurrentUser, kDialogy, std::to_wstring(stranka), v) != os::Registry::Ok)
        return false;
    if (v.type != os::RegType::String || v.data.size() > kBufferBytes)
        return false;
    // Every unit up to the terminator the write put last: a width of 0 (the first value of
    // a page never widened, a hidden column) is a unit like any other, not the text's end.
    jednotky.clear();
    // Rebuilds each unit with the low byte first: the bytes 2C 01 give 0x012C, a width of 300. A
    // leftover odd byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < v.data.size(); i += 2)
        jednotky.push_back(static_cast<char16_t>(static_cast<unsigned char>(v.data[i]) |
                                                 (static_cast<unsigned char>(v.data[i + 1]) << 8)));
    // Only one closing zero is removed, so a last column 0 wide keeps its own unit in front of the
    // terminator.
    if (!jednotky.empty() && jednotky.back() == 0)
        jednotky.pop_back();
    return true;
}

// The surfaces whatever their length: the list grows with the user's surfaces and is
// written whole, so the reading buffer of the other strings would lose a long one.
bool CtiPovrchy(std::wstring& text)
{
    os::RegValue v;
    if (os::Registry::getValue(os::Hive::CurrentUser, kKlicNastaveni, L"ImplicitniPovrchy", v) != os::Registry::Ok ||
        v.type != os::RegType::String)
        return false;
    text = os::fromUtf16(v.unitsUpToTerminator());
    return true;
}

// Lays a page out the way Nacti takes it apart: the value first, then one unit per column. Each
// number keeps just its low 16 bits, so 0 to 65535 survives the round trip.
void ZapisStavDialogu(int stranka, const StavDialogu& stav)
{
    std::u16string jednotky;
    jednotky.push_back(static_cast<char16_t>(stav.hodnota & 0xFFFF));
    for (int32_t sirka : stav.sirky)
        jednotky.push_back(static_cast<char16_t>(sirka & 0xFFFF));
    const std::wstring nazev = std::to_wstring(stranka);
    if (int kod = os::Registry::createKey(os::Hive::CurrentUser, kDialogy))
        ChybaZapisuRegistru("Nelze otevřít klíč,nastavení nebude uloženo", kod, __LINE__, __FILE__);
    if (int kod = os::Registry::setValue(os::Hive::CurrentUser, kDialogy, nazev, os::RegValue::units(jednotky)))
        ChybaZapisuRegistru("Nelze uložit TCHAR hodnotu do klíče registru", kod, __LINE__, __FILE__);
}

// The UTF-16 form of a character as one number that orders like its units.
uint64_t klicUtf16(wchar_t c)
{
    // Where wchar_t holds whole code points, U+1F600 becomes the pair D83D DE00 and sorts before
    // U+FF5E, whose key is FF5E0000. Comparing the plain numbers would reverse the two.
    const auto cp = static_cast<uint32_t>(c);
    if (cp < 0x10000)
        return static_cast<uint64_t>(cp) << 16;
    const uint32_t v = cp - 0x10000;
    return (static_cast<uint64_t>(0xD800 + (v >> 10)) << 16) | (0xDC00 + (v & 0x3FF));
}

SpousteniDialoguNastaveni g_SpousteniDialogu = nullptr;

void tiskni(const std::wstring& text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(text);
}

} // namespace

bool PorovnaniUtf16::operator()(const std::wstring& a, const std::wstring& b) const
{
    // The first differing character decides, and when one text is the beginning of the other, the
    // shorter comes first. Equal texts give false both ways, which std::set needs to recognise a
    // duplicate.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        return klicUtf16(a[i]) < klicUtf16(b[i]);
    }
    return a.size() < b.size();
}

CVyxNastav::CVyxNastav()
    : m_Predpony(CVyxPredpony::NactiGlobalniPredponu())
{
    Nacti();
}

void CVyxNastav::Nacti()
{
    CtiNastaveno(NASTAVENO);
    int prepinace = 0;
    if (CtiGlobPrepinace(prepinace))
        Glob_prepinace = prepinace;
    // A depth reference or a unit past the three choices, an interval the settings dialog
    // cannot offer, a slope that is no number: a damaged value, kept as missing.
    int32_t bajt = 0;
    if (CtiBajt(L"TypHloubky", bajt) && bajt <= POSLEDNI_VOLBA)
        TypHloubky = bajt;
    // The && keeps a failed read from using the byte left over from TypHloubky. No lower limit is
    // needed because CtiBajt gives no negative number.
    if (CtiBajt(L"TypJednotek", bajt) && bajt <= POSLEDNI_VOLBA)
        TypJednotek = bajt;

    std::wstring povrchy;
    // An empty stored text counts as missing and brings the default list back.
    if (!CtiPovrchy(povrchy) || povrchy.empty())
        povrchy = VYCHOZI_POVRCHY;
    NastavPovrchyZRetezce(povrchy);

    int cas = 0;
    if (CtiCasUkladani(cas) && cas >= MIN_CAS_UKLADANI && cas <= MAX_CAS_UKLADANI)
        CasUkladani = cas;

    // The object gets its own copy of the table, and VychoziSklonPripojky looks kinds up in that
    // copy.
    m_Faktory = TabulkaParametruSiti;
    m_Tol = cad::Tolerance(0.04, 0.04);

    for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i) {
        StavDialogu& stav = m_StavyDialogu[static_cast<std::size_t>(i)];
        const SirkySloupcu& vychozi = VychoziSirkySloupcu[static_cast<std::size_t>(i)];
        std::u16string jednotky;
        // The defaults go in first, so a page without a readable state is already complete when
        // the loop moves on.
        stav = StavDialogu{0, vychozi};
        if (!CtiStavDialogu(i, jednotky))
            continue;
        SirkySloupcu sirky;
        if (!jednotky.empty()) {
            stav.hodnota = jednotky.front();
            for (std::size_t k = 1; k < jednotky.size(); ++k)
                sirky.push_back(jednotky[k]);
        }
        // Widths are taken all or none: with 4 columns expected, 5 units fit (the value and 4
        // widths), while 4 or 6 units bring the default widths back. The value from the first unit
        // is kept either way.
        stav.sirky = sirky.size() == vychozi.size() ? sirky : vychozi;
    }

    static const wchar_t* const sklony[] = {L"Sklon0", L"Sklon1", L"Sklon2"};
    for (std::size_t i = 0; i < 3; ++i) {
        float sklon = 0;
        if (CtiHodnotuNastaveni(sklony[i], sklon) && std::isfinite(sklon))
            m_Sklony[i] = sklon;
    }
    // The fourth slope has no registry value: it is fixed at 0 here and Uloz leaves it out.
    m_Sklony[3] = 0.0f;
}

void CVyxNastav::Uloz()
{
    std::exception_ptr prvniChyba;
    auto zkus = [&prvniChyba](const std::function<void()>& zapis) {
        try {
            zapis();
        } catch (...) {
            // Keeping an exception_ptr preserves the exception's own type for the rethrow at the
            // end.
            if (!prvniChyba)
                prvniChyba = std::current_exception();
        }
    };
    zkus([this] { UlozNastaveno(NASTAVENO); });
    zkus([this] { UlozGlobPrepinace(Glob_prepinace); });
    zkus([this] {
        const uint8_t b = static_cast<uint8_t>(TypHloubky);
        ZapisBinarniHodnotu(kKlicNastaveni, L"TypHloubky", &b, 1);
    });
    zkus([this] {
        const uint8_t b = static_cast<uint8_t>(TypJednotek);
        ZapisBinarniHodnotu(kKlicNastaveni, L"TypJednotek", &b, 1);
    });
    zkus([this] { UlozCasUkladani(CasUkladani); });
    // An empty set is not written, so the text already in the registry stays and is read again at
    // the next start.
    if (!m_Povrchy.empty())
        zkus([this] { ZapisRetezecDoRegistru(kKlicNastaveni, L"ImplicitniPovrchy", PovrchyJakoRetezec()); });
    for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i)
        zkus([this, i] { ZapisStavDialogu(i, m_StavyDialogu[static_cast<std::size_t>(i)]); });
    static const wchar_t* const sklony[] = {L"Sklon0", L"Sklon1", L"Sklon2"};
    for (std::size_t i = 0; i < 3; ++i)
        zkus([this, i] { UlozSklon(sklony[i], m_Sklony[i]); });
    zkus([this] { m_Predpony.UlozGlobalniPredponu(); });
    // Set before the rethrow: a save that failed in part still counts as done, and the destructor
    // does not try it a second time.
    m_bUlozeno = true;
    if (prvniChyba)
        std::rethrow_exception(prvniChyba);
}

CVyxNastav::~CVyxNastav()
{
    m_RectHlavnihoDialogu.reset();
    if (!m_bUlozeno) {
        // An exception must not leave a destructor: it would end the host.
        try {
            Uloz();
        } catch (const std::exception& e) {
            // The message the user reads, without the place of the throw.
            tiskni(L"\n" + os::fromUtf8(TextVyjimkyProUzivatele(e)));
        }
    }
    m_pPrubeh.reset(); // enables its owner again and destroys its window
}

void CVyxNastav::UlozLocale()
{
    m_UlozenyLocale = JmenoPracovnihoLocale();
}

void CVyxNastav::ObnovLocale()
{
    if (!m_UlozenyLocale)
        return;
    NastavPracovniLocale(*m_UlozenyLocale);
    m_UlozenyLocale.reset();
}

void CVyxNastav::NastavPovrchyZRetezce(const std::wstring& text)
{
    // Replaces the whole set. For example "A;;A;B" leaves A and an empty text: the double ";" adds
    // the empty one, the repeated A merges in the set, and B has no closing ";".
    m_Povrchy.clear();
    std::size_t zacatek = 0;
    for (std::size_t konec = text.find(L';'); konec != std::wstring::npos; konec = text.find(L';', zacatek)) {
        m_Povrchy.insert(text.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
    }
}

std::wstring CVyxNastav::PovrchyJakoRetezec() const
{
    // Closes each surface with ";", without which NastavPovrchyZRetezce would drop the last one.
    // The order is that of PorovnaniUtf16, not the order of entry.
    std::wstring text;
    for (const std::wstring& povrch : m_Povrchy)
        text += povrch + L";";
    return text;
}

void NastavDialogNastaveni(SpousteniDialoguNastaveni spusteni)
{
    g_SpousteniDialogu = spusteni;
}

bool CVyxNastav::SpustDialog(QWidget* rodic)
{
    if (!g_SpousteniDialogu)
        return false;
    // The dialog edits these copies, so Cancel leaves m_Sklony and CasUkladani as they were. It
    // also receives the object itself, and what it changes there directly is not undone here.
    HodnotyDialoguNastaveni hodnoty;
    for (std::size_t i = 0; i < 3; ++i)
        hodnoty.sklony[i] = m_Sklony[i];
    hodnoty.casUkladani = CasUkladani;
    if (!g_SpousteniDialogu(*this, hodnoty, rodic))
        return false;
    NASTAVENO = true;
    for (std::size_t i = 0; i < 3; ++i)
        m_Sklony[i] = static_cast<float>(hodnoty.sklony[i]);
    CasUkladani = hodnoty.casUkladani;
    return true;
}

float CVyxNastav::VychoziSklonPripojky(int32_t druh, int32_t podtyp) const
{
    // Works in two lookups: kind and subtype first become the kind whose defaults apply, then the
    // slope class of that row picks from SklonyPripojek, class 2 giving 3 per mille. A class
    // outside 0 to 3 makes at() throw.
    const int32_t kde = DruhProVychoziHodnoty(druh, podtyp);
    auto it = m_Faktory.find(kde);
    if (it == m_Faktory.end())
        VYX_THROW("Nenalezena síť v mapě sítí, regenerujte");
    return SklonyPripojek.at(static_cast<std::size_t>(it->second.tridaSklonu));
}

bool NastavOsmode(int16_t hodnota)
{
    // OSMODE stays untouched and the result is false when there is no settings object or the
    // switch is off; a missing host also gives false.
    if (!g_pSettings || !g_pSettings->JePrepinac(PREP_UCHOPENI))
        return false;
    host::Host* h = host::Host::instanceOrNull();
    return h && h->variables().set(L"OSMODE", host::Value::int16(hodnota)) == host::Result::Normal;
}

bool ObnovOsmode()
{
    return NastavOsmode(0);
}
