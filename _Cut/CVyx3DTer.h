// 3D terrains: named triangle sets read from the drawing's 3D faces and meshes, from
// which points take their terrain heights and sections their terrain lines; the project's
// list of them and its own file "<project>.vxt" in the data folder.
//
// The height and section queries give what a walk over every triangle in array order
// gives (the first covering triangle wins, the same edge rules), but they look only at
// the triangles a grid index over the terrain's plan says can matter. The index is built
// on the first query and dropped whenever the triangles change.
#pragma once

#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxCmd.h"

#include "cad/Geometry.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CVyxCut;
namespace cad {
class Face3d;
class PolygonMesh;
class PolyfaceMesh;
class Entity;
}
namespace os {
class Archive;
}

namespace Ter3D {

inline constexpr double BEZ_VYSKY = -1000.0;
// Terrain kinds and the layers a terrain feeds.
inline constexpr int32_t TEREN_VRSTEVNICE = 0;
inline constexpr int32_t TEREN_TROJUHELNIKY = 1;
inline constexpr int POCET_VRSTEV = 4;
// The project's change flag of changed 3D terrains.
inline constexpr uint32_t ZMENA_3D_TERENU = 0x200;

// Section points: plan point -> height; one key per point rounded to thousandths within
// the settings' tolerance.
using KontejnerRezu = std::unordered_map<cad::Point2d, double, HashBodu, ShodaBodu>;

// The settings' geometric tolerance (0.04 without a settings object).
cad::Tolerance ToleranceNastaveni();

// Plan point in triangle, boundary included; eps applies to the three cross products.
bool BodVTrojuhelniku(const cad::Point2d& p, const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& c,
                      double eps);
// Intersection of the segments p1-p2 and p3-p4: the infinite lines with tol, then the point
// on each segment (konce: ends count) with tol when bit 0x1 (0x2 for p3-p4) of the flags is
// set, else with the global tolerance.
bool PrusecikUsecek(const cad::Point2d& p1, const cad::Point2d& p2, const cad::Point2d& p3, const cad::Point2d& p4,
                    cad::Point2d& vysledek, bool konce, const cad::Tolerance& tol, int priznaky);

class Tereny3d;
class MrizkaTerenu;

class Ter3DEntita {
public:
    virtual ~Ter3DEntita() = default;
    virtual void Zobraz() const = 0;
};

// A triangle. Made from points its vertices are sorted by x, then y, then z (1e-5 counts as
// equal); read from a file they keep the stored order. The bounded plane has its origin at
// the second vertex and the other two as corners.
class VyxFace : public Ter3DEntita {
public:
    VyxFace(const cad::Point3d& a, const cad::Point3d& b, const cad::Point3d& c, bool seradit = true);

    const cad::Point3d& Vrchol(int i) const { return m_Vrcholy[std::size_t(i)]; }
    cad::Point2d Vrchol2d(int i) const { return {m_Vrcholy[std::size_t(i)].x, m_Vrcholy[std::size_t(i)].y}; }
    cad::BoundedPlane Rovina() const { return cad::BoundedPlane(m_Vrcholy[1], m_Vrcholy[0], m_Vrcholy[2]); }

    // Filled triangle in colour 77 and its edges in colour 2, as temporary graphics.
    void Zobraz() const override;
    // The plan point lies in the triangle (settings' tolerance on the cross products).
    bool ObsahujeBod(const cad::Point2d& p) const;
    // Height where the line crosses the triangle's bounded plane inside the triangle, or -1000.
    double VyskaNaPrimce(const cad::Line3d& primka) const;
    // Height of the upward ray from (x, y, -1000) through the triangle, or -1000.
    double VyskaVBode(double x, double y, const cad::Tolerance& tol) const;
    // Adds where the segment A-B crosses the edges 1-2, 2-3, 3-1 (not at their ends).
    void RezHranami(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner,
                    const cad::Tolerance& tol) const;
    // The triangle overlaps the rectangle widened by e on every side.
    bool ProtinaObdelnik(const cad::Point2d& min, const cad::Point2d& max, double e) const;
    // Byte version 1 and the nine coordinates; loading keeps the stored order.
    void Serialize(os::Archive& ar);

private:
    std::array<cad::Point3d, 3> m_Vrcholy;
};

class Base3dTer {
public:
    Base3dTer(int32_t druh, Tereny3d* vlastnik, std::wstring nazev);
    virtual ~Base3dTer();
    Base3dTer(const Base3dTer&) = delete;
    Base3dTer& operator=(const Base3dTer&) = delete;

