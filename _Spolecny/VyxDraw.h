// Temporary graphics and zoom: markers shown as transient graphics of the host (never in
// the drawing), remembered per kind so they can be redrawn at a new view size, and erased
// all at once; zooming to windows and points with remembered view heights.
//
// The stores are module-wide, not per document, and only the user-interface thread
// touches them. The first marker installs an editor reactor (DocasnyReaktor) that redraws
// the markers at the new glyph size when the view height changes by more than 10 %;
// erase-all removes it.
#pragma once

#include "cad/Entity.h"
#include "cad/Geometry.h"

#include <array>
#include <memory>
#include <vector>

namespace host {
class EditorReactor;
}

struct DocasnaUsecka {
    cad::Point2d Zacatek, Konec;
    int Barva = 0;
    int Tloustka = -3;
};
struct DocasnyCtverec {
    cad::Point2d Stred;
    int Barva = 0;
};
using DocasnyRamecek = DocasnyCtverec;
struct DocasnyKruh {
    cad::Point3d Stred;
    double Prumer = 0.0;
    int Barva = 0;
    int Tloustka = -3;
};
struct DocasnaPolylinie {
    // Throws CVyxException when the arrays differ in length.
    DocasnaPolylinie(std::vector<cad::Point3d> body, std::vector<double> vydute, int barva, int faktorSirky);
    std::vector<cad::Point3d> Body;
    std::vector<double> Vydute;
    int Barva = 0;
    int FaktorSirky = 0;
};
struct DocasnyTrojuhelnik {
    std::array<cad::Point3d, 4> Body;  // the fourth equals the third
    int Barva = 0;
};

// Remembered view heights: slot 0 plan, slot 1 profile; 0 none.
extern std::array<double, 2> ZapamatovaneVysky;
extern std::vector<cad::Entity*> DocasneEntity;   // owned until erased
extern std::vector<int> DocasneViewporty;          // CVPORT values; never emptied
extern std::vector<DocasnaUsecka> DocasneUsecky;
extern std::vector<DocasnyCtverec> DocasneCtverce;
extern std::vector<DocasnyRamecek> DocasneRamecky;
extern std::vector<DocasnyKruh> DocasneKruhy;
extern std::vector<DocasnaPolylinie> DocasnePolylinie;
extern std::vector<DocasnyTrojuhelnik> DocasneTrojuhelniky;
extern bool ObnovujeSe;
extern double VyskaPriObnove;
extern host::EditorReactor* DocasnyReaktor;

// View size (width, height) of the current view; CVyxException "Nelze získat rozměry
// aktuálního layoutu (zoom)".
cad::Vector2d RozmeryPohledu();
// The glyph unit: the view width / 150.
double JednotkaZnacky();
double VyskaPohledu();
// SCREENSIZE x / y; CVyxException "Nelze zjistit rozměr obrazovky".
double PomerStranObrazovky();

void ZoomOkno(const cad::Point2d& levyDolni, const cad::Point2d& pravyHorni, bool standardni, int slot);
void ZoomBod(const cad::Point2d& stred, bool standardni);

void NakresliDocasnouUsecku(const cad::Point2d& zacatek, const cad::Point2d& konec, int barva, int tloustka);
void NakresliDocasnyCtverec(const cad::Point2d& stred, int barva);
void NakresliDocasnyRamecek(const cad::Point2d& stred, int barva);
void NakresliDocasnyKruh(const cad::Point3d& stred, double prumer, int barva, int tloustka);
void NakresliDocasnouPolylinii(const std::vector<cad::Point3d>& body, const std::vector<double>& vydute, int barva,
                               int faktorSirky);
void NakresliDocasnyTrojuhelnik(const cad::Point3d& p1, const cad::Point3d& p2, const cad::Point3d& p3, int barva);
// Hands an entity to the transient manager; the stores take ownership.
void PridejDocasnouGrafiku(cad::Entity* entita);
void SmazDocasnouGrafiku(bool odebratReaktor, bool vymazatZasoby);
void OdeberReaktor();
// Redraws the stored markers at the current glyph unit when the view height changed by
// more than 10 % since the last refresh.
void ObnovDocasnouGrafiku();

std::unique_ptr<cad::Entity> SestavUsecku(const cad::Point2d& zacatek, const cad::Point2d& konec, int barva,
                                          int tloustka);
std::unique_ptr<cad::Entity> SestavKruh(const cad::Point3d& stred, double prumer, int barva, int tloustka);
std::unique_ptr<cad::Entity> SestavPolylinii(const std::vector<cad::Point3d>& body, const std::vector<double>& vydute,
                                             int barva, int faktorSirky);
// A filled quadrilateral from four points in the order of a 2D solid (the fourth may
// equal the third for a triangle).
std::unique_ptr<cad::Entity> SestavSolid(const std::array<cad::Point3d, 4>& body, int barva);
cad::Point2d PolarniBod(const cad::Point2d& bod, double uhel, double vzdalenost);
