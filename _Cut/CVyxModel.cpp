/*
 * Common tools for texts, the view, plan lines, drawing entities and cursor picking. Numbers are
 * formatted into one shared buffer, so a returned text lasts only until the next formatting call.
 * View functions read the host's system variables through one look-up that yields nothing without
 * a host. Circles and ellipses go through one template that sets the layer, appends and closes. A
 * block insertion is collected in a record first and then handed over as a parameter structure.
 * The two monitors need their candidate list filled beforehand; on each input event they remember
 * the nearest candidate and draw a mark for it.
 */
#include "_Cut/CVyxModel.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"

#include "host/Host.h"
#include "host/SystemVariables.h"
#include "host/Editor.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <optional>

namespace {

// Holds 19 characters and the terminator. FormatujCislo and FormatujVysku both return a pointer to
// it, so a caller that needs two numbers at once must copy the first before asking for the second.
std::array<wchar_t, 20> g_Cislo{};

std::optional<host::Value> promenna(const wchar_t* nazev)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return std::nullopt;
    return h->variables().get(nazev);
}

} // namespace

// ---------------------------------------------------------------- texts and numbers

const wchar_t* FormatujCislo(double hodnota, const wchar_t* format)
{
    // The C library formats in the "C" locale, which the process keeps: a decimal point.
    const int n = std::swprintf(g_Cislo.data(), g_Cislo.size(), format, hodnota);
    // A text of 20 or more characters does not fit and throws. The buffer is emptied first, so an
    // earlier returned pointer shows no half-written number.
    if (n < 0 || std::size_t(n) >= g_Cislo.size()) {
        g_Cislo[0] = L'\0';
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    }
    return g_Cislo.data();
}

const wchar_t* FormatujVysku(double hodnota, double nezadano)
{
    // The unset mark is compared exactly, so it must be the very value that was stored and not a
    // computed one. An unset level gives an empty text, 212.3 gives "212.30".
    if (hodnota == nezadano) {
        g_Cislo[0] = L'\0';
        return g_Cislo.data();
    }
    return FormatujCislo(hodnota, L"%.2f");
}

std::wstring PosledniSlovo(const std::wstring& text)
{
    // The cut is made at the space and keeps it: "DN 300" gives " 300". A text without a space
    // comes back whole.
    const std::size_t mezera = text.rfind(L' ');
    return mezera == std::wstring::npos ? text : text.substr(mezera);
}

void UberTriZnaky(std::wstring& text)
{
    // The size is unsigned, so a text of three or fewer characters is emptied instead of the
    // subtraction wrapping round: "abcde" gives "ab", "ab" gives "".
    text.resize(text.size() > 3 ? text.size() - 3 : 0);
}

// ---------------------------------------------------------------- view and host

bool JeBodVeZobrazeni(const cad::Point2d& bod)
{
    const auto stred = promenna(L"VIEWCTR");
    if (!stred || (stred->kind() != host::Value::Kind::Point2d && stred->kind() != host::Value::Kind::Point3d))
        VYX_THROW("Nelze získat střed aktuálního zobrazení (zoomu)");
    const cad::Point2d s = stred->asPoint2d();
    const cad::Vector2d rozmery = RozmeryPohledu();
    // Half the view size plus five per cent, so points slightly outside the edge still count. A
    // view 100 wide centred at x = 0 takes x between -52.5 and 52.5, the limits themselves
    // excluded.
    const double pulSirky = 0.525 * rozmery.x;
    const double pulVysky = 0.525 * rozmery.y;
    return bod.x > s.x - pulSirky && bod.x < s.x + pulSirky && bod.y > s.y - pulVysky && bod.y < s.y + pulVysky;
}

bool NastavSystemovouPromennou(const wchar_t* nazev, int32_t hodnota)
{
    // False covers both no host and a value the host refuses; only 32-bit integer variables can be
    // set this way.
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return false;
    return h->variables().set(nazev, host::Value::int32(hodnota)) == host::Result::Normal;
}

// ---------------------------------------------------------------- plan geometry

