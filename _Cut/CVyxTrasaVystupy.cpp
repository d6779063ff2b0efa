// The route's own lines of the setting-out table (drawing table and CSV) and of the three
// CSV reports: the route list, the excavation areas and the manholes. The network and the
// project frame them (CVyxSitExport.cpp).
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVystupy.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

namespace {

// The break points of the table: all of them, or the first and the last.
std::vector<CVyxLomBod*> vybraneLomy(const CVyxTrasa& trasa, int32_t sloupce)
{
    const auto& lomy = trasa.GetLomy();
    if (lomy.empty())
        return {};
    if (sloupce & SOUR_VSECHNY_BODY)
        return {lomy.begin(), lomy.end()};
    if (lomy.size() == 1)
        return {lomy.front()};
    return {lomy.front(), lomy.back()};
}

bool zadana(double hodnota) { return hodnota != NEZADANO; }

} // namespace

// ---------------------------------------------------------------------------------------
// Shared helpers

std::wstring KratkyNazev(const std::wstring& nazev)
{
    const std::size_t mezera = nazev.rfind(L' ');
    return mezera == std::wstring::npos ? nazev : nazev.substr(mezera);
}

std::wstring CisloProudu(double hodnota)
{
    // What a stream writes by default (six significant digits), with a decimal comma.
    wchar_t text[64];
    std::swprintf(text, 64, L"%g", hodnota);
    std::wstring vysledek = text;
    std::replace(vysledek.begin(), vysledek.end(), L'.', L',');
    return vysledek;
}

RadekTabulky& RadekSBunkami(CVyxTabulka& tabulka, std::size_t pocet)
{
    RadekTabulky& radek = tabulka.PridejRadek();
    radek.Bunky.resize(std::max(pocet, radek.Bunky.size()), BunkaTabulky{L"", 4});
    return radek;
}

void NastavCisloBunky(RadekTabulky& radek, std::size_t index, double hodnota, const wchar_t* format)
{
    // Printed whole, however long: a number too long for its cell is refused by the grouping.
    const std::wstring text = FormatujZpravu(format, hodnota);
    wchar_t skupiny[30];
    OddelTisice(text.c_str(), skupiny);
    if (index >= radek.Bunky.size())
        radek.Bunky.resize(index + 1, BunkaTabulky{L"", 4});
    radek.Bunky[index] = BunkaTabulky{skupiny, 4};
}

// ---------------------------------------------------------------------------------------
// Setting-out table

void CVyxTrasa::SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka)
{
    const int32_t f = volby.priznaky;
    const std::size_t sloupcu = std::max<std::size_t>(1, tabulka.Sloupce.size());
    RadekTabulky& nazev = RadekSBunkami(tabulka, sloupcu);
    nazev.Sloucen = true;
    nazev.Bunky[0].Text = GetNazev();

    for (CVyxLomBod* lom : vybraneLomy(*this, f)) {
        RadekTabulky& radek = RadekSBunkami(tabulka, tabulka.Sloupce.size());
        std::size_t k = 0;
        const auto text = [&](const std::wstring& t) {
            if (k >= radek.Bunky.size())
                radek.Bunky.resize(k + 1, BunkaTabulky{L"", 4});
            radek.Bunky[k++].Text = t;
        };
        // A height that is not set leaves its cell empty; the cell still counts.
        const auto cislo = [&](double hodnota, const wchar_t* format) {
            if (zadana(hodnota))
                NastavCisloBunky(radek, k, hodnota, format);
            else if (k >= radek.Bunky.size())
                radek.Bunky.resize(k + 1, BunkaTabulky{L"", 4});
            ++k;
        };
        if (f & SOUR_NAZEV)
            text(lom->GetName());
        if (f & SOUR_XY) {
            const cad::Point2d p = lom->GetPoloha();
            // The coordinates moved into the quadrant the national grid uses.
            if (f & SOUR_PROHODIT) {
                NastavCisloBunky(radek, k++, std::fabs(p.y), L"%.3f");
                NastavCisloBunky(radek, k++, std::fabs(p.x), L"%.3f");
            } else {
                NastavCisloBunky(radek, k++, p.x, L"%.3f");
                NastavCisloBunky(radek, k++, p.y, L"%.3f");
            }
        }
        if (f & SOUR_STANICENI)
            NastavCisloBunky(radek, k++, lom->GetStaniceni(), L"%.2f");
        if (f & SOUR_PT)
            cislo(lom->GetVyskaTerenu(0), L"%.2f");
        if (f & SOUR_UT)
            cislo(lom->GetVyskaTerenu(1), L"%.2f");
        if (f & SOUR_HTU)
            cislo(lom->GetVyskaTerenu(2), L"%.2f");
        if (f & SOUR_NIVELETA)
            cislo(lom->GetNiveleta(true), L"%.2f");
    }
}

