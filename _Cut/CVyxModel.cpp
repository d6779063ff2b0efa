#include "_Cut/CVyxModel.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"

#include "host/Host.h"
#include "host/SystemVariables.h"

#include <array>
#include <cmath>
#include <cwchar>

namespace {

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
    if (n < 0 || std::size_t(n) >= g_Cislo.size()) {
        g_Cislo[0] = L'\0';
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    }
    return g_Cislo.data();
}

const wchar_t* FormatujVysku(double hodnota, double nezadano)
{
    if (hodnota == nezadano) {
        g_Cislo[0] = L'\0';
        return g_Cislo.data();
    }
    return FormatujCislo(hodnota, L"%.2f");
}

std::wstring PosledniSlovo(const std::wstring& text)
{
    const std::size_t mezera = text.rfind(L' ');
    return mezera == std::wstring::npos ? text : text.substr(mezera);
}

void UberTriZnaky(std::wstring& text)
{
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
    const double pulSirky = 0.525 * rozmery.x;
    const double pulVysky = 0.525 * rozmery.y;
    return bod.x > s.x - pulSirky && bod.x < s.x + pulSirky && bod.y > s.y - pulVysky && bod.y < s.y + pulVysky;
}

bool NastavSystemovouPromennou(const wchar_t* nazev, int32_t hodnota)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return false;
    return h->variables().set(nazev, host::Value::int32(hodnota)) == host::Result::Normal;
}

// ---------------------------------------------------------------- plan geometry

bool JsouKolinearniSPrekryvem(const CVyxLine& a, const CVyxLine& b)
{
    if (!a.isColinearTo(b, a.m_Tol))
        return false;
    const double delka = a.m_Zacatek.distanceTo(a.m_Konec);
    return b.m_Zacatek.distanceTo(a.m_Zacatek) < delka || b.m_Konec.distanceTo(a.m_Zacatek) < delka;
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
    double uhel = UhelCary(cara1) - UhelCary(cara2);
    if (uhel >= cad::kTwoPi)
        uhel -= cad::kTwoPi;
    if (uhel < 0.0)
        uhel += cad::kTwoPi;
    return uhel;
}

double NormalizujUhel(double uhel)
{
    if (uhel > cad::kTwoPi)
        uhel -= cad::kTwoPi;
    if (uhel < 0.0)
        uhel += cad::kTwoPi;
    return uhel;
}
