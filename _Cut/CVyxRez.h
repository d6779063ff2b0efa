// Profile settings of a route, a service connection or a network: how the longitudinal
// profile is drawn (flag word, scales, sheet height), the datum plane with its changes
// along the stationing, the placement of the profile picture, and the record.
#pragma once

#include "cad/Geometry.h"

#include <cstdint>
#include <map>

namespace os { class Archive; }
namespace cad { class BlockTableRecord; }
class CVyxBaseUsek;
class CVyxSit;

class CVyxRez {
public:
    static constexpr uint32_t VYCHOZI_PRIZNAKY = 0x80DD8;
    static constexpr uint8_t VERZE = 7;

    // Copy groups of KopirujHodnoty.
    static constexpr uint32_t KOPIRUJ_MERITKO = 0x1;
    static constexpr uint32_t KOPIRUJ_ZOBRAZENI = 0x2;
    static constexpr uint32_t KOPIRUJ_SR = 0x4;
    static constexpr uint32_t KOPIRUJ_VYSKU = 0x8;
    static constexpr uint32_t KOPIRUJ_TABULKY = 0x10;
    static constexpr uint32_t KOPIRUJ_PRIPOJKY = 0x20;
    // The flag bits the groups 0x2, 0x10 and 0x20 carry.
    static constexpr uint32_t MASKA_ZOBRAZENI = 0x1D83C0;
    static constexpr uint32_t MASKA_TABULKY = 0x2003F;
    static constexpr uint32_t MASKA_PRIPOJKY = 0x7C00;
    // No capacity, flow or bedding band for the network kind "Ostatní" (0x100).
    static constexpr uint32_t MASKA_OSTATNI = 0x20030;

    explicit CVyxRez(CVyxBaseUsek* vlastnik);
    // Flags, height format, scales and datum base from the template; the rest default.
    CVyxRez(CVyxBaseUsek* vlastnik, const CVyxRez& vzor);
    virtual ~CVyxRez() = default;
    CVyxRez(const CVyxRez&) = delete;
    CVyxRez& operator=(const CVyxRez&) = delete;

    // The record, version 7; older versions are read as they were written.
    virtual void Serialize(os::Archive& ar);

    // The owner's network; none without an owner.
    CVyxSit* GetSit() const;
    // Copies the chosen groups of the source (nothing when the source is this object).
    void KopirujHodnoty(const CVyxRez& zdroj, uint32_t skupiny);

    // --- datum plane
    // The datum base plus every change at or before the station.
    double GetSR(double staniceni) const;
    // The datum just left of the station: without a change at exactly this station, GetSR.
    double GetSRVlevo(double staniceni) const;
    // Whether a change lies at or before the route's end station (one left beyond the end
    // changes nothing the profile shows).
    bool MaZlomySRDo(double konec) const;
    // The change before the one at exactly this station; (0, datum base) otherwise.
    std::pair<double, double> GetPredchoziZlomSR(double staniceni) const;
    // The changes with od <= station < do, each with the level drawn at it (-1000: not
    // drawn). od >= do throws.
    void ZlomySRVUseku(double od, double po, std::map<double, double>& vysledek) const;
    // Changes the level of a drawn change; a station not drawn throws.
    void NastavVykreslenouSR(double staniceni, double vyska);

    // --- coordinates of the profile picture (drawing units)
    double DelkaNaPapir(double delka) const;
    double VyskaNaPapir(double vyska) const;
    double XStaniceni(double staniceni, bool absolutne) const;
    double VyskaPasu() const;
    double YSR(bool absolutne) const;
    double YVysky(double vyska, double staniceni, bool absolutne) const;

    // The placement point after laying it out (owner a route or a connection).
    cad::Point2d GetZakladniBod();
    // The length on paper of a profile when profiles are laid out in a row.
    double DelkaProRozmisteni(double delka) const;
    // The sheet the owner's profile covers when placed at the point: its paper length + 65
    // wide (a route without points 65), the format's height high.
    cad::Point2d RozmerListu() const;
    // The lowest point at the point's x, at it or above it, where the owner's profile
    // covers no profile drawn in the drawing (the drawn routes' sheets by their insertion
    // points); each move goes 10 above the sheets it met.
    cad::Point2d VolneMisto(cad::Point2d bod) const;
    // A scale as the profile takes it: one below 1 (a damaged record) counts as 1:1000,
    // since every coordinate of the profile divides by it.
    static int32_t PlatneMeritko(int32_t meritko) { return meritko >= 1 ? meritko : 1000; }

    // The sheet height of the height format 0-3: 271, 394, 568, 884.
    int GetVyskaFormatu() const;
    // Horizontal scale × (x / 1000).
    double NaMetry(double x) const;
    // 5 × (1 + the set flag bits among 0x1, 0x2, 0x4).
    int VyskaSkupinyPasu1() const;
    // 5 × (4 + the set flag bits among 0x8, 0x10, 0x20), plus the base point's y.
    double VyskaSkupinyPasu2(bool sZakladem) const;

    CVyxBaseUsek* GetVlastnik() const { return m_pVlastnik; }

    // One datum change in the open profile block: the vertical line up to the level (a
    // step at the change's own point), the height marker, the record of the drawn level
    // (CVyxRezVykres.cpp).
    void VykresliZlomSR(double staniceni, double vyska, cad::BlockTableRecord* blok, bool schod);

    std::map<double, double> m_LomySR;
    std::map<double, double> m_VykresleneLomySR;   // never saved
    uint32_t m_uPriznaky = VYCHOZI_PRIZNAKY;
    int32_t m_iFormat = 0;
    int32_t m_iMeritkoX = 500;
    int32_t m_iMeritkoY = 100;
    double m_dSR = 0.0;
    cad::Point2d m_ZakladniBod;
    cad::Point2d m_BodUmisteni{-1000.0, -1000.0};
    int32_t m_bAutomatickeUmisteni = 0;
    int32_t m_bUmisteniZname = 0;

private:
    // 5 × the set flag bits among 0x8, 0x10, 0x20.
    double PasyPodRezem() const;

    CVyxBaseUsek* m_pVlastnik;
};