void CVyxTrasa::SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud)
{
    OverOtevrenyProud(proud);
    const int32_t f = volby.priznaky;
    // Unlike the drawn table, a height or level that is not set is written as the number
    // -1000, which the programs reading this file take for "not set".
    for (CVyxLomBod* lom : vybraneLomy(*this, f)) {
        if (f & SOUR_NAZEV)
            proud << CsvText(lom->GetName()) << L";";
        if (f & SOUR_XY) {
            const cad::Point2d p = lom->GetPoloha();
            if (f & SOUR_PROHODIT)
                proud << CsvCislo(std::fabs(p.y)) << L";" << CsvCislo(std::fabs(p.x)) << L";";
            else
                proud << CsvCislo(p.x) << L";" << CsvCislo(p.y) << L";";
        }
        if (f & SOUR_STANICENI)
            proud << CsvCislo(lom->GetStaniceni()) << L";";
        for (const auto& [bit, vrstva] : {std::pair{SOUR_PT, 0}, std::pair{SOUR_UT, 1}, std::pair{SOUR_HTU, 2}})
            if (f & bit)
                proud << CsvCislo(lom->GetVyskaTerenu(vrstva)) << L";";
        if (f & SOUR_NIVELETA)
            proud << CsvCislo(lom->GetNiveleta(true));
        proud << std::endl;
    }
}

// ---------------------------------------------------------------------------------------
// Route list

void CVyxTrasa::TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn, bool hlavicka)
{
    OverOtevrenyProud(proud);
    const int32_t f = volby.priznaky;
    DelkyPodleDN vlastni;
    SectiDelkyProfilu(vlastni);

    if (hlavicka) {
        souhrn.dimenze = vlastni;
        ZapisHlavickuTras(proud, f, (f & CSV_DLOUHY_NAZEV) ? L"Název trasy;" : L"Název;", souhrn.dimenze);
    }

    // Sections with an object on them are no pipe to count; a section without a profile
    // counts for its material but under no size.
    for (const CVyxLomBod* lom : m_Lomy) {
        const CVyxUsek* usek = lom->GetVlastniUsek();
        if (!usek || usek->GetObjekt())
            continue;
        const CVyxMaterial* material = usek->GetMaterial();
        const std::wstring nazev = material ? material->GetName() : std::wstring();
        if (const CVyxProfil* profil = usek->GetProfil())
            souhrn.Pridej(nazev, profil->GetDN(), usek->GetDelka());
        else
            souhrn.PridejBezDimenze(nazev, usek->GetDelka());
    }

    // The lengths of one material under the summary's size columns: an empty cell for
    // every column it does not use, up to its last size.
    const auto sloupce = [&](const DelkyPodleDN& delky, auto&& cislo) {
        auto dn = delky.begin();
        for (auto sloupec = souhrn.dimenze.begin(); sloupec != souhrn.dimenze.end() && dn != delky.end(); ++sloupec) {
            if (sloupec->first == dn->first) {
                proud << cislo(dn->second);
                ++dn;
            }
            proud << L";";
        }
    };

    const double delka = m_Lomy.empty() ? 0.0 : GetKonecneStaniceni();
    proud << CsvText((f & CSV_DLOUHY_NAZEV) ? GetNazev() : KratkyNazev(GetNazev())) << L";";
    if (f & CSV_POPIS)
        proud << CsvText(GetPopis()) << L";";
    if (f & CSV_SO)
        proud << CsvText(GetSO()) << L";";
    if (f & CSV_MATERIAL) {
        if (souhrn.materialy.size() == 1)
            proud << CsvText(souhrn.materialy.begin()->first);
        proud << L";";
    }
    if (f & CSV_DIMENZE) {
        bool prvni = true;
        for (const auto& [dn, d] : vlastni) {
            if (!prvni)
                proud << L",";
            proud << PopisDN(dn);
            prvni = false;
        }
        proud << L";";
    }
    if (f & CSV_DELKA)
        proud << CsvCislo(delka) << L";";
    if ((f & CSV_DIMENZE) && souhrn.materialy.size() == 1)
        sloupce(souhrn.materialy.begin()->second, [](double d) { return CsvCislo(d); });
    proud << std::endl;

    if ((f & CSV_MATERIAL) && souhrn.materialy.size() >= 2)
        for (const auto& [material, delky] : souhrn.materialy) {
            proud << L";" << CsvText(material) << L";";
            if (f & CSV_DIMENZE)
                proud << L";";
            if (f & CSV_DELKA)
                proud << CsvCislo(souhrn.Soucet(material)) << L";";
            if (f & CSV_DIMENZE)
                sloupce(delky, [](double d) { return CisloProudu(d); });
            proud << std::endl;
        }
}

