// Small helpers of the model and its drawing: number texts in a shared buffer, view tests,
// model space, system variables, the collinear-overlap test, block-insertion and text
// records, cylinders, circles, ellipses, plan angles, the cursor and text helpers.
#pragma once

#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/VyxDraw.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Geometry.h"
#include "cad/Status.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// ---------------------------------------------------------------- texts and numbers

// Both write into one shared buffer of 20 characters that the next call overwrites;
// callers copy the text at once. Formatting that fails or does not fit throws
// "Chyba při kopírování řetězce v paměti".
const wchar_t* FormatujCislo(double hodnota, const wchar_t* format);
// "%.2f" of the value; an empty text when it equals the marker (-1000.0 for unset heights).
const wchar_t* FormatujVysku(double hodnota, double nezadano);

// The tail from the last blank (blank included); the whole text without a blank.
std::wstring PosledniSlovo(const std::wstring& text);
// Removes the last three characters; a shorter text becomes empty.
void UberTriZnaky(std::wstring& text);
inline bool JeNeprazdny(const std::wstring& text) { return !text.empty(); }

// ---------------------------------------------------------------- view and host

// Strictly inside the current view enlarged to 1.05 times its size, around VIEWCTR.
// "Nelze získat střed aktuálního zobrazení (zoomu)" when VIEWCTR cannot be read.
bool JeBodVeZobrazeni(const cad::Point2d& bod);
// Model space of the database opened for write; "Nelze otevřít pBlockTableRecord Modelu"
// with the status when that fails. The caller closes it.
cad::BlockTableRecord* OtevriModelSpace(cad::Database* db);
// Sets a numeric system variable; false when the host refuses.
bool NastavSystemovouPromennou(const wchar_t* nazev, int32_t hodnota);
// Moves the mouse cursor onto a drawing point; false when it is not visible.
bool NastavKurzorNaBod(const cad::Point3d& bod);
// A message box owned by the active window; the button pressed.
int ZobrazZpravu(const wchar_t* text, const wchar_t* titulek, int typ);
// Sets or clears bits of a switch word (the settings' Glob_prepinace): the new word after
// setting, the previous one after clearing.
int NastavPrepinac(int32_t& prepinace, int maska, bool nastavit);

// ---------------------------------------------------------------- plan geometry

// A collinear with B (within A's tolerance) and the two sharing a stretch longer than that
// tolerance, whichever way either runs and whichever is longer.
bool JsouKolinearniSPrekryvem(const CVyxLine& a, const CVyxLine& b);
// The same, or the two touching end to end (the gap between them within A's tolerance).
bool JsouKolinearniSeStykem(const CVyxLine& a, const CVyxLine& b);
double UhelBodu(const cad::Point2d& a, const cad::Point2d& b);
double UhelCary(const CVyxLine& cara);
// Angle of line 1 minus that of line 2, brought into [0, 2pi) by one step.
double UhelMeziCarami(const CVyxLine& cara1, const CVyxLine& cara2);
// Less 2pi above 2pi, then plus 2pi when negative (one step each).
double NormalizujUhel(double uhel);
// PolarniBod: VyxDraw.h.
// Turns the line around its start: the end goes to start + (start - end).
void OtocCaru(CVyxLine& cara);
// Swaps start and end.
void ObratCaru(CVyxLine& cara);
inline double NaStupne(double radiany) { return radiany / cad::kPi * 180.0; }
inline cad::Vector3d Vektor3d(const cad::Vector2d& v) { return {v.x, v.y, 0.0}; }
// a - b > c
inline bool JeRozdilVetsi(double a, double b, double c) { return a - b > c; }

// ---------------------------------------------------------------- entities

// A 3D cylinder along start-end. Status 0 with the solid (the caller appends it), or
// 3 (invalid input) or the modeller's status with none.
int VytvorValec(const cad::Point3d& zacatek, const cad::Point3d& konec, double prumer,
                std::unique_ptr<cad::Solid3d>& teleso);
// A circle of the diameter on the layer, by-layer properties, appended to the open record
// and closed.
cad::ObjectId VytvorKruh(cad::ObjectId& id, cad::Circle** kruh, const cad::Point3d& stred, double prumer,
                         cad::BlockTableRecord* zaznam, cad::ObjectId hladina);
// A full ellipse, major axis along the larger of width (x) and height (y).
cad::ObjectId VytvorElipsu(cad::ObjectId& id, cad::Ellipse** elipsa, const cad::Point3d& stred, double sirka,
                           double vyska, cad::BlockTableRecord* zaznam, cad::ObjectId hladina);
// A text rotated by pi/2, height 2, width factor 1, horizontal mode 0, vertical mode 2,
// at the point moved 2 up. Callers pass the settings' first text style and second
// plug-in layer (the model library does not reach the settings object).
cad::ObjectId VytvorSvislyText(cad::BlockTableRecord* zaznam, const cad::Point2d& bod, const std::wstring& text,
                               cad::ObjectId styl, cad::ObjectId hladina);
