// The network's and the project's parts of the CSV exports: their own lines, the choice of
// children by the main dialog's kind filter, the order, and for the route list the
// column headers and the sums. The routes write their own lines.
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCsv.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <algorithm>
#include <ostream>

namespace {

// Shared by the network and project exports, so the same list has the same columns whether a
// network or the whole project is written.
constexpr const wchar_t* HLAVICKA_VYKOPU = L"Název trasy / přípojky;Plocha výkopu [m2];Podsyp [m2];Obsyp[m2]";
constexpr const wchar_t* HLAVICKA_SACHET = L"Šachta;UT;Dno;Spadiště";

} // namespace

// ---------------------------------------------------------------------------------------
// Route

void CVyxTrasa::SectiDelkyProfilu(DelkyPodleDN& delky) const
{
    // A section without a profile has no size to count under.
    for (const CVyxLomBod* lom : m_Lomy)
        if (const CVyxUsek* usek = lom->GetVlastniUsek())
            if (const CVyxProfil* profil = usek->GetProfil())
                delky[profil->GetDN()] += usek->GetDelka();
}

// ---------------------------------------------------------------------------------------
// Network

void CVyxSit::SectiDelkyProfilu(DelkyPodleDN& delky, uint32_t maska) const
{
    // Lengths are added to what the map already holds: two routes with 40 m and 25 m of size 300
    // leave one entry of 65. Children outside the mask, or that are no routes, add nothing.
    for (const auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(maska))
            if (const CVyxTrasa* trasa = dynamic_cast<const CVyxTrasa*>(potomek))
                trasa->SectiDelkyProfilu(delky);
}

void CVyxSit::SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka)
{
    // The title row with the network's name across the table, then the children's rows.
    RadekTabulky& radek = tabulka.PridejRadek();
    // Cell 0 is written below, so the row needs at least one cell even in a table without columns:
    // 5 columns give 5 cells, none gives 1.
    if (radek.Bunky.empty())
        radek.Bunky.resize(std::max<std::size_t>(1, tabulka.Sloupce.size()));
    // radek refers to a row inside the table, so it is filled in completely before the children
    // append their own rows.
    radek.Sloucen = true;
    radek.Bunky[0].Text = m_strNazev;
    const uint32_t filtr = HlavniDialog().FiltrDruhu();
    for (const auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(filtr))
            potomek->SouradniceDoAcadu(volby, tabulka);
}

// Does not write the network's own name, unlike the other lists here; the project's export puts it
// in front.
void CVyxSit::SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud)
{
    OverOtevrenyProud(proud);
    const uint32_t filtr = HlavniDialog().FiltrDruhu();
    for (const auto& [nazev, potomek] : m_Potomci) {
        if (!potomek->JeDruhu(filtr))
            continue;
        const CVyxTrasa* trasa = dynamic_cast<const CVyxTrasa*>(potomek);
        // Only a route with points is asked for its end chainage; an empty route or another kind
        // of child gets length 0.
        const double delka = trasa && !trasa->GetLomy().empty() ? trasa->GetKonecneStaniceni() : 0.0;
        proud << CsvText(potomek->GetNazev()) << L";" << CsvCislo(delka) << L";m" << std::endl;
        potomek->SouradniceDoCsv(volby, proud);
    }
}