    virtual std::size_t GetPocet() const = 0;                                          // slot 0
    virtual int NactiEntity(int& vybrano) = 0;                                         // slot 1
    virtual double VyskaVBode(const cad::Point2d& bod) = 0;                             // slot 2
    virtual std::size_t RezTerenem(const cad::Point2d& a, const cad::Point2d& b,
                                   KontejnerRezu& kontejner) = 0;                       // slot 3
    virtual void ZobrazEntity(const std::vector<const VyxFace*>* seznam) const = 0;     // slot 4
    virtual void OdeberEntity(const std::vector<const VyxFace*>* seznam) = 0;           // slot 5
    virtual void PridejRedukovaneBody(const Base3dTer& original, double x1, double y1, double x2,
                                      double y2) = 0;                                   // slot 6
    virtual void Serialize(os::Archive& ar);                                            // slot 7

    int32_t GetDruh() const { return m_iDruh; }
    const std::wstring& GetNazev() const { return m_strNazev; }
    int32_t GetVrstva() const { return m_iVrstva; }
    void SetVrstva(int32_t vrstva) { m_iVrstva = vrstva; }
    Tereny3d* GetVlastnik() const { return m_pVlastnik; }
    void SetVlastnik(Tereny3d* vlastnik) { m_pVlastnik = vlastnik; }
    double GetParametr1() const { return m_dParametr1; }
    double GetParametr2() const { return m_dParametr2; }
    void SetParametry(double prvni, double druhy) { m_dParametr1 = prvni; m_dParametr2 = druhy; }
    int32_t GetRedukovany() const { return m_iRedukovany; }
    void SetRedukovany(int32_t redukovany) { m_iRedukovany = redukovany; }

    // Renames the terrain and re-keys it in its list; false when the name is taken.
    bool Prejmenuj(const std::wstring& novy);
    // Takes the terrain out of its list and deletes it: `this` is gone when true comes back.
    bool Smaz();

protected:
    friend class Tereny3d;
    int32_t m_iDruh;
    std::wstring m_strNazev;
    int32_t m_iVrstva = 0;
    Tereny3d* m_pVlastnik;
    double m_dParametr1 = 0.04;
    double m_dParametr2 = 0.1;
    int32_t m_iRedukovany = 0;
};

class Teren3d : public Base3dTer {
public:
    Teren3d(Tereny3d* vlastnik, std::wstring nazev);
    ~Teren3d() override;

    std::size_t GetPocet() const override { return m_Trojuhelniky.size(); }
    // Asks the user for faces and meshes and converts them; the number of triangles added.
    int NactiEntity(int& vybrano) override;
    double VyskaVBode(const cad::Point2d& bod) override;
    std::size_t RezTerenem(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner) override;
    void ZobrazEntity(const std::vector<const VyxFace*>* seznam) const override;
    void OdeberEntity(const std::vector<const VyxFace*>* seznam) override;
    void PridejRedukovaneBody(const Base3dTer& original, double x1, double y1, double x2, double y2) override;
    void Serialize(os::Archive& ar) override;

    // The same queries as a walk over every triangle, for comparison.
    double VyskaVBodeBezIndexu(const cad::Point2d& bod) const;
    std::size_t RezTerenemBezIndexu(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner) const;

    VyxFace* PridejTrojuhelnik(const cad::Point3d& a, const cad::Point3d& b, const cad::Point3d& c);
    // One entity each; the counter grows by the triangles made.
    void NactiFace(const cad::Face3d& face, int& pocet);
    void NactiPolygonMesh(const cad::PolygonMesh& sit, int& pocet);
    void NactiPolyFaceMesh(const cad::PolyfaceMesh& sit, int& pocet);
    // Any of the three kinds; -1 for another kind.
    int NactiEntitu(const cad::Entity* entita);
    // Takes the triangle out of the array (it stays allocated with its terrain).
    bool OdeberTrojuhelnik(const VyxFace* trojuhelnik);

