/*
 * Obtains terrain heights from the user, as a number picked out of a drawing text or typed at a
 * point, and interpolates two of them to a target. InterpolujTerenZTextu hands over from the
 * dialog and reads one text or calls InterpolujZTextu, which runs VyskaZTextu twice and passes the
 * mode of the first answer to the second. NEZADANO marks a missing height internally and is turned
 * into an empty optional or false before it reaches the callers of the interpolation.
 */
#include "_Cut/VyxCutObecne.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxVyber.h"
#include "_Spolecny/VyxDraw.h"
#include "host/Host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Whatever its length: a height read from a text may be a long number.
std::wstring sTriDesetinnymi(double hodnota) { return FormatujZpravu(L"%.3f", hodnota); }

// Without loaded settings the interpolation still gets a tolerance, built from 0.04.
cad::Tolerance toleranceInterpolace() { return g_pSettings ? g_pSettings->m_Tol : cad::Tolerance(0.04, 0.04); }

constexpr const wchar_t* VYZVA_1 = L"Zadej 1. terén k interpolaci - vyber text, mtext, multileader (i v bloku nebo v "
                                   L"referenci), nebo atribut: <Enter - zadat výšku přímo>";
constexpr const wchar_t* VYZVA_2 = L"Zadej 2. terén k interpolaci - vyber text, mtext, multileader (i v bloku nebo v "
                                   L"referenci), nebo atribut: <Enter - zadat výšku přímo>";

} // namespace

// The text is changed even when the result is false. "245,3" becomes "245.3" and passes; "1,234.5"
// becomes "1.234.5" and fails because of the second point.
bool NormalizujZadanouVysku(std::wstring& vstup)
{
    if (vstup.size() > 255)
        vstup.resize(255);
    for (wchar_t& z : vstup)
        if (z == L',')
            z = L'.';
    return JeDesetinneCislo(vstup);
}

std::optional<double> VyskaZCisla(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r'))
        ++i;
    // Only the plain decimal form: no exponent, no hexadecimal, no infinity.
    std::string cislo;
    // A plus sign is skipped and not copied, because std::from_chars accepts only a minus.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-')
            cislo.push_back('-');
        ++i;
    }
    bool cislice = false;
    bool tecka = false;
    for (; i < text.size(); ++i) {
        const wchar_t z = text[i];
        if (z >= L'0' && z <= L'9') {
            cislo.push_back(char(z));
            cislice = true;
        } else if (z == L'.' && !tecka) {
            // Only the first point belongs to the number; a second one ends it, so "245.30.1"
            // gives 245.30.
            cislo.push_back('.');
            tecka = true;
        } else {
            break;
        }
    }
    // A lone sign or point is not a number.
    if (!cislice)
        return std::nullopt;
    double hodnota = 0.0;
    const auto [konec, chyba] = std::from_chars(cislo.data(), cislo.data() + cislo.size(), hodnota);
    if (chyba == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is no height.
        const std::size_t tecka = cislo.find('.');
        const std::string cele = cislo.substr(0, tecka);
        // The range error does not tell which end was passed, so the integer part decides: a
        // nonzero digit there means the number is too large, otherwise it is a fraction too close
        // to zero.
        if (cele.find_first_of("123456789") == std::string::npos)
            return 0.0;
        return std::nullopt;
    }
    if (chyba != std::errc() || !std::isfinite(hodnota))
        return std::nullopt;
    return hodnota;
}

std::optional<double> VyskaZVybranehoTextu(std::wstring text)
{
    // Heights are written with a decimal comma as often as with a point.
    std::replace(text.begin(), text.end(), L',', L'.');
    return VyskaZCisla(text);
}

bool ZadejVysku(std::wstring& text, double vychozi)
{
    // A default of zero or less is not offered, and the prompt then refuses an empty answer.
    const bool sVychozi = vychozi > 0.0;
    const std::wstring vyzva = sVychozi ? FormatujZpravu(L"\nZadej výšku <%.3f>: ", vychozi) : L"\nZadej výšku: ";
    for (;;) {
        host::PromptResult<std::wstring> r =
            host::editor().getString(vyzva, false, sVychozi ? 0 : int(host::InputNoEmpty));
        if (r.status == host::Result::Cancel)
            return false;
        // Any status other than an answer, Enter or cancel asks again.
        if (r.status != host::Result::Normal && r.status != host::Result::None)
            continue;
        std::wstring vstup = r.status == host::Result::None ? std::wstring() : r.value;
        const bool cislo = NormalizujZadanouVysku(vstup);
        // Tested before the number check, because the empty answer that takes the default is not a
        // number itself.
        if (vstup.empty() && sVychozi) {
            text = sTriDesetinnymi(vychozi);
            return true;
        }
        if (cislo) {
            text = vstup;
            return true;
        }
        TiskniNaPrikazovyRadek(L"\nZadaný text není převoditelný na číslo v desetinném formátu, zadej znova");
    }
}