namespace {

// The length of the stretch two collinear lines share, measured along A: negative by the
// gap between them when they do not meet. Nothing for lines that are not collinear.
std::optional<double> spolecnaDelka(const CVyxLine& a, const CVyxLine& b)
{
    // The negated test also refuses a length that is not a number, and it keeps the division below
    // from a zero length.
    const double delka = a.m_Zacatek.distanceTo(a.m_Konec);
    if (!(delka > 0.0) || !a.isColinearTo(b, a.m_Tol))
        return std::nullopt;
    // With a unit direction the dot products are distances along A from its start. The minimum and
    // maximum make B's own direction irrelevant. For A from 0 to 10: B from 12 to 8 gives 10 - 8 =
    // 2, B from 13 to 15 gives 10 - 13 = -3, and B from -5 to -2 gives -2 - 0 = -2.
    const cad::Vector2d smer = (a.m_Konec - a.m_Zacatek) / delka;
    const double t1 = (b.m_Zacatek - a.m_Zacatek).dot(smer);
    const double t2 = (b.m_Konec - a.m_Zacatek).dot(smer);
    return std::min(delka, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2));
}

} // namespace

bool JsouKolinearniSPrekryvem(const CVyxLine& a, const CVyxLine& b)
{
    // Measured from A's start only, a collinear line lying before it counted, and lines
    // a gap apart were joined across it.
    const std::optional<double> spolecna = spolecnaDelka(a, b);
    // The shared stretch must be longer than A's tolerance, so lines that only touch at their ends
    // do not count. The tolerance is taken from the first line alone.
    return spolecna && *spolecna > a.m_Tol.equalPoint;
}

bool JsouKolinearniSeStykem(const CVyxLine& a, const CVyxLine& b)
{
    const std::optional<double> spolecna = spolecnaDelka(a, b);
    // Here touching is enough, and a gap up to the tolerance is bridged: with 0.001 a gap of
    // 0.0005 passes and one of 0.002 does not.
    return spolecna && *spolecna >= -a.m_Tol.equalPoint;
}

double UhelBodu(const cad::Point2d& a, const cad::Point2d& b)
{
    return cad::angleBetweenPoints(a, b);
}

double UhelCary(const CVyxLine& cara)
{
    return UhelBodu(cara.m_Zacatek, cara.m_Konec);
}

double UhelMeziCarami(const CVyxLine& cara1, const CVyxLine& cara2)
{
    // The order of the lines matters: angles of 30 and 90 degrees give -60, turned to 300, while
    // the swapped call gives 60. One correction is enough as long as both angles lie within one
    // full turn.
    double uhel = UhelCary(cara1) - UhelCary(cara2);
    if (uhel >= cad::kTwoPi)
        uhel -= cad::kTwoPi;
    if (uhel < 0.0)
        uhel += cad::kTwoPi;
    return uhel;
}

double NormalizujUhel(double uhel)
{
    // Only one turn is added or taken off, so the input must lie between -2 pi and 4 pi. Exactly 2
    // pi stays as it is, whereas UhelMeziCarami turns it to 0.
    if (uhel > cad::kTwoPi)
        uhel -= cad::kTwoPi;
    if (uhel < 0.0)
        uhel += cad::kTwoPi;
    return uhel;
}

void OtocCaru(CVyxLine& cara)
{
    // The start stays and the end is mirrored through it, so the line covers other ground
    // afterwards: (1,1)-(4,5) becomes (1,1)-(-2,-3).
    const cad::Point2d novyKonec = cara.m_Zacatek + (cara.m_Zacatek - cara.m_Konec);
    cara.m_Konec = novyKonec;
    // The base line keeps geometry of its own and must be rebuilt whenever the end points change,
    // else what it answers would still describe the old line.
    static_cast<cad::Line2d&>(cara) = cad::Line2d(cara.m_Zacatek, cara.m_Konec);
}

void ObratCaru(CVyxLine& cara)
{
    // Unlike OtocCaru this leaves the line in place and only reverses its direction.
    std::swap(cara.m_Zacatek, cara.m_Konec);
    static_cast<cad::Line2d&>(cara) = cad::Line2d(cara.m_Zacatek, cara.m_Konec);
}

// ---------------------------------------------------------------- view and host (more)