// Opens a multileader for write.
cad::Status OtevriMLeaderProZapis(cad::Multileader*& mleader, cad::ObjectId id);

// ---------------------------------------------------------------- records

// One value of a dynamic-block property.
HodnotaDynVlastnosti DynHodnota(int16_t hodnota);
HodnotaDynVlastnosti DynHodnota(double hodnota);

// One block insertion with its attributes and dynamic properties.
class VlozeniBloku {
public:
    VlozeniBloku();
    // A scale y of 0 becomes scale x; then validated (Vycisti).
    VlozeniBloku(cad::ObjectId blok, const cad::Point2d& bod, cad::ObjectId hladina, double rotace, double meritkoX,
                 double meritkoY);
    VlozeniBloku(cad::ObjectId blok, const cad::Point3d& bod, cad::ObjectId hladina, double rotace, double meritkoX,
                 double meritkoY);

    // Empties both maps; a scale of 0 throws "Měřítko bloku nelze nastavit na 0".
    void Vycisti();
    // The value under the tag; a tag already present keeps its value.
    ParametryAtributu& PridejAtribut(const std::wstring& tag, const std::wstring& text, bool viceradkovy);
    // The first value of a name stays.
    void PridejDynVlastnost(const std::wstring& nazev, double hodnota);
    void NastavZrcadleni(bool zrcadlit);          // "ZRC_HORIZ", short 0 / 1
    void NastavZobrazeni(const std::wstring& stav);  // "ZOBRAZENI", text
    void SmazDynVlastnosti() { DynVlastnosti.clear(); }

    // The record the block-reference creator takes.
    ParametryBloku DejParametry() const;

    cad::ObjectId Blok;
    cad::ObjectId Hladina;
    cad::Point3d Vlozeni;
    double Rotace = 0.0;
    double MeritkoX = 1.0;
    double MeritkoY = 1.0;
    std::wstring Text1;
    std::wstring Text2;
    int32_t Cislo = 0;
    std::map<std::wstring, ParametryAtributu> Atributy;
    std::map<std::wstring, HodnotaDynVlastnosti> DynVlastnosti;
};

// A text record filled from its parts; the two extra strings empty, the int 7.
ParametryTextu NovyParametryTextu(const cad::Point3d& pozice, const std::wstring& text, cad::ObjectId hladina,
                                  cad::ObjectId styl, double vyska, double rotace, double sirkovyFaktor,
                                  int32_t horizontalni, int32_t vertikalni);

// ---------------------------------------------------------------- input-point monitors

#include "host/Graphics.h"

#include <vector>

class CVyxObj;

// One candidate of a monitor: a plan point and its label.
struct KandidatMonitoru {
    cad::Point2d bod;
    std::wstring popis;
};

// While the user picks, snaps the cursor to the nearest candidate, marks it with a small
// circle and shows its label on the status line.
class CVyxPointMonitor : public host::InputPointMonitor {
public:
    // Keeps the owner and the mode; no candidates yet.
    CVyxPointMonitor(CVyxObj* vlastnik, int32_t rezim);
    ~CVyxPointMonitor() override = default;

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    // The candidate nearest to the point by plan distance, the first of equally near
    // ones; "Seznam kandidátů je prázdný" on an empty list.
    const KandidatMonitoru& NajdiNejblizsiBod(const cad::Point2d& bod) const;

    CVyxObj* GetVlastnik() const { return m_pVlastnik; }
    int32_t GetRezim() const { return m_iRezim; }
    std::vector<KandidatMonitoru> m_Kandidati;
    // The snapped candidate's label goes to the status line.
    bool m_bPopis = true;
    // When set, a line from the snapped candidate to this point (not owned).
    const cad::Point2d* m_pZaklad = nullptr;
    // The candidate snapped at the last cursor position, or none.
    const KandidatMonitoru* GetPrichyceny() const { return m_pPrichyceny; }

protected:
    // The candidate snapped at the last cursor position, or none.
    const KandidatMonitoru* m_pPrichyceny = nullptr;

private:
    CVyxObj* m_pVlastnik;
    int32_t m_iRezim;
};

// A point monitor that draws, instead of the circle, the direction from its base point to
// the candidate with an arrow head at the candidate.
class CVyxDirectionMonitor : public CVyxPointMonitor {
public:
    // Mode 0, the base point (z 0), a second point at the origin.
    CVyxDirectionMonitor(CVyxObj* vlastnik, double x, double y);

    void monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba) override;

    cad::Point3d m_Zaklad;
    // The last snapped candidate (z 0).
    cad::Point3d m_DruhyBod;
};
