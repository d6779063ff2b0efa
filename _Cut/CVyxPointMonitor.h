// The input point monitors of picking on routes: the section under the cursor, a point on
// a route, a point on one section in plan or in the drawn profile, rubber lines while a node
// moves, and the nearest route of a list. The candidate point monitor and its direction
// variant live in CVyxModel.h.
//
// A monitor lives on the caller's stack for one prompt: the caller builds the candidate
// records, adds the monitor to the current document (host::MonitorScope, or
// PridejMonitor/OdeberMonitor below), prompts, and reads what the monitor found. Nothing a
// monitor draws is stored; sizes follow the view (the glyph unit is the view width / 150).
#pragma once

#include "_Cut/CVyxModel.h"

#include "host/Graphics.h"

#include <array>
#include <optional>
#include <vector>

class CVyxBod;
class CVyxTrasa;
struct CVyxKandidat;
struct CVyxKandidatTrasy;

// Colours of the monitors.
inline constexpr cad::Color BARVA_MONITORU = cad::Color::fromRgb(255, 255, 0);
inline constexpr cad::Color BARVA_BODU_NA_TRASE = cad::Color::fromRgb(63, 255, 0);
inline constexpr cad::Color BARVA_KOTVY = cad::Color::fromRgb(121, 252, 69);
inline constexpr cad::Color BARVA_VOLNE_KOTVY = cad::Color::fromRgb(242, 42, 38);
inline constexpr cad::Color BARVA_TRASY_MONITORU = cad::Color::fromRgb(26, 26, 255);

// Picks a section among the candidate routes (one record per route, its items the break
// points in order with the bulge of the section that starts there).
class CVyxUsekMonitor : public host::InputPointMonitor {
public:
    // "Pole bodů pro monitor úseků musí mít minimálně dva různé body" when the list is
    // empty or its first record holds fewer than two items.
    CVyxUsekMonitor(std::vector<CVyxKandidatTrasy*>* polylinie, bool popis, bool prijmoutVrchol);
    ~CVyxUsekMonitor() override = default;

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    // The section nearest to the cursor over all records: true when a pick there would be
    // acceptable (false at a vertex unless vertices are accepted). Sets the found point,
    // the current item and record and the vertex hit. "Nejsou přidány žádné úseky" for a
    // record with fewer than two items.
    bool NajdiNejblizsiUsek(const cad::Point3d& kurzor);
    // Resolves a pick: an item at the pick (settings' point tolerance) wins, the last item
    // of a record standing for the section that ends there; else the nearest section.
    bool NajdiUsekVBode(const cad::Point3d& bod);

    const cad::Point3d& GetNalezenyBod() const { return m_Nalezeny; }
    // The item at the start of the found section, or none.
    const CVyxKandidat* GetAktualniBod() const { return m_pAktualni; }
    // Its position in the record's item list (0 when none was found).
    std::size_t GetIndexAktualniho() const;
    // The record holding the found section, or none.
    CVyxKandidatTrasy* GetAktualniPolylinie() const { return m_pAktualniPolylinie; }
    bool JeZasazenVrchol() const { return m_bZasahVrcholu; }
    bool GetPrijmoutVrchol() const { return m_bPrijmoutVrchol; }

protected:
    std::vector<CVyxKandidatTrasy*>* m_pPolylinie;
    bool m_bPopis;
    bool m_bPrijmoutVrchol;
    bool m_bZasahVrcholu = false;
    cad::Point3d m_Nalezeny;
    const CVyxKandidat* m_pAktualni = nullptr;
    CVyxKandidatTrasy* m_pAktualniPolylinie = nullptr;
};

// The narrow band around a section (half width 0.125 glyph units): five points, closed;
// false for a section of zero length.
bool ObdelnikUseku(const cad::Point2d& p0, const cad::Point2d& p1, std::array<cad::Point3d, 5>& body);

// Picks a point on a route: a green marker at the nearest point and, once a first pick is
// armed, the part of the route between the two picks.
class CVyxPointOnTrasyMonitor : public CVyxUsekMonitor {
public:
    CVyxPointOnTrasyMonitor(std::vector<CVyxKandidatTrasy*>* polylinie, bool popis, bool prijmoutVrchol);

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    // Arms the route part from the first pick: the record of the route and its item of the
    // break point (by its order in the route). False, with nothing armed, without them.
    bool NastavPrvniBod(const cad::Point2d& poloha, const CVyxBod* lom, const CVyxTrasa* trasa);
    // The same with the item found by position alone.
    bool NastavPrvniBod(const cad::Point2d& poloha, const cad::Point2d& polohaLomu, const CVyxTrasa* trasa);
    bool MaPrvniBod() const { return m_PrvniBod.has_value(); }
    // The route part the monitor would draw for the found point (fewer than two points:
    // nothing to draw).
    std::vector<cad::Point3d> CastTrasy() const;

private:
    std::optional<cad::Point2d> m_PrvniBod;
    const CVyxKandidat* m_pPrvniBodPolozka = nullptr;
    CVyxKandidatTrasy* m_pPrvniBodPolylinie = nullptr;
};