cad::BlockTableRecord* OtevriModelSpace(cad::Database* db)
{
    cad::BlockTableRecord* ms = nullptr;
    // A missing database is turned into an error status, so it ends in the same exception as a
    // failed opening. The caller never gets null; the record is handed over open for writing.
    const cad::Status s = db ? db->open(db->modelSpace(), cad::OpenMode::Write, ms) : cad::Status::NullObjectId;
    if (s != cad::Status::Success || !ms)
        VYX_THROW_CODE("Nelze otevřít pBlockTableRecord Modelu", static_cast<int>(s));
    return ms;
}

bool NastavKurzorNaBod(const cad::Point3d& bod)
{
    host::Host* h = host::Host::instanceOrNull();
    const auto stred = promenna(L"VIEWCTR");
    const auto vyska = promenna(L"VIEWSIZE");
    const auto obrazovka = promenna(L"SCREENSIZE");
    if (!h || !stred || !vyska || !obrazovka || !vyska->isNumber())
        return false;
    const cad::Point2d s = stred->asPoint2d();
    const cad::Point2d pixely = obrazovka->asPoint2d();
    const double v = vyska->asReal();
    if (v <= 0.0 || pixely.x <= 0.0 || pixely.y <= 0.0)
        return false;
    // The view gives only its height, so the width follows from the pixel proportions. With height
    // 100 and 1600 x 800 pixels it is 200; for a view centred at (0,0) the point (50,25) falls on
    // pixel (1200,200). Pixel rows count downwards, hence the subtraction from the top edge.
    const double sirka = v * pixely.x / pixely.y;
    const double px = (bod.x - (s.x - sirka / 2.0)) / sirka * pixely.x;
    const double py = ((s.y + v / 2.0) - bod.y) / v * pixely.y;
    // A point outside the screen leaves the cursor where it is. The upper limits are excluded so
    // that the truncated values remain valid pixel positions.
    if (!(px >= 0.0 && px < pixely.x && py >= 0.0 && py < pixely.y))
        return false;
    h->editor().setCursorPosition(static_cast<int>(px), static_cast<int>(py));
    return true;
}

int ZobrazZpravu(const wchar_t* text, const wchar_t* titulek, int typ)
{
    // The message-box type word: buttons in the low nibble (sets 0-6), the icon in the next
    // one, the default button in bits 8-11.
    const int sada = typ & 0xF;
    // An unknown button set falls back to a single OK. For example, 0x124 splits into button set
    // 4, the question icon and default button 1.
    const ui::Buttons tlacitka = sada <= 6 ? static_cast<ui::Buttons>(sada) : ui::Buttons::Ok;
    ui::Icon ikona = ui::Icon::None;
    switch (typ & 0xF0) {
    case 0x10: ikona = ui::Icon::Error; break;
    case 0x20: ikona = ui::Icon::Question; break;
    case 0x30: ikona = ui::Icon::Warning; break;
    case 0x40: ikona = ui::Icon::Information; break;
    default: break;
    }
    return ui::messageBox(nullptr, text ? text : L"", titulek ? titulek : L"", tlacitka, ikona, (typ >> 8) & 0xF);
}

int NastavPrepinac(int32_t& prepinace, int maska, bool nastavit)
{
    // The two branches return different things: setting returns the new word, clearing the word
    // before the change. Clearing mask 2 in 6 leaves 4 and returns 6, from which the caller can
    // tell that the bit was set.
    if (nastavit) {
        prepinace |= maska;
        return prepinace;
    }
    const int predchozi = prepinace;
    prepinace &= ~maska;
    return predchozi;
}

// ---------------------------------------------------------------- entities

int VytvorValec(const cad::Point3d& zacatek, const cad::Point3d& konec, double prumer,
                std::unique_ptr<cad::Solid3d>& teleso)
{
    constexpr int kNeplatny = 3;
    // Emptied first and filled only after the last step succeeds, so on a non-zero result the
    // caller holds no body.
    teleso.reset();
    if (!(prumer > 0.0))
        return kNeplatny;
    const cad::Vector3d osa = konec - zacatek;
    const double delka = osa.length();
    if (!(delka > 1e-9))
        return kNeplatny;
    std::unique_ptr<cad::Region> oblast;
    // The circle is laid at the start point across the unit axis; the extrusion then uses the full
    // axis vector, whose length is the height of the cylinder.
    if (cad::Status s = cad::Region::fromCircle(zacatek, prumer / 2.0, osa / delka, oblast); s != cad::Status::Success)
        return static_cast<int>(s);
    if (!oblast)
        return kNeplatny;
    auto novy = std::make_unique<cad::Solid3d>();
    if (cad::Status s = novy->extrude(*oblast, osa, 0.0); s != cad::Status::Success)
        return static_cast<int>(s);
    teleso = std::move(novy);
    return 0;
}