int VyskaZTextu(double& vyska, cad::Point2d& poloha, const cad::Point2d& referencni, const wchar_t* vyzva,
                int rezim)
{
    std::wstring text;
    const cad::Point3d ref{referencni.x, referencni.y, 0.0};
    // Enter at the text prompt gives VYBER_NIC, which continues in the typing branch below. A call
    // that starts with VYBER_NIC skips the picking altogether.
    if (rezim == VYBER_NORMAL) {
        // Any text: its leading number is the height ("245.30 m n.m." gives 245.30).
        rezim = VyberText(poloha, text, false, vyzva, false);
        if (rezim != VYBER_NORMAL && rezim != VYBER_NIC)
            return VYBER_ZRUSENO;
    }
    if (rezim == VYBER_NIC) {
        host::PromptResult<cad::Point3d> p =
            host::editor().getPoint(ref, L"\nVyber bod pro interpolaci: ", host::InputNoEmpty);
        if (p.status != host::Result::Normal)
            return VYBER_ZRUSENO;
        poloha = {p.value.x, p.value.y};
        // The Z of the picked point is the default height: a point at 245.3 offers 245.300, a
        // point at zero offers none.
        if (!ZadejVysku(text, p.value.z))
            return VYBER_ZRUSENO;
    } else if (rezim == VYBER_NORMAL) {
        TiskniNaPrikazovyRadek(
            FormatujZpravu(L"\nVybraný text je: %ls, bod: %f, %f", text.c_str(), poloha.x, poloha.y));
        // The frames and the line show which text was taken and where the target lies before the
        // user confirms the position.
        NakresliDocasnyRamecek(poloha, 2);
        NakresliDocasnyRamecek(referencni, 4);
        NakresliDocasnouUsecku(poloha, referencni, 0, -3);
        host::PromptResult<cad::Point3d> p =
            host::editor().getPoint(ref, L"\nVyber bod pro interpolaci <Enter - referenční bod textu>: ");
        // Another point replaces only the plan position; the height still comes from the text.
        // Enter keeps the position that the text selection returned.
        if (p.status == host::Result::Normal)
            poloha = {p.value.x, p.value.y};
        else if (p.status != host::Result::None)
            return VYBER_ZRUSENO;
    } else {
        return VYBER_ZRUSENO;
    }
    const std::optional<double> h = VyskaZVybranehoTextu(text);
    // A text that does not begin with a number ends the same way as a cancel, with the height set
    // to NEZADANO.
    if (!h) {
        vyska = NEZADANO;
        return VYBER_ZRUSENO;
    }
    vyska = *h;
    return rezim;
}

std::optional<double> InterpolujZTextu(const cad::Point2d& cil)
{
    double h1 = NEZADANO;
    double h2 = NEZADANO;
    cad::Point2d p1;
    cad::Point2d p2;
    // The returned mode is kept for the second height: after a typed first height the second
    // prompt goes straight to picking a point and typing.
    const int rezim = VyskaZTextu(h1, p1, cil, VYZVA_1, VYBER_NORMAL);
    if (rezim == VYBER_ZRUSENO)
        return std::nullopt;
    // A second text without a leading number also ends here, and the first height is then used
    // unchanged, whatever its distance from the target.
    if (VyskaZTextu(h2, p2, cil, VYZVA_2, rezim) == VYBER_ZRUSENO)
        return h1;
    // Two texts at one place with different heights give no height (the message says
    // why): the interpolation has failed, and a caller must not take -1000 for a height.
    const double h = InterpolujVysku(p1, h1, p2, h2, cil, toleranceInterpolace().equalPoint);
    if (h == NEZADANO)
        return std::nullopt;
    return h;
}

bool InterpolujZTextu(std::wstring& text, const cad::Point2d& cil)
{
    const std::optional<double> h = InterpolujZTextu(cil);
    if (!h)
        return false;
    text = sTriDesetinnymi(*h);
    return true;
}

// `text` and `vyska` are written only on success, so after false the caller still has its former
// values. A null point returns before the dialog is touched.
bool InterpolujTerenZTextu(std::wstring& text, CVyxBod* bod, bool jedenText, double& vyska)
{
    if (!bod)
        return false;
    HlavniDialog().GoToEditor();
    bod->UkazVeVykresu();
    if (jedenText) {
        cad::Point2d poloha;
        std::wstring vybrany;
        // Only a picked text is accepted here; there is no fallback to typing as in the two-text
        // way.
        if (VyberText(poloha, vybrany, false) != VYBER_NORMAL)
            return false;
        const std::optional<double> h = VyskaZCisla(vybrany);
        if (!h)
            return false;
        text = vybrany;
        vyska = *h;
        return true;
    }
    // The position of the break point is the target of the interpolation.
    const std::optional<double> h = InterpolujZTextu(bod->GetPoloha());
    if (!h)
        return false;
    vyska = *h;
    text = sTriDesetinnymi(*h);
    return true;
}
