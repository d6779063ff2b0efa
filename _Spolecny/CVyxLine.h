// The 2D segment of the network model: a line through start and end that also names what
// it stands for and carries a tolerance of 20 mm in the drawing's units; and the small
// plan-geometry helpers the monitors and the model share.
#pragma once

#include "cad/Database.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "host/Editor.h"

#include <map>
#include <variant>
#include <vector>

namespace cad { class Line; }

// What a segment stands for: a model object, or the entity it was read from.
using DataUsecky = std::variant<const void*, cad::ObjectId>;

class CVyxLine : public cad::Line2d {
public:
    // Both compute the tolerance from the working drawing; CVyxException "Nelze získat
    // přepočet jednotek" when its units cannot be converted.
    CVyxLine(const cad::Point2d& zacatek, const cad::Point2d& konec, DataUsecky data = DataUsecky());
    static CVyxLine CVyxLine3d(const cad::Point3d& zacatek, const cad::Point3d& konec, DataUsecky data = DataUsecky());
    // An empty line: no object, both points at the origin.
    CVyxLine();
    // The points of a line entity opened for read (z dropped), its id; the entity is
    // closed. CVyxException "Nulový ukazatel nebo neotevřeno pro čtení" for none or one
    // that is not open for read.
    explicit CVyxLine(cad::Line* cara);
    virtual ~CVyxLine();
    CVyxLine(const CVyxLine&) = default;
    CVyxLine& operator=(const CVyxLine&) = default;

    DataUsecky m_Data;
    cad::Point2d m_Zacatek;
    cad::Point2d m_Konec;
    cad::Tolerance m_Tol;

    cad::ObjectId GetId() const;
    const void* GetObjekt() const;
};

// Contour segments read from one selection, grouped by elevation (compared exactly).
class CVyxVrstevnice {
public:
    explicit CVyxVrstevnice(host::SelectionSet vyber = {});
    ~CVyxVrstevnice();
    CVyxVrstevnice(const CVyxVrstevnice&) = delete;
    CVyxVrstevnice& operator=(const CVyxVrstevnice&) = delete;

    int Nacti();

    std::map<double, std::vector<CVyxLine>> m_Usecky;
    std::map<double, std::vector<CVyxLine>> m_Dalsi;  // left empty here
    host::SelectionSet m_Vyber;
    bool m_bUvolnen = false;
};

// 20 mm in the database's insertion units (1 for unitless drawings counts as millimetres).
double TolerancePodleJednotek(const cad::Database& db);
cad::Tolerance ToleranceVykresu();

// The selection's lines and lightweight polylines as level segments; the number of
// entities in the selection. The selection is freed.
int NactiVrstevniceZVyberu(host::SelectionSet& vyber, CVyxVrstevnice& vrstevnice);

double Vzdalenost2d(const cad::Point2d& p1, const cad::Point2d& p2);
bool JeBodNaUsecce(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p, bool konce,
                   const cad::Tolerance& tol);
bool PataNaUsecce(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p, cad::Point2d& pata,
                  const cad::Tolerance& tol);
double OrientovanaVzdalenost(const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& p,
                             const cad::Tolerance& tol);
// Equal within the settings' point tolerance (0.04 drawing units).
inline constexpr double TOLERANCE_BODU = 0.04;
bool StejneBody(const cad::Point2d& p1, const cad::Point2d& p2);