    // Visitors of the drawing walker: every face and mesh (the second only on the chosen
    // layers) becomes triangles; the triangles added, 0 for another kind, -1 when the
    // entity cannot be opened or its layer is not chosen.
    class CNactiFace : public CVyxCmd::ProjdiDwgFce {
    public:
        explicit CNactiFace(Teren3d& teren) : m_Teren(teren) {}
        int operator()(cad::ObjectId idEntity) override;

    protected:
        Teren3d& m_Teren;
    };
    class CNactiFaceZHladin : public CNactiFace {
    public:
        CNactiFaceZHladin(Teren3d& teren, std::set<std::wstring> hladiny)
            : CNactiFace(teren), m_Hladiny(std::move(hladiny))
        {
        }
        int operator()(cad::ObjectId idEntity) override;

    private:
        std::set<std::wstring> m_Hladiny;
    };

    const std::vector<VyxFace*>& GetTrojuhelniky() const { return m_Trojuhelniky; }
    // Builds the index now (the queries build it when first asked).
    void PostavIndex() const;
    bool MaIndex() const { return m_pIndex != nullptr; }

private:
    void ZmenaTrojuhelniku();
    const MrizkaTerenu& Index() const;

    std::vector<VyxFace*> m_Trojuhelniky;
    // Storage of the triangles this terrain made or read; a reduced terrain's array points
    // into its original's storage instead.
    std::deque<VyxFace> m_Vlastni;
    mutable std::unique_ptr<MrizkaTerenu> m_pIndex;
};

struct Vrstevnice {
    std::vector<cad::Point2d> body;
};

class TerenZVrstevnic : public Base3dTer {
public:
    TerenZVrstevnic(Tereny3d* vlastnik, std::wstring nazev);

    std::size_t GetPocet() const override { return m_Vrstevnice.size(); }
    int NactiEntity(int& vybrano) override;
    // No data: no height anywhere (0.0 would be one, and win over a terrain after it).
    double VyskaVBode(const cad::Point2d&) override { return BEZ_VYSKY; }
    std::size_t RezTerenem(const cad::Point2d&, const cad::Point2d&, KontejnerRezu&) override { return 0; }
    void ZobrazEntity(const std::vector<const VyxFace*>*) const override {}
    void OdeberEntity(const std::vector<const VyxFace*>*) override {}
    void PridejRedukovaneBody(const Base3dTer&, double, double, double, double) override {}
    void Serialize(os::Archive& ar) override;

private:
    std::map<double, Vrstevnice> m_Vrstevnice;
};

// The point sequence of one contour line: version 1, a count, x and y per point.
void SerializujBodyVrstevnice(os::Archive& ar, Vrstevnice& vrstevnice);

// The project's 3D terrains by name (natural order) and their file.
class Tereny3d {
public:
    struct PorovnaniNazvu {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using Mapa = std::map<std::wstring, std::unique_ptr<Base3dTer>, PorovnaniNazvu>;

    explicit Tereny3d(CVyxCut* projekt = nullptr) : m_pProjekt(projekt) {}
    ~Tereny3d();
    Tereny3d(const Tereny3d&) = delete;
    Tereny3d& operator=(const Tereny3d&) = delete;

    void SetProjekt(CVyxCut* projekt) { m_pProjekt = projekt; }
    CVyxCut* GetProjekt() const { return m_pProjekt; }

    // The list record's version; from 2 on the file ends with its checksum (CVyxArchiv.h).
    static constexpr uint8_t VERZE = 2;
    static constexpr uint8_t VERZE_SE_SOUCTEM = 2;

