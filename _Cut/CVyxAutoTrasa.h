// Routes and service connections from lines drawn in the drawing, and the line reader
// that existing networks share: the selected lines and lightweight polylines become
// segments, collinear ones are merged, forks and crossings split them, and routes are
// walked from start points the user picks.
#pragma once

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxLine.h"

#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "host/Editor.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CVyxBod;
class CVyxSit;
class CVyxUsek;

// The lines read from a selection set, with what other users of the record keep beside
// them. The set is freed when the record dies.
class VyberCar {
public:
    explicit VyberCar(host::SelectionSet vyber = {});
    ~VyberCar();
    VyberCar(const VyberCar&) = delete;
    VyberCar& operator=(const VyberCar&) = delete;

    // Every entity of the set through NactiCaryZEntity (a nested pick by its innermost
    // entity, placed where its block references show it); the set is freed. The number of
    // entities in the set.
    int Nacti();

    std::vector<CVyxLine> m_Cary;
    std::vector<std::wstring> m_Texty;
    std::vector<std::unique_ptr<CVyxObj>> m_Objekty;
    host::SelectionSet m_Vyber;
};

// The straight parts of one line or lightweight polyline, appended (parts shorter than
// 20 mm give none); other entities are reported on the command line. With a transform the
// points are moved by it first (an entity inside block references).
void NactiCaryZEntity(cad::ObjectId id, VyberCar& zaznam, const cad::Matrix3d* transformace = nullptr);

// Merges collinear lines in place: a line that overlaps or touches later ones extends them
// and is dropped.
void SlucKolinearniCary(std::vector<CVyxLine>& cary);

// Sets both points of a line and its geometry.
void NastavCaru(CVyxLine& cara, const cad::Point2d& zacatek, const cad::Point2d& konec);

class CVyxAutoTrasa {
public:
    static constexpr std::size_t ZADNA = std::numeric_limits<std::size_t>::max();

    CVyxAutoTrasa();
    virtual ~CVyxAutoTrasa();
    CVyxAutoTrasa(const CVyxAutoTrasa&) = delete;
    CVyxAutoTrasa& operator=(const CVyxAutoTrasa&) = delete;

    // Selects lines and polylines, builds routes from them in the network; the position
    // of the first new route among the network's children in name order (their count
    // when none was added).
    std::size_t RoutesFromLines(CVyxSit& sit);
    // The steps after reading: merge, split, then routes from picked start points until
    // no segment remains or no start is given. The same result as RoutesFromLines.
    std::size_t TrasyZCar(CVyxSit& sit);
    // Routes from picked start points until no line remains or no start is given; the
    // lines not used stay in the record.
    void PostavTrasy(CVyxSit& sit);

    void SlucKolinearniCary();
    void RozdelKrizeniCar();
    void NajdiVolneKonce();
    // Picks one of the candidates: the point is snapped to the nearest one. False when no
    // point was given or there is no candidate.
    virtual bool VyberBod(cad::Point2d& bod, const wchar_t* vyzva);
    // The segment (an index into the lines) chosen at a fork among the given ones; ZADNA
    // when the choice was cancelled.
    virtual std::size_t VyberHlavniTrasu(const cad::Point2d& rozcesti, const std::vector<std::size_t>& indexy);
    // The question about a crossing at the point: true splits both lines there.
    virtual bool RozdelitKrizeni(const cad::Point2d& bod);
    // A route from the start point and then one from each fork met on the way, depth
    // first in the order the forks were met (kept on a list, not on the call stack).
    void VytvorTrasuZCar(const cad::Point2d& zacatek, CVyxSit& sit, bool odUzivatele);
    // Service connections of the network from the record's lines (read and merged by the
    // caller).
    void BuildConnections(CVyxSit& sit);

    // Collects where a line meets the sections of routes, until it lies on a connection.
    class fceHledejNapojeni : public CVyxBaseUsek::fceBaseUsek {
    public:
        explicit fceHledejNapojeni(const CVyxLine& usecka);
        bool operator()(CVyxUsek* usek) override;
        CVyxLine m_Usecka;
        std::vector<CVyxBod*> m_Napojeni;
        // The joints the search made (new terrain points): only these go when not taken.
        std::vector<CVyxBod*> m_Nove;
    };

    VyberCar m_Zaznam;
    std::vector<CVyxKandidat> m_Kandidati;
    // What the first route built takes instead of the network's next name (the new-route
    // dialog's name, prefix, flow type and texts); the later routes take the next names.
    struct PrvniTrasa {
        std::wstring nazev, predpona, popis, so;
        int32_t typProudeni = 0;
    };
    std::optional<PrvniTrasa> m_Prvni;

private:
    // The flow type of the routes built: the first route's, until then none (the network's).
    std::optional<int32_t> m_TypProudeni;
    // One route from the start, none when the start takes no line; the forks met are
    // appended to `rozcesti`.
    CVyxTrasa* VytvorJednuTrasu(const cad::Point2d& zacatek, CVyxSit& sit, bool odUzivatele,
                                std::vector<cad::Point2d>& rozcesti);
    // The route through the walked points, added to the network under its next name.
    CVyxTrasa* PostavTrasu(const std::vector<cad::Point2d>& body, CVyxSit& sit, bool odUzivatele);
};