namespace {
template <class T>
cad::ObjectId pridej(std::unique_ptr<T> entita, T** vystup, cad::ObjectId& id, cad::BlockTableRecord* zaznam,
                     cad::ObjectId hladina)
{
    if (vystup)
        *vystup = nullptr;
    if (!zaznam)
        VYX_THROW("AcDbBlockTableRecord není otevřen pro zápis");
    // Ownership passes to the record on appending, so the plain pointer is kept for the steps
    // after it.
    T* e = entita.get();
    if (!hladina.isNull())
        e->setLayer(hladina);
    if (cad::Status s = zaznam->appendEntity(std::move(entita), &id); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze přidat entitu do AcDbBlockTableRecord", static_cast<int>(s));
    // Done after appending, with the database of the record the entity now belongs to.
    NastavDleHladiny(e, zaznam->database());
    e->close();
    // Set only at the end, so after an exception the caller's pointer is null. The entity it
    // points to is already closed.
    if (vystup)
        *vystup = e;
    return id;
}
} // namespace

cad::ObjectId VytvorKruh(cad::ObjectId& id, cad::Circle** kruh, const cad::Point3d& stred, double prumer,
                         cad::BlockTableRecord* zaznam, cad::ObjectId hladina)
{
    return pridej(std::make_unique<cad::Circle>(stred, prumer / 2.0), kruh, id, zaznam, hladina);
}

cad::ObjectId VytvorElipsu(cad::ObjectId& id, cad::Ellipse** elipsa, const cad::Point3d& stred, double sirka,
                           double vyska, cad::BlockTableRecord* zaznam, cad::ObjectId hladina)
{
    // The major axis must be the longer one, so that the ratio does not exceed 1. Width 2 and
    // height 6 give the axis (0,3,0) and the ratio 1/3; two zero sizes give the ratio 1 instead of
    // dividing by zero.
    const bool podelX = sirka > vyska;
    const double vetsi = podelX ? sirka : vyska;
    const double mensi = podelX ? vyska : sirka;
    const cad::Vector3d hlavni = podelX ? cad::Vector3d(vetsi / 2.0, 0.0, 0.0) : cad::Vector3d(0.0, vetsi / 2.0, 0.0);
    const double pomer = vetsi > 0.0 ? mensi / vetsi : 1.0;
    return pridej(std::make_unique<cad::Ellipse>(stred, cad::Vector3d::zAxis(), hlavni, pomer), elipsa, id, zaznam,
                  hladina);
}

cad::ObjectId VytvorSvislyText(cad::BlockTableRecord* zaznam, const cad::Point2d& bod, const std::wstring& text,
                               cad::ObjectId styl, cad::ObjectId hladina)
{
    // The text is placed 2.0 above the point and turned a quarter turn, in radians: the point
    // (10,5) gives the position (10,7).
    ParametryTextu p = NovyParametryTextu({bod.x, bod.y + 2.0, 0.0}, text, hladina, styl, 2.0,
                                          1.5707963267948966, 1.0, 0, 2);
    cad::Text* t = nullptr;
    return VytvorText(t, p, zaznam);
}

cad::Status OtevriMLeaderProZapis(cad::Multileader*& mleader, cad::ObjectId id)
{
    // Failures come back as a status here, not as an exception, so the caller must test it before
    // using the pointer.
    mleader = nullptr;
    cad::Database* db = id.database();
    if (!db)
        return cad::Status::NullObjectId;
    return db->open(id, cad::OpenMode::Write, mleader);
}

// ---------------------------------------------------------------- records

HodnotaDynVlastnosti DynHodnota(int16_t hodnota)
{
    // Druh tells the reader which member holds the value, so the two are always set together.
    HodnotaDynVlastnosti h;
    h.Druh = DYN_SHORT;
    h.Cele = hodnota;
    return h;
}

HodnotaDynVlastnosti DynHodnota(double hodnota)
{
    HodnotaDynVlastnosti h;
    h.Druh = DYN_REAL;
    h.Realne = hodnota;
    return h;
}

// Does not pass through Vycisti, so the scales are not checked at this point.
VlozeniBloku::VlozeniBloku() = default;

VlozeniBloku::VlozeniBloku(cad::ObjectId blok, const cad::Point2d& bod, cad::ObjectId hladina, double rotace,
                           double meritkoX, double meritkoY)
    : VlozeniBloku(blok, cad::Point3d(bod.x, bod.y, 0.0), hladina, rotace, meritkoX, meritkoY)
{
}

// A y scale of 0 means the same as x: scales 2 and 0 give 2 and 2. An x scale of 0 is still
// refused by Vycisti.
VlozeniBloku::VlozeniBloku(cad::ObjectId blok, const cad::Point3d& bod, cad::ObjectId hladina, double rotace,
                           double meritkoX, double meritkoY)
    : Blok(blok), Hladina(hladina), Vlozeni(bod), Rotace(rotace), MeritkoX(meritkoX),
      MeritkoY(meritkoY == 0.0 ? meritkoX : meritkoY), Cislo(1)
{
    Vycisti();
}

void VlozeniBloku::Vycisti()
{
    // Checked before anything is cleared, so a refused scale leaves the lists untouched. Block,
    // layer, position and scales stay, which lets one record serve for several insertions.
    if (MeritkoX == 0.0 || MeritkoY == 0.0)
        VYX_THROW("Měřítko bloku nelze nastavit na 0");
    Atributy.clear();
    DynVlastnosti.clear();
}

ParametryAtributu& VlozeniBloku::PridejAtribut(const std::wstring& tag, const std::wstring& text, bool viceradkovy)
{
    ParametryAtributu a;
    a.Text = text;
    a.Viceradkovy = viceradkovy;
    // The first text of a tag wins: adding the same tag again changes nothing and returns the
    // existing entry. The returned reference allows further settings, and it ends with the next
    // Vycisti.
    return Atributy.emplace(tag, a).first->second;
}

void VlozeniBloku::PridejDynVlastnost(const std::wstring& nazev, double hodnota)
{
    DynVlastnosti.emplace(nazev, DynHodnota(hodnota));
}

void VlozeniBloku::NastavZrcadleni(bool zrcadlit)
{
    // The cast picks the short overload; a plain int would be ambiguous between short and double.
    DynVlastnosti.emplace(L"ZRC_HORIZ", DynHodnota(static_cast<int16_t>(zrcadlit ? 1 : 0)));
}

void VlozeniBloku::NastavZobrazeni(const std::wstring& stav)
{
    HodnotaDynVlastnosti h;
    h.Druh = DYN_TEXT;
    h.Text = stav;
    DynVlastnosti.emplace(L"ZOBRAZENI", h);
}

ParametryBloku VlozeniBloku::DejParametry() const
{
    ParametryBloku p;
    p.Blok = Blok;
    p.Hladina = Hladina;
    p.Vlozeni = Vlozeni;
    p.Rotace = Rotace;
    p.MeritkoX = MeritkoX;
    p.MeritkoY = MeritkoY;
    p.Atributy = Atributy;
    // The lists are copied, so this record may be changed or cleared afterwards without touching
    // the parameters already handed out.
    p.DynVlastnosti.Vlastnosti = DynVlastnosti;
    return p;
}

ParametryTextu NovyParametryTextu(const cad::Point3d& pozice, const std::wstring& text, cad::ObjectId hladina,
                                  cad::ObjectId styl, double vyska, double rotace, double sirkovyFaktor,
                                  int32_t horizontalni, int32_t vertikalni)
{
    // Height, rotation and width factor are neighbouring doubles, and the two modes neighbouring
    // integers, so a swapped pair compiles unnoticed; keep to the order of the parameters.
    ParametryTextu p;
    p.Pozice = pozice;
    p.Text = text;
    p.Hladina = hladina;
    p.TextovyStyl = styl;
    p.Vyska = vyska;
    p.Rotace = rotace;
    p.SirkovyFaktor = sirkovyFaktor;
    p.HorizontalniRezim = horizontalni;
    p.VertikalniRezim = vertikalni;
    p.Cislo = 7;
    return p;
}

// ---------------------------------------------------------------- input-point monitors

CVyxPointMonitor::CVyxPointMonitor(CVyxObj* vlastnik, int32_t rezim) : m_pVlastnik(vlastnik), m_iRezim(rezim) {}

const KandidatMonitoru& CVyxPointMonitor::NajdiNejblizsiBod(const cad::Point2d& bod) const
{
    if (m_Kandidati.empty())
        VYX_THROW("Seznam kandidátů je prázdný");
    // The result refers into the candidate list itself and must not outlive a change of that list.
    // At equal distances the earlier candidate wins: distances 5, 3, 3 give the second.
    const KandidatMonitoru* nejblizsi = &m_Kandidati.front();
    double nejmensi = nejblizsi->bod.distanceTo(bod);
    for (const KandidatMonitoru& k : m_Kandidati) {
        const double d = k.bod.distanceTo(bod);
        if (d < nejmensi) {
            nejmensi = d;
            nejblizsi = &k;
        }
    }
    return *nejblizsi;
}

void CVyxPointMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    // Cleared on every event, so a pick from an earlier cursor position does not survive an event
    // without a computed point. The empty list is sorted out here because the search would throw.
    m_pPrichyceny = nullptr;
    if (!vstup.pointComputed || m_Kandidati.empty())
        return;
    // Compared in plan only and without a distance limit: the nearest candidate is taken however
    // far the cursor is.
    const KandidatMonitoru& k = NajdiNejblizsiBod({vstup.computedPoint.x, vstup.computedPoint.y});
    m_pPrichyceny = &k;
    const cad::Point3d stred(k.bod.x, k.bod.y, 0.0);
    kresba.traits().color = cad::Color::fromRgb(255, 255, 0);
    kresba.circle(stred, 0.5 * JednotkaZnacky());
    if (m_bPopis)
        if (host::Host* h = host::Host::instanceOrNull())
            h->editor().setStatusText(-1, k.popis);
    // The line back to the base point is drawn only when one has been set.
    if (m_pZaklad)
        kresba.line(stred, cad::Point3d(m_pZaklad->x, m_pZaklad->y, 0.0));
}