    // Saves into the project's file through a temporary file renamed over it; an empty
    // list only over a file of terrains the user has deleted since.
    void UlozSoubor(bool tichy);
    // Replaces the list with the project's file (true) or a file the user picks (false).
    // A file that cannot be read whole leaves the list as it was; one other than the
    // project's own marks the list changed.
    bool NactiSoubor(bool zProjektu);
    // The file is the project's own terrain file (its links followed).
    bool JeSouborProjektu(const std::filesystem::path& soubor) const;
    // A list read from a file that is no longer the project's own (the open that read it
    // moved or renamed the project) is not what the project's file holds: a change to save.
    void OverSouborProjektu();
    void Vymaz();
    void Serialize(os::Archive& ar);

    // Inserts a terrain; false (and the terrain stays the caller's) when the name is taken.
    bool Vloz(std::unique_ptr<Base3dTer>& teren);
    Base3dTer* Najdi(const std::wstring& nazev) const;
    // Re-keys a renamed terrain; CVyxException on an inconsistent list.
    void PrekliceNazev(const std::wstring& stary, Base3dTer* teren);
    // Takes the terrain out (nullptr when it is not there).
    std::unique_ptr<Base3dTer> Vyjmi(const std::wstring& nazev);

    // The first terrain of the layer (list order) with a height at the point; -1000 when
    // the layer is busy or none answers.
    double VyskaVrstvy(int vrstva, const cad::Point2d& bod) const;

    const Mapa& GetTereny() const { return m_Tereny; }
    std::size_t GetPocet() const { return m_Tereny.size(); }
    bool IsZmeneno() const { return m_bZmeneno != 0; }
    void SetZmeneno(bool zmeneno) { m_bZmeneno = zmeneno ? 1 : 0; }
    bool IsNacteno() const { return m_bNacteno != 0; }
    void SetNacteno(bool nacteno) { m_bNacteno = nacteno ? 1 : 0; }
    uint8_t GetObsazeno(int vrstva) const;
    void SetObsazeno(int vrstva, bool obsazeno);

    // The file: the data folder, the project's name and ".vxt".
    std::filesystem::path DejSoubor(bool zalozitSlozku) const;

private:
    bool NactiZeSouboru(const std::filesystem::path& soubor);
    // Something is there under the file's name.
    bool MaSoubor() const;
    void nactiSeznam(os::Archive& ar, bool sePlatnymSouctem);

    CVyxCut* m_pProjekt;
    Mapa m_Tereny;
    // The file the list was read from (empty when it was not read).
    std::filesystem::path m_Cteny;
    uint8_t m_bZmeneno = 0;
    uint8_t m_bNacteno = 0;
    uint8_t m_Obsazeno[POCET_VRSTEV] = {0, 0, 0, 0};
};

// The terrain file `soubor` (as the project names it) cannot be written, and why ("" when
// not known): "Nelze otevřít soubor 3d terénů pro zápis".
void NelzeZapsatSoubor3dTerenu(const std::filesystem::path& soubor, const std::string& duvod);
// What a failed save of the terrain file `soubor` shows; called inside a catch block.
void UkazChybuZapisuTerenu(const std::filesystem::path& soubor);

// A new terrain of the kind (1 triangles, 0 contour lines) with layer 0 and the defaults;
// another kind throws "Chybně nastavený typ 3d terénu, spusťte regeneraci".
std::unique_ptr<Base3dTer> VytvorTeren(int32_t druh, Tereny3d* vlastnik, const std::wstring& nazev);
// "<kind name>_<layer name>".
std::wstring VychoziNazevTerenu(int32_t druh, int32_t vrstva);
Teren3d* PretypujNaTeren3d(Base3dTer* teren);
TerenZVrstevnic* PretypujNaVrstevnice(Base3dTer* teren);
// The project's height of the layer from its 3D terrains (-1000 when none answers).
double GetVyska(int vrstva, const cad::Point2d& bod);
// Marks the project's 3D terrains changed.
void OznacZmenu();

} // namespace Ter3D

// Whether the project's 3D-terrain file exists; file-system errors other than "not found"
// are thrown.
bool ExistujeSoubor3dTerenu();
bool ExistujeSoubor3dTerenu(const CVyxCut& projekt);
