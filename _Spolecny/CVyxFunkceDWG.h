// Small drawing helpers: text width, drawing scale, a move along the UCS x axis, the
// common geometric tolerance and a few conversions and checked downcasts.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace cad {
class Object;
class LayerRecord;
class Attribute;
class AttributeDefinition;
class Multileader;
class MText;
class Text;
class Line;
} // namespace cad

// The plug-in's own tolerance for its point and vector comparisons: 1e-5 for both,
// held as the single-precision value widened to double (9.999999747378752e-6).
extern cad::Tolerance g_Tol;
// Sets g_Tol to that value and returns it.
const cad::Tolerance& InicializujTolerance();

// Width in drawing units of a text written raw (no control sequences interpreted) in a
// text style at a height. Throws CVyxException "IdTextStyle nemůže být NULL, výška nemůže
// být 0 nebo záporná" and "Nelze načíst textový styl" (with the status).
double SirkaTextu(const std::wstring& text, double vyska, cad::ObjectId idStylu);

// SirkaTextu with each text of a style and height measured once: for one operation that
// measures the same texts many times over (the labels of a whole network break every
// section's label against the same parts). Not to be kept longer: a style changed in
// between would keep its old widths.
class CSirkyTextu {
public:
    double Sirka(const std::wstring& text, double vyska, cad::ObjectId idStylu);

private:
    // One set of widths per style and height (an operation uses few).
    struct Sada {
        cad::ObjectId styl;
        double vyska = 0.0;
        std::unordered_map<std::wstring, double> sirky;
    };
    std::vector<Sada> m_Sady;
};

// Drawing units per paper unit of the current annotation scale (100 for 1:100 in a
// millimetre drawing); 1 while a layout is current. Throws CVyxException "Nelze získat
// měřítko z výkresu" when the scale cannot be had.
double MeritkoVykresu();

// The move by a distance along the x axis of the current UCS, as a matrix: 5100, or
// 5000 (matrix untouched) for the distance 0.
int PosunPodelOsyXUcs(double vzdalenost, cad::Matrix3d& matice);

inline cad::Point3d Bod3d(const cad::Point2d& bod) { return {bod.x, bod.y, 0.0}; }
inline cad::Vector3d Vektor3d(double x, double y, double z) { return {x, y, z}; }

// The object as the given kind, or null.
cad::LayerRecord* JeHladina(cad::Object* objekt);
cad::Attribute* JeAtribut(cad::Object* objekt);
cad::AttributeDefinition* JeDefiniceAtributu(cad::Object* objekt);
cad::Multileader* JeMultileader(cad::Object* objekt);
cad::MText* JeMText(cad::Object* objekt);
cad::Text* JeText(cad::Object* objekt);
cad::Line* JeUsecka(cad::Object* objekt);