// The header flag is ignored: each block written here has its own header. On return souhrn also
// tells the caller which sizes this network used.
void CVyxSit::TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn, bool)
{
    OverOtevrenyProud(proud);
    const int32_t f = volby.priznaky;
    const uint32_t filtr = HlavniDialog().FiltrDruhu();
    proud << CsvText(m_strNazev) << L";" << std::endl;

    SouhrnDelek trasy;
    SouhrnDelek pripojky;
    // Only the kinds exported make size columns: a routes-only list has no empty column
    // of a size only a connection uses.
    if (filtr & ccTrasa)
        SectiDelkyProfilu(trasy.dimenze, ccTrasa);
    if (filtr & ccPripojka)
        SectiDelkyProfilu(pripojky.dimenze, ccPripojka);
    // Both kinds go into souhrn before either header is written, so the two blocks have the same
    // size columns, and a size used only by connections also gets one in the route block when both
    // are exported.
    souhrn.DoplnKlice(trasy);
    souhrn.DoplnKlice(pripojky);

    // Writes one kind as a block: header, a line per child in name order, then the sums if asked
    // for. It does not look at the dialog's filter; the callers below do.
    const auto blok = [&](const wchar_t* dlouhy, const wchar_t* kratky, uint32_t druh, SouhrnDelek& soucet) {
        ZapisHlavickuTras(proud, f, (f & CSV_DLOUHY_NAZEV) ? dlouhy : kratky, souhrn.dimenze);
        for (const auto& [nazev, potomek] : m_Potomci) {
            if (!potomek->JeDruhu(druh))
                continue;
            SouhrnDelek radek;
            // Each line starts from a copy of the map the header was made from, so it has an entry
            // for every size column, including sizes this child does not use.
            radek.dimenze = souhrn.dimenze;
            potomek->TrasyDoCsv(volby, proud, radek, false);
            soucet.Pricti(radek);
        }
        if (f & CSV_SUMY)
            ZapisSumyDoCsv(volby, proud, soucet);
    };

    if (filtr & ccTrasa)
        blok(L"Název trasy;", L"Název;", ccTrasa, trasy);
    // Written whatever the filter, so a list of one kind has this empty line too.
    proud << std::endl;
    if (filtr & ccPripojka)
        blok(L"Přípojka;", L"Příp.;", ccPripojka, pripojky);
}

void CVyxSit::VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka)
{
    // The project passes false here because it writes the header once itself, ahead of its first
    // network.
    if (hlavicka)
        proud << HLAVICKA_VYKOPU << std::endl;
    proud << CsvText(m_strNazev) << std::endl;
    const uint32_t filtr = HlavniDialog().FiltrDruhu();
    for (const auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(filtr))
            potomek->VykopyDoCsv(volby, proud, false);
}

void CVyxSit::SachtyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool hlavicka)
{
    if (hlavicka)
        proud << HLAVICKA_SACHET << std::endl;
    proud << CsvText(m_strNazev) << std::endl;
    const uint32_t filtr = HlavniDialog().FiltrDruhu();
    for (const auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(filtr))
            potomek->SachtyDoCsv(volby, proud, false);
}

// ---------------------------------------------------------------------------------------
// Project

void CVyxCut::SouradniceDoAcadu(const VolbyVystupu& volby, CVyxTabulka& tabulka)
{
    // Every network is passed on; the kind filter is applied inside each one, so a network with no
    // matching child still leaves its title row.
    for (const auto& [nazev, sit] : m_Potomci)
        sit->SouradniceDoAcadu(volby, tabulka);
}

void CVyxCut::SouradniceDoCsv(const VolbyVystupu& volby, std::wostream& proud)
{
    OverOtevrenyProud(proud);
    for (const auto& [nazev, sit] : m_Potomci) {
        proud << CsvText(sit->GetNazev()) << std::endl;
        sit->SouradniceDoCsv(volby, proud);
    }
}

void CVyxCut::TrasyDoCsv(const VolbyVystupu& volby, std::wostream& proud, SouhrnDelek& souhrn, bool)
{
    OverOtevrenyProud(proud);
    for (const auto& [nazev, sit] : m_Potomci) {
        // A fresh summary for each network keeps the sizes of one network from becoming columns in
        // the next one's blocks.
        SouhrnDelek souhrnSite;
        sit->TrasyDoCsv(volby, proud, souhrnSite, false);
        proud << std::endl;
        souhrn.DoplnKlice(souhrnSite);
    }
}

void CVyxCut::VykopyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool)
{
    proud << HLAVICKA_VYKOPU << std::endl;
    for (const auto& [nazev, sit] : m_Potomci)
        sit->VykopyDoCsv(volby, proud, false);
}

void CVyxCut::SachtyDoCsv(const VolbyVystupu& volby, std::wostream& proud, bool)
{
    // The header comes once for the whole project, whatever flag the caller gave, and the networks
    // below are told to leave theirs out.
    proud << HLAVICKA_SACHET << std::endl;
    for (const auto& [nazev, sit] : m_Potomci)
        sit->SachtyDoCsv(volby, proud, false);
}