// Picks a point on one section given by its two end points.
class CVyxPointOnUsekMonitor : public host::InputPointMonitor {
public:
    CVyxPointOnUsekMonitor() = default;
    ~CVyxPointOnUsekMonitor() override = default;

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    // Sets the section and its line.
    void NastavUsek(const cad::Point2d& zacatek, const cad::Point2d& konec);
    bool JeUsekNastaven() const { return m_bNastaven; }
    // The foot of the cursor on the section: true when it lies strictly between the ends.
    // The flag is not used by the check.
    virtual bool BodNaUseku(const cad::Point3d& kurzor, cad::Point2d& bod, bool priznak = false) const;

    cad::Point2d m_Zacatek;
    cad::Point2d m_Konec;
    cad::Line2d m_Primka;

protected:
    // What the monitor draws after the marker: the section itself.
    virtual void NakresliUsek(const cad::Point2d& bod, host::DrawContext& kresba) const;
    bool m_bNastaven = false;
};

// The same in the drawn profile: the point of the section at the cursor's station.
class CVyxPointOnRezMonitor : public CVyxPointOnUsekMonitor {
public:
    bool BodNaUseku(const cad::Point3d& kurzor, cad::Point2d& bod, bool priznak = false) const override;

protected:
    // A construction line through the found point and the point 200 units above it.
    void NakresliUsek(const cad::Point2d& bod, host::DrawContext& kresba) const override;
};

// One fixed end of a rubber line; a highlighted one is drawn green, the others red.
struct DragAnchor {
    cad::Point3d bod;
    bool zvyraznen = false;
};

// Rubber lines from the cursor to each anchor while a new position is picked.
class CVyxPointDragMonitor : public host::InputPointMonitor {
public:
    explicit CVyxPointDragMonitor(std::vector<DragAnchor>* kotvy) : m_pKotvy(kotvy) {}
    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

private:
    std::vector<DragAnchor>* m_pKotvy;
};

// Picks one route among several: the nearest one is drawn and named on the status line.
class CVyxTrasaMonitor : public host::InputPointMonitor {
public:
    // "Pole tras nesmí být prázdné" for an empty list.
    explicit CVyxTrasaMonitor(std::vector<CVyxTrasa*>* trasy);
    ~CVyxTrasaMonitor() override = default;

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    // The route with a section nearest to the point (the foot on the section, ends
    // included, a point on the section counting); none when no section has its foot on
    // it. "Úsečka má nulovou délku" for two equal consecutive break points.
    void NajdiNejblizsiTrasu(const cad::Point2d& bod, CVyxTrasa*& trasa) const;

private:
    std::vector<CVyxTrasa*>* m_pTrasy;
};

// Runs the prompt with the monitor added to the current document; the monitor is removed
// on every path, and an exception leaves as a CVyxException with its text (the host's own
// errors, such as a script without an answer, pass unchanged).
template <class Fce>
auto SMonitorem(host::InputPointMonitor& monitor, Fce&& fce) -> decltype(fce());

// The node marker: a square of one glyph unit around the point and its rising diagonal,
// yellow, as vectors of the drawing window (gone with the next redraw).
void NakresliZnacku(const cad::Point2d& bod);
// A point on the section from A to B in plan, repeated until the foot lies on it or the
// user cancels. 5100 with the point, -5002 cancelled, -5001 for a section of zero length
// ("Chybně vybraný úsek").
int ZadejBodNaUseku(const cad::Point2d& a, const cad::Point2d& b, cad::Point2d& bod);
// A new break position with rubber lines to A and B: the prompt's status, the point in plan.
int ZadejNovyLom(const cad::Point2d& a, const cad::Point2d& b, cad::Point2d& bod);

// ------------------------------------------------------------------ template body

#include "_Spolecny/CVyxFunkce.h"
#include "host/Host.h"

template <class Fce>
auto SMonitorem(host::InputPointMonitor& monitor, Fce&& fce) -> decltype(fce())
{
    host::MonitorScope rozsah(host::currentDocument(), monitor);
    try {
        return fce();
    } catch (const CVyxException&) {
        throw;
    } catch (const host::HostError&) {
        throw;
    } catch (const std::exception& e) {
        throw CVyxException(e.what(), __LINE__, __FILE__);
    }
}