// ---------------------------------------------------------------------------------------
// Excavation areas

const wchar_t* NazevVrstvyVykopu(int vrstva)
{
    static constexpr std::array<const wchar_t*, 4> nazvy = {L"PŮVODNÍ TERÉN (PT)", L"UPRAVENÝ TERÉN (UT)",
                                                            L"STAVEBNÍ PLÁŇ (HTU)", L"4.terén"};
    return vrstva >= 0 && vrstva < 4 ? nazvy[std::size_t(vrstva)] : L"";
}

void CVyxTrasa::VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka)
{
    OverOtevrenyProud(proud);
    const int i = volby.priznaky;
    if (i < 0 || i > 3)
        VYX_THROW("Neplatná vrstva terénu");
    if (m_Lomy.empty() || !zadana(m_Lomy.front()->GetVyskaTerenu(i)) || !zadana(m_Lomy.back()->GetVyskaTerenu(i))) {
        ui::messageBox(nullptr,
                       FormatujZpravu(L"Terén, od kterého počítáme výkopy (%ls),\nmusí být zadán alespoň v koncových "
                                      L"bodech trasy\ntrasa %ls jej zadaný nemá",
                                      NazevVrstvyVykopu(i), GetNazev().c_str()),
                       L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // The levels the route lacks are taken from its grade line, as the route fills them
    // before it draws its profile and as a project is read: the report of a design is the
    // same before and after it is saved and opened again. Without a level at an end there
    // is no grade line to take them from.
    const std::vector<double> niveleta = DoplnenaNiveleta(true);
    const std::vector<CVyxLomBod*> lomy(m_Lomy.begin(), m_Lomy.end());
    for (std::size_t k : {std::size_t(0), lomy.size() - 1})
        if (!zadana(niveleta[k])) {
            ui::messageBox(nullptr,
                           FormatujZpravu(L"Niveleta, od které počítáme výkopy,\nmusí být zadána alespoň v koncových "
                                          L"bodech trasy\ntrasa %ls ji v bodě %ls zadanou nemá",
                                          GetNazev().c_str(), lomy[k]->GetName()),
                           L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
    if (hlavicka) {
        proud << L"Od terénu:;" << NazevVrstvyVykopu(i) << std::endl;
        proud << L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]" << std::endl;
    }

    // The walk from the end to the start; R is the position reached last.
    const CVyxLomBod* posledni = lomy.back();
    double sR = posledni->GetStaniceni();
    double hR = posledni->GetVyskaTerenu(i);
    double nR = niveleta.back();
    double plocha = 0.0;
    double podsyp = 0.0;
    double obsyp = 0.0;
    const auto dosazeno = [&](double sQ, double hQ, double nQ) {
        plocha += (sR - sQ) * ((hR - nR + 0.1) + (hQ - nQ + 0.1)) / 2.0;
        sR = sQ;
        hR = hQ;
        nR = nQ;
    };

    for (std::size_t k = lomy.size() - 1; k-- > 0;) {
        CVyxLomBod* p = lomy[k];
        const CVyxUsek* usek = p->GetVlastniUsek();
        if (!usek)
            VYX_THROW("Lomový bod nemá úsek (a není poslední)");
        if (usek->GetObjekt())
            continue;
        const CVyxProfil* profil = usek->GetProfil();
        const double d = profil ? profil->GetVnejsi() / 1000.0 : 0.0;
        const double l = usek->GetDelka();
        podsyp += l * 0.1;
        obsyp += l * (d + 0.3);

        // The pipe leaves P from its drop when it has one, as the profile draws it.
        const double nP =
            p->MaPriznak(LOM_SPADISTE) && zadana(p->GetSpadiste(true)) ? p->GetSpadiste(true) : niveleta[k];
        double hP = p->GetVyskaTerenu(i);
        const CVyxDruhyTerBod* druhy = p->GetDruhyTerBod();
        if (!zadana(hP) && druhy)
            hP = druhy->GetVyskaTerenu(i);
        if (zadana(hP)) {
            // The section's terrain points from R's side to P's; one without a height
            // in the layer would give no depth, the trapezoid spans it.
            const SadaTerBodu& body = usek->GetBody();
            for (auto b = body.end(); b != body.begin();) {
                --b;
                const double h = (*b)->GetVyskaTerenu(i);
                if (zadana(h))
                    dosazeno((*b)->GetStaniceni(), h, (*b)->GetNiveletaMezi(nP, niveleta[k + 1]));
            }
        } else {
            CVyxBod* nalezeny = nullptr;
            CVyxBod::fceHasBodSetTeren fce(i, 6);
            if (!p->ProjdiVzad(nalezeny, fce, PROJDI_OBA) || !nalezeny)
                VYX_THROW("Nenalezen předchozí terén");
            hP = nalezeny->GetVyskaTerenu(i);
        }
        dosazeno(p->GetStaniceni(), hP, nP);
        nR = niveleta[k];
    }

    proud << CsvText(GetNazev()) << L";" << CisloProudu(plocha) << L";" << CisloProudu(podsyp) << L";" << CisloProudu(obsyp)
          << std::endl;
}

// ---------------------------------------------------------------------------------------
// Manholes

void CVyxTrasa::SachtyDoCsv(const VolbyVystupu&, std::wostream& proud, bool hlavicka)
{
    OverOtevrenyProud(proud);
    if (hlavicka)
        proud << L"Šachta;UT;Dno;Spadiště" << std::endl;
    for (CVyxLomBod* lom : m_Lomy) {
        if (!lom->MaSachtu() || lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY) || !lom->HasNiveleta())
            continue;
        const double poklop = lom->GetReferencniTeren();
        if (!zadana(poklop))
            continue;
        proud << CsvText(lom->GetName()) << L";" << CsvCislo(poklop) << L";" << CsvCislo(lom->GetNiveleta(true));
        // A drop mark whose drop level is not set keeps its cell, empty.
        const auto spadiste = [&](const CVyxLomBod* bod) {
            proud << L";";
            if (zadana(bod->GetSpadiste(true)))
                proud << CsvCislo(bod->GetSpadiste(true));
        };
        if (lom->MaPriznak(LOM_SPADISTE))
            spadiste(lom);
        for (const CVyxLomBod* odbocka : lom->GetOdbocky())
            if (odbocka->MaPriznak(LOM_SPADISTE))
                spadiste(odbocka);
        // The joined connections by name, so that the file does not depend on memory order.
        std::vector<CVyxPripojka*> pripojky(lom->GetPripojky().begin(), lom->GetPripojky().end());
        std::sort(pripojky.begin(), pripojky.end(),
                  [](const CVyxPripojka* a, const CVyxPripojka* b) { return a->GetNazev() < b->GetNazev(); });
        for (CVyxPripojka* pripojka : pripojky) {
            const CVyxLomBod* prvni = pripojka->PrvniLomBod();
            if (prvni->MaPriznak(LOM_SPADISTE))
                spadiste(prvni);
        }
        proud << std::endl;
    }
}

// ---------------------------------------------------------------------------------------
// The page's part of the setting-out table

void PripravTabulkuSouradnic(CVyxTabulka& tabulka, int32_t f)
{
    tabulka.Titulek = L"Tabulka souřadnic";
    tabulka.Sloupce.clear();
    const auto sloupec = [&](int32_t bit, const wchar_t* hlavicka, double sirka) {
        if (f & bit)
            tabulka.Sloupce.push_back(SloupecTabulky{sirka, hlavicka, 4});
    };
    sloupec(SOUR_NAZEV, L"Lom", 12);
    sloupec(SOUR_XY, L"X", 25);
    sloupec(SOUR_XY, L"Y", 25);
    sloupec(SOUR_STANICENI, L"Staničení", 20);
    sloupec(SOUR_PT, L"PT", 18);
    sloupec(SOUR_UT, L"UT", 18);
    sloupec(SOUR_HTU, L"HTU", 18);
    sloupec(SOUR_NIVELETA, L"Niveleta", 18);
}

void HlavickaSouradnicDoCsv(int32_t f, std::wostream& proud)
{
    OverOtevrenyProud(proud);
    if (f & SOUR_NAZEV)
        proud << L"OznLomu;";
    if (f & SOUR_XY)
        proud << L"X;Y;";
    if (f & SOUR_STANICENI)
        proud << L"Staničení;";
    if (f & SOUR_PT)
        proud << L"PT;";
    if (f & SOUR_UT)
        proud << L"UT;";
    if (f & SOUR_HTU)
        proud << L"HTU;";
    if (f & SOUR_NIVELETA)
        proud << L"Niveleta;";
    proud << std::endl;
}