CVyxDirectionMonitor::CVyxDirectionMonitor(CVyxObj* vlastnik, double x, double y)
    : CVyxPointMonitor(vlastnik, 0), m_Zaklad(x, y, 0.0), m_DruhyBod(0.0, 0.0, 0.0)
{
    m_bPopis = false;
}

void CVyxDirectionMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    // The arrow alone marks the candidate: no circle as the point monitor draws.
    m_pPrichyceny = nullptr;
    // Leaving here keeps m_DruhyBod at the last candidate, or at the origin before the first one;
    // whether there is a current pick is told by m_pPrichyceny alone.
    if (!vstup.pointComputed || m_Kandidati.empty())
        return;
    m_pPrichyceny = &NajdiNejblizsiBod({vstup.computedPoint.x, vstup.computedPoint.y});
    const cad::Point3d cil(m_pPrichyceny->bod.x, m_pPrichyceny->bod.y, 0.0);
    m_DruhyBod = cil;
    kresba.traits().color = cad::Color::fromRgb(255, 255, 0);
    kresba.line(m_Zaklad, cil);
    // An arrow head at the candidate, pointing at it.
    const cad::Vector3d d = (m_Zaklad - cil).normal();
    const double u = JednotkaZnacky();
    // Turns the unit vector, which points from the candidate back to the base, by the angle in
    // radians within the plan.
    auto otoc = [&](double uhel) {
        return cad::Vector3d(d.x * std::cos(uhel) - d.y * std::sin(uhel), d.x * std::sin(uhel) + d.y * std::cos(uhel), 0.0);
    };
    // Both wings are 2u long and lie 0.55 rad, about 31.5 degrees, to either side of the shaft;
    // the polyline runs through the candidate as its tip.
    kresba.polyline({cil + otoc(-0.55) * (2.0 * u), cil, cil + otoc(0.55) * (2.0 * u)});
}
